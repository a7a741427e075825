#pragma once
// The program's log file (g_LogFile): one entry per start-up or calculation failure,
// appended, never removed.
#include <string>

namespace drev::entry {

// The current local date and time as the log writes it: "2024-03-14 10:22:01".
std::string LogDateTimeText();

// Appends one entry to g_LogFile (created, with its folder, when missing): the date and
// time, two blanks, the message and CR LF. No log file set, or one that cannot be
// written, raises error 75 naming it.
void WriteLogEntry(const std::string& message);

}  // namespace drev::entry
