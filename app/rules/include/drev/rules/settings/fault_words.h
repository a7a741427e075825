#pragma once
// A calculation's error as the engineer is told it. An error says what went wrong in the
// design's own terms (a value and its field, a stage, a flow); only a fault of the program
// has nothing but a standard description ("Subscript out of range", drev/base/error.h) or
// is no error of DREV's at all. Such a text tells the engineer nothing he can act on: he is
// told what failed instead, and the log keeps the description and where it arose.
#include <exception>
#include <string>

namespace drev::rules {

// What starts the log entry of a failed scaling calculation of the "Scaling" tab.
inline constexpr const char* kScalingLogPrefix = "On scaling calculation: ";
// What a scaling calculation that failed on a fault of the program could not do.
inline constexpr const char* kScalingFailed = "The scaling calculation could not be made: DREV failed";

struct ToldFault {
    std::string message;        // shown to the engineer
    std::string logEntry;       // what the log keeps, after its prefix
    bool ofTheProgram = false;  // a fault of the program, told in place of its description
};

// The error's description (message and log alike), or, for a fault of the program, `failed`
// (what could not be done: "Case 1 could not be calculated: DREV failed while it wrote the
// reports") and ", on a fault of its own. The log file keeps its details." as the message,
// and the message with the description and its routine in brackets for the log.
ToldFault TellCalculationFault(const std::exception& error, const std::string& failed);
// The same for an error known by its number and text alone (the scaling calculation's
// outputs).
ToldFault TellCalculationFault(long number, const std::string& description, const std::string& failed);

// Appends `logPrefix` and the log entry to the log file; a log that cannot be written adds
// nothing to what the engineer was shown.
void LogFault(const ToldFault& fault, const std::string& logPrefix);
// Shows the message (OK only, the program's title), then LogFault.
void TellFault(const ToldFault& fault, const std::string& logPrefix);

}  // namespace drev::rules
