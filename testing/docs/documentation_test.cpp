// The README and the two guides as a reader follows them: every link leads to a file of the
// repository and, where it names one, to a heading of that file; the user's guide sends its
// reader to no source file; every figure mark stands after a number and names a quantity
// that a test compares with the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <regex>
#include <string>
#include <vector>

#include "drev/test/guide_text.h"
#include "drev/test/replaced_files.h"

namespace drev::test {
namespace {

namespace fs = std::filesystem;

const fs::path kRoot = DREV_SOURCE_DIR;
const char* const kDocuments[] = {"README.md", "docs/user-guide.md", "docs/developer-guide.md"};

std::string read(const fs::path& file) { return fileBytes(file); }

// What is wrong with one link of `document`, or nothing.
std::string brokenLink(const fs::path& document, const MarkdownLink& link) {
    const std::string& target = link.target;
    if (target.rfind("http://", 0) == 0 || target.rfind("https://", 0) == 0 || target.rfind("mailto:", 0) == 0) return "";
    if (target.empty()) return "an empty link";
    const std::size_t hash = target.find('#');
    const std::string path = target.substr(0, hash);
    const std::string anchor = hash == std::string::npos ? std::string() : target.substr(hash + 1);
    const fs::path file = path.empty() ? document : (document.parent_path() / path).lexically_normal();
    if (!fs::exists(file)) return target + ": no file " + fs::relative(file, kRoot).string();
    if (link.picture && !fs::is_regular_file(file)) return target + ": no picture";
    if (anchor.empty()) return "";
    if (file.extension() != ".md") return target + ": a heading of a file that has none";
    static std::map<fs::path, std::set<std::string>> anchors;   // by file, read once
    if (!anchors.count(file)) anchors[file] = headingAnchors(read(file));
    if (!anchors[file].count(anchor)) return target + ": no heading of that anchor in " + fs::relative(file, kRoot).string();
    return "";
}

TEST(Documentation, EveryLinkLeadsToAFileAndHeadingThatExist) {
    int links = 0;
    for (const char* name : kDocuments) {
        const fs::path document = kRoot / name;
        ASSERT_TRUE(fs::is_regular_file(document)) << name;
        for (const MarkdownLink& link : markdownLinks(read(document))) {
            ++links;
            const std::string broken = brokenLink(document, link);
            EXPECT_EQ(broken, "") << name << ":" << link.line;
        }
    }
    EXPECT_GT(links, 50) << "the links were not found";
}

// The reader of the check itself: the anchors a rendered page gives its headings, links
// across lines and beside code, and what is code.
TEST(Documentation, LinksAndHeadingsAreReadAsARenderedPageShowsThem) {
    const std::string page =
        "# A guide\n"
        "## CI's time\n"
        "## The check of a change: scripts/test\n"
        "### The \"Feed\" tab\n"
        "## Projects of DREV 5: `LegacyImport`\n"
        "## Repeated\n"
        "## Repeated\n"
        "\n"
        "See [the time](#cis-time) and [the\n"
        "check](other.md#the-check) but not `[code](nowhere.md)`.\n"
        "\n"
        "    [indented code](nowhere.md)\n"
        "\n"
        "```\n"
        "## not a heading\n"
        "[fenced](nowhere.md)\n"
        "```\n"
        "![A picture](screenshots/a.png)\n";
    const std::set<std::string> anchors = headingAnchors(page);
    for (const char* anchor : {"a-guide", "cis-time", "the-check-of-a-change-scriptstest", "the-feed-tab",
                               "projects-of-drev-5-legacyimport", "repeated", "repeated-1"})
        EXPECT_TRUE(anchors.count(anchor)) << anchor;
    EXPECT_FALSE(anchors.count("not-a-heading"));
    const std::vector<MarkdownLink> links = markdownLinks(page);
    ASSERT_EQ(links.size(), 3U);
    EXPECT_EQ(links[0].target, "#cis-time");
    EXPECT_EQ(links[0].line, 9);
    EXPECT_EQ(links[1].target, "other.md#the-check");
    EXPECT_EQ(links[1].line, 9);
    EXPECT_EQ(links[2].target, "screenshots/a.png");
    EXPECT_TRUE(links[2].picture);
}

// The user's guide teaches the program; where its code lies is the developer's guide's.
TEST(Documentation, TheUsersGuideCitesNoSourceFile) {
    static const std::regex sourceFile(
        R"((?:^|[\s`(])((?:app|base|engine|model|runtime|report|converter|testing|tools|fuzz|bench|cmake)/[\w./-]+|[\w/.-]+\.(?:cpp|h|cmake|txt)\b))");
    for (const MarkdownLine& line : proseLines(read(kRoot / "docs/user-guide.md"))) {
        std::smatch found;
        EXPECT_FALSE(std::regex_search(line.text, found, sourceFile))
            << "docs/user-guide.md:" << line.number << " cites " << found[1].str();
    }
}

// A mark that follows no number checks nothing, and one whose quantity no test knows is
// checked by none: both are faults of the guide.
TEST(Documentation, EveryFigureMarkStandsAfterANumberThatATestChecks) {
    int marks = 0;
    for (const char* name : kDocuments) {
        std::vector<StrayFigureMark> stray;
        for (const GuideFigure& figure : guideFigures(read(kRoot / name), &stray)) {
            ++marks;
            EXPECT_TRUE(std::any_of(std::begin(kCheckedFigurePrefixes), std::end(kCheckedFigurePrefixes),
                                    [&](const char* prefix) { return figure.key.rfind(prefix, 0) == 0; }))
                << name << ":" << figure.line << ": no test checks " << figure.key;
        }
        for (const StrayFigureMark& mark : stray)
            ADD_FAILURE() << name << ":" << mark.line << ": the mark " << mark.key << " follows no number";
    }
    EXPECT_GT(marks, 20) << "the user's guide's figures are not marked";
}

// How a figure is read and when the program's value holds it.
TEST(Documentation, AFigureIsTheProgramsValueRoundedToItsPlaces) {
    std::vector<StrayFigureMark> stray;
    const std::vector<GuideFigure> figures = guideFigures(
        "TDS 1,996<!-- figure: a.tds --> mg/l, balance 0.54<!--figure:a.balance--> meq/l, "
        "LSI -0.21<!-- figure: a.lsi -->, 75 %<!-- figure: a.stray --> and 12,345.6<!-- figure: a.big -->; "
        "an example `7<!-- figure: a.example -->` is none",
        &stray);
    ASSERT_EQ(figures.size(), 4U);
    ASSERT_EQ(stray.size(), 1U);
    EXPECT_EQ(stray[0].key, "a.stray");
    struct Case {
        std::size_t figure;
        double value;
        bool holds;
    };
    const Case cases[] = {{0, 1996.0, true},   {0, 1995.5, true},   {0, 1996.49, true}, {0, 1994.9, false},
                          {0, 1996.6, false},  {1, 0.544, true},    {1, 0.536, true},   {1, 0.59, false},
                          {2, -0.205, true},   {2, 0.21, false},    {3, 12345.6, true}, {3, 12345.66, false},
                          {1, std::nan(""), false}};
    for (const Case& c : cases)
        EXPECT_EQ(figureHolds(figures[c.figure], c.value), c.holds) << figures[c.figure].text << " for " << c.value;
    EXPECT_EQ(figures[0].places, 0);
    EXPECT_EQ(figures[2].value, -0.21);
    EXPECT_EQ(figures[3].places, 1);
}

}  // namespace
}  // namespace drev::test
