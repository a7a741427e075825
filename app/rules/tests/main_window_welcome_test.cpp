// The welcome window: its read-me text, the check box and "Show Welcome", the three ways to
// begin, closing it, and starting the converter.
#include <fstream>

#include "drev/rules/case/case_editing.h"
#include "drev/rules/main_window/startup.h"
#include "drev/rules/main_window/welcome.h"
#include "drev/test/main_window_test_support.h"

namespace drev::rules::testing {
namespace {

using form::ControlId;
using main_window::frmWelcome;

// Records the programs it is asked to start.
class FakeLauncher : public main_window::ProgramLauncher {
public:
    // Records the attempt before returning `starts`, so a launch that is made to fail still
    // appears in `started`.
    bool StartDetached(const std::filesystem::path& program, const std::vector<std::string>& arguments) override {
        started.push_back(program.string());
        argumentCounts.push_back(arguments.size());
        return starts;
    }
    std::vector<std::string> started;
    std::vector<std::size_t> argumentCounts;
    // What StartDetached returns; a test sets it to false to play a program that cannot be
    // started.
    bool starts = true;
};

// Welcome window over the main window of ShellTest, with a fake launcher. Hiding the window and
// showing the entry form both append to `order`, so one comparison checks that each happened and
// which came first.
class WelcomeTest : public ShellTest {
protected:
    void SetUp() override {
        // A user who keeps the welcome window on: start-up reads it from the settings.
        ShellTest::SetUp();
        // Written before LoadSettings and Form_Load, so that both run with the window switched on.
        SetRegistryValue(kMainSection, "Show Welcome", BoolToSetting(true));
        LoadSettings();
        ASSERT_TRUE(mainWindow().Form_Load());
        // Built only after the main window has loaded. The tests read `launcher` afterwards, so
        // the window must work on this very object and not on a copy.
        welcome.emplace(*window, launcher);
        welcome->onHide = [this] { order.push_back("hidden"); };
        entryForm.onShow = [this](const std::shared_ptr<model::cDREVProject>&, EntryFormOutcome&) {
            order.push_back("entry form");
        };
    }
    void TearDown() override {
        // The welcome window was built on the main window, so it goes before the base fixture is
        // torn down.
        welcome.reset();
        ShellTest::TearDown();
    }
    // The file only has to exist, as FakeLauncher never runs it. The temporary stream closes at
    // the end of the statement, so the file is complete on return.
    void installConverter() { std::ofstream(main_window::ConverterProgram(folder.path())) << "converter"; }
    // The fallback "(none)" keeps a value that was never written apart from a stored "True" or
    // "False".
    std::string stored() const { return GetRegistryValue(kMainSection, "Show Welcome", "(none)"); }

    FakeLauncher launcher;
    std::optional<frmWelcome> welcome;
    std::vector<std::string> order;
};

TEST(WelcomeTextTest, ReadMeTextOfTheVersion) {
    const std::string text = main_window::WelcomeText(2, 0, "https://drev.marsk.example/");
    // rfind with position 0 can match only at the start, so this checks the prefix and not just
    // that the words occur somewhere.
    EXPECT_EQ(text.rfind("Welcome to DREV 2.0\r\n\r\nRead me Information\r\n\r\nDREV2.0 is a sophisticated design program", 0),
              0u)
        << text;
    EXPECT_NE(text.find("\r\nPrevious DREV 5.x versions must be uninstalled prior to installation of DREV2.0.\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("\r\nDREV2.0 projections can be saved anywhere on your computer.  In addition, opening the "
                        "xxx.drev project files also opens the DREV program.\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("visit our website at https://drev.marsk.example/ and click on DREV FAQs.\r\n\r\n\r\n"),
              std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 4), "\r\n\r\n");
}

TEST_F(WelcomeTest, LoadShowsTheTextAndAClearedBoxAndStoresNothing) {
    welcome->Form_Load();
    EXPECT_EQ(welcome->state.text("Text1"),
              main_window::WelcomeText(main_window::MajorVersion(), main_window::MinorVersion(), form::kMakerWebAddress));
    // The box means the opposite of the setting: 0 while "Show Welcome" is on, 1 while it is off.
    EXPECT_EQ(welcome->state.at("chkStartWelcom").value, 0);
    EXPECT_EQ(stored(), "True");   // as the settings held it
    EXPECT_FALSE(welcome->state.at("btnImportExisting").enabled);   // no converter beside the program
    EXPECT_EQ(welcome->state.at("frmWelcome").text, "Welcome!");
    // The web address of the text is a setting.
    SetRegistryValue(kMainSection, "WebAddress", "https://water.example/drev");
    welcome->Form_Load();
    EXPECT_NE(welcome->state.text("Text1").find("visit our website at https://water.example/drev and"), std::string::npos);
}

// The box works one way: setting it turns the welcome window off in memory and in the settings,
// and clearing it again restores neither.
TEST_F(WelcomeTest, BoxSetThenClearedLeavesTheWelcomeWindowOff) {
    welcome->Form_Load();
    welcome->state.userSetValue({"chkStartWelcom", -1}, 1);
    EXPECT_FALSE(rules::state().ShowWelcome);
    EXPECT_EQ(stored(), "False");
    welcome->state.userSetValue({"chkStartWelcom", -1}, 0);
    EXPECT_FALSE(rules::state().ShowWelcome);
    EXPECT_EQ(stored(), "False");
}

TEST_F(WelcomeTest, ShownWhileOffTheBoxIsSetWithoutStoringAgain) {
    // Only the value in memory changes here; the settings still hold "True" from SetUp. The
    // "False" found below was therefore written during Form_Load.
    rules::state().ShowWelcome = false;
    welcome->Form_Load();
    EXPECT_EQ(welcome->state.at("chkStartWelcom").value, 1);
    EXPECT_EQ(stored(), "False");   // written by the box's click, as the window's load sets it
}

TEST_F(WelcomeTest, NewOkAndClosingHideTheWindowThenStartANewProject) {
    for (const char* button : {"btnCreateNew", "cmdOK"}) {
        // Emptied for each button, or the second comparison would also see the first button's
        // events.
        order.clear();
        welcome->state.userClicked({button, -1});
        EXPECT_EQ(order, (std::vector<std::string>{"hidden", "entry form"})) << button;
    }
    order.clear();
    int cancel = 0;
    // `cancel` staying 0 lets the close go ahead, although a new project is started on the way.
    welcome->Form_QueryUnload(cancel, main_window::kWelcomeClosedByUser);
    EXPECT_EQ(order, (std::vector<std::string>{"hidden", "entry form"}));
    EXPECT_EQ(cancel, 0);
    // Closed by the program (its unload): nothing more happens.
    order.clear();
    welcome->Form_QueryUnload(cancel, 1);
    EXPECT_TRUE(order.empty());
    // Three showings: btnCreateNew, cmdOK and the close by the user. The unload with reason 1 adds
    // none.
    EXPECT_EQ(entryForm.shown.size(), 3u);
    // Still one case after three starts, so cases do not pile up from one start to the next.
    EXPECT_EQ(window->CurrentProject->Proj_Cases()->Count(), 1);
}

TEST_F(WelcomeTest, OpenHidesTheWindowThenAsksForTheProjectFile) {
    // The file dialog gets no file name, so no project opens and `order` holds the hiding alone.
    prompts.answerText(std::nullopt);
    welcome->state.userClicked({"btnOpenExisting", -1});
    EXPECT_EQ(order, std::vector<std::string>{"hidden"});
    // ASSERT, because the next line indexes the first dialog.
    ASSERT_EQ(prompts.dialogs.size(), 1u);
    EXPECT_EQ(prompts.dialogs[0].title, "Select a DREV File");
}

TEST_F(WelcomeTest, ConverterBesideTheProgramEnablesTheButtonAndStartsWithoutArguments) {
    // The converter must be in place before Form_Load, which enables or disables the button by
    // whether the file is there.
    installConverter();
    welcome->Form_Load();
    EXPECT_TRUE(welcome->state.at("btnImportExisting").enabled);
    welcome->state.userClicked({"btnImportExisting", -1});
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{"Launching Convert Utility"});
    EXPECT_EQ(launcher.started, std::vector<std::string>{main_window::ConverterProgram(folder.path()).string()});
    EXPECT_EQ(launcher.argumentCounts, std::vector<std::size_t>{0});
    EXPECT_TRUE(order.empty());   // the window stays open

    // The file is still there but the launch now fails, which gives a different message from the
    // one for a missing converter. Messages accumulate over both clicks, hence back().
    launcher.starts = false;
    welcome->state.userClicked({"btnImportExisting", -1});
    EXPECT_EQ(prompts.texts().back(),
              "The Convert Utility program was not found.\r\nYou can rerun the setup and install it. \r\n");
}

TEST_F(WelcomeTest, MissingConverterIsToldAndNothingStarts) {
    // Form_Load has not run, so the button has not been disabled by it; the click itself has to
    // notice that the converter is missing.
    welcome->state.userClicked({"btnImportExisting", -1});
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{"Conversion is now done using Conversion Utility.\r\nYou "
                                                        "should find it on the StartMenu unders DREV"});
    // The fake records failed attempts too, so an empty list shows that the launcher was not even
    // asked.
    EXPECT_TRUE(launcher.started.empty());
}

TEST(ProcessLauncherTest, StartsAProgramWithoutAShellAndSaysWhenItCannot) {
    main_window::ProcessLauncher launcher;
    // The real launcher has to report that the program could not be run, not merely that a launch
    // was attempted.
    EXPECT_FALSE(launcher.StartDetached("/nonexistent/LegacyImport", {}));
    // A file name with shell characters is a file name, not a command.
    const auto marker = std::filesystem::temp_directory_path() / ("drev-no-shell-" + std::to_string(::getpid()));
    // A shell would run `true`, then `touch`, and leave the marker behind. Taken as one file name,
    // the text matches no program, so the call returns false and no marker appears. The process id
    // in the marker's name keeps runs at the same time apart.
    EXPECT_FALSE(launcher.StartDetached("true; touch " + marker.string(), {}));
    EXPECT_FALSE(std::filesystem::exists(marker));
    // The counterpart to the failures above: a launcher that always returned false would pass
    // those but not this.
    EXPECT_TRUE(launcher.StartDetached("/bin/true", {}));
}

}  // namespace
}  // namespace drev::rules::testing
