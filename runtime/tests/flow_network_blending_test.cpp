// Permeate blending nodes: the bypass split on the water that feeds the last pass, the
// blend point into the system permeate, the pairs they re-point, and errors 1010 and 1011.
#include <gtest/gtest.h>

#include "drev/runtime/network_parts.h"
#include "drev/test/errors.h"
#include "flow_network_test_support.h"

namespace drev::runtime::nettest {
namespace {

constexpr const char* BlendSource = "DREVMain:priAssignSysBlendObjects";

std::string systemLines(const std::shared_ptr<cDREVProjItem>& item) {
    BuildFlowNetwork(item);
    const std::string text = networkText(*item->System());
    return linesOf(text, "P1:") + linesOf(text, "P2:") + linesOf(text, "S ");
}

TEST(PermeateBlending, OnePass) {
    auto item = bareCase({2});
    permeateBlending(*item, 30);
    EXPECT_EQ(systemLines(item),
              "P1: feed(401,1) permeate(301,1) concentrate(102,1)\n"
              "S C1: feed1(402,1) feed2(111,1) out(101,1)\n"
              "S D1: feed(212,1) out1(211,1) out2(300,1)\n");
    // Seeds: the system feed (5000 gpm) into the split, the bypass on its second outflow,
    // the pass permeate (100) into the blend point; nothing is calculated.
    auto split = item->System()->Divergences()->Item(1);
    auto blend = item->System()->Convergences()->Item(1);
    EXPECT_EQ(split->feed_stream()->Flow()->Value(), 5000);
    EXPECT_EQ(split->Out2_Stream()->Flow()->Value(), 30);
    EXPECT_EQ(split->Out1_Stream()->Flow()->Value(), 0);
    EXPECT_EQ(blend->Feed2_Stream()->Flow()->Value(), 100);
    EXPECT_EQ(blend->Feed1_Stream()->Flow()->Value(), 0);
    EXPECT_EQ(blend->Out_Stream()->Flow()->Value(), 0);
}

// Two passes: the concentrate blend point is blend 1, so the blending blend point is 2;
// the split takes pass 1's permeate in front of pass 2.
TEST(PermeateBlending, TwoPasses) {
    auto item = bareCase({2, 1});
    permeateBlending(*item, 30);
    EXPECT_EQ(systemLines(item),
              "P1: feed(212,1) permeate(400,1) concentrate(300,1)\n"
              "P2: feed(401,1) permeate(301,2) concentrate(301,1)\n"
              "S C1: feed1(121,1) feed2(121,2) out(102,1)\n"
              "S C2: feed1(402,1) feed2(111,2) out(101,1)\n"
              "S D1: feed(111,1) out1(211,2) out2(300,2)\n");
    EXPECT_EQ(item->System()->Divergences()->Item(1)->feed_stream()->Flow()->Value(), 2000);  // pass 1's permeate
    EXPECT_EQ(item->System()->Convergences()->Item(2)->Feed2_Stream()->Flow()->Value(), 200); // pass 2's permeate
}

// One pass has no later pass whose concentrate it could take back: whatever recycle it
// holds (every option of a file), blending is made as without one. So is a recycle that
// pass 2 holds of its own concentrate: only pass 1's box makes a pass recycle.
TEST(PermeateBlending, ARecycleThatNoBoxShowsMakesNoNodeBesideIt) {
    for (int option = 0; option <= 3; ++option) {
        auto plain = bareCase({2});
        permeateBlending(*plain, 30);
        auto item = bareCase({2});
        passRecycle(*item, 1, option, 4);
        permeateBlending(*item, 30);
        EXPECT_EQ(systemLines(item), systemLines(plain)) << "option " << option;
    }
    for (int option : {0, 1, 3}) {
        auto plain = bareCase({1, 1});
        permeateBlending(*plain, 30);
        auto item = bareCase({1, 1});
        passRecycle(*item, 2, option, 4);
        permeateBlending(*item, 30);
        EXPECT_EQ(systemLines(item), systemLines(plain)) << "option " << option << " of pass 2";
    }
}

// Two passes with pass 2's concentrate recycled to pass 1: pass 2 is still fed by pass 1's
// permeate, so the bypass split stands between them.
TEST(PermeateBlending, TwoPassesWithRecycleIntoTheFirstPass) {
    auto item = bareCase({1, 1});
    passRecycle(*item, 1, 2, 4);
    permeateBlending(*item, 30);
    EXPECT_EQ(systemLines(item),
              "P1: feed(302,2) permeate(400,2) concentrate(300,1)\n"
              "P2: feed(401,2) permeate(301,3) concentrate(400,1)\n"
              "S C1: feed1(121,1) feed2(401,1) out(102,1)\n"
              "S C2: feed1(212,1) feed2(402,1) out(211,1)\n"
              "S C3: feed1(402,2) feed2(111,2) out(101,1)\n"
              "S D1: feed(121,2) out1(301,1) out2(301,2)\n"
              "S D2: feed(111,1) out1(211,2) out2(300,3)\n");
}

// The system feed and permeate are named by index 1, whatever the system's ID.
TEST(PermeateBlending, SystemStreamsAreIndexOne) {
    auto item = bareCase({1}, 7);
    permeateBlending(*item, 30);
    const std::string text = systemLines(item);
    EXPECT_EQ(linesOf(text, "S "),
              "S C1: feed1(402,1) feed2(111,1) out(101,1)\n"
              "S D1: feed(212,1) out1(211,1) out2(300,1)\n");
}

TEST(PermeateBlending, NoNodeWhenOffOrWithoutFlow) {
    for (int passes : {1, 2}) {
        std::vector<int> stages(static_cast<std::size_t>(passes), 1);
        const std::string plain = systemLines(bareCase(stages));
        for (double flow : {0.0, -5.0}) {
            auto item = bareCase(stages);
            permeateBlending(*item, flow);
            EXPECT_EQ(systemLines(item), plain) << passes << " passes, flow " << flow;
        }
        auto off = bareCase(stages);
        off->System()->BlendPermeateFlow()->Value(30);
        EXPECT_EQ(systemLines(off), plain) << passes << " passes, blending off";
    }
}

// Blending on with neither one nor two passes: error 1010, whatever the bypass flow.
TEST(PermeateBlending, NotDefinedForThreePasses) {
    for (double flow : {30.0, 0.0}) {
        auto item = bareCase({1, 1, 1});
        permeateBlending(*item, flow);
        try {
            priAssignSysBlendObjects(item);
            FAIL() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.Number, 1010);
            EXPECT_EQ(e.Description, "Blend not defined for 3 passes.");
            EXPECT_EQ(e.Source, BlendSource);
        }
        EXPECT_EQ(item->System()->Divergences()->Count(), 0);
    }
    // Blending off: nothing to define.
    auto off = bareCase({1, 1, 1});
    EXPECT_EQ(drev::test::errorNumberOf([&] { priAssignSysBlendObjects(off); }), 0);
}

TEST(PermeateBlending, NotDefinedWithoutPasses) {
    auto item = bareCase({});
    permeateBlending(*item, 30);
    try {
        BuildFlowNetwork(item);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number, BlendNotDefinedError);
        EXPECT_EQ(e.Description, "Blend not defined for 0 passes.");
        EXPECT_EQ(e.Source, BlendSource);
    }
}

// The last pass fed from something the bypass cannot split: error 1011 after the split
// was made; the next build removes it again.
TEST(PermeateBlending, InvalidFeedSourceOfTheLastPass) {
    auto item = bareCase({1});
    BuildFlowNetwork(item);
    permeateBlending(*item, 30);
    passOf(*item, 1)->Feed_source_type(epDivOut1);
    try {
        priAssignSysBlendObjects(item);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number, 1011);
        EXPECT_EQ(e.Description, "Invalid pass 1 feed source type");
        EXPECT_EQ(e.Source, BlendSource);
    }
    auto system = item->System();
    ASSERT_EQ(system->Divergences()->Count(), 1);
    EXPECT_EQ(linesOf(networkText(*system), "S D1"), "S D1: feed(212,1) out1(211,1) out2(300,0)\n");
    EXPECT_EQ(system->Convergences()->Count(), 0);
    system->BlendPermeate(false);
    BuildFlowNetwork(item);
    EXPECT_EQ(system->Divergences()->Count(), 0);
}

// The feed of a pass as the network feeds it: pass 1 its own; pass 2 the permeate of pass
// 1 (2000 gpm) less the flow led past it, whatever feed pass 2 holds; its concentrate that
// feed less its permeate (200). Blending switched off, or of a flow not above 0, leads
// nothing past it.
TEST(PermeateBlending, PassTwoIsFedWithPassOnesPermeateLessTheBlend) {
    for (const bool on : {false, true})
        for (const double flow : {-5.0, 0.0, 30.0}) {
            auto item = bareCase({1, 1});
            passOf(*item, 2)->feed_stream()->Flow()->Value(777);
            item->System()->BlendPermeate(on);
            item->System()->BlendPermeateFlow()->Value(flow);
            auto& system = *item->System();
            const double blend = on && flow > 0 ? flow : 0.0;
            SCOPED_TRACE(::testing::Message() << "blending " << on << ", " << flow);
            EXPECT_EQ(PermeateBlendFlow(system), blend);
            EXPECT_EQ(PassFeedFlow(system, 1), 1000);
            EXPECT_EQ(PassFeedFlow(system, 2), 2000 - blend);
            EXPECT_EQ(PassConcentrateFlow(system, 2), 2000 - blend - 200);
            EXPECT_EQ(MostPassRecycle(system), 2000 - blend - 200);
        }
    // A single pass: its own feed; the blend comes out of the system's feed beside it.
    auto one = bareCase({1});
    permeateBlending(*one, 30);
    EXPECT_EQ(PassFeedFlow(*one->System(), 1), 1000);
    EXPECT_EQ(MostPassRecycle(*one->System()), 0);
}

// A bypass that takes all the water that feeds the last pass, or more: refused with both
// flows, before any node is made.
TEST(PermeateBlending, BypassMustBeSmallerThanItsSource) {
    struct Case {
        std::vector<int> stages;
        double bypass;
        const char* description;
    };
    for (const Case& c : {Case{{1}, 5000, "The permeate blending flow (5000 gpm) must be smaller than the flow that "
                                          "feeds the last pass (5000 gpm)."},
                          Case{{1, 1}, 2020.5, "The permeate blending flow (2020.5 gpm) must be smaller than the flow "
                                               "that feeds the last pass (2000 gpm)."}}) {
        auto item = bareCase(c.stages);
        permeateBlending(*item, c.bypass);
        try {
            BuildFlowNetwork(item);
            FAIL() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.Number, FlowNetworkError);
            EXPECT_EQ(e.Description, c.description);
            EXPECT_EQ(e.Source, BlendSource);
        }
        EXPECT_EQ(item->System()->Divergences()->Count(), 0);
    }
}

}  // namespace
}  // namespace drev::runtime::nettest
