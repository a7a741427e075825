// Water permeability of the element: compaction, series resistance, osmotic and leaf
// factors, temperature factor.
#include <gtest/gtest.h>

#include <cmath>

#include "drev/base/error.h"
#include "drev/engine/permeability.h"

namespace drev::engine {
namespace {

// A brackish membrane of 0.17 gfd/psi with a high polysulfone content and a 0.5 leaf.
const PermeabilityData brackish{0.000118, 16, 0.5};

TEST(Permeability, MatchesTheFormulasWorkedByHand) {
    // Worked step by step from the model (s = −1.0348e-4, A_q = 1.01832e-4,
    // A_m = 1.21417e-4, Z = 1.01800e-4, tanh r / r = 0.97093).
    EXPECT_NEAR(compaction_permeability(0.000118, 16, 25, 225), 0.000101831525, 1e-15);
    EXPECT_NEAR(effective_permeability(brackish, 25, 23, 225), 9.884134032905e-05, 1e-15);
    // Low solids row, above and below 25 °C (the slope's two temperature lines).
    const PermeabilityData low{0.000118, 12, 0.5};
    EXPECT_NEAR(effective_permeability(low, 30, 23, 225), 1.0034045783177e-04, 1e-15);
    EXPECT_NEAR(effective_permeability(low, 20, 23, 225), 1.0120479625087e-04, 1e-15);
}

TEST(Permeability, FifteenPercentSolidsIsTheLowRow) {
    EXPECT_EQ(permeate_channel_resistance(15, 100), 97.17 + 0.0425 * 100);
    EXPECT_EQ(permeate_channel_resistance(15.0001, 100), 25.99 + 0.075 * 100);
    EXPECT_EQ(compaction_permeability(0.000118, 15, 25, 300),
              compaction_permeability(0.000118, 10, 25, 300));
    EXPECT_NE(compaction_permeability(0.000118, 15, 25, 300),
              compaction_permeability(0.000118, 15.0001, 25, 300));
}

TEST(Permeability, APositiveSlopeIsTakenAsZero) {
    // s0 − A·1440·s1 > 0 for A below 2.49e-5 (high row): no compaction at all.
    EXPECT_EQ(compaction_permeability(0.00001, 16, 25, 600), 0.00001);
    EXPECT_EQ(compaction_permeability(0.00001, 16, 40, 600), 0.00001);
}

TEST(Permeability, FluxStaysAtItsMaximumBeyondThePressureOfMaximumFlux) {
    // P* = 821.04 psi for A = 0.000118 at 25 °C, high row.
    const double atMaximum = compaction_permeability(0.000118, 16, 25, 821.04) * 821.04;
    for (double q : {900.0, 1200.0, 2000.0})
        EXPECT_NEAR(compaction_permeability(0.000118, 16, 25, q) * q, atMaximum, 1e-9) << q;
    // Below P* the flux still rises with pressure.
    EXPECT_LT(compaction_permeability(0.000118, 16, 25, 700) * 700, atMaximum);
}

TEST(Permeability, SeriesResistanceIsContinuousAtTheKnee) {
    EXPECT_NEAR(series_resistance(800), series_resistance(800.000001), 1e-6);
    EXPECT_EQ(series_resistance(900), series_resistance(1500));
    EXPECT_NEAR(series_resistance(0), 1 / 0.016944, 1e-12);
}

TEST(Permeability, HighOsmoticPressureGivesTheFloor) {
    EXPECT_EQ(effective_permeability(brackish, 25, 2000, 225), 0.00000001);
    EXPECT_EQ(effective_permeability(brackish, 25, 5000, 225), 0.00000001);
    EXPECT_GT(effective_permeability(brackish, 25, 1999, 225), 0.00000001);
}

TEST(Permeability, FallsWithOsmoticPressure) {
    double previous = effective_permeability(brackish, 25, 0, 800);
    for (double pi : {100.0, 400.0, 900.0, 1500.0}) {
        const double now = effective_permeability(brackish, 25, pi, 800);
        EXPECT_LT(now, previous) << pi;
        previous = now;
    }
}

// A nominal A value whose resistance 1/A is below the series resistance R(q) used to give
// a negative intrinsic permeability, and a permeability that rose with osmotic pressure.
TEST(Permeability, HighAValueAtHighPressureStaysPositiveAndContinuous) {
    const double q = 800;
    const double threshold = 1 / series_resistance(q);   // A where 1/A = R(q), about 4.3e-4
    for (double A : {threshold * 1.0001, threshold * 1.5, threshold * 4}) {
        const PermeabilityData data{A, 16, 0.5};
        const double value = effective_permeability(data, 25, 300, q);
        EXPECT_GT(value, 0) << A;
        EXPECT_LE(value, compaction_permeability(A, 16, 25, q)) << A;
        // The osmotic pressure never raises the permeability.
        EXPECT_LE(effective_permeability(data, 25, 600, q), value) << A;
    }
    // On both sides of the threshold the values join up (relative step below 1e-6).
    const double below = effective_permeability({threshold * (1 - 1e-9), 16, 0.5}, 25, 300, q);
    const double above = effective_permeability({threshold * (1 + 1e-9), 16, 0.5}, 25, 300, q);
    EXPECT_NEAR(above / below, 1, 1e-6);
}

TEST(Permeability, ZeroAValueOrLeafLengthIsAClearError) {
    try {
        effective_permeability({0, 16, 0.5}, 25, 23, 225);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number, err::DivisionByZero);
        EXPECT_NE(e.Description.find("A value"), std::string::npos) << e.Description;
    }
    EXPECT_THROW(effective_permeability({0.000118, 16, 0}, 25, 23, 225), Error);
}

TEST(Permeability, TemperatureFactor) {
    // At 25 °C the factor is 1 whatever the coefficients.
    EXPECT_EQ(permeability_temperature_factor(1000, 9000, 25), 1);
    // Just above 25 °C the high coefficient applies.
    EXPECT_EQ(permeability_temperature_factor(3000, 0, 25.000001), 1);
    EXPECT_GT(permeability_temperature_factor(0, 3000, 25.000001), 1);
    // exp(2640·(1/298.15 − 1/303.15)) = 1.15725 at 30 °C; 0.735436 at 15 °C.
    EXPECT_NEAR(permeability_temperature_factor(2640, 2640, 30), 1.1572462596, 1e-9);
    EXPECT_NEAR(permeability_temperature_factor(2640, 2640, 15), 0.7354362203, 1e-9);
}

}  // namespace
}  // namespace drev::engine
