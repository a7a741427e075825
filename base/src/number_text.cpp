#include "drev/base/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <system_error>

#include "drev/base/error.h"
#include "drev/base/text.h"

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

// The bare form through the general conversion at 15 digits: exact for every double, but
// the conversion's slow path.
char* writeBareExact(char* first, char* last, double value) {
    auto [end, ec] = std::to_chars(first, last, value, std::chars_format::general, 15);
    (void)ec;
    for (char* c = first; c != end; ++c)
        if (*c == 'e') *c = 'E';
    return end;
}

// A number rounded to 15 significant digits: digits "125" with exponent 1 is 12.5.
struct DecimalDigits {
    char digits[16];
    int count = 0;
    int exponent = 0;  // decimal exponent of the first digit
};

// Powers of ten from 1e-5 to 1e15, each the double nearest to it; those below 1 lie just
// above their power.
constexpr double kPowersOfTen[] = {1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,  1e1,  1e2,  1e3,  1e4, 1e5,
                                   1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
constexpr int kLeastExponent = -5;
// "00" to "99", for writing digits two at a time.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// 10^k for k from 0 to 19, all that 64 bits hold.
constexpr std::uint64_t kWholePowersOfTen[] = {
    1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL, 10000000ULL, 100000000ULL,
    1000000000ULL, 10000000000ULL, 100000000000ULL, 1000000000000ULL, 10000000000000ULL,
    100000000000000ULL, 1000000000000000ULL, 10000000000000000ULL, 100000000000000000ULL,
    1000000000000000000ULL, 10000000000000000000ULL};

// The 15-digit rounding of `magnitude`, worked out exactly in whole numbers: with
// magnitude = M * 2^-s (M the 53-bit significand), magnitude * 10^k = M * 10^k / 2^s, and
// for 1e-5 <= magnitude < 1e15 (k from 0 to 19, s from 3 to 69) the product fits in 128
// bits. The rounding is to nearest; false for a magnitude out of that range and for an
// exact halfway case, which the general conversion settles.
bool roundTo15Digits(double magnitude, DecimalDigits& out) {
    if (!(magnitude >= kPowersOfTen[0] && magnitude < kPowersOfTen[20])) return false;
    std::uint64_t bits;
    std::memcpy(&bits, &magnitude, sizeof bits);
    // The decimal exponent: estimated from the binary one (log10 2 ~ 1233/4096), then set
    // by comparison with the powers of ten.
    const int binaryExponent = static_cast<int>(bits >> 52) - 1023;
    int exponent = binaryExponent * 1233 >> 12;
    if (exponent < kLeastExponent) exponent = kLeastExponent;
    while (exponent > kLeastExponent && magnitude < kPowersOfTen[exponent - kLeastExponent]) --exponent;
    while (magnitude >= kPowersOfTen[exponent - kLeastExponent + 1]) ++exponent;

    const std::uint64_t significand = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int shift = 1075 - static_cast<int>(bits >> 52);  // magnitude = significand * 2^-shift
    const std::uint64_t scale = kWholePowersOfTen[14 - exponent];
    using Wide = unsigned __int128;
    const Wide scaled = static_cast<Wide>(significand) * scale;
    std::uint64_t rounded = static_cast<std::uint64_t>(scaled >> shift);
    const Wide remainder = scaled & ((Wide{1} << shift) - 1);
    const Wide half = Wide{1} << (shift - 1);
    if (remainder == half) return false;
    if (remainder > half) ++rounded;

    constexpr std::uint64_t kLeast15 = 100000000000000, kPast15 = 1000000000000000;
    if (rounded == kPast15) {
        // 999...9 carried into the next power of ten.
        out.digits[0] = '1';
        out.count = 1;
        out.exponent = exponent + 1;
        return true;
    }
    if (rounded < kLeast15 || rounded > kPast15) return false;  // a power of ten misplaced
    // Fifteen digits: the last eight from the low part, then seven, two at a time.
    auto* digits = out.digits;
    auto twoAtATime = [](std::uint32_t part, char* last, int count) {
        for (; count >= 2; count -= 2, last -= 2, part /= 100)
            std::memcpy(last - 1, kDigitPairs + 2 * (part % 100), 2);
        if (count == 1) *last = static_cast<char>('0' + part);
    };
    twoAtATime(static_cast<std::uint32_t>(rounded % 100000000), digits + 14, 8);
    twoAtATime(static_cast<std::uint32_t>(rounded / 100000000), digits + 6, 7);
    int count = 15;
    while (out.digits[count - 1] == '0') --count;
    out.count = count;
    out.exponent = exponent;
    return true;
}

// Digits laid out as the general form at 15 digits: fixed when -4 <= exponent < 15, else
// d.dddE+XX with at least two exponent digits. (A plain loop: the runs are a few digits.)
char* copyDigits(const char* from, const char* to, char* out) {
    while (from != to) *out++ = *from++;
    return out;
}

char* layOut(char* out, bool negative, const DecimalDigits& number) {
    if (negative) *out++ = '-';
    const char* digits = number.digits;
    const int count = number.count;
    const int exponent = number.exponent;
    if (exponent >= -4 && exponent < 15) {
        if (exponent < 0) {
            *out++ = '0';
            *out++ = '.';
            for (int i = -1; i > exponent; --i) *out++ = '0';
            return copyDigits(digits, digits + count, out);
        }
        const int wholeDigits = exponent + 1;
        if (count <= wholeDigits) {
            out = copyDigits(digits, digits + count, out);
            for (int i = count; i < wholeDigits; ++i) *out++ = '0';
            return out;
        }
        out = copyDigits(digits, digits + wholeDigits, out);
        *out++ = '.';
        return copyDigits(digits + wholeDigits, digits + count, out);
    }
    *out++ = digits[0];
    if (count > 1) {
        *out++ = '.';
        out = copyDigits(digits + 1, digits + count, out);
    }
    *out++ = 'E';
    *out++ = exponent < 0 ? '-' : '+';
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude >= 100) *out++ = static_cast<char>('0' + magnitude / 100);
    *out++ = static_cast<char>('0' + magnitude / 10 % 10);
    *out++ = static_cast<char>('0' + magnitude % 10);
    return out;
}

// The bare form (up to 15 significant digits, exponent letter E) written from `first`;
// returns its end. `last` leaves room for any double in that form (at most 22 characters).
// Numbers from 1e-5 to 1e15 are rounded in whole numbers, without the general conversion's
// slow path; the text is the same either way.
char* writeBare(char* first, char* last, double value) {
    if (!std::isfinite(value)) raise(err::Overflow, "A number that is not finite cannot be written");
    if (value == 0.0) {
        *first = '0';  // no negative zero
        return first + 1;
    }
    DecimalDigits number;
    if (roundTo15Digits(std::fabs(value), number)) return layOut(first, value < 0, number);
    return writeBareExact(first, last, value);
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

std::string WriteNumberShown(double value, int leastDecimals, int mostDecimals) {
    if (!std::isfinite(value)) raise(err::Overflow, "A number that is not finite cannot be shown");
    mostDecimals = std::clamp(mostDecimals, 0, 15);
    leastDecimals = std::clamp(leastDecimals, 0, mostDecimals);
    // Whatever the locale: the largest double has 309 digits before the point.
    std::array<char, 400> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed,
                                       mostDecimals);
    std::string text(buffer.data(), written.ptr);
    const std::size_t point = text.find('.');
    if (point != std::string::npos) {
        std::size_t end = text.size();
        while (end > point + 1 + static_cast<std::size_t>(leastDecimals) && text[end - 1] == '0') --end;
        if (end == point + 1) --end;   // no decimals left: no point either
        text.erase(end);
    }
    if (text.front() == '-' && text.find_first_not_of("0.", 1) == std::string::npos) text.erase(0, 1);
    return text;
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
    if (pos == core.size()) raise(err::TypeMismatch, "Not a whole number: " + QuotedValue(text));
    long long magnitude = 0;
    for (; pos < core.size(); ++pos) {
        if (!isDigit(core[pos])) raise(err::TypeMismatch, "Not a whole number: " + QuotedValue(text));
        magnitude = magnitude * 10 + (core[pos] - '0');
        if (magnitude > 100000) raise(err::Overflow);
    }
    long long value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
        raise(err::Overflow);
    return static_cast<std::int16_t>(value);
}

}  // namespace drev
