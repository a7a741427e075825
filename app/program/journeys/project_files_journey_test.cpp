// A project file's reports are its own: a received project file whose case records reports
// in another folder, a copy of a calculated project calculated in another folder, and a
// project saved under a new name and calculated again leave the reports of every other
// file as they were; Results shows only the open file's own.
#include <fstream>
#include <functional>
#include <map>

#include "drev/base/xml.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/main_window/startup.h"
#include "drev/storage/zip_file.h"
#include "journey_steps.h"

namespace drev::program::journeys {
namespace {

constexpr const char* kBrackish = "Brackish well water";

// The files of a folder, each with its size and a digest of its bytes.
std::map<std::string, std::string> filesOf(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) {
            const std::string bytes = bytesOf(entry.path());
            files[entry.path().filename().string()] =
                std::to_string(bytes.size()) + " bytes, digest " + std::to_string(std::hash<std::string>{}(bytes));
        }
    return files;
}

// A project file as someone else sent it: the brackish sample whose case records the
// report name `recorded`.
fs::path projectRecording(const fs::path& folder, const std::string& recorded) {
    const fs::path file = copySample("brackish_one_pass.drev", folder);
    const storage::ZipFile archive(rules::main_window::FindDataFolder(programFolder()));
    xml::Document document;
    archive.LoadProject(document, file);
    document.selectSingleNode("/dataroot/tblDREVProject/tblDREVCases/Rsults_File").setText(recorded);
    archive.SaveProject(document, file);
    return file;
}

}  // namespace

// The case of a received project file records "/…/elsewhere/budget01": calculated, its
// reports go into the project folder, and the files of that name elsewhere stay.
TEST(Journey, AReceivedProjectFileChoosesNoFileToDelete) {
    Home home;
    earlierStart(home);
    const fs::path elsewhere = home.projects().parent_path() / "elsewhere";
    fs::create_directories(elsewhere);
    for (const char* name : {"budget01.html", "budget01Overview.html", "budget01.xml"})
        std::ofstream(elsewhere / name) << "the budget of " << name;
    const auto before = filesOf(elsewhere);
    const fs::path received = projectRecording(home.projects(), (elsewhere / "budget01").string());

    home.start({received.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        EXPECT_EQ(runFromConfiguration(drev, form),
                  std::make_pair(detailedReport(home.projects(), kBrackish, 1), overviewReport(home.projects(), kBrackish, 1)));
        exitProgram(drev, "No");
    });
    EXPECT_EQ(filesOf(elsewhere), before) << "the files of the recorded name in another folder";
}

// Folder A: the seawater sample saved as S.drev and calculated. A copy of S.drev alone in
// folder B, opened by another user whose project folder is B, calculated: its reports go
// into B, and A keeps its reports as they were.
TEST(Journey, ACopyCalculatedInAnotherFolderLeavesTheOriginalsReports) {
    Home first;
    earlierStart(first);
    const fs::path original = first.projects() / "S.drev";
    fs::rename(copySample("seawater.drev", first.projects()), original);
    first.start({original.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        runFromConfiguration(drev, form);
        drev.menu(drev.mainWindow(), {"mnuFile", "mnuFileSave"});
        exitProgram(drev, "No");
    });
    const auto folderA = filesOf(first.projects());
    ASSERT_EQ(folderA.size(), 3u) << "S.drev and its two reports";

    Home second;
    earlierStart(second);
    const fs::path copy = second.projects() / "S.drev";
    fs::copy_file(original, copy);
    second.start({copy.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        const auto reports = runFromConfiguration(drev, form);
        EXPECT_EQ(reports.first.parent_path(), second.projects());
        EXPECT_EQ(reports.second.parent_path(), second.projects());
        exitProgram(drev, "No");
    });
    EXPECT_EQ(filesOf(first.projects()), folderA) << "folder A after the copy's run in folder B";
}

// A.drev calculated and saved, then saved as B.drev, calculated with 70 % recovery and
// saved: A's reports stay A's, B's take names of their own, and A opened again shows its
// own design (75 %) at Results.
TEST(Journey, AFileSavedUnderANewNameGetsReportsOfItsOwn) {
    Home home;
    earlierStart(home);
    const fs::path a = home.projects() / "A.drev";
    const fs::path b = home.projects() / "B.drev";
    fs::rename(copySample("brackish_one_pass.drev", home.projects()), a);

    home.start({a.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        const auto reportsOfA = runFromConfiguration(drev, form);
        drev.menu(drev.mainWindow(), {"mnuFile", "mnuFileSave"});
        const std::string detailedOfA = bytesOf(reportsOfA.first), overviewOfA = bytesOf(reportsOfA.second);

        saveAs(drev, drev.mainWindow(), b);
        drev.menu(drev.mainWindow(), {"mnuOptions", "mnuOptionsEntry"});
        form = entryForm(drev);
        drev.showTab(form, "Configuration");
        drev.type(drev.child(form, rules::form::configuration_tab::Recovery), "70");
        drev.click(drev.child(form, rules::form::configuration_tab::PassList));
        drev.menu(form, {"mnuCal", "mnuCalRun"});
        const auto reportsOfB = drev.waitForReports();
        EXPECT_NE(reportsOfB.first, reportsOfA.first) << "B's run takes A's report names";
        EXPECT_NE(reportsOfB.second, reportsOfA.second);
        EXPECT_NEAR(readReport(reportsOfB.first).numberAfter("Pass recovery"), 70.0, 0.006);
        drev.menu(drev.mainWindow(), {"mnuFile", "mnuFileSave"});
        EXPECT_EQ(bytesOf(reportsOfA.first), detailedOfA) << "A's detailed report after B's run";
        EXPECT_EQ(bytesOf(reportsOfA.second), overviewOfA) << "A's overview after B's run";

        form = openProject(drev, drev.mainWindow(), a);
        drev.press(form, Qt::Key_Escape);
        drev.menu(drev.mainWindow(), {"mnuOptions", "mnuOptionResults"});
        const auto shown = drev.waitForReports();
        EXPECT_EQ(shown, reportsOfA) << "A's Results";
        EXPECT_NEAR(readReport(shown.first).numberAfter("Pass recovery"), 75.0, 0.006);

        // B opened again shows its own design.
        form = openProject(drev, drev.mainWindow(), b);
        drev.press(form, Qt::Key_Escape);
        drev.menu(drev.mainWindow(), {"mnuOptions", "mnuOptionResults"});
        EXPECT_EQ(drev.waitForReports(), reportsOfB) << "B's Results";
        exitProgram(drev, "No");
    });
}

}  // namespace drev::program::journeys

namespace drev::program::journeys {

// A project opened by File > Open writes its reports beside its file, and goes on doing so
// after another File > Open was cancelled or refused a file of another folder: an open that
// ends without a project of the file chosen changes nothing of the open project. (The next
// run wrote into the project folder of the settings, or into the refused file's folder.)
TEST(Journey, AnOpenThatEndsWithoutAProjectKeepsWhereTheOpenProjectsRunsWrite) {
    Home home;
    earlierStart(home);
    const fs::path plant = home.documents() / "Plant", other = home.documents() / "Other";
    fs::create_directories(plant);
    fs::create_directories(other);
    const fs::path sample = copySample("brackish_one_pass.drev", plant);
    const fs::path broken = other / "broken.drev";
    { std::ofstream(broken) << "this is no project file"; }
    home.start({}, [&](Driver& drev) {
        Widget form = openProject(drev, entryForm(drev), sample);

        // The entry form's File > Open closes the form before its dialog.
        drev.menu(form, {"mnuFile", "mnuFileOpen"});
        const Widget open = drev.modal("QFileDialog");
        drev.click(drev.button(open, "Cancel"));
        drev.waitUntil([w = open.widget] { return !w || !w->isVisible(); }, "Open to close");

        drev.menu(drev.mainWindow(), {"mnuFile", "mnuFileOpen"});
        drev.fileDialog(broken);
        EXPECT_EQ(answerMessage(drev, "OK").rfind("The project file " + broken.string() + " could not be opened.", 0), 0u);

        form = reopenEntryForm(drev);
        EXPECT_EQ(runFromConfiguration(drev, form), std::make_pair(detailedReport(plant, kBrackish, 1),
                                                                   overviewReport(plant, kBrackish, 1)));
        exitProgram(drev, "No");
    });
    for (const fs::path& elsewhere : {home.projects(), other})
        if (fs::exists(elsewhere))
            for (const auto& entry : fs::directory_iterator(elsewhere))
                EXPECT_NE(entry.path().extension(), ".html") << entry.path() << ": a report outside the project's folder";
}

}  // namespace drev::program::journeys
