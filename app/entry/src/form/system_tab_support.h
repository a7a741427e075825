#pragma once
// Number texts of the "Configuration" tab: what its fields accept as a number (the
// region's separators), the plain and fixed display forms, and the parts of a pick-list
// entry.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "case_editing_support.h"
#include "drev/model/types.h"

namespace drev::entry::form::systab {

// The value of a text that is a number as a whole: blanks around it, an optional sign,
// digits with the region's digit grouping before its decimal separator, an optional
// exponent ("1,234.5", " -3 ", "1E-08"). Empty for anything else, the empty text too.
std::optional<double> numberOf(std::string_view text);
inline bool isNumber(std::string_view text) { return numberOf(text).has_value(); }

// The general text of a number: up to 15 significant digits, no grouping, no trailing
// zeros, the region's decimal separator (0.85, 80, 1E-08).
std::string plainNumber(double value);
// The value with minDecimals to maxDecimals decimals ("0.00" is 2, 2; "0.0##" is 1, 3),
// at least one integer digit, no grouping, the region's decimal separator.
std::string fixedNumber(double value, int minDecimals, int maxDecimals);
// FormatByMagnitude with the program's regional settings.
std::string magnitude(double value);

// Pass names as the pick lists show and compare them (the case editing's helpers).
using detail::upperTrim;
using detail::variantText;

// A pick-list entry: the number before its first ":" (0 when that part is not a number),
// and the name after it (the whole text without a colon), both without blanks around.
struct Entry {
    std::int16_t number = 0;
    bool numbered = false;   // the part before the colon is a number
    std::string name;
};
Entry entryOf(std::string_view text);

}  // namespace drev::entry::form::systab
