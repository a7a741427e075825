#pragma once
// Small helpers of the entry form's frame: the calculation modes of the next run, the
// number of a pick-list entry, names compared as the pick lists compare them.
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "drev/base/checked.h"
#include "drev/base/number_text.h"
#include "drev/base/text.h"
#include "drev/rules/form/entry_form.h"
#include "drev/rules/settings/program_state.h"
#include "drev/model/model.h"
#include "drev/storage/globals.h"
#include "drev/storage/numbers.h"

namespace drev::rules::form::detail {

// Calculation modes of the next run (frmEntry::CalcButtonIndex).
inline constexpr int kAdjustedFeed = 1;   // the adjusted feed of the "Scaling" tab (cmdCal(1))
inline constexpr int kRawFeed = 2;        // the raw feed (cmdCal(0))

// A name as the pick lists compare names: trimmed, in upper case.
inline std::string upperTrim(std::string_view text) {
    std::string folded = trim(text);
    for (char& c : folded)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return folded;
}

// A pass name, which is held as text or, when read from a number, as a number.
inline std::string variantText(const model::Variant& value) {
    if (value.isText()) return value.text();
    if (value.isNumber()) return WriteNumberBare(value.number());
    return {};
}

// True when the text contains the word, in any letter case.
inline bool containsIgnoreCase(std::string_view text, std::string_view word) {
    return foldCase(text).find(foldCase(word)) != std::string::npos;
}

// The whole number before the first ":" of a pick-list entry (the whole text when there
// is none), or nothing when that part is no number.
inline std::optional<std::int32_t> entryNumber(std::string_view entry) {
    const auto number = storage::ReadNumber(trim(entry.substr(0, entry.find(':'))));
    // A name that reads as a number beyond a whole number's range is a name, not a number.
    if (!number || !(std::fabs(*number) < 2147483647.0)) return std::nullopt;
    return ToInteger32(*number);
}

}  // namespace drev::rules::form::detail
