// Typing ions into the grid of the "Feed" tab (mg/l, ppm CaCO3, meq/l), the refresh that
// follows every edit, the grid's key rules, and closing the charge balance.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "drev/rules/water_chemistry/feed_chemistry.h"
#include "drev/rules/form/feed_controls.h"
#include "feed_tab_fixture.h"

namespace drev::rules::form::testing {
namespace {

using namespace ion_cells;

std::string twoDecimals(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

class IonGridEditTest : public FeedTabTest {
protected:
    // The brackish well water shown on the tab, calcium at 40.08 g/mol for hand values.
    void showBrackish(double pH = 7.6) {
        auto design = drev::test::brackishFeed();
        design.pH = pH;
        design.analysis.push_back({"Ba", 0.012});
        design.analysis.push_back({"SiO2", 20});
        open(caseOf(design));
        setMolarWeight(*feed(), "Ca", 40.08);
        showCase();
    }
    bool edit(const char* ion, int cellColumn, const std::string& text) {
        return form.feed().ionGrid().userEditsIonCell(row(ion), cellColumn, text);
    }
};

TEST_F(IonGridEditTest, CalciumTypedInMeqOrPpmIsStoredInMgPerLitre) {
    showBrackish();
    // 2 meq/l × 40.08 / 2 = 40.08 mg/l; 100 ppm CaCO3 × 40.08 / (50 × 2) = 40.08 mg/l.
    ASSERT_TRUE(edit("Ca", MeqL, "2"));
    EXPECT_NEAR(conc(*feed(), "Ca"), 40.08, 1e-9);
    setConc(*feed(), "Ca", 140);
    form.feed().ionGrid().LoadIonGrid(feed());
    ASSERT_TRUE(edit("Ca", PpmCaCO3, "100"));
    EXPECT_NEAR(conc(*feed(), "Ca"), 40.08, 1e-9);
    EXPECT_EQ(cell(row("Ca"), MgL), "40.080");
}

TEST_F(IonGridEditTest, BoronTypedAsBIsHeldAsBoricAcid) {
    showBrackish(7.0);
    ASSERT_TRUE(edit("H3BO3", MgL, "1"));
    // At a pH of 7 or less all boron is undissociated: 1 × 61.83 / 10.81 = 5.71970 mg/l.
    EXPECT_NEAR(conc(*feed(), "H3BO3"), 61.83 / 10.81, 1e-9);
    EXPECT_NEAR(conc(*feed(), "H3BO3"), 5.7197, 1e-4);
    EXPECT_EQ(conc(*feed(), "H2BO3"), 0.0);
    EXPECT_EQ(cell(row("H3BO3"), MgL), "1.000");
}

TEST_F(IonGridEditTest, ZeroCalciumIsHeldAtItsFloorAndZeroSodiumAtZero) {
    showBrackish();
    ASSERT_TRUE(edit("Ca", MgL, "0"));
    EXPECT_EQ(conc(*feed(), "Ca"), 1e-05);
    ASSERT_TRUE(edit("Na", MgL, "0"));
    EXPECT_EQ(conc(*feed(), "Na"), 0.0);
}

// The change test compares texts: a trace edit and a change in the third decimal are kept.
TEST_F(IonGridEditTest, EveryChangedMgTextIsStored) {
    showBrackish();
    EXPECT_EQ(cell(row("Ba"), MgL), "0.012");
    ASSERT_TRUE(edit("Ba", MgL, "0.014"));
    EXPECT_EQ(conc(*feed(), "Ba"), 0.014);
    EXPECT_EQ(cell(row("Ba"), MgL), "0.014");

    setConc(*feed(), "Na", 10.004);
    form.feed().ionGrid().LoadIonGrid(feed());
    ASSERT_TRUE(edit("Na", MgL, "10.001"));
    EXPECT_EQ(conc(*feed(), "Na"), 10.001);
    ASSERT_TRUE(edit("Na", MgL, "10.01"));
    EXPECT_EQ(conc(*feed(), "Na"), 10.01);
}

TEST_F(IonGridEditTest, UnchangedTextStoresNothing) {
    showBrackish();
    const double calcium = conc(*feed(), "Ca");
    const std::string ppm = cell(row("Ca"), PpmCaCO3);
    ASSERT_TRUE(edit("Ca", PpmCaCO3, "  " + ppm + " "));
    EXPECT_EQ(conc(*feed(), "Ca"), calcium);
    const std::string meq = cell(row("Ca"), MeqL);
    ASSERT_TRUE(edit("Ca", MeqL, meq + " "));
    EXPECT_EQ(conc(*feed(), "Ca"), calcium);
    // Another row's mg/l edit leaves calcium as it is too.
    ASSERT_TRUE(edit("Mg", MgL, "50"));
    EXPECT_EQ(conc(*feed(), "Ca"), calcium);
    EXPECT_EQ(conc(*feed(), "Mg"), 50.0);
}

TEST_F(IonGridEditTest, CarbonateIsNeverTakenFromTheMgColumn) {
    showBrackish();
    ASSERT_TRUE(edit("CO3", MgL, "99"));
    // The carbonate stays as the pH and the bicarbonate make it (about 1 mg/l at pH 7.6).
    EXPECT_LT(conc(*feed(), "CO3"), 5.0);
    EXPECT_EQ(conc(*feed(), "HCO3"), 280.0);
}

TEST_F(IonGridEditTest, CarbonateTypedInMeqRederivesTheCarbonateSystem) {
    showBrackish(9.0);
    const double bicarbonate = conc(*feed(), "HCO3");
    ASSERT_TRUE(edit("CO3", MeqL, "1"));
    // 1 meq/l × 60.0089 / 2 = 30.004 mg/l of CO3; bicarbonate follows from it at pH 9.
    EXPECT_NEAR(conc(*feed(), "CO3"), 30.004, 0.03 * 30.004);
    EXPECT_GT(std::fabs(conc(*feed(), "HCO3") - bicarbonate), 1.0);
    EXPECT_GT(feed()->Equi_CO2(), 0.0);
}

TEST_F(IonGridEditTest, RefreshAfterAnEditRebalancesReblendsAndShowsTheTab) {
    showBrackish();
    ASSERT_TRUE(edit("Na", MgL, "600"));
    EXPECT_TRUE(rules::state().ProjChanged);
    auto blend = item()->WaterFed();
    EXPECT_EQ(conc(*blend, "Na"), 600.0);
    EXPECT_EQ(cell(row("Na"), TotalConc), "600.00");
    EXPECT_EQ(cell(row("Na"), MgL), "600.000");
    // The feed is charge-balanced on Na/Cl: its balanced concentrations carry no net charge.
    EXPECT_NEAR(chargeSum(*feed(), true), 0.0, 1e-9);
    // The balance fields show the entered (unbalanced) totals.
    EXPECT_EQ(form.state.text(feed_tab::TotalCations), twoDecimals(feed()->TotalCations()));
    // TDS: the blend of one feed of share 1 is the feed's sum of solutes (H2CO3 excluded).
    double tds = 0.0;
    for (const auto& s : *feed()->Impurities())
        if (s->Component()->Short_Name() != "H2CO3") tds += s->Concentration()->Value();
    EXPECT_NEAR(blend->TDS()->Value(), tds, 1e-9);
    EXPECT_EQ(field(feed_tab::Tds), storage::FormatByMagnitude(tds));
    EXPECT_TRUE(form.ScalingFeedOK);
}

TEST_F(IonGridEditTest, TotalsAndHiddenColumnsTakeNoTyping) {
    showBrackish();
    const double sodium = conc(*feed(), "Na");
    EXPECT_FALSE(edit("Na", TotalConc, "5"));
    EXPECT_FALSE(edit("Na", Name, "x"));
    EXPECT_FALSE(edit("Na", ComponentId, "3"));
    form.feed().ionGrid().TDBGridIons_AfterColUpdate(12);
    EXPECT_EQ(conc(*feed(), "Na"), sodium);
    EXPECT_FALSE(rules::state().ProjChanged);
}

TEST_F(IonGridEditTest, TdsEntryLocksTheConcentrationColumns) {
    showBrackish();
    form.state.userSetValue(feed_tab::EnterSolutesBox, 0);
    EXPECT_FALSE(form.feed().ionGrid().ionCellEditable(row("Na"), MgL));
    EXPECT_FALSE(edit("Na", MgL, "5"));
}

struct KeyCase {
    int column;
    int key;
    bool refused;
};

class IonGridKeyTest : public FeedTabTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(IonGridKeyTest, OnlyKeysThatCanStartANumberOpenAConcentrationCell) {
    bool cancel = false;
    form.feed().ionGrid().TDBGridIons_BeforeColEdit(GetParam().column, GetParam().key, cancel);
    EXPECT_EQ(cancel, GetParam().refused);
}

INSTANTIATE_TEST_SUITE_P(Keys, IonGridKeyTest,
                         ::testing::Values(KeyCase{kMgLColumn, 'a', true}, KeyCase{kPpmColumn, 'Z', true},
                                           KeyCase{kMeqColumn, '/', true}, KeyCase{kMgLColumn, '5', false},
                                           KeyCase{kMgLColumn, '.', false}, KeyCase{kMeqColumn, '0', false},
                                           KeyCase{1, 'a', false}, KeyCase{12, 'a', false}));

TEST_F(IonGridEditTest, EnterMovesDownARow) {
    int key = 13;
    form.feed().ionGrid().TDBGridIons_KeyDown(key, 0);
    EXPECT_EQ(key, 40);
    key = 9;
    form.feed().ionGrid().TDBGridIons_KeyDown(key, 0);
    EXPECT_EQ(key, 9);
}

// ---------------------------------------------------------------- charge balance adjustment

class ChargeAdjustTest : public FeedTabTest {
protected:
    // Sodium (22.99 g/mol) and chloride with the given totals [meq/L], calcium 40.08 g/mol,
    // silica and boron beside them.
    void showNaCl(double cations, double anions) {
        open(caseOf(analysis({{"SiO2", 20}, {"H3BO3", 2}}, 7.0)));
        setMolarWeight(*feed(), "Na", 22.99);
        setMolarWeight(*feed(), "Ca", 40.08);
        setConc(*feed(), "Na", cations * 22.99);
        setConc(*feed(), "Cl", anions * solute(*feed(), "Cl")->Component()->WM()->Value());
        setConc(*feed(), "HCO3", 0);   // no trace carbonate: the totals are exactly the given ones
        setConc(*feed(), "CO3", 0);
        showCase();
    }
    void click(const NamedControl& button) { form.state.userClicked(button); }
};

TEST_F(ChargeAdjustTest, AddSodiumTakesUpTheAnionExcess) {
    showNaCl(2.0, 3.0);
    EXPECT_EQ(form.state.text(feed_tab::AddSodiumOrChloride), "Add Sodium");
    const double sodium = conc(*feed(), "Na");
    click(feed_tab::AddSodiumOrChloride);
    // 1 meq/l of sodium is 22.99 mg/l.
    EXPECT_NEAR(conc(*feed(), "Na") - sodium, 22.99, 1e-9);
    // The bicarbonate row is written from its cell (its floor); within that, balanced.
    EXPECT_NEAR(feed()->TotalCations(), feed()->TotalAnions(), 1e-6);
    EXPECT_TRUE(rules::state().ProjChanged);
    EXPECT_FALSE(visible(feed_tab::AddSodiumOrChloride));
}

TEST_F(ChargeAdjustTest, AddCalciumAddsHalfItsMolarWeightPerMeq) {
    showNaCl(2.0, 3.0);
    click(feed_tab::AddCalciumOrSulfate);
    EXPECT_NEAR(conc(*feed(), "Ca"), 40.08 / 2, 1e-6);
}

TEST_F(ChargeAdjustTest, CationExcessAddsChlorideOrSulfate) {
    showNaCl(3.0, 2.5);
    const double chloride = conc(*feed(), "Cl");
    click(feed_tab::AddSodiumOrChloride);
    EXPECT_NEAR(conc(*feed(), "Cl") - chloride, 0.5 * 35.453, 1e-6);

    showNaCl(3.0, 2.5);
    const double sulfate = conc(*feed(), "SO4");
    click(feed_tab::AddCalciumOrSulfate);
    EXPECT_NEAR(conc(*feed(), "SO4") - sulfate, 0.5 * 96.0626 / 2, 1e-6);
}

TEST_F(ChargeAdjustTest, EqualTotalsAddNothingButRefresh) {
    showNaCl(2.0, 2.0);
    const double chloride = conc(*feed(), "Cl"), sodium = conc(*feed(), "Na");
    ASSERT_NEAR(feed()->TotalCations(), feed()->TotalAnions(), 1e-12);
    click(feed_tab::AddSodiumOrChloride);
    EXPECT_NEAR(conc(*feed(), "Cl"), chloride, 1e-9);
    EXPECT_NEAR(conc(*feed(), "Na"), sodium, 1e-9);
    EXPECT_TRUE(rules::state().ProjChanged);
}

TEST_F(ChargeAdjustTest, ScalingCationsOrAnionsLeavesTheOthersAlone) {
    open(caseOf(drev::test::brackishFeed()));
    showCase();
    const double cations = feed()->TotalCations(), anions = feed()->TotalAnions();
    const double calcium = conc(*feed(), "Ca"), sodium = conc(*feed(), "Na"), chloride = conc(*feed(), "Cl");
    const double silica = conc(*feed(), "SiO2");
    click(feed_tab::AdjustCations);   // Adjust Cations: every cation × anions / cations
    EXPECT_NEAR(conc(*feed(), "Ca"), calcium * anions / cations, 1e-9);
    EXPECT_NEAR(conc(*feed(), "Na"), sodium * anions / cations, 1e-9);
    EXPECT_EQ(conc(*feed(), "Cl"), chloride);
    EXPECT_EQ(conc(*feed(), "SiO2"), silica);

    open(caseOf(drev::test::brackishFeed()));
    showCase();
    click(feed_tab::AdjustAnions);   // Adjust Anions: every anion × cations / anions
    EXPECT_NEAR(conc(*feed(), "Cl"), chloride * cations / anions, 1e-9);
    EXPECT_EQ(conc(*feed(), "Ca"), calcium);
}

TEST_F(ChargeAdjustTest, AdjustAllIonsMovesBothTotalsToTheirMeanWithTheUnchargedSolutes) {
    auto design = drev::test::brackishFeed();
    design.analysis.push_back({"SiO2", 20});
    design.analysis.push_back({"H3BO3", 2});
    design.pH = 7.0;
    open(caseOf(design));
    showCase();
    const double cations = feed()->TotalCations(), anions = feed()->TotalAnions();
    const double mean = (cations + anions) / 2;
    const double calcium = conc(*feed(), "Ca"), chloride = conc(*feed(), "Cl");
    const double boricAcid = conc(*feed(), "H3BO3"), borate = conc(*feed(), "H2BO3");
    ASSERT_NE(mean / cations, 1.0) << "a feed out of balance";
    click(feed_tab::AdjustAllIons);
    EXPECT_NEAR(conc(*feed(), "Ca"), calcium * mean / cations, 1e-9);
    EXPECT_NEAR(conc(*feed(), "Cl"), chloride * mean / anions, 1e-9);
    // Uncharged solutes go with the cations: silica, and boric acid (borate, an anion,
    // with the anions); the boron row then writes the total back to three decimals of B.
    EXPECT_NEAR(conc(*feed(), "SiO2"), 20.0 * mean / cations, 1e-9);
    EXPECT_NEAR(conc(*feed(), "H3BO3") + conc(*feed(), "H2BO3"),
                boricAcid * mean / cations + borate * mean / anions, 0.0005 * 61.83 / 10.81);
}

}  // namespace
}  // namespace drev::rules::form::testing
