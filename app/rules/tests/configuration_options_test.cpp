// Recycle, blending and the options of the "Configuration" tab, the reset of the system
// and the element product list.
#include <functional>

#include "configuration_tab_test_support.h"
#include "drev/rules/form/case_controls.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/configuration/product_list.h"
#include "drev/rules/configuration/product_list_window.h"
#include "drev/rules/form/feed_controls.h"

namespace drev::rules::form::testing {
namespace {

// ------------------------------------------------------------------ recycle

TEST_F(SystemFormTest, ThePassRecycleBoxSetsTheRatioAndTheRawFeed) {
    open(brackish(2));
    pass(1)->SideStream(20);
    tick(configuration_tab::PassRecycleBox, 1);
    // 20 of pass 1's 200 gpm come back from pass 2: ratio 0.1, raw feed 180.
    EXPECT_EQ(pass(1)->RecircOption(), 2);
    EXPECT_DOUBLE_EQ(pass(1)->Conc_Ratio(), 0.1);
    EXPECT_DOUBLE_EQ(system()->feed_stream()->Flow()->Value(), 180);
    EXPECT_DOUBLE_EQ(currentCase()->WaterFed()->Flow()->Value(), 180);
    EXPECT_EQ(text(fldPassRecycle), "20.00");
    EXPECT_TRUE(control("txtSysCfg", fldPassRecycle).visible);
    EXPECT_TRUE(control("CommandSetMaxPassRecycle").visible);
    EXPECT_FALSE(control("CommandSetMaxPassRecycle").enabled);
    EXPECT_TRUE(rules::state().ProjChanged);

    tick(configuration_tab::PassRecycleBox, 0);
    EXPECT_EQ(pass(1)->RecircOption(), 0);
    EXPECT_EQ(pass(1)->SideStream(), 0);
    EXPECT_EQ(pass(1)->Conc_Ratio(), 0);
    EXPECT_DOUBLE_EQ(system()->feed_stream()->Flow()->Value(), 200);
    EXPECT_FALSE(control("CommandSetMaxPassRecycle").visible);
    EXPECT_FALSE(control("txtSysCfg", fldPassRecycle).visible);
}

TEST_F(SystemFormTest, TheMaxButtonSetsTheLargestPassRecycle) {
    open(brackish(2));
    tick(configuration_tab::PassRecycleBox, 1);
    form.state.userClicked(ControlId{"CommandSetMaxPassRecycle", -1});
    const double most = pass(2)->feed_stream()->Flow()->Value() - pass(2)->permeate_stream()->Flow()->Value();
    EXPECT_DOUBLE_EQ(pass(1)->SideStream(), most);
    EXPECT_EQ(text(fldPassRecycle), storage::FormatByMagnitude(most));
    EXPECT_FALSE(control("CommandSetMaxPassRecycle").enabled);
}

TEST_F(SystemFormTest, ChoosingPassOneEnablesMaxOnlyBelowTheLargestRecycle) {
    open(brackish(2));
    const double most = pass(2)->feed_stream()->Flow()->Value() - pass(2)->permeate_stream()->Flow()->Value();
    pass(1)->RecircOption(2);
    for (double recycle : {most / 2, most}) {
        pass(1)->SideStream(recycle);
        choosePass(2);
        choosePass(1);
        EXPECT_EQ(control("CommandSetMaxPassRecycle").enabled, recycle < most) << recycle;
    }
}

TEST_F(SystemFormTest, ClearingTheStageRecycleBoxClearsTheStageRecycle) {
    open(brackish());
    typeAndLeave(fldStageRecycleFlow, "12");
    tick(configuration_tab::StageRecycleBox, 1);
    EXPECT_TRUE(pass(1)->StageRecirc());
    tick(configuration_tab::StageRecycleBox, 0);
    EXPECT_FALSE(pass(1)->StageRecirc());
    EXPECT_EQ(stage(1, 1)->RecircleStream()->Flow()->Value(), 0);
    EXPECT_EQ(stage(1, 1)->RecircleRatio(), 0);
    EXPECT_EQ(stage(1, 1)->RecircleFrom(), 0);
    for (int f : {fldStageRecycleFlow, fldRecycleRatio, fldRecycleFrom}) EXPECT_EQ(text(f), "None") << f;
    EXPECT_FALSE(control("txtSysCfg", fldStageRecycleFlow).visible);
}

// A ratio typed before the flow, the recycle then switched on: the stage shown again (the
// form loaded again over the same case) keeps the ratio, the box on and the flow's field
// offered, as the engineer left them.
TEST_F(SystemFormTest, ARecycleRatioTypedBeforeItsFlowIsShownAgainWithTheRecycleOn) {
    auto project = brackish();
    open(project);
    typeAndLeave(fldRecycleRatio, "0.5");
    tick(configuration_tab::StageRecycleBox, 1);
    open(project);
    EXPECT_EQ(stage(1, 1)->RecircleRatio(), 0.5);
    EXPECT_TRUE(pass(1)->StageRecirc());
    EXPECT_EQ(control(configuration_tab::StageRecycleBox).value, 1);
    EXPECT_EQ(text(fldRecycleRatio), "0.5");
    EXPECT_TRUE(control("txtSysCfg", fldStageRecycleFlow).visible);
}

// The stage recycle box belongs to the first stage: showing the second stage (where the box
// is hidden) leaves the pass's stage recycle switched on, so that a project saved with the
// second stage on show holds the recycle as it was entered.
TEST_F(SystemFormTest, ShowingTheSecondStageLeavesThePassStageRecycleOn) {
    open(brackish());
    typeAndLeave(fldStageRecycleFlow, "12");
    tick(configuration_tab::StageRecycleBox, 1);
    ASSERT_TRUE(pass(1)->StageRecirc());
    chooseStage(2);
    EXPECT_FALSE(control(configuration_tab::StageRecycleBox).visible);
    EXPECT_FALSE(control("txtSysCfg", fldStageRecycleFlow).visible);
    EXPECT_EQ(text(fldStageRecycleFlow), "None");
    EXPECT_TRUE(pass(1)->StageRecirc());
    chooseStage(1);
    EXPECT_TRUE(pass(1)->StageRecirc());
    EXPECT_EQ(control(configuration_tab::StageRecycleBox).value, 1);
    EXPECT_EQ(stage(1, 1)->RecircleStream()->Flow()->Value(), 12);
    EXPECT_TRUE(control("txtSysCfg", fldStageRecycleFlow).visible);
}

// Pass 1's concentration ratio is its recycle over its feed: it follows a change of the
// pass's flows at once, and showing the pass again (the form loaded again) changes nothing.
TEST_F(SystemFormTest, ThePassRecycleRatioFollowsThePassFeed) {
    auto project = brackish(2);
    open(project);
    tick(configuration_tab::PassRecycleBox, 1);
    typeAndLeave(fldPassRecycle, "25");
    const double feedBefore = pass(1)->feed_stream()->Flow()->Value();
    typeAndLeave(fldFeedFlow, "230");
    ASSERT_NE(pass(1)->feed_stream()->Flow()->Value(), feedBefore);
    const double recycle = pass(1)->SideStream();
    const double feed = pass(1)->feed_stream()->Flow()->Value();
    ASSERT_GT(recycle, 0);
    EXPECT_EQ(pass(1)->Conc_Ratio(), recycle / feed);
    EXPECT_EQ(text(fldConcRatio), storage::FormatByMagnitude(recycle / feed));
    open(project);
    EXPECT_EQ(pass(1)->Conc_Ratio(), recycle / feed);
}

// A case opened with its pass recycle on: the box shown ticked (its click runs as it is set)
// writes nothing into the case; the ratio stays as stored, though it is not the recycle
// over the feed (a new case's defaults).
TEST_F(SystemFormTest, ShowingAPassWithItsRecycleOnWritesNothing) {
    auto project = brackish(2);
    auto first = project->Proj_Cases()->Item(1)->System()->Passes()->Item(1);
    first->RecircOption(2);
    first->SideStream(5);
    first->Conc_Ratio(0.02);   // not 5 over the pass's feed of 200
    ASSERT_NE(5 / first->feed_stream()->Flow()->Value(), 0.02);
    open(project);
    EXPECT_EQ(control(configuration_tab::PassRecycleBox).value, 1);
    EXPECT_TRUE(control("txtSysCfg", fldPassRecycle).visible);
    EXPECT_EQ(pass(1)->Conc_Ratio(), 0.02);
    EXPECT_EQ(pass(1)->RecircOption(), 2);
    EXPECT_EQ(pass(1)->SideStream(), 5);
    EXPECT_FALSE(rules::state().ProjChanged);
}

// A concentration ratio typed is kept: showing the pass again, with its recycle off or on,
// neither clears it nor puts the recycle over the feed in its place.
TEST_F(SystemFormTest, ATypedConcentrationRatioIsKeptWhenThePassIsShownAgain) {
    for (int passes : {1, 2}) {
        auto project = brackish(passes);
        open(project);
        if (passes == 2) {
            tick(configuration_tab::PassRecycleBox, 1);
            typeAndLeave(fldPassRecycle, "25");
        }
        typeAndLeave(fldConcRatio, "1.5");
        open(project);
        EXPECT_EQ(pass(1)->Conc_Ratio(), 1.5) << passes << " passes";
        EXPECT_EQ(text(fldConcRatio), "1.5") << passes << " passes";
    }
}

// The stage recycle belongs to the first stage: its ratio and source fields are offered
// only there. A ratio typed for the second stage was cleared when that stage was shown again.
TEST_F(SystemFormTest, TheStageRecycleFieldsAreOfferedForTheFirstStageOnly) {
    open(brackish());
    EXPECT_TRUE(control("FraStageRecir").visible);
    chooseStage(2);
    EXPECT_FALSE(control("FraStageRecir").visible);
    EXPECT_FALSE(tab().CanTakeFocus(fldRecycleRatio));
    EXPECT_FALSE(tab().CanTakeFocus(fldRecycleFrom));
    chooseStage(1);
    EXPECT_TRUE(control("FraStageRecir").visible);
    EXPECT_TRUE(tab().CanTakeFocus(fldRecycleRatio));
}

// ------------------------------------------------------------------ blending and back pressure

TEST_F(SystemFormTest, BlendingOnOnePassStartsAtATenthOfTheFeed) {
    open(brackish());
    form.state.setText("txtSysCfg", fldSystemFeedFlow, "200.00");
    tick("chkBlendingPermeate", -1, 1);
    // 20 gpm of feed bypass the pass into the permeate: feed 220, permeate 170.
    EXPECT_TRUE(system()->BlendPermeate());
    EXPECT_DOUBLE_EQ(system()->BlendPermeateFlow()->Value(), 20);
    EXPECT_EQ(system()->BlendPermeateFlow()->Unit(), currentCase()->WaterFed()->Flow()->Unit());
    EXPECT_DOUBLE_EQ(system()->feed_stream()->Flow()->Value(), 220);
    EXPECT_DOUBLE_EQ(system()->permeate_stream()->Flow()->Value(), 170);
    EXPECT_EQ(pass(1)->feed_stream()->Flow()->Value(), 200);   // the pass's own flows stay
    EXPECT_TRUE(control("txtSysCfg", fldBlendFlow).visible);
    EXPECT_EQ(text(fldBlendFlow), "20.00");

    tick("chkBlendingPermeate", -1, 0);
    EXPECT_FALSE(system()->BlendPermeate());
    EXPECT_DOUBLE_EQ(system()->feed_stream()->Flow()->Value(), 200);
    EXPECT_EQ(text(fldBlendFlow), " ");
    EXPECT_FALSE(control("txtSysCfg", fldBlendFlow).visible);

    // Switched on again: the flow kept.
    system()->BlendPermeateFlow()->Value(12);
    tick("chkBlendingPermeate", -1, 1);
    EXPECT_DOUBLE_EQ(system()->feed_stream()->Flow()->Value(), 212);
}

TEST_F(SystemFormTest, TheBlendControlsShowOnTheLastPassOnly) {
    open(brackish(2));
    tab().ShowBlendControls(true);
    EXPECT_TRUE(control("chkBlendingPermeate").visible);
    EXPECT_FALSE(control("txtSysCfg", fldBlendFlow).visible);   // the box is clear
    tab().ShowBlendControls(false);
    EXPECT_FALSE(control("chkBlendingPermeate").visible);
}

TEST_F(SystemFormTest, OneBackPressureForEveryStage) {
    open(brackish());
    tick("chkUseSameBP", -1, 0);
    stage(1, 1)->BackPressure()->Value(1.0);
    stage(1, 2)->BackPressure()->Value(1.0000001);
    EXPECT_FALSE(SystemTab::AllStagesSameBackPressure(pass(1)));
    form.state.setText("txtSysCfg", fldBackPressure, "abc");
    tick("chkUseSameBP", -1, 1);
    EXPECT_EQ(stage(1, 1)->BackPressure()->Value(), 0);
    EXPECT_EQ(stage(1, 2)->BackPressure()->Value(), 0);
    EXPECT_TRUE(tab().SameBackPressure);
    EXPECT_TRUE(SystemTab::AllStagesSameBackPressure(pass(1)));
}

// A back pressure of more decimals than the field shows (25 psig in bar) is the stages' own:
// showing the stage ticks the box, which must not give the stages the field's rounded text,
// and neither does writing the stage's fields back while the field shows the stage.
TEST_F(SystemFormTest, ShowingAStageKeepsItsBackPressureAsTheCaseHoldsIt) {
    open(brackish());
    const double psig25InBar = 1.72368925;
    tick("chkUseSameBP", -1, 0);
    stage(1, 1)->BackPressure()->Value(psig25InBar);
    stage(1, 2)->BackPressure()->Value(psig25InBar);
    choosePass(1);
    chooseStage(1);
    ASSERT_EQ(control("chkUseSameBP").value, 1);   // ticked by the display
    EXPECT_EQ(text(fldBackPressure), "1.72");
    EXPECT_EQ(stage(1, 1)->BackPressure()->Value(), psig25InBar);
    EXPECT_EQ(stage(1, 2)->BackPressure()->Value(), psig25InBar);

    tab().SaveStageSettings(stage(1, 1));
    EXPECT_EQ(stage(1, 1)->BackPressure()->Value(), psig25InBar);

    // A number typed over it is the stages' new back pressure, for both ways of applying it.
    form.state.setText("txtSysCfg", fldBackPressure, "1.5");
    tab().SaveStageSettings(stage(1, 1));
    EXPECT_EQ(stage(1, 1)->BackPressure()->Value(), 1.5);
    tick("chkUseSameBP", -1, 0);
    form.state.setText("txtSysCfg", fldBackPressure, "2.25");
    tick("chkUseSameBP", -1, 1);
    EXPECT_EQ(stage(1, 1)->BackPressure()->Value(), 2.25);
    EXPECT_EQ(stage(1, 2)->BackPressure()->Value(), 2.25);
}

// ------------------------------------------------------------------ options

TEST_F(SystemFormTest, ThePermeateTubeOptionWarnsWhenSwitchedOff) {
    open(brackish());
    tick("chkPWTdP", -1, 0);
    EXPECT_FALSE(system()->EnablePWTdP());
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, kPWTdPOffText);
    EXPECT_EQ(prompts.messages[0].title, kPWTdPOffTitle);
    tick("chkPWTdP", -1, 1);
    EXPECT_TRUE(system()->EnablePWTdP());
    EXPECT_EQ(prompts.messages.size(), 1u);
}

TEST_F(SystemFormTest, ChangeConfigurationLocksAndUnlocksThePassAndStageFrames) {
    open(brackish());
    tick("chkSysPass", -1, 1);
    tick("chkSysPass", -1, 0);
    EXPECT_FALSE(control("fraSysCfgPas").enabled);
    EXPECT_FALSE(control("fraStage").enabled);
    EXPECT_FALSE(control(configuration_tab::PassCountArrows).enabled);
    EXPECT_TRUE(control(configuration_tab::PassList).locked);
    tick("chkSysPass", -1, 1);
    EXPECT_TRUE(control("fraSysCfgPas").enabled);
    EXPECT_TRUE(control(configuration_tab::PassCountArrows).enabled);
    EXPECT_FALSE(control(configuration_tab::PassList).locked);
}

TEST_F(SystemFormTest, TheSmallCommercialGuidelineKeepsOrReplacesTheWaterType) {
    open(brackish());
    // Well water is offered by both guidelines: ticking keeps it.
    const std::string well = currentCase()->WaterFed()->Water_Type();
    ASSERT_EQ(well, "Well Water, SDI < 3");
    tick("chkGuideline", -1, 1);
    EXPECT_EQ(currentCase()->SmallCommercial(), 1);
    EXPECT_EQ(control(feed_tab::WaterType).items,
              (std::vector<std::string>{"Well Water, SDI < 3", "Seawater, Beach Well, SDI < 3", "RO Permeate, SDI < 1",
                                        "Municipal Tap Water", "Softened Water"}));
    EXPECT_EQ(listText(feed_tab::WaterType), well);

    // Softened water belongs to the small-commercial guideline only: clearing the box
    // selects the first water type of the standard guideline, and the feed follows.
    choose(feed_tab::WaterType, "Softened Water");
    ASSERT_EQ(currentCase()->WaterFed()->Water_Type(), "Softened Water");
    tick("chkGuideline", -1, 0);
    EXPECT_EQ(currentCase()->SmallCommercial(), 0);
    EXPECT_EQ(control(feed_tab::WaterType).items.size(), 8U);
    EXPECT_EQ(listText(feed_tab::WaterType), well);
    EXPECT_EQ(currentCase()->WaterFed()->Water_Type(), well);
    EXPECT_EQ(currentCase()->WaterFeeds()->Item(1)->Water_Type(), well);
}

TEST_F(SystemFormTest, TheDegasControlsBelongToALaterPass) {
    open(brackish(2));
    tab().ShowDegasControls(true);
    for (const NamedControl& option : configuration_tab::DegasOptions) EXPECT_TRUE(control(option).visible);
    EXPECT_TRUE(control(configuration_tab::SideFeedChemical).visible);
    EXPECT_TRUE(control(configuration_tab::SideFeedChemicalCaption).visible);
    EXPECT_FALSE(control("txtSysCfg", fldDegasification).visible);   // "No Degasification"
    tab().ShowDegasControls(false);
    EXPECT_FALSE(control(configuration_tab::DegasByCarbonateRemoval).visible);
    EXPECT_FALSE(control("txtSysCfg", fldAdjustedPH).visible);
}

// ------------------------------------------------------------------ the changed flag

// Each command of the tab marks the project changed when it changes the case, and leaves
// the flag as it was when the case stays as it was (the same command on a case that
// already holds what it writes). Two passes, pass 1 shown unless the row chooses pass 2.
TEST_F(SystemFormTest, EachOptionMarksTheProjectChangedOnlyWhenItChangesTheCase) {
    struct Row {
        const char* command;
        std::function<void()> before;   // the case and the tab the command meets
        std::function<void()> act;
        bool changes;
    };
    auto nothing = [] {};
    auto blendingOn = [&] {
        system()->BlendPermeate(true);
        system()->BlendPermeateFlow()->Value(10);
        form.state.setValue(ControlId{"chkBlendingPermeate", -1}, 1);
    };
    auto sameBackPressures = [&](double first, double second, const std::string& shown) {
        return [=, this] {
            tick("chkUseSameBP", -1, 0);
            form.state.setText("txtSysCfg", fldBackPressure, shown);
            stage(1, 1)->BackPressure()->Value(first);
            stage(1, 2)->BackPressure()->Value(second);
        };
    };
    auto passRecycleOn = [&] { tick(configuration_tab::PassRecycleBox, 1); };
    auto maxRecycle = [&] { form.state.userClicked(ControlId{"CommandSetMaxPassRecycle", -1}); };
    auto onPassTwo = [&](std::int16_t degasOption) {
        return [=, this] {
            choosePass(2);
            pass(2)->SideFeed()->DegasOption(degasOption);
        };
    };
    const std::vector<Row> rows = {
        {"blending on", nothing, [&] { tick("chkBlendingPermeate", -1, 1); }, true},
        {"blending on, already on", blendingOn, [&] { tick("chkBlendingPermeate", -1, 1); }, false},
        {"blending off", blendingOn, [&] { tick("chkBlendingPermeate", -1, 0); }, true},
        {"blending off, already off", nothing, [&] { tick("chkBlendingPermeate", -1, 0); }, false},
        {"stage recycle on", nothing, [&] { tick(configuration_tab::StageRecycleBox, 1); }, true},
        {"stage recycle off, already off", nothing, [&] { tick(configuration_tab::StageRecycleBox, 0); }, false},
        {"stage recycle off",
         [&] {
             pass(1)->StageRecirc(true);
             stage(1, 1)->RecircleFrom(2);
             stage(1, 1)->RecircleStream()->Flow()->Value(12);
         },
         [&] { tick(configuration_tab::StageRecycleBox, 0); }, true},
        {"Max", passRecycleOn, maxRecycle, true},
        {"Max, the recycle at its largest already",
         [&] {
             passRecycleOn();
             maxRecycle();
         },
         maxRecycle, false},
        {"one back pressure", sameBackPressures(1, 2, "abc"), [&] { tick("chkUseSameBP", -1, 1); }, true},
        {"one back pressure, held already", sameBackPressures(3, 3, "3"), [&] { tick("chkUseSameBP", -1, 1); },
         false},
        {"PWTdP off", nothing, [&] { tick("chkPWTdP", -1, 0); }, true},
        {"PWTdP on, already on", nothing, [&] { tick("chkPWTdP", -1, 1); }, false},
        {"small-commercial guideline on", nothing, [&] { tick("chkGuideline", -1, 1); }, true},
        {"small-commercial guideline off, already off", nothing, [&] { tick("chkGuideline", -1, 0); }, false},
        {"degas by percent", onPassTwo(0), [&] { tick(configuration_tab::DegasByCarbonateRemoval, 1); }, true},
        {"degas by pressure", onPassTwo(1), [&] { tick(configuration_tab::DegasByCO2Equilibrium, 1); }, true},
        {"no degas", onPassTwo(2), [&] { tick(configuration_tab::NoDegasification, 1); }, true},
        {"degas by percent, held already", onPassTwo(1), [&] { tick(configuration_tab::DegasByCarbonateRemoval, 1); }, false},
        {"no degas, held already", onPassTwo(0), [&] { tick(configuration_tab::NoDegasification, 1); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        open(brackish(2));
        row.before();
        rules::state().ProjChanged = false;
        row.act();
        EXPECT_EQ(rules::state().ProjChanged, row.changes);
    }
}

// ------------------------------------------------------------------ reset

TEST_F(SystemFormTest, ResetToCurrentSystemRestoresTheSystemAsShown) {
    open(brackish());
    typeAndLeave(fldFeedFlow, "260");
    tab().PassCountStep(+1);
    ASSERT_EQ(system()->Passes()->Count(), 2);
    rules::state().ProjChanged = false;

    form.state.userClicked(entry_window::ResetToCurrentSystem);

    EXPECT_EQ(system()->Passes()->Count(), 1);
    EXPECT_EQ(pass(1)->feed_stream()->Flow()->Value(), 200);
    EXPECT_EQ(pass(1)->Stages()->Count(), 2);
    EXPECT_EQ(system()->feed_stream()->Flow()->Value(), 200);
    EXPECT_EQ(currentCase()->WaterFed()->Flow()->Value(), 200);
    EXPECT_EQ(control(configuration_tab::PassList).items, std::vector<std::string>{"Pass 1"});
    EXPECT_EQ(listText(configuration_tab::PassList), "Pass 1");
    EXPECT_EQ(text(fldFeedFlow), "200.00");
    EXPECT_EQ(text(fldPassCount), "1");
    EXPECT_EQ(text(fldMaxPasses), "1");
    EXPECT_TRUE(rules::state().ProjChanged);
    EXPECT_TRUE(messages().empty());
    // The saved system is a copy: restoring twice works, and edits do not reach it.
    typeAndLeave(fldFeedFlow, "230");
    form.state.userClicked(entry_window::ResetToCurrentSystem);
    EXPECT_EQ(pass(1)->feed_stream()->Flow()->Value(), 200);
}

TEST_F(SystemFormTest, ResetToDefaultSystemGivesTheOnePassOfANewCase) {
    open(brackish(2));
    form.state.userClicked(entry_window::ResetToDefaultSystem);

    ASSERT_EQ(system()->Passes()->Count(), 1);
    auto first = pass(1);
    // The defaults of a new case: one stage of one vessel of one element, 15 % recovery.
    EXPECT_EQ(first->Stages()->Count(), 1);
    EXPECT_EQ(first->Stages()->Item(1)->Num_PVs(), 1);
    EXPECT_DOUBLE_EQ(first->Recovery(), 0.15);
    EXPECT_EQ(first->Stages()->Item(1)->PressureVessels()->PV()->Elements()->Count(), 1);
    EXPECT_EQ(text(fldMaxPasses), "1");
    EXPECT_EQ(listText(configuration_tab::PassList), "Pass 1");
    EXPECT_DOUBLE_EQ(currentCase()->WaterFed()->Flow()->Value(), system()->feed_stream()->Flow()->Value());
    EXPECT_TRUE(rules::state().ProjChanged);
    EXPECT_TRUE(messages().empty());
    // The default system is also the pattern of a pass added to a system without passes.
    ASSERT_TRUE(tab().rules().DefaultSystem);
    EXPECT_EQ(tab().rules().DefaultSystem->Passes()->Count(), 1);
}

TEST_F(SystemFormTest, APassAddedToASystemWithoutPassesIsThatOfANewCase) {
    auto project = brackish();
    project->Proj_Cases()->Item(1)->System()->Passes()->Remove(1);
    open(project);
    form.state.setText("txtSysCfg", fldMaxPasses, "1");
    tab().ApplyNumberOfPasses(system());
    ASSERT_EQ(system()->Passes()->Count(), 1);
    EXPECT_EQ(pass(1)->PassNum(), 1);
    ASSERT_EQ(pass(1)->Stages()->Count(), 1);
    EXPECT_EQ(stage(1, 1)->PressureVessels()->PV()->Elements()->Count(), 1);
    EXPECT_TRUE(rules::state().ProjChanged);
}

TEST_F(SystemFormTest, TheSavedSystemIsTakenWhenACaseIsShown) {
    open(brackish());
    ASSERT_TRUE(form.SavedSystem);
    EXPECT_EQ(form.SavedSystem->Passes()->Item(1)->feed_stream()->Flow()->Value(), 200);
    EXPECT_NE(form.SavedSystem, system());
    // Filling the pass list again for the same case keeps the copy taken first.
    typeAndLeave(fldFeedFlow, "220");
    tab().FillPassList(system()->Passes());
    EXPECT_EQ(form.SavedSystem->Passes()->Item(1)->feed_stream()->Flow()->Value(), 200);
}

// ------------------------------------------------------------------ the product list

TEST_F(SystemFormTest, TheProductListWithoutAProductSaysSo) {
    open(brackish());
    form.state.clearItems(configuration_tab::ElementProduct);
    bool shown = false;
    tab().links.showProductList = [&](ProductListWindow&) { shown = true; };
    form.state.userClicked(ControlId{"cmdShwEle", -1});
    EXPECT_FALSE(shown);
    EXPECT_EQ(messages(), std::vector<std::string>{kNoElementSelectedText});
    EXPECT_EQ(form.state.focus(), (configuration_tab::ElementProduct));
}

TEST_F(SystemFormTest, TheProductListHandsTheChosenProductBack) {
    open(brackish());
    chooseStage(2);
    tick("chkUseSameEle", -1, 0);
    const auto& offered = control(configuration_tab::ElementProduct).items;
    ASSERT_GE(offered.size(), 2u);
    const int chosen = control(configuration_tab::ElementProduct).listIndex;
    const int other = chosen == 0 ? 1 : 0;
    tab().links.showProductList = [&](ProductListWindow& window) {
        EXPECT_EQ(window.state.text("LabelSpecUnits"), kSpecUnitsHeadingUS);   // gpm: the US units
        EXPECT_EQ(window.state.text("LabelOfSpecNames"), kSpecNamesHeading);
        EXPECT_EQ(window.state.at("ListBoxOfProductSpecs").items.size(), window.products().size());
        EXPECT_EQ(window.products()[static_cast<std::size_t>(window.state.at("ListBoxOfProductSpecs").listIndex)],
                  offered[static_cast<std::size_t>(chosen)]);
        window.state.userSelected(ControlId{"ListBoxOfProductSpecs", -1}, other);
        window.state.userClicked(ControlId{"cmdExit", -1});
        EXPECT_TRUE(window.Unloaded);
    };
    form.state.setCaption(configuration_tab::PermeateFlowUnit, "gpm");
    form.state.userClicked(ControlId{"cmdShwEle", -1});

    EXPECT_EQ(listText(configuration_tab::ElementProduct), offered[static_cast<std::size_t>(other)]);
    EXPECT_EQ(stage(1, 2)->PressureVessels()->PV()->Elements()->Item(1)->ProdName(),
              offered[static_cast<std::size_t>(other)]);
    EXPECT_EQ(stage(1, 1)->PressureVessels()->PV()->Elements()->Item(1)->ProdName(), "BW8-4000");
    EXPECT_TRUE(rules::state().ProjChanged);
}

TEST_F(SystemFormTest, TheProductListInMetricUnits) {
    open(brackish(1, storage::usM3hBar));
    form.state.setCaption(configuration_tab::PermeateFlowUnit, "m3/h");
    std::string heading;
    tab().links.showProductList = [&](ProductListWindow& window) { heading = window.state.text("LabelSpecUnits"); };
    form.state.userClicked(ControlId{"cmdShwEle", -1});
    EXPECT_EQ(heading, kSpecUnitsHeadingMetric);
    EXPECT_FALSE(rules::state().ProjChanged);   // closed without Close: nothing chosen
}

}  // namespace
}  // namespace drev::rules::form::testing
