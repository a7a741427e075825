// The one handler of every pick list of the entry form: the case, balance chemical, water
// type, unit set, feed water and scaling chemical lists; the pass, stage and vessel
// lists, whose choice refreshes the tab in cascade; the side-feed dosing chemical, the
// booster pump option and the element product of the stage.
#include <string>

#include "drev/base/error.h"
#include "drev/base/text.h"
#include "drev/rules/feed/feed_chemistry.h"
#include "drev/rules/case/case_editing.h"
#include "drev/rules/feed/feed_tab.h"
#include "drev/rules/diagram/flow_diagram.h"
#include "drev/rules/scaling/scaling_tab.h"
#include "drev/rules/diagram/schematic.h"
#include "drev/rules/configuration/configuration_tab.h"
#include "drev/rules/settings/program_state.h"
#include "drev/rules/run/design_checks.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/globals.h"
#include "drev/storage/units.h"
#include "configuration_tab_support.h"
#include "run/design_checks_support.h"

namespace drev::entry::form {
namespace {

using entry::detail::drevMain;   // the program's one data-access object

}  // namespace

void SystemTab::cboPick_Click(int Index) {
    auto choose = [&] {
        try {
            pickChoice(Index);
        } catch (const std::exception& error) {
            const auto* drevError = dynamic_cast<const Error*>(&error);
            const long number = drevError ? drevError->Number : err::InvalidArgument;
            prompts().message("Err # " + std::to_string(number) + "\r\n" + error.what());
        }
    };
    // Choosing a case, a pass, a stage or a vessel only shows it.
    if (Index == 0 || Index == 6 || Index == 7 || Index == 12) {
        asNavigation(choose);
    } else {
        asEdit(choose);
    }
}

void SystemTab::pickChoice(int index) {
    if (index < 0 || index > 14 || index == 1) return;
    const std::string text = trim(listText(index));
    if (text.empty()) return;
    const systab::Entry entry = systab::entryOf(text);
    if (entry.name.empty()) return;
    const std::int32_t number = entry.number;

    switch (index) {
    case 0:
        form_.caseEditing().CasePickListClick();
        break;
    case 2:
        balanceChemicalChosen(number, entry.name);
        break;
    case 4:
        waterTypeChosen(number, entry.name);
        break;
    case 5:
        unitSetChosen(number);
        break;
    case 6:
    case 7:
    case 12:
        passStageVesselChosen(index, number, entry.name);
        break;
    case 8:
        form_.feed().ShowFeedByNum(number);
        break;
    case 9:
        scalingChemicalChosen(number, entry.name);
        break;
    case 11:
        sideFeedChemicalChosen(entry.name);
        break;
    case 13:
        boosterOptionChosen();
        break;
    case 14:
        elementProductChosen(entry.name);
        break;
    default:   // 3 and 10: nothing
        break;
    }
}

// ---------------------------------------------------------------- the other tabs' lists

void SystemTab::balanceChemicalChosen(std::int32_t number, const std::string& name) {
    auto chemical = currentCase()->Balance_Chem();
    chemical->RName(name);
    chemical->ID(number < 1 ? drevMain().GetDescID(storage::g_BalanceChemList, name) : number);
    GetChemicalIons(chemical, form_.BalanceCation, form_.BalanceAnion);
}

void SystemTab::waterTypeChosen(std::int32_t number, const std::string& name) {
    auto item = currentCase();
    const std::int32_t waterType = number < 1 ? drevMain().GetDescID(storage::g_WaterTypeList, name) : number;
    const std::int16_t p = GetCurrentPassIndex();
    if (form_.CurrentFeedNum == 0) form_.CurrentFeedNum = 1;
    auto feeds = item->WaterFeeds();
    if (feeds->Count() >= 1 && form_.CurrentFeedNum <= feeds->Count()) {
        auto feed = feeds->Item(form_.CurrentFeedNum);
        feed->Water_Type(name);
        feed->ID(static_cast<std::int16_t>(waterType));
    }
    // The blend takes the water type with the highest identifier among its feeds.
    auto blend = item->WaterFed();
    blend->ID(form_.feed().GetMaxFeedID());
    blend->Water_Type(drevMain().GetDescName(storage::g_WaterTypeList, blend->ID()));
    auto systemFeed = item->System()->feed_stream();
    systemFeed->Water_Type(blend->Water_Type());
    systemFeed->ID(blend->ID());
    if (p > 0) {
        rules().LookupElementGuideline(static_cast<std::int16_t>(waterType));
        rules().CheckElementProductForWaterType(item->System()->Passes()->Item(1), 1);
        return;
    }
    chooseFirstEntry(6);
}

void SystemTab::unitSetChosen(std::int32_t number) {
    auto project = form_.CurrentProject;
    auto unitSet = project->Unit();
    const std::string name = trim(listText(5));
    if (trim(unitSet->RName()).empty() || unitSet->RName() != name) unitSet->RName(name);
    const std::int32_t id = number < 1 ? drevMain().GetDescID(storage::g_UnitSetList, name) : number;
    const std::int16_t previousFlow = project->Flow_Unit_Idx() > 0 ? project->Flow_Unit_Idx() : std::int16_t{1};
    const std::int16_t previousPressure = project->Press_Unit_Idx() > 0 ? project->Press_Unit_Idx() : std::int16_t{1};
    unitSet->ID(id);
    project->Flow_Unit_Idx(storage::FlowUnitOfUnitSet(static_cast<std::int16_t>(id)));
    project->Press_Unit_Idx(storage::PressureUnitOfUnitSet(id));
    const std::string flowUnit = storage::GetUnitNameByIndex(project->Flow_Unit_Idx(), storage::g_FlowUnits);
    const std::string pressureUnit = storage::GetUnitNameByIndex(project->Press_Unit_Idx(), storage::g_PressUnits);
    if (project->Flow_Unit_Idx() != previousFlow) form_.caseEditing().ConvertFlowUnit(previousFlow, flowUnit);
    if (project->Press_Unit_Idx() != previousPressure)
        form_.caseEditing().ConvertPressureUnit(previousPressure, pressureUnit);
    if (storage::g_UnitSetList) {
        for (const auto& entry : *storage::g_UnitSetList) {
            if (!entry || entry->ID() != id) continue;
            std::string used = kUnitSetUsedText;
            bool first = true;
            for (const auto& description : *entry->Descs()) {
                if (!first) used += "; ";
                used += description;
                first = false;
            }
            form_.state.setCaption(ControlId{"Status", 1}, used);
            form_.caseEditing().SetUnitLabels(entry);
            break;
        }
    }
    form_.diagram().LoadDiagramData();
}

void SystemTab::scalingChemicalChosen(std::int32_t number, const std::string& name) {
    auto item = currentCase();
    auto chemical = item->Dosing_Chem();
    auto setChemical = [&] { form_.scaling().SetDosingChemical(name, number); };
    auto showAdjustedPH = [&] {
        item->Fed_Adjusted()->pH(item->WaterFed()->pH());
        form_.state.setText("txtScale", 0, storage::ShowPlainNumber(item->Fed_Adjusted()->pH()));
    };
    if (item->ScalingType() != 1) {
        if (!equalsIgnoreCase(name, chemical->RName())) setChemical();
        showAdjustedPH();
        return;
    }
    const std::string disagreement = form_.scaling().CheckAdjustedPH(item->Fed_Adjusted()->pH(), name);
    if (disagreement.empty()) {
        setChemical();
    } else {
        // The adjusted pH goes back to the raw feed's; the user is told why.
        showAdjustedPH();
        chemical->RName(name);
        prompts().message(disagreement + "\r\n\r\n" + kAdjustedPHResetText);
    }
    form_.scaling().cmdCalScale_Click(0);
}

// ---------------------------------------------------------------- pass, stage and vessel

void SystemTab::passStageVesselChosen(int index, std::int32_t number, const std::string& name) {
    auto pass = GetCurrentPass();
    if (!pass) {
        form_.state.setValue(ControlId{"chkSysPass", -1}, 0);
        LockSysCfgFrames(form_.state.at("chkSysPass").value != 0);
        prompts().message(kPassNotFoundText);
        if (index == 12) highlightStage(0, 0);
        return;
    }
    const std::int16_t p = pass->PassNum();
    const std::string caption = "Configuration for Pass " + std::to_string(p);
    form_.state.setCaption(ControlId{"fraSysCfgPas", -1}, caption);
    form_.state.setCaption(ControlId{"fraStage", -1}, caption);
    if (index == 6) {
        passChosen(pass, p, number);
        return;
    }
    const std::int16_t s = GetCurrentStageIndex();
    form_.state.setCaption(ControlId{"fraStage", -1},
                           "Configuration for " + listText(12) + " in Pass " + std::to_string(p));
    if (index == 12) {
        stageChosen(pass, p, s, number);
    } else {
        vesselChosen(pass, s, number, name, listText(7));
    }
}

void SystemTab::passChosen(const std::shared_ptr<model::cSystemPass>& pass, std::int16_t p, std::int32_t number) {
    FormState& state = form_.state;
    auto item = currentCase();
    auto system = item->System();
    SystemTabRules& tab = rules();
    tab.LookupElementGuideline(p == 1 ? item->WaterFed()->ID() : std::int16_t{1});
    ShowBlendControls(system->Passes()->Count() == p);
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
    chooseFirstEntry(12);
    const std::string n = std::to_string(p);
    state.setCaption(ControlId{"chkRecircle", 1}, "Pass " + n + " Conc. to Pass " + n + " Feed:");
    if (p > 1) {
        show("chkRecircle", 0, false);
        ShowDegasControls(true);
        UpdatePassRecycle(false, -1);
        return;
    }
    ShowDegasControls(false);
    if (system->Passes()->Count() > 1) {
        show("chkRecircle", 0, true);
        if (pass->RecircOption() == 2) {
            UpdatePassRecycle(true, p);
            EnableMaxPassRecycle(tab.CalcMaxPassRecycle() > system->Passes()->Item(1)->SideStream());
        } else {
            UpdatePassRecycle(false, p);
        }
    } else {
        show("chkRecircle", 0, false);
        UpdatePassRecycle(false, p);
    }
}

void SystemTab::layoutPumpRow(std::int16_t p, std::int16_t s) {
    FormState& state = form_.state;
    const bool firstOfFirst = s == 1 && p == 1;
    const bool firstOfLater = s == 1 && p != 1;
    state.setCaption(ControlId{"lblSysCfg", 7}, firstOfFirst ? "Feed Pressure:" : "Boost Pressure:");
    state.setToolTip(ControlId{"txtSysCfg", fldFeedPressure}, firstOfFirst
                                                                  ? "Enter feed pump pressure, if present"
                                                                  : "Enter interstage boost pump pressure, if present");
    if (firstOfLater) {
        pumpRow_ = {2760, 1350};
        const bool specified = listText(13) == "Spec";
        show("txtSysCfg", fldFeedPressure, specified);
        show("lblPressureUnit", 1, specified);
        show("cboPick", 13, true);
    } else {
        pumpRow_ = {1350, 2760};
        if (firstOfFirst) state.setEnabled(ControlId{"txtSysCfg", fldFeedPressure}, true);
        show("txtSysCfg", fldFeedPressure, true);
        show("lblPressureUnit", 1, true);
        show("cboPick", 13, false);
    }
}

void SystemTab::stageChosen(const std::shared_ptr<model::cSystemPass>& pass, std::int16_t p, std::int16_t s,
                            std::int32_t number) {
    if (s == 1) rules().UpdateFlowSpecFields(p);
    layoutPumpRow(p, s);
    ClearSysCfgVessel();
    show("chkRecircle", 1, s <= 1);
    ShowSysCfg(pass, 12, s, number);
    if (s == 1 && p != 1) {
        // The pressure field of a later pass's feed pump follows the option the stage shows
        // now, not the one the list showed for the stage before.
        const bool specified = listText(13) == "Spec";
        show("txtSysCfg", fldFeedPressure, specified);
        show("lblPressureUnit", 1, specified);
    }
    if (!form_.state.at("cboPick", 7).items.empty()) {
        chooseFirstEntry(7);
    } else {
        chooseFirstEntry(14);
    }
    highlightStage(p, s);
}

void SystemTab::vesselChosen(const std::shared_ptr<model::cSystemPass>& pass, std::int16_t s, std::int32_t number,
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

// ---------------------------------------------------------------- dosing, booster and product

void SystemTab::sideFeedChemicalChosen(const std::string& name) {
    const std::int16_t p = GetCurrentPassIndex();
    auto item = currentCase();
    if (p > 0) {
        auto side = item->System()->Passes()->Item(p)->SideFeed();
        side->Dosing_Amt()->Unit(item->WaterFed()->TDS()->Unit());
        if (p > 1) {
            side->Dosing_Chem()->RName(name);
            if (equalsIgnoreCase(name, "DEGASIFIER")) {
                show("txtSysCfg", fldAdjustedPH, false);
                show("lblSysCfg", 30, false);
                RefreshDiagram();
                return;
            }
            show("lblSysCfg", 30, true);
            show("txtSysCfg", fldAdjustedPH, true);
            if (name != form_.NoneText) {
                side->Dosing_Chem()->ID(drevMain().GetDescID(storage::g_DosingChemList, name));
            } else {
                writeField(fldAdjustedPH, form_.NoneText);
                side->pH(0);
                side->Dosing_Chem()->RName("");
                side->Dosing_Chem()->ID(0);
                side->Dosing_Amt()->Value(0);
            }
        }
    }
    RefreshDiagram();
}

void SystemTab::boosterOptionChosen() {
    const std::int16_t p = GetCurrentPassIndex();
    const std::int16_t s = GetCurrentStageIndex();
    if (p == 0 || s == 0) return;
    auto stage = currentCase()->System()->Passes()->Item(p)->Stages()->Item(s);
    const std::string option = listText(13);
    stage->BoosterPumpOption(option);
    FormState& state = form_.state;
    if (option == "Calc") {
        if (s == 1 && p == 1) {
            show("txtSysCfg", fldFeedPressure, true);
            show("lblPressureUnit", 1, true);
            return;
        }
        show("txtSysCfg", fldFeedPressure, false);
        show("lblPressureUnit", 1, false);
        writeField(fldFeedPressure, "0");
        txtSysCfg_LostFocus(fldFeedPressure);
    } else if (option == "None") {
        show("txtSysCfg", fldFeedPressure, false);
        show("lblPressureUnit", 1, false);
        writeField(fldFeedPressure, storage::ShowPlainNumber(kNoBoosterPressure));
        txtSysCfg_LostFocus(fldFeedPressure);
    } else if (option == "Spec") {
        state.setEnabled(ControlId{"txtSysCfg", fldFeedPressure}, true);
        show("txtSysCfg", fldFeedPressure, true);
        if (fieldText(fldFeedPressure) == storage::ShowPlainNumber(kNoBoosterPressure))
            writeField(fldFeedPressure, storage::ShowNumber(0, "0.00"));
        show("lblPressureUnit", 1, true);
        state.setFocus(ControlId{"txtSysCfg", fldFeedPressure});
    }
}

void SystemTab::elementProductChosen(const std::string& name) {
    const std::string obsolete = CheckElementObsolete(name);
    if (!obsolete.empty()) prompts().message(obsolete);
    std::int16_t p = GetCurrentPassIndex();
    std::int16_t s = GetCurrentStageIndex();
    if (p < 1) p = 1;
    if (s < 1) s = 1;
    auto pass = currentCase()->System()->Passes()->Item(p);
    auto stages = pass->Stages();
    auto elements = stages->Item(s)->PressureVessels()->PV()->Elements();
    if (elements->Count() >= 1 && equalsIgnoreCase(trim(name), trim(elements->Item(1)->ProdName()))) return;
    SystemTabRules& tab = rules();
    if (UseSameElementChecked()) {
        for (std::int32_t k = 1, count = stages->Count(); k <= count; ++k)
            tab.SetStageElementProduct(stages->Item(k), name, pass->fouling_factor());
    } else {
        tab.SetStageElementProduct(stages->Item(s), name, pass->fouling_factor());
    }
    tab.UpdatePassFlux(pass, true);
}

}  // namespace drev::entry::form
