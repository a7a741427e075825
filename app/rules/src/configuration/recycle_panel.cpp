// Recycle and permeate blending on the tab: the pass recycle from the concentrate of pass
// 2 to the feed of pass 1 and the raw feed flow that follows it, the stage recycle and its
// fields, permeate blending and its flow.
#include "drev/rules/configuration/recycle_panel.h"

#include "drev/base/number_text.h"
#include "drev/base/text.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/configuration/configuration_tab.h"
#include "drev/rules/configuration/stages.h"
#include "drev/rules/diagram/flow_diagram.h"
#include "drev/rules/form/entry_form.h"
#include "drev/rules/settings/program_state.h"
#include "drev/rules/configuration/configuration_tab_support.h"
#include "drev/rules/configuration/passes.h"
#include "drev/runtime/network_parts.h"

namespace drev::rules::form {

using storage::ReadNumber;
using systab::kSysCfgFields;
using systab::shownIn;

RecyclePanel::RecyclePanel(SystemTab& tab, frmEntry& form) : SystemTabPanel(tab, form) {}

void RecyclePanel::routeEvents() {
    form_.onClick("chkRecircle", [this](int index) { chkRecircle_Click(index); });
    form_.onClick("CommandSetMaxPassRecycle", [this](int) { CommandSetMaxPassRecycle_Click(); });
    form_.onClick("chkBlendingPermeate", [this](int) { chkBlendingPermeate_Click(); });
}

// ---------------------------------------------------------------- pass recycle

void RecyclePanel::UpdatePassRecycle(bool on, std::int16_t passPosition) {
    auto passes = currentCase()->System()->Passes();
    if (passPosition == 1 && passes->Count() > 0) {
        auto first = passes->Item(1);
        if (on) {
            first->RecircOption(runtime::PassRecycleSwitchedOn);
            rules().UpdatePassRecycleRatio();
        } else {
            first->RecircOption(0);
            first->SideStream(0);
            first->Conc_Ratio(0);
        }
    }
    ShowPassRecycle(on, passPosition);
}

void RecyclePanel::ShowPassRecycle(bool on, std::int16_t passPosition) {
    show(configuration_tab::PassRecycleCaption, on);
    show(configuration_tab::PassRecycleFlowUnit, on);
    show("txtSysCfg", fldPassRecycle, on);
    auto system = currentCase()->System();
    auto passes = system->Passes();
    if (passes->Count() == 0) return;
    auto first = passes->Item(1);
    // While its box is ticked, the recycle flow and its ratio to pass 1's feed show the
    // numbers the case holds, 0 as well ("None" is the text of a recycle switched off),
    // whether the box was just ticked or the case is shown again.
    if (passPosition == 1 && on) {
        writeField(fldPassRecycle, shownIn(fldPassRecycle, ShownPassRecycle(*system, first)));
        writeField(fldConcRatio, shownIn(fldConcRatio, first->Conc_Ratio()));
    }
    // The raw feed: pass 1's feed, with the blend of a one-pass system, less the recycle.
    rules().SetSystemFeedFlow(runtime::RawFeedFlow(*system));
}

void RecyclePanel::chkRecircle_Click(int Index) {
    asEdit([&] {
        const std::int16_t p = GetCurrentPassIndex();
        if (p <= 0) return;   // no pass shown: nothing to switch
        const bool ticked = form_.state.at("chkRecircle", Index).value != 0;
        if (Index == 0) {
            // The box set by showing a pass finds the case as it shows it: the click then
            // only shows (a user's click always changes the recycle of pass 1).
            auto passes = currentCase()->System()->Passes();
            const bool holds = passes->Count() > 0 && runtime::PassRecycleSwitchedOnIn(*currentCase()->System()) == ticked;
            if (holds) {
                ShowPassRecycle(ticked, p);
            } else {
                UpdatePassRecycle(ticked, p);
            }
            show("CommandSetMaxPassRecycle", -1, ticked);
            if (ticked) EnableMaxPassRecycle(false);
            RefreshDiagram();
        } else if (Index == 1) {
            auto pass = currentCase()->System()->Passes()->Item(p);
            auto stage = GetCurrentStage();
            // The box set as the pass's recycles leave it (showing a pass or a stage) only
            // shows: the switch takes the state its recycles give it, and no stage's recycle
            // changes. A user's click switches the pass's stage recycle on, or off with the
            // recycle of every stage of the pass (the switch is the pass's).
            const bool shown = StageRecycleOn(*pass) == ticked;
            pass->StageRecirc(ticked);
            show(configuration_tab::StageRecycleFlowCaption, ticked);
            show(configuration_tab::StageRecycleFlowUnit, ticked);
            show("txtSysCfg", fldStageRecycleFlow, ticked);
            if (ticked) {
                ShowStageRecycle(stage, true);
            } else if (!shown) {
                for (const auto& each : *pass->Stages()) ShowStageRecycle(each, false);
            }
            RefreshDiagram();
        }
    });
}

void RecyclePanel::CommandSetMaxPassRecycle_Click() {
    asEdit([&] {
        auto passes = currentCase()->System()->Passes();
        if (passes->Count() == 0) return;
        const double most = rules().CalcMaxPassRecycle();
        writeField(fldPassRecycle, shownIn(fldPassRecycle, most));
        passes->Item(1)->SideStream(most);
        EnableMaxPassRecycle(false);
        UpdatePassRecycle(true, 1);
        RefreshDiagram();
    });
}

// ---------------------------------------------------------------- stage recycle

void RecyclePanel::ShowStageRecycle(const std::shared_ptr<model::cStage>& stage, bool show) {
    const std::string& none = form_.NoneText;
    if (!show) {
        for (int field : {fldStageRecycleFlow, fldRecycleRatio, fldRecycleFrom}) writeField(field, none);
        if (stage) {
            stage->RecircleStream()->Flow()->Value(0);
            stage->RecircleRatio(0);
            stage->RecircleFrom(0);
        }
        return;
    }
    if (!stage) return;
    const double flow = stage->RecircleStream()->Flow()->Value();
    writeField(fldStageRecycleFlow, flow > 0 ? shownIn(fldStageRecycleFlow, flow) : none);
    writeField(fldRecycleRatio, stage->RecircleRatio() > 0 ? storage::FormatByMagnitude(stage->RecircleRatio()) : none);
    writeField(fldRecycleFrom, stage->RecircleFrom() > 0 ? std::to_string(stage->RecircleFrom()) : none);
}

bool RecyclePanel::stageRecycleLeft(const std::shared_ptr<model::cSystemPass>& pass, std::int16_t p, std::int16_t s) {
    auto stage = pass->Stages()->Item(s);
    const auto value = ReadNumber(fieldText(fldStageRecycleFlow));
    auto clear = [&] {
        for (int field : {fldStageRecycleFlow, fldRecycleRatio, fldRecycleFrom}) writeField(field, form_.NoneText);
    };
    bool leave = true;
    if (!value) {
        stage->RecircleStream()->Flow()->Value(0);
        clear();
    } else if (*value > 0) {
        stage->RecircleStream()->Flow()->Value(*value);
        const auto count = static_cast<std::int16_t>(pass->Stages()->Count());
        const auto from = ReadNumber(fieldText(fldRecycleFrom));
        if (!from || *from < count) {
            writeField(fldRecycleFrom, std::to_string(count));
            stage->RecircleFrom(count);
        }
        if (!ReadNumber(fieldText(fldRecycleRatio))) {
            const double factor = ToSingle(rules().CalcRecycleFactor());
            if (factor > 0) {
                writeField(fldRecycleRatio, storage::FormatByMagnitude(factor));
                stage->RecircleRatio(factor);
            }
        }
    } else if (*value == 0) {
        stage->RecircleStream()->Flow()->Value(0);
        clear();
        stage->RecircleFrom(0);
        stage->RecircleRatio(0);
    } else {
        prompts().message(kNegativeStageRecycleText);
        leave = false;
    }
    // The pass's stage recycle as the diagram draws it (all its stages' that take one).
    const double recorded = form_.diagram().RecordedStageRecycleFlow(p);
    const double now = runtime::StageRecycleFlow(*pass);
    if (now != recorded) {
        if (recorded > 0 && now > 0) {
            form_.diagram().LayoutDiagram();
        } else {
            RefreshDiagram();
        }
    }
    return leave;
}

// ---------------------------------------------------------------- permeate blending

void RecyclePanel::ShowBlendControls(bool shown) {
    show("chkBlendingPermeate", -1, shown);
    const bool flow = shown && form_.state.at("chkBlendingPermeate").value != 0;
    show("txtSysCfg", fldBlendFlow, flow);
    show(configuration_tab::BlendFlowUnit, flow);
}

void RecyclePanel::chkBlendingPermeate_Click() {
    asEdit([&] {
        FormState& state = form_.state;
        auto item = currentCase();
        auto system = item->System();
        auto passes = system->Passes();
        const auto n = passes->Count();
        const bool ticked = state.at("chkBlendingPermeate").value != 0;
        if (ticked && !system->BlendPermeate()) {
            system->BlendPermeate(true);
            auto blend = system->BlendPermeateFlow();
            double flow = blend->Value();
            if (flow == 0) {
                // A tenth of the water that can be blended: the system feed of one pass, the
                // permeate of the pass before the last of several.
                if (n <= 1) {
                    const auto feed = ReadNumber(fieldText(fldSystemFeedFlow));
                    flow = (feed ? *feed : 0.0) / 10;
                } else {
                    flow = passes->Item(n - 1)->permeate_stream()->Flow()->Value() / 10;
                }
                blend->Unit(item->WaterFed()->Flow()->Unit());
                blend->Unit_Index(item->WaterFed()->Flow()->Unit_Index());
            }
            if (!rules().SetBlendFlow(bcBlendOn, flow)) {
                // Refused (the passes could not take it): blending stays off.
                system->BlendPermeate(false);
                state.setValue(ControlId{"chkBlendingPermeate", -1}, 0);
            }
        } else if (!ticked && system->BlendPermeate()) {
            system->BlendPermeate(false);
            rules().SetBlendFlow(bcBlendOff, 0);
        }
        ShowBlendControls(GetCurrentPassIndex() == n);
        RefreshDiagram();
    });
}

void RecyclePanel::blendFlowLeft() {
    auto system = currentCase()->System();
    const auto value = ReadNumber(fieldText(fldBlendFlow));
    if (!value || ToSingle(*value) <= 0) {
        form_.state.setValue(ControlId{"chkBlendingPermeate", -1}, 0);
        return;
    }
    const double blend = *value;
    auto passes = system->Passes();
    const auto n = passes->Count();
    bool over = false;
    if (n > 1) {
        over = blend > passes->Item(n - 1)->permeate_stream()->Flow()->Value();
        if (over) prompts().message(kBlendAbovePermeateText, MsgButtons::OKCancel, MsgIcon::None, kOverBlendingTitle);
    } else {
        const auto feed = ReadNumber(fieldText(fldSystemFeedFlow));
        over = blend > (feed ? *feed : 0.0);
        if (over) prompts().message(kBlendAboveFeedText, MsgButtons::OKCancel, MsgIcon::None, kOverBlendingTitle);
    }
    rules().SetBlendFlow(bcBlendFlowChanged, over ? system->BlendPermeateFlow()->Value() : blend);
    RefreshDiagram();
}

}  // namespace drev::rules::form
