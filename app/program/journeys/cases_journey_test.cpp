// Cases: a copy of the sample's case added with its water data, its recovery changed,
// both cases calculated, and the File menu's case list switching between them, each case
// showing its own reports.
#include <QApplication>

#include <cstdlib>

#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/form/case_controls.h"
#include "journey_steps.h"

namespace drev::program::journeys {
namespace {

constexpr const char* kCasesProject = "Brackish well water";

// The pass recovery of a case's detailed report, %.
double passRecovery(const fs::path& report) { return readReport(report).numberAfter("Pass recovery"); }

}  // namespace

TEST(Journey, TwoCasesEachWithItsReports) {
    Home home;
    earlierStart(home);
    home.setScreen(1366, 768);   // a laptop's: the user's guide's picture of the report windows
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());
    const fs::path firstCase = detailedReport(home.projects(), kCasesProject, 1);
    const fs::path secondCase = detailedReport(home.projects(), kCasesProject, 2);

    home.start({sample.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        // Add: a copy of the case shown, with its water data.
        drev.click(drev.child(form, rules::form::entry_window::AddCaseButton));
        EXPECT_EQ(answerMessage(drev, "Yes"), "Carry over all water data?");
        EXPECT_EQ(drev.text(drev.child(form, rules::form::entry_window::CaseList)), "2");
        drev.showTab(form, "Configuration");
        EXPECT_EQ(drev.text(drev.child(form, rules::form::configuration_tab::FeedFlow)), "200.00") << "the copy's feed flow";
        drev.type(drev.child(form, rules::form::configuration_tab::Recovery), "70");   // recovery, %
        drev.click(drev.child(form, rules::form::configuration_tab::PassList));
        drev.menu(form, {"mnuCal", "mnuCalRun"});
        auto shown = drev.waitForReports();
        EXPECT_EQ(shown.first, secondCase);

        // Case 1 through the File menu's list, calculated from the entry form.
        drev.menu(drev.mainWindow(), {"mnuFile", "mnuPCase_0"});
        drev.menu(drev.mainWindow(), {"mnuOptions", "mnuOptionsEntry"});
        form = entryForm(drev);
        EXPECT_EQ(drev.text(drev.child(form, rules::form::entry_window::CaseList)), "1");
        shown = runFromConfiguration(drev, form);
        EXPECT_EQ(shown.first, firstCase);
        EXPECT_EQ(shown.second, overviewReport(home.projects(), kCasesProject, 1));

        // Switching cases shows each case's reports; so does Results.
        drev.menu(drev.mainWindow(), {"mnuFile", "mnuPCase_1"});
        shown = drev.waitForReports();
        EXPECT_EQ(shown.first, secondCase);
        EXPECT_EQ(shown.second, overviewReport(home.projects(), kCasesProject, 2));
        drev.menu(drev.mainWindow(), {"mnuFile", "mnuPCase_0"});
        drev.menu(drev.mainWindow(), {"mnuOptions", "mnuOptionResults"});
        shown = drev.waitForReports();
        EXPECT_EQ(shown.first, firstCase);
        documentationPicture(drev, "report_windows.png");
        if (std::getenv("DREV_SCREENSHOT_DIR")) {
            const fs::path pdf = home.projects() / (std::string(kCasesProject) + "01.pdf");
            printResults(drev, pdf);
            documentationPrintedPage(pdf, "report_printed_page.png");
        }
        exitProgram(drev, "No");
    });
    EXPECT_NEAR(passRecovery(firstCase), 75.0, 0.006);
    EXPECT_NEAR(passRecovery(secondCase), 70.0, 0.006);
    EXPECT_NEAR(readReport(secondCase).numberAfter("Pass permeate flow"), 0.70 * 200, 0.006);
}

// The case shown removed from the entry form's menu while the focus stays in the flux
// field (the seawater sample's 14.32 is its flux rounded): leaving that field afterwards,
// with a click into another, writes nothing into the case then shown — it changed case 1's
// permeate flow from 613.24 to 613.04 (found by a walk). Three rounds: whether the field
// hears of its focus again before the removed case's successor is shown depends on when
// the window is activated after the question closes.
TEST(Journey, RemovingTheCaseShownChangesNoOtherCase) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("seawater.drev", home.projects());
    const fs::path saved = home.projects() / "one case.drev";

    home.start({sample.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        drev.showTab(form, "Configuration");
        const Widget permeateFlow = drev.child(form, rules::form::configuration_tab::PermeateFlow);
        const Widget flux = drev.child(form, rules::form::configuration_tab::AverageFlux);
        const std::string permeateOfCase1 = drev.text(permeateFlow), fluxOfCase1 = drev.text(flux);
        for (int round = 1; round <= 3; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            drev.menu(form, {"mnuFile", "mnuOptCase", "mnuOptCaseAdd"});
            EXPECT_EQ(answerMessage(drev, "Yes"), "Carry over all water data?");
            drev.enter(flux, "10");   // case 2 differs from case 1
            ASSERT_EQ(drev.text(flux), "10.00");
            drev.click(flux);
            drev.menu(form, {"mnuFile", "mnuOptCase", "mnuOptCaseDelete"});
            EXPECT_EQ(answerMessage(drev, "Yes"), "Are you sure you want to delete case #2?");
            EXPECT_EQ(drev.text(flux), fluxOfCase1);
            const Widget stageNumber = drev.child(form, rules::form::configuration_tab::StageNumber);
            drev.click(stageNumber);
            drev.leave(stageNumber);
            EXPECT_EQ(drev.text(permeateFlow), permeateOfCase1);
            EXPECT_EQ(drev.text(flux), fluxOfCase1);
        }
        drev.menu(form, {"mnuFile", "mnuFileSaveAs"});
        drev.fileDialog(saved);
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    for (const std::string& difference : differingValues(sample, saved))
        EXPECT_EQ(difference.find("tblDREVSysPasses"), std::string::npos) << difference;
}

}  // namespace drev::program::journeys
