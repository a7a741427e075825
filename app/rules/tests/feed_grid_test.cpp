// The ion grid of the "Feed" tab: its columns and rows, the mg/l, ppm CaCO3 and meq/l
// texts of each ion, the blend's totals column and the charge balance display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drev/rules/form/feed_controls.h"
#include "feed_tab_fixture.h"

namespace drev::rules::form::testing {
namespace {

using namespace ion_cells;

// Checks the texts, locks and buttons the tab shows for a known water. A test opens a case through
// the fixture, overwrites concentrations, molar weights or units on the live feed or blend, calls
// LoadIonGrid or ShowChargeBalance itself, and then reads the result back from the grid and the
// form's state. That order matters, because the cells are compared as they stood after the latest
// load. The feed normally supplies the mg/l, ppm and meq/l cells, while the totals column comes
// from the case's blend, so some tests make the two differ to show which one was used.
class IonGridTest : public FeedTabTest {};

// ---------------------------------------------------------------- ion table values

struct TableCase {
    // Expected cells are compared as strings, so the number of decimals is as much part of a case
    // as the value.
    const char* ion;
    double mgL;
    const char* mg;
    const char* ppm;
    const char* meq;
};

class IonTableValuesTest : public FeedTabTest, public ::testing::WithParamInterface<TableCase> {};

// Sodium with a molar weight of 22.99 g/mol and charge 1: meq/l = mg/l / 22.99,
// ppm CaCO3 = mg/l × 50 / 22.99 (hand calculation); silica is uncharged.
TEST_P(IonTableValuesTest, ShowsEachIonInItsThreeUnits) {
    const TableCase& c = GetParam();
    open(caseOf(analysis({{"Na", 10}, {"Cl", 15}})));
    setMolarWeight(*feed(), "Na", 22.99);
    // Set after opening the case, so the exact amount under test, even 0.00005, is what the load
    // below turns into text.
    setConc(*feed(), c.ion, c.mgL);
    form.feed().ionGrid().LoadIonGrid(feed());
    const int r = row(c.ion);
    EXPECT_EQ(cell(r, MgL), c.mg);
    EXPECT_EQ(cell(r, PpmCaCO3), c.ppm);
    EXPECT_EQ(cell(r, MeqL), c.meq);
}

INSTANTIATE_TEST_SUITE_P(
    Ions, IonTableValuesTest,
    ::testing::Values(TableCase{"Na", 46, "46.000", "100.043", "2.001"},     // 2.00087 meq/l, 100.0435 ppm
                      TableCase{"Na", 22.99, "23.000", "50.000", "1.000"},   // exactly 1 meq/l: rounded row
                      TableCase{"Na", 0, "0.000", "0.000", "0.000"},
                      TableCase{"Na", 0.00005, "0.000", "0.00011", "0.00000"},   // 0.000109 ppm, 2.2e-6 meq
                      TableCase{"Na", 0.05, "0.050", "0.109", "0.0022"},         // 0.1087 ppm, 0.00217 meq
                      TableCase{"SiO2", 0.0004, "0.000", "n.a.", "n.a."},
                      TableCase{"SiO2", 0.05, "0.050", "n.a.", "n.a."},
                      TableCase{"SiO2", 12.5, "12.500", "n.a.", "n.a."}));

TEST_F(IonGridTest, BoronRowShowsTotalBoronAsB) {
    open(caseOf(analysis({{"Na", 10}, {"Cl", 15}})));
    // 4 + 2 mg/L held as H3BO3 = 6 × 10.81 / 61.83 = 1.04900 mg/L of B.
    setConc(*feed(), "H3BO3", 4);
    // Borate must be counted too: from the boric acid alone the row would read 4 × 10.81 / 61.83 =
    // 0.699.
    setConc(*feed(), "H2BO3", 2);
    form.feed().ionGrid().LoadIonGrid(feed());
    const int r = row("H3BO3");
    EXPECT_EQ(cell(r, Name), "Boron (B)");
    EXPECT_EQ(cell(r, MgL), "1.049");
    EXPECT_EQ(cell(r, PpmCaCO3), "n.a.");
    EXPECT_EQ(cell(r, MeqL), "n.a.");
    EXPECT_EQ(cell(r, TotalConc), "n.a.");
}

// ---------------------------------------------------------------- layout

TEST_F(IonGridTest, ShowsFiveColumnsWithTheIonsConstantsHidden) {
    open(caseOf(drev::test::brackishFeed()));
    // Fixes the weight so that the equivalent weight below is exactly 20.04; the grid has to be
    // loaded again to pick it up.
    setMolarWeight(*feed(), "Ca", 40.08);
    form.feed().ionGrid().LoadIonGrid(feed());

    std::vector<std::string> shown;
    for (const IonColumn& column : form.feed().ionGrid().ionColumns())
        if (column.shown) shown.push_back(column.caption);
    EXPECT_EQ(shown, (std::vector<std::string>{"Ions", "mg/l", "ppm CaCO3", "meq/l", "Total Conc. (mg/l)"}));
    // ionColumns() counts from 0, whereas cell columns such as MgL count from 1, so the same
    // column has two different numbers.
    EXPECT_TRUE(form.feed().ionGrid().ionColumns()[1].bold);
    EXPECT_EQ(form.state.grid("TDBGridIons").captions[MgL], "mg/l");

    // Rows: the entered components, in the order of the component table.
    auto& grid = form.state.grid("TDBGridIons");
    // Only components with DataEntry 1 get a row. Counting them from the feed keeps the
    // expectation in step with the component table.
    int entered = 0;
    for (const auto& s : *feed()->Impurities()) entered += s->Component()->DataEntry() == 1 ? 1 : 0;
    EXPECT_EQ(grid.rows(), entered);
    EXPECT_EQ(cell(row("Ca"), ComponentId), std::to_string(solute(*feed(), "Ca")->Component()->ID()));
    EXPECT_EQ(cell(row("Ca"), Name), "Calcium");
    EXPECT_EQ(cell(row("Ca"), Charge), "2");
    EXPECT_EQ(cell(row("Ca"), EqMolarWeight), "20.04");    // 40.08 / 2
    EXPECT_EQ(cell(row("Cl"), EqMolarWeight), "35.453");   // 35.453 / 1
    // An uncharged solute is marked differently by column: N/A for the equivalent weight, an empty
    // text for the CaCO3 factor, and n.a. in the ppm and meq/l cells.
    EXPECT_EQ(cell(row("SiO2"), EqMolarWeight), "N/A");    // uncharged
    EXPECT_EQ(cell(row("SiO2"), CaCO3Factor), "");         // factor 0
    EXPECT_EQ(cell(row("Ca"), MolarWeight), "40.08");
    EXPECT_EQ(cell(row("Na"), MolarWeight), "22.9898");    // 22.98977 to four decimals
}

TEST_F(IonGridTest, FeedWithoutSolutesShowsTheBlendsRows) {
    open(caseOf(drev::test::brackishFeed()));
    auto empty = std::make_shared<cWater>();
    form.feed().ionGrid().LoadIonGrid(empty);
    const auto& blend = item()->WaterFed();
    EXPECT_EQ(form.state.grid("TDBGridIons").rows(), 19);   // the shipped table's entered components
    // The blend's solute index serves directly as the grid row, which holds here because the rows
    // are the blend's own.
    EXPECT_EQ(cell(blend->fdSoluteIndex("Na"), Name), "Sodium");
    EXPECT_EQ(cell(blend->fdSoluteIndex("Na"), MgL), "490.000");
}

TEST_F(IonGridTest, RowsBeyondTheFeedShowOnlyTheBlendAndTakeNoTyping) {
    open(caseOf(drev::test::brackishFeed()));
    // A feed holding only the first three components: the blend's rows beyond them show
    // the blend's totals.
    auto shortFeed = std::make_shared<cWater>();
    // The collection counts from 1, so this takes the first three solutes.
    for (int k = 1; k <= 3; ++k) shortFeed->Impurities()->Add(feed()->Impurities()->Item(k));
    item()->EnterIons(false);
    FeedTab& tab = form.feed();
    tab.ionGrid().LoadIonGrid(shortFeed);
    // Opens the concentration columns first, so that the refusal on the chloride row below can
    // only come from the row. Row 2, which the short feed does have, is the counter-check.
    tab.ionGrid().SetIonGridColumnState(false, kWhite);
    const int chlorideRow = item()->WaterFed()->fdSoluteIndex("Cl");
    EXPECT_EQ(cell(chlorideRow, Name), "");
    EXPECT_EQ(cell(chlorideRow, TotalConc), "700.00");
    EXPECT_TRUE(tab.ionGrid().ionCellEditable(2, MgL));
    EXPECT_FALSE(tab.ionGrid().ionCellEditable(chlorideRow, MgL));
}

TEST_F(IonGridTest, AnEmptyBlendLaysTheTabOutForTdsEntry) {
    auto design = analysis({});
    open(caseOf(design));
    for (const auto& s : *feed()->Impurities()) s->Concentration()->Value(0.0);
    // Starts from true, so the false expected below must have been written by the load.
    form.ScalingFeedOK = true;
    form.feed().ionGrid().LoadIonGrid(feed());
    EXPECT_FALSE(form.ScalingFeedOK);
    for (int g : {kMgLColumn, kPpmColumn, kMeqColumn}) {
        EXPECT_TRUE(form.feed().ionGrid().ionColumns()[g].locked);
        EXPECT_EQ(form.feed().ionGrid().ionColumns()[g].backColor, kLightGrey);
    }
    EXPECT_FALSE(visible(feed_tab::ChargeBalanceFrame));
}

TEST_F(IonGridTest, ColumnStateOpensOrClosesOnlyTheConcentrationColumns) {
    open(caseOf(drev::test::brackishFeed()));
    FeedTab& tab = form.feed();
    tab.ionGrid().LoadIonGrid(feed());
    tab.ionGrid().SetIonGridColumnState(false, kWhite);
    // g is the 0-based grid column and the cell column is g + 1. Passing false unlocks the three
    // concentration columns and must leave the others locked.
    for (int g = 0; g < Count; ++g) {
        const bool concentration = g == kMgLColumn || g == kPpmColumn || g == kMeqColumn;
        EXPECT_EQ(tab.ionGrid().ionColumns()[g].locked, !concentration) << "grid column " << g;
        EXPECT_EQ(tab.ionGrid().ionCellEditable(1, g + 1), concentration) << "grid column " << g;
    }
    tab.ionGrid().SetIonGridColumnState(true, kLightGrey);
    for (int g : {kMgLColumn, kPpmColumn, kMeqColumn}) EXPECT_TRUE(tab.ionGrid().ionColumns()[g].locked);
}

TEST_F(IonGridTest, TdsFieldShowsTheBlendInTdsEntryAndTheFeedsInIonEntry) {
    open(caseOf(analysis({{"Na", 393.4}, {"Cl", 606.6}})));
    item()->EnterIons(false);
    // Differs on purpose from the ions' sum of 393.4 + 606.6 = 1000, so the field can show 1,235
    // only by reading the stored TDS.
    item()->WaterFed()->TDS()->Value(1234.6);
    form.feed().ionGrid().LoadIonGrid(item()->WaterFed());
    EXPECT_EQ(field(feed_tab::Tds), "1,235");   // the stored blend TDS, no decimals from 1000 up

    // The stored 1234.6 is not reset here; with ion entry on, the field must ignore it and show
    // the sum of the feed's ions.
    item()->EnterIons(true);
    form.feed().ionGrid().LoadIonGrid(feed());
    EXPECT_EQ(field(feed_tab::Tds), "1,000");   // the feed's own sum, share 1
}

TEST_F(IonGridTest, ConcentrationUnitListFollowsTheFirstSolute) {
    open(caseOf(drev::test::brackishFeed()));
    form.state.setItems(feed_tab::IonUnit, {"1: mg/l", "2: ppm"});
    // A handle to the feed's own concentration object, so the unit changes made through it below
    // are seen by each later load.
    auto concentration = feed()->Impurities()->Item(1)->Concentration();
    concentration->Unit_Index(2);
    concentration->Unit("ppm");
    form.feed().ionGrid().LoadIonGrid(feed());
    EXPECT_EQ(form.state.text(feed_tab::IonUnit), "2: ppm");

    // A solute without a unit (as a project file gives it): the case's concentration
    // unit, that of the blend's TDS.
    concentration->Unit_Index(0);
    concentration->Unit("");
    item()->WaterFed()->TDS()->Unit_Index(1);
    item()->WaterFed()->TDS()->Unit("mg/l");
    // The list still shows "2: ppm" from the first load, so the text below proves that the
    // selection moved.
    form.feed().ionGrid().LoadIonGrid(feed());
    EXPECT_EQ(form.state.text(feed_tab::IonUnit), "1: mg/l");
}

// ---------------------------------------------------------------- totals column

TEST_F(IonGridTest, TotalsColumnShowsTheBlendAndReturnsItsSum) {
    // The amounts step through the formats of the totals column: 12.346 gets two decimals, 0.05
    // three and 0.005 four, while 0.0005 drops to a plain 0.00, the same as barium, which is not
    // in the analysis.
    open(caseOf(analysis({{"Na", 100}, {"Cl", 154.2}, {"K", 0.05}, {"Fe", 0.005}, {"Mn", 0.0005}, {"Sr", 12.346},
                          {"H3BO3", 3}, {"H2BO3", 1}})));
    form.feed().ionGrid().LoadIonGrid(feed());
    EXPECT_EQ(cell(row("K"), TotalConc), "0.050");
    EXPECT_EQ(cell(row("Fe"), TotalConc), "0.0050");
    EXPECT_EQ(cell(row("Mn"), TotalConc), "0.00");
    EXPECT_EQ(cell(row("Ba"), TotalConc), "0.00");
    EXPECT_EQ(cell(row("Sr"), TotalConc), "12.35");
    EXPECT_EQ(cell(row("H3BO3"), TotalConc), "n.a.");

    double sum = 0.0;
    for (const auto& s : *item()->WaterFed()->Impurities()) sum += s->Concentration()->Value();
    // Boric acid and borate count although the boron row shows "n.a.".
    EXPECT_NEAR(form.feed().ionGrid().SumFeedIonConcentrations(), sum, 1e-12);
    // Keeps the comparison above from passing on two empty sums: the larger entries alone make
    // 270.546.
    EXPECT_GT(sum, 100 + 154.2 + 12.346 + 3 + 1 - 1e-9);
}

// ---------------------------------------------------------------- charge balance

struct BalanceCase {
    double cations, anions;   // meq/L
    // In the order cations, anions, cations minus anions, so an excess of anions is negative: 2.5
    // - 3.0 gives -0.50.
    const char* texts[3];
    const char* add[2];       // captions of buttons 0 and 1 when shown
    // Separate flags because adding an ion needs only a difference, while scaling needs both
    // totals above zero: with 2.0 against 0.0 no factor can bring the anions up.
    bool addShown, scaleShown;
};

class ChargeBalanceTest : public FeedTabTest, public ::testing::WithParamInterface<BalanceCase> {};

// A feed of sodium (22.99 g/mol) and chloride only: its totals are set exactly.
TEST_P(ChargeBalanceTest, ShowsTotalsAndOffersTheButtons) {
    const BalanceCase& c = GetParam();
    open(caseOf(analysis({})));
    // Clears whatever opening the case left in the solutes, since any other ion would shift the
    // totals.
    for (const auto& s : *feed()->Impurities()) s->Concentration()->Value(0.0);
    setMolarWeight(*feed(), "Na", 22.99);
    // Turns meq/l into mg/l at charge 1: 2.5 meq/l becomes 57.475 mg/l. Chloride uses the molar
    // weight its component holds.
    setConc(*feed(), "Na", c.cations * 22.99);
    setConc(*feed(), "Cl", c.anions * solute(*feed(), "Cl")->Component()->WM()->Value());
    // An impossible feed number, so the 1 expected below shows that the call itself chose the
    // feed.
    form.CurrentFeedNum = 0;
    form.feed().chargeBalance().ShowChargeBalance();

    EXPECT_EQ(form.CurrentFeedNum, 1);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(form.state.text(feed_tab::BalanceFields[k]), c.texts[k]);
    EXPECT_EQ(visible(feed_tab::AddSodiumOrChloride), c.addShown);
    EXPECT_EQ(visible(feed_tab::AddCalciumOrSulfate), c.addShown);
    for (const NamedControl& button : feed_tab::BalanceScalingButtons) EXPECT_EQ(visible(button), c.scaleShown);
    // Captions count only while the buttons are visible; the balanced case leaves them open.
    if (c.addShown) {
        EXPECT_EQ(form.state.text(feed_tab::AddSodiumOrChloride), c.add[0]);
        EXPECT_EQ(form.state.text(feed_tab::AddCalciumOrSulfate), c.add[1]);
    }
}

// The buttons follow the difference at four decimals, not the two shown. 1.2345 - 1.23449 =
// 0.00001 rounds to 0.0000 and hides them, while 1.0002 - 1.0 = 0.0002 keeps them although the
// field reads 0.00. A cation excess offers the anions chloride and sulfate, an anion excess sodium
// and calcium.
INSTANTIATE_TEST_SUITE_P(
    Totals, ChargeBalanceTest,
    ::testing::Values(
        BalanceCase{1.2345, 1.23449, {"1.23", "1.23", "0.00"}, {"", ""}, false, false},   // 0.0000 at 4 places
        BalanceCase{2.5, 3.0, {"2.50", "3.00", "-0.50"}, {"Add Sodium", "Add Calcium"}, true, true},
        BalanceCase{3.0, 2.5, {"3.00", "2.50", "0.50"}, {"Add Chloride", "Add Sulfate"}, true, true},
        BalanceCase{2.0, 0.0, {"2.00", "0.00", "2.00"}, {"Add Chloride", "Add Sulfate"}, true, false},
        BalanceCase{0.0, 2.0, {"0.00", "2.00", "-2.00"}, {"Add Sodium", "Add Calcium"}, true, false},
        BalanceCase{1.0002, 1.0, {"1.00", "1.00", "0.00"}, {"Add Chloride", "Add Sulfate"}, true, true}));

}  // namespace
}  // namespace drev::rules::form::testing
