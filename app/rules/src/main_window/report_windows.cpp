/*
 * Decides what the main window's report commands do and how a single report window fills itself.
 * The commands work through a host interface that creates, shows and arranges the windows, while
 * the path of a report is worked out from the open project and the current case in the shared
 * program state. A report window looks up its own file when it loads, so project and case must be
 * set before then. Refusals and results of the commands reach the user as message boxes or as text
 * in the status bar.
 */
#include "drev/rules/main_window/report_windows.h"

#include <filesystem>

#include "drev/base/error.h"
#include "drev/base/text.h"
#include "drev/rules/run/calculation_run.h"
#include "drev/rules/settings/printer.h"
#include "drev/rules/settings/program_state.h"
#include "drev/rules/settings/log_writer.h"
#include "drev/storage/globals.h"
#include "drev/rules/form/skip_on_error.h"
#include "shell_files.h"

namespace drev::rules::main_window {
namespace {

constexpr const char* kNoResults = "Results are not available. ";
// The error number of a bad file name.
constexpr long kBadFileName = 52;

}  // namespace

const char* ReportFormName(ReportKind kind) {
    switch (kind) {
    case ReportKind::Detailed: return "frmResults";
    case ReportKind::Overview: return "frmOverview";
    case ReportKind::InputData: return "frmInputData";
    }
    // Reached only for a value outside the three listed kinds; the switch has no default.
    return "";
}

// The last argument is true for Overview alone, so Detailed and InputData ask for the same path.
std::string CurrentReportFile(const MDIDrev& mainWindow, ReportKind kind) {
    return OwnReportFile(mainWindow.CurrentProject, rules::state().CurCase, kind == ReportKind::Overview);
}

// ---------------------------------------------------------------- a report window

void ReportWindow::setCaption(const std::string& caption) {
    Caption = caption;
    view_.SetCaption(caption);
}

// If the lookup fails, file stays empty and the load ends at the isFile test. Navigation and
// caption are wrapped separately, so a failed navigation does not keep the path from becoming the
// caption.
void ReportWindow::Form_Load() {
    std::string file;
    SkipOnError([&] { file = CurrentReportFile(mainWindow_, Kind); });
    if (!isFile(file)) return;   // no report: the window stays empty, captioned "Form1"
    StartingAddress = file;
    if (trim(StartingAddress).empty()) return;
    SkipOnError([&] { view_.Navigate(StartingAddress); });
    SkipOnError([&] { setCaption(StartingAddress); });
}

void ReportWindow::Form_Activate() {
    // Each control has its own guard, so one that cannot be enabled does not hold back the others.
    for (const char* name : {"imgFilePrintButton", "mnuFilePrint", "mnuFilePrintSetup"})
        SkipOnError([&] { mainWindow_.state.setEnabled({name, -1}, true); });
}

// Replaces the file path that Form_Load put in the caption with the name the view gives the loaded
// page.
void ReportWindow::brwWebBrowser_DownloadComplete() {
    SkipOnError([&] { setCaption(view_.LocationName()); });
}

void ReportWindow::tbToolBar_ButtonClick(const std::string& key) {
    SkipOnError([&] {
        if (key == "Back") view_.GoBack();
        else if (key == "Forward") view_.GoForward();
        else if (key == "Refresh") view_.Refresh();
        else if (key == "Home") view_.GoHome();
    });
}

// ---------------------------------------------------------------- the commands

void ShowResults(MDIDrev& mainWindow, ReportWindowHost& host) {
    try {
        if (!mainWindow.CurrentProject) raise(err::ObjectNotSet, "There is no open project.");
        // A case never calculated, one whose reports are gone, one whose recorded reports are
        // another project file's, and one whose reports show another design of it (also
        // reports of an earlier version once its design changed, or reports of two
        // calculations) have no results to show.
        const CaseReports reports = FindCaseReports(mainWindow.CurrentProject, rules::state().CurCase);
        if (reports.state != CaseReportsState::Current) {
            prompts().message(NoResultsText(reports.state), MsgButtons::OK, MsgIcon::None, storage::state().AppTitle);
            return;
        }
        // Both windows are requested and brought out of the minimized state before either is
        // shown, so that the tiling below works on normal windows.
        for (ReportKind kind : {ReportKind::Overview, ReportKind::Detailed}) {
            host.Window(kind);
            if (host.IsMinimized(kind)) host.SetNormal(kind);
        }
        host.Show(ReportKind::Detailed);
        host.Show(ReportKind::Overview);
        mainWindow.View().tileChildWindows();
        // Overview was shown last, so Detailed has to be raised explicitly to end up in front.
        host.BringToFront(ReportKind::Detailed);
    } catch (const Error& e) {
        // Error 52 is replaced by the general text; other errors keep their own description, such
        // as the one raised above for a missing project.
        prompts().message(e.Number == kBadFileName ? std::string(kNoResults) : e.Description, MsgButtons::OK,
                          MsgIcon::None, storage::state().AppTitle);
    }
}

// Unlike ShowResults, this tests neither project nor case and catches nothing, so an Error from
// the host goes on to the caller.
void ShowInputData(MDIDrev&, ReportWindowHost& host) {
    host.Window(ReportKind::InputData);
    host.PlaceAtLeftEdge(ReportKind::InputData);
    host.Show(ReportKind::InputData);
}

void PrintResults(MDIDrev& mainWindow, const std::function<PrintOutcome()>& printActiveReport) {
    EnsureProgramPrinter();
    // A null printer object and an empty printer list are treated alike, and printActiveReport is
    // then not called.
    if (!rules::state().Printers || rules::state().Printers->printerNames().empty()) {
        prompts().message("No default printer defined", MsgButtons::OK, MsgIcon::Exclamation, storage::state().AppTitle);
        return;
    }
    switch (printActiveReport()) {
    case PrintOutcome::Printed:
        mainWindow.state.setCaption({"Status", -1}, CurrentDateTimeText() + " - Print job submitted.");
        mainWindow.View().repaintStatus();
        break;
    // The user's own cancellation needs no message, and the status text stays as it was.
    case PrintOutcome::Cancelled: break;
    case PrintOutcome::NoReportWindow:
        prompts().message("There is no report to print: open the results of a calculated case first.", MsgButtons::OK,
                          MsgIcon::Information, storage::state().AppTitle);
        break;
    case PrintOutcome::Failed:
        prompts().message(kPrintFailedText, MsgButtons::OK, MsgIcon::Exclamation, storage::state().AppTitle);
        break;
    }
}

}  // namespace drev::rules::main_window
