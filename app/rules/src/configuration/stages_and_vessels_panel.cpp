// The stages of the pass shown and their vessels on the tab: the stage-count arrows, the
// stage's fields (back pressure, vessels and elements, stage recycle, pump efficiency),
// one back pressure and one element product for every stage, and the stage's element
// product.
#include "drev/rules/configuration/stages_and_vessels_panel.h"

#include <limits>

#include "drev/base/number_text.h"
#include "drev/base/text.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/configuration/configuration_tab.h"
#include "drev/rules/diagram/flow_diagram.h"
#include "drev/rules/form/entry_form.h"
#include "drev/rules/form/pick_list_choice.h"
#include "drev/rules/checks/design_checks.h"
#include "drev/rules/checks/input_checks.h"
#include "drev/rules/settings/program_state.h"
#include "drev/rules/configuration/configuration_tab_support.h"

namespace drev::rules::form {

using storage::ReadNumber;
using systab::kSysCfgFields;
using systab::shownIn;

StagesAndVesselsPanel::StagesAndVesselsPanel(SystemTab& tab, frmEntry& form) : SystemTabPanel(tab, form) {}

void StagesAndVesselsPanel::routeEvents() {
    onPick(form_, configuration_tab::ElementProduct, PickEffect::Edit,
           [this](const PickedEntry& entry) { ElementProductChosen(entry); });
    form_.onClick("chkUseSameBP", [this](int) { chkUseSameBP_Click(); });
    form_.onClick("chkUseSameEle", [this](int) { chkUseSameEle_Click(); });
}

// ---------------------------------------------------------------- the stage count

void StagesAndVesselsPanel::StageCountStep(int delta) {
    const int stages = static_cast<int>(ReadNumber(fieldText(fldStageCount)).value_or(0.0));
    if (delta > 0) {
        if (GetCurrentPassIndex() > 0) tab_.SetStageCount(stages + 1);
    } else if (stages != 1) {
        // SetStageCount(n) with n the count shown removes the last stage.
        tab_.SetStageCount(stages);
    }
}

// ---------------------------------------------------------------- stage, vessel and pump fields

bool StagesAndVesselsPanel::stageFieldLeft(int index) {
    const std::int16_t p = GetCurrentPassIndex();
    const std::int16_t s = tab_.GetCurrentStageIndex();
    if (p <= 0 || s <= 0) return true;   // no stage shown: nothing to write into
    auto pass = currentCase()->System()->Passes()->Item(p);
    auto stage = pass->Stages()->Item(s);
    const std::string text = fieldText(index);
    const auto value = ReadNumber(text);

    switch (index) {
    case fldFeedPressure:
        tab_.pumpAndOptions().feedPressureLeft(pass, p, s);
        break;
    case fldBackPressure: {
        const double pressure = value ? *value : 0.0;
        // Below a full vacuum no plant has a back pressure: the field shows the stage's again.
        if (!BackPressureRange(*form_.CurrentProject).holds(pressure)) {
            const double stored = stage->BackPressure()->Value();
            writeField(index, stored == 0 ? form_.NoneText : shownIn(fldBackPressure, stored));
            break;
        }
        writeField(index, pressure == 0 ? form_.NoneText : shownIn(fldBackPressure, pressure));
        if (tab_.SameBackPressure) {
            for (const auto& each : *pass->Stages()) each->BackPressure()->Value(pressure);
        } else {
            stage->BackPressure()->Value(pressure);
        }
        RefreshDiagram();
        break;
    }
    case fldVessels:
    case fldElementsPerVessel:
        vesselCountLeft(index, pass, p, s);
        break;
    case fldStageRecycleFlow:
        return tab_.recycle().stageRecycleLeft(pass, p, s);
    case fldRecycleRatio:
        if (const auto ratio = storage::ReadField(kSysCfgFields, fldRecycleRatio, text); ratio.accepted()) {
            if (stage->RecircleRatio() != ratio.value) stage->RecircleRatio(ratio.value);
        } else {
            writeField(index, form_.NoneText);
            stage->RecircleRatio(0);
        }
        break;
    case fldRecycleFrom:
        if (const auto typed = storage::ReadField(kSysCfgFields, fldRecycleFrom, text); typed.accepted()) {
            const auto count = pass->Stages()->Count();
            const double from = syscfg_fields::RecycleSourceWithin(typed.value, count);
            if (from != typed.value) writeField(index, std::to_string(count));
            else if (ToInteger16(from) < s) writeField(index, std::to_string(s));
            const auto corrected = ReadNumber(fieldText(index));
            stage->RecircleFrom(ToInteger16(corrected ? *corrected : from));
        } else {
            writeField(index, form_.NoneText);
            stage->RecircleFrom(0);
        }
        break;
    case fldPumpEfficiency: {
        double efficiency = 0.8;
        if (const auto typed = storage::ReadField(kSysCfgFields, fldPumpEfficiency, text); typed.accepted()) {
            efficiency = typed.value / 100;
        } else if (typed.isNumber()) {
            prompts().message(kEfficiencyRangeText);
        }
        if (s == 1) pass->Pump()->Efficiency(efficiency);
        stage->BoosterPump()->Efficiency(efficiency);
        show("txtSysCfg", fldPumpEfficiency, true);
        show("lblPumpEfficiency", -1, true);
        show("lblEfficiencyUnits", -1, true);
        writeField(index, shownIn(fldPumpEfficiency, efficiency * 100));
        RefreshDiagram();
        break;
    }
    default:
        break;
    }
    return true;
}

void StagesAndVesselsPanel::vesselCountLeft(int index, const std::shared_ptr<model::cSystemPass>& pass, std::int16_t p,
                                std::int16_t s) {
    auto stage = pass->Stages()->Item(s);
    auto vessel = stage->PressureVessels()->PV();
    const bool vessels = index == fldVessels;
    auto value = ReadNumber(fieldText(index));
    if (!value) {
        // Not a count at all: the field shows the stage's count again.
        writeField(index, std::to_string(vessels ? stage->Num_PVs() : vessel->Num_Elements()));
        form_.diagram().LoadDiagramData();
        return;
    }
    // Beyond what a stage holds: refused, and the field shows the stage's count again.
    if (*value > std::numeric_limits<std::int16_t>::max()) {
        prompts().message(vessels ? kTooManyVesselsText : kTooManyElementsText, MsgButtons::OK, MsgIcon::None,
                          kConfigurationTitle);
        writeField(index, std::to_string(vessels ? stage->Num_PVs() : vessel->Num_Elements()));
        form_.diagram().LoadDiagramData();
        return;
    }
    std::int32_t count = ToInteger32(*value);
    if (count < 1) {
        prompts().message(vessels ? kVesselCountText : kElementCountText);
        writeField(index, "1");
        count = 1;
    }
    if (vessels) {
        if (stage->Num_PVs() != count) {
            rules().SetVesselCount(p, s, count);
            rules().UpdatePassFlux(pass, true);
        }
    } else if (stage->Num_PVs() > 0 && vessel->Num_Elements() != count) {
        rules().SetElementsPerVessel(p, s, count);
        rules().UpdatePassFlux(pass, true);
    }
    form_.diagram().LoadDiagramData();
}

// ---------------------------------------------------------------- one back pressure, one element

bool StagesAndVesselsPanel::AllStagesSameBackPressure(const std::shared_ptr<model::cSystemPass>& pass) {
    auto stages = pass->Stages();
    if (stages->Count() <= 1) return true;
    const double reference = stages->Item(1)->BackPressure()->Value();
    for (std::int32_t s = 2, count = stages->Count(); s <= count; ++s)
        if (stages->Item(s)->BackPressure()->Value() != reference) return false;
    return true;
}

void StagesAndVesselsPanel::chkUseSameBP_Click() {
    asEdit([&] {
        if (rules::state().CurCase <= 0) return;
        if (form_.state.at("chkUseSameBP").value == 0) {
            tab_.SameBackPressure = false;
            return;
        }
        // The field as the stage shows it holds the stage's back pressure rounded for showing:
        // the box ticked by showing a stage (or over a field left so) gives every stage the
        // stage's own, where the field's number would round it.
        const auto value = ReadNumber(fieldText(fldBackPressure));
        double pressure = value ? *value : 0.0;
        if (auto shown = GetCurrentStage()) {
            const double own = shown->BackPressure()->Value();
            if (fieldText(fldBackPressure) == tab_.BackPressureShown(own)) pressure = own;
        }
        const std::int16_t p = GetCurrentPassIndex();
        if (p > 0) {
            auto stages = currentCase()->System()->Passes()->Item(p)->Stages();
            for (std::int32_t s = 1, count = stages->Count(); s <= count; ++s)
                stages->Item(s)->BackPressure()->Value(pressure);
        }
        tab_.SameBackPressure = true;
    });
}

void StagesAndVesselsPanel::chkUseSameEle_Click() {
    // Showing a stage sets the box to what the pass holds (SameElementInPass): nothing to apply.
    if (tab_.MirroringSameElement) return;
    asEdit([&] { rules().UseSameElementClicked(tab_.UseSameElementChecked()); });
}

// ---------------------------------------------------------------- the element product

void StagesAndVesselsPanel::ElementProductChosen(const PickedEntry& chosen) {
    const std::string& name = chosen.name;
    // A product no longer offered is told in the words of the reports' design warning.
    if (!CheckElementObsolete(name).empty())
        prompts().message("The element " + trim(name) + " is no longer offered: choose a current product for a new plant.");
    std::int16_t p = GetCurrentPassIndex();
    std::int16_t s = tab_.GetCurrentStageIndex();
    if (p < 1) p = 1;
    if (s < 1) s = 1;
    auto pass = currentCase()->System()->Passes()->Item(p);
    auto stages = pass->Stages();
    auto elements = stages->Item(s)->PressureVessels()->PV()->Elements();
    if (elements->Count() >= 1 && equalsIgnoreCase(trim(name), trim(elements->Item(1)->ProdName()))) return;
    SystemTabRules& tab = rules();
    if (tab_.UseSameElementChecked()) {
        for (std::int32_t k = 1, count = stages->Count(); k <= count; ++k)
            tab.SetStageElementProduct(stages->Item(k), name, pass->fouling_factor());
    } else {
        tab.SetStageElementProduct(stages->Item(s), name, pass->fouling_factor());
    }
    tab.UpdatePassFlux(pass, true);
}

}  // namespace drev::rules::form
