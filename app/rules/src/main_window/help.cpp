/*
 * Reads an XHTML help page into topics and a keyword list, answers lookups on them and sorts link
 * targets by kind. HelpFile::Load fills the lists, and FindKeyword, Search and Topic then only
 * read them. A keyword carries the id its link points to and Search returns topic ids, so both
 * lead on to Topic for the text. ClassifyLink stands apart: it judges the text of a link alone and
 * looks at neither the disk nor a loaded page.
 */
#include "drev/rules/main_window/help.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "drev/base/error.h"
#include "drev/base/text.h"
#include "drev/base/xml.h"

namespace drev::rules::main_window {
namespace {

// The page's elements of a name, in document order; the page's elements have no prefix
// of their own (the XHTML namespace is the default one).
void collect(const xml::Node& node, const std::string& name, std::vector<xml::Node>& out) {
    // Each match is taken before the search goes down into it, which gives document order and also
    // finds matches nested in matches. The start node itself is not tested.
    for (const xml::Node& child : node.childElements()) {
        if (child.name() == name) out.push_back(child);
        collect(child, name, out);
    }
}

std::vector<xml::Node> elements(const xml::Node& root, const std::string& name) {
    std::vector<xml::Node> out;
    collect(root, name, out);
    return out;
}

// Blanks, tabs and line breaks run together into one blank; trimmed.
std::string squeezed(const std::string& text) {
    std::string out;
    bool blank = false;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            blank = true;
            continue;
        }
        // A run of blanks is written only once the next character arrives, and not at the start,
        // so "  a   b " gives "a b".
        if (blank && !out.empty()) out.push_back(' ');
        blank = false;
        out.push_back(c);
    }
    return out;
}

bool hasClass(const xml::Node& node, const std::string& name) {
    std::istringstream classes(node.attribute("class"));
    std::string one;
    // Whole words of the attribute are compared: "topic wide" has the class "topic", "topics" has
    // not.
    while (classes >> one)
        if (one == name) return true;
    return false;
}

}  // namespace

HelpFile HelpFile::Load(const std::filesystem::path& file) {
    const xml::Document page = xml::Document::parseFile(file);
    HelpFile help;
    help.file_ = file;
    if (xml::Node title = page.root().firstChildElement("head").firstChildElement("title")) help.title_ = squeezed(title.text());
    for (const xml::Node& div : elements(page.root(), "div")) {
        if (!hasClass(div, "topic")) continue;
        const xml::Node heading = div.firstChildElement("h2");
        if (!heading) continue;
        HelpTopic topic;
        topic.title = squeezed(heading.text());
        topic.id = heading.attribute("id");
        if (const xml::Node anchor = heading.firstChildElement("a"); topic.id.empty() && anchor) topic.id = anchor.attribute("id");
        topic.text = squeezed(div.text());
        // Search results and links name a topic by its id, so one without an id is left out.
        if (topic.id.empty()) continue;
        // The topic that holds the keyword list is remembered here for Search, which passes over
        // it.
        for (const xml::Node& list : elements(div, "ul"))
            if (list.attribute("id") == "keyword-index") help.indexTopic_ = topic.id;
        help.topics_.push_back(std::move(topic));
    }
    for (const xml::Node& list : elements(page.root(), "ul")) {
        if (list.attribute("id") != "keyword-index") continue;
        for (const xml::Node& item : list.childElements()) {
            const xml::Node link = item.firstChildElement("a");
            const std::string href = link.attribute("href");
            // A "#" and at least one more character are needed: "#pump" is kept as "pump", "#"
            // alone is dropped.
            if (href.size() < 2 || href.front() != '#') continue;
            help.keywords_.push_back({squeezed(link.text()), href.substr(1)});
        }
    }
    return help;
}

std::optional<HelpKeyword> HelpFile::FindKeyword(const std::string& text) const {
    const std::string wanted = foldCase(trim(text));
    if (wanted.empty()) return std::nullopt;
    // The whole list is tried for an equal keyword before a prefix counts, so "pump" finds "Pump"
    // even when "Pump curve" stands earlier.
    for (const HelpKeyword& k : keywords_)
        if (foldCase(k.keyword) == wanted) return k;
    for (const HelpKeyword& k : keywords_)
        if (foldCase(k.keyword).rfind(wanted, 0) == 0) return k;
    return std::nullopt;
}

std::vector<std::string> HelpFile::Search(const std::string& query) const {
    std::vector<std::string> words;
    std::istringstream in(foldCase(query));
    for (std::string word; in >> word;) words.push_back(word);
    std::vector<std::string> found;
    if (words.empty()) return found;
    for (const HelpTopic& topic : topics_) {
        // The index repeats the keywords of other topics and would turn up for many queries. On a
        // page without an index no topic is skipped, since Load keeps none with an empty id.
        if (topic.id == indexTopic_) continue;
        const std::string text = foldCase(topic.title + " " + topic.text);
        if (std::all_of(words.begin(), words.end(), [&](const std::string& w) { return text.find(w) != std::string::npos; }))
            found.push_back(topic.id);
    }
    return found;
}

// The pointer goes into topics_, so it must not be used after this HelpFile is gone or changed. An
// unknown id gives null, a repeated one its first topic.
const HelpTopic* HelpFile::Topic(const std::string& id) const {
    for (const HelpTopic& topic : topics_)
        if (topic.id == id) return &topic;
    return nullptr;
}

LinkKind ClassifyLink(const std::string& href) {
    const std::string link = trim(href);
    if (link.empty()) return LinkKind::Refused;
    // A scheme: letters, digits, "+", "-", "." before the first ":", before any "/", "?", "#".
    const auto colon = link.find(':');
    const auto firstSeparator = link.find_first_of("/?#");
    // A colon after a separator is no scheme mark: "page.html#a:b" goes on to the page rules,
    // while "c:/x" is read as scheme "c" and refused.
    if (colon != std::string::npos && (firstSeparator == std::string::npos || colon < firstSeparator)) {
        const std::string scheme = foldCase(link.substr(0, colon));
        const bool schemeShaped =
            !scheme.empty() && std::isalpha(static_cast<unsigned char>(scheme[0])) &&
            std::all_of(scheme.begin(), scheme.end(),
                        [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'; });
        if (!schemeShaped) return LinkKind::Refused;
        if (scheme != "http" && scheme != "https") return LinkKind::Refused;
        // "//" and a host.
        const std::string rest = link.substr(colon + 1);
        if (rest.rfind("//", 0) != 0) return LinkKind::Refused;
        const std::string authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
        const std::string host = authority.substr(authority.rfind('@') == std::string::npos ? 0 : authority.rfind('@') + 1);
        if (host.empty() || host.front() == ':') return LinkKind::Refused;
        if (std::any_of(link.begin(), link.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == ' '; }))
            return LinkKind::Refused;
        return LinkKind::Web;
    }
    if (link.front() == '#') return LinkKind::Page;
    // A relative path: no absolute path, no backslashes, never above the page's folder.
    if (link.front() == '/' || link.find('\\') != std::string::npos) return LinkKind::Refused;
    const std::string path = link.substr(0, link.find_first_of("?#"));
    int depth = 0;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        const std::string step = path.substr(start, slash - start);
        if (step == "..") {
            // Depth is tested at each step, not just at the end: "a/../../b" runs 1, 0, -1 and is
            // refused, although "b" would bring it back to 0.
            if (--depth < 0) return LinkKind::Refused;
        } else if (!step.empty() && step != ".") {
            ++depth;
        }
        start = slash + 1;
    }
    return LinkKind::Page;
}

}  // namespace drev::rules::main_window
