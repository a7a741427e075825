/*
 * Appends time-stamped lines to the program's log file. WriteLogEntry opens and closes the file
 * for each entry, takes the stamp from LogDateTimeText, and raises a file access error when no
 * file is set or writing fails.
 */
#include "drev/entry/log.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "drev/base/error.h"
#include "drev/entry/program_state.h"

namespace drev::entry {

std::string LogDateTimeText() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return std::string(text, length);
}

void WriteLogEntry(const std::string& message) {
    const std::filesystem::path& file = g_LogFile;
    if (file.empty()) raise(err::FileAccess, "No log file is set.", "WriteLogEntry");
    std::error_code ignored;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
    // Binary mode keeps the "\r\n" written below from becoming "\r\r\n" on Windows.
    std::ofstream out(file, std::ios::binary | std::ios::app);
    if (out) out << LogDateTimeText() << "  " << message << "\r\n";
    // Closing flushes the buffer, so the check after it also catches a failed write.
    out.close();
    if (!out) raise(err::FileAccess, "The log file " + file.string() + " cannot be written.", "WriteLogEntry");
}

}  // namespace drev::entry
