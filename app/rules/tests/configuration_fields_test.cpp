// The fields of the "Configuration" tab when they lose the focus: one table of entries
// (field, text, unit set, stage shown) with the message, the value the case then holds and
// the text the field then shows; then the fields whose rules reach further (pass recycle,
// concentration ratio, side-feed pH, degasification, temperature, blend flow).
#include <cmath>

#include "configuration_tab_test_support.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/form/scaling_controls.h"

namespace drev::rules::form::testing {
namespace {

// The brackish case's pass 1 and its stages as the rules leave them.
cSystemPass& firstPass(cDREVProjItem& item) { return *item.System()->Passes()->Item(1); }
// Stages are counted from 1, as passes are. The reference leads to the case's own stage, so a
// reader called after an entry sees what the rules stored.
cStage& stageOf(cDREVProjItem& item, int s) { return *firstPass(item).Stages()->Item(s); }

// One row: open the case in unitSet, show the stage, type the text into the field, leave it, then
// compare messages, value and shown text. Rows are filled by position, so a new member belongs at
// the end with a default, or the values of the rows shift.
struct FieldCase {
    const char* name;
    int field;
    const char* text;
    // In the rows below set 1 works in psig and set 3 in bar. The same 150 typed as a boost
    // pressure passes without a message in set 1 and brings the high-pressure warning in set 3.
    std::int16_t unitSet;
    int stage;                       // the stage shown
    const char* message;             // "" for none
    // A function, because the quantity to check is often not the one typed: the PermeateFlow row
    // types 160 and checks the feed that follows from it, 213.33.
    double (*value)(cDREVProjItem&);  // what the case holds afterwards
    double expected;
    const char* shown;               // the field's text afterwards
    // True where leaving is refused, as after the negative stage recycle; the default lets the
    // other rows omit it.
    bool focusStays = false;
};

double permeate(cDREVProjItem& c) { return firstPass(c).permeate_stream()->Flow()->Value(); }
double feed(cDREVProjItem& c) { return firstPass(c).feed_stream()->Flow()->Value(); }
double recovery(cDREVProjItem& c) { return firstPass(c).Recovery(); }
// Works the flux back from the stored flow, so the Flux row proves that typing 12 really moved the
// permeate. With 150 gpm shown as 15 gfd the area comes to 14,400 ft2, and 12 gfd then needs 120
// gpm.
double fluxShown(cDREVProjItem& c) {
    // The permeate flow over the pass area, in gfd (unit set 1: gpm × 1440 / ft2).
    return permeate(c) * 1440 / firstPass(c).TotalArea()->Value();
}
double fouling(cDREVProjItem& c) { return firstPass(c).fouling_factor(); }
// Stage 1 has two places for a pressure, its booster pump here and the pass pump below. An entry
// of 0 is checked on the pass pump, which then holds 0.000001 and not 0; the letters "Calc" are
// checked here, where 0 remains.
double booster1(cDREVProjItem& c) { return stageOf(c, 1).BoosterPump()->Pressure()->Value(); }
double passPump(cDREVProjItem& c) { return firstPass(c).Pump()->Pressure()->Value(); }
double booster2(cDREVProjItem& c) { return stageOf(c, 2).BoosterPump()->Pressure()->Value(); }
double backPressure2(cDREVProjItem& c) { return stageOf(c, 2).BackPressure()->Value(); }
// A count, so 2.5 typed cannot be held as such: the half goes to the even neighbour, 2, while the
// field goes on showing 2.5.
double vessels1(cDREVProjItem& c) { return stageOf(c, 1).Num_PVs(); }
double elements1(cDREVProjItem& c) { return stageOf(c, 1).PressureVessels()->PV()->Elements()->Count(); }
double recycleFlow1(cDREVProjItem& c) { return stageOf(c, 1).RecircleStream()->Flow()->Value(); }
double recycleRatio1(cDREVProjItem& c) { return stageOf(c, 1).RecircleRatio(); }
double recycleFrom2(cDREVProjItem& c) { return stageOf(c, 2).RecircleFrom(); }
// The same field writes to a different pump by stage: for stage 1 the pass pump, for stage 2 its
// own booster pump. Both hold a fraction, so 85.5 typed becomes 0.855.
double efficiency1(cDREVProjItem& c) { return firstPass(c).Pump()->Efficiency(); }
double efficiency2(cDREVProjItem& c) { return stageOf(c, 2).BoosterPump()->Efficiency(); }

class FieldRule : public SystemFormTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(FieldRule, EntryGivesMessageValueAndText) {
    const FieldCase& c = GetParam();
    open(brackish(1, c.unitSet));
    if (c.stage != 1) chooseStage(c.stage);
    // Opening the case or choosing a stage may already have told something; once cleared, the list
    // holds just what the entry brings up.
    prompts.messages.clear();

    // typeAndLeave tells whether the field gave up the focus, hence the negation.
    EXPECT_EQ(typeAndLeave(c.field, c.text), !c.focusStays);

    // An empty message becomes an empty list, not a list with an empty string. Comparing whole
    // lists makes an unexpected box, or the right one told twice, fail the row as a missing one
    // does.
    const std::vector<std::string> expectedMessages =
        *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{};
    EXPECT_EQ(messages(), expectedMessages);
    // The tolerance is relative above 1 and absolute below: about 2.1e-7 for a feed of 213.33,
    // 1e-9 for 0.85 or 0. It must stay well under 0.000001, or a calculated feed pressure could
    // not be told from 0.
    EXPECT_NEAR(c.value(*currentCase()), c.expected, 1e-9 * std::max(1.0, std::fabs(c.expected)));
    EXPECT_EQ(text(c.field), c.shown);
}

// Brackish pass 1: 200 gpm feed, 150 gpm permeate, 75 %; fouling 0.85; stage 1 of 4 × 6
// and stage 2 of 2 × 6 elements; no booster pressure; pump efficiency 0.8.
INSTANTIATE_TEST_SUITE_P(
    Fields, FieldRule,
    ::testing::Values(
        // Giving the permeate field the focus makes the feed flow the derived one: 160 / 0.75.
        FieldCase{"PermeateFlow", fldPermeateFlow, "160", 1, 1, "", feed, 160 / 0.75, "160.00"},
        FieldCase{"PermeateFlowZero", fldPermeateFlow, "0", 1, 1, kPermeateFlowPositiveText, permeate, 150, "150.00"},
        FieldCase{"PermeateFlowLetters", fldPermeateFlow, "abc", 1, 1, "", permeate, 150, "150.00"},
        // The feed field focused: the permeate follows at the recovery kept, 0.75 × 240.
        FieldCase{"FeedFlow", fldFeedFlow, "240", 1, 1, "", permeate, 180, "240.00"},
        FieldCase{"FeedFlowNegative", fldFeedFlow, "-5", 1, 1, kFeedFlowPositiveText, feed, 200, "200.00"},
        FieldCase{"Recovery", fldRecovery, "80", 1, 1, "", permeate, 160, "80.00"},
        FieldCase{"RecoveryAbove100", fldRecovery, "120", 1, 1, kRecoveryRangeText, recovery, 0.75, "75.00"},
        FieldCase{"RecoveryZero", fldRecovery, "0", 1, 1, kRecoveryRangeText, recovery, 0.75, "75.00"},
        FieldCase{"Flux", fldAverageFlux, "12", 1, 1, "", fluxShown, 12, "12.00"},
        FieldCase{"FluxNegative", fldAverageFlux, "-1", 1, 1, kFluxPositiveText, permeate, 150, "15.00"},
        FieldCase{"FoulingTwo", fldFoulingFactor, "2", 1, 1, "", fouling, 2, "2"},
        FieldCase{"FoulingOneAndAHalf", fldFoulingFactor, "1.5", 1, 1, "", fouling, 1.5, "1.5"},
        FieldCase{"FoulingAboveTwo", fldFoulingFactor, "2.01", 1, 1, "", fouling, 0.85, "0.85"},
        FieldCase{"FoulingZero", fldFoulingFactor, "0", 1, 1, "", fouling, 0.85, "0.85"},
        FieldCase{"FeedPressureZeroIsCalculated", fldFeedPressure, "0", 1, 1, "", passPump, 0.000001, "None"},
        FieldCase{"FeedPressureLettersIsCalculated", fldFeedPressure, "Calc", 1, 1, "", booster1, 0, "None"},
        FieldCase{"BoostPressure", fldFeedPressure, "150", 1, 2, "", booster2, 150, "150"},
        // Above 2000 psi: a warning, and the pressure is stored and shown as entered.
        FieldCase{"BoostPressureHighPsig", fldFeedPressure, "2500", 1, 2, kHighPressureText, booster2, 2500, "2500"},
        FieldCase{"BoostPressureHighBar", fldFeedPressure, "150", 3, 2, kHighPressureText, booster2, 150, "150"},
        FieldCase{"BoostPressureLimitPsig", fldFeedPressure, "2000", 1, 2, "", booster2, 2000, "2000"},
        FieldCase{"BoostPressureBelowLimitBar", fldFeedPressure, "130", 3, 2, "", booster2, 130, "130"},
        FieldCase{"BackPressureZero", fldBackPressure, "0", 1, 2, "", backPressure2, 0, "None"},
        FieldCase{"BackPressure", fldBackPressure, "5", 1, 2, "", backPressure2, 5, "5.00"},
        // A permeate drawn off by suction: down to a full vacuum, -14.7 psig (-1.013 bar), the
        // range the run's check takes; below it the field shows the stage's again.
        FieldCase{"BackPressureNegative", fldBackPressure, "-5", 1, 2, "", backPressure2, -5, "-5.00"},
        FieldCase{"BackPressureFullVacuum", fldBackPressure, "-14.7", 1, 2, "", backPressure2, -14.7, "-14.70"},
        FieldCase{"BackPressureBelowVacuum", fldBackPressure, "-15", 1, 2, "", backPressure2, 0, "None"},
        FieldCase{"BackPressureVacuumBar", fldBackPressure, "-1.01", 3, 2, "", backPressure2, -1.01, "-1.01"},
        FieldCase{"BackPressureBelowVacuumBar", fldBackPressure, "-1.02", 3, 2, "", backPressure2, 0, "None"},
        FieldCase{"VesselsZero", fldVessels, "0", 1, 1, kVesselCountText, vessels1, 1, "1"},
        FieldCase{"Vessels", fldVessels, "5", 1, 1, "", vessels1, 5, "5"},
        FieldCase{"VesselsHalfRoundsToEven", fldVessels, "2.5", 1, 1, "", vessels1, 2, "2.5"},
        FieldCase{"ElementsZero", fldElementsPerVessel, "0", 1, 1, kElementCountText, elements1, 1, "1"},
        FieldCase{"Elements", fldElementsPerVessel, "7", 1, 1, "", elements1, 7, "7"},
        FieldCase{"StageRecycleNegative", fldStageRecycleFlow, "-5", 1, 1, kNegativeStageRecycleText, recycleFlow1,
                  0, "-5", true},
        FieldCase{"StageRecycleZero", fldStageRecycleFlow, "0", 1, 1, "", recycleFlow1, 0, "None"},
        FieldCase{"StageRecycleLetters", fldStageRecycleFlow, "x", 1, 1, "", recycleFlow1, 0, "None"},
        FieldCase{"RecycleRatio", fldRecycleRatio, "3", 1, 1, "", recycleRatio1, 3, "3"},
        FieldCase{"RecycleRatioNegative", fldRecycleRatio, "-2", 1, 1, "", recycleRatio1, 0, "None"},
        FieldCase{"RecycleFromEarlierStage", fldRecycleFrom, "1", 1, 2, "", recycleFrom2, 2, "2"},
        FieldCase{"RecycleFromNone", fldRecycleFrom, "0", 1, 2, "", recycleFrom2, 0, "None"},
        FieldCase{"EfficiencyHundred", fldPumpEfficiency, "100", 1, 1, "", efficiency1, 1, "100"},
        FieldCase{"EfficiencyDecimal", fldPumpEfficiency, "85.5", 1, 2, "", efficiency2, 0.855, "85.5"},
        FieldCase{"EfficiencyZero", fldPumpEfficiency, "0", 1, 1, kEfficiencyRangeText, efficiency1, 0.8, "80"},
        FieldCase{"EfficiencyAboveHundred", fldPumpEfficiency, "101", 1, 1, kEfficiencyRangeText, efficiency1, 0.8,
                  "80"},
        FieldCase{"EfficiencyEmpty", fldPumpEfficiency, "", 1, 1, "", efficiency1, 0.8, "80"}),
    [](const ::testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ rules beyond the field

TEST_F(SystemFormTest, LeavingADisplayFieldChangesNothing) {
    open(brackish());
    for (int f : {fldMaxPasses, fldStageElements, fldStageNumber, fldSystemRecovery, fldSystemFeedFlow,
                  fldSystemPermeateFlow, fldStageCount}) {
        // Written straight into the form's state, without the typing helper. 7 differs from the
        // case's 1 pass, 2 stages and 4 vessels, so it would show up below if leaving the field
        // stored it.
        form.state.setText("txtSysCfg", f, "7");
        EXPECT_TRUE(leave(f)) << f;
        EXPECT_EQ(text(f), "7") << f;
    }
    EXPECT_EQ(system()->Passes()->Count(), 1);
    EXPECT_EQ(pass(1)->Stages()->Count(), 2);
    EXPECT_EQ(stage(1, 1)->Num_PVs(), 4);
    // ProjChanged is state shared outside the form, so this also relies on opening the case to
    // leave it false.
    EXPECT_FALSE(rules::state().ProjChanged);
    EXPECT_TRUE(messages().empty());
}

// Stage 1's pressure is a model value and also a switch for the flow fields: 0 means calculated
// and leaves the flows to be entered, 225 turns permeate and recovery into results. The second
// half starts from the state the 0 left.
TEST_F(SystemFormTest, FeedPressureOfStageOneDecidesTheFlowEntries) {
    open(brackish());
    typeAndLeave(fldFeedPressure, "0");
    EXPECT_EQ(listText(configuration_tab::BoosterPumpOption), "Calc");
    EXPECT_EQ(stage(1, 1)->BoosterPumpOption(), "Calc");
    EXPECT_EQ(stage(1, 1)->feed_stream()->Pressure()->Value(), 0);
    // No pressure given anywhere: every pass flow is entered and the totals are shown.
    for (int f : {fldFeedFlow, fldPermeateFlow, fldRecovery}) EXPECT_TRUE(control("txtSysCfg", f).visible) << f;
    EXPECT_TRUE(control("fraProcess").visible);

    typeAndLeave(fldFeedPressure, "225");
    EXPECT_EQ(stage(1, 1)->feed_stream()->Pressure()->Value(), 225);
    // The given pressure goes to the stage's feed stream, checked above. The pass pump, which an
    // entry of 0 leaves at 0.000001, must be back at exactly 0, so that the pressure no longer
    // counts as calculated.
    EXPECT_EQ(pass(1)->Pump()->Pressure()->Value(), 0);
    // One pass with its pressure given: the permeate and the recovery are calculated.
    EXPECT_TRUE(control("txtSysCfg", fldFeedFlow).visible);
    EXPECT_FALSE(control("txtSysCfg", fldPermeateFlow).visible);
    EXPECT_FALSE(control("txtSysCfg", fldRecovery).visible);
    EXPECT_TRUE(control(configuration_tab::PermeateFlowNote).visible);
    EXPECT_EQ(control(configuration_tab::PermeateFlowNote).text, kPermeateFlowNote);
    EXPECT_FALSE(control("fraProcess").visible);
}

TEST_F(SystemFormTest, BoostPressureOfALaterStageShowsOrHidesItsPumpEfficiency) {
    open(brackish());
    chooseStage(2);
    EXPECT_FALSE(control("txtSysCfg", fldPumpEfficiency).visible);   // no booster pump yet
    typeAndLeave(fldFeedPressure, "80");
    EXPECT_TRUE(control("txtSysCfg", fldPumpEfficiency).visible);
    EXPECT_TRUE(control("lblPumpEfficiency").visible);
    typeAndLeave(fldFeedPressure, "-1");
    EXPECT_FALSE(control("txtSysCfg", fldPumpEfficiency).visible);
    EXPECT_FALSE(control("lblEfficiencyUnits").visible);
}

TEST_F(SystemFormTest, ABackPressureGoesToEveryStageWhileTheyShareOne) {
    open(brackish());
    ASSERT_EQ(control("chkUseSameBP").value, 1);   // both stages at 0: one back pressure
    typeAndLeave(fldBackPressure, "7.5");
    EXPECT_EQ(stage(1, 1)->BackPressure()->Value(), 7.5);
    EXPECT_EQ(stage(1, 2)->BackPressure()->Value(), 7.5);

    // Unticking separates the stages without changing their values: stage 2 still holds 7.5 after
    // stage 1 is given 3.
    tick("chkUseSameBP", -1, 0);
    typeAndLeave(fldBackPressure, "3");
    EXPECT_EQ(stage(1, 1)->BackPressure()->Value(), 3);
    EXPECT_EQ(stage(1, 2)->BackPressure()->Value(), 7.5);
}

TEST_F(SystemFormTest, AStageRecycleComesFromTheLastStageAtTheRecycleFactor) {
    open(brackish());
    // One entry on stage 1 fills three things: the flow, the source stage and the ratio, though
    // only the flow is typed.
    typeAndLeave(fldStageRecycleFlow, "10");
    EXPECT_EQ(stage(1, 1)->RecircleStream()->Flow()->Value(), 10);
    EXPECT_EQ(text(fldRecycleFrom), "2");
    EXPECT_EQ(stage(1, 1)->RecircleFrom(), 2);
    // 1 / (1 − 0.75)
    EXPECT_EQ(text(fldRecycleRatio), "4.00");
    EXPECT_DOUBLE_EQ(stage(1, 1)->RecircleRatio(), 4);
}

TEST_F(SystemFormTest, ANegativeStageRecycleKeepsTheFocusAndStoresNothing) {
    open(brackish());
    type(fldStageRecycleFlow, "-5");
    EXPECT_FALSE(leave(fldStageRecycleFlow));
    EXPECT_EQ(form.state.focus(), field(fldStageRecycleFlow));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, kNegativeStageRecycleText);
    // The rejected text stays for correction, unlike in the fields that put the old value back.
    // That the stored flow remains 0 is checked by the StageRecycleNegative row.
    EXPECT_EQ(text(fldStageRecycleFlow), "-5");
}

TEST_F(SystemFormTest, VesselsAndElementsRecountTheStageAndItsArea) {
    open(brackish());
    // Taken before the entries, so the check below is a ratio and needs no element area: 48
    // elements against 36 make the area a third larger.
    const double area = pass(1)->TotalArea()->Value();
    typeAndLeave(fldVessels, "6");
    EXPECT_EQ(text(fldStageElements), "36");
    // Stage 1 grows from 24 to 36 elements: 36 + 12 elements instead of 24 + 12.
    EXPECT_NEAR(pass(1)->TotalArea()->Value(), area * 48 / 36, 1e-9 * area);
    // Builds on the entry before: the 6 vessels are kept, so 3 elements in each give 18, not 4 ×
    // 3.
    typeAndLeave(fldElementsPerVessel, "3");
    EXPECT_EQ(text(fldStageElements), "18");
    EXPECT_EQ(stage(1, 1)->PressureVessels()->PV()->Num_Elements(), 3);
}

// ------------------------------------------------------------------ pass recycle and ratio

TEST_F(SystemFormTest, APassRecycleAboveTheSecondPassConcentrateIsCutToIt) {
    open(brackish(2));
    // What pass 2 does not turn into permeate is the upper limit of the recycle. It is read before
    // the entry, so the expected cut does not depend on what the entry changes.
    const double most = pass(2)->feed_stream()->Flow()->Value() - pass(2)->permeate_stream()->Flow()->Value();
    ASSERT_GT(most, 0);
    typeAndLeave(fldPassRecycle, "1000");
    EXPECT_DOUBLE_EQ(pass(1)->SideStream(), most);
    // The entry alone turns the recycle on: option and tick box follow the flow without a click on
    // the box.
    EXPECT_EQ(pass(1)->RecircOption(), 2);
    EXPECT_EQ(control(configuration_tab::PassRecycleBox).value, 1);
    // At the limit there is nothing more to set, so the button is disabled, yet it stays in view
    // while the recycle is on; the entry of 0 further down hides it.
    EXPECT_FALSE(control("CommandSetMaxPassRecycle").enabled);
    EXPECT_TRUE(control("CommandSetMaxPassRecycle").visible);
    // The raw feed is pass 1's feed less the recycle; the ratio is the recycle over that feed.
    const double passFeed = pass(1)->feed_stream()->Flow()->Value();
    EXPECT_DOUBLE_EQ(system()->feed_stream()->Flow()->Value(), passFeed - most);
    EXPECT_DOUBLE_EQ(pass(1)->Conc_Ratio(), most / passFeed);
    EXPECT_TRUE(messages().empty());

    typeAndLeave(fldPassRecycle, "0");
    EXPECT_EQ(pass(1)->RecircOption(), 0);
    EXPECT_EQ(pass(1)->SideStream(), 0);
    EXPECT_EQ(control(configuration_tab::PassRecycleBox).value, 0);
    EXPECT_FALSE(control("CommandSetMaxPassRecycle").visible);
    EXPECT_DOUBLE_EQ(system()->feed_stream()->Flow()->Value(), passFeed);
}

TEST_F(SystemFormTest, AConcentrationRatioThatIsNotPositiveShowsNone) {
    open(brackish());
    typeAndLeave(fldConcRatio, "1.5");
    EXPECT_EQ(pass(1)->Conc_Ratio(), 1.5);
    EXPECT_TRUE(rules::state().ProjChanged);
    rules::state().ProjChanged = false;
    // A negative ratio does not bring back the 1.5 before it, as a refused flow would; it clears
    // the ratio to 0, which the field shows as None.
    typeAndLeave(fldConcRatio, "-2");
    EXPECT_EQ(text(fldConcRatio), "None");
    EXPECT_EQ(pass(1)->Conc_Ratio(), 0);
}

// ------------------------------------------------------------------ side feed of pass 2

TEST_F(SystemFormTest, TheAdjustedPHOfAPassFeedNeedsItsDosingChemicalFirst) {
    open(brackish(2));
    choosePass(2);
    prompts.messages.clear();
    // No chemical is chosen yet, so the pH has nothing to be reached with: the entry is refused
    // with a message and 0, the value for none, remains.
    typeAndLeave(fldAdjustedPH, "6.5");
    EXPECT_EQ(messages(), std::vector<std::string>{kDosingChemicalFirstText});
    EXPECT_EQ(text(fldAdjustedPH), "None");
    EXPECT_EQ(pass(2)->SideFeed()->pH(), 0);

    const std::string acid = storage::state().DosingChemList->Item(1)->RName();
    choose(configuration_tab::SideFeedChemical, acid);
    EXPECT_EQ(pass(2)->SideFeed()->Dosing_Chem()->RName(), acid);
    // Choosing the chemical may have set the flag, so it is lowered to make the later check speak
    // for the pH entry alone.
    rules::state().ProjChanged = false;
    typeAndLeave(fldAdjustedPH, "6.5");
    EXPECT_EQ(pass(2)->SideFeed()->pH(), 6.5);
    EXPECT_TRUE(rules::state().ProjChanged);
    typeAndLeave(fldAdjustedPH, "14");
    EXPECT_EQ(pass(2)->SideFeed()->pH(), 14);

    // Out of range: the dosing is cleared without a message.
    prompts.messages.clear();
    typeAndLeave(fldAdjustedPH, "15");
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(pass(2)->SideFeed()->pH(), 0);
    // The chemical goes with the pH. Dosing_Chem() still gives an object to read, with its name
    // and ID emptied.
    EXPECT_EQ(pass(2)->SideFeed()->Dosing_Chem()->RName(), "");
    EXPECT_EQ(pass(2)->SideFeed()->Dosing_Chem()->ID(), 0);
    EXPECT_EQ(listText(configuration_tab::SideFeedChemical), "None");
    EXPECT_EQ(text(fldAdjustedPH), "None");
}

TEST_F(SystemFormTest, TheDegasificationValueIsAPercentageOrAPressure) {
    open(brackish(2));
    choosePass(2);
    tick(configuration_tab::DegasByCarbonateRemoval, 1);
    EXPECT_TRUE(control("txtSysCfg", fldDegasification).visible);
    EXPECT_EQ(control("txtSysCfg", fldDegasification).toolTip, kDegasPercentTip);
    typeAndLeave(fldDegasification, "90");
    EXPECT_EQ(text(fldDegasification), "90.00");
    // A percentage is stored as a fraction, 90 as 0.9, whereas the pressure further down is stored
    // as typed, 0.0003. The option must therefore be set before the value is entered.
    EXPECT_DOUBLE_EQ(pass(2)->SideFeed()->DegasData(), 0.9);

    // Ticking one option unticks the other and clears the value, or the 0.9 of the percentage
    // would be read as a pressure.
    tick(configuration_tab::DegasByCO2Equilibrium, 1);
    EXPECT_EQ(control(configuration_tab::DegasByCarbonateRemoval).value, 0);
    EXPECT_EQ(text(fldDegasification), "None");   // another option: the value starts again
    EXPECT_EQ(pass(2)->SideFeed()->DegasData(), 0);
    typeAndLeave(fldDegasification, "0.0003");
    EXPECT_EQ(pass(2)->SideFeed()->DegasData(), 0.0003);
    EXPECT_EQ(pass(2)->SideFeed()->DegasOption(), 2);

    tick(configuration_tab::NoDegasification, 1);
    EXPECT_FALSE(control("txtSysCfg", fldDegasification).visible);
    EXPECT_EQ(pass(2)->SideFeed()->DegasData(), 0.0003);   // kept by "No Degasification"
}

// ------------------------------------------------------------------ temperature and blend

TEST_F(SystemFormTest, TheOperatingTemperatureIsCheckedAgainstTheLimits) {
    open(brackish());
    ASSERT_TRUE(form.ScalingFeedOK);   // the feed carries bicarbonate: the load allows scaling
    // A recovery must be present, or leaving the temperature would turn to the "Scaling" tab, as
    // the next test shows, and bring up another message.
    currentCase()->ScalingRecovery(0.75);
    form.state.setText(scaling_tab::ScalingTemperature, "25.0");

    typeAndLeave(fldTemperature, "30");
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(currentCase()->Fed_Adjusted()->Temperature()->Value(), 30);
    EXPECT_EQ(text(fldTemperature), "30.0");
    EXPECT_EQ(form.state.text(scaling_tab::ScalingTemperature), "30.0");
    EXPECT_TRUE(form.ScalingShown);
    EXPECT_EQ(control(scaling_tab::NoChemicalsOption).value, 1);   // the scaling calculation of its type

    // High enough for a warning but not beyond the limit: the user is told and the value is stored
    // all the same.
    typeAndLeave(fldTemperature, "50");
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "TempHigh");
    EXPECT_EQ(prompts.messages[0].title, kTemperatureWarningTitle);
    EXPECT_EQ(currentCase()->Fed_Adjusted()->Temperature()->Value(), 50);

    // Refused: nothing stored, and the field shows the case's temperature, whatever the
    // "Scaling" tab's field holds (the form's "20" before that tab is shown for the case).
    for (const char* typed : {"70", "-3"}) {
        prompts.messages.clear();
        form.state.setText(scaling_tab::ScalingTemperature, "20");
        typeAndLeave(fldTemperature, typed);
        ASSERT_EQ(prompts.messages.size(), 1u) << typed;
        EXPECT_EQ(prompts.messages[0].text, "TempBeyondLimit");
        EXPECT_EQ(prompts.messages[0].title, kWrongTemperatureTitle);
        // 50 and not 30, as the entry that drew the warning was stored.
        EXPECT_EQ(currentCase()->Fed_Adjusted()->Temperature()->Value(), 50) << typed;   // nothing stored
        EXPECT_EQ(text(fldTemperature), "50.0") << typed;
    }
}

TEST_F(SystemFormTest, AMissingScalingRecoveryTurnsToTheScalingTab) {
    open(brackish());
    ASSERT_TRUE(form.ScalingFeedOK);
    // The recovery can come from the case or from the field on the "Scaling" tab, so both are
    // emptied to bring up the message.
    currentCase()->ScalingRecovery(0);
    form.state.setText(scaling_tab::ScalingRecovery, "");   // the scaling tab holds no recovery either
    typeAndLeave(fldTemperature, "25");
    EXPECT_EQ(control("SSTab1").value, TabScaling);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, kEnterScalingRecoveryText);
    EXPECT_EQ(prompts.messages[0].title, kEnterScalingRecoveryTitle);

    prompts.messages.clear();
    // A percentage in that tab's field is enough: the next leave takes it over into the case as
    // the fraction 0.75.
    form.state.setText(scaling_tab::ScalingRecovery, "75");
    typeAndLeave(fldTemperature, "25");
    EXPECT_TRUE(messages().empty());
    EXPECT_DOUBLE_EQ(currentCase()->ScalingRecovery(), 0.75);
}

// A blend flow above what can be blended is told in a box titled "Over Blending", with OK
// and Cancel, and the blend flow before it is kept.
class BlendingTest : public SystemFormTest {
protected:
    // Tries a blend flow that is too high and checks that the box comes with the given text and
    // that the flow is unchanged. Blending must be on before the call, as both tests assert.
    void expectRefused(const std::string& typed, const char* told) {
        const double blend = system()->BlendPermeateFlow()->Value();
        prompts.messages.clear();
        // The answer must be ready before the field is left, since the box opens during that call.
        prompts.answer(MsgResult::Cancel);
        typeAndLeave(fldBlendFlow, typed);
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text, told);
        EXPECT_EQ(prompts.messages[0].title, kOverBlendingTitle);
        EXPECT_EQ(prompts.messages[0].buttons, MsgButtons::OKCancel);
        EXPECT_NEAR(system()->BlendPermeateFlow()->Value(), blend, 1e-9);
    }
};

TEST_F(BlendingTest, ABlendFlowAboveThePreviousPassPermeateKeepsTheOneBefore) {
    open(brackish(2));
    choosePass(2);
    tick("chkBlendingPermeate", -1, 1);
    ASSERT_TRUE(system()->BlendPermeate());
    // The default blend: a tenth of pass 1's permeate.
    EXPECT_NEAR(system()->BlendPermeateFlow()->Value(), 15, 1e-9);
    expectRefused("1000", kBlendAbovePermeateText);

    // An entry of 0 is no error: it turns blending off and unticks the box, without the message of
    // a flow too high.
    typeAndLeave(fldBlendFlow, "0");
    EXPECT_EQ(control("chkBlendingPermeate").value, 0);
    EXPECT_FALSE(system()->BlendPermeate());
}

// One pass: the blend flow is held to the system's feed.
TEST_F(BlendingTest, ABlendFlowAboveTheFeedOfOnePassKeepsTheOneBefore) {
    open(brackish(1));
    tick("chkBlendingPermeate", -1, 1);
    ASSERT_TRUE(system()->BlendPermeate());
    expectRefused("100000", kBlendAboveFeedText);
}

}  // namespace
}  // namespace drev::rules::form::testing
