// A brackish case built as the program builds it (feed water from the configuration's
// components, elements assigned from the shipped configuration) and calculated through the
// runtime bridge with the real engine: the physics of the result, its plausibility, and the
// same case entered in m³/h and bar.
#include "integration_support.h"

namespace drev::integration {
namespace {

class BrackishCase : public IntegrationTest {
protected:
    cDREVSys& system() { return *systemOf(*brackishGpm().project); }
    cSystemPass& pass() { return *system().Passes()->Item(1); }
};

TEST_F(BrackishCase, CalculatesWithoutAnyMessage) {
    // No storage message (every element fully described), no engine question (no
    // nanofiltration membrane), no notice.
    const auto& messages = brackishGpm().messages;
    EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(BrackishCase, EveryStreamIsFiniteAndEveryUnitBalances) { expectSoundCalculation(system()); }

TEST_F(BrackishCase, EngineFeedIsTheBalancedAnalysis) {
    cWater& feed = *system().feed_stream();
    // The case's 200 gpm at 25 °C and pH 7.6 reach the system feed.
    EXPECT_NEAR(inEngineUnits(*feed.Flow(), ucFlowRate), 200, 1e-12);
    EXPECT_NEAR(inEngineUnits(*feed.Temperature(), ucTemperature), 25, 1e-12);
    EXPECT_NEAR(feed.pH(), 7.6, 1e-12);
    // Electroneutral after the NaCl balance (hydroxide included): relative 1e-9.
    conservation::expectElectroneutral(conservation::waterOf(feed), "system feed", 1e-9);
    // By hand: cations 140/20.039 + 45/12.1525 + 490/22.98977 = 32.0031 meq/L; anions
    // 280/61.0168 + 340/48.0313 + 700/35.453 = 31.4120 meq/L; chloride closes the gap of
    // 0.5911 meq/L less the hydroxide's 0.0004 (pH 7.6): 20.94 mg/L more Cl (±0.01).
    const double chloride = feed.Impurities()->Item(feed.fdSoluteIndex("Cl"))->Concentration()->Value();
    EXPECT_NEAR(chloride - 700, 20.94, 0.01);
    // Total dissolved solids about 2000 mg/L (the analysis plus the balancing chloride).
    EXPECT_NEAR(totalDissolvedSolids(feed), 2016, 1);
    // Dissolved CO2 from the gas equilibrium at pH 7.6: present, and well below the
    // bicarbonate (pH above pK1 ≈ 6.3).
    const double co2 = feed.Impurities()->Item(feed.fdSoluteIndex("H2CO3"))->Concentration()->Value();
    EXPECT_GT(co2, 1);
    EXPECT_LT(co2, 280 * 0.1);
}

TEST_F(BrackishCase, PermeateMeetsTheSetPointOf75PercentRecovery) {
    EXPECT_NEAR(inEngineUnits(*pass().Pump()->Set_Point(), ucFlowRate), 150, 1e-12);   // 200 gpm × 0.75
    expectPermeateAtSetPoint(pass());
    // 150 gpm over 36 elements of 400 ft²: 15 gfd (the controller's 0.01 %, and the
    // elements' area within 0.5 %).
    EXPECT_NEAR(averageFluxGfd(system()), 15, 15 * 0.005);
}

TEST_F(BrackishCase, FeedPressureAndRejectionArePlausible) {
    // Brackish polyamide at 15 gfd, 25 °C, fouling 0.85, 2000 mg/L: about 100 to 250 psi.
    const double pressure = feedPressurePsig(system());
    EXPECT_GT(pressure, 100);
    EXPECT_LT(pressure, 250);
    // The pump drives the first vessel's feed; the plumbing takes 5 psi ahead of it.
    auto vessel1 = pass().Stages()->Item(1)->PressureVessels()->PV();
    EXPECT_NEAR(vessel1->feed_stream()->Pressure()->Value(), pressure - 5, 1e-9 * pressure);
    EXPECT_GT(pass().Pump()->PumpPower()->Value(), 0);
    // Rejection of the dissolved solids above 95 % (rated elements reject 99.5 % at 15 %
    // element recovery; 75 % system recovery concentrates the feed fourfold).
    EXPECT_GT(rejection(system()), 0.95);
    // Osmotic pressure of the hard 2016 mg/L feed: 0.55 to 0.82 bar per 1000 mg/L,
    // 16 to 24 psi; the concentrate, four times as concentrated, well above.
    const double feedOsmotic = inEngineUnits(*system().feed_stream()->OsmoticPressure(), ucPressure);
    EXPECT_GT(feedOsmotic, 16);
    EXPECT_LT(feedOsmotic, 24);
    EXPECT_GT(inEngineUnits(*system().Concentrate_Stream()->OsmoticPressure(), ucPressure), 3 * feedOsmotic);
}

TEST_F(BrackishCase, PressureFallsFromVesselToVessel) {
    // Stage 2 is fed by stage 1's concentrate less the 5 psi of its plumbing; each vessel
    // loses less than the 60 psi a vessel is allowed.
    auto stage1 = pass().Stages()->Item(1)->PressureVessels()->PV();
    auto stage2 = pass().Stages()->Item(2)->PressureVessels()->PV();
    const double concentrate1 = stage1->Concentrate_Stream()->Pressure()->Value();
    EXPECT_NEAR(stage2->feed_stream()->Pressure()->Value(), concentrate1 - 5, 1e-9 * concentrate1);
    for (const auto& vessel : {stage1, stage2}) {
        const double drop = vessel->feed_stream()->Pressure()->Value() - vessel->Concentrate_Stream()->Pressure()->Value();
        EXPECT_GT(drop, 0);
        EXPECT_LT(drop, 60);
    }
}

TEST_F(BrackishCase, TheSameCaseInCubicMetresPerHourAndBarGivesTheSameResults) {
    const Calculated& metric = brackishCubicMetres();
    EXPECT_TRUE(metric.messages.empty()) << metric.messages.front();
    // The case is held in the user's units again: m³/h and bar.
    cDREVSys& system = *systemOf(*metric.project);
    auto permeate = system.Passes()->Item(1)->permeate_stream()->Flow();
    EXPECT_EQ(permeate->Unit_Index(), fuM3h);
    EXPECT_EQ(permeate->Unit(), "m3/h");
    auto pump = system.Passes()->Item(1)->Pump()->Pressure();
    EXPECT_EQ(pump->Unit_Index(), puBar);
    EXPECT_EQ(pump->Unit(), "bar");
    EXPECT_NEAR(permeate->Value(), brackishGpm().readings.at("P1 permeate flow") * 0.2271247, 1e-9 * permeate->Value());
    // Every value, expressed in gpm, psig and °C, as in the gpm/psig case (relative 1e-9;
    // zero readings within 1e-12).
    expectSameReadings(brackishGpm().readings, metric.readings, 1e-9, 1e-12);
}

// The calculate command run twice on one case: the second run starts from the first run's
// results (blend points included) and must end where the first ended (relative 1e-9).
void expectRecalculationReproduces(const CaseDesign& design, UserHost& host) {
    auto project = buildProject(design);
    calculate(project, 1, host);
    const Readings first = readings(*systemOf(*project));
    calculate(project, 1, host);
    expectSameReadings(first, readings(*systemOf(*project)), 1e-9, 1e-12);
}

TEST_F(BrackishCase, CalculatingACaseInCubicMetresPerHourAgainGivesTheSameResults) {
    expectRecalculationReproduces(brackishDesign(usM3hBar), host);
}

// The streams of the blend points are made after the case went into the engine's units;
// in gpm and psig the return to the user's units converts nothing, and those streams must
// still come back marked, or the next calculation cannot convert them.
TEST_F(BrackishCase, CalculatingACaseInGpmAgainGivesTheSameResults) {
    expectRecalculationReproduces(brackishDesign(usGpmPsig), host);
}

}  // namespace
}  // namespace drev::integration
