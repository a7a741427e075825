#pragma once
// The value kinds of the project document's fields, taken from the project schema
// ("DREVProjectv2.xsd"), and the typed values read from and written to field elements.
//
// The schema is the one source of the kinds: every table element of the schema (an
// element with a complex type: tblDREVProject, tblDREVCases, tblDREVCaseFeed,
// tblDREVCaseFeedConc, tblDREVSysPasses, tblDREVSysStages) lists its field elements, and
// each field's simple type resolves, through named types, restrictions and unions, to one
// built-in type: xs:string -> Text, xs:short -> Int16, xs:int -> Int32, xs:float -> Single,
// xs:double -> Double, xs:boolean -> Boolean, xs:dateTime or xs:date -> DateTime. A union
// takes the kind of its first member that is not the empty type; a union with the empty
// type lets an element hold no value (null). A text element that is empty holds the
// empty text, never null.
//
// Text forms written: whole numbers in decimal; Single and Double in the shortest form that
// reads back as the same binary value (so every number survives a save and an open
// exactly); Boolean "true" or "false"; DateTime "yyyy-mm-ddThh:mm:ss".
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "drev/base/ole_date.h"
#include "drev/base/xml.h"

namespace drev::storage {

enum class FieldKind { Text, Int16, Int32, Single, Double, Boolean, DateTime };

// The source of the errors of the typed values and of the field kinds.
inline constexpr const char* ProjectFieldTypesSource = "ProjectFieldTypes";

// The name of a kind as error texts use it ("Int16", "Double" ...).
const char* FieldKindName(FieldKind kind);

// A date for the writer (an OleDate is a double, which would be taken for a number).
struct DateValue {
    OleDate Value = 0.0;
};

// A value the writer hands a field: text, whole number, real number, truth value or date.
using FieldValue = std::variant<std::string, std::int64_t, double, bool, DateValue>;

// The typed value of one field element: null, or one value of the field's kind. The
// conversions raise error 13 (type mismatch) naming the field when the value is null or of
// a kind that does not convert, and error 6 when a number does not fit the target.
class TypedValue {
public:
    TypedValue() = default;   // a null text
    static TypedValue Null(FieldKind kind, std::string field = {});
    static TypedValue OfText(std::string text, std::string field = {});
    static TypedValue OfWhole(FieldKind kind, std::int64_t value, std::string field = {});
    static TypedValue OfReal(FieldKind kind, double value, std::string field = {});
    static TypedValue OfBoolean(bool value, std::string field = {});
    static TypedValue OfDate(OleDate value, std::string field = {});
    // Reads the text of an element of the kind (whitespace around numbers, truth values and
    // dates ignored; an empty non-text element is null). A text that is not of the kind
    // raises error 13.
    static TypedValue Parse(FieldKind kind, std::string_view text, std::string field = {});

    FieldKind Kind() const { return kind_; }
    bool IsNull() const { return std::holds_alternative<std::monostate>(value_); }
    const std::string& Field() const { return field_; }

    // Text kind only.
    const std::string& AsText() const;
    // Numbers and truth values (true is -1); whole targets round halves to even.
    std::int16_t AsInt16() const;
    std::int32_t AsInt32() const;
    float AsSingle() const;
    double AsDouble() const;
    // Truth values, and numbers (true when not 0).
    bool AsBoolean() const;
    // DateTime kind only.
    OleDate AsDate() const;

private:
    [[noreturn]] void mismatch(const char* target) const;
    template <class Whole>
    Whole whole() const;
    FieldKind kind_ = FieldKind::Text;
    std::variant<std::monostate, std::string, std::int64_t, double, bool> value_;
    std::string field_;
};

// The table of field kinds of every table element of the project schema.
class ProjectFieldTypes {
public:
    // Builds the table from a parsed schema document. A field whose type cannot be
    // resolved to one of the kinds raises error 5 naming it.
    static ProjectFieldTypes FromSchema(const xml::Document& schema);
    // The same from the schema file (ParseError or error 53 when it cannot be read).
    static ProjectFieldTypes FromFile(const std::filesystem::path& schemaFile);

    bool Has(std::string_view table, std::string_view field) const;
    // The kind of a field; error 5 when the schema has no such field in that table.
    FieldKind KindOf(std::string_view table, std::string_view field) const;
    // The kind of a field, none when the schema has no such field in that table.
    std::optional<FieldKind> FindKind(std::string_view table, std::string_view field) const;

    // The typed value of a field element (its table is the parent element's name).
    TypedValue Read(const xml::Node& fieldElement) const;
    // Sets the text of a field element to the value in the form of the field's kind. A value
    // that does not suit the kind raises error 13, a number that does not fit it error 6,
    // a number that is not finite error 6, a text that an XML document cannot carry
    // (control characters, broken UTF-8) error 5; each names the field.
    void Write(xml::Node fieldElement, const FieldValue& value) const;

    // Number of fields of all tables (for tests and diagnostics).
    std::size_t FieldCount() const;

private:
    std::map<std::string, std::map<std::string, FieldKind, std::less<>>, std::less<>> kinds_;
};

// The typed value of Parent's child element Name: Default when there is no such child, or
// when the child holds no value (null) and Default is not null. Reads the optional fields
// of the project document.
TypedValue GetNodeValue(const ProjectFieldTypes& Types, const xml::Node& Parent, std::string_view Name,
                        const TypedValue& Default);

}  // namespace drev::storage
