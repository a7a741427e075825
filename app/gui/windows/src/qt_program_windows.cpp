/*
 * Carries out the main window's commands for reports, printing, help, preferences, the welcome
 * window and the KUDA export. Report windows are made on demand, at most one registered for each
 * kind, and take their page from a pool that gets it back when they close. Printing goes from the
 * active report through a printer set up from the stored choice and a confirming dialog. setOwner
 * has to come first with the main window: until then there are no report windows, and the commands
 * that show them fall back on the base class.
 */
#include "drev/gui/windows/qt_program_windows.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include "drev/rules/settings/program_state.h"
#include "drev/rules/main_window/kuda_export.h"
#include "drev/ui/file_dialog.h"
#include "drev/gui/windows/help_window.h"
#include "drev/gui/windows/main_window.h"
#include "drev/gui/windows/preferences_dialog.h"
#include "drev/gui/windows/printers.h"
#include "drev/gui/windows/report_view.h"
#include "drev/gui/windows/report_window.h"
#include "welcome_dialog.h"

namespace drev::gui {

using rules::main_window::MDIDrev;
using rules::main_window::ReportKind;

// ---------------------------------------------------------------- printers

void ConfigurePrinter(QPrinter& printer, const rules::PrinterChoice& choice) {
    // An empty name counts as the PDF printer, so a choice in which no printer was ever set can
    // still be printed.
    if (choice.deviceName == QtPrinterSystem::kPdfPrinter || choice.deviceName.empty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        // A PDF file is printed on the paper of the user's locale: Letter where US
        // measures are used, A4 elsewhere (a printer of its own keeps its own paper).
        printer.setPageSize(QPageSize(QLocale().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                                                   : QPageSize::A4));
    } else {
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(QString::fromStdString(choice.deviceName));
    }
    printer.setPageOrientation(choice.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    // A count of zero or less becomes one copy. ChoiceOf reads the same settings back, so a choice
    // with orientation 2 and 0 copies returns as 2 and 1.
    printer.setCopyCount(std::max(1, choice.copies));
    // The margins a web browser prints a page with, as the reports' style asks for.
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

rules::PrinterChoice ChoiceOf(const QPrinter& printer) {
    rules::PrinterChoice choice;
    choice.deviceName = printer.outputFormat() == QPrinter::PdfFormat || printer.printerName().isEmpty()
                            ? std::string(QtPrinterSystem::kPdfPrinter)
                            : printer.printerName().toStdString();
    choice.orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
    choice.copies = printer.copyCount();
    return choice;
}

// Finds the parts of Qt's own print dialog by their object names and leaves a dialog without them
// as it is. Every handler of the button's click is disconnected first, or Qt's file dialog would
// open as well. An empty answer changes neither the file name nor the printer.
void BrowseOutputFileAsTyped(QPrintDialog& dialog) {
    auto* field = dialog.findChild<QLineEdit*>("filename");
    auto* browse = dialog.findChild<QAbstractButton*>("fileBrowser");
    auto* printers = dialog.findChild<QComboBox*>("printers");
    if (!field || !browse || !printers) return;   // the platform's own print dialog
    QObject::disconnect(browse, &QAbstractButton::clicked, nullptr, nullptr);
    QObject::connect(browse, &QAbstractButton::clicked, &dialog, [&dialog, field, printers] {
        const QString chosen =
            gui::SaveFileName(&dialog, QCoreApplication::translate("QPrintDialog", "Print To File ..."), field->text(), {});
        if (chosen.isEmpty()) return;
        field->setText(chosen);
        printers->setCurrentIndex(printers->count() - 1);   // the PDF file printer, the list's last
    });
}

std::optional<rules::PrinterChoice> QtPrinterDialog::Show(const rules::PrinterChoice& preset) {
    QPrinter printer(QPrinter::HighResolution);
    ConfigurePrinter(printer, preset);
    QPrintDialog dialog(&printer, owner_);
    BrowseOutputFileAsTyped(dialog);
    dialog.setWindowTitle("Print Options");
    // Orientation and copies are what the options are about: the dialog opens with its
    // options shown.
    const QString showOptions = QCoreApplication::translate("QPrintDialog", "&Options >>");
    // The button carries this text only while the options are folded away, so options already open
    // are not closed by the click. The text is looked up in Qt's own translations to match in
    // other languages.
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == showOptions) button->click();
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return ChoiceOf(printer);
}

// ---------------------------------------------------------------- report windows

MdiReportWindows::MdiReportWindows(MainWindow& mainWindow) : mainWindow_(mainWindow), pool_(mainWindow) {
    // A report window that becomes active enables the printing commands.
    QObject::connect(&mainWindow_.mdiArea(), &QMdiArea::subWindowActivated, &mainWindow_, [](QMdiSubWindow* window) {
        // Qt also sends this signal with a null window when no child is active any more. The
        // handler captures nothing, so it does not depend on this object's lifetime.
        if (!window) return;
        if (auto* report = qobject_cast<ReportWindowWidget*>(window->widget())) report->controller().Form_Activate();
    });
}

// A guarded pointer stands in the map, so a child destroyed without its entry being removed also
// gives null.
QMdiSubWindow* MdiReportWindows::subWindow(ReportKind kind) const {
    auto found = windows_.find(kind);
    return found == windows_.end() ? nullptr : found->second.data();
}

ReportWindowWidget* MdiReportWindows::activeReport() const {
    QMdiSubWindow* active = mainWindow_.mdiArea().activeSubWindow();
    return active ? qobject_cast<ReportWindowWidget*>(active->widget()) : nullptr;
}

// Returns the controller of the loaded window, or makes and loads the window first without showing
// it; Show does that. The reference holds only as long as the window does, so it should be asked
// for again after a close.
rules::main_window::ReportWindow& MdiReportWindows::Window(ReportKind kind) {
    if (QMdiSubWindow* loaded = subWindow(kind)) return static_cast<ReportWindowWidget*>(loaded->widget())->controller();
    // The window's page: one kept ready, else a new one. When the report viewer cannot be
    // loaded, the user is told once, and each window says why it stays empty.
    std::string viewerError;
    ReportView* view = pool_.take(&viewerError);
    if (!view && !viewerErrorShown_) {
        viewerErrorShown_ = true;
        rules::prompts().message(viewerError, rules::MsgButtons::OK, rules::MsgIcon::Critical);
    }
    auto* report = new ReportWindowWidget(kind, mainWindow_.controller(), view, viewerError);
    QMdiSubWindow* child = mainWindow_.mdiArea().addSubWindow(report);
    // Closing the window unloads it: the next Results command makes and loads a new one.
    child->setAttribute(Qt::WA_DeleteOnClose);
    child->setWindowTitle(report->windowTitle());
    child->resize(720, 420);
    windows_[kind] = child;
    // Closed, it hands its page back blank for the next window.
    report->onUnload = [this, kind, report] {
        // The entry goes first, so the next request for this kind makes a new window even if the
        // closed one has not been deleted yet.
        windows_.erase(kind);
        pool_.giveBack(report->releaseView());
    };
    report->controller().Form_Load();
    return report->controller();
}

bool MdiReportWindows::IsMinimized(ReportKind kind) const {
    QMdiSubWindow* child = subWindow(kind);
    return child && child->isMinimized();
}

void MdiReportWindows::SetNormal(ReportKind kind) {
    if (QMdiSubWindow* child = subWindow(kind)) child->showNormal();
}

void MdiReportWindows::Show(ReportKind kind) {
    if (QMdiSubWindow* child = subWindow(kind)) child->show();
}

void MdiReportWindows::BringToFront(ReportKind kind) {
    if (QMdiSubWindow* child = subWindow(kind)) {
        child->raise();
        // Activating the child also sends the area's signal, through which the report's
        // Form_Activate runs.
        mainWindow_.mdiArea().setActiveSubWindow(child);
    }
}

void MdiReportWindows::PlaceAtLeftEdge(ReportKind kind) {
    if (QMdiSubWindow* child = subWindow(kind)) child->move(0, child->y());
}

// ---------------------------------------------------------------- the program's windows

ProgramWindows::ProgramWindows() {
    // The owner is read when the dialog opens, not here, so one set later through setOwner still
    // becomes its parent.
    confirmPrint = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, owner_);
        BrowseOutputFileAsTyped(dialog);
        return dialog.exec() == QDialog::Accepted;
    };
}

ProgramWindows::~ProgramWindows() {
    // The help window may already have been deleted along with its owner; the guarded pointer is
    // then null and it is not deleted twice.
    if (help_) delete help_.data();
}

HelpWindow* ProgramWindows::helpWindow() const { return help_.data(); }

void ProgramWindows::setOwner(QWidget* owner) {
    owner_ = owner;
    if (auto* main = qobject_cast<MainWindow*>(owner)) reports_ = std::make_unique<MdiReportWindows>(*main);
}

void ProgramWindows::prepareReportWindows() {
    if (reports_) reports_->pool().warmUp();
}

void ProgramWindows::showResults(MDIDrev& mainWindow) {
    if (!reports_) return UnavailableWindows::showResults(mainWindow);
    rules::main_window::ShowResults(mainWindow, *reports_);
}

void ProgramWindows::showInputData(MDIDrev& mainWindow) {
    if (!reports_) return UnavailableWindows::showInputData(mainWindow);
    rules::main_window::ShowInputData(mainWindow, *reports_);
}

void ProgramWindows::printResults(MDIDrev& mainWindow) {
    // Each way out has its own outcome: no active report, cancelled, printed or failed. A report
    // without a viewer counts as cancelled, since its message has already been shown. The printer
    // is set up before the confirming dialog opens, so the dialog starts from the stored choice
    // and the user's changes to it go into the print.
    rules::main_window::PrintResults(mainWindow, [this]() {
        ReportWindowWidget* report = reports_ ? reports_->activeReport() : nullptr;
        if (!report) return rules::main_window::PrintOutcome::NoReportWindow;
        if (!report->hasViewer()) {
            // Nothing to print without the report viewer: the user is told why, again.
            rules::prompts().message(report->viewerError(), rules::MsgButtons::OK, rules::MsgIcon::Critical);
            return rules::main_window::PrintOutcome::Cancelled;
        }
        QPrinter printer(QPrinter::HighResolution);
        ConfigurePrinter(printer, rules::state().ProgramPrinter);
        if (printer.outputFormat() == QPrinter::PdfFormat) {
            // The PDF goes beside the projects, named after the report.
            const QString name = QFileInfo(QString::fromStdString(report->controller().StartingAddress)).completeBaseName();
            const QString folder = QString::fromStdString(rules::state().ProjectDir.empty() ? QDir::homePath().toStdString()
                                                                                       : rules::state().ProjectDir);
            // With the project folder /data/p and a report page summary.html the file is
            // /data/p/summary.pdf. Without a project folder the home folder is used, and a page
            // without a name gives "DREV report.pdf".
            printer.setOutputFileName(QDir(folder).filePath((name.isEmpty() ? QString("DREV report") : name) + ".pdf"));
        }
        printer.setDocName(QString::fromStdString(report->controller().Caption));
        if (!confirmPrint || !confirmPrint(printer)) return rules::main_window::PrintOutcome::Cancelled;
        return report->print(printer) ? rules::main_window::PrintOutcome::Printed : rules::main_window::PrintOutcome::Failed;
    });
}

void ProgramWindows::printOptions(MDIDrev&) {
    QtPrinterDialog qtDialog(owner_);
    rules::main_window::mnuFilePrintOptions_Click(qtDialog);
}

void ProgramWindows::showHelp(rules::main_window::HelpCommand command, const std::string& keyword) {
    // One help window is kept and used again for later requests; once it has been destroyed the
    // pointer is null and a new one is made.
    if (!help_) help_ = new HelpWindow(owner_);
    help_->open(rules::state().HelpFile, command, keyword);
}

void ProgramWindows::exportKuda(MDIDrev& mainWindow, bool newWorkbook, int column) {
    // Only column 1 is passed on as true; every other number counts as false.
    rules::main_window::RunKUDA(mainWindow, newWorkbook, column == 1);
}

void ProgramWindows::showPreferences() {
    PreferencesDialog dialog(true, owner_);
    dialog.exec();
}

void ProgramWindows::showWelcome(MDIDrev& mainWindow) {
    WelcomeDialog dialog(mainWindow, processLauncher_, owner_);
    dialog.exec();
}

}  // namespace drev::gui
