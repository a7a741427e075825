// The tab shown from the case: the pass, stage and vessel fields with their formats and
// substitutes, the pick lists, the clearing of a later stage's recycle, and the tab's
// fields written back into a pass and a stage.
#include "drev/rules/form/case_controls.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/runtime/flow_network.h"
#include "drev/runtime/stream_map.h"
#include "configuration_tab_test_support.h"

namespace drev::rules::form::testing {
namespace {

TEST_F(SystemFormTest, APassShowsNoneForValuesNotGivenAndItsFormats) {
    open(brackish(2));
    auto second = pass(2);
    second->SideFeed()->pH(0);
    second->SideStream(0);
    second->Conc_Ratio(0);
    second->fouling_factor(0);
    // The pump of stage 1 is the pass's feed pump: both show one efficiency.
    second->Pump()->Efficiency(0);
    stage(2, 1)->BoosterPump()->Efficiency(0);
    choosePass(2);
    EXPECT_EQ(text(fldAdjustedPH), "None");
    EXPECT_EQ(text(fldPassRecycle), "None");
    EXPECT_EQ(text(fldConcRatio), "None");
    EXPECT_EQ(text(fldFoulingFactor), "0.00");
    EXPECT_EQ(text(fldPumpEfficiency), "80");
    EXPECT_EQ(second->Pump()->Efficiency(), 0);   // "80" only stands in for it

    second->Conc_Ratio(1.5);
    second->Pump()->Efficiency(0.85);
    stage(2, 1)->BoosterPump()->Efficiency(0.85);
    choosePass(2);
    EXPECT_EQ(text(fldConcRatio), "1.5");
    EXPECT_EQ(text(fldPumpEfficiency), "85");
    second->Conc_Ratio(2);
    choosePass(2);
    EXPECT_EQ(text(fldConcRatio), "2.0");

    choosePass(1);
    EXPECT_EQ(text(fldRecovery), "75.00");
    EXPECT_EQ(text(fldStageCount), "2");
    EXPECT_EQ(text(fldFoulingFactor), "0.85");
    EXPECT_FALSE(rules::state().ProjChanged);
}

TEST_F(SystemFormTest, TheDegasificationOptionOfAPassIsShown) {
    open(brackish(2));
    auto side = pass(2)->SideFeed();
    struct Case {
        std::int16_t option;
        double data;
        const char* shown;
        bool visible;
    };
    for (const Case& c : {Case{1, 0.9, "90.00", true}, Case{2, 0.25, "0.25", true}, Case{0, 0.5, "None", false},
                          Case{1, 0, "None", true}}) {
        side->DegasOption(c.option);
        side->DegasData(c.data);
        choosePass(1);
        choosePass(2);
        EXPECT_EQ(control(configuration_tab::DegasOptions[c.option]).value, 1) << c.option;
        EXPECT_EQ(text(fldDegasification), c.shown) << c.option;
        EXPECT_EQ(control("txtSysCfg", fldDegasification).visible, c.visible) << c.option;
        EXPECT_EQ(side->DegasData(), c.data);   // showing keeps the value
    }
}

TEST_F(SystemFormTest, AStageShowsItsCountsPressuresAndPump) {
    open(brackish());
    EXPECT_EQ(text(fldStageNumber), "1");
    EXPECT_EQ(text(fldVessels), "4");
    EXPECT_EQ(text(fldStageElements), "24");
    EXPECT_EQ(text(fldElementsPerVessel), "6");
    EXPECT_EQ(text(fldFeedPressure), "None");
    EXPECT_EQ(text(fldBackPressure), "None");
    EXPECT_TRUE(control("txtSysCfg", fldPumpEfficiency).visible);   // stage 1 always
    EXPECT_EQ(listText(configuration_tab::BoosterPumpOption), "None");                                 // the stage's own option

    stage(1, 1)->BoosterPumpOption("");
    stage(1, 2)->BoosterPump()->Pressure()->Value(60);
    stage(1, 2)->BackPressure()->Value(1.5);
    chooseStage(1);
    EXPECT_EQ(listText(configuration_tab::BoosterPumpOption), "Calc");   // no option yet: calculated
    chooseStage(2);
    EXPECT_EQ(text(fldFeedPressure), "60.00");
    EXPECT_EQ(text(fldBackPressure), "1.50");
    EXPECT_TRUE(control("txtSysCfg", fldPumpEfficiency).visible);   // it has a booster pump
    EXPECT_EQ(control(configuration_tab::BackPressureUnit).text, stage(1, 2)->BoosterPump()->Pressure()->Unit());
}

// Showing a stage writes nothing: a recycle stored on a later stage (a converted project's)
// is kept and shown as it is, its switch and fields offered there, and showing the first
// stage, which has none of its own, leaves the pass's switch on. Showing stage 2 cleared its
// recycle, and showing stage 1 cleared the switch.
TEST_F(SystemFormTest, ShowingAStageKeepsTheRecycleItHolds) {
    open(brackish());
    stage(1, 2)->RecircleStream()->Flow()->Value(8);
    stage(1, 2)->RecircleRatio(3);
    stage(1, 2)->RecircleFrom(2);
    pass(1)->StageRecirc(true);
    chooseStage(2);
    chooseStage(1);
    EXPECT_TRUE(pass(1)->StageRecirc());
    EXPECT_EQ(control(configuration_tab::StageRecycleBox).value, 1);
    EXPECT_EQ(text(fldStageRecycleFlow), "None");   // stage 1's own: none
    chooseStage(2);
    EXPECT_EQ(stage(1, 2)->RecircleStream()->Flow()->Value(), 8);
    EXPECT_EQ(stage(1, 2)->RecircleRatio(), 3);
    EXPECT_EQ(stage(1, 2)->RecircleFrom(), 2);
    EXPECT_TRUE(pass(1)->StageRecirc());
    EXPECT_TRUE(control(configuration_tab::StageRecycleBox).visible);
    EXPECT_EQ(control(configuration_tab::StageRecycleBox).value, 1);
    EXPECT_TRUE(control("txtSysCfg", fldStageRecycleFlow).visible);
    EXPECT_EQ(text(fldStageRecycleFlow), "8.00");
    EXPECT_EQ(text(fldRecycleRatio), "3");
    EXPECT_EQ(text(fldRecycleFrom), "2");
    EXPECT_TRUE(messages().empty());

    // A recycle flow with the pass's switch off: the recycle runs, so the pass shown has
    // the switch on.
    pass(1)->StageRecirc(false);
    choosePass(1);
    EXPECT_EQ(control(configuration_tab::StageRecycleBox).value, 1);
    EXPECT_TRUE(pass(1)->StageRecirc());
    EXPECT_EQ(stage(1, 2)->RecircleStream()->Flow()->Value(), 8);

    // Cleared by the user, the switch takes the recycle of every stage of the pass.
    tick(configuration_tab::StageRecycleBox, 0);
    EXPECT_FALSE(pass(1)->StageRecirc());
    for (int s : {1, 2}) {
        EXPECT_EQ(stage(1, s)->RecircleStream()->Flow()->Value(), 0) << s;
        EXPECT_EQ(stage(1, s)->RecircleRatio(), 0) << s;
        EXPECT_EQ(stage(1, s)->RecircleFrom(), 0) << s;
    }
    chooseStage(2);
    EXPECT_FALSE(control(configuration_tab::StageRecycleBox).visible) << "a later stage without a recycle";
    EXPECT_FALSE(control("txtSysCfg", fldStageRecycleFlow).visible);
}

// A stage added after a recycling first stage is a copy of it without the recycle, so that
// it does not carry stage 1's recycle into the calculation, whether it is shown or not (it
// was taken away as the stage was shown, and a stage passed over kept it).
TEST_F(SystemFormTest, AStageAddedAfterARecyclingFirstStageCarriesNoRecycle) {
    auto project = integration::buildProject(integration::brackishDesign());
    auto first = project->Proj_Cases()->Item(1)->System()->Passes()->Item(1);
    first->Stages()->Remove(2);
    open(project);
    typeAndLeave(fldStageRecycleFlow, "10");
    ASSERT_EQ(stage(1, 1)->RecircleStream()->Flow()->Value(), 10);

    tab().SetStageCount(3);
    EXPECT_EQ(listText(configuration_tab::StageList), "Stage 3");
    for (int s : {2, 3}) {
        EXPECT_EQ(stage(1, s)->RecircleStream()->Flow()->Value(), 0) << s;
        EXPECT_EQ(stage(1, s)->RecircleRatio(), 0) << s;
        EXPECT_EQ(stage(1, s)->RecircleFrom(), 0) << s;
    }
    EXPECT_EQ(stage(1, 1)->RecircleStream()->Flow()->Value(), 10);
}

TEST_F(SystemFormTest, AVesselWithoutElementsShowsTheFirstProduct) {
    open(brackish());
    chooseStage(2);
    form.state.setListIndex(configuration_tab::ElementProduct, 1);
    auto vessel = stage(1, 2)->PressureVessels()->PV();
    vessel->Num_Elements(0);
    form.state.userSelected(configuration_tab::VesselList, 0);
    EXPECT_EQ(text(fldElementsPerVessel), "0");
    EXPECT_EQ(control(configuration_tab::ElementProduct).listIndex, 0);
}

// ------------------------------------------------------------------ pick lists

TEST_F(SystemFormTest, ThePickListsNameWhatTheyHold) {
    auto project = brackish(2);
    auto passes = project->Proj_Cases()->Item(1)->System()->Passes();
    passes->Item(2)->Pass_Name(model::Variant(std::string("  ")));
    passes->Item(1)->Stages()->Item(2)->Stage_Name("");
    open(project);
    EXPECT_EQ(control(configuration_tab::PassList).items, (std::vector<std::string>{"Pass 1", "Pass 2"}));
    EXPECT_EQ(passes->Item(2)->Pass_Name().text(), "Pass 2");   // stored in the project
    EXPECT_EQ(control(configuration_tab::StageList).items, (std::vector<std::string>{"Stage 1", ""}));
    auto vessel = stage(1, 1)->PressureVessels()->PV();
    const std::string entry = std::to_string(vessel->ID()) + ": " + vessel->PV_Name();
    EXPECT_EQ(control(configuration_tab::VesselList).items, std::vector<std::string>{entry});
    EXPECT_FALSE(rules::state().ProjChanged);

    const std::string before = text(fldFeedFlow);
    tab().ClearSysCfgStage();
    EXPECT_TRUE(control(configuration_tab::StageList).items.empty());
    EXPECT_TRUE(control(configuration_tab::VesselList).items.empty());
    for (int f : {fldStageNumber, fldVessels, fldStageElements, fldBackPressure, fldFeedPressure, fldElementsPerVessel})
        EXPECT_EQ(text(f), "") << f;
    EXPECT_EQ(text(fldFeedFlow), before);
    EXPECT_EQ(stage(1, 1)->Num_PVs(), 4);
}

// ------------------------------------------------------------------ write-back

TEST_F(SystemFormTest, ThePassFieldsAreWrittenBackAsFarAsTheyAreNumbers) {
    open(brackish());
    auto first = pass(1);
    FormState& state = form.state;
    state.setText("txtSysCfg", fldFoulingFactor, "0.9");
    state.setText("txtSysCfg", fldPassRecycle, "12");
    state.setText("txtSysCfg", fldConcRatio, "0.05");
    state.setText("txtSysCfg", fldPermeateFlow, "140");
    state.setText("txtSysCfg", fldFeedFlow, "190");
    state.setText("txtSysCfg", fldRecovery, "n/a");
    state.at(configuration_tab::PassRecycleBox).value = 2;   // grey counts as ticked
    state.setText("txtSysCfg", fldVessels, "3");
    state.setText("txtSysCfg", fldFeedPressure, "None");
    state.setText("txtSysCfg", fldStageRecycleFlow, "0");
    state.setText("txtSysCfg", fldRecycleRatio, "0");
    state.setText("txtSysCfg", fldRecycleFrom, "0");
    state.setText(configuration_tab::BoosterPumpOption, "Spec");
    stage(1, 1)->BoosterPump()->Pressure()->Value(99);

    tab().SavePassSettings(first);

    EXPECT_EQ(first->fouling_factor(), 0.9);
    EXPECT_EQ(first->SideStream(), 12);
    EXPECT_EQ(first->Conc_Ratio(), 0.05);
    EXPECT_EQ(first->permeate_stream()->Flow()->Value(), 140);
    EXPECT_EQ(first->feed_stream()->Flow()->Value(), 190);
    EXPECT_EQ(first->Recovery(), 0.75);   // not a number: kept
    EXPECT_EQ(first->RecircOption(), 2);
    // The stage named in the stage list: its vessels lowered, its pressure kept, its option taken.
    EXPECT_EQ(stage(1, 1)->Num_PVs(), 3);
    EXPECT_EQ(stage(1, 1)->BoosterPump()->Pressure()->Value(), 99);
    EXPECT_EQ(stage(1, 1)->BoosterPumpOption(), "Spec");
    // No stage recycle at all: the pass has none and the box is cleared.
    EXPECT_FALSE(first->StageRecirc());
    EXPECT_EQ(control(configuration_tab::StageRecycleBox).value, 0);
    EXPECT_FALSE(control("txtSysCfg", fldStageRecycleFlow).visible);

    state.setText("txtSysCfg", fldVessels, "8");
    state.setText("txtSysCfg", fldStageRecycleFlow, "5");
    tab().SavePassSettings(first);
    EXPECT_EQ(stage(1, 1)->Num_PVs(), 3);   // raised only by the vessel count itself
    EXPECT_TRUE(first->StageRecirc());
    EXPECT_EQ(control(configuration_tab::StageRecycleBox).value, 1);
    EXPECT_TRUE(control("txtSysCfg", fldStageRecycleFlow).visible);
}

TEST_F(SystemFormTest, TheStageListCanNameAStageByNumber) {
    open(brackish());
    form.state.setItems(configuration_tab::StageList, {"2: anything"});
    form.state.at(configuration_tab::StageList).text = "2: anything";
    form.state.setText("txtSysCfg", fldBackPressure, "6");
    tab().SavePassSettings(pass(1));
    EXPECT_EQ(stage(1, 2)->BackPressure()->Value(), 6);
    EXPECT_EQ(stage(1, 1)->BackPressure()->Value(), 0);
}

// "Update" with "Change configuration:" ticked writes the pass fields back: flows that
// would have the pass give more permeate than it is fed, or recover more than all of it
// or less than nothing, are refused with the recovery message and the pass is kept whole.
TEST_F(SystemFormTest, UpdateRefusesPassFlowsOutOfRangeAndKeepsThePass) {
    struct Case {
        const char* name;
        const char* feed;
        const char* permeate;
        const char* recovery;
        bool accepted;
    };
    for (const Case& c : {Case{"in range", "220", "165", "75", true},
                          Case{"permeate above feed", "200", "250", "75", false},
                          Case{"feed below permeate", "100", "150", "75", false},
                          Case{"recovery above 100 %", "200", "150", "120", false},
                          Case{"recovery below 0", "200", "150", "-5", false}}) {
        open(brackish());
        tick("chkSysPass", -1, 1);
        auto first = pass(1);
        const std::string feedShown = text(fldFeedFlow), permeateShown = text(fldPermeateFlow),
                          recoveryShown = text(fldRecovery);
        form.state.setText("txtSysCfg", fldFoulingFactor, "0.7");
        form.state.setText("txtSysCfg", fldFeedFlow, c.feed);
        form.state.setText("txtSysCfg", fldPermeateFlow, c.permeate);
        form.state.setText("txtSysCfg", fldRecovery, c.recovery);
        prompts.messages.clear();

        form.state.userClicked(entry_window::UpdateCaseButton);

        if (c.accepted) {
            EXPECT_TRUE(messages().empty()) << c.name;
            EXPECT_EQ(first->feed_stream()->Flow()->Value(), 220) << c.name;
            EXPECT_EQ(first->permeate_stream()->Flow()->Value(), 165) << c.name;
            EXPECT_EQ(first->Recovery(), 0.75) << c.name;
            EXPECT_EQ(first->fouling_factor(), 0.7) << c.name;
            continue;
        }
        EXPECT_EQ(messages(), std::vector<std::string>{kRecoveryRangeText}) << c.name;
        // The brackish pass as it was: 200 gpm fed, 150 gpm of permeate, 75 %.
        EXPECT_EQ(first->feed_stream()->Flow()->Value(), 200) << c.name;
        EXPECT_EQ(first->permeate_stream()->Flow()->Value(), 150) << c.name;
        EXPECT_EQ(first->Recovery(), 0.75) << c.name;
        EXPECT_EQ(first->fouling_factor(), 0.85) << c.name << ": nothing of the refused save is taken";
        EXPECT_EQ(text(fldFeedFlow), feedShown) << c.name;
        EXPECT_EQ(text(fldPermeateFlow), permeateShown) << c.name;
        EXPECT_EQ(text(fldRecovery), recoveryShown) << c.name;
    }
}

// The splits of the flow network that take a pass concentrate back into a feed.
int passRecycleSplits(const std::shared_ptr<cDREVProjItem>& item) {
    runtime::BuildFlowNetwork(item);
    int count = 0;
    for (const auto& split : *item->System()->Divergences())
        if (split->Feed_source_type() == runtime::epPassConcentrate) ++count;
    return count;
}

// A pass recycle switched off keeps its last number in the hidden recycle field; writing
// the pass fields back through "Update" must not bring the recycle back.
TEST_F(SystemFormTest, APassRecycleSwitchedOffStaysOffThroughUpdate) {
    open(brackish(2));
    ASSERT_EQ(text(fldMaxPasses), "2");
    tick("chkSysPass", -1, 1);
    typeAndLeave(fldPassRecycle, "10");
    ASSERT_EQ(pass(1)->RecircOption(), 2);
    form.state.userClicked(entry_window::UpdateCaseButton);
    EXPECT_EQ(pass(1)->SideStream(), 10);
    EXPECT_EQ(pass(1)->RecircOption(), 2);
    EXPECT_EQ(passRecycleSplits(currentCase()), 1) << "the recycle from pass 2 to pass 1";

    tick(configuration_tab::PassRecycleBox, 0);
    ASSERT_EQ(pass(1)->SideStream(), 0);
    form.state.userClicked(entry_window::UpdateCaseButton);
    EXPECT_EQ(pass(1)->SideStream(), 0);
    EXPECT_EQ(pass(1)->RecircOption(), 3);
    EXPECT_EQ(system()->Passes()->Item(2)->SideStream(), 0);
    EXPECT_EQ(passRecycleSplits(currentCase()), 0);
    EXPECT_TRUE(messages().empty());
}

}  // namespace
}  // namespace drev::rules::form::testing
