// The variable pump controller's pressure search against plants of known response.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "drev/base/error.h"
#include "drev/engine/pump_controller.h"
#include "drev/engine/stream.h"
#include "plant_test_support.h"

namespace drev::engine {
namespace {

using plant_testing::raised;

// A pump on a plant whose controlled flow follows the boost pressure by a given law.
struct PumpedPlant {
    PumpedPlant(double setpoint, std::function<double(double)> response, double tolerance = 0.01)
        : response(std::move(response)) {
        pump.Setpoint = setpoint;
        pump.Tolerance = tolerance;
        pump.ControlStream = &controlled;
    }
    // One pass round the loop: the pump's pressure, the plant's flow, the loop test.
    double step() {
        bool refine = false;
        const double p = pump.BoostPressure(refine);
        controlled.flow = response(p);
        closed = pump.LoopClosed();
        return p;
    }

    Stream controlled;
    Pump pump;
    std::function<double(double)> response;
    bool closed = false;
};

TEST(PumpController, TheFirstPressureOfANewPumpIs400) {
    PumpedPlant plant(100, [](double p) { return p / 10; });
    EXPECT_EQ(plant.step(), 400);
}

TEST(PumpController, BelowTheSetPointAtTheLimitItGivesUpAndSaysSo) {
    // Flow rises with pressure but 2000 psi give only 20 of the 100 gpm wanted.
    PumpedPlant plant(100, [](double p) { return p / 100; });
    const std::vector<double> expected = {400, 600, 900, 1350, 2000, 2000, 2000};
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(plant.step(), expected[k]) << "call " << k + 1;
        // Open after every call but the last; after the sixth the collapsed bracket is
        // widened once, after the seventh the search gives up.
        EXPECT_EQ(plant.closed, k + 1 == expected.size()) << "call " << k + 1;
    }
    EXPECT_TRUE(plant.pump.SetpointMissed());
    // Nothing measured above the set point: it lies beyond the limit, where 20 gpm flow.
    EXPECT_FALSE(plant.pump.MeasuredAbove().measured);
    ASSERT_TRUE(plant.pump.MeasuredBelow().measured);
    EXPECT_EQ(plant.pump.MeasuredBelow().pressure, 2000);
    EXPECT_EQ(plant.pump.MeasuredBelow().flow, 20);
}

TEST(PumpController, ASearchThatMeetsTheSetPointIsNotFlagged) {
    PumpedPlant plant(162.5, [](double p) { return 0.2 * p; });
    int steps = 0;
    while (!plant.closed && steps < 50) {
        plant.step();
        ++steps;
    }
    ASSERT_TRUE(plant.closed);
    EXPECT_FALSE(plant.pump.SetpointMissed());
    // Closed at the pressure that gives 162.5 gpm (812.5 psi) within the tolerance 0.01 %.
    const double converged = plant.pump.StartPressure();
    EXPECT_NEAR(converged, 812.5, 812.5 * 2e-4);
    // The next search starts where this one ended.
    bool refine = false;
    EXPECT_EQ(plant.pump.BoostPressure(refine), converged);
}

TEST(PumpController, AFirstPressureAboveTheSetPointIsHalved) {
    // 400 psi give 200 gpm against a set point of 100: bisection between 0 and 400; the
    // secant is not taken because the start pressure is 0 and the latest flow is the
    // high-bracket flow itself.
    PumpedPlant plant(100, [](double p) { return p / 2; });
    EXPECT_EQ(plant.step(), 400);
    EXPECT_EQ(plant.step(), 200);
}

TEST(PumpController, TheThirdStepInterpolatesThroughTheOrigin) {
    // q = p² / 1000 with SP = 90: steps at 400 (160 gpm) and 200 (40 gpm); the inverse
    // quadratic through (0, 0), (40, 200) and (160, 400) gives, at q = 90,
    // 200·(90−160)(90)/((40−160)(40)) + 400·(90−40)(90)/((160)(160−40)) = 262.5 + 93.75.
    // The flow at 200 psi fell by 120 gpm, more than its 50 gpm from the set point: the
    // pressure holds for one more measurement before the step.
    PumpedPlant plant(90, [](double p) { return p * p / 1000; });
    plant.step();
    plant.step();
    EXPECT_EQ(plant.step(), 200);
    EXPECT_NEAR(plant.step(), 356.25, 1e-9);
}

// Without another loop inside the pump's (the calculation order says so) the flow measured
// after a change of pressure is the plant's: the same plant steps on at once.
TEST(PumpController, WithoutAnotherLoopInsideEveryMeasurementIsTrusted) {
    PumpedPlant plant(90, [](double p) { return p * p / 1000; });
    plant.pump.WaitsForSettling = false;
    EXPECT_EQ(plant.step(), 400);
    EXPECT_EQ(plant.step(), 200);
    EXPECT_NEAR(plant.step(), 356.25, 1e-9);
}

// A flow within the tolerance of the set point closes the loop only once the permeate-side
// losses of the loop's vessels have settled: until then the pressure holds, and the test
// says why.
TEST(PumpController, AFlowAtTheSetPointWaitsForSettledLosses) {
    PumpedPlant plant(100, [](double p) { return p / 4; });   // 400 psi give the set point
    plant.pump.WaitsForSettling = false;
    plant.pump.LossesSettled = false;
    EXPECT_EQ(plant.step(), 400);
    EXPECT_FALSE(plant.closed);
    EXPECT_TRUE(plant.pump.HeldForLosses());
    plant.pump.LossesSettled = true;
    EXPECT_EQ(plant.step(), 400);   // held
    EXPECT_TRUE(plant.closed);
    EXPECT_FALSE(plant.pump.HeldForLosses());
    EXPECT_FALSE(plant.pump.SetpointMissed());
}

// A plant whose flow answers a change of pressure only in part at once (a loop around the
// stage that has not yet closed): a quarter of the step in flow is still missing at the
// first measurement after it. Above 176 psi the whole feed
// of 146 gpm permeates (so at the first pressure, 400 psi, where the plant starts settled).
// Settled, q = p − 30 reaches the set point of 124.1 gpm at 154.1 psi.
TEST(PumpController, APlantThatSettlesOverSeveralPassesReachesTheSetPoint) {
    double lastFlow = 146;
    PumpedPlant plant(124.1, [&lastFlow](double p) {
        const double settled = std::min(p - 30, 146.0);
        lastFlow = settled + 0.25 * (lastFlow - settled);
        return lastFlow;
    });
    int passes = 0;
    while (!plant.closed && passes < 200) {
        plant.step();
        ++passes;
    }
    ASSERT_TRUE(plant.closed);
    EXPECT_FALSE(plant.pump.SetpointMissed());
    // Closed within the tolerance (|SP − q| / (q + SP) < 1e-4) on a flow that has
    // settled within it as well, so the pressure is the settled plant's within 2.5e-2 psi.
    EXPECT_LT(std::fabs(plant.controlled.flow - 124.1) / (plant.controlled.flow + 124.1), 1e-4);
    EXPECT_NEAR(plant.pump.StartPressure(), 154.1, 0.025);
}

// A recycle loop that begins ahead of the stage and ends inside the pump's loop solves the
// stage again before the pump's loop is tested: the pressure holds until that test.
TEST(PumpController, ThePressureHoldsUntilTheLoopIsTested) {
    PumpedPlant plant(100, [](double p) { return p / 10; });
    bool refine = false;
    EXPECT_EQ(plant.step(), 400);            // 40 gpm: below the set point
    EXPECT_EQ(plant.pump.BoostPressure(refine), 600);
    plant.controlled.flow = 60;
    EXPECT_EQ(plant.pump.BoostPressure(refine), 600);   // the recycle went round again
    EXPECT_EQ(plant.pump.BoostPressure(refine), 600);
    EXPECT_FALSE(plant.pump.LoopClosed());
    EXPECT_EQ(plant.pump.BoostPressure(refine), 900);
}

TEST(PumpController, TheLoopTestUsesTheRelativeDistanceFromTheSetPoint) {
    struct Case {
        double flow;
        bool closed;
    };
    // Tolerance 0.01 % → t = 1e-4: 99.995 against 100 gives 0.000025, 99.9 gives 0.0005.
    for (const Case c : {Case{99.995, true}, Case{100.004, true}, Case{99.9, false}, Case{100.5, false}}) {
        Stream controlled;
        Pump pump;
        pump.Setpoint = 100;
        pump.Tolerance = 0.01;
        pump.ControlStream = &controlled;
        bool refine = false;
        pump.BoostPressure(refine);
        controlled.flow = c.flow;
        EXPECT_EQ(pump.LoopClosed(), c.closed) << c.flow;
    }
}

TEST(PumpController, TuningTermsDoNotChangeThePressures) {
    PumpedPlant plain(150, [](double p) { return 0.3 * p - 0.0001 * p * p; });
    PumpedPlant tuned(150, [](double p) { return 0.3 * p - 0.0001 * p * p; });
    tuned.pump.P = 123;
    tuned.pump.i = -4;
    tuned.pump.D = 9;
    for (int k = 0; k < 12 && !plain.closed; ++k) EXPECT_EQ(plain.step(), tuned.step());
}

// A plant whose other pumps drive permeate already: with the pump at rest (0 psi) it gives
// 0.09 gpm, and 0.5 gpm/psi more with the pump's pressure. A set point below 0.09 gpm
// cannot be reached: the search measures the pump at rest and gives up there, keeping what
// it measured (its pressures halved towards 0 psi until the bracket test divided by their
// sum of 0). One above calculates, within the loop's tolerance of the flow at rest too.
TEST(PumpController, ASetPointBelowTheFlowAtRestEndsTheSearchAtRest) {
    constexpr double kAtRest = 0.09;   // gpm
    struct Case {
        double setpoint;   // gpm
        bool reached;
    };
    for (const Case c : {Case{0.001, false}, Case{0.01, false}, Case{0.99 * kAtRest, false},
                         Case{kAtRest * (1 + 5e-5), true}, Case{1.1 * kAtRest, true}, Case{50, true}}) {
        SCOPED_TRACE(c.setpoint);
        PumpedPlant pumped(c.setpoint, [](double p) { return kAtRest + 0.5 * p; });
        pumped.pump.WaitsForSettling = false;   // the plant answers each pressure at once
        int steps = 0;
        while (!pumped.closed && steps < 100) {
            pumped.step();
            ++steps;
        }
        ASSERT_TRUE(pumped.closed);
        EXPECT_LT(steps, 40) << "the pump at rest is measured once the steps fall below 0.01 psi";
        EXPECT_EQ(pumped.pump.SetpointMissed(), !c.reached);
        const Pump::BracketEnd below = pumped.pump.MeasuredBelow(), above = pumped.pump.MeasuredAbove();
        if (c.reached) {
            EXPECT_LT(std::fabs(pumped.controlled.flow - c.setpoint) / (pumped.controlled.flow + c.setpoint), 1e-4);
            EXPECT_FALSE(above.measured);
            EXPECT_FALSE(below.measured);
            continue;
        }
        EXPECT_EQ(pumped.pump.StartPressure(), 0);
        ASSERT_TRUE(above.measured);
        EXPECT_EQ(above.pressure, 0);
        EXPECT_EQ(above.flow, kAtRest);
        EXPECT_FALSE(below.measured) << "every pressure gave more than the set point";
    }
}

// A plant that gives nothing at rest, and a set point so small that its pressure lies below
// 0.01 psi: the search measures the pump at rest, finds no flow there and goes on from it.
TEST(PumpController, ASetPointAboveNothingAtRestIsReachedBelowTheLeastStep) {
    PumpedPlant plant(0.001, [](double p) { return 0.5 * p; });   // 0.002 psi
    plant.pump.WaitsForSettling = false;
    int steps = 0;
    bool rest = false;
    while (!plant.closed && steps < 100) {
        rest = plant.step() == 0 || rest;
        ++steps;
    }
    ASSERT_TRUE(plant.closed);
    EXPECT_TRUE(rest);
    EXPECT_FALSE(plant.pump.SetpointMissed());
    EXPECT_NEAR(plant.pump.StartPressure(), 0.002, 0.002 * 2e-4);
}

TEST(PumpController, ZeroFlowAndSetPointDivideByZero) {
    PumpedPlant plant(0, [](double) { return 0.0; });
    const Error e = raised([&] { plant.step(); });
    EXPECT_EQ(e.Number, err::DivisionByZero);
}

TEST(PumpController, WithoutAControlledStreamTheLoopTestFails) {
    Pump pump;
    const Error e = raised([&] { pump.LoopClosed(); });
    EXPECT_EQ(e.Number, err::ObjectNotSet);
}

}  // namespace
}  // namespace drev::engine
