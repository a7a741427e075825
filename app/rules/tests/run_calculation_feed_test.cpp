// The calculation feed: which water the engine gets as the system feed, with which
// chemistry, the acid dose, and boron for membranes without boron data.
#include <cmath>

#include "drev/rules/water_chemistry/feed_scaling.h"
#include "drev/rules/run/boron_check.h"
#include "own_b_values.h"
#include "run_calculation_test_support.h"

namespace drev::rules::testing {
namespace {

using integration::brackishDesign;
using integration::seawaterDesign;

double concentrationOf(cWater& water, const char* solute) {
    const std::int16_t at = water.fdSoluteIndex(solute);
    EXPECT_GE(at, 1) << solute;
    return at < 1 ? 0.0 : water.Impurities()->Item(at)->Concentration()->Value();
}

// The B value of boric acid against the sodium reference solution set to 0 in the
// membranes of the pass's first stage: the system has a membrane without boron data.
void dropBoronData(cSystemPass& pass) {
    for (const auto& element : *pass.Stages()->Item(1)->PressureVessels()->PV()->Elements())
        ASSERT_TRUE(setOwnSodiumBValue(*element->Membrane(), "H3BO3", 0)) << "the configured membrane lists boric acid";
}

// Charge balance of the balanced concentrations: it closes to rounding, 1e-6 of the cations.
void expectBalanced(cWater& water, const std::string& label) {
    using namespace drev::test::conservation;
    expectElectroneutral(waterOf(water, Reading::Balanced), label, 1e-6);
}

class CalculationFeed : public CalculationRunTest {
protected:
    void prepare(const std::shared_ptr<cDREVProject>& p, int feedSource) {
        bool boronRemoved = false;
        PrepareCalculationFeed(p, 1, feedSource, {"Na", "Cl"}, boronRemoved);
        boronRemoved_ = boronRemoved;
    }
    bool boronRemoved_ = false;
};

TEST_F(CalculationFeed, RawFeedEnteredAsIonsIsBalancedBlendedAndIndexed) {
    auto p = projectOf(seawaterDesign());
    auto item = p->Proj_Cases()->Item(1);
    item->ScalingType(1);
    item->AcidAdded()->Value(12.5);
    prepare(p, 0);

    EXPECT_EQ(item->AcidAdded()->Value(), 0) << "the raw feed has no dosing chemical";
    expectBalanced(*item->WaterFeeds()->Item(1), "feed water");
    auto blend = item->WaterFed();
    expectBalanced(*blend, "blend");
    // Standard seawater: 412 mg/L calcium, 105 mg/L bicarbonate and 14 mg/L carbonate at
    // pH 8.1 is supersaturated with calcium carbonate (LSI about +0.6 to +1 at 25 °C).
    EXPECT_GT(blend->Lsi(), 0.3);
    EXPECT_LT(blend->Lsi(), 1.5);
    EXPECT_NE(blend->StiffDavis(), 0);
    EXPECT_EQ(blend->SaturatedChems()->Count(), 6);
    EXPECT_FALSE(boronRemoved_);
    EXPECT_NEAR(concentrationOf(*blend, "H3BO3") + concentrationOf(*blend, "H2BO3"), 25.7, 0.5)
        << "the membrane has boron data: the boron stays (as boric acid and borate)";

    // The system feed takes the blend's balanced concentrations as its own; the first
    // pass's feed takes the system feed.
    auto systemFeed = item->System()->feed_stream();
    auto passFeed = passOf(p)->feed_stream();
    EXPECT_EQ(systemFeed->pH(), blend->pH());
    // Its TDS, indices and saturations are its own: the chloride the balance adds raises
    // its TDS, which moves the LSI's TDS term by 0.05 log10 of the ratio (well below 1e-3),
    // and its ionic strength, which raises the sulfates' solubility.
    const double chlorideAdded = concentrationOf(*systemFeed, "Cl") - concentrationOf(*blend, "Cl");
    EXPECT_NEAR(systemFeed->TDS()->Value(), blend->TDS()->Value() + chlorideAdded, 1e-9 * blend->TDS()->Value());
    EXPECT_NE(systemFeed->Lsi(), blend->Lsi());
    EXPECT_NEAR(systemFeed->Lsi(), blend->Lsi(), 1e-3);
    ASSERT_EQ(systemFeed->SaturatedChems()->Count(), 6);
    EXPECT_LT(systemFeed->SaturatedChems()->Item(1)->Equiv_Conc()->Value(),
              blend->SaturatedChems()->Item(1)->Equiv_Conc()->Value())
        << systemFeed->SaturatedChems()->Item(1)->Component()->Short_Name();
    for (const char* ion : {"Na", "Cl", "Ca", "HCO3", "H3BO3"}) {
        const std::int16_t at = blend->fdSoluteIndex(ion);
        EXPECT_EQ(systemFeed->Impurities()->Item(at)->Concentration()->Value(),
                  blend->Impurities()->Item(at)->Balance_Conc()->Value())
            << ion;
        EXPECT_EQ(passFeed->Impurities()->Item(at)->Concentration()->Value(),
                  systemFeed->Impurities()->Item(at)->Concentration()->Value())
            << ion;
    }
    // Seawater's major ions lack 0.1 meq/L of anions: the balance adds chloride.
    EXPECT_GT(concentrationOf(*systemFeed, "Cl"), concentrationOf(*blend, "Cl"));
    EXPECT_EQ(passFeed->pH(), blend->pH());
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(CalculationFeed, RawFeedGivenAsTdsHasNoBoronCheckAndNoIndices) {
    auto p = projectOf(seawaterDesign());
    auto item = p->Proj_Cases()->Item(1);
    dropBoronData(*passOf(p));
    item->EnterIons(false);
    item->CalWaterMixture();   // the blend the feed tab holds
    auto blend = item->WaterFed();
    blend->Lsi(-9);
    blend->StiffDavis(-9);
    item->AcidAdded()->Value(3);
    prepare(p, 2);

    EXPECT_EQ(item->AcidAdded()->Value(), 0);
    EXPECT_EQ(blend->Lsi(), -9) << "no index on this path";
    EXPECT_EQ(blend->StiffDavis(), -9);
    EXPECT_EQ(blend->SaturatedChems()->Count(), 0);
    EXPECT_FALSE(boronRemoved_);
    EXPECT_TRUE(prompts.messages.empty()) << "no boron notice";
    EXPECT_GT(concentrationOf(*blend, "H3BO3") + concentrationOf(*blend, "H2BO3"), 20);
    expectBalanced(*blend, "blend");
    EXPECT_EQ(concentrationOf(*item->System()->feed_stream(), "Na"), concentrationOf(*blend, "Na"));
}

TEST_F(CalculationFeed, AdjustedFeedKeepsTheDoseOfAScalingChoice) {
    struct Case {
        std::int16_t scalingType;
        double acidAfter;
    };
    for (const Case& c : {Case{0, 0.0}, Case{1, 12.5}, Case{2, 12.5}}) {
        auto p = projectOf(brackishDesign());
        auto item = p->Proj_Cases()->Item(1);
        item->CalWaterMixture();
        auto blend = item->WaterFed();
        auto adjusted = item->Fed_Adjusted();
        item->CpWaterData(blend, adjusted, true);
        adjusted->pH(6.9);   // the scaling tab's acid-dosed feed
        item->ScalingType(c.scalingType);
        item->AcidAdded()->Value(12.5);
        prepare(p, kAdjustedFeedSource);

        EXPECT_EQ(item->AcidAdded()->Value(), c.acidAfter) << c.scalingType;
        expectBalanced(*adjusted, "adjusted feed");
        EXPECT_EQ(item->System()->feed_stream()->pH(), adjusted->pH()) << c.scalingType;
        EXPECT_EQ(passOf(p)->feed_stream()->pH(), adjusted->pH()) << c.scalingType;
        EXPECT_EQ(concentrationOf(*item->System()->feed_stream(), "HCO3"), concentrationOf(*adjusted, "HCO3"));
        EXPECT_TRUE(prompts.messages.empty());
    }
}

TEST_F(CalculationFeed, AdjustedFeedWithoutBoronDataTakesBoronOutOfBothFeedsAndSaysSoOnce) {
    auto p = projectOf(seawaterDesign());
    auto item = p->Proj_Cases()->Item(1);
    dropBoronData(*passOf(p));
    item->CalWaterMixture();
    auto blend = item->WaterFed();
    auto adjusted = item->Fed_Adjusted();
    item->CpWaterData(blend, adjusted, true);
    prepare(p, kAdjustedFeedSource);

    EXPECT_TRUE(boronRemoved_);
    for (auto water : {adjusted, blend, item->System()->feed_stream()})
        EXPECT_EQ(concentrationOf(*water, "H3BO3") + concentrationOf(*water, "H2BO3"), 0);
    ASSERT_EQ(prompts.messages.size(), 1U);
    EXPECT_EQ(prompts.messages[0].title, kBoronMessageTitle);
    EXPECT_EQ(prompts.messages[0].text, kBoronIgnoredMessage);
}

TEST_F(CalculationFeed, RunWithoutBoronDataSaysSoOnceAndTheBlendGetsItsBoronBack) {
    auto p = projectOf(seawaterDesign());
    auto item = p->Proj_Cases()->Item(1);
    dropBoronData(*passOf(p));
    ASSERT_TRUE(CalculateCase(request(p)));

    ASSERT_EQ(prompts.messages.size(), 1U);
    EXPECT_EQ(prompts.messages[0].text, kBoronIgnoredMessage);
    // The engine calculated without boron …
    for (auto water : {item->System()->feed_stream(), passOf(p)->permeate_stream(), passOf(p)->Concentrate_Stream()})
        EXPECT_EQ(concentrationOf(*water, "H3BO3") + concentrationOf(*water, "H2BO3"), 0);
    // … and the blend of the feed waters holds its 25.7 mg/L of boric acid again, for the
    // next scaling calculation.
    EXPECT_NEAR(concentrationOf(*item->WaterFed(), "H3BO3") + concentrationOf(*item->WaterFed(), "H2BO3"), 25.7, 0.5);
}

TEST_F(CalculationFeed, FailedRunGivesTheBlendItsBoronBackToo) {
    auto p = projectOf(seawaterDesign());
    dropBoronData(*passOf(p));
    ScopedFailingEngine failing;
    EXPECT_FALSE(CalculateCase(request(p)));
    auto blend = p->Proj_Cases()->Item(1)->WaterFed();
    EXPECT_NEAR(concentrationOf(*blend, "H3BO3") + concentrationOf(*blend, "H2BO3"), 25.7, 0.5);
    ASSERT_EQ(prompts.messages.size(), 2U);
    EXPECT_EQ(prompts.messages[0].text, kBoronIgnoredMessage);
    EXPECT_EQ(prompts.messages[1].text, kEngineFailureTold);
}

TEST_F(CalculationFeed, BoosterInTheFirstStageTakesThePassPumpPressure) {
    auto p = twoPassProject(brackishDesign());
    passOf(p, 1)->Stages()->Item(1)->BoosterPump()->Pressure()->Value(0);
    passOf(p, 2)->Stages()->Item(1)->BoosterPump()->Pressure()->Value(20);
    const double firstPump = passOf(p, 1)->Pump()->Pressure()->Value();
    ASSERT_GT(firstPump, 0);
    ScopedFailingEngine failing;
    auto item = p->Proj_Cases()->Item(1);
    xml::Document results;
    EXPECT_THROW(CalculateSystem(item, results), Error);
    EXPECT_EQ(passOf(p, 1)->Pump()->Pressure()->Value(), firstPump) << "a booster pressure of 0 changes nothing";
    EXPECT_EQ(passOf(p, 2)->Pump()->Pressure()->Value(), 0);
    // The network and the stream identifiers were built for the bridge.
    EXPECT_EQ(item->System()->feed_stream()->ID(), 1);
    EXPECT_GE(passOf(p, 1)->Convergences()->Count(), 1);
}

}  // namespace
}  // namespace drev::rules::testing
