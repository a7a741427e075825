// The option buttons of the "Scaling" tab: the scaling option with its layout, dosing
// chemical and first calculation; the water used; the membrane kind.
#include <string>

#include "drev/rules/form/scaling_controls.h"
#include "scaling_tab_test_support.h"

namespace drev::rules::form::testing {
namespace {

using ScalingOptionsTest = ScalingTabTest;

// The parameter serves twice: as the index into ScalingOptions of the button to press, and as the
// number ScalingType() must then return. Here 0 is no chemicals, 1 is dosing and 2 is softening,
// so the order of that array is part of what is tested.
class ScalingLayoutTest : public ScalingTabTest, public ::testing::WithParamInterface<int> {};

TEST_P(ScalingLayoutTest, EachOptionShowsItsControlsAndCalculates) {
    const int option = GetParam();
    // Recovery and temperature go in before the option is chosen, because choosing it already runs
    // the first calculation and that reads both fields.
    fill("75", "25");
    state().userSetValue(scaling_tab::ScalingOptions[option], 1);
    // A prompt would mean the calculation was refused, so the test stops here. The text after <<
    // is evaluated only on failure, so front() is not called on an empty list.
    ASSERT_TRUE(prompts.messages.empty()) << prompts.messages.front().text;
    EXPECT_EQ(item->ScalingType(), option);
    // The buttons must act as one group: for option 1 the expected states are off, on, off.
    for (const NamedControl& other : scaling_tab::ScalingOptions)
        EXPECT_EQ(selected(other), other == scaling_tab::ScalingOptions[option]) << other.objectName;
    EXPECT_TRUE(calculated(*item));

    const bool dosing = option == 1, softening = option == 2;
    EXPECT_EQ(visible("fraUserAdj"), dosing);
    // Dosing has two calculation buttons of its own, to a pH and to an index, which take the place
    // of the general one.
    EXPECT_EQ(visible(scaling_tab::ScaleCalculationButton), !dosing);
    for (const NamedControl& softener : {scaling_tab::MagnesiumLeakageLabel, scaling_tab::CalciumLeakageLabel,
                                         scaling_tab::CalciumLeakageUnit, scaling_tab::MagnesiumLeakageUnit})
        EXPECT_EQ(visible(softener), softening) << softener.objectName;
    for (const NamedControl& leakage : {scaling_tab::MagnesiumLeakage, scaling_tab::CalciumLeakage})
        EXPECT_EQ(visible(leakage), softening) << leakage.objectName;
    if (dosing) {
        for (const NamedControl& label :
             {scaling_tab::DosingChemicalLabel, scaling_tab::TargetPHLabel, scaling_tab::ConcentrateIndexLabel})
            EXPECT_TRUE(visible(label)) << label.objectName;
        for (const NamedControl& target : {scaling_tab::AdjustedPH, scaling_tab::TargetIndex})
            EXPECT_TRUE(visible(target)) << target.objectName;
        EXPECT_TRUE(visible(scaling_tab::ScalingChemical));
        EXPECT_TRUE(visible(scaling_tab::DoseToPHButton));
        EXPECT_TRUE(visible(scaling_tab::DoseToIndexButton));
    }
    // Dosing and softening calculate with the adjusted feed, no chemicals with the raw one.
    EXPECT_EQ(item->ScalingAcidWater(), option != 0);
    // The button for the water used has to follow the flag in the case: both are off for option 0
    // and on for 1 and 2.
    EXPECT_EQ(selected(scaling_tab::AdjustedFeedOption), option != 0);
}

INSTANTIATE_TEST_SUITE_P(Options, ScalingLayoutTest, ::testing::Values(0, 1, 2));

TEST_F(ScalingOptionsTest, WithoutAFeedAnalysisTheButtonMovesButNothingElse) {
    fill("75", "25");
    // Two separate conditions can hold the option back: the case's EnterIons and the form's
    // ScalingFeedOK. Each is switched off alone, so neither can hide a failure of the other.
    item->EnterIons(false);
    state().userSetValue(scaling_tab::SofteningOption, 1);
    EXPECT_TRUE(selected(scaling_tab::SofteningOption));
    EXPECT_FALSE(selected(scaling_tab::NoChemicalsOption));
    // The button shows softening while the case still says 0: the click moves the button group,
    // but the case and the layout are not touched.
    EXPECT_EQ(item->ScalingType(), 0);
    EXPECT_FALSE(visible(scaling_tab::CalciumLeakage));
    EXPECT_FALSE(calculated(*item));

    item->EnterIons(true);
    form->ScalingFeedOK = false;
    state().userSetValue(scaling_tab::AdjustedPHOption, 1);
    EXPECT_EQ(item->ScalingType(), 0);
    EXPECT_FALSE(visible("fraUserAdj"));
    // The refusal is silent in both halves of the test.
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ScalingOptionsTest, DosingTakesThePickedChemicalOnlyWhenTheCaseHasNone) {
    fill("75", "25");
    // Index and text are set directly, so the list shows HCl without a pick being handled. The
    // case already holds H2SO4, and that one wins at first.
    state().at(scaling_tab::ScalingChemical).listIndex = 1;
    state().at(scaling_tab::ScalingChemical).text = "HCl";
    state().userSetValue(scaling_tab::AdjustedPHOption, 1);
    EXPECT_EQ(item->Dosing_Chem()->RName(), "H2SO4");

    // The identifier goes with the name: the project file keeps the identifier.
    state().userSetValue(scaling_tab::NoChemicalsOption, 1);
    EXPECT_EQ(item->Dosing_Chem()->RName(), "");
    EXPECT_EQ(item->Dosing_Chem()->ID(), 0);
    // The case's chemical is now empty, so the same click takes the HCl still shown in the list,
    // with its identifier 2, which is not the list index 1.
    state().userSetValue(scaling_tab::AdjustedPHOption, 1);
    EXPECT_EQ(item->Dosing_Chem()->RName(), "HCl");
    EXPECT_EQ(item->Dosing_Chem()->ID(), 2);
    state().userSetValue(scaling_tab::SofteningOption, 1);
    EXPECT_EQ(item->Dosing_Chem()->RName(), "");
    EXPECT_EQ(item->Dosing_Chem()->ID(), 0);
}

TEST_F(ScalingOptionsTest, DosingWithoutAFeedPHLaysOutWithoutCalculating) {
    fill("75", "25");
    // A pH of 0 counts as no feed pH. Unlike a missing analysis, it does not stop the layout, only
    // the calculation, and no message is shown.
    item->WaterFed()->pH(0);
    state().userSetValue(scaling_tab::AdjustedPHOption, 1);
    EXPECT_TRUE(visible("fraUserAdj"));
    EXPECT_FALSE(calculated(*item));
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ScalingOptionsTest, SofteningWithoutACalciumLeakageAsksForIt) {
    fill("75", "25");
    // Text that is no number is treated as a missing leakage: the field is emptied and gets the
    // focus for a new entry.
    state().setText(scaling_tab::CalciumLeakage, "some");
    state().userSetValue(scaling_tab::SofteningOption, 1);
    EXPECT_EQ(prompts.texts(), (std::vector<std::string>{"Enter leakage value for calcium ion."}));
    EXPECT_EQ(field(scaling_tab::CalciumLeakage), "");
    EXPECT_EQ(state().focus(), (scaling_tab::CalciumLeakage));
    // The option is kept in the case although the calculation did not run.
    EXPECT_EQ(item->ScalingType(), 2);
    EXPECT_FALSE(calculated(*item));
}

TEST_F(ScalingOptionsTest, SofteningLowersCalciumToItsLeakage) {
    fill("75", "25");
    state().setText(scaling_tab::CalciumLeakage, "0.5");
    state().setText(scaling_tab::MagnesiumLeakage, "0.2");
    state().userSetValue(scaling_tab::SofteningOption, 1);
    ASSERT_TRUE(prompts.messages.empty()) << prompts.messages.front().text;
    auto adjusted = item->Fed_Adjusted();
    // The leakage is the concentration that remains, not an amount taken off, so the adjusted feed
    // must hold exactly the typed 0.5 and 0.2. The solutes are looked up by symbol in the adjusted
    // feed itself.
    EXPECT_DOUBLE_EQ(adjusted->Impurities()->Item(adjusted->fdSoluteIndex("Ca"))->Concentration()->Value(), 0.5);
    EXPECT_DOUBLE_EQ(adjusted->Impurities()->Item(adjusted->fdSoluteIndex("Mg"))->Concentration()->Value(), 0.2);
    // Without calcium left the concentrate does not scale with calcium carbonate.
    EXPECT_LT(item->Fed_Rejected()->Lsi(), 0);
}

TEST_F(ScalingOptionsTest, TheWaterUsedAndTheMembraneButtonsWorkWithoutAFeedAnalysis) {
    // Both conditions that hold back the scaling option are off here, yet these two button groups
    // must still write to the case.
    form->ScalingFeedOK = false;
    item->EnterIons(false);
    state().userSetValue(scaling_tab::AdjustedFeedOption, 1);
    EXPECT_TRUE(item->ScalingAcidWater());
    EXPECT_FALSE(selected(scaling_tab::OriginalFeedOption));
    state().userSetValue(scaling_tab::OriginalFeedOption, 1);
    EXPECT_FALSE(item->ScalingAcidWater());
    state().userSetValue(scaling_tab::NanofiltrationOption, 1);
    EXPECT_EQ(item->ScalingMembrane(), 1);
    EXPECT_FALSE(selected(scaling_tab::ReverseOsmosisOption));
    // Going to 1 first and then back to 0 shows that this click writes the value, as a 0 alone
    // could be the starting value.
    state().userSetValue(scaling_tab::ReverseOsmosisOption, 1);
    EXPECT_EQ(item->ScalingMembrane(), 0);
}

}  // namespace
}  // namespace drev::rules::form::testing
