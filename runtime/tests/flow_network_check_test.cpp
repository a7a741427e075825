// The check of a built network: what the runtime bridge would half-read is refused with
// the first fault found.
#include <gtest/gtest.h>

#include "flow_network_test_support.h"

namespace drev::runtime::nettest {
namespace {

// One row of the fault table: a sound network, one change that spoils it, and the complaint
// expected. `stages` holds one entry per pass, so {2} is one pass of two stages and {1, 1} two
// passes of one stage each. `what` becomes the end of the test's name, so it must be unique and
// free of spaces and punctuation.
struct Broken {
    const char* what;
    std::vector<int> stages;
    // May be null when the bare case needs no extras; as a plain function pointer it takes only
    // lambdas that capture nothing.
    void (*setUp)(cDREVProjItem&);   // before the build
    void (*spoil)(cDREVProjItem&);   // after it
    const char* description;
};

class BrokenNetwork : public ::testing::TestWithParam<Broken> {};

TEST_P(BrokenNetwork, IsRefusedWithItsFirstFault) {
    const Broken& c = GetParam();
    auto item = bareCase(c.stages);
    // Recycle and blending settings have to be in place now, because the build makes its nodes
    // from them.
    if (c.setUp) c.setUp(*item);
    BuildFlowNetwork(item);
    // The network must pass before it is spoiled; otherwise the error caught below could stem from
    // the build instead of the row's change.
    EXPECT_NO_THROW(CheckFlowNetwork(*item->System()));
    c.spoil(*item);
    try {
        CheckFlowNetwork(*item->System());
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number, FlowNetworkError);
        // Compared as a whole, so the text also pins which end of a broken pair is reported, and
        // rewording a message in the check means changing its row here.
        EXPECT_EQ(e.Description, c.description);
        EXPECT_EQ(e.Source, "DREVMain:CheckFlowNetwork");
    }
}

// Each row runs as a test of its own, for example
// Faults/BrokenNetwork.IsRefusedWithItsFirstFault/UnknownCode.
INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenNetwork,
    ::testing::Values(
        Broken{"NamedBackElsewhere", {2}, nullptr,
               [](cDREVProjItem& item) { stageOf(item, 1, 1)->Concentrate_destination_type(epStageFeed);
                                         // Two joined ends must name each other: the stage's
                                         // concentrate now points at the stage's own feed, which
                                         // still points at the pass feed.
                                         stageOf(item, 1, 1)->Concentrate_Destination_Idx(1); },
               "The concentrate of stage 1 of pass 1 names the feed of stage 1 of pass 1, but that names the feed "
               "of pass 1."},
        // The pairs of permeate blending beside a pass recycle into pass 1, when the
        // bypass split's first outflow names pass 1's feed, which the recycle blend point
        // feeds, instead of pass 2's.
        Broken{"BlendingBesideARecycle", {1, 1},
               [](cDREVProjItem& item) { passRecycle(item, 1, 2, 4); permeateBlending(item, 30); },
               [](cDREVProjItem& item) { auto split = item.System()->Divergences()->Item(2);
                                         // The recycle's split is number 1, so the bypass split is
                                         // number 2. Its first outflow goes from pass feed 2 to
                                         // pass feed 1.
                                         split->Out1_Destination_type(epPassFeed);
                                         split->Out1_Destination_Idx(1); },
               "The first outflow of split point 2 of the system names the feed of pass 1, but that names the "
               "outflow of blend point 2 of the system."},
        Broken{"CodeOfAnotherLevel", {1}, nullptr,
               [](cDREVProjItem& item) { stageOf(item, 1, 1)->Feed_source_type(epSysFeed); },
               "The feed of stage 1 of pass 1 carries the code 212, which names no stream in pass 1."},
        Broken{"UnknownCode", {1}, nullptr,
               [](cDREVProjItem& item) { passOf(item, 1)->Permeate_Target_Type(100); },
               "The permeate of pass 1 carries the code 100, which names no stream in the system."},
        Broken{"IndexOutsideItsCollection", {2}, nullptr,
               [](cDREVProjItem& item) { stageOf(item, 1, 1)->Concentrate_Destination_Idx(5); },
               "The concentrate of stage 1 of pass 1 names stage 5 of pass 1, which pass 1 does not have."},
        Broken{"OutflowIntoOutflow", {2}, nullptr,
               [](cDREVProjItem& item) { stageOf(item, 1, 1)->Concentrate_destination_type(epStagePermeate); },
               "The concentrate of stage 1 of pass 1 cannot send its water to the permeate of stage 2 of pass 1."},
        Broken{"InflowFromTheSystemPermeate", {1}, nullptr,
               [](cDREVProjItem& item) { passOf(item, 1)->Feed_source_type(epSysPermeate); },
               "The feed of pass 1 cannot take its water from the system permeate."},
        Broken{"SystemFeedTwice", {1}, nullptr,
               [](cDREVProjItem& item) {
                   auto blend = std::make_shared<cConvergence>();
                   // The number matches the node's position in the collection; a mismatch is a
                   // fault of its own, as in NodeOutOfPlace.
                   blend->ID(1);
                   blend->Feed1_source_type(epSysFeed);
                   blend->Feed2_source_type(epPassConcentrate);
                   blend->Feed2_source_Idx(1);
                   blend->Out_Destination_type(epSysConcentrate);
                   item.System()->Convergences()->Add(blend);
                   // The pass concentrate is turned to the blend point's second inflow so that
                   // this pair agrees, leaving the doubly used system feed as the fault to find.
                   passOf(item, 1)->Concentrate_Target_type(epConvFeed2);
                   passOf(item, 1)->Concentrate_Target_Idx(1);
               },
               "The system feed is joined to both the first inflow of blend point 1 of the system and the feed of "
               "pass 1."},
        Broken{"NodeOutOfPlace", {2}, nullptr,
               [](cDREVProjItem& item) { passOf(item, 1)->Convergences()->Item(1)->ID(2); },
               "Blend point 1 of pass 1 carries the number 2."}),
    [](const ::testing::TestParamInfo<Broken>& info) { return std::string(info.param.what); });

// Every network the builder makes passes the check (it runs at the end of every build);
// an empty system has nothing to check.
TEST(NetworkCheck, EmptySystem) {
    // No build comes first, so the check itself has to cope with a system without passes.
    auto item = bareCase({});
    EXPECT_NO_THROW(CheckFlowNetwork(*item->System()));
}

}  // namespace
}  // namespace drev::runtime::nettest
