#pragma once
// The number fields of the "Configuration" tab, txtSysCfg(n): how each shows its value
// and which numbers it takes (read and shown through drev/storage/numbers.h).
#include <cstdint>
#include <string>

#include "drev/rules/configuration/configuration_rules.h"
#include "drev/storage/numbers.h"

namespace drev::rules::syscfg_fields {

using storage::NumberForm;
using storage::NumberRange;

// One row per field, with the form in which the tab shows the field from the case. A
// text that is no number restores the field, or writes "None" where the field's rules
// say so; the ranges that depend on the case (the pass recovery, the temperature, the
// pass recycle, the blend flow, the back pressure) are checked by the tab.
inline constexpr storage::NumberField<SysCfgField> kSysCfgFields[] = {
    {fldPermeateFlow, NumberForm::magnitude(), NumberRange::positive()},
    {fldFeedFlow, NumberForm::magnitude(), NumberRange::positive()},
    {fldRecovery, NumberForm::magnitude()},
    {fldFoulingFactor, "0.00", NumberRange::of(plant_limits::FoulingFactor)},
    {fldFeedPressure, NumberForm::magnitude()},
    {fldPassRecycle, NumberForm::magnitude()},
    {fldConcRatio, "0.0##", NumberRange::positive()},
    // The back pressure's range is the plant's in the project's pressure unit (the tab's).
    {fldBackPressure, "0.00"},
    {fldSystemRecovery, NumberForm::magnitude()},
    {fldSystemFeedFlow, NumberForm::magnitude()},
    {fldSystemPermeateFlow, NumberForm::magnitude()},
    {fldStageRecycleFlow, NumberForm::magnitude()},
    {fldRecycleRatio, NumberForm::plain(), NumberRange::positive()},
    {fldRecycleFrom, "0", NumberRange::positive()},
    {fldTemperature, "0.0"},
    {fldAdjustedPH, NumberForm::magnitude(), NumberRange::positive().atMost(14.0)},
    {fldAverageFlux, "0.00", NumberRange::positive()},
    {fldDegasification, "0.00"},
    {fldBlendFlow, NumberForm::magnitude()},
    {fldPumpEfficiency, NumberForm::plain(), NumberRange::positive().atMost(100.0)},
};

// The value as the field's row shows it.
inline std::string shownIn(SysCfgField field, double value) { return storage::ShowField(kSysCfgFields, field, value); }

// The stage a stage recycle comes from, as typed (field 23): a number beyond the pass's
// stages stands for its last stage, as when stages are removed; no number then overflows
// a stage number.
inline double RecycleSourceWithin(double typed, std::int32_t stageCount) {
    return typed > stageCount ? static_cast<double>(stageCount) : typed;
}

}  // namespace drev::rules::syscfg_fields
