#pragma once
// The one error type of DREV: a number, a description and the routine it came from,
// as every deliverable raises and the program's handlers show.
#include <exception>
#include <span>
#include <string>
#include <string_view>

namespace drev {

// Error numbers shared by the whole system.
namespace err {
inline constexpr long InvalidArgument = 5;   // invalid procedure call or argument
inline constexpr long Overflow = 6;          // value does not fit, or not a finite number
inline constexpr long OutOfMemory = 7;
inline constexpr long SubscriptOutOfRange = 9;
inline constexpr long DivisionByZero = 11;
inline constexpr long TypeMismatch = 13;
inline constexpr long BadFileFormat = 321;      // not the archive or document expected
inline constexpr long FileNotFound = 53;
inline constexpr long FileAccess = 75;         // path/file access error (cannot write)
inline constexpr long ObjectNotSet = 91;
inline constexpr long DuplicateKey = 457;    // key already associated with an element
inline constexpr long XmlParse = 1000;       // a document that is not well-formed XML
inline constexpr long XPathSyntax = 1001;
// The calculation engine's own codes.
inline constexpr long EngineNotConverged = 0x800403E8L;  // DoCalc: recycle loops did not close
inline constexpr long EngineLoopsNotClosed = 0x800403E9L; // SetCalcOrder: loops cannot be ordered
}  // namespace err

class Error : public std::exception {
public:
    Error(long number, std::string description, std::string source = {})
        : Number(number), Description(std::move(description)), Source(std::move(source)) {}

    const char* what() const noexcept override { return Description.c_str(); }

    long Number;
    std::string Description;
    std::string Source;
};

// A shared error number with its standard description: the one table of them.
struct StandardError {
    long number;
    const char* description;
};
// Every shared number with a description of its own, then the description of any other
// number (number 0 in the table: "Application-defined or object-defined error").
std::span<const StandardError> standardErrors();

// The standard description of a shared error number ("Division by zero" for 11 ...).
std::string standardDescription(long number);

// The text is one of the standard descriptions, alone (blanks and a full stop around it
// aside): a description that says nothing of the design or the place it concerns.
bool isStandardDescription(std::string_view text);

// Throws Error(number, description or the standard description, source).
[[noreturn]] void raise(long number, std::string description = {}, std::string source = {});

}  // namespace drev
