// A renamed project takes its reports along: the sample calculated, renamed, calculated
// again; the reports of the old name are gone, those of the new name are on disk and in the
// main window. A failed calculation after that leaves the reports of the new name as they
// were. A copy saved under the old name before keeps its case's report names: opened again,
// Results says that its reports are not available and choosing its case shows nothing.
// A project folder of User Data renamed since the settings named it is told as such when a
// new project's run would write into it; the folder of the project file renamed while the project is open is told
// as that folder, at the run and at File > Save.
#include <algorithm>

#include "drev/rules/form/case_controls.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/main_window/preferences_controls.h"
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

// The project folder "Plant" of User Data, where P.drev was calculated and saved, renamed
// "Plant 2024" while the settings still name "Plant", and the project opened from the
// command line: it is at home in its folder, Results shows the reports beside the file and a
// run replaces them there. A new project, whose runs write into the project folder of User
// Data until it is saved, says that that folder is missing, which it is and where to change
// it, and makes no folder; once User Data names "Plant 2024" the new project's run writes
// there.
TEST(Journey, ARunIntoAProjectFolderRenamedSinceSaysWhereToChangeIt) {
    Home home;
    earlierStart(home);
    const fs::path plant = home.projects() / "Plant", renamed = home.projects() / "Plant 2024";
    fs::create_directories(plant);
    home.writeSetting("Main", "ProjectFileDirectory", plant.string());
    fs::rename(copySample("brackish_one_pass.drev", plant), plant / "P.drev");
    home.start({(plant / "P.drev").string()}, [&](Driver& drev) {
        runFromConfiguration(drev, entryForm(drev));
        drev.menu(drev.mainWindow(), {"mnuFile", "mnuFileSave"});
        exitProgram(drev, "No");
    });
    fs::rename(plant, renamed);
    const auto reports = std::make_pair(detailedReport(renamed, "Brackish well water", 1),
                                        overviewReport(renamed, "Brackish well water", 1));
    const std::string before = bytesOf(reports.first);
    const std::string missing = "The reports cannot be written: the project folder of Options > User Data, " +
                                plant.string() +
                                ", is missing (moved, renamed or removed). Choose an existing folder as \"Default "
                                "Project Directory\" in Options > User Data..., then calculate again.";

    home.start({(renamed / "P.drev").string()}, [&](Driver& drev) {
        drev.menu(entryForm(drev), {"mnuFile", "mnuExit"});
        drev.menu(drev.mainWindow(), {"mnuOptions", "mnuOptionResults"});
        EXPECT_EQ(drev.waitForReports(), reports) << "the reports beside the project file";
        EXPECT_EQ(runFromConfiguration(drev, reopenEntryForm(drev)), reports) << "replaced beside the project file";
        drev.menu(drev.mainWindow(), {"mnuFile", "mnuFileSave"});
        exitProgram(drev, "No");
    });

    // A new project at start writes into the project folder of User Data, which is gone.
    const auto newProjects = std::make_pair(detailedReport(renamed, "New plant", 1), overviewReport(renamed, "New plant", 1));
    home.start({}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        drev.enter(drev.child(form, rules::form::entry_window::ProjectName), "New plant");
        drev.showTab(form, "Configuration");
        EXPECT_EQ(failingRun(drev, form), missing);
        EXPECT_FALSE(fs::exists(plant)) << "no folder made under the old name";
        drev.menu(form, {"mnuFile", "mnuExit"});

        // Options > User Data... names the folder where the projects lie now.
        drev.menu(drev.mainWindow(), {"mnuOptions", "mnuOptionsPreferences"});
        const Widget user = drev.modal(kPreferences);
        const Widget folder = drev.child(user, rules::main_window::preferences_window::ProjectFolder);
        EXPECT_EQ(drev.text(folder), plant.string());
        drev.enter(folder, renamed.string());
        drev.click(drev.button(user, "OK"));
        drev.waitUntil([w = user.widget] { return !w || !w->isVisible(); }, "the user-information window to close");
        EXPECT_EQ(runFromConfiguration(drev, reopenEntryForm(drev)), newProjects);
        exitProgram(drev, "No");
    });
    EXPECT_FALSE(fs::exists(plant));
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(renamed)) entries.push_back(entry.path().filename().string());
    std::vector<std::string> expected = {"Brackish well water01.html", "Brackish well water01Overview.html", "P.drev",
                                         newProjects.first.filename().string(), newProjects.second.filename().string()};
    std::sort(entries.begin(), entries.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries, expected);
    EXPECT_NE(bytesOf(reports.first), before);
    EXPECT_EQ(home.setting("Main", "ProjectFileDirectory"), renamed.string());
}

// Documents/Plant/P.drev opened with File > Open, calculated and saved; "Plant" renamed
// "Plant2" while the project is open, the recovery changed: the run says that the folder of
// the project file is missing and to save the project into an existing folder (User Data
// names Documents, which is there), and makes no folder; File > Save says the same of the
// file in the program's words. Saved as Plant2/P.drev, the project calculates there.
TEST(Journey, AProjectFilesFolderRenamedWhileOpenIsToldAsSuch) {
    Home home;
    earlierStart(home);
    const fs::path plant = home.projects() / "Plant", renamed = home.projects() / "Plant2";
    const fs::path project = plant / "P.drev";
    fs::rename(copySample("brackish_one_pass.drev", plant), project);
    home.start({}, [&](Driver& drev) {
        Widget form = openProject(drev, entryForm(drev), project);
        runFromConfiguration(drev, form);
        drev.menu(drev.mainWindow(), {"mnuFile", "mnuFileSave"});
        fs::rename(plant, renamed);

        form = reopenEntryForm(drev);
        drev.showTab(form, "Configuration");
        drev.type(drev.child(form, rules::form::configuration_tab::Recovery), "70");
        drev.click(drev.child(form, rules::form::configuration_tab::PassList));
        EXPECT_EQ(failingRun(drev, form), "The reports cannot be written: the folder of the project file, " + plant.string() +
                                              ", is missing (moved, renamed or removed). Save the project into an "
                                              "existing folder with File > Save As..., then calculate again.");
        EXPECT_FALSE(fs::exists(plant)) << "no folder made under the old name";
        drev.menu(form, {"mnuFile", "mnuExit"});

        drev.menu(drev.mainWindow(), {"mnuFile", "mnuFileSave"});
        const std::string said = answerMessage(drev, "OK");
        EXPECT_NE(said.find("Cannot write the file " + project.string() + ": its folder " + plant.string() +
                            " is missing (moved, renamed or removed)"),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find("Save the project into an existing folder with File > Save As..."), std::string::npos) << said;
        EXPECT_EQ(said.find("No such file"), std::string::npos) << said;
        EXPECT_FALSE(fs::exists(plant)) << "no folder made by the save";

        saveAs(drev, drev.mainWindow(), renamed / "P.drev");
        EXPECT_EQ(answerMessage(drev, "Yes"), (renamed / "P.drev").string() + " exists. Are you sure you want to overwrite the file?");
        const auto reports = runFromConfiguration(drev, reopenEntryForm(drev));
        EXPECT_EQ(reports, std::make_pair(detailedReport(renamed, "Brackish well water", 1),
                                          overviewReport(renamed, "Brackish well water", 1)));
        EXPECT_NEAR(readReport(reports.first).numberAfter("Pass recovery"), 70.0, 0.006);
        exitProgram(drev, "No");
    });
    EXPECT_FALSE(fs::exists(plant));
}

}  // namespace drev::program::journeys
