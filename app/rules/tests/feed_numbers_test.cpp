// Numbers typed into the "Feed" tab in the user's regional style: what each text gives the
// case, or that it is no number (nothing stored, no message; a temperature shows the stored
// one again, a TDS or pH stays as typed); and a value shown in the style of the region.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "drev/rules/form/feed_controls.h"
#include "drev/test/user_region.h"
#include "feed_tab_fixture.h"

namespace drev::rules::form::testing {
namespace {

using drev::test::kGermanUser;
using drev::test::kUSUser;

struct FeedEntry {
    const char* name;
    NamedControl field;            // a field of the "Feed" tab
    bool tdsOnly;                  // the case entered as a TDS
    const char* text;
    const char* locale;
    std::optional<double> stored;  // nothing: no number
    const char* shown;             // the field afterwards; nullptr: the text as typed
};

class FeedNumbers : public FeedTabTest, public ::testing::WithParamInterface<FeedEntry> {
protected:
    double held(const NamedControl& field) {
        if (field == feed_tab::Tds) return item()->WaterFed()->TDS()->Value();
        if (field == feed_tab::FeedTemperature) return feed()->Temperature()->Value();
        if (field == feed_tab::FeedPH) return feed()->pH();
        ADD_FAILURE() << "no field " << field.id().text();
        return 0;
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

    form.state.userTyped(c.field, c.text);
    EXPECT_TRUE(form.state.userLeaves(c.field));

    EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front().text;
    if (c.stored) {
        EXPECT_DOUBLE_EQ(held(c.field), *c.stored);
        EXPECT_TRUE(rules::state().ProjChanged);
    } else {
        EXPECT_EQ(held(c.field), before) << "nothing stored";
        EXPECT_FALSE(rules::state().ProjChanged);
    }
    EXPECT_EQ(field(c.field), c.shown ? c.shown : c.text);
}

// The brackish feed: 25 °C, pH 7.6; as a TDS, 2000 mg/L. A TDS keeps its text as typed; a
// temperature that is no number shows the stored one again.
INSTANTIATE_TEST_SUITE_P(
    Texts, FeedNumbers,
    ::testing::Values(
        FeedEntry{"CommaInTheUS", feed_tab::FeedTemperature, false, "1,8", kUSUser, std::nullopt, "25.0"},
        FeedEntry{"PointInTheUS", feed_tab::FeedTemperature, false, "1.8", kUSUser, 1.8, "1.8"},
        FeedEntry{"CommaInGermany", feed_tab::FeedTemperature, false, "1,8", kGermanUser, 1.8, "1,8"},
        FeedEntry{"PointInGermany", feed_tab::FeedTemperature, false, "1.8", kGermanUser, std::nullopt, "25,0"},
        FeedEntry{"HalfAwayFromZero", feed_tab::FeedTemperature, false, "18,25", kGermanUser, 18.25, "18,3"},
        FeedEntry{"ExponentE", feed_tab::FeedTemperature, false, "2E1", kUSUser, 20.0, "20.0"},
        FeedEntry{"ExponentD", feed_tab::FeedTemperature, false, "1D2", kUSUser, std::nullopt, "25.0"},
        FeedEntry{"Infinity", feed_tab::FeedTemperature, false, "inf", kUSUser, std::nullopt, "25.0"},
        FeedEntry{"NotANumber", feed_tab::FeedTemperature, false, "nan", kGermanUser, std::nullopt, "25,0"},
        FeedEntry{"PHCommaInTheUS", feed_tab::FeedPH, false, "7,5", kUSUser, std::nullopt, nullptr},
        FeedEntry{"PHCommaInGermany", feed_tab::FeedPH, false, "7,5", kGermanUser, 7.5, "7,5"},
        FeedEntry{"TdsGroupedInTheUS", feed_tab::Tds, true, "1,234", kUSUser, 1234.0, nullptr},
        FeedEntry{"TdsGroupedInGermany", feed_tab::Tds, true, "1.234,5", kGermanUser, 1234.5, nullptr},
        FeedEntry{"TdsPointBeforeTwoDigitsInGermany", feed_tab::Tds, true, "12.5", kGermanUser, std::nullopt, nullptr},
        FeedEntry{"TdsCommaBeforeTwoDigitsInTheUS", feed_tab::Tds, true, "12,50", kUSUser, std::nullopt, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FeedTabTest, AFeedPHShowsInTheRegionsStyleRoundedHalfAwayFromZero) {
    for (const auto& [locale, shown] : {std::pair{kUSUser, "2.68"}, std::pair{kGermanUser, "2,68"}}) {
        const drev::test::UserRegion user(locale);
        ASSERT_TRUE(user.installed()) << locale;
        open(caseOf(drev::test::brackishFeed()));
        feed()->pH(2.675);   // the nearest double lies below 2.675: a binary rounding shows 2.67
        showCase();
        EXPECT_EQ(field(feed_tab::FeedPH), shown) << locale;
    }
}

}  // namespace
}  // namespace drev::rules::form::testing
