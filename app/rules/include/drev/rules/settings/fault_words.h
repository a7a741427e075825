#pragma once
// A calculation's error as the engineer is told it (the rule: drev/base/fault_words.h),
// and the log entry of a fault of the program.
#include <exception>
#include <string>

#include "drev/base/fault_words.h"

namespace drev::rules {

// What starts the log entry of a failed scaling calculation of the "Scaling" tab.
inline constexpr const char* kScalingLogPrefix = "On scaling calculation: ";
// What a scaling calculation that failed on a fault of the program could not do.
inline constexpr const char* kScalingFailed = "The scaling calculation could not be made: DREV failed";

using drev::ToldFault;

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
