// The report windows over several runs: the program keeps the windows' pages between
// windows (the browser engine starts once, in the background), yet each window shows the
// report it was opened for — after a second run of the same case (the same files with
// new numbers), after closing the windows and Results, after a case switch — never the
// page it showed before, starts its history with its report, goes Home to it, and Print
// Results prints it.
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTest>
#include <QToolBar>

#include "drev/rules/form/case_controls.h"
#include "drev/rules/form/configuration_controls.h"
#include "journey_steps.h"
#include "drev/gui/windows/report_window.h"

namespace drev::program::journeys {
namespace {

constexpr const char* kProject = "Brackish well water";

// The report window of that name ("frmResults", "frmOverview") shown in the main window.
gui::ReportWindowWidget* reportWindow(const char* name) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() != "MDIDrev") continue;
        for (QMdiSubWindow* child : top->findChild<QMdiArea*>()->subWindowList())
            if (child->isVisible() && child->widget() && child->widget()->objectName() == name)
                return qobject_cast<gui::ReportWindowWidget*>(child->widget());
    }
    return nullptr;
}

// What a report window shows, as the browser reads its page (asked again when the browser
// does not answer at once: on a busy computer it may keep a request waiting).
ReportText shownText(Driver& drev, const char* name) {
    std::string state;
    for (int attempt = 0; attempt < 12; ++attempt) {
        const std::string text = drev.gui([&] {
            gui::ReportWindowWidget* window = reportWindow(name);
            if (!window) return std::string();
            state = window->location().toString().toStdString() + (window->loading() ? " (loading)" : "");
            return window->pageText(10000).simplified().toStdString();
        });
        if (!text.empty()) return {text};
    }
    throw JourneyFailure(std::string(name) + " shows no report; it shows \"" + state + "\"");
}

// The pass recovery that both report windows show, % (the same number in both, else NaN).
double shownRecovery(Driver& drev) {
    const double detailed = shownText(drev, "frmResults").numberAfter("Pass recovery");
    const double overview = shownText(drev, "frmOverview").numberAfter("Pass recovery");
    return detailed == overview ? detailed : std::nan("");
}

bool toolbarButtonEnabled(Driver& drev, const char* window, const char* key) {
    return drev.gui([&] {
        gui::ReportWindowWidget* shown = reportWindow(window);
        return shown && shown->toolbar().findChild<QAction*>(key)->isEnabled();
    });
}

// The report window closed as a user closes a child window: Ctrl+F4.
void closeReportWindow(Driver& drev, const char* name) {
    drev.act([name] {
        if (gui::ReportWindowWidget* window = reportWindow(name)) {
            auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
            frame->mdiArea()->setActiveSubWindow(frame);
            QTest::keyClick(frame, Qt::Key_F4, Qt::ControlModifier);
        }
    });
    drev.waitUntil([name] { return reportWindow(name) == nullptr; }, std::string(name) + " to close");
}

// A new pass recovery typed on the Configuration tab and Calculation > Run.
void runWithRecovery(Driver& drev, const Widget& form, const std::string& recovery) {
    drev.showTab(form, "Configuration");
    drev.type(drev.child(form, rules::form::configuration_tab::Recovery), recovery);
    drev.click(drev.child(form, rules::form::configuration_tab::PassList));
    drev.menu(form, {"mnuCal", "mnuCalRun"});
}

}  // namespace

TEST(Journey, ReportWindowsShowTheReportOfEachRunNeverAnEarlierPage) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());
    const fs::path pdf = home.projects() / (std::string(kProject) + "01.pdf");

    home.start({sample.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        auto shown = runFromConfiguration(drev, form);
        EXPECT_EQ(shown.first, detailedReport(home.projects(), kProject, 1));
        EXPECT_NEAR(shownRecovery(drev), 75.0, 0.006);

        // The same case again with another recovery: the same report files, new numbers.
        drev.menu(drev.mainWindow(), {"mnuOptions", "mnuOptionsEntry"});
        form = entryForm(drev);
        runWithRecovery(drev, form, "70");
        shown = drev.waitForReports();
        EXPECT_EQ(shown.first, detailedReport(home.projects(), kProject, 1));
        EXPECT_NEAR(shownRecovery(drev), 70.0, 0.006) << "the windows show the first run's report";
        for (const char* window : {"frmResults", "frmOverview"}) {
            EXPECT_FALSE(toolbarButtonEnabled(drev, window, "Back")) << window << ": a page before the report";
            EXPECT_FALSE(toolbarButtonEnabled(drev, window, "Forward")) << window;
        }

        // Both closed, then Results: the report from its start, nothing before it.
        closeReportWindow(drev, "frmOverview");
        closeReportWindow(drev, "frmResults");
        EXPECT_TRUE(drev.reportWindowFiles().empty());
        drev.menu(drev.mainWindow(), {"mnuOptions", "mnuOptionResults"});
        drev.waitForReports();
        EXPECT_NEAR(shownRecovery(drev), 70.0, 0.006);
        EXPECT_FALSE(toolbarButtonEnabled(drev, "frmResults", "Back"));
        EXPECT_EQ(drev.windowTitle(drev.child(drev.mainWindow(), "frmResults")),
                  drev.gui([] { return reportWindow("frmResults")->title().toStdString(); }));

        // Home shows the window's report again.
        drev.act([] { reportWindow("frmResults")->toolbar().findChild<QAction*>("Home")->trigger(); });
        drev.waitForReports();
        EXPECT_NEAR(shownText(drev, "frmResults").numberAfter("Pass recovery"), 70.0, 0.006);

        // A second case at 65 %, then case 1 from the File menu: each case's report.
        drev.menu(drev.mainWindow(), {"mnuOptions", "mnuOptionsEntry"});
        form = entryForm(drev);
        drev.click(drev.child(form, rules::form::entry_window::AddCaseButton));
        EXPECT_EQ(answerMessage(drev, "Yes"), "Carry over all water data?");
        runWithRecovery(drev, form, "65");
        shown = drev.waitForReports();
        EXPECT_EQ(shown.first, detailedReport(home.projects(), kProject, 2));
        EXPECT_NEAR(shownRecovery(drev), 65.0, 0.02);   // the engine meets a recovery within 0.01 %
        drev.menu(drev.mainWindow(), {"mnuFile", "mnuPCase_0"});
        shown = drev.waitForReports();
        EXPECT_EQ(shown.first, detailedReport(home.projects(), kProject, 1));
        EXPECT_NEAR(shownRecovery(drev), 70.0, 0.006) << "case 1 shows case 2's report";

        // Print Results prints the active window's report: case 1's.
        printResults(drev, pdf);
        exitProgram(drev, "No");
    });
    QProcess text;
    text.start("pdftotext", {"-layout", QString::fromStdString(pdf.string()), "-"});
    ASSERT_TRUE(text.waitForFinished(300000)) << "pdftotext (poppler-utils) is needed";
    const ReportText printed{QString::fromUtf8(text.readAllStandardOutput()).simplified().toStdString()};
    EXPECT_NEAR(printed.numberAfter("Pass recovery"), 70.0, 0.006);
}

}  // namespace drev::program::journeys
