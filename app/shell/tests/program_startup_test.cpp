// Start-up with the program's own windows on the offscreen platform: the user information
// before the main window, a broken configuration archive, the project of the command line,
// and the program itself writing its picture.
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QProcess>
#include <QProcessEnvironment>

#include <fstream>

#include "drev/entry/form/case_editing.h"
#include "drev/entry/shell/startup.h"
#include "drev/entry_widgets/entry_form_dialog.h"
#include "drev/storage/zip_file.h"
#include "drev/test/environment.h"
#include "entry_form_host.h"
#include "help_window.h"
#include "main_window.h"
#include "printers.h"
#include "preferences_dialog.h"
#include "program_windows.h"
#include "shell_test_support.h"

namespace drev::program::testing {
namespace {

// Tests start-up by running entry::shell::Main inside the test with real windows and, in the last
// test, by running the built program as a separate process. Inside the test, start() fills the
// options, Main calls back for the main window, and the dialogs that open on the way go to the
// test's ModalAnswers, which notes what they show and closes them. The answers must therefore
// exist before start() is called. Start-up leaves state in process-wide globals, so TearDown
// destroys the window, releases the global objects and resets the number style before the next
// test.
class ProgramStartupTest : public ProgramTest {
protected:
    // The window and its controller are destroyed while the global objects still exist; the base
    // fixture is taken down last.
    void TearDown() override {
        mainWindow.reset();
        entry::shell::ReleaseGlobalObjects();
        // Start-up took the regional style of the test's locale; the next test starts
        // from the program's own.
        storage::g_NumberLocale = storage::NumberLocale{};
        ProgramTest::TearDown();
    }

    bool start(const std::string& commandLine = {}) {
        entry::shell::StartupOptions options;
        options.programFolder = files.path();
        options.dataFolder = dataFolder();
        options.logFolder = files.path();
        options.commandLine = commandLine;
        options.printers = &printers;
        // Main decides when this callback runs. Until then mainWindow is null, which lets a test
        // tell whether a dialog came before the main window or whether start-up ended without one.
        return entry::shell::Main(options, windows, [this]() -> entry::shell::MDIDrev* {
            mainWindow = std::make_unique<MainWindow>(entryForm, windows);
            // Both hosts have the window as their owner before Form_Load runs. A failed Form_Load
            // returns null to Main, and the window then stays in mainWindow, not shown, until it
            // is reset.
            windows.setOwner(mainWindow.get());
            entryForm.setOwner(mainWindow.get());
            if (!mainWindow->controller().Form_Load()) return nullptr;
            mainWindow->show();
            return &mainWindow->controller();
        });
    }
    // The entry form shown: its project's name; the form is closed.
    static bool closeEntryForm(QWidget& modal, std::string& projectName) {
        // Another kind of dialog gives false and leaves projectName alone. The name is read before
        // done() ends the form, and "(none)" tells a missing project from one with an empty name.
        auto* form = qobject_cast<entry_widgets::EntryFormDialog*>(&modal);
        if (!form) return false;
        projectName = form->form().CurrentProject ? form->form().CurrentProject->Proj_Name() : "(none)";
        form->done(QDialog::Rejected);
        return true;
    }

    QtPrinterSystem printers;
    ProgramWindows windows;
    EntryFormHost entryForm;
    // Declared after the hosts it is built on, so that it is also destroyed before them if
    // TearDown has not reset it.
    std::unique_ptr<MainWindow> mainWindow;
    // Every start runs for a user in the United States unless the test says otherwise.
    drev::test::ScopedEnvironment region{"LC_ALL", "en_US.UTF-8"};
};

// knownUser() is not called here, so start-up finds no user in the settings and has to ask.
TEST_F(ProgramStartupTest, EmptySettingsAskForTheUserBeforeTheMainWindow) {
    std::vector<std::string> seen;
    std::string projectName;
    ModalAnswers answers([&](QWidget& modal) {
        if (auto* user = qobject_cast<PreferencesDialog*>(&modal)) {
            seen.push_back(mainWindow ? "user data after the main window" : "user data");
            // The full window, on the project folder of the settings.
            EXPECT_TRUE(user->controller().EditSettings);
            EXPECT_EQ(user->findChild<QLineEdit*>("txtUData_2")->text().toStdString(), files.path().string());
            // setText alone does not emit textEdited, which Qt keeps for typing by the user; it is
            // emitted by hand so that handlers of that signal run as well.
            auto type = [user](const char* field, const char* text) {
                auto* edit = user->findChild<QLineEdit*>(field);
                edit->setText(text);
                emit edit->textEdited(text);
            };
            type("txtUData_0", "Ana Ruiz");
            type("txtUData_1", "Marsk Water");
            user->findChild<QPushButton*>("cmdOK")->click();
            EXPECT_EQ(user->result(), QDialog::Accepted);
            return false;
        }
        seen.push_back(mainWindow && mainWindow->isVisible() ? "entry form over the main window" : "entry form");
        return closeEntryForm(modal, projectName);
    });
    ASSERT_TRUE(start());
    // Comparing the whole list checks the order and also that no further dialog appeared.
    EXPECT_EQ(seen, (std::vector<std::string>{"user data", "entry form over the main window"}));
    EXPECT_EQ(entry::GetRegistryValue(entry::kMainSection, "User Name", ""), "Ana Ruiz");
    EXPECT_EQ(entry::g_CompanyName, "Marsk Water");
    ASSERT_TRUE(mainWindow->controller().CurrentProject);
    EXPECT_EQ(mainWindow->controller().CurrentProject->Proj_Cases()->Count(), 1);   // a new project
    EXPECT_EQ(mainWindow->windowTitle(), "DREV v2.0");
}

TEST_F(ProgramStartupTest, BrokenConfigurationArchiveShowsItsMessageAndEnds) {
    knownUser();
    const std::string archive = (files.path() / "broken.DREVDB").string();
    // The archive is written by the program's own writer, so what start-up has to refuse is the
    // foreign root element, not a damaged zip file.
    storage::ZipFile(dataFolder()).SaveCFG(xml::Document::withRoot("notTheConfiguration"), archive);
    entry::SetRegistryValue(entry::kMainSection, "CFGDBName", archive);
    std::string message;
    ModalAnswers answers([&](QWidget& modal) {
        message = messageText(modal);
        static_cast<QMessageBox&>(modal).button(QMessageBox::Ok)->click();
        return true;
    });
    EXPECT_FALSE(start());
    // rfind from position 0 can match only at the start, so this is a prefix test; the reason that
    // follows the first sentence may vary.
    EXPECT_EQ(message.rfind("Unable to load the Configuration Database.", 0), 0u) << message;
    // A null window shows that Main gave up before calling back for it.
    EXPECT_FALSE(mainWindow);
    EXPECT_FALSE(storage::g_CfgDoc);
}

TEST_F(ProgramStartupTest, QuotedCommandLineProjectOpensInTheEntryForm) {
    knownUser();
    std::string projectName;
    ModalAnswers answers([&](QWidget& modal) { return closeEntryForm(modal, projectName); });
    ASSERT_TRUE(start("\"" + sampleProject().string() + "\""));
    EXPECT_EQ(answers.answered, 1);
    EXPECT_EQ(projectName, "Brackish well water");
    EXPECT_EQ(mainWindow->controller().CurrentProject->Proj_Name(), "Brackish well water");
    // The path went in with quotes around it and must be kept without them.
    EXPECT_EQ(storage::g_ProjectFile, sampleProject().string());
}

TEST_F(ProgramStartupTest, TheEntryFormShowsNumbersInTheUsersRegionalStyle) {
    knownUser();
    struct Case {
        const char* locale;
        const char* feedFlow;   // the sample's 200 gpm by its size
    };
    // The same file is opened twice, so only the decimal sign may differ: "200,00", then "200.00".
    // The number style is not reset between the passes, so the second start must itself replace
    // the German one.
    for (const Case& c : {Case{"de_DE.UTF-8", "200,00"}, Case{"en_US.UTF-8", "200.00"}}) {
        // Set before start(), which takes the style from it, and in place of the fixture's region
        // for this pass only.
        const drev::test::ScopedEnvironment user("LC_ALL", c.locale);
        std::string feedFlow, projectName;
        ModalAnswers answers([&](QWidget& modal) {
            // Read while the form is still open. If the field is not found, feedFlow stays empty
            // and the comparison below fails.
            if (auto* field = modal.findChild<QLineEdit*>("txtFeed_3")) feedFlow = field->text().toStdString();
            return closeEntryForm(modal, projectName);
        });
        ASSERT_TRUE(start("\"" + sampleProject().string() + "\"")) << c.locale;
        EXPECT_EQ(projectName, "Brackish well water") << c.locale;
        EXPECT_EQ(feedFlow, c.feedFlow) << c.locale;
        // The next start needs the first window and the globals gone, in the same order as in
        // TearDown.
        mainWindow.reset();
        entry::shell::ReleaseGlobalObjects();
    }
}

TEST_F(ProgramStartupTest, EntryFormHelpContentsOpensTheHelpWindowOverTheForm) {
    knownUser();
    bool helpShown = false;
    // Differs from 0, the tab expected, so a help window that was never found cannot pass for one
    // on its contents.
    int helpTab = -1;
    std::string projectName;
    ModalAnswers answers([&](QWidget& modal) {
        auto* form = qobject_cast<entry_widgets::EntryFormDialog*>(&modal);
        if (!form) return false;
        // Called while the form is still open. The search below covers only the form's own
        // children, so a help window belonging to the main window would leave helpShown false.
        form->form().caseEditing().mnuHelpContent_Click();
        // A window of the modal form, so that the form's modality leaves it usable.
        if (auto* help = form->findChild<HelpWindow*>()) {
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
    // This file is never created, and the path is passed without quotes, unlike in the tests that
    // open the sample.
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
    // The path that failed to open must not remain as the file of the new project.
    EXPECT_TRUE(storage::g_ProjectFile.empty());
}

TEST(Program, WritesItsPictureWithTheSampleProjectOpenAndEnds) {
    drev::test::qtApp();
    TempFolder home("home");
    std::filesystem::create_directories(home.path() / "config" / "Marsk");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // program starts. Settings keys write a space as %20. With the user and company known, the
    // program need not ask for them, which nobody could answer here.
    std::ofstream(home.path() / "config" / "Marsk" / "DREV.ini")
        << "[Main]\nUser%20Name=Ana Ruiz\nCompany%20Name=Marsk Water\nProjectFileDirectory=" << home.path().string()
        << "\n";
    const QString picture = QString::fromStdString((home.path() / "main.png").string());

    QProcess program;
    // A copy of the current environment with the settings and data folders moved into the
    // temporary home, so the program does not use those of whoever runs the test; the offscreen
    // platform needs no display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString((home.path() / "config").string()));
    environment.insert("XDG_DATA_HOME", QString::fromStdString((home.path() / "data").string()));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(environment);
    // The program lies beside the data folder: for a data folder build/data this gives build/drev.
    const QString executable = QString::fromStdString((dataFolder().parent_path() / "drev").string());
    program.start(executable, {"--screenshot", picture, QString::fromStdString(sampleProject().string())});
    // Waits up to two minutes. False means that the program did not start or did not end in time,
    // and errorString tells which.
    ASSERT_TRUE(program.waitForFinished(120000)) << program.errorString().toStdString();
    // Checked apart from the exit code, which means something only after a normal exit.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    // A file that is missing or cannot be decoded gives a null image. The sizes below are lower
    // limits, so a larger window passes too.
    const QImage image(picture);
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), 600);
    EXPECT_GE(image.height(), 400);
}

}  // namespace
}  // namespace drev::program::testing
