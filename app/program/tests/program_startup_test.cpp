// Start-up with the program's own windows on the offscreen platform: the user information
// before the main window, a broken configuration archive, the project of the command line,
// and the program itself writing its picture.
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QPushButton>
#include <QProcess>
#include <QProcessEnvironment>

#include <fstream>

#include "drev/pages/entry_form_dialog.h"
#include "drev/rules/case/case_editing.h"
#include "drev/rules/form/feed_controls.h"
#include "drev/rules/main_window/preferences_controls.h"
#include "drev/rules/main_window/startup.h"
#include "drev/storage/zip_file.h"
#include "drev/test/environment.h"
#include "drev/ui/form_binder.h"
#include "drev/gui/windows/help_window.h"
#include "drev/gui/windows/preferences_dialog.h"
#include "program_start.h"

namespace drev::program::testing {
namespace {

// Drives start-up inside the test's own process: a test prepares the settings or a project file,
// sets up a ModalAnswers callback for the windows that start-up shows, calls start(), and then
// checks the main window, its current project and the shared rules and storage state. The callback
// has to exist before start(), since the modal windows appear during that call. Callbacks write
// into locals captured by reference, so those locals are declared ahead of the ModalAnswers
// object. The last test instead runs the built program as a separate process and judges it by its
// exit code and the picture it writes.
class ProgramStartupTest : public ProgramStart {
protected:
    // The entry form shown: its project's name; the form is closed.
    static bool closeEntryForm(QWidget& modal, std::string& projectName) {
        auto* form = qobject_cast<gui::EntryFormDialog*>(&modal);
        if (!form) return false;
        // "(none)" marks a form that came up without a project; a form that was never shown leaves
        // the caller's string empty, so the two cases stay distinguishable.
        projectName = form->form().CurrentProject ? form->form().CurrentProject->Proj_Name() : "(none)";
        form->done(QDialog::Rejected);
        return true;
    }
};

// The other tests of this fixture call knownUser() first; leaving it out here is what makes
// start-up ask. The order of the windows is read from mainWindow, which must still be null when
// the user dialog shows.
TEST_F(ProgramStartupTest, EmptySettingsAskForTheUserBeforeTheMainWindow) {
    std::vector<std::string> seen;
    std::string projectName;
    ModalAnswers answers([&](QWidget& modal) {
        if (auto* user = qobject_cast<gui::PreferencesDialog*>(&modal)) {
            seen.push_back(mainWindow ? "user data after the main window" : "user data");
            // The full window, on the project folder of the settings.
            EXPECT_TRUE(user->controller().EditSettings);
            namespace controls = rules::main_window::preferences_window;
            EXPECT_EQ(user->findChild<QLineEdit*>(gui::FormBinder::objectNameOf(controls::ProjectFolder))->text().toStdString(),
                      files.path().string());
            // QLineEdit::setText() emits textChanged but not textEdited, which Qt keeps for
            // changes made by the user. The signal is therefore emitted by hand, so that code
            // listening for typing sees the new text.
            auto type = [user](const rules::form::NamedControl& field, const char* text) {
                auto* edit = user->findChild<QLineEdit*>(gui::FormBinder::objectNameOf(field));
                edit->setText(text);
                emit edit->textEdited(text);
            };
            type(controls::UserName, "Ana Ruiz");
            type(controls::CompanyName, "Marsk Water");
            // click() runs the connected slots before it returns, so the dialog's result can be
            // checked on the next line.
            user->findChild<QPushButton*>("cmdOK")->click();
            EXPECT_EQ(user->result(), QDialog::Accepted);
            return false;
        }
        // Any modal other than the user dialog adds an entry here, so an unexpected window makes
        // the comparison of the whole list fail.
        seen.push_back(mainWindow && mainWindow->isVisible() ? "entry form over the main window" : "entry form");
        return closeEntryForm(modal, projectName);
    });
    ASSERT_TRUE(start());
    EXPECT_EQ(seen, (std::vector<std::string>{"user data", "entry form over the main window"}));
    // The name is read back from the stored settings and the company from the state in memory,
    // which checks both places that the typed data has to reach.
    EXPECT_EQ(rules::GetRegistryValue(rules::kMainSection, "User Name", ""), "Ana Ruiz");
    EXPECT_EQ(rules::state().CompanyName, "Marsk Water");
    ASSERT_TRUE(mainWindow->controller().CurrentProject);
    EXPECT_EQ(mainWindow->controller().CurrentProject->Proj_Cases()->Count(), 1);   // a new project
    EXPECT_EQ(mainWindow->windowTitle(), "DREV v2.0");
}

TEST_F(ProgramStartupTest, BrokenConfigurationArchiveShowsItsMessageAndEnds) {
    knownUser();
    const std::string archive = (files.path() / "broken.DREVDB").string();
    // The archive is written by the regular SaveCFG, and just the root element of its document is
    // wrong. Start-up is thus refused for what the archive contains, not for a missing file.
    storage::ZipFile(dataFolder()).SaveCFG(xml::Document::withRoot("notTheConfiguration"), archive);
    rules::SetRegistryValue(rules::kMainSection, "CFGDBName", archive);
    std::string message;
    ModalAnswers answers([&](QWidget& modal) {
        message = messageText(modal);
        static_cast<QMessageBox&>(modal).button(QMessageBox::Ok)->click();
        return true;
    });
    EXPECT_FALSE(start());
    // rfind() with position 0 tests for a prefix: it can match at the start alone, so the text
    // after this sentence may vary.
    EXPECT_EQ(message.rfind("Unable to load the Configuration Database.", 0), 0u) << message;
    EXPECT_FALSE(mainWindow);
    EXPECT_FALSE(storage::state().CfgDoc);
}

TEST_F(ProgramStartupTest, QuotedCommandLineProjectOpensInTheEntryForm) {
    knownUser();
    std::string projectName;
    ModalAnswers answers([&](QWidget& modal) { return closeEntryForm(modal, projectName); });
    // The quotes are part of the argument itself. ProjectFile is compared below with the bare
    // path, so start-up has to strip them before it opens and remembers the file.
    ASSERT_TRUE(start("\"" + sampleProject().string() + "\""));
    EXPECT_EQ(answers.answered, 1);
    EXPECT_EQ(projectName, "Brackish well water");
    EXPECT_EQ(mainWindow->controller().CurrentProject->Proj_Name(), "Brackish well water");
    EXPECT_EQ(storage::state().ProjectFile, sampleProject().string());
}

TEST_F(ProgramStartupTest, TheEntryFormShowsNumbersInTheUsersRegionalStyle) {
    knownUser();
    struct Case {
        const char* locale;
        const char* feedFlow;   // the sample's 200 gpm by its size
    };
    for (const Case& c : {Case{"de_DE.UTF-8", "200,00"}, Case{"en_US.UTF-8", "200.00"}}) {
        // Declared inside the loop, so its lifetime ends with the pass and each start runs under
        // one locale setting.
        const drev::test::ScopedEnvironment user("LC_ALL", c.locale);
        std::string feedFlow, projectName;
        ModalAnswers answers([&](QWidget& modal) {
            if (auto* field = modal.findChild<QLineEdit*>(gui::FormBinder::objectNameOf(rules::form::feed_tab::FeedFlow)))
                feedFlow = field->text().toStdString();
            return closeEntryForm(modal, projectName);
        });
        ASSERT_TRUE(start("\"" + sampleProject().string() + "\"")) << c.locale;
        EXPECT_EQ(projectName, "Brackish well water") << c.locale;
        EXPECT_EQ(feedFlow, c.feedFlow) << c.locale;
        // The second pass starts the program again in the same process. The window goes first,
        // then the global objects are released, so that the next start does not meet the previous
        // one's.
        mainWindow.reset();
        rules::main_window::ReleaseGlobalObjects();
    }
}

TEST_F(ProgramStartupTest, EntryFormHelpContentsOpensTheHelpWindowOverTheForm) {
    knownUser();
    bool helpShown = false;
    int helpTab = -1;
    std::string projectName;
    ModalAnswers answers([&](QWidget& modal) {
        auto* form = qobject_cast<gui::EntryFormDialog*>(&modal);
        if (!form) return false;
        // The menu's handler is called directly and has to return with the help window still open;
        // the checks below run while the entry form is showing.
        form->form().caseEditing().mnuHelpContent_Click();
        // A window of the modal form, so that the form's modality leaves it usable.
        if (auto* help = form->findChild<gui::HelpWindow*>()) {
            // Without a help window among the form's children, the flag stays false and the tab
            // stays -1, which cannot be mistaken for tab 0, the contents.
            helpShown = help->isVisible();
            helpTab = help->tabs().currentIndex();
        }
        return closeEntryForm(modal, projectName);
    });
    ASSERT_TRUE(start());
    EXPECT_TRUE(helpShown);
    EXPECT_EQ(helpTab, 0);   // the contents
}

TEST_F(ProgramStartupTest, MissingCommandLineProjectIsToldAndANewProjectStarts) {
    knownUser();
    const std::string missing = (files.path() / "gone.drev").string();
    std::string message, projectName;
    ModalAnswers answers([&](QWidget& modal) {
        if (auto* box = qobject_cast<QMessageBox*>(&modal)) {
            message = box->text().toStdString();
            box->button(QMessageBox::Ok)->click();
            return false;
        }
        return closeEntryForm(modal, projectName);
    });
    ASSERT_TRUE(start(missing));
    EXPECT_NE(message.find("The project file " + missing + " could not be opened."), std::string::npos) << message;
    EXPECT_EQ(mainWindow->controller().CurrentProject->Proj_Cases()->Count(), 1);
    // The path that failed must not remain as the project's file: the new project has no file yet.
    EXPECT_TRUE(storage::state().ProjectFile.empty());
}

// A project file whose document is valid but holds a number no field can take (1e400 as a
// double, 1e300 as a single) is refused with the reader's message naming the field, and
// the program goes on with a new project, as for a document that does not parse.
class NumberBeyondItsField : public ProgramStartupTest, public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(NumberBeyondItsField, RefusedOnTheCommandLineAndANewProjectStarts) {
    const auto& [name, reason] = GetParam();
    knownUser();
    const std::string file = (std::filesystem::path(DREV_SOURCE_DIR) / "app/storage/tests/fixtures" / name).string();
    // This local hides the fixture's member of the same name, so the callback below fills this
    // list and the member stays empty.
    std::vector<std::string> messages;
    std::string projectName;
    ModalAnswers answers([&](QWidget& modal) {
        if (auto* box = qobject_cast<QMessageBox*>(&modal)) {
            messages.push_back(box->text().toStdString());
            box->button(QMessageBox::Ok)->click();
            return false;
        }
        return closeEntryForm(modal, projectName);
    });
    ASSERT_TRUE(start(file));
    // ASSERT rather than EXPECT, because messages[0] is read next. Exactly one message also means
    // that the refusal is not followed by a second one.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("Error in GetProject() routine loading the project file: " + file, 0), 0u) << messages[0];
    EXPECT_NE(messages[0].find(reason), std::string::npos) << messages[0];
    ASSERT_TRUE(mainWindow->controller().CurrentProject);
    EXPECT_EQ(mainWindow->controller().CurrentProject->Proj_Cases()->Count(), 1);   // a new project
    EXPECT_NE(projectName, "Brackish well water");
    EXPECT_TRUE(storage::state().ProjectFile.empty());
}

// Each pair becomes a test of its own: a file name and the text its message must contain. 1e400 is
// beyond the largest double, about 1.8e308; 1e300 fits a double but not a single, whose largest
// value is about 3.4e38.
INSTANTIATE_TEST_SUITE_P(
    ProgramStartupTest, NumberBeyondItsField,
    ::testing::Values(std::pair{"flow_1e400.drev",
                                "Case 1: the file gives \"System Feed Flow\" (top of the entry form) the value \"1e400\""},
                      std::pair{"fraction_1e300.drev",
                                "Case 1, feed water 1: the file gives \"Feed Pct\" (Feed tab) the value \"1e300\""}));

// A stored project holds more cases than the settings let the user add (ten by default):
// it opens with all of them.
TEST_F(ProgramStartupTest, CommandLineProjectWithMoreCasesThanTheLimitOpensWhole) {
    knownUser();
    const std::filesystem::path file = files.path() / "twelve_cases.drev";
    const storage::ZipFile zip(dataFolder());
    xml::Document document;
    zip.LoadProject(document, sampleProject());
    xml::Node project = document.selectSingleNode("/dataroot/tblDREVProject");
    const xml::Node first = project.firstChildElement("tblDREVCases");
    constexpr int kCases = 12;
    // The sample's own case is number 1, so the loop adds 11 copies, numbered 2 to 12. Each is a
    // deep clone with its own number and note, which leaves the first case untouched.
    for (int c = 2; c <= kCases; ++c) {
        xml::Node copy = first.cloneDeep();
        copy.firstChildElement("Case_Num").setText(std::to_string(c));
        copy.firstChildElement("Case_Notes").setText("Case " + std::to_string(c));
        project.appendChild(copy);
    }
    // The stored count is kept in step with the case elements, 12 of each, so that the file agrees
    // with itself.
    project.firstChildElement("Num_Cases").setText(std::to_string(kCases));
    zip.SaveProject(document, file);

    std::string projectName;
    ModalAnswers answers([&](QWidget& modal) { return closeEntryForm(modal, projectName); });
    ASSERT_TRUE(start(file.string()));
    EXPECT_EQ(answers.answered, 1);
    EXPECT_EQ(projectName, "Brackish well water");
    auto cases = mainWindow->controller().CurrentProject->Proj_Cases();
    ASSERT_EQ(cases->Count(), kCases);
    // Items count from 1, so Item(12) is the last case; its note shows that the last copy arrived
    // with its own text and not the first case's.
    EXPECT_EQ(cases->Item(kCases)->Note(), "Case 12");
    EXPECT_EQ(storage::state().ProjectFile, file.string());
}

// The picture is PNG, or an uncompressed bitmap for a name ending in ".bmp" (what the
// start-up benchmark writes, so that it times the start-up and not the compression).
TEST(Program, WritesItsPictureWithTheSampleProjectOpenAndEnds) {
    drev::test::qtApp();
    TempFolder home("home");
    std::filesystem::create_directories(home.path() / "config" / "Marsk");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the program reads it. The user name is given because nobody could answer the user
    // dialog in the separate process. "%20" is how QSettings writes a space in an INI key.
    std::ofstream(home.path() / "config" / "Marsk" / "DREV.ini")
        << "[Main]\nUser%20Name=Ana Ruiz\nCompany%20Name=Marsk Water\nProjectFileDirectory=" << home.path().string()
        << "\n";
    const struct {
        // The upper-case ending checks that ".bmp" is recognised whatever its case.
        const char* name;
        QByteArray format;   // what the file's content is
    } pictures[] = {{"main.png", "png"}, {"main.BMP", "bmp"}};
    for (const auto& expected : pictures) {
        SCOPED_TRACE(expected.name);
        const QString picture = QString::fromStdString((home.path() / expected.name).string());
        QProcess program;
        // Start-up is given all the time a busy computer takes: the picture comes once the
        // project is open, not after a time.
        startProgram(program, home.path(),
                     {"--screenshot", picture, "--screenshot-limit", "600", QString::fromStdString(sampleProject().string())});
        // The wait is in milliseconds, so this allows ten minutes. It returns false on a timeout
        // and also when the program could not be started; errorString() tells which.
        ASSERT_TRUE(program.waitForFinished(600000)) << program.errorString().toStdString();
        // The exit code below means something only after a normal exit, so a crash is reported
        // here first.
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        EXPECT_EQ(QImageReader::imageFormat(picture), expected.format);
        // Loading decodes the whole picture, so a file with the right format but damaged content
        // gives a null image. The size is checked against lower bounds, which leaves the window
        // free to be larger.
        const QImage image(picture);
        ASSERT_FALSE(image.isNull());
        EXPECT_GE(image.width(), 600);
        EXPECT_GE(image.height(), 400);
    }
}

}  // namespace
}  // namespace drev::program::testing
