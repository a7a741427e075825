#include "drev/base/checked.h"

#include <string>

#include "drev/base/error.h"

namespace drev::chk::detail {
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

}  // namespace

void notFiniteArgument(std::string_view what, const char* operation) {
    raise(err::Overflow, label(what, operation) + ": argument is not a finite number");
}

void notFiniteResult(std::string_view what, const char* operation) {
    raise(err::Overflow, label(what, operation) + ": result is not a finite number");
}

void divisionByZero(std::string_view what) { raise(err::DivisionByZero, label(what, "Division by zero")); }

void logarithmOfNonPositive(std::string_view what) {
    raise(err::InvalidArgument, label(what, "Logarithm of a number that is not positive"));
}

void rootOfNegative(std::string_view what) {
    raise(err::InvalidArgument, label(what, "Square root of a negative number"));
}

void zeroToNegativePower(std::string_view what) {
    raise(err::DivisionByZero, label(what, "Zero to a negative power"));
}

void negativeToFractionalPower(std::string_view what) {
    raise(err::InvalidArgument, label(what, "Negative number to a fractional power"));
}

}  // namespace drev::chk::detail
