// Boron speciation and the dosing chemical of the adjusted feed.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "drev/rules/water_chemistry/feed_scaling.h"
#include "drev/rules/water_chemistry/scaling_steps.h"
#include "drev/model/model.h"
#include "drev/test/feed_cases.h"

namespace drev::rules {
namespace {

using namespace drev::model;
using namespace drev::rules::scaling_steps;

struct Species {
    const char* name;
    std::int16_t charge;
    double molarMass;   // g/mol
    double mgL;
};

// Round molar masses keep the hand calculations short; chloride keeps its own.
constexpr Species kRawFeed[] = {{"Ca", 2, 40, 80},   {"Na", 1, 23, 150},   {"Cl", -1, 35.45, 200},
                                {"SO4", -2, 96, 100}, {"HCO3", -1, 61, 180}, {"CO3", -2, 60, 6}};

std::shared_ptr<cWater> waterOf(const Species* first, const Species* last) {
    auto water = std::make_shared<cWater>();
    for (const Species* s = first; s != last; ++s) {
        auto solute = std::make_shared<cSolute>();
        auto component = solute->Component();
        component->Short_Name(s->name);
        component->Charge(s->charge);
        component->WM()->Value(s->molarMass);
        solute->Concentration()->Value(s->mgL);
        solute->Balance_Conc()->Value(s->mgL);
        water->Impurities()->Add(solute);
    }
    water->Temperature()->Unit_Index(1);
    water->Temperature()->Value(25);
    return water;
}

using drev::test::mgL;
void setMgL(cWater& water, const std::string& name, double value) {
    water.Impurities()->Item(water.fdSoluteIndex(name))->Concentration()->Value(value);
}

// A case whose adjusted feed is a copy of the raw feed (pH 7.5) at the adjusted pH.
std::shared_ptr<cDREVProjItem> dosingCase(const std::string& chemical, double adjustedPH) {
    auto item = std::make_shared<cDREVProjItem>();
    auto raw = waterOf(std::begin(kRawFeed), std::end(kRawFeed));
    raw->pH(7.5);
    item->WaterFed(raw);
    auto adjusted = item->Fed_Adjusted();
    item->CpWaterData(raw, adjusted);
    adjusted->pH(adjustedPH);
    item->Dosing_Chem()->RName(chemical);
    item->AcidAdded()->Value(-99);
    return item;
}

// The protons of a pH change from 7.5 to pH as mg/L of sulfate: hydroxide neutralised
// and hydrogen ion added, 48000 mg of sulfate per mol.
double protonsAsSulfate(double pH) {
    return 48000 * (std::pow(10.0, 7.5 - 14) - std::pow(10.0, pH - 14)) +
           48000 * (std::pow(10.0, -pH) - std::pow(10.0, -7.5));
}

TEST(DosingSulfate, PHChangeOnly) {
    auto item = dosingCase("H2SO4", 6.5);
    // 2 × 48000 × (10^−6.5 − 10^−7.5) = 0.027322 mg/L
    EXPECT_NEAR(CalcDosingSulfate(*item) - 100, 0.027322, 5e-7);
    EXPECT_NEAR(protonsAsSulfate(6.5), 0.027322, 5e-7);
}

TEST(DosingSulfate, CarbonDioxideFormedAndCarbonateTurnedIntoBicarbonate) {
    auto item = dosingCase("H2SO4", 6.5);
    item->WaterFed()->Equi_CO2(1.0);
    item->Fed_Adjusted()->Equi_CO2(1.5);       // 0.5 mmol/L more CO2: + 48 × 0.5 = 24
    setMgL(*item->Fed_Adjusted(), "CO3", 0);   // 6 mg/L of carbonate gone: + 48 × 6 / 60 = 4.8
    EXPECT_NEAR(CalcDosingSulfate(*item), 100 + protonsAsSulfate(6.5) + 24 + 4.8, 1e-9);
}

TEST(DosingSulfate, AHigherAdjustedPHIsACausticDemand) {
    auto item = dosingCase("H2SO4", 8.5);
    EXPECT_LT(CalcDosingSulfate(*item), 100);
    EXPECT_NEAR(CalcDosingSulfate(*item), 100 + protonsAsSulfate(8.5), 1e-9);
}

TEST(AddDosingChemIons, SulfuricAcidSetsTheSulfate) {
    auto item = dosingCase("H2SO4", 6.5);
    AddDosingChemIons(*item);
    auto adjusted = item->Fed_Adjusted();
    const double X = 100 + protonsAsSulfate(6.5);
    EXPECT_NEAR(mgL(*adjusted, "SO4"), X, 1e-12);
    // (X − SO4) × 98 / 96 = 0.027891 mg/L of H2SO4
    EXPECT_NEAR(item->AcidAdded()->Value(), 0.027891, 5e-7);
    // Setting the sulfate again gives the same: the acid is applied absolutely.
    AddDosingChemIons(*item);
    EXPECT_NEAR(mgL(*adjusted, "SO4"), X, 1e-12);
}

TEST(AddDosingChemIons, HydrochloricAcidAddsTheSulfateEquivalentsAsChloride) {
    auto item = dosingCase("hcl", 6.5);
    AddDosingChemIons(*item);
    const double equivalents = protonsAsSulfate(6.5) / 96 * 2;   // meq/L
    EXPECT_NEAR(mgL(*item->Fed_Adjusted(), "Cl"), 200 + equivalents * 35.45, 1e-12);
    EXPECT_NEAR(item->AcidAdded()->Value(), equivalents * 36.45, 1e-12);
    EXPECT_EQ(mgL(*item->Fed_Adjusted(), "SO4"), 100);
    // Not idempotent: a second application adds again.
    AddDosingChemIons(*item);
    EXPECT_NEAR(mgL(*item->Fed_Adjusted(), "Cl"), 200 + 2 * equivalents * 35.45, 1e-12);
}

TEST(AddDosingChemIons, CausticSodaAddsTwoSodiumPerSulfuricAcidNeutralised) {
    auto item = dosingCase("NaOH", 8.5);
    AddDosingChemIons(*item);
    // Acid demand as H2SO4: d = (X − SO4) × 98 / 96 < 0; a base neutralises it with
    // 2 NaOH (80 mg) bringing 2 Na (46 mg) per 98 mg of acid.
    const double demand = protonsAsSulfate(8.5) * 98 / 96;
    ASSERT_LT(demand, 0);
    const double sodiumAdded = -demand * 46 / 98;
    EXPECT_NEAR(mgL(*item->Fed_Adjusted(), "Na"), 150 + sodiumAdded, 1e-12);
    EXPECT_NEAR(item->AcidAdded()->Value(), -demand * 80 / 98, 1e-12);
    EXPECT_NEAR(item->AcidAdded()->Value() / sodiumAdded, 40.0 / 23.0, 1e-12);   // NaOH per Na
}

TEST(AddDosingChemIons, CausticSodaAtEqualPHDosesTheSodiumTheAdjustedFeedAlreadyGained) {
    auto item = dosingCase("NaOH", 7.5);
    setMgL(*item->Fed_Adjusted(), "Na", 173);   // as after softening
    AddDosingChemIons(*item);
    EXPECT_EQ(mgL(*item->Fed_Adjusted(), "Na"), 173);
    EXPECT_NEAR(item->AcidAdded()->Value(), 23 * 40.0 / 23, 1e-12);
}

TEST(AddDosingChemIons, AtEqualPHAnAcidDosesNothing) {
    for (const char* chemical : {"H2SO4", "HCl"}) {
        auto item = dosingCase(chemical, 7.5);
        AddDosingChemIons(*item);
        EXPECT_EQ(item->AcidAdded()->Value(), 0) << chemical;
    }
}

TEST(AddDosingChemIons, TheFirstFormulaInTheNameDecides) {
    // Sulfuric acid wins over hydrochloric acid wherever it stands in the name.
    auto item = dosingCase("HCl or h2So4 blend", 6.5);
    AddDosingChemIons(*item);
    EXPECT_NEAR(mgL(*item->Fed_Adjusted(), "SO4"), 100 + protonsAsSulfate(6.5), 1e-12);
    EXPECT_EQ(mgL(*item->Fed_Adjusted(), "Cl"), 200);
    // Hydrochloric acid wins over caustic soda.
    item = dosingCase("NaOH/HCL", 6.5);
    AddDosingChemIons(*item);
    EXPECT_EQ(mgL(*item->Fed_Adjusted(), "Na"), 150);
    EXPECT_GT(mgL(*item->Fed_Adjusted(), "Cl"), 200);
}

TEST(AddDosingChemIons, AnotherChemicalChangesNoIonAndDosesNothing) {
    auto item = dosingCase("Lime", 6.5);
    auto adjusted = item->Fed_Adjusted();
    adjusted->TDS()->Value(1234);
    setMgL(*adjusted, "Cl", 210);   // a concentration that differs from its balanced one
    AddDosingChemIons(*item);
    EXPECT_EQ(item->AcidAdded()->Value(), 0);
    for (const Species& s : kRawFeed)
        EXPECT_EQ(mgL(*adjusted, s.name), s.name == std::string("Cl") ? 210 : s.mgL) << s.name;
    // The TDS is read anew from the solutes, and the balanced concentrations follow the
    // concentrations with nothing balanced.
    EXPECT_NEAR(adjusted->TDS()->Value(), 80 + 150 + 210 + 100 + 180 + 6, 1e-9);
    auto chloride = adjusted->Impurities()->Item(adjusted->fdSoluteIndex("Cl"));
    EXPECT_EQ(chloride->Balance_Conc()->Value(), 210);
}

// ------------------------------------------------------------------ boron

std::shared_ptr<cWater> boronWater() {
    static constexpr Species kSpecies[] = {{"Na", 1, 23, 400}, {"Cl", -1, 35.45, 600}, {"H3BO3", 0, 61.83, 20}};
    return waterOf(std::begin(kSpecies), std::end(kSpecies));
}

TEST(BoronNeutralFraction, AllBoricAcidUpToPH7WithoutBalancing) {
    auto water = boronWater();
    auto sodium = water->Impurities()->Item(1);
    sodium->Balance_Conc()->Value(-1);   // would be rewritten by a balance
    EXPECT_EQ(cDREVFeed().BoronNeutralFraction(7.0, "Na", "Cl", water), 1.0);
    EXPECT_EQ(cDREVFeed().BoronNeutralFraction(3.0, "Na", "Cl", water), 1.0);
    EXPECT_EQ(sodium->Balance_Conc()->Value(), -1);
}

TEST(BoronNeutralFraction, HalfAtThePKaAndTheLawOfMassActionAbove) {
    auto water = boronWater();
    const double pKa = water->pKaBoricAcid();
    ASSERT_GT(pKa, 8.5);   // boric acid: about 9.2 in fresh water at 25 °C
    ASSERT_LT(pKa, 9.5);
    EXPECT_NEAR(cDREVFeed().BoronNeutralFraction(pKa, "Na", "Cl", water), 0.5, 1e-12);
    EXPECT_NEAR(cDREVFeed().BoronNeutralFraction(pKa + 2.76, "Na", "Cl", water), 1 / (1 + std::pow(10.0, 2.76)),
                1e-12);
    // The water is left balanced: the sodium excess (17.39 against 16.93 meq/L) is taken
    // up by chloride.
    EXPECT_EQ(water->Impurities()->Item(1)->Balance_Conc()->Value(), 400);
    EXPECT_NEAR(water->Impurities()->Item(2)->Balance_Conc()->Value(), 400.0 / 23 * 35.45, 1e-9);
    // Far above the pKa nothing is boric acid, without an overflow.
    EXPECT_EQ(cDREVFeed().BoronNeutralFraction(400, "Na", "Cl", water), 0.0);
}

}  // namespace
}  // namespace drev::rules
