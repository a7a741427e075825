#pragma once
// The texts the bridge writes into and reads from the engine's documents: number text,
// integer text and the identifiers of the engine's units.
#include <cstdint>
#include <string>
#include <string_view>

#include "drev/model/model.h"

namespace drev::runtime::detail {

// Number text: a blank before a value of zero and above, a minus sign otherwise, a
// point as decimal separator whatever the locale, no zero before the point below 1
// (0.85 -> " .85", -0.5 -> "-.5", 8.5 -> " 8.5", 0 -> " 0"), at most 15 significant
// digits, exponent form with "E" where plain digits cannot show the value.
std::string NumberText(double value);
// Integer text: digits with a leading minus sign when negative, no blank ("3", "-1").
std::string IntegerText(long value);

// Passes and stages are named in the engine's unit identifiers by one digit each, and
// the results are loaded back by position: both must be 1 to 9 and equal to the
// position in their collection. Raises error 9 with a text naming the pass or stage.
void CheckPassAndStageNumbers(model::cDREVSys& system);

// "P2": the beginning of the identifiers of a pass's units.
std::string PassPrefix(std::int16_t pass);
// "P1 S3": the stage at position `stage` of the pass at position `pass`.
std::string StageUnitId(std::int16_t pass, std::int16_t stage);
// "P2 pH": the pH adjustment and degasifier of a pass.
std::string PHAdjustUnitId(std::int16_t pass);

struct StageAddress {
    std::int16_t pass = 0;
    std::int16_t stage = 0;
};
// The pass and stage that a result stage identifier names. Anything but "P", one digit
// 1 to 9, " S" and one digit 1 to 9 raises error 13 with a text that quotes it.
StageAddress ReadStageUnitId(std::string_view id);
// The pass that a result pH-adjustment identifier ("P", one digit 1 to 9, " pH") names;
// anything else raises error 13.
std::int16_t ReadPHAdjustUnitId(std::string_view id);

}  // namespace drev::runtime::detail
