#pragma once
// The program's log file: one entry per start-up or calculation failure, never removed.
#include <filesystem>
#include <string>

namespace drev::rules {

// The current local date and time as the program shows it: "2024-03-14 10:22:01".
std::string CurrentDateTimeText();

// Appends one entry to the log file (created, with its folder, when missing): the date
// and time, two blanks, the message and CR LF. A file that cannot be written raises
// error 75 naming it.
void WriteLogEntry(const std::string& message, const std::filesystem::path& logFile);

}  // namespace drev::rules
