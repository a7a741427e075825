// The entry form's pick lists, status bar and tool tips.
#include <gmock/gmock.h>

#include "case_tab_test_support.h"
#include "drev/rules/form/case_controls.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/form/feed_controls.h"
#include "drev/rules/form/scaling_controls.h"

namespace drev::rules::testing {
namespace {

using ::testing::ElementsAre;
using form::ControlId;

// Groups the tests that fill the form's lists and texts through editing() and read the outcome
// back from the control state. Expected values are literal texts where the wording is fixed, and
// the shared lists of storage::state() where the data decides. Tests of a single routine assign
// form->CurrentProject or pass the list themselves instead of calling load().
class FormPickListsTest : public EntryFormTest {};

// One expected tip. The control is given by a named constant or by a literal name with index -1,
// and the text is compared character for character.
struct ToolTipRow {
    ControlId control;
    const char* text;
};

// Every tool tip of the form, exactly as written (trailing blanks and the open
// parenthesis included); the feed check box's follows its state.
const ToolTipRow kToolTips[] = {
    {form::entry_window::ProjectName, "Enter the name of your project.  This name will be used to save project."},
    {form::project_info_tab::ProjectInformation, "Enter information about your project."},
    {form::project_info_tab::CaseNote, "Enter information about this case."},
    {form::project_info_tab::AnalystName, "Enter your name."},
    {form::project_info_tab::CompanyName, "Enter your company name."},
    {form::feed_tab::TotalCations, "Sum of cations in meq/L"},
    {form::feed_tab::TotalAnions, "Sum of anions in meq/L"},
    {form::feed_tab::ChargeDifference, "Charge difference to be balanced with select salt"},
    {form::feed_tab::FeedWater, "Select the number of feed sources"},
    {form::feed_tab::FeedPercent, "Enter the feed percentage from this source, if more than 1"},
    {form::feed_tab::Tds, "Enter feed TDS if ion analysis not entered "},
    {form::feed_tab::FeedTemperature, "Enter feed temperature "},
    {form::feed_tab::FeedPH, "Enter feed pH "},
    {form::feed_tab::EnterSolutesBox, "Check this box to allow the concentrations of individual solutes to be specified."},
    {form::feed_tab::IonGrid, ""},
    {form::project_info_tab::BalanceChemical, "Choose salt used to balance analysis."},
    {form::project_info_tab::UnitSet, "Choose unit set for calculations."},
    {form::feed_tab::WaterType, "Choose the feed water source for the system."},
    {form::configuration_tab::PredefinedSystem, "Choose an existing system configuration."},
    {form::configuration_tab::PassList, "Choose the pass number."},
    {form::configuration_tab::StageList, "Choose stage for data entry."},
    {form::configuration_tab::ElementProduct, "Choose RO or NF element used in the stage."},
    {{"chkGuideline", -1}, "Check to use design guidelines for small commercial elements (2.5 and 4-inch)."},
    {{"chkPWTdP", -1}, "Check to use enable the new Permeate Water Tube pressure drop calculations."},
    {form::project_info_tab::CelsiusOption, "Select temperature units for calculation."},
    {form::project_info_tab::FahrenheitOption, "Select temperature units for calculation."},
    {form::configuration_tab::NoDegasification, "Do not use degassifier."},
    {form::configuration_tab::DegasByCarbonateRemoval, "Degasification based on the efficiency of total carbonate."},
    {form::configuration_tab::DegasByCO2Equilibrium, "Degasification based on equilibration of water with CO2 in air."},
    {form::entry_window::AddCaseButton, "Click to add a new case"},
    {form::entry_window::RemoveCaseButton, "Click to delete the current case"},
    {form::entry_window::UpdateCaseButton, "Click to update system configuration for the current case"},
    {{"cmdShwEle", -1}, "Click to show the characteristics of the element"},
    {{"chkSysPass", -1}, "Check this box to change the design"},
    {form::configuration_tab::PassRecycleBox, "Check if you want 2nd pass concentrate to be recycled to 1st pass "},
    {form::configuration_tab::StageRecycleBox, "Check if you want part of the concentrate stream to re-circulate in stage"},
    {form::configuration_tab::PassCount, "This is the number of passes in the design (maximum = 2) "},
    {form::configuration_tab::FoulingFactor, "Enter the fouling factor (1.00 = startup, 0.85 = 3 years) "},
    {form::configuration_tab::PassRecycle, "Enter the recirculation flow between passes"},
    {form::configuration_tab::StageRecycleFlow, "Enter recirculation flow within the pass"},
    {form::configuration_tab::ConcRatio, "Enter the concentration ratio (side stream concentration divided by feed concentration "},
    {form::configuration_tab::PermeateFlow, "Enter the permeate flow for this pass"},
    {form::configuration_tab::AverageFlux, "Enter the average flux for this pass"},
    {form::configuration_tab::FeedFlow, "Enter the feed flow for this pass"},
    {form::configuration_tab::Recovery, "Enter the recovery for this pass"},
    {form::configuration_tab::StageCount, "This is the number of stages in the pass"},
    {form::configuration_tab::BackPressure, "Enter permeate back pressure "},
    {form::configuration_tab::FeedPressure, "Enter feed pump pressure, if present"},
    {form::configuration_tab::Vessels, "Enter number of pressure vessels in stage"},
    {form::configuration_tab::ElementsPerVessel, "Enter number of elements in pressure vessel"},
    {form::configuration_tab::StageElements, "This is the total number of elements in the stage"},
    {form::configuration_tab::BlendFlow, "Enter the flow for the blend."},
    {form::configuration_tab::PumpEfficiency, "Enter the efficiency of the pump as a percent."},
    {form::feed_tab::FeedCountArrows, "Click to add or remove a feed."},
    {form::configuration_tab::StageCountArrows, "Click to change the number of stages in the current pass."},
    {form::configuration_tab::PassCountArrows, "Click to change the number of passes in the design."},
};

TEST_F(FormPickListsTest, ActivationGivesEveryControlItsToolTip) {
    // The loop below can only check rows that exist, so the count catches a row that was dropped
    // or added by mistake.
    ASSERT_EQ(std::size(kToolTips), 56u);
    load(defaultProject(1));
    // Each control first gets a wrong tip, so one that Form_Activate does not write is found as
    // "stale". The ion grid needs this most: its expected tip is empty, and an untouched tip could
    // not be told from a cleared one.
    for (const ControlId& id : state().controls()) state().setToolTip(id, "stale");
    editing().Form_Activate();
    // The row of the solute check box holds the text for the unchecked state, so it matches only
    // while the loaded default project leaves that box unchecked.
    for (const ToolTipRow& row : kToolTips)
        EXPECT_EQ(state().at(row.control).toolTip, row.text) << row.control.text();
}

// The box's value is set directly in the control state, and the tip is read after Form_Activate
// has run. Going from checked to unchecked on one form shows that the second activation replaces
// the first one's text.
TEST_F(FormPickListsTest, FeedCheckBoxToolTipFollowsItsStateAtEachActivation) {
    load(defaultProject(1));
    const ControlId box = form::feed_tab::EnterSolutesBox;
    state().at(box).value = 1;
    editing().Form_Activate();
    EXPECT_EQ(state().at(box).toolTip, "Uncheck this box to specify the feed as TDS.");
    state().at(box).value = 0;
    editing().Form_Activate();
    EXPECT_EQ(state().at(box).toolTip,
              "Check this box to allow the concentrations of individual solutes to be specified.");
}

// The numbers 1, 3, 4 leave a gap on purpose: a list built from the positions would read 1, 2, 3,
// while the expected one carries each case's ItemNum.
TEST_F(FormPickListsTest, CaseListHoldsTheCaseNumbersInCollectionOrder) {
    auto project = defaultProject(3);
    project->Proj_Cases()->Item(2)->ItemNum(3);
    project->Proj_Cases()->Item(3)->ItemNum(4);
    form->CurrentProject = project;
    editing().FillCaseList();
    EXPECT_THAT(items(rules::form::entry_window::CaseList), ElementsAre("1", "3", "4"));
}

// Checks several lists after one load(). Where a list mirrors cached data, its expected length or
// content is computed from that cache, so the test holds when the shipped data grows.
TEST_F(FormPickListsTest, ListsFilledFromTheCachedLists) {
    auto project = defaultProject(1);
    // The blanks around the name must survive into the pick list, unlike those of the unit set
    // names below, which are compared trimmed.
    project->Proj_Cases()->Item(1)->System()->SName("  Two-stage brackish ");
    load(project);
    EXPECT_THAT(items(rules::form::configuration_tab::PredefinedSystem), ElementsAre("  Two-stage brackish "))
        << "no predefined systems: the current system's name alone";
    // Built in the order of the cached list, so the comparison checks the order of the entries as
    // well as their names.
    std::vector<std::string> unitSets;
    for (const auto& entry : *storage::state().UnitSetList) unitSets.push_back(trim(entry->RName()));
    EXPECT_EQ(items(rules::form::project_info_tab::UnitSet), unitSets);
    auto sideFeed = items(rules::form::configuration_tab::SideFeedChemical);
    // Calling back() on an empty vector is undefined, so the test has to stop here if the list was
    // not filled.
    ASSERT_FALSE(sideFeed.empty());
    // "None" follows the dosing chemicals as an extra last entry, which gives the count plus one,
    // and it is also the entry chosen after loading.
    EXPECT_EQ(sideFeed.back(), "None");
    EXPECT_EQ(sideFeed.size(), static_cast<std::size_t>(storage::state().DosingChemList->Count()) + 1);
    EXPECT_EQ(text(rules::form::configuration_tab::SideFeedChemical), "None");
    // Filled from the same dosing chemicals as the side feed list, but without the extra "None",
    // so the sizes are equal.
    EXPECT_EQ(items(rules::form::scaling_tab::ScalingChemical).size(), static_cast<std::size_t>(storage::state().DosingChemList->Count()));
    EXPECT_EQ(items(rules::form::project_info_tab::BalanceChemical).size(), static_cast<std::size_t>(storage::state().BalanceChemList->Count()));
    EXPECT_THAT(items(rules::form::configuration_tab::BoosterPumpOption), ElementsAre("None", "Spec", "Calc"));
}

// An entry reads "number: unit" with the unit trimmed, so index 1 and " mg/l " give "1: mg/l".
// Index 0 counts as having no number and leaves the trimmed unit alone.
TEST_F(FormPickListsTest, ConcentrationUnitsCarryTheirNumberWhenTheyHaveOne) {
    auto units = std::make_shared<model::colQty>();
    // Makes a separate quantity for each call, because the collection holds pointers and a reused
    // object would show its last values in all entries.
    auto add = [&](std::int16_t index, const char* unit) {
        auto quantity = std::make_shared<model::cQty>();
        quantity->Unit_Index(index);
        quantity->Unit(unit);
        units->Add(quantity);
    };
    add(1, " mg/l ");
    add(0, " ppm as CaCO3");
    add(3, "meq/l");
    editing().FillUnitSetList(units);
    EXPECT_THAT(items(rules::form::feed_tab::IonUnit), ElementsAre("1: mg/l", "ppm as CaCO3", "3: meq/l"));
    editing().FillUnitSetList(nullptr);
    EXPECT_EQ(items(rules::form::feed_tab::IonUnit).size(), 3u) << "no list leaves the pick list alone";
}

TEST_F(FormPickListsTest, StatusBarNamesTheAnalystTheReportOrTheTitle) {
    // One input combination with the text expected for it. The title goes to storage::state(), the
    // other inputs into the project and its first case.
    struct Case {
        const char* title;
        std::int32_t projectID;
        const char* results;
        const char* analyst;
        const char* shown;
    };
    // A result file name takes precedence over the analyst, and ".html" is added where the name
    // has no extension: "Case 01" becomes "Case 01.html", while "Case 01.htm" stays. The two "not
    // entered" titles differ in project ID and in letter case: ID 3 leaves the bar empty, ID 0
    // shows the title itself. A title that is a file path still gives the analyst.
    const Case cases[] = {
        {"", 1, "", "Ana Ruiz", "Analyzer: Ana Ruiz"},
        {"", 1, "", "", "Analyzer: "},
        {"", 1, "/p/Plant A Case 01.htm", "Ana Ruiz", "/p/Plant A Case 01.htm"},
        {"", 1, "/p/Plant A Case 01", "Ana Ruiz", "/p/Plant A Case 01.html"},
        {"DREV - Project name not entered", 3, "", "Ana Ruiz", ""},
        {"DREV - PROJECT NAME NOT ENTERED", 0, "", "Ana Ruiz", "DREV - PROJECT NAME NOT ENTERED"},
        {"/p/plant.drev", 1, "", "Ana Ruiz", "Analyzer: Ana Ruiz"},
    };
    auto project = defaultProject(1);
    form->CurrentProject = project;
    // The rows share one project and one form, so all four inputs are written again before each
    // update and nothing is left over from the row before.
    for (const Case& c : cases) {
        storage::state().ProjectTitle = c.title;
        project->ID(c.projectID);
        project->Proj_Cases()->Item(1)->ResultFileName(c.results);
        project->Analyzer()->PersonName(c.analyst);
        editing().UpdateStatusBar();
        EXPECT_EQ(text(form::entry_window::AnalyzerStatus), c.shown) << c.title << " | " << c.results;
    }
}

}  // namespace
}  // namespace drev::rules::testing
