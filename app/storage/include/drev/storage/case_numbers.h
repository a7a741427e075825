#pragma once
// The numbers of a project's cases ("Case Number"): the one range the open keeps and the
// one rule by which a case joining the project is numbered, for the open of a project
// file, the add command of the entry form (with or without the water data) and the case
// built from the defaults (a new project, a project opened without a case).
//
// A case number is a whole number from 1 to 32767 (the file's Case_Num is a 16-bit whole
// number), each case a number of its own: the open refuses any other, so a case numbered
// by NewCaseNumber never makes the program write a file that it refuses.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "drev/model/model.h"

namespace drev::storage {

inline constexpr std::int32_t LeastCaseNumber = 1;
inline constexpr std::int32_t LargestCaseNumber = std::numeric_limits<std::int16_t>::max();

// Whether `number` is a number a case may have.
inline bool CaseNumberInRange(double number) { return number >= LeastCaseNumber && number <= LargestCaseNumber; }

// Why a project whose every case number is taken takes no further case.
inline constexpr const char* NoCaseNumberLeftText =
    "Every case number from 1 to 32767 is in use: the project can take no further case.\r\n\r\n"
    "You may need to create another project for calculation.";

// The number of a case joining the project: one above the largest case number while that
// is at most 32767; above that, the lowest number no case has; none when every number is
// taken (the project can take no further case).
inline std::optional<std::int32_t> NewCaseNumber(const model::cDREVProject& project) {
    const std::int32_t largest = project.GetMaxCaseNum();
    if (largest < LargestCaseNumber) return std::max(largest, LeastCaseNumber - 1) + 1;
    std::vector<bool> taken(static_cast<std::size_t>(LargestCaseNumber) + 1, false);
    for (const auto& item : *project.Proj_Cases.stored())
        if (CaseNumberInRange(item->ItemNum())) taken[static_cast<std::size_t>(item->ItemNum())] = true;
    for (std::int32_t number = LeastCaseNumber; number <= LargestCaseNumber; ++number)
        if (!taken[static_cast<std::size_t>(number)]) return number;
    return std::nullopt;
}

}  // namespace drev::storage
