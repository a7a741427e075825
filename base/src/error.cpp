/*
 * Holds the standard description of each known error number and throws the program's errors.
 * raise() takes a missing description from the table, so an Error thrown through it has a text
 * even for an unknown number. isStandardDescription searches the same table the other way, which
 * lets TellFaultIn tell such general words from a specific message.
 */
#include "drev/base/error.h"

#include <array>

namespace drev {
namespace {

// The entry numbered 0 must stay last: standardDescription falls back on the last one.
constexpr std::array kStandardErrors{
    StandardError{err::InvalidArgument, "Invalid procedure call or argument"},
    StandardError{err::Overflow, "Overflow"},
    StandardError{err::OutOfMemory, "Out of memory"},
    StandardError{err::SubscriptOutOfRange, "Subscript out of range"},
    StandardError{err::DivisionByZero, "Division by zero"},
    StandardError{err::TypeMismatch, "Type mismatch"},
    StandardError{err::FileNotFound, "File not found"},
    StandardError{err::FileAccess, "Path/File access error"},
    StandardError{err::BadFileFormat, "Invalid file format"},
    StandardError{err::ObjectNotSet, "Object variable or With block variable not set"},
    StandardError{err::DuplicateKey, "This key is already associated with an element of this collection"},
    // Any other number.
    StandardError{0, "Application-defined or object-defined error"},
};

}  // namespace

std::span<const StandardError> standardErrors() { return kStandardErrors; }

std::string standardDescription(long number) {
    for (const StandardError& standard : kStandardErrors)
        if (standard.number == number) return standard.description;
    return kStandardErrors.back().description;
}

bool isStandardDescription(std::string_view text) {
    constexpr std::string_view around = " \t\r\n.";
    const auto first = text.find_first_not_of(around);
    // Without this, a text of blanks and full stops alone would make substr throw.
    if (first == std::string_view::npos) return false;
    // " Overflow.\n" has its first kept character at 1 and its last at 8, which leaves the 8
    // characters "Overflow".
    text = text.substr(first, text.find_last_not_of(around) - first + 1);
    // The comparison regards case: "overflow" is not a standard description.
    for (const StandardError& standard : kStandardErrors)
        if (text == standard.description) return true;
    return false;
}

void raise(long number, std::string description, std::string source) {
    if (description.empty()) description = standardDescription(number);
    throw Error(number, std::move(description), std::move(source));
}

}  // namespace drev
