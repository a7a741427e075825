// The field kinds of the project document, derived from its schema, and the conversion of
// field texts to typed values and back.
#include "drev/storage/project_schema_types.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <system_error>

#include "drev/base/error.h"
#include "drev/base/number_text.h"
#include "drev/base/text.h"

namespace drev::storage {
namespace {

constexpr const char* kSource = ProjectFieldTypesSource;

std::string_view localName(std::string_view qualified) {
    std::size_t colon = qualified.find(':');
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

bool isSchemaElement(const xml::Node& node, std::string_view local) {
    return node.isElement() && localName(node.name()) == local;
}

std::string describe(const std::string& field) { return field.empty() ? std::string("a field") : field; }

// ---- text forms -------------------------------------------------------------------

// A whole number: optional sign and decimal digits only.
std::optional<std::int64_t> parseWhole(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return std::nullopt;
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A decimal number with optional fraction and exponent, as the schema's number types
// write it; the special values (INF, NaN) are refused. Returns nullopt when the text is
// not such a number; raises error 6 when it is one beyond the range of T.
template <class T>
std::optional<double> parseReal(std::string_view text, const std::string& field) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '-') digits.remove_prefix(1);
    if (digits.empty() || !(digits.front() == '.' || (digits.front() >= '0' && digits.front() <= '9')))
        return std::nullopt;
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (end != text.data() + text.size()) return std::nullopt;
    if (ec == std::errc::result_out_of_range)
        raise(err::Overflow, "The number " + QuotedValue(text) + " of " + describe(field) + " is out of range", kSource);
    if (ec != std::errc() || !std::isfinite(value)) return std::nullopt;
    return static_cast<double>(value);
}

// "yyyy-mm-dd" or "yyyy-mm-ddThh:mm:ss[.fff]" as an automation date. A time to the second
// is composed exactly as the writer's clock composes it, so that a saved date reads back
// as the same number.
std::optional<OleDate> parseDate(std::string_view text) {
    auto digits = [&](std::size_t at, std::size_t count) -> std::optional<int> {
        if (at + count > text.size()) return std::nullopt;
        int value = 0;
        for (std::size_t k = at; k < at + count; ++k) {
            if (text[k] < '0' || text[k] > '9') return std::nullopt;
            value = value * 10 + (text[k] - '0');
        }
        return value;
    };
    auto year = digits(0, 4), month = digits(5, 2), day = digits(8, 2);
    if (!year || !month || !day || text[4] != '-' || text[7] != '-') return std::nullopt;
    if (*month < 1 || *month > 12 || *day < 1 || *day > 31) return std::nullopt;
    if (text.size() == 10) return oleDateFromYmdHms(*year, *month, *day);
    auto hour = digits(11, 2), minute = digits(14, 2), second = digits(17, 2);
    if (text[10] != 'T' || !hour || !minute || !second || text[13] != ':' || text[16] != ':') return std::nullopt;
    if (*hour > 24 || *minute > 59 || *second > 60) return std::nullopt;
    double fraction = 0.0;
    if (text.size() > 19) {
        if (text[19] != '.' || text.size() == 20) return std::nullopt;
        double scale = 0.1;
        for (std::size_t k = 20; k < text.size(); ++k, scale /= 10) {
            if (text[k] < '0' || text[k] > '9') return std::nullopt;
            fraction += (text[k] - '0') * scale;
        }
    }
    const OleDate whole = oleDateFromYmdHms(*year, *month, *day, *hour, *minute, *second);
    return fraction == 0.0 ? whole : whole + fraction / 86400.0;
}

template <class T>
std::string shortestText(T value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) raise(err::Overflow, "A number cannot be written", kSource);
    return std::string(buffer, end);
}

// True when the text is well-formed UTF-8 made only of characters XML 1.0 allows.
bool isXmlText(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        std::uint32_t code = 0;
        std::size_t length = 0;
        if (byte < 0x80) {
            code = byte;
            length = 1;
        } else if ((byte & 0xE0) == 0xC0) {
            code = byte & 0x1F;
            length = 2;
        } else if ((byte & 0xF0) == 0xE0) {
            code = byte & 0x0F;
            length = 3;
        } else if ((byte & 0xF8) == 0xF0) {
            code = byte & 0x07;
            length = 4;
        } else {
            return false;
        }
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms and surrogates are not UTF-8.
        static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kSmallest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return false;
        bool allowed = code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xFFFD && code != 0xFFFE) ||
                       code >= 0x10000;
        if (!allowed) return false;
        i += length;
    }
    return true;
}

// ---- schema walk ------------------------------------------------------------------

class SchemaTypes {
public:
    explicit SchemaTypes(const xml::Node& root) {
        for (const xml::Node& child : root.childElements())
            if (isSchemaElement(child, "simpleType") && child.hasAttribute("name")) named_[child.attribute("name")] = child;
    }

    // The kind of a type; nullopt for the empty type (a text of length 0).
    std::optional<FieldKind> resolveName(std::string_view qualified, const std::string& field, int depth) const {
        if (depth > 32) fail(field, "its type refers to itself");
        if (qualified.find(':') != std::string_view::npos) return builtin(localName(qualified), field);
        auto found = named_.find(std::string(qualified));
        if (found == named_.end()) fail(field, "its type \"" + std::string(qualified) + "\" is not defined");
        return resolveSimpleType(found->second, field, depth + 1);
    }

    std::optional<FieldKind> resolveSimpleType(const xml::Node& simpleType, const std::string& field, int depth) const {
        if (depth > 32) fail(field, "its type refers to itself");
        for (const xml::Node& part : simpleType.childElements()) {
            if (isSchemaElement(part, "restriction")) return resolveRestriction(part, field, depth);
            if (isSchemaElement(part, "union")) return resolveUnion(part, field, depth);
            if (isSchemaElement(part, "list")) fail(field, "a list type has no single value");
        }
        fail(field, "its simple type has no definition");
    }

private:
    [[noreturn]] static void fail(const std::string& field, const std::string& why) {
        raise(err::InvalidArgument, "The project schema gives the field " + field + " no usable value kind: " + why,
              kSource);
    }

    static std::optional<FieldKind> builtin(std::string_view name, const std::string& field) {
        if (name == "string" || name == "normalizedString" || name == "token") return FieldKind::Text;
        if (name == "short") return FieldKind::Int16;
        if (name == "int") return FieldKind::Int32;
        if (name == "float") return FieldKind::Single;
        if (name == "double") return FieldKind::Double;
        if (name == "boolean") return FieldKind::Boolean;
        if (name == "dateTime" || name == "date") return FieldKind::DateTime;
        fail(field, "the built-in type \"" + std::string(name) + "\" is not a value kind of the project document");
    }

    std::optional<FieldKind> resolveRestriction(const xml::Node& restriction, const std::string& field, int depth) const {
        // A text restricted to length 0 is the empty type: the element holds no value.
        for (const xml::Node& facet : restriction.childElements()) {
            if ((isSchemaElement(facet, "length") || isSchemaElement(facet, "maxLength")) &&
                trim(facet.attribute("value")) == "0")
                return std::nullopt;
        }
        if (restriction.hasAttribute("base")) return resolveName(restriction.attribute("base"), field, depth + 1);
        for (const xml::Node& inner : restriction.childElements())
            if (isSchemaElement(inner, "simpleType")) return resolveSimpleType(inner, field, depth + 1);
        fail(field, "a restriction without a base type");
    }

    std::optional<FieldKind> resolveUnion(const xml::Node& unionNode, const std::string& field, int depth) const {
        std::string members = unionNode.attribute("memberTypes");
        std::size_t pos = 0;
        while (pos < members.size()) {
            std::size_t start = members.find_first_not_of(" \t\r\n", pos);
            if (start == std::string::npos) break;
            std::size_t stop = members.find_first_of(" \t\r\n", start);
            if (stop == std::string::npos) stop = members.size();
            if (auto kind = resolveName(std::string_view(members).substr(start, stop - start), field, depth + 1))
                return kind;
            pos = stop;
        }
        for (const xml::Node& inner : unionNode.childElements())
            if (isSchemaElement(inner, "simpleType"))
                if (auto kind = resolveSimpleType(inner, field, depth + 1)) return kind;
        return std::nullopt;
    }

    std::map<std::string, xml::Node> named_;
};

}  // namespace

const char* FieldKindName(FieldKind kind) {
    switch (kind) {
    case FieldKind::Text: return "Text";
    case FieldKind::Int16: return "Int16";
    case FieldKind::Int32: return "Int32";
    case FieldKind::Single: return "Single";
    case FieldKind::Double: return "Double";
    case FieldKind::Boolean: return "Boolean";
    case FieldKind::DateTime: return "DateTime";
    }
    return "?";
}

// ---- TypedValue -------------------------------------------------------------------

TypedValue TypedValue::Null(FieldKind kind, std::string field) {
    TypedValue v;
    v.kind_ = kind;
    v.field_ = std::move(field);
    return v;
}

TypedValue TypedValue::OfText(std::string text, std::string field) {
    TypedValue v = Null(FieldKind::Text, std::move(field));
    v.value_ = std::move(text);
    return v;
}

TypedValue TypedValue::OfWhole(FieldKind kind, std::int64_t value, std::string field) {
    TypedValue v = Null(kind, std::move(field));
    v.value_ = value;
    return v;
}

TypedValue TypedValue::OfReal(FieldKind kind, double value, std::string field) {
    TypedValue v = Null(kind, std::move(field));
    v.value_ = value;
    return v;
}

TypedValue TypedValue::OfBoolean(bool value, std::string field) {
    TypedValue v = Null(FieldKind::Boolean, std::move(field));
    v.value_ = value;
    return v;
}

TypedValue TypedValue::OfDate(OleDate value, std::string field) {
    TypedValue v = Null(FieldKind::DateTime, std::move(field));
    v.value_ = value;
    return v;
}

TypedValue TypedValue::Parse(FieldKind kind, std::string_view text, std::string field) {
    if (kind == FieldKind::Text) return OfText(std::string(text), std::move(field));
    const std::string collapsed = trim(text);
    if (collapsed.empty()) return Null(kind, std::move(field));
    auto notOfKind = [&]() -> TypedValue {
        raise(err::TypeMismatch,
              "The value " + QuotedValue(collapsed) + " of " + describe(field) + " is not of the kind " + FieldKindName(kind),
              kSource);
    };
    switch (kind) {
    case FieldKind::Int16:
    case FieldKind::Int32: {
        auto whole = parseWhole(collapsed);
        if (!whole) return notOfKind();
        return OfWhole(kind, *whole, std::move(field));
    }
    case FieldKind::Single: {
        auto real = parseReal<float>(collapsed, field);
        if (!real) return notOfKind();
        return OfReal(kind, *real, std::move(field));
    }
    case FieldKind::Double: {
        auto real = parseReal<double>(collapsed, field);
        if (!real) return notOfKind();
        return OfReal(kind, *real, std::move(field));
    }
    case FieldKind::Boolean: {
        if (collapsed == "true") return OfBoolean(true, std::move(field));
        if (collapsed == "false") return OfBoolean(false, std::move(field));
        // The legacy form: a whole number, true when not 0 (-1 for true).
        auto whole = parseWhole(collapsed);
        if (!whole) return notOfKind();
        return OfBoolean(*whole != 0, std::move(field));
    }
    case FieldKind::DateTime: {
        auto date = parseDate(collapsed);
        if (!date) return notOfKind();
        return OfDate(*date, std::move(field));
    }
    case FieldKind::Text: break;
    }
    return notOfKind();
}

void TypedValue::mismatch(const char* target) const {
    if (IsNull())
        raise(err::TypeMismatch, "The element " + describe(field_) + " holds no value where " + target + " is required",
              kSource);
    raise(err::TypeMismatch,
          "The " + std::string(FieldKindName(kind_)) + " value of " + describe(field_) + " cannot be read as " + target,
          kSource);
}

const std::string& TypedValue::AsText() const {
    if (const auto* text = std::get_if<std::string>(&value_)) return *text;
    mismatch("a text");
}

double TypedValue::AsDouble() const {
    if (const auto* whole = std::get_if<std::int64_t>(&value_)) return static_cast<double>(*whole);
    if (kind_ != FieldKind::DateTime)
        if (const auto* real = std::get_if<double>(&value_)) return *real;
    if (const auto* truth = std::get_if<bool>(&value_)) return *truth ? -1.0 : 0.0;
    mismatch("a number");
}

template <class Whole>
Whole TypedValue::whole() const {
    if (const auto* stored = std::get_if<std::int64_t>(&value_)) {
        if (*stored < std::numeric_limits<Whole>::min() || *stored > std::numeric_limits<Whole>::max())
            raise(err::Overflow,
                  "The value of " + describe(field_) + " does not fit a " + std::to_string(8 * sizeof(Whole)) +
                      "-bit whole number",
                  kSource);
        return static_cast<Whole>(*stored);
    }
    if constexpr (sizeof(Whole) == 2) return ToInteger16(AsDouble());
    else return ToInteger32(AsDouble());
}

std::int16_t TypedValue::AsInt16() const { return whole<std::int16_t>(); }
std::int32_t TypedValue::AsInt32() const { return whole<std::int32_t>(); }

float TypedValue::AsSingle() const { return ToSingle(AsDouble()); }

bool TypedValue::AsBoolean() const {
    if (const auto* truth = std::get_if<bool>(&value_)) return *truth;
    return AsDouble() != 0.0;
}

OleDate TypedValue::AsDate() const {
    if (kind_ == FieldKind::DateTime)
        if (const auto* date = std::get_if<double>(&value_)) return *date;
    mismatch("a date");
}

// ---- ProjectFieldTypes ------------------------------------------------------------

ProjectFieldTypes ProjectFieldTypes::FromSchema(const xml::Document& schema) {
    xml::Node root = schema.root();
    if (!root || !isSchemaElement(root, "schema"))
        raise(err::InvalidArgument, "The project schema is not an XML schema document", kSource);
    SchemaTypes types(root);
    ProjectFieldTypes table;

    // Every element declaration with a complex type is a table; its element children that
    // carry a simple type are its fields.
    struct Walker {
        const SchemaTypes& types;
        ProjectFieldTypes& table;

        void declarations(const xml::Node& node) {
            for (const xml::Node& child : node.childElements()) {
                if (isSchemaElement(child, "element") && child.hasAttribute("name")) {
                    xml::Node complex;
                    for (const xml::Node& part : child.childElements())
                        if (isSchemaElement(part, "complexType")) complex = part;
                    if (complex) fields(child.attribute("name"), complex);
                }
                declarations(child);
            }
        }

        void fields(const std::string& tableName, const xml::Node& group) {
            auto& kinds = table.kinds_[tableName];
            for (const xml::Node& child : group.childElements()) {
                if (isSchemaElement(child, "sequence") || isSchemaElement(child, "choice") || isSchemaElement(child, "all")) {
                    fields(tableName, child);
                    continue;
                }
                if (!isSchemaElement(child, "element") || !child.hasAttribute("name")) continue;
                const std::string name = child.attribute("name");
                const std::string label = tableName + "/" + name;
                std::optional<FieldKind> kind;
                bool simple = false;
                if (child.hasAttribute("type")) {
                    simple = true;
                    kind = types.resolveName(child.attribute("type"), label, 0);
                } else {
                    for (const xml::Node& part : child.childElements()) {
                        if (isSchemaElement(part, "simpleType")) {
                            simple = true;
                            kind = types.resolveSimpleType(part, label, 0);
                        }
                    }
                }
                if (!simple) continue;   // a nested table, walked as a declaration
                if (!kind)
                    raise(err::InvalidArgument, "The project schema gives the field " + label + " only the empty type",
                          kSource);
                kinds[name] = *kind;
            }
        }
    };
    Walker{types, table}.declarations(root);
    return table;
}

ProjectFieldTypes ProjectFieldTypes::FromFile(const std::filesystem::path& schemaFile) {
    return FromSchema(xml::Document::parseFile(schemaFile));
}

bool ProjectFieldTypes::Has(std::string_view table, std::string_view field) const {
    return FindKind(table, field).has_value();
}

std::optional<FieldKind> ProjectFieldTypes::FindKind(std::string_view table, std::string_view field) const {
    auto fields = kinds_.find(table);
    if (fields == kinds_.end()) return std::nullopt;
    auto kind = fields->second.find(field);
    if (kind == fields->second.end()) return std::nullopt;
    return kind->second;
}

FieldKind ProjectFieldTypes::KindOf(std::string_view table, std::string_view field) const {
    if (const auto kind = FindKind(table, field)) return *kind;
    raise(err::InvalidArgument,
          "The project schema has no field " + std::string(field) + " in " + std::string(table), kSource);
}

TypedValue ProjectFieldTypes::Read(const xml::Node& fieldElement) const {
    const std::string table = fieldElement.parent().name();
    const std::string field = fieldElement.name();
    return TypedValue::Parse(KindOf(table, field), fieldElement.text(), table + "/" + field);
}

void ProjectFieldTypes::Write(xml::Node fieldElement, const FieldValue& value) const {
    const std::string table = fieldElement.parent().name();
    const std::string field = fieldElement.name();
    const FieldKind kind = KindOf(table, field);
    const std::string label = table + "/" + field;
    auto unsuitable = [&](const char* given) {
        raise(err::TypeMismatch, std::string("A ") + given + " cannot be stored in the " + FieldKindName(kind) +
                                     " field " + label, kSource);
    };
    auto wholeText = [&](std::int64_t whole) {
        const bool fits = kind == FieldKind::Int16 ? (whole >= std::numeric_limits<std::int16_t>::min() &&
                                                     whole <= std::numeric_limits<std::int16_t>::max())
                                                  : (whole >= std::numeric_limits<std::int32_t>::min() &&
                                                     whole <= std::numeric_limits<std::int32_t>::max());
        if (!fits) raise(err::Overflow, "The value " + std::to_string(whole) + " does not fit the field " + label, kSource);
        return std::to_string(whole);
    };
    auto realText = [&](double real) {
        if (!std::isfinite(real)) raise(err::Overflow, "The field " + label + " cannot store a number that is not finite", kSource);
        if (kind == FieldKind::Single) return shortestText(ToSingle(real));
        return shortestText(real);
    };

    std::string text;
    switch (kind) {
    case FieldKind::Text:
        if (const auto* s = std::get_if<std::string>(&value)) {
            if (!isXmlText(*s))
                raise(err::InvalidArgument, "The text of " + label + " holds a character that a project file cannot carry",
                      kSource);
            text = *s;
        } else {
            unsuitable("value other than a text");
        }
        break;
    case FieldKind::Int16:
    case FieldKind::Int32:
        if (const auto* whole = std::get_if<std::int64_t>(&value)) text = wholeText(*whole);
        else unsuitable("value other than a whole number");
        break;
    case FieldKind::Single:
    case FieldKind::Double:
        if (const auto* real = std::get_if<double>(&value)) text = realText(*real);
        else if (const auto* whole = std::get_if<std::int64_t>(&value)) text = realText(static_cast<double>(*whole));
        else unsuitable("value other than a number");
        break;
    case FieldKind::Boolean:
        if (const auto* truth = std::get_if<bool>(&value)) text = *truth ? "true" : "false";
        else unsuitable("value other than a truth value");
        break;
    case FieldKind::DateTime:
        if (const auto* date = std::get_if<DateValue>(&value)) text = oleDateToIso(date->Value);
        else unsuitable("value other than a date");
        break;
    }
    fieldElement.setText(text);
}

TypedValue GetNodeValue(const ProjectFieldTypes& Types, const xml::Node& Parent, std::string_view Name,
                        const TypedValue& Default) {
    xml::Node child = Parent.firstChildElement(Name);
    if (!child) return Default;
    TypedValue value = Types.Read(child);
    if (Default.IsNull() || !value.IsNull()) return value;
    return Default;
}

std::size_t ProjectFieldTypes::FieldCount() const {
    std::size_t count = 0;
    for (const auto& [table, fields] : kinds_) count += fields.size();
    return count;
}

}  // namespace drev::storage
