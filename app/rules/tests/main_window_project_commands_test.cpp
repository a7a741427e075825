// New, Open, Save, Save As and Exit with their save questions and file dialog, through
// scripted prompts and real project files.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "drev/base/text.h"
#include "drev/storage/zip_file.h"
#include "drev/test/main_window_test_support.h"

namespace drev::rules::testing {
namespace {

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

constexpr const char* kSaveQuestion = "The project has been changed. Do you want to save your project?";

class ProjectCommandsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_TRUE(mainWindow().Form_Load());
    }
    // The main window with a changed, named project that came from no file.
    MDIDrev& withChangedProject(const std::string& name = "Plant A") {
        window->CurrentProject = brackishProject(name);
        rules::state().ProjChanged = true;
        return *window;
    }
};

TEST_F(ProjectCommandsTest, NewAsksToSaveAChangedProjectAndCancelKeepsIt) {
    MDIDrev& w = withChangedProject();
    auto project = w.CurrentProject;
    prompts.answer(MsgResult::Cancel);
    w.mnuFileNew_Click();
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{kSaveQuestion});
    EXPECT_EQ(prompts.messages[0].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(w.CurrentProject, project);
    EXPECT_TRUE(rules::state().ProjChanged);
    EXPECT_TRUE(entryForm.shown.empty());

    // No: the project is dropped for a new one from the defaults, shown in the entry form.
    prompts.answer(MsgResult::No);
    w.mnuFileNew_Click();
    ASSERT_EQ(entryForm.shown.size(), 1u);
    EXPECT_NE(w.CurrentProject, project);
    EXPECT_EQ(w.CurrentProject->Proj_Cases()->Count(), 1);
    EXPECT_EQ(w.CurrentProject->Analyzer()->PersonName(), "Ana Ruiz");
    EXPECT_FALSE(rules::state().ProjChanged);
    EXPECT_EQ(rules::state().CurCase, 1);
    EXPECT_TRUE(storage::state().ProjectFile.empty());
    EXPECT_EQ(w.state.text("Status"), "New Project Created");
    EXPECT_FALSE(view.busy);
}

TEST_F(ProjectCommandsTest, YesSavesUnderTheChosenNameBeforeTheNewProject) {
    MDIDrev& w = withChangedProject("Plant A");
    const std::string path = folder.file("Plant A.drev");
    prompts.answer(MsgResult::Yes).answerText(path);
    w.mnuFileNew_Click();
    ASSERT_EQ(prompts.dialogs.size(), 1u);
    EXPECT_EQ(prompts.dialogs[0].title, "Create a DREV project file:");
    EXPECT_EQ(prompts.dialogs[0].fileName, "Plant A.drev");
    EXPECT_EQ(prompts.dialogs[0].filter, "DREV Project File (*.drev)|*.drev");
    EXPECT_EQ(prompts.dialogs[0].defaultExtension, "drev");
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(entryForm.shown.size(), 1u);   // then the new project
}

TEST_F(ProjectCommandsTest, TheProposedFileNameStaysInTheFolderShown) {
    const struct {
        const char* projectName;
        const char* proposal;
    } cases[] = {{"../../Plant A", "_.._Plant A.drev"}, {"Plant\nA\t2", "PlantA2.drev"}, {"..", "MyDREVProject.drev"}};
    for (const auto& c : cases) {
        MDIDrev& w = withChangedProject(c.projectName);
        prompts.answer(MsgResult::Yes).answerText(std::nullopt);
        EXPECT_EQ(w.ExitCheck(), MsgResult::Cancel);
        ASSERT_FALSE(prompts.dialogs.empty());
        EXPECT_EQ(prompts.dialogs.back().fileName, c.proposal) << c.projectName;
    }
}

// A project name whose file name (with ".drev") is longer than the folder takes: the user
// is told the limit before the dialog proposes the name, whose Save button the dialog
// keeps disabled. A name that fits is proposed without a word.
TEST_F(ProjectCommandsTest, AProposedFileNameBeyondTheLimitIsToldWithTheLimit) {
    const struct {
        std::size_t nameBytes;
        bool told;
    } cases[] = {{250, false}, {251, true}, {300, true}};
    for (const auto& c : cases) {
        const std::string name(c.nameBytes, 'p');
        MDIDrev& w = withChangedProject(name);
        prompts.messages.clear();
        prompts.dialogs.clear();
        prompts.answerText(std::nullopt);
        w.mnuFileSaveAs_Click();
        ASSERT_EQ(prompts.dialogs.size(), 1u) << c.nameBytes;
        EXPECT_EQ(prompts.dialogs[0].fileName, name + ".drev");
        if (!c.told) {
            EXPECT_TRUE(prompts.messages.empty()) << c.nameBytes;
            continue;
        }
        ASSERT_EQ(prompts.messages.size(), 1u) << c.nameBytes;
        EXPECT_EQ(prompts.messages[0].text,
                  "The file name \"" + std::string(QuotedCharacters, 'p') + "\u2026\" proposed from the project name has " +
                      std::to_string(c.nameBytes + 5) +
                      " bytes, more than the 255 a file name may have in this folder. Type a shorter name to save the "
                      "project.");
        EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Exclamation);
    }
}

TEST_F(ProjectCommandsTest, AnUnsavedYesAnswersCancel) {
    // "Yes, save" with the Save As dialog cancelled: nothing is dropped.
    MDIDrev& w = withChangedProject("");
    auto project = w.CurrentProject;
    prompts.answer(MsgResult::Yes).answerText(std::nullopt);
    EXPECT_EQ(w.ExitCheck(), MsgResult::Cancel);
    ASSERT_EQ(prompts.dialogs.size(), 1u);
    EXPECT_EQ(prompts.dialogs[0].fileName, "MyDREVProject.drev");
    EXPECT_TRUE(rules::state().ProjChanged);

    // "Yes, save" into a file that cannot be written: the failure is told, the project stays.
    storage::state().ProjectFile = folder.file("missing folder/Plant.drev");
    prompts.answer(MsgResult::Yes);
    w.mnuFileNew_Click();
    EXPECT_EQ(w.CurrentProject, project);
    EXPECT_TRUE(rules::state().ProjChanged);
    EXPECT_TRUE(entryForm.shown.empty());
    EXPECT_EQ(countMessages(prompts, "The project could not be saved to " + storage::state().ProjectFile), 1);

    // Nothing changed: nothing is asked.
    rules::state().ProjChanged = false;
    EXPECT_FALSE(w.ExitCheck().has_value());
}

TEST_F(ProjectCommandsTest, SaveWritesTheFileAndReportsItOnTheStatusLine) {
    MDIDrev& w = withChangedProject("Plant A");
    const std::string path = folder.file("plant.drev");
    storage::state().ProjectFile = path;
    rules::state().ProjectDir = "/elsewhere";
    w.state.userClicked({"mnuFileSave", -1});
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_FALSE(rules::state().ProjChanged);
    const std::string status = w.state.text("Status");
    EXPECT_NE(status.find(" - The file was saved to " + path), std::string::npos) << status;
    EXPECT_EQ(status.size(), 19 + std::string(" - The file was saved to ").size() + path.size());   // yyyy-mm-dd hh:mm:ss
    EXPECT_EQ(rules::state().ProjectDir, folder.path().string() + "/");
    // The file opens again as the same project.
    storage::state().ProjectFile = path;
    auto read = storage::cDREVMain().GetProject();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Proj_Name(), "Plant A");
}

TEST_F(ProjectCommandsTest, AFailedSaveIsReportedAndKeepsTheChangedFlag) {
    MDIDrev& w = withChangedProject("Plant A");
    const std::string path = folder.file("no such folder/plant.drev");
    storage::state().ProjectFile = path;
    w.state.userClicked({"mnuFileSave", -1});
    ASSERT_EQ(prompts.messages.size(), 1u);
    // A folder that is gone is told in the program's words, with the way on.
    EXPECT_EQ(prompts.messages[0].text, "The project could not be saved to " + path + ".\r\n\r\nCannot write the file " + path +
                                            ": its folder " + folder.file("no such folder") +
                                            " is missing (moved, renamed or removed).\r\n\r\nSave the project into an "
                                            "existing folder with File > Save As...");
    EXPECT_TRUE(rules::state().ProjChanged);
    EXPECT_EQ(w.state.text("Status"), "");
    EXPECT_EQ(storage::state().ProjectFile, path);
}

// A project file the user made read-only, and a folder the user may not write: the failed
// save says what to do (it said only that the file is read-only). The administrator may
// write any folder: there the save into the read-only folder is done.
TEST_F(ProjectCommandsTest, ASaveOntoAReadOnlyFileOrIntoAReadOnlyFolderSaysWhatToDo) {
    namespace fs = std::filesystem;
    const std::string advice = ".\r\n\r\nSave the project with File > Save As... into a folder you may write.";
    MDIDrev& w = withChangedProject("Plant A");
    const std::string path = savedProject("plant.drev", brackishProject("Plant A"));
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read, fs::perm_options::replace);
    storage::state().ProjectFile = path;
    w.state.userClicked({"mnuFileSave", -1});
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "The project could not be saved to " + path + ".\r\n\r\nCannot write the file " +
                                            path + ": the file is read-only" + advice);
    EXPECT_TRUE(rules::state().ProjChanged);

    const fs::path locked = folder.file("locked");
    fs::create_directories(locked);
    const std::string inLocked = savedProject("locked/plant.drev", brackishProject("Plant A"));
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    storage::state().ProjectFile = inLocked;
    prompts.messages.clear();
    w.state.userClicked({"mnuFileSave", -1});
    if (::access(locked.c_str(), W_OK) == 0) {
        EXPECT_TRUE(prompts.messages.empty()) << "the administrator writes the folder";
    } else {
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_TRUE(prompts.messages[0].text.ends_with(advice)) << prompts.messages[0].text;
        EXPECT_TRUE(rules::state().ProjChanged);
    }
    fs::permissions(locked, fs::perms::owner_all, fs::perm_options::replace);
}

TEST_F(ProjectCommandsTest, SaveAsOntoAnExistingFileAsksBeforeOverwriting) {
    MDIDrev& w = withChangedProject("Plant A");
    const std::string existing = savedProject("old.drev", brackishProject("Old"));
    const std::string fresh = folder.file("fresh.drev");
    // No reopens the dialog; Yes saves over the file.
    prompts.answerText(existing).answer(MsgResult::No).answerText(existing).answer(MsgResult::Yes);
    w.mnuFileSaveAs_Click();
    EXPECT_EQ(prompts.texts(), (std::vector<std::string>{
                                   existing + " exists. Are you sure you want to overwrite the file?",
                                   existing + " exists. Are you sure you want to overwrite the file?"}));
    EXPECT_EQ(prompts.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(prompts.dialogs.size(), 2u);
    EXPECT_EQ(storage::state().ProjectFile, existing);
    storage::state().ProjectFile = existing;
    EXPECT_EQ(storage::cDREVMain().GetProject()->Proj_Name(), "Plant A");

    // A new name is taken without a question; a cancelled dialog changes nothing.
    prompts = drev::test::ScriptedPrompts();
    prompts.answerText(fresh);
    w.mnuFileSaveAs_Click();
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(storage::state().ProjectFile, fresh);
    prompts.answerText(std::nullopt);
    rules::state().ProjChanged = true;
    w.mnuFileSaveAs_Click();
    EXPECT_EQ(storage::state().ProjectFile, fresh);
    EXPECT_TRUE(rules::state().ProjChanged);
}

// Saved under another name, a case whose reports are not the new file's own (here: none)
// has its report windows closed (Print Results would print the first file's reports as the
// new file's). A project that had no file keeps its windows (the save makes the reports of
// its runs its own), and so does a cancelled Save As. The walks and the file modes journey
// show the reports that the save makes the new file's staying on show.
TEST_F(ProjectCommandsTest, SaveAsAnotherFileClosesTheFirstFilesReportWindows) {
    MDIDrev& w = withChangedProject("Plant A");
    const std::string first = folder.file("first.drev");
    const std::string second = folder.file("second.drev");
    prompts.answerText(first);
    w.mnuFileSaveAs_Click();
    EXPECT_EQ(storage::state().ProjectFile, first);
    EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "closeChildWindows"), 0) << "a project of no file";

    prompts.answerText(std::nullopt);
    w.mnuFileSaveAs_Click();
    EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "closeChildWindows"), 0) << "cancelled";

    prompts.answerText(second);
    w.mnuFileSaveAs_Click();
    EXPECT_EQ(storage::state().ProjectFile, second);
    EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "closeChildWindows"), 1) << "another file";
}

TEST_F(ProjectCommandsTest, OpenReadsTheChosenFileIntoTheEntryForm) {
    const std::string path = savedProject("plant.drev", brackishProject("Plant A"));
    MDIDrev& w = *window;
    prompts.answerText(path);
    w.state.userClicked({"mnuFileOpen", -1});
    ASSERT_EQ(prompts.dialogs.size(), 1u);
    EXPECT_EQ(prompts.dialogs[0].title, "Select a DREV File");
    EXPECT_EQ(prompts.dialogs[0].folder, folder.path().string());   // the project folder of the settings
    ASSERT_EQ(entryForm.shown.size(), 1u);
    EXPECT_EQ(entryForm.shown[0]->Proj_Name(), "Plant A");
    EXPECT_EQ(w.CurrentProject, entryForm.shown[0]);
    EXPECT_EQ(storage::state().ProjectFile, path);
    EXPECT_EQ(rules::state().ProjectDir, folder.path().string() + "/");
    EXPECT_FALSE(rules::state().ProjChanged) << "a project as it was read";
}

// A project named on the command line, by a name relative to the folder the program was
// started in (also with "." and "..", and through a link to its folder) or by its absolute
// name, is at home as the same file chosen with File > Open: the same file name, absolute,
// the folder of its runs its file's, the status line naming the project. (It kept the
// relative name and the settings' project folder: Results showed reports without their
// folder, and its runs wrote into the settings' folder.)
TEST_F(ProjectCommandsTest, AProjectFromTheCommandLineIsAtHomeAsOneChosenWithFileOpen) {
    namespace fs = std::filesystem;
    const fs::path root = folder.path();
    fs::create_directories(root / "Documents" / "Plant copy");
    fs::create_directories(root / "elsewhere");
    savedProject("Documents/Plant copy/P.drev", brackishProject("Plant A"));
    fs::create_directory_symlink("Plant copy", root / "Documents" / "Plant link");
    const fs::path file = root / "Documents" / "Plant copy" / "P.drev";
    const fs::path linked = root / "Documents" / "Plant link" / "P.drev";
    const struct {
        const char* startedIn;
        std::string name;
        fs::path opened;   // the file as File > Open's dialog names it
    } named[] = {
        {"Documents", "Plant copy/P.drev", file},
        {"Documents", "./Plant copy/P.drev", file},
        {"Documents/Plant copy", "P.drev", file},
        {"elsewhere", "../Documents/Plant copy/P.drev", file},
        {"elsewhere", "../Documents/./Plant copy/../Plant copy/P.drev", file},
        {"elsewhere", file.string(), file},
        {"Documents", "Plant link/P.drev", linked},
        {"/", linked.string(), linked},
    };
    MDIDrev& w = *window;
    const fs::path startedIn = fs::current_path();
    for (const auto& each : named) {
        SCOPED_TRACE(std::string(each.startedIn) + ": " + each.name);
        w.CurrentProject = brackishProject("Plant B");
        storage::state().ProjectFile.clear();
        rules::state().ProjectDir = FindProjectFileDirectory();
        w.state.setCaption({"Status", -1}, "New Project Created");
        fs::current_path(each.startedIn[0] == '/' ? fs::path("/") : root / each.startedIn);
        w.OpenFromCommandLine(each.name);
        fs::current_path(startedIn);
        EXPECT_TRUE(prompts.texts().empty()) << prompts.texts().front();
        ASSERT_TRUE(w.CurrentProject);
        EXPECT_EQ(w.CurrentProject->Proj_Name(), "Plant A");
        EXPECT_EQ(storage::state().ProjectFile, each.opened.string());
        EXPECT_EQ(rules::state().ProjectDir, each.opened.parent_path().string() + "/");
        EXPECT_EQ(w.state.text("Status"), "Plant A");
        // File > Open of the same file: the same file and folder.
        const std::string fromCommandLine = storage::state().ProjectFile, folderOfRuns = rules::state().ProjectDir;
        prompts.answerText(each.opened.string());
        w.mnuFileOpen_Click();
        EXPECT_EQ(storage::state().ProjectFile, fromCommandLine);
        EXPECT_EQ(rules::state().ProjectDir, folderOfRuns);
        prompts.messages.clear();
    }
}

// The status line names the project File > Open opened, as start-up names it; "New Project
// Created" is File > New's and an open's that ends in a new project. An open from the
// entry form's File menu while a new project stands leaves the opened project's name. (It
// said "New Project Created" after File > Open.)
TEST_F(ProjectCommandsTest, TheStatusLineNamesTheProjectOpened) {
    const std::string path = savedProject("plant.drev", brackishProject("Plant A"));
    MDIDrev& w = *window;
    w.mnuFileNew_Click();
    EXPECT_EQ(w.state.text("Status"), "New Project Created");
    prompts.answerText(path);
    w.mnuFileOpen_Click();
    EXPECT_EQ(w.state.text("Status"), "Plant A");
    // File > New, then File > Open in the new project's entry form.
    entryForm.onShow = [&](const std::shared_ptr<model::cDREVProject>& project, EntryFormOutcome&) {
        if (project->Proj_Name() == "Plant A") return;
        prompts.answerText(path);
        w.mnuFileOpen_Click();
    };
    w.mnuFileNew_Click();
    EXPECT_EQ(w.CurrentProject->Proj_Name(), "Plant A");
    EXPECT_EQ(w.state.text("Status"), "Plant A");
    entryForm.onShow = nullptr;
    // A file named on the command line that cannot be read: told, and a new project.
    w.OpenFromCommandLine(folder.file("missing.drev"));
    EXPECT_EQ(countMessages(prompts, "could not be opened"), 1);
    EXPECT_EQ(w.state.text("Status"), "New Project Created");
}

TEST_F(ProjectCommandsTest, OpenConvertsEveryCaseToThePreferredUnitSet) {
    // A project stored in m3/d and bar, opened with gpm and psig preferred: 200 gpm of feed
    // (1090 m3/d) is 200 gpm again, 150 psig of pump pressure 150 psig.
    const std::string path = savedProject("metric.drev", brackishProject("Metric", storage::usM3dBar));
    rules::state().UnitIndex = storage::usGpmPsig;
    prompts.answerText(path);
    window->mnuFileOpen_Click();
    ASSERT_TRUE(window->CurrentProject);
    auto project = window->CurrentProject;
    EXPECT_EQ(project->Unit()->ID(), storage::usGpmPsig);
    EXPECT_EQ(project->Unit()->RName(), "Flow: gpm, Pressure: psig");
    EXPECT_EQ(project->Flow_Unit_Idx(), storage::fuGpm);
    EXPECT_EQ(project->Press_Unit_Idx(), storage::puPsig);
    auto pass = project->Proj_Cases()->Item(1)->System()->Passes()->Item(1);
    EXPECT_NEAR(pass->feed_stream()->Flow()->Value(), 200, 200 * 1e-6);   // gpm, unit factors of the configuration
    EXPECT_EQ(pass->feed_stream()->Flow()->Unit(), "gpm");
    EXPECT_NEAR(pass->Pump()->Pressure()->Value(), 150, 150 * 1e-6);      // psig
    EXPECT_EQ(pass->Pump()->Pressure()->Unit(), "psig");
}

TEST_F(ProjectCommandsTest, OpenCancelledKeepsTheProjectAndItsFile) {
    MDIDrev& w = withChangedProject();
    auto project = w.CurrentProject;
    storage::state().ProjectFile = folder.file("plant.drev");
    prompts.answer(MsgResult::No).answerText(std::nullopt);
    w.mnuFileOpen_Click();
    EXPECT_EQ(w.CurrentProject, project);
    EXPECT_EQ(storage::state().ProjectFile, folder.file("plant.drev"));
    EXPECT_TRUE(entryForm.shown.empty());
}

TEST_F(ProjectCommandsTest, OpenRefusesANameThatIsNoFileAndAsksAgain) {
    const std::string path = savedProject("plant.drev", brackishProject("Plant A"));
    const std::string missing = folder.file("nothing.drev");
    prompts.answerText(missing).answerText(folder.path().string()).answerText(path);
    window->mnuFileOpen_Click();
    EXPECT_EQ(prompts.texts(), (std::vector<std::string>{missing + " is an invalid file name",
                                                         folder.path().string() + " is an invalid file name"}));
    EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(prompts.dialogs.size(), 3u);
    EXPECT_EQ(window->CurrentProject->Proj_Name(), "Plant A");
}

TEST_F(ProjectCommandsTest, OpenOfAFileThatIsNoArchiveKeepsTheOpenProject) {
    MDIDrev& w = withChangedProject("Plant A");
    auto project = w.CurrentProject;
    const std::string before = folder.file("plant.drev");
    storage::state().ProjectFile = before;
    const std::string broken = folder.file("broken.drev");
    { std::ofstream(broken) << "this is no zip archive"; }
    prompts.answer(MsgResult::No).answerText(broken);
    w.mnuFileOpen_Click();
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[1].text.rfind("The project file " + broken + " could not be opened.\r\n\r\n", 0), 0u)
        << prompts.messages[1].text;
    EXPECT_GT(prompts.messages[1].text.size(), ("The project file " + broken + " could not be opened.\r\n\r\n").size());
    EXPECT_EQ(w.CurrentProject, project);
    EXPECT_EQ(storage::state().ProjectFile, before);   // the next Save writes where the project came from
    EXPECT_TRUE(rules::state().ProjChanged);
    EXPECT_TRUE(entryForm.shown.empty());
}

TEST_F(ProjectCommandsTest, AnErrorWhileOpeningKeepsTheOpenProject) {
    // A preferred unit set without units: converting the cases fails half-way.
    const std::string path = savedProject("plant.drev", brackishProject("Plant B"));
    MDIDrev& w = withChangedProject("Plant A");
    auto project = w.CurrentProject;
    const std::string before = folder.file("a.drev");
    storage::state().ProjectFile = before;
    rules::state().UnitIndex = 9;
    prompts.answer(MsgResult::No).answerText(path);
    w.state.userClicked({"mnuFileOpen", -1});
    ASSERT_EQ(prompts.messages.size(), 2u);   // the save question, then the error
    EXPECT_EQ(prompts.messages[1].icon, MsgIcon::Critical);
    EXPECT_EQ(w.CurrentProject, project);
    EXPECT_EQ(w.CurrentProject->Proj_Name(), "Plant A");
    EXPECT_EQ(storage::state().ProjectFile, before);
    EXPECT_TRUE(entryForm.shown.empty());
    EXPECT_FALSE(view.busy);
}

// A document the reader refuses (no project document, a value the program cannot hold) is
// told, and the open project stays as it was: its file, its changes, its save question.
// (The open project was dropped for a new one.)
TEST_F(ProjectCommandsTest, OpenOfADocumentTheReaderRefusesKeepsTheOpenProject) {
    const std::string path = folder.file("other.drev");
    storage::ZipFile(storage::state().DataFolder).SaveProject(xml::Document::withRoot("notAProject"), path);
    MDIDrev& w = withChangedProject("Plant A");
    auto project = w.CurrentProject;
    const std::string before = folder.file("plant.drev");
    storage::state().ProjectFile = before;
    prompts.answer(MsgResult::No).answerText(path);
    w.mnuFileOpen_Click();
    ASSERT_EQ(prompts.messages.size(), 2u);   // the save question, then the refusal
    EXPECT_EQ(prompts.messages[1].text.rfind("Error in GetProject() routine loading the project file: " + path, 0), 0u);
    EXPECT_EQ(w.CurrentProject, project);
    EXPECT_EQ(storage::state().ProjectFile, before);
    EXPECT_TRUE(rules::state().ProjChanged) << "the changes not saved are still to be saved";
    EXPECT_TRUE(entryForm.shown.empty());
    EXPECT_FALSE(view.busy);
}

// An open that ends without a project of the file chosen in another folder (the dialog
// cancelled, a file that is no archive, a document the reader refuses, an error while
// converting its units) leaves the open project writing its reports where it wrote them
// before: beside its own file, not in the folder the dialog started in or moved to. (The
// next run wrote into the project folder of the settings, or into the refused file's.)
TEST_F(ProjectCommandsTest, AnOpenThatKeepsTheOpenProjectKeepsItsReportFolder) {
    const std::string plant = folder.file("Plant") + "/", other = folder.file("other") + "/";
    std::filesystem::create_directories(plant);
    std::filesystem::create_directories(other);
    const std::string noArchive = other + "broken.drev", refused = other + "not a project.drev";
    { std::ofstream(noArchive) << "this is no zip archive"; }
    storage::ZipFile(storage::state().DataFolder).SaveProject(xml::Document::withRoot("notAProject"), refused);
    const std::string sound = savedProject("other/sound.drev", brackishProject("Plant B"));
    const struct {
        const char* ending;
        std::optional<std::string> chosen;
        std::int16_t unitSet;   // 9: no such unit set, the conversion fails
    } endings[] = {
        {"dialog cancelled", std::nullopt, storage::usGpmPsig},
        {"no archive", noArchive, storage::usGpmPsig},
        {"document refused", refused, storage::usGpmPsig},
        {"error while opening", sound, 9},
    };
    for (const auto& each : endings) {
        SCOPED_TRACE(each.ending);
        MDIDrev& w = withChangedProject("Plant A");
        auto project = w.CurrentProject;
        storage::state().ProjectFile = plant + "plant.drev";
        rules::state().ProjectDir = plant;
        rules::state().UnitIndex = each.unitSet;
        prompts.answer(MsgResult::No).answerText(each.chosen);
        w.state.userClicked({"mnuFileOpen", -1});   // as the menu runs it: an error is told
        rules::state().UnitIndex = storage::usGpmPsig;
        EXPECT_EQ(w.CurrentProject, project);
        EXPECT_EQ(storage::state().ProjectFile, plant + "plant.drev");
        EXPECT_EQ(rules::state().ProjectDir, plant);
    }
}

// A project that the entry form could not show whole (its load failed and was told) is
// not kept: the open is refused as one of a document the reader refuses, and no Save writes
// the half-shown project over its file. A project shown whole before keeps its place when a
// later showing fails. (The form closed half built, and a Save wrote the project back.)
TEST_F(ProjectCommandsTest, AProjectTheFormCannotShowIsNotKept) {
    const std::string path = savedProject("plant.drev", brackishProject("Plant A"));
    const std::string before = readBytes(path);
    bool failing = true;
    entryForm.onShow = [&](const std::shared_ptr<model::cDREVProject>& project, EntryFormOutcome& outcome) {
        if (failing && project->Proj_Name() == "Plant A") outcome.Shown = false;
    };
    prompts.answerText(path);
    window->mnuFileOpen_Click();
    ASSERT_EQ(entryForm.shown.size(), 2u);
    EXPECT_NE(entryForm.shown[1]->Proj_Name(), "Plant A");   // a new project from the defaults
    EXPECT_EQ(window->CurrentProject, entryForm.shown[1]);
    EXPECT_TRUE(storage::state().ProjectFile.empty());
    EXPECT_FALSE(rules::state().ProjChanged);
    // Save asks for a name, and cancelled writes nothing.
    prompts.answerText(std::nullopt);
    window->mnuFileSave_Click();
    EXPECT_EQ(prompts.dialogs.back().title, "Create a DREV project file:");
    EXPECT_EQ(readBytes(path), before);

    // Shown whole once, the project stays when a later showing fails.
    failing = false;
    prompts.answerText(path);
    window->mnuFileOpen_Click();
    ASSERT_EQ(window->CurrentProject->Proj_Name(), "Plant A");
    failing = true;
    window->mnuOptionsEntry_Click();
    EXPECT_EQ(window->CurrentProject->Proj_Name(), "Plant A");
    EXPECT_EQ(storage::state().ProjectFile, path);
}

TEST_F(ProjectCommandsTest, ExitStoresWindowAndPrinterThenAsks) {
    MDIDrev& w = withChangedProject();
    rules::state().ProgramPrinter = {"Plotter", 2, 3};
    prompts.answer(MsgResult::Cancel);
    w.state.userClicked({"mnuFileExit", -1});
    // Cancel keeps the program running; window values and printer are stored already.
    EXPECT_FALSE(view.closed);
    EXPECT_EQ(GetRegistryValue(kWindowSection, "Width", ""), "12000");
    EXPECT_EQ(GetRegistryValue(kWindowSection, "AutoTile", "none"), "none");
    EXPECT_EQ(GetRegistryValue(kPrinterSection, "DeviceName", ""), "Plotter");
    EXPECT_EQ(GetRegistryValue(kPrinterSection, "Copies", ""), "3");

    prompts.answer(MsgResult::No);
    w.state.userClicked({"mnuFileExit", -1});
    EXPECT_TRUE(view.closed);
    EXPECT_EQ(GetRegistryValue(kWindowSection, "AutoTile", "none"), "0");   // no mark: none stored
}

// ---------------------------------------------------------------- another program's save

// The bytes of a file.
std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file replaced as another program's save replaces it: a new file renamed over it.
void saveAsAnotherProgram(const std::string& path, const std::string& bytes) {
    const std::string fresh = path + ".another";
    { std::ofstream(fresh, std::ios::binary) << bytes; }
    std::filesystem::rename(fresh, path);
}

std::string projectNameIn(const std::string& path) {
    xml::Document document;
    storage::ZipFile(storage::state().DataFolder).LoadProject(document, path);
    return document.selectSingleNode("/dataroot/tblDREVProject/Project_Name").text();
}

std::string changedQuestion(const std::string& path) {
    return "The project file " + path + " was changed by another program since you opened it. Replace it with your version?";
}

class AnotherProgramsSaveTest : public ProjectCommandsTest {
protected:
    // "Plant A" saved in plant.drev, the bytes of another program's save of it ("Plant B"),
    // and the file opened and its project renamed "Plant A, ours".
    void SetUp() override {
        ProjectCommandsTest::SetUp();
        path = savedProject("plant.drev", brackishProject("Plant A"));
        theirs = bytesOf(savedProject("theirs.drev", brackishProject("Plant B")));
        prompts.answerText(path);
        window->mnuFileOpen_Click();
        ASSERT_EQ(storage::state().ProjectFile, path);
        window->CurrentProject->Proj_Name("Plant A, ours");
        rules::state().ProjChanged = true;
        prompts.messages.clear();
    }
    std::string path;
    std::string theirs;
};

TEST_F(AnotherProgramsSaveTest, SaveAsksBeforeItReplacesAndNoWritesNothing) {
    MDIDrev& w = *window;
    saveAsAnotherProgram(path, theirs);
    const std::string status = w.state.text("Status");
    prompts.answer(MsgResult::No);
    w.state.userClicked({"mnuFileSave", -1});
    ASSERT_EQ(prompts.texts(), std::vector<std::string>{changedQuestion(path)});
    EXPECT_EQ(prompts.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(prompts.messages[0].defaultButton, 2) << "Enter answers No, which keeps the other's work";
    EXPECT_EQ(bytesOf(path), theirs);
    EXPECT_TRUE(rules::state().ProjChanged);
    EXPECT_EQ(w.state.text("Status"), status);

    // The save of Exit's question: No there cancels the exit, and the file keeps theirs.
    prompts.answer(MsgResult::Yes).answer(MsgResult::No);
    w.state.userClicked({"mnuFileExit", -1});
    EXPECT_FALSE(view.closed);
    EXPECT_EQ(prompts.texts(), (std::vector<std::string>{changedQuestion(path), kSaveQuestion, changedQuestion(path)}));
    EXPECT_EQ(bytesOf(path), theirs);
    EXPECT_EQ(w.CurrentProject->Proj_Name(), "Plant A, ours");
    EXPECT_TRUE(rules::state().ProjChanged);

    // Yes replaces it; the next save replaces what this program wrote without a question.
    prompts.answer(MsgResult::Yes);
    w.mnuFileSave_Click();
    EXPECT_EQ(projectNameIn(path), "Plant A, ours");
    EXPECT_FALSE(rules::state().ProjChanged);
    w.CurrentProject->Proj_Name("Plant A, ours again");
    w.mnuFileSave_Click();
    EXPECT_EQ(prompts.messages.size(), 4u);
    EXPECT_EQ(projectNameIn(path), "Plant A, ours again");
}

TEST_F(AnotherProgramsSaveTest, SaveAsOntoTheSameFileAsksBoth) {
    saveAsAnotherProgram(path, theirs);
    prompts.answerText(path).answer(MsgResult::Yes).answer(MsgResult::No);
    window->mnuFileSaveAs_Click();
    EXPECT_EQ(prompts.texts(), (std::vector<std::string>{path + " exists. Are you sure you want to overwrite the file?",
                                                         changedQuestion(path)}));
    EXPECT_EQ(bytesOf(path), theirs);
    EXPECT_EQ(storage::state().ProjectFile, path);
    EXPECT_TRUE(rules::state().ProjChanged);

    prompts.answerText(path).answer(MsgResult::Yes).answer(MsgResult::Yes);
    window->mnuFileSaveAs_Click();
    EXPECT_EQ(projectNameIn(path), "Plant A, ours");
}

// What is no other program's save: the same bytes written again, the file removed, and a
// file that the open project never came from.
TEST_F(AnotherProgramsSaveTest, NothingIsAskedWhereNoSaveIsUndone) {
    MDIDrev& w = *window;
    saveAsAnotherProgram(path, bytesOf(path));
    w.mnuFileSave_Click();
    EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().front();
    EXPECT_EQ(projectNameIn(path), "Plant A, ours");

    std::filesystem::remove(path);
    w.CurrentProject->Proj_Name("Plant A, saved again");
    w.mnuFileSave_Click();
    EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().front();
    EXPECT_EQ(projectNameIn(path), "Plant A, saved again");

    // A new project saved as the file that another program changed: the question of any
    // existing file, not this one.
    saveAsAnotherProgram(path, theirs);
    w.mnuFileNew_Click();
    w.CurrentProject->Proj_Name("Plant C");
    prompts.answerText(path).answer(MsgResult::Yes);
    w.mnuFileSaveAs_Click();
    EXPECT_EQ(prompts.texts().back(), path + " exists. Are you sure you want to overwrite the file?");
    EXPECT_EQ(countMessages(prompts, "was changed by another program"), 0);
    EXPECT_EQ(projectNameIn(path), "Plant C");
}

TEST_F(ProjectCommandsTest, FolderOfAnExistingFileOnly) {
    const std::string path = savedProject("plant.drev", brackishProject("Plant A"));
    EXPECT_EQ(MDIDrev::GetFolderOfPath(path), folder.path().string() + "/");
    EXPECT_EQ(MDIDrev::GetFolderOfPath(folder.file("missing.drev")), "");
    EXPECT_EQ(MDIDrev::GetFolderOfPath(""), "");
}

}  // namespace
}  // namespace drev::rules::testing
