/*
 * Appends one time-stamped line to the log file, making its folder first, and raises FileAccess
 * when the line cannot be written.
 */
#include "drev/rules/settings/log_writer.h"

#include <QDateTime>

#include <fstream>

#include "drev/base/error.h"

namespace drev::rules {

std::string CurrentDateTimeText() {
    return QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss").toStdString();
}

void WriteLogEntry(const std::string& message, const std::filesystem::path& logFile) {
    std::error_code error;
    if (logFile.has_parent_path()) std::filesystem::create_directories(logFile.parent_path(), error);
    std::ofstream out(logFile, std::ios::binary | std::ios::app);
    if (out) out << CurrentDateTimeText() << "  " << message << "\r\n";
    // Closing flushes the buffer, so the test below also catches a write that fails only now.
    out.close();
    if (!out) raise(err::FileAccess, "The log file " + logFile.string() + " cannot be written.", "WriteLogEntry");
}

}  // namespace drev::rules
