#pragma once
// Where start-up is told the program's files are in a test or benchmark run: the built
// program's folder with the shipped data folder beside it, and the log in the folder the
// caller names (the temporary folder unless it names one). No test framework here:
// benchmarks use it too.
#include <filesystem>

#include "drev/rules/main_window/startup.h"

namespace drev::test {

inline entry::shell::StartupOptions shippedProgramFiles(
    const std::filesystem::path& logFolder = std::filesystem::temp_directory_path()) {
    entry::shell::StartupOptions options;
    options.dataFolder = DREV_DATA_DIR;
    options.programFolder = options.dataFolder.parent_path();
    options.logFolder = logFolder;
    return options;
}

}  // namespace drev::test
