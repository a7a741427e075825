// A renamed project takes its reports along: the sample calculated, renamed, calculated
// again; the reports of the old name are gone, those of the new name are on disk and in the
// main window. A failed calculation after that leaves the reports of the new name as they
// were. A copy saved under the old name before keeps its case's report names: opened again,
// Results says that its reports are not available and choosing its case shows nothing.
#include "drev/rules/form/case_controls.h"
#include "journey_steps.h"

namespace drev::program::journeys {

TEST(Journey, ARenamedProjectReplacesItsOldReports) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());
    const fs::path oldDetailed = detailedReport(home.projects(), "Brackish well water", 1);
    const fs::path oldOverview = overviewReport(home.projects(), "Brackish well water", 1);
    const fs::path newDetailed = detailedReport(home.projects(), "Well 7", 1);
    const fs::path newOverview = overviewReport(home.projects(), "Well 7", 1);

    home.start({sample.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        EXPECT_EQ(runFromConfiguration(drev, form), std::make_pair(oldDetailed, oldOverview));

        drev.menu(drev.mainWindow(), {"mnuOptions", "mnuOptionsEntry"});
        form = entryForm(drev);
        drev.enter(drev.child(form, rules::form::entry_window::ProjectName), "Well 7");
        EXPECT_EQ(runFromConfiguration(drev, form), std::make_pair(newDetailed, newOverview));
        EXPECT_FALSE(fs::exists(oldDetailed)) << "the detailed report of the old name";
        EXPECT_FALSE(fs::exists(oldOverview)) << "the overview of the old name";

        // A calculation that fails (a back pressure that leaves no permeate) keeps the reports.
        const std::string detailed = bytesOf(newDetailed), overview = bytesOf(newOverview);
        drev.menu(drev.mainWindow(), {"mnuOptions", "mnuOptionsEntry"});
        form = entryForm(drev);
        enterImpossibleBackPressure(drev, form);
        EXPECT_EQ(failingRun(drev, form).rfind("Case 1 gives no permeate", 0), 0u);
        EXPECT_EQ(bytesOf(newDetailed), detailed);
        EXPECT_EQ(bytesOf(newOverview), overview);
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    std::vector<std::string> reports;
    for (const auto& entry : fs::directory_iterator(home.projects()))
        if (entry.path().extension() == ".html") reports.push_back(entry.path().filename().string());
    std::sort(reports.begin(), reports.end());
    EXPECT_EQ(reports, (std::vector<std::string>{"Well 701.html", "Well 701Overview.html"}));
}

TEST(Journey, AProjectWhoseReportsAreGoneSaysSoAtResults) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());
    const fs::path before = home.projects() / "before rename.drev";
    const fs::path after = home.projects() / "after rename.drev";

    home.start({sample.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        const auto oldReports = runFromConfiguration(drev, form);
        saveAs(drev, drev.mainWindow(), before);

        // The project renamed and calculated again: the reports of the old name go.
        drev.menu(drev.mainWindow(), {"mnuOptions", "mnuOptionsEntry"});
        form = entryForm(drev);
        drev.enter(drev.child(form, rules::form::entry_window::ProjectName), "Well 7");
        runFromConfiguration(drev, form);
        saveAs(drev, drev.mainWindow(), after);
        ASSERT_FALSE(fs::exists(oldReports.first));

        // The copy saved before still names them: Results is offered and says they are gone.
        form = openProject(drev, drev.mainWindow(), before);
        drev.press(form, Qt::Key_Escape);
        drev.menu(drev.mainWindow(), {"mnuOptions", "mnuOptionResults"});
        EXPECT_EQ(answerMessage(drev, "OK"), "Results are not available. ");
        EXPECT_TRUE(drev.reportWindowFiles().empty());

        // Choosing the case in the File menu makes it the current case and shows no report.
        drev.menu(drev.mainWindow(), {"mnuFile", "mnuPCase_0"});
        EXPECT_TRUE(drev.reportWindowFiles().empty());
        drev.menu(drev.mainWindow(), {"mnuOptions", "mnuOptionResults"});
        EXPECT_EQ(answerMessage(drev, "OK"), "Results are not available. ") << "the first message after the case menu";
        exitProgram(drev, "No");
    });
}

}  // namespace drev::program::journeys
