#pragma once
// The program's internal error texts in a message that a user reads: a standard description
// of the one table of them (drev/base/error.h: "Subscript out of range", "Type mismatch",
// …) that stands alone on a line, or after an error number ("Err # 9", "Err #: 9",
// "Error #9:", "Error on scaling calculation (Error #:9)"), and an error number with
// nothing after it. Such a text says nothing of the design; the walks and the journeys
// hold every message to having none.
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

}  // namespace drev::test
