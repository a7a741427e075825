// Numbers typed into the "Feed" tab in the user's regional style: what each text gives the
// case, or that it is no number (left as typed, nothing stored, no message); and a value
// shown in the style of the region.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "drev/test/user_region.h"
#include "feed_tab_fixture.h"

namespace drev::entry::form::testing {
namespace {

using drev::test::kGermanUser;
using drev::test::kUSUser;

struct FeedEntry {
    const char* name;
    int field;                     // txtFeed(field)
    bool tdsOnly;                  // the case entered as a TDS
    const char* text;
    const char* locale;
    std::optional<double> stored;  // nothing: no number
    const char* shown;             // the field afterwards; nullptr: the text as typed
};

class FeedNumbers : public FeedTabTest, public ::testing::WithParamInterface<FeedEntry> {
protected:
    double held(int field) {
        switch (field) {
        case 1: return item()->WaterFed()->TDS()->Value();
        case 2: return feed()->Temperature()->Value();
        case 5: return feed()->pH();
        default: ADD_FAILURE() << "no field " << field; return 0;
        }
    }
};

TEST_P(FeedNumbers, ATypedTextIsTheNumberOfTheUsersRegionOrNone) {
    const FeedEntry& c = GetParam();
    const drev::test::UserRegion user(c.locale);
    ASSERT_TRUE(user.installed()) << c.locale << " is missing: run scripts/setup";
    open(caseOf(drev::test::brackishFeed()));
    item()->EnterIons(!c.tdsOnly);
    if (c.tdsOnly) item()->WaterFed()->TDS()->Value(2000);
    showCase();
    const double before = held(c.field);

    form.state.userTyped({"txtFeed", c.field}, c.text);
    EXPECT_TRUE(form.state.userLeaves({"txtFeed", c.field}));

    EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front().text;
    if (c.stored) {
        EXPECT_DOUBLE_EQ(held(c.field), *c.stored);
        EXPECT_TRUE(g_ProjChanged);
    } else {
        EXPECT_EQ(held(c.field), before) << "nothing stored";
        EXPECT_FALSE(g_ProjChanged);
    }
    EXPECT_EQ(field(c.field), c.shown ? c.shown : c.text);
}

// The brackish feed: 25 °C, pH 7.6; as a TDS, 2000 mg/L. A TDS keeps its text as typed.
INSTANTIATE_TEST_SUITE_P(
    Texts, FeedNumbers,
    ::testing::Values(
        FeedEntry{"CommaInTheUS", 2, false, "1,8", kUSUser, std::nullopt, nullptr},
        FeedEntry{"PointInTheUS", 2, false, "1.8", kUSUser, 1.8, "1.8"},
        FeedEntry{"CommaInGermany", 2, false, "1,8", kGermanUser, 1.8, "1,8"},
        FeedEntry{"PointInGermany", 2, false, "1.8", kGermanUser, std::nullopt, nullptr},
        FeedEntry{"HalfAwayFromZero", 2, false, "18,25", kGermanUser, 18.25, "18,3"},
        FeedEntry{"ExponentE", 2, false, "2E1", kUSUser, 20.0, "20.0"},
        FeedEntry{"ExponentD", 2, false, "1D2", kUSUser, std::nullopt, nullptr},
        FeedEntry{"Infinity", 2, false, "inf", kUSUser, std::nullopt, nullptr},
        FeedEntry{"NotANumber", 2, false, "nan", kGermanUser, std::nullopt, nullptr},
        FeedEntry{"PHCommaInTheUS", 5, false, "7,5", kUSUser, std::nullopt, nullptr},
        FeedEntry{"PHCommaInGermany", 5, false, "7,5", kGermanUser, 7.5, "7,5"},
        FeedEntry{"TdsGroupedInTheUS", 1, true, "1,234", kUSUser, 1234.0, nullptr},
        FeedEntry{"TdsGroupedInGermany", 1, true, "1.234,5", kGermanUser, 1234.5, nullptr},
        FeedEntry{"TdsPointBeforeTwoDigitsInGermany", 1, true, "12.5", kGermanUser, std::nullopt, nullptr},
        FeedEntry{"TdsCommaBeforeTwoDigitsInTheUS", 1, true, "12,50", kUSUser, std::nullopt, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FeedTabTest, AFeedPHShowsInTheRegionsStyleRoundedHalfAwayFromZero) {
    for (const auto& [locale, shown] : {std::pair{kUSUser, "2.68"}, std::pair{kGermanUser, "2,68"}}) {
        const drev::test::UserRegion user(locale);
        ASSERT_TRUE(user.installed()) << locale;
        open(caseOf(drev::test::brackishFeed()));
        feed()->pH(2.675);   // the nearest double lies below 2.675: a binary rounding shows 2.67
        showCase();
        EXPECT_EQ(field(5), shown) << locale;
    }
}

}  // namespace
}  // namespace drev::entry::form::testing
