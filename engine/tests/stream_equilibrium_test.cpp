// Dissociation-constant fits and the carbonate/borate re-speciation (Rebalance).
#include <gtest/gtest.h>

#include <cmath>

#include "drev/base/error.h"
#include "stream_test_support.h"

// The tests stand in the namespace of their support header rather than naming it in a
// using-directive, which would reach the other files of their batch.
namespace drev::engine::stream_testing {
namespace {

class StreamEquilibriumTest : public ::testing::Test {
protected:
    colComponents components = makeComponents();
    Stream water{components};
};

TEST_F(StreamEquilibriumTest, FitsAtTwentyFiveDegreesAndZeroSalinity) {
    water.temperature = 25.0;
    // Hand values of the fits with I = 0 and s = 0 at T = 298.15 K.
    EXPECT_NEAR(StreamChemistryAccess::boric_acid_pKa(water), 9.2423997, 1e-6);
    EXPECT_NEAR(StreamChemistryAccess::carbonate_pK2(water), 10.4116523, 1e-6);
    EXPECT_NEAR(StreamChemistryAccess::carbonic_acid_pK1(water), 6.3855992, 1e-6);
}

TEST_F(StreamEquilibriumTest, SaltLowersEveryPK) {
    water.temperature = 25.0;
    const double pKa = StreamChemistryAccess::boric_acid_pKa(water);
    const double pK2 = StreamChemistryAccess::carbonate_pK2(water);
    const double pK1 = StreamChemistryAccess::carbonic_acid_pK1(water);
    fill(water, {{"NA", 10800}, {"CL", 19400}, {"MG", 1290}, {"SO4", 2700}}, 8.1, 25.0);
    EXPECT_LT(StreamChemistryAccess::boric_acid_pKa(water), pKa);
    EXPECT_LT(StreamChemistryAccess::carbonate_pK2(water), pK2 - 0.5);   // seawater pK2 is near 9
    EXPECT_LT(StreamChemistryAccess::carbonic_acid_pK1(water), pK1 - 0.2);
}

TEST_F(StreamEquilibriumTest, RebalanceConservesTotalsOverWatersFromFreshToSeawater) {
    for (const Water& w : waterTable()) {
        Stream s(components);
        fill(s, w.mgPerL, w.pH, w.temperature);
        const double carbonate = totalCarbonate(s), borate = totalBorate(s);
        // The constants come from the state at the call.
        const double K1 = std::pow(10.0, -StreamChemistryAccess::carbonic_acid_pK1(s));
        s.Rebalance();
        EXPECT_NEAR(totalCarbonate(s), carbonate, 1e-9 * carbonate) << w.name;   // relative 1e-9
        EXPECT_NEAR(totalBorate(s), borate, 1e-9 * borate) << w.name;
        EXPECT_GT(s.pH, 4.0) << w.name;
        EXPECT_LT(s.pH, 11.5) << w.name;
        // The species are in equilibrium at the new pH: [HCO3]·[H] / [H2CO3] = K1.
        const double H = std::pow(10.0, -s.pH);
        EXPECT_NEAR(molarOf(s, "HCO3") * H / molarOf(s, "H2CO3") / K1, 1.0, 1e-9) << w.name;   // relative 1e-9
        EXPECT_NEAR(molarOf(s, "OH"), 1e-14 / H, 1e-9 * 1e-14 / H) << w.name;   // Kw = 1E-14
    }
}

TEST_F(StreamEquilibriumTest, RebalanceIsStableOnAnEquilibratedWater) {
    const Water& w = waterTable()[1];
    fill(water, w.mgPerL, w.pH, w.temperature);
    water.Rebalance();
    const double pH = water.pH;
    const double bicarbonate = water.Solute().Item("HCO3").Concentration;
    water.Rebalance();
    EXPECT_NEAR(water.pH, pH, 1e-3);   // Newton step tolerance 1E-4 in pH
    EXPECT_NEAR(water.Solute().Item("HCO3").Concentration, bicarbonate, 1e-3 * bicarbonate);
}

TEST_F(StreamEquilibriumTest, PureWaterAtSevenStaysAtSeven) {
    fill(water, {}, 7.0, 25.0);
    water.Rebalance();
    EXPECT_NEAR(water.pH, 7.0, 1e-12);
    EXPECT_NEAR(water.Solute().Item("OH").Concentration, 1e-7 * 17.007 * 1000.0, 1e-15);   // mg/L
    EXPECT_EQ(water.Solute().Item("HCO3").Concentration, 0.0);
}

TEST_F(StreamEquilibriumTest, HydroxideDecidesTheStartingPH) {
    // 1E-4 mol/L hydroxide (above 10^−5.7): the pH field is ignored.
    fill(water, {{"OH", 1e-4 * 17.007 * 1000}, {"NA", 2.299}}, 3.0, 25.0);
    water.Rebalance();
    EXPECT_NEAR(water.pH, 10.0, 1e-3);
}

TEST_F(StreamEquilibriumTest, UnsetPHIsTakenAsNeutral) {
    // A stream whose pH was never set (0) and holds no hydroxide would otherwise carry
    // 1 mol/L of acid into the balance and end strongly acid.
    const Water& w = waterTable()[1];
    fill(water, w.mgPerL, 0.0, w.temperature);
    Stream neutral(components);
    fill(neutral, w.mgPerL, 7.0, w.temperature);
    water.Rebalance();
    neutral.Rebalance();
    EXPECT_GT(water.pH, 6.0);
    EXPECT_EQ(water.pH, neutral.pH);   // exact: the same start gives the same iteration
}

TEST_F(StreamEquilibriumTest, MissingOrMisspelledSpeciesFailsWithTheStreamUnchanged) {
    for (const char* absent : {"OH", "HCO3", "H2BO3"}) {
        colComponents list = makeComponents(speciesWith({{absent, nullptr}}));
        Stream s(list);
        s.pH = 7.5;
        s.temperature = 25;
        expectRefused(s, err::SubscriptOutOfRange, [&] { s.Rebalance(); }, absent);
    }
    colComponents lower = makeComponents(speciesWith({{"HCO3", "hco3"}}));
    Stream s(lower);
    EXPECT_EQ(errorNumber([&] { s.Rebalance(); }), err::SubscriptOutOfRange);   // identifiers compared exactly
}

TEST_F(StreamEquilibriumTest, ZeroMolarMassOfASpeciesFailsBeforeAnyChange) {
    const Water& w = waterTable()[0];
    fill(water, w.mgPerL, w.pH, w.temperature);
    components.Item("CO3").Molecular_Weight = 0;
    expectRefused(water, err::DivisionByZero, [&] { water.Rebalance(); });
}

TEST_F(StreamEquilibriumTest, RebalanceAfterTheSolutesMoveEqualsAFreshStreamOfTheNewOrder) {
    // What Rebalance keeps from call to call (where the species stand, the terms of the
    // temperature) follows the stream: after "OH" and "HCO3" move to the end and the
    // temperature changes, the result equals that of a stream built in the new order.
    const Water& brackish = waterTable()[1];
    fill(water, brackish.mgPerL, brackish.pH, brackish.temperature);
    water.Rebalance();
    for (const char* key : {"OH", "HCO3"}) {
        Component* component = water.Solute().Item(key).Component;
        water.Solute().Remove(key);
        water.Solute().Add(key, component, 0.0);
    }
    std::vector<SpeciesData> moved = speciesWith({{"OH", nullptr}, {"HCO3", nullptr}});
    for (const char* key : {"OH", "HCO3"})
        for (const SpeciesData& s : standardSpecies())
            if (std::string(s.id) == key) moved.push_back(s);
    colComponents movedComponents = makeComponents(moved);
    Stream fresh(movedComponents);
    for (Stream* s : {&water, &fresh}) {
        for (Solute& solute : s->Solute()) solute.Concentration = 0;
        fill(*s, brackish.mgPerL, brackish.pH, 12.0);
        s->Rebalance();
    }
    EXPECT_EQ(water.pH, fresh.pH);
    for (long i = 1; i <= fresh.Solute().Count(); ++i) {
        EXPECT_EQ(water.Solute().Item(i).ID, fresh.Solute().Item(i).ID);
        EXPECT_EQ(water.Solute().Item(i).Concentration, fresh.Solute().Item(i).Concentration)
            << fresh.Solute().Item(i).ID;
    }
}

}  // namespace
}  // namespace drev::engine::stream_testing
