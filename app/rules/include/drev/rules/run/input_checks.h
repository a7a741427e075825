#pragma once
// The calculate command's check of a case before its run: values that no plant can have
// are refused with a message that names the case, the field, the value and its range, so
// that no result is calculated from them and no internal text of a later step reaches
// the user. Values that a plant can have but should not (a feed pressure above the
// element's largest, a high flux) are left to the design warnings and the flux question.
//
// Refused, in the project's units (the limits are stated in °C, gpm, psig and mg/L):
//   feed waters      a temperature outside 0 °C up to, not including, 100 °C; a pH
//                    outside 0 to 14; a share outside 0 to 1, or shares that do not add
//                    up to 1; a negative concentration, or a water above 1,000,000 mg/L
//                    in all (a TDS given alone too)
//   case             a balance chemical that is none of the configuration's
//   passes           a recovery not above 0 and below 1; a feed or permeate flow not
//                    above 0 or above 10,000,000 gpm, or a permeate flow not below the
//                    feed flow; a fouling factor not above 0 and at most 1; a negative
//                    feed pressure or one above 10,000 psig; a negative recycle; a pass
//                    without stages
//   stages           no vessel or no element; an element product that the configuration
//                    does not describe; a fouling factor, a pump efficiency not above 0
//                    and at most 1; a booster pressure, back pressure or pressure drop in
//                    the plumbing that is negative or above 10,000 psig; with a feed
//                    pressure given, a back pressure and plumbing drop that leave no
//                    pressure to drive permeate; a negative stage recycle
//   blending         a permeate blend flow not above 0 or above the flow it is taken from
// Not a finite number is outside every range.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "drev/model/types.h"

namespace drev::entry {

// What the check finds in the case: one line per value, each naming the case, where the
// value is, the field, the value and its range. Empty when the case may be calculated.
std::vector<std::string> FindImpossibleInput(const std::shared_ptr<model::cDREVProject>& project,
                                             std::int16_t caseNumber);

// Raises error 5 (invalid argument) with the lines found, under "The case cannot be
// calculated:", when there are any.
void CheckCalculationInput(const std::shared_ptr<model::cDREVProject>& project, std::int16_t caseNumber);

}  // namespace drev::entry
