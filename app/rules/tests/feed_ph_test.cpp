// A feed's pH on the "Feed" tab: the carbonate species and the boron split it decides,
// the feed-pH field, and the pH going back when the speciation fails.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "drev/rules/water_chemistry/feed_chemistry.h"
#include "drev/rules/form/feed_controls.h"
#include "feed_tab_fixture.h"

namespace drev::rules::form::testing {
namespace {

// A speciation whose arithmetic has no finite result, as the engineer is told it.
constexpr const char* kValuesNotCalculated =
    "The carbonate and boron of the feed could not be worked out at its pH: DREV failed, on values it cannot "
    "calculate with. The log file keeps its details.";

class FeedPHTest : public FeedTabTest {
protected:
    // A water of the case with the given ions, its equivalents computed (the carbonate
    // system works on them).
    std::shared_ptr<cWater> water(std::vector<drev::test::FeedIon> ions, double pH = 7.5) {
        open(caseOf(analysis(std::move(ions), pH)));
        auto w = feed();
        w->CalBalancedConc(CalBase::IonicConc, "Na", "Cl");
        return w;
    }
    static double boron(cWater& w) { return conc(w, "H3BO3") + conc(w, "H2BO3"); }
};

TEST_F(FeedPHTest, NoWaterChangesNothing) {
    open(caseOf(drev::test::brackishFeed()));
    EXPECT_FALSE(form.feed().feedPH().SetWaterPH(nullptr, 8.0));
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_FALSE(rules::state().ProjChanged);
}

TEST_F(FeedPHTest, WaterWithoutCarbonateKeepsTheNewPHAndSplitsItsBoron) {
    auto w = water({{"Na", 100}, {"Cl", 154}, {"H3BO3", 5}});
    setConc(*w, "HCO3", 0);
    setConc(*w, "CO3", 9e-7);   // below the 1e-6 mg/l trace level: absent
    form.state.setText(feed_tab::Tds, "unchanged");
    EXPECT_FALSE(form.feed().feedPH().SetWaterPH(w, 9.5));
    EXPECT_EQ(w->pH(), 9.5);
    // Split at pH 9.5 (above the pKa of boric acid, about 9.2): more borate than acid.
    EXPECT_GT(conc(*w, "H2BO3"), conc(*w, "H3BO3"));
    EXPECT_NEAR(boron(*w), 5.0, 1e-12);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_FALSE(rules::state().ProjChanged);
    EXPECT_EQ(field(feed_tab::Tds), "unchanged");   // no refresh
}

// The carbonate system is re-derived from the species held fixed: CO3 at or above pH 10.5
// when both are present, HCO3 below; the other one changes.
struct BasisCase {
    double pH, carbonate, bicarbonate;
    bool fromCarbonate;
};

class CarbonateBasisTest : public FeedPHTest, public ::testing::WithParamInterface<BasisCase> {};

TEST_P(CarbonateBasisTest, KeepsTheSpeciesItDerivesFrom) {
    const BasisCase& c = GetParam();
    auto w = water({{"Na", 100}, {"Cl", 100}, {"HCO3", c.bicarbonate}, {"CO3", c.carbonate}});
    setConc(*w, "HCO3", c.bicarbonate);
    setConc(*w, "CO3", c.carbonate);
    w->CalBalancedConc(CalBase::IonicConc, "", "");
    ASSERT_TRUE(form.feed().feedPH().SetWaterPH(w, c.pH));
    if (c.fromCarbonate) {
        EXPECT_EQ(conc(*w, "CO3"), c.carbonate);
        EXPECT_NE(conc(*w, "HCO3"), c.bicarbonate);
    } else {
        EXPECT_EQ(conc(*w, "HCO3"), c.bicarbonate);
        EXPECT_NE(conc(*w, "CO3"), c.carbonate);
    }
}

INSTANTIATE_TEST_SUITE_P(Bases, CarbonateBasisTest,
                         ::testing::Values(BasisCase{10.5, 10, 100, true}, BasisCase{10.49, 10, 100, false},
                                           BasisCase{8.0, 1e-6, 100, false},   // CO3 at its trace level
                                           BasisCase{8.0, 10, 1e-6, true}));   // HCO3 at its trace level

TEST_F(FeedPHTest, FailedCarbonateReportsItKeepsTheOldPHAndStillSplitsBoron) {
    auto w = water({{"Na", 100}, {"Cl", 100}, {"HCO3", 100}, {"H3BO3", 5}});
    // A temperature at absolute zero: the carbonic constants cannot be formed.
    w->Temperature()->Value(-273.16);
    setConc(*w, "H2BO3", 1);   // 6 mg/l of boron as H3BO3 in all
    EXPECT_FALSE(form.feed().feedPH().SetWaterPH(w, 6.5));
    ASSERT_EQ(prompts.messages.size(), 1U);
    // What failed, on values it cannot calculate with: not the arithmetic's own words.
    EXPECT_EQ(prompts.messages[0].text, kValuesNotCalculated);
    EXPECT_EQ(w->pH(), 7.5);
    // Split at the new pH 6.5: all boron undissociated.
    EXPECT_NEAR(conc(*w, "H3BO3"), 6.0, 1e-12);
    EXPECT_EQ(conc(*w, "H2BO3"), 0.0);
    EXPECT_FALSE(rules::state().ProjChanged);
}

TEST_F(FeedPHTest, WaterWithoutBoronSolutesReportsTheSplitOnce) {
    auto w = water({{"Na", 100}, {"Cl", 100}, {"HCO3", 100}});
    w->Impurities()->Remove(w->fdSoluteIndex("H2BO3"));
    EXPECT_FALSE(form.feed().feedPH().SetWaterPH(w, 8.0));
    ASSERT_EQ(prompts.messages.size(), 1U);
    // "Subscript out of range" is a fault of the program: told as such, its details logged.
    EXPECT_EQ(prompts.messages[0].text, "The carbonate and boron of the feed could not be worked out at its pH: DREV "
                                        "failed, on a fault of its own. The log file keeps its details.");
}

TEST_F(FeedPHTest, BoronSplitKeepsItsTotal) {
    auto w = water({{"Na", 100}, {"Cl", 100}, {"HCO3", 100}, {"H3BO3", 4}});
    setConc(*w, "H2BO3", 2);
    ASSERT_TRUE(form.feed().feedPH().SetWaterPH(w, 7.0));
    EXPECT_NEAR(conc(*w, "H3BO3"), 6.0, 1e-12);   // pH 7 or less: no borate
    EXPECT_EQ(conc(*w, "H2BO3"), 0.0);
    ASSERT_TRUE(form.feed().feedPH().SetWaterPH(w, 9.0));
    EXPECT_GT(conc(*w, "H2BO3"), 0.0);
    EXPECT_NEAR(boron(*w), 6.0, 1e-12);
}

TEST_F(FeedPHTest, SuccessfulPHBalancesMarksChangedAndShowsTheWholeTDS) {
    open(caseOf(drev::test::brackishFeed()));
    ASSERT_TRUE(form.feed().feedPH().SetWaterPH(feed(), 8.0));
    EXPECT_TRUE(rules::state().ProjChanged);
    EXPECT_EQ(feed()->pH(), 8.0);
    double tds = 0.0;
    for (const auto& s : *feed()->Impurities())
        if (s->Component()->Short_Name() != "H2CO3") tds += s->Concentration()->Value();
    EXPECT_EQ(field(feed_tab::Tds), std::to_string(std::lround(tds)));
    EXPECT_NEAR(chargeSum(*feed(), true), 0.0, 1e-9);   // balanced on Na/Cl
}

// ---------------------------------------------------------------- the feed-pH field

class FeedPHFieldTest : public FeedPHTest {
protected:
    void show(const drev::test::FeedDesign& design) {
        open(caseOf(design));
        showCase();
    }
    bool typeAndLeave(const std::string& text) {
        form.state.userTyped(feed_tab::FeedPH, text);
        return form.state.userLeaves(feed_tab::FeedPH);
    }
};

TEST_F(FeedPHFieldTest, OnlyAPHStrictlyBetween0And14IsTaken) {
    show(drev::test::brackishFeed());
    for (const char* text : {"14", "0", "-1", "99"}) {
        EXPECT_TRUE(typeAndLeave(text));
        EXPECT_EQ(field(feed_tab::FeedPH), "7.6") << text;
        EXPECT_EQ(feed()->pH(), 7.6) << text;
    }
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_TRUE(typeAndLeave("13.99"));
    EXPECT_EQ(feed()->pH(), 13.99);
}

TEST_F(FeedPHFieldTest, ValidPHRespeciatesReblendsAndShowsTheBlend) {
    show(drev::test::brackishFeed());
    const double carbonate = conc(*feed(), "CO3");
    EXPECT_TRUE(typeAndLeave("8.2"));
    EXPECT_EQ(feed()->pH(), 8.2);
    EXPECT_GT(conc(*feed(), "CO3"), carbonate);   // more carbonate at a higher pH
    EXPECT_EQ(item()->WaterFed()->pH(), 8.2);      // one feed: the blend takes its pH
    EXPECT_EQ(item()->Fed_Adjusted()->pH(), 8.2);
    EXPECT_EQ(field(feed_tab::BlendedPH), "8.2");
    EXPECT_TRUE(form.ScalingFeedOK);
}

// The blend's TDS is the sum of its solutes at the new pH (its carbonate and borate
// species change with the pH), not the TDS it had at the pH held before.
TEST_F(FeedPHFieldTest, ValidPHGivesTheBlendTheTdsOfItsNewSpecies) {
    show(drev::test::brackishFeed());
    auto blend = item()->WaterFed();
    const double before = blend->TDS()->Value();
    EXPECT_TRUE(typeAndLeave("8.6"));
    // Every solute but the dissolved CO2 (H2CO3).
    const std::int16_t carbonicAcid = blend->fdSoluteIndex("H2CO3");
    double solutes = 0.0;
    std::int16_t position = 0;
    for (const auto& solute : *blend->Impurities())
        if (++position != carbonicAcid) solutes += solute->Concentration()->Value();
    EXPECT_NEAR(blend->TDS()->Value(), solutes, 1e-9 * solutes);
    EXPECT_GT(std::abs(blend->TDS()->Value() - before), 0.01) << "the species at pH 8.6 weigh differently";
}

TEST_F(FeedPHFieldTest, UnchangedPHDoesNotRespeciate) {
    show(drev::test::brackishFeed());
    const double carbonate = conc(*feed(), "CO3");
    EXPECT_TRUE(typeAndLeave("7.60"));
    EXPECT_EQ(conc(*feed(), "CO3"), carbonate);
}

TEST_F(FeedPHFieldTest, EnterAppliesThePHAndMovesOn) {
    show(drev::test::brackishFeed());
    form.state.userTyped(feed_tab::FeedPH, "8");
    EXPECT_EQ(form.state.userKey(feed_tab::FeedPH, 13), 13);   // the focus moves on
    EXPECT_EQ(feed()->pH(), 8.0);
    form.state.userTyped(feed_tab::FeedPH, "eight");
    EXPECT_EQ(form.state.userKey(feed_tab::FeedPH, 13), 0);    // not a number: the focus stays
}

// A failing speciation gives the pH held before the entry back, with its carbonate, the
// blend and the field.
TEST_F(FeedPHFieldTest, FailedPHGoesBackToThePHHeldBefore) {
    auto design = drev::test::brackishFeed();
    open(caseOf(design));
    feed()->Impurities()->Remove(feed()->fdSoluteIndex("H2BO3"));   // the boron split fails
    showCase();
    const double carbonate = conc(*feed(), "CO3");
    EXPECT_TRUE(typeAndLeave("8.5"));
    ASSERT_EQ(prompts.messages.size(), 1U);
    EXPECT_EQ(feed()->pH(), 7.6);
    EXPECT_EQ(item()->WaterFed()->pH(), 7.6);
    EXPECT_EQ(field(feed_tab::FeedPH), "7.6");
    // The carbonate is derived at 7.6 again (the trace floor became the equilibrium value).
    EXPECT_LT(conc(*feed(), "CO3"), 2.0);
    EXPECT_NE(conc(*feed(), "CO3"), carbonate);
}

// The boron split fails at the new pH and the old pH comes back with its split. The charge
// balance of the split closes an anion excess with the balance cation, here silica, which
// carries no charge: at pH 8.0 the water has a cation excess (Na 2.5 against Cl 1.0 and
// HCO3 1.0 meq/L, closed with chloride); at pH 10.4 the carbonate derived from the
// bicarbonate (CO3/HCO3 = 10^(10.4 − pK2) ≈ 1.3) turns it into an anion excess.
TEST_F(FeedPHFieldTest, FailedPHGoesBackWithTheBoronSplitOfThePHHeldBefore) {
    show(analysis({{"Na", 57.474}, {"Cl", 35.453}, {"HCO3", 61.017}, {"H3BO3", 6}}, 8.0));
    form.BalanceCation = "SiO2";
    form.BalanceAnion = "Cl";
    setConc(*feed(), "H3BO3", 6);   // all boron as boric acid: not the split of pH 8.0
    setConc(*feed(), "H2BO3", 0);

    EXPECT_TRUE(typeAndLeave("10.4"));
    ASSERT_EQ(prompts.messages.size(), 1U);
    EXPECT_EQ(prompts.messages[0].text, kValuesNotCalculated);
    EXPECT_EQ(feed()->pH(), 8.0);
    EXPECT_EQ(field(feed_tab::FeedPH), "8");
    // Split at pH 8.0 again: pKa of boric acid 9.197 at 25 °C and an ionic strength of
    // 0.0023 mol/L (the fit gives 9.242 at zero ionic strength, less 0.046 for the
    // activities), so 1 / (1 + 10^(8.0 − 9.197)) = 0.9402 of the 6 mg/L stay boric acid.
    // The tolerance covers the ionic strength to ±0.1 meq/L of charge.
    EXPECT_NEAR(conc(*feed(), "H3BO3"), 5.6413, 0.002);
    EXPECT_NEAR(conc(*feed(), "H2BO3"), 0.3587, 0.002);
    EXPECT_NEAR(conc(*feed(), "H3BO3") + conc(*feed(), "H2BO3"), 6.0, 1e-12);
    // The carbonate of pH 8.0 again: CO3 / HCO3 = 10^(8.0 − pK2) ≈ 0.005 in moles.
    EXPECT_LT(conc(*feed(), "CO3") / 60.009, 0.01 * conc(*feed(), "HCO3") / 61.017);
}

TEST_F(FeedPHFieldTest, FeedWithoutCarbonateKeepsTheNewPH) {
    auto design = analysis({{"Na", 100}, {"Cl", 154}});
    open(caseOf(design));
    setConc(*feed(), "HCO3", 0);
    setConc(*feed(), "CO3", 0);
    showCase();
    EXPECT_TRUE(typeAndLeave("8.5"));
    EXPECT_EQ(feed()->pH(), 8.5);
    EXPECT_EQ(field(feed_tab::FeedPH), "8.5");
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(FeedPHFieldTest, TdsEntryStoresThePHInTheFeedAndTheBlend) {
    show(drev::test::brackishFeed());
    form.state.userSetValue(feed_tab::EnterSolutesBox, 0);
    form.state.setVisible(feed_tab::FeedPH, true);
    EXPECT_TRUE(typeAndLeave("6.9"));
    EXPECT_EQ(feed()->pH(), 6.9);
    EXPECT_EQ(item()->WaterFed()->pH(), 6.9);
}

}  // namespace
}  // namespace drev::rules::form::testing
