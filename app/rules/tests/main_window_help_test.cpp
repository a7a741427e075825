// The program's help page as the help window reads it, and which links the program follows.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <unistd.h>

#include "drev/base/xml.h"
#include "drev/rules/main_window/help.h"
#include "integration/integration_support.h"

namespace drev::rules::testing {
namespace {

using main_window::HelpFile;
using main_window::LinkKind;

std::filesystem::path shippedHelp() { return integration::dataFolder() / "help" / "drev2.html"; }

TEST(HelpFileTest, ShippedHelpHasItsTopicsAndEveryKeywordLeadsToOne) {
    const HelpFile help = HelpFile::Load(shippedHelp());
    EXPECT_EQ(help.Title(), "DREV Help");
    std::set<std::string> ids;
    for (const auto& topic : help.Topics()) {
        EXPECT_FALSE(topic.title.empty()) << topic.id;
        // insert reports false in its second member when the id is already in the set, so a
        // repeated topic id fails here.
        EXPECT_TRUE(ids.insert(topic.id).second) << "twice: " << topic.id;
    }
    // Topics that must stay in the page under these ids; renaming one there breaks this test.
    for (const char* id : {"overview", "reports", "printing", "kuda", "user-data", "welcome", "keys", "web"})
        EXPECT_TRUE(ids.count(id)) << id;
    ASSERT_GE(help.Keywords().size(), 20u);
    for (const auto& keyword : help.Keywords()) EXPECT_TRUE(ids.count(keyword.topic)) << keyword.keyword;
    // Every link of the page inside it leads to a topic.
    const xml::Document page = xml::Document::parseFile(shippedHelp());
    // Matching on local-name() finds the anchors whatever namespace the page declares; a plain
    // "//a" would miss those in a default namespace.
    for (const auto& link : page.selectNodes("//*[local-name()='a'][@href]")) {
        const std::string href = link.attribute("href");
        // A link inside the page is "#" plus a topic id, so "#web" is looked up as "web". Every
        // other link must be a web address; one to another local page would fail.
        if (href.front() == '#') EXPECT_TRUE(ids.count(href.substr(1))) << href;
        else EXPECT_EQ(main_window::ClassifyLink(href), LinkKind::Web) << href;
    }
}

TEST(HelpFileTest, WorldWideWebLeadsToTheTopicWithTheWebAddress) {
    const HelpFile help = HelpFile::Load(shippedHelp());
    const auto keyword = help.FindKeyword("World Wide Web");
    // ASSERT rather than EXPECT, since the next line dereferences the result.
    ASSERT_TRUE(keyword);
    const auto* topic = help.Topic(keyword->topic);
    ASSERT_TRUE(topic);
    EXPECT_EQ(topic->title, "World Wide Web");
    EXPECT_NE(topic->text.find("https://"), std::string::npos) << topic->text;
}

TEST(HelpFileTest, IndexOpensAtAKeywordOrTheFirstThatBeginsWithTheText) {
    const HelpFile help = HelpFile::Load(shippedHelp());
    EXPECT_EQ(help.FindKeyword("kuda")->keyword, "KUDA");
    // Blanks around the text are ignored, and with no exact match the first keyword beginning with
    // "Print" is taken.
    EXPECT_EQ(help.FindKeyword("  Print ")->keyword, "Print Options");   // begins with
    EXPECT_EQ(help.FindKeyword("Printing")->keyword, "Printing");
    EXPECT_FALSE(help.FindKeyword("Zebra"));
    // Blank text finds nothing, although every keyword begins with an empty string.
    EXPECT_FALSE(help.FindKeyword(" "));
}

TEST(HelpFileTest, SearchFindsTheTopicsHoldingEveryWord) {
    const HelpFile help = HelpFile::Load(shippedHelp());
    EXPECT_EQ(help.Search("PDF"), (std::vector<std::string>{"printing"}));
    const auto back = help.Search("back forward");
    EXPECT_NE(std::find(back.begin(), back.end(), "reports"), back.end());
    EXPECT_EQ(std::find(back.begin(), back.end(), "kuda"), back.end());
    EXPECT_TRUE(help.Search("").empty());
    // "pdf" alone has a topic, but a topic must hold all the words, so "zebra" empties the result.
    EXPECT_TRUE(help.Search("pdf zebra").empty());
}

TEST(HelpFileTest, MissingOrBrokenHelpFileRaises) {
    EXPECT_THROW(HelpFile::Load(integration::dataFolder() / "help" / "none.html"), Error);
    // The process id in the name keeps test runs going on at the same time from sharing the file.
    const auto broken = std::filesystem::temp_directory_path() / ("drev-help-broken-" + std::to_string(::getpid()) + ".html");
    // The unclosed paragraph makes the page malformed as XML. The temporary stream closes at the
    // end of this statement, so the text is on disk before Load reads it.
    std::ofstream(broken) << "<html><body><p>unclosed</body></html>";
    EXPECT_THROW(HelpFile::Load(broken), Error);
    std::filesystem::remove(broken);
}

TEST(LinkKindTest, OnlyHttpAndHttpsAddressesOpenInTheBrowserAndPagesStayInTheirFolder) {
    struct Case {
        const char* href;
        LinkKind kind;
    };
    // Relative paths are judged by where they end: "pages/../a.html" comes back to the starting
    // folder and is a page, while "pages/../../x.html" climbs one level above it and is refused. A
    // web address needs http or https in either case, two slashes and a host without blanks; a
    // user name or port may accompany the host.
    const Case cases[] = {
        {"#web", LinkKind::Page},
        {"other.html", LinkKind::Page},
        {"pages/a.html#x", LinkKind::Page},
        {"pages/../a.html", LinkKind::Page},
        {"https://drev.marsk.example/", LinkKind::Web},
        {"HTTP://example.org/a?b#c", LinkKind::Web},
        {"http://user@host:8080/", LinkKind::Web},
        {"../secret.html", LinkKind::Refused},
        {"pages/../../x.html", LinkKind::Refused},
        {"/etc/passwd", LinkKind::Refused},
        {"file:///etc/passwd", LinkKind::Refused},
        {"javascript:alert(1)", LinkKind::Refused},
        {"mailto:someone@example.org", LinkKind::Refused},
        {"ftp://example.org/", LinkKind::Refused},
        {"https:/no-host", LinkKind::Refused},
        {"https://", LinkKind::Refused},
        {"http://exa mple.org/", LinkKind::Refused},
        {"C:\\Windows\\x.html", LinkKind::Refused},
        {"", LinkKind::Refused},
    };
    for (const Case& c : cases) EXPECT_EQ(main_window::ClassifyLink(c.href), c.kind) << c.href;
}

}  // namespace
}  // namespace drev::rules::testing
