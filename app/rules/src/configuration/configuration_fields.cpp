// The fields of the tab checked and written into the case when they lose the focus: each
// field goes to the rule of its panel, the operating temperature is the tab's. The
// panels' fields: the pass fields (flows, recovery, flux, pass count, fouling factor,
// pass recycle, concentration ratio; passes_panel.cpp), the stage, vessel and
// pump-efficiency fields (stages_and_vessels_panel.cpp), the stage
// recycle and blend fields (recycle_panel.cpp), the side-feed fields
// (side_feed_panel.cpp), the feed pressure (pump_and_options_panel.cpp).
#include <cmath>

#include "drev/base/constants.h"
#include "drev/base/number_text.h"
#include "drev/base/text.h"
#include "drev/rules/form/pick_list_choice.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/configuration/configuration_tab.h"
#include "drev/rules/diagram/flow_diagram.h"
#include "drev/rules/feed/feed_tab.h"
#include "drev/rules/checks/design_checks.h"
#include "drev/rules/checks/pass_flux.h"
#include "drev/rules/form/scaling_controls.h"
#include "drev/rules/scaling/scaling_tab.h"
#include "drev/rules/settings/program_state.h"
#include "drev/storage/units.h"
#include "drev/rules/configuration/configuration_tab_support.h"

namespace drev::rules::form {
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
            leave = passes_.passFieldLeft(Index);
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

// ---------------------------------------------------------------- operating temperature

void SystemTab::temperatureLeft() {
    auto item = currentCase();
    FormState& state = form_.state;
    // The case's temperature: its adjusted feed's once the feed chemistry is ready, else its feed's.
    auto showCaseTemperature = [&] {
        const double shown = form_.ScalingFeedOK ? item->Fed_Adjusted()->Temperature()->Value()
                                                 : item->WaterFed()->Temperature()->Value();
        writeField(fldTemperature, shownIn(fldTemperature, shown));
    };
    const auto value = ReadNumber(fieldText(fldTemperature));
    if (!value) {
        showCaseTemperature();
        return;
    }
    double temperature = *value;
    bool ok = true;
    const std::string code =
        CheckFeedTemperature(temperature, static_cast<std::int16_t>(form_.CurrentProject->Temperature_Unit()), ok);
    if (!code.empty() && ok) prompts().message(code, MsgButtons::OK, MsgIcon::None, kTemperatureWarningTitle);
    if (!code.empty() && !ok) {
        // Refused, nothing stored: the field shows the case's temperature again (the
        // "Scaling" tab's field holds another case's or the form's until shown for this one).
        prompts().message(code, MsgButtons::OK, MsgIcon::None, kWrongTemperatureTitle);
        showCaseTemperature();
        return;
    }
    form_.feed().WarnMultiFeedTemperature(temperature, true);
    if (!form_.ScalingFeedOK) return;

    const auto entered = ReadNumber(fieldText(fldTemperature));
    item->Fed_Adjusted()->Temperature()->Value(entered ? *entered : temperature);
    const std::string shown = shownIn(fldTemperature, item->Fed_Adjusted()->Temperature()->Value());
    writeField(fldTemperature, shown);
    state.setText(scaling_tab::ScalingTemperature, shown);
    // The calculation below reads the "Scaling" tab's fields: until the tab was shown for
    // this case they hold another case's values or the form's defaults (50 % recovery).
    if (!form_.scaling().fields().HoldValuesOf(item)) form_.scaling().ShowCaseValues(item);

    if (item->ScalingRecovery() <= 0) {
        const auto recovery = storage::ReadEntry(state.text(scaling_tab::ScalingRecovery),
                                                 systab::NumberRange::positive().below(
                                                     plant_limits::ScalingRecoveryPercent.highest));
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
    int button = scaling_tab::ScaleCalculationButton.index;
    if (item->ScalingType() == 1) {
        option = 1;
        button = scaling_tab::DoseToPHButton.index;
    } else if (item->ScalingType() == 2) {
        option = 2;
    }
    if (state.at(scaling_tab::ScalingOptions[option]).value != 0) {
        form_.scaling().cmdCalScale_Click(button);
    } else {
        state.setValue(scaling_tab::ScalingOptions[option], 1);
    }
    form_.ScalingShown = true;
}

}  // namespace drev::rules::form
