#pragma once
// Journeys: the program that a user starts, run through the same function as drev's main
// (RunProgram: the application, start-up with its settings, data folder and component
// registration, the main window's event loop), driven through its widgets as a user
// drives them, and judged by what it leaves on disk.
//
// Each start of the program runs in a process of its own, forked from the test, with the
// journey's own home: HOME, the settings (XDG_CONFIG_HOME), the application data with the
// log (XDG_DATA_HOME) and a folder for the engineer's projects, all in a temporary folder.
// A journey's script runs on a thread beside the program's GUI thread; every touch of a
// widget is carried over to the GUI thread, and an action that opens a modal window
// (a message, a dialog, the entry form) returns as soon as that window runs, so a script
// reads from top to bottom as the user's steps do. A step that cannot be done (a widget
// missing, hidden or disabled, a window that does not come) fails the journey with what
// was expected, and the program's process ends.
//
//   Home home;
//   home.start({sample}, [&](Driver& drev) {
//       Widget form = drev.modal("EntryFormDialog");
//       drev.showTab(form, "Configuration");
//       drev.menu(form, {"mnuCal", "mnuCalRun"});
//       drev.waitForReports();
//       drev.menu(drev.mainWindow(), {"mnuFile", "mnuFileExit"});
//   });
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "drev/rules/form/named_control.h"

namespace drev::program::journeys {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A step of a journey that could not be done.
class JourneyFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reports that break the laws of a calculation (drev/test/calculation_laws.h): what they
// break, one line each.
class CalculationLawsBroken : public JourneyFailure {
public:
    using JourneyFailure::JourneyFailure;
};

// A widget of the program, held by the script: touched only on the GUI thread.
struct Widget {
    QPointer<QWidget> widget;
    std::string what;   // how the journey names it in a failure
};

// A message box that came up, with its text.
struct Message {
    Widget box;
    std::string text;
};

// The numbers and words of an HTML report, its markup taken off.
struct ReportText {
    std::string text;
    // Every number of the text, in order ("1,234.5" is 1234.5).
    std::vector<double> numbers() const;
    // The number after the first occurrence of `label` (case as written); fails without.
    double numberAfter(const std::string& label) const;
    bool contains(const std::string& words) const { return text.find(words) != std::string::npos; }
};
ReportText readReport(const fs::path& file);

// The bytes of a file (empty when it cannot be read).
std::string bytesOf(const fs::path& file);

// The one project document of a project file, as text.
std::string projectDocument(const fs::path& projectFile);

class Driver {
public:
    // ---- the program's GUI thread
    // Runs `f` there and waits for its result; fails when the program has ended.
    template <class F>
    auto gui(F&& f) -> std::invoke_result_t<F&> {
        using R = std::invoke_result_t<F&>;
        auto done = std::make_shared<std::promise<R>>();
        auto future = done->get_future();
        post([done, fn = std::forward<F>(f)]() mutable {
            try {
                if constexpr (std::is_void_v<R>) {
                    fn();
                    done->set_value();
                } else {
                    done->set_value(fn());
                }
            } catch (...) {
                done->set_exception(std::current_exception());
            }
        });
        awaitFuture(future);
        return future.get();
    }
    // Runs `f` there; returns once it is done, or once it waits in a modal window that it
    // opened.
    void act(std::function<void()> f);
    // When the last action (a click, a key) began on the GUI thread: the moment the user
    // did it, from which a benchmark times what the user then waits for.
    std::chrono::steady_clock::time_point lastActionStarted() const {
        return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(lastActionStarted_.load()));
    }

    // ---- waiting
    // Waits until `condition` (run on the GUI thread) holds; fails after `limit`.
    void waitUntil(const std::function<bool()>& condition, const std::string& what,
                   std::chrono::seconds limit = kPatience);
    // The program's windows have handled what is pending (timers of 0 ms included).
    void settle();
    // Waits until the program has ended (after File > Exit).
    void waitForProgramEnd(std::chrono::seconds limit = kPatience);
    // The program has ended.
    bool ended() const { return programEnded(); }

    // ---- windows
    // The main window.
    Widget mainWindow();
    // The modal window on top once it is of class `className` (a QObject class name).
    Widget modal(const char* className, std::chrono::seconds limit = kPatience);
    // The message box on top once one comes up; fails when another modal window is on top.
    Message message(std::chrono::seconds limit = kPatience);
    // Clicks the button of a message box with that text ("OK", "&Yes" or "Yes").
    void answer(const Message& message, const std::string& button);
    // The child widget of that object name (the form's control name and index:
    // "txtSysCfg_24", "cmdCal_1").
    Widget child(const Widget& parent, const std::string& objectName);
    Widget child(const Widget& parent, const rules::form::NamedControl& control) {
        return child(parent, std::string(control.objectName));
    }
    // The push button of a window with that caption (its "&" ignored).
    Widget button(const Widget& parent, const std::string& caption);

    // ---- what the user sees
    std::string text(const Widget& widget);
    bool isShown(const Widget& widget);
    bool isEnabled(const Widget& widget);
    bool isChecked(const Widget& box);   // a check box or option button
    std::string windowTitle(const Widget& widget);

    // ---- what the user does
    // A click with the mouse in the middle of the widget (it must be shown and enabled).
    void click(const Widget& widget);
    // The field clicked, its text selected and replaced by typing `text` key by key (an
    // empty `text`: the selected text deleted).
    void type(const Widget& field, const std::string& text);
    // Tab out of the field (its checks run on leaving it).
    void leave(const Widget& field);
    // type, then leave.
    void enter(const Widget& field, const std::string& text);
    // The list opened with a click and the entry with that text clicked.
    void choose(const Widget& list, const std::string& entry);
    // A tab of the window's tab widget clicked by its caption.
    void showTab(const Widget& window, const std::string& caption);
    // A menu of the window's menu bar opened with a click and its entries clicked, by
    // object name: {"mnuFile", "mnuFileSave"}; a submenu opens on the way.
    void menu(const Widget& window, std::initializer_list<const char*> path);
    void menu(const Widget& window, const std::vector<std::string>& path);
    // A click with the mouse at `point` of the widget (in its own pixels), as the user
    // clicks a part of a picture; the widget is not scrolled into view first.
    void clickAt(const Widget& widget, QPoint point);
    // A key pressed and released on the widget (Qt::Key_Escape): the widget inside it that
    // has the focus gets it, and what that leaves goes on to the window; when the focus is
    // elsewhere, the widget takes the focus first (a web view in the child that takes its
    // keys).
    void press(const Widget& widget, Qt::Key key);
    // A menu of the window's menu bar opened with a click on its title and left open;
    // returns the menu. Esc on it closes it again.
    Widget openMenu(const Widget& window, const char* name);
    // A list or menu that stands open closed with Esc, as a user closes it before going on;
    // false when none stands open.
    bool closeOpenList();
    // Check box or option button set to `on` by clicking it when it is not.
    void setChecked(const Widget& box, bool on);

    // ---- grids
    // The row of a table whose cell in `column` shows `text` (blanks around it ignored).
    int gridRow(const Widget& table, int column, const std::string& text);
    // The cell clicked, `text` typed into it key by key (the cell's editor opens on the
    // first key) and Enter.
    void typeInCell(const Widget& table, int row, int column, const std::string& text);
    std::string cellText(const Widget& table, int row, int column);

    // ---- the program's file dialogs
    // The file dialog on top gets the path typed into its name field and Enter.
    void fileDialog(const fs::path& file);

    // ---- the main window's report windows
    // Waits until the main window shows the detailed and the overview report of a case
    // (after a calculation or Results); returns the files they show. The two reports must
    // obey the laws of a calculation (its balances, one figure wherever it is shown;
    // drev/test/calculation_laws.h), else CalculationLawsBroken.
    std::pair<fs::path, fs::path> waitForReports(std::chrono::seconds limit = kPatience);
    // The files that the main window's report windows show now.
    std::vector<fs::path> reportWindowFiles();

    // A picture of the main window with what stands over it, as PNG, once its drawing has
    // come to rest (a report's page is drawn in steps).
    void screenshot(const fs::path& file);

    static constexpr std::chrono::seconds kPatience = 180s;

    // ---- set up by the harness
    struct Link;
    explicit Driver(Link& link) : link_(link) {}

private:
    void post(std::function<void()> f);
    template <class R>
    void awaitFuture(std::future<R>& future) {
        while (future.wait_for(20ms) != std::future_status::ready)
            if (programEnded()) throw JourneyFailure("the program has ended");
    }
    bool programEnded() const;
    // Runs `f` on the GUI thread; returns once it is done, or once it waits in a modal
    // window that it opened.
    void runUntilDoneOrModal(std::function<void()> f);
    Widget require(const Widget& widget, bool mustBeUsable);
    // The window on top made the active one when none is.
    void activateAsWindowManager();
    // The window of the widget made the active one before a click into it, as a window
    // manager does, when nothing modal stands over it.
    void activateForClick(const Widget& widget);

    Link& link_;
    std::atomic<std::chrono::steady_clock::rep> lastActionStarted_{0};
};

// A start of the program that runs beside the test (Home::launch).
class RunningProgram {
public:
    explicit RunningProgram(int process) : process_(process) {}
    // A program not waited for is ended, as a failed journey's is.
    ~RunningProgram();
    RunningProgram(RunningProgram&& other) noexcept : process_(other.process_) { other.process_ = -1; }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;
    RunningProgram& operator=(RunningProgram&&) = delete;
    // Waits until it has ended: its status as Home::run gives it.
    int wait();

private:
    int process_;   // -1 once waited for
};

// The journey's own home: the settings, the application data and the projects folder in
// a temporary folder, removed afterwards unless the journey failed.
class Home {
public:
    Home();
    ~Home();
    Home(const Home&) = delete;
    Home& operator=(const Home&) = delete;

    const fs::path& root() const { return root_; }
    // The home stays on disk after the journey, as a failed journey's does.
    void keep() { keep_ = true; }
    fs::path home() const { return root_ / "home"; }
    // The user's documents folder (it does not exist until the program makes it).
    fs::path documents() const { return home() / "Documents"; }
    // A folder for projects, made here.
    fs::path projects() const { return root_ / "projects"; }
    fs::path settingsFile() const { return root_ / "config" / "Marsk" / "DREV.ini"; }
    fs::path logFile() const { return root_ / "data" / "Marsk" / "DREV" / "DREV.log"; }
    // A stored setting of the program ("Main", "User Name"), empty when there is none.
    std::string setting(const std::string& section, const std::string& name) const;
    // Settings as an earlier start of an older version left them.
    void writeSetting(const std::string& section, const std::string& name, const std::string& value);
    // An environment variable of the user's session for every start ("LC_ALL", "de_DE.UTF-8";
    // without one the user's locale is en_US.UTF-8).
    void setEnvironment(const std::string& name, const std::string& value) { environment_.emplace_back(name, value); }
    // The file-creation mask of the user's session (022 unless set).
    void setUmask(unsigned mask) { umask_ = mask; }
    unsigned umask() const { return umask_; }
    // The folder the user's shell stands in when the program is started, from which a
    // relative name on its command line is seen (the test's own unless set).
    void setWorkingFolder(const fs::path& folder) { workingFolder_ = folder; }
    const fs::path& workingFolder() const { return workingFolder_; }
    const std::vector<std::pair<std::string, std::string>>& environment() const { return environment_; }
    // The user's desktop screen, in pixels at 96 dpi (1280 x 1024 unless the journey says
    // otherwise): the program's windows open within it.
    void setScreen(int width, int height) { screen_ = {width, height}; }
    std::pair<int, int> screen() const { return screen_; }

    // Starts the program with `arguments` on its command line and runs `script` beside
    // it; returns once the program has ended. The journey fails when the script fails,
    // the program ends with an error code (other than the one expected), or the script
    // ends with the program running.
    void start(const std::vector<std::string>& arguments, const std::function<void(Driver&)>& script,
               std::chrono::seconds limit = 900s) const;
    // The same start, judged by the caller: the program's process ends with 0 when the
    // script ran through and the program ended well, else with another status (a signal
    // gives 128 and its number). With `output` given, what the program's process prints
    // goes into that file.
    int run(const std::vector<std::string>& arguments, const std::function<void(Driver&)>& script,
            std::chrono::seconds limit = 900s, const fs::path& output = {}) const;
    // The same start without waiting for its end: a user who starts the program again
    // while it runs has two of them, in the same home. The scripts of programs that run
    // together wait for each other through what they see on disk.
    RunningProgram launch(const std::vector<std::string>& arguments, const std::function<void(Driver&)>& script,
                          std::chrono::seconds limit = 900s, const fs::path& output = {}) const;
    // The code the program is to end with in the next starts: 0 unless set (a start-up that
    // gives up ends with 1).
    void expectExitCode(int code) { expectedExitCode_ = code; }
    // The program's process ends without the leak check of a sanitized build: for a start
    // on an X display, whose OpenGL driver is unloaded at exit with blocks that no
    // suppression can name (every start on the offscreen platform keeps the check).
    void skipLeakCheckAtExit() { leakCheckAtExit_ = false; }
    bool leakCheckAtExit() const { return leakCheckAtExit_; }
    int expectedExitCode() const { return expectedExitCode_; }

private:
    fs::path root_;
    std::vector<std::pair<std::string, std::string>> environment_;
    std::pair<int, int> screen_{1280, 1024};
    unsigned umask_ = 022;
    fs::path workingFolder_;
    int expectedExitCode_ = 0;
    bool leakCheckAtExit_ = true;
    bool keep_ = false;
};

// The shipped sample projects and the program's folder.
fs::path sampleFolder();
fs::path programFolder();
// A copy of a sample project in `folder`.
fs::path copySample(const std::string& name, const fs::path& folder);

}  // namespace drev::program::journeys
