// A value from a file as a message quotes it: a line at most, of a bounded length; texts
// and file names without control characters.
#include <gtest/gtest.h>

#include <string>

#include "drev/base/text.h"

namespace drev {
namespace {

TEST(QuotedValue, QuotesTheFirstLineOfAtMostItsCharacters) {
    const std::string eighty(QuotedCharacters, 'x');
    struct Case {
        std::string value;
        std::string quoted;
    } cases[] = {
        {"BW30-400", "\"BW30-400\""},
        {"", "\"\""},
        {eighty, "\"" + eighty + "\""},
        {eighty + "y", "\"" + eighty + "\u2026\""},
        // A line break ends the quote; blank lines after it cut nothing off.
        {"first\r\nsecond", "\"first\u2026\""},
        {"only line\n\n", "\"only line\""},
        // Other control characters (an escape sequence, a bell) are blanks.
        {"x\x1b[31m\x07", "\"x [31m \""},
        // Characters, not bytes, are counted, and none is cut in two.
        {std::string(QuotedCharacters, 'a') + "\u00e9", "\"" + std::string(QuotedCharacters, 'a') + "\u2026\""},
        {std::string(QuotedCharacters - 1, 'a') + "\u00e9\u00e9",
         "\"" + std::string(QuotedCharacters - 1, 'a') + "\u00e9\u2026\""},
    };
    for (const Case& c : cases) EXPECT_EQ(QuotedValue(c.value), c.quoted) << c.value.substr(0, 100);
}

// A run of characters taken out of UTF-8 text, counted in characters: a letter of two or
// three bytes is one, and none is cut in two.
TEST(Utf8Characters, CountsCharactersNotBytes) {
    struct Case {
        std::string text;
        std::size_t first, count;
        std::string taken;
    } cases[] = {
        {"abcdef", 2, 3, "cde"},
        {"abcdef", 4, 40, "ef"},
        {"abcdef", 6, 3, ""},
        {"abcdef", 9, 3, ""},
        {"abcdef", 0, 0, ""},
        {"été €5", 1, 3, "té "},
        {"été €5", 4, 2, "€5"},
        {"été €5", 0, 1, "é"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8Characters(c.text, c.first, c.count), c.taken) << c.text << " from " << c.first;
}

// A product name of a megabyte of "word " (a file found so) is quoted in one short line.
TEST(QuotedValue, AMegabyteNameIsQuotedInALine) {
    std::string name;
    while (name.size() < (1u << 20)) name += "word ";
    const std::string quoted = QuotedValue(name);
    EXPECT_EQ(quoted, "\"" + name.substr(0, QuotedCharacters) + "\u2026\"");
}

// Names of files and lines for a terminal: no control character of any kind survives, and
// a name never begins with the dot that would hide its file.
TEST(ControlCharacters, LeftOutOfTextsAndFileNames) {
    struct Case {
        std::string text, without, visible;
    };
    for (const Case& c : {Case{"Plant\tA\nB\r", "PlantAB", "PlantAB"}, Case{"x\x1b[31mred", "x[31mred", "x[31mred"},
                          Case{"A\x7f\x01" "B", "AB", "AB"}, Case{"N\xc2\x85" "E\xc2\x9b" "1\xc2\xa0L", "NE1\xc2\xa0L", "NE1\xc2\xa0L"},
                          Case{"K\xc3\xb6ln", "K\xc3\xb6ln", "K\xc3\xb6ln"}, Case{".....", ".....", ""},
                          Case{"\x1b.hidden", ".hidden", "hidden"}, Case{"Plant. 2.", "Plant. 2.", "Plant. 2."},
                          Case{" .x", " .x", " .x"}, Case{"", "", ""}}) {
        EXPECT_EQ(withoutControlCharacters(c.text), c.without) << c.text;
        EXPECT_EQ(visibleFileName(c.text), c.visible) << c.text;
    }
}

}  // namespace
}  // namespace drev
