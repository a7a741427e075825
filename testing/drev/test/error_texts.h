#pragma once
// The program's internal error texts in a message that a user reads: a standard description
// of the one table of them (drev/base/error.h: "Subscript out of range", "Type mismatch",
// …) that stands alone on a line, or after an error number ("Err # 9", "Err #: 9",
// "Error #9:", "Error on scaling calculation (Error #:9)"), and an error number with
// nothing after it. Such a text says nothing of the design; the walks and the journeys
// hold every message to having none.
#include <algorithm>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>

#include "drev/base/error.h"

namespace drev::test {

// The internal error text that the message holds, or "" when it holds none.
inline std::string InternalErrorText(const std::string& message) {
    // An error number and what leads up to it on its line.
    static const std::regex errorNumber(R"(^.*\b(?:Err|Error|ERROR)\s*#\s*:?\s*-?[0-9]*\s*\)?\s*:?\s*)");
    std::istringstream lines(message);
    std::string line;
    std::string numberAlone;
    bool wordsBesideNumbers = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::smatch number;
        const bool numbered = std::regex_search(line, number, errorNumber);
        const std::string rest = numbered ? number.suffix().str() : line;
        if (isStandardDescription(rest)) return rest;
        if (rest.find_first_not_of(" \t.") != std::string::npos) wordsBesideNumbers = true;
        else if (numbered) numberAlone = line;
    }
    return wordsBesideNumbers ? std::string() : numberAlone;
}

// A message that a user can read: none of the program's own names (names of its code, the
// engine's stream numbers and unit codes), no internal error text or error number alone,
// no number with more decimals than any field or report shows, no arithmetic's own words.
// Empty when the text passes, else what is wrong with it. The walks and the property of
// project files (project_property.h) hold every message to it.
inline std::string NotInUserWords(const std::string& text, const std::string& title) {
    std::string trimmed = text;
    trimmed.erase(0, trimmed.find_first_not_of(" \r\n\t"));
    if (trimmed.empty()) return "the message is empty";
    if (title.empty()) return "the message has no title";
    // Every text of the program's one table of error descriptions, alone or after an error
    // number, and an error number alone.
    if (const std::string internal = InternalErrorText(trimmed); !internal.empty())
        return "it is an internal error text of the program (\"" + internal + "\")";
    struct Rule {
        const char* pattern;
        const char* problem;
    };
    static const Rule rules[] = {
        // A name of the program's code: lower and upper case run together (soluteVector,
        // cDREVProject), or words joined by an underscore (Fed_Adjusted).
        {R"(\b[a-z]+[A-Z]+[a-z]+[A-Za-z]*\b)", "it names a name of the program's code"},
        {R"(\b[A-Za-z]+_[A-Za-z_]+\b)", "it names a name of the program's code"},
        // The engine's numbering of streams and units, which the engineer never sees.
        {R"(\bstream\s*'?-?[0-9]+'?)", "it names a stream by the engine's number"},
        {R"(\bP[0-9]+\s*S[0-9]+\b)", "it names a stage by the engine's code"},
        // A number shown with more decimals than any field or report shows.
        {R"([0-9][.,][0-9]{6,})", "it shows a number with many decimals"},
        // An error number with nothing to say what went wrong.
        {R"(^\s*(error|Error|ERROR)?\s*(number|Number)?\s*[:#]?\s*-?[0-9]+\s*\.?\s*$)", "it is an error number alone"},
        // The arithmetic's own words, without the value or the place they concern.
        {R"(^\s*(Overflow|Division by zero|Invalid procedure call or argument|Negative number to a fractional power)\s*\.?\s*$)",
         "it is the arithmetic's own error text"},
        // The checked arithmetic's faults (drev/base/checked.h), with the name of the
        // quantity the code computed or without: "Power (hydroxide of the pH): result is not
        // a finite number", "Division: argument is not a finite number".
        {R"(\b(Power|Exponent|Division|Logarithm|Value|Square root|Sum|Product)( \([^)]*\))?: (argument|result) is not a )"
         R"(finite number)",
         "it is the arithmetic's own error text"},
        {R"((Division by zero|Logarithm of a number that is not positive|Square root of a negative number|Zero to a )"
         R"(negative power|Negative number to a fractional power) \([^)]*\))",
         "it is the arithmetic's own error text"},
    };
    // A file's path is the user's words whatever its folders are called (a temporary
    // folder's random name, a folder named like code): the rules read the text without it.
    static const std::regex path(R"((?:[A-Za-z]:)?[^\s"'()]*[/\\][^\s"'()]*)");
    const std::string withoutPaths = std::regex_replace(trimmed, path, "(a file)");
    for (const Rule& rule : rules) {
        const std::regex pattern(rule.pattern);
        std::smatch found;
        if (std::regex_search(withoutPaths, found, pattern)) {
            const std::string word = found.str();
            // Units and chemistry that contain such runs are the user's words.
            static const char* const words[] = {"kWh", "mEq", "meqL"};
            if (std::any_of(std::begin(words), std::end(words), [&](const char* w) { return word == w; })) continue;
            return std::string(rule.problem) + " (\"" + word + "\")";
        }
    }
    return {};
}

}  // namespace drev::test
