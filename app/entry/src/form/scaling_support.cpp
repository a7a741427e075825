#include "scaling_support.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "drev/base/checked.h"
#include "drev/base/text.h"
#include "drev/storage/globals.h"

namespace drev::entry::form::scaling_support {
namespace {

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The text in the plain form from_chars reads: the regional decimal separator as a
// period, digit grouping removed. A group separator counts only between a digit and
// three digits before the decimal separator; anywhere else the text is no number.
std::optional<std::string> plainForm(std::string_view text) {
    const auto& locale = storage::g_NumberLocale;
    const std::string& group = locale.groupSeparator;
    std::string plain;
    bool decimalSeen = false;
    for (std::size_t k = 0; k < text.size();) {
        const char c = text[k];
        if (c == locale.decimalSeparator && !decimalSeen) {
            plain += '.';
            decimalSeen = true;
            ++k;
            continue;
        }
        if (!group.empty() && !decimalSeen && text.substr(k, group.size()) == group) {
            const std::size_t next = k + group.size();
            const bool digitBefore = k > 0 && isDigit(text[k - 1]);
            const bool threeAfter = next + 3 <= text.size() && isDigit(text[next]) && isDigit(text[next + 1]) &&
                                    isDigit(text[next + 2]) && (next + 3 == text.size() || !isDigit(text[next + 3]));
            if (!digitBefore || !threeAfter) return std::nullopt;
            k = next;
            continue;
        }
        if (c == '.' || c == ',') return std::nullopt;   // a separator that is not this region's
        plain += c;
        ++k;
    }
    return plain;
}

}  // namespace

std::optional<double> NumberIn(std::string_view text) {
    const std::string trimmed = trim(text);
    auto plain = plainForm(trimmed);
    if (!plain || plain->empty()) return std::nullopt;
    std::string_view digits = *plain;
    bool negative = false;
    if (digits.front() == '+' || digits.front() == '-') {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // Digits or a decimal point first: no second sign, no "inf" or "nan".
    if (digits.empty() || !(isDigit(digits.front()) || digits.front() == '.')) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value)) return std::nullopt;
    return negative ? -value : value;
}

std::string Pattern(double value, int minDecimals, int maxDecimals) {
    chk::finite(value, "a value of the scaling tab");
    // A half of the last decimal shown goes away from zero (18.25 → "18.3").
    const double scale = std::pow(10.0, maxDecimals);
    const double rounded = std::fabs(value) * scale < 0x1p52 ? std::round(std::fabs(value) * scale) / scale : std::fabs(value);
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, maxDecimals);
    std::string text(buffer, result.ptr);
    const std::size_t point = text.find('.');
    if (point != std::string::npos) {
        std::size_t keep = text.size();
        while (keep > point + 1 + static_cast<std::size_t>(minDecimals) && text[keep - 1] == '0') --keep;
        text.resize(keep);
        if (text.back() == '.') text.pop_back();
        else text[point] = storage::g_NumberLocale.decimalSeparator;
    }
    if (value < 0 && text.find_first_not_of("0.,") != std::string::npos) text.insert(0, "-");
    return text;
}

double RoundHalfEven(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return chk::finite(std::nearbyint(value * scale) / scale, "a rounded value");
}

}  // namespace drev::entry::form::scaling_support
