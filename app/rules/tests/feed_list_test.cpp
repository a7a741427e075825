// The feed list and water types of the "Feed" tab, new feeds, the switch between an ion
// analysis and a TDS, and several feeds with their shares.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "drev/rules/form/case_controls.h"
#include "drev/rules/form/feed_controls.h"
#include "drev/rules/feed/ion_grid_panel.h"
#include "drev/rules/water_chemistry/feed_chemistry.h"
#include "drev/storage/drev_main.h"
#include "feed_tab_fixture.h"

namespace drev::rules::form::testing {
namespace {

class FeedListTest : public FeedTabTest {
protected:
    // A case of feeds numbered as given, each a copy of the brackish analysis, shares equal.
    void openFeeds(const std::vector<int>& numbers) {
        open(caseOf(drev::test::brackishFeed()));
        feed(1)->FeedNum(static_cast<std::int16_t>(numbers.front()));
        for (std::size_t k = 1; k < numbers.size(); ++k) {
            auto water = drev::test::configuredWater({{"Na", 100.0 * static_cast<double>(k)}, {"Cl", 154}});
            drev::test::setCelsius(*water, 25);
            water->FeedNum(static_cast<std::int16_t>(numbers[k]));
            item()->WaterFeeds()->Add(water);
        }
        for (const auto& f : *item()->WaterFeeds())
            f->Feeding_Fraction(static_cast<float>(1.0 / static_cast<double>(numbers.size())));
    }
    void setShares(const std::vector<float>& shares) {
        for (std::size_t k = 0; k < shares.size(); ++k)
            feed(static_cast<int>(k) + 1)->Feeding_Fraction(shares[k]);
    }
    std::vector<float> shares() {
        std::vector<float> out;
        for (const auto& f : *item()->WaterFeeds()) out.push_back(f->Feeding_Fraction());
        return out;
    }
    std::vector<int> numbers() {
        std::vector<int> out;
        for (const auto& f : *item()->WaterFeeds()) out.push_back(f->FeedNum());
        return out;
    }
    void expectShares(const std::vector<float>& expected) {
        const auto actual = shares();
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_NEAR(actual[k], expected[k], 1e-6) << "feed " << k + 1;
    }
    // Up click with the answers Yes, the percentage and the carry-over answer.
    void addFeed(const std::string& percent, bool carry) {
        prompts.answer(MsgResult::Yes).answerText(percent).answer(carry ? MsgResult::Yes : MsgResult::No);
        form.feed().severalFeeds().FeedCountStep(+1);
    }
};

// ---------------------------------------------------------------- feed list

TEST_F(FeedListTest, FeedListHoldsTheNumbersInCollectionOrder) {
    openFeeds({1, 2, 5});
    form.feed().FillFeedList(item()->WaterFeeds());
    EXPECT_EQ(form.state.at(feed_tab::FeedWater).items, (std::vector<std::string>{"1", "2", "5"}));
    form.feed().FillFeedList(std::make_shared<colStream>());
    EXPECT_EQ(form.state.at(feed_tab::FeedWater).items, (std::vector<std::string>{"1"}));
}

// A new feed: the next number, the share, the type named with its number, and the case's
// temperature in its unit, whatever the temperature field shows (it held another feed's,
// or nothing yet, and a case without a feed lost its temperature to it).
TEST_F(FeedListTest, NewFeedTakesTheLargestNumberPlusOne) {
    openFeeds({1, 2, 5});
    drev::test::setCelsius(*item()->WaterFed(), 18.5);
    form.state.setText(feed_tab::FeedTemperature, "30");
    const int position = form.feed().feedList().AddWaterFeed("Seawater, Beach Well, SDI < 3", 0.2);
    EXPECT_EQ(position, 4);
    auto added = feed(4);
    EXPECT_EQ(added->FeedNum(), 6);
    EXPECT_FLOAT_EQ(added->Feeding_Fraction(), 0.2F);
    EXPECT_EQ(added->Water_Type(), "Seawater, Beach Well, SDI < 3");
    EXPECT_EQ(added->ID(), 6);   // its number in the configuration's list, which the file keeps
    EXPECT_EQ(added->Temperature()->Value(), 18.5);
    EXPECT_EQ(added->Temperature()->Unit_Index(), 1);
    EXPECT_EQ(added->Temperature()->Unit(), "C");
    EXPECT_EQ(added->Impurities()->Count(), 22);   // every component of the configuration

    // A name of no listed type: the case's own type.
    item()->WaterFed()->ID(8);
    EXPECT_EQ(feed(form.feed().feedList().AddWaterFeed("", 0.1))->ID(), 8);
}

// A case without a feed water gets one as it is shown: the whole of the case's water, of
// its water type and temperature (the temperature field showed another case's, or nothing).
TEST_F(FeedListTest, CaseWithoutFeedsGetsOneWhenShown) {
    open(caseOf(drev::test::brackishFeed()));
    item()->WaterFeeds()->Remove(1);
    auto blend = item()->WaterFed();
    blend->ID(6);
    blend->Water_Type("Seawater, Beach Well, SDI < 3");
    blend->Temperature()->Value(70);
    blend->Temperature()->Unit_Index(2);
    blend->Temperature()->Unit("F");
    form.state.setText(feed_tab::FeedTemperature, "21");
    project->Temperature_Unit(2);
    // The form shows the project's unit in its temperature option, as loading sets it.
    form.state.at(project_info_tab::CelsiusOption).value = 0;
    form.state.at(project_info_tab::FahrenheitOption).value = 1;
    showCase();
    ASSERT_EQ(item()->WaterFeeds()->Count(), 1);
    EXPECT_EQ(form.state.at(feed_tab::FeedWater).items, (std::vector<std::string>{"1"}));
    EXPECT_EQ(feed()->FeedNum(), 1);
    EXPECT_EQ(feed()->Feeding_Fraction(), 1.0F);
    EXPECT_EQ(feed()->Water_Type(), "Seawater, Beach Well, SDI < 3");
    EXPECT_EQ(feed()->ID(), 6);
    EXPECT_EQ(feed()->Temperature()->Value(), 70.0);
    EXPECT_EQ(feed()->Temperature()->Unit(), "F");
    EXPECT_EQ(form.CurrentFeedNum, 1);
    EXPECT_EQ(form.state.text(feed_tab::WaterType), "Seawater, Beach Well, SDI < 3");
    // At the chemistry's floors, as the case's feed waters are once it is shown and as the
    // next open gives them to the feed a save wrote: a second open and save writes the same
    // (the feed was saved with none, and the next look wrote the floors).
    for (const auto& [ion, floor] : {std::pair{"Ca", g_MinCaConc}, std::pair{"CO3", g_MinCO3Conc},
                                     std::pair{"HCO3", g_MinHCO3Conc}})
        EXPECT_EQ(feed()->Impurities()->Item(feed()->fdSoluteIndex(ion))->Concentration()->Value(), floor) << ion;
}

// Showing a feed shows its own water type, also one outside the case's guideline set, and
// writes nothing: no feed, blend or pass takes another type, and the case's reports stay
// its design's (choosing a feed marked the design changed; the list showed the blend's
// type, and showing it wrote that type into the feed shown and the blend's into pass 1).
TEST_F(FeedListTest, ShowingAFeedShowsItsWaterTypeAndWritesNothing) {
    openFeeds({1, 2});
    feed(1)->ID(10);   // Softened Water: of small commercial systems only
    feed(1)->Water_Type("Softened Water");
    feed(2)->ID(3);
    feed(2)->Water_Type("Surface Water, Conventional Pretreatment, SDI < 5");
    auto blend = item()->WaterFed();
    blend->ID(1);
    blend->Water_Type("Well Water, SDI < 3");
    showCase();
    item()->ResultFileName("plant01");
    item()->ResultCalculation("calculated");
    EXPECT_EQ(form.state.text(feed_tab::WaterType), "Softened Water");
    form.state.userSelected(feed_tab::FeedWater, 1);
    EXPECT_EQ(form.state.text(feed_tab::WaterType), "Surface Water, Conventional Pretreatment, SDI < 5");
    form.state.userSelected(feed_tab::FeedWater, 0);
    EXPECT_EQ(form.state.text(feed_tab::WaterType), "Softened Water");
    EXPECT_EQ(feed(1)->ID(), 10);
    EXPECT_EQ(feed(2)->ID(), 3);
    EXPECT_EQ(blend->ID(), 1);
    EXPECT_EQ(blend->Water_Type(), "Well Water, SDI < 3");
    EXPECT_EQ(item()->ResultCalculation(), "calculated");
    EXPECT_FALSE(rules::state().ProjChanged);

    // The engineer's choice is an edit: the feed shown takes the type, the blend the highest.
    const auto& types = form.state.at(feed_tab::WaterType).items;
    const auto seawater = std::find(types.begin(), types.end(), "Seawater, Beach Well, SDI < 3");
    ASSERT_NE(seawater, types.end());
    form.state.userSelected(feed_tab::WaterType, static_cast<int>(seawater - types.begin()));
    EXPECT_EQ(feed(1)->ID(), 6);
    EXPECT_EQ(blend->ID(), 6);
    EXPECT_TRUE(rules::state().ProjChanged);
}

TEST_F(FeedListTest, LargestWaterTypeIdIsAtLeastOne) {
    openFeeds({1, 2, 3});
    feed(1)->ID(3);
    feed(2)->ID(7);
    feed(3)->ID(2);
    EXPECT_EQ(form.feed().feedList().GetMaxFeedID(), 7);
    for (const auto& f : *item()->WaterFeeds()) f->ID(0);
    EXPECT_EQ(form.feed().feedList().GetMaxFeedID(), 1);
}

TEST_F(FeedListTest, WaterTypesFollowTheCasesGuidelineSet) {
    open(caseOf(drev::test::brackishFeed()));
    feed()->ID(2);   // a type of the standard guidelines only
    form.feed().FillWaterTypeList();
    const auto& standard = form.state.at(feed_tab::WaterType).items;
    EXPECT_EQ(standard.size(), 8U);   // codes 0 and 1 of the shipped table
    EXPECT_EQ(feed()->ID(), 2);

    item()->SmallCommercial(1);
    // A type without descriptions is never offered.
    auto bare = std::make_shared<cDesc>();
    bare->ID(11);
    bare->RName("Undescribed");
    storage::state().WaterTypeList->Add(bare);
    form.feed().FillWaterTypeList();
    EXPECT_EQ(form.state.at(feed_tab::WaterType).items,
              (std::vector<std::string>{"Well Water, SDI < 3", "Seawater, Beach Well, SDI < 3", "RO Permeate, SDI < 1",
                                        "Municipal Tap Water", "Softened Water"}));
    EXPECT_EQ(feed()->ID(), 1);
    EXPECT_EQ(feed()->Water_Type(), "Well Water, SDI < 3");
}

TEST_F(FeedListTest, WaterTypeListIsKeptForACaseWithoutFeeds) {
    open(caseOf(drev::test::brackishFeed()));
    item()->WaterFeeds()->Remove(1);
    form.state.setItems(feed_tab::WaterType, {"kept"});
    form.feed().FillWaterTypeList();
    EXPECT_EQ(form.state.at(feed_tab::WaterType).items, (std::vector<std::string>{"kept"}));
}

TEST_F(FeedListTest, FeedSettingsTakeEachValueOnItsOwn) {
    open(caseOf(drev::test::brackishFeed()));
    form.state.setItems(feed_tab::FeedWater, {"3"});
    form.state.setListIndex(feed_tab::FeedWater, 0);
    form.state.setItems(feed_tab::WaterType, {"2: Surface Water"});
    form.state.setListIndex(feed_tab::WaterType, 0);
    form.state.setText(feed_tab::FeedFlow, "lots");
    form.state.setText(feed_tab::FeedTemperature, "19");
    form.state.setText(feed_tab::FeedPercent, "25");
    feed()->Flow()->Value(80);
    form.feed().feedList().SaveFeedSettings(feed());
    EXPECT_EQ(feed()->Flow()->Value(), 80.0);
    EXPECT_EQ(feed()->FeedNum(), 3);
    EXPECT_EQ(feed()->Water_Type(), "Surface Water");
    EXPECT_EQ(feed()->Temperature()->Value(), 19.0);
    EXPECT_FLOAT_EQ(feed()->Feeding_Fraction(), 0.25F);
    form.feed().feedList().SaveFeedSettings(nullptr);
}

TEST_F(FeedListTest, NewAndSavedFeedsTakeTheTemperatureUnitChosenOnTheForm) {
    struct Choice {
        bool celsius;
        std::int16_t unitIndex;
        const char* caption;
    };
    for (const Choice& choice : {Choice{true, 1, "C"}, Choice{false, 2, "F"}}) {
        openFeeds({1});
        // The option as the form shows it; the project keeps the other unit, which the form's
        // choice overrides.
        form.state.at(project_info_tab::CelsiusOption).value = choice.celsius ? 1 : 0;
        form.state.at(project_info_tab::FahrenheitOption).value = choice.celsius ? 0 : 1;
        project->Temperature_Unit(choice.celsius ? 2 : 1);
        // A new feed takes the case's temperature, which is in the unit the form shows.
        auto blend = item()->WaterFed()->Temperature();
        blend->Value(68);
        blend->Unit_Index(choice.unitIndex);
        blend->Unit(choice.caption);
        form.state.setText(feed_tab::FeedTemperature, "50");
        auto added = feed(form.feed().feedList().AddWaterFeed("Well Water, SDI < 3", 0.5));
        EXPECT_EQ(added->Temperature()->Value(), 68.0) << choice.caption;
        EXPECT_EQ(added->Temperature()->Unit_Index(), choice.unitIndex) << choice.caption;
        EXPECT_EQ(added->Temperature()->Unit(), choice.caption);

        // Saved: a temperature that is a number is stored with the unit; one that is not
        // leaves the feed's value and unit as they were.
        drev::test::setCelsius(*feed(1), 25);
        form.state.setText(feed_tab::FeedTemperature, "warm");
        form.feed().feedList().SaveFeedSettings(feed(1));
        EXPECT_EQ(feed(1)->Temperature()->Value(), 25.0) << choice.caption;
        EXPECT_EQ(feed(1)->Temperature()->Unit(), "C") << choice.caption;
        form.state.setText(feed_tab::FeedTemperature, "77");
        form.feed().feedList().SaveFeedSettings(feed(1));
        EXPECT_EQ(feed(1)->Temperature()->Value(), 77.0) << choice.caption;
        EXPECT_EQ(feed(1)->Temperature()->Unit_Index(), choice.unitIndex) << choice.caption;
        EXPECT_EQ(feed(1)->Temperature()->Unit(), choice.caption);
    }
}

// ---------------------------------------------------------------- entry mode

TEST_F(FeedListTest, TdsOnlyAndBackKeepsTheFeedsAnalyses) {
    open(caseOf(analysis({{"Na", 393.37}, {"Cl", 606.63}, {"Ca", 40}, {"HCO3", 122}})));
    showCase();
    const double calcium = conc(*feed(), "Ca");
    form.state.userSetValue(feed_tab::EnterSolutesBox, 0);
    EXPECT_FALSE(item()->EnterIons());
    auto blend = item()->WaterFed();
    const double tds = 393.37 + 606.63 + 40 + 122;
    // The blend becomes NaCl of its TDS: × 22.99 / 58.443 and × 35.453 / 58.443.
    EXPECT_NEAR(conc(*blend, "Na"), tds * 22.99 / 58.443, 1e-3);
    EXPECT_NEAR(conc(*blend, "Cl"), tds * 35.453 / 58.443, 1e-3);
    EXPECT_EQ(conc(*blend, "Ca"), 1e-7);
    EXPECT_FALSE(visible(feed_tab::FeedPH));
    EXPECT_FALSE(visible(feed_tab::FeedPHLabel));
    EXPECT_FALSE(form.state.at(feed_tab::FeedCountArrows).enabled);
    EXPECT_FALSE(form.ScalingFeedOK);
    EXPECT_EQ(form.state.at(feed_tab::EnterSolutesBox).toolTip,
              "Check this box to allow the concentrations of individual solutes to be specified.");
    EXPECT_EQ(conc(*feed(), "Ca"), calcium);   // the feed itself is untouched

    form.state.userSetValue(feed_tab::EnterSolutesBox, 1);
    EXPECT_TRUE(item()->EnterIons());
    EXPECT_EQ(conc(*blend, "Ca"), calcium);   // the blend is made from the feed again
    EXPECT_EQ(field(feed_tab::Tds), storage::FormatByMagnitude(feed()->TDS()->Value()));
    EXPECT_TRUE(visible(feed_tab::FeedPH));
    EXPECT_TRUE(form.ScalingFeedOK);
    EXPECT_EQ(form.state.at(feed_tab::EnterSolutesBox).toolTip,
              "Uncheck this box to specify the feed as Total Disolved Solids, TDS.");
}

TEST_F(FeedListTest, EntryModeClickShowsTheBlendOrTheFeedInTheGrid) {
    using namespace ion_cells;
    open(caseOf(analysis({{"Na", 393.37}, {"Cl", 606.63}, {"Ca", 40}, {"HCO3", 122}})));
    showCase();
    auto number = [&](int r, int column) { return std::stod(cell(r, column)); };
    // mg/l, ppm CaCO3 and meq/l of an ion: meq/l = mg/l ÷ (M / z), ppm = meq/l × 50 mg/meq.
    auto expectIon = [&](const char* name, double mgL, int charge) {
        const int r = item()->WaterFed()->fdSoluteIndex(name);
        const double molarWeight = solute(*item()->WaterFed(), name)->Component()->WM()->Value();
        const double meqL = mgL / (molarWeight / charge);
        EXPECT_NEAR(number(r, MgL), mgL, 0.001) << name;   // cells of three decimals
        EXPECT_NEAR(number(r, MeqL), meqL, 0.001) << name;
        EXPECT_NEAR(number(r, PpmCaCO3), meqL * 50.0, 0.001) << name;
    };

    // A TDS only: the grid shows the blend, sodium chloride of the TDS 1162 mg/l,
    // 1162 × 22.99 / 58.443 = 457.101 mg/l Na and 1162 × 35.453 / 58.443 = 704.899 mg/l Cl;
    // calcium and bicarbonate are down to their floors.
    form.state.userSetValue(feed_tab::EnterSolutesBox, 0);
    expectIon("Na", 1162.0 * 22.99 / 58.443, 1);
    expectIon("Cl", 1162.0 * 35.453 / 58.443, 1);
    expectIon("Ca", 0.0, 2);
    expectIon("HCO3", 0.0, 1);
    EXPECT_NEAR(number(row("Na"), TotalConc), 1162.0 * 22.99 / 58.443, 0.01);   // cells of two decimals

    // Ions again: the grid shows the feed's analysis.
    form.state.userSetValue(feed_tab::EnterSolutesBox, 1);
    expectIon("Ca", 40.0, 2);
    expectIon("HCO3", 122.0, 1);
    expectIon("Na", conc(*feed(), "Na"), 1);
}

TEST_F(FeedListTest, TdsOnlyOfAThousandIsSodiumChloride) {
    open(caseOf(drev::test::brackishFeed()));
    showCase();
    form.state.userSetValue(feed_tab::EnterSolutesBox, 0);
    form.state.userTyped(feed_tab::Tds, "1000");
    form.state.userLeaves(feed_tab::Tds);
    EXPECT_NEAR(conc(*item()->WaterFed(), "Na"), 393.4, 0.05);
    EXPECT_NEAR(conc(*item()->WaterFed(), "Cl"), 606.6, 0.05);
}

TEST_F(FeedListTest, IonEntryOfAFeedWithoutCarbonateGivesItTheWholeShare) {
    open(caseOf(analysis({{"Na", 100}, {"Cl", 154}})));
    feed()->Feeding_Fraction(0.4F);
    feed()->ID(6);
    feed()->Water_Type("Seawater, Beach Well, SDI < 3");
    item()->EnterIons(false);
    showCase();
    setConc(*feed(), "HCO3", 0);   // showing it as a TDS gave the feed the trace floors
    setConc(*feed(), "CO3", 0);
    form.state.setItems(feed_tab::FeedWater, {});
    form.state.userSetValue(feed_tab::EnterSolutesBox, 1);
    EXPECT_EQ(feed()->Feeding_Fraction(), 1.0F);
    EXPECT_EQ(item()->WaterFed()->Water_Type(), "Seawater, Beach Well, SDI < 3");
    EXPECT_EQ(form.state.text(feed_tab::FeedWater), "1");   // no number in the list: feed 1
    EXPECT_FALSE(form.ScalingFeedOK);
}

// ---------------------------------------------------------------- several feeds

struct RebalanceCase {
    std::vector<float> before;
    int position;
    double percent;
    std::vector<float> after;
};

class RebalanceTest : public FeedListTest, public ::testing::WithParamInterface<RebalanceCase> {};

TEST_P(RebalanceTest, OtherFeedsMoveByEqualAmountsAndTheTotalStaysOne) {
    const RebalanceCase& c = GetParam();
    std::vector<int> numbers;
    for (std::size_t k = 0; k < c.before.size(); ++k) numbers.push_back(static_cast<int>(k) + 1);
    openFeeds(numbers);
    setShares(c.before);
    form.feed().severalFeeds().RebalanceFeedFractions(c.percent, c.position);
    expectShares(c.after);
    float total = 0;
    for (float s : shares()) total += s;
    EXPECT_NEAR(total, 1.0F, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Shares, RebalanceTest,
                         ::testing::Values(RebalanceCase{{0.7F, 0.3F, 0.4F}, 3, 40, {0.5F, 0.1F, 0.4F}},
                                           RebalanceCase{{0.9F, 0.1F, 0.4F}, 3, 40, {0.7F, 0.0F, 0.3F}},
                                           RebalanceCase{{0.5F, 0.3F, 0.2F}, 2, 10, {0.6F, 0.1F, 0.3F}},
                                           RebalanceCase{{0.3F}, 1, 40, {1.0F}}));

TEST_F(FeedListTest, AddingAFeedAsksThenRebalancesAndKeepsTheShownFeed) {
    openFeeds({1, 2});
    setShares({0.7F, 0.3F});
    showCase();
    addFeed("40", false);
    ASSERT_EQ(item()->WaterFeeds()->Count(), 3);
    ASSERT_EQ(prompts.messages.size(), 2U);
    EXPECT_EQ(prompts.messages[0].text, "Do you want to add another feed to the system?");
    EXPECT_EQ(prompts.messages[0].title, "ADD WATER");
    EXPECT_EQ(prompts.inputs, (std::vector<std::string>{"Enter feed percentage.|NEW FEED|10"}));
    EXPECT_EQ(prompts.messages[1].title, "WATER CONCENTRATION");
    expectShares({0.5F, 0.1F, 0.4F});
    EXPECT_EQ(numbers(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(field(feed_tab::FeedCount), "3");
    EXPECT_EQ(form.CurrentFeedNum, 1);
    EXPECT_EQ(form.state.text(feed_tab::FeedWater), "1");
    EXPECT_EQ(form.state.at(feed_tab::FeedWater).items, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_TRUE(visible(feed_tab::SystemTemperature));
    // The blend and its TDS follow the new shares.
    EXPECT_NEAR(item()->WaterFed()->TDS()->Value(), form.feed().feedWater().CalcBlendedFeedTDS(), 1e-9);
}

TEST_F(FeedListTest, CarriedOverFeedKeepsItsOwnNumber) {
    openFeeds({1, 2, 5});
    showCase();
    form.CurrentFeedNum = 1;
    addFeed("10", true);
    ASSERT_EQ(item()->WaterFeeds()->Count(), 4);
    auto added = feed(4);
    EXPECT_EQ(added->FeedNum(), 6);   // largest + 1, distinct from every other feed
    EXPECT_EQ(numbers(), (std::vector<int>{1, 2, 5, 6}));
    EXPECT_EQ(conc(*added, "Ca"), conc(*feed(1), "Ca"));
    EXPECT_EQ(added->pH(), feed(1)->pH());
    EXPECT_EQ(added->Temperature()->Value(), feed(1)->Temperature()->Value());
    EXPECT_EQ(added->Water_Type(), feed(1)->Water_Type());
    EXPECT_NEAR(added->Feeding_Fraction(), 0.1F, 1e-6);
}

TEST_F(FeedListTest, AddingStopsOnNoOrWithoutAPercentage) {
    openFeeds({1});
    showCase();
    prompts.answer(MsgResult::No);
    form.feed().severalFeeds().FeedCountStep(+1);
    prompts.answer(MsgResult::Yes).answerText(std::nullopt);   // Cancel
    form.feed().severalFeeds().FeedCountStep(+1);
    prompts.answer(MsgResult::Yes).answerText("ten");
    form.feed().severalFeeds().FeedCountStep(+1);
    prompts.answer(MsgResult::Yes).answerText("150");
    form.feed().severalFeeds().FeedCountStep(+1);
    EXPECT_EQ(item()->WaterFeeds()->Count(), 1);
    EXPECT_TRUE(prompts.scriptUsed());
    EXPECT_EQ(prompts.messages.back().text, "The feed percentage must lie from 0 to 100. No feed was added.");
}

TEST_F(FeedListTest, UpClickWithoutAFeedNumberShowsFeedOne) {
    openFeeds({1, 2});
    showCase();
    form.feed().feedList().ShowFeedByNum(2);
    form.state.setItems(feed_tab::FeedWater, {});
    form.feed().severalFeeds().FeedCountStep(+1);
    EXPECT_EQ(form.state.text(feed_tab::FeedWater), "1");
    EXPECT_EQ(form.CurrentFeedNum, 1);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(FeedListTest, DownClickRemovesTheLastFeedAndGivesItsShareToTheOneBefore) {
    openFeeds({1, 2, 3});
    setShares({0.5F, 0.3F, 0.2F});
    showCase();
    form.feed().feedList().ShowFeedByNum(3);
    form.feed().severalFeeds().FeedCountStep(-1);
    expectShares({0.5F, 0.5F});
    EXPECT_EQ(form.CurrentFeedNum, 2);   // the feed shown was removed
    EXPECT_EQ(field(feed_tab::FeedCount), "2");
    EXPECT_EQ(form.state.text(feed_tab::FeedWater), "2");
    form.feed().severalFeeds().FeedCountStep(-1);
    form.feed().severalFeeds().FeedCountStep(-1);   // one feed left: nothing happens
    expectShares({1.0F});
    EXPECT_FALSE(visible(feed_tab::SystemTemperature));
}

TEST_F(FeedListTest, RemovingAChosenFeedRenumbersTheLaterOnes) {
    openFeeds({1, 2, 3});
    form.state.setItems(feed_tab::FeedWater, {"1", "2", "3"});
    form.state.setListIndex(feed_tab::FeedWater, 2);
    form.feed().severalFeeds().RemoveSelectedFeed();
    EXPECT_EQ(numbers(), (std::vector<int>{1, 2}));
    EXPECT_EQ(form.state.text(feed_tab::FeedWater), "2");   // the count, as no feed 3 is left

    form.state.setListIndex(feed_tab::FeedWater, 0);
    form.feed().severalFeeds().RemoveSelectedFeed();
    EXPECT_EQ(numbers(), (std::vector<int>{1}));
    form.feed().severalFeeds().RemoveSelectedFeed();   // one feed: kept
    EXPECT_EQ(numbers(), (std::vector<int>{1}));
}

TEST_F(FeedListTest, RenumberingLowersOnlyTheNumbersAboveTheRemovedOne) {
    openFeeds({1, 3, 4, 2});
    RenumberFeeds(item(), 2);
    EXPECT_EQ(numbers(), (std::vector<int>{1, 2, 3, 2}));
}

}  // namespace
}  // namespace drev::rules::form::testing
