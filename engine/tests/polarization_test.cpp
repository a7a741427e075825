// Feed channel of the element: concentration polarization and pressure drop.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "drev/base/error.h"
#include "drev/engine/polarization.h"

namespace drev::engine {
namespace {

// An 8-inch element: 37 m², 1 m feed path, 28 mil (0.71 mm) feed spacer.
const FeedChannel channel{0.00071, 1.0, 37.0};
const ReynoldsCorrelation friction{3.4, -0.3};
const ReynoldsCorrelation sherwood{0.065, 0.875};

TEST(FeedChannel, PressureDropWorkedByHand) {
    // v = 40 / (37 · 0.00071 / 1) · 0.0001261666 = 0.192107 m/s; Re = v·0.00142/1e-6 = 272.79;
    // ΔP = 3.4 · 0.289629342 · Re^−0.3 · (1/0.00142) · v² = 4.75743 psi.
    EXPECT_NEAR(channel.velocity(40), 0.192107499048, 1e-11);
    EXPECT_NEAR(feed_channel_pressure_drop(channel, friction, 40, [] { return 1e-6; }),
                4.757425190773, 1e-9);
}

TEST(FeedChannel, PressureDropRisesWithFlow) {
    double previous = 0;
    for (double flow : {5.0, 20.0, 40.0, 60.0, 75.0}) {
        const double drop = feed_channel_pressure_drop(channel, friction, flow, [] { return 1e-6; });
        EXPECT_GT(drop, previous) << flow;
        previous = drop;
    }
}

TEST(FeedChannel, NoFlowNoPressureDropAndNoViscosityNeeded) {
    int viscosityCalls = 0;
    auto viscosity = [&] { ++viscosityCalls; return 1e-6; };
    EXPECT_EQ(feed_channel_pressure_drop(channel, friction, 0, viscosity), 0);
    EXPECT_EQ(feed_channel_pressure_drop(channel, friction, -3, viscosity), 0);
    EXPECT_EQ(viscosityCalls, 0);
}

TEST(FeedChannel, VelocityIsProportionalToPathLength) {
    const FeedChannel longer{0.00071, 2.0, 37.0};
    EXPECT_NEAR(longer.velocity(40), 2 * channel.velocity(40), 1e-12);
}

TEST(FeedChannel, ZeroGeometryIsAnError) {
    EXPECT_THROW(FeedChannel({0, 1, 37}).velocity(40), Error);
    EXPECT_THROW(FeedChannel({0.00071, 0, 37}).velocity(40), Error);
    EXPECT_THROW(FeedChannel({0.00071, 1, 0}).velocity(40), Error);
}

// Na⁺ and Cl⁻ at 1 mmol/L each, a neutral solute, and a divalent cation absent
// from the water.
struct Solutes {
    std::vector<int> charge{1, -1, 0, 2};
    std::vector<double> diffusion{1.334, 2.032, 1.0, 0.792};
    std::vector<double> molar{1.0, 1.0, 0.5, 0.0};
    std::vector<double> d23 = std::vector<double>(4);
};

TEST(Polarization, SaltIonsDiffuseWithTheSaltsDiffusivity) {
    Solutes s;
    polarization_diffusivities(s.charge, s.diffusion, s.molar, s.d23);
    // A 1:1 salt: 1/D' = 1/D± ∓ (1/D+ − 1/D−)/2, so D' = 2·D+·D− / (D+ + D−) for both ions.
    const double salt = 2 * 1.334 * 2.032 / (1.334 + 2.032);
    EXPECT_NEAR(s.d23[0], std::pow(salt, 2.0 / 3.0), 1e-12);
    EXPECT_NEAR(s.d23[1], std::pow(salt, 2.0 / 3.0), 1e-12);
    // Neutral solutes, and ions at zero concentration, keep their own constant.
    EXPECT_NEAR(s.d23[2], 1.0, 1e-15);
    EXPECT_NEAR(s.d23[3], std::pow(0.792, 2.0 / 3.0), 1e-15);
}

TEST(Polarization, WithoutIonsEverySoluteUsesItsOwnConstant) {
    Solutes s;
    s.molar = {0, 0, 0.5, 0};
    polarization_diffusivities(s.charge, s.diffusion, s.molar, s.d23);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(s.d23[i], std::pow(s.diffusion[i], 2.0 / 3.0), 1e-15) << i;
}

TEST(Polarization, ZeroDiffusionConstantIsAnError) {
    Solutes s;
    s.diffusion[2] = 0;
    EXPECT_THROW(polarization_diffusivities(s.charge, s.diffusion, s.molar, s.d23), Error);
}

// Sulphate and chloride with hardly any calcium: 1/D' = 1/D − z·Σ(z·m/D)/Σ(z²·m) is
// 2.2214, 0.012734 and −0.019816 (by hand) for Ca, Cl and SO4, so sulphate (index 2) has no
// effective diffusivity; with 1 mmol/L of calcium every ion has one.
TEST(Polarization, AWaterFarFromChargeBalanceIsFound) {
    const std::vector<int> charge{2, -1, -2};
    const std::vector<double> diffusion{0.792, 2.032, 1.065};
    std::vector<double> d23(3);
    EXPECT_EQ(polarization_diffusivities(charge, diffusion, std::vector<double>{0.05, 24.26, 2.19}, d23), 2u);
    EXPECT_NEAR(d23[1], std::pow(1 / 0.012734358483510955, 2.0 / 3.0), 1e-6);
    EXPECT_EQ(polarization_diffusivities(charge, diffusion, std::vector<double>{1, 24.26, 2.19}, d23), 3u);
    EXPECT_NEAR(d23[2], std::pow(1 / 0.20820539065924282, 2.0 / 3.0), 1e-9);
    // Chloride alone: 1/D' is exactly 0.
    std::vector<double> one(1);
    EXPECT_EQ(polarization_diffusivities(std::vector<int>{-1}, std::vector<double>{2.032}, std::vector<double>{1.0}, one),
              0u);
}

// 1/D*^(2/3) of each solute, as the factors take them.
std::vector<double> reciprocals(const std::vector<double>& d23) {
    std::vector<double> inverse;
    for (double d : d23) inverse.push_back(1.0 / d);
    return inverse;
}

TEST(Polarization, FactorWorkedByHandAndOneAtZeroFlux) {
    Solutes s;
    polarization_diffusivities(s.charge, s.diffusion, s.molar, s.d23);
    const double K = mass_transfer_factor(channel, sherwood, 40, 1e-6);
    // K = 0.065e-6 · 272.79^0.875 · (1e-6)^(1/3) / 0.00142 = 6.19411e-5.
    EXPECT_NEAR(K, 6.194105412600e-05, 1e-15);
    std::vector<double> beta(4);
    polarization_factors(reciprocals(s.d23), 0.02, K, beta);
    // β = exp(0.02 · 1440 · 4.71596e-7 / (D'^(2/3) · K)) with D' = 1.610629 (the salt).
    const double salt = 2 * 1.334 * 2.032 / (1.334 + 2.032);
    EXPECT_NEAR(beta[0],
                std::exp(0.02 * 1440 * 0.000000471596 / (std::pow(salt, 2.0 / 3.0) * K)), 1e-12);
    EXPECT_NEAR(beta[0], 1.17303, 1e-5);
    EXPECT_GT(beta[3], beta[0]);   // the slower divalent ion polarizes more

    polarization_factors(reciprocals(s.d23), 0.0, K, beta);
    for (double b : beta) EXPECT_EQ(b, 1.0);
}

// The factors come two at a time from the vector exponential and one by one at an odd
// end: every count of solutes gives exp(J/k) of each to within a few units in the last
// place, and a flux whose factor is beyond any number is an error, not infinity.
TEST(Polarization, EveryFactorIsTheExponentialWhateverTheNumberOfSolutes) {
    const double K = 6.194105412600e-05;
    const double flux = 0.02;   // gpm/ft²
    for (std::size_t n = 1; n <= 7; ++n) {
        std::vector<double> d23, beta(n);
        for (std::size_t i = 0; i < n; ++i) d23.push_back(0.6 + 0.37 * static_cast<double>(i));
        polarization_factors(reciprocals(d23), flux, K, beta);
        for (std::size_t i = 0; i < n; ++i) {
            const double expected = std::exp(flux * 1440 * 0.000000471596 / (d23[i] * K));
            EXPECT_NEAR(beta[i], expected, expected * 1e-15) << n << " solutes, solute " << i;
        }
    }
    for (std::size_t n : {2, 3}) {
        std::vector<double> beta(n);
        EXPECT_THROW(polarization_factors(std::vector<double>(n, 1.0), 1e6, K, beta), Error) << n;
    }
}

TEST(Polarization, FallsWithFeedFlow) {
    Solutes s;
    polarization_diffusivities(s.charge, s.diffusion, s.molar, s.d23);
    std::vector<double> slow(4), fast(4);
    polarization_factors(reciprocals(s.d23), 0.02, mass_transfer_factor(channel, sherwood, 20, 1e-6), slow);
    polarization_factors(reciprocals(s.d23), 0.02, mass_transfer_factor(channel, sherwood, 60, 1e-6), fast);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_LT(fast[i], slow[i]) << i;
}

}  // namespace
}  // namespace drev::engine
