#pragma once
// The derived waters of a case built from defaults: the adjusted feed and the concentrate
// of the scaling calculation, and the case's scaling choices. The case feed water and the
// feed waters themselves are built inside InitProjectFromDefaults (case_defaults.h); the
// solute list of a water comes from storage's LoadWaterComponents (water_lists.h).
#include <memory>

#include "drev/model/types.h"

namespace drev::rules {

// Scaling choices, adjusted feed and concentrate of a new case, in this order:
//   - the blend WaterFed is computed from the feed waters when it has no solutes;
//   - the adjusted feed becomes a copy of WaterFed when it has no solutes;
//   - ScalingType 2 and ScalingAcidWater true when the default scaling type is not 0,
//     else ScalingType 0 and ScalingAcidWater from the default acid-water flag;
//   - adjusted feed: pH of WaterFed, Lsi the default adjusted index, ionic strength,
//     HCO3, CO2, CO3 and TDS 0, six saturation entries appended;
//   - the concentrate becomes a copy of the adjusted feed when it has no solutes; pH,
//     Lsi, ionic strength, HCO3, CO2, CO3 and TDS 0; six saturation entries appended.
// Without a case nothing happens. A water without HCO3 or CO3 among its solutes raises
// error 9; errors reach the caller.
void InitCaseFeedWater(const std::shared_ptr<model::cDREVProjItem>& Case);

}  // namespace drev::rules
