// The pick lists of the "Configuration" tab that move between passes, stages and vessels,
// each with its own handler; their choice refreshes the tab in cascade. The other lists
// are the panels': the side-feed dosing chemical (side_feed_panel.cpp), the booster pump
// option (pump_and_options_panel.cpp), the element product (stages_and_vessels_panel.cpp).
#include <string>

#include "drev/base/error.h"
#include "drev/base/text.h"
#include "drev/rules/form/pick_list_choice.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/configuration/configuration_tab.h"
#include "drev/rules/configuration/stages.h"
#include "drev/rules/diagram/flow_diagram.h"
#include "drev/rules/diagram/schematic.h"
#include "drev/rules/water_chemistry/feed_chemistry.h"
#include "drev/rules/feed/feed_tab.h"
#include "drev/rules/checks/design_checks.h"
#include "drev/rules/scaling/scaling_tab.h"
#include "drev/rules/settings/program_state.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/globals.h"
#include "drev/storage/units.h"
#include "drev/rules/configuration/configuration_tab_support.h"
#include "drev/rules/checks/design_checks_support.h"
#include "drev/runtime/network_parts.h"

namespace drev::rules::form {
namespace {

using rules::detail::drevMain;   // the program's one data-access object

}  // namespace

void SystemTab::routePickLists() {
    onPick(form_, configuration_tab::PassList, PickEffect::Navigation,
           [this](const PickedEntry& entry) { PassChosen(entry); });
    onPick(form_, configuration_tab::StageList, PickEffect::Navigation,
           [this](const PickedEntry& entry) { StageChosen(entry); });
    onPick(form_, configuration_tab::VesselList, PickEffect::Navigation,
           [this](const PickedEntry& entry) { VesselChosen(entry); });
}

// ---------------------------------------------------------------- pass, stage and vessel

std::shared_ptr<model::cSystemPass> SystemTab::captionPassShown(bool stageList) {
    auto pass = GetCurrentPass();
    if (!pass) {
        form_.state.setValue(ControlId{"chkSysPass", -1}, 0);
        pumpAndOptions_.LockSysCfgFrames(form_.state.at("chkSysPass").value != 0);
        prompts().message(kPassNotFoundText);
        if (stageList) highlightStage(0, 0);
        return nullptr;
    }
    const std::string caption = "Configuration for Pass " + std::to_string(pass->PassNum());
    form_.state.setCaption(ControlId{"fraSysCfgPas", -1}, caption);
    form_.state.setCaption(ControlId{"fraStage", -1}, caption);
    return pass;
}

void SystemTab::captionStageShown(std::int16_t p) {
    form_.state.setCaption(ControlId{"fraStage", -1}, "Configuration for " + listText(configuration_tab::StageList) +
                                                          " in Pass " + std::to_string(p));
}

void SystemTab::PassChosen(const PickedEntry& chosen) {
    auto pass = captionPassShown(false);
    if (pass) showChosenPass(pass, pass->PassNum(), chosen.number);
}

void SystemTab::StageChosen(const PickedEntry& chosen) {
    auto pass = captionPassShown(true);
    if (!pass) return;
    const std::int16_t p = pass->PassNum();
    const std::int16_t s = GetCurrentStageIndex();
    captionStageShown(p);
    showChosenStage(pass, p, s, chosen.number);
}

void SystemTab::VesselChosen(const PickedEntry& chosen) {
    auto pass = captionPassShown(false);
    if (!pass) return;
    const std::int16_t s = GetCurrentStageIndex();
    captionStageShown(pass->PassNum());
    showChosenVessel(pass, s, chosen.number, chosen.name, listText(configuration_tab::VesselList));
}

void SystemTab::showChosenPass(const std::shared_ptr<model::cSystemPass>& pass, std::int16_t p, std::int32_t number) {
    FormState& state = form_.state;
    auto item = currentCase();
    auto system = item->System();
    SystemTabRules& tab = rules();
    tab.LookupElementGuideline(p == 1 ? item->WaterFed()->ID() : std::int16_t{1});
    recycle_.ShowBlendControls(system->Passes()->Count() == p);
    if (p >= 0 && p < static_cast<std::int16_t>(tab.FeedFlowOrder.size())) {
        const auto at = static_cast<std::size_t>(p);
        tab.SetFieldBackColor(fldPermeateFlow, tab.PermeateFlowOrder[at]);
        tab.SetFieldBackColor(fldAverageFlux, tab.PermeateFlowOrder[at]);
        tab.SetFieldBackColor(fldFeedFlow, tab.FeedFlowOrder[at]);
        tab.SetFieldBackColor(fldRecovery, tab.RecoveryOrder[at]);
    }
    tab.SameElementInPass = SystemTabRules::AllStagesSameElement(pass);
    SameBackPressure = AllStagesSameBackPressure(pass);
    ClearSysCfgStage();
    ShowSysCfg(pass, 6, 0, number);
    chooseFirstEntry(configuration_tab::StageList);
    const std::string n = std::to_string(p);
    state.setCaption(configuration_tab::StageRecycleBox, "Pass " + n + " Conc. to Pass " + n + " Feed:");
    if (p > 1) {
        show(configuration_tab::PassRecycleBox, false);
        sideFeed_.ShowDegasControls(true);
        recycle_.ShowPassRecycle(false, -1);
        return;
    }
    sideFeed_.ShowDegasControls(false);
    if (system->Passes()->Count() > 1) {
        show(configuration_tab::PassRecycleBox, true);
        if (runtime::PassRecycleSwitchedOnIn(*system)) {
            recycle_.ShowPassRecycle(true, p);
            EnableMaxPassRecycle(tab.CalcMaxPassRecycle() > system->Passes()->Item(1)->SideStream());
        } else {
            recycle_.ShowPassRecycle(false, p);
        }
    } else {
        // One pass has no later pass whose concentrate it could take: no recycle is shown.
        // Showing changes nothing of the pass (the pass count that left one pass has
        // switched its recycle off).
        show(configuration_tab::PassRecycleBox, false);
        recycle_.ShowPassRecycle(false, p);
    }
}

void SystemTab::showChosenStage(const std::shared_ptr<model::cSystemPass>& pass, std::int16_t p, std::int16_t s,
                            std::int32_t number) {
    if (s == 1) rules().UpdateFlowSpecFields(p);
    pumpAndOptions_.layoutPumpRow(p, s);
    ClearSysCfgVessel();
    // The stage recycle belongs to the first stage: a later stage shows neither its switch
    // nor its ratio and source, unless it holds a recycle of its own (kept as it is).
    auto shownStage = s >= 1 && s <= pass->Stages()->Count() ? pass->Stages()->Item(s) : nullptr;
    const bool offered = s <= 1 || (shownStage && StageRecycleOffered(*shownStage));
    show(configuration_tab::StageRecycleBox, offered);
    show("FraStageRecir", -1, offered);
    ShowSysCfg(pass, 12, s, number);
    if (s == 1 && p != 1) {
        // The pressure field of a later pass's feed pump follows the option the stage shows
        // now, not the one the list showed for the stage before.
        const bool specified = listText(configuration_tab::BoosterPumpOption) == "Spec";
        show("txtSysCfg", fldFeedPressure, specified);
        show(configuration_tab::FeedPressureUnit, specified);
    }
    if (!form_.state.at(configuration_tab::VesselList).items.empty()) {
        chooseFirstEntry(configuration_tab::VesselList);
    } else {
        chooseFirstEntry(configuration_tab::ElementProduct);
    }
    highlightStage(p, s);
}

void SystemTab::showChosenVessel(const std::shared_ptr<model::cSystemPass>& pass, std::int16_t s, std::int32_t number,
                             const std::string& name, const std::string& text) {
    std::int32_t vessel = 0;
    if (systab::entryOf(text).numbered) {
        vessel = number;
    } else {
        for (const auto& stage : *pass->Stages()) {
            if (stage->ID() != s) continue;
            auto pv = stage->PressureVessels()->PV();
            if (pv->PV_Name() == name) vessel = pv->ID();
            break;
        }
    }
    ShowSysCfg(pass, 7, s, vessel);
}

void SystemTab::highlightStage(std::int16_t p, std::int16_t s) {
    FlowDiagram& diagram = form_.diagram();
    if (diagram.SelectedPass() > 0 && diagram.SelectedStage() > 0) {
        if (p < 1 || p > diagram::MaxDiagramPasses || s < 1 || s > diagram::MaxDiagramStages) return;
        diagram.ShowSelectedStage(p, s);
    } else {
        diagram.RefreshDiagram();
    }
}

}  // namespace drev::rules::form
