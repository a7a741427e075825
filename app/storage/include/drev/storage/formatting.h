#pragma once
// Display text of numbers: as many decimals as a value's size calls for, in the style of
// the user's regional settings. The settings are handed in (NumberLocale), so that the
// program passes the system's and tests pass a fixed one.
#include <string>

namespace drev::storage {

// The regional choices that the number display follows.
struct NumberLocale {
    enum class Negative { LeadingMinus, Parentheses };  // -1.5  or  (1.5)

    char decimalSeparator = '.';
    std::string groupSeparator = ",";   // between groups of three digits; empty for none
    bool leadingZero = true;            // 0.5 rather than .5
    Negative negative = Negative::LeadingMinus;

    // A decimal comma (the locales that write 1,5): values are shown with a fixed pattern
    // that groups no digits. Every other locale uses its own grouping and sign form.
    bool usesDecimalComma() const { return decimalSeparator == ','; }
};

// The locale of a point-decimal, comma-grouped region ("1,234.5").
NumberLocale pointLocale();
// The locale of a comma-decimal, point-grouped region ("1.234,5").
NumberLocale commaLocale();

// The value as display text: no decimals from 1000 up, more decimals the smaller the
// value (0 → one decimal, below 0.001 and negative values → five), rounded as every
// display form rounds (drev/storage/numbers.h). Raises error 6 for a value that is not
// finite.
std::string FormatByMagnitude(double value, const NumberLocale& locale);
// The same with the program's regional settings (storage::state().NumberLocale).
std::string FormatByMagnitude(double value);

}  // namespace drev::storage
