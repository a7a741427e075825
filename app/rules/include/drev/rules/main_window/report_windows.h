#pragma once
// The report windows of the main window: the detailed report (frmResults), the overview
// (frmOverview) and the input-data report (frmInputData) of the current case, each an
// HTML page in a child window with Back, Forward, Refresh and Home; the Results command
// that opens the first two; and printing the active report window.
#include <functional>
#include <string>

#include "drev/rules/settings/report_identity.h"  // GetResultsHtmlName
#include "drev/rules/main_window/main_window_rules.h"

namespace drev::rules::main_window {

enum class ReportKind { Detailed, Overview, InputData };

// "frmResults", "frmOverview", "frmInputData".
const char* ReportFormName(ReportKind kind);
// The report file of the current case for a window: its detailed report (Detailed and
// InputData) or its overview, as OwnReportFile gives it; empty when the case has none of
// its own on disk.
std::string CurrentReportFile(const MDIDrev& mainWindow, ReportKind kind);

// What a report window's rules ask of its widgets. A failing call is passed over.
class ReportWindowView {
public:
    virtual ~ReportWindowView() = default;
    virtual void Navigate(const std::string& file) = 0;
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    virtual void Refresh() = 0;
    // Back to the page the window was loaded with.
    virtual void GoHome() = 0;
    // The shown page's name: its title, else its file name.
    virtual std::string LocationName() const = 0;
    virtual void SetCaption(const std::string& caption) = 0;
};

// The toolbar buttons of a report window, each with its key and tool tip alike.
inline constexpr const char* kReportToolbarKeys[] = {"Back", "Forward", "Refresh", "Home"};

// One report window's rules.
class ReportWindow {
public:
    ReportWindow(ReportKind kind, ReportWindowView& view, MDIDrev& mainWindow)
        : Kind(kind), view_(view), mainWindow_(mainWindow) {}

    const ReportKind Kind;
    // The report file the window was loaded with; empty when it had none.
    std::string StartingAddress;
    // The window's caption: "Form1" until a report is shown.
    std::string Caption = "Form1";

    // Load: the current case's report file, when it exists, shown and made the caption.
    void Form_Load();
    // Activation: the main window's Print button and Print Results entry are enabled.
    void Form_Activate();
    // A page has been shown: its name becomes the caption.
    void brwWebBrowser_DownloadComplete();
    // A toolbar button by its key; any other key does nothing.
    void tbToolBar_ButtonClick(const std::string& key);

private:
    void setCaption(const std::string& caption);
    ReportWindowView& view_;
    MDIDrev& mainWindow_;
};

// The report windows as the main window keeps them: one of each kind at most, made and
// loaded on first use and forgotten when it closes.
class ReportWindowHost {
public:
    virtual ~ReportWindowHost() = default;
    // The window of a kind; made and loaded (its Form_Load runs) when there is none.
    virtual ReportWindow& Window(ReportKind kind) = 0;
    virtual bool IsMinimized(ReportKind kind) const = 0;
    // Restores a minimised window to its normal size.
    virtual void SetNormal(ReportKind kind) = 0;
    // Shows the window, modeless.
    virtual void Show(ReportKind kind) = 0;
    // Brings the window to the front and makes it the active one.
    virtual void BringToFront(ReportKind kind) = 0;
    // Places the window at the left edge of the main window's client area.
    virtual void PlaceAtLeftEdge(ReportKind kind) = 0;
};

// Options > Results: the detailed report and the overview of the current case, restored
// when minimised, shown, tiled horizontally, the detailed report in front. "Results are
// not available. " for a case without results, for one whose detailed report is no
// longer on disk and for one whose recorded report is another project file's or case's. An error shows its description ("Results are not available. " for a bad
// file name, error 52).
void ShowResults(MDIDrev& mainWindow, ReportWindowHost& host);
// The input-data report at the left edge of the main window (no toolbar button shows it).
void ShowInputData(MDIDrev& mainWindow, ReportWindowHost& host);

// What printing the active report window came to.
enum class PrintOutcome { Printed, Cancelled, NoReportWindow, Failed };
inline constexpr const char* kPrintFailedText =
    "The report could not be printed: check the printer, or that the PDF file can be written.";

// File > Print Results: without any printer "No default printer defined"; otherwise the
// active report window prints its page through the print dialog, and a printed page
// shows the date and time & " - Print job submitted." in the status field. With no report
// window active it says that there is nothing to print; a printout that could not be
// made (a PDF file that cannot be written) is told, and the status stays.
void PrintResults(MDIDrev& mainWindow, const std::function<PrintOutcome()>& printActiveReport);

}  // namespace drev::rules::main_window
