#pragma once
// Shared by the host tools that produce and fit the reference data: strict number reading
// for readable sources, replacing an output file whole, and the tools' error exit.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

#include "drev/base/error.h"

namespace drev::tools {

[[noreturn]] inline void fail(const std::string& text) { raise(err::InvalidArgument, text); }

// A finite number written plainly (no blanks, no trailing text, no "nan" or "inf");
// anything else fails naming where.
inline double parseNumber(std::string_view text, const std::string& where) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        fail(where + ": \"" + std::string(text) + "\" is not a number.");
    return value;
}

// Writes the bytes beside the target and renames them over it, so that a failed run never
// leaves a half-written file behind.
inline void replaceFile(const std::string& target, std::string_view bytes) {
    const std::string temporary = target + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) fail("Cannot write " + temporary + ".");
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0) fail("Cannot replace " + target + ".");
}

// Runs a tool's work; an error is printed with the tool's name and gives the status 1.
inline int runTool(const char* name, const std::function<void()>& work) {
    try {
        work();
        return 0;
    } catch (const Error& e) {
        std::fprintf(stderr, "%s: %s\n", name, e.Description.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", name, e.what());
    }
    return 1;
}

}  // namespace drev::tools
