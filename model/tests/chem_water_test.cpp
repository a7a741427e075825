// The chemistry members of a water: TDS, ion totals and balance, ionic strength,
// concentration bases, dissociation constants on the water, the carbonate gas
// equilibrium and pH, carbonate re-speciation and the rebalance solver.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../src/chemistry/water_chemistry.h"
#include "chem_test_support.h"

using namespace chemtest;
using drev::model::CalBase;
using drev::model::CalEquilibrium;

namespace {

std::shared_ptr<cWater> newWater() { return std::make_shared<cWater>(); }

// The standard seawater analysis [mg/L].
std::shared_ptr<cWater> seawater() {
    auto sea = newWater();
    const Species ions[] = {{"Na", 1, 22.99, 1},     {"Mg", 2, 24.305, 2}, {"Ca", 2, 40.078, 3},
                            {"K", 1, 39.098, 4},     {"Sr", 2, 87.62, 5},  {"Cl", -1, 35.453, 6},
                            {"SO4", -2, 96.06, 7},   {"HCO3", -1, 61.017, 8}, {"Br", -1, 79.904, 9},
                            {"F", -1, 18.998, 10}};
    const double mgPerLitre[] = {10770, 1290, 412, 399, 7.9, 19350, 2710, 142, 67, 1.3};
    for (int k = 0; k < 10; ++k) addSolute(*sea, ions[k], mgPerLitre[k]);
    return sea;
}

}  // namespace

// ----------------------------------------------------------------------------- TDS

TEST(ChemWaterTDS, SumLeavesOutCarbonicAcid) {
    auto water = newWater();
    addSolute(*water, kCa, 40);
    addSolute(*water, kHCO3, 122);
    addSolute(*water, kH2CO3, 10, " h2co3 ");  // recognised whatever its case and blanks
    addSolute(*water, kNa, 23);
    EXPECT_NEAR(water->TDS()->Value(), 185, 1e-12);   // 40 + 122 + 23
    EXPECT_EQ(water->TDS()->Unit_Index(), 0);         // a new quantity's unit
    addSolute(*water, kCl, 35.5);
    EXPECT_NEAR(water->TDS()->Value(), 185, 1e-12);   // a stored total is kept
    water->TDS()->Value(0);
    EXPECT_NEAR(water->TDS()->Value(), 220.5, 1e-12); // 0 is recomputed
}

TEST(ChemWaterTDS, StoredTotalAndEdgeWaters) {
    auto water = newWater();
    addSolute(*water, kNa, 23);
    water->TDS()->Value(500);
    EXPECT_EQ(water->TDS()->Value(), 500);
    auto onlyAcid = newWater();
    addSolute(*onlyAcid, kH2CO3, 10);
    EXPECT_EQ(onlyAcid->TDS()->Value(), 0);
    EXPECT_EQ(newWater()->TDS()->Value(), 0);
}

// -------------------------------------------------------------- totals and balance

TEST(ChemWaterBalance, TotalsFromEnteredConcentrations) {
    auto water = newWater();
    addSolute(*water, {"Na", 1, 23, 1}, 23);
    addSolute(*water, {"Cl", -1, 35.5, 2}, 71);
    addSolute(*water, {"SiO2", 0, 60.08, 3}, 20);  // uncharged: in neither total
    EXPECT_NEAR(water->TotalCations(), 1, 1e-12);
    EXPECT_NEAR(water->TotalAnions(), 2, 1e-12);
    auto empty = newWater();
    EXPECT_EQ(empty->TotalCations(), 0);
    EXPECT_EQ(empty->TotalAnions(), 0);
    EXPECT_FALSE(drev::model::WaterChemistry::hasSoluteList(*empty));  // not created by reading totals
}

TEST(ChemWaterBalance, BalancingIonClosesTheDeficit) {
    struct Case {
        double sodium, chloride;       // mg/L entered
        std::string cation, anion;     // balancing names
        double sodiumBalanced, chlorideBalanced, added;
    };
    const Case cases[] = {
        {23, 71, "Na", "Cl", 46, 71, -23},        // anions in excess: sodium added
        {46, 35.5, "Na", "Cl", 46, 71, 35.5},     // cations in excess: chloride added
        {23, 35.5, "Na", "Cl", 23, 35.5, 0},      // neutral: the cation takes 0
        {23, 71, " na ", "CL", 46, 71, -23},      // names trimmed, compared in capitals
    };
    for (const Case& c : cases) {
        auto water = newWater();
        auto na = addSolute(*water, {"Na", 1, 23, 1}, c.sodium);
        auto cl = addSolute(*water, {"Cl", -1, 35.5, 2}, c.chloride);
        na->Balance_Conc()->Value(-1);  // stale values are replaced
        water->CalBalanceIonConc(c.cation, c.anion);
        EXPECT_NEAR(na->Balance_Conc()->Value(), c.sodiumBalanced, 1e-12) << c.cation;
        EXPECT_NEAR(cl->Balance_Conc()->Value(), c.chlorideBalanced, 1e-12) << c.cation;
        EXPECT_NEAR(water->AddBalanceIon(), c.added, 1e-12) << c.cation;
        EXPECT_NEAR(na->Concentration()->Value(), c.sodium, 0);  // entered value untouched
    }
}

TEST(ChemWaterBalance, UnknownBalancingNameKeepsThePreviousAmount) {
    auto water = newWater();
    auto na = addSolute(*water, {"Na", 1, 23, 1}, 23);
    addSolute(*water, {"Cl", -1, 35.5, 2}, 71);
    water->CalBalanceIonConc("Na", "Cl");
    ASSERT_NEAR(water->AddBalanceIon(), -23, 1e-12);
    water->CalBalanceIonConc("K", "");
    EXPECT_NEAR(na->Balance_Conc()->Value(), 23, 1e-12);
    EXPECT_NEAR(water->AddBalanceIon(), -23, 1e-12);
}

// -------------------------------------------------------------- ionic strength

TEST(ChemWaterIonicStrength, SodiumChlorideAndSeawater) {
    auto salt = newWater();
    addSolute(*salt, kNa, 1000 * 22.99 / 58.44);
    addSolute(*salt, kCl, 1000 * 35.45 / 58.44);
    // TDS 1000 mg/L → I = 1000 × 1000 / ((10⁶ − 1000) × 58.44)
    EXPECT_NEAR(salt->IonStrength(), 0.017129, 1e-6);

    auto sea = seawater();
    EXPECT_NEAR(sea->IonStrength(), 0.72256, 1e-4);  // hand sum ½ Σ m z², TDS 35149.2 mg/L
    EXPECT_NEAR(sea->TDS()->Value(), 35149.2, 1e-9);
}

TEST(ChemWaterIonicStrength, WrittenValueIsRecomputed) {
    auto water = newWater();
    EXPECT_EQ(water->IonStrength(), 0);
    addSolute(*water, {"Na", 1, 23, 1}, 23);
    addSolute(*water, {"Cl", -1, 35.5, 2}, 35.5);
    water->IonStrength(5.0);
    EXPECT_NEAR(water->IonStrength(), 1000 / (1e6 - 58.5), 1e-12);  // molality of 1 mmol each
    // Sodium chloride equivalent from the balanced concentrations: 29.22 × 2 / 10⁶
    EXPECT_NEAR(water->ISEquivNaClConcentration().number(), 5.844e-5, 1e-15);
    EXPECT_EQ(newWater()->ISEquivNaClConcentration().number(), 0);
}

// -------------------------------------------------------------- concentration bases

TEST(ChemWaterBases, EquivalentsFromBalancedConcentrations) {
    auto water = newWater();
    auto neutral = addSolute(*water, {"X", 0, 18, 1}, 0);
    auto sulfate = addSolute(*water, {"SO4", -2, 96, 2}, 0);
    neutral->Balance_Conc()->Value(36);
    sulfate->Balance_Conc()->Value(96);
    water->CalEquivConc();
    EXPECT_NEAR(neutral->Equiv_Conc()->Value(), 2, 1e-12);  // mmol/L
    EXPECT_NEAR(sulfate->Equiv_Conc()->Value(), 2, 1e-12);  // meq/L
    water->CalConcFromEquivConc();
    EXPECT_NEAR(neutral->Concentration()->Value(), 36, 1e-12);
    EXPECT_NEAR(sulfate->Concentration()->Value(), 96, 1e-12);
}

TEST(ChemWaterBases, CalBalancedConcByBase) {
    auto makeWater = [] {
        auto water = newWater();
        auto na = addSolute(*water, {"Na", 1, 23, 1}, 23);
        addSolute(*water, {"Cl", -1, 35.5, 2}, 71);
        na->Equiv_Conc()->Value(5);
        na->CACO3_Factor(0);
        return water;
    };
    auto ionic = makeWater();
    EXPECT_FALSE(ionic->CalBalancedConc(CalBase::IonicConc, "Na", "Cl"));
    EXPECT_NEAR(ionic->Impurities()->Item(1)->Balance_Conc()->Value(), 46, 1e-12);
    EXPECT_NEAR(ionic->Impurities()->Item(1)->Equiv_Conc()->Value(), 2, 1e-12);

    auto untouched = makeWater();
    EXPECT_FALSE(untouched->CalBalancedConc(CalBase::EquivConc, "Na", "Cl"));
    EXPECT_NEAR(untouched->Impurities()->Item(1)->Concentration()->Value(), 23, 0);

    auto fromEquivalents = makeWater();
    fromEquivalents->Impurities()->Item(2)->CACO3_Factor(50);
    fromEquivalents->Impurities()->Item(2)->Equiv_Conc()->Value(2);
    EXPECT_FALSE(fromEquivalents->CalBalancedConc(CalBase::BalanceConc, "", ""));
    EXPECT_NEAR(fromEquivalents->Impurities()->Item(1)->Concentration()->Value(), 5, 0);    // factor 0: copied
    EXPECT_NEAR(fromEquivalents->Impurities()->Item(2)->Concentration()->Value(), 100, 1e-12);

    auto noNames = makeWater();
    noNames->CalBalancedConc(CalBase::IonicConc, "", "");
    EXPECT_NEAR(noNames->Impurities()->Item(1)->Balance_Conc()->Value(), 23, 0);

    auto empty = newWater();
    EXPECT_FALSE(empty->CalBalancedConc(CalBase::IonicConc, "Na", "Cl"));
    EXPECT_FALSE(drev::model::WaterChemistry::hasSoluteList(*empty));
}

// -------------------------------------------------------- constants on the water

TEST(ChemWaterConstants, BoricAcidAtTheWatersTemperature) {
    struct Case { double value; int unit; double pKa; };
    // No charged solutes: the zero-salinity fit, 9.2424 at 25 °C.
    const Case cases[] = {{25, 1, 9.2424}, {77, 2, 9.2424}, {25, 0, 9.2424}, {25, 3, 9.2424}, {0, 1, 9.4975}};
    for (const Case& c : cases) {
        auto water = newWater();
        addSolute(*water, kH3BO3, 5);
        water->Temperature()->Value(c.value);
        water->Temperature()->Unit_Index(static_cast<std::int16_t>(c.unit));
        EXPECT_NEAR(water->pKaBoricAcid(), c.pKa, 5e-5) << c.value << " / " << c.unit;  // 4 decimals
    }
}

TEST(ChemWaterConstants, BoricAcidOfSeawater) {
    // Charge sum 1394.3254 mmol/L (I = 0.69716 mol/L): 8.877671 at 25 °C, 9.138772 at 0 °C,
    // by hand from the fit; 77 °F is 25 °C.
    struct Case { double value; int unit; double pKa; };
    const Case cases[] = {{25, 1, 8.877671}, {77, 2, 8.877671}, {0, 1, 9.138772}, {32, 2, 9.138772}};
    for (const Case& c : cases) {
        auto sea = seawater();
        sea->Temperature()->Value(c.value);
        sea->Temperature()->Unit_Index(static_cast<std::int16_t>(c.unit));
        EXPECT_NEAR(sea->pKaBoricAcid(), c.pKa, 1e-6) << c.value << " / " << c.unit;  // 6 decimals
    }
}

TEST(ChemWaterConstants, NothingIsCached) {
    auto water = newWater();
    auto na = addSolute(*water, kNa, 0);
    addSolute(*water, kCl, 0);
    water->Temperature()->Value(25);
    const double fresh = water->pKaBoricAcid();
    na->Concentration()->Value(5000);
    EXPECT_LT(water->pKaBoricAcid(), fresh - 0.01);  // salt lowers the pKa at once
}

// ---------------------------------------------------------- carbonate gas equilibrium

namespace {

// A water with bicarbonate and carbonate given as amounts [mmol/L], hydroxide and
// carbonic acid, at 25 °C; equivalents already computed.
std::shared_ptr<cWater> carbonateWater(double bicarbonate, double carbonate, double pH = 8) {
    auto water = newWater();
    addSolute(*water, kH2CO3, 0);
    addSolute(*water, kHCO3, bicarbonate * kHCO3.molarMass);
    addSolute(*water, kCO3, carbonate * kCO3.molarMass);
    addSolute(*water, kOH, 0);
    water->Temperature()->Value(25);
    water->Temperature()->Unit_Index(1);
    water->pH(pH);
    water->CalEquivConc();
    return water;
}

// pK2 of that water at 25 °C: Σ = HCO3 + 4 CO3 [mmol/L].
double pK2Of(double bicarbonate, double carbonate, double celsius = 25) {
    return chem::pK2Carbonic(celsius, chem::carbonicSalinity(celsius, bicarbonate + 4 * carbonate));
}
double pK1Of(double bicarbonate, double carbonate, double celsius = 25) {
    return chem::pK1Carbonic(celsius, chem::carbonicSalinity(celsius, bicarbonate + 4 * carbonate));
}

}  // namespace

TEST(ChemGasEquilibrium, PHFromTheCarbonateRatio) {
    std::int32_t number = 77;
    std::string text = "untouched";
    auto equal = carbonateWater(1, 1);
    const double pH = equal->CalcGasEquilibrium(CalEquilibrium::calPH, number, text);
    EXPECT_NEAR(pH, pK2Of(1, 1), 1e-9);   // equal amounts: pH = pK2
    EXPECT_NEAR(equal->pH(), pH, 0);
    EXPECT_EQ(number, 77);                // untouched on success
    EXPECT_EQ(text, "untouched");
    // hydroxide follows the new pH: 10^(pH − 14) × 17.01 × 1000 mg/L
    EXPECT_NEAR(concentrationOf(*equal, "OH") / (std::pow(10.0, pH - 14) * 17010), 1, 1e-12);

    auto tenfold = carbonateWater(10, 1);
    EXPECT_NEAR(tenfold->CalcGasEquilibrium(CalEquilibrium::calPH, number, text), pK2Of(10, 1) - 1, 1e-9);
}

TEST(ChemGasEquilibrium, FloorsOfThePHMode) {
    struct Case { double bicarbonate, carbonate, traceCO3, traceHCO3; long number; const char* text; };
    const Case cases[] = {
        {1, 1e-3, 1e-3, 1e-8, 102, "Carbonate concentration extremely low."},     // equal to the floor
        {1e-9, 1e-9, 1e-8, 1e-8, 102, "Carbonate concentration extremely low."},  // both low: carbonate first
        {1e-9, 1, 1e-8, 1e-8, 101, "Bicarbonate concentration extremely low."},
    };
    for (const Case& c : cases) {
        auto water = carbonateWater(c.bicarbonate, c.carbonate, 7.5);
        std::int32_t number = 0;
        std::string text;
        const double result = water->CalcGasEquilibrium(CalEquilibrium::calPH, number, text, c.traceCO3, c.traceHCO3);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(water->pH(), 7.5);
    }
}

TEST(ChemGasEquilibrium, DefaultFloorsAre1e8) {
    // Amounts set through the equivalents [mmol/L]: carbonate = Equiv_Conc / 2 exactly.
    struct Case { double carbonateEquivalents, bicarbonateEquivalents; long number; };
    const Case cases[] = {
        {2e-8, 1, 102},      // carbonate amount exactly at the default floor
        {1, 1e-8, 101},      // bicarbonate amount exactly at the default floor
        {1, 1.5e-8, 0},      // just above: a pH comes out
    };
    for (const Case& c : cases) {
        auto water = carbonateWater(1, 1, 7.5);
        water->Impurities()->Item(water->fdSoluteIndex("CO3"))->Equiv_Conc()->Value(c.carbonateEquivalents);
        water->Impurities()->Item(water->fdSoluteIndex("HCO3"))->Equiv_Conc()->Value(c.bicarbonateEquivalents);
        std::int32_t number = 0;
        std::string text;
        const double pH = water->CalcGasEquilibrium(CalEquilibrium::calPH, number, text);
        EXPECT_EQ(number, c.number) << c.bicarbonateEquivalents;
        if (c.number != 0) {
            EXPECT_EQ(pH, 0);
            EXPECT_EQ(water->pH(), 7.5);
        } else {
            // pH = pK2 − log10(nHCO3 / nCO3), nCO3 = 0.5 mmol/L; 1e-9 pH
            EXPECT_NEAR(pH, pK2Of(1, 1) - std::log10(1.5e-8 / 0.5), 1e-9);
        }
    }
}

TEST(ChemGasEquilibrium, UnknownModeChangesNothing) {
    auto water = carbonateWater(2, 0.5, 8.2);
    water->Equi_CO2(0.3);
    std::int32_t number = 42;
    std::string text = "kept";
    EXPECT_EQ(water->CalcGasEquilibrium(static_cast<CalEquilibrium>(4), number, text), 0);
    EXPECT_EQ(number, 42);
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(water->pH(), 8.2);
    EXPECT_EQ(water->Equi_CO2(), 0.3);
    EXPECT_EQ(concentrationOf(*water, "CO3"), 0.5 * kCO3.molarMass);
    EXPECT_EQ(concentrationOf(*water, "HCO3"), 2 * kHCO3.molarMass);
    EXPECT_EQ(concentrationOf(*water, "H2CO3"), 0);
    EXPECT_EQ(concentrationOf(*water, "OH"), 0);
}

TEST(ChemGasEquilibrium, CarbonateAndBicarbonateModes) {
    std::int32_t number = 0;
    std::string text;
    // At pH = pK2 the two fractions are equal: carbonate amount = bicarbonate amount.
    auto water = carbonateWater(1, 0);
    water->pH(pK2Of(1, 0));
    auto carbonate = water->Impurities()->Item(water->fdSoluteIndex("CO3"));
    EXPECT_NEAR(water->CalcGasEquilibrium(CalEquilibrium::calCO3, number, text), 1, 1e-9);
    EXPECT_NEAR(carbonate->Concentration()->Value(), 60.01, 1e-7);
    EXPECT_NEAR(carbonate->Balance_Conc()->Value(), 60.01, 1e-7);
    EXPECT_NEAR(carbonate->Equiv_Conc()->Value(), 2, 1e-9);

    // One pH unit below pK2 bicarbonate is ten times the carbonate.
    auto other = carbonateWater(0, 0.5);
    other->pH(pK2Of(0, 0.5) - 1);
    EXPECT_NEAR(other->CalcGasEquilibrium(CalEquilibrium::calHCO3, number, text), 5, 1e-8);
    EXPECT_NEAR(concentrationOf(*other, "HCO3"), 5 * 61.02, 1e-6);
    EXPECT_EQ(number, 0);
}

TEST(ChemGasEquilibrium, EquilibriumCarbonDioxide) {
    std::int32_t number = 0;
    std::string text;
    auto water = carbonateWater(2, 0.01, 7);
    const double co2 = water->CalcGasEquilibrium(CalEquilibrium::calCOO, number, text);
    EXPECT_EQ(number, 0);
    EXPECT_NEAR(water->Equi_CO2(), co2, 0);
    // CO2 = HCO3 × [H+] / K1 [mmol/L]
    const double K1 = std::pow(10.0, -pK1Of(2, 0.01));
    EXPECT_NEAR(co2 / (2 * 1e-7 / K1), 1, 1e-12);
    // carbonic acid in mg/L: bicarbonate mg/L × h × (62.03 / 61.02) / K1
    EXPECT_NEAR(concentrationOf(*water, "H2CO3") / (2 * 61.02 * 1e-7 * (62.03 / 61.02) / K1), 1, 1e-12);
}

TEST(ChemGasEquilibrium, MissingSpeciesAndFaults) {
    // No carbonate: nothing happens, no error.
    auto noCarbonate = newWater();
    addSolute(*noCarbonate, kHCO3, 61);
    std::int32_t number = 5;
    std::string text = "kept";
    EXPECT_EQ(noCarbonate->CalcGasEquilibrium(CalEquilibrium::calPH, number, text), 0);
    EXPECT_EQ(number, 5);
    EXPECT_EQ(text, "kept");

    // No carbonic acid in mode calCOO: the look-up error comes back, nothing raised.
    auto noAcid = newWater();
    addSolute(*noAcid, kHCO3, 61.02);
    addSolute(*noAcid, kCO3, 6);
    noAcid->CalEquivConc();
    number = 0;
    EXPECT_EQ(noAcid->CalcGasEquilibrium(CalEquilibrium::calCOO, number, text), 0);
    EXPECT_EQ(number, drev::err::SubscriptOutOfRange);
    EXPECT_EQ(noAcid->Equi_CO2(), 0);

    // A solute without molar mass breaks the dissociation constants: error 11 returned.
    auto massless = carbonateWater(1, 1);
    addSolute(*massless, {"Q", 1, 0, 40}, 1);
    number = 0;
    EXPECT_EQ(massless->CalcGasEquilibrium(CalEquilibrium::calPH, number, text), 0);
    EXPECT_EQ(number, drev::err::DivisionByZero);
    EXPECT_FALSE(text.empty());
}

TEST(ChemGasEquilibrium, ZeroEquivalentsAreComputedFirst) {
    auto water = carbonateWater(1, 1);
    for (const auto& solute : *water->Impurities()) solute->Equiv_Conc()->Value(0);
    std::int32_t number = 0;
    std::string text;
    EXPECT_NEAR(water->CalcGasEquilibrium(CalEquilibrium::calPH, number, text), pK2Of(1, 1), 1e-9);
}

TEST(ChemGasEquilibrium, TemperatureBeyondTheUnitsIsZeroCelsius) {
    std::int32_t number = 0;
    std::string text;
    auto beyond = carbonateWater(1, 1);
    beyond->Temperature()->Value(60);
    beyond->Temperature()->Unit_Index(3);
    EXPECT_NEAR(beyond->CalcGasEquilibrium(CalEquilibrium::calPH, number, text), pK2Of(1, 1, 0), 1e-9);
    auto fahrenheit = carbonateWater(1, 1);
    fahrenheit->Temperature()->Value(77);
    fahrenheit->Temperature()->Unit_Index(2);
    EXPECT_NEAR(fahrenheit->CalcGasEquilibrium(CalEquilibrium::calPH, number, text), pK2Of(1, 1, 25), 1e-9);
}

TEST(ChemGasEquilibrium, HydroxideFromPH) {
    auto water = newWater();
    auto hydroxide = addSolute(*water, {"OH", -1, 17, 13}, 0);
    water->pH(7);
    EXPECT_EQ(water->CalOHonPH(), 0);
    EXPECT_NEAR(hydroxide->Concentration()->Value(), 0.0017, 1e-15);
    EXPECT_NEAR(hydroxide->Balance_Conc()->Value(), 0, 0);  // balanced and equivalent untouched
}

TEST(ChemCalcPH, FromAmounts) {
    auto water = newWater();  // no charged solutes: zero-salinity constants
    std::int32_t number = 0;
    std::string text;
    EXPECT_NEAR(water->CalcPH(2, 1, 1, 25, number, text), 10.4116, 5e-5);  // ratio 1: pK2
    // Ratio below 1: the first dissociation at the given temperature (pK1 6.3855 at 25 °C)
    EXPECT_NEAR(water->CalcPH(10, 0, 1, 25, number, text), 6.3855 - 1, 5e-5);
    EXPECT_NEAR(water->CalcPH(10, 0, 1, 0, number, text), 6.6110 - 1, 5e-5);
    EXPECT_EQ(number, 0);

    struct Bad { double co2, co3, hco3; };
    for (const Bad& b : {Bad{0, 1, 1}, Bad{1, 0, 0}, Bad{4, 1, 0}}) {
        number = 0;
        text.clear();
        EXPECT_EQ(water->CalcPH(b.co2, b.co3, b.hco3, 25, number, text), 0);
        EXPECT_EQ(number, 103);
        EXPECT_EQ(text, "pH value calculation failed on the concentration provided.");
    }
}

// ------------------------------------------------------------- carbonate re-speciation

TEST(ChemRespeciation, BalanceCarbonatesKeepsBicarbonate) {
    // The split is made at the constants of the water as split (its carbonate adds to its
    // salinity): carbonic acid = bicarbonate × h / K1, carbonate = bicarbonate × K2 / h, in
    // mmol/L, with K1 and K2 of the water's charge sum after the split (relative 1e-12).
    for (const double pH : {pK1Of(2, 0), pK2Of(2, 0), 4.0, 7.0, 11.0}) {
        auto water = carbonateWater(2, 0, pH);
        water->BalanceCarbonates();
        const double bicarbonate = millimolarOf(*water, "HCO3");
        EXPECT_NEAR(bicarbonate, 2, 1e-12) << pH;
        const double chargeSum = bicarbonate + 4 * millimolarOf(*water, "CO3");
        const double h = std::pow(10.0, -pH);
        const double K1 = chem::constantFromPK(pK1Of(bicarbonate, millimolarOf(*water, "CO3")));
        const double K2 = chem::constantFromPK(chem::pK2Carbonic(25, chem::carbonicSalinity(25, chargeSum)));
        EXPECT_NEAR(millimolarOf(*water, "H2CO3") / (bicarbonate * h / K1), 1, 1e-12) << pH;
        EXPECT_NEAR(millimolarOf(*water, "CO3") / (bicarbonate * K2 / h), 1, 1e-12) << pH;
    }
    // At the pK2 of the water as split (2 mmol/L of bicarbonate and 2 of carbonate) the
    // carbonate equals the bicarbonate; at pK1 the carbonic acid nearly does (the little
    // carbonate of that pH adds to the salinity).
    auto base = carbonateWater(2, 0, pK2Of(2, 2));
    base->BalanceCarbonates();
    EXPECT_NEAR(millimolarOf(*base, "CO3"), 2, 1e-9);
    auto acid = carbonateWater(2, 0, pK1Of(2, 0));
    acid->BalanceCarbonates();
    EXPECT_NEAR(millimolarOf(*acid, "H2CO3"), 2, 1e-4);
}

namespace {

// A reproducible stream of numbers for the generated waters (SplitMix64).
class Draws {
public:
    explicit Draws(std::uint64_t seed) : state_(seed) {}
    double uniform(double low, double high) { return low + (high - low) * static_cast<double>(next() >> 11) * 0x1.0p-53; }
    // Spread over decades, as analyses are.
    double decades(double low, double high) { return std::pow(10.0, uniform(std::log10(low), std::log10(high))); }
    bool chance(int percent) { return static_cast<int>(next() % 100) < percent; }

private:
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    std::uint64_t state_;
};

// Every solute's concentration, bit for bit, and the pH.
std::vector<double> stateOf(cWater& water) {
    std::vector<double> state{water.pH()};
    for (const auto& solute : *water.Impurities()) state.push_back(solute->Concentration()->Value());
    return state;
}

}  // namespace

TEST(ChemRespeciation, AWaterSplitOnceSplitsToItselfToTheLastBit) {
    // Waters from fresh to brine, at pHs from acid to alkaline, in °C and °F, whose carbonate
    // and carbonic acid are anything to begin with (a file's, a hand's): split once, the
    // split gives back every concentration and the pH to the last bit, and the bicarbonate
    // is the one entered.
    Draws draws(930044);
    int swinging = 0;
    for (int k = 0; k < 400; ++k) {
        const double salt = draws.chance(10) ? 0 : draws.decades(1, 60000);   // mg/L of NaCl as Na
        const double bicarbonate = draws.chance(5) ? 1e-6 : draws.decades(1e-3, 3000);
        const double pH = draws.uniform(3, 11.5);
        const bool fahrenheit = draws.chance(30);
        const double celsius = draws.uniform(0.5, 45);
        BorateCarbonateWater species;
        species.sodium = salt;
        species.bicarbonate = bicarbonate;
        species.carbonate = draws.chance(20) ? 0 : draws.decades(1e-6, 2000);
        species.carbonicAcid = draws.chance(20) ? 0 : draws.decades(1e-6, 2000);
        species.boricAcid = draws.chance(50) ? 0 : draws.decades(1e-3, 10);
        auto water = makeWater(species, pH, fahrenheit ? celsius * 9 / 5 + 32 : celsius, fahrenheit ? 2 : 1);
        addSolute(*water, kCl, salt * kCl.molarMass / kNa.molarMass);
        addSolute(*water, kCa, draws.chance(50) ? 0 : draws.decades(1, 1000));
        SCOPED_TRACE("water " + std::to_string(k) + ": Na " + std::to_string(salt) + ", HCO3 " +
                     std::to_string(bicarbonate) + ", pH " + std::to_string(pH));

        water->BalanceCarbonates();
        const std::vector<double> once = stateOf(*water);
        EXPECT_EQ(concentrationOf(*water, "HCO3"), bicarbonate);
        water->BalanceCarbonates();
        EXPECT_EQ(stateOf(*water), once);
        // The carbonate is the one the split gives back at the water's own salinity, to
        // the last digits, or (where the fits swing it) lies where it turns from giving
        // back more to less.
        const double carbonate = concentrationOf(*water, "CO3");
        const double K2 = chem::constantFromPK(
            chem::pK2Carbonic(celsius, chem::carbonicSalinity(celsius, chargeSumOf(*water))));
        const double back = K2 * bicarbonate / kHCO3.molarMass / std::pow(10.0, -pH) * kCO3.molarMass;
        if (std::fabs(back - carbonate) > 1e-10 * carbonate) ++swinging;
    }
    // Only waters of carbonate far beyond any analysis (tens of grams a litre) swing.
    EXPECT_LE(swinging, 20);
}

TEST(ChemRespeciation, SplitsThatSwingSettleWhereTheyTurn) {
    // A carbonate that each split gives back three times as far on the other side of 25
    // (the splits swing ever wider): 25, where it gives back itself.
    EXPECT_EQ(chem::settledCarbonate([](double c) { return 100 - 3 * c; }), 25);
    // Splits that give back 20 below 10 and 5 from 10 on: the largest carbonate that gives
    // back more than itself.
    EXPECT_EQ(chem::settledCarbonate([](double c) { return c < 10 ? 20.0 : 5.0; }), std::nextafter(10.0, 0.0));
    // Splits that settle: where they settle, whatever the path.
    const double settled = chem::settledCarbonate([](double c) { return 4 + 0.5 * std::sqrt(c); });
    EXPECT_NEAR(settled, 4 + 0.5 * std::sqrt(settled), 1e-12 * settled);
    EXPECT_EQ(chem::settledCarbonate([](double) { return 0.0; }), 0);
}

TEST(ChemRespeciation, ASplitDependsOnlyOnWhatItKeeps) {
    // The same water holding any carbonate and carbonic acid beforehand splits alike.
    std::vector<double> first;
    for (const double carbonate : {0.0, 1e-6, 3.0, 250.0, 4000.0}) {
        auto water = makeWater({.sodium = 9000, .carbonicAcid = carbonate / 2, .bicarbonate = 400,
                                .carbonate = carbonate},
                               8.9, 31);
        water->BalanceCarbonates();
        if (first.empty()) first = stateOf(*water);
        EXPECT_EQ(stateOf(*water), first) << carbonate;
    }
}

TEST(ChemRespeciation, ExactNamesAndNothingWrittenOnFailure) {
    auto water = newWater();
    addSolute(*water, kH2CO3, 7);
    addSolute(*water, kHCO3, 61, "hco3");   // not the exact name
    addSolute(*water, kCO3, 3);
    EXPECT_EQ(errorNumberOf([&] { water->BalanceCarbonates(); }), drev::err::SubscriptOutOfRange);
    EXPECT_EQ(concentrationOf(*water, "H2CO3"), 7);
    EXPECT_EQ(concentrationOf(*water, "CO3"), 3);
}

TEST(ChemRespeciation, TotalCarbon) {
    auto fresh = newWater();
    EXPECT_EQ(fresh->TotalCarbon(), 0);
    EXPECT_FALSE(drev::model::WaterChemistry::hasSoluteList(*fresh));
    auto water = newWater();
    addSolute(*water, {"HCO3", -1, 61, 11}, 61);
    addSolute(*water, {"CO3", -2, 60, 12}, 0);
    water->Equi_CO2(0.5);
    EXPECT_NEAR(water->TotalCarbon(), 1.5, 1e-12);
}

TEST(ChemRespeciation, TDSOnScaleFollowsTheShift) {
    // 2 mmol/L bicarbonate at pH = pK2: about 1 mmol/L moves to carbonate, the TDS drops
    // by 26 + 52 = 78 mg/L (less the small carbonic-acid share, under 0.02 mg/L).
    auto water = newWater();
    addSolute(*water, {"HCO3", -1, 61, 11}, 122);
    addSolute(*water, {"CO3", -2, 60, 12}, 0);
    addSolute(*water, {"Na", 1, 23, 1}, 46);
    water->Temperature()->Value(25);
    water->pH(chem::pK2Carbonic(25, chem::carbonicSalinity(25, 4)));
    const double tds = water->TDS()->Value();
    const double carbon = water->TotalCarbon();
    const double newTds = water->ReCalcTDSonScale();
    EXPECT_NEAR(tds - newTds, 78, 0.02);
    EXPECT_NEAR(water->TDS()->Value(), newTds, 0);
    // With molar masses equal to the fixed formula weights the carbon is kept exactly,
    // the carbonic acid carried in Equi_CO2 (relative 1e-12).
    EXPECT_NEAR(water->TotalCarbon(), carbon, 1e-12 * carbon);
    EXPECT_GT(water->Equi_CO2(), 0);
    auto bicarbonate = water->Impurities()->Item(1);
    EXPECT_NEAR(bicarbonate->Equiv_Conc()->Value(), bicarbonate->Concentration()->Value() / 61, 1e-12);
}

// ------------------------------------------------------------------ rebalance solver

namespace {

chem::BorateCarbonateSpecies molarSpecies(const BorateCarbonateWater& w) {
    chem::BorateCarbonateSpecies s;
    s.boricAcid = w.boricAcid / kH3BO3.molarMass / 1000;
    s.borate = w.borate / kH2BO3.molarMass / 1000;
    s.carbonicAcid = w.carbonicAcid / kH2CO3.molarMass / 1000;
    s.bicarbonate = w.bicarbonate / kHCO3.molarMass / 1000;
    s.carbonate = w.carbonate / kCO3.molarMass / 1000;
    s.hydroxide = w.hydroxide / kOH.molarMass / 1000;
    return s;
}

double totalCarbonOf(cWater& water) {
    return millimolarOf(water, "H2CO3") + millimolarOf(water, "HCO3") + millimolarOf(water, "CO3");
}
double totalBoronOf(cWater& water) { return millimolarOf(water, "H3BO3") + millimolarOf(water, "H2BO3"); }

}  // namespace

TEST(ChemWaterRebalance, SodiumBicarbonateAgreesWithBisection) {
    const BorateCarbonateWater w{.sodium = 46, .bicarbonate = 122.04};
    auto water = makeWater(w, 7, 25);
    water->Rebalance();
    // Σ z² C / M = 2 (Na) + 2 (HCO3) mmol/L
    const double expected = bisectProtonBalance(constantsFor(25, 46 / 22.99 + 122.04 / 61.02), molarSpecies(w), 7);
    EXPECT_NEAR(water->pH(), expected, 1e-6);       // same proton balance, 1e-6 pH
    EXPECT_NEAR(totalCarbonOf(*water), 2, 1e-12);   // mmol/L
    EXPECT_NEAR(concentrationOf(*water, "Na"), 46, 0);
}

TEST(ChemWaterRebalance, CarbonicAcidAgreesWithBisection) {
    const BorateCarbonateWater w{.carbonicAcid = 62.03};   // 1 mmol/L dissolved CO2
    auto water = makeWater(w, 7, 25);
    water->Rebalance();
    EXPECT_NEAR(water->pH(), bisectProtonBalance(constantsFor(25, 0), molarSpecies(w), 7), 1e-6);  // 1e-6 pH
    EXPECT_NEAR(totalCarbonOf(*water), 1, 1e-12);
}

TEST(ChemWaterRebalance, ConservesCarbonAndBoronAndTouchesNothingElse) {
    const BorateCarbonateWater w{.sodium = 100, .boricAcid = 20, .borate = 2, .carbonicAcid = 30,
                                 .bicarbonate = 150, .carbonate = 5};
    auto water = makeWater(w, 7.8, 30);
    water->TDS()->Value(1234);
    water->Equi_CO2(0.25);
    auto bicarbonate = water->Impurities()->Item(water->fdSoluteIndex("HCO3"));
    const double carbon = totalCarbonOf(*water), boron = totalBoronOf(*water);
    water->Rebalance();
    EXPECT_NEAR(totalCarbonOf(*water), carbon, 1e-12 * carbon);  // relative 1e-12
    EXPECT_NEAR(totalBoronOf(*water), boron, 1e-12 * boron);
    EXPECT_EQ(bicarbonate->Balance_Conc()->Value(), 150);        // balanced values stay
    EXPECT_EQ(water->TDS()->Value(), 1234);
    EXPECT_EQ(water->Equi_CO2(), 0.25);
    EXPECT_NEAR(concentrationOf(*water, "OH") / (std::pow(10.0, water->pH() - 14) * 17010), 1, 1e-12);
}

TEST(ChemWaterRebalance, FahrenheitEqualsCelsius) {
    const BorateCarbonateWater w{.boricAcid = 5, .bicarbonate = 100, .carbonate = 3};
    auto celsius = makeWater(w, 8, 25, 1);
    auto fahrenheit = makeWater(w, 8, 77, 2);
    celsius->Rebalance();
    fahrenheit->Rebalance();
    EXPECT_NEAR(fahrenheit->pH(), celsius->pH(), 1e-12);
}

TEST(ChemWaterRebalance, MissingOrMisspelledSpeciesFailsBeforeWriting) {
    auto water = makeWater({.bicarbonate = 100}, 7.3, 25);
    water->Impurities()->Item(water->fdSoluteIndex("H2BO3"))->Component()->Short_Name(" H2BO3");
    EXPECT_EQ(errorNumberOf([&] { water->Rebalance(); }), drev::err::SubscriptOutOfRange);
    EXPECT_EQ(water->pH(), 7.3);
    EXPECT_EQ(concentrationOf(*water, "HCO3"), 100);
}

TEST(ChemWaterRebalance, LaterOfTwoEqualNamesIsUsed) {
    auto water = makeWater({.bicarbonate = 100}, 7, 25);
    auto first = water->Impurities()->Item(water->fdSoluteIndex("HCO3"));
    auto later = addSolute(*water, kHCO3, 61.02);
    water->Rebalance();
    EXPECT_EQ(first->Concentration()->Value(), 100);
    EXPECT_NE(later->Concentration()->Value(), 61.02);
}

TEST(ChemWaterRebalance, RunningOutOfIterationsIsReported) {
    auto water = makeWater({.carbonicAcid = 620.3}, 7, 25);   // 10 mmol/L
    try {
        drev::model::WaterChemistry::rebalance(*water, 1);
        ADD_FAILURE() << "no error";
    } catch (const drev::Error& e) {
        EXPECT_EQ(e.Number, chem::kRebalanceNotConverged);
        EXPECT_EQ(e.Source, "Rebalance");
    }
    // The last estimate is written, with its species.
    EXPECT_NE(water->pH(), 7);
    EXPECT_NEAR(totalCarbonOf(*water), 10, 1e-11);
}
