/*
 * Builds whole user tasks out of the single clicks, keystrokes and waits of Driver: filling in the
 * first start, opening, saving and printing a project, running a calculation, leaving the program.
 * The steps run on the script's thread, so state of a widget that Driver has no call for is read
 * inside drev.gui, and whatever the program does in its own time is awaited with waitUntil before
 * the next step touches it. A step that cannot go on throws JourneyFailure, while the comparing
 * helpers return their differences for the test to judge. The rest works on files and processes
 * without touching a widget: it compares reports and projects, prepares changed samples and starts
 * or ends LegacyImport.
 */
#include "journey_steps.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QToolButton>

#include "drev/base/number_text.h"
#include "drev/base/xml.h"
#include "drev/pages/flow_diagram_widget.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/main_window/preferences_controls.h"
#include "drev/rules/main_window/startup.h"
#include "drev/storage/zip_file.h"
#include "drev/test/calculation_laws.h"
#include "drev/test/document_values.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <csignal>
#include <fstream>
#include <cstdio>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX has no header declare this by default, so a program that hands its environment to
// posix_spawn declares it itself.
extern char** environ;

namespace drev::program::journeys {

// Writes the same user name and company that answerFirstStart types into the window, but straight
// into the home's settings, with no program running.
void earlierStart(Home& home) {
    home.writeSetting("Main", "User Name", "Ana Ruiz");
    home.writeSetting("Main", "Company Name", "Marsk Water");
    home.writeSetting("Main", "ProjectFileDirectory", home.projects().string());
}

Widget entryForm(Driver& drev) { return drev.modal(kEntryForm); }

// ---------------------------------------------------------------- the laws of what GO shows

namespace {

// The fields the laws of what GO shows read, on their tabs.
const std::vector<std::string> kScalingFields = {"txtScale_0", "txtScale_1", "txtScale_3", "txtScale_4"};
const std::vector<std::string> kFeedFields = {"txtFeed_0", "txtFeed_1", "txtFeed_2", "txtFeed_3",
                                              "txtFeed_5", "txtFeed_6", "txtFeed_8"};
// txtSysCfg_3 counts only while pass 1 is shown; goLawBreaches drops it otherwise.
const std::vector<std::string> kConfigurationFields = {"txtSysCfg_3", "txtSysCfg_14", "txtSysCfg_24"};

// A name that `texts` lacks stays absent from `into` instead of becoming an empty entry, so a
// field that was not shown can be told from one shown empty. An entry already there is
// overwritten.
void copyFields(const std::map<std::string, std::string>& texts, const std::vector<std::string>& names,
                std::map<std::string, std::string>& into) {
    for (const std::string& name : names)
        if (const auto found = texts.find(name); found != texts.end()) into[name] = found->second;
}

}  // namespace

// The grid is read from the table's model, so rows scrolled out of view are included. The edit
// fields come from `fields`, which the caller must have collected while this tab was shown.
test::laws::ScalingShown scalingTabShown(Driver& drev, const Widget& form,
                                         const std::map<std::string, std::string>& fields, char decimalSeparator) {
    test::laws::ScalingShown shown;
    const Widget grid = drev.child(form, "TDBGridScaling");
    drev.gui([&] {
        auto* view = qobject_cast<QAbstractItemView*>(grid.widget.data());
        // Without a table or model the grid stays empty, and the rest of the tab is still read.
        if (!view || !view->model()) return;
        const QAbstractItemModel* model = view->model();
        auto cell = [&](int row, int column) { return model->index(row, column).data().toString().trimmed().toStdString(); };
        for (int row = 0; row < model->rowCount(); ++row)
            shown.grid.push_back({cell(row, 0), cell(row, 1), cell(row, 2), cell(row, 3)});
    });
    copyFields(fields, kScalingFields, shown.fields);
    shown.dosing = drev.isChecked(drev.child(form, "optScaleCal_1"));
    shown.decimalSeparator = decimalSeparator;
    return shown;
}

// Takes three looks at the Scaling tab: as GO left it, after leaving the tab and coming back, and
// after GO pressed again. Each look is compared with the one before it. The tab must be in front
// with GO's result when this is called. Whenever `look` reports that it cannot go on, the breaches
// found so far are returned.
std::vector<std::string> goLawBreaches(Driver& drev, const Widget& form, const std::string& button, const GoLook& look) {
    namespace laws = test::laws;
    std::vector<std::string> found;
    auto note = [&](const std::string& law, const std::vector<std::string>& breaches) {
        for (const std::string& breach : breaches) found.push_back(law + ": " + breach);
    };
    // A GO to a target index searches from the pH the pH field shows.
    const bool fromAnotherStart = button == "cmdCalScale_1";
    // Must be read before any other tab is shown, because coming back calculates again and
    // replaces these figures. This look serves only for comparison; the laws themselves are
    // checked on the two later looks.
    const laws::ScalingShown atGo = scalingTabShown(drev, form, look.texts(), look.decimalSeparator);

    // What the "Feed" and the "Configuration" tab show beside it (the pass recovery, and
    // whether pass 1 takes pass 2's concentrate back, while pass 1 is shown).
    std::map<std::string, std::string> beside;
    if (!look.show("Feed")) return found;
    copyFields(look.texts(), kFeedFields, beside);
    if (!look.show("Configuration")) return found;
    const bool firstPass = drev.gui([&] {
        auto* passes = form.widget->findChild<QComboBox*>("cboPick_6");
        // Without the pass list, or with nothing chosen in it (index -1), the form counts as
        // showing pass 1, as it does at index 0.
        return !passes || passes->currentIndex() <= 0;
    });
    std::map<std::string, std::string> configuration;
    copyFields(look.texts(), kConfigurationFields, configuration);
    if (!firstPass) configuration.erase("txtSysCfg_3");
    beside.insert(configuration.begin(), configuration.end());
    const Widget recycleBox = drev.child(form, "chkRecircle_0");
    // Keeps "no recycle" apart from "cannot be seen": with pass 2 shown, passRecycle is false, but
    // passRecycleKnown is false as well.
    const bool recycleKnown = firstPass;
    // A box that is hidden counts as no recycle, whatever its check mark says.
    const bool recycle = firstPass && drev.isShown(recycleBox) && drev.isChecked(recycleBox);

    // The tab shown again calculates again for its option.
    if (!look.show("Scaling")) return found;
    // Adds to a look what the other two tabs showed. insert keeps entries that exist, so a field
    // read from the Scaling tab wins over one of the same name from beside it. Without txtFeed_6
    // the number of feed waters stays at its default.
    auto complete = [&](laws::ScalingShown shown) {
        shown.fields.insert(beside.begin(), beside.end());
        if (const auto count = beside.find("txtFeed_6"); count != beside.end())
            shown.feedWaters = static_cast<int>(ReadLeadingNumber(count->second));
        shown.passRecycle = recycle;
        shown.passRecycleKnown = recycleKnown;
        return shown;
    };
    const laws::ScalingShown again = complete(scalingTabShown(drev, form, look.texts(), look.decimalSeparator));
    note("what GO shows obeys its laws", laws::scalingBreaches(again));
    note("a scaling calculation depends on the case alone (at GO | the tab shown again)",
         laws::differingScalingFigures(atGo, again, fromAnotherStart));
    // GO pressed again, nothing changed.
    if (!look.press(button)) return found;
    // Compared with the look before it, not with the first one, so that the only step between the
    // two is the second press of GO.
    const laws::ScalingShown second = complete(scalingTabShown(drev, form, look.texts(), look.decimalSeparator));
    note("what GO shows obeys its laws", laws::scalingBreaches(second));
    // fromAnotherStart goes along here too: the first GO may have moved the pH from which the
    // second one searches.
    note("a scaling calculation depends on the case alone (GO | GO again)",
         laws::differingScalingFigures(again, second, fromAnotherStart));
    return found;
}

// Supplies the look that works through the real widgets. Its decimal separator is left at GoLook's
// default.
std::vector<std::string> goLawBreaches(Driver& drev, const Widget& form, const std::string& button) {
    // A message that came up (then the look ends, and the test that pressed GO sees it).
    auto calm = [&] {
        // Settling first lets pending work and 0 ms timers run, so a message they raise is already
        // up when the top window is examined. The message is left unanswered.
        drev.settle();
        return drev.gui([] { return !qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); });
    };
    GoLook look;
    look.show = [&](const std::string& tab) {
        drev.showTab(form, tab);
        return calm();
    };
    look.texts = [&] {
        return drev.gui([&] {
            std::map<std::string, std::string> texts;
            // Only visible fields are collected, so the map holds what the current tab shows. That
            // is why texts() has to be called anew after each change of tab.
            for (auto* field : form.widget->findChildren<QLineEdit*>())
                if (field->isVisible() && !field->objectName().isEmpty())
                    texts[field->objectName().toStdString()] = field->text().toStdString();
            return texts;
        });
    };
    look.press = [&](const std::string& name) {
        const Widget go = drev.child(form, name);
        // A GO that is hidden or disabled ends the look quietly; click would fail the journey on
        // it.
        if (!drev.isShown(go) || !drev.isEnabled(go)) return false;
        drev.click(go);
        return calm();
    };
    return goLawBreaches(drev, form, button, look);
}

// True when a message stands while the form is still open, false when the form has closed, which
// is how a successful calculation ends. The message is left for the caller to answer.
bool calculationAsks(Driver& drev, const Widget& form) {
    drev.waitUntil(
        [&] {
            QWidget* top = QApplication::activeModalWidget();
            // The form's pointer turns null when the program deletes the window, so a deleted form
            // and a hidden one both count as closed.
            return !form.widget || !form.widget->isVisible() || (top && top->inherits("QMessageBox"));
        },
        "the end of the calculation");
    return drev.gui([&] { return form.widget && form.widget->isVisible(); });
}

fs::path answerFirstStart(Driver& drev, const std::string& name, const std::string& company, const std::string& picture) {
    const Widget user = drev.modal(kPreferences);
    namespace controls = rules::main_window::preferences_window;
    // Read before OK, since the window and its field are gone afterwards; this is also the value
    // returned.
    const fs::path folder = drev.text(drev.child(user, controls::ProjectFolder));
    if (!fs::is_directory(folder))
        throw JourneyFailure("the first start proposes the project folder " + folder.string() + ", which does not exist");
    drev.type(drev.child(user, controls::UserName), name);
    drev.type(drev.child(user, controls::CompanyName), company);
    // Taken while the window is filled in and still open.
    if (!picture.empty()) documentationPicture(drev, picture);
    drev.click(drev.button(user, "OK"));
    // The pointer is copied into the condition and becomes null if the window is deleted, so the
    // wait ends whether the program hides the window or destroys it.
    drev.waitUntil([w = user.widget] { return !w || !w->isVisible(); }, "the user-information window to close");
    return folder;
}

Widget upArrow(Driver& drev, const Widget& arrows) {
    return drev.gui([&] {
        for (auto* arrow : arrows.widget->findChildren<QToolButton*>())
            if (arrow->arrowType() == Qt::UpArrow) return Widget{arrow, arrows.what + "'s up arrow"};
        // Thrown on the GUI thread; Driver::gui carries it through its promise and rethrows it in
        // the script.
        throw JourneyFailure(arrows.what + " has no up arrow");
    });
}

namespace {

// The processes of the converter program that run with the journey's home (their
// environment names it).
std::vector<pid_t> convertersOf(const Home& home) {
    std::vector<pid_t> found;
    const fs::path converter = programFolder() / "LegacyImport";
    const std::string homeEntry = "HOME=" + home.home().string();
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // Process folders have names made of digits alone: "1234" is looked at, "self" and
        // "meminfo" are passed over.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code error;
        // A process may end during the scan, and links of other users' processes may be
        // unreadable; such an entry is skipped instead of ending the scan with an exception.
        if (fs::read_symlink(entry.path() / "exe", error) != converter || error) continue;
        std::ifstream environment(entry.path() / "environ", std::ios::binary);
        std::string variable;
        // The entries in environ are separated by null bytes. Comparing whole entries keeps
        // HOME=/tmp/a from matching HOME=/tmp/ab.
        while (std::getline(environment, variable, '\0'))
            if (variable == homeEntry) found.push_back(static_cast<pid_t>(std::stoi(name)));
    }
    return found;
}

}  // namespace

// Looks up to 500 times at 20 ms intervals, so for at least 10 seconds when nothing comes. The
// count is that of the first scan that finds a converter; 0 means none appeared in that time.
int endStartedConverters(const Home& home) {
    std::vector<pid_t> started;
    for (int wait = 0; wait < 500 && started.empty(); ++wait) {
        started = convertersOf(home);
        if (started.empty()) std::this_thread::sleep_for(20ms);
    }
    for (pid_t converter : started) ::kill(converter, SIGTERM);
    return static_cast<int>(started.size());
}

// Runs the converter to its end and returns its exit code for the caller to judge. Only a failed
// start, a failed wait or death by a signal throws.
int convertFromCommandLine(const fs::path& database, const fs::path& folder, const fs::path& messages) {
    const std::string program = (programFolder() / "LegacyImport").string();
    std::vector<std::string> line{program, "UPGRADE", database.string(), folder.string()};
    std::vector<char*> argv;
    // The pointers lead into the strings of `line`, which must stay unchanged until the process
    // has been spawned. The array ends with the null that the new program expects.
    for (std::string& argument : line) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    // Without a `messages` file the converter writes its errors to where the caller's own go.
    if (!messages.empty())
        ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, messages.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = 0;
    // posix_spawn returns its error code directly instead of through errno, and it takes the
    // program's path as given, with no search of PATH. The converter gets the caller's
    // environment.
    const int error = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (error != 0) throw JourneyFailure("LegacyImport did not start: " + std::string(std::strerror(error)));
    int status = 0;
    // A signal that arrives during the wait interrupts it with EINTR while the converter still
    // runs, so the wait is taken up again.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) throw JourneyFailure("LegacyImport cannot be waited for: " + std::string(std::strerror(errno)));
    }
    if (WIFSIGNALED(status))
        throw JourneyFailure("LegacyImport was ended by signal " + std::to_string(WTERMSIG(status)) + " (" +
                             ::strsignal(WTERMSIG(status)) + ")");
    return WEXITSTATUS(status);
}

// Proves that the button starts exactly one converter, and ends that converter at once: no
// conversion is awaited here.
void startConverterFromWelcome(Driver& drev, const Widget& welcome, const Home& home) {
    const Widget convert = drev.button(welcome, "Convert DREV 5x Database to DREV 6");
    if (!drev.isEnabled(convert)) throw JourneyFailure("the convert button is disabled: no LegacyImport beside the program");
    drev.click(convert);
    const std::string launching = answerMessage(drev, "OK");
    if (launching != "Launching Convert Utility") throw JourneyFailure("the convert button says: " + launching);
    const int started = endStartedConverters(home);
    if (started != 1) throw JourneyFailure("LegacyImport started " + std::to_string(started) + " times");
}

// Returns the text that was read before the click, as the box is gone after it.
std::string answerMessage(Driver& drev, const std::string& button) {
    const Message shown = drev.message();
    drev.answer(shown, button);
    return shown.text;
}

Widget reopenEntryForm(Driver& drev) {
    drev.menu(drev.mainWindow(), {"mnuOptions", "mnuOptionsEntry"});
    return entryForm(drev);
}

namespace {

// File > Open of `window`: a changed project not saved, the file typed into the file dialog.
void chooseToOpen(Driver& drev, const Widget& window, const fs::path& file) {
    drev.menu(window, {"mnuFile", "mnuFileOpen"});
    // The question about a changed project comes before the file dialog, when it comes.
    drev.waitUntil(
        [] {
            // Waits for either window, because the question comes only for a changed project;
            // waiting for the file dialog alone would hang behind it.
            QWidget* top = QApplication::activeModalWidget();
            return top && (top->inherits("QFileDialog") || top->inherits("QMessageBox"));
        },
        "the file dialog of File > Open");
    const bool question = drev.gui([] { return QApplication::activeModalWidget()->inherits("QMessageBox"); });
    // "No" gives up the changes of the project that was open.
    if (question) answerMessage(drev, "No");
    drev.fileDialog(file);
}

}  // namespace

Widget openProject(Driver& drev, const Widget& window, const fs::path& file) {
    chooseToOpen(drev, window, file);
    return entryForm(drev);
}

// Opens a file that may raise a message. Returns an empty string when a new entry form comes up,
// otherwise the message's text, after OK.
std::string openAsked(Driver& drev, const Widget& form, const fs::path& file) {
    chooseToOpen(drev, form, file);
    drev.waitUntil(
        [&] {
            QWidget* top = QApplication::activeModalWidget();
            // The old form is of the same class and may still be on top for a moment, so it is
            // excluded by its pointer; otherwise the wait could end before the file was opened.
            return top && top->isVisible() && top != form.widget.data() &&
                   (top->inherits(kEntryForm) || top->inherits("QMessageBox"));
        },
        "the entry form on " + file.string());
    if (!drev.gui([] { return QApplication::activeModalWidget()->inherits("QMessageBox"); })) return {};
    return answerMessage(drev, "OK");
}

std::pair<fs::path, fs::path> runFromConfiguration(Driver& drev, const Widget& form) {
    drev.showTab(form, "Configuration");
    drev.menu(form, {"mnuCal", "mnuCalRun"});
    return drev.waitForReports();
}

// Answers each message with OK until one comes that is not of the Information kind, and returns
// that one's text. With two notices and then an error, `notices` gains two entries and the error
// is returned. If the form closes first, the calculation succeeded and the journey fails.
std::string failingRun(Driver& drev, const Widget& form, std::vector<std::string>* notices) {
    drev.menu(form, {"mnuCal", "mnuCalRun"});
    std::string last;
    for (;;) {
        if (!calculationAsks(drev, form)) throw JourneyFailure("the calculation succeeded");
        const Message message = drev.message();
        // The icon has to be read before the answer, which closes the box.
        const bool notice = drev.gui([&] {
            auto* box = qobject_cast<QMessageBox*>(message.box.widget.data());
            return box && box->icon() == QMessageBox::Information;
        });
        drev.answer(message, "OK");
        last = message.text;
        if (!notice) break;   // the run's error: the run is over
        if (notices) notices->push_back(message.text);
    }
    drev.settle();
    // A failed run must leave the form open, so that the user can correct the entry.
    if (!drev.isShown(form)) throw JourneyFailure("the entry form closed after the failure");
    return last;
}

// The entry is ended with a click on another control, not with the Tab key that Driver::enter
// uses.
void enterImpossibleBackPressure(Driver& drev, const Widget& form) {
    drev.showTab(form, "Configuration");
    drev.type(drev.child(form, rules::form::configuration_tab::BackPressure), "3000");
    drev.click(drev.child(form, rules::form::configuration_tab::PassList));
}

// `saveAnswer` is the caption of the button to press if the program asks, and goes unused if it
// does not. It should be one that lets the program end, since the end is then awaited.
void exitProgram(Driver& drev, const std::string& saveAnswer) {
    drev.menu(drev.mainWindow(), {"mnuFile", "mnuFileExit"});
    // Either the program ends, or it asks whether to save first.
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (!drev.ended()) {
        bool asked = false;
        try {
            asked = drev.gui([] {
                QWidget* top = QApplication::activeModalWidget();
                return top && top->inherits("QMessageBox") && top->isVisible();
            });
        } catch (const JourneyFailure&) {
            // The program may end between the loop's check and this call, which makes gui throw.
            // That is the end being waited for, so it counts as success; any other failure is
            // passed on.
            if (drev.ended()) return;
            throw;
        }
        if (asked) {
            drev.answer(drev.message(), saveAnswer);
            drev.waitForProgramEnd();
            return;
        }
        // The 30 seconds apply only while there is neither an end nor a question; after an answer,
        // waitForProgramEnd has its own limit.
        if (std::chrono::steady_clock::now() > end) throw JourneyFailure("File > Exit did not end the program");
        std::this_thread::sleep_for(20ms);
    }
}

// `pdf` is where the printout is expected; nothing here types it into the dialog. No finished PDF
// should lie there beforehand, as it would end the wait at once.
void printResults(Driver& drev, const fs::path& pdf) {
    drev.menu(drev.mainWindow(), {"mnuFile", "mnuFilePrint"});
    const Widget print = drev.modal("QPrintDialog");
    drev.click(drev.button(print, "Print"));
    drev.waitUntil([w = print.widget] { return !w || !w->isVisible(); }, "the print dialog to close");
    // The browser lays the pages out and writes the file after the dialog has closed: the
    // printout is complete once the file ends with the PDF's end mark (or a message came).
    std::string message;
    drev.waitUntil(
        [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && box->isVisible())
                message = box->text().toStdString();
            if (!message.empty()) return true;
            std::ifstream file(pdf, std::ios::binary);
            const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            // The mark is 5 characters long, so at most 3 bytes may follow it, enough for a line
            // end. In a file of 1000 bytes it may start at 992 or later. A file not yet there
            // reads as empty and keeps the wait going.
            return content.rfind("%%EOF") != std::string::npos && content.rfind("%%EOF") + 8 >= content.size();
        },
        "the printout " + pdf.string());
    if (!message.empty()) throw JourneyFailure("the message \"" + message + "\" came instead of the printout");
}

// Does nothing unless DREV_SCREENSHOT_DIR is set, so ordinary test runs need no pdftoppm.
void documentationPrintedPage(const fs::path& pdf, const std::string& name) {
    const char* folder = std::getenv("DREV_SCREENSHOT_DIR");
    if (!folder || !*folder) return;
    const fs::path picture = fs::path(folder) / name;
    // pdftoppm adds ".png" to the name itself, so the stem is passed: "print.png" goes in as
    // "print". Only the first page is drawn, at 90 dpi.
    const std::string command = "pdftoppm -f 1 -l 1 -r 90 -png -singlefile '" + pdf.string() + "' '" +
                                (picture.parent_path() / picture.stem()).string() + "'";
    if (std::system(command.c_str()) != 0) throw JourneyFailure("pdftoppm (poppler-utils) could not draw " + pdf.string());
}

void documentationPicture(Driver& drev, const std::string& name) {
    const char* folder = std::getenv("DREV_SCREENSHOT_DIR");
    if (!folder || !*folder) return;
    drev.settle();
    drev.screenshot(fs::path(folder) / name);
}

namespace {

// The report's numbers without its date (the day of the design, with its time of day
// when the design was read from a file).
std::vector<double> undatedNumbers(const fs::path& report) {
    ReportText text = readReport(report);
    static const QRegularExpression date("\\d{4}-\\d\\d-\\d\\d( \\d\\d:\\d\\d(:\\d\\d)?)?");
    // A time of day that stands in only one of two reports would add numbers there and shift all
    // that follow, so date and time are replaced together by a word without digits.
    text.text = QString::fromStdString(text.text).replace(date, "(date)").toStdString();
    return text.numbers();
}

}  // namespace

::testing::AssertionResult sameReportNumbers(const fs::path& first, const fs::path& second, double relative) {
    const std::vector<double> a = undatedNumbers(first);
    const std::vector<double> b = undatedNumbers(second);
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << first << " holds " << a.size() << " numbers, " << second << " "
                                             << b.size();
    // The allowance is relative to the larger of the two numbers: with 0.01, 100 and 100.9 agree
    // (0.9 against 1.009), while 100 and 102 do not. Two zeros agree.
    for (std::size_t k = 0; k < a.size(); ++k)
        if (std::abs(a[k] - b[k]) > relative * std::max(std::abs(a[k]), std::abs(b[k])))
            return ::testing::AssertionFailure() << "number " << k << " of the reports: " << a[k] << " in " << first
                                                 << ", " << b[k] << " in " << second;
    // Two reports without numbers would otherwise pass as equal. The sizes are known to match
    // here, so checking one is enough.
    if (a.empty()) return ::testing::AssertionFailure() << first << " holds no number";
    return ::testing::AssertionSuccess();
}

std::vector<std::string> differingValues(const fs::path& first, const fs::path& second, double relative) {
    return test::differingValues(xml::Document::parse(projectDocument(first)), xml::Document::parse(projectDocument(second)),
                                 relative);
}

void saveAs(Driver& drev, const Widget& form, const fs::path& file) {
    drev.menu(form, {"mnuFile", "mnuFileSaveAs"});
    drev.fileDialog(file);
}

std::vector<std::string> changedBesideTheDate(const fs::path& first, const fs::path& second) {
    std::vector<std::string> changed = differingValues(first, second);
    // Each difference is a text that holds the value's path, " = " and what follows, so the date
    // is recognised by the end of its path.
    std::erase_if(changed, [](const std::string& value) { return value.find("/Design_Date = ") != std::string::npos; });
    return changed;
}

// The case number has at least two digits: case 3 of "Plant" gives Plant03.html, case 12 gives
// Plant12.html.
fs::path detailedReport(const fs::path& folder, const std::string& project, int caseNumber) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%02d", caseNumber);
    return folder / (project + digits + ".html");
}

fs::path overviewReport(const fs::path& folder, const std::string& project, int caseNumber) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%02d", caseNumber);
    return folder / (project + digits + "Overview.html");
}

std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Finds the parts by asking the picture at every `grid`-th pixel, so a part smaller than the grid
// can be missed and `grid` must be above 0. Parts with the same text become one entry. It touches
// the widget directly and therefore belongs on the GUI thread.
std::map<std::string, DiagramPart> flowDiagramParts(const gui::FlowDiagramWidget& picture, int grid) {
    std::map<std::string, DiagramPart> parts;
    for (int y = 0; y < picture.height(); y += grid)
        for (int x = 0; x < picture.width(); x += grid)
            if (const auto part = picture.controlAt({x, y})) {
                const QRect pixel(x, y, 1, 1);
                auto [at, isNew] = parts.try_emplace(part->text(), DiagramPart{pixel, QPoint(x, y)});
                // The box grows over all hits: with a grid of 4 and hits at x = 8, 12 and 16 it
                // spans 8 to 16, 9 pixels wide. The point stays at the first hit, which surely
                // lies on the part, as the middle of a box need not.
                if (!isNew) at->second.box = at->second.box.united(pixel);
            }
    return parts;
}

fs::path journeyFixture(const std::string& name) {
    return fs::path(DREV_SOURCE_DIR) / "app/program/journeys/fixtures" / name;
}

// Copies a sample, lets `change` edit its document in memory and writes it back into the copy; the
// shipped sample stays as it was.
fs::path changedSample(const fs::path& folder, const std::string& sample, const std::string& name,
                       const std::function<void(xml::Document&)>& change) {
    const fs::path file = folder / name;
    // Throws when the file already exists, so each changed sample needs a name of its own in the
    // folder.
    fs::copy_file(sampleFolder() / sample, file);
    // The copy takes over the sample's permissions, which may be read-only; without this
    // SaveProject could not write to it.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
    const storage::ZipFile archive(rules::main_window::FindDataFolder(programFolder()));
    xml::Document document;
    archive.LoadProject(document, file);
    change(document);
    archive.SaveProject(document, file);
    return file;
}

}  // namespace drev::program::journeys
