// pH adjustment by acid or caustic dosing, and degasification.
#include <gtest/gtest.h>

#include <cmath>

#include "drev/base/error.h"
#include "drev/test/conservation_engine.h"
#include "stream_test_support.h"

// The tests stand in the namespace of their support header rather than naming it in a
// using-directive, which would reach the other files of their batch.
namespace drev::engine::stream_testing {
namespace {

constexpr double MolarMassCl = 35.453, MolarMassSO4 = 96.06, MolarMassNa = 22.99;

class StreamDosingTest : public ::testing::Test {
protected:
    void SetUp() override { fill(water, waterTable()[1].mgPerL, 7.8, 25.0); }
    colComponents components = makeComponents();
    Stream water{components};
};

TEST_F(StreamDosingTest, AcidsReachTheTargetWithAPositiveDose) {
    for (const char* acid : {"HCl", "H2SO4"}) {
        Stream s(components);
        s.copy_from(water);
        const double carbonate = totalCarbonate(s), borate = totalBorate(s);
        const double K1 = std::pow(10.0, -StreamChemistryAccess::carbonic_acid_pK1(s));   // at the call
        double dose = -1;
        s.AdjustpH(6.0, acid, dose);
        EXPECT_GT(dose, 0.0) << acid;
        EXPECT_EQ(s.pH, 6.0) << acid;   // set directly to the target
        EXPECT_NEAR(totalCarbonate(s), carbonate, 1e-12 * carbonate) << acid;
        EXPECT_NEAR(totalBorate(s), borate, 1e-12 * borate) << acid;
        EXPECT_NEAR(molarOf(s, "HCO3") * 1e-6 / molarOf(s, "H2CO3") / K1, 1.0, 1e-9) << acid;
        EXPECT_EQ(s.Solute().Item("NA").Concentration, water.Solute().Item("NA").Concentration) << acid;
    }
}

TEST_F(StreamDosingTest, DoseMatchesTheIonAddedAndSulfuricAcidAddsHalfTheMoles) {
    Stream hcl(components), sulfuric(components);
    hcl.copy_from(water);
    sulfuric.copy_from(water);
    double hclDose = 0, sulfuricDose = 0;
    hcl.AdjustpH(6.5, "HCl", hclDose);
    sulfuric.AdjustpH(6.5, "H2SO4", sulfuricDose);
    const double chlorideMoles = (hcl.Solute().Item("CL").Concentration - water.Solute().Item("CL").Concentration) /
                                 (MolarMassCl * 1000);
    const double sulfateMoles = (sulfuric.Solute().Item("SO4").Concentration -
                                 water.Solute().Item("SO4").Concentration) / (MolarMassSO4 * 1000);
    EXPECT_NEAR(sulfateMoles, chlorideMoles / 2, 1e-9 * chlorideMoles);   // relative 1e-9
    // Dose in mg/L of the pure chemical: HCl 36.453 g/mol, H2SO4 98.06 g/mol.
    EXPECT_NEAR(hclDose, chlorideMoles * (MolarMassCl + 1) * 1000, 1e-9 * hclDose);
    EXPECT_NEAR(sulfuricDose, sulfateMoles * (MolarMassSO4 + 2) * 1000, 1e-9 * sulfuricDose);
}

TEST_F(StreamDosingTest, AcidToTitrationEndPointNeedsAboutTheAlkalinity) {
    // 122.03 mg/L bicarbonate = 2 mmol/L alkalinity at pH 8.3, taken to pH 4.3: the acid
    // demand is the bicarbonate plus the free acid at pH 4.3 (5E-5 mol/L), within 3 %.
    Stream s(components);
    fill(s, {{"NA", 45.98}, {"HCO3", 122.034}}, 8.3, 25.0);
    double dose = 0;
    s.AdjustpH(4.3, "HCl", dose);
    EXPECT_NEAR(dose / 36.453 / 1000, 2.05e-3, 0.03 * 2.05e-3);
}

TEST_F(StreamDosingTest, CausticRaisesThePHAndAddsSodium) {
    double dose = 0;
    const double sodium = water.Solute().Item("NA").Concentration;
    water.AdjustpH(9.0, "NaOH", dose);
    EXPECT_GT(dose, 0.0);
    EXPECT_EQ(water.pH, 9.0);
    // One sodium per hydroxide: dose (mg/L NaOH) / 39.997 = added sodium (mg/L) / 22.99.
    const double addedSodium = water.Solute().Item("NA").Concentration - sodium;
    EXPECT_NEAR(addedSodium / MolarMassNa, dose / (MolarMassNa + 17.007), 1e-9 * dose);
}

TEST_F(StreamDosingTest, WrongDirectionGivesNoDoseAndAnUnchangedStream) {
    struct Case { const char* chemical; double target; };
    for (const Case c : {Case{"HCl", 9.0}, Case{"H2SO4", 8.5}, Case{"NaOH", 6.0}}) {
        const StreamState before = stateOf(water);
        double dose = 123;
        water.AdjustpH(c.target, c.chemical, dose);
        EXPECT_EQ(dose, 0.0) << c.chemical;
        EXPECT_EQ(stateOf(water), before) << c.chemical;
    }
}

TEST_F(StreamDosingTest, UnknownChemicalIsAClearErrorWithTheStreamUnchanged) {
    double dose = 5;
    expectRefused(water, err::InvalidArgument, [&] { water.AdjustpH(6.0, "Citric acid", dose); });
    EXPECT_EQ(dose, 5.0);
    try {
        water.AdjustpH(6.0, "Citric acid", dose);
    } catch (const Error& e) {
        EXPECT_NE(e.Description.find("Citric acid"), std::string::npos);   // names the chemical
    }
}

TEST_F(StreamDosingTest, DosingIonsAreFoundWithoutRegardToCase) {
    // The system document carries the configuration's short names "Na", "Cl", "So4".
    colComponents mixed = makeComponents(speciesWith({{"NA", "Na"}, {"CL", "Cl"}, {"SO4", "So4"}}));
    for (const char* chemical : {"HCl", "H2SO4", "NaOH"}) {
        Stream s(mixed);
        fill(s, {{"Na", 700}, {"Cl", 1100}, {"So4", 300}, {"HCO3", 250}, {"H2CO3", 12}}, 7.8, 25.0);
        const std::string name(chemical);
        const char* ion = name == "HCl" ? "Cl" : name == "H2SO4" ? "So4" : "Na";
        const double ionBefore = s.Solute().Item(ion).Concentration;
        double dose = 0;
        s.AdjustpH(name == "NaOH" ? 9.5 : 6.0, chemical, dose);
        EXPECT_GT(dose, 0.0) << chemical;
        // The dose lands on the short-named ion: mol/L of ion added = mol/L of chemical
        // (one Cl per HCl, one SO4 per H2SO4, one Na per NaOH); relative 1e-9.
        const double ionMolarMass = s.Solute().Item(ion).Molecular_Weight();
        const double chemicalMolarMass = name == "HCl"     ? ionMolarMass + 1
                                         : name == "H2SO4" ? ionMolarMass + 2
                                                           : ionMolarMass + s.Solute().Item("OH").Molecular_Weight();
        const double addedMoles = (s.Solute().Item(ion).Concentration - ionBefore) / ionMolarMass / 1000;
        const double doseMoles = dose / chemicalMolarMass / 1000;
        EXPECT_NEAR(addedMoles, doseMoles, 1e-9 * doseMoles) << chemical;
    }
}

TEST_F(StreamDosingTest, MissingDosingIonFailsBeforeAnyChange) {
    colComponents noChloride = makeComponents(speciesWith({{"CL", nullptr}}));
    Stream s(noChloride);
    fill(s, {{"NA", 100}, {"HCO3", 250}}, 7.8, 25.0);
    double dose = 0;
    expectRefused(s, err::SubscriptOutOfRange, [&] { s.AdjustpH(6.0, "HCl", dose); });
    s.AdjustpH(9.0, "HCl", dose);   // no dose needed: the missing ion does not matter
    EXPECT_EQ(dose, 0.0);
}

TEST_F(StreamDosingTest, FractionDegasificationRemovesThatFractionOfTheCarbonate) {
    Stream s(components);
    fill(s, waterTable()[2].mgPerL, waterTable()[2].pH, 20.0);   // acidified: mostly carbonic acid
    const double carbonate = totalCarbonate(s), borate = totalBorate(s);
    s.Degasify(false, 0.9);
    EXPECT_NEAR(totalCarbonate(s), 0.1 * carbonate, 1e-9 * carbonate);   // relative 1e-9
    EXPECT_NEAR(totalBorate(s), borate, 1e-9 * borate);
    EXPECT_GT(s.pH, waterTable()[2].pH);   // losing carbonic acid raises the pH
    // Charge-corrected before the re-speciation, which shifts the solutes' charge only by
    // the change of the free hydrogen ion (not a solute): well below 1E-5 of the cations.
    test::conservation::expectElectroneutral(test::conservation::waterOf(s), "degasified", 1e-5);
}

TEST_F(StreamDosingTest, DegasificationNeverRemovesMoreCarbonThanThereIs) {
    for (double amount : {1.0, 1.5, 40.0}) {
        Stream s(components);
        fill(s, waterTable()[2].mgPerL, waterTable()[2].pH, 20.0);
        s.Degasify(false, amount);
        EXPECT_NEAR(totalCarbonate(s), 0.0, 1e-15) << amount;   // mol/L, absolute
        EXPECT_GE(s.Solute().Item("H2CO3").Concentration, 0.0) << amount;
    }
    Stream s(components);
    fill(s, waterTable()[2].mgPerL, waterTable()[2].pH, 20.0);
    const double carbonate = totalCarbonate(s);
    s.Degasify(false, -0.5);   // a negative fraction adds no carbon dioxide
    EXPECT_NEAR(totalCarbonate(s), carbonate, 1e-9 * carbonate);
}

TEST_F(StreamDosingTest, EquilibriumDegasificationFollowsHenrysLaw) {
    Stream s(components);
    fill(s, {{"NA", 23}, {"HCO3", 61.017}, {"H2CO3", 310}}, 5.5, 25.0);
    double tds = 0;
    for (const Solute& solute : s.Solute()) tds += solute.Concentration;
    // ln K_H at 298.15 K with the salinity term; K_H(TDS 0) = 0.0326885 mol/(L·atm).
    const double T = 298.15;
    const double KH = std::exp(-0.0001478 * T * T + 21541.52 / T - 574.70126 + 89.892 * std::log(T) +
                               (0.0000005 * T * T - 0.0002746 * T + 0.029941) * tds / 1000);
    s.Degasify(true, 0.01);   // 1 % carbon dioxide in the stripping gas
    EXPECT_NEAR(totalCarbonate(s), KH * 0.01, 1e-9 * KH * 0.01);
    EXPECT_NEAR(KH, 0.0326885, 2e-4);   // the salinity term is small at 394 mg/L

    Stream rich(components);
    fill(rich, {{"NA", 23}, {"HCO3", 61.017}, {"H2CO3", 6.2}}, 7.0, 25.0);
    const double carbonate = totalCarbonate(rich);
    rich.Degasify(true, 100.0);   // K_H · amount far above the carbonate present: kept
    EXPECT_NEAR(totalCarbonate(rich), carbonate, 1e-9 * carbonate);
}

TEST_F(StreamDosingTest, DegasificationWithAMissingSpeciesLeavesTheStreamUnchanged) {
    for (const char* absent : {"HCO3", "OH", "H3BO3"}) {
        colComponents list = makeComponents(speciesWith({{absent, nullptr}}));
        Stream s(list);
        fill(s, {{"NA", 100}, {"CL", 150}, {"H2CO3", 50}}, 6.0, 25.0);
        expectRefused(s, err::SubscriptOutOfRange, [&] { s.Degasify(false, 0.5); }, absent);
    }
}

}  // namespace
}  // namespace drev::engine::stream_testing
