#pragma once
// Number texts of the "Feed" tab: what a field accepts as a number, the fixed display
// patterns of its fields and grid cells, and a pick list of the form as the storage
// helpers see one.
#include <optional>
#include <string>
#include <string_view>


namespace drev::entry::form::feed_text {

// Boron is typed as mg/L of B and held as mg/L of H3BO3: molar masses [g/mol].
constexpr double kBoron = 10.81;
constexpr double kBoricAcid = 61.83;
// Equivalent mass of CaCO3 [mg per meq].
constexpr double kCaCO3Equivalent = 50.0;

// The value of a text that is a number as a whole: blanks around it, an optional sign,
// digits with the region's decimal separator (or a point), digit grouping before the
// separator, an optional exponent. Empty for anything else, an infinite value too.
std::optional<double> numericValue(std::string_view text);
inline bool isNumeric(std::string_view text) { return numericValue(text).has_value(); }

// The value with minDecimals to maxDecimals decimals (trailing zeros beyond minDecimals
// dropped), the region's decimal separator, no digit grouping; leadingZero false drops a
// lone 0 before the separator. Patterns: "0.000" (3, 3), "0.00" and "#0.00" (2, 2),
// "#0.0###" (1, 4), "#0.0#" (1, 2), "#.0#" (1, 2, no leading zero), "0.0" (1, 1), "0" (0, 0).
std::string formatFixed(double value, int minDecimals, int maxDecimals, bool leadingZero = true);
// A number as plain text: up to 15 significant digits, the region's decimal separator.
std::string plainNumber(double value);
// Rounding to `decimals` places, halves to the even digit.
double roundHalfEven(double value, int decimals);


}  // namespace drev::entry::form::feed_text
