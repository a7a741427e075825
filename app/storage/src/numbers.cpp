/*
 * Turns typed text into doubles and doubles into text, using the decimal and grouping separators
 * of a NumberLocale. Reading first rewrites the text in a locale-free form, then lets from_chars
 * convert it, so a malformed text yields nothing rather than a partial value. Pattern display and
 * half-even rounding both go through a string of decimal digits, so ties are judged on the printed
 * value and not on its binary neighbour. Overloads without a locale take it from the shared
 * storage state, which must hold the wanted locale before they are called.
 */
#include "drev/storage/numbers.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <locale>
#include <stdexcept>
#include <string>
#include <system_error>

#include "drev/base/checked.h"
#include "drev/base/error.h"
#include "drev/base/number_text.h"
#include "drev/base/text.h"
#include "drev/storage/globals.h"

namespace drev::storage {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// ------------------------------------------------------------------ reading

// The text in the form from_chars reads ("-1234.5e3"), or nothing when it breaks the
// grammar. `order` receives the decimal order of the first significant digit, so that a
// number too small to hold can be told from one too large.
std::optional<std::string> plainForm(std::string_view text, const NumberLocale& locale, long& order) {
    // An empty grouping separator turns grouping off, so a separator in the text then ends the
    // whole part and the final length check rejects it.
    const std::string& group = locale.groupSeparator;
    std::string plain;
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        // A leading plus is skipped, not copied, because from_chars rejects it; it does accept one
        // in the exponent.
        if (text[at] == '-') plain += '-';
        ++at;
    }
    std::size_t wholeDigits = 0, fractionDigits = 0;
    // LONG_MIN means that only zeros have been seen so far. For "1234.5" this ends at 4, for "0.5"
    // at 0 and for "0.05" at -1.
    long firstSignificant = LONG_MIN;   // place of the first digit other than 0 (1 = units)
    // The whole part: digits, and a grouping separator between a digit and exactly three.
    while (at < text.size()) {
        if (isDigit(text[at])) {
            if (text[at] != '0' && firstSignificant == LONG_MIN) firstSignificant = 0;
            if (firstSignificant != LONG_MIN) ++firstSignificant;
            plain += text[at++];
            ++wholeDigits;
            continue;
        }
        if (!group.empty() && wholeDigits > 0 && text.compare(at, group.size(), group) == 0) {
            const std::size_t next = at + group.size();
            // The digit after the group is checked too, so with a comma as separator "1,2345" is
            // refused. The first group may have any length: "1234,567" reads as 1234567.
            const bool threeDigits = next + 3 <= text.size() && isDigit(text[next]) && isDigit(text[next + 1]) &&
                                     isDigit(text[next + 2]) && (next + 3 == text.size() || !isDigit(text[next + 3]));
            if (!threeDigits) return std::nullopt;
            // Only the separator is skipped; the three digits go through the digit branch on the
            // next turns, which keeps the counts right.
            at = next;
            continue;
        }
        break;
    }
    long leadingZeros = 0;
    if (at < text.size() && text[at] == locale.decimalSeparator) {
        plain += '.';
        ++at;
        while (at < text.size() && isDigit(text[at])) {
            if (firstSignificant == LONG_MIN) {
                if (text[at] == '0') ++leadingZeros;
                else firstSignificant = -leadingZeros;
            }
            plain += text[at++];
            ++fractionDigits;
        }
    }
    // One digit on either side of the separator is enough, so ".5" and "5." pass while a lone sign
    // or separator does not.
    if (wholeDigits + fractionDigits == 0) return std::nullopt;
    long exponent = 0;
    if (at < text.size() && (text[at] == 'E' || text[at] == 'e')) {
        plain += 'e';
        ++at;
        bool negative = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            negative = text[at] == '-';
            plain += text[at++];
        }
        std::size_t digits = 0;
        while (at < text.size() && isDigit(text[at])) {
            // The counter stops growing once it reaches six digits, so a very long exponent cannot
            // overflow it. The text itself is copied whole, and from_chars judges the real size.
            if (exponent < 100000) exponent = exponent * 10 + (text[at] - '0');
            plain += text[at++];
            ++digits;
        }
        if (digits == 0) return std::nullopt;
        if (negative) exponent = -exponent;
    }
    if (at != text.size()) return std::nullopt;
    // "0.001e-400" gives -2 - 400 = -402, and "1e400" gives 1 + 400 = 401; the sign tells
    // ReadNumber which way the value left the range.
    order = firstSignificant == LONG_MIN ? 0 : firstSignificant + exponent;
    return plain;
}

// ------------------------------------------------------------------ showing

// A value as decimal digits: value = 0.d1d2d3… × 10^point, no leading zero in `digits`
// unless the value is 0 (then `digits` is empty).
struct Decimal {
    // Stays set even when `digits` is empty, so callers test `digits` before writing a minus.
    bool negative = false;
    std::string digits;
    // 1234.5 has digits "12345" and point 4; 0.05 has digits "5" and point -1.
    int point = 0;
};

// The decimal value as printed: 15 significant digits, trailing zeros dropped.
Decimal printedDecimal(double value) {
    Decimal d;
    d.negative = std::signbit(value);
    char buffer[64];
    // The value must be finite: "inf" and "nan" contain no 'e' for the search below. Precision 14
    // plus the leading digit makes 15 digits, which hides binary noise: 0.1 + 0.2 comes out as
    // plain 3 with point 0.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 14);
    const std::string_view text(buffer, static_cast<std::size_t>(written.ptr - buffer));   // "d.ddddddddddddddde±xx"
    const std::size_t e = text.find('e');
    for (char c : text.substr(0, e))
        if (isDigit(c)) d.digits += c;
    int exponent = 0;
    // from_chars takes a minus but not a plus, so the plus is stepped over.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    // Scientific form puts one digit before the point and Decimal puts none, hence the added 1.
    d.point = d.digits.empty() ? 0 : exponent + 1;
    return d;
}

enum class Tie { AwayFromZero, ToEven };

// The decimal rounded to `decimals` places.
Decimal rounded(Decimal d, int decimals, Tie tie) {
    // For 2.345 at two decimals this is 1 + 2 = 3, so "234" is kept and "5" decides.
    const long keep = static_cast<long>(d.point) + decimals;   // significant digits kept
    if (keep >= static_cast<long>(d.digits.size())) return d;
    bool up = false;
    if (keep >= 0) {
        const char first = d.digits[static_cast<std::size_t>(keep)];
        // Trailing zeros are already gone, so a 5 in last position is an exact half; any digit
        // after it makes the rest larger than half.
        const bool exactHalf = first == '5' && static_cast<std::size_t>(keep) + 1 == d.digits.size();
        // With no digit kept the last place counts as an even 0, so 0.5 at no decimals goes to 0
        // under ToEven and to 1 under AwayFromZero.
        const bool lastOdd = keep > 0 && (d.digits[static_cast<std::size_t>(keep) - 1] - '0') % 2 == 1;
        up = first > '5' || (first == '5' && (!exactHalf || tie == Tie::AwayFromZero || lastOdd));
        d.digits.resize(static_cast<std::size_t>(keep));
    } else {
        d.digits.clear();   // every digit lies below the last place: less than half of it
    }
    if (up) {
        std::size_t k = d.digits.size();
        while (k > 0 && d.digits[k - 1] == '9') --k;
        // Trailing nines turn into zeros, which are not stored. 12.996 at two decimals keeps
        // "1299", cuts it to "12" and ends as "13" with point 2, which is 13.
        d.digits.resize(k);
        if (k == 0) {
            // 0.999… becomes 1 at the next place up; with no digit kept, 1 at the last place.
            d.digits = "1";
            // 9.996 at two decimals becomes "1" with point 2, which is 10. 0.06 at one decimal
            // keeps no digit and becomes "1" with point 0, which is 0.1.
            d.point = keep > 0 ? d.point + 1 : 1 - decimals;
        } else {
            ++d.digits[k - 1];
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits.empty()) d.point = 0;
    return d;
}

// The whole and fraction digits of a rounded decimal, the fraction `decimals` long.
void splitDigits(const Decimal& d, int decimals, std::string& whole, std::string& fraction) {
    whole.clear();
    fraction.clear();
    // Places beyond the stored digits are filled with zeros: digits "5" with point 3 gives "500".
    // For a point of 0 or less the whole part stays empty.
    for (int place = d.point; place > 0; --place) {
        const int at = d.point - place;
        whole += at < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(at)] : '0';
    }
    for (int k = 0; k < decimals; ++k) {
        // Negative while the place lies before the first stored digit, so 0.05 yields the fraction
        // "05".
        const int at = d.point + k;
        fraction += at >= 0 && at < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(at)] : '0';
    }
}

std::string grouped(const std::string& whole, const std::string& separator) {
    if (separator.empty() || whole.size() <= 3) return whole;
    std::string text;
    // The first group takes the remainder, so 1234567 splits into 1, 234 and 567; a remainder of 0
    // means a full group of three.
    const std::size_t first = whole.size() % 3 == 0 ? 3 : whole.size() % 3;
    text += whole.substr(0, first);
    for (std::size_t at = first; at < whole.size(); at += 3) text += separator + whole.substr(at, 3);
    return text;
}

// The value with the pattern, rounded half away from zero.
std::string showPattern(double value, NumberPattern pattern, const NumberLocale& locale) {
    const Decimal d = rounded(printedDecimal(value), pattern.maxDecimals(), Tie::AwayFromZero);
    std::string whole, fraction;
    splitDigits(d, pattern.maxDecimals(), whole, fraction);
    while (fraction.size() > static_cast<std::size_t>(pattern.minDecimals()) && fraction.back() == '0') fraction.pop_back();
    if (whole.size() < static_cast<std::size_t>(pattern.wholeDigits()))
        whole.insert(0, static_cast<std::size_t>(pattern.wholeDigits()) - whole.size(), '0');
    // Grouping follows the zero padding, so padded zeros are grouped as well.
    std::string text = pattern.grouped() ? grouped(whole, locale.groupSeparator) : whole;
    if (!fraction.empty()) text += locale.decimalSeparator + fraction;
    // A negative value that rounds to zero loses its minus: -0.001 at two decimals is shown as
    // zero.
    return d.negative && !d.digits.empty() ? "-" + text : text;
}

}  // namespace

// ------------------------------------------------------------------ regional settings

std::optional<NumberLocale> NumberLocaleNamed(const std::string& localeName) {
    if (localeName.empty() || localeName == "C" || localeName == "POSIX" || localeName.rfind("C.", 0) == 0)
        return NumberLocale{};
    std::locale system;
    try {
        // The constructor throws runtime_error for a name the system does not know, which the
        // caller receives as no locale.
        system = std::locale(localeName);
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
    const auto& numbers = std::use_facet<std::numpunct<char>>(system);
    NumberLocale locale;
    const char decimal = numbers.decimal_point();
    // A separator beyond plain ASCII (a few scripts) is not one byte: a point then.
    locale.decimalSeparator = decimal > ' ' && decimal < 0x7f ? decimal : '.';
    const std::string grouping = numbers.grouping();
    const char group = numbers.thousands_sep();
    // In numpunct a first group size of 0 or less, or CHAR_MAX, means no grouping. Only its
    // presence counts here, since the code groups by three.
    const bool groups = !grouping.empty() && grouping[0] > 0 && grouping[0] < CHAR_MAX;
    // A group separator equal to the decimal one would make reading ambiguous, so it is dropped. A
    // space is allowed here, though not as decimal separator.
    locale.groupSeparator = groups && group >= ' ' && group < 0x7f && group != locale.decimalSeparator
                                ? std::string(1, group)
                                : std::string();
    return locale;
}

NumberLocale RegionalNumberLocale() {
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* name = std::getenv(variable);
        // The first variable that is set and not empty decides, in POSIX order. If its name is
        // unknown the default locale is used, and the later variables are not tried.
        if (name && *name) return NumberLocaleNamed(name).value_or(NumberLocale{});
    }
    return NumberLocale{};
}

// Sets both separators itself, so stored text does not depend on the user's region. With no
// grouping, "1,234" is refused under this locale.
NumberLocale StoredNumberLocale() {
    NumberLocale locale;
    locale.decimalSeparator = '.';
    locale.groupSeparator.clear();
    return locale;
}

// ------------------------------------------------------------------ reading

std::optional<double> ReadNumber(std::string_view text, const NumberLocale& locale) {
    const std::string trimmed = trim(text);
    long order = 0;
    const auto plain = plainForm(trimmed, locale, order);
    if (!plain) return std::nullopt;
    double value = 0;
    const char* end = plain->data() + plain->size();
    const auto [stop, error] = std::from_chars(plain->data(), end, value);
    // from_chars reports the same error for too large and too small and leaves `value` untouched,
    // so the order decides: "1e-400" reads as 0, "1e400" as nothing.
    if (error == std::errc::result_out_of_range && order < 0) return 0.0;   // below what a double holds
    if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
    // Turns a negative zero into a plain 0.
    return value == 0.0 ? 0.0 : value;
}

std::optional<double> ReadNumber(std::string_view text) { return ReadNumber(text, storage::state().NumberLocale); }

// ------------------------------------------------------------------ showing

std::string ShowPlainNumber(double value, const NumberLocale& locale) {
    std::string text = WriteNumberBare(value);
    for (char& c : text)
        if (c == '.') c = locale.decimalSeparator;
    return text;
}

std::string ShowPlainNumber(double value) { return ShowPlainNumber(value, storage::state().NumberLocale); }

// Rounds to four significant digits: to nearest when `inward` is 0, up when positive, down when
// negative.
std::string ShowComputedNumber(double value, int inward) {
    constexpr int kShownDigits = 4;
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    // Zero has no logarithm to scale by, so it leaves before the next step.
    if (value == 0.0) return ShowPlainNumber(value);
    // Brings four digits before the point: 12.3456 has a floored logarithm of 1, so the scale is
    // 100 and the scaled value 1234.56. It then shows as 12.35 to nearest or upwards, and as 12.34
    // downwards.
    const double scale = std::pow(10.0, kShownDigits - 1 - static_cast<int>(std::floor(std::log10(std::fabs(value)))));
    const double scaled = value * scale;
    double rounded = std::round(scaled);
    // The small slack keeps a product just above a whole number through floating-point error from
    // being pushed to the next one.
    if (inward > 0) rounded = std::ceil(scaled - 1e-9);
    if (inward < 0) rounded = std::floor(scaled + 1e-9);
    return ShowPlainNumber(rounded / scale);
}

// Bounds are rounded towards the inside of the range, the lowest up and the highest down, so that
// a shown bound is itself acceptable. An infinite bound is left out, and with both infinite the
// text is empty. The unit is appended directly, so any space must be part of it.
std::string RangeText(const plant_limits::Span& range, const std::string& unit) {
    std::string text;
    if (std::isfinite(range.lowest))
        text = (range.lowestIncluded ? "at least " : "above ") + ShowComputedNumber(range.lowest, 1) + unit;
    if (std::isfinite(range.highest)) {
        if (!text.empty()) text += " and ";
        text += (range.highestIncluded ? "at most " : "below ") + ShowComputedNumber(range.highest, -1) + unit;
    }
    return text;
}

double RoundHalfEven(double value, int decimals) {
    chk::finite(value, "the number to round");
    const Decimal d = rounded(printedDecimal(value), decimals, Tie::ToEven);
    // Also drops the sign, so a small negative number rounds to 0 and not to -0.
    if (d.digits.empty()) return 0.0;
    // Rebuilds the number from its digits rather than by arithmetic, which would add new error:
    // 2.345 at two decimals gives "0.234e1".
    const std::string text = std::string(d.negative ? "-0." : "0.") + d.digits + "e" + std::to_string(d.point);
    double result = 0;
    std::from_chars(text.data(), text.data() + text.size(), result);
    return chk::finite(result, "the rounded number");
}

std::string ShowNumber(double value, const NumberForm& form, const NumberLocale& locale) {
    switch (form.kind()) {
    case NumberForm::Kind::Plain: return ShowPlainNumber(value, locale);
    case NumberForm::Kind::Magnitude: return FormatByMagnitude(value, locale);
    case NumberForm::Kind::Pattern: break;
    }
    // Placed after the switch because only the pattern path needs a finite value, for
    // printedDecimal.
    chk::finite(value, "the number to show");
    return showPattern(value, form.pattern(), locale);
}

std::string ShowNumber(double value, const NumberForm& form) { return ShowNumber(value, form, storage::state().NumberLocale); }

// ------------------------------------------------------------------ field rows

FieldEntry ReadEntry(std::string_view text, const NumberRange& accepted, const NumberLocale& locale) {
    FieldEntry entry;
    const auto number = ReadNumber(text, locale);
    // Unreadable text returns the entry with its default reading and value.
    if (!number) return entry;
    entry.value = *number;
    // A number outside the range keeps its value in the entry, so the caller can still use it.
    entry.reading = accepted.contains(*number) ? FieldEntry::Reading::Accepted : FieldEntry::Reading::OutOfRange;
    return entry;
}

FieldEntry ReadEntry(std::string_view text, const NumberRange& accepted) {
    return ReadEntry(text, accepted, storage::state().NumberLocale);
}

void RaiseMissingNumberField() {
    raise(err::InvalidArgument, "The field has no row in its tab's number table.", "numbers");
}

}  // namespace drev::storage
