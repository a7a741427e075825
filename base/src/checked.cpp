#include "drev/base/checked.h"

#include <cmath>
#include <string>

#include "drev/base/error.h"

namespace drev::chk {
namespace {

std::string label(std::string_view what, const char* operation) {
    std::string text(operation);
    if (!what.empty()) {
        text += " (";
        text += what;
        text += ")";
    }
    return text;
}

double result(double value, std::string_view what, const char* operation) {
    if (!std::isfinite(value)) raise(err::Overflow, label(what, operation) + ": result is not a finite number");
    return value;
}

void requireFinite(double x, std::string_view what, const char* operation) {
    if (!std::isfinite(x)) raise(err::Overflow, label(what, operation) + ": argument is not a finite number");
}

}  // namespace

double div(double numerator, double denominator, std::string_view what) {
    requireFinite(numerator, what, "Division");
    requireFinite(denominator, what, "Division");
    if (denominator == 0.0) raise(err::DivisionByZero, label(what, "Division by zero"));
    return result(numerator / denominator, what, "Division");
}

double ln(double x, std::string_view what) {
    requireFinite(x, what, "Logarithm");
    if (x <= 0.0) raise(err::InvalidArgument, label(what, "Logarithm of a number that is not positive"));
    return result(std::log(x), what, "Logarithm");
}

double log10(double x, std::string_view what) {
    requireFinite(x, what, "Logarithm");
    if (x <= 0.0) raise(err::InvalidArgument, label(what, "Logarithm of a number that is not positive"));
    return result(std::log10(x), what, "Logarithm");
}

double sqrt(double x, std::string_view what) {
    requireFinite(x, what, "Square root");
    if (x < 0.0) raise(err::InvalidArgument, label(what, "Square root of a negative number"));
    return std::sqrt(x);
}

double pow(double base, double exponent, std::string_view what) {
    requireFinite(base, what, "Power");
    requireFinite(exponent, what, "Power");
    if (base == 0.0 && exponent < 0.0) raise(err::DivisionByZero, label(what, "Zero to a negative power"));
    if (base < 0.0 && exponent != std::floor(exponent))
        raise(err::InvalidArgument, label(what, "Negative number to a fractional power"));
    return result(std::pow(base, exponent), what, "Power");
}

double exp(double x, std::string_view what) {
    requireFinite(x, what, "Exponent");
    return result(std::exp(x), what, "Exponent");
}

double finite(double x, std::string_view what) {
    return result(x, what, "Value");
}

}  // namespace drev::chk
