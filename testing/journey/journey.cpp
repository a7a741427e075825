#include "journey.h"

#include "drev/test/calculation_laws.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QWindow>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <sstream>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "drev/base/xml.h"
#include "drev/rules/main_window/startup.h"
#include "drev/storage/zip_file.h"
#include "program.h"
#include "drev/gui/windows/report_window.h"
#include "drev/gui/windows/screenshot.h"

namespace drev::program::journeys {

// ---------------------------------------------------------------- the link to the program

// What the script's thread and the program's GUI thread share in one program process.
struct Driver::Link {
    std::mutex mutex;
    bool alive = false;          // the application object exists and takes work
    bool started = false;        // it existed once
    QObject* relay = nullptr;    // receives the script's work on the GUI thread
    std::promise<void> ready;
};

namespace {

Driver::Link* g_link = nullptr;   // the one program of this process

// The application object is being destroyed: no more work goes to it.
void programGone() {
    if (!g_link) return;
    std::lock_guard lock(g_link->mutex);
    g_link->alive = false;
    g_link->relay = nullptr;
}

QString plain(const QString& caption) {
    QString text = caption;
    return text.remove('&');
}

std::string describe(QWidget* widget) {
    if (!widget) return "nothing";
    std::string text = widget->metaObject()->className();
    if (!widget->objectName().isEmpty()) text += " " + widget->objectName().toStdString();
    if (!widget->windowTitle().isEmpty()) text += " \"" + widget->windowTitle().toStdString() + "\"";
    if (auto* box = qobject_cast<QMessageBox*>(widget)) text += ": " + box->text().toStdString();
    return text;
}

// Scrolls every scroll area around the widget so that the widget is in view, as a user
// scrolls before clicking.
void bringIntoView(QWidget* widget) {
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(up)) area->ensureWidgetVisible(widget, 10, 10);
}

// The window that a click into `widget` activates first, as a desktop's window manager
// does, when it is not the active one and nothing modal stands over it; nullptr when none.
// (The offscreen platform has no window manager: a list that closed leaves the keys with
// its hidden window, and a click into a field then gives it no focus, so that keys typed
// reach a field that never got them and leaving it checks nothing.)
QWidget* windowToActivateOnClick(QWidget* widget) {
    QWidget* window = widget->window();
    if (QApplication::activeWindow() == window || QApplication::activePopupWidget()) return nullptr;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window) return nullptr;
    return window;
}

// Asks the platform to make the window the one with the keys. QWidget::activateWindow asks
// nothing while the window with the keys is one of its own (a list's hidden popup), so the
// window itself is asked. A list that closed on the offscreen platform may leave the
// platform's window with the keys the right one and the application without an active
// window (its keys with the list's hidden view): the platform then reports no change, and
// the application is told which window is active, as the window manager's activation
// would tell it.
void requestActivation(QWidget* window) {
    QWindow* handle = window->windowHandle();
    if (!handle) return;
    if (QGuiApplication::focusWindow() == handle && QApplication::activeWindow() != window)
        QApplication::setActiveWindow(window);
    else
        handle->requestActivate();
}

QAction* actionNamed(const QList<QAction*>& actions, const char* name) {
    for (QAction* action : actions)
        if (action->objectName() == QLatin1String(name)) return action;
    return nullptr;
}

}  // namespace

void Driver::post(std::function<void()> f) {
    std::lock_guard lock(link_.mutex);
    if (!link_.alive) throw JourneyFailure("the program has ended");
    QMetaObject::invokeMethod(link_.relay, std::move(f), Qt::QueuedConnection);
}

bool Driver::programEnded() const {
    std::lock_guard lock(link_.mutex);
    return link_.started && !link_.alive;
}

void Driver::act(std::function<void()> f) {
    runUntilDoneOrModal([this, f = std::move(f)] {
        lastActionStarted_ = std::chrono::steady_clock::now().time_since_epoch().count();
        f();
    });
}

void Driver::runUntilDoneOrModal(std::function<void()> f) {
    post(std::move(f));
    // The next piece of work runs once the action is done, or inside the event loop of a
    // modal window that the action opened. An action that ends the program ends here.
    try {
        activateAsWindowManager();
    } catch (const JourneyFailure&) {
        if (!programEnded()) throw;
    }
}

void Driver::activateAsWindowManager() {
    // As a desktop's window manager does, a window closed hands the activation on to the
    // window under it (the offscreen platform has no window manager).
    const bool activated = gui([] {
        // A window that has closed may still count as the active one.
        if (QWidget* active = QApplication::activeWindow(); active && active->isVisible()) return false;
        QWidget* next = QApplication::activeModalWidget();
        if (!next)
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->objectName() == "MDIDrev" && top->isVisible()) next = top;
        if (!next || !next->isVisible()) return false;
        requestActivation(next);
        return true;
    });
    if (activated) gui([] { QCoreApplication::sendPostedEvents(); });
}

void Driver::activateForClick(const Widget& widget) {
    // A click outside a list or menu that stands open closes it first, and then lands.
    const bool outsideOpenList = gui([w = widget.widget] {
        QWidget* popup = QApplication::activePopupWidget();
        return w && popup && popup != w && !popup->isAncestorOf(w);
    });
    if (outsideOpenList) closeOpenList();
    const bool asked = gui([w = widget.widget] {
        QWidget* window = w ? windowToActivateOnClick(w) : nullptr;
        if (window) requestActivation(window);
        return window != nullptr;
    });
    // The platform activates the window once it handles its events.
    if (asked) runUntilDoneOrModal([] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
}

void Driver::settle() {
    for (int round = 0; round < 3; ++round) {
        // What is pending may open a modal window (an edit the program runs once the editor
        // has closed, and that ends in a message): this returns then, as an action does.
        runUntilDoneOrModal([] { QCoreApplication::sendPostedEvents(); QApplication::processEvents(); });
        // A window may have closed after the action that closed it had returned.
        activateAsWindowManager();
    }
}

void Driver::waitUntil(const std::function<bool()>& condition, const std::string& what, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!gui(condition)) {
        if (std::chrono::steady_clock::now() > end) {
            const std::string top = gui([] {
                QWidget* modal = QApplication::activeModalWidget();
                return describe(modal ? modal : QApplication::activeWindow());
            });
            throw JourneyFailure("waited " + std::to_string(limit.count()) + " s for " + what + "; on top: " + top);
        }
        std::this_thread::sleep_for(20ms);
    }
}

void Driver::waitForProgramEnd(std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!programEnded()) {
        if (std::chrono::steady_clock::now() > end) throw JourneyFailure("the program did not end");
        std::this_thread::sleep_for(20ms);
    }
}

Widget Driver::require(const Widget& widget, bool mustBeUsable) {
    const std::string problem = gui([&]() -> std::string {
        QWidget* w = widget.widget.data();
        if (!w) return "is gone";
        if (!mustBeUsable) return {};
        if (!w->isVisible()) return "is not shown";
        if (!w->isEnabled()) return "is disabled";
        return {};
    });
    if (!problem.empty()) throw JourneyFailure(widget.what + " " + problem);
    return widget;
}

Widget Driver::mainWindow() {
    QPointer<QWidget> found = gui([] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == "MDIDrev") return QPointer<QWidget>(top);
        return QPointer<QWidget>();
    });
    if (!found) throw JourneyFailure("there is no main window");
    return {found, "the main window"};
}

Widget Driver::modal(const char* className, std::chrono::seconds limit) {
    QPointer<QWidget> found;
    waitUntil(
        [&] {
            QWidget* top = QApplication::activeModalWidget();
            if (!top || !top->isVisible() || !top->inherits(className)) return false;
            found = top;
            return true;
        },
        std::string("a window ") + className, limit);
    return {found, className};
}

Message Driver::message(std::chrono::seconds limit) {
    Widget box = modal("QMessageBox", limit);
    const std::string text = gui([&] {
        auto* shown = qobject_cast<QMessageBox*>(box.widget.data());
        return shown ? shown->text().toStdString() : std::string();
    });
    box.what = "the message \"" + text + "\"";
    return {box, text};
}

void Driver::answer(const Message& message, const std::string& caption) {
    const Widget button = this->button(message.box, caption);
    click(button);
    try {
        waitUntil([box = message.box.widget] { return !box || !box->isVisible(); }, "the message to close");
    } catch (const JourneyFailure&) {
        if (!programEnded()) throw;   // the answer ended the program
    }
}

Widget Driver::child(const Widget& parent, const std::string& objectName) {
    require(parent, false);
    QPointer<QWidget> found = gui([&] {
        return QPointer<QWidget>(parent.widget->findChild<QWidget*>(QString::fromStdString(objectName)));
    });
    if (!found) throw JourneyFailure(parent.what + " has no " + objectName);
    return {found, objectName};
}

Widget Driver::button(const Widget& parent, const std::string& caption) {
    require(parent, false);
    QPointer<QWidget> found = gui([&] {
        const QString wanted = plain(QString::fromStdString(caption));
        for (auto* b : parent.widget->findChildren<QAbstractButton*>())
            if (plain(b->text()) == wanted) return QPointer<QWidget>(b);
        return QPointer<QWidget>();
    });
    if (!found) throw JourneyFailure(parent.what + " has no button \"" + caption + "\"");
    return {found, "the button \"" + caption + "\""};
}

std::string Driver::text(const Widget& widget) {
    require(widget, false);
    return gui([&] {
        QWidget* w = widget.widget.data();
        if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text().toStdString();
        if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->currentText().toStdString();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text().toStdString();
        if (auto* label = qobject_cast<QLabel*>(w)) return label->text().toStdString();
        if (auto* browser = qobject_cast<QTextBrowser*>(w)) return browser->toPlainText().toStdString();
        return w->windowTitle().toStdString();
    });
}

bool Driver::isShown(const Widget& widget) {
    require(widget, false);
    return gui([&] { return widget.widget->isVisible(); });
}

bool Driver::isEnabled(const Widget& widget) {
    require(widget, false);
    return gui([&] { return widget.widget->isEnabled(); });
}

std::string Driver::windowTitle(const Widget& widget) {
    require(widget, false);
    return gui([&] { return widget.widget->windowTitle().toStdString(); });
}

void Driver::click(const Widget& widget) {
    require(widget, true);
    activateForClick(widget);
    act([w = widget.widget] {
        if (!w) return;
        bringIntoView(w);
        QPoint at = w->rect().center();
        if (auto* box = qobject_cast<QAbstractButton*>(w.data()); box && (qobject_cast<QCheckBox*>(w.data()) ||
                                                                          qobject_cast<QRadioButton*>(w.data())))
            at = QPoint(8, w->height() / 2);   // on the box itself
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
    });
}

void Driver::type(const Widget& field, const std::string& text) {
    click(field);
    require(field, true);
    act([w = field.widget, text] {
        if (!w) return;
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        // Nothing to type: the selected text is deleted.
        if (text.empty()) QTest::keyClick(w, Qt::Key_Delete);
        // A letter beyond ASCII ("ä") comes as the keyboard layout sends it: a key the
        // widget knows by its text alone.
        for (const QChar c : QString::fromStdString(text)) {
            if (c.unicode() < 0x80) QTest::keyClick(w, c.toLatin1());
            else QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    });
}

void Driver::leave(const Widget& field) {
    require(field, true);
    act([w = field.widget] {
        if (w) QTest::keyClick(w, Qt::Key_Tab);
    });
}

void Driver::enter(const Widget& field, const std::string& text) {
    type(field, text);
    leave(field);
}

void Driver::choose(const Widget& list, const std::string& entry) {
    require(list, true);
    const int index = gui([&] {
        auto* combo = qobject_cast<QComboBox*>(list.widget.data());
        return combo ? combo->findText(QString::fromStdString(entry)) : -2;
    });
    if (index == -2) throw JourneyFailure(list.what + " is no list");
    if (index < 0) throw JourneyFailure(list.what + " offers no \"" + entry + "\"");
    // Open the list as a user does: a click on it (on its arrow when its text can be typed).
    activateForClick(list);
    act([w = list.widget] {
        auto* combo = qobject_cast<QComboBox*>(w.data());
        if (!combo) return;
        bringIntoView(combo);
        QPoint at = combo->rect().center();
        if (combo->isEditable()) {
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.editable = true;
            at = combo->style()
                     ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo)
                     .center();
        }
        QTest::mouseClick(combo, Qt::LeftButton, Qt::NoModifier, at);
    });
    // A message that comes instead (the field left on the click refuses its text) ends
    // the wait at once.
    bool message = false;
    waitUntil(
        [&, w = list.widget] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            message = box && box->isVisible();
            return message || (w && w->isVisible() && qobject_cast<QComboBox*>(w.data())->view()->isVisible());
        },
        "the entries of " + list.what);
    if (message) throw JourneyFailure("a message came instead of the entries of " + list.what);
    // A list that has just opened ignores a release of the mouse for a double-click's time
    // (counted from its opening on the program's thread, which a busy machine may hold up):
    // the entry is clicked after that time, and again while the list stays open without it.
    const int doubleClick = gui([] { return QApplication::doubleClickInterval(); });
    const auto open = [w = list.widget] {
        auto* combo = qobject_cast<QComboBox*>(w.data());
        QWidget* modal = QApplication::activeModalWidget();
        return combo && combo->view()->isVisible() && !(modal && modal->inherits("QMessageBox"));
    };
    for (int attempt = 0; attempt < 3 && gui(open); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(doubleClick + 50));
        act([w = list.widget, index] {
            auto* combo = qobject_cast<QComboBox*>(w.data());
            if (!combo || !combo->view()->isVisible()) return;
            QAbstractItemView* view = combo->view();
            const QModelIndex item = view->model()->index(index, combo->modelColumn(), view->rootIndex());
            view->scrollTo(item);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(item).center());
        });
        // The list takes the entry once it has closed (a style may flash the entry first, in
        // an event loop of its own, before the list closes and takes it).
        try {
            waitUntil([&open] { return !open(); }, "the entries of " + list.what + " to close", 5s);
        } catch (const JourneyFailure&) {
        }
    }
    const bool taken = gui([w = list.widget, index] {
        auto* combo = qobject_cast<QComboBox*>(w.data());
        return combo && combo->currentIndex() == index;
    });
    if (!taken) throw JourneyFailure(list.what + " shows \"" + text(list) + "\" after choosing \"" + entry + "\"");
}

void Driver::showTab(const Widget& window, const std::string& caption) {
    require(window, true);
    const bool found = gui([&] {
        auto* tabs = window.widget->findChild<QTabWidget*>();
        if (!tabs) return false;
        for (int k = 0; k < tabs->count(); ++k)
            if (plain(tabs->tabText(k)) == QString::fromStdString(caption)) return true;
        return false;
    });
    if (!found) throw JourneyFailure(window.what + " has no tab \"" + caption + "\"");
    act([w = window.widget, caption] {
        if (!w) return;
        QTabBar* bar = w->findChild<QTabWidget*>()->tabBar();
        for (int k = 0; k < bar->count(); ++k)
            if (plain(bar->tabText(k)) == QString::fromStdString(caption))
                QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(k).center());
    });
}

void Driver::menu(const Widget& window, std::initializer_list<const char*> path) {
    menu(window, std::vector<std::string>(path.begin(), path.end()));
}

void Driver::menu(const Widget& window, const std::vector<std::string>& path) {
    require(window, true);
    if (path.size() < 2) throw JourneyFailure("a menu path names a menu and an entry");
    auto step = path.begin();
    // The menu bar's menu, opened with a click on its title.
    const std::string top = *step;
    const std::string opened = gui([&]() -> std::string {
        QMenuBar* bar = window.widget->findChild<QMenuBar*>();
        if (!bar) return "no menu bar";
        QAction* action = actionNamed(bar->actions(), top.c_str());
        if (!action) return "no menu " + top;
        if (!action->isVisible() || !action->isEnabled()) return "the menu " + top + " is not usable";
        return {};
    });
    if (!opened.empty()) throw JourneyFailure(window.what + ": " + opened);
    act([w = window.widget, top] {
        QMenuBar* bar = w->findChild<QMenuBar*>();
        QAction* action = actionNamed(bar->actions(), top.c_str());
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(action).center());
    });
    QPointer<QMenu> current = gui([&] {
        QMenuBar* bar = window.widget->findChild<QMenuBar*>();
        return QPointer<QMenu>(actionNamed(bar->actions(), top.c_str())->menu());
    });
    // Each entry clicked in the menu that is open; a submenu opens on the way.
    for (++step; step != path.end(); ++step) {
        const std::string name = *step;
        waitUntil([current] { return current && current->isVisible(); }, "the menu before " + name + " to open");
        const std::string problem = gui([&]() -> std::string {
            const std::string menuName = "the menu " + current->menuAction()->objectName().toStdString();
            QAction* action = actionNamed(current->actions(), name.c_str());
            if (!action) return menuName + " has no entry " + name;
            if (!action->isVisible()) return menuName + " does not show " + name;
            if (!action->isEnabled()) return menuName + " shows " + name + " disabled";
            return {};
        });
        if (!problem.empty()) throw JourneyFailure(problem);
        QPointer<QMenu> next = gui([&] { return QPointer<QMenu>(actionNamed(current->actions(), name.c_str())->menu()); });
        act([current, name] {
            if (!current) return;
            QAction* action = actionNamed(current->actions(), name.c_str());
            QTest::mouseClick(current, Qt::LeftButton, Qt::NoModifier, current->actionGeometry(action).center());
        });
        if (next) current = next;
    }
}

void Driver::clickAt(const Widget& widget, QPoint point) {
    require(widget, true);
    activateForClick(widget);
    act([w = widget.widget, point] {
        if (w) QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, point);
    });
    settle();
}

void Driver::press(const Widget& widget, Qt::Key key) {
    require(widget, true);
    act([w = widget.widget, key] {
        if (!w) return;
        QWidget* target = QApplication::focusWidget();
        if (!target || (target != w && !w->isAncestorOf(target))) {
            // A web view takes its keys in the child that it hands the focus to.
            target = w->focusProxy() ? w->focusProxy() : w.data();
            target->setFocus(Qt::OtherFocusReason);
        }
        QTest::keyClick(target, key);
    });
    settle();
}

Widget Driver::openMenu(const Widget& window, const char* name) {
    require(window, true);
    const std::string top = name;
    const bool usable = gui([&] {
        QMenuBar* bar = window.widget->findChild<QMenuBar*>();
        QAction* action = bar ? actionNamed(bar->actions(), top.c_str()) : nullptr;
        return action && action->isVisible() && action->isEnabled() && action->menu();
    });
    if (!usable) throw JourneyFailure(window.what + ": no usable menu " + top);
    act([w = window.widget, top] {
        QMenuBar* bar = w->findChild<QMenuBar*>();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(actionNamed(bar->actions(), top.c_str())).center());
    });
    QPointer<QMenu> menu = gui([&] {
        return QPointer<QMenu>(actionNamed(window.widget->findChild<QMenuBar*>()->actions(), top.c_str())->menu());
    });
    waitUntil([menu] { return menu && menu->isVisible(); }, "the menu " + top + " to open");
    return {menu.data(), "the menu " + top};
}

bool Driver::closeOpenList() {
    const QPointer<QWidget> popup = gui([] { return QPointer<QWidget>(QApplication::activePopupWidget()); });
    if (!popup) return false;
    act([popup] {
        if (popup) QTest::keyClick(popup, Qt::Key_Escape);
    });
    waitUntil([popup] { return !popup || !popup->isVisible(); }, "the open list to close");
    settle();
    return true;
}

bool Driver::isChecked(const Widget& box) {
    return gui([&] {
        auto* button = qobject_cast<QAbstractButton*>(box.widget.data());
        return button && button->isChecked();
    });
}

void Driver::setChecked(const Widget& box, bool on) {
    if (isChecked(box) != on) click(box);
    if (isChecked(box) != on) throw JourneyFailure(box.what + " does not take the click");
}

int Driver::gridRow(const Widget& table, int column, const std::string& text) {
    require(table, false);
    const int row = gui([&] {
        auto* view = qobject_cast<QAbstractItemView*>(table.widget.data());
        if (!view) return -2;
        QAbstractItemModel* model = view->model();
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->index(r, column).data().toString().trimmed() == QString::fromStdString(text)) return r;
        return -1;
    });
    if (row == -2) throw JourneyFailure(table.what + " is no table");
    if (row < 0) throw JourneyFailure(table.what + " has no row \"" + text + "\"");
    return row;
}

std::string Driver::cellText(const Widget& table, int row, int column) {
    require(table, false);
    return gui([&] {
        auto* view = qobject_cast<QAbstractItemView*>(table.widget.data());
        return view->model()->index(row, column).data().toString().toStdString();
    });
}

void Driver::typeInCell(const Widget& table, int row, int column, const std::string& text) {
    require(table, true);
    activateForClick(table);
    act([w = table.widget, row, column] {
        auto* view = qobject_cast<QAbstractItemView*>(w.data());
        if (!view) return;
        bringIntoView(view);
        const QModelIndex cell = view->model()->index(row, column);
        view->scrollTo(cell);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(cell).center());
    });
    // Key by key to the widget that has the focus: the table for the first key, then the
    // cell's editor that the first key opened.
    for (const QChar c : QString::fromStdString(text)) {
        act([w = table.widget, c] {
            QWidget* target = QApplication::focusWidget();
            if (!target || !w || (target != w && !w->isAncestorOf(target))) target = w;
            QTest::keyClick(target, c.toLatin1());
        });
    }
    act([w = table.widget] {
        QWidget* target = QApplication::focusWidget();
        if (!target || !w || (target != w && !w->isAncestorOf(target))) target = w;
        QTest::keyClick(target, Qt::Key_Return);
    });
    settle();
}

void Driver::screenshot(const fs::path& file) {
    // The windows as they are drawn now: the main window with what stands over it, or
    // before the main window shows, the window that stands alone.
    auto picture = [this] {
        return gui([] {
            QWidget* window = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->objectName() == "MDIDrev" && top->isVisible()) window = top;
            if (!window) window = QApplication::activeModalWidget();
            if (!window) window = QApplication::activeWindow();
            return window ? gui::grabWithWindowsOnTop(*window) : QImage();
        });
    };
    // A web view draws its page in steps: the picture is taken once two grabs 300 ms apart
    // are alike (the last one after 10 s).
    QImage last = picture();
    for (int attempt = 0; attempt < 33 && !last.isNull(); ++attempt) {
        std::this_thread::sleep_for(300ms);
        settle();
        QImage next = picture();
        const bool resting = next == last;
        last = std::move(next);
        if (resting) break;
    }
    if (last.isNull() || !last.save(QString::fromStdString(file.string()), "PNG"))
        throw JourneyFailure("no picture of the windows in " + file.string());
}

void Driver::fileDialog(const fs::path& file) {
    const Widget dialog = modal("QFileDialog");
    const Widget name = child(dialog, "fileNameEdit");
    type(name, file.string());
    act([w = name.widget] {
        if (w) QTest::keyClick(w, Qt::Key_Return);
    });
    waitUntil([d = dialog.widget] { return !d || !d->isVisible(); }, "the file dialog to close");
}

namespace {
// The report file a report window shows once its page has been laid out; empty while it
// loads or when the window shows no report.
fs::path shownReport(QWidget* content) {
    auto* window = qobject_cast<drev::gui::ReportWindowWidget*>(content);
    if (!window) window = content->findChild<drev::gui::ReportWindowWidget*>();
    if (!window || window->loading() || !window->location().isLocalFile()) return {};
    return window->location().toLocalFile().toStdString();
}
}  // namespace

std::vector<fs::path> Driver::reportWindowFiles() {
    const Widget main = mainWindow();
    return gui([&] {
        std::vector<fs::path> files;
        auto* area = main.widget->findChild<QMdiArea*>();
        for (QMdiSubWindow* child : area->subWindowList()) {
            QWidget* content = child->widget();
            if (!child->isVisible() || !content) continue;
            if (content->objectName() != "frmResults" && content->objectName() != "frmOverview") continue;
            const fs::path file = shownReport(content);
            if (!file.empty()) files.push_back(file);
        }
        return files;
    });
}

std::pair<fs::path, fs::path> Driver::waitForReports(std::chrono::seconds limit) {
    const Widget main = mainWindow();
    std::pair<fs::path, fs::path> shown;
    std::string message;
    waitUntil(
        [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                // A message instead of the reports ends the wait at once.
                if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->isVisible())
                    message = box->text().toStdString();
                return !message.empty();
            }
            auto* area = main.widget->findChild<QMdiArea*>();
            fs::path detailed, overview;
            for (QMdiSubWindow* child : area->subWindowList()) {
                QWidget* content = child->widget();
                if (!child->isVisible() || !content) continue;
                const fs::path file = shownReport(content);
                if (file.empty()) continue;
                if (content->objectName() == "frmResults") detailed = file;
                if (content->objectName() == "frmOverview") overview = file;
            }
            if (detailed.empty() || overview.empty()) return false;
            shown = {detailed, overview};
            return true;
        },
        "the detailed and the overview report in the main window", limit);
    if (!message.empty()) throw JourneyFailure("the message \"" + message + "\" came instead of the reports");
    const std::vector<std::string> breaches = test::laws::reportBreaches(shown.first, shown.second);
    if (!breaches.empty()) {
        std::string text = "the reports " + shown.first.filename().string() + " and " + shown.second.filename().string() +
                           " break the laws of a calculation:";
        for (std::size_t k = 0; k < breaches.size() && k < 20; ++k) text += "\n  " + breaches[k];
        if (breaches.size() > 20) text += "\n  … and " + std::to_string(breaches.size() - 20) + " more";
        throw CalculationLawsBroken(text);
    }
    return shown;
}

// ---------------------------------------------------------------- reports and project files

std::vector<double> ReportText::numbers() const {
    static const QRegularExpression number(R"((?<![\w.])-?(?:\d{1,3}(?:,\d{3})+|\d+)(?:\.\d+)?(?![\w]))");
    std::vector<double> found;
    auto matches = number.globalMatch(QString::fromStdString(text));
    while (matches.hasNext()) found.push_back(matches.next().captured(0).remove(',').toDouble());
    return found;
}

double ReportText::numberAfter(const std::string& label) const {
    const std::size_t at = text.find(label);
    if (at == std::string::npos) throw JourneyFailure("the report has no \"" + label + "\"");
    const std::vector<double> after = ReportText{text.substr(at + label.size())}.numbers();
    if (after.empty()) throw JourneyFailure("the report has no number after \"" + label + "\"");
    return after.front();
}

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

ReportText readReport(const fs::path& file) {
    if (!std::ifstream(file, std::ios::binary)) throw JourneyFailure("no report " + file.string());
    QString html = QString::fromStdString(bytesOf(file));
    html.remove(QRegularExpression("<(script|style)[^>]*>.*?</\\1>", QRegularExpression::DotMatchesEverythingOption |
                                                                        QRegularExpression::CaseInsensitiveOption));
    html.replace(QRegularExpression("<[^>]*>"), " ");
    html.replace("&nbsp;", " ").replace("&lt;", "<").replace("&gt;", ">").replace("&amp;", "&").replace("&#160;", " ");
    html = html.simplified();
    return {html.toStdString()};
}

std::string projectDocument(const fs::path& projectFile) {
    xml::Document document;
    storage::ZipFile(rules::main_window::FindDataFolder(programFolder())).LoadProject(document, projectFile);
    return document.toString(true);
}

// ---------------------------------------------------------------- homes and program runs

fs::path programFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }
fs::path sampleFolder() { return fs::path(DREV_SOURCE_DIR) / "data" / "samples"; }

fs::path copySample(const std::string& name, const fs::path& folder) {
    fs::create_directories(folder);
    const fs::path copy = folder / name;
    fs::copy_file(sampleFolder() / name, copy, fs::copy_options::overwrite_existing);
    fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
    return copy;
}

Home::Home() {
    std::string pattern = (fs::temp_directory_path() / "drev-journey-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw JourneyFailure("no temporary folder: " + std::string(std::strerror(errno)));
    root_ = pattern;
    for (const char* folder : {"home", "config", "data", "cache", "runtime", "projects"})
        fs::create_directories(root_ / folder);
    fs::permissions(root_ / "runtime", fs::perms::owner_all, fs::perm_options::replace);
}

Home::~Home() {
    if (keep_ || ::testing::Test::HasFailure() || std::uncaught_exceptions() > 0) {
        std::printf("journey: the home of the failed journey is kept in %s\n", root_.c_str());
        return;
    }
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

std::string Home::setting(const std::string& section, const std::string& name) const {
    QSettings settings(QString::fromStdString(settingsFile().string()), QSettings::IniFormat);
    return settings.value(QString::fromStdString(section + "/" + name)).toString().toStdString();
}

void Home::writeSetting(const std::string& section, const std::string& name, const std::string& value) {
    fs::create_directories(settingsFile().parent_path());
    QSettings settings(QString::fromStdString(settingsFile().string()), QSettings::IniFormat);
    settings.setValue(QString::fromStdString(section + "/" + name), QString::fromStdString(value));
    settings.sync();
}

namespace {

extern "C" void timedOut(int) {
    static const char text[] = "journey: the program did not end in time\n";
    (void)!::write(2, text, sizeof text - 1);
    ::_exit(2);
}

// Ends the program's process at once (the journey failed): what was printed stays.
[[noreturn]] void endFailedProgram() {
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(3);
}

// The child process: the program with the script beside it.
[[noreturn]] void runProgram(const Home& home, const std::vector<std::string>& arguments,
                             const std::function<void(Driver&)>& script, std::chrono::seconds limit) {
    ::setenv("HOME", home.home().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home.root() / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home.root() / "data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home.root() / "cache").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (home.root() / "runtime").c_str(), 1);
    // The offscreen platform with the journey's desktop screen at 96 dpi.
    // Written beside and renamed into place: a program that starts meanwhile in the same
    // home reads the whole file.
    const fs::path screen = home.root() / "screen.json";
    const fs::path written = home.root() / ("screen.json." + std::to_string(::getpid()));
    std::ofstream(written) << R"({"screens": [{"name": "journey", "x": 0, "y": 0, "width": )" << home.screen().first
                           << R"(, "height": )" << home.screen().second
                           << R"(, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
    fs::rename(written, screen);
    ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screen.string()).c_str(), 1);
    // The user works in the United States unless the journey says otherwise: the numbers
    // a journey types and expects are in that region's style.
    ::setenv("LC_ALL", "en_US.UTF-8", 1);
    for (const auto& [name, value] : home.environment()) ::setenv(name.c_str(), value.c_str(), 1);
    ::umask(static_cast<mode_t>(home.umask()));
    if (!home.workingFolder().empty() && ::chdir(home.workingFolder().c_str()) != 0) {
        ADD_FAILURE() << "journey: cannot start the program in " << home.workingFolder();
        endFailedProgram();
    }
    std::signal(SIGALRM, timedOut);
    ::alarm(static_cast<unsigned>(limit.count()));

    Driver::Link link;
    g_link = &link;
    std::atomic<bool> scriptDone{false};
    std::thread scriptThread([&] {
        link.ready.get_future().wait();
        Driver driver(link);
        try {
            script(driver);
        } catch (const std::exception& failure) {
            ADD_FAILURE() << "journey: " << failure.what();
        }
        if (::testing::Test::HasFailure()) endFailedProgram();
        try {
            driver.waitForProgramEnd(Driver::kPatience);
        } catch (const std::exception&) {
            ADD_FAILURE() << "journey: the script ended with the program still running";
            endFailedProgram();
        }
        scriptDone = true;
    });

    std::vector<std::string> line{(programFolder() / "drev").string()};
    line.insert(line.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : line) argv.push_back(argument.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(line.size());

    program::ProgramHooks hooks;
    hooks.applicationReady = [&] {
        std::lock_guard lock(link.mutex);
        link.relay = new QObject(qApp);
        link.alive = true;
        link.started = true;
        qAddPostRoutine(programGone);
        link.ready.set_value();
    };
    const int code = program::RunProgram(argc, argv.data(), hooks);
    programGone();
    {
        std::lock_guard lock(link.mutex);
        if (!link.started) link.ready.set_value();   // start-up never reached the script
        link.started = true;
    }
    scriptThread.join();
    if (code != home.expectedExitCode()) ADD_FAILURE() << "journey: the program ended with the code " << code;
    std::fflush(stdout);
    const int status = ::testing::Test::HasFailure() ? 1 : 0;
    // Without the leak check at the end, the process ends without the handlers that run
    // at exit (the program has ended: nothing of it is left to write).
    if (!home.leakCheckAtExit()) {
        std::fflush(stderr);
        ::_exit(status);
    }
    std::exit(status);
}

}  // namespace

int Home::run(const std::vector<std::string>& arguments, const std::function<void(Driver&)>& script,
              std::chrono::seconds limit, const fs::path& output) const {
    return launch(arguments, script, limit, output).wait();
}

RunningProgram Home::launch(const std::vector<std::string>& arguments, const std::function<void(Driver&)>& script,
                            std::chrono::seconds limit, const fs::path& output) const {
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child < 0) throw JourneyFailure("fork: " + std::string(std::strerror(errno)));
    if (child == 0) {
        if (!output.empty()) {
            std::FILE* file = std::fopen(output.c_str(), "w");
            if (file) {
                ::dup2(::fileno(file), 1);
                ::dup2(::fileno(file), 2);
                std::fclose(file);
            }
        }
        runProgram(*this, arguments, script, limit);
    }
    return RunningProgram(child);
}

int RunningProgram::wait() {
    if (process_ < 0) throw JourneyFailure("the program was waited for already");
    int status = 0;
    while (::waitpid(process_, &status, 0) < 0 && errno == EINTR) {
    }
    process_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

RunningProgram::~RunningProgram() {
    if (process_ < 0) return;
    ::kill(process_, SIGKILL);
    int status = 0;
    while (::waitpid(process_, &status, 0) < 0 && errno == EINTR) {
    }
}

void Home::start(const std::vector<std::string>& arguments, const std::function<void(Driver&)>& script,
                 std::chrono::seconds limit) const {
    const int status = run(arguments, script, limit);
    if (status > 128)
        ADD_FAILURE() << "the program's process ended by signal " << status - 128;
    else
        EXPECT_EQ(status, 0) << "the program's run failed (its output is above)";
}

}  // namespace drev::program::journeys
