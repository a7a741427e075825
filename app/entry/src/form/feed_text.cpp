/*
 * Turns typed text into numbers and numbers into display text. Reading rewrites the region's
 * separators to a plain point before parsing, and both formatters put the region's decimal
 * separator back. They share the global number locale, so a change to it affects the next call at
 * once. Rounding is separate and does not depend on the region.
 */
#include "feed_text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <system_error>

#include "drev/base/number_text.h"
#include "drev/base/text.h"
#include "drev/storage/globals.h"

namespace drev::entry::form::feed_text {

std::optional<double> numericValue(std::string_view text) {
    const std::string trimmed = trim(text);
    if (trimmed.empty()) return std::nullopt;
    const storage::NumberLocale& locale = storage::g_NumberLocale;
    const char decimal = locale.decimalSeparator;
    const std::string& group = locale.groupSeparator;

    // The decimal separator in use: the region's when the text holds it, else a point.
    const bool regionalDecimal = trimmed.find(decimal) != std::string::npos;
    // In a comma region "1.234" holds no comma, so its point is taken as the decimal separator and
    // it reads as 1.234, not 1234.
    const char separator = regionalDecimal ? decimal : '.';
    std::string plain;
    bool inFraction = false;
    for (std::size_t k = 0; k < trimmed.size(); ++k) {
        const char ch = trimmed[k];
        // Only the first separator is converted; a second one stays in the text, and the parser
        // then refuses the whole entry.
        if (ch == separator && !inFraction) {
            plain += '.';
            inFraction = true;
            continue;
        }
        // Digit grouping in the whole part: "1,234" in a point region.
        if (!inFraction && !group.empty() && group.size() == 1 && ch == group[0] && ch != separator && k > 0 &&
            std::isdigit(static_cast<unsigned char>(trimmed[k - 1])) && k + 1 < trimmed.size() &&
            std::isdigit(static_cast<unsigned char>(trimmed[k + 1]))) {
            continue;
        }
        plain += ch;
    }
    std::string_view digits = plain;
    // from_chars accepts a minus sign but no plus, so one plus is removed here.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty() || digits.front() == '+') return std::nullopt;
    double value = 0.0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    // Text left over, as in "12a", is refused. The finite check is needed because from_chars also
    // parses "inf" and "nan".
    if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string formatFixed(double value, int minDecimals, int maxDecimals, bool leadingZero) {
    if (!std::isfinite(value)) return "n.a.";
    // The largest double has 309 whole digits, which leaves room for the point and up to 90
    // decimals.
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed, maxDecimals);
    std::string digits(buffer, result.ptr);
    std::size_t point = digits.find('.');
    if (point != std::string::npos) {
        // Zeros are dropped down to minDecimals: 0.5 with 1 to 2 decimals goes from "0.50" to
        // "0.5", and to ".5" without the leading zero.
        std::size_t keep = point + 1 + static_cast<std::size_t>(minDecimals);
        while (digits.size() > keep && digits.back() == '0') digits.pop_back();
        if (digits.back() == '.') digits.pop_back();
    }
    // Keeps a value that rounds to zero from showing a minus: −0.04 with one decimal gives "0.0".
    const bool zero = digits.find_first_not_of("0.") == std::string::npos;
    point = digits.find('.');
    std::string whole = digits.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : digits.substr(point + 1);
    std::string text = (!leadingZero && whole == "0") ? std::string() : whole;
    if (!fraction.empty()) text += storage::g_NumberLocale.decimalSeparator + fraction;
    if (text.empty()) text = "0";
    return (value < 0.0 && !zero) ? "-" + text : text;
}

std::string plainNumber(double value) {
    std::string text = WriteNumberBare(value);
    const char decimal = storage::g_NumberLocale.decimalSeparator;
    if (decimal != '.')
        for (char& ch : text)
            if (ch == '.') ch = decimal;
    return text;
}

double roundHalfEven(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    // When scaling overflows, the value comes back unrounded.
    if (!std::isfinite(scaled)) return value;
    // nearbyint follows the current rounding mode, by default ties to even: 0.125 at 2 places
    // becomes 12.5, then 12, then 0.12.
    return std::nearbyint(scaled) / scale;
}

}  // namespace drev::entry::form::feed_text
