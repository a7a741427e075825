// The entry form's pick lists filled from the cached look-up lists, the case list, the
// status bar and the tool tips of its controls.
#include <string>
#include <vector>

#include "drev/rules/form/entry_form_support.h"
#include "drev/rules/form/case_controls.h"
#include "drev/rules/case/case_editing.h"
#include "drev/rules/case/case_numbers.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/form/feed_controls.h"
#include "drev/rules/feed/feed_tab.h"
#include "drev/rules/form/form_pick_list.h"
#include "drev/rules/form/scaling_controls.h"
#include "drev/rules/settings/report_identity.h"
#include "drev/storage/pick_list.h"
#include "drev/storage/storage_state.h"

namespace drev::rules::form {
namespace {

// Fills the entry form's pick lists and writes its status bar text and tool tips. FillCombos
// copies the cached look-up lists held in the storage and rules states into the form state, then
// calls the helpers for the ion units, the cases and the water types. Form_Load calls it once a
// current case exists, and only afterwards selects the project's unit set and case, since an entry
// must be in its list before it can be chosen. The status bar text is worked out from the project
// title, the case's result file and the analyst. The tool tips come from two fixed tables, with
// one tip between them that depends on a check box, and are set when the form is activated.
struct ToolTip {
    // Either one of the named control constants or a name written out with index -1, which
    // addresses a control outside any array.
    ControlId control;
    // Points to a string literal, so the tables own no text and need no clean-up.
    const char* text;
};

// Every tool tip but the feed check box's, which follows its state; in the order they are set.
const ToolTip kToolTipsBefore[] = {
    {entry_window::ProjectName, "Enter the name of your project.  This name will be used to save project."},
    {project_info_tab::ProjectInformation, "Enter information about your project."},
    {project_info_tab::CaseNote, "Enter information about this case."},
    {project_info_tab::AnalystName, "Enter your name."},
    {project_info_tab::CompanyName, "Enter your company name."},
    {feed_tab::TotalCations, "Sum of cations in meq/L"},
    {feed_tab::TotalAnions, "Sum of anions in meq/L"},
    {feed_tab::ChargeDifference, "Charge difference to be balanced with select salt"},
    {feed_tab::FeedWater, "Select the number of feed sources"},
    {feed_tab::FeedPercent, "Enter the feed percentage from this source, if more than 1"},
    {feed_tab::Tds, "Enter feed TDS if ion analysis not entered "},
    {feed_tab::FeedTemperature, "Enter feed temperature "},
    {feed_tab::FeedPH, "Enter feed pH "},
};

// The tips set after the feed check box's own. That box belongs in neither table, because a fixed
// text would compete with the one SetToolTips chooses from its state.
const ToolTip kToolTipsAfter[] = {
    {feed_tab::IonGrid, ""},
    {project_info_tab::BalanceChemical, "Choose salt used to balance analysis."},
    {project_info_tab::UnitSet, "Choose unit set for calculations."},
    {feed_tab::WaterType, "Choose the feed water source for the system."},
    {configuration_tab::PredefinedSystem, "Choose an existing system configuration."},
    {configuration_tab::PassList, "Choose the pass number."},
    {configuration_tab::StageList, "Choose stage for data entry."},
    {configuration_tab::ElementProduct, "Choose RO or NF element used in the stage."},
    {{"chkGuideline", -1}, "Check to use design guidelines for small commercial elements (2.5 and 4-inch)."},
    {{"chkPWTdP", -1}, "Check to use enable the new Permeate Water Tube pressure drop calculations."},
    {project_info_tab::CelsiusOption, "Select temperature units for calculation."},
    {project_info_tab::FahrenheitOption, "Select temperature units for calculation."},
    {configuration_tab::NoDegasification, "Do not use degassifier."},
    {configuration_tab::DegasByCarbonateRemoval, "Degasification based on the efficiency of total carbonate."},
    {configuration_tab::DegasByCO2Equilibrium, "Degasification based on equilibration of water with CO2 in air."},
    {entry_window::AddCaseButton, "Click to add a new case"},
    {entry_window::RemoveCaseButton, "Click to delete the current case"},
    {entry_window::UpdateCaseButton, "Click to update system configuration for the current case"},
    {{"cmdShwEle", -1}, "Click to show the characteristics of the element"},
    {{"chkSysPass", -1}, "Check this box to change the design"},
    {configuration_tab::PassRecycleBox, "Check if you want 2nd pass concentrate to be recycled to 1st pass "},
    {configuration_tab::StageRecycleBox, "Check if you want part of the concentrate stream to re-circulate in stage"},
    {configuration_tab::PassCount, "This is the number of passes in the design (maximum = 2) "},
    {configuration_tab::FoulingFactor, "Enter the fouling factor (1.00 = startup, 0.85 = 3 years) "},
    {configuration_tab::PassRecycle, "Enter the recirculation flow between passes"},
    {configuration_tab::StageRecycleFlow, "Enter recirculation flow within the pass"},
    {configuration_tab::ConcRatio,
     "Enter the concentration ratio (side stream concentration divided by feed concentration "},
    {configuration_tab::PermeateFlow, "Enter the permeate flow for this pass"},
    {configuration_tab::AverageFlux, "Enter the average flux for this pass"},
    {configuration_tab::FeedFlow, "Enter the feed flow for this pass"},
    {configuration_tab::Recovery, "Enter the recovery for this pass"},
    {configuration_tab::StageCount, "This is the number of stages in the pass"},
    {configuration_tab::BackPressure, "Enter permeate back pressure "},
    {configuration_tab::FeedPressure, "Enter feed pump pressure, if present"},
    {configuration_tab::Vessels, "Enter number of pressure vessels in stage"},
    {configuration_tab::ElementsPerVessel, "Enter number of elements in pressure vessel"},
    {configuration_tab::StageElements, "This is the total number of elements in the stage"},
    {configuration_tab::BlendFlow, "Enter the flow for the blend."},
    {configuration_tab::PumpEfficiency, "Enter the efficiency of the pump as a percent."},
    {feed_tab::FeedCountArrows, "Click to add or remove a feed."},
    {configuration_tab::StageCountArrows, "Click to change the number of stages in the current pass."},
    {configuration_tab::PassCountArrows, "Click to change the number of passes in the design."},
};

}  // namespace

// Needs a current case, because the first list offers that case's system; Form_Load therefore adds
// a first case to an empty project and brings CurCase into range before calling this.
void CaseEditing::FillCombos() {
    FormState& state = form_.state;
    auto system = form_.currentCase()->System();
    // The case's own system is wrapped in a list of one, the form in which FillComboFromDescs
    // takes descriptions. The new entry carries just the ID and the name, so the system object
    // itself is not put into the list.
    auto currentSystem = std::make_shared<model::colDesc>();
    auto entry = std::make_shared<model::cDesc>();
    entry->ID(system->ID());
    entry->RName(system->SName());
    currentSystem->Add(entry);

    // FormPickList lets the storage layer's fill function write into a control of the form state,
    // so that function needs no knowledge of the form.
    FormPickList systems(state, configuration_tab::PredefinedSystem);
    storage::FillComboFromDescs(systems, rules::state().SystemList, currentSystem);
    FormPickList unitSets(state, project_info_tab::UnitSet);
    // The lists from here on have a single source, so no second list is passed.
    storage::FillComboFromDescs(unitSets, storage::state().UnitSetList, nullptr);
    FormPickList balanceChemicals(state, project_info_tab::BalanceChemical);
    storage::FillComboFromDescs(balanceChemicals, storage::state().BalanceChemList, nullptr);
    FormPickList dosingChemicals(state, scaling_tab::ScalingChemical);
    storage::FillComboFromDescs(dosingChemicals, storage::state().DosingChemList, nullptr);
    FormPickList sideFeedChemicals(state, configuration_tab::SideFeedChemical);
    // The side feed offers the same dosing chemicals as the scaling tab, but in a control of its
    // own, so a choice in one list does not move the other.
    storage::FillComboFromDescs(sideFeedChemicals, storage::state().DosingChemList, nullptr);
    // Having no side feed chemical is a choice too, added by hand after the look-up entries. It
    // must be in the list before the next statement selects it by its text.
    sideFeedChemicals.addItem("None");
    state.selectText(configuration_tab::SideFeedChemical, "None");

    FormPickList boosterOptions(state, configuration_tab::BoosterPumpOption);
    // The booster pump choices are fixed here and come from no look-up list; their last argument
    // counts 0, 1, 2 in the order they are added.
    boosterOptions.addItem("None", 0, 0);
    boosterOptions.addItem("Spec", 0, 1);
    boosterOptions.addItem("Calc", 0, 2);

    FillUnitSetList(storage::state().ConcUnits);
    // Form_Load relies on this having run: it then chooses the entry at CurCase - 1, so case 1 is
    // list index 0.
    FillCaseList();
    // The types offered for the case's guideline set; the case shown keeps its own.
    form_.feed().ShowWaterType();
}

// The entries keep the project's order of cases, which is what lets Form_Load select by position.
// CasePickListClick goes the other way: it reads the case number and the name after the colon from
// the chosen text and searches the project for that number, so the text's layout matters to it.
void CaseEditing::FillCaseList() {
    // The list is given whole: item by item, every item would show the list again.
    form_.state.setItems(entry_window::CaseList, CaseNumberEntries(form_.CurrentProject));
}

// Despite its name, this fills the ion unit list with the concentration units it is given; the
// list of unit sets is filled in FillCombos.
void CaseEditing::FillUnitSetList(const std::shared_ptr<model::colQty>& List) {
    // A null list returns before the clearing below, so the entries already shown stay.
    if (!List) return;
    const ControlId list = feed_tab::IonUnit;
    // Clearing first keeps a repeated call from listing each unit twice.
    form_.state.clearItems(list);
    for (const auto& unit : *List) {
        const std::string name = trim(unit->Unit());
        // A unit with an index of 1 or more is shown with it, so index 2 and unit mg/L give "2:
        // mg/L"; with index 0 the name stands alone.
        form_.state.addItem(list, unit->Unit_Index() >= 1 ? std::to_string(unit->Unit_Index()) + ": " + name : name);
    }
}

// Picks one text in a fixed order of precedence: the placeholder title first, then the result
// file, then the analyst. It reads both the current project and the current case, so both must
// exist.
void CaseEditing::UpdateStatusBar() {
    std::string text;
    const std::string& title = storage::state().ProjectTitle;
    // The placeholder is searched for within the title, ignoring case, so a longer title that
    // contains it counts as well. An empty title goes on to the choices below.
    if (!title.empty() && detail::containsIgnoreCase(title, "Project Name Not Entered")) {
        // With the placeholder title, a project whose ID is above 0 gets an empty text and one
        // with ID 0 shows the title itself. Either way, the result file and the analyst are not
        // looked at.
        text = form_.CurrentProject->ID() > 0 ? std::string() : title;
    } else if (const std::string& results = form_.currentCase()->ResultFileName(); results.empty()) {
        // A case without a result file name shows who is doing the analysis instead.
        text = "Analyzer: " + form_.CurrentProject->Analyzer()->PersonName();
    } else {
        // The name bound in the condition above is still in scope in this last branch, where it is
        // known not to be empty.
        text = GetResultsHtmlName(results);
    }
    // The caption is written once for all branches, so an empty text also replaces whatever the
    // panel showed before.
    form_.state.setCaption(entry_window::AnalyzerStatus, text);
}

// Form_Activate calls this each time it finds the form loaded, which sets the fixed tips again and
// brings the check box's tip into line with its state.
void CaseEditing::SetToolTips() {
    FormState& state = form_.state;
    for (const ToolTip& tip : kToolTipsBefore) state.setToolTip(tip.control, tip.text);
    // The tip describes what the next click would do: at value 0 it invites checking the box to
    // enter single solutes, otherwise unchecking it to enter the feed as TDS. The value is read at
    // the moment of the call.
    state.setToolTip(feed_tab::EnterSolutesBox,
                     state.at(feed_tab::EnterSolutesBox).value == 0
                         ? "Check this box to allow the concentrations of individual solutes to be specified."
                         : "Uncheck this box to specify the feed as TDS.");
    for (const ToolTip& tip : kToolTipsAfter) state.setToolTip(tip.control, tip.text);
}

}  // namespace drev::rules::form
