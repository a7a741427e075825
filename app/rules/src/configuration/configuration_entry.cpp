// Typing into the tab's fields, giving them the focus and pressing Enter: the changed
// flag, the entry orders of the pass flows and the quick check of Enter.
#include "drev/base/number_text.h"
#include "drev/base/text.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/configuration/configuration_tab.h"
#include "drev/rules/settings/program_state.h"
#include "drev/rules/configuration/configuration_tab_support.h"

namespace drev::rules::form {
namespace {

using storage::ReadNumber;

// Fields whose number never marks the project changed: the display fields and the
// recycle source (written on Enter, marked when it is left).
bool marksChanged(int index) {
    switch (index) {
    case fldMaxPasses:
    case fldStageElements:
    case fldSystemRecovery:
    case fldSystemFeedFlow:
    case fldSystemPermeateFlow:
    case fldStageCount:
    case fldRecycleFrom:
        return false;
    default:
        return true;
    }
}

}  // namespace

void SystemTab::txtSysCfg_Change(int Index) {
    FormState& state = form_.state;
    const std::string& text = fieldText(Index);
    const auto value = ReadNumber(text);

    if (Index == fldPassCount && value) {
        // Every step on its own: a count that does not convert is skipped.
        try {
            const std::int16_t n = ToInteger16(*value);
            if (n > 1) {
                if (GetCurrentPassIndex() == 1) show(configuration_tab::PassRecycleBox, true);
                const auto most = ReadNumber(fieldText(fldMaxPasses));
                if (most && n > ToInteger16(*most)) {
                    writeField(fldPassCount, fieldText(fldMaxPasses));
                    return;   // the capped count has been applied by its own change
                }
            } else {
                show(configuration_tab::PassRecycleBox, false);
            }
            asEdit([&] {
                if (const auto shown = ReadNumber(fieldText(fldPassCount))) SetPassCount(ToInteger16(*shown));
            });
        } catch (const std::exception&) {
        }
    }

    // What the user types marks the project changed; what the program writes does not.
    const bool typed = ruleWrites_ == 0 && state.focus() == ControlId{"txtSysCfg", Index};
    if (typed && value && marksChanged(Index)) DesignChanged(*currentCase());
}

void SystemTab::txtSysCfg_GotFocus(int Index) {
    // The widget selects the whole text; the pass flow fields move in the entry orders.
    if (Index == fldPermeateFlow || Index == fldAverageFlux || Index == fldFeedFlow || Index == fldRecovery)
        rules().PassFlowFieldFocused(Index);
}

void SystemTab::txtSysCfg_KeyPress(int Index, int& KeyAscii) {
    if (KeyAscii != 13) return;
    bool moveOn = true;
    asEdit([&] { moveOn = enterPressed(Index); });
    if (!moveOn) KeyAscii = 0;
}

// Enter: a quick check; false keeps the focus in the field.
bool SystemTab::enterPressed(int index) {
    // Enter in a field as it was shown only moves on.
    if (form_.LeftAsShown(ControlId{"txtSysCfg", index})) return true;
    const auto value = ReadNumber(fieldText(index));
    const std::int16_t p = GetCurrentPassIndex();
    const std::int16_t s = GetCurrentStageIndex();
    auto stageShown = [&]() -> std::shared_ptr<model::cStage> {
        if (p <= 0 || s <= 0) return nullptr;
        return currentCase()->System()->Passes()->Item(p)->Stages()->Item(s);
    };

    if (!value) {
        auto stage = stageShown();
        if (stage && index == fldFeedPressure) stage->BoosterPump()->Pressure()->Value(0);
        if (stage && index == fldBackPressure) stage->BackPressure()->Value(0);
        return true;
    }

    switch (index) {
    case fldPermeateFlow:
    case fldFeedFlow:
    case fldRecovery: {
        if (p <= 0) return true;
        auto pass = currentCase()->System()->Passes()->Item(p);
        bool accepted = false;
        if (index == fldRecovery) {
            if (passes_.IsPassEntryOutOfRange(p)) {
                prompts().message(kRecoveryRangeText);
            } else {
                accepted = rules().SetPassFlowSpec(p, *value / 100, pfRecovery);
            }
        } else if (*value <= 0) {
            prompts().message(index == fldPermeateFlow ? kPermeateFlowPositiveText : kFeedFlowPositiveText);
        } else {
            accepted = rules().SetPassFlowSpec(p, *value, index == fldPermeateFlow ? pfPermeateFlow : pfFeedFlow);
        }
        if (!accepted) {
            passes_.restorePassFlow(index, pass);
            return false;
        }
        // Leaving the field next does not apply the value a second time, now rounded.
        form_.ShownAsApplied(ControlId{"txtSysCfg", index});
        return true;
    }
    case fldConcRatio:
        if (p > 0) currentCase()->System()->Passes()->Item(p)->Conc_Ratio(*value);
        return true;
    case fldVessels:
    case fldElementsPerVessel:
        if (ToInteger32(*value) < 1) {
            prompts().message(index == fldVessels ? kVesselCountText : kElementCountText);
            writeField(index, "1");
            return false;
        }
        return true;
    case fldRecycleRatio:
        if (auto stage = stageShown()) stage->RecircleRatio(*value);
        return true;
    case fldRecycleFrom:
        if (auto stage = stageShown()) {
            const auto count = currentCase()->System()->Passes()->Item(p)->Stages()->Count();
            const double from = syscfg_fields::RecycleSourceWithin(*value, count);
            if (from != *value) writeField(index, std::to_string(count));
            stage->RecircleFrom(ToInteger16(from));
        }
        return true;
    default:
        return true;
    }
}

}  // namespace drev::rules::form
