// Showing a case and the project information: the top area's totals, the fields of the
// "Project Info" tab and their writes into the project, the unit captions, the case
// buttons, the case pick list's choice and the small helpers on the case list.
#include <string>

#include "drev/rules/form/entry_form_support.h"
#include "drev/rules/settings/program_state.h"
#include "drev/rules/configuration/configuration_tab_support.h"
#include "drev/rules/form/case_controls.h"
#include "drev/rules/case/case_editing.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/configuration/configuration_tab.h"
#include "drev/rules/diagram/flow_diagram.h"
#include "drev/rules/form/feed_controls.h"
#include "drev/rules/feed/feed_tab.h"
#include "drev/rules/form/form_pick_list.h"
#include "drev/rules/settings/settings.h"
#include "drev/storage/formatting.h"
#include "drev/storage/pick_list.h"

namespace drev::rules::form {
namespace {

// Every member of a control array, in index order.
template <class F>
void forEachMember(FormState& state, const std::string& name, F&& action) {
    for (const ControlId& id : state.controls())
        if (id.name == name) action(id);
}

// The project name counts as missing when it is empty or "untitled".
bool nameMissing(const std::string& name) {
    const std::string trimmed = trim(name);
    return trimmed.empty() || equalsIgnoreCase(trimmed, "untitled");
}

}  // namespace

void CaseEditing::ShowCase(const std::shared_ptr<model::cDREVProjItem>& Case) {
    if (!Case) return;
    FormState& state = form_.state;
    auto system = Case->System();
    auto passes = system->Passes();
    auto blend = Case->WaterFed();
    // Pass 2's flows as the flow network feeds it, before anything of the case is shown or
    // calculated from them (the pass recycle's most, the raw feed, the scaling).
    form_.system().rules().FeedLaterPasses(*system);

    FormPickList balanceChemicals(state, project_info_tab::BalanceChemical);
    storage::SelectComboItemByIndex(balanceChemicals, static_cast<std::int16_t>(Case->Balance_Chem()->ID()),
                                    Case->Balance_Chem()->RName());
    state.setText(project_info_tab::CaseNote, Case->Note());
    state.setText("txtSysCfg", fldSystemFeedFlow, systab::shownIn(fldSystemFeedFlow, blend->Flow()->Value()));
    state.setCaption(configuration_tab::PassRecycleFlowUnit, blend->Flow()->Unit());
    state.setCaption(configuration_tab::SystemFeedFlowUnit, blend->Flow()->Unit());
    state.setCaption(configuration_tab::SystemPermeateFlowUnit, system->permeate_stream()->Flow()->Unit());
    state.setText("txtSysCfg", fldSystemPermeateFlow,
                  systab::shownIn(fldSystemPermeateFlow, system->permeate_stream()->Flow()->Value()));
    // The recovery is a fraction; its field shows percent, as the configuration tab does.
    const double recovery = chk::finite(system->Recovery() * 100, "system recovery in percent");
    state.setText("txtSysCfg", fldSystemRecovery, systab::shownIn(fldSystemRecovery, recovery));
    state.setText(configuration_tab::PassCount, std::to_string(passes->Count()));

    form_.ScalingFeedOK = form_.feed().CheckFeedCarbonate();

    const double temperature = Case->Fed_Adjusted()->Temperature()->Value();
    state.setText("txtSysCfg", fldTemperature, systab::shownIn(fldTemperature, temperature));
    state.setText("txtSysCfg", fldBlendFlow, systab::shownIn(fldBlendFlow, system->BlendPermeateFlow()->Value()));
    state.setVisible(configuration_tab::BlendFlow, system->BlendPermeate());
    state.setValue(ControlId{"chkBlendingPermeate", -1}, system->BlendPermeate() ? 1 : 0);
    state.setCaption(configuration_tab::BlendFlowUnit, system->BlendPermeateFlow()->Unit());
    form_.system().FillPassList(passes);
    state.setValue(ControlId{"chkGuideline", -1}, Case->SmallCommercial());
    state.setValue(ControlId{"chkPWTdP", -1}, system->EnablePWTdP() ? 1 : 0);
    state.setVisible(configuration_tab::PassRecycleBox, passes->Count() > 1);

    auto feeds = Case->WaterFeeds();
    form_.feed().FillFeedList(feeds);
    if (!state.at(feed_tab::FeedWater).items.empty()) state.setListIndex(feed_tab::FeedWater, 0);
    state.setText(feed_tab::FeedCount, feeds->Count() > 0 ? std::to_string(feeds->Count()) : "1");
    // The case's first pass is shown whatever the water types: a type that the case's
    // guideline set does not offer left the tab without a pass.
    form_.system().chooseFirstEntry(configuration_tab::PassList);
    form_.feed().SelectFeed();
    // The list shows the feed's own type; showing chooses none (a choice writes the type
    // into the feed, the blend and the first pass).
    form_.feed().ShowWaterType();
}

void CaseEditing::ShowProjectInfo() {
    auto project = form_.CurrentProject;
    FormState& state = form_.state;
    state.setText(entry_window::ProjectName, project->Proj_Name());
    state.setText(project_info_tab::ProjectInformation, project->Proj_Info());
    state.setText(project_info_tab::AnalystName, project->Analyzer()->PersonName());
    state.setText(project_info_tab::CompanyName, project->Analyzer()->Company());
}

void CaseEditing::txtTitle_Change(int Index) {
    FormState& state = form_.state;
    const std::string text = trim(state.text("txtTitle", Index));
    if (Index == 0) state.setVisible(entry_window::ProjectNameHint, nameMissing(text));
    // Only the engineer's edit is written, trimmed: a text the form shows (the project's,
    // a case's note) is the project's own, blanks and all, and showing it writes nothing.
    if (!state.userTyping()) return;
    auto project = form_.CurrentProject;
    switch (Index) {
        case 0: project->Proj_Name(text); break;
        case 1: project->Proj_Info(text); break;
        case 2: form_.currentCase()->Note(text); break;
        case 3: project->Analyzer()->PersonName(text); break;
        case 4: project->Analyzer()->Company(text); break;
        default: break;
    }
    rules::state().ProjChanged = true;
}

void CaseEditing::txtTitle_GotFocus(int Index) {
    // The single-line fields are selected whole when they get the focus; the widgets do
    // so on their own, so the rule has nothing to write into the form's state.
    (void)Index;
}

void CaseEditing::txtTitle_KeyPress(int Index, int& KeyAscii) {
    if (Index != 0) return;
    if (!(KeyAscii < 123 && (KeyAscii >= 48 || KeyAscii == 13))) return;
    FormState& state = form_.state;
    bool ready = false;
    form_.links().isReadyToRun(false, ready);
    if (ready) {
        state.setEnabled(ControlId{"mnuCalRun", -1}, true);
        if (state.at("SSTab1").value == TabConfiguration) {
            // The button of the feed that the next calculation uses.
            offerCalculateButton(form_.CalcButtonIndex == detail::kAdjustedFeed
                                     ? configuration_tab::CalculateWithAdjustedFeed
                                     : configuration_tab::CalculateWithRawFeed);
        }
    }
    // Enter moves the focus on: the window does that for every field (KeyAscii stays 13).
}

void CaseEditing::SetPressureUnitCaption(const std::string& Text) {
    forEachMember(form_.state, "lblPressureUnit", [&](const ControlId& id) { form_.state.setCaption(id, Text); });
}

void CaseEditing::SetFlowUnitCaption(const std::string& Text) {
    forEachMember(form_.state, "lblFlowUnit", [&](const ControlId& id) { form_.state.setCaption(id, Text); });
}

void CaseEditing::SetTemperatureUnit(const std::string& Text) {
    const bool fahrenheit = detail::containsIgnoreCase(Text, "F");
    form_.state.setValue(fahrenheit ? project_info_tab::FahrenheitOption : project_info_tab::CelsiusOption, 1);
    forEachMember(form_.state, "lblTempUnit", [&](const ControlId& id) { form_.state.setCaption(id, Text); });
}

void CaseEditing::SetTDSUnitCaption(const std::string& Text) {
    form_.state.setCaption(feed_tab::TdsUnit, Text);
}

void CaseEditing::SetUnitLabels(const std::shared_ptr<model::cDesc>& UnitSet) {
    if (!UnitSet) return;
    auto descriptions = UnitSet->Descs();
    if (!descriptions) return;
    for (const std::string& description : *descriptions) {
        const std::string unit = LeftOfDelimiter(description, "(");
        if (detail::containsIgnoreCase(description, "pressure")) SetPressureUnitCaption(unit);
        else if (detail::containsIgnoreCase(description, "flow")) SetFlowUnitCaption(unit);
        else if (detail::containsIgnoreCase(description, "concentration")) SetTDSUnitCaption(unit);
        else if (detail::containsIgnoreCase(description, "temperature")) SetTemperatureUnit(unit.substr(0, 1));
    }
}

void CaseEditing::cmdCalCase_Click(int Index) {
    switch (Index) {
        case 0: mnuOptCaseAdd_Click(); break;
        case 1: mnuOptCaseDelete_Click(); break;
        case 2: UpdateCaseSystem(); break;
        default: break;
    }
}

void CaseEditing::RenumberCases() {
    auto project = form_.CurrentProject;
    auto cases = project->Proj_Cases();
    if (project->GetMaxCaseNum() <= cases->Count()) return;
    for (long position = 1; position <= cases->Count(); ++position)
        cases->Item(position)->ItemNum(static_cast<std::int32_t>(position));
}

std::shared_ptr<model::cDREVProjItem> CaseEditing::GetCaseByNum(std::int32_t Num) {
    for (const auto& item : *form_.CurrentProject->Proj_Cases())
        if (item->ItemNum() == Num) return item;
    return nullptr;
}

void CaseEditing::CasePickListClick() {
    FormState& state = form_.state;
    const std::string text = trim(state.text(entry_window::CaseList));
    if (text.empty()) return;
    const auto colon = text.find(':');
    const std::string name = trim(colon == std::string::npos ? text : text.substr(colon + 1));
    if (name.empty()) return;
    const std::int32_t number = detail::entryNumber(text).value_or(0);
    if (number <= 0) return;

    auto cases = form_.CurrentProject->Proj_Cases();
    if (rules::state().CurCase > cases->Count()) rules::state().CurCase = static_cast<std::int16_t>(cases->Count());
    long found = 0;
    for (long position = 1; position <= cases->Count() && found == 0; ++position)
        if (cases->Item(position)->ItemNum() == number) found = position;
    if (found == 0) return;

    // Switching cases never marks the project as changed.
    {
        const OnlyShowing showing(form_.CurrentProject);
        rules::state().CurCase = static_cast<std::int16_t>(found);
        auto item = cases->Item(found);
        ShowCase(item);
        if (state.at("SSTab1").value == TabScaling) state.setValue(ControlId{"SSTab1", -1}, TabFeed);
        // A system without passes has no recovery to give the scaling calculation.
        if (auto passes = item->System()->Passes(); passes->Count() > 0) item->ScalingRecovery(passes->Item(1)->Recovery());
    }
    form_.diagram().RefreshDiagram();
}

}  // namespace drev::rules::form
