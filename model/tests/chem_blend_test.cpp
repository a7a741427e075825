// The blended feed of a case: feed waters mixed by their shares into WaterFed, then
// re-speciated by the rebalance solver.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "chem_test_support.h"

using namespace chemtest;
using drev::model::cDREVProjItem;

namespace {

struct Feed {
    BorateCarbonateWater species;
    double pH;
    double temperature;
    float fraction;
    int unitIndex = 1;
};

std::shared_ptr<cWater> addFeed(cDREVProjItem& item, const Feed& f) {
    auto water = makeWater(f.species, f.pH, f.temperature, f.unitIndex);
    water->Feeding_Fraction(f.fraction);
    item.WaterFeeds()->Add(water);
    return water;
}

double molarOf(cWater& water, const char* name) { return millimolarOf(water, name) / 1000; }

}  // namespace

TEST(ChemBlend, FeedsAtPH5And9MixToNeutral) {
    cDREVProjItem item;
    addFeed(item, {{.sodium = 23}, 5, 20, 0.5F});
    addFeed(item, {{.sodium = 23}, 9, 30, 0.5F});
    item.CalWaterMixture();
    auto blend = item.WaterFed();
    // h = oh = 5.0005e-6 → d = 0 → [H+] = 1e-7; no carbon or boron, so the rebalance keeps it
    EXPECT_NEAR(blend->pH(), 7, 1e-9);
    EXPECT_NEAR(blend->Temperature()->Value(), 25, 1e-12);
    EXPECT_NEAR(concentrationOf(*blend, "Na"), 23, 1e-12);
    EXPECT_NEAR(concentrationOf(*blend, "OH"), 1e-7 * 17010, 1e-15);  // hydroxide of pH 7 [mg/L]
    EXPECT_NEAR(blend->TDS()->Value(), 23 + 1e-7 * 17010, 1e-12);     // recomputed from the solutes
}

TEST(ChemBlend, ConcentrationsAndTemperatureByShare) {
    struct Case { float first, second; double sodium, celsius; };
    const Case cases[] = {
        {0.25F, 0.75F, 175, 27.5},
        // Shares adding up to 110 % are normalised: (0.5 × 100 + 0.6 × 200) / 1.1
        {0.5F, 0.6F, 170 / 1.1, (0.5 * 20 + 0.6 * 30) / 1.1},
    };
    for (const Case& c : cases) {
        cDREVProjItem item;
        addFeed(item, {{.sodium = 100}, 7, 20, c.first});
        addFeed(item, {{.sodium = 200}, 7, 30, c.second});
        item.CalWaterMixture();
        // single-precision shares: relative 1e-6
        EXPECT_NEAR(concentrationOf(*item.WaterFed(), "Na"), c.sodium, 1e-6 * c.sodium) << c.first;
        EXPECT_NEAR(item.WaterFed()->Temperature()->Value(), c.celsius, 1e-6 * c.celsius) << c.first;
    }
}

TEST(ChemBlend, TemperaturesInTheirUnits) {
    // 25 °C and 77 °F are the same temperature: the blend is 25 °C whatever the units.
    cDREVProjItem item;
    addFeed(item, {{.sodium = 10}, 7, 25, 0.5F, 1});
    addFeed(item, {{.sodium = 10}, 7, 77, 0.5F, 2});
    item.WaterFed()->Temperature()->Unit_Index(2);
    item.CalWaterMixture();
    EXPECT_NEAR(item.WaterFed()->Temperature()->Value(), 77, 1e-9);   // in the blend's °F

    cDREVProjItem fresh;   // a blend without a temperature unit takes the first feed's
    addFeed(fresh, {{.sodium = 10}, 7, 77, 0.5F, 2});
    addFeed(fresh, {{.sodium = 10}, 7, 25, 0.5F, 1});
    fresh.CalWaterMixture();
    EXPECT_EQ(fresh.WaterFed()->Temperature()->Unit_Index(), 2);
    EXPECT_NEAR(fresh.WaterFed()->Temperature()->Value(), 77, 1e-9);
}

TEST(ChemBlend, CarbonAndBoronConservedAndPHFromTheProtonBalance) {
    cDREVProjItem item;
    auto a = addFeed(item, {{.sodium = 50, .boricAcid = 5, .borate = 0.1, .carbonicAcid = 20, .bicarbonate = 100},
                            6.5, 20, 0.3F});
    auto b = addFeed(item, {{.sodium = 120, .boricAcid = 1, .bicarbonate = 200, .carbonate = 10}, 8.5, 30, 0.7F});
    item.CalWaterMixture();
    auto blend = item.WaterFed();

    // The feeds keep their re-split carbonate; the blend holds their weighted moles.
    const double wa = 0.3F / (0.3F + 0.7F), wb = 0.7F / (0.3F + 0.7F);
    auto carbon = [](cWater& w) {
        return molarOf(w, "H2CO3") + molarOf(w, "HCO3") + molarOf(w, "CO3");
    };
    auto boron = [](cWater& w) { return molarOf(w, "H3BO3") + molarOf(w, "H2BO3"); };
    const double Ct = wa * carbon(*a) + wb * carbon(*b), Bt = wa * boron(*a) + wb * boron(*b);
    EXPECT_NEAR(carbon(*blend), Ct, 1e-12 * Ct);  // relative 1e-12
    EXPECT_NEAR(boron(*blend), Bt, 1e-12 * Bt);

    // The blend before its rebalance, rebuilt from the feeds: weighted species, the
    // mixing pH, and the hydroxide of that pH filled in.
    chem::BorateCarbonateSpecies mixed;
    const char* names[] = {"H3BO3", "H2BO3", "H2CO3", "HCO3", "CO3"};
    double* slots[] = {&mixed.boricAcid, &mixed.borate, &mixed.carbonicAcid, &mixed.bicarbonate, &mixed.carbonate};
    for (int k = 0; k < 5; ++k) *slots[k] = wa * molarOf(*a, names[k]) + wb * molarOf(*b, names[k]);
    const double d = wa * (std::pow(10.0, -6.5) - std::pow(10.0, 6.5 - 14)) +
                     wb * (std::pow(10.0, -8.5) - std::pow(10.0, 8.5 - 14));
    const double hydrogen = (d + std::sqrt(d * d + 4e-14)) / 2;
    mixed.hydroxide = 1e-14 / hydrogen;
    // Σ z² C / M of the blend before the rebalance [mmol/L]
    const double sodium = (wa * 50 + wb * 120) / 22.99;
    const double chargeSum = sodium + 1000 * (mixed.borate + mixed.bicarbonate + 4 * mixed.carbonate + mixed.hydroxide);
    const double expected = bisectProtonBalance(constantsFor(wa * 20 + wb * 30, chargeSum), mixed,
                                                -std::log10(hydrogen));
    EXPECT_NEAR(blend->pH(), expected, 1e-6);   // same proton balance, 1e-6 pH
    EXPECT_GT(chargeSumOf(*blend), 0);
}

TEST(ChemBlend, SingleFeedIsCopied) {
    cDREVProjItem item;
    auto feed = addFeed(item, {{.sodium = 23, .bicarbonate = 61, .carbonate = 3}, 8.1, 20, 1.0F});
    auto sodium = feed->Impurities()->Item(1);
    sodium->Equiv_Conc()->Value(1);
    sodium->CACO3_Factor(2.17);
    sodium->Ion_Strength_Factor(0.5);
    auto blend = item.WaterFed();
    blend->Temperature()->Value(11);
    blend->TDS()->Value(99);
    item.CalWaterMixture();
    ASSERT_EQ(blend->Impurities()->Count(), feed->Impurities()->Count());
    auto copy = blend->Impurities()->Item(1);
    EXPECT_NE(copy, sodium);                              // a new solute ...
    EXPECT_EQ(copy->Component(), sodium->Component());    // ... of the same component
    EXPECT_EQ(copy->Concentration()->Value(), 23);
    EXPECT_EQ(copy->Equiv_Conc()->Value(), 1);
    EXPECT_EQ(copy->CACO3_Factor(), 2.17);
    EXPECT_EQ(copy->Ion_Strength_Factor(), 0.5);
    EXPECT_EQ(blend->pH(), 8.1);
    EXPECT_EQ(blend->Temperature()->Value(), 11);         // no temperature, TDS or rebalance
    EXPECT_EQ(blend->TDS()->Value(), 99);
    EXPECT_EQ(concentrationOf(*blend, "CO3"), 3);
}

TEST(ChemBlend, NoFeeds) {
    cDREVProjItem item;
    auto blend = item.WaterFed();
    addSolute(*blend, kNa, 5);
    item.CalWaterMixture();   // the feed list was never created: nothing happens
    EXPECT_EQ(blend->Impurities()->Count(), 1);

    item.WaterFeeds();        // now an empty feed list
    blend->pH(4);
    item.CalWaterMixture();
    EXPECT_EQ(blend->Impurities()->Count(), 0);
    EXPECT_NEAR(blend->pH(), 7, 1e-12);
    EXPECT_EQ(blend->Temperature()->Value(), 0);
    EXPECT_EQ(blend->TDS()->Value(), 0);
}

TEST(ChemBlend, SolutesFollowTheTemplateFeed) {
    cDREVProjItem item;
    auto a = addFeed(item, {{.sodium = 10}, 7, 25, 0.5F});
    addSolute(*a, kCl, 100);
    addSolute(*a, kCa, 40);
    addSolute(*a, {"Mg", 2, 24.305, 21}, 12);
    auto b = addFeed(item, {{.sodium = 30}, 7, 25, 0.5F});
    addSolute(*b, kCl, 50);
    addSolute(*b, kCl, 30);                          // the same component twice: one slot
    addSolute(*b, {"K", 1, 39.1, 20}, 8);            // not in the template: left out
    item.CalWaterMixture();
    auto blend = item.WaterFed();
    // Ten solutes in each feed: the first feed is the template, in its order.
    ASSERT_EQ(blend->Impurities()->Count(), a->Impurities()->Count());
    EXPECT_EQ(blend->Impurities()->Item(8)->Component()->Short_Name(), "Cl");
    EXPECT_NEAR(concentrationOf(*blend, "Cl"), 0.5 * 100 + 0.5 * (50 + 30), 1e-9);
    EXPECT_NEAR(concentrationOf(*blend, "Ca"), 20, 1e-9);
    EXPECT_NEAR(concentrationOf(*blend, "Na"), 20, 1e-9);
    EXPECT_EQ(blend->fdSoluteIndex("K"), -1);
}

TEST(ChemBlend, RebalanceFailureLeavesTheMix) {
    cDREVProjItem item;
    for (double pH : {6.0, 8.0}) {
        auto feed = std::make_shared<cWater>();   // carbonate species but no borate
        addSolute(*feed, kH2CO3, 1);
        addSolute(*feed, kHCO3, 61);
        addSolute(*feed, kCO3, 1);
        feed->pH(pH);
        feed->Feeding_Fraction(0.5F);
        item.WaterFeeds()->Add(feed);
    }
    EXPECT_EQ(errorNumberOf([&] { item.CalWaterMixture(); }), drev::err::SubscriptOutOfRange);
    auto blend = item.WaterFed();
    EXPECT_EQ(blend->Impurities()->Count(), 3);
    EXPECT_NEAR(concentrationOf(*blend, "HCO3"), 61, 1e-9);
    // mixing pH of pH 6 and 8 in equal shares: d = 0.5 (1e-6 + 1e-8 − 1e-8 − 1e-6) = 0
    EXPECT_NEAR(blend->pH(), 7, 1e-9);
}

// The blend's temperature, which the Feed tab shows and a calculation's blend takes: the
// share-weighted mean, each share over the sum of the shares. Feeds that all hold one
// temperature give exactly it (the open gives every feed the case's temperature), so that
// an entered temperature survives any number of blends, whatever the shares (single or
// several feeds, shares adding up to the whole only within the open's tolerance, in °C or
// °F); different temperatures give their weighted mean, within them.
TEST(ChemBlend, TheTemperatureIsTheShareWeightedMeanAndAnEnteredOneStaysExact) {
    const std::vector<std::vector<float>> shareSets = {
        {1.0F}, {0.999F}, {1.0009F}, {0.9995F}, {0.5F, 0.4995F}, {0.3333F, 0.3333F, 0.3333F},
        {0.7F, 0.3F}, {0.1F, 0.2F, 0.7F}, {0.25F, 0.25F, 0.25F, 0.2495F}};
    for (const int unit : {1, 2})
        for (const auto& shares : shareSets)
            for (const double entered : {25.0, 24.975000321865082, 0.1, 77.3, 99.9}) {
                SCOPED_TRACE(::testing::Message() << shares.size() << " feeds from " << shares[0] << ", unit " << unit
                                                  << ", " << entered);
                cDREVProjItem item;
                item.WaterFed()->Temperature()->Unit_Index(static_cast<std::int16_t>(unit));
                for (float share : shares) addFeed(item, {{.sodium = 23}, 7, entered, share, unit});
                // Blended again and again, as opens, looks and calculations do.
                for (int again = 0; again < 5; ++again) {
                    EXPECT_EQ(item.BlendedFeedTemperature(), entered);
                    item.CalWaterMixture();
                    if (shares.size() > 1) EXPECT_EQ(item.WaterFed()->Temperature()->Value(), entered);
                    for (const auto& feed : *item.WaterFeeds())
                        feed->Temperature()->Value(item.BlendedFeedTemperature());
                }
            }
    // Different temperatures: their mean by share of the sum, within the lowest and highest.
    for (const auto& shares : shareSets) {
        if (shares.size() < 2) continue;
        cDREVProjItem item;
        item.WaterFed()->Temperature()->Unit_Index(1);
        double weighed = 0, sum = 0, t = 10;
        for (float share : shares) {
            addFeed(item, {{.sodium = 23}, 7, t, share, 1});
            weighed += double{share} * t;
            sum += share;
            t += 7.5;
        }
        const double blended = item.BlendedFeedTemperature();
        EXPECT_NEAR(blended, weighed / sum, 1e-12 * blended);
        EXPECT_GE(blended, 10);
        EXPECT_LE(blended, t - 7.5);
    }
}
