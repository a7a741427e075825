// The fields of the tab checked and written into the case when they lose the focus: the
// pass fields (flows, recovery, flux, pass count, fouling factor, pass recycle,
// concentration ratio) and the operating temperature. The other fields are the panels':
// the stage, vessel and pump-efficiency fields (stages_and_vessels_panel.cpp), the stage
// recycle and blend fields (recycle_panel.cpp), the side-feed fields
// (side_feed_panel.cpp), the feed pressure (pump_and_options_panel.cpp).
#include <cmath>

#include "drev/base/constants.h"
#include "drev/base/number_text.h"
#include "drev/base/text.h"
#include "drev/rules/case/case_editing.h"
#include "drev/rules/configuration/configuration_controls.h"
#include "drev/rules/configuration/configuration_tab.h"
#include "drev/rules/diagram/flow_diagram.h"
#include "drev/rules/feed/feed_tab.h"
#include "drev/rules/run/design_checks.h"
#include "drev/rules/run/pass_flux.h"
#include "drev/rules/scaling/scaling_tab.h"
#include "drev/rules/settings/program_state.h"
#include "drev/storage/units.h"
#include "configuration_tab_support.h"

namespace drev::entry::form {
namespace {

using storage::ReadNumber;
using systab::kSysCfgFields;
using systab::shownIn;

}  // namespace

bool SystemTab::txtSysCfg_LostFocus(int Index) {
    bool leave = true;
    asEdit([&] {
        switch (Index) {
        case fldPermeateFlow:
        case fldFeedFlow:
        case fldRecovery:
        case fldPassCount:
        case fldFoulingFactor:
        case fldPassRecycle:
        case fldConcRatio:
        case fldAverageFlux:
            leave = passFieldLeft(Index);
            break;
        case fldFeedPressure:
        case fldBackPressure:
        case fldVessels:
        case fldElementsPerVessel:
        case fldStageRecycleFlow:
        case fldRecycleRatio:
        case fldRecycleFrom:
        case fldPumpEfficiency:
            leave = stagesAndVessels_.stageFieldLeft(Index);
            break;
        case fldTemperature:
        case fldAdjustedPH:
        case fldDegasification:
        case fldBlendFlow:
            leave = sideFeed_.sideFeedFieldLeft(Index);
            break;
        default:
            break;
        }
    });
    return leave;
}

void SystemTab::restorePassFlow(int index, const std::shared_ptr<model::cSystemPass>& pass) {
    switch (index) {
    case fldPermeateFlow:
        writeField(index, shownIn(fldPermeateFlow, pass->permeate_stream()->Flow()->Value()));
        break;
    case fldFeedFlow:
        writeField(index, shownIn(fldFeedFlow, pass->feed_stream()->Flow()->Value()));
        break;
    case fldRecovery:
        writeField(index, shownIn(fldRecovery, pass->Recovery() * 100));
        break;
    case fldAverageFlux: {
        std::string unit;
        const auto unitSet = static_cast<std::int16_t>(form_.CurrentProject->Unit()->ID());
        // Put back by its size.
        writeField(index, storage::FormatByMagnitude(CalcAverageFlux(unitSet, pass->permeate_stream()->Flow()->Value(),
                                                                     pass->TotalArea()->Value(), unit)));
        break;
    }
    default:
        break;
    }
}

// ---------------------------------------------------------------- pass fields

bool SystemTab::passFieldLeft(int index) {
    const std::string text = trim(fieldText(index));
    const auto value = ReadNumber(text);
    auto system = currentCase()->System();

    if (index == fldPassCount) {
        if (!value) return true;
        const std::int16_t n = ToInteger16(*value);
        if (system->Passes()->Count() != n) SetPassCount(n);
        return true;
    }

    const std::int16_t p = GetCurrentPassIndex();
    if (p <= 0) return true;   // no pass shown: nothing to check against
    auto pass = system->Passes()->Item(p);

    switch (index) {
    case fldPermeateFlow:
    case fldFeedFlow: {
        const auto flow = storage::ReadField(kSysCfgFields, static_cast<SysCfgField>(index), text);
        if (!flow.isNumber()) {
            restorePassFlow(index, pass);
        } else if (!flow.accepted()) {
            prompts().message(index == fldPermeateFlow ? kPermeateFlowPositiveText : kFeedFlowPositiveText);
            restorePassFlow(index, pass);
        } else if (!rules().SetPassFlowSpec(p, flow.value, index == fldPermeateFlow ? pfPermeateFlow : pfFeedFlow)) {
            restorePassFlow(index, pass);
        }
        break;
    }
    case fldRecovery: {
        if (!value) {
            restorePassFlow(index, pass);
        } else if (IsPassEntryOutOfRange(p)) {
            prompts().message(kRecoveryRangeText);
            restorePassFlow(index, pass);
        } else if (!rules().SetPassFlowSpec(p, *value / 100, pfRecovery)) {
            restorePassFlow(index, pass);
        }
        break;
    }
    case fldAverageFlux: {
        UpdatePassTotalArea(pass, static_cast<std::int16_t>(form_.CurrentProject->Unit()->ID()));
        if (!value || !rules().ApplyPassFlux(p, *value)) restorePassFlow(index, pass);
        break;
    }
    case fldFoulingFactor:
        if (const auto factor = storage::ReadField(kSysCfgFields, fldFoulingFactor, text); factor.accepted()) {
            SystemTabRules::SetPassFoulingFactor(pass, factor.value);
        } else {
            writeField(index, storage::ShowPlainNumber(pass->fouling_factor()));
        }
        break;
    case fldPassRecycle: {
        if (!value) {
            if (!text.empty()) writeField(index, storage::ShowPlainNumber(pass->SideStream()));
            RefreshDiagram();
            break;
        }
        const double most = rules().CalcMaxPassRecycle();
        double recycle = *value;
        if (recycle <= most) {
            EnableMaxPassRecycle(true);
        } else {
            recycle = most;
            writeField(index, shownIn(fldPassRecycle, most));
            EnableMaxPassRecycle(false);
        }
        pass->SideStream(recycle);
        if (recycle <= 0) {
            pass->RecircOption(0);
            if (p == 1) form_.state.setValue(ControlId{"chkRecircle", 0}, 0);
            recycle_.UpdatePassRecycle(false, p);
        } else {
            pass->RecircOption(2);
            if (p == 1) form_.state.setValue(ControlId{"chkRecircle", 0}, 1);
            recycle_.UpdatePassRecycle(true, p);
        }
        const double feed = pass->feed_stream()->Flow()->Value();
        if (p == 1 && feed > 0) {
            pass->Conc_Ratio(pass->SideStream() / feed);
            writeField(fldConcRatio, storage::FormatByMagnitude(pass->Conc_Ratio()));
        }
        RefreshDiagram();
        break;
    }
    case fldConcRatio:
        if (const auto ratio = storage::ReadField(kSysCfgFields, fldConcRatio, text); ratio.accepted()) {
            if (pass->Conc_Ratio() != ratio.value) pass->Conc_Ratio(ratio.value);
        } else {
            writeField(index, form_.NoneText);
            pass->Conc_Ratio(0);
        }
        break;
    default:
        break;
    }
    return true;
}

// ---------------------------------------------------------------- operating temperature

void SystemTab::temperatureLeft() {
    auto item = currentCase();
    FormState& state = form_.state;
    const auto value = ReadNumber(fieldText(fldTemperature));
    if (!value) {
        const double shown = form_.ScalingFeedOK ? item->Fed_Adjusted()->Temperature()->Value()
                                                 : item->WaterFed()->Temperature()->Value();
        writeField(fldTemperature, shownIn(fldTemperature, shown));
        return;
    }
    double temperature = *value;
    bool ok = true;
    const std::string code =
        CheckFeedTemperature(temperature, static_cast<std::int16_t>(form_.CurrentProject->Temperature_Unit()), ok);
    if (!code.empty() && ok) prompts().message(code, MsgButtons::OK, MsgIcon::None, kTemperatureWarningTitle);
    if (!code.empty() && !ok) {
        prompts().message(code, MsgButtons::OK, MsgIcon::None, kWrongTemperatureTitle);
        writeField(fldTemperature, state.text("txtScale", 1));
        return;
    }
    form_.feed().WarnMultiFeedTemperature(temperature, true);
    if (!form_.ScalingFeedOK) return;

    const auto entered = ReadNumber(fieldText(fldTemperature));
    item->Fed_Adjusted()->Temperature()->Value(entered ? *entered : temperature);
    const std::string shown = shownIn(fldTemperature, item->Fed_Adjusted()->Temperature()->Value());
    writeField(fldTemperature, shown);
    state.setText("txtScale", 1, shown);

    if (item->ScalingRecovery() <= 0) {
        const auto recovery =
            storage::ReadEntry(state.text("txtScale", 3), systab::NumberRange::positive().atMost(100.0));
        if (recovery.accepted()) {
            item->ScalingRecovery(recovery.value / 100);
        } else {
            state.setValue(ControlId{"SSTab1", -1}, TabScaling);
            prompts().message(kEnterScalingRecoveryText, MsgButtons::OK, MsgIcon::None, kEnterScalingRecoveryTitle);
            return;
        }
    }
    // The scaling calculation again, through the option of the case's scaling type.
    int option = 0;
    int button = 2;
    if (item->ScalingType() == 1) {
        option = 1;
        button = 0;
    } else if (item->ScalingType() == 2) {
        option = 2;
    }
    if (state.at("optScaleCal", option).value != 0) {
        form_.scaling().cmdCalScale_Click(button);
    } else {
        state.setValue(ControlId{"optScaleCal", option}, 1);
    }
    form_.ScalingShown = true;
}

}  // namespace drev::entry::form
