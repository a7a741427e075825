#pragma once
// The scaling calculation as the entry form runs it: temperatures into °C around
// cDREVFeed::CalcScaling and back into the project's unit, and the rule that chooses
// between the Langelier index and the Stiff & Davis index of a case. Nothing here shows
// anything; failures come back through the error outputs.
#include <cstdint>
#include <memory>
#include <string>

#include "drev/model/types.h"

namespace drev::rules {

// Runs the scaling calculation of the case (cDREVFeed::CalcScaling) with a temperature
// given in temperatureUnit (TemperatureUnitCode: 1 °C, 2 °F):
//   1. the temperature and the blended feed's temperature are converted to °C; the
//      adjusted feed's and the concentrate's are converted as well, so that during the
//      run every one of the three waters holds °C with unit index 1;
//   2. CalcScaling runs with the °C temperature and the other arguments unchanged;
//   3. whatever the outcome, the three waters' temperatures come back in temperatureUnit
//      and their unit index becomes temperatureUnit. A water that the calculation did not
//      rebuild (an early error) gets its former value back exactly; no temperature is
//      converted twice.
// ErrNum and ErrText are the calculation's error outputs: the callers pass 0 and "" and
// they stay so when the calculation succeeds. A temperature unit that cannot be converted
// raises the unit conversion's error before anything changes.
void CalcScalingFor(const std::shared_ptr<model::cDREVProjItem>& item, std::int32_t mode, float temperature,
                    double pH, double target, double rmCa, double rmMg, std::int16_t temperatureUnit,
                    std::int32_t& ErrNum, std::string& ErrText, std::int16_t maxRounds, double& tol,
                    const std::string& balanceCation, const std::string& balanceAnion);

// The index rule: the case's scaling index is the LSI when the blended feed's and the
// concentrate's TDS are both below 10000 mg/L, otherwise the S&DSI. Evaluated on the
// values the case holds now.
bool UsesLangelierIndex(model::cDREVProjItem& item);
// The dosing mode for a target concentrate index: 2 (LSI) or 4 (S&DSI) by the rule.
std::int32_t TargetIndexMode(model::cDREVProjItem& item);
// The concentrate's index by the rule: its Lsi or its StiffDavis.
double ConcentrateIndex(model::cDREVProjItem& item);

}  // namespace drev::rules
