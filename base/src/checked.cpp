/*
 * Raises the errors of the checked arithmetic and recognises their texts again. The raising
 * functions build a description from a fault or an operation, the quantity's name in brackets and,
 * for numbers that are not finite, an ending. IsArithmeticFault takes a description apart with the
 * same constants, and TellFaultIn chooses its message by the answer, so wording and matching must
 * change together.
 */
#include "drev/base/checked.h"

#include <array>
#include <string>

#include "drev/base/error.h"

namespace drev::chk::detail {
namespace {

// The operations whose argument or result is checked, and the faults named by themselves.
constexpr std::array kOperations = {"Division", "Logarithm", "Square root", "Power", "Exponent", "Value"};
constexpr const char* kNotFiniteArgument = ": argument is not a finite number";
constexpr const char* kNotFiniteResult = ": result is not a finite number";
constexpr const char* kDivisionByZero = "Division by zero";
constexpr const char* kLogarithmOfNonPositive = "Logarithm of a number that is not positive";
constexpr const char* kRootOfNegative = "Square root of a negative number";
constexpr const char* kZeroToNegativePower = "Zero to a negative power";
constexpr const char* kNegativeToFractionalPower = "Negative number to a fractional power";
// A fault raised below but not listed here would not be recognised by IsArithmeticFault.
constexpr std::array kFaults = {kDivisionByZero, kLogarithmOfNonPositive, kRootOfNegative, kZeroToNegativePower,
                                kNegativeToFractionalPower};

// "Division" with the quantity "flow" gives "Division (flow)"; an empty quantity leaves the
// operation alone, without brackets.
std::string label(std::string_view what, const char* operation) {
    std::string text(operation);
    if (!what.empty()) {
        text += " (";
        text += what;
        text += ")";
    }
    return text;
}

// The text after a label's operation: nothing, or the quantity in brackets.
bool quantityOnly(std::string_view rest) {
    return rest.empty() || (rest.starts_with(" (") && rest.ends_with(")"));
}

}  // namespace

// The operation must be one of kOperations, or the text raised is not recognised later.
void notFiniteArgument(std::string_view what, const char* operation) {
    raise(err::Overflow, label(what, operation) + kNotFiniteArgument);
}

void notFiniteResult(std::string_view what, const char* operation) {
    raise(err::Overflow, label(what, operation) + kNotFiniteResult);
}

void divisionByZero(std::string_view what) { raise(err::DivisionByZero, label(what, kDivisionByZero)); }

void logarithmOfNonPositive(std::string_view what) {
    raise(err::InvalidArgument, label(what, kLogarithmOfNonPositive));
}

void rootOfNegative(std::string_view what) {
    raise(err::InvalidArgument, label(what, kRootOfNegative));
}

// Carries the number of a division by zero, unlike the other powers and roots refused here: zero
// to the power -1 is 1 / 0.
void zeroToNegativePower(std::string_view what) {
    raise(err::DivisionByZero, label(what, kZeroToNegativePower));
}

void negativeToFractionalPower(std::string_view what) {
    raise(err::InvalidArgument, label(what, kNegativeToFractionalPower));
}

}  // namespace drev::chk::detail

namespace drev::chk {

bool IsArithmeticFault(std::string_view description) {
    using detail::kFaults;
    using detail::kOperations;
    for (const char* fault : kFaults)
        if (description.starts_with(fault) && detail::quantityOnly(description.substr(std::string_view(fault).size())))
            return true;
    for (const char* ending : {detail::kNotFiniteArgument, detail::kNotFiniteResult}) {
        if (!description.ends_with(ending)) continue;
        // "Power (head): result is not a finite number" leaves "Power (head)" here; after the
        // operation "Power" the rest is " (head)", which quantityOnly accepts.
        const std::string_view labelled = description.substr(0, description.size() - std::string_view(ending).size());
        for (const char* operation : kOperations)
            if (labelled.starts_with(operation) &&
                detail::quantityOnly(labelled.substr(std::string_view(operation).size())))
                return true;
    }
    return false;
}

}  // namespace drev::chk
