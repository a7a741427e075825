// Showing the "Scaling" tab for a case, and the antiscalant note.
#include <string>

#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/form/scaling_controls.h"
#include "drev/storage/water_lists.h"
#include "scaling_tab_test_support.h"

namespace drev::rules::form::testing {
namespace {

using ScalingLoadingTest = ScalingTabTest;

TEST_F(ScalingLoadingTest, FillsTheFieldsFromTheCaseAndCalculates) {
    state().setText(scaling_tab::AntiscalantNote, "");
    tab().LoadScalingTab(item);
    ASSERT_TRUE(prompts.messages.empty()) << prompts.messages.front().text;
    EXPECT_EQ(field(scaling_tab::AntiscalantNote), kAntiscalantNote);
    EXPECT_EQ(field(scaling_tab::ScalingRecovery), "75.00");   // 0.75 in percent, two decimals from 0.1 up
    // No adjusted-feed temperature yet: the blend's, which the adjusted feed then takes.
    EXPECT_EQ(field(scaling_tab::ScalingTemperature), "25.0");
    EXPECT_EQ(state().text(configuration_tab::OperatingTemperature), "25.0");
    EXPECT_EQ(field(scaling_tab::AdjustedPH), "7.6");
    EXPECT_TRUE(calculated(*item));
    EXPECT_DOUBLE_EQ(item->Fed_Adjusted()->Temperature()->Value(), 25);
    // Showing the tab writes numbers into its fields, and so into the case.
    EXPECT_TRUE(rules::state().ProjChanged);
    // No dosing chemical in a case without chemicals: the list shows its first entry.
    item->Dosing_Chem()->RName("");
    tab().LoadScalingTab(item);
    EXPECT_EQ(state().at(scaling_tab::ScalingChemical).listIndex, 0);
}

TEST_F(ScalingLoadingTest, TheTemperatureComesFromTheAdjustedFeedThenTheBlendThenTheShownFeed) {
    item->Fed_Adjusted()->Temperature()->Value(30);
    tab().LoadScalingTab(item);
    EXPECT_EQ(field(scaling_tab::ScalingTemperature), "30.0");
    EXPECT_DOUBLE_EQ(item->WaterFed()->Temperature()->Value(), 25);

    open(drev::test::brackishFeed());
    item->WaterFed()->Temperature()->Value(0);
    item->WaterFeeds()->Item(1)->Temperature()->Value(18.25);
    selectOptionDirectly(scaling_tab::AdjustedPHOption);   // another option shown: the click of option 0 runs …
    item->EnterIons(false);     // … and calculates nothing, so the temperatures stay as loaded
    tab().LoadScalingTab(item);
    EXPECT_EQ(field(scaling_tab::ScalingTemperature), "18.3");
    EXPECT_DOUBLE_EQ(item->Fed_Adjusted()->Temperature()->Value(), 18.3);
}

TEST_F(ScalingLoadingTest, ACaseDosingToAPHIsShownWithItsAdjustedFeed) {
    item->ScalingType(1);
    item->Fed_Adjusted()->pH(7.1);
    item->Dosing_Chem()->RName("HCl");
    tab().LoadScalingTab(item);
    ASSERT_TRUE(prompts.messages.empty()) << prompts.messages.front().text;
    EXPECT_TRUE(selected(scaling_tab::AdjustedPHOption));
    EXPECT_TRUE(visible("fraUserAdj"));
    EXPECT_DOUBLE_EQ(item->Fed_Adjusted()->pH(), 7.1);
    EXPECT_EQ(field(scaling_tab::AdjustedPH), "7.1");
    EXPECT_GT(item->AcidAdded()->Value(), 0);
    EXPECT_EQ(state().text(scaling_tab::ScalingChemical), "HCl");
    EXPECT_TRUE(selected(scaling_tab::AdjustedFeedOption));
    EXPECT_TRUE(item->ScalingAcidWater());
}

TEST_F(ScalingLoadingTest, TheShownOptionIsLaidOutAgainWithoutItsClick) {
    // Option 1 and the case's dosing chemical already shown; a blend without pH: laid
    // out, nothing calculated.
    item->ScalingType(1);
    selectOptionDirectly(scaling_tab::AdjustedPHOption);
    showChemicalDirectly(item->Dosing_Chem()->RName());
    item->WaterFed()->pH(0);
    tab().LoadScalingTab(item);
    EXPECT_TRUE(visible("fraUserAdj"));
    EXPECT_FALSE(visible(scaling_tab::ScaleCalculationButton));
    EXPECT_FALSE(calculated(*item));
    EXPECT_TRUE(item->ScalingAcidWater());
    EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front().text;
}

TEST_F(ScalingLoadingTest, AMissingEntryOfTheShownOptionIsAskedFor) {
    item->ScalingType(2);
    selectOptionDirectly(scaling_tab::SofteningOption);
    state().setText(scaling_tab::CalciumLeakage, "-");
    tab().LoadScalingTab(item);
    EXPECT_EQ(prompts.texts(), (std::vector<std::string>{"Enter leakage value for calcium ion."}));
    EXPECT_EQ(state().focus(), (scaling_tab::CalciumLeakage));
    EXPECT_TRUE(visible(scaling_tab::CalciumLeakage));
    EXPECT_FALSE(calculated(*item));
}

TEST_F(ScalingLoadingTest, SelectsTheMembraneAndTheWaterUsed) {
    item->ScalingMembrane(1);
    tab().LoadScalingTab(item);
    EXPECT_TRUE(selected(scaling_tab::NanofiltrationOption));
    EXPECT_FALSE(selected(scaling_tab::ReverseOsmosisOption));
    EXPECT_TRUE(selected(scaling_tab::OriginalFeedOption));   // no chemicals: the raw feed
    // The water used is the scaling type's: shown, not offered for a choice (a choice of
    // the other was stored until the tab calculated again, and the project saved then
    // differed from the one saved before).
    for (const NamedControl& water : scaling_tab::WaterUsedOptions) {
        EXPECT_TRUE(visible(water)) << water.objectName;
        EXPECT_FALSE(state().at(water).enabled) << water.objectName;
    }
}

class AntiscalantNoteTest : public ScalingTabTest {
protected:
    // A concentrate with the index and the six saturations, below 10000 mg/L unless told.
    void concentrate(double lsi, double stiffDavis, std::initializer_list<double> saturations, double tds = 8000) {
        item->WaterFed()->TDS()->Value(tds / 4);
        auto water = item->Fed_Rejected();
        water->TDS()->Value(tds);
        water->Lsi(lsi);
        water->StiffDavis(stiffDavis);
        water->SaturatedChems(std::make_shared<model::colSolutes>());
        storage::InitSaturatedChems(water);
        int i = 1;
        for (double value : saturations) water->SaturatedChems()->Item(i++)->Equiv_Conc()->Value(value);
        tab().results().ShowAntiscalantNote();
    }
    bool noteShown() {
        EXPECT_EQ(visible(scaling_tab::AntiscalantNote), visible(scaling_tab::MessagesLabel));
        return visible(scaling_tab::AntiscalantNote);
    }
};

TEST_F(AntiscalantNoteTest, ShowsWhenTheConcentrateScales) {
    // The sums are exact in binary: 100 and 100.0078125.
    concentrate(0, 5, {50, 25, 12.5, 6.25, 6.25, 0});
    EXPECT_FALSE(noteShown());
    concentrate(0.001, -5, {0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(noteShown());
    concentrate(0, 0, {50, 25, 12.5, 6.25, 6.2578125, 0});
    EXPECT_TRUE(noteShown());
    concentrate(-0.5, 0, {50, 25, 12.5, 6.25, 6.26, 0});   // 100.01
    EXPECT_TRUE(noteShown());
}

TEST_F(AntiscalantNoteTest, FromTenThousandMilligramsPerLitreTheStiffDavisIndexDecides) {
    concentrate(1, -0.2, {0, 0, 0, 0, 0, 0}, 10000);
    EXPECT_FALSE(noteShown());
    concentrate(-1, 0.2, {0, 0, 0, 0, 0, 0}, 10000);
    EXPECT_TRUE(noteShown());
}

}  // namespace
}  // namespace drev::rules::form::testing
