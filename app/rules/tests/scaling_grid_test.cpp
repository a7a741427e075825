// The scaling results grid: layout, values of the three waters, "n.a." where a water
// lacks a value, and the carbonate gate it leaves for the tab's commands.
#include <cmath>
#include <string>

#include "drev/base/error.h"
#include "drev/rules/form/feed_controls.h"
#include "drev/storage/water_lists.h"
#include "scaling_tab_test_support.h"

namespace drev::rules::form::testing {
namespace {

// A grid text as a number ("1,995" → 1995).
double number(std::string text) {
    std::erase(text, ',');
    return std::stod(text);
}

using ScalingGridTest = ScalingTabTest;

TEST_F(ScalingGridTest, ShowsLabelsCaptionsAndTheFourteenRows) {
    const CellGrid& grid = state().grid(kScalingGrid);
    ASSERT_EQ(grid.rows(), 14);
    ASSERT_EQ(grid.columns(), 4);
    EXPECT_EQ(grid.captions, (std::vector<std::string>{"", "", "Feed", "Adj. Feed", "Concentrate"}));
    const char* labels[] = {"pH",
                            "LSI",
                            "Stiff & Davis Index",
                            "TDS (mg/l)",
                            "Ionic Strength (molal)",
                            "HCO3 (mg/l)",
                            "CO2 (mg/l)",
                            "CO3 (mg/l)",
                            "CaSO4 (% Saturation)",
                            "BaSO4 (% Saturation)",
                            "SrSO4 (% Saturation)",
                            "CaF2 (% Saturation)",
                            "SiO2 (% Saturation)",
                            "Mg(OH)2 (% Saturation)"};
    for (int row = 1; row <= 14; ++row) EXPECT_EQ(cell(row, 1), labels[row - 1]) << "row " << row;
}

TEST_F(ScalingGridTest, ShowsTheThreeWatersOfANoChemicalsCalculation) {
    calculateWithoutChemicals();
    ASSERT_TRUE(prompts.messages.empty());
    // pH "0.0#": the feed's 7.6; the concentrate at a concentration factor of 4 (recovery
    // 75 %) 7.6 + log10 4 = 8.20.
    EXPECT_EQ(cell(1, 2), "7.6");
    EXPECT_EQ(cell(1, 3), "7.6");
    EXPECT_EQ(cell(1, 4), "8.2");
    // Indices "0.000", as the case holds them.
    EXPECT_NEAR(std::stod(cell(2, 4)), item->Fed_Rejected()->Lsi(), 5e-4);
    EXPECT_NEAR(std::stod(cell(3, 4)), item->Fed_Rejected()->StiffDavis(), 5e-4);
    EXPECT_EQ(cell(2, 4).size() - cell(2, 4).find('.'), 4U);
    // TDS: the concentrate holds four times the adjusted (charge-balanced) feed's
    // dissolved solids (a balance over a membrane that passes none), within the rounding
    // of the whole-number display; the balancing adds a little to the raw feed's.
    EXPECT_NEAR(number(cell(4, 4)), 4 * number(cell(4, 3)), 4.0);
    EXPECT_GT(number(cell(4, 3)), number(cell(4, 2)));
    // HCO3 "0.00": the feed keeps its 280 mg/L.
    EXPECT_EQ(cell(6, 2), "280.00");
    // CO2: the equilibrium CO2 the case holds in mmol/L, shown as mg/L (44 mg/mmol).
    EXPECT_NEAR(number(cell(7, 2)), item->WaterFed()->Equi_CO2() * 44, 0.005);
    EXPECT_GT(item->WaterFed()->Equi_CO2(), 0.1);
    // The saturation of calcium sulfate rises over the membrane.
    EXPECT_GT(number(cell(9, 4)), number(cell(9, 2)));
    for (int row = 1; row <= 14; ++row)
        for (int column = 2; column <= 4; ++column) EXPECT_NE(cell(row, column), "n.a.") << row << "," << column;
    // The carbonate gate stays open and the concentrate's index is shown.
    EXPECT_TRUE(form->ScalingFeedOK);
    EXPECT_EQ(field(scaling_tab::TargetIndex), cell(2, 4));
}

TEST_F(ScalingGridTest, MarksValuesTheAdjustedFeedOrTheConcentrateLack) {
    calculateWithoutChemicals();
    auto adjusted = item->Fed_Adjusted();
    adjusted->Impurities()->Remove(adjusted->fdSoluteIndex("CO3"));
    adjusted->Equi_CO2(0);
    auto concentrate = item->Fed_Rejected();
    concentrate->Impurities()->Remove(concentrate->fdSoluteIndex("HCO3"));
    concentrate->SaturatedChems(std::make_shared<model::colSolutes>());
    item->WaterFed()->Equi_CO2(0);

    tab().FillScalingResults(item);

    EXPECT_EQ(cell(8, 3), "n.a.");      // adjusted feed without CO3
    EXPECT_NE(cell(6, 3), "n.a.");      // … but with HCO3
    EXPECT_EQ(cell(6, 4), "n.a.");      // concentrate without HCO3
    EXPECT_NE(cell(8, 4), "n.a.");
    EXPECT_EQ(cell(7, 3), "n.a.");      // no equilibrium CO2
    EXPECT_EQ(cell(7, 2), "0.00");      // the feed shows its 0
    for (int row = 9; row <= 14; ++row) {
        EXPECT_EQ(cell(row, 4), "n.a.") << row;
        EXPECT_NE(cell(row, 2), "n.a.") << row;
        EXPECT_NE(cell(row, 3), "n.a.") << row;
    }
}

TEST_F(ScalingGridTest, TheCarbonateGateFollowsTheFeedTabsCheckOnlyWhenTheFeedHoldsCarbonate) {
    // Carbonate in the feed: the feed tab's check decides (its TDS field must hold a
    // number above 0).
    state().setCaption(feed_tab::Tds, "0");
    tab().FillScalingResults(item);
    EXPECT_FALSE(form->ScalingFeedOK);
    state().setCaption(feed_tab::Tds, "1995");
    tab().FillScalingResults(item);
    EXPECT_TRUE(form->ScalingFeedOK);

    // No HCO3 or CO3 in the blended feed: closed whatever the feeds and the field say.
    auto fed = item->WaterFed();
    fed->Impurities()->Item(fed->fdSoluteIndex("HCO3"))->Concentration()->Value(0);
    fed->Impurities()->Item(fed->fdSoluteIndex("CO3"))->Balance_Conc()->Value(0);
    tab().FillScalingResults(item);
    EXPECT_FALSE(form->ScalingFeedOK);
}

TEST_F(ScalingGridTest, ASeventhSaturationEntryOfTheFeedIsOutsideTheGrid) {
    auto fed = item->WaterFed();
    storage::InitSaturatedChems(fed);   // twelve entries now
    try {
        tab().FillScalingResults(item);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number, err::SubscriptOutOfRange);
    }
}

}  // namespace
}  // namespace drev::rules::form::testing
