// The walker inside the program's process (walker.h): what it sees, how it chooses, how it
// answers what comes up, and the model it keeps of the project.
#include "walker.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <thread>

#include "drev/base/text.h"
#include "drev/base/xml.h"
#include "drev/pages/flow_diagram_widget.h"
#include "drev/rules/run/calculation_run.h"
#include "drev/rules/settings/report_identity.h"
#include "drev/storage/numbers.h"
#include "drev/test/project_document_diff.h"
#include "journey_steps.h"

namespace drev::program::journeys::walk::detail {

namespace {

constexpr const char* kSaveQuestion = "The project has been changed. Do you want to save your project?";
// The question before a save replaces a project file that another program saved, after
// "The project file " and its path.
constexpr const char* kChangedByAnother =
    " was changed by another program since you opened it. Replace it with your version?";

// What Results says of a case whose reports on disk show another design of it.
constexpr const char* kOtherDesign =
    "Results are not available. The reports on disk were calculated from another design of this case; "
    "calculating the case again makes its reports.";

// What Results says of a case whose reports of an earlier version it no longer shows, as
// its design changed since.
constexpr const char* kChangedSince =
    "Results are not available. The reports on disk were calculated before the design of this case was changed; "
    "calculating the case again makes its reports.";

bool trace() { return std::getenv("DREV_WALK_TRACE") != nullptr; }

// Which window is active and which widget has the keys (traced after each step).
std::string describeFocus() {
    const auto name = [](QWidget* widget) {
        if (!widget) return std::string("nothing");
        return std::string(widget->metaObject()->className()) + " " + widget->objectName().toStdString();
    };
    std::string shown;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible()) shown += " " + name(top) + (top->windowType() == Qt::Popup ? "(popup)" : "");
    return "active: " + name(QApplication::activeWindow()) + ", modal: " + name(QApplication::activeModalWidget()) +
           ", popup: " + name(QApplication::activePopupWidget()) + ", focus: " + name(QApplication::focusWidget()) +
           ", keys' window: " + (QGuiApplication::focusWindow() ? QGuiApplication::focusWindow()->objectName().toStdString() + (QGuiApplication::focusWindow()->isVisible() ? "" : " (hidden)") : std::string("none")) +
           ", shown:" + shown;
}

QAction* actionAt(QWidget* window, const std::vector<std::string>& path) {
    if (!window || path.empty()) return nullptr;
    QMenuBar* bar = window->findChild<QMenuBar*>();
    if (!bar) return nullptr;
    QList<QAction*> actions = bar->actions();
    QAction* found = nullptr;
    for (const std::string& name : path) {
        found = nullptr;
        for (QAction* action : actions)
            if (action->objectName() == QString::fromStdString(name)) found = action;
        if (!found) return nullptr;
        if (found->menu()) actions = found->menu()->actions();
    }
    return found;
}

// The parts of the flow diagram ("Picture1") that a click selects, each with the middle of
// the pixels where the diagram's hit test finds it (or the first such pixel, should the
// middle belong to another part); none while the picture is hidden or disabled.
std::map<std::string, QPoint> diagramParts(QWidget* window) {
    std::map<std::string, QPoint> parts;
    auto* picture = qobject_cast<gui::FlowDiagramWidget*>(window->findChild<QWidget*>("Picture1"));
    if (!picture || !picture->isVisible() || !picture->isEnabled()) return parts;
    constexpr int kGrid = 4;   // pixels; the smallest part (a pump's click area) is larger
    for (const auto& [name, part] : flowDiagramParts(*picture, kGrid)) {
        const QPoint middle = part.box.center();
        const auto there = picture->controlAt(middle);
        parts[name] = there && there->text() == name ? middle : part.first;
    }
    return parts;
}

// The caption of a message box's button without its access key.
std::string captionOf(QAbstractButton* button) { return button->text().remove('&').toStdString(); }

}  // namespace

Walker::Walker(Driver& driver, const Home& walkHome, const WalkPlan& plan, const fs::path& records)
    : drev(driver), home(walkHome), plan_(plan), records_(records) {
    actions_.open(records_ / "walk-actions.txt", std::ios::trunc);
    for (const auto& [name, value] : home.environment())
        if (name == "LC_ALL") decimalComma_ = value.rfind("de_", 0) == 0;
}

// ---------------------------------------------------------------- what the user sees

Where Walker::where() {
    if (drev.ended()) return Where::Ended;
    try {
        return drev.gui([] {
            QWidget* top = QApplication::activeModalWidget();
            if (!top) return Where::MainWindow;
            if (top->inherits("QMessageBox")) return Where::Message;
            if (top->inherits(kEntryForm)) return Where::EntryForm;
            return Where::OtherDialog;
        });
    } catch (const JourneyFailure&) {
        if (drev.ended()) return Where::Ended;
        throw;
    }
}

Widget Walker::form() {
    QPointer<QWidget> found = drev.gui([] {
        QWidget* top = QApplication::activeModalWidget();
        return QPointer<QWidget>(top && top->inherits(kEntryForm) ? top : nullptr);
    });
    if (!found) throw JourneyFailure("the entry form is not on top");
    return {found, "the entry form"};
}

const Walker::Shown& Walker::shown() {
    if (shown_) return *shown_;
    const Widget window = form();
    shown_ = drev.gui([&] {
        Shown seen;
        QWidget* top = window.widget.data();
        if (!top) return seen;
        if (auto* tabs = top->findChild<QTabWidget*>("SSTab1")) {
            seen.tab = tabs->tabText(tabs->currentIndex()).remove('&').toStdString();
            for (int k = 0; k < tabs->count(); ++k)
                if (tabs->isTabEnabled(k)) seen.tabs.push_back(tabs->tabText(k).remove('&').toStdString());
        }
        if (auto* grid = top->findChild<QAbstractItemView*>("TDBGridIons");
            grid && grid->isVisible() && grid->isEnabled()) {
            const QAbstractItemModel* model = grid->model();
            for (int row = 0; row < model->rowCount(); ++row) {
                const std::string ion = model->index(row, 1).data().toString().trimmed().toStdString();
                if (ion.empty() || seen.ionTexts.count(ion)) continue;
                seen.ions.push_back(ion);
                seen.ionTexts[ion] = model->index(row, 3).data().toString().trimmed().toStdString();
            }
        }
        if (seen.tab == "Configuration") seen.diagramParts = diagramParts(top);
        for (QWidget* child : top->findChildren<QWidget*>()) {
            const std::string name = child->objectName().toStdString();
            if (name.empty() || !child->isVisible()) continue;
            if (auto* edit = qobject_cast<QLineEdit*>(child)) {
                // The editors inside lists and tables have names of Qt's own.
                if (name.rfind("qt_", 0) == 0 || qobject_cast<QComboBox*>(child->parentWidget())) continue;
                seen.texts[name] = edit->text().toStdString();
                if (edit->isEnabled() && !edit->isReadOnly() && (edit->focusPolicy() & Qt::ClickFocus))
                    seen.fields.push_back(name);
            } else if (auto* label = qobject_cast<QLabel*>(child)) {
                if (name == "Status_1") seen.unitSet = label->text().toStdString();
                else if (name.rfind("lblFlowUnit_", 0) == 0 || name.rfind("lblPressureUnit_", 0) == 0 || name == "lblFlux")
                    seen.units[name] = label->text().toStdString();
            } else if (auto* list = qobject_cast<QComboBox*>(child)) {
                seen.chosen[name] = list->currentText().toStdString();
                std::vector<std::string> entries;
                for (int k = 0; k < list->count(); ++k) entries.push_back(list->itemText(k).toStdString());
                seen.entries[name] = entries;
                if (list->isEnabled()) seen.lists.push_back(name);
            } else if (auto* button = qobject_cast<QAbstractButton*>(child)) {
                if (!button->isEnabled()) continue;
                if (qobject_cast<QRadioButton*>(child) || qobject_cast<QCheckBox*>(child)) {
                    seen.options.push_back(name);
                    seen.checked[name] = button->isChecked();
                } else if (qobject_cast<QPushButton*>(child)) {
                    seen.buttons.push_back(name);
                }
            }
        }
        for (auto* names : {&seen.fields, &seen.lists, &seen.options, &seen.buttons}) std::sort(names->begin(), names->end());
        return seen;
    });
    return *shown_;
}

bool Walker::menuUsable(const Widget& window, const std::vector<std::string>& path) {
    return drev.gui([&] {
        QAction* action = actionAt(window.widget.data(), path);
        if (!action) return false;
        // Every menu on the way must be usable too.
        for (std::size_t k = 1; k < path.size(); ++k) {
            QAction* up = actionAt(window.widget.data(), std::vector<std::string>(path.begin(), path.begin() + k));
            if (!up || !up->isVisible() || !up->isEnabled()) return false;
        }
        return action->isVisible() && action->isEnabled();
    });
}

bool Walker::menuChecked(const Widget& window, const std::vector<std::string>& path) {
    return drev.gui([&] {
        QAction* action = actionAt(window.widget.data(), path);
        return action && action->isChecked();
    });
}

std::vector<std::string> Walker::projectFiles() {
    // The projects folder's and those of its folders (copies a user put there): each
    // opened from the folder it lies in.
    std::vector<std::string> names;
    std::error_code error;
    for (fs::recursive_directory_iterator it(home.projects(), error), end; !error && it != end; it.increment(error))
        if (it.depth() <= 1 && it->path().extension() == ".drev" && it->is_regular_file(error))
            names.push_back(it->path().lexically_relative(home.projects()).string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string Walker::nextScratchFile() { return "walk-" + std::to_string(++model.scratchFiles) + ".drev"; }

std::string Walker::numberText(double value, int decimals) const {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string shown = text;
    if (decimalComma_) std::replace(shown.begin(), shown.end(), '.', ',');
    return shown;
}

std::optional<double> Walker::readNumber(const std::string& text) const {
    static const auto comma = storage::NumberLocaleNamed("de_DE.UTF-8");
    static const auto point = storage::NumberLocaleNamed("en_US.UTF-8");
    const auto& locale = decimalComma_ ? comma : point;
    if (!locale) return std::nullopt;
    return storage::ReadNumber(text, *locale);
}

// ---------------------------------------------------------------- answering what comes

StepOutcome Walker::answerWhatComes(const Action& action) {
    StepOutcome outcome;
    for (int round = 0; round < 40; ++round) {
        // A step may end the program (File > Exit): then nothing more comes.
        try {
            drev.settle();
        } catch (const JourneyFailure&) {
            if (drev.ended()) return outcome;
            throw;
        }
        if (drev.ended()) return outcome;
        struct Top {
            std::string kind, text, title;
            std::vector<std::string> buttons;
            int mode = 0;   // file dialogs: 1 open, 2 save
        };
        std::optional<Top> seen;
        try {
            seen = drev.gui([] {
            Top seen;
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible()) return seen;
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                seen.kind = "message";
                seen.text = box->text().toStdString();
                seen.title = box->windowTitle().toStdString();
                for (QAbstractButton* button : box->buttons()) seen.buttons.push_back(captionOf(button));
            } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                seen.kind = "file";
                seen.mode = dialog->acceptMode() == QFileDialog::AcceptOpen ? 1 : 2;
            } else if (qobject_cast<QInputDialog*>(modal)) {
                seen.kind = "input";
            } else if (!modal->inherits(kEntryForm)) {
                seen.kind = std::string("dialog ") + modal->metaObject()->className();
            }
            return seen;
            });
        } catch (const JourneyFailure&) {
            if (drev.ended()) return outcome;
            throw;
        }
        const Top& top = *seen;
        if (top.kind.empty()) return outcome;
        if (trace()) std::fprintf(stderr, "walk:   %s %s\n", top.kind.c_str(), top.text.c_str());

        if (top.kind == "message") {
            const bool has = [&](const std::string& caption) {
                return std::find(top.buttons.begin(), top.buttons.end(), caption) != top.buttons.end();
            }("Yes");
            std::string answer = "OK";
            if (top.text == kSaveQuestion) {
                outcome.asked = true;
                outcome.askedAnswer = action.answer.empty() ? "No" : action.answer;
                answer = outcome.askedAnswer;
                checkQuestion(true, action.describe());
                if (answer != "Yes") outcome.declined = true;
                // Yes saves to the project's file, or asks for one (the file dialog below).
                if (answer == "Yes" && !model.projectFile.empty()) {
                    outcome.saved = true;
                    outcome.savedTo = model.projectFile;
                }
            } else if (top.text.find(kChangedByAnother) != std::string::npos) {
                // A save is about to replace the project file that another program saved
                // since: answered as the user decided when that program saved it.
                const std::string expected = model.otherSave ? "The project file " + model.otherSave->file + kChangedByAnother
                                                             : std::string();
                if (top.text != expected)
                    fail("a save asks before it replaces another program's only then",
                         action.describe() + " asked \"" + top.text + "\"" +
                             (model.otherSave ? ", not about " + model.otherSave->file
                                              : ", although no other program saved the project's file"));
                answer = !model.otherSave || model.otherSave->declined ? "Yes" : model.otherSave->answer;
                if (model.otherSave) model.otherSave->asked = true;
                noteFileStep(action.describe() + " asked to replace another program's save: " + answer);
                if (answer == "No") {
                    // No writes nothing and the command that wanted the save goes no further.
                    model.otherSave->declined = true;
                    outcome.replaceDeclined = true;
                    outcome.declined = true;
                    outcome.saved = false;
                }
            } else if (top.text.find("Are you sure you want to overwrite the file?") != std::string::npos) {
                answer = "Yes";   // the walk names its files itself; a name it reuses is meant
            } else {
                outcome.messages.push_back(top.text);
                checkMessage(top.text, top.title);
                // A temperature field whose check kept the focus (a temperature beyond its
                // limits, shown corrected) is left by whatever takes the focus (a tab, a
                // button, a list): its check speaks again, and the corrected temperature is
                // stored (the feed's carbonate split and charge balance at it).
                if (temperatureCodeWord(top.text)) {
                    Effect left{Marks::May, Writes::Anything,
                                "leave a temperature field that kept the focus (" + action.describe() + ")"};
                    left.design = true;
                    noteEffect(left);
                }
                if (has) {
                    answer = action.answer == "Yes" ? "Yes" : "No";
                    if (answer == "No") outcome.declined = true;
                } else if (std::find(top.buttons.begin(), top.buttons.end(), "OK") == top.buttons.end()) {
                    answer = top.buttons.empty() ? "OK" : top.buttons.front();
                }
            }
            if (std::find(top.buttons.begin(), top.buttons.end(), answer) == top.buttons.end())
                answer = answer == "Cancel" && std::find(top.buttons.begin(), top.buttons.end(), "No") != top.buttons.end()
                             ? "No"
                             : top.buttons.front();
            drev.answer(drev.message(), answer);
            continue;
        }
        if (top.kind == "file") {
            if (top.mode == 1) {
                // File > Open: the action's file.
                drev.fileDialog(home.projects() / action.target);
                outcome.openedDialog = true;
            } else {
                const std::string name = action.file.empty() ? nextScratchFile() : action.file;
                drev.fileDialog(home.projects() / name);
                outcome.saved = true;
                outcome.savedTo = home.projects() / name;
            }
            continue;
        }
        if (top.kind == "input") {
            const Widget dialog = drev.modal("QInputDialog");
            if (action.answer == "Cancel") {
                drev.click(drev.button(dialog, "Cancel"));
                outcome.declined = true;
            } else {
                // The dialog's text field (its one line edit; it carries no name of its own).
                const Widget field = drev.gui([&] {
                    auto* edit = dialog.widget ? dialog.widget->findChild<QLineEdit*>() : nullptr;
                    if (!edit) throw JourneyFailure("the input dialog has no text field");
                    return Widget{edit, "the input dialog's text field"};
                });
                drev.type(field, numberText(40, 0));
                drev.click(drev.button(dialog, "OK"));
            }
            continue;
        }
        // Any other window: closed with Esc, as a user who did not mean to open it.
        drev.press(drev.modal("QDialog"), Qt::Key_Escape);
    }
    throw InvariantBroken({"the program takes input again", action.describe() + " brought up more than 40 windows"});
}

void Walker::awaitReportsOfCalculation(const Action& action, const StepOutcome& outcome, const FilesBefore& before) {
    const bool formShown = where() == Where::EntryForm;
    if (formShown || drev.ended()) {
        // No reports: a message must have said why, or a question was declined. A run that
        // failed leaves the case's reports; what it computed before it failed (the adjusted
        // feed of the scaling calculation) may have changed the case's design.
        if (outcome.messages.empty() && !outcome.declined)
            fail("a calculation ends unexplained", action.describe() + " neither wrote the reports nor said why");
        Effect failed{Marks::May, Writes::Results, action.describe() + " (refused or failed)"};
        failed.design = true;
        noteEffect(failed);
        return;
    }
    std::pair<fs::path, fs::path> reports;
    try {
        reports = drev.waitForReports();
    } catch (const CalculationLawsBroken& broken) {
        // The step's own invariant; a known fault among its breaches lets the walk go on with
        // the reports the windows show.
        fail("a calculation obeys its laws", action.describe() + ": " + broken.what());
        for (const fs::path& shown : drev.reportWindowFiles())
            (shown.stem().string().ends_with("Overview") ? reports.second : reports.first) = shown;
        if (reports.first.empty() || reports.second.empty()) {
            fail("a calculation ends unexplained", action.describe() + " shows no pair of reports");
            return;
        }
    } catch (const JourneyFailure& failure) {
        fail("a calculation ends unexplained", action.describe() + ": " + failure.what());
        return;
    }
    checkReports(reports, action.describe());
    checkRunReports(before, reports, action.describe());
    // A project that has a file writes its reports beside it, however it was opened (File >
    // Open, or the command line by its whole path, a relative name or through a link).
    if (!model.projectFile.empty() && !sameFile(reports.first.parent_path(), fs::path(model.projectFile).parent_path()))
        fail("a run writes its reports beside the project file",
             action.describe() + " wrote " + reports.first.string() + " for " + model.projectFile);
    checkSecondCalculation(action, reports.first);
    if (model.currentCase >= 1) {
        haveCases(static_cast<std::size_t>(model.currentCase));
        const std::size_t index = static_cast<std::size_t>(model.currentCase - 1);
        const std::string written = fileKey(reports.first);
        model.reports[index] = written;
        model.standsOn[index] = ++model.runs;
        model.knownReports[written] = {fileKey(model.projectFile), model.runs, true};
        model.unsavedReports.push_back(written);
    }
    noteEffect({Marks::Must, Writes::Results, action.describe()});
}

// ---------------------------------------------------------------- the model

std::string fileKey(const fs::path& file) {
    if (file.empty()) return {};
    std::error_code error;
    fs::path absolute = fs::absolute(file, error);
    if (error) absolute = file;
    const fs::path resolved = fs::weakly_canonical(absolute, error);
    return (error ? absolute.lexically_normal() : resolved).string();
}

bool sameFile(const fs::path& a, const fs::path& b) {
    if (a.empty() || b.empty()) return a.empty() && b.empty();
    std::error_code error;
    const bool equivalent = fs::equivalent(a, b, error);
    return error ? fileKey(a) == fileKey(b) : equivalent;
}

void Walker::haveCases(std::size_t count) {
    if (model.reports.size() < count) model.reports.resize(count);
    // A case added stands on no run; the cases of a file opened are set as it is opened.
    if (model.standsOn.size() < count) model.standsOn.resize(count, 0);
}

bool Walker::ownedByOpenProject(const std::string& reportKey) const {
    const auto known = model.knownReports.find(reportKey);
    if (known == model.knownReports.end()) return false;
    if (!known->second.owner.empty()) return !model.projectFile.empty() && known->second.owner == fileKey(model.projectFile);
    // A report of no project file: the project's when one of its runs since it was made or
    // opened wrote it.
    return model.projectFile.empty() &&
           std::find(model.unsavedReports.begin(), model.unsavedReports.end(), reportKey) != model.unsavedReports.end();
}

ResultsExpected Walker::expectedResults(int caseNumber) const {
    const std::size_t index = static_cast<std::size_t>(std::max(1, caseNumber) - 1);
    const std::string number = std::to_string(caseNumber);
    if (index >= model.reports.size() || model.reports[index].empty())
        return {ResultsExpected::NotShown, {}, "case " + number + " records no reports"};
    const std::string& report = model.reports[index];
    const std::optional<int> stands = index < model.standsOn.size() ? model.standsOn[index] : std::optional<int>();
    const auto known = model.knownReports.find(report);
    std::error_code error;
    const bool onDisk = fs::is_regular_file(report, error);
    const std::string recorded = "case " + number + "'s recorded " + report;
    if (known != model.knownReports.end() && !known->second.findable)
        return {ResultsExpected::Either, {}, recorded + " moved without its project file"};
    if (known != model.knownReports.end() && known->second.version != Model::Version::This)
        return expectedOfEarlierVersion(caseNumber, report, known->second);
    if (known != model.knownReports.end() && !ownedByOpenProject(report))
        return {ResultsExpected::NotShown, {}, recorded + " is not the open project's"};
    if (!stands) return {ResultsExpected::Either, {}, "the walk cannot know which calculation case " + number + " stands on"};
    if (known == model.knownReports.end() || !onDisk)
        return {ResultsExpected::NotShown, {}, recorded + (onDisk ? " was written by no run of the walk" : " is not on disk")};
    // The case's own report on disk: shown when the case stands on the run that wrote it,
    // else another design of the case.
    if (known->second.run != *stands)
        return {ResultsExpected::NotShown, kOtherDesign,
                "case " + number + (*stands == 0 ? std::string(" stands on no run since its design changed")
                                                 : " stands on the walk's run " + std::to_string(*stands)) +
                    ", and its own " + report + " holds run " + std::to_string(known->second.run)};
    return {ResultsExpected::Shown, {}, "case " + number + " stands on the walk's run " + std::to_string(*stands) +
                                           ", whose reports " + report + " are the open project's"};
}

ResultsExpected Walker::expectedOfEarlierVersion(int caseNumber, const std::string& report,
                                                 const Model::KnownReport& known) const {
    const std::size_t index = static_cast<std::size_t>(std::max(1, caseNumber) - 1);
    const std::string number = std::to_string(caseNumber);
    const std::string recorded = "case " + number + "'s recorded " + report + " of an earlier version";
    std::error_code error;
    if (!fs::is_regular_file(report, error)) return {ResultsExpected::NotShown, {}, recorded + " is not on disk"};
    if (known.version == Model::Version::WithoutIdentity) {
        // Any project file's case that records it takes it, under the name its run gives,
        // when its header shows the project's name: found beside the open project file, or
        // where the file's case records it (not where a folder moved since took it, once the
        // project file was saved elsewhere).
        const bool besideOpenFile = !model.projectFile.empty() &&
                                    fs::path(report).parent_path() == fs::path(fileKey(model.projectFile)).parent_path();
        if (!besideOpenFile && report != known.recordedAt) {
            if (!known.recordedAt.empty() && fs::exists(fs::symlink_status(known.recordedAt, error)))
                return {ResultsExpected::Either, {}, recorded + " lies neither beside the open project file nor where "
                                                                "the file records it, where another file stands now"};
            return {ResultsExpected::NotShown, {}, recorded + " lies neither beside the open project file " +
                                                       model.projectFile + " nor where the file records it, " +
                                                       known.recordedAt};
        }
        const std::string own = ReportStemOf(model.projectName, caseNumber);
        if (fs::path(report).stem().string() != own)
            return {ResultsExpected::NotShown, {}, recorded + " carries no identity and not the case's name " + own};
        if (trim(known.shownName) != trim(model.projectName))
            return {ResultsExpected::NotShown, {}, recorded + " carries no identity and shows the project \"" +
                                                       known.shownName + "\", not \"" + model.projectName + "\""};
    } else if (model.projectFile.empty() || known.owner != fileKey(model.projectFile) || known.caseNumber != caseNumber) {
        return {ResultsExpected::NotShown, {}, recorded + " names case " + std::to_string(known.caseNumber) + " of " + known.owner};
    }
    const std::optional<int> stands = index < model.standsOn.size() ? model.standsOn[index] : std::optional<int>();
    if (!stands) return {ResultsExpected::Either, {}, "the walk cannot know whether case " + number + "'s design changed"};
    if (*stands == known.run)
        return {ResultsExpected::Shown, {}, "case " + number + " has not changed since its file recorded " + report +
                                               " of an earlier version"};
    if (*stands == 0)
        return {ResultsExpected::NotShown, kChangedSince, "case " + number + " changed since its " + report + " of an earlier version"};
    return {ResultsExpected::NotShown, {}, "case " + number + " stands on the walk's run " + std::to_string(*stands) +
                                               ", not on its " + report + " of an earlier version"};
}

std::string ReportStemOf(const std::string& projectName, int caseNumber) {
    // The first 50 characters of the name without blanks around it (a character of UTF-8
    // never cut in two).
    const std::string name = trim(projectName);
    std::size_t end = name.size(), characters = 0;
    for (std::size_t k = 0; k < name.size(); ++k) {
        const bool continuation = (static_cast<unsigned char>(name[k]) & 0xC0) == 0x80;
        if (!continuation && characters++ == 50) {
            end = k;
            break;
        }
    }
    const std::string digits = std::to_string(caseNumber);
    return rules::CleanResultFileName(name.substr(0, end)) + (digits.size() < 2 ? "0" : "") + digits;
}

int Walker::reportWindowsOpen() {
    const Widget main = mainWindow();
    return drev.gui([&] {
        int open = 0;
        auto* area = main.widget->findChild<QMdiArea*>();
        for (QMdiSubWindow* child : area->subWindowList()) {
            QWidget* content = child->widget();
            if (child->isVisible() && content &&
                (content->objectName() == "frmResults" || content->objectName() == "frmOverview"))
                ++open;
        }
        return open;
    });
}

void Walker::noteEffect(Effect effect) {
    // A step that may write into the case may change what any field shows.
    if (effect.writes != Writes::Nothing) ++model.epoch;
    // A change of the current case's design: it no longer stands on the calculation of its
    // reports (only a run makes it stand on one again).
    if (effect.design && effect.marks != Marks::Never && model.currentCase >= 1) {
        haveCases(static_cast<std::size_t>(model.currentCase));
        std::optional<int>& stands = model.standsOn[static_cast<std::size_t>(model.currentCase - 1)];
        if (effect.marks == Marks::Must) stands = 0;
        else if (stands != 0) stands.reset();
    }
    model.since.push_back(std::move(effect));
}

void Walker::noteFormLoaded() {
    // The entry form's loading: loads after a step that must mark the project are what
    // the known fault of the form's load (walk_known_faults.cpp) depends on.
    const bool marked = std::any_of(model.since.begin(), model.since.end(),
                                    [](const Effect& e) { return e.marks == Marks::Must; });
    if (marked) ++model.loadsSince;
    ++model.epoch;
}

void Walker::noteNewProject() {
    model.otherSave.reset();
    model.defaultUnitSetPending = false;
    model.dosedToIndex = false;
    model.projectFile.clear();
    model.baseline.reset();
    model.baselineOpened = false;
    model.baselineWhat = "a new project";
    model.since.clear();
    model.loadsSince = 0;
    model.reports.assign(1, std::string());
    model.standsOn.assign(1, 0);
    model.unsavedReports.clear();
    model.currentCase = 1;
    ++model.epoch;
}

void Walker::noteOpened(const fs::path& file) {
    model.otherSave.reset();
    model.defaultUnitSetPending = false;
    model.dosedToIndex = false;
    model.projectFile = file.string();
    model.unsavedReports.clear();
    model.since.clear();
    model.loadsSince = 0;
    model.baselineOpened = true;
    model.baselineWhat = "opened " + file.filename().string();
    model.baseline.reset();
    ++model.epoch;
    const std::string document = drev.gui([&] { return projectDocument(file); });
    const xml::Document read = xml::Document::parse(document);
    // A file in another unit set than the engineer's is re-expressed on opening: the
    // walker knows the document again after the next save.
    const auto unitSet = [&](const char* field) { return read.selectSingleNode(std::string("/dataroot/tblDREVProject/") + field).text(); };
    const int flow = std::atoi(unitSet("Flow_Unit_Idx").c_str());
    if (flow == model.preferredUnitSet) model.baseline = document;
    model.reports.clear();
    model.standsOn.clear();
    for (const xml::Node& item : read.selectNodes("/dataroot/tblDREVProject/tblDREVCases")) {
        const xml::Node results = item.selectSingleNode("Rsults_File");
        // The detailed report's file, named as the program names it from the recorded name;
        // which calculation a case that records reports stands on, the walk cannot know of a
        // file it did not save (one that records none stands on none).
        const std::string name = results ? results.text() : std::string();
        model.reports.push_back(name.empty() ? name : fileKey(rules::GetResultsHtmlName(name)));
        model.standsOn.push_back(name.empty() ? std::optional<int>(0) : std::nullopt);
    }
    // A file the walk saved (or copied or moved): its cases as the walk saved them, their
    // reports where they lie now.
    const auto saved = model.savedCases.find(fileKey(file));
    if (saved != model.savedCases.end() && saved->second.reports.size() == model.reports.size()) {
        model.reports = saved->second.reports;
        model.standsOn = saved->second.standsOn;
    }
    model.currentCase = 1;
}

// ---------------------------------------------------------------- the walk

void Walker::noteFileStep(const std::string& note) {
    std::ofstream(records_ / "walk-file-notes.txt", std::ios::app) << "step " << step_ + 1 << ": " << note << "\n";
}

void Walker::record(const Action& action) {
    actions_ << action.line() << '\n';
    actions_.flush();
}

std::string Walker::viewKey() const {
    if (!shown_) return {};
    const Shown& s = *shown_;
    const auto chosen = [&](const char* list) {
        const auto found = s.chosen.find(list);
        return found == s.chosen.end() ? std::string() : found->second;
    };
    return chosen("cboPick_0") + "|" + s.tab + "|" + chosen("cboPick_6") + "|" + chosen("cboPick_12") + "|" +
           chosen("cboPick_8") + "|" + chosen("cboPick_5");
}

void Walker::start() {
    // The program opens the entry form on the project of its command line, or on a new one.
    const Widget first = drev.modal(kEntryForm);
    (void)first;
    noteFormLoaded();
}

Action Walker::choose(Random& random) {
    const Where at = where();
    struct Offer {
        const ActionKind* kind;
        std::vector<Action> actions;
    };
    std::vector<Offer> offers;
    int total = 0;
    for (const ActionKind& kind : ActionTable()) {
        if (kind.where != at) continue;
        std::vector<Action> actions = kind.offers(*this);
        if (actions.empty()) continue;
        total += kind.weight;
        offers.push_back({&kind, std::move(actions)});
    }
    if (offers.empty()) throw InvariantBroken({"the walk can go on", "no action of the table applies where the walk stands"});
    int ticket = random.below(total);
    for (Offer& offer : offers) {
        if (ticket >= offer.kind->weight) {
            ticket -= offer.kind->weight;
            continue;
        }
        Action action = random.pick(offer.actions);
        offer.kind->complete(*this, action, random);
        return action;
    }
    return offers.back().actions.front();
}

void Walker::perform(const Action& action) {
    const Where at = where();
    for (const ActionKind& kind : ActionTable()) {
        if (action.kind != kind.kind || kind.where != at) continue;
        // A replayed action applies when the table offers it now.
        bool offered = false;
        for (const Action& offer : kind.offers(*this))
            offered = offered || (offer.target == action.target &&
                                  (offer.text.empty() || offer.text == action.text ||
                                   (action.kind == "ion" && action.text.rfind(offer.text + "=", 0) == 0)));
        if (!offered) throw NotApplicable{};
        kind.perform(*this, action);
        return;
    }
    throw NotApplicable{};
}

void Walker::run() {
    start();
    Random random(plan_.seed);
    const int steps = plan_.replaying ? static_cast<int>(plan_.replay.size()) : plan_.actions;
    for (step_ = 0; step_ < steps; ++step_) {
        drev.settle();
        shown_.reset();
        if (where() == Where::Ended) throw InvariantBroken({"the program runs until Exit", "it ended before step " + std::to_string(step_ + 1)});
        Action action;
        if (plan_.replaying) {
            action = plan_.replay[static_cast<std::size_t>(step_)];
        } else {
            if (where() == Where::EntryForm) shown();
            action = choose(random);
        }
        shown_.reset();
        if (trace()) std::fprintf(stderr, "walk: %d %s\n", step_ + 1, action.describe().c_str());
        try {
            // The project's name as the form shows it before the step (a step may close it).
            if (where() == Where::EntryForm) {
                const auto name = shown().texts.find("txtTitle_0");
                if (name != shown().texts.end()) model.projectName = name->second;
            }
            record(action);   // before it is done: a crash still names it
            const FilesBefore before = filesBefore();
            if (model.otherSave) model.otherSave->asked = false;
            try {
                perform(action);
            } catch (const CalculationLawsBroken& broken) {
                // The reports a calculation wrote, or that Results shows, break its laws.
                fail("a calculation obeys its laws", action.describe() + ": " + broken.what());
            }
            drev.settle();
            checkOtherFilesKept(before, action.describe(), action.kind == "calculate");
            checkUsersFilesKept(action.describe());
            checkOtherSaveKept(action.describe());
        } catch (const NotApplicable&) {
            if (!plan_.replaying) throw InvariantBroken({"the table offers what applies", action.describe()});
            // Replays only: the action is left out of what was performed.
            actions_ << "#skipped" << '\n';
            actions_.flush();
            continue;
        }
        drev.settle();
        if (trace()) std::fprintf(stderr, "walk:   then %s\n", drev.gui(describeFocus).c_str());
        shown_.reset();
        // Any step but a case or the results chosen in the main window brings a window up
        // and closes it again, which activates the main window.
        if (action.kind != "casemenu" && action.kind != "results") model.resultCommandsOfAnotherCase = false;
        checkAfterStep();
    }
    epilogue();
}

void Walker::epilogue() {
    // Whatever stands open is answered as a user who wants out does.
    for (int round = 0; round < 10 && where() != Where::EntryForm && where() != Where::MainWindow; ++round) {
        if (where() == Where::Ended) throw InvariantBroken({"the program runs until Exit", "it ended before the closing steps"});
        answerWhatComes(Action{"close", "", "", "Cancel", ""});
    }
    // A project changed since it was saved: File > Exit must ask, and Cancel keeps the
    // program running (the form closed first with its File > Exit, which asks nothing).
    if (std::any_of(model.since.begin(), model.since.end(), [](const Effect& e) { return e.marks == Marks::Must; })) {
        if (where() == Where::EntryForm) {
            drev.menu(form(), {"mnuFile", "mnuExit"});
            drev.settle();
        }
        ++step_;
        drev.menu(mainWindow(), {"mnuFile", "mnuFileExit"});
        const StepOutcome exited = answerWhatComes(Action{"exit", "", "", "Cancel", ""});
        if (!exited.asked) checkQuestion(false, "File > Exit");
        if (drev.ended() || where() == Where::Ended) return;   // a known fault let it end
    }
    // Save, reopen, save, reopen, save: the last two documents are the same.
    const std::vector<std::string> names = {"walk-end-1.drev", "walk-end-2.drev", "walk-end-3.drev"};
    std::vector<std::string> documents;
    for (std::size_t k = 0; k < names.size(); ++k) {
        const Widget window = where() == Where::EntryForm ? form() : mainWindow();
        const Action saveAs{"saveas", "mnuFile/mnuFileSaveAs", "", "No", names[k]};
        drev.menu(window, {"mnuFile", "mnuFileSaveAs"});
        const StepOutcome saved = answerWhatComes(saveAs);
        if (!saved.saved) throw InvariantBroken({"save and reopen is stable", "Save As did not write " + names[k]});
        noteSaved(saved.savedTo, "the closing Save As " + names[k]);
        documents.push_back(drev.gui([&] { return projectDocument(saved.savedTo); }));
        if (k + 1 == names.size()) break;
        const Widget now = where() == Where::EntryForm ? form() : mainWindow();
        const Action open{"open", names[k], "", "No", ""};
        drev.menu(now, {"mnuFile", "mnuFileOpen"});
        const StepOutcome opened = answerWhatComes(open);
        if (opened.asked) checkQuestion(true, "File > Open right after Save As");
        noteOpened(saved.savedTo);
        noteFormLoaded();
    }
    const auto differences = test::DocumentDifferences(xml::Document::parse(documents[1]),
                                                       xml::Document::parse(documents[2]), {"Design_Date"}, 1e-12, 1e-15);
    if (!differences.empty())
        fail("save and reopen is stable", "the documents of the second and third save differ:\n" +
                                              test::DescribeDifferences(differences));
    // Exit: the project was just saved, so nothing is asked.
    if (where() == Where::EntryForm) {
        drev.menu(form(), {"mnuFile", "mnuExit"});
        drev.settle();
    }
    drev.menu(mainWindow(), {"mnuFile", "mnuFileExit"});
    const StepOutcome exited = answerWhatComes(Action{"exit", "", "", "No", ""});
    if (!exited.asked) checkQuestion(false, "File > Exit");
    drev.waitForProgramEnd();
}

}  // namespace drev::program::journeys::walk::detail
