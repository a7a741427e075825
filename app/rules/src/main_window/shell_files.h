#pragma once
// Small file helpers shared by the main window's rules.
#include <filesystem>
#include <system_error>

namespace drev::rules::main_window {

// Line break of the message texts.
constexpr const char* kCrLf = "\r\n";

// True when the path names an existing regular file; never throws.
inline bool isFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace drev::rules::main_window
