// The pumps and the options of the tab: the pump-pressure row of the stage shown (the
// feed or booster pressure and the booster option), the small-commercial guideline,
// the permeate-tube pressure drop, the design lock ("Change configuration:"), the reset of
// the system, and the element's specifications.
#include "drev/rules/configuration/pump_and_options_panel.h"

#include <algorithm>

#include "drev/base/constants.h"
#include "drev/base/number_text.h"
#include "drev/base/text.h"
#include "drev/rules/defaults/case_defaults.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/configuration/configuration_tab.h"
#include "drev/rules/configuration/passes.h"
#include "drev/rules/configuration/product_list_window.h"
#include "drev/rules/form/feed_controls.h"
#include "drev/rules/feed/feed_tab.h"
#include "drev/rules/form/entry_form.h"
#include "drev/rules/form/pick_list_choice.h"
#include "drev/rules/settings/program_state.h"
#include "drev/storage/deep_copy.h"
#include "drev/storage/pick_list.h"
#include "drev/storage/units.h"
#include "drev/rules/configuration/configuration_tab_support.h"

namespace drev::rules::form {

using storage::ReadNumber;

PumpAndOptionsPanel::PumpAndOptionsPanel(SystemTab& tab, frmEntry& form) : SystemTabPanel(tab, form) {}

// Connects the tab's controls to the handlers below. The booster option is routed as an edit here,
// while the click handlers that change the case wrap their own work in asEdit.
void PumpAndOptionsPanel::routeEvents() {
    onPick(form_, configuration_tab::BoosterPumpOption, PickEffect::Edit,
           [this](const PickedEntry&) { BoosterPumpOptionChosen(); });
    form_.onClick("chkGuideline", [this](int) { chkGuideline_Click(); });
    form_.onClick("chkPWTdP", [this](int) { chkPWTdP_Click(); });
    form_.onClick("chkSysPass", [this](int) { chkSysPass_Click(); });
    form_.onClick("mnuOptSysReset", [this](int index) { mnuOptSysReset_Click(index); });
    form_.onClick("cmdShwEle", [this](int) { cmdShwEle_Click(); });
}

// ---------------------------------------------------------------- pumps

void PumpAndOptionsPanel::layoutPumpRow(std::int16_t p, std::int16_t s) {
    // Three cases share this row: the first stage of pass 1 has the feed pressure, the first stage
    // of a later pass has a boost pressure with its option list, and later stages have a boost
    // pressure without the list.
    FormState& state = form_.state;
    const bool firstOfFirst = s == 1 && p == 1;
    const bool firstOfLater = s == 1 && p != 1;
    state.setCaption(configuration_tab::FeedPressureCaption, firstOfFirst ? "Feed Pressure:" : "Boost Pressure:");
    state.setToolTip(ControlId{"txtSysCfg", fldFeedPressure}, firstOfFirst
                                                                  ? "Enter feed pump pressure, if present"
                                                                  : "Enter interstage boost pump pressure, if present");
    if (firstOfLater) {
        // The two positions are swapped between this branch and the other one.
        pumpRow_ = {2760, 1350};
        // For a later pass the pressure can be typed only under "Spec", so for the other options
        // the field and its unit stay hidden.
        const bool specified = listText(configuration_tab::BoosterPumpOption) == "Spec";
        show("txtSysCfg", fldFeedPressure, specified);
        show(configuration_tab::FeedPressureUnit, specified);
        show(configuration_tab::BoosterPumpOption, true);
    } else {
        pumpRow_ = {1350, 2760};
        if (firstOfFirst) state.setEnabled(ControlId{"txtSysCfg", fldFeedPressure}, true);
        show("txtSysCfg", fldFeedPressure, true);
        show(configuration_tab::FeedPressureUnit, true);
        show(configuration_tab::BoosterPumpOption, false);
    }
}

// Stores the option in the stage, then brings the pressure field into line with it. An option
// other than "Calc", "None" or "Spec" is stored but leaves the field as it is.
void PumpAndOptionsPanel::BoosterPumpOptionChosen() {
    const std::int16_t p = GetCurrentPassIndex();
    const std::int16_t s = tab_.GetCurrentStageIndex();
    // Positions count from 1, so 0 means that no pass or stage is shown and there is nothing to
    // store the option in.
    if (p == 0 || s == 0) return;
    auto stage = currentCase()->System()->Passes()->Item(p)->Stages()->Item(s);
    const std::string option = listText(configuration_tab::BoosterPumpOption);
    stage->BoosterPumpOption(option);
    FormState& state = form_.state;
    if (option == "Calc") {
        // The first stage of pass 1 shows the feed pressure in this field, so it stays visible and
        // its number is not reset.
        if (s == 1 && p == 1) {
            show("txtSysCfg", fldFeedPressure, true);
            show(configuration_tab::FeedPressureUnit, true);
            return;
        }
        show("txtSysCfg", fldFeedPressure, false);
        show(configuration_tab::FeedPressureUnit, false);
        // The text is written before the field's leave handler is called, so the handler finds the
        // new number just as if the user had typed it and moved on.
        writeField(fldFeedPressure, "0");
        tab_.txtSysCfg_LostFocus(fldFeedPressure);
    } else if (option == "None") {
        show("txtSysCfg", fldFeedPressure, false);
        show(configuration_tab::FeedPressureUnit, false);
        // "None" is held as a special pressure, written in plain number form so that the "Spec"
        // branch can recognise it by comparing texts.
        writeField(fldFeedPressure, storage::ShowPlainNumber(kNoBoosterPressure));
        tab_.txtSysCfg_LostFocus(fldFeedPressure);
    } else if (option == "Spec") {
        state.setEnabled(ControlId{"txtSysCfg", fldFeedPressure}, true);
        show("txtSysCfg", fldFeedPressure, true);
        // Replaces the number that stands for no booster with 0.00, so the user does not start
        // from it. A pressure typed earlier is kept.
        if (fieldText(fldFeedPressure) == storage::ShowPlainNumber(kNoBoosterPressure))
            writeField(fldFeedPressure, storage::ShowNumber(0, "0.00"));
        show(configuration_tab::FeedPressureUnit, true);
        state.setFocus(ControlId{"txtSysCfg", fldFeedPressure});
    }
}

// Takes over the pressure typed for stage `s` of pass `p`. Text that is no number and a number of
// zero or less both end as "Calc" with 0 stored in the booster pump. A positive number is stored
// as typed, in the project's units.
void PumpAndOptionsPanel::feedPressureLeft(const std::shared_ptr<model::cSystemPass>& pass, std::int16_t p, std::int16_t s) {
    auto stage = pass->Stages()->Item(s);
    const auto value = ReadNumber(fieldText(fldFeedPressure));
    auto calculated = [&] {
        writeField(fldFeedPressure, form_.NoneText);
        tab_.showBoosterOption("Calc");
        tab_.SaveStageSettings(stage);
    };
    if (value) {
        const double pressure = *value;
        // This changes the field and the option but does not end the branch: the lines below still
        // have to put 0 into the model.
        if (pressure <= 0) calculated();
        // Pressures of the bar unit sets are compared in psi.
        const bool bar = storage::PressureUnitOfUnitSet(form_.CurrentProject->Unit()->ID()) == 2;
        // Only the comparison is converted: 100 bar counts as about 1450 psi, but 100 is what gets
        // stored. The message is a warning and does not stop the pressure from being stored.
        if ((bar ? pressure * unit_factor::PsiPerBar : pressure) > kMaxRecommendedPressurePsi) prompts().message(kHighPressureText);
        stage->BoosterPump()->Pressure()->Value(pressure > 0 ? pressure : 0.0);
        // Pump efficiency has a meaning only with a pump at work, so a later stage shows its
        // fields just for a positive pressure.
        if (s != 1) {
            show("txtSysCfg", fldPumpEfficiency, pressure > 0);
            show("lblPumpEfficiency", -1, pressure > 0);
            show("lblEfficiencyUnits", -1, pressure > 0);
        } else {
            // The first stage also passes its pressure to its feed stream. The pass pump gets the
            // opposite: 0 when a pressure is given, and the controlled-pump value when it is left
            // to be calculated.
            stage->feed_stream()->Pressure()->Value(pressure > 0 ? pressure : 0.0);
            pass->Pump()->Pressure()->Value(pressure <= 0 ? kControlledPumpPressure : 0.0);
        }
    } else {
        writeField(fldFeedPressure, form_.NoneText);
        stage->BoosterPump()->Pressure()->Value(0);
        if (s == 1) {
            stage->feed_stream()->Pressure()->Value(0);
            pass->Pump()->Pressure()->Value(kControlledPumpPressure);
        }
        tab_.showBoosterOption("Calc");
        tab_.SaveStageSettings(stage);
    }
    // Runs after the model has been updated in both branches, so the flow fields and the diagram
    // are refreshed from the new pressures.
    if (s == 1) rules().UpdateFlowSpecFields(p);
    RefreshDiagram();
}

// ---------------------------------------------------------------- options

void PumpAndOptionsPanel::chkGuideline_Click() {
    // Reduces the box to 0 or 1 so that it can be compared with the value held in the case.
    const auto smallCommercial = static_cast<std::int16_t>(form_.state.at("chkGuideline").value == 0 ? 0 : 1);
    // Setting the box to what the case already holds, as when a case is shown, must not count as
    // an edit.
    if (currentCase()->SmallCommercial() == smallCommercial) {
        // The box shows the case's guideline set: the water types of that set are shown.
        form_.feed().ShowWaterType();
        return;
    }
    asEdit([&] {
        FormState& state = form_.state;
        auto item = currentCase();
        // The guideline is set before the list is filled again, and the case's water type is
        // selected afterwards, since refilling replaces the entries.
        item->SmallCommercial(smallCommercial);
        form_.feed().FillWaterTypeList();
        FormPickList waterTypes(state, feed_tab::WaterType);
        storage::SelectComboItemByIndex(waterTypes, item->WaterFed()->ID(), item->WaterFed()->Water_Type());
        // If the case's water type leaves no visible choice in the new list, the first entry is
        // taken so that the list does not stay blank.
        if (trim(listText(feed_tab::WaterType)).empty() && waterTypes.count() >= 1) waterTypes.setListIndex(0);
    });
}

void PumpAndOptionsPanel::chkPWTdP_Click() {
    asEdit([&] {
        const int value = form_.state.at("chkPWTdP").value;
        currentCase()->System()->EnablePWTdP(value == 1);
        if (value == 0) prompts().message(kPWTdPOffText, MsgButtons::OK, MsgIcon::None, kPWTdPOffTitle);
    });
}

// A ticked box unlocks the configuration and a cleared one locks it.
void PumpAndOptionsPanel::chkSysPass_Click() { LockSysCfgFrames(form_.state.at("chkSysPass").value != 0); }

// Despite the name, `enable` set to true opens the frames, the pass count arrows and the pass list
// for changes, and false closes them.
void PumpAndOptionsPanel::LockSysCfgFrames(bool enable) {
    FormState& state = form_.state;
    state.setEnabled(ControlId{"fraSysCfgPas", -1}, enable);
    state.setEnabled(ControlId{"fraStage", -1}, enable);
    state.setEnabled(configuration_tab::PassCountArrows, enable);
    // The pass list keeps its choice: it cannot be opened while locked.
    state.setLocked(configuration_tab::PassList, !enable);
    state.setEnabled(configuration_tab::PassList, enable);
}

// ---------------------------------------------------------------- reset

std::shared_ptr<model::cDREVSys> PumpAndOptionsPanel::BuildDefaultSystem() {
    // A case from the defaults in a project of the same units; its system is taken.
    auto scratch = std::make_shared<model::cDREVProject>();
    // Without a unit set in the project, the program's own unit index is used, so the new system
    // is always built in a definite unit set.
    const auto unitSet = form_.CurrentProject->Unit()->ID();
    scratch->Unit()->ID(unitSet > 0 ? unitSet : rules::state().UnitIndex);
    scratch->Temperature_Unit(form_.CurrentProject->Temperature_Unit());
    if (!InitProjectFromDefaults(scratch, true, false)) return nullptr;
    auto system = scratch->Proj_Cases()->Item(1)->System();
    std::string failure;
    // The result is brought to one pass: surplus passes are removed, and a system without passes
    // gets one with the product selected on the tab. The second step runs only if the first did
    // not fail.
    if (system->Passes()->Count() > 1) failure = RemovePassesAbove(system, 1);
    if (failure.empty() && system->Passes()->Count() == 0)
        failure = SetNumberOfPasses(system, trim(listText(configuration_tab::ElementProduct)));
    // Returns null after the message, which makes the reset leave the current system alone.
    if (!failure.empty()) {
        prompts().message(failure, MsgButtons::OK, MsgIcon::None, kConfigurationTitle);
        return nullptr;
    }
    return system;
}

// Index 0 goes back to the saved system and index 1 to one built from the defaults. Other indexes
// are ignored.
void PumpAndOptionsPanel::mnuOptSysReset_Click(int Index) {
    if (Index != 0 && Index != 1) return;
    asEdit([&] {
        std::shared_ptr<model::cDREVSys> source;
        if (Index == 0) {
            source = form_.SavedSystem;
        } else {
            source = BuildDefaultSystem();
            if (source) rules().DefaultSystem = source;
        }
        // With nothing saved, or if the defaults could not be built, the case remains unchanged.
        if (!source) return;
        auto item = currentCase();
        auto system = item->System();
        // The content is copied into the case's own system, so `source` stays a separate object
        // that later edits of the case do not replace. The blending switch, flow and unit are then
        // set one by one.
        storage::CopySystem(source, system, false);
        item->System(system);
        system->BlendPermeate(source->BlendPermeate());
        system->BlendPermeateFlow()->Value(source->BlendPermeateFlow()->Value());
        system->BlendPermeateFlow()->Unit(source->BlendPermeateFlow()->Unit());
        system->BlendPermeateFlow()->Unit_Index(source->BlendPermeateFlow()->Unit_Index());

        // The largest number of passes follows the system restored, at least 1.
        const std::int32_t passes = std::max<std::int32_t>(1, system->Passes()->Count());
        writeField(fldMaxPasses, std::to_string(passes));
        // The case's flows and the tab's totals follow the system restored.
        SystemTabRules& tab = rules();
        // The totals are taken from the restored streams first, and the pass list is filled last,
        // once the case and the fields above hold the restored values.
        tab.SetSystemFeedFlow(system->feed_stream()->Flow()->Value());
        tab.SetSystemPermeateFlow(system->permeate_stream()->Flow()->Value());
        writeField(fldPassCount, std::to_string(system->Passes()->Count()));
        form_.state.setValue(ControlId{"chkBlendingPermeate", -1}, system->BlendPermeate() ? 1 : 0);
        writeField(fldBlendFlow, systab::shownIn(fldBlendFlow, system->BlendPermeateFlow()->Value()));
        tab_.FillPassListFromSystem(system);
    });
}

// ---------------------------------------------------------------- the product list

void PumpAndOptionsPanel::cmdShwEle_Click() {
    // The window needs a chosen product to start from. Without one the user gets a message and the
    // focus moves to the product list.
    if (trim(listText(configuration_tab::ElementProduct)).empty()) {
        prompts().message(kNoElementSelectedText);
        form_.state.setFocus(configuration_tab::ElementProduct);
        return;
    }
    // The window lives only until this method returns, so whoever shows it must be done with it by
    // then and must not keep the reference.
    ProductListWindow window(form_);
    // Loaded before it is shown, so the lines and the selection are already there when it opens.
    window.Form_Load();
    if (tab_.links.showProductList) tab_.links.showProductList(window);
}

}  // namespace drev::rules::form
