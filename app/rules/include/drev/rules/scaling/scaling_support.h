#pragma once
// The number fields of the "Scaling" tab, txtScale(n): how each shows its value and which
// numbers it takes (read and shown through drev/storage/numbers.h).
#include <string>

#include "drev/rules/form/scaling_controls.h"
#include "drev/storage/numbers.h"

namespace drev::rules::form::scaling_support {

// The tab's text fields, txtScale(0) to txtScale(n), as an array.
constexpr const char* kField = "txtScale";

// One row per field. A text that is no number is left as typed and nothing is stored (a
// calculation that needs it asks for it); a number out of range gets the tab's message
// and the stored or default value back. The temperature's range is the unit's
// (CheckFeedTemperature).
inline constexpr storage::NumberField<NamedControl> kScalingFields[] = {
    {scaling_tab::AdjustedPH, "0.0#", storage::NumberRange::between(0.0, 14.0)},
    {scaling_tab::ScalingTemperature, "0.0"},
    // A recovery of 0 is refused as well: no pass runs at it, and a case that held it
    // would take another recovery the next time it is opened.
    {scaling_tab::ScalingRecovery, storage::NumberForm::magnitude(),
     storage::NumberRange::positive().below(plant_limits::ScalingRecoveryPercent.highest)},
    {scaling_tab::TargetIndex, "0.000"},
    {scaling_tab::MagnesiumLeakage, storage::NumberForm::plain(), storage::NumberRange::atLeast(0.0)},
    {scaling_tab::CalciumLeakage, storage::NumberForm::plain(), storage::NumberRange::positive()},
};

// The value as the field's row shows it.
inline std::string shownIn(const NamedControl& field, double value) {
    return storage::ShowField(kScalingFields, field, value);
}

}  // namespace drev::rules::form::scaling_support
