#include "drev/base/error.h"

namespace drev {

std::string standardDescription(long number) {
    switch (number) {
    case err::InvalidArgument: return "Invalid procedure call or argument";
    case err::Overflow: return "Overflow";
    case err::OutOfMemory: return "Out of memory";
    case err::SubscriptOutOfRange: return "Subscript out of range";
    case err::DivisionByZero: return "Division by zero";
    case err::TypeMismatch: return "Type mismatch";
    case err::FileNotFound: return "File not found";
    case err::FileAccess: return "Path/File access error";
    case err::BadFileFormat: return "Invalid file format";
    case err::ObjectNotSet: return "Object variable or With block variable not set";
    case err::DuplicateKey: return "This key is already associated with an element of this collection";
    default: return "Application-defined or object-defined error";
    }
}

void raise(long number, std::string description, std::string source) {
    if (description.empty()) description = standardDescription(number);
    throw Error(number, std::move(description), std::move(source));
}

}  // namespace drev
