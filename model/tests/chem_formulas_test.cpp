// The water-chemistry formulas on plain numbers: temperature units, totals and ionic
// strength, dissociation constants, pH from carbonate amounts, the rebalance solver and
// the blend of hydrogen ions.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>
#include <string>

#include "chem_test_support.h"
#include "drev/base/checked.h"
#include "drev/base/error.h"

namespace chem = drev::model::chemistry;

using chemtest::errorNumberOf;

namespace {
// Molar masses [g/mol].
constexpr double kMolarNa = 22.99, kMolarCl = 35.45, kMolarNaCl = 58.44, kMolarHCO3 = 61.02;
}  // namespace

TEST(ChemTemperature, UnitIndexRules) {
    struct Case { double value; int unit; double loose; double strict; };
    const Case cases[] = {
        {25, 0, 25, 25}, {25, 1, 25, 25}, {77, 2, 25, 25},
        {25, 3, 25, 0},   // beyond the temperature units: °C for the fits, 0 °C for the equilibria
        {32, 2, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(chem::celsiusOf(c.value, c.unit), c.loose, 1e-12) << c.value << " / " << c.unit;
        EXPECT_NEAR(chem::celsiusOfStrict(c.value, c.unit), c.strict, 1e-12) << c.value << " / " << c.unit;
    }
    EXPECT_NEAR(chem::celsiusInUnit(25, 2), 77, 1e-12);
    EXPECT_NEAR(chem::celsiusInUnit(25, 1), 25, 1e-12);
}

TEST(ChemIons, EquivalentsBothWays) {
    EXPECT_NEAR(chem::toEquivalent(36, 18, 0), 2, 1e-12);   // uncharged: mmol/L
    EXPECT_NEAR(chem::toEquivalent(96, 96, -2), 2, 1e-12);  // sulfate: meq/L
    EXPECT_NEAR(chem::fromEquivalent(2, 96, -2), 96, 1e-12);
    EXPECT_NEAR(chem::fromEquivalent(5, 0, 1), 0, 1e-12);   // molar mass 0 gives 0 mg/L
}

TEST(ChemIons, TotalsAndBalancingAmount) {
    const std::vector<chem::Ion> ions{{1, 23, 23}, {-1, 35.5, 71}, {0, 60.08, 10}};
    EXPECT_NEAR(chem::totalEquivalents(ions, true), 1, 1e-12);
    EXPECT_NEAR(chem::totalEquivalents(ions, false), 2, 1e-12);  // silica counts nowhere
    // 1 meq/L missing on the cation side: 23 mg/L of sodium, negative for a cation
    EXPECT_NEAR(chem::balancingAmount(-1, 23, 1), -23, 1e-12);
    EXPECT_EQ(errorNumberOf([] { chem::balancingAmount(1, 60, 0); }), drev::err::DivisionByZero);
}

TEST(ChemIons, IonicStrengthOfSodiumChloride) {
    // 1000 mg/L NaCl split by formula weight, TDS 1000 mg/L:
    // I = m = 1000 × 1000 / ((10⁶ − 1000) × 58.44) = 0.0171287
    const std::vector<chem::Ion> ions{{1, kMolarNa, 1000 * kMolarNa / kMolarNaCl}, {-1, kMolarCl, 1000 * kMolarCl / kMolarNaCl}};
    EXPECT_NEAR(chem::ionicStrength(ions, 1000), 0.017129, 1e-6);  // hand value to 6 places
}

namespace {
// Standard seawater analysis [mg/L] of Na, Mg, Ca, K, Sr, Cl, SO4, HCO3, Br, F.
const std::vector<chem::Ion>& seawaterIons() {
    static const std::vector<chem::Ion> sea{
        {1, 22.99, 10770}, {2, 24.305, 1290}, {2, 40.078, 412}, {1, 39.098, 399},
        {2, 87.62, 7.9},   {-1, 35.453, 19350}, {-2, 96.06, 2710}, {-1, 61.017, 142},
        {-1, 79.904, 67},  {-1, 18.998, 1.3}};
    return sea;
}
}  // namespace

TEST(ChemIons, IonicStrengthOfSeawater) {
    // TDS 35149.2 mg/L; ½ Σ m z² = 0.72256 mol/kg by hand.
    const auto& sea = seawaterIons();
    EXPECT_NEAR(chem::ionicStrength(sea, 35149.2), 0.72256, 1e-4);  // hand sum, 4 places
    // A litre of dissolved solids or more leaves no water: said in words, not by the
    // arithmetic (its molalities divided by 0 or by a negative water).
    for (const double tds : {1e6, 1e6 + 1e-9, 2e6, 1e300}) {
        EXPECT_EQ(errorNumberOf([&] { chem::ionicStrength(sea, tds); }), drev::err::InvalidArgument) << tds;
        try {
            chem::ionicStrength(sea, tds);
        } catch (const drev::Error& e) {
            EXPECT_FALSE(drev::chk::IsArithmeticFault(e.Description)) << e.Description;
            EXPECT_NE(e.Description.find("leaves no water to hold them"), std::string::npos) << e.Description;
        }
    }
    EXPECT_GT(chem::ionicStrength(sea, std::nextafter(1e6, 0.0)), 0.0);
}

TEST(ChemIons, SodiumChlorideEquivalent) {
    // Na 23 / Cl 35.5: Σ z² C / M = 2 → 29.22 × 2 / 10⁶
    const std::vector<chem::Ion> ions{{1, 23, 23}, {-1, 35.5, 35.5}, {1, 0, 5}};
    EXPECT_NEAR(chem::sodiumChlorideEquivalent(ions), 5.844e-5, 1e-12);
}

TEST(ChemConstants, ZeroSalinityFits) {
    struct Case { double celsius; double pK1; double pK2; double pKa; };
    // Values of the fits for a water without charged solutes.
    const Case cases[] = {{25, 6.3855, 10.4116, 9.2424}, {0, 6.6110, 10.7077, 9.4975}};
    for (const Case& c : cases) {
        const double S = chem::carbonicSalinity(c.celsius, 0);
        EXPECT_NEAR(S, 0, 1e-15);
        EXPECT_NEAR(chem::pK1Carbonic(c.celsius, S), c.pK1, 5e-5) << c.celsius;  // 4 decimals
        EXPECT_NEAR(chem::pK2Carbonic(c.celsius, S), c.pK2, 5e-5) << c.celsius;
        EXPECT_NEAR(chem::pKaBoricAcid(c.celsius, 0), c.pKa, 5e-5) << c.celsius;
    }
}

TEST(ChemConstants, SeawaterSalinity) {
    // 600 mmol/L NaCl: Σ = 1200, X = 35064 mg/L, ρ = 1.02355 kg/L at 25 °C → S = 34.26 g/kg
    EXPECT_NEAR(chem::carbonicSalinity(25, 1200), 34.26, 0.01);
    // S = 35 g/kg at 25 °C, by hand from the fits:
    //   pK1 = 3404.71/298.16 + 0.032786·298.16 − 14.809 − 0.15747·35^⅓ − 0.014 = 5.85645
    //   pK2 = 2902.39/298.16 + 0.02379·298.16 − 6.416 − 0.38533·35^⅓
    //         − 0.000193433·35·298.16 + 0.05121·35 = 8.92488 (seawater terms vanish)
    EXPECT_NEAR(chem::pK1Carbonic(25, 35), 5.85645, 1e-5);
    EXPECT_NEAR(chem::pK2Carbonic(25, 35), 8.92488, 1e-5);
    // Just below the threshold the seawater terms are off: pK1 is 0.014 higher
    // (apart from the tiny change of S itself).
    EXPECT_NEAR(chem::pK1Carbonic(25, 34.99) - chem::pK1Carbonic(25, 34.9901), 0.014, 1e-4);
}

TEST(ChemConstants, SeawaterAnalysis) {
    // The standard seawater analysis: Σ z² C / M = 1394.3254 mmol/L, above the seawater
    // threshold, so the extra terms of both carbonic fits are on, and at S ≠ 35 and
    // T ≠ 25 °C those of pK2 no longer vanish. Values by hand from the fits.
    const double sum = chem::chargeSum(seawaterIons());
    EXPECT_NEAR(sum, 1394.3254, 1e-4);                           // 4 decimals
    struct Case { double celsius, salinity, pK1, pK2, pKa; };
    const Case cases[] = {{25, 39.64823, 5.842672, 8.883448, 8.877671},
                          {0, 39.49454, 6.097851, 9.343644, 9.138772}};
    for (const Case& c : cases) {
        const double S = chem::carbonicSalinity(c.celsius, sum);
        EXPECT_NEAR(S, c.salinity, 1e-5) << c.celsius;                          // g/kg, 5 decimals
        EXPECT_NEAR(chem::pK1Carbonic(c.celsius, S), c.pK1, 1e-6) << c.celsius;  // 6 decimals
        EXPECT_NEAR(chem::pK2Carbonic(c.celsius, S), c.pK2, 1e-6) << c.celsius;
        EXPECT_NEAR(chem::pKaBoricAcid(c.celsius, sum), c.pKa, 1e-6) << c.celsius;
    }
}

TEST(ChemConstants, ArithmeticFaultsRaise) {
    const std::vector<chem::Ion> massless{{1, 0, 10}};
    EXPECT_EQ(errorNumberOf([&] { chem::chargeSum(massless); }), drev::err::DivisionByZero);
    EXPECT_EQ(errorNumberOf([] { chem::pKaBoricAcid(-300, 0); }), drev::err::InvalidArgument);
    EXPECT_EQ(errorNumberOf([] { chem::pK1Carbonic(-273.16, 0); }), drev::err::DivisionByZero);
    EXPECT_EQ(errorNumberOf([] { chem::pK2Carbonic(25, -1); }), drev::err::InvalidArgument);
    EXPECT_EQ(errorNumberOf([] { chem::pKaBoricAcid(25, -10); }), drev::err::InvalidArgument);
}

TEST(ChemConstants, CarbonateFractionsAddUpToOne) {
    const double K1 = chem::constantFromPK(6.3855), K2 = chem::constantFromPK(10.4116);
    for (double pH : {2.0, 6.3855, 8.3, 10.4116, 12.5}) {
        const double sum = chem::carbonateFraction(0, pH, K1, K2) +
                           chem::carbonateFraction(1, pH, K1, K2) +
                           chem::carbonateFraction(2, pH, K1, K2);
        EXPECT_NEAR(sum, 1, 1e-12) << pH;
    }
    // At pH = pK2 carbonate and bicarbonate are equal; at pK1 bicarbonate and carbonic acid.
    EXPECT_NEAR(chem::carbonateFraction(0, 10.4116, K1, K2) / chem::carbonateFraction(1, 10.4116, K1, K2), 1, 1e-9);
    EXPECT_NEAR(chem::carbonateFraction(2, 6.3855, K1, K2) / chem::carbonateFraction(1, 6.3855, K1, K2), 1, 1e-9);
    EXPECT_EQ(chem::carbonateFraction(3, 7, K1, K2), 0);
}

TEST(ChemCarbonate, PHFromCarbonateAmounts) {
    const double K1 = chem::constantFromPK(6.3855), K2 = chem::constantFromPK(10.4116);
    // (CO3 + HCO3) / CO2 = 1 → [H+] = K2
    EXPECT_NEAR(chem::pHFromCarbonateAmounts(2, 1, 1, K1, K2), 10.4116, 1e-9);
    // Ratio below 1: the first dissociation, pH = pK1 − log10(CO2 / HCO3)
    EXPECT_NEAR(chem::pHFromCarbonateAmounts(10, 0, 1, K1, K2), 6.3855 - 1, 1e-9);
    // Ratio above 1: the positive root of the quadratic
    const double a = 3, disc = K1 * (K1 - 4 * K2 * (1 - a));
    EXPECT_NEAR(chem::pHFromCarbonateAmounts(1, 1, 2, K1, K2),
                -std::log10((K1 + std::sqrt(disc)) / (2 * (a - 1))), 1e-9);
    // No positive hydrogen ion: error 103 with its text and source
    struct Amounts { double co2, co3, hco3; };
    for (const Amounts& x : {Amounts{0, 1, 1}, Amounts{1, 0, 0}, Amounts{4, 1, 0}}) {
        try {
            chem::pHFromCarbonateAmounts(x.co2, x.co3, x.hco3, K1, K2);
            ADD_FAILURE() << "no error for " << x.co2 << ", " << x.co3 << ", " << x.hco3;
        } catch (const drev::Error& e) {
            EXPECT_EQ(e.Number, 103);
            EXPECT_EQ(e.Description, "pH value calculation failed on the concentration provided.");
            EXPECT_EQ(e.Source, "Calculate pH value");
        }
    }
}

// ------------------------------------------------------------------ rebalance solver

namespace {

using chemtest::bisectProtonBalance;

chem::DissociationConstants zeroSalinityConstants(double celsius) { return chemtest::constantsFor(celsius, 0); }

void expectTotalsKept(const chem::BorateCarbonateSpecies& in, const chem::BorateCarbonateSpecies& out) {
    const double Bt = in.boricAcid + in.borate, Ct = in.carbonicAcid + in.bicarbonate + in.carbonate;
    // relative 1e-12 of the totals, absolute for zero totals
    EXPECT_NEAR(out.boricAcid + out.borate, Bt, 1e-12 * Bt + 1e-25);
    EXPECT_NEAR(out.carbonicAcid + out.bicarbonate + out.carbonate, Ct, 1e-12 * Ct + 1e-25);
}

}  // namespace

TEST(ChemRebalance, SodiumBicarbonateAgreesWithBisection) {
    // 2 mmol/L bicarbonate (122.04 mg/L), stored pH 7, 25 °C
    chem::BorateCarbonateSpecies s;
    s.bicarbonate = 122.04 / kMolarHCO3 / 1000;
    const auto k = zeroSalinityConstants(25);
    const auto r = chem::solveRebalance(k, s, 7);
    EXPECT_TRUE(r.converged);
    EXPECT_NEAR(r.pH, bisectProtonBalance(k, s, 7), 1e-6);  // same proton balance, 1e-6 pH
    EXPECT_NEAR(r.pH, (6.3855 + 10.4116) / 2, 0.05);         // about (pK1 + pK2) / 2
    expectTotalsKept(s, r.species);
    EXPECT_NEAR(r.species.hydroxide, 1e-14 / std::pow(10.0, -r.pH), 1e-20);
}

TEST(ChemRebalance, CarbonicAcidAgreesWithBisection) {
    chem::BorateCarbonateSpecies s;
    s.carbonicAcid = 1e-3;  // 1 mmol/L dissolved CO2
    const auto k = zeroSalinityConstants(25);
    const auto r = chem::solveRebalance(k, s, 7);
    EXPECT_TRUE(r.converged);
    EXPECT_NEAR(r.pH, bisectProtonBalance(k, s, 7), 1e-6);  // 1e-6 pH
    // [H+] ≈ √(K1 Ct): pH ≈ (6.3855 + 3) / 2
    EXPECT_NEAR(r.pH, 4.69, 0.02);
    expectTotalsKept(s, r.species);
}

TEST(ChemRebalance, ConvergesOverTheTableOfWaters) {
    struct Water { double pH; double celsius; double boron; double carbon; };
    const Water waters[] = {
        {2, 1, 0, 1e-4},     {3, 10, 1e-4, 5e-3}, {4.5, 25, 5e-5, 2e-3}, {6, 45, 0, 1e-2},
        {7, 25, 0, 0},       {7.5, 1, 4e-4, 3e-3}, {8.3, 30, 1e-4, 4e-3}, {9.5, 45, 2e-4, 1e-3},
        {11, 15, 1e-4, 2e-3}, {12.5, 40, 5e-4, 5e-3}, {12.5, 1, 0, 1e-5},   {2, 45, 3e-4, 0},
    };
    for (const Water& w : waters) {
        const auto k = zeroSalinityConstants(w.celsius);
        // Species at the stated pH (carbon half as bicarbonate, half as dissolved CO2;
        // boron as boric acid); hydroxide from the pH.
        chem::BorateCarbonateSpecies s;
        s.boricAcid = w.boron;
        s.bicarbonate = w.carbon / 2;
        s.carbonicAcid = w.carbon / 2;
        s.hydroxide = std::pow(10.0, w.pH - 14);
        const auto r = chem::solveRebalance(k, s, w.pH);
        EXPECT_TRUE(r.converged) << "pH " << w.pH << ", " << w.celsius << " °C";
        EXPECT_LE(r.iterations, 200);
        EXPECT_NEAR(r.pH, bisectProtonBalance(k, s, w.pH), 1e-6) << "pH " << w.pH;  // 1e-6 pH
        expectTotalsKept(s, r.species);
    }
}

TEST(ChemRebalance, WaterWithoutBorateOrCarbonateKeepsItsPH) {
    chem::BorateCarbonateSpecies s;  // all zero: the stored pH is the root
    const auto r = chem::solveRebalance(zeroSalinityConstants(25), s, 6.2);
    EXPECT_TRUE(r.converged);
    EXPECT_NEAR(r.pH, 6.2, 1e-9);
    EXPECT_NEAR(r.species.hydroxide, std::pow(10.0, 6.2 - 14), 1e-22);
    EXPECT_EQ(r.species.carbonate + r.species.bicarbonate + r.species.carbonicAcid, 0);
}

TEST(ChemRebalance, EquilibriumWaterKeepsItsPH) {
    // Species already split at pH 8 by the same constants, hydroxide of pH 8: the first
    // iteration meets a stopping test and the pH stays.
    const auto k = zeroSalinityConstants(25);
    const double h = 1e-8, D = h * h + k.carbonic1 * h + k.carbonic1 * k.carbonic2;
    const double Ct = 3e-3, Bt = 4e-4;
    chem::BorateCarbonateSpecies s;
    s.carbonicAcid = Ct * h * h / D;
    s.bicarbonate = Ct * k.carbonic1 * h / D;
    s.carbonate = Ct * k.carbonic1 * k.carbonic2 / D;
    s.boricAcid = Bt * h / (h + k.boricAcid);
    s.borate = Bt - s.boricAcid;
    s.hydroxide = 1e-6;
    const auto r = chem::solveRebalance(k, s, 8);
    EXPECT_EQ(r.iterations, 1);
    EXPECT_NEAR(r.pH, 8, 1e-9);
    EXPECT_NEAR(r.species.bicarbonate, s.bicarbonate, 1e-9 * s.bicarbonate);  // relative 1e-9
}

TEST(ChemRebalance, HydroxideAboveThresholdSetsTheStart) {
    // [OH−] = 1e-4 mol/L is above 10^−5.7: the start is pH 10 whatever the stored pH.
    chem::BorateCarbonateSpecies s;
    s.hydroxide = 1e-4;
    const auto r = chem::solveRebalance(zeroSalinityConstants(25), s, 3);
    EXPECT_NEAR(r.pH, 10, 1e-9);
}

TEST(ChemRebalance, RunningOutOfIterationsIsReported) {
    chem::BorateCarbonateSpecies s;
    s.carbonicAcid = 1e-2;  // far from pH 7: one Newton step is not enough
    const auto r = chem::solveRebalance(zeroSalinityConstants(25), s, 7, 1);
    EXPECT_FALSE(r.converged);
    EXPECT_EQ(r.iterations, 1);
    expectTotalsKept(s, r.species);  // the last estimate is still a consistent speciation
}

TEST(ChemBlend, WeightsAreNormalised) {
    const std::vector<double> fractions{0.5, 0.6};
    const auto w = chem::blendWeights(fractions);
    EXPECT_NEAR(w[0] + w[1], 1, 1e-15);
    EXPECT_NEAR(w[0], 0.5 / 1.1, 1e-15);
    const std::vector<double> none{0, 0};
    EXPECT_EQ(chem::blendWeights(none), none);  // nothing to normalise
}

TEST(ChemBlend, HydrogenIonOfTheMix) {
    // pH 5 and 9 in equal shares: h = oh = 5.0005e-6, d = 0 → [H+] = 1e-7
    const double h = 0.5e-5 + 0.5e-9, oh = 0.5e-9 + 0.5e-5;
    EXPECT_NEAR(-std::log10(chem::blendHydrogenIon(h, oh)), 7, 1e-12);
    // Far from neutral the root must keep full precision (relative 1e-12): on the
    // alkaline side [H+] ([H+] − d) = Kw, on the acid side [H+] = d + Kw / d to first order.
    for (double d : {-1e-3, -1e-1}) {
        const double hydrogen = chem::blendHydrogenIon(0, -d);
        EXPECT_NEAR(hydrogen * (hydrogen - d) / 1e-14, 1, 1e-12) << d;
    }
    for (double d : {1e-3, 1e-1}) EXPECT_NEAR(chem::blendHydrogenIon(d, 0) / (d + 1e-14 / d), 1, 1e-12) << d;
}
