// Number texts of the "Configuration" tab.
#include "system_tab_support.h"

#include <charconv>
#include <cmath>

#include "drev/base/checked.h"
#include "drev/base/error.h"
#include "drev/base/number_text.h"
#include "drev/base/text.h"
#include "drev/storage/formatting.h"
#include "drev/storage/globals.h"

namespace drev::entry::form::systab {
namespace {

// Plain ASCII comparison, so the C locale has no say in what counts as a digit.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Rewrites the text into the form from_chars reads, part by part, with i marking how far it has
// got. With comma grouping and a decimal period, " -1,234.5 " becomes "-1234.5".
std::optional<double> numberOf(std::string_view text) {
    const std::string s = trim(text);
    const auto& locale = storage::g_NumberLocale;
    const std::string& group = locale.groupSeparator;
    std::string plain;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        // A leading plus is dropped because from_chars accepts a minus sign but no plus.
        if (s[i] == '-') plain += '-';
        ++i;
    }
    bool digits = false;
    // The whole part, with the region's digit grouping.
    while (i < s.size()) {
        if (isDigit(s[i])) {
            plain += s[i++];
            // Set by digits on either side of the decimal separator, so ".5" and "5." pass where
            // the period is that separator, while a lone separator or sign is refused below.
            digits = true;
        } else if (!group.empty() && digits && s.compare(i, group.size(), group) == 0 &&
                   i + group.size() < s.size() && isDigit(s[i + group.size()])) {
            i += group.size();
        } else {
            break;
        }
    }
    if (i < s.size() && s[i] == locale.decimalSeparator) {
        plain += '.';
        ++i;
        while (i < s.size() && isDigit(s[i])) {
            plain += s[i++];
            digits = true;
        }
    }
    if (!digits) return std::nullopt;
    // A "d" exponent is read like "e": "1D3" becomes "1e3", which is 1000. An exponent letter
    // without digits makes the whole text no number.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        plain += 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) plain += s[i++];
        bool exponent = false;
        while (i < s.size() && isDigit(s[i])) {
            plain += s[i++];
            exponent = true;
        }
        if (!exponent) return std::nullopt;
    }
    // Whatever stopped the scan early, such as a letter, a second decimal separator or a trailing
    // group separator, is still unread here and refuses the text.
    if (i != s.size()) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // "1E999" has a valid form but no finite value, so from_chars reports it out of range and the
    // result is empty.
    if (error != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string plainNumber(double value) {
    std::string text = WriteNumberBare(value);
    for (char& c : text)
        if (c == '.') c = storage::g_NumberLocale.decimalSeparator;
    return text;
}

// Writes maxDecimals decimals first, then cuts trailing zeros down to minDecimals. With 1 and 3,
// the value 2.5 goes from "2.500" to "2.5", and 2 ends as "2.0".
std::string fixedNumber(double value, int minDecimals, int maxDecimals) {
    chk::finite(value, "the value shown");
    char buffer[400];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, maxDecimals);
    if (error != std::errc()) raise(err::Overflow, "The value is too large to show.", "SystemTab");
    std::string text(buffer, end);
    const auto point = text.find('.');
    if (point != std::string::npos) {
        std::size_t keep = text.size();
        while (keep > point + 1 + static_cast<std::size_t>(minDecimals) && text[keep - 1] == '0') --keep;
        if (keep == point + 1) --keep;   // no decimals left: no separator either
        text.resize(keep);
        // When the separator was cut off as well, the text ends just before point and there is no
        // character to replace.
        if (text.size() > point) text[point] = storage::g_NumberLocale.decimalSeparator;
    }
    // A small negative value can round to zero: -0.001 with two decimals gives "-0.00", which is
    // shown as "0.00".
    if (text.front() == '-' && text.find_first_not_of("-0.,") == std::string::npos) text.erase(0, 1);
    return text;
}

std::string magnitude(double value) { return storage::FormatByMagnitude(value); }

// Splits at the first colon, so "2: A:B" gives the number 2 and the name "A:B". Without a colon
// the whole text serves both parts: "3" gives the number 3 and the name "3".
Entry entryOf(std::string_view text) {
    Entry entry;
    const auto colon = text.find(':');
    const std::string before = trim(text.substr(0, colon));
    entry.name = trim(colon == std::string_view::npos ? text : text.substr(colon + 1));
    if (auto number = numberOf(before)) {
        entry.numbered = true;
        entry.number = ToInteger16(*number);
    }
    return entry;
}

}  // namespace drev::entry::form::systab
