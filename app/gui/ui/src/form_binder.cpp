/*
 * Ties the widgets of a form to the FormState that says what they show. On construction, child
 * widgets and actions whose object names the state knows are paired with its controls. User input
 * then goes from Qt's signals and the event filter to the state, inside guard(), while changes
 * come back through controlChanged() and gridChanged(). copyToWidget() writes a control's state
 * over its widget with copying_ set, so that signals raised by the copy are not taken for input.
 * The state is held by reference and must outlive the binder.
 */
#include "drev/ui/form_binder.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include "drev/base/error.h"
#include "drev/ui/grid_model.h"

namespace drev::gui {

using rules::form::ColourRole;
using rules::form::Control;
using rules::form::ControlId;

namespace {

// Normal leaves the switch and gives an invalid QColor, which applyColour() takes to mean that the
// control has no colour of its own.
QColor colourOf(ColourRole role) {
    switch (role) {
    case ColourRole::Entered: return QColor(0, 0, 0);
    case ColourRole::Calculated: return QColor(0, 0, 192);
    case ColourRole::Highlight: return QColor(192, 0, 0);
    case ColourRole::Warning: return QColor(160, 80, 0);
    case ColourRole::Normal: break;
    }
    return {};
}

// Changes one role of the widget's own palette and keeps the rest. Without a colour the role gets
// back what the application uses for this kind of widget, so a field going from Warning to Normal
// does not keep the warning colour.
void applyColour(QWidget& widget, ColourRole role, QPalette::ColorRole paletteRole) {
    QPalette palette = widget.palette();
    QColor colour = colourOf(role);
    palette.setColor(paletteRole, colour.isValid() ? colour : QApplication::palette(&widget).color(paletteRole));
    widget.setPalette(palette);
}

// A text box that cannot be typed into looks so: the light grey of the display fields.
void applyReadOnlyLook(QLineEdit& edit, bool locked) {
    const QColor displayGrey(192, 192, 192);
    QPalette palette = edit.palette();
    palette.setColor(QPalette::Base, locked ? displayGrey : QApplication::palette(&edit).color(QPalette::Base));
    edit.setPalette(palette);
}

// isVisibleTo() tells whether the widget itself is hidden, whether or not the form is on the
// screen; with isVisible() every control of a form not yet shown would count as hidden.
void applyCommon(QWidget& widget, const Control& c) {
    // A hidden control stays hidden however its parent is shown; visible ones follow it.
    if (widget.isVisibleTo(widget.parentWidget()) != c.visible) widget.setVisible(c.visible);
    widget.setEnabled(c.enabled);
    widget.setToolTip(QString::fromStdString(c.toolTip));
}

}  // namespace

// Keeps exceptions of the rules from travelling through Qt's event handling, which does not
// support that. The caller carries on after a failure, so a result assigned inside the action
// needs a usable value beforehand, as leave and taken have in eventFilter().
template <class F>
void FormBinder::guard(F&& action) {
    try {
        action();
    } catch (const std::exception& e) {
        if (onError_) onError_(e);
        else QMessageBox::critical(qobject_cast<QWidget*>(parent()), QString(), QString::fromUtf8(e.what()));
    }
}

// Actions are collected separately because a QAction is not a QWidget. Object names must be set
// before the binder is built: nothing is looked up again later, and a widget added afterwards
// stays unbound.
FormBinder::FormBinder(QWidget& root, rules::form::FormState& state) : QObject(&root), state_(state) {
    std::vector<QObject*> candidates;
    for (QWidget* w : root.findChildren<QWidget*>()) candidates.push_back(w);
    for (QAction* a : root.findChildren<QAction*>()) candidates.push_back(a);
    for (QObject* object : candidates) {
        if (object->objectName().isEmpty()) continue;
        ControlId id = idOf(object->objectName());
        if (state_.has(id)) bind(object, id);
    }
    state_.setView(this);
    // No grid can be bound yet, so this first pass fills the controls only.
    refreshAll();
}

// Detaches the state, which would otherwise go on reporting changes to a deleted view.
FormBinder::~FormBinder() { state_.setView(nullptr); }

// The digits after the last underscore are the index: "a_b_3" gives the name "a_b" and index 3. A
// name without such an ending, like "a_b", gets index -1, which objectNameOf() turns back into the
// bare name.
ControlId FormBinder::idOf(const QString& objectName) {
    static const QRegularExpression member("^(.*)_(\\d+)$");
    auto match = member.match(objectName);
    if (match.hasMatch()) return ControlId{match.captured(1).toStdString(), match.captured(2).toInt()};
    return ControlId{objectName.toStdString(), -1};
}

QString FormBinder::objectNameOf(const ControlId& id) {
    QString name = QString::fromStdString(id.name);
    return id.index < 0 ? name : name + "_" + QString::number(id.index);
}

QObject* FormBinder::widgetOf(const ControlId& id) const {
    auto found = widgets_.find(id);
    return found == widgets_.end() ? nullptr : found->second.data();
}

// Does not reload the model; that waits for the next gridChanged() or refreshAll().
void FormBinder::bindGrid(const std::string& grid, QAbstractTableModel* model) { grids_[grid] = model; }

// Object names must be unique in the form: widgets_ keeps the last object bound to an id, so an
// earlier one of the same name would still send input but receive no changes. The handlers capture
// id by value because the reference ends with the caller's loop. Labels and group boxes are only
// written to, so they get no connection.
void FormBinder::bind(QObject* object, const ControlId& id) {
    widgets_[id] = object;
    ids_[object] = id;
    if (auto* edit = qobject_cast<QLineEdit*>(object)) {
        connect(edit, &QLineEdit::textEdited, this, [this, id](const QString& text) {
            if (!copying_) guard([&] { state_.userTyped(id, text.toStdString()); });
        });
        edit->installEventFilter(this);
    } else if (auto* combo = qobject_cast<QComboBox*>(object)) {
        connect(combo, &QComboBox::activated, this, [this, id](int index) {
            if (!copying_) guard([&] { state_.userSelected(id, index); });
        });
        combo->installEventFilter(this);
    } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
        // Qt has already toggled a checkable button when this runs. Copying the state back
        // afterwards undoes the toggle if the rules did not take the value or threw.
        connect(button, &QAbstractButton::clicked, this, [this, id, button](bool checked) {
            if (copying_) return;
            guard([&] {
                if (button->isCheckable()) state_.userSetValue(id, checked ? 1 : 0);
                else state_.userClicked(id);
            });
            copyToWidget(id);
        });
        button->installEventFilter(this);
    } else if (auto* action = qobject_cast<QAction*>(object)) {
        connect(action, &QAction::triggered, this, [this, id] {
            if (copying_) return;
            guard([&] { state_.userClicked(id); });
            copyToWidget(id);   // a check mark is the state's, not Qt's toggle
        });
    } else if (auto* tabs = qobject_cast<QTabWidget*>(object)) {
        // currentChanged is also emitted when code changes the page, so without the copying_ test
        // copyToWidget() would report its own change as the user's.
        connect(tabs, &QTabWidget::currentChanged, this, [this, id](int index) {
            if (!copying_) guard([&] { state_.userSetValue(id, index); });
        });
    }
}

void FormBinder::refreshAll() {
    for (const auto& [id, widget] : widgets_) copyToWidget(id);
    for (const auto& [name, model] : grids_) gridChanged(name);
}

void FormBinder::controlChanged(const ControlId& id) { copyToWidget(id); }

void FormBinder::gridChanged(const std::string& grid) {
    auto found = grids_.find(grid);
    if (found == grids_.end()) return;
    if (auto* model = qobject_cast<GridModel*>(found->second)) model->reload();
}

void FormBinder::focusRequested(const ControlId& id) {
    if (auto* widget = qobject_cast<QWidget*>(widgetOf(id))) {
        // After the current event: a focus set while leaving another field must win.
        QPointer<QWidget> target(widget);
        // The QPointer covers a widget deleted before the timer fires, and passing this as context
        // drops the call if the binder itself is gone.
        QTimer::singleShot(0, this, [target] {
            if (target && target->isVisible()) target->setFocus(Qt::OtherFocusReason);
        });
    }
}

void FormBinder::copyToWidget(const ControlId& id) {
    QObject* object = widgetOf(id);
    if (!object) return;
    const Control& c = state_.at(id);
    const QString text = QString::fromStdString(c.text);
    copying_ = true;
    if (auto* edit = qobject_cast<QLineEdit*>(object)) {
        // An equal text is left alone, since setText() would move the cursor and drop the
        // selection and undo history while the user is typing.
        if (edit->text() != text) {
            edit->setText(text);
            // A text written by a rule shows from its start, unless the user is in the field.
            if (!edit->hasFocus()) edit->setCursorPosition(0);
        }
        edit->setReadOnly(c.locked);
        applyCommon(*edit, c);
        applyColour(*edit, c.colour, QPalette::Text);
        applyReadOnlyLook(*edit, c.locked);
    } else if (auto* label = qobject_cast<QLabel*>(object)) {
        label->setText(text);
        applyCommon(*label, c);
        applyColour(*label, c.colour, QPalette::WindowText);
    } else if (auto* combo = qobject_cast<QComboBox*>(object)) {
        // The list is rebuilt only when its items differ. Filling an empty combo box can make Qt
        // select the first item, so the index is set after this; -1 selects none.
        QStringList items;
        for (const auto& item : c.items) items << QString::fromStdString(item);
        QStringList shown;
        for (int k = 0; k < combo->count(); ++k) shown << combo->itemText(k);
        if (shown != items) {
            combo->clear();
            combo->addItems(items);
        }
        if (combo->isEditable()) combo->setEditText(text);
        combo->setCurrentIndex(c.listIndex);
        applyCommon(*combo, c);
    } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
        // An empty text in the state keeps the caption the widget already has; labels, by
        // contrast, are emptied.
        if (!c.text.empty()) button->setText(text);
        if (button->isCheckable()) button->setChecked(c.value != 0);
        applyCommon(*button, c);
    } else if (auto* action = qobject_cast<QAction*>(object)) {
        // A separator's caption "-" only says what it is: a separator with a text would
        // show that text beside its line.
        if (!c.text.empty() && !action->isSeparator()) action->setText(text);
        action->setVisible(c.visible);
        action->setEnabled(c.enabled);
        action->setToolTip(QString::fromStdString(c.toolTip));
        if (action->isCheckable()) action->setChecked(c.value != 0);
        if (!c.shortcut.empty()) action->setShortcut(QKeySequence(QString::fromStdString(c.shortcut)));
    } else if (auto* tabs = qobject_cast<QTabWidget*>(object)) {
        if (tabs->currentIndex() != c.value) tabs->setCurrentIndex(c.value);
        applyCommon(*tabs, c);
    } else if (auto* group = qobject_cast<QGroupBox*>(object)) {
        if (!c.text.empty()) group->setTitle(text);
        applyCommon(*group, c);
    } else if (auto* widget = qobject_cast<QWidget*>(object)) {
        applyCommon(*widget, c);
    }
    copying_ = false;
}

// Sees the events of text boxes, combo boxes and buttons, on which bind() installed it, and asks
// the state before the widget handles them.
bool FormBinder::eventFilter(QObject* watched, QEvent* event) {
    auto found = ids_.find(watched);
    if (found == ids_.end()) return QObject::eventFilter(watched, event);
    const ControlId id = found->second;
    auto* widget = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::FocusIn:
        guard([&] { state_.userFocuses(id); });
        break;
    case QEvent::FocusOut: {
        auto reason = static_cast<QFocusEvent*>(event)->reason();
        // A menu or another window taking the focus is not leaving the field.
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) break;
        // Stays true if the rules throw, so an error cannot trap the user in the field.
        bool leave = true;
        guard([&] { leave = state_.userLeaves(id); });
        if (!leave && widget) focusRequested(id);
        break;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // The code is 13 for both Enter keys, 8 for Backspace, otherwise the first character of
        // the key's text: "a" gives 97. Arrow keys have no text and Esc gives 27, below 32, so
        // both stay 0 and reach the widget without asking the rules.
        int code = 0;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) code = 13;
        else if (key->key() == Qt::Key_Backspace) code = 8;
        else if (!key->text().isEmpty() && key->text().at(0).unicode() >= 32) code = key->text().at(0).unicode();
        if (code == 0) break;
        int taken = code;
        guard([&] { taken = state_.userKey(id, code); });
        if (taken == 0) return true;   // refused
        if (code == 13 && widget) {
            // Enter moves on to the next field, as Tab does.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            // The Tab passes through this filter again, but it carries no text, gets code 0 and so
            // reaches the widget. Returning true then swallows the Enter, which would otherwise go
            // on to the dialog and press its default button.
            QCoreApplication::sendEvent(widget, &tab);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace drev::gui

// The meta-object code of the class (moc), compiled with this file in its batch.
#include "drev/ui/moc_form_binder.cpp"
