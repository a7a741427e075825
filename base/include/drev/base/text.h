#pragma once
// Text helpers shared by every deliverable.
#include <cstddef>
#include <string>
#include <string_view>

namespace drev {

// ASCII case folding, for keys and names compared without regard to case.
std::string foldCase(std::string_view text);
bool equalsIgnoreCase(std::string_view a, std::string_view b);
// Blanks, tabs, carriage returns and line feeds removed from both ends.
std::string trim(std::string_view text);

// A value read from a file as a message quotes it: in double quotes, its first line and of
// that at most QuotedCharacters characters (UTF-8; a character is never cut in two), its
// other control characters made blanks. A value cut short ends in "…" inside the quotes:
// a name of a megabyte, or of many lines, would make a message no one can read.
constexpr std::size_t QuotedCharacters = 80;
std::string QuotedValue(std::string_view value);

}  // namespace drev
