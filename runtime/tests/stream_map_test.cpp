// The stream map: data-model streams joined into engine streams, the registry of the
// loading, and endpoint codes resolved to stream identifiers.
#include <gtest/gtest.h>

#include <vector>

#include "drev/base/error.h"
#include "drev/runtime/stream_map.h"
#include "drev/test/errors.h"
#include "drev/test/runtime_test_systems.h"

namespace drev::runtime {
namespace {

using Ids = std::vector<std::int16_t>;

TEST(StreamMap, NewMapHasNoEngineStreams) {
    StreamMap map;
    EXPECT_EQ(map.MaxID(), 0);
    EXPECT_EQ(map.MapID(7), 0);
}

TEST(StreamMap, ChainJoinsOneEngineStreamInEitherOrder) {
    const std::int16_t a = 11, b = 12, c = 13;
    StreamMap forward;
    EXPECT_EQ(forward.AddFlow(a, b), 1);
    EXPECT_EQ(forward.AddFlow(b, c), 1);   // starts where A→B ends
    EXPECT_EQ(forward.MaxID(), 1);
    EXPECT_EQ(forward.StreamList(1), (Ids{a, b, c}));

    StreamMap backward;
    EXPECT_EQ(backward.AddFlow(b, c), 1);
    EXPECT_EQ(backward.AddFlow(a, b), 1);  // ends where B→C starts
    EXPECT_EQ(backward.MaxID(), 1);
    EXPECT_EQ(backward.StreamList(1), (Ids{b, c, a}));
    for (std::int16_t id : {a, b, c}) EXPECT_EQ(backward.MapID(id), 1) << id;
}

TEST(StreamMap, SameLinkTwiceAddsNothing) {
    StreamMap map;
    map.AddFlow(1, 2);
    EXPECT_EQ(map.AddFlow(3, 4), 2);
    EXPECT_EQ(map.AddFlow(3, 4), 2);
    EXPECT_EQ(map.MaxID(), 2);
    EXPECT_EQ(map.StreamList(2), (Ids{3, 4}));
}

TEST(StreamMap, SharedDownstreamEndGivesTwoEngineStreams) {
    // A→C and B→C share only their downstream end: two engine streams, C in both.
    StreamMap map;
    EXPECT_EQ(map.AddFlow(1, 3), 1);
    EXPECT_EQ(map.AddFlow(2, 3), 2);
    EXPECT_EQ(map.MapID(3), 1);
    EXPECT_EQ(map.StreamList(1), (Ids{1, 3}));
    EXPECT_EQ(map.StreamList(2), (Ids{2, 3}));
}

TEST(StreamMap, SplitMovesTheDownstreamStreamToANewEngineStream) {
    StreamMap map;
    map.AddFlow(-1, 5);
    EXPECT_EQ(map.SplitFlow(-1, 5), 0);
    EXPECT_EQ(map.MaxID(), 2);
    EXPECT_EQ(map.MapID(-1), 1);
    EXPECT_EQ(map.MapID(5), 2);
    EXPECT_EQ(map.StreamList(1), (Ids{-1}));
    EXPECT_EQ(map.StreamList(2), (Ids{5}));
    // A link from the split-off stream continues its new engine stream.
    EXPECT_EQ(map.AddFlow(5, 8), 2);
    EXPECT_EQ(map.StreamList(2), (Ids{5, 8}));
}

TEST(StreamMap, HundredLinksFitAndTheNextIsRefused) {
    StreamMap map;
    for (std::int16_t i = 1; i <= StreamMap::MaxLinks; ++i) map.AddFlow(static_cast<std::int16_t>(1000 + i), i);
    EXPECT_EQ(map.MaxID(), 100);
    try {
        map.AddFlow(2000, 2001);
        FAIL() << "a 101st link was accepted";
    } catch (const Error& error) {
        EXPECT_EQ(error.Number, err::SubscriptOutOfRange);
        EXPECT_NE(error.Description.find("100"), std::string::npos) << error.Description;
    }
    EXPECT_EQ(map.MaxID(), 100);  // the refused link numbered nothing
    // A split needs a row too.
    EXPECT_EQ(test::errorNumberOf([&] { map.SplitFlow(1001, 1); }), err::SubscriptOutOfRange);
}

TEST(StreamMap, EngineStreamOfMoreThanElevenStreamsIsRefused) {
    StreamMap map;
    for (std::int16_t i = 1; i <= 10; ++i) map.AddFlow(i, static_cast<std::int16_t>(i + 1));  // 1 … 11
    EXPECT_EQ(map.StreamList(1).size(), 11u);
    map.AddFlow(11, 12);
    try {
        map.StreamList(1);
        FAIL() << "twelve streams in one engine stream were accepted";
    } catch (const Error& error) {
        EXPECT_EQ(error.Number, err::SubscriptOutOfRange);
        EXPECT_NE(error.Description.find("11"), std::string::npos) << error.Description;
    }
}

TEST(StreamMap, ListOfAnUnknownEngineStreamIsRefused) {
    StreamMap map;
    map.AddFlow(1, 2);
    EXPECT_EQ(test::errorNumberOf([&] { map.StreamList(2); }), err::SubscriptOutOfRange);
    EXPECT_EQ(test::errorNumberOf([&] { map.StreamList(0); }), err::SubscriptOutOfRange);
}

TEST(SystemStreams, StreamsByIdentifierIncludingTheSystemsOwn) {
    SystemStreams registry;
    auto feed = std::make_shared<model::cWater>();
    auto other = std::make_shared<model::cWater>();
    registry.AddStream(feed, SystemFeedId);
    registry.AddStream(other, 7);
    EXPECT_EQ(registry.Stream(-1), feed);
    EXPECT_EQ(registry.Stream(7), other);
    EXPECT_EQ(test::errorNumberOf([&] { registry.AddStream(other, 7); }), err::DuplicateKey);
    EXPECT_EQ(test::errorNumberOf([&] { registry.Stream(8); }), err::InvalidArgument);
}

// ------------------------------------------------------------------ endpoint codes

class EndpointCodes : public ::testing::Test {
protected:
    // Two passes of the small plant: pass 1 of two stages with blend point 1; stage 2
    // takes back part of its own concentrate (split point 1 of pass 1, blend point 2 in
    // front of stage 2), pass 1 part of pass 2's concentrate (split point 1 of the system,
    // the system's blend point 2 in front of pass 1); the system's blend point 1 gathers
    // the pass concentrates.
    void SetUp() override {
        auto design = testing::smallTwoPass();
        design.passes[0].stages[1].recycleFrom = 2;
        design.passes[0].stages[1].recycleFlow = 1;
        design.passes[0].passRecycle = 2;
        // Pass 2's concentrate (10 gpm), which the pass recycle may take, as the
        // Configuration tab keeps the pass flows: pass 2 fed by pass 1's permeate.
        auto item = std::make_shared<model::cDREVProjItem>();
        item->System(testing::buildUnlinkedSystem(design));
        item->System()->Passes()->Item(1)->permeate_stream()->Flow()->Value(20);
        auto second = item->System()->Passes()->Item(2);
        second->feed_stream()->Flow()->Value(20);
        second->permeate_stream()->Flow()->Value(10);
        BuildFlowNetwork(item);
        AssignStreamIds(item);
        system = item->System();
    }
    std::shared_ptr<model::cSystemPass> pass1() { return system->Passes()->Item(1); }
    std::shared_ptr<model::cSystemPass> pass2() { return system->Passes()->Item(2); }

    std::shared_ptr<model::cDREVSys> system;
};

TEST_F(EndpointCodes, SystemLevel) {
    auto node = system->Convergences()->Item(1);
    auto split = system->Divergences()->Item(1);
    struct Case { std::int16_t code, index, expected; };
    const Case cases[] = {
        {epSysFeed, 9, -1},          {epSysPermeate, 9, -2},       {epSysConcentrate, 9, -3},
        {epPassFeed, 2, pass2()->feed_stream()->ID()},
        {epPassPermeate, 1, pass1()->permeate_stream()->ID()},
        {epPassConcentrate, 2, pass2()->Concentrate_Stream()->ID()},
        {epConvFeed1, 1, node->Feed1_Stream()->ID()}, {epConvFeed2, 1, node->Feed2_Stream()->ID()},
        {epConvOut, 1, node->Out_Stream()->ID()},
        {epDivFeed, 1, split->feed_stream()->ID()},   {epDivOut1, 1, split->Out1_Stream()->ID()},
        {epDivOut2, 1, split->Out2_Stream()->ID()},
        {epStageFeed, 1, 0},         {epStagePermeate, 1, 0},      {epStageConcentrate, 1, 0},
        {100, 1, 0},                 {0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SystemStreamId(*system, c.index, c.code), c.expected) << "code " << c.code;
    EXPECT_EQ(test::errorNumberOf([&] { SystemStreamId(*system, 3, epPassFeed); }), err::SubscriptOutOfRange);
}

TEST_F(EndpointCodes, PassLevel) {
    auto pass = pass1();
    auto stage2 = pass->Stages()->Item(2);
    auto node = pass->Convergences()->Item(1);
    auto split = pass->Divergences()->Item(1);
    struct Case { std::int16_t code, index, expected; };
    const Case cases[] = {
        {epPassFeed, 0, pass->feed_stream()->ID()},       // the pass's own streams: index not read
        {epPassPermeate, 7, pass->permeate_stream()->ID()},
        {epPassConcentrate, 0, pass->Concentrate_Stream()->ID()},
        {epStageFeed, 2, stage2->feed_stream()->ID()},    {epStagePermeate, 2, stage2->permeate_stream()->ID()},
        {epStageConcentrate, 2, stage2->Concentrate_Stream()->ID()},
        {epConvFeed1, 1, node->Feed1_Stream()->ID()},     {epConvFeed2, 1, node->Feed2_Stream()->ID()},
        {epConvOut, 1, node->Out_Stream()->ID()},
        {epDivFeed, 1, split->feed_stream()->ID()},       {epDivOut1, 1, split->Out1_Stream()->ID()},
        {epDivOut2, 1, split->Out2_Stream()->ID()},
        {epSysFeed, 1, 0},                                {epSysPermeate, 1, 0}, {epSysConcentrate, 1, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(PassStreamId(*pass, c.index, c.code), c.expected) << "code " << c.code;
    EXPECT_EQ(test::errorNumberOf([&] { PassStreamId(*pass, 3, epStageFeed); }), err::SubscriptOutOfRange);
}

TEST(LinkSystem, FeedWithoutAdjustmentSharesTheUpstreamEngineStream) {
    auto system = testing::buildSystem(testing::smallOnePass());
    auto pass = system->Passes()->Item(1);
    StreamMap map;
    LinkSystem(*system, map);
    // System feed, pass feed and first-stage feed are one water.
    const std::int16_t feed = map.MapID(SystemFeedId);
    EXPECT_EQ(map.MapID(pass->feed_stream()->ID()), feed);
    EXPECT_EQ(map.StreamList(feed), (Ids{-1, pass->feed_stream()->ID(), pass->Stages()->Item(1)->feed_stream()->ID()}));
}

TEST(LinkSystem, AdjustedFeedIsAWaterOfItsOwn) {
    auto design = testing::smallOnePass();
    design.passes[0].sideFeedPH = 6.5;
    design.passes[0].dosingChem = "H2SO4";
    auto system = testing::buildSystem(design);
    auto pass = system->Passes()->Item(1);
    StreamMap map;
    LinkSystem(*system, map);
    EXPECT_EQ(map.StreamList(map.MapID(SystemFeedId)), (Ids{-1}));
    EXPECT_EQ(map.StreamList(map.MapID(pass->feed_stream()->ID())),
              (Ids{pass->feed_stream()->ID(), pass->Stages()->Item(1)->feed_stream()->ID()}));

    // A degasifier alone splits the feed the same way.
    design.passes[0].sideFeedPH = 0;
    auto degassed = testing::buildSystem(design);
    degassed->Passes()->Item(1)->SideFeed()->DegasOption(1);
    StreamMap second;
    LinkSystem(*degassed, second);
    EXPECT_NE(second.MapID(SystemFeedId), second.MapID(degassed->Passes()->Item(1)->feed_stream()->ID()));
}

}  // namespace
}  // namespace drev::runtime
