#pragma once
// Small helpers of the entry form's frame: numeric texts, fixed-decimal display, names
// compared as the pick lists compare them.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "drev/base/checked.h"
#include "drev/base/number_text.h"
#include "drev/base/text.h"
#include "drev/entry/form/entry_form.h"
#include "drev/entry/program_state.h"
#include "drev/model/model.h"
#include "drev/storage/globals.h"

namespace drev::entry::form::detail {

// A text that reads whole as a number: blanks around it, an optional sign, digits with at
// most one period, an optional exponent ("12", " -3.5 ", "1e3"; not "", "12a", "1,5").
inline bool isNumeric(std::string_view text) {
    const std::string trimmed = trim(text);
    if (trimmed.empty()) return false;
    std::string_view digits = trimmed;
    if (digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty()) return false;
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc() && end == digits.data() + digits.size();
}

// The value of a numeric text (isNumeric first).
inline double numericValue(std::string_view text) { return ReadLeadingNumber(text); }

// A value with one decimal, as the temperature fields show it ("25.0"), with a period
// whatever the locale.
inline std::string formatOneDecimal(double value) {
    // From 1e15 on a double holds no tenths: such a value (a file's 1e300) is shown as it
    // stands ("1E+300"), for the checks of the field and of the run to name its range.
    constexpr double kNoTenthsFrom = 1e15;
    if (std::fabs(chk::finite(value, "value shown")) >= kNoTenthsFrom) return WriteNumberBare(value);
    // Halves round away from zero, as people round: 18.25 shows as 18.3.
    value = chk::finite(std::round(chk::finite(value, "value shown") * 10) / 10, "value shown");
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    if (error != std::errc()) raise(err::Overflow, "The value is too large to show.", "frmEntry");
    std::string text(buffer, end);
    if (text == "-0.0") text = "0.0";
    return text;
}

// A name as the pick lists compare names: trimmed, in upper case.
inline std::string upperTrim(std::string_view text) {
    std::string folded = trim(text);
    for (char& c : folded)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return folded;
}

// A pass name, which is held as text or, when read from a number, as a number.
inline std::string variantText(const model::Variant& value) {
    if (value.isText()) return value.text();
    if (value.isNumber()) return WriteNumberBare(value.number());
    return {};
}

// True when the text contains the word, in any letter case.
inline bool containsIgnoreCase(std::string_view text, std::string_view word) {
    return foldCase(text).find(foldCase(word)) != std::string::npos;
}

// The whole number before the first ":" of a pick-list entry (the whole text when there
// is none), or 0 when that part is not numeric.
inline std::int32_t entryNumber(std::string_view entry) {
    const std::string before = trim(entry.substr(0, entry.find(':')));
    if (!isNumeric(before)) return 0;
    return ToInteger32(numericValue(before));
}

}  // namespace drev::entry::form::detail
