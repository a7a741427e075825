#include "drev/base/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <system_error>

#include "drev/base/error.h"

namespace drev {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "&H" or "&O" whole numbers: the longest run of valid digits after the prefix.
double readRadixNumber(const std::string& s, std::size_t pos, int radix) {
    double value = 0;
    bool any = false;
    for (; pos < s.size(); ++pos) {
        char c = s[pos];
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else break;
        if (digit >= radix) break;
        value = value * radix + digit;
        any = true;
    }
    return any ? value : 0.0;
}

template <class Int>
Int roundHalfEven(double value, const char* what) {
    if (!std::isfinite(value)) raise(err::Overflow, std::string(what) + ": not a finite number");
    double whole = std::floor(value);
    double fraction = value - whole;
    double rounded;
    if (fraction > 0.5) rounded = whole + 1;
    else if (fraction < 0.5) rounded = whole;
    else rounded = std::fmod(whole, 2.0) == 0.0 ? whole : whole + 1;
    if (rounded < static_cast<double>(std::numeric_limits<Int>::min()) ||
        rounded > static_cast<double>(std::numeric_limits<Int>::max()))
        raise(err::Overflow);
    return static_cast<Int>(rounded);
}

// A text that is one plain decimal number and nothing else ([+-]digits[.digits][e[+-]digits],
// no blank, no "&H", no "D" exponent: the form the program writes), read in place;
// empty for every other text, which the general reading takes.
std::optional<double> readPlainDecimal(std::string_view text) {
    const std::size_t size = text.size();
    std::size_t pos = 0;
    bool negative = false;
    if (pos < size && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    const std::size_t start = pos;
    if (pos == size || !isDigit(text[pos])) return std::nullopt;
    while (pos < size && isDigit(text[pos])) ++pos;
    if (pos < size && text[pos] == '.')
        for (++pos; pos < size && isDigit(text[pos]);) ++pos;
    if (pos < size && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        if (pos < size && (text[pos] == '+' || text[pos] == '-')) ++pos;
        if (pos == size || !isDigit(text[pos])) return std::nullopt;
        while (pos < size && isDigit(text[pos])) ++pos;
    }
    if (pos != size) return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data() + start, text.data() + size, value);
    if (ec != std::errc() || end != text.data() + size) return std::nullopt;
    return negative ? -value : value;
}

}  // namespace

double ReadLeadingNumber(std::string_view text) {
    if (const std::optional<double> plain = readPlainDecimal(text)) return *plain;
    std::string s;
    s.reserve(text.size());
    for (char c : text)
        if (!isBlank(c)) s.push_back(c);

    std::size_t pos = 0;
    if (s.size() >= 2 && s[0] == '&') {
        char kind = s[1];
        if (kind == 'H' || kind == 'h') return readRadixNumber(s, 2, 16);
        if (kind == 'O' || kind == 'o') return readRadixNumber(s, 2, 8);
        return 0.0;
    }

    bool negative = false;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
        negative = s[pos] == '-';
        ++pos;
    }
    std::string number;
    std::size_t digits = 0;
    while (pos < s.size() && isDigit(s[pos])) {
        number.push_back(s[pos++]);
        ++digits;
    }
    if (pos < s.size() && s[pos] == '.') {
        number.push_back('.');
        ++pos;
        while (pos < s.size() && isDigit(s[pos])) {
            number.push_back(s[pos++]);
            ++digits;
        }
    }
    if (digits == 0) return 0.0;
    // An exponent counts only when digits follow it.
    if (pos < s.size() && (s[pos] == 'E' || s[pos] == 'e' || s[pos] == 'D' || s[pos] == 'd')) {
        std::size_t p = pos + 1;
        std::string exponent = "e";
        if (p < s.size() && (s[p] == '+' || s[p] == '-')) exponent.push_back(s[p++]);
        if (p < s.size() && isDigit(s[p])) {
            while (p < s.size() && isDigit(s[p])) exponent.push_back(s[p++]);
            if (exponent[1] == '+') exponent.erase(1, 1);
            number += exponent;
        }
    }
    if (number.front() == '.') number.insert(number.begin(), '0');
    double value = 0;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)end;
    if (ec == std::errc::result_out_of_range) {
        // Underflow reads as 0; overflow is an error, as a number too large to hold.
        bool tiny = number.find("e-") != std::string::npos;
        if (tiny) return 0.0;
        raise(err::Overflow, "Number too large: " + std::string(text));
    }
    return negative ? -value : value;
}

namespace {

// The bare form (up to 15 significant digits, exponent letter E) written from `first`;
// returns its end. `last` leaves room for any double in that form (at most 22 characters).
char* writeBare(char* first, char* last, double value) {
    if (!std::isfinite(value)) raise(err::Overflow, "A number that is not finite cannot be written");
    if (value == 0.0) value = 0.0;  // no negative zero
    auto [end, ec] = std::to_chars(first, last, value, std::chars_format::general, 15);
    (void)ec;
    for (char* c = first; c != end; ++c)
        if (*c == 'e') *c = 'E';
    return end;
}

}  // namespace

std::string WriteNumberBare(double value) {
    NumberBuffer buffer;
    return std::string(buffer.data(), writeBare(buffer.data(), buffer.data() + buffer.size(), value));
}

std::string_view WriteNumberInto(NumberBuffer& buffer, double value) {
    // One place is kept in front for the blank of a number that is not negative.
    char* first = buffer.data() + 1;
    char* end = writeBare(first, buffer.data() + buffer.size(), value);
    if (*first != '-') *--first = ' ';
    return {first, static_cast<std::size_t>(end - first)};
}

std::string WriteNumber(double value) {
    NumberBuffer buffer;
    return std::string(WriteNumberInto(buffer, value));
}

std::int16_t ToInteger16(double value) { return roundHalfEven<std::int16_t>(value, "Integer"); }
std::int32_t ToInteger32(double value) { return roundHalfEven<std::int32_t>(value, "Long"); }

float ToSingle(double value) {
    if (!std::isfinite(value)) raise(err::Overflow, "Single: not a finite number");
    if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) raise(err::Overflow);
    return static_cast<float>(value);
}

std::int16_t ParseInteger16Strict(std::string_view text) {
    std::size_t first = 0, last = text.size();
    while (first < last && isBlank(text[first])) ++first;
    while (last > first && isBlank(text[last - 1])) --last;
    std::string_view core = text.substr(first, last - first);
    std::size_t pos = 0;
    bool negative = false;
    if (pos < core.size() && (core[pos] == '+' || core[pos] == '-')) negative = core[pos++] == '-';
    if (pos == core.size()) raise(err::TypeMismatch, "Not a whole number: \"" + std::string(text) + "\"");
    long long magnitude = 0;
    for (; pos < core.size(); ++pos) {
        if (!isDigit(core[pos])) raise(err::TypeMismatch, "Not a whole number: \"" + std::string(text) + "\"");
        magnitude = magnitude * 10 + (core[pos] - '0');
        if (magnitude > 100000) raise(err::Overflow);
    }
    long long value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
        raise(err::Overflow);
    return static_cast<std::int16_t>(value);
}

}  // namespace drev
