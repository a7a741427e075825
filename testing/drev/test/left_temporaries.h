#pragma once
// The temporaries that killed replacements of a file leave beside it, as the program names
// them (drev/base/file_replacement.h), for the tests of what removes them and what stays.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "drev/base/file_replacement.h"

namespace drev::test {

// A process that has ended (its number stays free until the system gives it again).
inline long endedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// The name of the temporary that a replacement of `file` by the process `writer` leaves
// when it is killed, holding `content`, as the program names it.
inline std::string leftTemporaryName(const std::filesystem::path& file, long writer, const std::string& content,
                                     int attempt = 1) {
    return ReplacementTemporaryName(file, writer, attempt, content);
}

// Leaves beside `file` the temporary a killed replacement of it by `writer` leaves; its path.
inline std::filesystem::path leaveTemporary(const std::filesystem::path& file, long writer, const std::string& content,
                                            int attempt = 1) {
    const std::filesystem::path at = file.parent_path() / leftTemporaryName(file, writer, content, attempt);
    std::ofstream(at, std::ios::binary) << content;
    return at;
}

}  // namespace drev::test
