#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "drev/rules/settings/program_state.h"
#include "drev/rules/settings/settings.h"
#include "drev/test/temp_folder.h"

namespace drev::entry {
namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_.emplace("drev-settings", "settings");
        UseSettingsFolder(folder_->path());
        ResetProgramState();
    }
    void TearDown() override {
        UseSettingsFolder({});
        folder_.reset();
        ResetProgramState();
    }
    std::optional<test::TempFolder> folder_;
};

TEST_F(SettingsTest, FirstRunTakesDefaultsAndStoresUnitSetAndBalanceChemical) {
    entry::state().UnitIndex = 3; entry::state().BalanceChem = 2;
    LoadSettings();
    EXPECT_EQ(entry::state().UnitIndex, 1);
    EXPECT_EQ(entry::state().BalanceChem, 1);
    EXPECT_EQ(GetRegistryValue(kMainSection, "UnitIndex", "missing"), "1");
    EXPECT_EQ(GetRegistryValue(kMainSection, "BalanceChem", "missing"), "1");
    EXPECT_FALSE(entry::state().ShowWelcome);
    EXPECT_EQ(entry::state().UserName, "");
}

TEST_F(SettingsTest, ValuesRoundTripAsText) {
    ASSERT_TRUE(SetRegistryValue(kMainSection, "User Name", "Ana O'Neil = \"x\""));
    EXPECT_EQ(GetRegistryValue(kMainSection, "User Name", ""), "Ana O'Neil = \"x\"");
    EXPECT_EQ(GetRegistryValue(kWindowSection, "Top", "120"), "120");
}

TEST_F(SettingsTest, LanguageCodesAndWelcomeFlag) {
    struct Case { std::string stored; std::string language; };
    for (const auto& c : {Case{"1", "EN"}, Case{"2", "ZH"}, Case{"DE", "DE"}, Case{"TLH", "TLH"}}) {
        SetRegistryValue(kMainSection, "Language", c.stored);
        LoadSettings();
        EXPECT_EQ(entry::state().ReportLanguage, c.language) << c.stored;
    }
    for (auto [stored, shown] : {std::pair{"True", true}, std::pair{"-1", true}, std::pair{"0", false},
                                 std::pair{"False", false}}) {
        SetRegistryValue(kMainSection, "Show Welcome", stored);
        LoadSettings();
        EXPECT_EQ(entry::state().ShowWelcome, shown) << stored;
    }
}

TEST_F(SettingsTest, TooLongOrUnconvertibleValuesAreIgnored) {
    SetRegistryValue(kMainSection, "Company Name", std::string(300, 'x'));
    EXPECT_EQ(GetRegistryValue(kMainSection, "Company Name", "default"), "default");
    entry::state().UnitIndex = 3;
    SetRegistryValue(kMainSection, "UnitIndex", "three");
    LoadSettings();
    EXPECT_EQ(entry::state().UnitIndex, 3);   // skipped, not reset
    SetRegistryValue(kMainSection, "UnitIndex", "4");
    LoadSettings();
    EXPECT_EQ(entry::state().UnitIndex, 4);
}

TEST_F(SettingsTest, ProjectFolderFromSettingElseDocuments) {
    SetRegistryValue(kMainSection, "ProjectFileDirectory", "/srv/projects");
    EXPECT_EQ(FindProjectFileDirectory(), "/srv/projects");
    SetRegistryValue(kMainSection, "ProjectFileDirectory", "");
    EXPECT_FALSE(FindProjectFileDirectory().empty());
}

TEST(TextHelpers, Delimiters) {
    EXPECT_EQ(LeftOfDelimiter(" a = b ", "="), "a");
    EXPECT_EQ(RightOfDelimiter(" a = b ", "="), "b");
    EXPECT_EQ(RightOfDelimiter(" a b ", "="), " a b ");
    EXPECT_EQ(LeftOfDelimiter(" a b ", "="), "a b");
    EXPECT_EQ(RightOfDelimiter("a:=b", ":="), "=b");   // one character skipped
    EXPECT_EQ(LeftOfDelimiter("", "="), "");
    EXPECT_EQ(RightOfDelimiter("", "="), "");
}

TEST(TextHelpers, NumberKeyFilter) {
    for (int refused : {int('a'), int('/'), int('-'), int(' '), int('@'), int('+')}) EXPECT_TRUE(IsInvalidNumberKey(refused)) << refused;
    for (int passed : {int('5'), int('.'), 8, 13, int(':'), int('?')}) EXPECT_FALSE(IsInvalidNumberKey(passed)) << passed;
}

}  // namespace
}  // namespace drev::entry
