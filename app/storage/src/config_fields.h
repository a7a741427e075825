#pragma once
// Reading the configuration document: table paths, keyed XPath look-ups with safe
// literals, and the field rule (a field is the text of a child element of its row; an
// empty text leaves the member alone; numbers by the leading-number rule).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "drev/base/xml.h"

namespace drev::storage::config {

// "/dataroot/" & table.
std::string tablePath(std::string_view table);
// "/dataroot/table[keyField=<literal of value>]", and "/childField" after it when given.
// The value stands as one XPath string literal whatever quotes it holds.
std::string keyedPath(std::string_view table, std::string_view keyField, std::string_view value,
                      std::string_view childField = {});

// The field element of a row; a row without it raises error 91 naming table and field.
xml::Node field(const xml::Node& row, std::string_view name);
// The field's text (empty text allowed).
std::string text(const xml::Node& row, std::string_view name);

// The field rule: nothing for an empty text, otherwise the text converted.
std::optional<std::string> nonEmptyText(const xml::Node& row, std::string_view name);
std::optional<double> number(const xml::Node& row, std::string_view name);
// Whole numbers: the leading number rounded half to even; beyond the type's range error 6.
std::optional<std::int16_t> integer16(const xml::Node& row, std::string_view name);
std::optional<std::int32_t> integer32(const xml::Node& row, std::string_view name);
std::optional<std::uint8_t> byte(const xml::Node& row, std::string_view name);

// A value read as a typed number (a schema-typed double): the whole text, trimmed, must
// be a decimal number with a period; anything else (an empty text too) raises error 13.
double typedDouble(const xml::Node& row, std::string_view name);

// The configuration document of the program (storage::state().CfgDoc); error 91 when it is not loaded.
const xml::Document& programDocument();

}  // namespace drev::storage::config
