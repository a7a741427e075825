#include "drev/storage/formatting.h"

#include <charconv>
#include <cmath>
#include <string>

#include "drev/base/checked.h"
#include "drev/storage/globals.h"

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

// The magnitude rounded to `decimals` places, as plain digits with a '.' point.
std::string fixedDigits(double magnitude, int decimals) {
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

bool allZeroDigits(const std::string& digits) {
    return digits.find_first_not_of("0.") == std::string::npos;
}

std::string groupThousands(const std::string& whole, const std::string& separator) {
    if (separator.empty()) return whole;
    std::string grouped;
    std::size_t firstGroup = whole.size() % 3 == 0 ? 3 : whole.size() % 3;
    grouped += whole.substr(0, firstGroup);
    for (std::size_t at = firstGroup; at < whole.size(); at += 3) grouped += separator + whole.substr(at, 3);
    return grouped;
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

    std::string digits = fixedDigits(std::fabs(value), decimals);
    const bool negative = value < 0.0 && !allZeroDigits(digits);
    std::size_t point = digits.find('.');
    std::string whole = digits.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : digits.substr(point + 1);

    std::string text;
    if (comma) {
        // Fixed pattern "0.00…": a leading zero always, no grouping, a leading minus.
        text = whole;
    } else {
        text = groupThousands(whole, locale.groupSeparator);
        if (!locale.leadingZero && whole == "0" && !fraction.empty()) text.clear();
    }
    if (!fraction.empty()) text += locale.decimalSeparator + fraction;

    if (!negative) return text;
    if (!comma && locale.negative == NumberLocale::Negative::Parentheses) return "(" + text + ")";
    return "-" + text;
}

std::string FormatByMagnitude(double value) { return FormatByMagnitude(value, g_NumberLocale); }

}  // namespace drev::storage
