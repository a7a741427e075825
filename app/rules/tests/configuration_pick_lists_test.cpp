// The pick lists of the entry form through the tab's dispatcher: a pass choice cascades to
// its first stage and vessel; the pump row is laid out by stage and booster option; the
// side-feed chemical, the booster option and the element product; and the lists of the
// other tabs (case, unit set, balance chemical, water type), with the dispatcher's error box.
#include "drev/rules/form/case_controls.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/form/feed_controls.h"
#include "drev/storage/deep_copy.h"
#include "drev/storage/formatting.h"
#include "configuration_tab_test_support.h"

namespace drev::rules::form::testing {
namespace {

// ------------------------------------------------------------------ pass, stage and vessel

TEST_F(SystemFormTest, ChoosingPassTwoCascadesToItsFirstStageAndVessel) {
    open(brackish(2));
    choosePass(2);

    EXPECT_EQ(listText(configuration_tab::PassList), "Pass 2");
    EXPECT_EQ(control("fraSysCfgPas").text, "Configuration for Pass 2");
    EXPECT_EQ(control("fraStage").text, "Configuration for Stage 1 in Pass 2");
    EXPECT_EQ(control(configuration_tab::StageRecycleBox).text, "Pass 2 Conc. to Pass 2 Feed:");
    // Pass 2's own stage and vessel are shown.
    EXPECT_EQ(control(configuration_tab::StageList).items, std::vector<std::string>{"Stage 1"});
    EXPECT_EQ(listText(configuration_tab::StageList), "Stage 1");
    ASSERT_EQ(control(configuration_tab::VesselList).items.size(), 1u);
    EXPECT_EQ(listText(configuration_tab::VesselList), control(configuration_tab::VesselList).items[0]);
    EXPECT_EQ(text(fldStageNumber), "1");
    EXPECT_EQ(text(fldVessels), std::to_string(stage(2, 1)->Num_PVs()));
    EXPECT_EQ(text(fldElementsPerVessel), std::to_string(stage(2, 1)->PressureVessels()->PV()->Num_Elements()));
    EXPECT_EQ(text(fldFeedFlow), storage::FormatByMagnitude(pass(2)->feed_stream()->Flow()->Value()));
    // A later pass: no pass recycle box, its side feed's controls, and the blending (last pass).
    EXPECT_FALSE(control(configuration_tab::PassRecycleBox).visible);
    for (const NamedControl& option : configuration_tab::DegasOptions) EXPECT_TRUE(control(option).visible);
    EXPECT_TRUE(control(configuration_tab::SideFeedChemical).visible);
    EXPECT_TRUE(control("txtSysCfg", fldAdjustedPH).visible);
    EXPECT_TRUE(control("chkBlendingPermeate").visible);
    // Stage 1 of pass 2: the booster option list first, the boost pressure beside it.
    EXPECT_EQ(control(configuration_tab::FeedPressureCaption).text, "Boost Pressure:");
    EXPECT_EQ(tab().pumpRow().listLeft, 1350);
    EXPECT_EQ(tab().pumpRow().fieldLeft, 2760);
    EXPECT_TRUE(control(configuration_tab::BoosterPumpOption).visible);
    EXPECT_FALSE(control("txtSysCfg", fldFeedPressure).visible);   // the list does not show "Spec"
    EXPECT_TRUE(messages().empty());

    choosePass(1);
    EXPECT_TRUE(control(configuration_tab::PassRecycleBox).visible);
    EXPECT_FALSE(control(configuration_tab::NoDegasification).visible);
    EXPECT_FALSE(control(configuration_tab::SideFeedChemical).visible);
    EXPECT_FALSE(control("chkBlendingPermeate").visible);   // pass 1 is not the last
    EXPECT_EQ(control(configuration_tab::StageList).items, (std::vector<std::string>{"Stage 1", "Stage 2"}));
}

TEST_F(SystemFormTest, ThePumpRowFollowsTheStageShown) {
    open(brackish());
    // Stage 1 of pass 1: its feed pump, the field first and the option list hidden.
    EXPECT_EQ(control(configuration_tab::FeedPressureCaption).text, "Feed Pressure:");
    EXPECT_EQ(control("txtSysCfg", fldFeedPressure).toolTip, "Enter feed pump pressure, if present");
    EXPECT_EQ(tab().pumpRow().fieldLeft, 1350);
    EXPECT_FALSE(control(configuration_tab::BoosterPumpOption).visible);
    EXPECT_TRUE(control("txtSysCfg", fldFeedPressure).visible);

    chooseStage(2);
    EXPECT_EQ(control(configuration_tab::FeedPressureCaption).text, "Boost Pressure:");
    EXPECT_EQ(control("txtSysCfg", fldFeedPressure).toolTip, "Enter interstage boost pump pressure, if present");
    EXPECT_EQ(tab().pumpRow().fieldLeft, 1350);
    EXPECT_EQ(tab().pumpRow().listLeft, 2760);
    EXPECT_FALSE(control(configuration_tab::BoosterPumpOption).visible);
    EXPECT_FALSE(control(configuration_tab::StageRecycleBox).visible);   // stage recycle belongs to stage 1
}

TEST_F(SystemFormTest, AGivenFeedPumpPressureOfPassTwoIsShownWithItsField) {
    auto project = brackish(2);
    auto first = project->Proj_Cases()->Item(1)->System()->Passes()->Item(2)->Stages()->Item(1);
    first->BoosterPumpOption("Spec");
    first->BoosterPump()->Pressure()->Value(120);
    open(project);
    ASSERT_NE(listText(configuration_tab::BoosterPumpOption), "Spec");   // the option of pass 1's first stage
    choosePass(2);
    EXPECT_EQ(listText(configuration_tab::BoosterPumpOption), "Spec");
    EXPECT_TRUE(control("txtSysCfg", fldFeedPressure).visible);
    EXPECT_TRUE(control(configuration_tab::FeedPressureUnit).visible);
    EXPECT_EQ(text(fldFeedPressure), storage::FormatByMagnitude(120));
    EXPECT_FALSE(rules::state().ProjChanged);
}

TEST_F(SystemFormTest, TheBoosterOptionSetsThePressureOfStageOneOfPassTwo) {
    open(brackish(2));
    choosePass(2);

    choose(configuration_tab::BoosterPumpOption, "None");
    EXPECT_EQ(stage(2, 1)->BoosterPumpOption(), "None");
    EXPECT_FALSE(control("txtSysCfg", fldFeedPressure).visible);
    EXPECT_EQ(stage(2, 1)->BoosterPump()->Pressure()->Value(), kNoBoosterPressure);
    EXPECT_EQ(text(fldFeedPressure), "1E-08");

    choose(configuration_tab::BoosterPumpOption, "Spec");
    EXPECT_TRUE(control("txtSysCfg", fldFeedPressure).visible);
    EXPECT_TRUE(control(configuration_tab::FeedPressureUnit).visible);
    EXPECT_EQ(text(fldFeedPressure), "0.00");
    EXPECT_EQ(form.state.focus(), field(fldFeedPressure));

    choose(configuration_tab::BoosterPumpOption, "Calc");
    EXPECT_FALSE(control("txtSysCfg", fldFeedPressure).visible);
    EXPECT_EQ(stage(2, 1)->BoosterPump()->Pressure()->Value(), 0);
    EXPECT_EQ(stage(2, 1)->BoosterPumpOption(), "Calc");
    EXPECT_EQ(pass(2)->Pump()->Pressure()->Value(), 0.000001);
    EXPECT_TRUE(rules::state().ProjChanged);
}

TEST_F(SystemFormTest, CalcForTheFirstStageOfPassOneWritesNoPressure) {
    open(brackish());
    typeAndLeave(fldFeedPressure, "180");
    form.state.userSelected(configuration_tab::BoosterPumpOption, 2);   // "Calc"
    EXPECT_TRUE(control("txtSysCfg", fldFeedPressure).visible);
    EXPECT_EQ(stage(1, 1)->BoosterPump()->Pressure()->Value(), 180);
    EXPECT_EQ(stage(1, 1)->BoosterPumpOption(), "Calc");
}

// ------------------------------------------------------------------ side feed and product

TEST_F(SystemFormTest, NoneForTheSideFeedChemicalClearsTheDosingOfALaterPass) {
    open(brackish(2));
    choosePass(2);
    auto side = pass(2)->SideFeed();
    choose(configuration_tab::SideFeedChemical, "HCl");
    side->pH(6.8);
    side->Dosing_Amt()->Value(12);
    choose(configuration_tab::SideFeedChemical, "None");
    EXPECT_EQ(side->Dosing_Chem()->RName(), "");
    EXPECT_EQ(side->Dosing_Chem()->ID(), 0);
    EXPECT_EQ(side->pH(), 0);
    EXPECT_EQ(side->Dosing_Amt()->Value(), 0);
    EXPECT_EQ(text(fldAdjustedPH), "None");

    // A degasifier takes the place of a chemical: no pH to adjust.
    form.state.addItem(configuration_tab::SideFeedChemical, "Degasifier");
    choose(configuration_tab::SideFeedChemical, "Degasifier");
    EXPECT_FALSE(control("txtSysCfg", fldAdjustedPH).visible);
    EXPECT_FALSE(control(configuration_tab::AdjustedPHCaption).visible);
    choose(configuration_tab::SideFeedChemical, "HCl");
    EXPECT_TRUE(control("txtSysCfg", fldAdjustedPH).visible);
    EXPECT_EQ(side->Dosing_Chem()->ID(), 2);

    // On pass 1 only the dose's unit is set.
    choosePass(1);
    choose(configuration_tab::SideFeedChemical, "NaOH");
    EXPECT_EQ(pass(1)->SideFeed()->Dosing_Chem()->RName(), "");
    EXPECT_EQ(pass(1)->SideFeed()->Dosing_Amt()->Unit(), currentCase()->WaterFed()->TDS()->Unit());
}

TEST_F(SystemFormTest, AnElementProductGoesOnTheStageOrOnEveryStage) {
    open(brackish());
    const auto& offered = control(configuration_tab::ElementProduct).items;
    ASSERT_GE(offered.size(), 2u);
    EXPECT_EQ(listText(configuration_tab::ElementProduct), "BW8-4000");
    std::string other;
    for (const auto& product : offered)
        if (product != "BW8-4000") other = product;
    auto productOf = [&](int s) { return stage(1, s)->PressureVessels()->PV()->Elements()->Item(1)->ProdName(); };

    chooseStage(2);
    tick("chkUseSameEle", -1, 0);
    choose(configuration_tab::ElementProduct, other);
    EXPECT_EQ(productOf(2), other);
    EXPECT_EQ(stage(1, 2)->PressureVessels()->PV()->Elements()->Item(6)->ProdName(), other);
    EXPECT_EQ(productOf(1), "BW8-4000");
    EXPECT_TRUE(rules::state().ProjChanged);

    rules::state().ProjChanged = false;
    tick("chkUseSameEle", -1, 1);   // the product shown goes on every stage
    EXPECT_EQ(productOf(1), other);
    EXPECT_TRUE(rules::state().ProjChanged);

    // The product the stage has already, written otherwise: nothing changes.
    rules::state().ProjChanged = false;
    form.state.addItem(configuration_tab::ElementProduct, " " + other + " ");
    choose(configuration_tab::ElementProduct, " " + other + " ");
    EXPECT_FALSE(rules::state().ProjChanged);
}

// ------------------------------------------------------------------ the other tabs' lists

TEST_F(SystemFormTest, ACaseSwitchKeepsTheChangedFlagAsItWas) {
    auto project = brackish();
    auto second = std::make_shared<cDREVProjItem>();
    storage::CopyCase(project->Proj_Cases()->Item(1), second);
    second->ItemNum(2);
    second->ScalingRecovery(0.5);
    second->System()->Passes()->Item(1)->Recovery(0.8);
    project->Proj_Cases()->Add(second);
    open(project);
    ASSERT_EQ(control(entry_window::CaseList).items, (std::vector<std::string>{"1", "2"}));

    for (bool changed : {false, true}) {
        rules::state().CurCase = 1;
        // Showing the scaling tab rewrites the case; the flag is set after it.
        form.state.setValue(ControlId{"SSTab1", -1}, TabScaling);
        rules::state().ProjChanged = changed;
        choose(entry_window::CaseList, "2");
        EXPECT_EQ(rules::state().CurCase, 2);
        EXPECT_DOUBLE_EQ(second->ScalingRecovery(), 0.8);   // the recovery of its pass 1
        EXPECT_EQ(control("SSTab1").value, TabFeed);
        EXPECT_EQ(rules::state().ProjChanged, changed);
        second->ScalingRecovery(0.5);
    }
    // A number that no case carries changes nothing.
    form.state.setItems(entry_window::CaseList, {"1", "2", "7"});
    choose(entry_window::CaseList, "7");
    EXPECT_EQ(rules::state().CurCase, 2);
}

TEST_F(SystemFormTest, AUnitSetChangeStoresTheUnitsAndNamesThemInTheStatusBar) {
    open(brackish());
    std::vector<std::string> names;
    for (const auto& set : *storage::state().UnitSetList) names.push_back(set->RName());
    form.state.setItems(project_info_tab::UnitSet, names);
    // The brackish design: 200 gpm into pass 1, 150 of permeate, 50 of concentrate, its
    // pump at 150 psig.
    auto flowOf = [](const std::shared_ptr<cWater>& water) { return water->Flow()->Value(); };
    auto pump = [&] { return pass(1)->Pump()->Pressure()->Value(); };
    ASSERT_DOUBLE_EQ(flowOf(pass(1)->feed_stream()), 200);
    ASSERT_DOUBLE_EQ(flowOf(pass(1)->permeate_stream()), 150);
    ASSERT_DOUBLE_EQ(flowOf(pass(1)->Concentrate_Stream()), 50);
    ASSERT_DOUBLE_EQ(pump(), 150);

    choose(project_info_tab::UnitSet, storage::cDREVMain().GetDescName(storage::state().UnitSetList, 3));
    EXPECT_EQ(project_->Unit()->ID(), 3);
    EXPECT_EQ(project_->Flow_Unit_Idx(), 3);
    EXPECT_EQ(project_->Press_Unit_Idx(), 2);
    EXPECT_EQ(control(entry_window::UnitSetStatus).text, "Unit set used: m3/h (Flow); bar (pressure)");
    // 1 gpm = 0.2271247 m3/h and 1 psi = 0.06894757 bar (3.785412 L × 60; 6894.757 Pa):
    // the tolerances cover the seventh digit of the factors.
    EXPECT_NEAR(flowOf(pass(1)->feed_stream()), 45.42494, 1e-4);       // 200 gpm
    EXPECT_NEAR(flowOf(pass(1)->permeate_stream()), 34.06871, 1e-4);   // 150 gpm
    EXPECT_NEAR(flowOf(pass(1)->Concentrate_Stream()), 11.35624, 1e-4);   // 50 gpm
    EXPECT_EQ(pass(1)->feed_stream()->Flow()->Unit(), "m3/h");
    EXPECT_NEAR(flowOf(currentCase()->WaterFed()), 45.42494, 1e-4);
    EXPECT_NEAR(pump(), 10.34214, 1e-4);                                // 150 psig
    EXPECT_EQ(text(fldFeedFlow), storage::FormatByMagnitude(flowOf(pass(1)->feed_stream())));
    EXPECT_TRUE(rules::state().ProjChanged);

    choose(project_info_tab::UnitSet, storage::cDREVMain().GetDescName(storage::state().UnitSetList, 2));
    EXPECT_EQ(project_->Flow_Unit_Idx(), 2);
    EXPECT_EQ(project_->Press_Unit_Idx(), 1);
    EXPECT_EQ(control(entry_window::UnitSetStatus).text, "Unit set used: gpd (Flow); psig (pressure)");
    // Back to US units, the flows per day: 200 gpm × 1440 min/d = 288 000 gpd.
    EXPECT_NEAR(flowOf(pass(1)->feed_stream()), 288000, 1);
    EXPECT_NEAR(flowOf(pass(1)->permeate_stream()), 216000, 1);
    EXPECT_EQ(pass(1)->feed_stream()->Flow()->Unit(), "gpd");
    EXPECT_NEAR(pump(), 150, 1e-3);
    EXPECT_TRUE(messages().empty());
}

TEST_F(SystemFormTest, ABalanceChemicalSetsItsIons) {
    open(brackish());
    form.state.setItems(project_info_tab::BalanceChemical, {"NaCl", "CaCl2", "CaSO4"});
    choose(project_info_tab::BalanceChemical, "CaSO4");
    EXPECT_EQ(currentCase()->Balance_Chem()->RName(), "CaSO4");
    EXPECT_EQ(currentCase()->Balance_Chem()->ID(), 3);
    EXPECT_EQ(form.BalanceCation, "Ca");
    EXPECT_EQ(form.BalanceAnion, "SO4");
}

TEST_F(SystemFormTest, AWaterTypeGoesToTheFeedTheBlendAndTheProductList) {
    open(brackish());
    std::vector<std::string> names;
    for (const auto& type : *storage::state().WaterTypeList) names.push_back(type->RName());
    form.state.setItems(feed_tab::WaterType, names);
    const std::string seawater = storage::cDREVMain().GetDescName(storage::state().WaterTypeList, 6);
    choose(feed_tab::WaterType, seawater);
    auto item = currentCase();
    EXPECT_EQ(item->WaterFeeds()->Item(1)->ID(), 6);
    EXPECT_EQ(item->WaterFeeds()->Item(1)->Water_Type(), seawater);
    EXPECT_EQ(item->WaterFed()->ID(), 6);
    EXPECT_EQ(item->System()->feed_stream()->Water_Type(), seawater);
    // The seawater guideline offers other products; pass 1 takes its first one.
    const auto& offered = control(configuration_tab::ElementProduct).items;
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(stage(1, 1)->PressureVessels()->PV()->Elements()->Item(1)->ProdName(), offered.front());
    EXPECT_EQ(listText(configuration_tab::ElementProduct), offered.front());
    EXPECT_TRUE(rules::state().ProjChanged);
}

TEST_F(SystemFormTest, AnErrorOfAChoiceShowsTheErrorBox) {
    auto project = brackish();
    project->Proj_Cases()->Item(1)->System()->Passes()->Remove(1);
    open(project);
    form.state.setItems(configuration_tab::ElementProduct, {"BW8-4000"});
    choose(configuration_tab::ElementProduct, "BW8-4000");   // the product goes on stage 1 of pass 1, which the case lacks
    // A fault of the program ("Subscript out of range") told in the engineer's words, its
    // details in the log; the choice ends there.
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "The choice of \"BW8-4000\" was not completed: DREV failed, on a fault of its "
                                        "own. The log file keeps its details.");
    EXPECT_EQ(prompts.messages[0].buttons, MsgButtons::OK);
}

TEST_F(SystemFormTest, AChoiceWithoutAPassLocksTheConfiguration) {
    open(brackish());
    tick("chkSysPass", -1, 1);
    form.state.setItems(configuration_tab::PassList, {"Pass 9"});
    form.state.setListIndex(configuration_tab::PassList, 0);
    EXPECT_EQ(messages(), std::vector<std::string>{kPassNotFoundText});
    EXPECT_EQ(control("chkSysPass").value, 0);
    EXPECT_FALSE(control("fraSysCfgPas").enabled);
    EXPECT_FALSE(control("fraStage").enabled);
}

}  // namespace
}  // namespace drev::rules::form::testing
