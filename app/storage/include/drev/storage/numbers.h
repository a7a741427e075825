#pragma once
// One way to read and to show a number in the user's regional style: the reading every
// field, setting and command applies to a typed text, the display forms of the fields
// (a fixed pattern, the plain form, or FormatByMagnitude), and the row in which a tab
// declares, per field, how it shows a value and which numbers it takes.
//
// Reading. The whole text, blanks around it aside, must be one decimal number:
//   [+|-] digits [decimal separator digits] [(E|e) [+|-] digits]
// with the region's decimal separator, and the region's grouping separator allowed in
// the whole part where it stands between a digit and exactly three digits ("12,345.6" and
// "1,234" with a decimal point; "12.345,6" with a decimal comma). Digits may be left out
// on one side of the decimal separator (".5", "5."), never on both. A separator that is
// not the region's is no number: "1,5" with a decimal point is refused, never read as 15,
// and "12.5" with a decimal comma is refused, never read as 125. The exponent letter is E
// (as the plain form writes it, "1E-08"). A text whose number is not finite ("inf",
// "nan", "1E999") is no number; one too small to hold reads as 0.
//
// Showing. A value that is not finite raises error 6. Every display form rounds the
// decimal value as it is printed (15 significant digits, the plain form) half away from
// zero, and a value that rounds to zero shows no minus sign. Why this rule: a display
// pattern ("0.00", "0.0#") shows a value the way an engineer rounds it by hand, so a
// back pressure typed as 2.675 shows 2.68 in its "0.00" field, as 18.25 °C shows 18.3 in
// a "0.0" field, whatever the nearest double (2.67499999…) is; and the same typed value
// shows the same text in every field. Rounding half to even belongs to the rules that
// round a value itself (the ion table's row whose meq/l is exactly 1, the pass recovery
// kept to two decimals): RoundHalfEven, judged on the same printed value.
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "drev/base/plant_limits.h"
#include "drev/storage/formatting.h"

namespace drev::storage {

// ------------------------------------------------------------------ regional settings

// The number style of a system locale ("de_DE.UTF-8", "en_US.UTF-8"): its decimal
// separator and, when it groups digits, its grouping separator. Nothing when the system
// does not know the locale. The POSIX locales ("C", "POSIX", "C.UTF-8") choose no region:
// they give the program's own style, NumberLocale{} (a point, groups of three with a
// comma), as a system without a regional choice shows numbers.
std::optional<NumberLocale> NumberLocaleNamed(const std::string& localeName);
// The number style of the user's regional settings: the locale that LC_ALL, else
// LC_NUMERIC, else LANG names; NumberLocale{} when none is set or the system lacks it.
NumberLocale RegionalNumberLocale();
// The style of numbers the program writes as text for itself (settings): a point, no
// grouping, whatever the region.
NumberLocale StoredNumberLocale();

// ------------------------------------------------------------------ reading

// The number the whole text holds (the grammar above); nothing for anything else, the
// empty text and a number that is not finite included. -0 reads as 0.
std::optional<double> ReadNumber(std::string_view text, const NumberLocale& locale);
// The same in the program's regional settings (storage::state().NumberLocale).
std::optional<double> ReadNumber(std::string_view text);

// ------------------------------------------------------------------ showing

// A display pattern, as the fields name them: "0" a digit always shown, "#" a digit shown
// only when it counts, "," anywhere in the whole part groups its digits by three, "." the
// region's decimal separator. "0.00" two decimals; "0.0#" one or two; "#0.0###" one to
// four; "#.0#" one or two and no 0 before the separator; "00" a whole number of at least
// two digits; "#,##0.0" grouped with one decimal. A pattern text is checked when the
// program is compiled.
class NumberPattern {
public:
    consteval NumberPattern(const char* text) : NumberPattern(parse(text)) {}
    // `decimals` fixed decimals, at least one whole digit; grouped or not.
    static constexpr NumberPattern fixed(int decimals, bool grouped = false) {
        return NumberPattern(1, decimals, decimals, grouped);
    }

    int wholeDigits() const { return wholeDigits_; }   // whole digits always shown
    int minDecimals() const { return minDecimals_; }   // decimals always shown
    int maxDecimals() const { return maxDecimals_; }   // the value is rounded to these
    bool grouped() const { return grouped_; }

private:
    constexpr NumberPattern(int wholeDigits, int minDecimals, int maxDecimals, bool grouped)
        : wholeDigits_(wholeDigits), minDecimals_(minDecimals), maxDecimals_(maxDecimals), grouped_(grouped) {}
    // A text that is no pattern stops the compilation here (a throw is no constant).
    static constexpr NumberPattern parse(const char* text) {
        int whole = 0, minDecimals = 0, maxDecimals = 0;
        bool grouped = false, point = false;
        for (const char* c = text; *c; ++c) {
            if (*c == '.') {
                if (point) throw "a number pattern has one decimal separator";
                point = true;
            } else if (!point && (*c == '0' || *c == '#' || *c == ',')) {
                if (*c == '0') ++whole;
                else if (*c == '#' && whole > 0) throw "a number pattern has no # after a 0 in its whole part";
                grouped = grouped || *c == ',';
            } else if (point && *c == '0') {
                if (maxDecimals > minDecimals) throw "a number pattern has no 0 after a # in its decimals";
                ++minDecimals;
                ++maxDecimals;
            } else if (point && *c == '#') {
                ++maxDecimals;
            } else {
                throw "a number pattern holds 0, #, one . and , only";
            }
        }
        if (maxDecimals > 15) throw "a number pattern shows at most 15 decimals";
        return NumberPattern(whole, minDecimals, maxDecimals, grouped);
    }

    int wholeDigits_;
    int minDecimals_;
    int maxDecimals_;
    bool grouped_;
};

// The plain form of a value: up to 15 significant digits, no grouping, no trailing zeros,
// an exponent E for very large and very small values, the locale's decimal separator
// (1 shows "1", 0.85 "0.85", 1E-08 "1E-08"). Raises error 6 for a value that is not finite.
std::string ShowPlainNumber(double value, const NumberLocale& locale);
std::string ShowPlainNumber(double value);   // in storage::state().NumberLocale

// A number a message computes or converts (a limit in the project's units, a sum), shown
// plainly with at most four significant digits; `inward` > 0 rounds up, < 0 down (the
// lowest and the highest end of a range rounded towards its inside, so that a value shown
// inside a range is never refused). A value that is not finite is shown as "NaN", "inf".
std::string ShowComputedNumber(double value, int inward = 0);

// A range as a message states it, each end with `unit` (its leading blank, "" for none):
// "above 0 and at most 2", "at least -14.7 psig and at most 10000 psig", "at least 0 °C
// and below 100 °C"; the ends as ShowComputedNumber shows them, towards the inside.
std::string RangeText(const plant_limits::Span& range, const std::string& unit);

// A value rounded to `decimals` places where a rule rounds the value itself (not its
// text): a half goes to the even neighbour, judged on the decimal value as printed
// (2.5 → 2, 0.125 → 0.12, 2.675 → 2.68). Raises error 6 for a value that is not finite.
double RoundHalfEven(double value, int decimals);

// ------------------------------------------------------------------ field rows

// How a field shows its value: with a pattern, in the plain form, or by its size
// (FormatByMagnitude).
class NumberForm {
public:
    enum class Kind { Pattern, Plain, Magnitude };
    consteval NumberForm(const char* pattern) : kind_(Kind::Pattern), pattern_(pattern) {}
    constexpr NumberForm(NumberPattern pattern) : kind_(Kind::Pattern), pattern_(pattern) {}
    static constexpr NumberForm plain() { return NumberForm(Kind::Plain); }
    static constexpr NumberForm magnitude() { return NumberForm(Kind::Magnitude); }

    Kind kind() const { return kind_; }
    NumberPattern pattern() const { return pattern_; }   // a Pattern form's pattern

private:
    constexpr explicit NumberForm(Kind kind) : kind_(kind), pattern_(NumberPattern::fixed(0)) {}
    Kind kind_;
    NumberPattern pattern_;
};

// The value shown in the form and the locale: ShowNumber(v, "0.00"), ShowNumber(v,
// NumberForm::magnitude()). A pattern rounds half away from zero, puts a leading minus
// sign, and no sign on a value that rounds to zero. Raises error 6 for a value that is
// not finite.
std::string ShowNumber(double value, const NumberForm& form, const NumberLocale& locale);
std::string ShowNumber(double value, const NumberForm& form);   // in storage::state().NumberLocale

// The numbers a field takes: each end included or not; no end by default.
struct NumberRange {
    double lowest = -std::numeric_limits<double>::infinity();
    bool lowestIncluded = true;
    double highest = std::numeric_limits<double>::infinity();
    bool highestIncluded = true;

    // Every number.
    static constexpr NumberRange any() { return {}; }
    // A range of the plant's (drev/base/plant_limits.h), in the unit it is written in.
    static constexpr NumberRange of(const plant_limits::Span& span) {
        return {span.lowest, span.lowestIncluded, span.highest, span.highestIncluded};
    }
    // Above 0, 0 itself refused.
    static constexpr NumberRange positive() { return above(0); }
    static constexpr NumberRange above(double lowest) { return {lowest, false}; }
    static constexpr NumberRange atLeast(double lowest) { return {lowest, true}; }
    // From `lowest` to `highest`, both included.
    static constexpr NumberRange between(double lowest, double highest) { return {lowest, true, highest, true}; }
    // The same range with a highest value, included or not.
    constexpr NumberRange atMost(double value) const { return {lowest, lowestIncluded, value, true}; }
    constexpr NumberRange below(double value) const { return {lowest, lowestIncluded, value, false}; }

    constexpr bool contains(double value) const {
        const bool aboveLowest = lowestIncluded ? value >= lowest : value > lowest;
        const bool belowHighest = highestIncluded ? value <= highest : value < highest;
        return aboveLowest && belowHighest;
    }
};

// One field of a tab as a row of the tab's table: the field, how it shows its value and
// the numbers it takes. `Field` is the tab's name for its fields.
template <class Field>
struct NumberField {
    Field field;
    NumberForm shown;
    NumberRange accepted = NumberRange::any();
};

// What a field's text gives: no number, a number out of the field's range, or one it takes.
struct FieldEntry {
    enum class Reading { NotANumber, OutOfRange, Accepted };
    Reading reading = Reading::NotANumber;
    double value = 0;   // the number read, also when it is out of range; 0 for no number

    bool isNumber() const { return reading != Reading::NotANumber; }
    bool accepted() const { return reading == Reading::Accepted; }
};

// The text read as a number (ReadNumber) and checked against the range.
FieldEntry ReadEntry(std::string_view text, const NumberRange& accepted, const NumberLocale& locale);
FieldEntry ReadEntry(std::string_view text, const NumberRange& accepted);   // in storage::state().NumberLocale

template <class Field>
FieldEntry ReadField(const NumberField<Field>& row, std::string_view text) {
    return ReadEntry(text, row.accepted);
}
template <class Field>
FieldEntry ReadField(const NumberField<Field>& row, std::string_view text, const NumberLocale& locale) {
    return ReadEntry(text, row.accepted, locale);
}
template <class Field>
std::string ShowField(const NumberField<Field>& row, double value) {
    return ShowNumber(value, row.shown);
}
template <class Field>
std::string ShowField(const NumberField<Field>& row, double value, const NumberLocale& locale) {
    return ShowNumber(value, row.shown, locale);
}

// The row of a field in a tab's table; a field the table lacks is a fault of the program
// (error 5, invalid argument).
[[noreturn]] void RaiseMissingNumberField();
template <class Field, std::size_t N>
const NumberField<Field>& RowOf(const NumberField<Field> (&rows)[N], const Field& field) {
    for (const auto& row : rows)
        if (row.field == field) return row;
    RaiseMissingNumberField();
}

// A field's text read, and its value shown, by the field's row in the tab's table:
// ReadField(kFeedFields, FeedPH, text), ShowField(kFeedFields, FeedPH, 7.6).
template <class Field, std::size_t N>
FieldEntry ReadField(const NumberField<Field> (&rows)[N], const Field& field, std::string_view text) {
    return ReadField(RowOf(rows, field), text);
}
template <class Field, std::size_t N>
std::string ShowField(const NumberField<Field> (&rows)[N], const Field& field, double value) {
    return ShowField(RowOf(rows, field), value);
}

}  // namespace drev::storage
