#pragma once
// Where start-up is told the program's files are in a test or benchmark run: the built
// program's folder with the shipped data folder beside it, and the log in the folder the
// caller names (unless it names one, a folder of the running process's own, removed when
// the process ends). No test framework here: benchmarks use it too.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "drev/rules/main_window/startup.h"

namespace drev::test {

// The log folder of the running process: parallel tests and runs never write to one log.
inline const std::filesystem::path& processLogFolder() {
    struct Folder {
        Folder()
            : path(std::filesystem::temp_directory_path() / ("drev-log-" + std::to_string(::getpid()))) {
            std::filesystem::create_directories(path);
        }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
        std::filesystem::path path;
    };
    static const Folder folder;
    return folder.path;
}

inline rules::main_window::StartupOptions shippedProgramFiles(const std::filesystem::path& logFolder = processLogFolder()) {
    rules::main_window::StartupOptions options;
    options.dataFolder = DREV_DATA_DIR;
    options.programFolder = options.dataFolder.parent_path();
    options.logFolder = logFolder;
    return options;
}

}  // namespace drev::test
