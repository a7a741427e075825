// The entry form's pick lists filled from the cached look-up lists, the case list, the
// status bar and the tool tips of its controls.
#include <string>
#include <vector>

#include "case_editing_support.h"
#include "drev/rules/case/case_editing.h"
#include "drev/rules/feed/feed_tab.h"
#include "drev/rules/form/form_pick_list.h"
#include "drev/rules/run/calculation_run.h"
#include "drev/storage/pick_list.h"
#include "drev/storage/project_files.h"

namespace drev::entry::form {
namespace {

struct ToolTip {
    const char* name;
    int index;
    const char* text;
};

// Every tool tip but the feed check box's, which follows its state; in the order they are set.
constexpr ToolTip kToolTipsBefore[] = {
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
};

constexpr ToolTip kToolTipsAfter[] = {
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
    {"txtSysCfg", 8,
     "Enter the concentration ratio (side stream concentration divided by feed concentration "},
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

}  // namespace

void CaseEditing::FillCombos() {
    FormState& state = form_.state;
    auto system = form_.currentCase()->System();
    auto currentSystem = std::make_shared<model::colDesc>();
    auto entry = std::make_shared<model::cDesc>();
    entry->ID(system->ID());
    entry->RName(system->SName());
    currentSystem->Add(entry);

    FormPickList systems(state, "cboPick", 10);
    storage::FillComboFromDescs(systems, g_SystemList, currentSystem);
    FormPickList unitSets(state, "cboPick", 5);
    storage::FillComboFromDescs(unitSets, storage::g_UnitSetList, nullptr);
    FormPickList balanceChemicals(state, "cboPick", 2);
    storage::FillComboFromDescs(balanceChemicals, storage::g_BalanceChemList, nullptr);
    FormPickList dosingChemicals(state, "cboPick", 9);
    storage::FillComboFromDescs(dosingChemicals, storage::g_DosingChemList, nullptr);
    FormPickList sideFeedChemicals(state, "cboPick", 11);
    storage::FillComboFromDescs(sideFeedChemicals, storage::g_DosingChemList, nullptr);
    sideFeedChemicals.addItem("None");
    state.selectText(ControlId{"cboPick", 11}, "None");

    FormPickList boosterOptions(state, "cboPick", 13);
    boosterOptions.addItem("None", 0, 0);
    boosterOptions.addItem("Spec", 0, 1);
    boosterOptions.addItem("Calc", 0, 2);

    FillUnitSetList(storage::g_ConcUnits);
    FillCaseList();
    form_.feed().FillWaterTypeList();
}

void CaseEditing::FillCaseList() {
    // The list is given whole: item by item, every item would show the list again.
    std::vector<std::string> numbers;
    for (const auto& item : *form_.CurrentProject->Proj_Cases()) numbers.push_back(std::to_string(item->ItemNum()));
    form_.state.setItems(ControlId{"cboPick", 0}, std::move(numbers));
}

void CaseEditing::FillUnitSetList(const std::shared_ptr<model::colQty>& List) {
    if (!List) return;
    const ControlId list{"cboPick", 3};
    form_.state.clearItems(list);
    for (const auto& unit : *List) {
        const std::string name = trim(unit->Unit());
        form_.state.addItem(list, unit->Unit_Index() >= 1 ? std::to_string(unit->Unit_Index()) + ": " + name : name);
    }
}

void CaseEditing::UpdateStatusBar() {
    std::string text;
    const std::string& title = storage::g_ProjectTitle;
    if (!title.empty() && detail::containsIgnoreCase(title, "Project Name Not Entered")) {
        text = form_.CurrentProject->ID() > 0 ? std::string() : title;
    } else if (const std::string& results = form_.currentCase()->ResultFileName(); results.empty()) {
        text = "Analyzer: " + form_.CurrentProject->Analyzer()->PersonName();
    } else {
        text = GetResultsHtmlName(results);
    }
    form_.state.setCaption(ControlId{"Status", 2}, text);
}

void CaseEditing::SetToolTips() {
    FormState& state = form_.state;
    for (const ToolTip& tip : kToolTipsBefore) state.setToolTip(ControlId{tip.name, tip.index}, tip.text);
    state.setToolTip(ControlId{"ChkEnterSolutes", -1},
                     state.at("ChkEnterSolutes").value == 0
                         ? "Check this box to allow the concentrations of individual solutes to be specified."
                         : "Uncheck this box to specify the feed as TDS.");
    for (const ToolTip& tip : kToolTipsAfter) state.setToolTip(ControlId{tip.name, tip.index}, tip.text);
}

}  // namespace drev::entry::form
