// The "Scaling" tab's controls, their events, and the three groups of option buttons:
// the scaling option, the water used in the calculation and the membrane kind.
#include "drev/rules/scaling/scaling_tab.h"

#include <utility>

#include "drev/base/text.h"
#include "drev/rules/diagram/flow_diagram.h"
#include "drev/rules/feed/feed_chemistry.h"
#include "drev/rules/scaling/scaling_controls.h"
#include "drev/rules/settings/program_state.h"
#include "drev/model/model.h"
#include "drev/storage/globals.h"
#include "run/design_checks_support.h"
#include "scaling_support.h"

namespace drev::entry::form {

namespace {

using scaling_support::kField;

void caption(FormState& state, const char* name, int index, const char* text) { state.at(name, index).text = text; }

}  // namespace

void ScalingTab::declare() {
    FormState& s = state();

    // The fields, with the texts they hold before a case is shown.
    s.declareArray(kField, ControlKind::TextBox, 0, 6);
    const std::pair<NamedControl, const char*> designTexts[] = {
        {scaling_tab::AdjustedPH, "0"},       {scaling_tab::ScalingTemperature, "20"},
        {scaling_tab::AntiscalantNote, kAntiscalantNote},
        {scaling_tab::ScalingRecovery, "50"}, {scaling_tab::TargetIndex, "0"},
        {scaling_tab::MagnesiumLeakage, "0"}, {scaling_tab::CalciumLeakage, "0.1"}};
    for (const auto& [field, text] : designTexts) s.at(field).text = text;
    for (const NamedControl& typed : scaling_tab::TypedFields) s.at(typed).colour = ColourRole::Entered;
    s.at(scaling_tab::AntiscalantNote).colour = ColourRole::Highlight;   // the note: red, not for typing
    s.at(scaling_tab::AntiscalantNote).locked = true;

    s.declareArray("lblScale", ControlKind::Label, 0, 8);
    const std::pair<NamedControl, const char*> labels[] = {
        {scaling_tab::RecoveryLabel, "Recovery:"},
        {scaling_tab::TemperatureLabel, "Temp.:"},
        {scaling_tab::DosingChemicalLabel, "Dosing Chemical:"},
        {scaling_tab::WaterUsedLabel, "Used In Calculation:"},
        {scaling_tab::MessagesLabel, "Messages:"},
        {scaling_tab::TargetPHLabel, "pH:"},
        {scaling_tab::ConcentrateIndexLabel, "Concentrate LSI:"},
        {scaling_tab::MagnesiumLeakageLabel, "Mg Leakage:"},
        {scaling_tab::CalciumLeakageLabel, "Ca Leakage:"}};
    for (const auto& [label, text] : labels) s.at(label).text = text;
    s.declareArray("lblConcUnit", ControlKind::Label, 0, 1);
    s.at(scaling_tab::CalciumLeakageUnit).text = "mg/L";
    s.at(scaling_tab::MagnesiumLeakageUnit).text = "mg/L";
    s.declareArray("lblRecovery", ControlKind::Label, 2, 2);
    caption(s, "lblRecovery", 2, "%");
    // The unit captions of the temperature fields are one array across the tabs; the
    // display units set them all.
    s.declareArray("lblTempUnit", ControlKind::Label, 0, 0);
    Control& temperatureUnit = s.at(scaling_tab::OperatingTemperatureUnit);
    if (temperatureUnit.text.empty()) temperatureUnit.text = "C";

    s.declareArray("cmdCalScale", ControlKind::Button, 0, 2);
    s.at(scaling_tab::DoseToPHButton).text = "GO";
    s.at(scaling_tab::DoseToIndexButton).text = "GO";
    s.at(scaling_tab::ScaleCalculationButton).text = "Scale Calculation";

    s.declare("fraScaleType", ControlKind::Frame, "Scaling Calculation Options");
    s.declare("fraMembType", ControlKind::Frame, "Type of Membrane System");
    s.declare("fraUserAdj", ControlKind::Frame);
    s.declareArray("optScaleCal", ControlKind::Option, 0, 2);
    s.at(scaling_tab::NoChemicalsOption).text = "No Chemicals Added";
    s.at(scaling_tab::AdjustedPHOption).text = "User Adjusted pH Values";
    s.at(scaling_tab::SofteningOption).text = "Ion Exchange Softening";
    s.declareArray("optScalFeedCal", ControlKind::Option, 0, 1);
    s.at(scaling_tab::OriginalFeedOption).text = "Original Feed";
    s.at(scaling_tab::AdjustedFeedOption).text = "Adjusted Feed";
    s.declareArray("optMembrane", ControlKind::Option, 0, 1);
    s.at(scaling_tab::ReverseOsmosisOption).text = "Reverse Osmosis";
    s.at(scaling_tab::NanofiltrationOption).text = "Nanofiltration";
    // The first button of each group is the selected one until a case is shown.
    for (const NamedControl& first :
         {scaling_tab::NoChemicalsOption, scaling_tab::OriginalFeedOption, scaling_tab::ReverseOsmosisOption})
        s.at(first).value = 1;

    // Shared with the other tabs (the pick-list dispatcher answers cboPick's clicks, the
    // configuration tab owns the operating temperature); declaring them again keeps them.
    s.declareArray("cboPick", ControlKind::PickList, 9, 9);
    s.declareArray("txtSysCfg", ControlKind::TextBox, 24, 24);

    // The grid has its fixed size from the start; loading the form fills it.
    CellGrid& grid = s.declareGrid(kScalingGrid);
    grid.resize(kScalingGridRows, kScalingGridColumns);
    grid.captions = {"", "", "Feed", "Adj. Feed", "Concentrate"};
    layoutForOption(0);

    form_.onChange(kField, [this](int index) { txtScale_Change(index); });
    form_.onKeyPress(kField, [this](int index, int& key) { txtScale_KeyPress(index, key); });
    form_.onValidate(kField, [this](int index) { return txtScale_LostFocus(index); });
    onPick(form_, scaling_tab::ScalingChemical, PickEffect::Edit,
           [this](const PickedEntry& entry) { ScalingChemicalChosen(entry); });
    form_.onClick("cmdCalScale", [this](int index) { cmdCalScale_Click(index); });
    // An option button's click counts when it becomes selected; the others of its group
    // are cleared first.
    auto groupClick = [this](std::span<const NamedControl> group, void (ScalingTab::*handler)(int)) {
        return [this, group, handler](int index) {
            if (state().at(ControlId{std::string(group.front().array), index}).value == 0) return;
            for (const NamedControl& other : group)
                if (other.index != index) state().setValue(other, 0);
            (this->*handler)(index);
        };
    };
    form_.onClick("optScaleCal", groupClick(scaling_tab::ScalingOptions, &ScalingTab::optScaleCal_Click));
    form_.onClick("optScalFeedCal", groupClick(scaling_tab::WaterUsedOptions, &ScalingTab::optScalFeedCal_Click));
    form_.onClick("optMembrane", groupClick(scaling_tab::MembraneOptions, &ScalingTab::optMembrane_Click));
}

// ---------------------------------------------------------------- helpers

std::int16_t ScalingTab::temperatureUnit() const {
    if (!form_.CurrentProject) raise(err::ObjectNotSet, "The entry form has no project.", "ScalingTab");
    return form_.CurrentProject->Temperature_Unit();
}

bool ScalingTab::scalingAllowed() { return form_.ScalingFeedOK && form_.currentCase()->EnterIons(); }

void ScalingTab::reportMissingEntry(int field, const std::string& message) {
    state().setText(ControlId{kField, field}, "");
    prompts().message(message);
    state().setFocus(ControlId{kField, field});
}

void ScalingTab::reportCalculationError(std::int32_t number, const std::string& text) {
    prompts().message("Error on scaling calculation (Error #:" + std::to_string(number) + ")\r\n" + text);
}

void ScalingTab::layoutForOption(int option) {
    FormState& s = state();
    auto show = [&s](const char* name, int index, bool visible) { s.setVisible(ControlId{name, index}, visible); };
    const bool dosing = option == 1, softening = option == 2;
    show("fraUserAdj", -1, dosing);
    if (dosing) {
        for (const NamedControl& label :
             {scaling_tab::DosingChemicalLabel, scaling_tab::TargetPHLabel, scaling_tab::ConcentrateIndexLabel})
            s.setVisible(label, true);
        s.setVisible(scaling_tab::ScalingChemical, true);
        s.setVisible(scaling_tab::AdjustedPH, true);
        s.setVisible(scaling_tab::TargetIndex, true);
        s.setVisible(scaling_tab::DoseToPHButton, true);
        s.setVisible(scaling_tab::DoseToIndexButton, true);
    }
    for (const NamedControl& softener : {scaling_tab::MagnesiumLeakageLabel, scaling_tab::CalciumLeakageLabel,
                                         scaling_tab::CalciumLeakageUnit, scaling_tab::MagnesiumLeakageUnit})
        s.setVisible(softener, softening);
    s.setVisible(scaling_tab::MagnesiumLeakage, softening);
    s.setVisible(scaling_tab::CalciumLeakage, softening);
    s.setVisible(scaling_tab::ScaleCalculationButton, !dosing);
}

void ScalingTab::selectOption(std::span<const NamedControl> group, int index) {
    const ControlId chosen{std::string(group.front().array), index};
    state().at(chosen);   // a button the group lacks raises error 9 before any change
    for (const NamedControl& other : group)
        if (other.index != index) state().setValue(other, 0);
    state().setValue(chosen, 1);
}

double ScalingTab::fieldValue(const ControlId& field) const {
    const std::string& text = form_.state.text(field);
    if (showing_ > 0) {
        // Still the text written from the case while the tab is shown: the case's value.
        const auto shown = shownValues_.find(field.index);
        if (shown != shownValues_.end() && shown->second.text == text) return shown->second.value;
    }
    return storage::ReadNumber(text).value_or(0.0);
}

void ScalingTab::showField(const ControlId& field, double value, const std::string& text) {
    setField(field, text);
    if (showing_ > 0) shownValues_[field.index] = ShownValue{text, value};
}

void ScalingTab::RecalculateAsShown(const std::function<void()>& recalculation) {
    ++showing_;
    try {
        recalculation();
    } catch (...) {
        if (--showing_ == 0) shownValues_.clear();
        throw;
    }
    if (--showing_ == 0) shownValues_.clear();
}

bool ScalingTab::fieldIsNumber(const ControlId& field) const {
    return storage::ReadNumber(form_.state.text(field)).has_value();
}

void ScalingTab::setField(const ControlId& field, const std::string& text) { state().setText(field, text); }

// ---------------------------------------------------------------- options

void ScalingTab::optScaleCal_Click(int Index) {
    if (!scalingAllowed()) return;
    auto item = form_.currentCase();
    item->ScalingType(static_cast<std::int16_t>(Index));
    int field = 0;
    std::string message;
    switch (Index) {
    case scaling_tab::SofteningOption.index:
        layoutForOption(2);
        SetDosingChemical("");
        ValidateLeakage(field, message);
        if (!trim(message).empty()) reportMissingEntry(field, message);
        else CalcScalingSoftened();
        ShowAntiscalantNote();
        break;
    case scaling_tab::AdjustedPHOption.index:
        layoutForOption(1);
        if (item->Dosing_Chem()->RName().empty()) SetDosingChemical(state().text(scaling_tab::ScalingChemical));
        selectOption(scaling_tab::WaterUsedOptions, scaling_tab::AdjustedFeedOption);
        item->ScalingAcidWater(true);
        ShowConcentrateIndex(item);
        if (item->WaterFed()->pH() > 0) cmdCalScale_Click(scaling_tab::DoseToPHButton.index);
        form_.diagram().RefreshDiagram();
        break;
    case scaling_tab::NoChemicalsOption.index:
        layoutForOption(0);
        SetDosingChemical("");
        CheckScalingTempRecovery(field, message);
        if (!trim(message).empty()) reportMissingEntry(field, message);
        else CalcScalingNoAdjust();
        ShowAntiscalantNote();
        form_.diagram().RefreshDiagram();
        break;
    default:
        break;
    }
}

void ScalingTab::SetDosingChemical(const std::string& name, std::int32_t number) {
    auto chemical = form_.currentCase()->Dosing_Chem();
    chemical->RName(name);
    if (trim(name).empty()) {
        chemical->ID(0);
        return;
    }
    chemical->ID(number >= 1 ? number : entry::detail::drevMain().GetDescID(storage::state().DosingChemList, name));
    GetChemicalIons(chemical, form_.DosingCation, form_.DosingAnion);
}

void ScalingTab::optScalFeedCal_Click(int Index) {
    form_.currentCase()->ScalingAcidWater(Index == scaling_tab::AdjustedFeedOption.index);
}

void ScalingTab::optMembrane_Click(int Index) { form_.currentCase()->ScalingMembrane(static_cast<std::int16_t>(Index)); }

// Choosing the dosing chemical for scaling: with dosing to a target, a chemical that cannot
// move the pH that way puts the adjusted pH back to the raw feed's (the user is told why);
// the scaling is calculated again.
void ScalingTab::ScalingChemicalChosen(const PickedEntry& chosen) {
    const std::string& name = chosen.name;
    auto item = form_.currentCase();
    auto chemical = item->Dosing_Chem();
    auto setChemical = [&] { SetDosingChemical(name, chosen.number); };
    auto showAdjustedPH = [&] {
        item->Fed_Adjusted()->pH(item->WaterFed()->pH());
        form_.state.setText(scaling_tab::AdjustedPH, storage::ShowPlainNumber(item->Fed_Adjusted()->pH()));
    };
    if (item->ScalingType() != 1) {
        if (!equalsIgnoreCase(name, chemical->RName())) setChemical();
        showAdjustedPH();
        return;
    }
    const std::string disagreement = CheckAdjustedPH(item->Fed_Adjusted()->pH(), name);
    if (disagreement.empty()) {
        setChemical();
    } else {
        // The adjusted pH goes back to the raw feed's; the user is told why.
        showAdjustedPH();
        chemical->RName(name);
        prompts().message(disagreement + "\r\n\r\n" + kAdjustedPHResetText);
    }
    cmdCalScale_Click(scaling_tab::DoseToPHButton.index);
}

}  // namespace drev::entry::form
