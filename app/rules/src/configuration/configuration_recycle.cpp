// Recycle and permeate blending on the tab: the pass recycle from the concentrate of pass
// 2 to the feed of pass 1 and the raw feed flow that follows it, the stage recycle,
// permeate blending, one back pressure for every stage; and the operations of the tab
// that the other parts of the form call.
#include "drev/base/number_text.h"
#include "drev/base/text.h"
#include "drev/rules/configuration/configuration_tab.h"
#include "drev/rules/settings/program_state.h"
#include "configuration_tab_support.h"

namespace drev::entry::form {

using storage::ReadNumber;
using systab::kSysCfgFields;
using systab::shownIn;

// ---------------------------------------------------------------- pass recycle

void SystemTab::UpdatePassRecycle(bool on, std::int16_t passPosition) {
    // The controls are switched before the passes are looked at, so they follow the tick even in a
    // system without passes.
    show("lblSysCfg", 8, on);
    show("lblFlowUnit", 5, on);
    show("txtSysCfg", fldPassRecycle, on);
    auto system = currentCase()->System();
    auto passes = system->Passes();
    if (passes->Count() == 0) return;
    auto first = passes->Item(1);
    // Only a call for pass 1 changes the stored recycle. For another pass just the controls are
    // switched, and the raw feed is worked out again from what pass 1 holds.
    if (passPosition == 1) {
        if (on) {
            // Option 2 is the value that the raw feed calculation below takes as a running
            // recycle.
            first->RecircOption(2);
            writeField(fldPassRecycle, shownIn(fldPassRecycle, first->SideStream()));
            // The ratio is the recycle over the feed of pass 1: a side stream of 10 in a feed of
            // 50 gives 0.2. With no feed yet the division is skipped and the earlier ratio stays.
            const double feed = first->feed_stream()->Flow()->Value();
            if (feed > 0) {
                first->Conc_Ratio(first->SideStream() / feed);
                writeField(fldConcRatio, storage::FormatByMagnitude(first->Conc_Ratio()));
            }
        } else {
            // Option, flow and ratio are cleared together, so no old recycle flow returns when the
            // box is ticked again.
            first->RecircOption(0);
            first->SideStream(0);
            first->Conc_Ratio(0);
        }
    }
    // The raw feed: pass 1's feed, with the blend of a one-pass system, less the recycle.
    const double recycle = first->RecircOption() == 2 ? first->SideStream() : 0.0;
    const double blend = system->BlendPermeate() && passes->Count() == 1 ? system->BlendPermeateFlow()->Value() : 0.0;
    // With a pass 1 feed of 100, a blend of 5 in a one-pass system and no recycle, the raw feed is
    // 105. With two passes and a recycle of 10 the blend is left out and it is 90.
    rules().SetSystemFeedFlow(first->feed_stream()->Flow()->Value() + blend - recycle);
}

// Box 0 switches the recycle from pass 2 to pass 1, and box 1 the recycle within the pass shown.
// Each branch redraws the diagram once the model is up to date.
void SystemTab::chkRecircle_Click(int Index) {
    asEdit([&] {
        const std::int16_t p = GetCurrentPassIndex();
        if (p <= 0) return;   // no pass shown: nothing to switch
        const bool ticked = form_.state.at("chkRecircle", Index).value != 0;
        if (Index == 0) {
            UpdatePassRecycle(ticked, p);
            show("CommandSetMaxPassRecycle", -1, ticked);
            // The Max button appears with the recycle but starts disabled, and it has to be
            // enabled separately.
            if (ticked) EnableMaxPassRecycle(false);
            RefreshDiagram();
        } else if (Index == 1) {
            // The switch is kept on the pass, while the flow, ratio and source are kept on the
            // stage. The stage may be null when the list names none, and ShowStageRecycle accepts
            // that.
            auto pass = currentCase()->System()->Passes()->Item(p);
            auto stage = GetCurrentStage();
            pass->StageRecirc(ticked);
            show("lblSysCfg", 25, ticked);
            show("lblFlowUnit", 6, ticked);
            show("txtSysCfg", fldStageRecycleFlow, ticked);
            ShowStageRecycle(stage, ticked);
            RefreshDiagram();
        }
    });
}

void SystemTab::CommandSetMaxPassRecycle_Click() {
    asEdit([&] {
        auto passes = currentCase()->System()->Passes();
        if (passes->Count() == 0) return;
        // The maximum is worked out first, while pass 1 still holds its old side stream.
        const double most = rules().CalcMaxPassRecycle();
        writeField(fldPassRecycle, shownIn(fldPassRecycle, most));
        // The side stream has to be stored before UpdatePassRecycle runs, because that method
        // reads it for the ratio and the raw feed.
        passes->Item(1)->SideStream(most);
        // The recycle now stands at its maximum, so the button has nothing more to offer.
        EnableMaxPassRecycle(false);
        UpdatePassRecycle(true, 1);
        RefreshDiagram();
    });
}

// ---------------------------------------------------------------- stage recycle

void SystemTab::ShowStageRecycle(const std::shared_ptr<model::cStage>& stage, bool show) {
    const std::string& none = form_.NoneText;
    // Hiding also clears: the three fields show the form's text for no value and the stage's flow,
    // ratio and source become 0. Without a stage only the fields are cleared.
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
    // Zero stands for not set, so the flow, the ratio and the source each show the form's text for
    // no value instead of 0.
    writeField(fldStageRecycleFlow, flow > 0 ? shownIn(fldStageRecycleFlow, flow) : none);
    writeField(fldRecycleRatio, stage->RecircleRatio() > 0 ? storage::FormatByMagnitude(stage->RecircleRatio()) : none);
    writeField(fldRecycleFrom, stage->RecircleFrom() > 0 ? std::to_string(stage->RecircleFrom()) : none);
}

// ---------------------------------------------------------------- permeate blending

void SystemTab::ShowBlendControls(bool shown) {
    show("chkBlendingPermeate", -1, shown);
    // The flow field and its unit need both conditions: the box is offered for this pass, and it
    // is ticked.
    const bool flow = shown && form_.state.at("chkBlendingPermeate").value != 0;
    show("txtSysCfg", fldBlendFlow, flow);
    show("lblFlowUnit", 7, flow);
}

void SystemTab::chkBlendingPermeate_Click() {
    asEdit([&] {
        FormState& state = form_.state;
        auto item = currentCase();
        auto system = item->System();
        auto passes = system->Passes();
        const auto n = passes->Count();
        const bool ticked = state.at("chkBlendingPermeate").value != 0;
        // The model changes only when the tick differs from what the system holds, so setting the
        // box to match the system does not start a new blend calculation.
        if (ticked && !system->BlendPermeate()) {
            system->BlendPermeate(true);
            auto blend = system->BlendPermeateFlow();
            // A blend flow that is still stored is used again. Only a flow of 0 is replaced by the
            // suggested tenth.
            double flow = blend->Value();
            if (flow == 0) {
                // A tenth of the water that can be blended: the system feed of one pass, the
                // permeate of the pass before the last of several.
                if (n <= 1) {
                    const auto feed = ReadNumber(fieldText(fldSystemFeedFlow));
                    // A shown system feed of 200 suggests a blend of 20, and an unreadable field
                    // counts as 0.
                    flow = (feed ? *feed : 0.0) / 10;
                } else {
                    // With three passes this is the permeate of pass 2: a flow of 80 there
                    // suggests a blend of 8.
                    flow = passes->Item(n - 1)->permeate_stream()->Flow()->Value() / 10;
                }
                // A newly suggested flow takes its unit from the case's feed flow. A stored flow
                // keeps the unit it has.
                blend->Unit(item->WaterFed()->Flow()->Unit());
                blend->Unit_Index(item->WaterFed()->Flow()->Unit_Index());
            }
            // The switch is already on in the system when the rules are asked, so a refusal has to
            // take back both the switch and the tick.
            if (!rules().SetBlendFlow(bcBlendOn, flow)) {
                // Refused (the passes could not take it): blending stays off.
                system->BlendPermeate(false);
                state.setValue(ControlId{"chkBlendingPermeate", -1}, 0);
            }
        } else if (!ticked && system->BlendPermeate()) {
            system->BlendPermeate(false);
            rules().SetBlendFlow(bcBlendOff, 0);
        }
        // Blending is offered on the last pass only, so the controls are shown when the pass in
        // view is number n.
        ShowBlendControls(GetCurrentPassIndex() == n);
        RefreshDiagram();
    });
}

// ---------------------------------------------------------------- one back pressure

bool SystemTab::AllStagesSameBackPressure(const std::shared_ptr<model::cSystemPass>& pass) {
    auto stages = pass->Stages();
    // A pass with one stage or none has nothing to differ, so it counts as having the same back
    // pressure.
    if (stages->Count() <= 1) return true;
    // Stage 1 is the reference and the values are compared exactly, so even a tiny difference
    // counts as different.
    const double reference = stages->Item(1)->BackPressure()->Value();
    for (std::int32_t s = 2, count = stages->Count(); s <= count; ++s)
        if (stages->Item(s)->BackPressure()->Value() != reference) return false;
    return true;
}

void SystemTab::chkUseSameBP_Click() {
    asEdit([&] {
        if (entry::state().CurCase <= 0) return;
        // Unticking only drops the rule. The stages keep the pressures they have and can be
        // changed one by one from then on.
        if (form_.state.at("chkUseSameBP").value == 0) {
            SameBackPressure = false;
            return;
        }
        const auto value = ReadNumber(fieldText(fldBackPressure));
        // An empty or unreadable field counts as 0, and that 0 is written to the stages.
        const double pressure = value ? *value : 0.0;
        const std::int16_t p = GetCurrentPassIndex();
        // Each stage of the pass shown gets the one pressure, the first included. Without a pass
        // in view only the flag below is set.
        if (p > 0) {
            auto stages = currentCase()->System()->Passes()->Item(p)->Stages();
            for (std::int32_t s = 1, count = stages->Count(); s <= count; ++s)
                stages->Item(s)->BackPressure()->Value(pressure);
        }
        SameBackPressure = true;
    });
}

void SystemTab::chkUseSameEle_Click() {
    asEdit([&] { rules().UseSameElementClicked(UseSameElementChecked()); });
}

// ---------------------------------------------------------------- for the other parts

bool SystemTab::SetPassFlowSpec(std::int32_t passNumber, double value, PassFlowQuantity quantity) {
    // A command run by asEdit returns nothing, so the answer of the rules is carried out through
    // this variable. It stays false if the rules refuse.
    bool accepted = false;
    asEdit([&] { accepted = rules().SetPassFlowSpec(passNumber, value, quantity); });
    return accepted;
}

void SystemTab::SetStageCount(int n) {
    asEdit([&] { rules().SetStageCount(static_cast<std::int16_t>(n)); });
}

void SystemTab::SetPassCount(std::int16_t n) {
    asEdit([&] { rules().SetPassCount(n); });
}

// This call opens no edit of its own, so a caller that wants the change reported has to make it
// inside asEdit.
void SystemTab::UpdatePassFlux(const std::shared_ptr<model::cSystemPass>& Pass, bool RecalcArea) {
    rules().UpdatePassFlux(Pass, RecalcArea);
}

void SystemTab::ApplyNumberOfPasses(const std::shared_ptr<model::cDREVSys>& System) {
    asEdit([&] {
        SystemTabRules& tab = rules();
        // A system without passes takes the pass of a new case as its pattern.
        if (System && System->Passes()->Count() == 0 &&
            (!tab.DefaultSystem || tab.DefaultSystem->Passes()->Count() == 0)) {
            // A failed build leaves the earlier default, and the call below goes ahead with it.
            if (auto built = BuildDefaultSystem()) tab.DefaultSystem = built;
        }
        const auto shown = ReadNumber(fieldText(fldMaxPasses));
        // The number of passes comes from the field, not from the system. An unreadable field asks
        // for one pass.
        tab.ApplyNumberOfPasses(System, shown ? ToInteger32(*shown) : 1);
    });
}

void SystemTab::ApplyPassesIfSystemPass() {
    // The passes are applied only while the box for changing the configuration is ticked.
    if (ChangeConfigurationChecked()) ApplyNumberOfPasses(currentCase()->System());
}

}  // namespace drev::entry::form
