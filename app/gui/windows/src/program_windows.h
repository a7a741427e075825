#pragma once
// The windows and commands that the main window opens but that are built apart from it:
// the report windows in the main window's multiple-document area, printing them, the
// print options, the help window, the user-data and welcome windows, and the KUDA
// workbook export. The B-value editor is not part of this build (UnavailableWindows).
#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>

#include "drev/rules/settings/printer.h"
#include "drev/rules/main_window/print_options.h"
#include "drev/rules/main_window/program_windows.h"
#include "drev/rules/main_window/report_windows.h"
#include "drev/rules/main_window/welcome.h"
#include "report_view_pool.h"

class QMdiSubWindow;
class QPrintDialog;
class QPrinter;

namespace drev::program {

class HelpWindow;
class MainWindow;
class ReportWindowWidget;

// The printer of a printer choice: a printer of the computer, or Qt's PDF file printer.
void ConfigurePrinter(QPrinter& printer, const entry::PrinterChoice& choice);
entry::PrinterChoice ChoiceOf(const QPrinter& printer);

// The print dialog's "..." beside its output file opens a file dialog that takes a typed
// name as it stands (drev/ui/file_dialog.h; Qt's own reads double quotes as a list of
// names), and the file chosen, as the print dialog has it, is printed as PDF.
void BrowseOutputFileAsTyped(QPrintDialog& dialog);

// The printer dialog of Qt, over a printer set up from the preset.
class QtPrinterDialog : public entry::shell::PrinterDialog {
public:
    explicit QtPrinterDialog(QWidget* owner) : owner_(owner) {}
    std::optional<entry::PrinterChoice> Show(const entry::PrinterChoice& preset) override;

private:
    QPointer<QWidget> owner_;
};

// The report windows as children of the main window's multiple-document area.
class MdiReportWindows : public entry::shell::ReportWindowHost {
public:
    explicit MdiReportWindows(MainWindow& mainWindow);
    entry::shell::ReportWindow& Window(entry::shell::ReportKind kind) override;
    bool IsMinimized(entry::shell::ReportKind kind) const override;
    void SetNormal(entry::shell::ReportKind kind) override;
    void Show(entry::shell::ReportKind kind) override;
    void BringToFront(entry::shell::ReportKind kind) override;
    void PlaceAtLeftEdge(entry::shell::ReportKind kind) override;

    // The child window of a kind (nothing when it is not loaded).
    QMdiSubWindow* subWindow(entry::shell::ReportKind kind) const;
    // The report window that is active in the main window, if any.
    ReportWindowWidget* activeReport() const;
    // The pages kept ready for the report windows.
    ReportViewPool& pool() { return pool_; }

private:
    MainWindow& mainWindow_;
    ReportViewPool pool_;
    std::map<entry::shell::ReportKind, QPointer<QMdiSubWindow>> windows_;
    bool viewerErrorShown_ = false;   // the report viewer could not be loaded, and the user knows
};

class ProgramWindows : public entry::shell::UnavailableWindows {
public:
    ProgramWindows();
    ~ProgramWindows() override;

    // The main window that owns the windows (set once it exists).
    void setOwner(QWidget* owner);
    // The main window is shown: the report windows' pages are made ready in the
    // background (report_view_pool.h).
    void prepareReportWindows();

    void showResults(entry::shell::MDIDrev& mainWindow) override;
    void showInputData(entry::shell::MDIDrev& mainWindow) override;
    void printResults(entry::shell::MDIDrev& mainWindow) override;
    void printOptions(entry::shell::MDIDrev& mainWindow) override;
    void showHelp(entry::shell::HelpCommand command, const std::string& keyword) override;
    void exportKuda(entry::shell::MDIDrev& mainWindow, bool newWorkbook, int column) override;
    void showPreferences() override;
    void showWelcome(entry::shell::MDIDrev& mainWindow) override;

    // The pieces the program's tests reach.
    MdiReportWindows* reports() const { return reports_.get(); }
    HelpWindow* helpWindow() const;
    // Starts the converter from the welcome window (QProcess unless replaced).
    void setLauncher(entry::shell::ProgramLauncher* launcher) { launcher_ = launcher; }
    // The printer dialog of Print Options (Qt's unless replaced).
    void setPrinterDialog(entry::shell::PrinterDialog* dialog) { printerDialog_ = dialog; }
    // Prints the active report on a set-up printer; false when the user cancelled. The
    // program shows Qt's print dialog; tests may print without it.
    std::function<bool(QPrinter&)> confirmPrint;

private:
    QPointer<QWidget> owner_;
    std::unique_ptr<MdiReportWindows> reports_;
    QPointer<HelpWindow> help_;
    entry::shell::ProcessLauncher processLauncher_;
    entry::shell::ProgramLauncher* launcher_ = &processLauncher_;
    entry::shell::PrinterDialog* printerDialog_ = nullptr;
};

}  // namespace drev::program
