#pragma once
// Helpers of the "Scaling" tab. Numbers in its text fields: what counts as a number, and
// the fixed display patterns of its values, both in the user's regional settings
// (storage::g_NumberLocale): "7,60" is a number where the decimal separator is a comma.
#include <optional>
#include <string>
#include <string_view>

namespace drev::entry::form::scaling_support {

// The tab's text fields, txtScale(0) to txtScale(n).
constexpr const char* kField = "txtScale";

// The number a field holds: the whole text, blanks at both ends aside, is one decimal
// number (sign, digits with the regional decimal separator and digit grouping, an
// exponent). Nothing for an empty text, a word, or a number that is not finite.
std::optional<double> NumberIn(std::string_view text);

// The value with at least minDecimals and at most maxDecimals decimals and at least one
// digit before the separator: the patterns "0.0#" (1, 2), "0.000" (3, 3), "0.0###" (1, 4),
// "0.00" (2, 2), "0.0" (1, 1). A half of the last decimal goes away from zero. No digit
// grouping; "-0.00" is shown as "0.00". A value that is not finite raises error 6.
std::string Pattern(double value, int minDecimals, int maxDecimals);

// Rounded to the decimals, a half going to the even neighbour (75.25 → 75.2).
double RoundHalfEven(double value, int decimals);

}  // namespace drev::entry::form::scaling_support
