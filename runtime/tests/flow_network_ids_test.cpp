// Stream identifiers: every stream of a case's system numbered 1, 2, 3 … in the order the
// runtime bridge and the result loading rely on.
#include <gtest/gtest.h>

#include <set>

#include "drev/test/errors.h"
#include "flow_network_test_support.h"

namespace drev::runtime::nettest {
namespace {

std::vector<std::int16_t> ids(std::initializer_list<std::shared_ptr<cWater>> waters) {
    std::vector<std::int16_t> out;
    for (const auto& water : waters) out.push_back(water->ID());
    return out;
}

std::vector<std::int16_t> range(std::int16_t first, std::int16_t last) {
    std::vector<std::int16_t> out;
    for (std::int16_t k = first; k <= last; ++k) out.push_back(k);
    return out;
}

// Every stream of the system that is numbered, in the numbering's order.
std::vector<std::shared_ptr<cWater>> numberedStreams(cDREVSys& system) {
    std::vector<std::shared_ptr<cWater>> all = {system.feed_stream(), system.permeate_stream(),
                                                system.Concentrate_Stream()};
    auto unit = [&all](auto& holder) {
        all.push_back(holder.Concentrate_Stream());
        all.push_back(holder.feed_stream());
        all.push_back(holder.permeate_stream());
    };
    auto nodes = [&all](colConvergences& blends, colDivergences& splits) {
        for (const auto& node : blends)
            for (const auto& water : {node->Feed1_Stream(), node->Feed2_Stream(), node->Out_Stream()}) all.push_back(water);
        for (const auto& node : splits)
            for (const auto& water : {node->feed_stream(), node->Out1_Stream(), node->Out2_Stream()}) all.push_back(water);
    };
    for (const auto& pass : *system.Passes()) {
        unit(*pass);
        for (const auto& stage : *pass->Stages()) {
            unit(*stage);
            auto vessel = stage->PressureVessels()->PV();
            unit(*vessel);
            for (const auto& element : *vessel->Elements()) unit(*element);
        }
        nodes(*pass->Convergences(), *pass->Divergences());
    }
    nodes(*system.Convergences(), *system.Divergences());
    return all;
}

TEST(StreamIds, OnePassOneStageOneElement) {
    auto item = bareCase({1});
    BuildFlowNetwork(item);
    AssignStreamIds(item);
    auto system = item->System();
    auto pass = passOf(*item, 1);
    auto stage = stageOf(*item, 1, 1);
    auto vessel = stage->PressureVessels()->PV();
    auto element = vessel->Elements()->Item(1);
    EXPECT_EQ(ids({system->feed_stream(), system->permeate_stream(), system->Concentrate_Stream()}), range(1, 3));
    EXPECT_EQ(ids({pass->Concentrate_Stream(), pass->feed_stream(), pass->permeate_stream()}), range(4, 6));
    EXPECT_EQ(ids({stage->Concentrate_Stream(), stage->feed_stream(), stage->permeate_stream()}), range(7, 9));
    EXPECT_EQ(ids({vessel->Concentrate_Stream(), vessel->feed_stream(), vessel->permeate_stream()}), range(10, 12));
    EXPECT_EQ(ids({element->Concentrate_Stream(), element->feed_stream(), element->permeate_stream()}), range(13, 15));
}

// Two stages of two elements: the stage permeate blend point comes after both stages.
TEST(StreamIds, TwoStagesOfTwoElements) {
    auto item = bareCase({2}, 1, 2);
    BuildFlowNetwork(item);
    AssignStreamIds(item);
    auto pass = passOf(*item, 1);
    auto stage1 = stageOf(*item, 1, 1), stage2 = stageOf(*item, 1, 2);
    auto vessel1 = stage1->PressureVessels()->PV(), vessel2 = stage2->PressureVessels()->PV();
    auto blend = pass->Convergences()->Item(1);
    EXPECT_EQ(ids({pass->Concentrate_Stream(), pass->feed_stream(), pass->permeate_stream()}), range(4, 6));
    EXPECT_EQ(ids({stage1->Concentrate_Stream(), stage1->feed_stream(), stage1->permeate_stream()}), range(7, 9));
    EXPECT_EQ(ids({vessel1->Concentrate_Stream(), vessel1->feed_stream(), vessel1->permeate_stream()}), range(10, 12));
    EXPECT_EQ(vessel1->Elements()->Item(1)->Concentrate_Stream()->ID(), 13);
    EXPECT_EQ(vessel1->Elements()->Item(2)->permeate_stream()->ID(), 18);
    EXPECT_EQ(ids({stage2->Concentrate_Stream(), stage2->feed_stream(), stage2->permeate_stream()}), range(19, 21));
    EXPECT_EQ(ids({vessel2->Concentrate_Stream(), vessel2->feed_stream(), vessel2->permeate_stream()}), range(22, 24));
    EXPECT_EQ(vessel2->Elements()->Item(2)->permeate_stream()->ID(), 30);
    EXPECT_EQ(ids({blend->Feed1_Stream(), blend->Feed2_Stream(), blend->Out_Stream()}), range(31, 33));
}

TEST(StreamIds, VesselWithoutElements) {
    auto item = bareCase({1}, 1, 0);
    AssignStreamIds(item);
    auto vessel = stageOf(*item, 1, 1)->PressureVessels()->PV();
    EXPECT_EQ(ids({vessel->Concentrate_Stream(), vessel->feed_stream(), vessel->permeate_stream()}), range(10, 12));
    EXPECT_EQ(numberedStreams(*item->System()).size(), 12U);
}

// A network with every kind of node: two passes, a stage recycle in each, a pass recycle
// and permeate blending. The numbers run 1 … N without gaps in the documented order, N
// being 3 + Σ passes (3 + Σ stages (6 + 3 × elements) + 3 × (blend + split points)) +
// 3 × (system blend + split points).
TEST(StreamIds, EveryStreamInOrderWithoutGaps) {
    auto item = bareCase({3, 2}, 1, 2);
    stageRecycle(*item, 1, 1, 3, 4);
    stageRecycle(*item, 2, 1, 2, 3);
    passRecycle(*item, 1, 2, 2);
    permeateBlending(*item, 5);
    BuildFlowNetwork(item);
    // Old numbers, such as a copied water carries, are overwritten.
    item->System()->Convergences()->Item(1)->Out_Stream()->ID(4);
    AssignStreamIds(item);

    auto system = item->System();
    // Pass 1: 3 + 3 × 12 + 3 × (3 blend + 1 split); pass 2: 3 + 2 × 12 + 3 × (2 + 1);
    // system: 3 × (3 blend + 2 split points).
    const std::size_t expected = 3 + (3 + 36 + 12) + (3 + 24 + 9) + 15;
    const auto streams = numberedStreams(*system);
    ASSERT_EQ(streams.size(), expected);
    for (std::size_t k = 0; k < streams.size(); ++k) EXPECT_EQ(streams[k]->ID(), static_cast<int>(k + 1)) << k;
    // Pass 1's split (the stage recycle) comes right after its blend points, before pass 2.
    EXPECT_EQ(passOf(*item, 1)->Divergences()->Item(1)->Out2_Stream()->ID(), 3 + 51);
    EXPECT_EQ(passOf(*item, 2)->Concentrate_Stream()->ID(), 3 + 51 + 1);
}

// Streams outside the network keep their numbers: the stages' recycle streams and the
// case's feed waters.
TEST(StreamIds, RecycleStreamsAndFeedWatersAreNotNumbered) {
    auto item = bareCase({2});
    stageRecycle(*item, 1, 1, 2, 4);
    auto feed = std::make_shared<cWater>();
    feed->ID(7);
    item->WaterFeeds()->Add(feed);
    item->WaterFed()->ID(8);
    stageOf(*item, 1, 1)->RecircleStream()->ID(9);
    BuildFlowNetwork(item);
    AssignStreamIds(item);
    EXPECT_EQ(item->WaterFeeds()->Item(1)->ID(), 7);
    EXPECT_EQ(item->WaterFed()->ID(), 8);
    EXPECT_EQ(stageOf(*item, 1, 1)->RecircleStream()->ID(), 9);
}

TEST(StreamIds, SameNumbersWhenCalculatedTwice) {
    auto item = bareCase({3, 1}, 1, 2);
    stageRecycle(*item, 1, 1, 3, 4);
    BuildFlowNetwork(item);
    AssignStreamIds(item);
    std::vector<std::int16_t> first;
    for (const auto& water : numberedStreams(*item->System())) first.push_back(water->ID());
    BuildFlowNetwork(item);
    AssignStreamIds(item);
    std::vector<std::int16_t> second;
    for (const auto& water : numberedStreams(*item->System())) second.push_back(water->ID());
    EXPECT_EQ(first, second);
}

TEST(StreamIds, EmptyCaseIsAnError) {
    EXPECT_EQ(drev::test::errorNumberOf([] { AssignStreamIds(nullptr); }), err::ObjectNotSet);
}

}  // namespace
}  // namespace drev::runtime::nettest
