// The "Scaling" tab's controls and the routing of their events to the panels. The rules
// themselves are in the panels: scaling_options_panel.cpp (the options, the dosing
// chemical, the membrane kind, the water used and the tab shown for a case),
// scaling_fields_panel.cpp (the fields and their checks), scaling_calculation_panel.cpp
// (the calculation commands) and scaling_results_panel.cpp (the results grid and the
// antiscalant note); scaling_tab_panel.cpp holds the helpers they share.
#include "drev/rules/scaling/scaling_tab.h"

#include <utility>

#include "drev/rules/form/scaling_controls.h"
#include "drev/rules/scaling/scaling_support.h"

namespace drev::rules::form {

namespace {

using scaling_support::kField;

}  // namespace

ScalingTab::ScalingTab(frmEntry& form)
    : form_(form), options_(*this, form), fields_(*this, form), calculation_(*this, form), results_(*this, form) {}

void ScalingTab::declare() {
    FormState& s = form_.state;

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
    s.at(scaling_tab::RecoveryUnit).text = "%";
    // The unit captions of the temperature fields are one array across the tabs; the
    // display units set them all.
    s.declareArray("lblTempUnit", ControlKind::Label, 0, 0);
    Control& temperatureUnit = s.at(scaling_tab::ScalingTemperatureUnit);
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
    // The water used is the scaling type's (no chemicals: the raw feed; dosing and softening:
    // the adjusted feed), set by the calculation the tab runs: the buttons show it, and a
    // choice of the other would be stored only until the tab calculates again.
    for (const NamedControl& water : scaling_tab::WaterUsedOptions) s.at(water).enabled = false;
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
    grid.captionToolTips = {"", "", "", "", kScalingConcentrateToolTip};
    options_.layoutForOption(0);

    // ---- events: each panel answers its own controls
    options_.routeEvents();
    fields_.routeEvents();
    calculation_.routeEvents();
}

}  // namespace drev::rules::form
