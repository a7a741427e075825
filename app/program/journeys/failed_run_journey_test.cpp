// Failed calculations of a project in °F, each run three times: an impossible design (a
// back pressure of 3000 psig on both stages, which the entry form and the run's checks
// take: no pump overcomes it, so the feed pump misses its set point and the case gives no
// permeate), and reports that cannot be written (the settings of an earlier version ask for a report language
// whose stylesheets are not installed).
// Each failure shows its message and leaves the entry form open; saved, the project holds
// everything the engineer entered as before the run, and the reports of the last good
// run stay on disk, unchanged.
#include <string>
#include <string_view>
#include <vector>

#include "drev/rules/form/case_controls.h"
#include "drev/rules/form/configuration_controls.h"
#include "journey_steps.h"

namespace drev::program::journeys {
namespace {

constexpr const char* kBrackishProject = "Brackish well water";

// What a failed run may change in the file: the engine's results in the streams and
// pumps that the file keeps (the system's recovery, each pass's feed and permeate flows and
// pressures, each stage's feed flow, recovery and pump pressure) once the engine has
// written them back, the TDS of the feed (entered ion by ion: the sum of the ions of the
// blend the run's feed chemistry made, its hydroxide that of its pH), and the design date
// of the save. Everything else was entered.
bool isResult(const std::string& path) {
    static const char* const results[] = {
        "tblDREVCases[1]/Recovery",        "tblDREVSysPasses[1]/Perm_Flow",     "tblDREVSysPasses[1]/Feed_Flow",
        "tblDREVSysPasses[1]/Feed_Pressure", "tblDREVSysPasses[1]/Exit_Pressure", "tblDREVCases[1]/TDS",
        "/Design_Date"};
    for (const char* result : results)
        if (path.size() >= std::string_view(result).size() && path.ends_with(result)) return true;
    for (const char* stageResult : {"/Recovery", "/Feed_Flow", "/PumpPressure"})
        if (path.find("/tblDREVSysStages[") != std::string::npos && path.ends_with(stageResult)) return true;
    return false;
}

std::vector<std::string> enteredValuesThatDiffer(const fs::path& before, const fs::path& after) {
    std::vector<std::string> changed;
    for (const std::string& difference : differingValues(before, after))
        if (!isResult(difference.substr(0, difference.find(" = ")))) changed.push_back(difference);
    return changed;
}

}  // namespace

TEST(Journey, FailedCalculationsLeaveTheEnteredProject) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());
    const fs::path calculated = home.projects() / "calculated.drev";
    const fs::path impossible = home.projects() / "impossible.drev";
    const fs::path afterImpossible = home.projects() / "after impossible.drev";
    const fs::path detailed = detailedReport(home.projects(), kBrackishProject, 1);
    const fs::path overview = overviewReport(home.projects(), kBrackishProject, 1);
    std::string goodDetailed, goodOverview;

    home.start({sample.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        drev.showTab(form, "Project Info");
        drev.click(drev.child(form, rules::form::project_info_tab::FahrenheitOption));   // Fahrenheit
        runFromConfiguration(drev, form);
        drev.menu(drev.mainWindow(), {"mnuFile", "mnuFileSaveAs"});
        drev.fileDialog(calculated);
        goodDetailed = bytesOf(detailed);
        goodOverview = bytesOf(overview);

        drev.menu(drev.mainWindow(), {"mnuOptions", "mnuOptionsEntry"});
        form = entryForm(drev);
        enterImpossibleBackPressure(drev, form);
        drev.menu(form, {"mnuFile", "mnuFileSaveAs"});
        drev.fileDialog(impossible);
        for (int run = 1; run <= 3; ++run) {
            std::vector<std::string> notices;
            const std::string error = failingRun(drev, form, &notices);
            EXPECT_EQ(error.rfind("Case 1 gives no permeate:", 0), 0u) << "run " << run << ": " << error;
            // The pump's notice names the pass and its permeate flow, in the form's numbers
            // (it named "stage P1 S1", "stream 2" and 15 digits).
            ASSERT_EQ(notices.size(), 1u) << "run " << run;
            EXPECT_EQ(notices[0].rfind("Pass 1: the feed pump cannot bring the permeate flow up to its set point of "
                                       "150.00 gpm: at its highest pressure, 2,000 psig, the pass gives ",
                                       0),
                      0u)
                << notices[0];
            EXPECT_EQ(notices[0].find("stream"), std::string::npos) << notices[0];
            EXPECT_EQ(drev.text(drev.child(form, rules::form::configuration_tab::OperatingTemperature)), "77.0") << "run " << run;
        }
        drev.menu(form, {"mnuFile", "mnuFileSaveAs"});
        drev.fileDialog(afterImpossible);
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
        // (Judged here: the strings live in this process.)
        EXPECT_EQ(bytesOf(detailed), goodDetailed) << "the last good reports stay";
        EXPECT_EQ(bytesOf(overview), goodOverview);
    });
    EXPECT_EQ(enteredValuesThatDiffer(impossible, afterImpossible), std::vector<std::string>{});

    // An earlier version's settings: report language 2, whose stylesheets are not installed.
    home.writeSetting("Main", "Language", "2");
    const fs::path afterNoReport = home.projects() / "after no report.drev";
    const std::string detailedBefore = bytesOf(detailed), overviewBefore = bytesOf(overview);
    home.start({calculated.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        drev.showTab(form, "Configuration");
        for (int run = 1; run <= 3; ++run) {
            const std::string error = failingRun(drev, form);
            EXPECT_NE(error.find("DREVDetailedZH.xslt"), std::string::npos) << "the missing file named: " << error;
            EXPECT_EQ(drev.text(drev.child(form, rules::form::configuration_tab::OperatingTemperature)), "77.0") << "run " << run;
        }
        // Results still shows the reports of the last good run.
        drev.menu(form, {"mnuFile", "mnuExit"});
        drev.menu(drev.mainWindow(), {"mnuOptions", "mnuOptionResults"});
        const auto shown = drev.waitForReports();
        EXPECT_EQ(shown.first, detailed);
        EXPECT_EQ(shown.second, overview);
        // Saved under a new name, the project has no calculation of its own yet: the reports
        // stay calculated.drev's, and Results says so.
        drev.menu(drev.mainWindow(), {"mnuFile", "mnuFileSaveAs"});
        drev.fileDialog(afterNoReport);
        drev.menu(drev.mainWindow(), {"mnuOptions", "mnuOptionResults"});
        EXPECT_EQ(answerMessage(drev, "OK"),
                  "Results are not available. The reports on disk under this case's names were written for another "
                  "project file; calculating the case again makes this project's own reports.");
        exitProgram(drev, "No");
    });
    EXPECT_EQ(bytesOf(detailed), detailedBefore);
    EXPECT_EQ(bytesOf(overview), overviewBefore);
    // The same design calculated again: its results differ from the saved ones within the
    // engine's convergence (0.01 %).
    EXPECT_EQ(enteredValuesThatDiffer(calculated, afterNoReport), std::vector<std::string>{});
    for (const std::string& difference : differingValues(calculated, afterNoReport, 1e-4))
        EXPECT_NE(difference.find("Design_Date"), std::string::npos) << difference;
}

// A run refused for a back pressure that leaves nothing of the feed pump's pressure names
// the numbers as a user reads them: the seawater sample's drop in the plumbing, 5 psig, in
// bar with four significant digits, not "0.34473785" (found by a walk).
TEST(Journey, ARefusedRunNamesNumbersWithoutTheDigitsOfAConversion) {
    Home home;
    earlierStart(home);
    home.writeSetting("Main", "UnitIndex", "3");   // an engineer who works in m³/h and bar
    const fs::path sample = copySample("seawater.drev", home.projects());

    home.start({sample.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        drev.showTab(form, "Configuration");
        drev.enter(drev.child(form, rules::form::configuration_tab::FeedPressure), "25");
        drev.enter(drev.child(form, rules::form::configuration_tab::BackPressure), "75");
        EXPECT_EQ(failingRun(drev, form),
                  "The case cannot be calculated:\nCase 1, pass 1, stage 1: the back pressure 75 bar and the pressure "
                  "drop in the plumbing 0.3447 bar leave nothing of the 25 bar that the pumps give the stage to drive "
                  "permeate through its membranes.");
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
}

}  // namespace drev::program::journeys
