#include "drev/storage/formatting.h"

#include <string>

#include "drev/base/checked.h"
#include "drev/storage/globals.h"
#include "drev/storage/numbers.h"

namespace drev::storage {
namespace {

// The number of decimals for a value's size. A decimal comma adds a step at 500: values
// from 500 up to 1000 keep one decimal there and two in the other style.
int decimalsFor(double value, bool decimalComma) {
    if (value == 0.0) return 1;
    if (value >= 1000.0) return 0;
    if (decimalComma && value >= 500.0) return 1;
    if (value >= 0.1) return 2;
    if (value >= 0.01) return 3;
    if (value >= 0.001) return 4;
    return 5;  // smaller values and every negative value
}

}  // namespace

NumberLocale pointLocale() { return NumberLocale{}; }

NumberLocale commaLocale() {
    NumberLocale locale;
    locale.decimalSeparator = ',';
    locale.groupSeparator = ".";
    return locale;
}

std::string FormatByMagnitude(double value, const NumberLocale& locale) {
    chk::finite(value, "the number to display");
    const bool comma = locale.usesDecimalComma();
    const int decimals = decimalsFor(value, comma);
    // Decimal comma: the fixed pattern "0.00…", a leading zero always, no grouping, a
    // leading minus. Otherwise the region's grouping, leading zero and negative form.
    if (comma) return ShowNumber(value, NumberPattern::fixed(decimals), locale);
    std::string text = ShowNumber(value, NumberPattern::fixed(decimals, true), locale);
    const bool negative = text.front() == '-';
    if (negative) text.erase(0, 1);
    if (!locale.leadingZero && text.size() > 1 && text[0] == '0' && text[1] == locale.decimalSeparator) text.erase(0, 1);
    if (!negative) return text;
    if (locale.negative == NumberLocale::Negative::Parentheses) return "(" + text + ")";
    return "-" + text;
}

std::string FormatByMagnitude(double value) { return FormatByMagnitude(value, storage::state().NumberLocale); }

}  // namespace drev::storage
