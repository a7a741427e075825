/*
 * Builds XPath texts for the configuration tables and turns the child elements of a row into typed
 * values. The lenient readers are layered: field insists that the element exists, text takes its
 * content, nonEmptyText maps empty content to nullopt, and the number readers convert what
 * remains. A missing element is therefore an error, while an empty one is merely no value.
 * typedDouble builds on text directly and refuses empty content as well.
 */
#include "config_fields.h"

#include <charconv>
#include <cmath>
#include <string>

#include "drev/base/error.h"
#include "drev/base/number_text.h"
#include "drev/base/text.h"
#include "drev/storage/globals.h"

namespace drev::storage::config {

std::string tablePath(std::string_view table) { return "/dataroot/" + std::string(table); }

std::string keyedPath(std::string_view table, std::string_view keyField, std::string_view value,
                      std::string_view childField) {
    // Only value is quoted. The table and field names enter the path as they are, so they must be
    // plain element names.
    std::string path = tablePath(table) + "[" + std::string(keyField) + "=" + xml::xpathLiteral(value) + "]";
    if (!childField.empty()) path += "/" + std::string(childField);
    return path;
}

xml::Node field(const xml::Node& row, std::string_view name) {
    xml::Node node = row.firstChildElement(name);
    if (node.isNull())
        raise(err::ObjectNotSet,
              "The configuration table " + row.name() + " has a row without the field " + std::string(name) + ".",
              "cDREVMain");
    return node;
}

std::string text(const xml::Node& row, std::string_view name) { return field(row, name).text(); }

std::optional<std::string> nonEmptyText(const xml::Node& row, std::string_view name) {
    std::string value = text(row, name);
    // Nothing is trimmed before this test, so a text of blanks alone counts as a value.
    if (value.empty()) return std::nullopt;
    return value;
}

std::optional<double> number(const xml::Node& row, std::string_view name) {
    auto value = nonEmptyText(row, name);
    if (!value) return std::nullopt;
    return ReadLeadingNumber(*value);
}

namespace {

// The field's leading number passed through a whole-number conversion.
template <class Whole>
std::optional<Whole> whole(const xml::Node& row, std::string_view name, Whole (*convert)(double)) {
    auto value = number(row, name);
    if (!value) return std::nullopt;
    return convert(*value);
}

}  // namespace

std::optional<std::int16_t> integer16(const xml::Node& row, std::string_view name) {
    return whole<std::int16_t>(row, name, ToInteger16);
}

std::optional<std::int32_t> integer32(const xml::Node& row, std::string_view name) {
    return whole<std::int32_t>(row, name, ToInteger32);
}

std::optional<std::uint8_t> byte(const xml::Node& row, std::string_view name) {
    // Going through integer16 keeps negative and too large numbers visible to the range check: 300
    // arrives here intact and raises Overflow, where a direct cast would give 44.
    auto value = integer16(row, name);
    if (!value) return std::nullopt;
    if (*value < 0 || *value > 255)
        raise(err::Overflow, "The field " + std::string(name) + " holds " + std::to_string(*value) +
                                 ", outside 0 to 255.", "cDREVMain");
    return static_cast<std::uint8_t>(*value);
}

double typedDouble(const xml::Node& row, std::string_view name) {
    std::string value = trim(text(row, name));
    double result = 0.0;
    const char* first = value.data();
    const char* last = first + value.size();
    // std::from_chars accepts a minus sign but no plus, so the plus of "+2.5" is stepped over
    // first.
    if (first != last && *first == '+') ++first;
    auto [end, ec] = std::from_chars(first, last, result, std::chars_format::general);
    // The end test rejects trailing characters, as in "12abc" or "1,5"; the finite test rejects
    // "inf" and "nan", which from_chars reads successfully.
    if (value.empty() || ec != std::errc() || end != last || !std::isfinite(result))
        raise(err::TypeMismatch,
              "The field " + std::string(name) + " of the configuration table " + row.name() +
                  " does not hold a number: " + QuotedValue(value) + ".",
              "cDREVMain");
    return result;
}

const xml::Document& programDocument() {
    // The returned reference does not keep the document alive; it refers to whatever document the
    // state holds at the time of the call.
    if (!storage::state().CfgDoc) raise(err::ObjectNotSet, "The configuration document is not loaded.", "cDREVMain");
    return *storage::state().CfgDoc;
}

}  // namespace drev::storage::config
