// The entry form's pick lists, status bar and tool tips.
#include <gmock/gmock.h>

#include "case_tab_test_support.h"

namespace drev::entry::testing {
namespace {

using ::testing::ElementsAre;
using form::ControlId;

class FormPickListsTest : public EntryFormTest {};

struct ToolTipRow {
    const char* name;
    int index;
    const char* text;
};

// Every tool tip of the form, exactly as written (trailing blanks and the open
// parenthesis included); the feed check box's follows its state.
const ToolTipRow kToolTips[] = {
    {"txtTitle", 0, "Enter the name of your project.  This name will be used to save project."},
    {"txtTitle", 1, "Enter information about your project."},
    {"txtTitle", 2, "Enter information about this case."},
    {"txtTitle", 3, "Enter your name."},
    {"txtTitle", 4, "Enter your company name."},
    {"txtBalance", 0, "Sum of cations in meq/L"},
    {"txtBalance", 1, "Sum of anions in meq/L"},
    {"txtBalance", 2, "Charge difference to be balanced with select salt"},
    {"cboPick", 8, "Select the number of feed sources"},
    {"txtFeed", 4, "Enter the feed percentage from this source, if more than 1"},
    {"txtFeed", 1, "Enter feed TDS if ion analysis not entered "},
    {"txtFeed", 2, "Enter feed temperature "},
    {"txtFeed", 5, "Enter feed pH "},
    {"ChkEnterSolutes", -1, "Check this box to allow the concentrations of individual solutes to be specified."},
    {"TDBGridIons", -1, ""},
    {"cboPick", 2, "Choose salt used to balance analysis."},
    {"cboPick", 5, "Choose unit set for calculations."},
    {"cboPick", 4, "Choose the feed water source for the system."},
    {"cboPick", 10, "Choose an existing system configuration."},
    {"cboPick", 6, "Choose the pass number."},
    {"cboPick", 12, "Choose stage for data entry."},
    {"cboPick", 14, "Choose RO or NF element used in the stage."},
    {"chkGuideline", -1, "Check to use design guidelines for small commercial elements (2.5 and 4-inch)."},
    {"chkPWTdP", -1, "Check to use enable the new Permeate Water Tube pressure drop calculations."},
    {"optTempUnit", 0, "Select temperature units for calculation."},
    {"optTempUnit", 1, "Select temperature units for calculation."},
    {"OptDegas", 0, "Do not use degassifier."},
    {"OptDegas", 1, "Degasification based on the efficiency of total carbonate."},
    {"OptDegas", 2, "Degasification based on equilibration of water with CO2 in air."},
    {"cmdCalCase", 0, "Click to add a new case"},
    {"cmdCalCase", 1, "Click to delete the current case"},
    {"cmdCalCase", 2, "Click to update system configuration for the current case"},
    {"cmdShwEle", -1, "Click to show the characteristics of the element"},
    {"chkSysPass", -1, "Check this box to change the design"},
    {"chkRecircle", 0, "Check if you want 2nd pass concentrate to be recycled to 1st pass "},
    {"chkRecircle", 1, "Check if you want part of the concentrate stream to re-circulate in stage"},
    {"txtSysCfg", 4, "This is the number of passes in the design (maximum = 2) "},
    {"txtSysCfg", 5, "Enter the fouling factor (1.00 = startup, 0.85 = 3 years) "},
    {"txtSysCfg", 7, "Enter the recirculation flow between passes"},
    {"txtSysCfg", 21, "Enter recirculation flow within the pass"},
    {"txtSysCfg", 8, "Enter the concentration ratio (side stream concentration divided by feed concentration "},
    {"txtSysCfg", 1, "Enter the permeate flow for this pass"},
    {"txtSysCfg", 26, "Enter the average flux for this pass"},
    {"txtSysCfg", 2, "Enter the feed flow for this pass"},
    {"txtSysCfg", 3, "Enter the recovery for this pass"},
    {"txtSysCfg", 20, "This is the number of stages in the pass"},
    {"txtSysCfg", 9, "Enter permeate back pressure "},
    {"txtSysCfg", 6, "Enter feed pump pressure, if present"},
    {"txtSysCfg", 10, "Enter number of pressure vessels in stage"},
    {"txtSysCfg", 16, "Enter number of elements in pressure vessel"},
    {"txtSysCfg", 11, "This is the total number of elements in the stage"},
    {"txtSysCfg", 28, "Enter the flow for the blend."},
    {"txtSysCfg", 29, "Enter the efficiency of the pump as a percent."},
    {"UpDown1", 0, "Click to add or remove a feed."},
    {"UpDown1", 1, "Click to change the number of stages in the current pass."},
    {"UpDown1", 2, "Click to change the number of passes in the design."},
};

TEST_F(FormPickListsTest, ActivationGivesEveryControlItsToolTip) {
    ASSERT_EQ(std::size(kToolTips), 56u);
    load(defaultProject(1));
    for (const ControlId& id : state().controls()) state().setToolTip(id, "stale");
    editing().Form_Activate();
    for (const ToolTipRow& row : kToolTips)
        EXPECT_EQ(state().at(row.name, row.index).toolTip, row.text) << ControlId{row.name, row.index}.text();
}

TEST_F(FormPickListsTest, FeedCheckBoxToolTipFollowsItsStateAtEachActivation) {
    load(defaultProject(1));
    const ControlId box{"ChkEnterSolutes", -1};
    state().at(box).value = 1;
    editing().Form_Activate();
    EXPECT_EQ(state().at(box).toolTip, "Uncheck this box to specify the feed as TDS.");
    state().at(box).value = 0;
    editing().Form_Activate();
    EXPECT_EQ(state().at(box).toolTip,
              "Check this box to allow the concentrations of individual solutes to be specified.");
}

TEST_F(FormPickListsTest, CaseListHoldsTheCaseNumbersInCollectionOrder) {
    auto project = defaultProject(3);
    project->Proj_Cases()->Item(2)->ItemNum(3);
    project->Proj_Cases()->Item(3)->ItemNum(4);
    form->CurrentProject = project;
    editing().FillCaseList();
    EXPECT_THAT(items("cboPick", 0), ElementsAre("1", "3", "4"));
}

TEST_F(FormPickListsTest, ListsFilledFromTheCachedLists) {
    auto project = defaultProject(1);
    project->Proj_Cases()->Item(1)->System()->SName("  Two-stage brackish ");
    load(project);
    EXPECT_THAT(items("cboPick", 10), ElementsAre("  Two-stage brackish "))
        << "no predefined systems: the current system's name alone";
    std::vector<std::string> unitSets;
    for (const auto& entry : *storage::g_UnitSetList) unitSets.push_back(trim(entry->RName()));
    EXPECT_EQ(items("cboPick", 5), unitSets);
    auto sideFeed = items("cboPick", 11);
    ASSERT_FALSE(sideFeed.empty());
    EXPECT_EQ(sideFeed.back(), "None");
    EXPECT_EQ(sideFeed.size(), static_cast<std::size_t>(storage::g_DosingChemList->Count()) + 1);
    EXPECT_EQ(text("cboPick", 11), "None");
    EXPECT_EQ(items("cboPick", 9).size(), static_cast<std::size_t>(storage::g_DosingChemList->Count()));
    EXPECT_EQ(items("cboPick", 2).size(), static_cast<std::size_t>(storage::g_BalanceChemList->Count()));
    EXPECT_THAT(items("cboPick", 13), ElementsAre("None", "Spec", "Calc"));
}

TEST_F(FormPickListsTest, ConcentrationUnitsCarryTheirNumberWhenTheyHaveOne) {
    auto units = std::make_shared<model::colQty>();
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
    EXPECT_THAT(items("cboPick", 3), ElementsAre("1: mg/l", "ppm as CaCO3", "3: meq/l"));
    editing().FillUnitSetList(nullptr);
    EXPECT_EQ(items("cboPick", 3).size(), 3u) << "no list leaves the pick list alone";
}

TEST_F(FormPickListsTest, StatusBarNamesTheAnalystTheReportOrTheTitle) {
    struct Case {
        const char* title;
        std::int32_t projectID;
        const char* results;
        const char* analyst;
        const char* shown;
    };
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
    for (const Case& c : cases) {
        storage::g_ProjectTitle = c.title;
        project->ID(c.projectID);
        project->Proj_Cases()->Item(1)->ResultFileName(c.results);
        project->Analyzer()->PersonName(c.analyst);
        editing().UpdateStatusBar();
        EXPECT_EQ(text("Status", 2), c.shown) << c.title << " | " << c.results;
    }
}

}  // namespace
}  // namespace drev::entry::testing
