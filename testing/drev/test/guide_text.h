#pragma once
// The documentation as a test reads it: the figures that a guide quotes, each marked with
// the quantity it stands for, and the links and headings of a Markdown file.
//
// A quoted figure is marked by a comment right after its last digit, which a reader of the
// rendered page does not see: "a balance of 0.54<!-- figure: first-design.feed.balance -->
// meq/l". The test that knows the quantity compares the figure with what the program shows
// or calculates: the figure must be the program's value rounded to the places the guide
// gives (so "1,996" holds 1995.6 to 1996.5, "75 %" holds 74.5 to 75.5).
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace drev::test {

// A figure of a guide: the text as written ("1,996"), its value and its decimal places,
// the quantity its mark names, and its line (from 1).
struct GuideFigure {
    std::string key;
    std::string text;
    double value = 0;
    int places = 0;
    int line = 0;
};

// A figure mark that stands after no number: it checks nothing, so it is an error of the
// guide.
struct StrayFigureMark {
    std::string key;
    int line = 0;
};

inline int lineAt(const std::string& text, std::size_t offset) {
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// The marked figures of a guide; `stray` receives the marks that follow no number.
inline std::vector<GuideFigure> guideFigures(const std::string& written, std::vector<StrayFigureMark>* stray = nullptr) {
    static const std::regex mark(R"(<!--\s*figure:\s*([A-Za-z0-9_.:-]+)\s*-->)");
    // A mark inside inline code is an example of one, not a figure: code is blanked out
    // (blank for blank, so that the lines stay where they are).
    std::string markdown = written;
    for (std::size_t open = markdown.find('`'); open != std::string::npos; open = markdown.find('`', open + 1)) {
        const std::size_t close = markdown.find_first_of("`\n", open + 1);
        if (close == std::string::npos || markdown[close] != '`') continue;
        std::fill(markdown.begin() + static_cast<std::ptrdiff_t>(open), markdown.begin() + static_cast<std::ptrdiff_t>(close) + 1, ' ');
        open = close;
    }
    // A number in the guide's style: a minus, groups of three with commas, a decimal point.
    static const std::regex number(R"((-?\d{1,3}(?:,\d{3})+(?:\.\d+)?|-?\d+(?:\.\d+)?)$)");
    std::vector<GuideFigure> figures;
    for (auto it = std::sregex_iterator(markdown.begin(), markdown.end(), mark); it != std::sregex_iterator(); ++it) {
        const std::size_t at = static_cast<std::size_t>(it->position(0));
        const std::string before = markdown.substr(at >= 40 ? at - 40 : 0, at >= 40 ? 40 : at);
        std::smatch found;
        if (!std::regex_search(before, found, number)) {
            if (stray) stray->push_back({(*it)[1].str(), lineAt(markdown, at)});
            continue;
        }
        GuideFigure figure;
        figure.key = (*it)[1].str();
        figure.text = found[1].str();
        std::string digits;
        for (char c : figure.text)
            if (c != ',') digits += c;
        figure.value = std::stod(digits);
        const std::size_t point = digits.find('.');
        figure.places = point == std::string::npos ? 0 : static_cast<int>(digits.size() - point - 1);
        figure.line = lineAt(markdown, at);
        figures.push_back(figure);
    }
    return figures;
}

// The quantities the guide's figures stand for, by the beginning of their marks, each
// checked by one test: the first design by Journey.FirstDesignOfTheUsersGuide, the pass
// recycle of "Recycle and blending" by Journey.PassRecycleOfTheUsersGuide, the samples by
// SampleProjects.TheUsersGuideQuotesEachSampleAsTheEntryFormShowsIt.
inline constexpr const char* kCheckedFigurePrefixes[] = {"first-design.", "recycle.", "sample."};

// The figure is `value` rounded to the figure's places (half a unit of its last place, and
// a little more for the binary fraction of a decimal).
inline bool figureHolds(const GuideFigure& figure, double value) {
    return std::isfinite(value) && std::fabs(value - figure.value) <= 0.5 * std::pow(10.0, -figure.places) * (1 + 1e-9);
}

// ---------------------------------------------------------------- Markdown

// The lines of a Markdown file outside its code: fenced blocks and blocks indented by four
// blanks or more after a blank line (also inside a list item) are left out (their text is
// no link and no heading), each line with its number (from 1).
struct MarkdownLine {
    std::string text;
    int number = 0;
};
inline std::vector<MarkdownLine> proseLines(const std::string& markdown) {
    std::vector<MarkdownLine> lines;
    bool fenced = false, codeBlock = false, previousBlank = true;
    std::size_t start = 0;
    for (int number = 1; start < markdown.size(); ++number) {
        std::size_t end = markdown.find('\n', start);
        if (end == std::string::npos) end = markdown.size();
        const std::string line = markdown.substr(start, end - start);
        start = end + 1;
        const bool blank = line.find_first_not_of(" \t\r") == std::string::npos;
        if (line.rfind("```", 0) == 0) {
            fenced = !fenced;
            continue;
        }
        if (fenced) continue;
        if (!blank) codeBlock = line.rfind("    ", 0) == 0 && (codeBlock || previousBlank);
        previousBlank = blank;
        if (!codeBlock) lines.push_back({line, number});
    }
    return lines;
}

// The anchor a heading gets on the rendered page: lower case, its code marks, links and
// punctuation taken out (hyphens and underscores stay), blanks turned into hyphens.
inline std::string headingAnchor(const std::string& heading) {
    static const std::regex link(R"(\[([^\]]*)\]\([^)]*\))");
    const std::string text = std::regex_replace(heading, link, "$1");
    std::string anchor;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 || std::isalnum(byte) || c == '-' || c == '_') anchor += static_cast<char>(std::tolower(byte));
        else if (c == ' ') anchor += '-';
    }
    return anchor;
}

// The anchors of a Markdown file's headings (a repeated one also with "-1", "-2" …).
inline std::set<std::string> headingAnchors(const std::string& markdown) {
    static const std::regex heading(R"(^#{1,6}\s+(.*?)\s*#*\s*$)");
    std::set<std::string> anchors;
    for (const MarkdownLine& line : proseLines(markdown)) {
        std::smatch found;
        if (!std::regex_match(line.text, found, heading)) continue;
        const std::string anchor = headingAnchor(found[1].str());
        std::string unique = anchor;
        for (int k = 1; anchors.count(unique); ++k) unique = anchor + "-" + std::to_string(k);
        anchors.insert(unique);
    }
    return anchors;
}

// A link or picture of a Markdown file: its target as written and its line.
struct MarkdownLink {
    std::string target;
    int line = 0;
    bool picture = false;
};
inline std::vector<MarkdownLink> markdownLinks(const std::string& markdown) {
    // Inline code is no link: `[a](b)` inside backticks is left out.
    static const std::regex code("`[^`]*`");
    static const std::regex link(R"((!?)\[[^\]]*\]\(\s*<?([^)\s>]*)>?(?:\s+"[^"]*")?\s*\))");
    std::vector<MarkdownLink> links;
    // A link's text may run onto the next line: the prose is read paragraph by paragraph.
    std::string paragraph;
    int paragraphLine = 0;
    auto flush = [&] {
        const std::string text = std::regex_replace(paragraph, code, "");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), link); it != std::sregex_iterator(); ++it)
            links.push_back({(*it)[2].str(), paragraphLine + static_cast<int>(std::count(text.begin(), text.begin() + it->position(0), '\n')),
                             !(*it)[1].str().empty()});
        paragraph.clear();
    };
    int previous = 0;
    for (const MarkdownLine& line : proseLines(markdown)) {
        const bool blank = line.text.find_first_not_of(" \t\r") == std::string::npos;
        if (blank || line.number != previous + 1) flush();
        if (paragraph.empty()) paragraphLine = line.number;
        if (!blank) paragraph += line.text + "\n";
        previous = line.number;
    }
    flush();
    return links;
}

}  // namespace drev::test
