// The flow network of passes and stages: endpoint pairs, the blend points that gather the
// stage permeates and the pass concentrates, their seed flows, rebuilding, and the
// configurations the network refuses.
#include <gtest/gtest.h>

#include "drev/test/errors.h"
#include "flow_network_test_support.h"

namespace drev::runtime::nettest {
namespace {

// One pass of three stages, the worked example: stage feeds from the pass feed and the
// concentrates before; permeates into blend points 1 and 2 in a chain; the last blend
// point sends the pass permeate.
TEST(FlowNetworkLinks, OnePassOfThreeStages) {
    EXPECT_EQ(built(bareCase({3})),
              "P1: feed(212,1) permeate(101,1) concentrate(102,1)\n"
              "P1 S1: feed(211,0) permeate(300,1) concentrate(200,2)\n"
              "P1 S2: feed(202,1) permeate(301,1) concentrate(200,3)\n"
              "P1 S3: feed(202,2) permeate(301,2) concentrate(121,0)\n"
              "P1 C1: feed1(201,1) feed2(201,2) out(300,2)\n"
              "P1 C2: feed1(302,1) feed2(201,3) out(111,1)\n");
}

// The seeded flows of the worked example, copied from the stage permeates (10·s + 1 gpm):
// blend point 1 joins stages 1 and 2 (11 + 21 = 32); blend point 2 takes the outflow of
// blend point 1 as it stood when point 2 was made (0, a new stream) and stage 3's 31.
TEST(FlowNetworkLinks, SeedFlowsOfThreeStages) {
    auto item = bareCase({3});
    BuildFlowNetwork(item);
    auto nodes = passOf(*item, 1)->Convergences();
    EXPECT_EQ(nodes->Item(1)->Feed1_Stream()->Flow()->Value(), 11);
    EXPECT_EQ(nodes->Item(1)->Feed2_Stream()->Flow()->Value(), 21);
    EXPECT_EQ(nodes->Item(1)->Out_Stream()->Flow()->Value(), 32);
    EXPECT_EQ(nodes->Item(2)->Feed1_Stream()->Flow()->Value(), 0);
    EXPECT_EQ(nodes->Item(2)->Feed2_Stream()->Flow()->Value(), 31);
    EXPECT_EQ(nodes->Item(2)->Out_Stream()->Flow()->Value(), 31);
}

TEST(FlowNetworkLinks, SingleStagePassHasNoBlendPoint) {
    EXPECT_EQ(built(bareCase({1})),
              "P1: feed(212,1) permeate(101,1) concentrate(102,1)\n"
              "P1 S1: feed(211,0) permeate(111,0) concentrate(121,0)\n");
}

TEST(FlowNetworkLinks, TwoStagePassHasOneBlendPoint) {
    EXPECT_EQ(linesOf(built(bareCase({2})), "P1 C"), "P1 C1: feed1(201,1) feed2(201,2) out(111,1)\n");
}

// The chain of a pass of n stages, row by row as the table of the pass gives it: stage 1
// (211, 0) → (300, 1) and (200, 2); stage k (202, k − 1) → (301, k − 1) and (200, k + 1);
// stage n → (121, 0); blend point 1 (201, 1) + (201, 2); blend point k (302, k − 1) +
// (201, k + 1); the last blend point sends (111, system ID), the others (300, k + 1).
class StageChain : public ::testing::TestWithParam<int> {};

TEST_P(StageChain, FollowsThePassTable) {
    const int n = GetParam();
    auto item = bareCase({n});
    BuildFlowNetwork(item);
    auto pass = passOf(*item, 1);
    for (int k = 1; k <= n; ++k) {
        SCOPED_TRACE("stage " + std::to_string(k));
        auto stage = pass->Stages()->Item(k);
        EXPECT_EQ(pairText(stage->Feed_source_type(), stage->Feed_source_Idx()),
                  k == 1 ? pairText(211, 0) : pairText(202, static_cast<std::int16_t>(k - 1)));
        EXPECT_EQ(pairText(stage->permeate_destination_type(), stage->Permeate_Destination_Idx()),
                  k == 1 ? pairText(300, 1) : pairText(301, static_cast<std::int16_t>(k - 1)));
        EXPECT_EQ(pairText(stage->Concentrate_destination_type(), stage->Concentrate_Destination_Idx()),
                  k == n ? pairText(121, 0) : pairText(200, static_cast<std::int16_t>(k + 1)));
    }
    ASSERT_EQ(pass->Convergences()->Count(), n - 1);
    for (int k = 1; k < n; ++k) {
        SCOPED_TRACE("blend point " + std::to_string(k));
        auto node = pass->Convergences()->Item(k);
        EXPECT_EQ(node->ID(), k);
        EXPECT_EQ(pairText(node->Feed1_source_type(), node->Feed1_source_Idx()),
                  k == 1 ? pairText(201, 1) : pairText(302, static_cast<std::int16_t>(k - 1)));
        EXPECT_EQ(pairText(node->Feed2_source_type(), node->Feed2_source_Idx()),
                  pairText(201, static_cast<std::int16_t>(k + 1)));
        EXPECT_EQ(pairText(node->Out_Destination_type(), node->Out_Destination_Idx()),
                  k == n - 1 ? pairText(111, 1) : pairText(300, static_cast<std::int16_t>(k + 1)));
    }
}

INSTANTIATE_TEST_SUITE_P(StageCounts, StageChain, ::testing::Values(2, 3, 4, 9));

// Two passes: pass 1's permeate feeds pass 2, both concentrates meet in blend point 1 of
// the system; pass 1's last permeate blend point keeps (111, 0), pass 2's sends (111, 1);
// stage 1 of pass 2 carries the feed (211, 1).
TEST(FlowNetworkLinks, TwoPasses) {
    EXPECT_EQ(built(bareCase({2, 2})),
              "P1: feed(212,1) permeate(211,2) concentrate(300,1)\n"
              "P1 S1: feed(211,0) permeate(300,1) concentrate(200,2)\n"
              "P1 S2: feed(202,1) permeate(301,1) concentrate(121,0)\n"
              "P1 C1: feed1(201,1) feed2(201,2) out(111,0)\n"
              "P2: feed(111,1) permeate(101,1) concentrate(301,1)\n"
              "P2 S1: feed(211,1) permeate(300,1) concentrate(200,2)\n"
              "P2 S2: feed(202,1) permeate(301,1) concentrate(121,0)\n"
              "P2 C1: feed1(201,1) feed2(201,2) out(111,1)\n"
              "S C1: feed1(121,1) feed2(121,2) out(102,1)\n");
}

// The concentrate blend point of two passes is seeded with the system concentrate's flow
// (first inflow) and pass 2's concentrate (second inflow), its outflow the sum.
TEST(FlowNetworkLinks, SeedFlowsOfTheConcentrateBlendPoint) {
    auto item = bareCase({1, 1});
    item->System()->Concentrate_Stream()->Flow()->Value(7);
    BuildFlowNetwork(item);
    auto node = item->System()->Convergences()->Item(1);
    EXPECT_EQ(node->Feed1_Stream()->Flow()->Value(), 7);
    EXPECT_EQ(node->Feed2_Stream()->Flow()->Value(), 20);   // pass 2's concentrate
    EXPECT_EQ(node->Out_Stream()->Flow()->Value(), 27);
}

// The indexes of the system's own streams hold the system's ID, whatever it is.
TEST(FlowNetworkLinks, SystemIndexesHoldTheSystemId) {
    EXPECT_EQ(linesOf(built(bareCase({2}, 7)), "P1"),
              "P1: feed(212,7) permeate(101,7) concentrate(102,7)\n"
              "P1 S1: feed(211,0) permeate(300,1) concentrate(200,2)\n"
              "P1 S2: feed(202,1) permeate(301,1) concentrate(121,0)\n"
              "P1 C1: feed1(201,1) feed2(201,2) out(111,7)\n");
    EXPECT_EQ(linesOf(built(bareCase({1, 1}, 7)), "S C1"), "S C1: feed1(121,1) feed2(121,2) out(102,7)\n");
}

// Every build starts from no node: old pairs and nodes (a stale one in every collection,
// a stage recycle since switched off) leave no trace, and a second build repeats the
// first exactly.
TEST(FlowNetworkLinks, RebuildingGivesTheSameNetworkWithoutStaleNodes) {
    auto item = bareCase({3, 2});
    stageRecycle(*item, 1, 1, 3, 5);
    BuildFlowNetwork(item);
    const std::string withRecycle = networkText(*item->System());
    EXPECT_EQ(passOf(*item, 1)->Divergences()->Count(), 1);

    stageRecycle(*item, 1, 1, 0, 0);
    auto system = item->System();
    system->Divergences()->Add(std::make_shared<cDivergence>());
    passOf(*item, 2)->Divergences()->Add(std::make_shared<cDivergence>());
    passOf(*item, 2)->Convergences()->Add(std::make_shared<cConvergence>());
    BuildFlowNetwork(item);
    const std::string first = networkText(*system);
    BuildFlowNetwork(item);
    EXPECT_EQ(networkText(*system), first);
    EXPECT_NE(first, withRecycle);
    EXPECT_EQ(first, built(bareCase({3, 2})));
    EXPECT_EQ(system->Divergences()->Count(), 0);
    EXPECT_EQ(passOf(*item, 1)->Divergences()->Count(), 0);
    EXPECT_EQ(passOf(*item, 2)->Divergences()->Count(), 0);
    EXPECT_EQ(passOf(*item, 2)->Convergences()->Count(), 1);
}

TEST(FlowNetworkLinks, ClearRemovesEveryNode) {
    auto item = bareCase({3, 3});
    stageRecycle(*item, 2, 1, 3, 4);
    passRecycle(*item, 1, 2, 3);
    permeateBlending(*item, 2);
    BuildFlowNetwork(item);
    ClearBlendSplitNodes(item);
    auto system = item->System();
    EXPECT_EQ(system->Convergences()->Count() + system->Divergences()->Count(), 0);
    for (const auto& pass : *system->Passes())
        EXPECT_EQ(pass->Convergences()->Count() + pass->Divergences()->Count(), 0);
}

// A system without passes links nothing and raises nothing.
TEST(FlowNetworkLinks, SystemWithoutPasses) {
    auto item = bareCase({});
    item->System()->Convergences()->Add(std::make_shared<cConvergence>());
    BuildFlowNetwork(item);
    EXPECT_EQ(item->System()->Convergences()->Count(), 0);
}

// ------------------------------------------------------------------ refused configurations

struct Refused {
    const char* what;
    std::vector<int> stages;
    void (*change)(cDREVProjItem&);
    const char* description;
};

class RefusedConfiguration : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedConfiguration, GivesAClearErrorBeforeAnythingChanges) {
    const Refused& c = GetParam();
    auto item = bareCase(c.stages);
    if (c.change) c.change(*item);
    auto stale = std::make_shared<cConvergence>();
    item->System()->Convergences()->Add(stale);
    try {
        BuildFlowNetwork(item);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number, FlowNetworkError);
        EXPECT_EQ(e.Description, c.description);
        EXPECT_EQ(e.Source, "DREVMain:BuildFlowNetwork");
    }
    // Nothing was removed or linked.
    EXPECT_EQ(item->System()->Convergences()->Count(), 1);
    EXPECT_EQ(passOf(*item, 1)->Feed_source_type(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Configurations, RefusedConfiguration,
    ::testing::Values(
        Refused{"ThreePasses", {2, 1, 1}, nullptr,
                "The system has 3 passes; a system of at most 2 passes can be calculated."},
        Refused{"TenStages", {10}, nullptr, "Pass 1 has 10 stages; a pass of at most 9 stages can be calculated."},
        Refused{"PassWithoutStages", {2, 0}, nullptr, "Pass 2 has no stages."},
        Refused{"PassOutOfPlace", {1, 1}, [](cDREVProjItem& item) { passOf(item, 2)->ID(3); },
                "Pass 2 carries the number 3; passes must be numbered by their position."},
        Refused{"StageOutOfPlace", {3}, [](cDREVProjItem& item) { stageOf(item, 1, 3)->ID(4); },
                "Stage 3 of pass 1 carries the number 4; stages must be numbered by their position."}),
    [](const ::testing::TestParamInfo<Refused>& info) { return std::string(info.param.what); });

// Linking a pass that lies between two others is refused as well.
TEST(FlowNetworkLinks, MiddlePassIsRefused) {
    auto item = bareCase({1, 1, 1});
    EXPECT_EQ(drev::test::errorNumberOf([&] { LinkPasses(item, 1, 3); }), 0);
    EXPECT_EQ(drev::test::errorNumberOf([&] { LinkPasses(item, 2, 3); }), FlowNetworkError);
}

TEST(FlowNetworkLinks, EmptyCaseIsAnError) {
    EXPECT_EQ(drev::test::errorNumberOf([] { BuildFlowNetwork(nullptr); }), err::ObjectNotSet);
}

}  // namespace
}  // namespace drev::runtime::nettest
