// A project file's reports are its own: a received project file whose case records reports
// in another folder, a copy of a calculated project calculated in another folder, and a
// project saved under a new name and calculated again leave the reports of every other
// file as they were; Results shows only the open file's own. The user's own files under
// the names of the reports are no reports: a run leaves them, and Results shows none.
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

namespace {

constexpr const char* kNotAReport =
    "Results are not available. The file under this case's report name is not a report of this program (a file of "
    "your own, or of another program's); calculating the case makes its own reports and leaves that file as it is.";

// The user's own files under a report's names: a plain note and a web page of their own.
constexpr const char* kUsersNote = "Brackish well water: pretreatment with 3 mg/l antiscalant, cartridge filters 5 um.\n";
constexpr const char* kUsersPage =
    "<!DOCTYPE html>\n<html><head><title>My plant page</title></head>\n<body><h1>Detailed design report</h1>"
    "<p>Brackish well water, case 1: photographs of the well field.</p></body></html>\n";

void writeUsersFiles(const fs::path& folder) {
    fs::create_directories(folder);
    std::ofstream(detailedReport(folder, kBrackish, 1)) << kUsersNote;
    std::ofstream(overviewReport(folder, kBrackish, 1)) << kUsersPage;
}

// Options > Results of the main window once the entry form is closed: the message it gives.
std::string resultsMessage(Driver& drev, const Widget& form) {
    drev.menu(form, {"mnuFile", "mnuExit"});
    drev.menu(drev.mainWindow(), {"mnuOptions", "mnuOptionResults"});
    return answerMessage(drev, "OK");
}

}  // namespace

// A plain note and a web page of the user's under the names of the sample's reports, beside
// P.drev: opened and calculated, the run writes its reports under the next free names and
// says nothing more; the user's files stay as they were, and Results shows the run's own.
TEST(Journey, ARunLeavesTheUsersOwnFilesUnderItsReportNames) {
    Home home;
    earlierStart(home);
    const fs::path project = home.projects() / "P.drev";
    fs::rename(copySample("brackish_one_pass.drev", home.projects()), project);
    writeUsersFiles(home.projects());
    home.start({}, [&](Driver& drev) {
        Widget form = openProject(drev, entryForm(drev), project);
        const auto reports = runFromConfiguration(drev, form);
        EXPECT_EQ(reports, std::make_pair(home.projects() / (std::string(kBrackish) + "01_02.html"),
                                          home.projects() / (std::string(kBrackish) + "01_02Overview.html")));
        EXPECT_EQ(runFromConfiguration(drev, reopenEntryForm(drev)), reports) << "the next run keeps its names";
        drev.menu(reopenEntryForm(drev), {"mnuFile", "mnuExit"});
        drev.menu(drev.mainWindow(), {"mnuOptions", "mnuOptionResults"});
        EXPECT_EQ(drev.waitForReports(), reports);
        exitProgram(drev, "No");
    });
    EXPECT_EQ(contentOf(detailedReport(home.projects(), kBrackish, 1)), kUsersNote);
    EXPECT_EQ(contentOf(overviewReport(home.projects(), kBrackish, 1)), kUsersPage);
}

// A project received whose case records its reports in another folder under its own names
// (".../victim/Brackish well water01") and no calculation, where the user keeps a page and
// a note of their own under those names; and the same files beside the project in its own
// folder: Results, the File menu's case and Print Results show none of them, and Results
// says why. A run makes the case's reports and leaves the user's files.
TEST(Journey, ResultsShowsNoFileThatIsNotAReportOfThisProgram) {
    Home home;
    earlierStart(home);
    const fs::path victim = home.root() / "victim";
    writeUsersFiles(victim);
    const fs::path received = projectRecording(home.projects() / "received", (victim / (std::string(kBrackish) + "01")).string());
    const fs::path own = home.projects() / "own";
    writeUsersFiles(own);
    const fs::path beside = projectRecording(own, (own / (std::string(kBrackish) + "01")).string());
    home.start({}, [&](Driver& drev) {
        for (const fs::path& project : {received, beside}) {
            Widget form = openProject(drev, entryForm(drev), project);
            EXPECT_EQ(resultsMessage(drev, form), kNotAReport) << project;
            EXPECT_TRUE(drev.reportWindowFiles().empty()) << project;
            drev.menu(drev.mainWindow(), {"mnuFile", "mnuPCase_0"});
            EXPECT_TRUE(drev.reportWindowFiles().empty()) << project << ": the File menu's case";
            drev.menu(drev.mainWindow(), {"mnuFile", "mnuFilePrint"});
            EXPECT_EQ(answerMessage(drev, "OK"), "There is no report to print: open the results of a calculated case first.");

            // Beside the project its own names hold the user's files: the run takes free ones.
            const auto reports = runFromConfiguration(drev, reopenEntryForm(drev));
            const std::string base = (project.parent_path() / kBrackish).string() + (project == beside ? "01_02" : "01");
            EXPECT_EQ(reports, std::make_pair(fs::path(base + ".html"), fs::path(base + "Overview.html"))) << project;
            drev.menu(reopenEntryForm(drev), {"mnuFile", "mnuExit"});
            drev.menu(drev.mainWindow(), {"mnuOptions", "mnuOptionResults"});
            EXPECT_EQ(drev.waitForReports(), reports) << project;
            drev.menu(drev.mainWindow(), {"mnuOptions", "mnuOptionsEntry"});
        }
        exitProgram(drev, "No");
    });
    for (const fs::path& folder : {victim, own}) {
        EXPECT_EQ(contentOf(detailedReport(folder, kBrackish, 1)), kUsersNote) << folder;
        EXPECT_EQ(contentOf(overviewReport(folder, kBrackish, 1)), kUsersPage) << folder;
    }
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
