// Typing, the focus and Enter in the fields of the "Configuration" tab: Enter applies a
// field's rule and moves on, a failed check keeps the focus; a pass flow is applied once;
// only real edits mark the project changed; the efficiency takes a decimal point; the
// pass count follows its field and its up-down control.
#include "configuration_tab_test_support.h"
#include "drev/rules/form/configuration_controls.h"

namespace drev::rules::form::testing {
namespace {

TEST_F(SystemFormTest, EnterAppliesTheFieldAndMovesOn) {
    open(brackish());
    type(fldFeedFlow, "240");
    EXPECT_TRUE(enter(fldFeedFlow));
    EXPECT_EQ(pass(1)->feed_stream()->Flow()->Value(), 240);
    EXPECT_EQ(pass(1)->permeate_stream()->Flow()->Value(), 180);   // 0.75 × 240, the recovery kept
    EXPECT_EQ(text(fldFeedFlow), "240.00");
    EXPECT_EQ(text(fldPermeateFlow), "180.00");
    EXPECT_TRUE(rules::state().ProjChanged);
    EXPECT_TRUE(messages().empty());
}

// Enter writes 1234.5 and shows it rounded, "1,235" (a half goes away from zero); leaving
// the field then must not read that text back as a new entry.
TEST_F(SystemFormTest, EnterAppliesAPassFlowOnlyOnce) {
    open(brackish());
    type(fldFeedFlow, "1234.5");
    EXPECT_TRUE(enter(fldFeedFlow));
    EXPECT_EQ(text(fldFeedFlow), "1,235");
    EXPECT_EQ(pass(1)->feed_stream()->Flow()->Value(), 1234.5);

    // A later edit of the same field is applied as usual.
    type(fldFeedFlow, "1,300");
    EXPECT_TRUE(leave(fldFeedFlow));
    EXPECT_EQ(pass(1)->feed_stream()->Flow()->Value(), 1300);
}

TEST_F(SystemFormTest, AFailedEnterCheckRestoresTheFieldAndKeepsTheFocus) {
    open(brackish());
    type(fldPermeateFlow, "0");
    EXPECT_FALSE(enter(fldPermeateFlow));
    EXPECT_EQ(form.state.focus(), field(fldPermeateFlow));
    EXPECT_EQ(messages(), std::vector<std::string>{kPermeateFlowPositiveText});
    EXPECT_EQ(text(fldPermeateFlow), "150.00");
    EXPECT_EQ(pass(1)->permeate_stream()->Flow()->Value(), 150);

    prompts.messages.clear();
    type(fldRecovery, "120");
    EXPECT_FALSE(enter(fldRecovery));
    EXPECT_EQ(messages(), std::vector<std::string>{kRecoveryRangeText});
    EXPECT_EQ(text(fldRecovery), "75.00");
}

TEST_F(SystemFormTest, EnterChecksTheCountsAsWholeNumbers) {
    open(brackish());
    struct Case {
        int field;
        const char* text;
        bool movesOn;
    };
    for (const Case& c : {Case{fldElementsPerVessel, "0", false}, Case{fldElementsPerVessel, "0.4", false},
                          Case{fldElementsPerVessel, "0.6", true}, Case{fldVessels, "0", false},
                          Case{fldVessels, "3", true}}) {
        prompts.messages.clear();
        type(c.field, c.text);
        EXPECT_EQ(enter(c.field), c.movesOn) << c.field << " " << c.text;
        if (!c.movesOn) {
            EXPECT_EQ(text(c.field), "1") << c.text;
            EXPECT_EQ(messages(), std::vector<std::string>{c.field == fldVessels ? kVesselCountText
                                                                                  : kElementCountText});
        }
    }
    EXPECT_EQ(stage(1, 1)->Num_PVs(), 3);
    EXPECT_EQ(stage(1, 1)->PressureVessels()->PV()->Num_Elements(), 1);   // 0.6 rounds to 1
}

TEST_F(SystemFormTest, EnterInTheRecoveryFieldTestsTheRangeOfThePass) {
    open(brackish(2));
    struct Case {
        const char* text;
        int pass;
        bool outOfRange;
    };
    for (const Case& c : {Case{"0", 1, true}, Case{"100", 1, false}, Case{"150", 1, false}, Case{"150", 2, true},
                          Case{"-3", 2, true}, Case{"99.9", 2, false}}) {
        form.state.setText("txtSysCfg", fldRecovery, c.text);
        EXPECT_EQ(tab().IsPassEntryOutOfRange(c.pass), c.outOfRange) << c.text << " pass " << c.pass;
    }
    // One pass: above 100 is out of range for it.
    open(brackish(1));
    form.state.setText("txtSysCfg", fldRecovery, "150");
    EXPECT_TRUE(tab().IsPassEntryOutOfRange(1));
}

TEST_F(SystemFormTest, EnterWritesTheRatioAndTheRecycleSource) {
    open(brackish());
    chooseStage(2);
    type(fldRecycleFrom, "2");
    rules::state().ProjChanged = false;
    EXPECT_TRUE(enter(fldRecycleFrom));
    EXPECT_EQ(stage(1, 2)->RecircleFrom(), 2);
    EXPECT_TRUE(rules::state().ProjChanged);   // the recycle source changed, so the project did

    rules::state().ProjChanged = false;
    type(fldConcRatio, "0.4");
    EXPECT_TRUE(enter(fldConcRatio));
    EXPECT_EQ(pass(1)->Conc_Ratio(), 0.4);
    EXPECT_TRUE(rules::state().ProjChanged);
}

TEST_F(SystemFormTest, EnterInAPressureFieldWithoutANumberClearsThePressure) {
    open(brackish());
    chooseStage(2);
    typeAndLeave(fldFeedPressure, "90");
    typeAndLeave(fldBackPressure, "4");
    type(fldFeedPressure, "Calc");
    EXPECT_TRUE(enter(fldFeedPressure));
    EXPECT_EQ(stage(1, 2)->BoosterPump()->Pressure()->Value(), 0);
    EXPECT_EQ(text(fldFeedPressure), "None");
    type(fldBackPressure, "");
    EXPECT_TRUE(enter(fldBackPressure));
    EXPECT_EQ(stage(1, 2)->BackPressure()->Value(), 0);
}

// ------------------------------------------------------------------ the changed flag

TEST_F(SystemFormTest, ShowingPassesStagesAndVesselsLeavesTheProjectUnchanged) {
    open(brackish(2));
    // A recycle stored on stage 2 is kept and shown as it is.
    stage(1, 2)->RecircleStream()->Flow()->Value(5);
    stage(1, 2)->RecircleFrom(2);
    pass(1)->StageRecirc(true);
    choosePass(2);
    choosePass(1);
    chooseStage(2);
    form.state.userSelected(configuration_tab::VesselList, 0);
    EXPECT_EQ(stage(1, 2)->RecircleStream()->Flow()->Value(), 5);
    EXPECT_EQ(stage(1, 2)->RecircleFrom(), 2);
    EXPECT_TRUE(pass(1)->StageRecirc());
    EXPECT_FALSE(rules::state().ProjChanged);
    EXPECT_TRUE(messages().empty());
}

TEST_F(SystemFormTest, TypingANumberMarksTheProjectChangedAndLettersDoNot) {
    open(brackish());
    type(fldFeedFlow, "abc");
    EXPECT_FALSE(rules::state().ProjChanged);
    type(fldFeedFlow, "210");
    EXPECT_TRUE(rules::state().ProjChanged);
    // The display fields and the recycle source never do.
    rules::state().ProjChanged = false;
    type(fldStageCount, "3");
    type(fldRecycleFrom, "2");
    EXPECT_FALSE(rules::state().ProjChanged);
}

TEST_F(SystemFormTest, LeavingAFieldUnchangedLeavesTheProjectUnchanged) {
    open(brackish());
    for (int f : {fldFoulingFactor, fldBackPressure, fldVessels, fldElementsPerVessel, fldRecycleRatio, fldConcRatio}) {
        form.state.userFocuses(field(f));
        EXPECT_TRUE(leave(f));
        EXPECT_FALSE(rules::state().ProjChanged) << f;
    }
}

// ------------------------------------------------------------------ efficiency, focus, pass count

// Typed key by key, "85.5" keeps its decimal point; the value goes in on leaving the field.
TEST_F(SystemFormTest, TheEfficiencyTakesADecimalPointAndIsAppliedOnLeaving) {
    open(brackish());
    form.state.userFocuses(field(fldPumpEfficiency));
    for (const char* keystrokes : {"8", "85", "85.", "85.5"}) {
        form.state.userTyped(field(fldPumpEfficiency), keystrokes);
        EXPECT_EQ(text(fldPumpEfficiency), keystrokes);
    }
    EXPECT_EQ(pass(1)->Pump()->Efficiency(), 0.8);
    EXPECT_TRUE(leave(fldPumpEfficiency));
    EXPECT_DOUBLE_EQ(pass(1)->Pump()->Efficiency(), 0.855);
    EXPECT_DOUBLE_EQ(stage(1, 1)->BoosterPump()->Efficiency(), 0.855);
    EXPECT_EQ(text(fldPumpEfficiency), "85.5");
    EXPECT_TRUE(messages().empty());
}

TEST_F(SystemFormTest, FocusingTheFluxMakesTheFeedFlowTheCalculatedOne) {
    open(brackish());
    // At the start the recovery was entered last and the feed before it.
    EXPECT_EQ(control("txtSysCfg", fldPermeateFlow).colour, ColourRole::Calculated);
    form.state.userFocuses(field(fldAverageFlux));
    EXPECT_EQ(control("txtSysCfg", fldPermeateFlow).colour, ColourRole::Entered);
    EXPECT_EQ(control("txtSysCfg", fldAverageFlux).colour, ColourRole::Entered);
    EXPECT_EQ(control("txtSysCfg", fldRecovery).colour, ColourRole::Entered);
    EXPECT_EQ(control("txtSysCfg", fldFeedFlow).colour, ColourRole::Calculated);
}

TEST_F(SystemFormTest, ThePassCountFieldIsCappedByTheLargestCount) {
    open(brackish());
    form.state.setText("txtSysCfg", fldPassCount, "3");
    EXPECT_EQ(text(fldPassCount), "2");
    EXPECT_EQ(system()->Passes()->Count(), 2);
    EXPECT_TRUE(rules::state().ProjChanged);
    EXPECT_EQ(listText(configuration_tab::PassList), "Pass 2");   // the new pass is shown
    EXPECT_FALSE(control(configuration_tab::PassRecycleBox).visible);
    choosePass(1);
    EXPECT_TRUE(control(configuration_tab::PassRecycleBox).visible);

    form.state.setText("txtSysCfg", fldPassCount, "1");
    EXPECT_EQ(system()->Passes()->Count(), 1);
    EXPECT_FALSE(control(configuration_tab::PassRecycleBox).visible);
}

// A pass typed into "# of Pass(es)" beside a pass named "Pass 2" (a project received): the
// new pass is listed by a name of its own, "Pass 2 (2)", and found by it.
TEST_F(SystemFormTest, APassAddedBesideAPassNamedPass2IsListedByANameOfItsOwn) {
    auto project = brackish();
    project->Proj_Cases()->Item(1)->System()->Passes()->Item(1)->Pass_Name(Variant("Pass 2"));
    open(project);
    EXPECT_EQ(control(configuration_tab::PassList).items, std::vector<std::string>{"Pass 2"});
    typeAndLeave(fldPassCount, "2");
    EXPECT_EQ(control(configuration_tab::PassList).items, (std::vector<std::string>{"Pass 2", "Pass 2 (2)"}));
    EXPECT_EQ(listText(configuration_tab::PassList), "Pass 2 (2)");
    EXPECT_EQ(tab().GetCurrentPassIndex(), 2);
    choose(configuration_tab::PassList, "Pass 2");
    EXPECT_EQ(tab().GetCurrentPassIndex(), 1);
}

TEST_F(SystemFormTest, ThePassCountUpDownStepsWithinItsLimits) {
    open(brackish());
    tab().PassCountStep(-1);
    EXPECT_EQ(system()->Passes()->Count(), 1);
    EXPECT_FALSE(rules::state().ProjChanged);
    tab().PassCountStep(+1);
    EXPECT_EQ(system()->Passes()->Count(), 2);
    EXPECT_TRUE(rules::state().ProjChanged);
    tab().PassCountStep(+1);
    EXPECT_EQ(system()->Passes()->Count(), 2);
    EXPECT_EQ(text(fldPassCount), "2");
}

// The case shown changes under a focused field (the case shown is removed from the
// Options menu, the focus stays in the flux field): leaving the field without typing
// writes nothing into the case now shown, whose flux the field shows rounded.
TEST_F(SystemFormTest, LeavingAFieldThatAnotherCaseWasWrittenIntoWritesNothing) {
    open(brackish());
    EXPECT_TRUE(typeAndLeave(fldFeedFlow, "203"));   // a flux of 15.225 gfd, shown "15.23"
    form.state.userClicked(ControlId{"mnuOptCaseAdd", -1});   // a copy, with its water data
    ASSERT_EQ(rules::state().CurCase, 2);
    EXPECT_TRUE(typeAndLeave(fldFeedFlow, "140"));   // case 2 differs from case 1
    form.state.userFocuses(field(fldAverageFlux));
    const std::string fluxOfCase2 = text(fldAverageFlux);

    form.state.userClicked(ControlId{"mnuOptCaseDelete", -1});
    ASSERT_EQ(rules::state().CurCase, 1);
    ASSERT_NE(text(fldAverageFlux), fluxOfCase2) << "the field shows case 1 now";
    const double flux = pass(1)->Ave_Flux()->Value();
    EXPECT_TRUE(leave(fldAverageFlux));
    EXPECT_EQ(pass(1)->permeate_stream()->Flow()->Value(), 152.25);   // 0.75 × 203 gpm, not from the rounded flux
    EXPECT_EQ(pass(1)->feed_stream()->Flow()->Value(), 203);
    EXPECT_EQ(pass(1)->Ave_Flux()->Value(), flux);

    // What is typed over the new text is applied as usual.
    type(fldFeedFlow, "210");
    EXPECT_TRUE(leave(fldFeedFlow));
    EXPECT_EQ(pass(1)->feed_stream()->Flow()->Value(), 210);
}

}  // namespace
}  // namespace drev::rules::form::testing
