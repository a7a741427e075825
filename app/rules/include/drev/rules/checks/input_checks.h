#pragma once
// The calculate command's check of a case before its run: values that no plant can have
// are refused with a message that names the case, the field, the value and its range, so
// that no result is calculated from them and no internal text of a later step reaches
// the user. Values that a plant can have but should not (a feed pressure above the
// element's largest, a high flux) are left to the design warnings and the flux question.
//
// Refused, in the project's units (the limits are stated in °C, gpm, psig and mg/L; the
// ranges that the fields take too are the plant's, drev/base/plant_limits.h):
//   feed waters      a temperature outside 0 °C up to, not including, 100 °C; in either
//                    entry mode a pH outside 0 to 14 (both refused), a share outside 0 to
//                    1, or shares that do not add up to 1 (drev/storage/feed_shares.h, as
//                    the open holds them); a negative concentration, or a water of
//                    1,000,000 mg/L or more in all (a TDS given alone too)
//   case             a balance chemical that is none of the configuration's; no pass
//   scaling          (when a command computes the adjusted feed first) its temperature
//                    outside that of liquid water, a scaling recovery outside 0 % up to,
//                    not including, 100 %
//   passes           a recovery not above 0 % and below 100 %; a feed or permeate flow not
//                    above 0 or above 10,000,000 gpm, or a permeate flow not below the
//                    feed flow; a fouling factor not above 0 and at most 2; a negative
//                    feed pressure or one above 10,000 psig; the pass recycle switched on
//                    (the box of pass 1) with a negative flow, or one of 0, which makes no
//                    recycle (drev/runtime/network_parts.h: its flow held to what pass 2's
//                    concentrate gives; a flow that no box shows makes none and is not
//                    judged); a degasification beyond
//                    all of the carbon dioxide (100 %, or 1 atm); a pass without stages
//   stages           no vessel or no element; an element product that the configuration
//                    does not describe; a fouling factor of its elements that differs
//                    from the pass's and lies outside the range; a pump efficiency not
//                    above 0 and at most 1; a booster pressure or pressure drop in the
//                    plumbing that is negative or above 10,000 psig; a back pressure below
//                    a full vacuum (-14.7 psig) or above 10,000 psig; with a feed pressure
//                    given, a back pressure and plumbing drop that leave no pressure to
//                    drive permeate; a negative stage recycle; the stage recycle switched
//                    on without a stage that takes one (a flow above 0), or a stage taking
//                    one from a stage before the last (no source given is the last stage)
//   blending         a permeate blend flow not above 0 or not below the flow it is taken
//                    from (the flow network splits some of that flow off, not all of it)
// Not a finite number is outside every range. A value refused in several stages of a pass
// is named once, with its stages.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drev/base/plant_limits.h"
#include "drev/model/types.h"

namespace drev::rules {

// The back pressure a stage can have (from a full vacuum up), in the project's pressure
// unit: the range of the "Configuration" tab's field and of the check.
plant_limits::Span BackPressureRange(const model::cDREVProject& project);

// The headings of a refusal, above its lines.
inline constexpr const char* kCalculationRefused = "The case cannot be calculated:";
inline constexpr const char* kScalingRefused = "The scaling calculation cannot be made:";

// The scaling calculation's own inputs, where a command calculates the adjusted feed:
// the temperature it is given, in the project's unit, and the scaling recovery (a
// fraction); each only when its field holds a number. A temperature equal to the feed's
// is the feed's, named once.
struct ScalingInput {
    std::optional<double> temperature;
    std::optional<double> recovery;
};

// What the check finds in the case: one line per value, each naming the case, where the
// value is, the field, the value and its range. Empty when the case may be calculated.
// With `scaling`, the inputs of the scaling calculation that comes first are checked too.
std::vector<std::string> FindImpossibleInput(const std::shared_ptr<model::cDREVProject>& project,
                                             std::int16_t caseNumber, const ScalingInput* scaling = nullptr);

// The same for the scaling calculation alone (the "Scaling" tab's commands): the feed
// waters and the scaling inputs, with the same lines.
std::vector<std::string> FindImpossibleScalingInput(const std::shared_ptr<model::cDREVProject>& project,
                                                    std::int16_t caseNumber, const ScalingInput& scaling);

// The heading and the lines, one per line (CR LF between them).
std::string RefusalText(const char* heading, const std::vector<std::string>& lines);

// Raises error 5 (invalid argument) with the lines found, under kCalculationRefused, when
// there are any.
void CheckCalculationInput(const std::shared_ptr<model::cDREVProject>& project, std::int16_t caseNumber,
                           const ScalingInput* scaling = nullptr);

}  // namespace drev::rules
