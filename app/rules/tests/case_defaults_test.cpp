// A new project and a new case built from the defaults, on the shipped configuration and
// default data: the default case value by value, its units, its waters, and what a failed
// build leaves behind.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "drev/test/case_test_support.h"
#include "drev/base/ole_date.h"
#include "drev/rules/defaults/case_defaults.h"
#include "drev/rules/defaults/default_feed_water.h"
#include "drev/rules/checks/input_checks.h"
#include "drev/model/model.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/globals.h"
#include "drev/storage/units.h"

namespace drev::rules {
namespace {

using namespace drev::model;
using testing::CaseTest;

// 0.2 gpm of permeate at the default recovery of 15 %: 100 × 0.2 / 15 gpm of feed.
constexpr double kDefaultFeedGpm = 0.2 * 100 / 15;
// The flow expectations start from this figure. The feed above follows from it: 0.2 × 100 / 15 =
// 1.3333 gpm, so feed and permeate agree only while the default recovery is 15 %.
constexpr double kDefaultPermeateGpm = 0.2;
// Expected values are built from this literal rather than from the program's own conversion, so a
// changed factor in the program shows up as a failure.
constexpr double kM3hPerGpm = 0.2271247;   // the built-in flow factor of unit 3
constexpr double kBarPerPsi = 0.06894757;  // the configuration's pressure factor of unit 2

// Goes through fdSoluteIndex because the species' position in the collection is not fixed here.
// The number it returns is passed to Item as it is, so the species must exist in the water asked
// about.
double concentration(cWater& water, const char* species) {
    return water.Impurities()->Item(water.fdSoluteIndex(species))->Concentration()->Value();
}

// Builds on a project with nothing set in it; the third argument is true for a new project and
// false when a case is added to an open one. EXPECT is used because the ASSERT macros return
// without a value and so cannot stand in a function that returns one. Tests set the defaults and
// the unit index before calling this, since the build reads them from the shared state.
std::shared_ptr<cDREVProject> newProject() {
    auto project = std::make_shared<cDREVProject>();
    EXPECT_TRUE(InitProjectFromDefaults(project, true, true));
    return project;
}

// Adds nothing to its base; it gives these tests a suite name of their own. The recorded prompts
// and host messages that the tests inspect come from the base.
class CaseDefaultsTest : public CaseTest {};

// The unit index is cleared first so that the build has to supply it. The build writes the 1 back
// to the shared settings as well as to the project, and both places are checked.
TEST_F(CaseDefaultsTest, NewProjectFromTheSettings) {
    rules::state().UnitIndex = 0;
    auto project = newProject();
    EXPECT_EQ(rules::state().UnitIndex, 1) << "a unit set of 0 in the settings becomes 1";
    EXPECT_EQ(project->Unit()->ID(), 1);
    EXPECT_EQ(project->Unit()->RName(), storage::cDREVMain().GetDescName(storage::state().UnitSetList, 1));
    EXPECT_FALSE(project->Unit()->RName().empty());
    EXPECT_EQ(project->Flow_Unit_Idx(), 1);
    EXPECT_EQ(project->Press_Unit_Idx(), 1);
    EXPECT_EQ(project->Temperature_Unit(), 1);
    EXPECT_EQ(project->Analyzer()->PersonName(), "Ana Ruiz");
    EXPECT_EQ(project->Analyzer()->Company(), "Marsk Water");
    EXPECT_EQ(project->Proj_Cases()->Count(), 1);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(CaseDefaultsTest, DefaultCaseValueByValue) {
    // The day before and after the project is made: one made across midnight takes either.
    const double dayBefore = std::floor(oleDateNow());
    auto project = newProject();
    const double dayAfter = std::floor(oleDateNow());
    auto item = project->Proj_Cases()->Item(1);

    EXPECT_EQ(item->ItemNum(), 1);
    // The whole part of an OLE date counts days and the fraction is the time of day. Exact
    // equality with a floored value therefore also shows that the case stores the date without a
    // time.
    EXPECT_TRUE(item->DateLastUpdated() == dayBefore || item->DateLastUpdated() == dayAfter)
        << item->DateLastUpdated() << " is neither " << dayBefore << " nor " << dayAfter;
    EXPECT_EQ(item->Balance_Chem()->ID(), 1);
    EXPECT_EQ(item->Balance_Chem()->RName(), "NaCl");
    EXPECT_EQ(item->Dosing_Chem()->RName(), "H2SO4");
    EXPECT_EQ(item->Dosing_Chem()->ID(), 1) << "the identifier the project file keeps";
    EXPECT_EQ(item->AcidAdded()->Value(), 0);
    EXPECT_EQ(item->SpareSalts(), storage::state().SpareSalts) << "every default case shares the one salt table";
    EXPECT_EQ(item->SmallCommercial(), 0);
    EXPECT_FALSE(item->EnterIons());
    EXPECT_EQ(item->ScalingType(), 0);
    EXPECT_FALSE(item->ScalingAcidWater());

    // The case feed: the defaults of the default data (25 °C, pH 7.6, TDS 2000, Ca and
    // HCO3 0.001 mg/l), water type 1, the system feed's flow.
    auto fed = item->WaterFed();
    EXPECT_EQ(fed->ID(), 1);
    EXPECT_EQ(fed->Water_Type(), "Well Water, SDI < 3");
    EXPECT_EQ(fed->Temperature()->Value(), 25);
    EXPECT_EQ(fed->Temperature()->Unit(), "C");
    EXPECT_EQ(fed->pH(), 7.6);
    EXPECT_EQ(fed->TDS()->Value(), 2000);
    EXPECT_EQ(fed->TDS()->Unit(), "mg/l");
    EXPECT_NEAR(fed->Flow()->Value(), kDefaultFeedGpm, 1e-12);
    EXPECT_EQ(fed->Flow()->Unit(), "gpm");
    // The tolerance is half a unit in the fifth decimal, the precision to which the expected index
    // is written.
    EXPECT_NEAR(fed->Lsi(), -10.03772, 5e-6);   // the default feed's index of the default data
    EXPECT_EQ(concentration(*fed, "Ca"), 0.001);
    EXPECT_NEAR(concentration(*fed, "HCO3"), 0.001, 1e-4) << "the carbonate equilibrium may shift it a little";
    for (const char* ion : {"Mg", "K", "Ba", "Sr", "SO4", "NO3", "F", "SiO2"})
        EXPECT_EQ(concentration(*fed, ion), 0) << ion;
    // This count is the base for the derived waters further down, which take over these entries
    // and add to them.
    EXPECT_EQ(fed->SaturatedChems()->Count(), 6);

    // One feed water, from the first slot of the default data.
    ASSERT_EQ(item->WaterFeeds()->Count(), 1);
    auto feed = item->WaterFeeds()->Item(1);
    EXPECT_EQ(feed->FeedNum(), 1);
    EXPECT_EQ(feed->ID(), 1);
    EXPECT_EQ(feed->Water_Type(), fed->Water_Type());
    EXPECT_EQ(feed->pH(), 7.6);
    EXPECT_EQ(feed->TDS()->Value(), 2000);
    EXPECT_EQ(feed->Temperature()->Value(), 25);
    EXPECT_EQ(feed->Feeding_Fraction(), 1.0F);
    EXPECT_NEAR(feed->Flow()->Value(), kDefaultFeedGpm, 1e-12);
    EXPECT_EQ(feed->Impurities()->Count(), fed->Impurities()->Count());
    // The 0.001 mg/l of Ca and HCO3 in the case feed does not reach the feed water here, whereas a
    // case value of 12 mg/l does in CaseIonsAloneAreCopiedIntoTheFeed.
    for (const auto& solute : *feed->Impurities()) EXPECT_EQ(solute->Concentration()->Value(), 0);

    // The derived waters: each holds the entries of the water it was copied from and its
    // own six; their temperatures mark a scaling calculation not yet run.
    auto adjusted = item->Fed_Adjusted();
    auto concentrate = item->Fed_Rejected();
    // The counts show the order of copying: the case feed holds 6, the adjusted water takes those
    // and adds 6 to make 12, and the concentrate takes the 12 and adds 6 to make 18. Copying the
    // concentrate straight from the case feed would give 12.
    EXPECT_EQ(adjusted->SaturatedChems()->Count(), 12);
    EXPECT_EQ(concentrate->SaturatedChems()->Count(), 18);
    EXPECT_EQ(adjusted->Temperature()->Value(), -50);
    EXPECT_EQ(concentrate->Temperature()->Value(), -50);
    EXPECT_EQ(adjusted->pH(), 7.6);
    EXPECT_NEAR(adjusted->Lsi(), -10.03772, 5e-6);
    // Both carbonate species are reset after the copy, while Ca keeps the case feed's value. The
    // case feed's own HCO3 is about 0.001, so a zero here cannot come from copying alone.
    EXPECT_EQ(concentration(*adjusted, "HCO3"), 0);
    EXPECT_EQ(concentration(*adjusted, "CO3"), 0);
    EXPECT_EQ(concentration(*adjusted, "Ca"), 0.001);
    // The concentrate has pH and index at zero, unlike the adjusted water, which keeps those of
    // the case feed.
    EXPECT_EQ(concentrate->pH(), 0);
    EXPECT_EQ(concentrate->Lsi(), 0);
    EXPECT_EQ(concentration(*concentrate, "HCO3"), 0);

    // The system: one pass of one stage, one vessel of one element.
    auto system = item->System();
    EXPECT_EQ(system->ID(), 1);
    EXPECT_EQ(system->SName(), "User System");
    EXPECT_TRUE(system->EnablePWTdP());
    EXPECT_EQ(system->feed_stream()->ID(), 1);
    EXPECT_EQ(system->feed_stream()->Water_Type(), fed->Water_Type());
    EXPECT_NEAR(system->feed_stream()->Flow()->Value(), kDefaultFeedGpm, 1e-12);
    EXPECT_NEAR(system->permeate_stream()->Flow()->Value(), kDefaultPermeateGpm, 1e-12);
    // The case and its system hold recovery as a fraction, 0.2 / 1.3333 = 0.15, not as the
    // percentage that CalcSystemRecovery returns.
    EXPECT_NEAR(system->Recovery(), 0.15, 1e-12);
    EXPECT_NEAR(item->ScalingRecovery(), 0.15, 1e-12);

    ASSERT_EQ(system->Passes()->Count(), 1);
    // A string argument looks the pass up by key and an integer by position, so the two calls test
    // different paths to the same object.
    auto pass = system->Passes()->Item("1");
    EXPECT_EQ(pass, system->Passes()->Item(1)) << "the pass is keyed by its number";
    EXPECT_EQ(pass->ID(), 1);
    EXPECT_EQ(pass->PassNum(), 1);
    EXPECT_EQ(pass->Pass_Name().text(), "Pass 1");
    EXPECT_EQ(pass->feed_stream()->ID(), 1);
    EXPECT_NEAR(pass->Recovery(), 0.15, 1e-12);
    EXPECT_NEAR(pass->feed_stream()->Flow()->Value(), kDefaultFeedGpm, 1e-12);
    EXPECT_EQ(pass->feed_stream()->TDS()->Value(), 2000);
    EXPECT_NEAR(pass->permeate_stream()->Flow()->Value(), kDefaultPermeateGpm, 1e-12);
    // What is not permeate leaves as concentrate: 1.3333 - 0.2 = 1.1333 gpm.
    EXPECT_NEAR(pass->Concentrate_Stream()->Flow()->Value(), kDefaultFeedGpm - kDefaultPermeateGpm, 1e-12);
    EXPECT_EQ(pass->feed_stream()->Flow()->Unit(), "gpm");
    EXPECT_EQ(pass->Pump()->ID(), 0);
    EXPECT_EQ(pass->Pump()->Pressure()->Value(), 0.000001);
    // The set point is a flow, not a pressure: feed times recovery, 1.3333 × 0.15 = 0.2 gpm, which
    // equals the permeate flow.
    EXPECT_NEAR(pass->Pump()->Set_Point()->Value(), kDefaultFeedGpm * 0.15, 1e-12);
    EXPECT_EQ(pass->ExitPressure()->ID(), 0);
    EXPECT_EQ(pass->ExitPressure()->Value(), 0);
    EXPECT_EQ(pass->fouling_factor(), 0.85);
    // The area is 2400 ft2 although the case built here has one stage with one element, so it does
    // not follow the number of elements actually present.
    EXPECT_EQ(pass->TotalArea()->Value(), 6 * 400) << "six stages' worth of the first element record's 400 ft2";
    EXPECT_EQ(pass->TotalArea()->Unit(), "ft2");
    EXPECT_EQ(pass->TotalArea()->Unit_Index(), 1);
    EXPECT_EQ(pass->RecircOption(), 1);
    EXPECT_FALSE(pass->StageRecirc());
    EXPECT_EQ(pass->SideStream(), 0);
    EXPECT_EQ(pass->Conc_Ratio(), 0);

    ASSERT_EQ(pass->Stages()->Count(), 1);
    auto stage = pass->Stages()->Item("1");
    EXPECT_EQ(stage->ID(), 1);
    EXPECT_EQ(stage->Stage_Name(), "Stage 1");
    EXPECT_EQ(stage->Num_PVs(), 1);
    EXPECT_EQ(stage->PressDropInPlumbing()->Value(), 5.0);
    EXPECT_EQ(stage->PressDropInPlumbing()->Unit_Index(), 1);
    EXPECT_EQ(stage->PressDropInPlumbing()->Unit(), "psig");
    EXPECT_EQ(stage->BoosterPump()->Pressure()->Value(), 0);
    EXPECT_EQ(stage->RecircleFrom(), 0);
    // Code that walks the list finds no vessel in a default case; it has to go through PV(), as
    // the next line does.
    EXPECT_EQ(stage->PressureVessels()->Count(), 0) << "the vessel stands in the holder, not in the list";
    auto vessel = stage->PressureVessels()->PV();
    EXPECT_EQ(vessel->ID(), 1);
    EXPECT_EQ(vessel->PV_Name(), "Pressure Vessel");
    EXPECT_EQ(vessel->Num_Elements(), 1);
    ASSERT_EQ(vessel->Elements()->Count(), 1);
    auto element = vessel->Elements()->Item(1);
    EXPECT_EQ(element->ID(), 1);
    EXPECT_EQ(element->ProdName(), "BW8-4000");
    EXPECT_FALSE(element->Ele_Type().empty()) << "filled from the configuration";
    EXPECT_GT(element->Effective_Surface_Area()->Value(), 0);
    // The element takes the 0.85 set for its pass, so the two places must agree after a build.
    // FoulingFactorOutsideZeroToOneBecomesOne checks the same pairing for corrected values.
    EXPECT_EQ(element->Membrane()->fouling_factor(), 0.85) << "the pass's fouling factor rules";
    EXPECT_GT(element->Membrane()->B_value_Na_stream()->Count(), 0);
}

// A new project calculates as it is: nothing of the default case, in any unit set, is a
// value the calculation refuses (its scaling not yet run included).
TEST_F(CaseDefaultsTest, TheDefaultCasePassesTheInputChecks) {
    // The index is set before each build because the build takes its unit set from there. The case
    // checked still carries the -50 temperatures and the concentrate's pH of 0, so the checks have
    // to accept these as marks of a calculation not yet run.
    for (const std::int16_t unitSet : {storage::usGpmPsig, storage::usGpdPsig, storage::usM3hBar, storage::usM3dBar}) {
        rules::state().UnitIndex = unitSet;
        auto project = newProject();
        EXPECT_EQ(FindImpossibleInput(project, 1), std::vector<std::string>{}) << "unit set " << unitSet;
    }
}

TEST_F(CaseDefaultsTest, EveryElementOfAVesselIsItsOwnCopyOfTheFirst) {
    // The first index is the pass and the second the stage, both counted from 1. Three elements
    // are the fewest that show a copy following another copy.
    rules::state().Defaults.DefNumElements[1][1] = 3;
    auto project = newProject();
    auto vessel = project->Proj_Cases()->Item(1)->System()->Passes()->Item(1)->Stages()->Item(1)->PressureVessels()->PV();
    EXPECT_EQ(vessel->Num_Elements(), 3);
    auto elements = vessel->Elements();
    ASSERT_EQ(elements->Count(), 3);
    auto first = elements->Item(1);
    for (int e = 2; e <= 3; ++e) {
        auto element = elements->Item(e);
        // All three elements share identifier 1, so an identifier cannot tell the elements of one
        // vessel apart; their position can.
        EXPECT_EQ(element->ID(), 1) << "copies carry the first element's identifier";
        EXPECT_EQ(element->ProdName(), first->ProdName());
        EXPECT_EQ(element->Ele_Type(), first->Ele_Type());
        // This compares the membrane objects, not their values. Separate objects mean that a
        // change to one element's membrane leaves the others alone, while the next check shows
        // that the values start out equal.
        EXPECT_NE(element->Membrane(), first->Membrane());
        EXPECT_EQ(element->Membrane()->A_value()->Value(), first->Membrane()->A_value()->Value());
        // The B values, the configuration's reference data, are shared.
        EXPECT_EQ(element->Membrane()->B_value_Na_stream(), first->Membrane()->B_value_Na_stream());
    }
}

// ------------------------------------------------------------------ units

TEST_F(CaseDefaultsTest, MetricUnitSetStoresTheDefaultsInItsOwnUnits) {
    rules::state().UnitIndex = storage::usM3hBar;
    auto project = newProject();
    EXPECT_EQ(project->Unit()->ID(), 3);
    EXPECT_EQ(project->Flow_Unit_Idx(), 3);
    // Flow and pressure units have separate indexes. Unit set 3 pairs flow unit 3 with pressure
    // unit 2, and unit set 4 uses the same pressure unit, as the next test shows.
    EXPECT_EQ(project->Press_Unit_Idx(), 2);
    auto item = project->Proj_Cases()->Item(1);
    auto pass = item->System()->Passes()->Item(1);
    // 5 psi of plumbing pressure drop in bar.
    auto drop = pass->Stages()->Item(1)->PressDropInPlumbing();
    // The first check holds the result to a rounded figure written out by hand, the second to the
    // full product 5 × 0.06894757 = 0.34473785, so a wrong factor constant in this test would not
    // pass unnoticed.
    EXPECT_NEAR(drop->Value(), 0.3447, 5e-5);
    EXPECT_NEAR(drop->Value(), 5 * kBarPerPsi, 1e-12);
    EXPECT_EQ(drop->Unit_Index(), 2);
    EXPECT_EQ(drop->Unit(), "bar");
    // The default flows are gpm figures: 1.3333 gpm is 0.3028 m3/h, 0.2 gpm 0.04542 m3/h.
    const double feed = kDefaultFeedGpm * kM3hPerGpm;
    const double permeate = kDefaultPermeateGpm * kM3hPerGpm;
    EXPECT_NEAR(item->WaterFed()->Flow()->Value(), feed, 1e-9);
    EXPECT_EQ(item->WaterFed()->Flow()->Unit(), "m3/h");
    EXPECT_NEAR(item->WaterFeeds()->Item(1)->Flow()->Value(), feed, 1e-9);
    EXPECT_NEAR(item->System()->feed_stream()->Flow()->Value(), feed, 1e-9);
    EXPECT_NEAR(item->System()->permeate_stream()->Flow()->Value(), permeate, 1e-9);
    EXPECT_NEAR(pass->feed_stream()->Flow()->Value(), feed, 1e-9);
    EXPECT_NEAR(pass->permeate_stream()->Flow()->Value(), permeate, 1e-9);
    EXPECT_NEAR(pass->Concentrate_Stream()->Flow()->Value(), feed - permeate, 1e-9);
    // The set point is converted along with the flows. Left at its gpm figure it would read 0.2
    // instead of 0.04542.
    EXPECT_NEAR(pass->Pump()->Set_Point()->Value(), permeate, 1e-9);
    EXPECT_EQ(pass->Pump()->Set_Point()->Unit(), "m3/h");
    EXPECT_NEAR(item->System()->Recovery(), 0.15, 1e-12) << "a ratio of flows does not depend on their unit";
}

TEST_F(CaseDefaultsTest, CaseAddedToAnOpenProjectKeepsItsUnitsAndNumbersOnTheCount) {
    rules::state().UnitIndex = storage::usGpmPsig;   // the settings' unit set does not touch an open project
    auto project = std::make_shared<cDREVProject>();
    // The open project is given unit set 4 while the settings say gpm, so the checks below can
    // tell which of the two the new case followed.
    project->Unit()->ID(storage::usM3dBar);
    project->Temperature_Unit(storage::tuFahrenheit);
    // Unlike the units, the analyzer is taken from the settings again even for an open project, so
    // this name must be gone after the build.
    project->Analyzer()->PersonName("someone else");
    // Two bare cases are enough, since the new number comes from the count alone: 2 present, so
    // the new case becomes 3.
    for (int k = 1; k <= 2; ++k) {
        auto existing = std::make_shared<cDREVProjItem>();
        existing->ItemNum(k);
        project->Proj_Cases()->Add(existing);
    }
    ASSERT_TRUE(InitProjectFromDefaults(project, true, false));

    EXPECT_EQ(project->Proj_Cases()->Count(), 3);
    auto item = project->Proj_Cases()->Item(3);
    EXPECT_EQ(item->ItemNum(), 3);
    EXPECT_EQ(project->Unit()->ID(), 4);
    EXPECT_EQ(project->Unit()->RName(), storage::cDREVMain().GetDescName(storage::state().UnitSetList, 4));
    EXPECT_EQ(project->Flow_Unit_Idx(), 4);
    EXPECT_EQ(project->Press_Unit_Idx(), 2);
    EXPECT_EQ(project->Temperature_Unit(), 2) << "a temperature unit chosen before stays";
    EXPECT_EQ(project->Analyzer()->PersonName(), "Ana Ruiz");
    EXPECT_EQ(project->Analyzer()->Company(), "Marsk Water");
    // 25 °C is 77 °F; the scaling waters keep their -50 markers.
    EXPECT_NEAR(item->WaterFed()->Temperature()->Value(), 77, 1e-12);
    EXPECT_EQ(item->WaterFed()->Temperature()->Unit(), "F");
    EXPECT_NEAR(item->WaterFeeds()->Item(1)->Temperature()->Value(), 77, 1e-12);
    EXPECT_EQ(item->Fed_Adjusted()->Temperature()->Value(), -50);
    EXPECT_EQ(item->Fed_Rejected()->Temperature()->Value(), -50);
    // 0.2 gpm is 1.0902 m3/d.
    EXPECT_NEAR(item->System()->permeate_stream()->Flow()->Value(), 0.2 * 5.450993, 1e-9);
}

// ------------------------------------------------------------------ failures

// A project of two cases whose last case must come through a failed build untouched.
struct OpenProject {
    std::shared_ptr<cDREVProject> project = std::make_shared<cDREVProject>();
    std::shared_ptr<cDREVProjItem> last;

    // The first call makes the project and the second adds a case to it. The header values are
    // overwritten only after both succeed, because a successful build would replace them: the
    // analyzer's name from the settings, a temperature unit of 0 by 1, and the unit name from the
    // list. Any write by a later failed build therefore shows.
    OpenProject() {
        EXPECT_TRUE(InitProjectFromDefaults(project, true, true));
        EXPECT_TRUE(InitProjectFromDefaults(project, true, false));
        last = project->Proj_Cases()->Item(2);
        project->Analyzer()->PersonName("kept");
        project->Temperature_Unit(0);
        project->Unit()->RName("kept");
    }
    // Comparing the pointer proves that the last case is the same object and not a rebuilt one
    // with the same number. The counts inside it catch a failing build that writes its passes or
    // elements into the existing last case instead of a new one.
    void expectUnchanged() const {
        EXPECT_EQ(project->Proj_Cases()->Count(), 2);
        EXPECT_EQ(project->Proj_Cases()->Item(2), last);
        EXPECT_EQ(last->ItemNum(), 2);
        EXPECT_EQ(last->System()->Passes()->Count(), 1);
        EXPECT_EQ(last->System()->Passes()->Item(1)->Stages()->Item(1)->PressureVessels()->PV()->Elements()->Count(), 1);
        EXPECT_EQ(project->Analyzer()->PersonName(), "kept");
        EXPECT_EQ(project->Temperature_Unit(), 0);
        EXPECT_EQ(project->Unit()->RName(), "kept");
    }
};

TEST_F(CaseDefaultsTest, MissingDefaultProductFailsAndLeavesTheProjectAsItWas) {
    OpenProject open;
    // The product name and its alternative are both replaced, so that neither can supply the
    // element. The project is opened first because its two builds need the intact names.
    rules::state().Defaults.DefProdName[1][1] = "XX";
    rules::state().Defaults.DefProdNameAlt[1][1] = "-none";
    EXPECT_FALSE(InitProjectFromDefaults(open.project, true, false));
    open.expectUnchanged();
    // The user sees one prompt for the failure, while the element data report theirs through the
    // separate host messages checked at the end.
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, kDefaultElementMissingText);
    EXPECT_EQ(prompts.messages[0].buttons, MsgButtons::OK);
    EXPECT_EQ(prompts.messages[0].title, storage::state().AppTitle);
    EXPECT_FALSE(host.messages.empty()) << "the element data report their own failure first";
}

TEST_F(CaseDefaultsTest, DefaultsBeyondTheirTablesFailWithTheReason) {
    struct Broken {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing; they reach
        // the defaults through the shared state.
        void (*breakDefaults)();
    };
    const Broken cases[] = {
        {"four passes", [] { rules::state().Defaults.DefNumPasses = 4; }},
        {"seven stages", [] { rules::state().Defaults.DefNumStages[1] = 7; }},
    };
    for (const Broken& broken : cases) {
        OpenProject open;
        prompts.messages.clear();
        // The defaults are broken only after the project has been opened and the prompts cleared.
        // Done earlier, the two builds of OpenProject would fail themselves.
        broken.breakDefaults();
        EXPECT_FALSE(InitProjectFromDefaults(open.project, true, false)) << broken.what;
        open.expectUnchanged();
        ASSERT_EQ(prompts.messages.size(), 1u) << broken.what;
        EXPECT_NE(prompts.messages[0].text.find("default data hold more"), std::string::npos)
            << prompts.messages[0].text;
        // Reloads the default data so that the next row starts intact. Without this the four
        // passes of the first row would still be set and could cause the failure meant for the
        // seven stages.
        rules::state().Defaults = storage::InitProgramData(integration::dataFolder() / "Drev.bin", testing::today());
    }
}

TEST_F(CaseDefaultsTest, ComponentTableWithoutSulfateFailsTheWholeCase) {
    // The component is removed from a clone that then takes the place of the configuration, so the
    // document held until now is not edited.
    auto without = std::make_shared<xml::Document>(storage::state().CfgDoc->clone());
    without->selectSingleNode("/dataroot/qry_Component[Short_Name='SO4']").remove();
    storage::state().CfgDoc = without;
    // newProject is not used here because it expects the build to succeed. The project starts
    // empty, so a count of 0 below means that no half-built case was added.
    auto project = std::make_shared<cDREVProject>();
    EXPECT_FALSE(InitProjectFromDefaults(project, true, true));
    EXPECT_EQ(project->Proj_Cases()->Count(), 0);
    EXPECT_EQ(project->Flow_Unit_Idx(), 0) << "the project header is left alone";
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_NE(prompts.messages[0].text.find("\"SO4\""), std::string::npos) << prompts.messages[0].text;
}

TEST_F(CaseDefaultsTest, MissingDefaultIonIsSkipped) {
    // One name is unknown and the other blank. Each is passed over and the build still returns
    // true, unlike the missing SO4 component above, which fails the whole case.
    rules::state().Defaults.DefIonNames[5] = "Xx";
    rules::state().Defaults.DefIonNames[0] = "  ";
    auto project = newProject();
    EXPECT_EQ(project->Proj_Cases()->Count(), 1);
}

TEST_F(CaseDefaultsTest, LegacyModeIsNotOffered) {
    auto project = std::make_shared<cDREVProject>();
    // The second argument false asks for the legacy mode. It is refused with one prompt and no
    // case is added, even though the defaults themselves are intact.
    EXPECT_FALSE(InitProjectFromDefaults(project, false, true));
    EXPECT_EQ(project->Proj_Cases()->Count(), 0);
    EXPECT_EQ(prompts.messages.size(), 1u);
}

// ------------------------------------------------------------------ default feed water

TEST_F(CaseDefaultsTest, FeedWaterPHFollowsTheCaseDefaultUnlessItIsNeutral) {
    // The first two fields are the case and feed defaults set before the build; want is the
    // resulting pH of the feed water and wantCase that of the case feed.
    struct PHCase {
        double casePH, feedPH, want, wantCase;
    };
    // Neutral means the default of 7.6 here, not 7.0, which counts as a chosen value and wins over
    // the feed's 8.0. In the fourth row 0 first becomes 7.6 and, being neutral, then gives way to
    // 8.0.
    const PHCase cases[] = {
        {7.6, 8.0, 8.0, 7.6},   // the neutral case default gives way to the feed's
        {7.0, 8.0, 7.0, 7.0},   // any other case default wins
        {7.6, 0, 7.6, 7.6},     // no feed default either
        {0, 8.0, 8.0, 7.6},     // a case default of 0 is first made neutral
        {-1, 0, 7.6, 7.6},
    };
    for (const PHCase& k : cases) {
        // Both defaults are set again for every row because the build writes the corrected case pH
        // back to them.
        rules::state().Defaults.DefPH = k.casePH;
        rules::state().Defaults.DefFeedPH[1] = k.feedPH;
        auto project = newProject();
        auto item = project->Proj_Cases()->Item(1);
        EXPECT_EQ(item->WaterFeeds()->Item(1)->pH(), k.want) << k.casePH << " " << k.feedPH;
        EXPECT_EQ(item->WaterFed()->pH(), k.wantCase);
        EXPECT_EQ(rules::state().Defaults.DefPH, k.wantCase) << "the default itself is normalised";
    }
}

TEST_F(CaseDefaultsTest, CaseFeedTDSFallsBackToTheDefaultWithoutFeedTDS) {
    // A feed TDS of 0 counts as not given, so the case feed takes DefTDS. The 1500 differs from
    // the usual 2000 so that the source of the result is clear.
    rules::state().Defaults.DefFeedTDS[1] = 0;
    rules::state().Defaults.DefTDS = 1500;
    auto project = newProject();
    EXPECT_EQ(project->Proj_Cases()->Item(1)->WaterFed()->TDS()->Value(), 1500);
}

TEST_F(CaseDefaultsTest, FeedIonsMakeAnIonCaseBlendedFromItsFeed) {
    // Ca, Na and Cl of the first feed slot (a balanced 2.5 meq/l of CaCl2 and NaCl).
    rules::state().Defaults.DefFeedIonConc[1][1] = 50.1;    // Ca
    // The charges balance by equivalent weight: Ca 50.1 / 20.04 = 2.5 and Na 57.5 / 23 = 2.5 make
    // 5 meq/l of cations, against Cl 177.3 / 35.45 = 5.
    rules::state().Defaults.DefFeedIonConc[3][1] = 57.5;    // Na
    rules::state().Defaults.DefFeedIonConc[8][1] = 177.3;   // Cl
    // The concentrations are addressed by ion index first and feed number second. These checks
    // stop the test if the order of the ion names changes, before it puts a figure on the wrong
    // ion.
    ASSERT_EQ(rules::state().Defaults.DefIonNames[1], "Ca");
    ASSERT_EQ(rules::state().Defaults.DefIonNames[3], "Na");
    ASSERT_EQ(rules::state().Defaults.DefIonNames[8], "Cl");
    auto project = newProject();
    auto item = project->Proj_Cases()->Item(1);
    EXPECT_TRUE(item->EnterIons());
    EXPECT_EQ(concentration(*item->WaterFeeds()->Item(1), "Na"), 57.5);
    // The blend of one feed at fraction 1 is that feed.
    EXPECT_NEAR(concentration(*item->WaterFed(), "Ca"), 50.1, 1e-9);
    EXPECT_NEAR(concentration(*item->WaterFed(), "Cl"), 177.3, 1e-9);
}

TEST_F(CaseDefaultsTest, CaseIonsAloneAreCopiedIntoTheFeed) {
    // Only the case feed gets an ion, so the copy runs from case to feed, the reverse of the blend
    // in the test above, and EnterIons stays false.
    rules::state().Defaults.DefIonConc[2] = 12;   // Mg of the case feed
    ASSERT_EQ(rules::state().Defaults.DefIonNames[2], "Mg");
    auto project = newProject();
    auto item = project->Proj_Cases()->Item(1);
    EXPECT_FALSE(item->EnterIons());
    EXPECT_EQ(concentration(*item->WaterFed(), "Mg"), 12);
    EXPECT_EQ(concentration(*item->WaterFeeds()->Item(1), "Mg"), 12);
}

TEST_F(CaseDefaultsTest, MoreThanOneDefaultFeedBuildsOnlyTheFirstAndSaysSo) {
    // A second feed is not an error: newProject still expects success, and the user is told by a
    // single prompt.
    rules::state().Defaults.DefNumFeeds = 2;
    auto project = newProject();
    EXPECT_EQ(project->Proj_Cases()->Item(1)->WaterFeeds()->Count(), 1);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].title, kMultipleFeedsTitle);
    EXPECT_EQ(prompts.messages[0].text, std::string("The file contains multiple feeds. This program only reads") +
                                            " the first feed and you need to add additional feeds after loading the data.");
}

TEST_F(CaseDefaultsTest, DefaultScalingChoices) {
    struct Scaling {
        int type, acidWater;
        std::int16_t wantType;
        bool wantAcidWater;
        const char* dosing;
    };
    // Scaling type 1 is stored as 2 and also turns the acid water flag on, even with its own
    // default at 0. In the second row the flag is on by itself and the type stays 0.
    const Scaling cases[] = {{0, 0, 0, false, "H2SO4"}, {0, 1, 0, true, "HCl"}, {1, 0, 2, true, "H2SO4"}};
    for (const Scaling& k : cases) {
        rules::state().Defaults.DefScalingType = k.type;
        rules::state().Defaults.DefScalingAcidWater = k.acidWater;
        // The same 0 or 1 serves as the dosing code, which counts from 0 while the chemical's
        // identifier counts from 1: code 0 gives H2SO4 with identifier 1, code 1 gives HCl with
        // identifier 2.
        rules::state().Defaults.DefDosingChem = k.acidWater;
        // The project is a temporary and is released at the end of this statement; the shared
        // pointer keeps the case alive for the checks.
        auto item = newProject()->Proj_Cases()->Item(1);
        EXPECT_EQ(item->ScalingType(), k.wantType);
        EXPECT_EQ(item->ScalingAcidWater(), k.wantAcidWater);
        EXPECT_EQ(item->Dosing_Chem()->RName(), k.dosing);
        EXPECT_EQ(item->Dosing_Chem()->ID(), std::string(k.dosing) == "HCl" ? 2 : 1);
    }
}

TEST_F(CaseDefaultsTest, FoulingFactorOutsideZeroToOneBecomesOne) {
    // The accepted range excludes 0 and includes 1: 0.0 is replaced, while 1.0 and 0.7 are kept.
    for (auto [given, want] : {std::pair{1.2, 1.0}, std::pair{0.0, 1.0}, std::pair{-0.5, 1.0}, std::pair{1.0, 1.0},
                               std::pair{0.7, 0.7}}) {
        rules::state().Defaults.DefFoulingFactor[1] = given;
        auto pass = newProject()->Proj_Cases()->Item(1)->System()->Passes()->Item(1);
        EXPECT_EQ(pass->fouling_factor(), want) << given;
        EXPECT_EQ(pass->Stages()->Item(1)->PressureVessels()->PV()->Elements()->Item(1)->Membrane()->fouling_factor(),
                  want);
    }
}

TEST_F(CaseDefaultsTest, ScalingWatersThatHoldSolutesAreNotCopiedAgain) {
    auto item = newProject()->Proj_Cases()->Item(1);
    auto adjusted = item->Fed_Adjusted();
    // The three values differ from anything the build sets, so each check below shows whether its
    // value was overwritten or left alone.
    adjusted->pH(5);
    adjusted->Impurities()->Item(adjusted->fdSoluteIndex("HCO3"))->Concentration()->Value(99);
    adjusted->Impurities()->Item(adjusted->fdSoluteIndex("Mg"))->Concentration()->Value(33);
    const auto entries = adjusted->SaturatedChems()->Count();
    // This is the second run on the case, the first having been part of the build. Since the
    // scaling waters already hold solutes the copy is skipped, but the steps after it run again:
    // pH and HCO3 are reset, and six entries are added to each, 12 to 18 and 18 to 24. Code that
    // calls this repeatedly must expect the entries to grow.
    InitCaseFeedWater(item);
    EXPECT_EQ(adjusted->pH(), item->WaterFed()->pH()) << "overwritten";
    EXPECT_EQ(concentration(*adjusted, "HCO3"), 0) << "overwritten";
    EXPECT_EQ(concentration(*adjusted, "Mg"), 33) << "not copied from the case feed again";
    EXPECT_EQ(adjusted->SaturatedChems()->Count(), entries + 6);
    EXPECT_EQ(item->Fed_Rejected()->SaturatedChems()->Count(), 18 + 6);
    EXPECT_NO_THROW(InitCaseFeedWater(nullptr));
}

// ------------------------------------------------------------------ small helpers

TEST_F(CaseDefaultsTest, LegacyWaterTypeCodes) {
    // The mapping is not one to one: codes 1 and 2 both give 1, and from 3 on the results drift
    // from the code, 6 staying 6 and 7 giving 8. Codes outside 1 to 7 give 0.
    const std::pair<std::int16_t, std::int32_t> codes[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 3},
                                                           {5, 4}, {6, 6}, {7, 8}, {8, 0}, {-1, 0}};
    for (auto [code, id] : codes) EXPECT_EQ(MapDefaultUnitCode(code), id) << code;
}

TEST_F(CaseDefaultsTest, SmallCommercialFlagOfAWaterType) {
    // The shipped types: 1 both guideline sets, 2 standard only, 9 small commercial only.
    EXPECT_EQ(FindWaterTypeId(1), 0);
    EXPECT_EQ(FindWaterTypeId(2), 0);
    EXPECT_EQ(FindWaterTypeId(9), 1);
    EXPECT_EQ(FindWaterTypeId(99), 0) << "not in the list";
    // The entry is changed in place in the shared list, so each lookup by its identifier reads the
    // description set just before.
    auto entry = storage::state().WaterTypeList->Item(1);
    // Blanks around the number are ignored, but the rest must be a number as a whole: " 3 " gives
    // 1, while "2x" gives 0 instead of being read as 2.
    for (auto [text, flag] : {std::pair{"2", 1}, std::pair{" 3 ", 1}, std::pair{"0", 0}, std::pair{"1", 0},
                              std::pair{"", 0}, std::pair{"two", 0}, std::pair{"2x", 0}}) {
        auto texts = std::make_shared<TextCollection>();
        texts->Add(text);
        entry->Descs(texts);
        EXPECT_EQ(FindWaterTypeId(static_cast<std::int16_t>(entry->ID())), flag) << '"' << text << '"';
    }
    entry->Descs(std::make_shared<TextCollection>());
    EXPECT_EQ(FindWaterTypeId(static_cast<std::int16_t>(entry->ID())), 0) << "no description";
}

TEST_F(CaseDefaultsTest, SystemRecoveryFromFirstFeedAndLastPermeate) {
    // A missing or empty collection gives 0, so callers need not check for passes first.
    EXPECT_EQ(CalcSystemRecovery(nullptr), 0);
    auto passes = std::make_shared<colSysPasses>();
    EXPECT_EQ(CalcSystemRecovery(passes), 0);
    // The first pass's permeate of 75 differs from the second's 60, so using the wrong pass would
    // give 75.
    for (double permeate : {75.0, 60.0}) {
        auto pass = std::make_shared<cSystemPass>();
        pass->feed_stream()->Flow()->Value(100);
        pass->permeate_stream()->Flow()->Value(permeate);
        passes->Add(pass);
    }
    // The result is a percentage, 100 × 60 / 100 = 60, whereas the system and its passes hold
    // recovery as a fraction.
    EXPECT_DOUBLE_EQ(CalcSystemRecovery(passes), 60) << "the second pass's permeate over the first pass's feed";
    // Without feed flow the result is 0 and not the infinity that dividing 60 by zero would give.
    passes->Item(1)->feed_stream()->Flow()->Value(0);
    EXPECT_EQ(CalcSystemRecovery(passes), 0);
}

}  // namespace
}  // namespace drev::rules
