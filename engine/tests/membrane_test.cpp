// Membrane: construction and B-value lists, per-solute B values at a feed (composition,
// pH and temperature), and the permeate composition at a flux.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <cmath>
#include <utility>
#include <vector>

#include "drev/base/error.h"
#include "drev/test/element_test_support.h"

namespace drev::engine {
namespace {

using element_testing::makeComponents;
using element_testing::Species;

// Na, K, Mg, Ca, Cl, SO4, SiO2, H3BO3 (positions 1 … 8).
const std::vector<Species> kSpecies = {
    {"NA", 1, 22.99, 1.334},   {"K", 1, 39.098, 1.957},  {"MG", 2, 24.305, 0.706},
    {"CA", 2, 40.08, 0.792},   {"CL", -1, 35.453, 2.032}, {"SO4", -2, 96.06, 1.065},
    {"SIO2", 0, 60.08, 1.0},   {"H3BO3", 0, 61.83, 1.07}};

struct MembraneRig {
    colComponents components;
    Membrane membrane{components};
    Stream feed{components};
    Stream permeate{components};

    explicit MembraneRig(const std::vector<Species>& species = kSpecies)
        : components(makeComponents(species)), membrane(components), feed(components),
          permeate(components) {
        membrane.Feed_Stream = &feed;
        membrane.Permeate_Stream = &permeate;
        feed.temperature = 25;
        feed.pH = 7;
    }
    // The same B value in all three reference waters.
    void setB(const char* id, double value) { setB(id, value, value, value); }
    void setB(std::initializer_list<std::pair<const char*, double>> values) {
        for (const auto& [id, value] : values) setB(id, value);
    }
    void setB(const char* id, double na, double mg, double ca) {
        membrane.B_value_Na_stream.Item(id).Value = na;
        membrane.B_value_Mg_stream.Item(id).Value = mg;
        membrane.B_value_Ca_stream.Item(id).Value = ca;
    }
    void feedMolar(std::initializer_list<std::pair<const char*, double>> mmolPerL) {
        for (Solute& s : feed.Solute()) s.Concentration = 0;
        for (const auto& [id, mmol] : mmolPerL) {
            Solute& s = feed.Solute().Item(id);
            s.Concentration = mmol * s.Molecular_Weight();
        }
    }
    // B values at a feed of the given molar composition, then the permeate at a flux.
    void passAt(std::initializer_list<std::pair<const char*, double>> mmolPerL, double flux) {
        feedMolar(mmolPerL);
        membrane.CalculateDms();
        membrane.perform_calculations(flux);
    }
    double permeateMolar(const char* id) const {
        const Solute& s = permeate.Solute().Item(id);
        return s.Concentration / s.Molecular_Weight();
    }
    double dm(const char* id) const {
        long position = 0;
        for (const Solute& s : feed.Solute()) {
            ++position;
            if (s.ID == id) return membrane.Dm(static_cast<int>(position));
        }
        return -1;
    }
};

// ---- construction ----

TEST(MembraneConstruction, ClassifiesTheComponentsAndFindsTheSpecialSpecies) {
    const std::vector<Species> species = {{"Na", 1, 22.99, 1},  {"Mg", 2, 24.305, 1},
                                          {"Ca", 2, 40.08, 1},  {"Cl", -1, 35.453, 1},
                                          {"SO4", -2, 96.06, 1}, {"SiO2", 0, 60.08, 1}};
    const colComponents components = makeComponents(species);
    const Membrane m(components);
    EXPECT_EQ(m.CationIndex(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(m.AnionIndex(), (std::vector<int>{4, 5}));
    EXPECT_EQ(m.CationCount(), 3);
    EXPECT_EQ(m.AnionCount(), 2);
    EXPECT_EQ(m.NeutralCount(), 1);
    EXPECT_EQ(m.NaIndex(), 1);
    EXPECT_EQ(m.MgIndex(), 2);
    EXPECT_EQ(m.CaIndex(), 3);
    EXPECT_EQ(m.SilicaIndex(), 6);
    EXPECT_EQ(m.SrIndex(), 0);
    EXPECT_EQ(m.BaIndex(), 0);
    EXPECT_EQ(m.BoricAcidIndex(), 0);
    // One B value per component in each list, in list order, all 0.
    for (const colBvalues* list : {&m.B_value_Na_stream, &m.B_value_Mg_stream, &m.B_value_Ca_stream}) {
        ASSERT_EQ(list->Count(), 6);
        EXPECT_EQ(list->Item(4).ID, "Cl");
        EXPECT_EQ(list->Item(4).Component, &components.Item(4));
        for (const Bvalue& b : *list) EXPECT_EQ(b.Value, 0);
    }
}

TEST(MembraneConstruction, SpecialSpeciesIgnoreCaseButNotBlanks) {
    {
        const colComponents components = makeComponents({{"Sio2", 0, 60.08, 1}, {"h3bo3", 0, 61.83, 1}});
        const Membrane m(components);
        EXPECT_EQ(m.SilicaIndex(), 1);
        EXPECT_EQ(m.BoricAcidIndex(), 2);
    }
    {
        const colComponents components = makeComponents({{"SiO2 ", 0, 60.08, 1}});
        EXPECT_EQ(Membrane(components).SilicaIndex(), 0);
    }
}

TEST(MembraneConstruction, EachMembraneHasItsOwnBValues) {
    const colComponents components = makeComponents(kSpecies);
    Membrane first(components), second(components);
    first.B_value_Na_stream.Item("NA").Value = 3e-5;
    EXPECT_EQ(second.B_value_Na_stream.Item("NA").Value, 0);
    EXPECT_EQ(first.B_value_Mg_stream.Item("NA").Value, 0);
}

// ---- per-solute B values (CalculateDms) ----

TEST(PassageCoefficients, SodiumWaterTakesTheSodiumList) {
    MembraneRig rig;
    rig.setB("SIO2", 2e-5, 7e-5, 9e-5);
    rig.setB("MG", 1e-5, 3e-5, 5e-5);
    rig.feedMolar({{"NA", 10}, {"CL", 10}});
    rig.membrane.CalculateDms();
    EXPECT_DOUBLE_EQ(rig.dm("SIO2"), 2e-5);
    EXPECT_DOUBLE_EQ(rig.dm("MG"), 1e-5);
}

TEST(PassageCoefficients, EqualMagnesiumAndCalciumTakeTheWeightedMean) {
    MembraneRig rig;
    rig.setB("SIO2", 2e-5, 7e-5, 9e-5);
    rig.feedMolar({{"MG", 2}, {"CA", 2}, {"CL", 8}});
    rig.membrane.CalculateDms();
    EXPECT_NEAR(rig.dm("SIO2"), (6.6 * 7e-5 + 10.4 * 9e-5) / 17, 1e-18);
}

TEST(PassageCoefficients, PotassiumAloneCountsAsSodium) {
    MembraneRig rig;
    rig.setB("SIO2", 2e-5, 7e-5, 9e-5);
    rig.feedMolar({{"K", 5}, {"CL", 5}});
    rig.membrane.CalculateDms();
    EXPECT_DOUBLE_EQ(rig.dm("SIO2"), 2e-5);
}

// A feed without any ion used to keep the previous call's B values and apply the pH and
// temperature factors to them again at every call.
TEST(PassageCoefficients, FeedWithoutIonsTakesTheSodiumListAndDoesNotCompound) {
    MembraneRig rig;
    rig.setB("SIO2", 2e-5, 7e-5, 9e-5);
    rig.membrane.B_TCF_Factor_Hi = 3000;
    rig.feed.temperature = 35;
    rig.feedMolar({{"SIO2", 0.3}});
    rig.membrane.CalculateDms();
    const double first = rig.dm("SIO2");
    EXPECT_NEAR(first, 2e-5 * std::exp(3000 * (1 / 298.15 - 1 / 308.15)), 1e-17);
    rig.membrane.CalculateDms();
    EXPECT_EQ(rig.dm("SIO2"), first);
}

TEST(PassageCoefficients, pHTypeOne) {
    MembraneRig rig;
    for (const char* id : {"NA", "MG", "CL", "SO4", "SIO2"}) rig.setB(id, 1e-5);
    Membrane& m = rig.membrane;
    m.pH_CalcType = 1;
    m.pH_C = 0.1;   // f_pH = 0.1·pH + 0.5 = 1.1 at pH 6
    m.pH_D = 0.5;
    m.pH_E = 0.1;   // f_ion = (7 − 6)·0.1 + 1 = 1.1
    rig.feedMolar({{"NA", 10}, {"CL", 10}});

    rig.feed.pH = 7;   // at pH 7 and above nothing changes
    m.CalculateDms();
    for (const char* id : {"NA", "MG", "CL", "SO4", "SIO2"}) EXPECT_DOUBLE_EQ(rig.dm(id), 1e-5) << id;

    rig.feed.pH = 6;
    m.CalculateDms();
    EXPECT_NEAR(rig.dm("NA"), 1e-5 * 1.1 / 1.1, 1e-18);    // f_pH · f_ion^−1
    EXPECT_NEAR(rig.dm("MG"), 1e-5 * 1.1 / 1.21, 1e-18);   // f_pH · f_ion^−2
    EXPECT_NEAR(rig.dm("CL"), 1e-5 * 1.1 * 1.1, 1e-18);    // f_pH · f_ion
    EXPECT_NEAR(rig.dm("SO4"), 1e-5 * 1.1 * 1.1, 1e-18);   // anions: f_ion once, whatever the charge
    EXPECT_NEAR(rig.dm("SIO2"), 1e-5 * 1.1, 1e-18);
}

TEST(PassageCoefficients, pHTypeTwo) {
    MembraneRig rig;
    for (const char* id : {"NA", "CL", "SIO2", "H3BO3"}) rig.setB(id, 1e-5);
    Membrane& m = rig.membrane;
    m.pH_CalcType = 2;
    m.pH_A = 100, m.pH_B = 50, m.pH_C = 0.5, m.pH_D = 6.5, m.pH_E = 0.5, m.pH_F = 0.2, m.pH_G = 0.1;
    // 30 g/L NaCl: osmotic pressure above 200 psi, so the formulas use 200.
    rig.feed.Solute().Item("NA").Concentration = 30000 * 22.99 / 58.443;
    rig.feed.Solute().Item("CL").Concentration = 30000 * 35.453 / 58.443;
    ASSERT_GT(rig.feed.osmotic_pressure(), 200);

    // pH 4 is raised to 5.5: g_π = 1/(1 − e^−2 + e^2) = 0.121157,
    // g_pH = 0.5·(1 − 1/(1 − e^−13 + e^−2)) = 0.059565, f_pH = 0.75 − g_pH·g_π = 0.742779.
    rig.feed.pH = 4;
    m.CalculateDms();
    EXPECT_NEAR(rig.dm("NA"), 1e-5 * 0.7427789435, 1e-15);
    EXPECT_NEAR(rig.dm("CL"), 1e-5 * 0.7427789435, 1e-15);
    EXPECT_NEAR(rig.dm("SIO2"), 1e-5 * 0.85037, 1e-18);   // π > 35 psi
    EXPECT_DOUBLE_EQ(rig.dm("H3BO3"), 1e-5);               // other neutral solutes unchanged

    // pH 9 is lowered to 8: f_pH = 1.0 − g_pH(8)·g_π = 0.942294.
    rig.feed.pH = 9;
    m.CalculateDms();
    EXPECT_NEAR(rig.dm("NA"), 1e-5 * 0.9422942608, 1e-15);

    // At low osmotic pressure silica takes 1.30183 − 0.012899·π.
    rig.feedMolar({{"NA", 1}, {"CL", 1}});
    m.CalculateDms();
    const double pi = rig.feed.osmotic_pressure();
    EXPECT_NEAR(rig.dm("SIO2"), 1e-5 * (1.30183 - 0.012899 * pi), 1e-18);
}

TEST(PassageCoefficients, TemperatureFactors) {
    MembraneRig rig;
    for (const char* id : {"NA", "CL", "H3BO3"}) rig.setB(id, 1e-5);
    Membrane& m = rig.membrane;
    rig.feedMolar({{"NA", 10}, {"CL", 10}});
    m.B_TCF_Factor_Lo = 0;
    m.B_TCF_Factor_Hi = 3000;

    rig.feed.temperature = 25;   // factor 1 whatever the coefficients
    m.CalculateDms();
    EXPECT_DOUBLE_EQ(rig.dm("NA"), 1e-5);
    EXPECT_DOUBLE_EQ(rig.dm("H3BO3"), 1e-5);

    rig.feed.temperature = 25.000001;   // just above 25 °C the high coefficient applies
    m.CalculateDms();
    EXPECT_GT(rig.dm("NA"), 1e-5);

    // At one temperature a changed coefficient gives its own factor at once.
    rig.feed.temperature = 35;
    m.CalculateDms();
    EXPECT_GT(rig.dm("NA"), 1.1e-5);

    // Boric acid follows its own coefficient, 5800 K, even when the membrane's are 0.
    m.B_TCF_Factor_Hi = 0;
    m.CalculateDms();
    EXPECT_DOUBLE_EQ(rig.dm("NA"), 1e-5);
    EXPECT_NEAR(rig.dm("H3BO3"), 1e-5 * 1.8800399931, 1e-14);
}

TEST(PassageCoefficients, IonListsAreSortedByBValue) {
    MembraneRig rig;
    rig.setB({{"NA", 3e-5}, {"K", 4e-5}, {"MG", 1e-5}, {"CA", 2e-5}, {"CL", 3e-5}, {"SO4", 0.5e-5}});
    rig.feedMolar({{"NA", 10}, {"CL", 10}});
    rig.membrane.CalculateDms();
    EXPECT_EQ(rig.membrane.CationIndex(), (std::vector<int>{3, 4, 1, 2}));   // Mg, Ca, Na, K
    EXPECT_EQ(rig.membrane.AnionIndex(), (std::vector<int>{6, 5}));          // SO4, Cl

    std::vector<double> handedOut(9, -1);
    rig.membrane.RetrieveIonicDms(handedOut);
    EXPECT_EQ(handedOut[0], -1);   // position 0 is not used
    EXPECT_DOUBLE_EQ(handedOut[3], 1e-5);
    std::vector<double> tooSmall(8);
    EXPECT_THROW(rig.membrane.RetrieveIonicDms(tooSmall), Error);
}

// The order sort_ion_array_by_Dm promises: the exchange sort with a strict comparison,
// started from the list as it stands (ties keep the order that sort gives them).
std::vector<int> exchangeSorted(std::vector<int> list, const Membrane& m) {
    for (std::size_t i = 0; i + 1 < list.size(); ++i)
        for (std::size_t j = i + 1; j < list.size(); ++j)
            if (m.Dm(list[j]) < m.Dm(list[i])) std::swap(list[i], list[j]);
    return list;
}

TEST(PassageCoefficients, IonListsTakeTheExchangeSortsOrderWhetherInOrderOrNot) {
    MembraneRig rig;
    // Ties on purpose: Na = Cl = SiO2, K = SO4, Mg = H3BO3.
    rig.setB({{"NA", 3e-5}, {"K", 4e-5}, {"MG", 1e-5}, {"CA", 2e-5}, {"CL", 3e-5}, {"SO4", 4e-5},
              {"SIO2", 3e-5}, {"H3BO3", 1e-5}});
    rig.feedMolar({{"NA", 10}, {"CL", 10}});
    rig.membrane.CalculateDms();
    // Every arrangement of five of the eight positions (ascending ones among them), and a
    // list sorted twice stays as the first sort left it.
    std::vector<int> positions = {1, 2, 3, 4, 5, 6, 7, 8};
    int checked = 0;
    do {
        std::vector<int> list(positions.begin(), positions.begin() + 5);
        const std::vector<int> expected = exchangeSorted(list, rig.membrane);
        rig.membrane.sort_ion_array_by_Dm(list, 5);
        ASSERT_EQ(list, expected) << "arrangement " << checked;
        rig.membrane.sort_ion_array_by_Dm(list, 5);
        ASSERT_EQ(list, expected) << "arrangement " << checked << ", sorted again";
        ++checked;
    } while (std::next_permutation(positions.begin(), positions.end()));
    EXPECT_EQ(checked, 40320);
    // Only the first array_size entries take part; a position outside the run is error 9
    // whether the list is in order or not.
    std::vector<int> partly = {3, 1, 2};
    rig.membrane.sort_ion_array_by_Dm(partly, 2);
    EXPECT_EQ(partly, (std::vector<int>{3, 1, 2}));   // Mg (1e-5) before Na (3e-5): in order
    for (std::vector<int> bad : {std::vector<int>{3, 9}, std::vector<int>{9, 3}, std::vector<int>{0, 1}}) {
        try {
            rig.membrane.sort_ion_array_by_Dm(bad, 2);
            ADD_FAILURE() << "no error for " << bad[0] << ", " << bad[1];
        } catch (const Error& e) {
            EXPECT_EQ(e.Number, err::SubscriptOutOfRange);
        }
    }
}

// ---- permeate at a flux (perform_calculations) ----

TEST(MembranePerformance, SodiumChloridePassesAsOneSalt) {
    MembraneRig rig;
    rig.setB({{"NA", 2e-5}, {"CL", 4e-5}});
    const double J = 0.01;
    rig.passAt({{"NA", 1}, {"CL", 1}}, J);
    const double Bs = 2 * 2e-5 * 4e-5 / (2e-5 + 4e-5);
    const double f = Bs / (Bs + J);
    EXPECT_NEAR(rig.permeateMolar("NA"), f, 1e-15);
    EXPECT_NEAR(rig.permeateMolar("CL"), f, 1e-15);
    EXPECT_EQ(rig.permeateMolar("MG"), 0);
}

TEST(MembranePerformance, SulfateLeftOverPassesNothing) {
    MembraneRig rig;
    rig.setB({{"NA", 3e-5}, {"CL", 9e-5}, {"SO4", 1e-5}});
    rig.passAt({{"NA", 1}, {"SO4", 1}}, 0.01);
    // Bs = (1 + 2)/(1/1e-5 + 2/3e-5) = 1.8e-5; sodium is used up by half the sulfate.
    const double f = 1.8e-5 / (1.8e-5 + 0.01);
    EXPECT_NEAR(rig.permeateMolar("NA"), f, 1e-15);
    EXPECT_NEAR(rig.permeateMolar("SO4"), 0.5 * f, 1e-15);
}

TEST(MembranePerformance, APairWithoutBValuePassesNothing) {
    MembraneRig rig;
    // Chloride has B = 0 and pairs first, with sodium.
    rig.setB({{"NA", 3e-5}, {"K", 3e-5}, {"SO4", 1e-5}});
    rig.passAt({{"NA", 1}, {"K", 1}, {"CL", 1}, {"SO4", 0.5}}, 0.01);
    EXPECT_EQ(rig.permeateMolar("CL"), 0);
    EXPECT_EQ(rig.permeateMolar("NA"), 0);   // its equivalents went to chloride
    EXPECT_GT(rig.permeateMolar("K"), 0);    // potassium pairs with the sulfate
    EXPECT_NEAR(rig.permeateMolar("K"), 2 * rig.permeateMolar("SO4"), 1e-15);
}

TEST(MembranePerformance, WithoutCationsOnlyNeutralSolutesPass) {
    MembraneRig rig({{"CL", -1, 35.453, 2.032}, {"SO4", -2, 96.06, 1.065}, {"SIO2", 0, 60.08, 1.0}});
    rig.setB({{"CL", 3e-5}, {"SIO2", 2e-5}});
    rig.passAt({{"CL", 1}, {"SIO2", 1}}, 0.01);
    EXPECT_EQ(rig.permeateMolar("CL"), 0);
    EXPECT_NEAR(rig.permeateMolar("SIO2"), 2e-5 / (2e-5 + 0.01), 1e-15);
}

TEST(MembranePerformance, CationsWithoutAnionsPassNothing) {
    MembraneRig rig({{"NA", 1, 22.99, 1.334}, {"SIO2", 0, 60.08, 1.0}});
    rig.setB("NA", 3e-5);
    rig.passAt({{"NA", 1}}, 0.01);
    EXPECT_EQ(rig.permeateMolar("NA"), 0);
}

TEST(MembranePerformance, DivalentCationsShareTheirPassageByConcentrationAndBValue) {
    MembraneRig rig;
    rig.setB({{"MG", 1e-5}, {"CA", 2e-5}, {"NA", 3e-5}, {"CL", 3e-5}, {"SO4", 0.6e-5}});
    rig.passAt({{"NA", 4}, {"MG", 2}, {"CA", 1}, {"CL", 6}, {"SO4", 1.5}}, 0.01);
    const double ratio = rig.permeateMolar("MG") / rig.permeateMolar("CA");
    EXPECT_NEAR(ratio, (rig.dm("MG") * 2) / (rig.dm("CA") * 1), 1e-12);
    // The pairing keeps the permeate electroneutral, and the sharing does not change it.
    const double cations = rig.permeateMolar("NA") + 2 * rig.permeateMolar("MG") + 2 * rig.permeateMolar("CA");
    const double anions = rig.permeateMolar("CL") + 2 * rig.permeateMolar("SO4");
    EXPECT_NEAR(cations, anions, 1e-15);
}

TEST(MembranePerformance, ZeroAndVeryLargeFlux) {
    MembraneRig rig;
    rig.setB({{"NA", 3e-5}, {"CL", 3e-5}, {"SIO2", 2e-5}});
    rig.passAt({{"NA", 1}, {"CL", 1}, {"SIO2", 1}}, 0);   // no water flow: feed concentration
    for (const char* id : {"NA", "CL", "SIO2"}) EXPECT_NEAR(rig.permeateMolar(id), 1, 1e-15) << id;
    rig.membrane.perform_calculations(1e6);
    for (const char* id : {"NA", "CL", "SIO2"}) EXPECT_LT(rig.permeateMolar(id), 1e-10) << id;
}

TEST(MembranePerformance, ZeroBValuesAtZeroFluxPassNothing) {
    MembraneRig rig;   // every B value 0
    rig.passAt({{"NA", 1}, {"CL", 1}, {"SIO2", 1}}, 0);
    for (const char* id : {"NA", "CL", "SIO2"}) EXPECT_EQ(rig.permeateMolar(id), 0) << id;
}

TEST(MembranePerformance, SaltPairsFollowTheBValuesOfTheLastFeed) {
    // One membrane through feeds whose reference-water weighting gives other B values (and,
    // for the third, another order of the ions), each permeate compared with that of a
    // membrane that saw only this feed: no salt pair keeps a coefficient of a feed before.
    auto setUp = [](MembraneRig& rig) {
        rig.setB("NA", 2e-5, 6e-5, 1e-5);
        rig.setB("K", 3e-5, 1e-5, 5e-5);
        rig.setB("MG", 1e-5, 3e-5, 2e-5);
        rig.setB("CA", 2e-5, 1e-5, 4e-5);
        rig.setB("CL", 4e-5, 2e-5, 3e-5);
        rig.setB("SO4", 1e-5, 5e-5, 2e-5);
        rig.setB("SIO2", 2e-5, 2e-5, 2e-5);
    };
    const std::vector<std::vector<std::pair<const char*, double>>> feeds = {
        {{"NA", 10}, {"K", 1}, {"MG", 0.5}, {"CA", 0.5}, {"CL", 11}, {"SO4", 1}, {"SIO2", 1}},
        {{"NA", 1}, {"K", 1}, {"MG", 8}, {"CA", 1}, {"CL", 4}, {"SO4", 8}, {"SIO2", 1}},
        {{"NA", 1}, {"K", 2}, {"MG", 1}, {"CA", 9}, {"CL", 13}, {"SO4", 5.5}, {"SIO2", 1}}};
    MembraneRig travelled;
    setUp(travelled);
    std::vector<std::vector<int>> orders;
    for (const auto& feed : feeds) {
        for (Solute& s : travelled.feed.Solute()) s.Concentration = 0;
        for (const auto& [id, mmol] : feed) {
            Solute& s = travelled.feed.Solute().Item(id);
            s.Concentration = mmol * s.Molecular_Weight();
        }
        travelled.membrane.CalculateDms();
        travelled.membrane.perform_calculations(0.01);
        travelled.membrane.perform_calculations(0.02);   // the pairs formed are kept for this one
        orders.push_back(travelled.membrane.CationIndex());

        MembraneRig fresh;
        setUp(fresh);
        fresh.feed.copy_from(travelled.feed);
        fresh.membrane.CalculateDms();
        fresh.membrane.perform_calculations(0.02);
        for (const Solute& s : fresh.permeate.Solute())
            EXPECT_EQ(travelled.permeate.Solute().Item(s.ID).Concentration, s.Concentration) << s.ID;
    }
    EXPECT_NE(orders[0], orders[2]);   // the cations changed their order on the way
}

// The element's arrays and the streams share the pairing: with molar masses that are powers
// of two, c·(1/M) is c/M exactly, and both give the same bits for any feed and flux.
TEST(MembranePerformance, ArraysGiveTheBitsOfTheStreams) {
    const std::vector<Species> species = {{"NA", 1, 32, 1}, {"K", 1, 64, 1},   {"MG", 2, 16, 1},  {"CA", 2, 32, 1},
                                          {"CL", -1, 32, 1}, {"SO4", -2, 128, 1}, {"SIO2", 0, 64, 1}, {"NO3", -1, 64, 1},
                                          {"H3BO3", 0, 64, 1}};
    std::uint64_t state = 0x9E3779B97F4A7C15ULL;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<double>(state >> 11) / static_cast<double>(1ULL << 53);
    };
    MembraneRig rig(species);
    for (const Species& s : species) rig.setB(s.id, 1e-6 + 5e-5 * next(), 1e-6 + 5e-5 * next(), 1e-6 + 5e-5 * next());
    std::vector<int> charge;
    std::vector<double> molarMass, perMolarMass;
    std::vector<std::size_t> neutral;
    for (const Solute& s : rig.feed.Solute()) {
        if (s.Ionic_Charge() == 0) neutral.push_back(charge.size());
        charge.push_back(s.Ionic_Charge());
        molarMass.push_back(s.Molecular_Weight());
        perMolarMass.push_back(1.0 / s.Molecular_Weight());
    }
    for (int k = 0; k < 200; ++k) {
        for (Solute& s : rig.feed.Solute()) s.Concentration = k % 17 == 0 && next() < 0.3 ? 0 : 2000 * next() * next();
        rig.membrane.CalculateDms();
        const double flux = k % 23 == 0 ? 0 : 0.03 * next();
        rig.membrane.perform_calculations(flux);
        std::vector<double> feed, permeate(species.size(), -1);
        for (const Solute& s : rig.feed.Solute()) feed.push_back(s.Concentration);
        rig.membrane.perform_calculations(flux, feed, permeate, charge, molarMass, perMolarMass, neutral);
        for (std::size_t i = 0; i < species.size(); ++i)
            EXPECT_EQ(std::bit_cast<std::uint64_t>(permeate[i]),
                      std::bit_cast<std::uint64_t>(rig.permeate.Solute()[i].Concentration))
                << species[i].id << " in feed " << k;
    }
}

TEST(MembranePerformance, ArraysWithAConcentrationThatIsNotFiniteRaiseOverflowNamingTheMolarMass) {
    MembraneRig rig;
    rig.setB({{"NA", 3e-5}, {"CL", 3e-5}});
    rig.passAt({{"NA", 1}, {"CL", 1}}, 0.01);
    std::vector<int> charge;
    std::vector<double> feed, molarMass, perMolarMass, permeate(kSpecies.size());
    std::vector<std::size_t> neutral;
    for (const Solute& s : rig.feed.Solute()) {
        if (s.Ionic_Charge() == 0) neutral.push_back(charge.size());
        charge.push_back(s.Ionic_Charge());
        feed.push_back(s.Concentration);
        molarMass.push_back(s.Molecular_Weight());
        perMolarMass.push_back(1.0 / s.Molecular_Weight());
    }
    std::string expected;
    try {
        chk::finite(std::numeric_limits<double>::infinity(), "molecular weight of a solute");
    } catch (const Error& e) {
        expected = e.what();
    }
    for (const std::size_t at : {std::size_t{0}, std::size_t{5}, kSpecies.size() - 1}) {
        std::vector<double> bad = feed;
        bad[at] = std::numeric_limits<double>::infinity();
        try {
            rig.membrane.perform_calculations(0.01, bad, permeate, charge, molarMass, perMolarMass, neutral);
            ADD_FAILURE() << "no error for position " << at;
        } catch (const Error& e) {
            EXPECT_EQ(e.Number, err::Overflow);
            EXPECT_EQ(std::string(e.what()), expected);
        }
    }
}

TEST(MembranePerformance, UnsetStreamIsObjectNotSet) {
    MembraneRig rig;
    rig.membrane.Permeate_Stream = nullptr;
    try {
        rig.membrane.perform_calculations(0.01);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number, err::ObjectNotSet);
    }
}

}  // namespace
}  // namespace drev::engine
