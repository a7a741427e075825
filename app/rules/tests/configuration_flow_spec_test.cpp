// Pass flows: the derivation of the third quantity, the entry orders, the link between two
// passes, the system totals, permeate blending and which flows are offered for entry.
#include <gtest/gtest.h>

#include <cmath>

#include "configuration_rules_test_support.h"

namespace drev::rules::testing {
namespace {

// ------------------------------------------------------------------ derivation in one pass

struct DerivationCase {
    const char* name;
    // Order 1 is held longest and 3 gives way first; all are 0 when no pass is shown. Of the two
    // quantities not written, the one with the larger order is derived: orders 2, 1, 3 with the
    // feed written keep the permeate and work out the recovery.
    std::int16_t feedOrder, permeateOrder, recoveryOrder;
    PassSpec before;                // feed, permeate, recovery
    PassFlowQuantity written;
    double value;
    PassState after;                // feed, permeate, concentrate, recovery
};

class DerivationTest : public SysCfgTest, public ::testing::WithParamInterface<DerivationCase> {};

TEST_P(DerivationTest, TheQuantityWithTheLargerOrderIsDerived) {
    const DerivationCase& c = GetParam();
    open(flowProject({c.before}));
    // Set after opening, because loading gives the pass orders of its own (recovery 1, feed 2,
    // permeate 3). Index 1 is pass 1.
    tab_->FeedFlowOrder[1] = c.feedOrder;
    tab_->PermeateFlowOrder[1] = c.permeateOrder;
    tab_->RecoveryOrder[1] = c.recoveryOrder;
    auto pass = passOf(*project_, 1);

    // Called directly, without the checks of SetPassFlowSpec, so the rows can reach results that
    // an entry is refused for, such as a permeate of 60 on a feed of 0 with a concentrate of −60.
    tab_->BalancePassFlows(c.written, pass, c.value, false);

    const PassState s = stateOf(*pass);
    EXPECT_NEAR(s.feed, c.after.feed, 1e-12);
    EXPECT_NEAR(s.permeate, c.after.permeate, 1e-12);
    EXPECT_NEAR(s.concentrate, c.after.concentrate, 1e-12);
    EXPECT_NEAR(s.recovery, c.after.recovery, 1e-12);
}

// Hand values from the derivation rules: R = P / F, P = R × F, F = P / R, concentrate F − P.
INSTANTIATE_TEST_SUITE_P(
    Table, DerivationTest,
    ::testing::Values(
        // Feed written; permeate ordered before recovery: the recovery follows.
        DerivationCase{"FeedKeepsPermeate", 2, 1, 3, {100, 75, 0.75}, pfFeedFlow, 150, {150, 75, 75, 0.5}},
        // ... unless the permeate is not below the new feed: recovery 0.5 and half the feed.
        DerivationCase{"FeedBelowPermeate", 2, 1, 3, {100, 75, 0.75}, pfFeedFlow, 50, {50, 25, 25, 0.5}},
        // Feed written; recovery ordered before permeate (the orders at load).
        DerivationCase{"FeedKeepsRecovery", 2, 3, 1, {80, 60, 0.75}, pfFeedFlow, 100, {100, 75, 25, 0.75}},
        // Recovery written; permeate before feed: the feed follows.
        DerivationCase{"RecoveryKeepsPermeate", 3, 1, 2, {100, 60, 0.6}, pfRecovery, 0.75, {80, 60, 20, 0.75}},
        // ... a recovery of 0 derives nothing; the concentrate is still feed − permeate.
        DerivationCase{"RecoveryZero", 3, 1, 2, {100, 60, 0.6}, pfRecovery, 0, {100, 60, 40, 0}},
        // Recovery written; feed before permeate: the permeate follows.
        DerivationCase{"RecoveryKeepsFeed", 2, 3, 1, {100, 60, 0.6}, pfRecovery, 0.8, {100, 80, 20, 0.8}},
        // Permeate written; recovery before feed: the feed follows.
        DerivationCase{"PermeateKeepsRecovery", 3, 1, 2, {100, 75, 0.75}, pfPermeateFlow, 60, {80, 60, 20, 0.75}},
        DerivationCase{"PermeateWithoutRecovery", 3, 1, 2, {100, 75, 0}, pfPermeateFlow, 60, {100, 60, 40, 0}},
        // Permeate written; feed before recovery: the recovery follows.
        DerivationCase{"PermeateKeepsFeed", 2, 1, 3, {100, 75, 0.75}, pfPermeateFlow, 60, {100, 60, 40, 0.6}},
        DerivationCase{"PermeateWithoutFeed", 2, 1, 3, {0, 75, 0.75}, pfPermeateFlow, 60, {0, 60, -60, 0.75}},
        // No pass shown (all orders 0): the permeate stays when the feed is written, the
        // feed stays otherwise.
        DerivationCase{"EqualOrdersFeed", 0, 0, 0, {100, 75, 0.75}, pfFeedFlow, 150, {150, 75, 75, 0.5}},
        DerivationCase{"EqualOrdersRecovery", 0, 0, 0, {100, 75, 0.75}, pfRecovery, 0.5, {100, 50, 50, 0.5}},
        DerivationCase{"EqualOrdersPermeate", 0, 0, 0, {100, 75, 0.75}, pfPermeateFlow, 50, {100, 50, 50, 0.5}}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ entry orders

class EntryOrderTest : public SysCfgTest {};

TEST_F(EntryOrderTest, FocusingThePermeateFlowMakesTheFeedCalculated) {
    open(flowProject({{100, 75, 0.75}}));
    EXPECT_EQ(tab_->RecoveryOrder[1], 1);
    EXPECT_EQ(tab_->FeedFlowOrder[1], 2);
    EXPECT_EQ(tab_->PermeateFlowOrder[1], 3);

    // The focused quantity goes to the front and those that stood before it move back by one:
    // permeate 3 to 1, recovery 1 to 2, feed 2 to 3. The feed, now last, becomes the calculated
    // one.
    tab_->PassFlowFieldFocused(fldPermeateFlow);

    EXPECT_EQ(tab_->PermeateFlowOrder[1], 1);
    EXPECT_EQ(tab_->RecoveryOrder[1], 2);
    EXPECT_EQ(tab_->FeedFlowOrder[1], 3);
    // Orders 1 and 2 colour a field as entered, 3 as calculated. The flux is another view of the
    // permeate, so it takes the permeate's colour.
    EXPECT_EQ(view_->colours.at(fldPermeateFlow), FieldColour::Entered);
    EXPECT_EQ(view_->colours.at(fldAverageFlux), FieldColour::Entered);
    EXPECT_EQ(view_->colours.at(fldRecovery), FieldColour::Entered);
    EXPECT_EQ(view_->colours.at(fldFeedFlow), FieldColour::Calculated);

    // Entering 60 at recovery 0.75 then gives a feed of 80.
    EXPECT_TRUE(tab_->SetPassFlowSpec(1, 60, pfPermeateFlow));
    EXPECT_DOUBLE_EQ(passOf(*project_, 1)->feed_stream()->Flow()->Value(), 80);
}

TEST_F(EntryOrderTest, FeedThenPermeateMakesTheRecoveryCalculated) {
    open(flowProject({{100, 75, 0.75}}));

    // From the load orders the feed goes to 1 (recovery 2, permeate 3); then the flux puts the
    // permeate at 1 (feed 2, recovery 3). It takes both moves to push the recovery from first to
    // last.
    tab_->PassFlowFieldFocused(fldFeedFlow);
    tab_->PassFlowFieldFocused(fldAverageFlux);   // the flux field counts as the permeate flow

    EXPECT_EQ(tab_->PermeateFlowOrder[1], 1);
    EXPECT_EQ(tab_->FeedFlowOrder[1], 2);
    EXPECT_EQ(tab_->RecoveryOrder[1], 3);
    EXPECT_EQ(view_->colours.at(fldRecovery), FieldColour::Calculated);
    EXPECT_EQ(view_->colours.at(fldFeedFlow), FieldColour::Entered);
    EXPECT_TRUE(tab_->SetPassFlowSpec(1, 60, pfPermeateFlow));
    // The feed holds at 100 and the recovery gives way, 60 / 100. With the load orders the same
    // entry would have kept 0.75 and lowered the feed to 80.
    EXPECT_DOUBLE_EQ(passOf(*project_, 1)->Recovery(), 0.6);
}

TEST_F(EntryOrderTest, WithoutAPassShownOnlyTheFocusedQuantityMoves) {
    open(flowProject({{100, 75, 0.75}}));
    // With no list entry chosen the orders go to index 0, which belongs to no pass. The quantities
    // not focused stay at 0 there instead of moving back by one.
    view_->passes.setListIndex(-1);

    tab_->PassFlowFieldFocused(fldRecovery);
    tab_->PassFlowFieldFocused(fldFoulingFactor);   // not a flow field: nothing moves

    EXPECT_EQ(tab_->RecoveryOrder[0], 1);
    EXPECT_EQ(tab_->FeedFlowOrder[0], 0);
    EXPECT_EQ(tab_->PermeateFlowOrder[0], 0);
    EXPECT_EQ(view_->colours.at(fldRecovery), FieldColour::Entered);
    EXPECT_FALSE(view_->colours.count(fldFeedFlow));   // order 0 leaves the colour
}

// ------------------------------------------------------------------ an entry

class FlowSpecTest : public SysCfgTest {};

TEST_F(FlowSpecTest, OnePassEntryReachesTheSystemAndTheTab) {
    open(flowProject({{100, 60, 0.6}}));
    auto caseItem = project_->Proj_Cases()->Item(1);

    EXPECT_TRUE(tab_->SetPassFlowSpec(1, 0.75, pfRecovery));

    auto pass = passOf(*project_, 1);
    EXPECT_EQ(stateOf(*pass), (PassState{100, 75, 25, 0.75}));
    auto system = systemOf(*project_);
    EXPECT_EQ(system->feed_stream()->Flow()->Value(), 100);
    // The raw feed is kept in three places that must agree: the system's feed stream, the case's
    // water fed and its adjusted feed.
    EXPECT_EQ(caseItem->WaterFed()->Flow()->Value(), 100);
    EXPECT_EQ(caseItem->Fed_Adjusted()->Flow()->Value(), 100);
    EXPECT_EQ(system->permeate_stream()->Flow()->Value(), 75);
    EXPECT_EQ(system->Recovery(), 0.75);
    EXPECT_EQ(caseItem->ScalingRecovery(), 0.75);
    // The pump's set point takes the pass's permeate flow, so it has to follow when the recovery
    // changes that flow.
    EXPECT_EQ(pass->Pump()->Set_Point()->Value(), 75);
    EXPECT_EQ(view_->fields.at(fldPermeateFlow), "75.00");
    EXPECT_EQ(view_->fields.at(fldFeedFlow), "100.00");
    EXPECT_EQ(view_->fields.at(fldRecovery), "75.00");
    EXPECT_EQ(view_->fields.at(fldSystemRecovery), "75.00");
    EXPECT_EQ(view_->fields.at(fldSystemFeedFlow), "100.00");
    EXPECT_EQ(view_->fields.at(fldSystemPermeateFlow), "75.00");
    EXPECT_EQ(view_->feedWaterFlow, "100.00");
    EXPECT_EQ(view_->fields.at(fldAverageFlux), "0.00");   // no membrane area yet
    // One entry redraws the diagram once, however many values it changes.
    EXPECT_EQ(view_->diagramRefreshes, 1);
    EXPECT_TRUE(messages().empty());
}

TEST_F(FlowSpecTest, PassTwoFeedChangedSetsPassOnePermeate) {
    open(flowProject({{100, 75, 0.75}, {75, 60, 0.8}}));
    auto first = passOf(*project_, 1);
    auto second = passOf(*project_, 2);
    // The project opens without membrane areas, and the flux is the permeate over the area;
    // without these lines pass 2's flux would have nothing to be divided by.
    first->TotalArea()->Value(400);
    second->TotalArea()->Value(400);
    // No flow here gives a flux of −1, so the value shows later whether pass 1's flux was written.
    first->Ave_Flux()->Value(-1);   // not refreshed for the linked pass

    EXPECT_TRUE(tab_->SetPassFlowSpec(2, 80, pfFeedFlow));

    // Pass 2 keeps its recovery (orders at load); pass 1 gets permeate 80 and, keeping its
    // recovery, a feed of 80 / 0.75.
    EXPECT_EQ(stateOf(*second), (PassState{80, 64, 16, 0.8}));
    EXPECT_DOUBLE_EQ(first->permeate_stream()->Flow()->Value(), 80);
    EXPECT_DOUBLE_EQ(first->feed_stream()->Flow()->Value(), 80 / 0.75);
    EXPECT_DOUBLE_EQ(second->Ave_Flux()->Value(), 64.0 / 400 * 1440);
    EXPECT_EQ(first->Ave_Flux()->Value(), -1);
    auto system = systemOf(*project_);
    EXPECT_DOUBLE_EQ(system->feed_stream()->Flow()->Value(), 80 / 0.75);
    EXPECT_DOUBLE_EQ(system->permeate_stream()->Flow()->Value(), 64);
    EXPECT_DOUBLE_EQ(system->Recovery(), 64 / (80 / 0.75));
    // Pass 2 is not the pass shown: its fields are not written.
    EXPECT_FALSE(view_->fields.count(fldFeedFlow));
    EXPECT_EQ(project_->Proj_Cases()->Item(1)->ScalingRecovery(), 0);   // only pass 1 sets it
}

TEST_F(FlowSpecTest, PassOneRecoveryChangedFeedsPassTwoLessTheBlend) {
    // Pass 2 is fed with pass 1's permeate less the blend, 75 − 10 = 65, so the flows agree with
    // the blend set below before the entry is made.
    open(flowProject({{100, 75, 0.75}, {65, 52, 0.8}}));
    auto system = systemOf(*project_);
    system->BlendPermeate(true);
    system->BlendPermeateFlow()->Value(10);

    EXPECT_TRUE(tab_->SetPassFlowSpec(1, 0.8, pfRecovery));

    EXPECT_EQ(stateOf(*passOf(*project_, 1)), (PassState{100, 80, 20, 0.8}));
    EXPECT_EQ(stateOf(*passOf(*project_, 2)), (PassState{70, 56, 14, 0.8}));   // 80 − 10 fed
    EXPECT_DOUBLE_EQ(system->feed_stream()->Flow()->Value(), 100);             // no blend term with two passes
    EXPECT_DOUBLE_EQ(system->permeate_stream()->Flow()->Value(), 66);          // 56 + the blend of 10
    EXPECT_DOUBLE_EQ(system->Recovery(), 0.66);
}

TEST_F(FlowSpecTest, StageRecycleRatiosFollowTheRecovery) {
    open(flowProject({{100, 60, 0.6, 2}}));
    auto pass = passOf(*project_, 1);
    auto first = pass->Stages()->Item(1);
    auto second = pass->Stages()->Item(2);
    first->RecircleStream()->Flow()->Value(5);
    // 9 differs from the ratio the recovery gives, so a ratio worked out anew can be told from one
    // left alone.
    first->RecircleRatio(9);
    second->RecircleRatio(9);   // no recycle flow: kept

    EXPECT_TRUE(tab_->SetPassFlowSpec(1, 0.75, pfRecovery));
    EXPECT_DOUBLE_EQ(first->RecircleRatio(), 4);   // 1 / (1 − 0.75)
    EXPECT_EQ(view_->fields.at(fldRecycleRatio), "4.00");
    EXPECT_EQ(second->RecircleRatio(), 9);

    // A recovery of 1 gives no ratio: the old one stays.
    EXPECT_TRUE(tab_->SetPassFlowSpec(1, 1.0, pfRecovery));
    // 1 / (1 − 1) would divide by zero. The entry itself is accepted, as a recovery of 1 is still
    // within the range; just the ratio is left out.
    EXPECT_DOUBLE_EQ(first->RecircleRatio(), 4);
    EXPECT_EQ(stateOf(*pass), (PassState{100, 100, 0, 1}));
}

struct PassRecycleCase {
    const char* name;
    double recycle;
    double recycleAfter;
    // Enabled while the recycle lies below the maximum, as there is then something left for the
    // button to set.
    bool buttonEnabled;
};

class PassRecycleTest : public SysCfgTest, public ::testing::WithParamInterface<PassRecycleCase> {};

TEST_P(PassRecycleTest, RecycleIsCutToPassTwoConcentrate) {
    const PassRecycleCase& c = GetParam();
    open(flowProject({{100, 75, 0.75}, {75, 60, 0.8}}));
    auto first = passOf(*project_, 1);
    first->RecircOption(2);
    // Set on the model without a check, so that a value above the limit can stand there before the
    // entry: 20 against 15.
    first->SideStream(c.recycle);

    // The feed is written as it already is. No flow of the pass changes, yet the recycle is held
    // to its limit, so the check does not wait for a changed value.
    EXPECT_TRUE(tab_->SetPassFlowSpec(1, 100, pfFeedFlow));

    EXPECT_EQ(first->SideStream(), c.recycleAfter);
    EXPECT_EQ(view_->maxRecycleEnabled, c.buttonEnabled);
    // The field is rewritten when the recycle was cut and left alone when it was not, hence a
    // count that runs opposite to the button.
    EXPECT_EQ(view_->fields.count(fldPassRecycle), c.buttonEnabled ? 0u : 1u);
    // The system is fed with pass 1's feed less the recycle.
    EXPECT_DOUBLE_EQ(systemOf(*project_)->feed_stream()->Flow()->Value(), 100 - c.recycleAfter);
}

// Pass 2 concentrate: 75 − 60 = 15.
INSTANTIATE_TEST_SUITE_P(Table, PassRecycleTest,
                         ::testing::Values(PassRecycleCase{"AboveTheConcentrate", 20, 15, false},
                                           PassRecycleCase{"BelowTheConcentrate", 10, 10, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowSpecTest, WithoutSystemFeedTheRecoveryIsZero) {
    open(flowProject({{100, 75, 0.75}}));
    auto first = passOf(*project_, 1);
    first->RecircOption(2);
    first->SideStream(100);   // all of it recycled — the maximum with one pass is 0

    EXPECT_TRUE(tab_->SetPassFlowSpec(1, 0.75, pfRecovery));
    EXPECT_EQ(first->SideStream(), 0);

    // SetPassFlowSpec refuses a feed of 0, so the system without feed is set here directly.
    // Recovery is permeate over feed and must come out as 0 instead of a division by zero.
    tab_->SetSystemFeedFlow(0);
    EXPECT_EQ(systemOf(*project_)->feed_stream()->Flow()->Value(), 0);
    EXPECT_EQ(view_->fields.at(fldSystemRecovery), "0.0");
}

// ------------------------------------------------------------------ entries refused

struct RefusalCase {
    const char* name;
    std::vector<PassSpec> passes;
    // Given for pass 1 alone; pass 2 keeps the load orders, so its recovery holds when its feed is
    // written.
    std::array<std::int16_t, 3> pass1Orders;   // feed, permeate, recovery
    std::int32_t pass;
    PassFlowQuantity quantity;
    double value;
    const char* message;
};

class RefusedEntryTest : public SysCfgTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedEntryTest, LeavesTheModelAsItWas) {
    const RefusalCase& c = GetParam();
    open(flowProject(c.passes));
    tab_->FeedFlowOrder[1] = c.pass1Orders[0];
    tab_->PermeateFlowOrder[1] = c.pass1Orders[1];
    tab_->RecoveryOrder[1] = c.pass1Orders[2];
    std::vector<PassState> before;
    for (const auto& pass : *systemOf(*project_)->Passes()) before.push_back(stateOf(*pass));
    const double systemFeed = systemOf(*project_)->feed_stream()->Flow()->Value();

    EXPECT_FALSE(tab_->SetPassFlowSpec(c.pass, c.value, c.quantity));

    EXPECT_EQ(messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(prompts_.messages.front().title, "");
    std::size_t i = 0;
    for (const auto& pass : *systemOf(*project_)->Passes()) EXPECT_EQ(stateOf(*pass), before[i++]);
    EXPECT_EQ(systemOf(*project_)->feed_stream()->Flow()->Value(), systemFeed);
    // Nothing on the tab is rewritten either: a refused entry ends before fields or diagram are
    // touched.
    EXPECT_TRUE(view_->fields.empty());
    EXPECT_EQ(view_->diagramRefreshes, 0);
}

// Through the link, pass 2 by itself would be in order: a feed of 120 at 0.8 gives 96. Pass 1
// would then have to make 120 from its feed of 100, a recovery of 1.2, so neither pass may keep a
// new value. A NaN compares false with any number, so asking whether the value is zero or less
// would let it through; the check has to ask whether it is positive.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedEntryTest,
    ::testing::Values(
        // 150 % on pass 1 of two passes.
        RefusalCase{"RecoveryAboveOne", {{100, 75, 0.75}, {75, 60, 0.8}}, {2, 3, 1}, 1, pfRecovery, 1.5,
                    kRecoveryRangeText},
        RefusalCase{"RecoveryZero", {{100, 75, 0.75}}, {2, 3, 1}, 1, pfRecovery, 0, kRecoveryRangeText},
        // A permeate above the feed with the recovery derived: a negative concentrate.
        RefusalCase{"PermeateAboveFeed", {{100, 75, 0.75}}, {2, 1, 3}, 1, pfPermeateFlow, 120, kRecoveryRangeText},
        // The same through the link: pass 2 fed with 120 asks pass 1 for 120 of permeate.
        RefusalCase{"PermeateAboveFeedThroughTheLink", {{100, 75, 0.75}, {75, 60, 0.8}}, {1, 2, 3}, 2, pfFeedFlow, 120,
                    kRecoveryRangeText},
        RefusalCase{"FeedNotPositive", {{100, 75, 0.75}}, {2, 3, 1}, 1, pfFeedFlow, 0, kFeedFlowPositiveText},
        RefusalCase{"PermeateNotPositive", {{100, 75, 0.75}}, {2, 3, 1}, 1, pfPermeateFlow, -5,
                    kPermeateFlowPositiveText},
        RefusalCase{"PermeateNotANumber", {{100, 75, 0.75}}, {2, 3, 1}, 1, pfPermeateFlow, std::nan(""),
                    kPermeateFlowPositiveText}),
    [](const auto& info) { return std::string(info.param.name); });

struct RangeCase {
    const char* name;
    PassFlows flows;
    bool inRange;
};

// PassFlowsInRange takes three numbers and needs no project, so the plain parameter base is
// enough.
class PassFlowsRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(PassFlowsRangeTest, NoMorePermeateThanFeed) {
    EXPECT_EQ(PassFlowsInRange(GetParam().flows), GetParam().inRange);
}

// The bounds belong to the range: permeate equal to feed and recovery 1 pass, and so do three
// zeros. Each number is judged by itself, not by its agreement with the others: {100, 75, 1.2}
// fails on the recovery although 75 of 100 would do, and {100, 120, 0.75} fails on the permeate
// although its recovery is in range.
INSTANTIATE_TEST_SUITE_P(Table, PassFlowsRangeTest,
                         ::testing::Values(RangeCase{"Usual", {100, 75, 0.75}, true},
                                           RangeCase{"AllPermeate", {100, 100, 1}, true},
                                           RangeCase{"NothingYet", {0, 0, 0}, true},
                                           RangeCase{"PermeateAboveFeed", {100, 120, 0.75}, false},
                                           RangeCase{"RecoveryAboveOne", {100, 75, 1.2}, false},
                                           RangeCase{"NegativeFeed", {-10, 0, 0.5}, false},
                                           RangeCase{"NegativePermeate", {10, -1, 0.5}, false},
                                           RangeCase{"NegativeRecovery", {100, 0, -0.1}, false},
                                           RangeCase{"NotANumber", {std::nan(""), 1, 0.5}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ permeate blending

TEST_F(FlowSpecTest, OnePassBlendingMovesTheSystemFlowsOnly) {
    open(flowProject({{100, 75, 0.75}}));
    auto system = systemOf(*project_);
    system->BlendPermeateFlow()->Unit("gpm");

    // The switch is set on the system before the call, which then works the flows out; the same
    // order is kept for switching off below.
    system->BlendPermeate(true);
    EXPECT_TRUE(tab_->SetBlendFlow(bcBlendOn, 10));

    EXPECT_EQ(stateOf(*passOf(*project_, 1)), (PassState{100, 75, 25, 0.75}));
    // With one pass the blend goes round the membranes: it adds 10 to the system's feed and to its
    // permeate and leaves the pass alone, 100 + 10 and 75 + 10.
    EXPECT_EQ(system->feed_stream()->Flow()->Value(), 110);
    EXPECT_EQ(system->permeate_stream()->Flow()->Value(), 85);
    EXPECT_DOUBLE_EQ(system->Recovery(), 85.0 / 110);
    EXPECT_EQ(system->BlendPermeateFlow()->Value(), 10);
    EXPECT_EQ(view_->fields.at(fldBlendFlow), "10.00");
    EXPECT_EQ(view_->blendFlowUnit, "gpm");

    system->BlendPermeate(false);
    EXPECT_TRUE(tab_->SetBlendFlow(bcBlendOff, 0));

    EXPECT_EQ(system->feed_stream()->Flow()->Value(), 100);
    EXPECT_EQ(system->permeate_stream()->Flow()->Value(), 75);
    EXPECT_DOUBLE_EQ(system->Recovery(), 0.75);
    EXPECT_EQ(view_->fields.at(fldBlendFlow), " ");
    EXPECT_EQ(system->BlendPermeateFlow()->Value(), 10);   // the value stays, unused
}

TEST_F(FlowSpecTest, TwoPassBlendChangeRaisesPassOnePermeate) {
    open(flowProject({{100, 75, 0.75}, {65, 52, 0.8}}));
    auto system = systemOf(*project_);
    system->BlendPermeate(true);
    system->BlendPermeateFlow()->Value(10);

    EXPECT_TRUE(tab_->SetBlendFlow(bcBlendFlowChanged, 15));

    // Pass 1 permeate 75 + 5 at recovery 0.75; pass 2 fed as before: 80 − 15.
    EXPECT_EQ(stateOf(*passOf(*project_, 1)), (PassState{80 / 0.75, 80, 80 / 0.75 - 80, 0.75}));
    EXPECT_EQ(stateOf(*passOf(*project_, 2)), (PassState{65, 52, 13, 0.8}));
    // A changed blend counts as an entry of pass 1's permeate: the orders become those of a
    // focused permeate field, so the recovery is kept and the feed follows, 80 / 0.75 = 106.67.
    EXPECT_EQ(tab_->PermeateFlowOrder[1], 1);
    EXPECT_EQ(tab_->RecoveryOrder[1], 2);
    EXPECT_EQ(tab_->FeedFlowOrder[1], 3);
    EXPECT_DOUBLE_EQ(system->permeate_stream()->Flow()->Value(), 52 + 15);
}

// ------------------------------------------------------------------ entered or calculated

struct FieldsCase {
    const char* name;
    // The length of the list also sets the number of passes in the project.
    std::vector<double> feedPressures;   // per pass
    std::int16_t passShown;
    FlowSpecFields expected;
};

class FlowSpecFieldsTest : public SysCfgTest, public ::testing::WithParamInterface<FieldsCase> {};

TEST_P(FlowSpecFieldsTest, FeedPressuresDecide) {
    const FieldsCase& c = GetParam();
    std::vector<PassSpec> passes(c.feedPressures.size(), PassSpec{100, 75, 0.75});
    open(flowProject(passes));
    // p counts from 0, passes from 1. A pass's feed pressure is set on the booster pump of its
    // first stage, and 0 means not given.
    for (std::size_t p = 0; p < c.feedPressures.size(); ++p)
        passOf(*project_, static_cast<std::int32_t>(p + 1))
            ->Stages()->Item(1)->BoosterPump()->Pressure()->Value(c.feedPressures[p]);

    const FlowSpecFields f = tab_->UpdateFlowSpecFields(c.passShown);

    // The result is returned and also told to the view; both are checked, so that the two cannot
    // drift apart.
    EXPECT_EQ(f.feedEntered, c.expected.feedEntered);
    EXPECT_EQ(f.permeateEntered, c.expected.permeateEntered);
    EXPECT_EQ(f.recoveryEntered, c.expected.recoveryEntered);
    EXPECT_EQ(f.processFrameVisible, c.expected.processFrameVisible);
    EXPECT_EQ(view_->flowEntries.at(pfFeedFlow), c.expected.feedEntered);
    EXPECT_EQ(view_->flowEntries.at(pfPermeateFlow), c.expected.permeateEntered);
    EXPECT_EQ(view_->flowEntries.at(pfRecovery), c.expected.recoveryEntered);
    EXPECT_EQ(view_->processFrameVisible, c.expected.processFrameVisible);
    // The notes are handed over in each case, for hidden and offered fields alike.
    EXPECT_EQ(view_->notes.at(pfFeedFlow), kFeedFlowNote);
    EXPECT_EQ(view_->notes.at(pfPermeateFlow), kPermeateFlowNote);
    EXPECT_EQ(view_->notes.at(pfRecovery), kRecoveryNote);
}

// A pass with its own pressure offers neither permeate nor recovery. The feed of pass 2 is closed
// when pass 1 has a pressure: {150, 0} and {150, 100} give false, {0, 150} gives true. The process
// frame goes by the last pass, whichever pass is shown: visible for {0, 0} and {150, 0}, hidden
// for {150}, {0, 150} and {150, 100}.
INSTANTIATE_TEST_SUITE_P(
    Table, FlowSpecFieldsTest,
    ::testing::Values(FieldsCase{"NothingSpecified", {0, 0}, 2, {true, true, true, true}},
                      FieldsCase{"OnePassSpecified", {150}, 1, {true, false, false, false}},
                      FieldsCase{"FirstOfTwoOthersSpecified", {0, 150}, 1, {true, true, true, false}},
                      FieldsCase{"SecondOfTwoOthersSpecified", {150, 0}, 2, {false, true, false, true}},
                      FieldsCase{"FirstOfTwoBothSpecified", {150, 100}, 1, {true, false, false, false}},
                      FieldsCase{"SecondOfTwoBothSpecified", {150, 100}, 2, {false, false, false, false}},
                      FieldsCase{"FirstOfTwoOnlyItSpecified", {150, 0}, 1, {true, false, false, true}},
                      FieldsCase{"SecondOfTwoOnlyItSpecified", {0, 150}, 2, {true, false, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace drev::rules::testing
