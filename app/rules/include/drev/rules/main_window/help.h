#pragma once
// The program's help: one XHTML page of topics (data/help/drev2.html) and its index of
// keywords, as the help window shows them. A topic is a <div class="topic"> whose heading
// carries the topic's anchor; the list with the id "keyword-index" leads each keyword to
// a topic ("#web").
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace drev::rules::main_window {

struct HelpTopic {
    std::string id;      // the anchor ("web")
    std::string title;   // the heading ("World Wide Web")
    std::string text;    // every text of the topic, for the search
};

struct HelpKeyword {
    std::string keyword;   // "World Wide Web"
    std::string topic;     // the topic's anchor ("web")
};

class HelpFile {
public:
    // Reads the help page. A file that is missing raises err::FileNotFound; one that is
    // not well-formed XML, xml::ParseError.
    static HelpFile Load(const std::filesystem::path& file);

    const std::filesystem::path& File() const { return file_; }
    const std::string& Title() const { return title_; }
    const std::vector<HelpTopic>& Topics() const { return topics_; }
    const std::vector<HelpKeyword>& Keywords() const { return keywords_; }

    // The index at a keyword, as a help index opens at it: the first keyword equal to the
    // text (any letter case), else the first that begins with it; nothing for an empty
    // text or when no keyword fits.
    std::optional<HelpKeyword> FindKeyword(const std::string& text) const;
    // The topics (anchors, in page order) whose title or text holds every word of the
    // query, any letter case; none for a query without words. The topic that holds the
    // index is not searched.
    std::vector<std::string> Search(const std::string& query) const;
    // The topic of an anchor; nothing when the page has none.
    const HelpTopic* Topic(const std::string& id) const;

private:
    std::filesystem::path file_;
    std::string title_;
    std::vector<HelpTopic> topics_;
    std::vector<HelpKeyword> keywords_;
    std::string indexTopic_;
};

// What a link of the help or of a report leads to.
enum class LinkKind {
    Page,      // a place in the page or another file of its folder: shown in the window
    Web,       // an http or https address: opened in the web browser
    Refused,   // anything else (other schemes, files outside the folder): not followed
};

// The kind of a link of a page in `folder`: a fragment or a relative path that stays
// inside the folder is Page; an absolute http(s) address with a host is Web; every other
// address (file:, javascript:, mailto:, an absolute path, "../" out of the folder) is
// Refused.
LinkKind ClassifyLink(const std::string& href);

}  // namespace drev::rules::main_window
