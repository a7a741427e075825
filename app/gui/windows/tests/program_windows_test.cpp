// The program's windows on the offscreen platform: the report windows of a calculated
// sample in the main window, printing one to a PDF file, the print options, the help
// window, the user-data and welcome windows bound to their rules. With
// DREV_SCREENSHOT_DIR set, the pictures of the documentation are written there.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>

#include <cstdlib>
#include <fstream>
#include <functional>

#include "drev/rules/main_window/preferences.h"
#include "drev/rules/main_window/report_windows.h"
#include "drev/rules/checks/pass_flux.h"
#include "drev/report/report.h"
#include "drev/ui/form_binder.h"
#include "drev/gui/windows/help_window.h"
#include "integration/integration_support.h"
#include "drev/gui/windows/main_window.h"
#include "drev/gui/windows/preferences_dialog.h"
#include "drev/gui/windows/printers.h"
#include "drev/gui/windows/qt_program_windows.h"
#include "drev/gui/windows/report_view_pool.h"
#include "drev/gui/windows/report_window.h"
#include "drev/gui/windows/screenshot.h"
#include "drev/test/report_pages.h"
#include "drev/test/windows_test_support.h"
#include "welcome_dialog.h"

namespace drev::gui::testing {
namespace {

using rules::main_window::ReportKind;

// Ten rounds, because handling one event can post others. It does not wait for timers or for a
// page that is still loading; those need waitUntilLoaded or settleUntil.
void settle() {
    for (int k = 0; k < 10; ++k) QCoreApplication::processEvents();
}

// Where the pictures go; empty when none are wanted.
QString screenshotFolder() {
    const char* folder = std::getenv("DREV_SCREENSHOT_DIR");
    // An unset variable gives a null string and one set to nothing gives an empty string.
    // isEmpty() is true for both, so either way no pictures are written.
    return folder ? QString::fromLocal8Bit(folder) : QString();
}

// Does nothing unless pictures are wanted. The picture holds the window with its open dialogs and
// menus drawn on top, so it can also be taken while a modal dialog is up.
void savePicture(QWidget& window, const QString& name) {
    const QString folder = screenshotFolder();
    if (folder.isEmpty()) return;
    settle();
    EXPECT_TRUE(saveScreenshot(window, folder + "/" + name)) << name.toStdString();
}

// Brings the program up as a returning user finds it, with the main window shown. The window is
// declared last because it is built on entryForms and windows, and so is destroyed before them.
// Tests that need a report call calculatedSample first.
class ProgramWindowsTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // A user who has used the program before and keeps the welcome window on, printing
        // to PDF files: what start-up finds in the settings.
        rules::SetRegistryValue(rules::kMainSection, "User Name", "Ana Ruiz");
        // These settings must be stored before LoadSettings and SetupPrinter run below, and later
        // tests compare against them: Escape in the preferences, for instance, must leave the user
        // name written here.
        rules::SetRegistryValue(rules::kMainSection, "Company Name", "Marsk Water Engineering");
        rules::SetRegistryValue(rules::kMainSection, "Show Welcome", rules::BoolToSetting(true));
        rules::SetRegistryValue(rules::kPrinterSection, "DeviceName", QtPrinterSystem::kPdfPrinter);
        rules::SetRegistryValue(rules::kPrinterSection, "Orientation", "1");
        rules::SetRegistryValue(rules::kPrinterSection, "Copies", "1");
        // Start-up's steps: the program's files (the program in the test's folder, the
        // shipped data, the computer's printers) with the configuration and the components,
        // the project folder of the settings, then the settings and the program printer.
        rules::main_window::StartupOptions programFiles;
        // Both folders are the test's own, so what a run writes there does not mix with that of
        // another test. The shipped data is read from dataFolder().
        programFiles.programFolder = programFiles.logFolder = files.path();
        programFiles.dataFolder = dataFolder();
        programFiles.printers = &printers;
        integration::startUp(host, nullptr, programFiles);
        rules::state().ProjectDir = rules::FindProjectFileDirectory();
        rules::LoadSettings();
        ASSERT_TRUE(rules::SetupPrinter("Load", printers));
        rules::CheckSettingsAgainstConfiguration();
        window = std::make_unique<MainWindow>(entryForms, windows);
        // The two objects need each other: MainWindow takes the windows in its constructor, so the
        // owner can be set only once the window exists.
        windows.setOwner(window.get());
        ASSERT_TRUE(window->controller().Form_Load());
        window->show();
        settle();
    }
    void TearDown() override {
        // Released by hand, since the fixture's members would otherwise live on until after the
        // base class has cleared up.
        window.reset();
        ProgramTest::TearDown();
    }

    // The sample project opened, its case calculated and its two reports written to the
    // test's folder, as the calculate command leaves them.
    void calculatedSample() {
        // GetProject is given no path; the file to open is passed through this shared state, which
        // has to be set first.
        storage::state().ProjectFile = sampleProject().string();
        auto project = storage::cDREVMain().GetProject();
        ASSERT_TRUE(project);
        integration::calculate(project, 1, host);
        rules::CalcCaseAreaAndFlux(project, 1);   // as the calculation's last step does
        // The path without an extension. The files add ".html" or "Overview.html" to it, while the
        // case keeps only the base and the base with "Overview". Changing one side alone would
        // leave the results command looking for another file.
        const std::string base = (files.path() / "Brackish well water01").string();
        report::Report report(dataFolder());
        xml::Document results;
        // The results are generated once, and both reports come from this one document through
        // different style sheets, so they describe the same calculation.
        report.GenResults(project, 1, "DREV v2.0", results);
        report.CreateReport(results, base + ".html", "DREV v2.0", "DREVDetailedEN.xslt");
        report.CreateReport(results, base + "Overview.html", "DREV v2.0", "DREVOverviewEN.xslt");
        project->Proj_Cases()->Item(1)->ResultFileName(base);
        project->Proj_Cases()->Item(1)->ResultOverviewFileName(base + "Overview");
        window->controller().CurrentProject = project;
        rules::state().CurCase = 1;
        // As after a calculation: the entry form's hand-over has closed the intro window.
        window->closeChildWindows();
        // Run last, once the project and the current case are in place, so that the main window
        // takes up the calculated state.
        window->controller().Form_Activate();
    }
    // Null while no window of that kind is open, and null again once it has been closed; callers
    // assert on it before using the window.
    QMdiSubWindow* child(ReportKind kind) const { return windows.reports()->subWindow(kind); }
    ReportWindowWidget* report(ReportKind kind) const {
        // Also null when the subwindow holds some other widget, so a test for null covers both
        // cases.
        return child(kind) ? qobject_cast<ReportWindowWidget*>(child(kind)->widget()) : nullptr;
    }

    integration::RecordingHost host;
    QtPrinterSystem printers;
    ShownEntryForms entryForms;
    ProgramWindows windows;
    std::unique_ptr<MainWindow> window;
};

TEST_F(ProgramWindowsTest, ResultsShowBothReportsTiledAndRestoreMinimisedOnes) {
    calculatedSample();
    window->resize(1100, 860);
    window->controller().mnuOptionResults_Click();
    settle();
    ASSERT_TRUE(report(ReportKind::Detailed));
    ASSERT_TRUE(report(ReportKind::Overview));
    // Two windows open with one command, and the detailed report must end up in front; the same is
    // expected after the restore further down.
    EXPECT_EQ(window->mdiArea().activeSubWindow(), child(ReportKind::Detailed));
    // The caption follows the report's title.
    for (ReportKind kind : {ReportKind::Detailed, ReportKind::Overview}) {
        // The title belongs to the loaded page, so loading is waited for first. The settle after
        // it lets the subwindow's caption catch up before the two are compared.
        ASSERT_TRUE(report(kind)->waitUntilLoaded());
        settle();
        const QString title = report(kind)->title();
        EXPECT_FALSE(title.isEmpty());
        EXPECT_EQ(child(kind)->windowTitle(), title);
    }
    EXPECT_NE(report(ReportKind::Detailed)->pageText().indexOf("Brackish well water"), -1);
    // (The picture of the report windows comes from the program itself: the journey of two cases.)

    for (ReportKind kind : {ReportKind::Detailed, ReportKind::Overview}) child(kind)->showMinimized();
    settle();
    // The same command a second time, now with both windows minimised: it has to restore them and
    // lay them out again, not just activate one.
    window->controller().mnuOptionResults_Click();
    settle();
    const QRect detailed = child(ReportKind::Detailed)->geometry();
    const QRect overview = child(ReportKind::Overview)->geometry();
    EXPECT_FALSE(child(ReportKind::Detailed)->isMinimized());
    EXPECT_FALSE(child(ReportKind::Overview)->isMinimized());
    EXPECT_FALSE(detailed.intersects(overview)) << detailed.top() << " " << detailed.bottom() << " " << overview.top();
    // The smallest rectangle around both windows lies inside the viewport, so neither sticks out
    // at any edge.
    EXPECT_TRUE(window->mdiArea().viewport()->rect().contains(detailed.united(overview)));
    EXPECT_EQ(window->mdiArea().activeSubWindow(), child(ReportKind::Detailed));

    // Closing the overview unloads it: Results loads it again.
    child(ReportKind::Overview)->close();
    settle();
    // A closed report window is gone, not hidden, which is why the next command has to build it
    // again and load the file from its starting address.
    EXPECT_FALSE(child(ReportKind::Overview));
    window->controller().mnuOptionResults_Click();
    settle();
    ASSERT_TRUE(report(ReportKind::Overview));
    EXPECT_EQ(report(ReportKind::Overview)->controller().StartingAddress,
              (files.path() / "Brackish well water01Overview.html").string());
}

TEST_F(ProgramWindowsTest, ReportToolbarGoesBackForwardAndHome) {
    calculatedSample();
    window->controller().mnuOptionResults_Click();
    settle();
    ReportWindowWidget* detailed = report(ReportKind::Detailed);
    ASSERT_TRUE(detailed);
    ASSERT_TRUE(detailed->waitUntilLoaded());
    const QUrl home = detailed->location();
    // Going to a second page gives the window a history; without it there would be nothing for
    // Back to return to.
    detailed->Navigate((files.path() / "Brackish well water01Overview.html").string());
    ASSERT_TRUE(detailed->waitUntilLoaded());
    settle();
    auto trigger = [&](const char* key) {
        // Each step waits for the page and then for the events that follow it, since the location
        // and the state of the buttons are compared right after.
        detailed->toolbar().findChild<QAction*>(key)->trigger();
        detailed->waitUntilLoaded();
        settle();
    };
    // trigger() on a disabled action does nothing, so a Back that was never enabled is reported
    // here and not as a puzzling location below.
    ASSERT_TRUE(detailed->toolbar().findChild<QAction*>("Back")->isEnabled());
    trigger("Back");
    EXPECT_EQ(detailed->location(), home);
    trigger("Forward");
    EXPECT_NE(detailed->location(), home);
    trigger("Home");
    EXPECT_EQ(detailed->location(), home);
    EXPECT_EQ(child(ReportKind::Detailed)->windowTitle(), detailed->title());
}

// Runs the event loop, waiting for events as the program does, until `condition` holds;
// false after `seconds`.
bool settleUntil(const std::function<bool()>& condition, int seconds = 120) {
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the first wait, so one that already holds costs no time. The
    // limit is looked at between waits: the default of 120 seconds is 120000 on the millisecond
    // clock.
    while (!condition()) {
        if (clock.elapsed() > seconds * 1000) return false;
        // A short event loop of 20 ms lets the thread sleep until something arrives, where calling
        // processEvents over and over would keep the processor busy.
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

TEST_F(ProgramWindowsTest, ReportPagesAreMadeReadyInTheBackgroundAndKeptWithoutTheirPast) {
    // Made ready once the program waits for the user, before any report is asked for.
    windows.prepareReportWindows();
    ReportViewPool& pool = windows.reports()->pool();
    // The pages are made ready while the event loop runs, so this has to wait; reading the count
    // at once could find the pool half filled.
    ASSERT_TRUE(settleUntil([&] { return pool.warm(); }));
    EXPECT_EQ(pool.readyPages(), ReportViewPool::kKept);
    QWidget* kept = window->findChild<QWidget*>("keptReportViews");
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->isVisible());
    // Only the direct children are the pages themselves. Their addresses are remembered, because
    // the test later proves reuse by finding the very same widgets inside the report windows.
    const QList<QWidget*> ready = kept->findChildren<QWidget*>("keptReportView", Qt::FindDirectChildrenOnly);
    ASSERT_EQ(ready.size(), 2);

    // The Results command's windows show their reports in those pages.
    calculatedSample();
    window->controller().mnuOptionResults_Click();
    settle();
    for (ReportKind kind : {ReportKind::Detailed, ReportKind::Overview}) {
        ASSERT_TRUE(report(kind));
        QWidget* page = report(kind)->findChild<QWidget*>("brwWebBrowser");
        EXPECT_TRUE(ready.contains(page)) << "a new page for " << rules::main_window::ReportFormName(kind);
        ASSERT_TRUE(report(kind)->waitUntilLoaded());
        // Whatever the page showed while it was made ready must not be in its history, or Back
        // would lead the user to it.
        EXPECT_FALSE(report(kind)->toolbar().findChild<QAction*>("Back")->isEnabled());
    }
    // Both pages have moved into the report windows, so the pool is empty until those windows
    // close.
    EXPECT_EQ(pool.readyPages(), 0u);
    EXPECT_NE(report(ReportKind::Detailed)->pageText().indexOf("Brackish well water"), -1);

    // The detailed window goes to another page; the next run writes a new report in the
    // same file; both windows close (as before the entry form opens).
    ReportWindowWidget* detailed = report(ReportKind::Detailed);
    // Gives the page a past on purpose: the overview must show up neither in its history nor in
    // its text when it is used again.
    detailed->Navigate((files.path() / "Brackish well water01Overview.html").string());
    ASSERT_TRUE(detailed->waitUntilLoaded());
    {
        // The second run's report: its header tells it from the first (a report of the
        // project, as the program writes it).
        xml::Document second = drev::test::caseHeaderResult("Brackish well water", "1");
        // A sentence the first report does not have. Finding it later proves that the file was
        // read again and that no remembered copy was shown.
        second.selectSingleNode("/DREVresult/CaseHeader").appendTextElement("ProjectInformation", "The report of the second run");
        report::Report(dataFolder())
            .CreateReport(second, files.path() / "Brackish well water01.html", "DREV v2.0", "DREVDetailedEN.xslt");
    }
    window->closeChildWindows();
    // Closed windows give their pages back some time later, so the count is waited for; asking for
    // the results too early could get new pages and miss what is tested.
    ASSERT_TRUE(settleUntil([&] { return pool.readyPages() == ReportViewPool::kKept; }));

    // Results again: the kept pages show the new report from its start, nothing before it,
    // nothing of what they showed.
    window->controller().mnuOptionResults_Click();
    settle();
    for (ReportKind kind : {ReportKind::Detailed, ReportKind::Overview}) {
        ASSERT_TRUE(report(kind));
        EXPECT_TRUE(ready.contains(report(kind)->findChild<QWidget*>("brwWebBrowser")));
        ASSERT_TRUE(report(kind)->waitUntilLoaded());
        EXPECT_FALSE(report(kind)->toolbar().findChild<QAction*>("Back")->isEnabled());
        // Back and Forward must both be off: a page that had only been sent back to its start
        // would still offer Forward.
        EXPECT_FALSE(report(kind)->toolbar().findChild<QAction*>("Forward")->isEnabled());
    }
    const QString text = report(ReportKind::Detailed)->pageText();
    EXPECT_NE(text.indexOf("The report of the second run"), -1) << text.left(300).toStdString();
    // indexOf gives -1 when the text is not found, so this expects the overview's heading to be
    // absent.
    EXPECT_EQ(text.indexOf("Design overview"), -1) << "nothing of the overview it showed";
    EXPECT_EQ(child(ReportKind::Detailed)->windowTitle(), "Detailed design report – Brackish well water, case 1");
    EXPECT_EQ(report(ReportKind::Detailed)->location(),
              QUrl::fromLocalFile(QString::fromStdString((files.path() / "Brackish well water01.html").string())));
}

TEST_F(ProgramWindowsTest, PrintResultsWritesThePdfWhoseFirstPageShowsTheReportHeader) {
    calculatedSample();
    window->controller().mnuOptionResults_Click();
    settle();
    // The print dialog: accepted as it opens.
    int dialogs = 0;
    // Put in place before the click, because the print dialog holds up the command until it is
    // answered. Only a print dialog is accepted and counted; for any other modal window the
    // callback returns false.
    ModalAnswers answers([&](QWidget& modal) {
        if (auto* dialog = qobject_cast<QPrintDialog*>(&modal)) {
            ++dialogs;
            dialog->accept();
            return true;
        }
        return false;
    });
    window->controller().state.userClicked({"mnuFilePrint", -1});
    settle();
    EXPECT_EQ(dialogs, 1);
    const QString pdf = QString::fromStdString((files.path() / "Brackish well water01.pdf").string());
    ASSERT_TRUE(QFileInfo::exists(pdf));
    // The first 19 characters are left out of the comparison and the rest must match exactly.
    // substr throws std::out_of_range if the text is shorter than that.
    EXPECT_EQ(window->controller().state.text("Status").substr(19), " - Print job submitted.");

    // The first page as text, and as a picture whose top holds the header.
    QProcess text;
    text.start("pdftotext", {"-f", "1", "-l", "1", "-layout", pdf, "-"});
    // waitForFinished also returns false when the program could not be started, hence the hint
    // about the package. The limit of 300000 ms is five minutes.
    ASSERT_TRUE(text.waitForFinished(300000)) << "pdftotext (poppler-utils) is needed";
    const QString firstPage = QString::fromUtf8(text.readAllStandardOutput());
    // The report's header: its heading, the project (its name wraps in its column) and the analyst.
    for (const char* header : {"Detailed design report", "Brackish well", "Ana Ruiz"})
        EXPECT_NE(firstPage.indexOf(header), -1) << header << "\n" << firstPage.left(600).toStdString();

    const QString picture = QString::fromStdString((files.path() / "page").string());
    QProcess render;
    // With -singlefile the tool adds no page number to the name, so "page" becomes "page.png", the
    // file read below.
    render.start("pdftoppm", {"-f", "1", "-l", "1", "-r", "90", "-png", "-singlefile", pdf, picture});
    ASSERT_TRUE(render.waitForFinished(300000)) << "pdftoppm (poppler-utils) is needed";
    const QImage page(picture + ".png");
    ASSERT_FALSE(page.isNull());
    int inked = 0;
    // Counts the dark pixels in the top fifth. An A4 page at 90 dots per inch is about 1052 pixels
    // high, so roughly the first 210 rows are looked at.
    for (int y = 0; y < page.height() / 5; ++y)
        for (int x = 0; x < page.width(); ++x) inked += qGray(page.pixel(x, y)) < 128;
    EXPECT_GT(inked, 200);   // the header's text in the top fifth of the page
    // (The picture of a printed page comes from the program itself: the journey of two cases.)
}

TEST_F(ProgramWindowsTest, PrintResultsWithoutAReportWindowSaysSo) {
    calculatedSample();
    std::string message;
    ModalAnswers answers([&](QWidget& modal) {
        message = messageText(modal);
        // The cast is unchecked and relies on the message box being the only modal window this
        // command opens here.
        static_cast<QMessageBox&>(modal).button(QMessageBox::Ok)->click();
        return true;
    });
    window->controller().state.userClicked({"mnuFilePrint", -1});
    settle();
    EXPECT_EQ(message, "There is no report to print: open the results of a calculated case first.");
}

TEST(PdfPrinter, PrintsOnThePaperOfTheUsersLocaleWithABrowsersMargins) {
    // This test runs without the fixture, so it has to see to the Qt application itself before it
    // uses a printer.
    drev::test::qtApp();
    struct Case {
        const char* locale;
        QPageSize::PageSizeId paper;
    };
    // The default locale belongs to the whole process and is put back at the end. The checks in
    // the loop are EXPECT and not ASSERT, so a failure cannot leave the function before that
    // happens.
    const QLocale before;
    for (const Case& c : {Case{"en_US", QPageSize::Letter}, Case{"de_DE", QPageSize::A4}, Case{"en_GB", QPageSize::A4}}) {
        QLocale::setDefault(QLocale(c.locale));   // the user's locale
        QPrinter printer(QPrinter::HighResolution);
        // The settings are given as device, orientation and copies.
        ConfigurePrinter(printer, {QtPrinterSystem::kPdfPrinter, 1, 1});
        EXPECT_EQ(printer.pageLayout().pageSize().id(), c.paper) << c.locale;
        const QMarginsF margins = printer.pageLayout().margins(QPageLayout::Millimeter);
        EXPECT_NEAR(margins.left(), 10, 0.01) << c.locale;   // mm
        EXPECT_NEAR(margins.top(), 10, 0.01) << c.locale;
    }
    QLocale::setDefault(before);
}

TEST_F(ProgramWindowsTest, PrintOptionsDialogGivesBackTheCopiesChosenInIt) {
    QtPrinterDialog dialog(window.get());
    ModalAnswers answers([&](QWidget& modal) {
        auto* print = qobject_cast<QPrintDialog*>(&modal);
        if (!print) return false;
        EXPECT_EQ(print->windowTitle(), "Print Options");
        // The dialog opens with the preset copies.
        QSpinBox* copies = nullptr;
        // The box is found by its value, not by a name, which is why the test presets 2 copies: a
        // count of 1 would be easier to confuse with another spin box.
        for (QSpinBox* box : print->findChildren<QSpinBox*>())
            if (box->value() == 2) copies = box;
        EXPECT_TRUE(copies);
        if (copies) copies->setValue(3);
        // Taken from inside the callback, while the dialog is still open; after accept() there
        // would be no dialog left to draw over the window.
        savePicture(*window, "print_options.png");
        print->accept();
        return true;
    });
    // Does not return until the callback above has accepted the dialog. The result tests false
    // when no choice was made, so it is asserted before it is read.
    const auto chosen = dialog.Show({QtPrinterSystem::kPdfPrinter, 1, 2});
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->deviceName, QtPrinterSystem::kPdfPrinter);
    EXPECT_EQ(chosen->copies, 3);
    EXPECT_EQ(chosen->orientation, 1);
}

// The print dialog's "..." beside its output file takes a typed name with double quotes
// as it stands (Qt's own file dialog took the quoted part alone), and the file is printed
// as PDF.
TEST_F(ProgramWindowsTest, PrintDialogsOutputFileTakesATypedNameAsItStands) {
    QTemporaryDir folder;
    QPrinter printer(QPrinter::HighResolution);
    ConfigurePrinter(printer, {QtPrinterSystem::kPdfPrinter, 1, 1});
    // The output file has a folder of its own, and the name typed later has no path, so the
    // expected result is that name inside this folder.
    printer.setOutputFileName(folder.filePath("report.pdf"));
    QPrintDialog dialog(&printer, window.get());
    BrowseOutputFileAsTyped(dialog);
    auto* browse = dialog.findChild<QAbstractButton*>("fileBrowser");
    auto* field = dialog.findChild<QLineEdit*>("filename");
    ASSERT_TRUE(browse && field) << "the print dialog's output file and its button";
    // browse->click() does not return until the file dialog closes, so the typing has to come from
    // a timer that fires in the dialog's own event loop.
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* name = files ? files->findChild<QLineEdit*>("fileNameEdit") : nullptr;
        // The timer fires every 5 ms and may come before the file dialog is up; such a turn does
        // nothing and the next one tries again.
        if (!name || !files->isVisible()) return;
        // Stopped before Enter is sent, so the name is typed and confirmed only once even if
        // closing the dialog handles more events.
        timer.stop();
        name->setText("My \"best\" report.pdf");
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(name, &enter);
    });
    timer.start(5);
    browse->click();
    EXPECT_EQ(field->text().toStdString(), folder.filePath("My \"best\" report.pdf").toStdString());
}

TEST_F(ProgramWindowsTest, AutoTileMenuEntryTogglesItsCheckMark) {
    QAction* autoTile = window->findChild<QAction*>("mnuAutoTileonResize");
    ASSERT_TRUE(autoTile);
    // The starting state comes from the settings, so the test compares with what it found and
    // toggles twice, ending where it began.
    const bool before = autoTile->isChecked();
    autoTile->trigger();
    EXPECT_EQ(autoTile->isChecked(), !before);
    EXPECT_EQ(window->controller().state.at("mnuAutoTileonResize").value != 0, !before);
    autoTile->trigger();
    EXPECT_EQ(autoTile->isChecked(), before);
}

TEST_F(ProgramWindowsTest, WebLinkOpensTheHelpIndexAtWorldWideWebAndOnlyWebAddressesLeaveIt) {
    window->controller().state.userClicked({"mnuHelpWebsite", -1});
    settle();
    HelpWindow* help = windows.helpWindow();
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->tabs().currentIndex(), 1);
    EXPECT_EQ(help->indexField().text(), "World Wide Web");
    ASSERT_TRUE(help->indexList().currentItem());
    EXPECT_EQ(help->indexList().currentItem()->text(), "World Wide Web");

    std::vector<QString> opened;
    // Takes the place of opening a browser, so the test can note the addresses without anything
    // leaving the program.
    help->openWebAddress = [&](const QUrl& address) { opened.push_back(address.toString()); };
    const QUrl page = help->page().source();
    help->followLink(QUrl("https://drev.marsk.example/"));
    // This address and the next two must neither be opened nor change the page shown: a local
    // file, a script and a relative path that climbs out of the folder.
    help->followLink(QUrl("file:///etc/passwd"));
    help->followLink(QUrl("javascript:alert(1)"));
    help->followLink(QUrl("../../secret.html"));
    EXPECT_EQ(opened, std::vector<QString>{"https://drev.marsk.example/"});
    EXPECT_EQ(help->page().source(), page);

    // Contents (F1) and Search open the same window on their tabs.
    window->controller().state.userClicked({"mnuHelpContents", -1});
    EXPECT_EQ(help->tabs().currentIndex(), 0);
    EXPECT_GE(help->contents().count(), 10);
    window->controller().state.userClicked({"mnuHelpSearch", -1});
    EXPECT_EQ(help->tabs().currentIndex(), 2);
    help->searchField().setText("PDF");
    // Setting the text does not start a search; the signal Enter would send is emitted by hand.
    emit help->searchField().returnPressed();
    ASSERT_EQ(help->searchResults().count(), 1);
    EXPECT_EQ(help->searchResults().item(0)->text(), "Printing");
    help->resize(900, 560);
    // Back to the index tab, so the picture shows that tab and not the search just made.
    window->controller().state.userClicked({"mnuHelpWebsite", -1});
    if (!screenshotFolder().isEmpty()) {
        EXPECT_TRUE(saveScreenshot(*help, screenshotFolder() + "/help_window.png"));
    }
}

TEST_F(ProgramWindowsTest, PreferencesWindowShowsTheSettingsAndEnterStoresThem) {
    // A user whose name was never stored, as on a first start.
    rules::SetRegistryValue(rules::kMainSection, "User Name", "");
    // The fixture has already loaded the settings with a name, so they are loaded again for the
    // emptied one to count.
    rules::LoadSettings();
    PreferencesDialog dialog(true, window.get());
    dialog.show();
    settle();
    namespace controls = rules::main_window::preferences_window;
    // objectNameOf turns the rules' name of a control into the widget's object name, so the test
    // uses the same mapping as the binder.
    auto* folder = dialog.findChild<QLineEdit*>(gui::FormBinder::objectNameOf(controls::ProjectFolder));
    EXPECT_EQ(folder->text().toStdString(), files.path().string());
    auto* language = dialog.findChild<QComboBox*>(gui::FormBinder::objectNameOf(controls::ReportLanguage));
    EXPECT_EQ(language->currentText(), "EN - English");
    auto* printer = dialog.findChild<QComboBox*>(gui::FormBinder::objectNameOf(controls::Printer));
    EXPECT_EQ(printer->currentText(), QtPrinterSystem::kPdfPrinter);
    EXPECT_FALSE(dialog.findChild<QCheckBox*>("chkHideStartWelcom")->isChecked());
    EXPECT_EQ(dialog.findChild<QLabel*>(gui::FormBinder::objectNameOf(controls::Hint))->text(),
              "Please enter your name and  company's name, then click enter.");

    auto* name = dialog.findChild<QLineEdit*>(gui::FormBinder::objectNameOf(controls::UserName));
    name->setText("Ana Ruiz");
    // QLineEdit sends textEdited only for typing, not for setText, so it is emitted here; the
    // check below then sees the name reach the rules' state.
    emit name->textEdited(name->text());
    EXPECT_EQ(dialog.controller().state.text(controls::UserName), "Ana Ruiz");
    // The box asks to hide the welcome window, while the setting says whether to show it: ticking
    // it must store "False" below.
    dialog.findChild<QCheckBox*>("chkHideStartWelcom")->click();
    EXPECT_EQ(dialog.controller().state.at("chkHideStartWelcom").value, 1);
    if (!screenshotFolder().isEmpty()) {
        EXPECT_TRUE(saveScreenshot(dialog, screenshotFolder() + "/preferences.png"));
    }

    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Sent to the name field, where a user would press Enter; the dialog has to take it as its
    // confirmation.
    QCoreApplication::sendEvent(name, &enter);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(rules::GetRegistryValue(rules::kMainSection, "User Name", ""), "Ana Ruiz");
    EXPECT_EQ(rules::GetRegistryValue(rules::kMainSection, "Show Welcome", ""), "False");
}

TEST_F(ProgramWindowsTest, PreferencesEscapeStoresNothing) {
    PreferencesDialog dialog(true, window.get());
    dialog.show();
    settle();
    auto* name = dialog.findChild<QLineEdit*>(gui::FormBinder::objectNameOf(rules::main_window::preferences_window::UserName));
    name->setText("Someone Else");
    emit name->textEdited(name->text());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Goes to the dialog itself, whose key handling turns Escape into a rejection.
    QCoreApplication::sendEvent(&dialog, &escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // The default "(none)" differs from both names, so a setting that had been removed would also
    // fail here.
    EXPECT_EQ(rules::GetRegistryValue(rules::kMainSection, "User Name", "(none)"), "Ana Ruiz");
    EXPECT_EQ(rules::state().UserName, "Ana Ruiz");
}

TEST_F(ProgramWindowsTest, WelcomeWindowClosedByTheUserStartsANewProject) {
    rules::main_window::ProcessLauncher launcher;
    WelcomeDialog dialog(window->controller(), launcher, window.get());
    dialog.show();
    settle();
    EXPECT_TRUE(dialog.text().toPlainText().startsWith("Welcome to DREV 2.0\n\nRead me Information"));
    EXPECT_FALSE(dialog.findChild<QPushButton*>("btnImportExisting")->isEnabled());
    EXPECT_EQ(dialog.findChild<QPushButton*>("btnCreateNew")->text(), "&Create a New Project");
    EXPECT_FALSE(dialog.findChild<QCheckBox*>("chkStartWelcom")->isChecked());
    if (!screenshotFolder().isEmpty()) {
        EXPECT_TRUE(saveScreenshot(dialog, screenshotFolder() + "/welcome.png"));
    }
    const int before = entryForms.shown;
    // Takes the path of the window's close control: closeEvent asks the rules, which open the
    // entry form for a new project. The count is compared with the one before, so an entry form
    // shown earlier would not matter.
    dialog.close();
    settle();
    EXPECT_EQ(entryForms.shown, before + 1);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(window->controller().CurrentProject->Proj_Cases()->Count(), 1);
}

TEST_F(ProgramWindowsTest, WelcomeOpenButtonHandsOverToTheOpenCommand) {
    rules::main_window::ProcessLauncher launcher;
    WelcomeDialog dialog(window->controller(), launcher, window.get());
    dialog.show();
    settle();
    bool asked = false;
    ModalAnswers answers([&](QWidget& modal) {
        // The project file dialog: cancelled.
        if (auto* fileDialog = qobject_cast<QDialog*>(&modal); fileDialog && fileDialog != &dialog) {
            asked = true;
            fileDialog->reject();
            return true;
        }
        return false;
    });
    // The click runs the open command, whose file dialog is modal. The callback leaves out the
    // welcome dialog by its address, since that is a QDialog too and would otherwise be rejected
    // itself.
    dialog.findChild<QPushButton*>("btnOpenExisting")->click();
    settle();
    EXPECT_TRUE(asked);
    // Accepted although the file dialog was cancelled: the rules hide the welcome window when they
    // hand over, and onHide always ends it with this result.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
}  // namespace drev::gui::testing
