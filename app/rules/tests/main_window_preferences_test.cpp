// The user-data window: what it shows, the order of OK's checks and what each stores, the
// project folder's checks, the report language, the printer and the welcome setting.
#include <fstream>

#include "drev/rules/main_window/preferences.h"
#include "drev/test/main_window_test_support.h"

namespace drev::rules::testing {
namespace {

using form::ControlId;
using main_window::frmLocalData;

constexpr auto kName = main_window::preferences_window::UserName, kCompany = main_window::preferences_window::CompanyName,
               kFolder = main_window::preferences_window::ProjectFolder;
constexpr auto kUnitSet = main_window::preferences_window::UnitSet, kBalance = main_window::preferences_window::BalanceChemical,
               kLanguage = main_window::preferences_window::ReportLanguage, kPrinter = main_window::preferences_window::Printer;
const ControlId kOK{"cmdOK", -1}, kHideWelcome{"chkHideStartWelcom", -1};

// A first start: the fixture's own settings hold only the project folder, so that a check
// that the window stores nothing finds the key absent. The user's name and company are
// empty, the welcome window off, the report language English and the printer the
// computer's default, as start-up reads them.
class PreferencesTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        loadSettings();
        form.EditSettings = true;
        form.onHide = [this] { ++hidden; };
    }
    // No user stored: a first start.
    void storeSettings() override { storeProjectFolder(); }
    // Start-up's steps over the stored settings: the settings, the program printer, the
    // settings checked against the configuration.
    void loadSettings() {
        LoadSettings();
        SetupPrinter("Load", printers);
        CheckSettingsAgainstConfiguration();
    }
    std::string stored(const char* name) const { return GetRegistryValue(kMainSection, name, "(none)"); }
    // Name, company and folder typed.
    void typeUser() {
        form.state.userTyped(kName, "  Ana Ruiz ");
        form.state.userTyped(kCompany, "Marsk Water");
        form.state.userTyped(kFolder, folder.path().string());
    }

    frmLocalData form;
    int hidden = 0;
};

TEST_F(PreferencesTest, LoadShowsTheSettingsAndCancelStoresNothing) {
    SetRegistryValue(kMainSection, "UnitIndex", "3");
    SetRegistryValue(kMainSection, "BalanceChem", "0");   // none yet: the first chemical
    SetRegistryValue(kMainSection, "Show Welcome", BoolToSetting(true));
    loadSettings();
    form.Form_Load();
    EXPECT_EQ(form.state.text(kName), "");
    EXPECT_EQ(form.state.text(kFolder), folder.path().string());
    EXPECT_EQ(form.state.text(main_window::preferences_window::UnitSet), storage::cDREVMain().GetDescName(storage::state().UnitSetList, 3));
    EXPECT_EQ(rules::state().BalanceChem, 1);
    EXPECT_EQ(form.state.text(main_window::preferences_window::BalanceChemical), storage::cDREVMain().GetDescName(storage::state().BalanceChemList, 1));
    EXPECT_EQ(form.state.at(kLanguage).items, std::vector<std::string>{"EN - English"});   // the shipped stylesheets
    EXPECT_EQ(form.state.text(main_window::preferences_window::ReportLanguage), "EN - English");
    EXPECT_EQ(form.state.at(kPrinter).items, (std::vector<std::string>{"Office Laser", "Plotter"}));
    EXPECT_EQ(form.state.text(main_window::preferences_window::Printer), "Office Laser");
    EXPECT_EQ(form.state.at(kHideWelcome).value, 0);   // the welcome window is shown
    EXPECT_TRUE(form.state.at("fraBottom").visible);

    form.state.userTyped(kName, "Someone");
    form.state.userClicked({"cmdCancel", -1});
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(stored("User Name"), "(none)");
    EXPECT_EQ(rules::state().UserName, "");
}

TEST_F(PreferencesTest, ReducedWindowShowsOnlyTheTopFrame) {
    form.EditSettings = false;
    form.Form_Load();
    EXPECT_FALSE(form.state.at("fraBottom").visible);
    EXPECT_FALSE(form.state.at("cmdCancel").visible);
    typeUser();
    form.cmdOK_Click();
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(stored("User Name"), "Ana Ruiz");
    EXPECT_EQ(stored("Show Welcome"), "(none)");
}

TEST_F(PreferencesTest, OkChecksCompanyThenNameThenFolderStoringWhatPassedBefore) {
    form.Form_Load();
    form.state.userClicked(kOK);
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{"Enter a company name."});
    EXPECT_EQ(stored("Company Name"), "(none)");

    form.state.userTyped(kCompany, " Marsk Water ");
    form.state.userClicked(kOK);
    EXPECT_EQ(prompts.texts().back(), "Enter your name.");
    EXPECT_EQ(stored("Company Name"), "Marsk Water");   // stored before the name's check
    EXPECT_EQ(rules::state().CompanyName, "Marsk Water");

    form.state.userTyped(kName, "Ana Ruiz");
    form.state.userTyped(kFolder, "   ");
    form.state.userClicked(kOK);
    EXPECT_EQ(prompts.texts().back(), "Default Project Folder must be set to an existing folder.");
    EXPECT_EQ(form.state.focus(), kFolder);
    EXPECT_EQ(stored("User Name"), "Ana Ruiz");

    form.state.userTyped(kFolder, folder.file("missing"));
    form.state.userClicked(kOK);
    EXPECT_EQ(prompts.texts().back(), "Directory specified is not a valid directory");
    EXPECT_EQ(hidden, 0);
    EXPECT_EQ(prompts.messages.size(), 4u);
}

TEST_F(PreferencesTest, FolderThatNamesAFileIsRefusedAndNeverOfferedForCreation) {
    const std::string file = folder.file("projects.txt");
    std::ofstream(file) << "not a folder";
    form.Form_Load();
    typeUser();
    form.state.userTyped(kFolder, file);
    EXPECT_TRUE(form.state.userLeaves(kFolder));
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{"Directory specified is not a valid directory"});
    EXPECT_FALSE(form.state.at(kOK).enabled);
    // Enter runs OK even with OK disabled: the folder check refuses the file.
    int key = 13;
    form.Form_KeyPress(key);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(prompts.texts().back(), "Directory specified is not a valid directory");
    EXPECT_EQ(stored("ProjectFileDirectory"), folder.path().string());   // as before
    EXPECT_EQ(hidden, 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
}

// A folder longer than a setting can hold would be dropped at the next start: it is refused
// in words when it is left and at OK, and nothing is made or stored.
TEST_F(PreferencesTest, AFolderTooLongToKeepIsRefusedInWords) {
    const std::string tooLong = (folder.path() / std::string(254 - folder.path().string().size(), 'p')).string();
    ASSERT_EQ(tooLong.size(), 255u);
    const std::string longest = tooLong.substr(0, 254);
    const std::string refusal = "The path of the project folder has 255 bytes, more than the 254 that DREV can keep. "
                                "Choose a folder with a shorter path.";
    form.Form_Load();
    typeUser();
    form.state.userTyped(kFolder, tooLong);
    form.state.userLeaves(kFolder);
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{refusal});
    EXPECT_FALSE(form.state.at(kOK).enabled);
    EXPECT_FALSE(std::filesystem::exists(tooLong));
    int key = 13;
    form.Form_KeyPress(key);
    EXPECT_EQ(prompts.texts().back(), refusal);
    EXPECT_EQ(stored("ProjectFileDirectory"), folder.path().string());
    EXPECT_EQ(hidden, 0);

    // One byte less is kept, and read back at the next start.
    std::filesystem::create_directories(longest);
    form.state.userTyped(kFolder, longest);
    form.state.userLeaves(kFolder);
    form.state.userClicked(kOK);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(stored("ProjectFileDirectory"), longest);
    EXPECT_EQ(FindProjectFileDirectory(), longest);
}

TEST_F(PreferencesTest, MissingFolderIsCreatedOnYesWithoutItsBlanksAndStored) {
    const std::string wanted = folder.file("new projects");
    form.Form_Load();
    typeUser();
    form.state.userTyped(kFolder, "  " + wanted + "  ");
    prompts.answer(MsgResult::Yes);
    form.state.userLeaves(kFolder);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, wanted + " is not a valid Directory. Would you like to create it?");
    EXPECT_EQ(prompts.messages[0].title, "Create Directory");
    EXPECT_EQ(prompts.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_TRUE(std::filesystem::is_directory(wanted));
    EXPECT_TRUE(form.state.at(kOK).enabled);
    form.state.userClicked(kOK);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(rules::state().ProjectDir, wanted);
    EXPECT_EQ(stored("ProjectFileDirectory"), wanted);
}

TEST_F(PreferencesTest, MissingFolderAnsweredNoDisablesOkAndAFolderThatCannotBeMadeIsTold) {
    form.Form_Load();
    form.state.userTyped(kFolder, folder.file("later"));
    prompts.answer(MsgResult::No);
    form.state.userLeaves(kFolder);
    EXPECT_FALSE(form.state.at(kOK).enabled);
    EXPECT_FALSE(std::filesystem::exists(folder.file("later")));

    // Below a file no folder can be made.
    std::ofstream(folder.file("plain")) << "x";
    form.state.userTyped(kFolder, folder.file("plain") + "/sub");
    prompts.answer(MsgResult::Yes);
    form.state.userLeaves(kFolder);
    EXPECT_FALSE(form.state.at(kOK).enabled);
    EXPECT_EQ(prompts.messages.size(), 3u);
    EXPECT_EQ(prompts.messages[2].text.rfind("The folder " + folder.file("plain") + "/sub could not be created", 0), 0u)
        << prompts.messages[2].text;

    // An existing folder enables OK again without a question.
    form.state.userTyped(kFolder, folder.path().string());
    form.state.userLeaves(kFolder);
    EXPECT_TRUE(form.state.at(kOK).enabled);
    EXPECT_EQ(prompts.messages.size(), 3u);
}

TEST_F(PreferencesTest, ChangeButtonTakesTheChosenFolderOrPutsBackTheProjectFolder) {
    form.Form_Load();
    form.state.setEnabled(kOK, false);
    prompts.answerText(folder.file("chosen"));
    form.state.userClicked({"cmdChangeProjectDirectory", -1});
    EXPECT_EQ(prompts.folders, std::vector<std::string>{"This is the title|" + folder.path().string()});
    EXPECT_EQ(form.state.text(kFolder), folder.file("chosen"));
    EXPECT_TRUE(form.state.at(kOK).enabled);
    prompts.answerText(std::nullopt);
    form.state.userClicked({"cmdChangeProjectDirectory", -1});
    EXPECT_EQ(form.state.text(kFolder), rules::state().ProjectDir);
}

TEST_F(PreferencesTest, SettingsOfTheBottomFrameAreStoredWithTwoAndThreeLetterLanguageCodes) {
    form.Form_Load();
    typeUser();
    form.state.addItem(kLanguage, "TLH - Klingon");
    form.state.addItem(kLanguage, "ZH - Chinese");
    form.state.userSelected(kUnitSet, 2);   // the third unit set
    form.state.userSelected(kBalance, 0);
    form.state.userSelected(kLanguage, 1);
    form.state.userSetValue(kHideWelcome, 1);
    form.state.userClicked(kOK);
    EXPECT_EQ(hidden, 1);
    const std::int32_t unitSet = storage::cDREVMain().GetDescID(storage::state().UnitSetList, form.state.text(main_window::preferences_window::UnitSet));
    EXPECT_EQ(rules::state().UnitIndex, unitSet);
    EXPECT_EQ(stored("UnitIndex"), std::to_string(unitSet));
    EXPECT_EQ(stored("BalanceChem"), "1");
    EXPECT_EQ(rules::state().ReportLanguage, "TLH");
    EXPECT_EQ(stored("Language"), "TLH");
    EXPECT_FALSE(rules::state().ShowWelcome);
    EXPECT_EQ(stored("Show Welcome"), "False");

    form.state.userSelected(kLanguage, 2);
    form.state.userSetValue(kHideWelcome, 0);
    form.state.userClicked(kOK);
    EXPECT_EQ(stored("Language"), "ZH");
    EXPECT_EQ(stored("Show Welcome"), "True");
    EXPECT_TRUE(rules::state().ShowWelcome);
}

TEST_F(PreferencesTest, UnknownStoredLanguageShowsEnglish) {
    SetRegistryValue(kMainSection, "Language", "XX");
    loadSettings();
    form.Form_Load();
    EXPECT_EQ(form.state.text(main_window::preferences_window::ReportLanguage), "EN - English");
    // No English entry at all: the text still reads English and OK stores EN.
    form.state.setItems(kLanguage, {"DE - German"});
    form.SelectReportLanguage(kLanguage, "XX");
    EXPECT_EQ(form.state.text(main_window::preferences_window::ReportLanguage), "EN - English");
    form.SelectReportLanguage(kLanguage, "DE");
    EXPECT_EQ(form.state.text(main_window::preferences_window::ReportLanguage), "DE - German");
}

TEST_F(PreferencesTest, PrinterIsChangedOnlyWhenAnotherIsChosen) {
    form.Form_Load();
    typeUser();
    form.state.userClicked(kOK);
    EXPECT_EQ(GetRegistryValue(kPrinterSection, "DeviceName", "(none)"), "(none)");   // SetupPrinter not called

    form.state.userSelected(kPrinter, 1);
    form.state.userClicked(kOK);
    EXPECT_EQ(rules::state().PrinterName, "Plotter");
    EXPECT_EQ(GetRegistryValue(kPrinterSection, "DeviceName", "(none)"), "Plotter");
    EXPECT_EQ(rules::state().ProgramPrinter.deviceName, "Plotter");
}

TEST_F(PreferencesTest, NoPrinterInstalledIsToldAndOkClearsTheStoredPrinter) {
    // The stored printer is gone with every other: start-up says so first.
    printers.names.clear();
    SetRegistryValue(kPrinterSection, "DeviceName", "Gone Printer");
    loadSettings();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(rules::state().PrinterName, "Gone Printer");
    form.Form_Load();
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[1].text, "There are no printers defined on this computer.");
    EXPECT_EQ(prompts.messages[1].title, "No Printers Available");
    EXPECT_EQ(prompts.messages[1].icon, MsgIcon::Critical);
    EXPECT_TRUE(form.state.at(kPrinter).items.empty());
    typeUser();
    form.state.userClicked(kOK);
    EXPECT_EQ(rules::state().PrinterName, "");
    // SetupPrinter "Change" runs and says again that there is no printer.
    EXPECT_EQ(prompts.messages.size(), 3u);
    EXPECT_EQ(hidden, 1);
}

TEST_F(PreferencesTest, EnterInAnyFieldRunsOk) {
    form.Form_Load();
    typeUser();
    EXPECT_EQ(form.state.userKey(kName, 'a'), 'a');
    EXPECT_EQ(hidden, 0);
    EXPECT_EQ(form.state.userKey(kUnitSet, 13), 0);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(stored("User Name"), "Ana Ruiz");
}

}  // namespace
}  // namespace drev::rules::testing
