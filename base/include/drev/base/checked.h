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
#include <numbers>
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

// 10^x for the pH and the equilibrium constants of the water chemistry, as 10^n · e^(f·ln 10)
// with n the nearest whole number to x and |f| ≤ 1/2: an exponential costs less than a
// power, and the exact power 10^n keeps the result within a few units in the last place of
// pow(10, x). Beyond |x| = 22 (no exact 10^n) it is pow itself. Raises what pow(10, x) raises.
inline double pow10(double x, std::string_view what = {}) {
    detail::requireFinite(x, what, "Power");
    static constexpr double exactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (!(std::fabs(x) <= 22.0)) return detail::result(std::pow(10.0, x), what, "Power");
    const double n = std::nearbyint(x);
    const double tenToN = exactPowers[static_cast<int>(std::fabs(n))];
    const double tenToF = std::exp((x - n) * std::numbers::ln10);
    return n >= 0 ? tenToF * tenToN : tenToF / tenToN;
}

inline double exp(double x, std::string_view what = {}) {
    detail::requireFinite(x, what, "Exponent");
    return detail::result(std::exp(x), what, "Exponent");
}

// Raises error 6 unless x is finite; returns x.
inline double finite(double x, std::string_view what = {}) { return detail::result(x, what, "Value"); }

// Whether a description is one these helpers raise ("Division by zero (molality of a
// solute)", "Power (hydroxide of the pH): result is not a finite number"): the
// arithmetic's own words about a quantity of the code, which tell the engineer nothing of
// his design.
bool IsArithmeticFault(std::string_view description);

}  // namespace drev::chk
