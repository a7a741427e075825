#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "drev/base/ole_date.h"
#include "drev/base/xml.h"

using namespace drev;
using namespace drev::xml;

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

TEST(Xml, ExternalEntitiesAreNeverRead) {
    auto secret = std::filesystem::temp_directory_path() / "drev_xml_secret.txt";
    { std::ofstream(secret) << "TOP-SECRET"; }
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
    std::filesystem::remove(secret);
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

#include "drev/base/xml_schema.h"

TEST(XmlSchema, ValidatesAndNamesTheViolation) {
    auto schema = Schema::fromText(R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="root">
    <xs:complexType><xs:sequence>
      <xs:element name="n" type="xs:double" minOccurs="0" maxOccurs="unbounded"/>
    </xs:sequence></xs:complexType>
  </xs:element>
</xs:schema>)");
    EXPECT_TRUE(schema->violations(Document::parse("<root><n>1.5</n></root>")).empty());
    auto bad = schema->violations(Document::parse("<root><n>x</n></root>"));
    ASSERT_FALSE(bad.empty());
    EXPECT_NE(bad.front().find("'n'"), std::string::npos) << bad.front();
    EXPECT_THROW(schema->validate(Document::parse("<other/>")), ParseError);
    EXPECT_THROW(Schema::fromText("<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:bogus/></xs:schema>"),
                 ParseError);
    EXPECT_THROW(Schema::fromFile("/nonexistent.xsd"), Error);
}
