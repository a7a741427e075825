// Numbers typed into the "Scaling" tab in the user's regional style: the recovery each
// text gives the case, or that it is no number (nothing stored, no message, the case's
// recovery shown again), or out of range (the message and the case's recovery back); and
// a value shown in the style of the region.
#include <optional>
#include <string>

#include "drev/test/user_region.h"
#include "scaling_tab_test_support.h"

namespace drev::rules::form::testing {
namespace {

using drev::test::kGermanUser;
using drev::test::kUSUser;

struct RecoveryEntry {
    const char* name;
    const char* text;
    const char* locale;
    std::optional<double> stored;  // the case's scaling recovery; nothing: kept
    const char* message;           // "" for none
    const char* shown;             // the field afterwards; nullptr: the text as typed
};

class ScalingRecoveryNumbers : public ScalingTabTest, public ::testing::WithParamInterface<RecoveryEntry> {};

TEST_P(ScalingRecoveryNumbers, ATypedRecoveryIsTheNumberOfTheUsersRegionOrNone) {
    const RecoveryEntry& c = GetParam();
    const drev::test::UserRegion user(c.locale);
    ASSERT_TRUE(user.installed()) << c.locale << " is missing: run scripts/setup";
    open(drev::test::brackishFeed());   // shown in the user's style
    const double before = item->ScalingRecovery();
    fill("", "25");
    type(scaling_tab::ScalingRecovery, c.text);
    EXPECT_TRUE(leave(scaling_tab::ScalingRecovery));

    const std::vector<std::string> expected = *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{};
    EXPECT_EQ(prompts.texts(), expected);
    EXPECT_DOUBLE_EQ(item->ScalingRecovery(), c.stored.value_or(before));
    EXPECT_EQ(calculated(*item), c.stored.has_value());
    EXPECT_EQ(field(scaling_tab::ScalingRecovery), c.shown ? c.shown : c.text);
}

// The brackish case's scaling recovery is 0.75.
INSTANTIATE_TEST_SUITE_P(
    Texts, ScalingRecoveryNumbers,
    ::testing::Values(
        RecoveryEntry{"CommaInTheUS", "7,5", kUSUser, std::nullopt, "", "75.00"},
        RecoveryEntry{"PointInTheUS", "7.5", kUSUser, 0.075, "", nullptr},
        RecoveryEntry{"CommaInGermany", "7,5", kGermanUser, 0.075, "", nullptr},
        RecoveryEntry{"PointInGermany", "7.5", kGermanUser, std::nullopt, "", "75,00"},
        RecoveryEntry{"PointBeforeTwoDigitsInGermany", "12.5", kGermanUser, std::nullopt, "", "75,00"},
        RecoveryEntry{"ExponentE", "1E1", kUSUser, 0.1, "", nullptr},
        RecoveryEntry{"ExponentD", "1D1", kUSUser, std::nullopt, "", "75.00"},
        RecoveryEntry{"Infinity", "inf", kGermanUser, std::nullopt, "", "75,00"},
        RecoveryEntry{"NotANumber", "nan", kUSUser, std::nullopt, "", "75.00"},
        RecoveryEntry{"AboveAHundredInGermany", "100,5", kGermanUser, std::nullopt,
                      "Recovery can not be greater than 100%.", "75,00"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScalingTabTest, TheResultsShowTheFeedPHInTheRegionsStyleRoundedHalfAwayFromZero) {
    for (const auto& [locale, shown] : {std::pair{kUSUser, "2.68"}, std::pair{kGermanUser, "2,68"}}) {
        const drev::test::UserRegion user(locale);
        ASSERT_TRUE(user.installed()) << locale;
        open(drev::test::brackishFeed());
        item->WaterFed()->pH(2.675);   // the nearest double lies below 2.675
        tab().FillScalingResults(item);
        EXPECT_EQ(cell(1, 2), shown) << locale << ": the feed's pH";
    }
}

}  // namespace
}  // namespace drev::rules::form::testing
