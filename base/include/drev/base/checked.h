#pragma once
// Checked arithmetic: every division, logarithm, root, power and exponent that DREV
// computes goes through these, so that no number becomes NaN or infinity silently.
// A zero divisor raises error 11; an argument outside the domain raises error 5; a
// result too large to represent raises error 6. `what` names the quantity in the text.
//
// The tests and the operation are inline, so that the models' inner loops pay a compare
// and a branch for them; only the raising of an error is a call. Each helper computes
// exactly the operation it names, so a checked expression gives the same bits as the
// unchecked one.
#include <cmath>
#include <string_view>

namespace drev::chk {

namespace detail {

// The failures, out of line: they build the message and raise the error.
[[noreturn, gnu::cold]] void notFiniteArgument(std::string_view what, const char* operation);
[[noreturn, gnu::cold]] void notFiniteResult(std::string_view what, const char* operation);
[[noreturn, gnu::cold]] void divisionByZero(std::string_view what);
[[noreturn, gnu::cold]] void logarithmOfNonPositive(std::string_view what);
[[noreturn, gnu::cold]] void rootOfNegative(std::string_view what);
[[noreturn, gnu::cold]] void zeroToNegativePower(std::string_view what);
[[noreturn, gnu::cold]] void negativeToFractionalPower(std::string_view what);

inline void requireFinite(double x, std::string_view what, const char* operation) {
    if (!std::isfinite(x)) [[unlikely]]
        notFiniteArgument(what, operation);
}

inline double result(double value, std::string_view what, const char* operation) {
    if (!std::isfinite(value)) [[unlikely]]
        notFiniteResult(what, operation);
    return value;
}

}  // namespace detail

inline double div(double numerator, double denominator, std::string_view what = {}) {
    detail::requireFinite(numerator, what, "Division");
    detail::requireFinite(denominator, what, "Division");
    if (denominator == 0.0) [[unlikely]]
        detail::divisionByZero(what);
    return detail::result(numerator / denominator, what, "Division");
}

// For many divisions by one divisor: `divisor` raises what div raises for a divisor that
// is not finite or 0 and returns it; `quotient` then divides by such a checked divisor,
// and a dividend that is not finite makes the quotient not finite, which it raises.
inline double divisor(double denominator, std::string_view what = {}) {
    detail::requireFinite(denominator, what, "Division");
    if (denominator == 0.0) [[unlikely]]
        detail::divisionByZero(what);
    return denominator;
}
inline double quotient(double numerator, double checkedDenominator, std::string_view what = {}) {
    return detail::result(numerator / checkedDenominator, what, "Division");
}

// natural logarithm, x > 0
inline double ln(double x, std::string_view what = {}) {
    detail::requireFinite(x, what, "Logarithm");
    if (x <= 0.0) [[unlikely]]
        detail::logarithmOfNonPositive(what);
    return detail::result(std::log(x), what, "Logarithm");
}

// x > 0
inline double log10(double x, std::string_view what = {}) {
    detail::requireFinite(x, what, "Logarithm");
    if (x <= 0.0) [[unlikely]]
        detail::logarithmOfNonPositive(what);
    return detail::result(std::log10(x), what, "Logarithm");
}

// x >= 0
inline double sqrt(double x, std::string_view what = {}) {
    detail::requireFinite(x, what, "Square root");
    if (x < 0.0) [[unlikely]]
        detail::rootOfNegative(what);
    return std::sqrt(x);
}

inline double pow(double base, double exponent, std::string_view what = {}) {
    detail::requireFinite(base, what, "Power");
    detail::requireFinite(exponent, what, "Power");
    if (base == 0.0 && exponent < 0.0) [[unlikely]]
        detail::zeroToNegativePower(what);
    if (base < 0.0 && exponent != std::floor(exponent)) [[unlikely]]
        detail::negativeToFractionalPower(what);
    return detail::result(std::pow(base, exponent), what, "Power");
}

inline double exp(double x, std::string_view what = {}) {
    detail::requireFinite(x, what, "Exponent");
    return detail::result(std::exp(x), what, "Exponent");
}

// Raises error 6 unless x is finite; returns x.
inline double finite(double x, std::string_view what = {}) { return detail::result(x, what, "Value"); }

}  // namespace drev::chk
