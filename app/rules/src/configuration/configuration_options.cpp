// The options of the tab (small-commercial guideline, permeate-tube pressure drop, the
// design lock), the reset of the system, and the element product list.
#include <algorithm>

#include "drev/base/text.h"
#include "drev/rules/case/case_defaults.h"
#include "drev/rules/configuration/configuration_controls.h"
#include "drev/rules/configuration/configuration_tab.h"
#include "drev/rules/configuration/passes.h"
#include "drev/rules/configuration/product_list_window.h"
#include "drev/rules/feed/feed_controls.h"
#include "drev/rules/feed/feed_tab.h"
#include "drev/rules/settings/program_state.h"
#include "drev/storage/deep_copy.h"
#include "drev/storage/pick_list.h"
#include "configuration_tab_support.h"

namespace drev::entry::form {

// ---------------------------------------------------------------- options

void SystemTab::chkGuideline_Click() {
    // The flag is stored before the water types are listed again, so the refill already sees the
    // new value in the case. The case's own water type is then chosen again, since a fresh list
    // does not carry the earlier choice.
    asEdit([&] {
        FormState& state = form_.state;
        auto item = currentCase();
        // Any value other than 0 counts as ticked and is stored as 1.
        item->SmallCommercial(static_cast<std::int16_t>(state.at("chkGuideline").value == 0 ? 0 : 1));
        form_.feed().FillWaterTypeList();
        FormPickList waterTypes(state, feed_tab::WaterType);
        storage::SelectComboItemByIndex(waterTypes, item->WaterFed()->ID(), item->WaterFed()->Water_Type());
        // If the case's water type is not in the new list, the text stays blank and the first
        // entry is taken. An empty list is left without a choice.
        if (trim(listText(feed_tab::WaterType)).empty() && waterTypes.count() >= 1) waterTypes.setListIndex(0);
    });
}

// Runs as an edit, so a changed switch counts as a change of the case. Only the value 1 turns the
// calculation on, and the message appears only when the box reads 0.
void SystemTab::chkPWTdP_Click() {
    asEdit([&] {
        const int value = form_.state.at("chkPWTdP").value;
        currentCase()->System()->EnablePWTdP(value == 1);
        if (value == 0) prompts().message(kPWTdPOffText, MsgButtons::OK, MsgIcon::None, kPWTdPOffTitle);
    });
}

void SystemTab::chkSysPass_Click() { LockSysCfgFrames(form_.state.at("chkSysPass").value != 0); }

// True opens the frames for changes and false locks them, which is why the tick of the box is
// passed on directly.
void SystemTab::LockSysCfgFrames(bool enable) {
    FormState& state = form_.state;
    state.setEnabled(ControlId{"fraSysCfgPas", -1}, enable);
    state.setEnabled(ControlId{"fraStage", -1}, enable);
    state.setEnabled(configuration_tab::PassCountArrows, enable);
    // The pass list keeps its choice: it cannot be opened while locked.
    state.setLocked(configuration_tab::PassList, !enable);
    // The list is disabled as well as locked, so both states have to be switched together here.
    state.setEnabled(configuration_tab::PassList, enable);
}

// ---------------------------------------------------------------- reset

std::shared_ptr<model::cDREVSys> SystemTab::BuildDefaultSystem() {
    // A case from the defaults in a project of the same units; its system is taken.
    auto scratch = std::make_shared<model::cDREVProject>();
    // A unit set of 0 or below means that the project has none yet, and the program's own unit
    // index is used instead.
    const auto unitSet = form_.CurrentProject->Unit()->ID();
    scratch->Unit()->ID(unitSet > 0 ? unitSet : g_UnitIndex);
    scratch->Temperature_Unit(form_.CurrentProject->Temperature_Unit());
    // The units are set on the scratch project before this call, so the defaults are filled into a
    // project that already has them. A failed fill ends the build with null.
    if (!InitProjectFromDefaults(scratch, true, false)) return nullptr;
    auto system = scratch->Proj_Cases()->Item(1)->System();
    // An empty text means success. The first step that fails leaves its reason here, the next step
    // is then skipped, and the reason is shown once at the end.
    std::string failure;
    // The result has to have a pass. A default system with three passes is cut down to pass 1, and
    // one with none gets its passes from the element product now chosen on the tab.
    if (system->Passes()->Count() > 1) failure = RemovePassesAbove(system, 1);
    if (failure.empty() && system->Passes()->Count() == 0)
        failure = SetNumberOfPasses(system, trim(listText(configuration_tab::ElementProduct)));
    if (!failure.empty()) {
        prompts().message(failure, MsgButtons::OK, MsgIcon::None, kConfigurationTitle);
        return nullptr;
    }
    // The shared pointer keeps the system alive after the scratch project around it is released.
    return system;
}

// Entry 0 goes back to the system saved by the form and entry 1 to a newly built default. Both
// then take the same path: copy the system, then bring the fields in line with it.
void SystemTab::mnuOptSysReset_Click(int Index) {
    if (Index != 0 && Index != 1) return;
    asEdit([&] {
        std::shared_ptr<model::cDREVSys> source;
        if (Index == 0) {
            source = form_.SavedSystem;
        } else {
            source = BuildDefaultSystem();
            // The rules keep the very object that is copied from below, not a copy of it. A failed
            // build leaves their earlier default in place.
            if (source) rules().DefaultSystem = source;
        }
        // Without a saved system, or after a failed build, the case stays as it was.
        if (!source) return;
        auto item = currentCase();
        auto system = item->System();
        // The copy goes into the system object the case already has, so references to that object
        // stay valid. The blend switch, flow and units are then carried over one by one.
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
        // The totals are read from the restored system, so these calls have to come after the
        // copy.
        tab.SetSystemFeedFlow(system->feed_stream()->Flow()->Value());
        tab.SetSystemPermeateFlow(system->permeate_stream()->Flow()->Value());
        writeField(fldPassCount, std::to_string(system->Passes()->Count()));
        form_.state.setValue(ControlId{"chkBlendingPermeate", -1}, system->BlendPermeate() ? 1 : 0);
        writeField(fldBlendFlow, systab::shownIn(fldBlendFlow, system->BlendPermeateFlow()->Value()));
        // The pass list comes last, when the system and the fields above already hold the restored
        // values.
        FillPassListFromSystem(system);
    });
}

// ---------------------------------------------------------------- the product list

void SystemTab::cmdShwEle_Click() {
    // The window needs a chosen product. Without one the user is told so and the cursor goes to
    // the product list.
    if (trim(listText(configuration_tab::ElementProduct)).empty()) {
        prompts().message(kNoElementSelectedText);
        form_.state.setFocus(configuration_tab::ElementProduct);
        return;
    }
    // The window lives only until this method returns, so whoever shows it must be done with the
    // reference by then. Without a connected view it is loaded and dropped.
    ProductListWindow window(form_);
    window.Form_Load();
    if (links.showProductList) links.showProductList(window);
}

}  // namespace drev::entry::form
