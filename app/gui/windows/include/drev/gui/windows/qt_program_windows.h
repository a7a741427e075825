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
#include "drev/gui/windows/report_view_pool.h"

class QMdiSubWindow;
class QPrintDialog;
class QPrinter;

namespace drev::gui {

class HelpWindow;
class MainWindow;
class ReportWindowWidget;

// The printer of a printer choice: a printer of the computer, or Qt's PDF file printer.
void ConfigurePrinter(QPrinter& printer, const rules::PrinterChoice& choice);
rules::PrinterChoice ChoiceOf(const QPrinter& printer);

// The print dialog's "..." beside its output file opens a file dialog that takes a typed
// name as it stands (drev/ui/file_dialog.h; Qt's own reads double quotes as a list of
// names), and the file chosen, as the print dialog has it, is printed as PDF.
void BrowseOutputFileAsTyped(QPrintDialog& dialog);

// The printer dialog of Qt, over a printer set up from the preset.
class QtPrinterDialog : public rules::main_window::PrinterDialog {
public:
    explicit QtPrinterDialog(QWidget* owner) : owner_(owner) {}
    std::optional<rules::PrinterChoice> Show(const rules::PrinterChoice& preset) override;

private:
    QPointer<QWidget> owner_;
};

// The report windows as children of the main window's multiple-document area.
class MdiReportWindows : public rules::main_window::ReportWindowHost {
public:
    explicit MdiReportWindows(MainWindow& mainWindow);
    rules::main_window::ReportWindow& Window(rules::main_window::ReportKind kind) override;
    bool IsMinimized(rules::main_window::ReportKind kind) const override;
    void SetNormal(rules::main_window::ReportKind kind) override;
    void Show(rules::main_window::ReportKind kind) override;
    void BringToFront(rules::main_window::ReportKind kind) override;
    void PlaceAtLeftEdge(rules::main_window::ReportKind kind) override;

    // The child window of a kind (nothing when it is not loaded).
    QMdiSubWindow* subWindow(rules::main_window::ReportKind kind) const;
    // The report window that is active in the main window, if any.
    ReportWindowWidget* activeReport() const;
    // The pages kept ready for the report windows.
    ReportViewPool& pool() { return pool_; }

private:
    MainWindow& mainWindow_;
    ReportViewPool pool_;
    std::map<rules::main_window::ReportKind, QPointer<QMdiSubWindow>> windows_;
    bool viewerErrorShown_ = false;   // the report viewer could not be loaded, and the user knows
};

class ProgramWindows : public rules::main_window::UnavailableWindows {
public:
    ProgramWindows();
    ~ProgramWindows() override;

    // The main window that owns the windows (set once it exists).
    void setOwner(QWidget* owner);
    // The main window is shown: the report windows' pages are made ready in the
    // background (report_view_pool.h).
    void prepareReportWindows();

    void showResults(rules::main_window::MDIDrev& mainWindow) override;
    void showInputData(rules::main_window::MDIDrev& mainWindow) override;
    void printResults(rules::main_window::MDIDrev& mainWindow) override;
    void printOptions(rules::main_window::MDIDrev& mainWindow) override;
    void showHelp(rules::main_window::HelpCommand command, const std::string& keyword) override;
    void exportKuda(rules::main_window::MDIDrev& mainWindow, bool newWorkbook, int column) override;
    void showPreferences() override;
    void showWelcome(rules::main_window::MDIDrev& mainWindow) override;

    // The pieces the program's tests reach.
    MdiReportWindows* reports() const { return reports_.get(); }
    HelpWindow* helpWindow() const;
    // Prints the active report on a set-up printer; false when the user cancelled. The
    // program shows Qt's print dialog; tests may print without it.
    std::function<bool(QPrinter&)> confirmPrint;

private:
    QPointer<QWidget> owner_;
    std::unique_ptr<MdiReportWindows> reports_;
    QPointer<HelpWindow> help_;
    // Starts the converter from the welcome window.
    rules::main_window::ProcessLauncher processLauncher_;
};

}  // namespace drev::gui
