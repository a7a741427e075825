// Blend and split points: mixing, splitting, the recycle pressure rule and the loop test.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "drev/base/error.h"
#include "drev/engine/blend_split.h"
#include "drev/engine/stream.h"
#include "drev/test/conservation_engine.h"
#include "plant_test_support.h"

namespace drev::engine {
namespace {

using namespace plant_testing;
using test::conservation::InMemory;
using test::conservation::Water;
using test::conservation::waterOf;

// The second outlet gets min(FixedFlow, inflow) and the first gets the rest, so the two always add
// up to the 100 gpm fed in.
TEST(SplitPoint, TheFixedFlowGoesToTheSecondOutletAtMostTheWholeInflow) {
    struct Case {
        double fixed;
        double out1, out2;
        bool clamped;
    };
    // With 100 gpm in, 30 leaves 70 for the first outlet. A request equal to the inflow empties
    // the first outlet but does not count as clamped; 150 is cut to 100 and sets the flag.
    for (const Case c : {Case{30, 70, 30, false}, Case{0, 100, 0, false}, Case{100, 0, 100, false},
                         Case{150, 0, 100, true}}) {
        UnitKit kit;
        Divergence split;
        split.Feed = &kit.brackish(100, 180);
        split.Feed->temperature = 17;
        split.OutFlow1 = &kit.newStream();
        split.OutFlow2 = &kit.newStream();
        split.FixedFlow = c.fixed;
        EXPECT_EQ(split.perform_calculations(), 0);
        EXPECT_EQ(split.OutFlow1->flow, c.out1) << c.fixed;
        EXPECT_EQ(split.OutFlow2->flow, c.out2) << c.fixed;
        EXPECT_EQ(split.FixedFlowClamped(), c.clamped);
        // Both outlets carry the inflow's state.
        for (const Stream* out : {split.OutFlow1, split.OutFlow2}) {
            EXPECT_EQ(out->Pressure, 180);
            EXPECT_EQ(out->temperature, 17);
            EXPECT_EQ(out->pH, 7.6);
            EXPECT_EQ(out->Solute().Item("CL").Concentration, 860);
        }
        // The flows and one solute were checked by value above; the balance covers the water and
        // the solutes as a whole.
        test::conservation::expectBalance(*split.Feed, *split.OutFlow1, *split.OutFlow2, "split", InMemory);
    }
}

// The refusal must come before any outlet is written, and its text must carry the unit's ID so
// that a user can find the split in a larger plant.
TEST(SplitPoint, ANegativeFixedFlowIsRefused) {
    UnitKit kit;
    Divergence split;
    split.ID = "D1";
    split.Feed = &kit.brackish(100);
    split.OutFlow1 = &kit.newStream();
    split.OutFlow2 = &kit.newStream();
    split.FixedFlow = -5;
    const Error e = raised([&] { split.perform_calculations(); });
    EXPECT_EQ(e.Number, err::InvalidArgument);
    EXPECT_NE(e.Description.find("D1"), std::string::npos);
    EXPECT_EQ(split.OutFlow1->flow, 0);  // nothing was written
}

class BlendPoint : public ::testing::Test {
protected:
    BlendPoint() : blend(&kit.components) {
        blend.Feed1 = &kit.brackish(60, 200);
        blend.Feed2 = &kit.brackish(40, 50);
        blend.Feed2->Solute().Item("CL").Concentration = 400;
        blend.OutFlow = &kit.newStream();
    }
    // Must stay declared before blend: members are constructed in declaration order, and the
    // constructor of blend is given the address of kit.components.
    UnitKit kit;
    Convergence blend;
};

// With inflows at 200 and 50 the mix leaves at 50, because InLoopFlag is left at its default here.
TEST_F(BlendPoint, OutsideALoopTheOutflowTakesTheLowerPressure) {
    EXPECT_EQ(blend.perform_calculations(), 0);
    EXPECT_EQ(blend.OutFlow->flow, 100);
    EXPECT_EQ(blend.OutFlow->Pressure, 50);
    // 60 % of 860 and 40 % of 400 mg/L chloride.
    EXPECT_NEAR(blend.OutFlow->Solute().Item("CL").Concentration, 0.6 * 860 + 0.4 * 400, 1e-9);
    // The two inflows are passed as a list, since a blend has several waters entering and one
    // leaving, the reverse of the split.
    test::conservation::expectBalance(std::vector<Water>{waterOf(*blend.Feed1), waterOf(*blend.Feed2)},
                                      std::vector<Water>{waterOf(*blend.OutFlow)}, "blend", InMemory);
}

// In a loop the recycle's pressure must not pull the outflow down: the result is 200 although the
// recycle arrives at 50. EndLoop on Feed1 tells which inflow is the recycle, and neither inflow's
// own pressure is changed.
TEST_F(BlendPoint, AtARecycleStartTheOutflowKeepsTheMainLinePressure) {
    blend.InLoopFlag = true;  // Feed1.EndLoop is False: Feed2 is the recycle
    blend.perform_calculations();
    EXPECT_EQ(blend.OutFlow->Pressure, 200);
    EXPECT_EQ(blend.Feed2->Pressure, 50);
    EXPECT_EQ(blend.Feed1->Pressure, 200);

    // With the first inflow marked as the recycle, the second is the main line.
    blend.Feed1->EndLoop = true;
    blend.perform_calculations();
    EXPECT_EQ(blend.OutFlow->Pressure, 50);
    EXPECT_EQ(blend.Feed1->Pressure, 200);
}

// LoopClosed compares the outflow as it stands with a new mix of the inflows, so the test disturbs
// one quantity of a matching outflow at a time.
TEST_F(BlendPoint, TheLoopClosesWithinOnePercentAndAHundredthOfAPHUnit) {
    struct Case {
        double flowChange;  // gpm added to the outflow
        double pHChange;
        double chlorideFactor;
        bool closed;
    };
    // On a mix of 100 gpm, 0.5 gpm is 0.5 % and closes, while 2 gpm does not. The row with -0.99
    // shows that a shortfall is tolerated like an excess. Chloride mixes to 676 mg/L, so a factor
    // of 1.009 is 0.9 % off and 1.02 is 2 % off.
    const std::vector<Case> cases = {
        {0, 0, 1, true},       {0.5, 0, 1, true},      {2, 0, 1, false},    {-0.99, 0, 1, true},
        {0, 0.005, 1, true},   {0, 0.02, 1, false},    {0, 0, 1.009, true}, {0, 0, 1.02, false},
    };
    for (const Case& c : cases) {
        // Mixing again also wipes out the previous case's disturbance, which would otherwise add
        // to this one.
        blend.perform_calculations();  // the outflow is now the fresh mix (100 gpm)
        blend.OutFlow->flow += c.flowChange;
        blend.OutFlow->pH += c.pHChange;
        blend.OutFlow->Solute().Item("CL").Concentration *= c.chlorideFactor;
        EXPECT_EQ(blend.LoopClosed(), c.closed) << c.flowChange << " " << c.pHChange << " " << c.chlorideFactor;
    }
}

// A percentage of zero allows no deviation, so for a solute with no concentration in the mix even
// 1e-9 in the outflow keeps the loop open.
TEST_F(BlendPoint, ASoluteAbsentFromTheFreshMixClosesOnlyWhenAbsentFromTheOutflow) {
    blend.Feed1->Solute().Item("SIO2").Concentration = 0;
    blend.Feed2->Solute().Item("SIO2").Concentration = 0;
    blend.perform_calculations();
    EXPECT_TRUE(blend.LoopClosed());
    blend.OutFlow->Solute().Item("SIO2").Concentration = 1e-9;
    EXPECT_FALSE(blend.LoopClosed());
}

TEST(BlendAndSplit, MissingStreamsFailAsObjectNotSet) {
    Convergence blend;
    Divergence split;
    // Wrapping the calls as std::function lets one loop check all three entry points, LoopClosed
    // included, on units whose streams were never assigned.
    for (const std::function<void()>& call : std::vector<std::function<void()>>{
             [&] { blend.perform_calculations(); }, [&] { blend.LoopClosed(); }, [&] { split.perform_calculations(); }}) {
        const Error e = raised([&] { call(); });
        EXPECT_EQ(e.Number, err::ObjectNotSet);
    }
}

}  // namespace
}  // namespace drev::engine
