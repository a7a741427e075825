#pragma once
// Numbers as text, independent of the locale, and the whole-number conversions.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace drev {

// The leading-number rule: blanks, tabs and line feeds anywhere are ignored; the longest
// leading part that forms a number (sign, digits, one period, exponent after E or D; or a
// whole number after &H or &O) gives the value; anything else, the empty text too, is 0.
// " 12.5" -> 12.5, "12,5" -> 12, "&H1F" -> 31, "1.5D2" -> 150.
double ReadLeadingNumber(std::string_view text);

// The number-to-text form of documents: period as decimal separator whatever the locale,
// a blank before a number that is not negative, a minus sign before a negative one, up to
// 15 significant digits (12.5 -> " 12.5", -3 -> "-3", 1e-7 -> " 1E-07").
// Raises error 6 for a value that is not finite.
std::string WriteNumber(double value);
// The same without the leading blank (for attributes and texts that want the bare form).
std::string WriteNumberBare(double value);
// WriteNumber's text written into a caller's buffer, for writers of many numbers: the
// view points into `buffer` and is valid while it lives and is not written again.
using NumberBuffer = std::array<char, 32>;
std::string_view WriteNumberInto(NumberBuffer& buffer, double value);

// A number of a message as its field shows it, for the layers below the program's number
// formats: period as decimal separator, rounded to `mostDecimals` places, with at least
// `leastDecimals` of them and no further trailing zeros, never "-0" (the pattern "0.0###"
// is (1, 4): 0.012345678 -> "0.0123", 2 -> "2.0"). Raises error 6 for a value that is not
// finite.
std::string WriteNumberShown(double value, int leastDecimals, int mostDecimals);

// Rounding to the nearest whole number, halves to the even neighbour (2.5 -> 2,
// 3.5 -> 4); a value out of range or not finite raises error 6 (overflow).
std::int16_t ToInteger16(double value);
std::int32_t ToInteger32(double value);
// Rounding to single precision; a finite value beyond its range raises error 6.
float ToSingle(double value);

// A whole number written as text: an optional sign and digits only, converted to 16 bits.
// Anything else, the empty text included, raises error 13 (type mismatch); out of range 6.
std::int16_t ParseInteger16Strict(std::string_view text);

}  // namespace drev
