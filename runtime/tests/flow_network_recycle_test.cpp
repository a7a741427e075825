// Stage and pass recycle nodes: the split and blend points they add, the pairs they
// re-point, their seed flows, and the recycles the network refuses.
#include <gtest/gtest.h>

#include <algorithm>

#include "drev/runtime/network_parts.h"
#include "drev/test/errors.h"
#include "flow_network_test_support.h"

namespace drev::runtime::nettest {
namespace {

// The message of the error that building raises; empty when it raises none.
std::string buildError(const std::shared_ptr<cDREVProjItem>& item, long number, const std::string& source) {
    try {
        BuildFlowNetwork(item);
    } catch (const Error& e) {
        EXPECT_EQ(e.Number, number);
        EXPECT_EQ(e.Source, source);
        return e.Description;
    }
    return {};
}

// ------------------------------------------------------------------ stage recycle

// The worked example: a two-stage pass whose stage 2 recycles its own concentrate. Split 1
// on stage 2's concentrate sends the rest to the pass concentrate and the recycle to blend
// point 2, which sits between stage 1's concentrate and stage 2's feed.
TEST(StageRecycle, SecondStageRecyclesItsOwnConcentrate) {
    auto item = bareCase({2});
    stageRecycle(*item, 1, 2, 2, 5);
    EXPECT_EQ(built(item),
              "P1: feed(212,1) permeate(101,1) concentrate(102,1)\n"
              "P1 S1: feed(211,0) permeate(300,1) concentrate(300,2)\n"
              "P1 S2: feed(302,2) permeate(301,1) concentrate(400,1)\n"
              "P1 C1: feed1(201,1) feed2(201,2) out(111,1)\n"
              "P1 C2: feed1(202,1) feed2(402,1) out(200,2)\n"
              "P1 D1: feed(202,2) out1(121,0) out2(301,2)\n");
}

// Seeds of the worked example: stage 2's concentrate (201 gpm) less the recycle of 5 goes
// on (196); the blend point joins stage 2's former feed (2001) with the 5 into 2006, which
// becomes stage 2's feed flow.
TEST(StageRecycle, SeedFlows) {
    auto item = bareCase({2});
    stageRecycle(*item, 1, 2, 2, 5);
    BuildFlowNetwork(item);
    auto pass = passOf(*item, 1);
    auto split = pass->Divergences()->Item(1);
    EXPECT_EQ(split->feed_stream()->Flow()->Value(), 201);
    EXPECT_EQ(split->Out1_Stream()->Flow()->Value(), 196);
    EXPECT_EQ(split->Out2_Stream()->Flow()->Value(), 5);
    auto blend = pass->Convergences()->Item(2);
    EXPECT_EQ(blend->Feed1_Stream()->Flow()->Value(), 2001);
    EXPECT_EQ(blend->Feed2_Stream()->Flow()->Value(), 5);
    EXPECT_EQ(blend->Out_Stream()->Flow()->Value(), 2006);
    EXPECT_EQ(stageOf(*item, 1, 2)->feed_stream()->Flow()->Value(), 2006);
}

TEST(StageRecycle, SingleStageRecyclesItsOwnConcentrate) {
    auto item = bareCase({1});
    stageRecycle(*item, 1, 1, 1, 5);
    EXPECT_EQ(linesOf(built(item), "P1 "),
              "P1 S1: feed(302,1) permeate(111,0) concentrate(400,1)\n"
              "P1 C1: feed1(211,0) feed2(402,1) out(200,1)\n"
              "P1 D1: feed(202,1) out1(121,0) out2(301,1)\n");
}

// The system tab's recycle: stage 1 takes the concentrate of the last stage (a source
// above the stage count means the last stage). The recycle blend point follows the two
// permeate blend points (ID 3); the first split has ID 1.
TEST(StageRecycle, FirstStageTakesTheLastStagesConcentrate) {
    const std::string expected =
        "P1 S1: feed(302,3) permeate(300,1) concentrate(200,2)\n"
        "P1 S2: feed(202,1) permeate(301,1) concentrate(200,3)\n"
        "P1 S3: feed(202,2) permeate(301,2) concentrate(400,1)\n"
        "P1 C1: feed1(201,1) feed2(201,2) out(300,2)\n"
        "P1 C2: feed1(302,1) feed2(201,3) out(111,1)\n"
        "P1 C3: feed1(211,0) feed2(402,1) out(200,1)\n"
        "P1 D1: feed(202,3) out1(121,0) out2(301,3)\n";
    for (int from : {3, 5}) {
        auto item = bareCase({3});
        stageRecycle(*item, 1, 1, from, 5);
        EXPECT_EQ(linesOf(built(item), "P1 "), expected) << "RecircleFrom " << from;
    }
}

// Stage 1 takes back part of its own concentrate: the rest goes on to stage 2, which now
// takes it from the split.
TEST(StageRecycle, FirstStageRecyclesItsOwnConcentrate) {
    auto item = bareCase({2});
    stageRecycle(*item, 1, 1, 1, 5);
    EXPECT_EQ(linesOf(built(item), "P1 "),
              "P1 S1: feed(302,2) permeate(300,1) concentrate(400,1)\n"
              "P1 S2: feed(401,1) permeate(301,1) concentrate(121,0)\n"
              "P1 C1: feed1(201,1) feed2(201,2) out(111,1)\n"
              "P1 C2: feed1(211,0) feed2(402,1) out(200,1)\n"
              "P1 D1: feed(202,1) out1(200,2) out2(301,2)\n");
}

// Two stages recycle the last stage's concentrate: the second split is chained behind the
// first, whose rest now feeds it.
TEST(StageRecycle, TwoRecyclesOfTheLastStageChainTheirSplits) {
    auto item = bareCase({2});
    stageRecycle(*item, 1, 1, 2, 5);
    stageRecycle(*item, 1, 2, 2, 3);
    EXPECT_EQ(linesOf(built(item), "P1 "),
              "P1 S1: feed(302,2) permeate(300,1) concentrate(300,3)\n"
              "P1 S2: feed(302,3) permeate(301,1) concentrate(400,1)\n"
              "P1 C1: feed1(201,1) feed2(201,2) out(111,1)\n"
              "P1 C2: feed1(211,0) feed2(402,1) out(200,1)\n"
              "P1 C3: feed1(202,1) feed2(402,2) out(200,2)\n"
              "P1 D1: feed(202,2) out1(400,2) out2(301,2)\n"
              "P1 D2: feed(401,1) out1(121,0) out2(301,3)\n");
    // The second split takes the rest of the first: 201 − 5, and sends on 196 − 3.
    auto split = passOf(*item, 1)->Divergences()->Item(2);
    EXPECT_EQ(split->feed_stream()->Flow()->Value(), 196);
    EXPECT_EQ(split->Out1_Stream()->Flow()->Value(), 193);
    EXPECT_EQ(FindPassSplit(passOf(*item, 1), 2), 2);
    EXPECT_EQ(FindPassSplit(passOf(*item, 1), 1), 0);
}

// No flow above 0: no node, the links stay as they were, whatever the source.
TEST(StageRecycle, WithoutAFlowNothingIsMade) {
    const std::string plain = built(bareCase({3}));
    for (auto [from, flow] : {std::pair{3, 0.0}, std::pair{3, -2.0}, std::pair{0, 0.0}, std::pair{1, -5.0}}) {
        auto item = bareCase({3});
        stageRecycle(*item, 1, 1, from, flow);
        EXPECT_EQ(built(item), plain) << "from " << from << ", flow " << flow;
    }
}

// A flow above 0 is the recycle, as the Configuration tab's box shows it: a source of 0
// or less (none given), or one beyond the stages, is the last stage, as the entry of a
// recycle flow fills it in. Over every stage of passes of one to three stages and every
// source around the stages.
TEST(StageRecycle, AFlowWithoutItsSourceTakesTheLastStage) {
    for (int n = 1; n <= 3; ++n)
        for (int s = 1; s <= n; ++s) {
            auto lastStage = bareCase({n});
            stageRecycle(*lastStage, 1, s, n, 5);
            const std::string fromLast = built(lastStage);
            for (int from : {-1, 0, n + 1, 99}) {
                auto item = bareCase({n});
                stageRecycle(*item, 1, s, from, 5);
                SCOPED_TRACE(::testing::Message() << n << " stages, stage " << s << ", source " << from);
                EXPECT_TRUE(TakesStageRecycle(*stageOf(*item, 1, s)));
                EXPECT_EQ(StageRecycleSource(*stageOf(*item, 1, s), n), n);
                EXPECT_TRUE(HasStageRecycle(*passOf(*item, 1)));
                EXPECT_EQ(StageRecycleFlow(*passOf(*item, 1)), 5);
                EXPECT_EQ(built(item), fromLast);
            }
            // A source among the stages is that stage.
            for (int from = 1; from <= n; ++from) {
                auto item = bareCase({n});
                stageRecycle(*item, 1, s, from, 5);
                EXPECT_EQ(StageRecycleSource(*stageOf(*item, 1, s), n), from);
            }
        }
}

TEST(StageRecycle, FindPassSplit) {
    auto item = bareCase({2});
    BuildFlowNetwork(item);
    EXPECT_EQ(FindPassSplit(passOf(*item, 1), 1), 0);   // no split at all

    // A split whose inflow names itself: the walk gives up after 51 steps and compares
    // the index it read last.
    auto pass = passOf(*item, 1);
    auto split = std::make_shared<cDivergence>();
    split->ID(1);
    split->Feed_source_type(epDivOut1);
    split->Feed_source_Idx(1);
    split->Out1_Destination_type(epPassConcentrate);
    pass->Divergences()->Add(split);
    EXPECT_EQ(FindPassSplit(pass, 1), 1);
    EXPECT_EQ(FindPassSplit(pass, 2), 0);
}

// A recycle from the stage just before the receiving one: that stage's concentrate feeds
// the receiving stage whole already.
TEST(StageRecycle, RecycleFromTheStageBeforeIsRefused) {
    auto item = bareCase({3});
    stageRecycle(*item, 1, 2, 1, 5);
    EXPECT_EQ(buildError(item, FlowNetworkError, "DREVMain:BuildStageRecycle"),
              "Stage 2 of pass 1 cannot take a recycle from the concentrate of stage 1, which feeds it whole already.");
}

// A second recycle from a stage whose concentrate goes on into the next stage: only the
// last stage's concentrate can feed two recycles.
TEST(StageRecycle, SecondRecycleOfAMiddleStageIsRefused) {
    auto item = bareCase({3});
    stageRecycle(*item, 1, 1, 2, 5);
    stageRecycle(*item, 1, 2, 2, 3);
    EXPECT_EQ(buildError(item, FlowNetworkError, "DREVMain:BuildStageRecycle"),
              "Stage 2 of pass 1 cannot take a recycle from the concentrate of stage 2: that concentrate feeds "
              "another recycle already, and only the last stage's concentrate can feed two.");
}

// Each pass keeps its recycle inside: pass 2's nodes are its own and numbered from 1.
TEST(StageRecycle, EachPassHasItsOwnNodes) {
    auto item = bareCase({2, 2});
    stageRecycle(*item, 2, 1, 2, 5);
    const std::string text = built(item);
    EXPECT_EQ(linesOf(text, "P1 D") + linesOf(text, "P1 C"), "P1 C1: feed1(201,1) feed2(201,2) out(111,0)\n");
    EXPECT_EQ(linesOf(text, "P2 "),
              "P2 S1: feed(302,2) permeate(300,1) concentrate(200,2)\n"
              "P2 S2: feed(202,1) permeate(301,1) concentrate(400,1)\n"
              "P2 C1: feed1(201,1) feed2(201,2) out(111,1)\n"
              "P2 C2: feed1(211,1) feed2(402,1) out(200,1)\n"
              "P2 D1: feed(202,2) out1(121,0) out2(301,2)\n");
}

// ------------------------------------------------------------------ pass recycle

// The pass recycle of two passes, pass 2's concentrate back to pass 1's feed (the box of
// pass 1, option 2): the rest enters the concentrate blend point as its second inflow.
TEST(PassRecycle, SplitsTheSecondPassConcentrateIntoTheFirstPassFeed) {
    auto item = bareCase({1, 1});
    passRecycle(*item, 1, 2, 5);
    const std::string text = built(item);
    EXPECT_EQ(linesOf(text, "P1:") + linesOf(text, "P2:") + linesOf(text, "S "),
              "P1: feed(302,2) permeate(211,2) concentrate(300,1)\n"
              "P2: feed(111,1) permeate(101,1) concentrate(400,1)\n"
              "S C1: feed1(121,1) feed2(401,1) out(102,1)\n"
              "S C2: feed1(212,1) feed2(402,1) out(211,1)\n"
              "S D1: feed(121,2) out1(301,1) out2(301,2)\n");
    // The concentrate blend point is recomputed at once: the system concentrate seed (0)
    // and pass 2's concentrate (20 gpm) less the recycle.
    EXPECT_EQ(item->System()->Convergences()->Item(1)->Out_Stream()->Flow()->Value(), 15);
    // Pass 1 keeps its feed flow (1000), which the blend point joins with the recycle.
    auto blend = item->System()->Convergences()->Item(2);
    EXPECT_EQ(blend->Feed1_Stream()->Flow()->Value(), 1000);
    EXPECT_EQ(blend->Out_Stream()->Flow()->Value(), 1005);
    EXPECT_EQ(passOf(*item, 1)->feed_stream()->Flow()->Value(), 1000);
}

// The pass recycle is made exactly as the Configuration tab shows it (network_parts.h):
// pass 1's box ticked (option 2) in a system of two passes, with its flow held to what
// pass 2's concentrate gives (its feed, pass 1's permeate of 2000, less its permeate of
// 200 gpm) above 0. Every
// other option of pass 1 (3, which the cleared box writes; 1, a new pass's; 0), any
// option of pass 2 and a single pass make none, whatever flow they hold. Over every
// option of either pass from -1 to 4 and flows around 0 and the most.
TEST(PassRecycle, MadeOnlyByPassOnesBoxWithItsFlowHeldToPassTwosConcentrate) {
    const double most = 1800;
    const std::string plainOne = built(bareCase({1})), plainTwo = built(bareCase({1, 1}));
    const double flows[] = {-5, 0, 5, most, most + 1, 1e6};
    for (int passes : {1, 2})
        for (int first = -1; first <= 4; ++first)
            for (int second = -1; second <= 4; ++second)
                for (double firstFlow : flows)
                    for (double secondFlow : {0.0, 5.0}) {
                        if (passes == 1 && (second != -1 || secondFlow != 0)) continue;
                        auto item = bareCase(passes == 1 ? std::vector<int>{1} : std::vector<int>{1, 1});
                        passRecycle(*item, 1, first, firstFlow);
                        if (passes == 2) passRecycle(*item, 2, second, secondFlow);
                        SCOPED_TRACE(::testing::Message() << passes << " passes, options " << first << " and "
                                                          << second << ", flows " << firstFlow << " and " << secondFlow);
                        auto& system = *item->System();
                        const bool made = passes == 2 && first == 2 && firstFlow > 0;
                        EXPECT_EQ(PassRecycleSwitchedOnIn(system), passes == 2 && first == 2);
                        EXPECT_EQ(PassRecycleOn(system), made);
                        EXPECT_EQ(PassRecycleFlow(system), passes == 2 && first == 2 ? std::min(firstFlow, most) : 0.0);
                        EXPECT_EQ(ReceivesPassRecycle(system, 1), made);
                        EXPECT_EQ(GivesPassRecycle(system, 2), made);
                        EXPECT_FALSE(ReceivesPassRecycle(system, 2) || GivesPassRecycle(system, 1));
                        // The raw feed is pass 1's feed (1000 gpm) less the recycle: never negative.
                        EXPECT_EQ(RawFeedFlow(system), 1000 - (made ? std::min(firstFlow, most) : 0.0));
                        const std::string text = built(item);
                        if (!made) {
                            EXPECT_EQ(text, passes == 1 ? plainOne : plainTwo);
                            continue;
                        }
                        ASSERT_EQ(system.Divergences()->Count(), 1);
                        EXPECT_EQ(system.Divergences()->Item(1)->Out2_Stream()->Flow()->Value(), std::min(firstFlow, most));
                    }
}

// Stage and pass recycle together: each adds its own nodes at its own level.
TEST(PassRecycle, WithAStageRecycle) {
    auto item = bareCase({2, 1});
    stageRecycle(*item, 1, 1, 2, 3);
    passRecycle(*item, 1, 2, 4);
    const std::string text = built(item);
    EXPECT_EQ(linesOf(text, "P1 D") + linesOf(text, "S D") + linesOf(text, "S C2"),
              "P1 D1: feed(202,2) out1(121,0) out2(301,2)\n"
              "S D1: feed(121,2) out1(301,1) out2(301,2)\n"
              "S C2: feed1(212,1) feed2(402,1) out(211,1)\n");
}

}  // namespace
}  // namespace drev::runtime::nettest
