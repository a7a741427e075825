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

// Up to `count` characters of UTF-8 text from its character `first` (counted from 0); a
// character is never cut in two. Empty when the text has no character `first`.
std::string_view utf8Characters(std::string_view text, std::size_t first, std::size_t count);

// A value read from a file as a message quotes it: in double quotes, its first line and of
// that at most QuotedCharacters characters (UTF-8; a character is never cut in two), its
// other control characters made blanks. A value cut short ends in "…" inside the quotes:
// a name of a megabyte, or of many lines, would make a message no one can read.
constexpr std::size_t QuotedCharacters = 80;
std::string QuotedValue(std::string_view value);

// The text without control characters (C0, DEL, and C1 as UTF-8 writes them), which have
// no place in a file name or on a terminal (an escape sequence would steer it).
std::string withoutControlCharacters(std::string_view text);
// A name made fit to show as a file's name: without control characters, and without the
// dots it would begin with, which would hide the file. May be empty.
std::string visibleFileName(std::string_view name);

}  // namespace drev
