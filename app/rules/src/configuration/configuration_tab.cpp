// The "Configuration" tab: its controls with their design captions, the routing of their
// events, the current pass and stage, what the tab's rules show through it, and how a
// command of the tab tells that it changed the case.
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/configuration/configuration_tab.h"
#include "drev/rules/form/feed_controls.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "drev/base/error.h"
#include "drev/base/number_text.h"
#include "drev/base/text.h"
#include "drev/rules/diagram/flow_diagram.h"
#include "drev/rules/form/entry_form.h"
#include "drev/rules/form/scaling_controls.h"
#include "drev/rules/scaling/scaling_tab.h"
#include "drev/rules/configuration/product_list_window.h"
#include "drev/rules/settings/program_state.h"
#include "drev/rules/form/form_declaring.h"
#include "drev/rules/configuration/configuration_tab_support.h"

namespace drev::rules::form {
namespace {

using systab::upperTrim;

// The display fields: written by the program, light grey, never typed into.
constexpr int kDisplayFields[] = {fldMaxPasses, fldPassCount, fldStageElements, fldSystemRecovery,
                                  fldSystemFeedFlow, fldSystemPermeateFlow, fldStageCount};

// ---- the case as text, to tell a change of it

void add(std::string& out, double value) {
    // A value that is not finite is written as a question mark, so two such values compare as
    // equal. The closing mark keeps neighbours apart: 1 and 23 give "1;23;", while 12 and 3 give
    // "12;3;".
    out += std::isfinite(value) ? WriteNumberBare(value) : std::string("?");
    out += ';';
}
// Texts end in a different mark from numbers, so an empty text still leaves its trace.
void add(std::string& out, const std::string& text) {
    out += text;
    out += '|';
}

// These five values stand for a water in the comparison. Where another property matters, the
// caller adds it separately, as is done for the pH of the adjusted feed.
void addWater(std::string& out, model::cWater& water) {
    add(out, water.Flow()->Value());
    add(out, water.Pressure()->Value());
    add(out, water.Temperature()->Value());
    add(out, water.Water_Type());
    add(out, water.ID());
}

}  // namespace

// The tab hands itself to its rules and panels while it is still being built. Their constructors
// may keep the reference but should not call into members that are set up later.
SystemTab::SystemTab(frmEntry& form)
    : form_(form),
      rules_(form.CurrentProject, *this),
      passList_(form.state, configuration_tab::PassList),
      stageList_(form.state, configuration_tab::StageList),
      productList_(form.state, configuration_tab::ElementProduct),
      recycle_(*this, form),
      sideFeed_(*this, form),
      pumpAndOptions_(*this, form),
      stagesAndVessels_(*this, form),
      passes_(*this, form) {}

SystemTab::~SystemTab() = default;

// The form can come to hold another project, so the rules get the form's present one on each call.
// Code that used rules_ directly could go on working with the old one.
SystemTabRules& SystemTab::rules() {
    rules_.CurrentProject = form_.CurrentProject;
    return rules_;
}

// The controls are declared first, so the handlers routed afterwards find them in the form's
// state.
void SystemTab::declare() {
    declareControls();
    routeEvents();
}

void SystemTab::declareControls() {
    FormState& state = form_.state;

    // ---- frames
    declareSingle(state, "fraSystem", ControlKind::Frame);
    declareSingle(state, "fraSysCfgPas", ControlKind::Frame, "Configuration for the Pass");
    declareSingle(state, "fraStage", ControlKind::Frame, "Configuration for the Stage");
    declareSingle(state, "FraStageRecir", ControlKind::Frame);
    declareSingle(state, "fraProcess", ControlKind::Frame);

    // ---- the fields: 0 … 29; 17 … 19 exist hidden and are never written
    state.declareArray("txtSysCfg", ControlKind::TextBox, 0, 29);
    // Locking stops typing only. The program still writes to these fields through writeField.
    for (int field : kDisplayFields) {
        state.at("txtSysCfg", field).locked = true;
        state.at("txtSysCfg", field).colour = ColourRole::Calculated;
    }
    for (int field : {17, 18, 19}) state.at("txtSysCfg", field).visible = false;
    state.at("txtSysCfg", fldPumpEfficiency).text = "80";
    state.at("txtSysCfg", fldPumpEfficiency).toolTip = "Enter Efficiency of Pump";
    // The field starts hidden, as the degasification controls are shown only where they apply.
    state.at("txtSysCfg", fldDegasification).visible = false;
    // These fields start hidden along with their captions and units, because the recycles and the
    // blend begin switched off. The check box handlers show and hide them later.
    for (int field : {fldPassRecycle, fldStageRecycleFlow, fldBlendFlow}) state.at("txtSysCfg", field).visible = false;

    // ---- captions and unit labels
    declareCaptioned(state, "lblSysCfg", ControlKind::Label,
                     {{2, "Perm Flow:"},
                      {3, "Feed Flow:"},
                      {4, "Recovery:"},
                      {5, "# of Pass(es):"},
                      {6, "Fouling Factor:"},
                      {7, "Feed Pressure:"},
                      {8, "Recycle Flow:"},
                      {9, "Conc. TDS Ratio:"},
                      {11, "Stage Number:"},
                      {12, "Back Pressure:"},
                      {13, "Number of Pressure Vessels in Stage:"},
                      {14, "Total Number of Elements in Stage:"},
                      {15, "Product Name:"},
                      {16, "System Recovery:"},
                      {17, "System Feed Flow:"},
                      {18, "System Perm Flow:"},
                      {20, "Number of Elements in Each Vessel:"},
                      {24, "Number of Stages In Pass:"},
                      {25, "Recycle Flow:"},
                      {26, "Recycle Ratio:"},
                      {27, "Recycle From:"},
                      {28, "Operating Temp:"},
                      {29, "Dosing Chemical:"},
                      {30, "Adjusted pH:"},
                      {32, "Perm Flux:"}});
    for (const NamedControl& caption : {configuration_tab::PassRecycleCaption, configuration_tab::StageRecycleFlowCaption})
        state.at(caption).visible = false;
    declareMembers(state, "lblFlowUnit", ControlKind::Label, {0, 1, 3, 4, 5, 6, 7});
    for (const NamedControl& unit : {configuration_tab::PassRecycleFlowUnit, configuration_tab::StageRecycleFlowUnit,
                                     configuration_tab::BlendFlowUnit})
        state.at(unit).visible = false;
    declareMembers(state, "lblPressureUnit", ControlKind::Label, {0, 1});
    declareCaptioned(state, "lblRecovery", ControlKind::Label, {{0, "%"}, {1, "%"}});
    declareMembers(state, "lblTempUnit", ControlKind::Label, {3});
    declareSingle(state, "lblFlux", ControlKind::Label);
    declareSingle(state, "lblPumpEfficiency", ControlKind::Label, "Pump Efficiency");
    declareSingle(state, "lblEfficiencyUnits", ControlKind::Label, "%");
    declareCaptioned(state, "lblWarning", ControlKind::Label, {{0, "Warning"}, {1, ""}, {2, ""}});
    for (const NamedControl& note : configuration_tab::FlowNotes) state.at(note).visible = false;
    declareSingle(state, "Label1", ControlKind::Label, "Recirculation Loops");

    // ---- pick lists: the whole form's array (no element 1)
    state.declareArray("cboPick", ControlKind::PickList, 0, 0);
    state.declareArray("cboPick", ControlKind::PickList, 2, 14);
    // The booster options "None", "Spec" and "Calc" are the form's load's (FillCombos).
    state.at(configuration_tab::BoosterPumpOption).visible = false;

    // ---- check boxes, options, buttons
    declareSingle(state, "chkUseSameEle", ControlKind::CheckBox, "Use the Same Element in the pass:");
    declareSingle(state, "chkUseSameBP", ControlKind::CheckBox, "Same Back Pressure for all stages:");
    declareCaptioned(state, "chkRecircle", ControlKind::CheckBox,
                     {{0, "Pass 2 Conc. to Pass 1 Feed:"}, {1, "Pass 1 Conc. to Pass 1 Feed:"}});
    declareSingle(state, "chkBlendingPermeate", ControlKind::CheckBox, "Blend Permeate");
    declareSingle(state, "chkSysPass", ControlKind::CheckBox, "Change configuration:");
    declareSingle(state, "chkGuideline", ControlKind::CheckBox, "Small Commercial System");
    declareSingle(state, "chkPWTdP", ControlKind::CheckBox, "PWT dP Calculation");
    Control& maxButton = declareSingle(state, "CommandSetMaxPassRecycle", ControlKind::Button, "Max");
    maxButton.toolTip = kMaxPassRecycleTip;
    // The button is shown with the pass recycle. Whether it can be pressed is a separate state,
    // set by EnableMaxPassRecycle.
    maxButton.visible = false;
    Control& specs = declareSingle(state, "cmdShwEle", ControlKind::Button, "Specs");
    specs.toolTip = "Click to show the characteristics of the element";
    declareCaptioned(state, "OptDegas", ControlKind::Option,
                     {{0, "No Degasification"}, {1, "Pct Carbon Removal"}, {2, "CO2 Pressure (atm)"}});
    declareMembers(state, "UpDown1", ControlKind::Button, {1, 2});

    // ---- the reset menu
    declareSingle(state, "mnuOptReset", ControlKind::Menu, "&Reset System  Data");
    declareCaptioned(state, "mnuOptSysReset", ControlKind::Menu, {{0, "To Current System"}, {1, "To Default System"}});

    // ---- controls of the other parts that the tab writes or reads
    declareSingle(state, "SSTab1", ControlKind::Tabs);
    declareMembers(state, "Status", ControlKind::Label, {1, 2});
    declareMembers(state, "txtScale", ControlKind::TextBox, {0, 1, 3});
    declareMembers(state, "optScaleCal", ControlKind::Option, {0, 1, 2});
    declareMembers(state, "txtFeed", ControlKind::TextBox, {3});
}

// The four events of the text fields are handled by the tab itself. The pick lists and the panels
// add their own routes after them.
void SystemTab::routeEvents() {
    form_.onChange("txtSysCfg", [this](int index) { txtSysCfg_Change(index); });
    form_.onGotFocus("txtSysCfg", [this](int index) { txtSysCfg_GotFocus(index); });
    // The key is passed by reference, so the handler can change what the form goes on to use.
    form_.onKeyPress("txtSysCfg", [this](int index, int& key) { txtSysCfg_KeyPress(index, key); });
    // The handler's answer is returned to the form, unlike those of the change and focus handlers.
    form_.onValidate("txtSysCfg", [this](int index) { return txtSysCfg_LostFocus(index); });
    routePickLists();
    recycle_.routeEvents();
    sideFeed_.routeEvents();
    pumpAndOptions_.routeEvents();
    stagesAndVessels_.routeEvents();
}

// ---------------------------------------------------------------- current pass and stage

std::int16_t SystemTab::GetCurrentPassIndex() {
    // The pass in view is found by name, without regard to case or outer spaces. The result is its
    // position from 1, not its PassNum, and 0 means that no pass matches.
    const std::string key = upperTrim(listText(configuration_tab::PassList));
    auto passes = form_.currentCase()->System()->Passes();
    // With two passes of the same name the first one is found.
    for (std::int32_t p = 1, count = passes->Count(); p <= count; ++p)
        if (upperTrim(systab::variantText(passes->Item(p)->Pass_Name())) == key) return static_cast<std::int16_t>(p);
    return 0;
}

std::shared_ptr<model::cSystemPass> SystemTab::GetCurrentPass() {
    // Position 0 becomes null here, so callers have to check the pass before using it.
    const std::int16_t p = GetCurrentPassIndex();
    return p > 0 ? form_.currentCase()->System()->Passes()->Item(p) : nullptr;
}

std::int16_t SystemTab::GetCurrentStageIndex() {
    // The pass is settled first, because the stage name is looked for only among the stages of
    // that pass. Without a pass there is no stage either.
    const std::int16_t p = GetCurrentPassIndex();
    if (p <= 0) return 0;
    const std::string key = upperTrim(listText(configuration_tab::StageList));
    auto stages = form_.currentCase()->System()->Passes()->Item(p)->Stages();
    for (std::int32_t s = 1, count = stages->Count(); s <= count; ++s)
        if (upperTrim(stages->Item(s)->Stage_Name()) == key) return static_cast<std::int16_t>(s);
    return 0;
}

std::shared_ptr<model::cStage> SystemTab::GetCurrentStage() {
    const std::int16_t p = GetCurrentPassIndex();
    if (p <= 0) return nullptr;
    auto stages = form_.currentCase()->System()->Passes()->Item(p)->Stages();
    const std::string key = upperTrim(listText(configuration_tab::StageList));
    // A blank stage list stands for the first stage here. GetCurrentStageIndex has no such rule,
    // so the two can differ while the list is being refilled.
    if (key.empty()) return stages->Item(1);
    for (std::int32_t s = 1, count = stages->Count(); s <= count; ++s)
        if (upperTrim(stages->Item(s)->Stage_Name()) == key) return stages->Item(s);
    // A name that is in the list but not in the pass gives null, not the first stage.
    return nullptr;
}

// ---------------------------------------------------------------- the cursor

namespace {

// The frames around a field, innermost first.
std::vector<const char*> framesOf(int field) {
    // A field not named here belongs to the frame of the pass, so a new field that lies elsewhere
    // needs its own case.
    switch (field) {
    case fldMaxPasses: case fldPassCount: case fldAdjustedPH: case fldDegasification:
        return {"fraSystem"};
    case fldFeedPressure: case fldBackPressure: case fldVessels: case fldStageElements: case fldStageNumber:
    case fldElementsPerVessel: case fldPumpEfficiency:
        return {"fraStage"};
    case fldRecycleRatio: case fldRecycleFrom:
        // These two lie in a frame within a frame, and both have to be usable for the field to
        // take the cursor.
        return {"FraStageRecir", "fraStage"};
    case fldSystemRecovery: case fldSystemFeedFlow: case fldSystemPermeateFlow:
        return {"fraProcess"};
    default:
        return {"fraSysCfgPas"};
    }
}

}  // namespace

bool SystemTab::CanTakeFocus(int Index) const {
    const FormState& state = form_.state;
    const ControlId field{"txtSysCfg", Index};
    // An index without a control is answered with false, so callers may ask about any number.
    if (!state.has(field)) return false;
    auto usable = [](const Control& control) { return control.visible && control.enabled; };
    if (!usable(state.at(field))) return false;
    // A field can be visible and enabled itself while a frame around it is not. With FraStageRecir
    // hidden, for example, the recycle ratio cannot take the cursor whatever its own state.
    for (const char* frame : framesOf(Index))
        if (!usable(state.at(frame))) return false;
    return true;
}

void SystemTab::FocusField(int Index) {
    // A field that cannot take the cursor is passed over silently, and the focus stays where it
    // was.
    if (CanTakeFocus(Index)) form_.state.setFocus(ControlId{"txtSysCfg", Index});
}

// ---------------------------------------------------------------- small helpers

void SystemTab::writeField(int field, const std::string& text) {
    // This marks a write as the program's own while it lasts. It is a count and not a flag, so
    // when one write leads to another the inner one ends at 1, not at 0.
    ++ruleWrites_;
    try {
        form_.state.setText("txtSysCfg", field, text);
    } catch (...) {
        // Without this step a failed write would leave the count above 0, and later typing would
        // look like the program's own writing.
        --ruleWrites_;
        throw;
    }
    --ruleWrites_;
}

const std::string& SystemTab::fieldText(int field) const { return form_.state.text("txtSysCfg", field); }

const std::string& SystemTab::listText(const NamedControl& list) const { return form_.state.text(list); }

// Chooses the first entry with exactly this text. A text that is not in the list changes nothing.
void SystemTab::chooseEntry(const NamedControl& list, const std::string& text) {
    const Control& entries = form_.state.at(list);
    for (std::size_t k = 0; k < entries.items.size(); ++k) {
        if (entries.items[k] != text) continue;
        // An entry that is already chosen is not set again, which avoids repeating whatever a new
        // choice sets off.
        if (entries.listIndex != static_cast<int>(k)) form_.state.setListIndex(list, static_cast<int>(k));
        return;
    }
}

void SystemTab::showBoosterOption(const std::string& text) {
    Control& list = form_.state.at(configuration_tab::BoosterPumpOption);
    // The entry it names stays the list's entry, so that a view shows the text.
    const auto found = std::find(list.items.begin(), list.items.end(), text);
    // With the entries None, Spec and Calc, the text Spec gives index 1. An unknown text gives -1
    // but is still shown by the next line. The index is written straight into the control, not
    // through setListIndex as a choice would be.
    list.listIndex = found == list.items.end() ? -1 : static_cast<int>(found - list.items.begin());
    form_.state.setText(configuration_tab::BoosterPumpOption, text);
}

void SystemTab::chooseFirstEntry(const NamedControl& list) {
    // An empty list has no entry 0, so it is left alone.
    if (!form_.state.at(list).items.empty()) form_.state.setListIndex(list, 0);
}

void SystemTab::showNoEntry(const NamedControl& list) {
    // Index and text are cleared together, since otherwise the list would still show the text of
    // an entry that is no longer chosen.
    form_.state.at(list).listIndex = -1;
    form_.state.setText(list, "");
}

void SystemTab::show(const std::string& name, int index, bool visible) { show(ControlId{name, index}, visible); }

void SystemTab::show(const ControlId& id, bool visible) { form_.state.setVisible(id, visible); }

// ---------------------------------------------------------------- what the rules show

void SystemTab::ShowField(int field, const std::string& text) { writeField(field, text); }

void SystemTab::SetFieldColour(int field, FieldColour colour) {
    // There are two roles only, so whatever is not entered is shown as calculated.
    form_.state.setColour(ControlId{"txtSysCfg", field},
                          colour == FieldColour::Entered ? ColourRole::Entered : ColourRole::Calculated);
}

void SystemTab::ShowFeedWaterFlow(const std::string& text) { form_.state.setText(feed_tab::FeedFlow, text); }

void SystemTab::ShowFluxUnit(const std::string& unit) { form_.state.setCaption(ControlId{"lblFlux", -1}, unit); }

void SystemTab::ShowBlendFlowUnit(const std::string& unit) {
    form_.state.setCaption(configuration_tab::BlendFlowUnit, unit);
}

// This changes only whether the button can be pressed. Its visibility follows the pass recycle.
void SystemTab::EnableMaxPassRecycle(bool enabled) {
    form_.state.setEnabled(ControlId{"CommandSetMaxPassRecycle", -1}, enabled);
}

void SystemTab::ShowFlowEntry(PassFlowQuantity quantity, bool entered, const std::string& note) {
    // A row names the controls that take an entry and the note that stands in their place. The
    // switch below only picks the row, and the showing is the same for each quantity.
    struct Row {
        std::vector<ControlId> controls;
        ControlId note;
    };
    Row row;
    switch (quantity) {
    case pfFeedFlow:
        row = {{{"txtSysCfg", fldFeedFlow}, configuration_tab::FeedFlowCaption, configuration_tab::FeedFlowUnit},
               configuration_tab::FeedFlowNote};
        break;
    case pfPermeateFlow:
        // The flux is another way to enter the permeate flow, so its field, caption and unit come
        // and go with those of the flow.
        row = {{{"txtSysCfg", fldPermeateFlow},
                configuration_tab::PermeateFlowCaption,
                configuration_tab::PermeateFlowUnit,
                {"txtSysCfg", fldAverageFlux},
                configuration_tab::AverageFluxCaption,
                {"lblFlux", -1}},
               configuration_tab::PermeateFlowNote};
        break;
    case pfRecovery:
        row = {{{"txtSysCfg", fldRecovery}, configuration_tab::RecoveryCaption, configuration_tab::RecoveryUnit},
               configuration_tab::RecoveryNote};
        break;
    }
    // Controls and note are opposites: when the quantity is entered its controls show and the note
    // is hidden, otherwise the note takes their place.
    for (const ControlId& id : row.controls) form_.state.setVisible(id, entered);
    // The note's text is set even when it is about to be hidden, so no earlier text is left in it.
    form_.state.setCaption(row.note, note);
    form_.state.setVisible(row.note, !entered);
}

void SystemTab::ShowProcessFrame(bool visible) { show("fraProcess", -1, visible); }

void SystemTab::RefreshDiagram() { form_.diagram().RefreshDiagram(); }

// The recovery arrives as a fraction and is shown in percent: 0.75 becomes 75.
void SystemTab::ShowScalingRecovery(double recovery) {
    // Otherwise a calculation from the adjusted feed would read the field's old recovery.
    form_.scaling().fields().ShowCaseValue(currentCase(), scaling_tab::ScalingRecovery, recovery * 100);
}

// Only the box is cleared here. The blend switch of the system is left to the caller.
void SystemTab::ClearBlendingPermeate() { form_.state.setValue(ControlId{"chkBlendingPermeate", -1}, 0); }

bool SystemTab::UseSameElementChecked() { return form_.state.at("chkUseSameEle").value != 0; }

bool SystemTab::ChangeConfigurationChecked() { return form_.state.at("chkSysPass").value >= 1; }

// ---------------------------------------------------------------- commands and changes

void SystemTab::asEdit(const std::function<void()>& command) {
    // Commands can call each other, and only the outermost one compares and reports. However deep
    // the nesting, the case is reported as changed at most once for each outer command.
    const bool outermost = frames_.empty();
    if (outermost) {
        // The state before the command is kept as text. A command that ends with the same values
        // it began with is therefore not a change, whatever it wrote in between.
        fingerprintBefore_ = caseFingerprint();
        changedBeforeNavigation_ = false;
    }
    frames_.push_back(Frame::Edit);
    auto finish = [&] {
        // The frame is removed before the change is reported, so an edit started by that report is
        // an outermost one with its own comparison.
        frames_.pop_back();
        // The flag covers changes made before a navigation moved the starting text, and the
        // comparison covers those made since.
        if (outermost && (changedBeforeNavigation_ || caseFingerprint() != fingerprintBefore_))
            DesignChanged(*form_.currentCase());
    };
    try {
        command();
    } catch (...) {
        finish();   // what was written before the error stays, and counts
        throw;
    }
    finish();
}

void SystemTab::asNavigation(const std::function<void()>& command) {
    bool insideNavigation = false;
    // Only the outermost navigation inside a command moves the starting text. One nested in
    // another is covered when the outer one ends.
    for (Frame frame : frames_) insideNavigation = insideNavigation || frame == Frame::Navigation;
    // A navigation inside a command: the command's changes so far count, the navigation's do not.
    const bool rebase = !frames_.empty() && !insideNavigation;
    // The changes so far have to be noted before the starting text is replaced, or they would be
    // lost. An edit from state A to B followed by a navigation to C sets the flag here and is
    // still reported.
    if (rebase) changedBeforeNavigation_ = changedBeforeNavigation_ || caseFingerprint() != fingerprintBefore_;
    frames_.push_back(Frame::Navigation);
    auto finish = [&] {
        frames_.pop_back();
        // What the navigation wrote becomes the new starting point. If a command only navigates
        // from A to C, the text now starts at C, the flag stays false and nothing is reported.
        if (rebase) fingerprintBefore_ = caseFingerprint();
    };
    try {
        command();
    } catch (...) {
        // The frame has to come off after an error as well, since otherwise the next command would
        // not be seen as the outermost.
        finish();
        throw;
    }
    finish();
}

// Two of these texts are compared to tell whether a command changed the case. A property that is
// not written here can change unnoticed, so a new one that a command can edit has to be added.
std::string SystemTab::caseFingerprint() {
    std::string out;
    try {
        // Without a project the text is empty. Two empty texts are equal, so nothing is reported
        // when there is nothing to change.
        if (!form_.CurrentProject) return out;
        auto cases = form_.CurrentProject->Proj_Cases();
        // The case number counts from 1, and a number outside the project's cases also gives an
        // empty text.
        if (rules::state().CurCase < 1 || rules::state().CurCase > cases->Count()) return out;
        auto item = cases->Item(rules::state().CurCase);
        add(out, form_.CurrentProject->Unit()->ID());
        add(out, item->SmallCommercial());
        add(out, item->ScalingRecovery());
        add(out, item->ScalingType());
        add(out, item->Balance_Chem()->RName());
        add(out, item->Balance_Chem()->ID());
        add(out, item->Dosing_Chem()->RName());
        add(out, item->Dosing_Chem()->ID());
        addWater(out, *item->WaterFed());
        addWater(out, *item->Fed_Adjusted());
        // The pH is added for the adjusted feed because addWater leaves it out.
        add(out, item->Fed_Adjusted()->pH());
        // Each feed adds its own group of values, so adding or removing one changes the text even
        // if the mixed water stays the same.
        for (const auto& feed : *item->WaterFeeds()) addWater(out, *feed);
        auto system = item->System();
        add(out, system->BlendPermeate() ? 1 : 0);
        add(out, system->BlendPermeateFlow()->Value());
        add(out, system->EnablePWTdP() ? 1 : 0);
        add(out, system->Recovery());
        addWater(out, *system->feed_stream());
        addWater(out, *system->permeate_stream());
        // The passes are written in their order, each with its stages and elements. A pass added,
        // removed or moved therefore shows up in the comparison.
        for (const auto& pass : *system->Passes()) {
            add(out, pass->PassNum());
            add(out, systab::variantText(pass->Pass_Name()));
            addWater(out, *pass->feed_stream());
            addWater(out, *pass->permeate_stream());
            addWater(out, *pass->Concentrate_Stream());
            add(out, pass->Recovery());
            add(out, pass->fouling_factor());
            // Side stream, ratio and option are the three values that the pass recycle sets, so
            // switching it is noticed even where the flows stay equal.
            add(out, pass->SideStream());
            add(out, pass->Conc_Ratio());
            add(out, pass->RecircOption());
            add(out, pass->StageRecirc() ? 1 : 0);
            add(out, pass->Pump()->Pressure()->Value());
            add(out, pass->Pump()->Efficiency());
            auto side = pass->SideFeed();
            // The side feed is compared by its pH, dosing and degasification, including the unit
            // of the dose, so a change of unit alone counts too.
            add(out, side->pH());
            add(out, side->Dosing_Chem()->RName());
            add(out, side->Dosing_Chem()->ID());
            add(out, side->Dosing_Amt()->Value());
            add(out, side->Dosing_Amt()->Unit());
            add(out, side->DegasOption());
            add(out, side->DegasData());
            for (const auto& stage : *pass->Stages()) {
                add(out, stage->Stage_Name());
                add(out, stage->Num_PVs());
                add(out, stage->BackPressure()->Value());
                add(out, stage->BoosterPump()->Pressure()->Value());
                add(out, stage->BoosterPump()->Efficiency());
                add(out, stage->BoosterPumpOption());
                // The stage recycle is held in these three values. Clearing them in
                // ShowStageRecycle counts as a change only if one of them was not 0 before.
                add(out, stage->RecircleStream()->Flow()->Value());
                add(out, stage->RecircleRatio());
                add(out, stage->RecircleFrom());
                add(out, stage->feed_stream()->Pressure()->Value());
                // The elements are read from one vessel object for the stage, and the number of
                // vessels is compared separately through Num_PVs.
                auto vessel = stage->PressureVessels()->PV();
                add(out, vessel->Num_Elements());
                // Each element is written in its place, so exchanging two different products
                // within the vessel is a change even though the set of products is the same.
                for (const auto& element : *vessel->Elements()) {
                    add(out, element->ProdName());
                    add(out, element->Membrane()->fouling_factor());
                }
            }
        }
    } catch (const std::exception&) {
        // A case that cannot be read whole is compared as far as it could be read.
    }
    // After an error the part read so far is returned, so the comparison still works on the values
    // that come before the unreadable one.
    return out;
}

}  // namespace drev::rules::form
