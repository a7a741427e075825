// The tab shown from the data model: the pass, the stage and the vessel, the pass, stage
// and vessel pick lists, and the tab's fields written back into a pass and a stage.
#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>

#include "drev/base/number_text.h"
#include "drev/base/text.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/configuration/configuration_tab.h"
#include "drev/rules/configuration/stages.h"
#include "drev/rules/settings/program_state.h"
#include "drev/storage/deep_copy.h"
#include "drev/storage/pass_names.h"
#include "drev/rules/configuration/configuration_tab_support.h"
#include "drev/rules/configuration/passes.h"
#include "drev/runtime/network_parts.h"

namespace drev::rules::form {
namespace {

using storage::ReadNumber;
using storage::ShowPlainNumber;
using systab::kSysCfgFields;
using systab::shownIn;

// A value that is not given shows the absent-value text.
std::string orNone(double value, const std::string& text, const std::string& none) { return value == 0 ? none : text; }

}  // namespace

// ---------------------------------------------------------------- the pick lists

void SystemTab::FillPassList(const std::shared_ptr<model::colSysPasses>& Passes) {
    SaveShownSystem();
    passList_.clear();
    // An unnamed pass is listed by the name the list gives it (drev/storage/pass_names.h),
    // which it then holds: the tab finds a pass by its name.
    std::vector<std::string> stored;
    std::vector<std::int16_t> numbers;
    for (const auto& pass : *Passes) {
        stored.push_back(systab::variantText(pass->Pass_Name()));
        numbers.push_back(pass->PassNum());
    }
    const std::vector<std::string> names = storage::PassListNames(stored, numbers);
    for (std::int32_t p = 1, count = Passes->Count(); p <= count; ++p) {
        const std::string& name = names[static_cast<std::size_t>(p - 1)];
        if (trim(stored[static_cast<std::size_t>(p - 1)]).empty()) Passes->Item(p)->Pass_Name(model::Variant(name));
        passList_.addItem(name);
    }
}

void SystemTab::FillPassListFromSystem(const std::shared_ptr<model::cDREVSys>& system) {
    if (!system) return;
    FillPassList(system->Passes());
    chooseFirstEntry(configuration_tab::PassList);
}

void SystemTab::FillStageList(const std::shared_ptr<model::colStages>& stages) {
    stageList_.clear();
    for (std::int32_t s = 1, count = stages->Count(); s <= count; ++s)
        stageList_.addItem(stages->Item(s)->Stage_Name());
}

void SystemTab::FillVesselList(const std::shared_ptr<model::colPVs>& vessels) {
    FormPickList list(form_.state, configuration_tab::VesselList);
    list.clear();
    auto vessel = vessels->PV();
    list.addItem(std::to_string(vessel->ID()) + ": " + vessel->PV_Name());
}

void SystemTab::ClearSysCfgStage() {
    stageList_.clear();
    for (int field : {fldStageNumber, fldVessels, fldStageElements, fldBackPressure, fldFeedPressure})
        writeField(field, "");
    ClearSysCfgVessel();
}

void SystemTab::ClearSysCfgVessel() {
    form_.state.clearItems(configuration_tab::VesselList);
    writeField(fldElementsPerVessel, "");
}

void SystemTab::SaveShownSystem() {
    if (!form_.CurrentProject) return;
    auto shown = form_.currentCase();
    if (savedCase_.lock() == shown && form_.SavedSystem) return;
    auto system = shown->System();
    std::shared_ptr<model::cDREVSys> copy = std::make_shared<model::cDREVSys>();
    storage::CopySystem(system, copy, false);
    copy->BlendPermeate(system->BlendPermeate());
    copy->BlendPermeateFlow()->Value(system->BlendPermeateFlow()->Value());
    copy->BlendPermeateFlow()->Unit(system->BlendPermeateFlow()->Unit());
    copy->BlendPermeateFlow()->Unit_Index(system->BlendPermeateFlow()->Unit_Index());
    copy->EnablePWTdP(system->EnablePWTdP());
    form_.SavedSystem = copy;
    savedCase_ = shown;
}

// ---------------------------------------------------------------- display

void SystemTab::ShowSysCfg(const std::shared_ptr<model::cSystemPass>& pass, int level, std::int32_t stageNumber,
                           std::int32_t vesselNumber) {
    if (!pass) return;
    if (level == 6) {
        ShowPass(pass);
        return;
    }
    auto stages = pass->Stages();
    for (std::int32_t position = 1, count = stages->Count(); position <= count; ++position) {
        auto stage = stages->Item(position);
        if (stage->ID() != stageNumber) continue;
        // Showing a stage keeps its recycle: a stage the engineer adds takes none
        // (SystemTabRules::SetStageCount), and one a file holds is the design.
        if (level == 12) {
            ShowStage(pass, stage);
            // The box mirrors the pass: ticked, it applies no product of the list, which may
            // not offer the stages' own (a product the case's guideline does not list).
            {
                const QScopedValueRollback mirroring(MirroringSameElement, true);
                form_.state.setValue(ControlId{"chkUseSameEle", -1}, rules().SameElementInPass ? 1 : 0);
            }
            form_.state.setValue(ControlId{"chkUseSameBP", -1}, SameBackPressure ? 1 : 0);
            return;
        }
        if (level == 7) {
            auto vessel = stage->PressureVessels()->PV();
            if (vessel->ID() == vesselNumber) {
                ShowVessel(vessel);
                return;
            }
        }
    }
}

void SystemTab::ShowPass(const std::shared_ptr<model::cSystemPass>& pass) {
    if (!pass) return;
    FormState& state = form_.state;
    const std::string& none = form_.NoneText;
    auto side = pass->SideFeed();
    auto showAdjustedPH = [&] {
        writeField(fldAdjustedPH, orNone(side->pH(), shownIn(fldAdjustedPH, side->pH()), none));
    };

    showAdjustedPH();
    if (!side->Dosing_Chem()->RName().empty()) chooseEntry(configuration_tab::SideFeedChemical, side->Dosing_Chem()->RName());
    writeField(fldFoulingFactor, shownIn(fldFoulingFactor, pass->fouling_factor()));
    auto system = form_.currentCase()->System();
    const double recycle = ShownPassRecycle(*system, pass);
    writeField(fldPassRecycle, orNone(recycle, shownIn(fldPassRecycle, recycle), none));
    writeField(fldConcRatio, orNone(pass->Conc_Ratio(), shownIn(fldConcRatio, pass->Conc_Ratio()), none));
    FillStageList(pass->Stages());
    auto feed = pass->feed_stream()->Flow();
    auto permeate = pass->permeate_stream()->Flow();
    writeField(fldFeedFlow, shownIn(fldFeedFlow, feed->Value()));
    state.setCaption(configuration_tab::FeedFlowUnit, feed->Unit());
    writeField(fldPermeateFlow, shownIn(fldPermeateFlow, permeate->Value()));
    state.setCaption(configuration_tab::PermeateFlowUnit, permeate->Unit());
    // The recovery in percent to two decimals, halves to the even neighbour.
    writeField(fldRecovery, shownIn(fldRecovery, storage::RoundHalfEven(pass->Recovery() * 100, 2)));
    writeField(fldStageCount, std::to_string(pass->Stages()->Count()));
    const double efficiency = pass->Pump()->Efficiency();
    writeField(fldPumpEfficiency, efficiency == 0 ? "80" : shownIn(fldPumpEfficiency, efficiency * 100));

    // The pass's switch, as its stages' recycles leave it: a recycle that runs is switched
    // on, a switch without any recycle off (what the calculation's check asks for).
    const bool stageRecycle = StageRecycleOn(*pass);
    pass->StageRecirc(stageRecycle);
    state.setValue(configuration_tab::StageRecycleBox, stageRecycle ? 1 : 0);
    show("txtSysCfg", fldStageRecycleFlow, stageRecycle);
    show(configuration_tab::StageRecycleFlowCaption, stageRecycle);
    show(configuration_tab::StageRecycleFlowUnit, stageRecycle);

    // The box is pass 1's, as the flow network reads it.
    const bool passRecycle = system->Passes()->Item(1) == pass && runtime::PassRecycleSwitchedOnIn(*system);
    state.setValue(configuration_tab::PassRecycleBox, passRecycle ? 1 : 0);
    recycle_.ShowPassRecycle(passRecycle, pass->PassNum());

    auto flux = pass->Ave_Flux();
    if (flux->Value() == 0 || pass->TotalArea()->Value() == 0) {
        rules().UpdatePassFlux(pass, true);
    } else {
        writeField(fldAverageFlux, shownIn(fldAverageFlux, flux->Value()));
        state.setCaption(ControlId{"lblFlux", -1}, flux->Unit());
    }
    showAdjustedPH();

    switch (side->DegasOption()) {
    case 0:
        state.setValue(configuration_tab::NoDegasification, 1);
        writeField(fldDegasification, none);
        show("txtSysCfg", fldDegasification, false);
        break;
    case 1:
        state.setValue(configuration_tab::DegasByCarbonateRemoval, 1);
        writeField(fldDegasification,
                   orNone(side->DegasData(), shownIn(fldDegasification, side->DegasData() * 100), none));
        show("txtSysCfg", fldDegasification, true);
        break;
    case 2:
        state.setValue(configuration_tab::DegasByCO2Equilibrium, 1);
        // A CO2 partial pressure [atm] in the plain form.
        writeField(fldDegasification, orNone(side->DegasData(), ShowPlainNumber(side->DegasData()), none));
        show("txtSysCfg", fldDegasification, true);
        break;
    default:
        break;
    }
}

void SystemTab::ShowStage(const std::shared_ptr<model::cSystemPass>& pass, const std::shared_ptr<model::cStage>& stage) {
    if (!pass || !stage) return;
    FormState& state = form_.state;
    const std::string& none = form_.NoneText;
    auto vessel = stage->PressureVessels()->PV();
    writeField(fldStageNumber, std::to_string(stage->ID()));
    writeField(fldVessels, std::to_string(stage->Num_PVs()));
    writeField(fldStageElements, std::to_string(std::int32_t{stage->Num_PVs()} * vessel->Num_Elements()));
    auto pump = stage->BoosterPump();
    for (const ControlId& id : state.controls())
        if (id.name == "lblPressureUnit") state.setCaption(id, pump->Pressure()->Unit());
    const double pressure = pump->Pressure()->Value();
    writeField(fldFeedPressure, orNone(pressure, shownIn(fldFeedPressure, pressure), none));

    const double efficiency = pump->Efficiency();
    const std::string efficiencyText = efficiency == 0 ? "80" : shownIn(fldPumpEfficiency, efficiency * 100);
    const bool pumpShown = stage->ID() == 1 || pressure > 0;
    show("txtSysCfg", fldPumpEfficiency, pumpShown);
    show("lblPumpEfficiency", -1, pumpShown);
    show("lblEfficiencyUnits", -1, pumpShown);
    writeField(fldPumpEfficiency, efficiencyText);
    if (stage->ID() == 1)
        showBoosterOption(stage->BoosterPumpOption().empty() ? "Calc" : stage->BoosterPumpOption());

    writeField(fldRecycleFrom, stage->RecircleFrom() > 0 ? std::to_string(stage->RecircleFrom()) : none);
    writeField(fldBackPressure, BackPressureShown(stage->BackPressure()->Value()));
    const double recycle = stage->RecircleStream()->Flow()->Value();
    writeField(fldStageRecycleFlow, recycle > 0 ? shownIn(fldStageRecycleFlow, recycle) : none);
    writeField(fldRecycleRatio, stage->RecircleRatio() > 0 ? shownIn(fldRecycleRatio, stage->RecircleRatio()) : none);
    // The box is the pass's switch, as its stages' recycles leave it (StageRecycleOn), on
    // whichever stage is shown; the stage's recycle flow shows while it is on.
    state.setValue(configuration_tab::StageRecycleBox, StageRecycleOn(*pass) ? 1 : 0);
    const bool recycling = StageRecycleOn(*pass) && StageRecycleOffered(*stage);
    show("txtSysCfg", fldStageRecycleFlow, recycling);
    show(configuration_tab::StageRecycleFlowCaption, recycling);
    show(configuration_tab::StageRecycleFlowUnit, recycling);
    FillVesselList(stage->PressureVessels());
}

std::string SystemTab::BackPressureShown(double back) const {
    // Shown from the case by its size; "0.00" once typed.
    return orNone(back, storage::FormatByMagnitude(back), form_.NoneText);
}

void SystemTab::ShowVessel(const std::shared_ptr<model::cPV>& vessel) {
    if (!vessel) return;
    writeField(fldElementsPerVessel, std::to_string(vessel->Num_Elements()));
    if (vessel->Num_Elements() > 0) {
        // The stage's product is that of its elements; the collection's spare element can
        // still hold one that was removed.
        auto elements = vessel->Elements();
        const std::string product =
            elements->Count() >= 1 ? elements->Item(1)->ProdName() : elements->Element()->ProdName();
        // A product that the guideline of the pass's water type does not list (a water type
        // outside the case's guideline set lists none) is shown as the stage holds it,
        // after the listed ones.
        const auto& listed = form_.state.at(configuration_tab::ElementProduct).items;
        if (!product.empty() && std::find(listed.begin(), listed.end(), product) == listed.end())
            form_.state.addItem(configuration_tab::ElementProduct, product);
        if (!product.empty()) chooseEntry(configuration_tab::ElementProduct, product);
        else showNoEntry(configuration_tab::ElementProduct);
    } else {
        chooseFirstEntry(configuration_tab::ElementProduct);
    }
}

// ---------------------------------------------------------------- write-back

void SystemTab::SavePassSettings(const std::shared_ptr<model::cSystemPass>& pass) {
    if (!pass) return;
    FormState& state = form_.state;
    auto number = [&](int field) { return ReadNumber(fieldText(field)); };
    // The pass's flows as the fields give them: a save that would have the pass give more
    // permeate than it is fed is refused as a whole and the pass kept.
    PassFlows flows{pass->feed_stream()->Flow()->Value(), pass->permeate_stream()->Flow()->Value(), pass->Recovery()};
    if (auto v = number(fldFeedFlow)) flows.feed = *v;
    if (auto v = number(fldPermeateFlow)) flows.permeate = *v;
    if (auto v = number(fldRecovery)) flows.recovery = *v / 100;
    if (!PassFlowsInRange(flows)) {
        prompts().message(kRecoveryRangeText);
        for (int field : {fldFeedFlow, fldPermeateFlow, fldRecovery}) passes_.restorePassFlow(field, pass);
        return;
    }
    const bool passRecycle = state.at(configuration_tab::PassRecycleBox).value != 0;
    if (auto v = number(fldFoulingFactor)) pass->fouling_factor(*v);
    // The hidden recycle field of a recycle switched off still holds its last number: the
    // pass takes it only while the recycle is on.
    if (passRecycle) {
        if (auto v = number(fldPassRecycle)) pass->SideStream(*v);
    }
    if (auto v = number(fldConcRatio)) pass->Conc_Ratio(*v);
    pass->permeate_stream()->Flow()->Value(flows.permeate);
    pass->feed_stream()->Flow()->Value(flows.feed);
    pass->Recovery(flows.recovery);
    pass->RecircOption(static_cast<std::int16_t>(passRecycle ? runtime::PassRecycleSwitchedOn : 3));
    pass->StageRecirc(state.at(configuration_tab::StageRecycleBox).value != 0);

    const systab::Entry chosen = systab::entryOf(listText(configuration_tab::StageList));
    const std::int16_t stageNumber = chosen.numbered ? chosen.number : std::int16_t{0};
    std::shared_ptr<model::cStage> stage;
    for (const auto& each : *pass->Stages()) {
        if (each->ID() == stageNumber || trim(each->Stage_Name()) == chosen.name) {
            stage = each;
            break;
        }
    }
    if (!stage) return;
    SaveStageSettings(stage);
    // The pass's switch as all its stages' recycles leave it, not the chosen stage's alone: a
    // recycle of another stage keeps it on.
    bool setting = false, flow = false;
    for (const auto& each : *pass->Stages()) {
        setting = setting || HasRecycleSetting(*each);
        flow = flow || each->RecircleStream()->Flow()->Value() > 0;
    }
    if (!setting) {
        pass->StageRecirc(false);
        state.setValue(configuration_tab::StageRecycleBox, 0);
        show("txtSysCfg", fldStageRecycleFlow, false);
        show(configuration_tab::StageRecycleFlowCaption, false);
        show(configuration_tab::StageRecycleFlowUnit, false);
    }
    if (flow) {
        pass->StageRecirc(true);
        state.setValue(configuration_tab::StageRecycleBox, 1);
        show("txtSysCfg", fldStageRecycleFlow, true);
        show(configuration_tab::StageRecycleFlowCaption, true);
        show(configuration_tab::StageRecycleFlowUnit, true);
    }
}

void SystemTab::SaveStageSettings(const std::shared_ptr<model::cStage>& stage) {
    if (!stage) return;
    auto number = [&](int field) { return ReadNumber(fieldText(field)); };
    // Every step on its own: a field without a number, or one out of range, leaves its member.
    auto step = [](auto&& write) {
        try {
            write();
        } catch (const std::exception&) {
        }
    };
    step([&] {
        if (auto v = number(fldVessels)) {
            const std::int16_t vessels = ToInteger16(*v);
            if (stage->Num_PVs() > vessels) stage->Num_PVs(vessels);
        }
    });
    // The back pressure as the field shows it from the stage is the stage's own, rounded for
    // showing: it leaves the stage as it is.
    step([&] {
        if (fieldText(fldBackPressure) == BackPressureShown(stage->BackPressure()->Value())) return;
        if (auto v = number(fldBackPressure)) stage->BackPressure()->Value(*v);
    });
    step([&] {
        if (auto v = number(fldFeedPressure)) stage->BoosterPump()->Pressure()->Value(*v);
    });
    stage->BoosterPumpOption(listText(configuration_tab::BoosterPumpOption));
    step([&] {
        if (auto v = number(fldRecycleFrom)) stage->RecircleFrom(ToInteger16(*v));
    });
    step([&] {
        if (auto v = number(fldRecycleRatio)) stage->RecircleRatio(*v);
    });
    step([&] {
        if (auto v = number(fldStageRecycleFlow)) stage->RecircleStream()->Flow()->Value(*v);
    });
}

}  // namespace drev::rules::form
