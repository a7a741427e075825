// Names, files and settings that a user may well have: the longest file names, names
// typed with double quotes, a settings file that cannot be written or is no file at all,
// a project name that climbs folders or holds a tab, and the errors of opening and saving.
// The reproducers of fixtures/README.md.
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "drev/rules/form/case_controls.h"
#include "drev/rules/main_window/preferences_controls.h"
#include "drev/test/left_temporaries.h"
#include "drev/test/replaced_files.h"
#include "journey_steps.h"

namespace drev::program::journeys {
namespace {

constexpr const char* kQuotedSampleProject = "Brackish well water";

// The text of a message that stands on top now, answered OK; empty when none stands.
std::string messageOnTop(Driver& drev) {
    const bool shown = drev.gui([] {
        QWidget* top = QApplication::activeModalWidget();
        return top && top->inherits("QMessageBox");
    });
    return shown ? answerMessage(drev, "OK") : std::string();
}

QMessageBox::Icon iconOf(Driver& drev, const Message& message) {
    return drev.gui([&] {
        auto* box = qobject_cast<QMessageBox*>(message.box.widget.data());
        return box ? box->icon() : QMessageBox::NoIcon;
    });
}

// File > Open of `window` up to its file dialog (a question about a changed project
// answered No).
Widget openFileDialog(Driver& drev, const Widget& window) {
    drev.menu(window, {"mnuFile", "mnuFileOpen"});
    drev.waitUntil(
        [] {
            QWidget* top = QApplication::activeModalWidget();
            return top && (top->inherits("QFileDialog") || top->inherits("QMessageBox"));
        },
        "the file dialog of File > Open");
    if (drev.gui([] { return QApplication::activeModalWidget()->inherits("QMessageBox"); })) answerMessage(drev, "No");
    return drev.modal("QFileDialog");
}

// The names in a folder, sorted.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A copy of the brackish sample whose file name has `bytes` bytes: "Brackish well water ",
// x up to the length, ".drev".
fs::path sampleWithNameOf(std::size_t bytes, const fs::path& folder) {
    std::string name = std::string(kQuotedSampleProject) + " ";
    name += std::string(bytes - name.size() - 5, 'x') + ".drev";
    const fs::path copy = folder / name;
    fs::copy_file(sampleFolder() / "brackish_one_pass.drev", copy);
    return copy;
}

}  // namespace

// The file system takes names of 255 bytes; the save's temporary beside the project added
// up to 23 to the name, so that from 236 bytes on every Save ended in "The project could
// not be saved to … File name too long". What a killed save of such a file left goes when
// it is opened.
TEST(Journey, ProjectFilesOfTheLongestNamesSave) {
    Home home;
    earlierStart(home);
    const fs::path long240 = sampleWithNameOf(240, home.projects());
    const fs::path longest = sampleWithNameOf(255, home.projects());
    const fs::path killed = drev::test::leaveTemporary(long240, drev::test::endedProcess(), "half a project");
    const fs::path usersFile = home.projects() / ("." + long240.filename().string() + ".saving-7.tmp");
    std::ofstream(usersFile) << "my own notes";

    home.start({long240.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        EXPECT_FALSE(fs::exists(killed)) << "the open removes what a killed save of the file left";
        EXPECT_EQ(drev::test::fileBytes(usersFile), "my own notes") << "the user's file of a name alike stays";
        drev.enter(drev.child(form, rules::form::entry_window::ProjectName), "Plant of a long name");
        drev.menu(form, {"mnuFile", "mnuFileSave"});
        EXPECT_EQ(messageOnTop(drev), "");

        form = openProject(drev, form, longest);
        drev.enter(drev.child(form, rules::form::entry_window::ProjectName), "Plant of the longest name");
        drev.menu(form, {"mnuFile", "mnuFileSave"});
        EXPECT_EQ(messageOnTop(drev), "");
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev);
    });
    EXPECT_NE(projectDocument(long240).find("<Project_Name>Plant of a long name</Project_Name>"), std::string::npos);
    EXPECT_NE(projectDocument(longest).find("<Project_Name>Plant of the longest name</Project_Name>"), std::string::npos);
    EXPECT_EQ(namesIn(home.projects()),
              (std::vector<std::string>{usersFile.filename(), long240.filename(), longest.filename()}))
        << "no temporary is left";
}

// Qt's file dialog read typed text with double quotes as a list of names and the program
// took the first: `My "best" plant.drev` saved best.drev, a folder path with a quoted part
// saved into the folder shown. The name typed is the file saved, and the file opened.
TEST(Journey, NamesTypedWithDoubleQuotesSaveAndOpenAsTyped) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());
    // The file that the quoted part names.
    const fs::path best = home.projects() / "best.drev";
    fs::rename(copySample("seawater.drev", home.projects()), best);
    const std::string bestBefore = contentOf(best);
    const fs::path quoted = home.projects() / "My \"best\" plant.drev";
    const fs::path quotedFolder = home.projects() / "\"quoted\" folder";
    fs::create_directories(quotedFolder);

    home.start({sample.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        drev.menu(form, {"mnuFile", "mnuFileSaveAs"});
        drev.fileDialog(quoted);
        EXPECT_EQ(messageOnTop(drev), "");
        drev.menu(form, {"mnuFile", "mnuFileSaveAs"});
        drev.fileDialog(quotedFolder / "plant");   // without the extension
        EXPECT_EQ(messageOnTop(drev), "");

        form = openProject(drev, form, quoted);
        EXPECT_EQ(drev.text(drev.child(form, rules::form::entry_window::ProjectName)), kQuotedSampleProject)
            << "the file typed is the file opened";
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev);
    });
    EXPECT_NE(projectDocument(quoted).find(std::string("<Project_Name>") + kQuotedSampleProject), std::string::npos);
    EXPECT_NE(projectDocument(quotedFolder / "plant.drev").find(std::string("<Project_Name>") + kQuotedSampleProject),
              std::string::npos);
    EXPECT_EQ(contentOf(best), bestBefore);
    EXPECT_EQ(namesIn(home.projects()), (std::vector<std::string>{"\"quoted\" folder", "My \"best\" plant.drev",
                                                                  "best.drev", "brackish_one_pass.drev"}));
}

// A settings file that can be read but not written ended the start-up with "Unable to
// Create Required Registry Key."; the program starts, settings changed in the run hold
// until it ends, the file stays as it was and the log says why. The settings file may be a
// link to a plain file: written through the link, which stays.
TEST(Journey, AReadOnlySettingsFileLetsTheProgramStart) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());
    const fs::path settings = home.root() / "settings" / "DREV.ini";
    fs::create_directories(settings.parent_path());
    fs::rename(home.settingsFile(), settings);
    fs::create_symlink(settings, home.settingsFile());
    fs::permissions(settings, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::replace);
    const std::string before = contentOf(settings);
    const fs::path otherFolder = home.root() / "other projects";
    fs::create_directories(otherFolder);

    // The project folder changed in the user-information window; File > Open starts there.
    auto changeProjectFolder = [&](Driver& drev) {
        drev.menu(drev.mainWindow(), {"mnuOptions", "mnuOptionsPreferences"});
        const Widget user = drev.modal(kPreferences);
        drev.type(drev.child(user, rules::main_window::preferences_window::ProjectFolder), otherFolder.string());
        drev.click(drev.button(user, "OK"));
        drev.waitUntil([w = user.widget] { return !w || !w->isVisible(); }, "the user-information window to close");
        const Widget dialog = openFileDialog(drev, drev.mainWindow());
        EXPECT_EQ(drev.gui([&] {
            auto* shown = qobject_cast<QFileDialog*>(dialog.widget.data());
            return shown ? shown->directory().absolutePath().toStdString() : std::string();
        }),
                  otherFolder.string());
        drev.act([w = dialog.widget] {
            if (w) QTest::keyClick(w, Qt::Key_Escape);
        });
        drev.waitUntil([w = dialog.widget] { return !w || !w->isVisible(); }, "the file dialog to close");
    };
    home.start({sample.string()}, [&](Driver& drev) {
        drev.menu(entryForm(drev), {"mnuFile", "mnuExit"});
        changeProjectFolder(drev);
        exitProgram(drev);
    });
    EXPECT_EQ(contentOf(settings), before);
    EXPECT_TRUE(fs::is_symlink(home.settingsFile()));
    EXPECT_NE(contentOf(home.logFile()).find("The settings cannot be stored in " + home.settingsFile().string() +
                                           " (the file is read-only): those changed in this run hold until the "
                                           "program ends."),
              std::string::npos)
        << contentOf(home.logFile());

    // Writable again: the change is stored in the file the link names.
    fs::permissions(settings, fs::perms::owner_write, fs::perm_options::add);
    home.start({sample.string()}, [&](Driver& drev) {
        drev.menu(entryForm(drev), {"mnuFile", "mnuExit"});
        changeProjectFolder(drev);
        exitProgram(drev);
    });
    EXPECT_TRUE(fs::is_symlink(home.settingsFile()));
    EXPECT_EQ(home.setting("Main", "ProjectFileDirectory"), otherFolder.string());
}

// A settings file that is no plain file is never opened: a pipe held the start-up before
// any window for ever (and --screenshot-limit did not end it). Like settings that can be
// neither read nor made, it ends the start-up with the message.
TEST(Journey, ASettingsFileThatIsNoPlainFileEndsTheStartUp) {
    struct Place {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    const Place places[] = {
        {"a pipe", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }},
        {"a folder", [](const fs::path& file) { fs::create_directories(file); }},
        {"a device",
         [](const fs::path& file) {
             ASSERT_TRUE(fs::is_character_file("/dev/zero"));
             fs::create_symlink("/dev/zero", file);
         }},
        {"a link to nothing", [](const fs::path& file) { fs::create_symlink(file.parent_path() / "gone.ini", file); }},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.what);
        Home home;
        fs::create_directories(home.settingsFile().parent_path());
        place.make(home.settingsFile());
        home.expectExitCode(1);
        home.start(
            {},
            [&](Driver& drev) {
                EXPECT_EQ(answerMessage(drev, "OK"), "Unable to Create Required Registry Key.\nDREV will now abort.");
            },
            120s);
    }
}

// The project name "../../Brackish<tab>well<newline>water" gave the hidden reports
// ".._.._Brackish<tab>well<newline>water01.html" (and its overview): the file names drop
// the leading dots and the control characters.
TEST(Journey, ReportNamesDropLeadingDotsAndControlCharacters) {
    Home home;
    earlierStart(home);
    const fs::path project = home.projects() / "named.drev";
    fs::copy_file(journeyFixture("name_dots_controls.drev"), project);
    home.start({project.string()}, [&](Driver& drev) {
        const auto [detailed, overview] = runFromConfiguration(drev, entryForm(drev));
        EXPECT_EQ(detailed, home.projects() / "_.._Brackishwellwater01.html");
        EXPECT_EQ(overview, home.projects() / "_.._Brackishwellwater01Overview.html");
        exitProgram(drev, "No");
    });
    EXPECT_EQ(namesIn(home.projects()), (std::vector<std::string>{"_.._Brackishwellwater01.html",
                                                                  "_.._Brackishwellwater01Overview.html",
                                                                  "named.drev"}));
}

// The errors of opening and saving a project show the critical icon ("Error in
// GetProject() routine …" showed the information icon).
TEST(Journey, ErrorsOfOpeningAndSavingShowTheCriticalIcon) {
    Home home;
    earlierStart(home);
    const fs::path broken = home.projects() / "schema.drev";
    fs::copy_file(journeyFixture("schema_num_cases_text.drev"), broken);
    const fs::path noArchive = home.projects() / "no archive.drev";
    std::ofstream(noArchive) << "this is no project";
    const fs::path readOnly = copySample("brackish_one_pass.drev", home.projects());
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::replace);

    home.start({broken.string()}, [&](Driver& drev) {
        Message shown = drev.message();
        EXPECT_EQ(shown.text.rfind("Error in GetProject() routine loading the project file: " + broken.string(), 0), 0u)
            << shown.text;
        EXPECT_EQ(iconOf(drev, shown), QMessageBox::Critical);
        drev.answer(shown, "OK");

        openFileDialog(drev, entryForm(drev));
        drev.fileDialog(noArchive);
        shown = drev.message();
        EXPECT_EQ(shown.text.rfind("The project file " + noArchive.string() + " could not be opened.", 0), 0u)
            << shown.text;
        EXPECT_EQ(iconOf(drev, shown), QMessageBox::Critical);
        drev.answer(shown, "OK");

        drev.menu(entryForm(drev), {"mnuFile", "mnuFileSaveAs"});
        drev.fileDialog(readOnly);
        EXPECT_EQ(answerMessage(drev, "Yes"), readOnly.string() + " exists. Are you sure you want to overwrite the file?");
        shown = drev.message();
        EXPECT_EQ(shown.text.rfind("The project could not be saved to " + readOnly.string() + ".", 0), 0u)
            << shown.text;
        EXPECT_EQ(iconOf(drev, shown), QMessageBox::Critical);
        drev.answer(shown, "OK");
        drev.menu(entryForm(drev), {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
}

// A project folder typed into User Data whose path is longer than a setting can hold would
// be dropped at the next start: it is refused with the reason when it is left, and OK
// keeps the folder as it was; the next start still has it.
TEST(Journey, AProjectFolderTooLongToKeepIsRefusedWhenTyped) {
    Home home;
    earlierStart(home);
    const std::string prefix = (home.root() / "").string();
    const fs::path tooLong = home.root() / std::string(255 - prefix.size(), 'p');
    ASSERT_EQ(tooLong.string().size(), 255u);
    const std::string refusal =
        "The path of the project folder has 255 bytes, more than the 254 that DREV can keep. Choose a folder with a "
        "shorter path.";
    home.start({}, [&](Driver& drev) {
        drev.menu(entryForm(drev), {"mnuFile", "mnuExit"});
        drev.menu(drev.mainWindow(), {"mnuOptions", "mnuOptionsPreferences"});
        const Widget user = drev.modal(kPreferences);
        const Widget folder = drev.child(user, rules::main_window::preferences_window::ProjectFolder);
        drev.enter(folder, tooLong.string());
        EXPECT_EQ(answerMessage(drev, "OK"), refusal);
        EXPECT_FALSE(drev.isEnabled(drev.button(user, "OK")));
        drev.click(drev.button(user, "Cancel"));
        drev.waitUntil([w = user.widget] { return !w || !w->isVisible(); }, "the user-information window to close");
        exitProgram(drev);
    });
    EXPECT_FALSE(fs::exists(tooLong)) << "no folder made";
    EXPECT_EQ(home.setting("Main", "ProjectFileDirectory"), home.projects().string());
}

}  // namespace drev::program::journeys
