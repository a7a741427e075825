#pragma once
// A user's walk through a window without typing: the tabs clicked on their tab bar, every
// field entered and left as Tab moves through them, pick lists stepped with the arrow
// keys, options clicked; and the message boxes that the walk raises answered as they
// open. Only widget events are sent: what the walk changes, the window's own rules change.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace drev::test {

// Lets the events that a step queued run (a focus that a rule sets goes after the event).
inline void settle() {
    for (int k = 0; k < 3; ++k) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

// Answers every message box that opens while it lives with `preferred` when the box has
// that button, else with its default button (OK when it has none), and every input box
// with `input` (its offered text when none is given); keeps the texts.
class MessageBoxAnswers {
public:
    explicit MessageBoxAnswers(QMessageBox::StandardButton preferred = QMessageBox::NoButton, QString input = {}) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this, preferred, input] {
            if (auto* ask = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
                if (ask == lastInput_ || !ask->isVisible()) return;
                lastInput_ = ask;
                texts.push_back(ask->labelText().toStdString());
                if (!input.isEmpty()) ask->setTextValue(input);
                QMetaObject::invokeMethod(ask, "accept");
                return;
            }
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box == last_) return;
            last_ = box;
            texts.push_back(box->text().toStdString());
            QAbstractButton* button = preferred != QMessageBox::NoButton ? box->button(preferred) : nullptr;
            if (!button) button = box->defaultButton();
            if (!button) button = box->button(QMessageBox::Ok);
            if (!button && !box->buttons().isEmpty()) button = box->buttons().front();
            if (button) button->click();
        });
        timer_.start();
    }
    std::vector<std::string> texts;

private:
    QTimer timer_;
    QPointer<QMessageBox> last_;
    QPointer<QInputDialog> lastInput_;
};

// A click on the tab's title in the tab bar.
inline void ClickTab(QTabWidget& tabs, int index) {
    QTabBar* bar = tabs.tabBar();
    const QPoint at = bar->tabRect(index).center();
    const QPointF local(at), global(bar->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &release);
    settle();
}

// One key pressed and released on a widget (with the text it types, if any).
inline void PressKey(QWidget& target, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&target, &release);
    settle();
}

// Types a text into a focused field as the keyboard does: the old text selected and
// deleted, then each character.
inline void TypeText(QLineEdit& field, const QString& text) {
    field.selectAll();
    PressKey(field, Qt::Key_Delete);
    for (QChar c : text) PressKey(field, 0, QString(c));
}

// Steps a pick list to the entry at `index` with the arrow keys, as a user does on a
// focused list: each step chooses the next entry.
inline void ChooseWithKeys(QComboBox& list, int index) {
    list.setFocus(Qt::TabFocusReason);
    settle();
    while (list.currentIndex() != index && list.isEnabled() && list.isVisible()) {
        const int before = list.currentIndex();
        PressKey(list, index > before ? Qt::Key_Down : Qt::Key_Up);
        if (list.currentIndex() == before) break;   // the list refuses to move
    }
}

// The fields of `area` that Tab reaches, in the order it reaches them: text boxes and pick
// lists that are shown and enabled.
inline std::vector<QPointer<QWidget>> FieldsInTabOrder(QWidget& area) {
    std::vector<QPointer<QWidget>> fields;
    QWidget* start = area.nextInFocusChain();
    QWidget* next = start;
    for (int guard = 0; guard < 2000; ++guard) {
        if (area.isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus) &&
            (qobject_cast<QLineEdit*>(next) || qobject_cast<QComboBox*>(next)) && !next->objectName().isEmpty())
            fields.emplace_back(next);
        next = next->nextInFocusChain();
        if (next == start) break;
    }
    return fields;
}

// Enters and leaves every field of `area` without typing, each field handing the focus on
// to the next as Tab does; the last one hands it to `after`. The names of the fields
// visited, in order; `left` (when given) hears the name of each field once it is left.
inline std::vector<std::string> EnterAndLeaveEveryField(QWidget& area, QWidget& after,
                                                        const std::function<void(const std::string&)>& left = {}) {
    std::vector<std::string> visited;
    for (const QPointer<QWidget>& field : FieldsInTabOrder(area)) {
        // A field that an earlier one hid or disabled is not reachable now.
        if (!field || !field->isVisible() || !field->isEnabled()) continue;
        field->setFocus(Qt::TabFocusReason);
        settle();
        if (left && !visited.empty()) left(visited.back());
        visited.push_back(field->objectName().toStdString());
    }
    after.setFocus(Qt::TabFocusReason);
    settle();
    if (left && !visited.empty()) left(visited.back());
    return visited;
}

}  // namespace drev::test
