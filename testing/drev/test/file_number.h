#pragma once
// A number of a project file as the test reads it: the XML form (a point, an optional
// exponent), whatever the locale of the test's process (the program's start-up makes the
// user's locale the C library's, whose strtod would then stop at the point).
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace drev::test {

// The value of a text that is a number as a whole; nothing else.
inline std::optional<double> fileNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A number as a project file holds it: the shortest text that reads back as its bits.
inline std::string ShortestNumberText(double value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

}  // namespace drev::test
