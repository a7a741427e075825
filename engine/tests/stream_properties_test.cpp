// Osmotic pressure, viscosities, diffusivity and the charge-balance correction.
#include <gtest/gtest.h>

#include <cmath>

#include "drev/base/error.h"
#include "stream_test_support.h"

// The tests stand in the namespace of their support header rather than naming it in a
// using-directive, which would reach the other files of their batch.
namespace drev::engine::stream_testing {
namespace {

class StreamPropertiesTest : public ::testing::Test {
protected:
    colComponents components = makeComponents();
    Stream water{components};
};

TEST_F(StreamPropertiesTest, OsmoticPressureCountsOnlyChargedSolutes) {
    fill(water, {{"H2CO3", 5000}, {"H3BO3", 300}, {"SIO2", 120}});
    EXPECT_EQ(water.osmotic_pressure(), 0.0);   // exact: no charged solute
    fill(water, {{"NA", 0}, {"CL", 0}});
    EXPECT_EQ(water.osmotic_pressure(), 0.0);   // exact: charged solutes at 0 give I = 0, M = 0
}

TEST_F(StreamPropertiesTest, OsmoticPressureOfSodiumChlorideByHand) {
    // 2000 mg/L NaCl at 25 °C: Na 786.749 mg/L, Cl 1213.251 mg/L, m = 34.2215 mmol/L each.
    // F = 1E6 / (1E6 − 2000), I = 0.0342900 mol/kg, σ from x = √I, B = 0.096523,
    // φ = 0.949524, π = M · 298.15 · φ · 1.206 · (1 + 7.2E-7 · 2000) / F = 23.4013 psi.
    fill(water, {{"NA", 786.7494824016563}, {"CL", 1213.2505175983437}});
    EXPECT_NEAR(water.osmotic_pressure(), 23.40133, 1e-4);   // hand value, 5 significant digits
}

TEST_F(StreamPropertiesTest, OsmoticPressureRisesWithConcentrationAndTemperature) {
    double previous = 0;
    for (double salt : {100.0, 1000.0, 5000.0, 35000.0}) {
        fill(water, {{"NA", salt * 0.3934}, {"CL", salt * 0.6066}});
        const double pi = water.osmotic_pressure();
        EXPECT_GT(pi, previous) << salt << " mg/L";
        previous = pi;
    }
    fill(water, {{"NA", 786.75}, {"CL", 1213.25}}, 7.0, 10.0);
    const double cold = water.osmotic_pressure();
    water.temperature = 40.0;
    EXPECT_GT(water.osmotic_pressure(), cold);
}

TEST_F(StreamPropertiesTest, ZeroMolarMassIsAClearError) {
    components.Item("SIO2").Molecular_Weight = 0;
    fill(water, {{"NA", 100}, {"CL", 154}});
    EXPECT_EQ(errorNumber([&] { (void)water.osmotic_pressure(); }), err::DivisionByZero);
    EXPECT_EQ(errorNumber([&] { water.correct_charge_imbalance(); }), err::DivisionByZero);
}

TEST_F(StreamPropertiesTest, KinematicViscosityFixedPoints) {
    water.temperature = 25.0;
    EXPECT_NEAR(water.kinematic_viscosity(), 1.004e-6, 1e-18);   // pure water at 25 °C, exact formula value
    water.temperature = 35.0;
    EXPECT_NEAR(water.kinematic_viscosity(), 7.913230433978e-7, 1e-17);   // 1.004E-6 · exp(−2187 (1/298.15 − 1/308.15))
    water.temperature = 25.0;
    fill(water, {{"NA", 300000}}, 7.0, 25.0);
    const double capped = water.kinematic_viscosity();
    fill(water, {{"NA", 250000}}, 7.0, 25.0);
    EXPECT_DOUBLE_EQ(capped, water.kinematic_viscosity());   // solids capped at 250000 mg/L
    // x = 0.25: (2.66906 · 0.0625 + 1.01784 · 0.25 + 1.004) · 1E-6
    EXPECT_NEAR(capped, 1.42527625e-6, 1e-18);
}

TEST_F(StreamPropertiesTest, WaterViscosityAndDiffusivity) {
    water.temperature = 20.0;
    EXPECT_DOUBLE_EQ(water.Viscosity(), 0.001002);   // first branch at exactly 20 °C
    water.temperature = 25.0;
    EXPECT_NEAR(water.Viscosity(), 0.000890469539, 1e-12);   // hand value of the correlation
    EXPECT_NEAR(water.diffusivity(), 1.500637836e-9, 1e-17);   // 298.15 · 1.5E-9 / 298 · 0.0008904 / μ(25)
    water.temperature = 10.0;
    EXPECT_NEAR(water.Viscosity(), 0.00130716180855, 1e-15);   // second branch, hand value
    water.temperature = 19.9999;
    EXPECT_NEAR(water.Viscosity(), 0.001002, 1e-6);   // branches meet near 20 °C
    EXPECT_EQ(water.Density(), 1000.0);
    water.temperature = -273.15;
    EXPECT_EQ(water.diffusivity(), 0.0);   // cannot be computed: 0, no error
}

// e (meq/L) of the cations and of the anions.
std::pair<double, double> equivalents(const Stream& s) {
    double cations = 0, anions = 0;
    for (const Solute& solute : s.Solute()) {
        const double e = solute.Ionic_Charge() * solute.Concentration / solute.Molecular_Weight();
        if (e > 0) cations += e; else anions -= e;
    }
    return {cations, anions};
}

TEST_F(StreamPropertiesTest, ChargeCorrectionSplitsTheEquivalentsEvenly) {
    fill(water, {{"NA", 500}, {"CA", 80}, {"CL", 600}, {"SO4", 100}, {"SIO2", 20}, {"H2CO3", 7}});
    const auto [cations, anions] = equivalents(water);
    water.correct_charge_imbalance();
    const auto [cationsAfter, anionsAfter] = equivalents(water);
    const double half = (cations + anions) / 2;
    EXPECT_NEAR(cationsAfter, half, 1e-12 * half);   // relative 1e-12
    EXPECT_NEAR(anionsAfter, half, 1e-12 * half);
    EXPECT_EQ(water.Solute().Item("SIO2").Concentration, 20.0);   // neutral solutes untouched
    EXPECT_EQ(water.Solute().Item("H2CO3").Concentration, 7.0);
    // Ratios within one side are kept.
    EXPECT_NEAR(water.Solute().Item("NA").Concentration / water.Solute().Item("CA").Concentration, 500.0 / 80.0, 1e-12);
}

TEST_F(StreamPropertiesTest, BalancedStreamOnlyLosesNegativeConcentrations) {
    fill(water, {{"NA", 22.99}, {"CL", 35.453}, {"SIO2", -3}, {"H2CO3", -1}});
    water.correct_charge_imbalance();
    EXPECT_NEAR(water.Solute().Item("NA").Concentration, 22.99, 1e-12);
    EXPECT_NEAR(water.Solute().Item("CL").Concentration, 35.453, 1e-12);
    EXPECT_EQ(water.Solute().Item("SIO2").Concentration, 0.0);
    EXPECT_EQ(water.Solute().Item("H2CO3").Concentration, 0.0);
}

TEST_F(StreamPropertiesTest, OnlyCationsAreHalvedWithoutDividingZeroByZero) {
    // Every anion at 0: the anion side has no charge to scale; it stays at 0 and the
    // cations are halved (c / (1 + r) with r = 1).
    fill(water, {{"NA", 46}, {"CA", 40}});
    EXPECT_NO_THROW(water.correct_charge_imbalance());
    EXPECT_DOUBLE_EQ(water.Solute().Item("NA").Concentration, 23.0);
    EXPECT_DOUBLE_EQ(water.Solute().Item("CA").Concentration, 20.0);
    EXPECT_EQ(water.Solute().Item("CL").Concentration, 0.0);
    fill(water, {{"NA", 0}, {"CA", 0}, {"CL", 70.906}});
    water.correct_charge_imbalance();
    EXPECT_DOUBLE_EQ(water.Solute().Item("CL").Concentration, 35.453);   // only anions: halved
    EXPECT_EQ(water.Solute().Item("NA").Concentration, 0.0);
}

}  // namespace
}  // namespace drev::engine::stream_testing
