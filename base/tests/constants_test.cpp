// The shared molar masses, unit factors and dosing chemicals: each agrees with the
// chemistry and the units it stands for.
#include <gtest/gtest.h>

#include <string_view>

#include "drev/base/constants.h"
#include "drev/base/dosing_chemicals.h"

namespace drev {
namespace {

// Hydroxide OH−, 16 + 1 g/mol, in the whole-gram masses of the dose rule.
constexpr double kHydroxide = 17.0;

struct Dosing {
    std::string_view formula;
    std::string_view addedIon;
    double protons;
};

// The chemical weighs its ion plus its protons (an acid) or plus its hydroxide (a base),
// and its ions carry the charges of its formula.
TEST(DosingChemicals, EachWeighsItsIonsAndAddsItsNonHydrogenIon) {
    const Dosing expected[] = {{"H2SO4", "SO4", 2}, {"HCl", "Cl", 1}, {"NaOH", "Na", -1}};
    ASSERT_EQ(std::size(kDosingChemicals), std::size(expected));
    for (std::size_t k = 0; k < std::size(expected); ++k) {
        const DosingChemical& chemical = kDosingChemicals[k];
        EXPECT_EQ(chemical.formula, expected[k].formula);
        EXPECT_EQ(chemical.addedIon(), expected[k].addedIon) << chemical.formula;
        EXPECT_EQ(chemical.protonsPerMole, expected[k].protons) << chemical.formula;
        const double partner = chemical.isAcid() ? chemical.protonsPerMole * molar_mass::rounded::Hydrogen : kHydroxide;
        EXPECT_NEAR(chemical.molarMass, chemical.addedIonMolarMass + partner, 1e-12) << chemical.formula;
        EXPECT_EQ(chemical.isAcid() ? chemical.cation : chemical.anion, chemical.isAcid() ? "H" : "OH");
    }
    // 96 / 2 mg of sulfate per mmol of protons: the basis of the feed's dose rule.
    EXPECT_EQ(kSulfuricAcid.addedIonMolarMass / kSulfuricAcid.protonsPerMole, 48.0);
}

TEST(DosingChemicals, FoundByFormulaOrWithinAName) {
    EXPECT_EQ(dosingChemicalNamed("naoh"), &kCausticSoda);
    EXPECT_EQ(dosingChemicalNamed("HCL"), &kHydrochloricAcid);
    EXPECT_EQ(dosingChemicalNamed("NaOH 50%"), nullptr);   // the engine takes the formula only
    EXPECT_EQ(dosingChemicalNamed(""), nullptr);
    EXPECT_EQ(dosingChemicalIn("98% h2so4"), &kSulfuricAcid);
    EXPECT_EQ(dosingChemicalIn("HCl or H2SO4"), &kSulfuricAcid);   // the table's order decides
    EXPECT_EQ(dosingChemicalIn("Caustic (NaOH)"), &kCausticSoda);
    EXPECT_EQ(dosingChemicalIn("Lime"), nullptr);
}

TEST(UnitFactors, AgreeWithEachOtherAndWithTheTemperatureScales) {
    // psi per bar (six figures, 1 bar = 14.503774 psi) and bar per psi (seven): their
    // product is 1 to the first one's rounding.
    EXPECT_NEAR(unit_factor::PsiPerBar * unit_factor::BarPerPsi, 1.0, 5e-6);
    // Sodium chloride, and half of it as the salinity relation rounds it (to 0.01 g/mol).
    EXPECT_DOUBLE_EQ(molar_mass::SodiumChloride, 58.443);
    EXPECT_NEAR(molar_mass::HalfSodiumChloride, molar_mass::SodiumChloride / 2, 0.005);
    struct Point {
        double celsius, fahrenheit;
    };
    // Whole degrees convert exactly, both ways.
    for (const Point p : {Point{0, 32}, Point{100, 212}, Point{-40, -40}, Point{25, 77}, Point{45, 113}}) {
        EXPECT_EQ(unit_factor::celsiusToFahrenheit(p.celsius), p.fahrenheit);
        EXPECT_EQ(unit_factor::fahrenheitToCelsius(p.fahrenheit), p.celsius);
    }
}

}  // namespace
}  // namespace drev
