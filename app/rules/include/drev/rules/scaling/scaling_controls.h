#pragma once
// The controls of the entry form's "Scaling" tab by what they are: the one place where the
// tab's control arrays and indexes (kept by the form state and stored files) meet their
// names. Code, tests and widgets name a control from here.
#include "drev/rules/form/named_control.h"

namespace drev::entry::form::scaling_tab {

// ---- pick lists of the form's array cboPick
inline constexpr NamedControl ScalingChemical{"cboPick", 9, "cboPick_9"};   // the dosing chemical for scaling

// ---- the temperature unit caption of the operating temperature (array lblTempUnit, shared with
// the "Configuration" and "Feed" tabs)
inline constexpr NamedControl OperatingTemperatureUnit{"lblTempUnit", 0, "lblTempUnit_0"};

}  // namespace drev::entry::form::scaling_tab
