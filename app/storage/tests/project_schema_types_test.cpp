/*
 * Builds tables of field kinds from XML schemas and checks how such a table turns typed values
 * into element text and back. Most tests share one table read from the schema in the source tree;
 * the refusal tests parse small schemas written inline. A typical check makes a one-field
 * document, writes a value or sets raw text, and reads the field through the same table. Read and
 * Write get only the node, so the names the fixture gives the root and its child select the kind.
 * Errors are expected either from the table or from the typed accessor called on the value read.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include "drev/base/error.h"
#include "drev/base/xml.h"
#include "drev/storage/project_schema_types.h"
#include "storage_test_support.h"

using namespace drev;
using namespace drev::storage;
using drev::storage::testing::expectError;

namespace {

const ProjectFieldTypes& shippedTypes() {
    // A function-local static is initialised on the first call, so the schema is read once per run
    // and the reference stays valid for every test. If FromFile throws, the static stays
    // uninitialised and the next call tries again.
    static const ProjectFieldTypes types =
        ProjectFieldTypes::FromFile(std::filesystem::path(DREV_SOURCE_DIR) / "data/schemas/DREVProjectv2.xsd");
    return types;
}

// A document holding one field element of a table, to read and write through the table.
struct FieldFixture {
    // Members are destroyed in reverse order, so the node goes before the document it was taken
    // from. Keep the document first.
    xml::Document document;
    xml::Node field;
    // The root's name is the table and the child's name the field. Both must be spelled as in the
    // schema, or the fixture would test a lookup failure instead of a conversion.
    FieldFixture(const char* table, const char* name) {
        document = xml::Document::withRoot(table);
        field = document.root().appendElement(name);
    }
};

}  // namespace

// The sample has rows for Text, Int16, Int32, Boolean, DateTime, Double and Single. The total
// guards the fields it does not name: 9 + 2 + 24 + 4 + 2 + 21 + 16 = 78, so a field added to the
// schema must be added to this sum too.
TEST(ProjectFieldTypesTest, KindsComeFromTheShippedSchema) {
    const ProjectFieldTypes& types = shippedTypes();
    struct Expected {
        const char* table;
        const char* field;
        FieldKind kind;
    } expected[] = {
        {"tblDREVProject", "Project_Name", FieldKind::Text},    {"tblDREVProject", "Num_Cases", FieldKind::Int16},
        {"tblDREVProject", "Language_Idx", FieldKind::Int16},   {"tblDREVCases", "Case_Num", FieldKind::Int32},
        {"tblDREVCases", "EnterIons", FieldKind::Int16},        {"tblDREVCases", "Scaling_Feed_Acid", FieldKind::Boolean},
        {"tblDREVCases", "Design_Date", FieldKind::DateTime},   {"tblDREVCases", "BlendPermeateFlow", FieldKind::Double},
        {"tblDREVCaseFeed", "Fraction", FieldKind::Single},     {"tblDREVCaseFeedConc", "Solute_ID", FieldKind::Int16},
        {"tblDREVSysPasses", "StageRecirc", FieldKind::Boolean}, {"tblDREVSysPasses", "SideFeedChem", FieldKind::Text},
        {"tblDREVSysStages", "Num_Ele_In_PV", FieldKind::Int32}, {"tblDREVSysStages", "BoosterPumpOption", FieldKind::Text},
    };
    for (const auto& e : expected) EXPECT_EQ(types.KindOf(e.table, e.field), e.kind) << e.table << "/" << e.field;
    // 9 project fields and the converter's 2, 24 case, 4 feed, 2 concentration, 21 pass and
    // 16 stage fields.
    EXPECT_EQ(types.FieldCount(), 78u);
    // Has answers false for an absent field, while KindOf throws. "Casenum" lacks the underscore
    // of "Case_Num", so a near miss must not be taken for the field.
    EXPECT_FALSE(types.Has("tblDREVSysStages", "Calc"));
    expectError([&] { types.KindOf("tblDREVCases", "Casenum"); }, err::InvalidArgument, "unknown field");
}

// Each refused schema is well-formed XML and fails only because field "f" ends up without a kind:
// a built-in type that is not mapped, a simple type that admits only the empty string, and a type
// name defined nowhere.
TEST(ProjectFieldTypesTest, ASchemaWithoutAKindForAFieldIsRefused) {
    const char* unknownType = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
      <xs:element name="t"><xs:complexType><xs:sequence>
        <xs:element name="f" type="xs:decimal"/></xs:sequence></xs:complexType></xs:element></xs:schema>)";
    const char* onlyEmpty = R"(<xsd:schema xmlns:xsd="http://www.w3.org/2001/XMLSchema">
      <xsd:simpleType name="e"><xsd:restriction base="xsd:string"><xsd:maxLength value="0"/></xsd:restriction></xsd:simpleType>
      <xsd:element name="t"><xsd:complexType><xsd:sequence>
        <xsd:element name="f" type="e"/></xsd:sequence></xsd:complexType></xsd:element></xsd:schema>)";
    const char* undefinedType = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
      <xs:element name="t"><xs:complexType><xs:sequence>
        <xs:element name="f" type="nowhere"/></xs:sequence></xs:complexType></xs:element></xs:schema>)";
    for (const char* text : {unknownType, onlyEmpty, undefinedType})
        expectError([&] { ProjectFieldTypes::FromSchema(xml::Document::parse(text)); }, err::InvalidArgument, text);

    // Another prefix and an inline type are read as well.
    const char* inlineType = R"(<xsd:schema xmlns:xsd="http://www.w3.org/2001/XMLSchema">
      <xsd:element name="t"><xsd:complexType><xsd:all>
        <xsd:element name="f"><xsd:simpleType><xsd:restriction base="xsd:short"/></xsd:simpleType></xsd:element>
      </xsd:all></xsd:complexType></xsd:element></xsd:schema>)";
    // The kind comes from the base of the nested restriction, here short, and the field sits in an
    // "all" group instead of a sequence.
    EXPECT_EQ(ProjectFieldTypes::FromSchema(xml::Document::parse(inlineType)).KindOf("t", "f"), FieldKind::Int16);
}

// Every real number comes back as the same binary value (the shortest exact text).
TEST(ProjectFieldTypesTest, NumbersSurviveExactly) {
    const ProjectFieldTypes& types = shippedTypes();
    // The values cover a signed zero, subnormals down to 5e-324, both ends of the range, fractions
    // without a finite binary form, and a whole number above 2^53, where neighbouring doubles are
    // more than 1 apart.
    const double doubles[] = {0.1, 1.0 / 3.0, 12.345678901234567, -0.0, 1e-300, 5e-324, DBL_MAX, -DBL_MAX,
                              123456789012345678.0, 0.34473785, 2.0 / 3.0 * 1e21};
    for (double value : doubles) {
        FieldFixture f("tblDREVCases", "Recovery");
        types.Write(f.field, FieldValue(value));
        const double back = types.Read(f.field).AsDouble();
        // The bytes are compared because == takes -0.0 and 0.0 as equal and would miss a lost
        // sign.
        EXPECT_EQ(std::memcmp(&back, &value, sizeof value), 0) << f.field.text();
    }
    const float singles[] = {0.5F, 0.1F, 1.0F / 3.0F, FLT_MIN, FLT_MAX, 1e-45F};
    for (float value : singles) {
        FieldFixture f("tblDREVCaseFeed", "Fraction");
        // Widening a float to double is exact, so any loss seen below comes from the text, not
        // from this cast.
        types.Write(f.field, FieldValue(static_cast<double>(value)));
        EXPECT_EQ(types.Read(f.field).AsSingle(), value) << f.field.text();
    }
    // A double written to a Single field is stored at single precision.
    FieldFixture f("tblDREVCaseFeed", "Fraction");
    // The double 0.1 and the float 0.1F are different numbers; the value read back must be the
    // float.
    types.Write(f.field, FieldValue(0.1));
    EXPECT_EQ(types.Read(f.field).AsSingle(), 0.1F);
}

TEST(ProjectFieldTypesTest, TextsTruthValuesWholeNumbersAndDates) {
    const ProjectFieldTypes& types = shippedTypes();
    {
        FieldFixture f("tblDREVProject", "Project_Info");
        const std::string text = "  Zeile 1\r\nZeile 2\t«Ørsted» – 淡水化 😀 & <x>  ";
        types.Write(f.field, FieldValue(text));
        // An XML parser turns a raw CR LF into a single LF, so the carriage return survives only
        // if it is written escaped. Reading the node in memory would not show that, hence the trip
        // through the serialised text.
        xml::Document back = xml::Document::parse(f.document.toString());
        EXPECT_EQ(types.Read(back.root().firstChildElement("Project_Info")).AsText(), text);
    }
    {
        FieldFixture f("tblDREVCases", "Scaling_Feed_Acid");
        types.Write(f.field, FieldValue(true));
        EXPECT_EQ(f.field.text(), "true");
        EXPECT_TRUE(types.Read(f.field).AsBoolean());
        // Files of the legacy converter store -1 and 0.
        f.field.setText("-1");
        EXPECT_TRUE(types.Read(f.field).AsBoolean());
        // Blanks around a truth value are ignored, unlike those in a text field, which are kept.
        f.field.setText(" 0 ");
        EXPECT_FALSE(types.Read(f.field).AsBoolean());
    }
    {
        FieldFixture f("tblDREVCases", "Design_Date");
        const OleDate date = oleDateFromYmdHms(2031, 2, 28, 23, 59, 58);
        types.Write(f.field, FieldValue(DateValue{date}));
        EXPECT_EQ(f.field.text(), "2031-02-28T23:59:58");
        EXPECT_EQ(types.Read(f.field).AsDate(), date);
        // A date without a time is accepted and equals the one oleDateFromYmdHms gives when the
        // time is left out.
        f.field.setText("2031-02-28");
        EXPECT_EQ(types.Read(f.field).AsDate(), oleDateFromYmdHms(2031, 2, 28));
    }
    {
        FieldFixture f("tblDREVSysStages", "Stage_Num");
        // -32768 is the lowest 16-bit value; 32768 below is one above the highest, 32767, and must
        // be refused instead of wrapping round to -32768.
        types.Write(f.field, FieldValue(std::int64_t{-32768}));
        EXPECT_EQ(types.Read(f.field).AsInt16(), -32768);
        expectError([&] { types.Write(f.field, FieldValue(std::int64_t{32768})); }, err::Overflow, "beyond 16 bits");
        f.field.setText("+12");
        EXPECT_EQ(types.Read(f.field).AsInt16(), 12);
        EXPECT_EQ(types.Read(f.field).AsDouble(), 12.0);
    }
}

// An empty element holds no value (null), except a text, which is the empty text; the
// reader fails with a clear error where a value is required.
TEST(ProjectFieldTypesTest, EmptyElementsAndValuesOfTheWrongKind) {
    const ProjectFieldTypes& types = shippedTypes();
    FieldFixture number("tblDREVSysPasses", "SideFeedpH");
    EXPECT_TRUE(types.Read(number.field).IsNull());
    // Reading the empty element succeeds; the error comes only when a number is asked of the null.
    expectError([&] { types.Read(number.field).AsDouble(); }, err::TypeMismatch, "null as a number");
    number.field.setText("7,5");
    expectError([&] { types.Read(number.field); }, err::TypeMismatch, "decimal comma");
    number.field.setText("INF");
    expectError([&] { types.Read(number.field); }, err::TypeMismatch, "infinity");
    // This is a well-formed number that is too large, so it is Overflow, while the malformed texts
    // above are TypeMismatch.
    number.field.setText("1e999");
    expectError([&] { types.Read(number.field); }, err::Overflow, "beyond a double");

    FieldFixture text("tblDREVSysPasses", "SideFeedChem");
    EXPECT_FALSE(types.Read(text.field).IsNull());
    EXPECT_EQ(types.Read(text.field).AsText(), "");
    expectError([&] { types.Read(text.field).AsDouble(); }, err::TypeMismatch, "text as a number");

    FieldFixture whole("tblDREVCases", "Case_Num");
    whole.field.setText("3.5");
    expectError([&] { types.Read(whole.field); }, err::TypeMismatch, "fraction in a whole number");
    // 40000 fits the field's Int32 kind, so Read succeeds and the narrowing accessor is what
    // fails.
    whole.field.setText("40000");
    expectError([&] { types.Read(whole.field).AsInt16(); }, err::Overflow, "Int32 beyond 16 bits");
}

TEST(ProjectFieldTypesTest, TheWriterRefusesValuesAFileCannotHold) {
    const ProjectFieldTypes& types = shippedTypes();
    FieldFixture real("tblDREVCases", "Recovery");
    expectError([&] { types.Write(real.field, FieldValue(std::nan(""))); }, err::Overflow, "NaN");
    expectError([&] { types.Write(real.field, FieldValue(std::numeric_limits<double>::infinity())); }, err::Overflow, "infinity");
    // A string is refused even when it spells a number; the writer does not convert between kinds.
    expectError([&] { types.Write(real.field, FieldValue(std::string("1"))); }, err::TypeMismatch, "text into a number");
    FieldFixture single("tblDREVCaseFeed", "Fraction");
    // 1e300 is a finite double but far above FLT_MAX, about 3.4e38.
    expectError([&] { types.Write(single.field, FieldValue(1e300)); }, err::Overflow, "beyond a single");
    FieldFixture text("tblDREVCases", "Case_Notes");
    // The string with the NUL needs its length of 5 (n, u, l, NUL, x), because the constructor
    // without a length would stop at the NUL and leave a plain storable "nul".
    const std::string refused[] = {std::string("bell\a"), std::string("nul\0x", 5), "\xC3", "\xC0\xAF", "\xED\xA0\x80",
                                   "\xEF\xBF\xBE"};
    for (const std::string& value : refused)
        expectError([&] { types.Write(text.field, FieldValue(value)); }, err::InvalidArgument, "unstorable text");
    expectError([&] { types.Write(text.field, FieldValue(true)); }, err::TypeMismatch, "truth value into a text");
}

TEST(ProjectFieldTypesTest, OptionalFieldsTakeTheirDefault) {
    const ProjectFieldTypes& types = shippedTypes();
    // The item shows three cases: EnablePWTdP is present but empty, BlendPermeate has a value, and
    // BlendPermeateFlow is absent.
    xml::Document doc = xml::Document::parse(
        "<tblDREVCases><EnablePWTdP/><BlendPermeate>true</BlendPermeate></tblDREVCases>");
    const xml::Node item = doc.root();
    EXPECT_TRUE(GetNodeValue(types, item, "EnablePWTdP", TypedValue::OfBoolean(true)).AsBoolean());
    // The default is the opposite of the stored value, so true can come only from the element.
    EXPECT_TRUE(GetNodeValue(types, item, "BlendPermeate", TypedValue::OfBoolean(false)).AsBoolean());
    EXPECT_EQ(GetNodeValue(types, item, "BlendPermeateFlow", TypedValue::OfReal(FieldKind::Double, 0.0)).AsDouble(), 0.0);
    // A null default hands back the null value.
    EXPECT_TRUE(GetNodeValue(types, item, "EnablePWTdP", TypedValue::Null(FieldKind::Boolean)).IsNull());
}
