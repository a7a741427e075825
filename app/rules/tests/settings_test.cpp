/*
 * Checks how settings are stored as text in an INI file, loaded into the program state and held in
 * memory when the file cannot be written. SetRegistryValue and GetRegistryValue work on single
 * keys, while LoadSettings converts the stored texts and puts them into rules::state().
 * UseSettingsFolder chooses the folder and has to come before any of these; calling it again, even
 * with the same folder, drops the held values as a new run would. The last tests cover the place
 * of the user's file and the helpers for splitting text and filtering number keys.
 */
#include <gtest/gtest.h>

#include <QSettings>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "drev/rules/settings/program_state.h"
#include "drev/rules/settings/settings.h"
#include "drev/test/temp_folder.h"

namespace drev::rules {
namespace {

// Gives each test an empty settings folder and a fresh program state, so a key is missing until
// the test writes it.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_.emplace("drev-settings", "settings");
        UseSettingsFolder(folder_->path());
        ResetProgramState();
    }
    void TearDown() override {
        // The settings are turned away from the folder before it is deleted, so they do not point
        // at a removed place.
        UseSettingsFolder({});
        folder_.reset();
        ResetProgramState();
    }
    // Optional, so that the folder can be made in SetUp and deleted at a chosen point in TearDown,
    // not only with the fixture.
    std::optional<test::TempFolder> folder_;
};

TEST_F(SettingsTest, FirstRunTakesDefaultsAndStoresUnitSetAndBalanceChemical) {
    // Values other than the defaults, so that the 1 expected below can only come from the load.
    rules::state().UnitIndex = 3; rules::state().BalanceChem = 2;
    LoadSettings();
    EXPECT_EQ(rules::state().UnitIndex, 1);
    EXPECT_EQ(rules::state().BalanceChem, 1);
    // The fallback "missing" tells a stored value from a default: the load itself must have
    // written the 1.
    EXPECT_EQ(GetRegistryValue(kMainSection, "UnitIndex", "missing"), "1");
    EXPECT_EQ(GetRegistryValue(kMainSection, "BalanceChem", "missing"), "1");
    EXPECT_FALSE(rules::state().ShowWelcome);
    EXPECT_EQ(rules::state().UserName, "");
}

TEST_F(SettingsTest, ValuesRoundTripAsText) {
    // The value holds an equals sign, quotes and an apostrophe, some of which have a meaning in an
    // INI file and must come back unchanged.
    ASSERT_TRUE(SetRegistryValue(kMainSection, "User Name", "Ana O'Neil = \"x\""));
    EXPECT_EQ(GetRegistryValue(kMainSection, "User Name", ""), "Ana O'Neil = \"x\"");
    EXPECT_EQ(GetRegistryValue(kWindowSection, "Top", "120"), "120");
}

TEST_F(SettingsTest, LanguageCodesAndWelcomeFlag) {
    struct Case { std::string stored; std::string language; };
    // The numbers 1 and 2 are translated to language codes; other texts pass as they are, without
    // a check against known languages.
    for (const auto& c : {Case{"1", "EN"}, Case{"2", "ZH"}, Case{"DE", "DE"}, Case{"TLH", "TLH"}}) {
        SetRegistryValue(kMainSection, "Language", c.stored);
        LoadSettings();
        EXPECT_EQ(rules::state().ReportLanguage, c.language) << c.stored;
    }
    for (auto [stored, shown] : {std::pair{"True", true}, std::pair{"-1", true}, std::pair{"0", false},
                                 std::pair{"False", false}}) {
        SetRegistryValue(kMainSection, "Show Welcome", stored);
        LoadSettings();
        EXPECT_EQ(rules::state().ShowWelcome, shown) << stored;
    }
}

TEST_F(SettingsTest, TooLongOrUnconvertibleValuesAreIgnored) {
    // The length is judged on reading: a value of 300 characters gives the caller's default. It
    // stays stored during the loads below and does not keep UnitIndex from being read.
    SetRegistryValue(kMainSection, "Company Name", std::string(300, 'x'));
    EXPECT_EQ(GetRegistryValue(kMainSection, "Company Name", "default"), "default");
    rules::state().UnitIndex = 3;
    // A missing UnitIndex is set to 1, but one that is no number leaves the state's value alone,
    // here 3.
    SetRegistryValue(kMainSection, "UnitIndex", "three");
    LoadSettings();
    EXPECT_EQ(rules::state().UnitIndex, 3);   // skipped, not reset
    SetRegistryValue(kMainSection, "UnitIndex", "4");
    LoadSettings();
    EXPECT_EQ(rules::state().UnitIndex, 4);
}

TEST_F(SettingsTest, ProjectFolderFromSettingElseDocuments) {
    SetRegistryValue(kMainSection, "ProjectFileDirectory", "/srv/projects");
    EXPECT_EQ(FindProjectFileDirectory(), "/srv/projects");
    // An empty setting counts as none. The folder found instead depends on the machine, so only
    // its presence is checked.
    SetRegistryValue(kMainSection, "ProjectFileDirectory", "");
    EXPECT_FALSE(FindProjectFileDirectory().empty());
}

// A settings file that can be read but not written: stored settings read, and a setting
// written in the run holds until it ends, the file unchanged; the log says so once.
TEST_F(SettingsTest, AReadOnlySettingsFileKeepsChangesForTheRun) {
    // Written while the file is still writable, so that there is a stored value to read and later
    // to override.
    ASSERT_TRUE(SetRegistryValue(kMainSection, "User Name", "Ana Ruiz"));
    const std::filesystem::path file = SettingsFile();
    std::filesystem::permissions(file, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                           std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    std::ifstream in(file, std::ios::binary);
    const std::string before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Set before the first refused write, so that the notice lands in this log.
    rules::state().LogFile = folder_->path() / "DREV.log";

    EXPECT_TRUE(OpenRegistryKey());
    // Opening asks only for reading and creating asks for writing, so the two differ on a
    // read-only file.
    EXPECT_FALSE(CreateRegistryKey());
    // False means not stored in the file; the value is still held, and the reads below return it
    // in place of the stored one.
    EXPECT_FALSE(SetRegistryValue(kMainSection, "User Name", "Ben Ortiz"));
    EXPECT_FALSE(SetRegistryValue(kMainSection, "UnitIndex", "3"));
    EXPECT_EQ(GetRegistryValue(kMainSection, "User Name", ""), "Ben Ortiz");
    EXPECT_EQ(GetRegistryValue(kMainSection, "UnitIndex", ""), "3");
    EXPECT_EQ(GetRegistryValue(kMainSection, "Company Name", "none"), "none");
    std::ifstream after(file, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), before);
    std::ifstream log(rules::state().LogFile, std::ios::binary);
    const std::string logged((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(logged.find("The settings cannot be stored in " + file.string() +
                          " (the file is read-only): those changed in this run hold until the program ends.\r\n"),
              std::string::npos)
        << logged;
    // The search starts one character after the first match, so a second notice would be found.
    // Several refused writes must give just one.
    EXPECT_EQ(logged.find("The settings", logged.find("The settings") + 1), std::string::npos) << "said once";

    // Writable again: what is written is stored, and read from the file.
    std::filesystem::permissions(file, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    EXPECT_TRUE(CreateRegistryKey());
    EXPECT_TRUE(SetRegistryValue(kMainSection, "User Name", "Cleo Diaz"));
    // Without this, the name could be answered from memory. It also drops the held UnitIndex of 3,
    // which was not written to the file when that became writable again.
    UseSettingsFolder(folder_->path());   // a new run
    EXPECT_EQ(GetRegistryValue(kMainSection, "User Name", ""), "Cleo Diaz");
    EXPECT_EQ(GetRegistryValue(kMainSection, "UnitIndex", "missing"), "missing");
}

// Only a plain file (or a link to one) is the settings file: anything else is never
// opened (a pipe would be read for ever) and can be neither read nor made.
TEST_F(SettingsTest, ASettingsPlaceThatIsNoPlainFileIsNeverOpened) {
    namespace fs = std::filesystem;
    const fs::path file = SettingsFile();
    EXPECT_FALSE(OpenRegistryKey()) << "no settings yet";
    // Shows that a file can be made here at all, so the refusals below come from what occupies the
    // place. It is removed to make room for that.
    EXPECT_TRUE(CreateRegistryKey());
    fs::remove(file);
    struct Place {
        const char* what;
        std::function<void()> make;
    };
    // The link to nothing matters for creating: writing through it would make gone.ini, so it must
    // be refused as well.
    for (const Place& place :
         {Place{"a pipe", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }},
          Place{"a folder", [&] { fs::create_directories(file); }},
          Place{"a link to nothing", [&] { fs::create_symlink(folder_->path() / "gone.ini", file); }}}) {
        SCOPED_TRACE(place.what);
        place.make();
        EXPECT_FALSE(OpenRegistryKey());
        EXPECT_FALSE(CreateRegistryKey());
        EXPECT_EQ(GetRegistryValue(kMainSection, "User Name", "none"), "none");
        EXPECT_FALSE(SetRegistryValue(kMainSection, "User Name", "Ana Ruiz"));
        EXPECT_EQ(GetRegistryValue(kMainSection, "User Name", "none"), "Ana Ruiz") << "held for the run";
        // Drops the name held for this place; otherwise the next round would read "Ana Ruiz" where
        // it expects "none".
        UseSettingsFolder(folder_->path());
        // Removes the link itself, not its target, and works for the pipe and the empty folder
        // too.
        fs::remove(file);
    }
    // A link to a plain file is the file.
    std::ofstream(folder_->path() / "real.ini") << "[Main]\nUser%20Name=Ana Ruiz\n";
    fs::create_symlink(folder_->path() / "real.ini", file);
    EXPECT_TRUE(OpenRegistryKey());
    EXPECT_TRUE(CreateRegistryKey());
    // Held values were dropped at the end of the last round, so this name can only come from
    // real.ini, where the space in the key is written as %20.
    EXPECT_EQ(GetRegistryValue(kMainSection, "User Name", ""), "Ana Ruiz");
}

// The user's settings file is the one Qt keeps for the organisation "Marsk" and the
// application "DREV" in INI form, where earlier versions stored the settings.
TEST(SettingsFile, IsWhereQtKeepsTheSettingsOfMarskDrev) {
    // With no folder set, the path is the user's own. Only the two paths are compared; no setting
    // is read or written.
    UseSettingsFolder({});
    const QSettings qt(QSettings::IniFormat, QSettings::UserScope, "Marsk", "DREV");
    EXPECT_EQ(SettingsFile().string(), qt.fileName().toStdString());
}

// With a delimiter both sides come back trimmed. Without one both return the whole text, but only
// the left side trims it.
TEST(TextHelpers, Delimiters) {
    EXPECT_EQ(LeftOfDelimiter(" a = b ", "="), "a");
    EXPECT_EQ(RightOfDelimiter(" a = b ", "="), "b");
    EXPECT_EQ(RightOfDelimiter(" a b ", "="), " a b ");
    EXPECT_EQ(LeftOfDelimiter(" a b ", "="), "a b");
    EXPECT_EQ(RightOfDelimiter("a:=b", ":="), "=b");   // one character skipped
    EXPECT_EQ(LeftOfDelimiter("", "="), "");
    EXPECT_EQ(RightOfDelimiter("", "="), "");
}

// True means the key is refused. Codes 8 and 13 are Backspace and Enter, which have to pass for
// editing to work. The filter is wider than digits and the point: ':' and '?' lie between '9' and
// '@' in ASCII and pass, while '@' does not.
TEST(TextHelpers, NumberKeyFilter) {
    for (int refused : {int('a'), int('/'), int('-'), int(' '), int('@'), int('+')}) EXPECT_TRUE(IsInvalidNumberKey(refused)) << refused;
    for (int passed : {int('5'), int('.'), 8, 13, int(':'), int('?')}) EXPECT_FALSE(IsInvalidNumberKey(passed)) << passed;
}

}  // namespace
}  // namespace drev::rules
