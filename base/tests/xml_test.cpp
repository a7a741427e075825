#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <libxml/tree.h>

#include "drev/base/ole_date.h"
#include "drev/base/xml.h"
#include "drev/test/library_words.h"
#include "drev/test/temp_folder.h"

using namespace drev;
using namespace drev::xml;

// An attribute's value as libxml2 gives it: the first of its name whatever its namespace,
// an empty one, one whose name begins another's, one set and one appended by the writer.
TEST(Xml, AttributesReadAsLibxml2GivesThem) {
    Document d = Document::parse(R"(<?xml version="1.0"?>
<system xmlns:p="urn:p" p:Name="first" Name="second" Empty="" NameLong="long &amp; &#x41;"/>)");
    Node root = d.root();
    EXPECT_EQ(root.attribute("Name"), "first");
    EXPECT_EQ(root.attribute("Empty"), "");
    EXPECT_EQ(root.attribute("NameLong"), "long & A");
    EXPECT_EQ(root.attribute("Nam"), "");
    root.setAttribute("Set", "a < b");
    root.appendAttribute("Appended", std::string(40, 'x'));
    EXPECT_EQ(root.attribute("Set"), "a < b");
    EXPECT_EQ(root.attribute("Appended"), std::string(40, 'x'));
    root.setAttribute("Empty", "now");
    EXPECT_EQ(root.attribute("Empty"), "now");
}

TEST(Xml, ParseWalkAndRead) {
    Document d = Document::parse(R"(<?xml version="1.0"?>
<system Name="Plant">
  <!-- a comment -->
  <stream id="S1"/>
  <feed stream="S1"><flow> 12.5</flow></feed>
</system>)");
    Node root = d.root();
    EXPECT_EQ(root.name(), "system");
    EXPECT_EQ(root.attribute("Name"), "Plant");
    EXPECT_EQ(root.attribute("Missing"), "");
    EXPECT_FALSE(root.hasAttribute("Missing"));
    // All node kinds are walked: text, comment, elements.
    std::vector<std::string> names;
    for (Node n = root.firstChild(); n; n = n.nextSibling()) names.push_back(n.name());
    EXPECT_EQ(names, (std::vector<std::string>{"#text", "#comment", "#text", "stream", "#text", "feed", "#text"}));
    EXPECT_EQ(root.childElements().size(), 2u);
    EXPECT_EQ(root.firstChildElement("feed").firstChildElement("flow").text(), " 12.5");
}

TEST(Xml, BuildSerialiseAndParseBack) {
    Document d = Document::withRoot("system");
    Node s = d.root().appendElement("stream");
    s.setAttribute("id", "a<b&\"c'");
    d.root().appendTextElement("note", "x < y & z");
    Document back = Document::parse(d.toString());
    EXPECT_EQ(back.root().firstChildElement("stream").attribute("id"), "a<b&\"c'");
    EXPECT_EQ(back.root().firstChildElement("note").text(), "x < y & z");
    Node created = d.createElement("orphan");  // never linked: freed with the document
    created.setAttribute("k", "v");
    Node clone = back.root().cloneDeep();
    d.root().appendChild(d.importNode(clone));
    EXPECT_EQ(d.root().selectNodes("system/stream").size(), 1u);
}

// Names that share their length, first and last letter (the writer's cache keeps one of
// them per place) stay apart, whichever of their letters differs.
TEST(Xml, AppendedNamesThatLookAlikeStayApart) {
    Document d = Document::withRoot("result");
    for (const std::size_t length : {3u, 7u, 8u, 12u, 16u, 20u}) {
        for (std::size_t differing = 1; differing + 1 < length; ++differing) {
            std::string plain(length, 'a'), other(length, 'a');
            other[differing] = 'b';
            for (const std::string& name : {plain, other, plain}) {
                Node element = d.root().appendElement(name);
                element.appendAttribute(name, name);
                EXPECT_EQ(element.name(), name);
                EXPECT_EQ(element.attribute(name), name);
                EXPECT_EQ(element.attribute(name == plain ? other : plain), "");
            }
        }
    }
}

// An appended attribute reads back as a set one does, escaped on writing, short or long;
// a created document and its copy keep their names through a round trip.
TEST(Xml, AppendedAttributesReadBackAsSetOnes) {
    const std::string longValue(200, 'x');
    Document d = Document::withRoot("result");
    Node solute = d.root().appendElement("solute");
    solute.appendAttribute("name", "a<b&\"c'");
    solute.appendAttribute("concentration", " 0.145081141316938");
    solute.appendAttribute(std::string(70, 'n'), longValue);
    EXPECT_EQ(solute.attribute("name"), "a<b&\"c'");
    EXPECT_EQ(solute.attribute("concentration"), " 0.145081141316938");
    EXPECT_EQ(solute.attribute(std::string(70, 'n')), longValue);

    Node set = d.root().appendElement("solute");
    set.setAttribute("name", "a<b&\"c'");
    set.setAttribute("concentration", " 0.145081141316938");
    set.setAttribute(std::string(70, 'n'), longValue);
    const Document copy = d.clone();
    const Document back = Document::parse(copy.toString());
    const std::vector<Node> solutes = back.root().childElements();
    ASSERT_EQ(solutes.size(), 2u);
    EXPECT_EQ(solutes[0].attribute("name"), solutes[1].attribute("name"));
    EXPECT_EQ(solutes[0].attribute(std::string(70, 'n')), longValue);
    EXPECT_EQ(d.toString(), copy.toString());
}

// A writer's nodes (appendElement, appendAttribute, appendTextElement) against the same
// document made through setAttribute and setText, with texts around the length a text node
// can hold in itself (15 characters) and names used many times.
class WrittenNodes : public ::testing::Test {
protected:
    const std::vector<std::string> texts{"", "7", std::string(15, 'a'), std::string(16, 'b'),
                                         std::string(17, 'c'), " 0.145081141316938", "a<b&\"c'"};

    static void write(Node root, bool appended, const std::vector<std::string>& texts) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            Node item = root.appendElement("item");
            if (appended) {
                item.appendAttribute("name", texts[i]);
                item.appendAttribute("index", std::to_string(i));
                item.appendTextElement("value", texts[i]);
            } else {
                item.setAttribute("name", texts[i]);
                item.setAttribute("index", std::to_string(i));
                item.appendElement("value").setText(texts[i]);
            }
        }
    }
};

TEST_F(WrittenNodes, AreTheNodesTheGeneralCallsMake) {
    Document appended = Document::withRoot("list");
    Document general = Document::withRoot("list");
    write(appended.root(), true, texts);
    write(general.root(), false, texts);
    EXPECT_EQ(appended.toString(), general.toString());
    EXPECT_EQ(appended.toString(true), general.toString(true));
    EXPECT_EQ(appended.clone().toString(), general.toString());
    EXPECT_EQ(Document::parse(appended.toString()).toString(), general.toString());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const Node item = appended.selectSingleNode("/list/item[@name=" + xpathLiteral(texts[i]) + "]");
        ASSERT_TRUE(item) << texts[i];
        EXPECT_EQ(item.attribute("index"), std::to_string(i));
        EXPECT_EQ(item.firstChildElement("value").text(), texts[i]);
    }
    // A document with a document type records identifiers: its attributes take libxml2's way.
    Document typed = Document::parse("<!DOCTYPE list SYSTEM \"list.dtd\"><list/>");
    write(typed.root(), true, texts);
    EXPECT_EQ(Document::parse(typed.toString()).root().childElements().size(), texts.size());
}

TEST_F(WrittenNodes, CanBeChangedCopiedAndFreed) {
    Document d = Document::withRoot("list");
    write(d.root(), true, texts);
    std::vector<Node> items = d.root().childElements();
    ASSERT_EQ(items.size(), texts.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Texts kept inside their node and texts of their own, each replaced, grown and copied.
        Node value = items[i].firstChildElement("value");
        EXPECT_EQ(items[i].cloneDeep().firstChildElement("value").text(), texts[i]);
        const std::string more = "+more than sixteen characters";
        if (const Node text = value.firstChild())
            xmlNodeAddContent(text.raw(), reinterpret_cast<const xmlChar*>(more.c_str()));
        else
            value.setText(more);
        EXPECT_EQ(value.text(), texts[i] + more);
        items[i].setAttribute("name", texts[i] + "!");
        EXPECT_EQ(items[i].attribute("name"), texts[i] + "!");
        items[i].removeAttribute("index");
        EXPECT_FALSE(items[i].hasAttribute("index"));
        items[i].appendAttribute("index", texts[i]);
        EXPECT_EQ(items[i].attribute("name"), texts[i] + "!");
        EXPECT_EQ(items[i].attribute("index"), texts[i]);
    }
    Document other = Document::withRoot("copy");
    other.root().appendChild(other.importNode(items[3]));
    EXPECT_EQ(other.root().firstChildElement("item").attribute("index"), texts[3]);
    items[4].firstChildElement("value").setText("short");
    items[5].remove();
    EXPECT_EQ(d.root().childElements().size(), texts.size() - 1);
    EXPECT_EQ(Document::parse(d.toString()).toString(), d.toString());
}

TEST(Xml, SetTextReplacesChildren) {
    Document d = Document::parse("<a><b/>old<c/></a>");
    d.root().setText("new");
    EXPECT_EQ(d.root().children().size(), 1u);
    EXPECT_EQ(d.root().text(), "new");
    d.root().setText("");
    EXPECT_TRUE(d.root().children().empty());
}

TEST(Xml, ParseErrorsCarryCodeReasonAndLine) {
    try {
        Document::parse("<a>\n<b>\n</a>");
        FAIL();
    } catch (const ParseError& e) {
        EXPECT_EQ(e.Number, err::XmlParse);
        EXPECT_GT(e.Code, 0);
        EXPECT_EQ(e.Line, 3);
        EXPECT_FALSE(e.Reason.empty());
    }
    EXPECT_THROW(Document::parse(""), ParseError);
    EXPECT_THROW(Document::parseFile("/nonexistent/file.xml"), Error);
}

namespace {

// ASCII and Latin-1 text as UTF-16, little-endian with its byte order mark.
// Where a fault of `text` stands: its line, its character on the line and in the whole
// text (from 1; 0 when it has no place), and the line's text.
struct FaultPlace {
    const char* what;
    std::string text;
    int line, linePos, filePos;
    std::string source;
};

void expectPlaced(const ParseError& e, const FaultPlace& expected) {
    EXPECT_EQ(e.Line, expected.line) << e.Reason;
    EXPECT_EQ(e.LinePos, expected.linePos);
    EXPECT_EQ(e.FilePos, expected.filePos);
    EXPECT_EQ(e.SourceText, expected.source);
}

std::string utf16le(const std::string& latin1) {
    std::string bytes = "\xFF\xFE";
    for (const char c : latin1) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

}  // namespace

// A fault is placed in the document's text where the parser stood: its character on the
// line and in the whole text, counted from 1 in characters (not bytes; a byte order mark is
// none, a carriage return before a line feed is one), and the line's text as UTF-8.
TEST(Xml, AParseErrorIsPlacedInTheText) {
    std::string crowded = "<t>\n  <s";
    for (int k = 0; k <= 256; ++k) crowded += " a" + std::to_string(k) + "='1'";
    crowded += "/></t>";
    std::string longLine = "<a>";
    for (int k = 0; k < 100; ++k) longLine += "<b>1</b>";
    longLine += "</c>";
    std::string euros;
    for (int k = 0; k < 1000; ++k) euros += "\u20ac";
    const FaultPlace cases[] = {
        // "</c>" read: the parser stands on the character after it.
        {"second line", "<a>\n  <b></c>\n</a>", 2, 10, 4 + 10, "  <b></c>"},
        {"letters of two bytes", "<a>\n  <b>\u00e9\u00e9\u00e9</c>\n</a>", 2, 13, 4 + 13, "  <b>\u00e9\u00e9\u00e9</c>"},
        {"carriage returns", "<a>\r\n  <b></c>\r\n</a>", 2, 10, 5 + 10, "  <b></c>"},
        {"byte order mark", "\xEF\xBB\xBF<a></c>", 1, 8, 8, "<a></c>"},
        {"UTF-16", utf16le("<a>\n<b>\xE9</c></a>"), 2, 9, 4 + 9, "<b>\u00e9</c></a>"},
        // 8-bit text in its code page: the euro sign and the e acute are one character
        // each, shown as UTF-8.
        {"Windows code page", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<a>\x80\xE9</c></a>", 2, 10,
         46 + 10, "<a>\u20ac\u00e9</c></a>"},
        // More than one round of the code page converter: a euro sign is three bytes of UTF-8.
        {"Windows code page, a long line", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<a>" +
                                               std::string(1000, '\x80') + "</c></a>",
         2, 3 + 1000 + 4 + 1, 46 + 1008, "<a>" + euros + "</c></a>"},
        {"far into a long line", longLine, 1, 808, 808, longLine},
        // Refused before the parser reads it: the first character of its line that is
        // not blank.
        {"crowded tag", crowded, 2, 3, 4 + 3, crowded.substr(4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            Document::parse(c.text);
            ADD_FAILURE() << "parsed";
        } catch (const ParseError& e) {
            expectPlaced(e, c);
        }
    }
    // A fault that has no place in the text: none is given.
    try {
        Document::parse("");
        FAIL();
    } catch (const ParseError& e) {
        expectPlaced(e, {"no place", "", e.Line, 0, 0, ""});
    }
}

TEST(Xml, ExternalEntitiesAreNeverRead) {
    // The file the document points at exists and is readable: a parser that followed the
    // reference would find its text.
    const test::TempFolder folder("drev-xml", "secret");
    const auto secret = folder.path() / "secret.txt";
    { std::ofstream(secret) << "TOP-SECRET"; }
    ASSERT_TRUE(std::ifstream(secret).good()) << secret;
    std::string doc = "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + secret.string() +
                      "\">]>\n<r>&x;</r>";
    try {
        Document d = Document::parse(doc);
        EXPECT_EQ(d.toString().find("TOP-SECRET"), std::string::npos);
        EXPECT_EQ(d.root().text().find("TOP-SECRET"), std::string::npos);
    } catch (const ParseError&) {
        // Refusing the document is as good as not reading the file.
    }
    std::string dtd = "<?xml version=\"1.0\"?>\n<!DOCTYPE r SYSTEM \"file://" + secret.string() + "\">\n<r>ok</r>";
    Document d2 = Document::parse(dtd);
    EXPECT_EQ(d2.root().text(), "ok");
}

// The parser stops at the first fault, and that fault is the one reported: a later fault
// of another kind (here the mismatched end tag of line 3) is never reached.
TEST(Xml, ReadingStopsAtTheFirstError) {
    try {
        Document::parse("<r>\n<!-- a -- b -->\n<x></y>\n</r>");
        FAIL();
    } catch (const ParseError& e) {
        EXPECT_EQ(e.Code, 80) << e.Reason;   // a double hyphen within a comment
        EXPECT_EQ(e.Line, 2);
        EXPECT_EQ(e.Reason, "Line 2: a comment holds a double hyphen, which no comment may hold.");
    }
    // Warnings and namespace errors do not end the parse: a prefix without a declaration
    // is read as part of the name, as before.
    EXPECT_EQ(Document::parse("<r><p:a/></r>").root().childElements().size(), 1u);
}

// One comment of 100,000 double hyphens (300 KB): each fault used to be reported and the
// comment copied each time, a time growing with the square of its length. It is refused
// at its first double hyphen.
TEST(Xml, ACommentFullOfDoubleHyphensIsRefusedAtTheFirst) {
    try {
        Document::parseFile(std::filesystem::path(DREV_SOURCE_DIR) / "base/tests/fixtures/comment-hyphens.xml");
        FAIL();
    } catch (const ParseError& e) {
        EXPECT_EQ(e.Code, 80) << e.Reason;
        EXPECT_EQ(e.Line, 1);
        EXPECT_EQ(e.Reason, "Line 1: a comment holds a double hyphen, which no comment may hold.");
    }
}

// A document that is not well-formed is told in the words of someone who reads the file:
// what is wrong and on which line, never the parser's own message, which named its
// routines and options ("xmlParseCharRef: invalid xmlChar value 0", "Excessive depth in
// document: 256 use XML_PARSE_HUGE option", "StartTag: invalid element name").
TEST(Xml, AFaultOfTheMarkupIsToldInTheReadersWords) {
    const struct {
        std::string text;
        const char* reason;
    } cases[] = {
        {"<a>\n<b>\n</a>", "Line 3: the element <b>, opened on line 2, is closed by </a>."},
        {"<a>\n<b>x", "Line 2: the document ends before the element <b>, opened on line 2, is closed: the file was cut short."},
        {"<a>&#0;</a>", "Line 1: the text holds a character that an XML document cannot carry (a control character, or a "
                        "reference to one)."},
        {"<a>\x01</a>", "Line 1: the text holds a character that an XML document cannot carry (a control character, or "
                       "a reference to one)."},
        {"<a>\xff\xfe</a>", "Line 1: the text holds bytes that are no characters of its character encoding."},
        {"<a>&foo;</a>", "Line 1: the text holds a reference (a word after an & sign) that XML does not know."},
        {"<a b=1/>", "Line 1: an attribute of an element is not written as XML writes one."},
        {"<a/><b/>", "Line 1: something follows the end of the document's last element."},
        {"hello", "The document does not begin with an element: it is empty or holds no XML."},
        {"<1a/>", "Line 1: the document's markup is broken (a tag, a name or a declaration is not written as XML "
                  "writes it)."},
        {"<a><![CDATA[x</a>", "Line 1: a text section (<![CDATA[ ... ]]>) is broken."},
    };
    // The parser's own words, as they were told, are what the check finds.
    for (const char* told : {"xmlParseCharRef: invalid xmlChar value 0",
                             "Excessive depth in document: 256 use XML_PARSE_HUGE option",
                             "Element 'Display_hint': 'NaN' is not a valid value of the union type 'int16'.",
                             "StartTag: invalid element name"})
        EXPECT_NE(test::LibraryWordIn(told), "") << told;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            Document::parse(c.text);
            ADD_FAILURE() << "parsed";
        } catch (const ParseError& e) {
            EXPECT_EQ(e.Reason, c.reason);
            EXPECT_EQ(e.Description, c.reason);
            EXPECT_EQ(test::LibraryWordIn(e.Reason), "");
        }
    }
    // Elements nested deeper than a document of DREV nests them: refused by DREV's own
    // limit, before the parser's.
    const auto refusalOf = [](const std::string& text) -> std::string {
        try {
            Document::parse(text);
            return {};
        } catch (const ParseError& e) {
            return e.Reason;
        }
    };
    std::string deep;
    for (int k = 0; k < 300; ++k) deep += "<a>";
    EXPECT_EQ(refusalOf(deep), "The document nests its elements more than 200 deep; no document of DREV nests that deep.");
    std::string nested;
    for (int k = 0; k < 200; ++k) nested += "<a>";
    for (int k = 0; k < 200; ++k) nested += "</a>";
    EXPECT_EQ(refusalOf(nested), "");
}

namespace {

// The reason of the refusal of a document; empty when it parses.namespace {

// The reason of the refusal of a document; empty when it parses.
std::string refusal(const std::string& text, const ParseLimits& limits = {}) {
    try {
        Document::parse(text, limits);
        return {};
    } catch (const ParseError& e) {
        EXPECT_EQ(e.Number, err::XmlParse);
        return e.Reason.empty() ? "(no reason)" : e.Reason;
    }
}

std::string elementWithAttributes(std::size_t count) {
    std::string text = "<r";
    for (std::size_t k = 0; k < count; ++k) text += " a" + std::to_string(k) + "='" + std::to_string(k) + "'";
    return text + "/>";
}

}  // namespace

// Every parse is bounded: nodes, attributes of one element and different names.
TEST(Xml, LimitsBoundWhatADocumentMayCost) {
    ParseLimits nodes;
    nodes.MaxNodes = 6;
    // Root, two attributes, a text, an element and a comment: six nodes.
    EXPECT_EQ(refusal("<r a='1' b='2'>text<e/><!--c--></r>", nodes), "");
    EXPECT_NE(refusal("<r a='1' b='2'>text<e/><!--c--><e/></r>", nodes).find("more than 6 nodes"), std::string::npos);
    // A long text arrives in pieces but is one node.
    EXPECT_EQ(refusal("<r>" + std::string(100000, 'x') + "</r>", nodes), "");

    const std::size_t most = ParseLimits{}.MaxAttributes;
    EXPECT_EQ(refusal(elementWithAttributes(most)), "");
    EXPECT_NE(refusal(elementWithAttributes(most + 1)).find("more than " + std::to_string(most) + " attributes"),
              std::string::npos);
    // Namespace declarations count as attributes; the line of the crowded tag is given.
    std::string declarations = "<r/>\n<s";
    for (std::size_t k = 0; k <= most; ++k) declarations += " xmlns:p" + std::to_string(k) + "='u'";
    try {
        Document::parse("<t>\n" + declarations + "/></t>");
        FAIL();
    } catch (const ParseError& e) {
        EXPECT_EQ(e.Line, 3) << e.Reason;
    }

    ParseLimits names;
    names.MaxNames = 60;
    std::string many = "<r>";
    for (int k = 0; k < 40; ++k) many += "<e" + std::to_string(k) + "/>";
    EXPECT_EQ(refusal(many + "</r>", names), "");
    for (int k = 40; k < 80; ++k) many += "<e" + std::to_string(k) + "/>";
    EXPECT_NE(refusal(many + "</r>", names).find("more than 60 different names"), std::string::npos);
}

namespace {

std::string utf16(const std::u16string& text, bool bigEndian, bool mark) {
    std::string bytes;
    if (mark) bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

}  // namespace

// The attribute count must see the markup the parser reads: UTF-16 is read as UTF-8, and
// encodings that could hide markup from it (UTF-7, EBCDIC, UCS-4) are refused.
TEST(Xml, CharacterEncodings) {
    const std::u16string text = u"<?xml version='1.0' encoding='UTF-16'?><r a='Kl\u00e4ranlage \u6de1\U0001D11E'>t</r>";
    for (bool bigEndian : {false, true}) {
        for (bool mark : {false, true}) {
            const Document d = Document::parse(utf16(text, bigEndian, mark));
            EXPECT_EQ(d.root().attribute("a"), "Kl\u00e4ranlage \u6de1\U0001D11E") << bigEndian << mark;
        }
    }
    std::u16string crowded = u"<r";
    for (int k = 0; k <= 256; ++k) crowded += u" a" + std::u16string(1, static_cast<char16_t>(u'A' + k % 26)) +
                                              std::u16string(1, static_cast<char16_t>(u'A' + k / 26)) + u"=''";
    EXPECT_NE(refusal(utf16(crowded + u"/>", false, true)).find("more than 256 attributes"), std::string::npos);
    EXPECT_NE(refusal(utf16(u"<r>\xD800</r>", false, true)).find("not valid UTF-16"), std::string::npos);

    EXPECT_EQ(Document::parse("<?xml version='1.0' encoding='ISO-8859-1'?><r>Kl\xE4ranlage</r>").root().text(),
              "Kl\u00e4ranlage");
    EXPECT_EQ(refusal("<?xml version='1.0' encoding='windows-1252'?><r>\x80</r>"), "");
    // UTF-7 writes '<' as "+ADw-": a tag the count cannot see.
    for (const char* hidden : {"<?xml version='1.0' encoding='UTF-7'?>+ADw-r/+AD4-",
                               "<?xml version='1.0' encoding='IBM037'?><r/>",
                               "<?xml version='1.0' encoding='UTF-16LE'?><r/>"})
        EXPECT_NE(refusal(hidden).find("which DREV does not read"), std::string::npos) << hidden;
    EXPECT_NE(refusal(std::string("\0\0\0<\0\0\0r\0\0\0/\0\0\0>", 16)).find("UCS-4"), std::string::npos);
    // A declared name that runs over lines (a damaged declaration) is quoted as any value
    // of a file is: its first line (it quoted the document that followed, found by fuzzing).
    EXPECT_EQ(refusal("<?xml version='1.0' encoding='UTF\n<r>\n<s/>\n</r>'?><r/>"),
              "The document is written in the character encoding \"UTF\u2026\", which DREV does not read (it reads "
              "UTF-8, UTF-16, ASCII, ISO-8859 and Windows code pages).");
    // 8-bit text labelled UTF-16 is the parser's own fault.
    EXPECT_EQ(refusal("<?xml version='1.0' encoding='UTF-16'?><r/>"),
              "Line 1: the document's character encoding is not one it can be read in.");
}

TEST(Xml, DocumentTypeDeclarations) {
    // One with declarations of its own is always refused, whatever it declares.
    for (const char* text : {"<!DOCTYPE r [<!ENTITY x 'abc'>]><r>&x;</r>", "<!DOCTYPE r [<!ELEMENT r ANY>]><r/>",
                             "<!DOCTYPE r SYSTEM 'r.dtd' [ ]><r/>"}) {
        EXPECT_NE(refusal(text).find("<!DOCTYPE"), std::string::npos) << text;
    }
    // One that only names the type is read and ignored, unless refused.
    const std::string named = "<?xml version='1.0'?>\n<!DOCTYPE r SYSTEM 'r.dtd'>\n<r>ok</r>";
    EXPECT_EQ(refusal(named), "");
    ParseLimits none;
    none.AllowDocumentType = false;
    EXPECT_NE(refusal(named, none).find("document type declaration"), std::string::npos);
    EXPECT_EQ(refusal("<r>ok</r>", none), "");
}

// Without blank texts the indentation between elements is left out; fields keep their
// text, one of blanks alone too, and so does text beside elements.
TEST(Xml, BlankTextsBetweenElementsCanBeLeftOut) {
    const std::string text = "<r>\n  <a>  </a>\n  <b> x </b>\n  <c>y<d/> </c>\n  <e/>\n</r>";
    ParseLimits withoutBlanks;
    withoutBlanks.KeepBlankTexts = false;
    auto childCount = [](const Node& parent) {
        int count = 0;
        for (Node child = parent.firstChild(); child; child = child.nextSibling()) ++count;
        return count;
    };
    const Document kept = Document::parse(text);
    const Document left = Document::parse(text, withoutBlanks);
    EXPECT_EQ(childCount(kept.root()), 9);
    EXPECT_EQ(childCount(left.root()), 4);
    for (const Document* d : {&kept, &left}) {
        EXPECT_EQ(d->root().firstChildElement("a").text(), "  ");
        EXPECT_EQ(d->root().firstChildElement("b").text(), " x ");
        EXPECT_EQ(d->root().firstChildElement("c").text(), "y ");
    }
}

TEST(Xml, XPathLiteralFindsAnyName) {
    const std::string names[] = {"plain", "it's", "say \"hi\"", "both ' and \"", "'", "\"'\""};
    Document d = Document::withRoot("list");
    for (const auto& n : names) d.root().appendElement("item").setAttribute("name", n);
    for (const auto& n : names) {
        auto found = d.selectNodes("/list/item[@name=" + xpathLiteral(n) + "]");
        ASSERT_EQ(found.size(), 1u) << n << " -> " << xpathLiteral(n);
        EXPECT_EQ(found[0].attribute("name"), n);
    }
    EXPECT_THROW(d.selectNodes("/list/item[@name="), Error);
}

TEST(Xml, RemoveAndMove) {
    Document d = Document::parse("<a><b><c/></b><d/></a>");
    Node b = d.root().firstChildElement("b");
    Node c = b.firstChildElement("c");
    d.root().firstChildElement("d").appendChild(c);
    EXPECT_TRUE(d.selectSingleNode("/a/d/c"));
    b.remove();
    EXPECT_FALSE(d.selectSingleNode("/a/b"));
    EXPECT_THROW(d.root().appendChild(d.root()), Error);
}

TEST(OleDate, KnownDates) {
    EXPECT_DOUBLE_EQ(oleDateFromYmdHms(1899, 12, 30), 0.0);
    EXPECT_DOUBLE_EQ(oleDateFromYmdHms(1900, 1, 1), 2.0);
    EXPECT_DOUBLE_EQ(oleDateFromYmdHms(2000, 1, 1, 12), 36526.5);
    EXPECT_EQ(oleDateToIso(36526.5), "2000-01-01T12:00:00");
    EXPECT_EQ(oleDateToIso(36526.0, true), "2000-01-01");
    EXPECT_DOUBLE_EQ(oleDateFromIso("2000-01-01T12:00:00"), 36526.5);
    EXPECT_NEAR(oleDateFromIso("2000-01-01T00:00:01.5"), 36526.0 + 1.5 / 86400, 1e-12);
    EXPECT_THROW(oleDateFromIso("01/02/2000"), Error);
    // Written and read back, a date to the second is the same double to the last bit.
    for (int second : {0, 1, 17, 59}) {
        OleDate d = oleDateFromYmdHms(2026, 12, 14, 6, 41, second);
        EXPECT_EQ(oleDateFromIso(oleDateToIso(d)), d) << second;
    }
}

// A damaged legacy database held a date of about 1e300 days: such a date is refused, not
// cast into a whole number that cannot hold it.
TEST(OleDate, DatesOutsideTheYears100To9999AreRefused) {
    EXPECT_EQ(oleDateToIso(-657434.0, true), "0100-01-01");
    EXPECT_EQ(oleDateToIso(2958465.5), "9999-12-31T12:00:00");
    for (double date : {-657434.5, 2958466.0, 1e300, -1e300, 9.3e18, std::numeric_limits<double>::infinity(),
                        std::numeric_limits<double>::quiet_NaN()}) {
        try {
            oleDateToIso(date);
            ADD_FAILURE() << date << " was written as a date";
        } catch (const Error& e) {
            EXPECT_EQ(e.Number, err::Overflow) << date;
        }
    }
}

#include "drev/base/xml_schema.h"

// A root of numbers <n>, any count of them.
constexpr const char* kNumbersSchema = R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="root">
    <xs:complexType><xs:sequence>
      <xs:element name="n" type="xs:double" minOccurs="0" maxOccurs="unbounded"/>
    </xs:sequence></xs:complexType>
  </xs:element>
</xs:schema>)";

TEST(XmlSchema, ValidatesAndNamesTheViolation) {
    auto schema = Schema::fromText(kNumbersSchema);
    EXPECT_TRUE(schema->violations(Document::parse("<root><n>1.5</n></root>")).empty());
    auto bad = schema->violations(Document::parse("<root><n>x</n></root>"));
    ASSERT_FALSE(bad.empty());
    EXPECT_EQ(bad.front(), "Line 1: the element <n> holds \"x\", which is no value it takes.");
    EXPECT_THROW(schema->validate(Document::parse("<other/>")), ParseError);
    // A violation quoting a value of a megabyte is cut to a readable length.
    try {
        schema->validate(Document::parse("<root><n>" + std::string(1 << 20, '7') + "x</n></root>"));
        FAIL();
    } catch (const ParseError& e) {
        EXPECT_LT(e.Reason.size(), 200u);
        EXPECT_NE(e.Reason.find("<n>"), std::string::npos) << e.Reason.substr(0, 100);
    }
    EXPECT_THROW(Schema::fromText("<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:bogus/></xs:schema>"),
                 ParseError);
    EXPECT_THROW(Schema::fromFile("/nonexistent.xsd"), Error);
}

// A violation is placed at its element's start tag in the text the document was parsed
// from: a document written on one line (as DREV writes its files) shows where on that line.
TEST(XmlSchema, AViolationIsPlacedAtItsElement) {
    auto schema = Schema::fromText(kNumbersSchema);
    const std::string declaration = "<?xml version=\"1.0\"?>\n";   // 22 characters
    const FaultPlace cases[] = {
        {"one line", declaration + "<root><n>1</n><n>x</n></root>", 2, 15, 22 + 15, "<root><n>1</n><n>x</n></root>"},
        // A start tag inside a comment is no element.
        {"after a comment", "<root><!-- <n>x</n> --><n>1</n><n>x</n></root>", 1, 32, 32,
         "<root><!-- <n>x</n> --><n>1</n><n>x</n></root>"},
        {"letters before it", "<root>\n<n>\u00e9</n></root>", 2, 1, 8, "<n>\u00e9</n></root>"},
        // An attribute it may not carry: at its element.
        {"an attribute", "<root><n>1</n><n a=\"1\">2</n></root>", 1, 15, 15, "<root><n>1</n><n a=\"1\">2</n></root>"},
        // The start tag begins on a line before the one the violation gives, where it
        // ends: the first character of that line that is not blank.
        {"tag over two lines", "<root>\n<n\n   >x</n></root>", 3, 4, 7 + 3 + 4, "   >x</n></root>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Document document = Document::parse(c.text);
        try {
            schema->validate(document, PlainText, c.text);
            ADD_FAILURE() << "valid";
        } catch (const ParseError& e) {
            EXPECT_EQ(e.Code, 1871);
            expectPlaced(e, c);
        }
    }
    // Without the text, no place.
    try {
        schema->validate(Document::parse("<root><n>x</n></root>"));
        FAIL();
    } catch (const ParseError& e) {
        expectPlaced(e, {"no place", "", e.Line, 0, 0, ""});
    }
}

// Each way of breaking a schema is told in plain words, the element by its name: none of
// the validator's own terms ("union type 'int16'", "identity-constraint", "xs:short").
TEST(XmlSchema, AViolationIsToldInPlainWords) {
    auto schema = Schema::fromText(R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:simpleType name="empty"><xs:restriction base="xs:string"><xs:length value="0"/></xs:restriction></xs:simpleType>
  <xs:simpleType name="int16"><xs:union memberTypes="xs:short empty"/></xs:simpleType>
  <xs:element name="root">
    <xs:complexType><xs:sequence>
      <xs:element name="n" type="int16"/>
      <xs:element name="m" minOccurs="0">
        <xs:simpleType><xs:restriction base="xs:int"><xs:maxInclusive value="16"/></xs:restriction></xs:simpleType>
      </xs:element>
    </xs:sequence></xs:complexType>
  </xs:element>
</xs:schema>)");
    const struct {
        const char* document;
        const char* told;
    } cases[] = {
        {"<root><n>NaN</n></root>", "Line 1: the element <n> holds \"NaN\", which is no value it takes."},
        {"<root><n>1</n><m>17</m></root>", "Line 1: the element <m> holds \"17\", more than 16, the most it takes."},
        {"<root><n>1</n>\n<x/></root>", "Line 2: the element <x> may not stand where it stands."},
        {"<root/>", "Line 1: the element <root> lacks an element it must hold (n)."},
        {"<root>text<n>1</n></root>", "Line 1: the element <root> holds text where only elements may stand."},
        {"<root><n a='1'>1</n></root>", "Line 1: the element <n> carries an attribute \"a\" that it may not carry."},
        {"<root><n><m/></n></root>", "Line 1: the element <n> holds elements where a value must stand."},
        {"<other/>", "Line 1: the element <other> begins a document of another kind."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        const Document document = Document::parse(c.document);
        const auto told = schema->violations(document);
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.front(), c.told);
        for (const std::string& text : told) EXPECT_EQ(test::LibraryWordIn(text), "") << text;
    }
}

// A schema file is compiled once while its text stays the same; a file written with
// another text is compiled again and judges by that text, whatever its name.
TEST(XmlSchema, AFileIsCompiledAgainOnlyWhenItsTextChanged) {
    const test::TempFolder folder("drev-xml", "schema");
    const std::filesystem::path file = folder.path() / "numbers.xsd";
    const auto write = [&](const char* type) {
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            << R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="n" type="xs:)" << type << R"("/>
</xs:schema>)";
    };
    const Document decimal = Document::parse("<n>1.5</n>");
    write("double");
    const auto first = Schema::fromFile(file);
    EXPECT_TRUE(first->violations(decimal).empty());
    EXPECT_EQ(Schema::fromFile(file), first);   // the same text: the same compiled schema
    write("integer");
    const auto changed = Schema::fromFile(file);
    EXPECT_NE(changed, first);
    EXPECT_FALSE(changed->violations(decimal).empty());
    EXPECT_TRUE(first->violations(decimal).empty());   // a schema compiled before keeps its verdict
    write("double");
    EXPECT_TRUE(Schema::fromFile(file)->violations(decimal).empty());
    // A file that no longer compiles fails as before, naming the file.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        << "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:bogus/></xs:schema>";
    try {
        Schema::fromFile(file);
        FAIL() << "a schema that does not compile was given";
    } catch (const ParseError& e) {
        EXPECT_EQ(e.Reason.rfind("numbers.xsd: ", 0), 0u) << e.Reason;
    }
}

// Keys and uniques that say "this child once" (selector ".", plain child names) are
// checked by counting children; every document gets the same verdict and the same
// messages, in the same order, as from the schema validator's own matchers, which a
// selector of "./." still uses.
TEST(XmlSchema, ChildFieldKeysGiveTheValidatorsVerdict) {
    const std::string schemaText = R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="root">
    <xs:complexType><xs:sequence>
      <xs:element ref="table" minOccurs="0" maxOccurs="unbounded"/>
    </xs:sequence></xs:complexType>
    <xs:key name="root.Name"><xs:selector xpath="SELF"/><xs:field xpath="Name"/></xs:key>
  </xs:element>
  <xs:element name="table">
    <xs:complexType><xs:sequence>
      <xs:choice minOccurs="0" maxOccurs="unbounded">
        <xs:element name="A" type="xs:string"/>
        <xs:element name="B" type="xs:string"/>
        <xs:element name="C" type="xs:string"/>
        <xs:element name="Name" type="xs:string"/>
      </xs:choice>
      <xs:element ref="table" minOccurs="0" maxOccurs="unbounded"/>
    </xs:sequence></xs:complexType>
    <xs:key name="table.A"><xs:selector xpath="SELF"/><xs:field xpath="A"/></xs:key>
    <xs:key name="table.AB"><xs:selector xpath="SELF"/><xs:field xpath="A"/><xs:field xpath="B"/></xs:key>
    <xs:unique name="table.C"><xs:selector xpath="SELF"/><xs:field xpath="C"/></xs:unique>
  </xs:element>
</xs:schema>)";
    auto withSelector = [&](const std::string& selector) {
        std::string text = schemaText;
        for (std::size_t at; (at = text.find("SELF")) != std::string::npos;) text.replace(at, 4, selector);
        return Schema::fromText(text);
    };
    const auto counted = withSelector(".");
    const auto matched = withSelector("./.");
    const char* documents[] = {
        "<root><table><A>1</A><B/></table></root>",
        "<root><table><B/><A>1</A><C/></table></root>",
        "<root><table><A>1</A>\n<A>2</A><B/></table></root>",
        "<root><table><B/></table></root>",
        "<root><table><A/></table></root>",
        "<root><table><A/><B/><C/>\n<C/></table></root>",
        "<root><table><A/><B/>\n<table><A/></table>\n<table><A/><B/><B/></table></table>\n<table/></root>",
        "<root><table><Name/><A/><B/></table></root>",
        "<root><table><A/><B/><D/></table></root>",
        "<root><table><A/>\n<A/>\n<A/><C/><C/>\n<C/></table></root>",
    };
    for (const char* text : documents) {
        SCOPED_TRACE(text);
        const Document document = Document::parse(text);
        EXPECT_EQ(counted->violations(document), matched->violations(document));
        std::string countedFirst, matchedFirst;
        try {
            counted->validate(document);
        } catch (const ParseError& e) {
            countedFirst = e.Reason;
        }
        try {
            matched->validate(document);
        } catch (const ParseError& e) {
            matchedFirst = e.Reason;
        }
        EXPECT_EQ(countedFirst, matchedFirst);
    }
    // The root's key on a field that no valid root holds: every document is refused.
    EXPECT_EQ(counted->violations(Document::parse("<root/>")).front(),
              "Line 1: the element <root> lacks an element it must hold (root.Name).");
}
