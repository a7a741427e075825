// What a panel of the "Scaling" tab shares with the others: the project's temperature
// unit, the gate of the commands, the messages of a missing entry and of a failed
// calculation, and the fields and option buttons of the tab.
#include "drev/rules/scaling/scaling_tab_panel.h"

#include "drev/rules/form/entry_form.h"
#include "drev/rules/settings/fault_words.h"
#include "drev/rules/settings/program_state.h"
#include "drev/model/model.h"
#include "drev/storage/numbers.h"
#include "drev/rules/scaling/scaling_support.h"

namespace drev::rules::form {

using scaling_support::kField;

FormState& ScalingTabPanel::state() { return form_.state; }

std::int16_t ScalingTabPanel::temperatureUnit() const {
    if (!form_.CurrentProject) raise(err::ObjectNotSet, "The entry form has no project.", "ScalingTab");
    return form_.CurrentProject->Temperature_Unit();
}

bool ScalingTabPanel::scalingAllowed() { return form_.ScalingFeedOK && form_.currentCase()->EnterIons(); }

void ScalingTabPanel::reportMissingEntry(int field, const std::string& message) {
    state().setText(ControlId{kField, field}, "");
    prompts().message(message);
    state().setFocus(ControlId{kField, field});
}

std::string ScalingTabPanel::reportCalculationError(std::int32_t number, const std::string& text) {
    const ToldFault fault = TellCalculationFault(number, text, kScalingFailed);
    const std::string message = "Error on scaling calculation (Error #:" + std::to_string(number) + ")\r\n" + fault.message;
    prompts().message(message);
    if (fault.ofTheProgram) LogFault(fault, kScalingLogPrefix);
    return message;
}

bool ScalingTabPanel::fieldIsNumber(const ControlId& field) const {
    return storage::ReadNumber(form_.state.text(field)).has_value();
}

void ScalingTabPanel::setField(const ControlId& field, const std::string& text) { state().setText(field, text); }

bool ScalingTabPanel::optionSelected(const NamedControl& option) const { return form_.state.at(option).value != 0; }

}  // namespace drev::rules::form
