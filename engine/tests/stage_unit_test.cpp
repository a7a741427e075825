// The stage: vessels in parallel behind a booster pump, and the pump's power.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drev/base/error.h"
#include "drev/engine/spiral_wound_element.h"
#include "drev/engine/stage_unit.h"
#include "drev/engine/stream.h"
#include "drev/test/conservation_engine.h"
#include "plant_test_support.h"

namespace drev::engine {
namespace {

using namespace plant_testing;

class StageTest : public ::testing::Test {
protected:
    StageTest() : stage(kit.components) {
        kit.fill(stage.Pressure_Vessel(), 3);
        stage.SetID("P1 S1");
        stage.Number_of_Pressure_Vessels = 4;
        stage.Pressure_Drop_In_Plumbing = 5;
        stage.Booster_Pump_Pressure = 50;
        stage.Feed_Stream = &kit.brackish(100, 200);
        stage.Permeate_Stream = &kit.newStream();
        stage.Concentrate_Stream = &kit.newStream();
    }
    std::int16_t calculate() {
        bool refine = false;
        return stage.perform_calculations(refine);
    }
    UnitKit kit;
    Stage stage;
};

TEST_F(StageTest, OneVesselStandsForAllAndTheFlowsScaleByTheirNumber) {
    EXPECT_EQ(calculate(), 0);
    const Pressure_Vessel& vessel = stage.Pressure_Vessel();
    EXPECT_EQ(vessel.Feed_Stream->flow, 25);  // 100 gpm over 4 vessels
    EXPECT_EQ(stage.Permeate_Stream->flow, 4 * vessel.Permeate_Stream().flow);
    EXPECT_EQ(stage.Concentrate_Stream->flow, 4 * vessel.Concentrate_Stream->flow);
    // Vessel inlet: 200 psi feed + 50 psi boost − 5 psi plumbing.
    EXPECT_EQ(vessel.Feed_Stream->Pressure, 245);
    // The permeate leaves at the back pressure, the concentrate at the last element's.
    EXPECT_EQ(stage.Permeate_Stream->Pressure, stage.Permeate_Backpressure);
    EXPECT_EQ(stage.Concentrate_Stream->Pressure, vessel.Concentrate_Stream->Pressure);
    test::conservation::expectBalance(*stage.Feed_Stream, *stage.Permeate_Stream, *stage.Concentrate_Stream, "stage",
                                      test::conservation::InMemory);
    // A fixed pump keeps its boost.
    calculate();
    EXPECT_EQ(stage.Booster_Pump_Pressure, 50);
}

TEST_F(StageTest, ABackPressureRaisesThePermeatePressure) {
    stage.Permeate_Backpressure = 15;
    calculate();
    EXPECT_EQ(stage.Permeate_Stream->Pressure, 15);
    EXPECT_EQ(stage.Pressure_Vessel().Permeate_Stream().Pressure, 15);
}

TEST_F(StageTest, AFeedWithoutFlowStopsTheStageAndLeavesThePumpAlone) {
    stage.Pump = std::make_unique<Pump>();
    stage.Pump->ControlStream = stage.Permeate_Stream;
    stage.Pump->Setpoint = 40;
    stage.Pump->Tolerance = 0.01;
    stage.Permeate_Stream->flow = 12;
    stage.Concentrate_Stream->flow = 34;
    stage.Feed_Stream->flow = 0;
    EXPECT_EQ(calculate(), 2);
    EXPECT_EQ(stage.Permeate_Stream->flow, 0);
    EXPECT_EQ(stage.Concentrate_Stream->flow, 0);
    EXPECT_EQ(stage.Booster_Pump_Pressure, 50);
    // The pump's search has not moved: its first pressure is still the first of a search.
    stage.Feed_Stream->flow = 100;
    calculate();
    EXPECT_EQ(stage.Booster_Pump_Pressure, Pump::FirstPressure);
}

// A stage that took water and then receives none (a pass whose first stage takes the
// whole feed): its vessel and every element carry no flow and pass no permeate, the
// water they hold the feed's, not what the earlier visit left.
TEST_F(StageTest, AStageThatReceivesNoWaterLeavesNoFlowInItsElements) {
    ASSERT_EQ(calculate(), 0);
    const Pressure_Vessel& vessel = stage.Pressure_Vessel();
    ASSERT_GT(vessel.Element().Item(3).Feed_Stream->flow, 0);
    stage.Feed_Stream->flow = 0;
    stage.Feed_Stream->Solute().Item("CL").Concentration = 900;
    EXPECT_EQ(calculate(), 2);
    EXPECT_EQ(vessel.Feed_Stream->flow, 0);
    EXPECT_EQ(vessel.Permeate_Stream().flow, 0);
    EXPECT_EQ(vessel.Concentrate_Stream->flow, 0);
    for (long i = 1; i <= vessel.Element().Count(); ++i) {
        const Element& element = vessel.Element().Item(i);
        SCOPED_TRACE("element " + std::to_string(i));
        EXPECT_EQ(element.Feed_Stream->flow, 0);
        EXPECT_EQ(element.Permeate_Stream->flow, 0);
        EXPECT_EQ(element.Concentrate_Stream->flow, 0);
        EXPECT_EQ(element.Concentrate_Stream->Solute().Item("CL").Concentration, 900);
    }
    EXPECT_EQ(stage.Concentrate_Stream->Solute().Item("CL").Concentration, 900);
    // Water again: the stage is solved as before.
    stage.Feed_Stream->flow = 100;
    EXPECT_EQ(calculate(), 0);
    EXPECT_GT(vessel.Element().Item(3).Permeate_Stream->flow, 0);
}

TEST_F(StageTest, AFeedBelowThePermeatePressurePassesUntreated) {
    calculate();
    stage.Feed_Stream->Pressure = 0;
    stage.Booster_Pump_Pressure = 0;  // the vessels see −5 psi against 0 psi permeate
    EXPECT_EQ(calculate(), 3);
    EXPECT_EQ(stage.Permeate_Stream->flow, 0);
    EXPECT_EQ(stage.Concentrate_Stream->flow, 100);
    EXPECT_EQ(stage.Concentrate_Stream->Solute().Item("CL").Concentration, 860);
    EXPECT_EQ(stage.Concentrate_Stream->Pressure, 0);
}

TEST_F(StageTest, AFeedThatBypassesEveryMembraneLeavesAsPermeate) {
    calculate();  // a normal pass first, so that stale values would show
    kit.type().Bypass_Flow_Factor = 1;  // nothing reaches the membranes: the element's code 4
    EXPECT_EQ(calculate(), 4);
    EXPECT_EQ(stage.Permeate_Stream->flow, 100);
    EXPECT_EQ(stage.Permeate_Stream->Solute().Item("CL").Concentration, 860);
    // The concentrate carries no flow and the feed's composition, not an earlier pass's.
    EXPECT_EQ(stage.Concentrate_Stream->flow, 0);
    EXPECT_EQ(stage.Concentrate_Stream->Solute().Item("CL").Concentration, 860);
}

TEST_F(StageTest, NoVesselsForAFeedWithFlowDividesByZero) {
    stage.Number_of_Pressure_Vessels = 0;
    const Error e = raised([&] { calculate(); });
    EXPECT_EQ(e.Number, err::DivisionByZero);
}

TEST_F(StageTest, TheStageNumberFollowsTheFirstCapitalS) {
    struct Case {
        const char* id;
        std::int32_t number;
    };
    for (const Case c : {Case{"P1 S2", 2}, Case{"P2 S1", 1}, Case{"S3", 3}, Case{"P1 S 4", 4}, Case{"X", 0},
                         Case{"P1 s2", 0}, Case{"12", 12}, Case{"P1 S2.5", 2}, Case{"P1 S3.5", 4}}) {
        stage.SetID(c.id);
        EXPECT_EQ(stage.ID, c.id);
        EXPECT_EQ(stage.Pressure_Vessel().StageNumber, c.number) << c.id;
    }
}

TEST_F(StageTest, PumpPowerFromFlowBoostAndEfficiency) {
    stage.Booster_Pump_Pressure = 171.4;
    stage.PumpEfficiency = 0;
    // 100 gpm · 171.4 psi / (0.8 · 1714 · 1.341): the efficiency 0 is taken as 0.8.
    EXPECT_NEAR(stage.PumpPower(), 100 * 171.4 / (0.8 * 1714 * 1.341), 1e-12);
    EXPECT_EQ(stage.PumpEfficiency, 0.8);
    stage.PumpEfficiency = 0.5;
    EXPECT_NEAR(stage.PumpPower(), 100 * 171.4 / (0.5 * 1714 * 1.341), 1e-12);
}

TEST_F(StageTest, OnlyAStageWithAPumpStartsALoop) {
    EXPECT_FALSE(stage.InLoop());
    const Error e = raised([&] { stage.LoopClosed(); });
    EXPECT_EQ(e.Number, err::ObjectNotSet);
    stage.Pump = std::make_unique<Pump>();
    EXPECT_TRUE(stage.InLoop());
}

}  // namespace
}  // namespace drev::engine
