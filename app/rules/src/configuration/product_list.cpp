// Lines of the element product list.
#include "drev/rules/configuration/product_list.h"

#include <array>
#include <cstddef>

#include "drev/base/text.h"
#include "drev/rules/settings/program_state.h"
#include "drev/storage/drev_main.h"

namespace drev::rules {
namespace {

// The name takes 13 characters and the columns 47 together, so a line is 60 characters long when
// no value overflows its column.
constexpr std::size_t kNameWidth = 13;

struct Column {
    std::size_t field;   // position in the specification text
    std::size_t width;   // characters
};
// Area, Pres., Flow, Rej., Conc., Salt, Recov.
constexpr std::array<Column, 7> kColumns = {{{3, 7}, {2, 8}, {0, 8}, {1, 6}, {8, 7}, {7, 7}, {6, 4}}};

// Characters of UTF-8 text (continuation bytes do not count).
std::size_t characters(const std::string& text) {
    std::size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

// The first `width` characters of the text, filled with blanks to `width`.
std::string fitted(const std::string& text, std::size_t width) {
    std::string out;
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The count rises only on the first byte of a character, so the break falls between
        // characters and never splits a multi-byte one.
        if ((c & 0xC0) != 0x80 && count++ == width) break;
        out += text[i];
    }
    // The loop stops at `width` characters, so this subtraction cannot go below zero.
    return out + std::string(width - characters(out), ' ');
}

// Splits at each semicolon and keeps empty fields, because columns are found by position: "a;;b"
// gives three fields, and an empty text gives one empty field.
std::vector<std::string> fieldsOf(const std::string& specification) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = specification.find(';', start);
        fields.push_back(specification.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return fields;
        start = end + 1;
    }
}

// The value of one field in the chosen units.
std::string valueIn(const std::string& field, bool us) {
    std::string value = trim(field);
    const std::size_t open = value.find('(');
    if (open == std::string::npos) return value;
    if (us) {
        // For "26.7 (101)" the US value is "26.7 " with its blank kept, and the metric one is
        // "101". A text without brackets was returned whole above, for both unit systems.
        const std::size_t blank = value.find(' ');
        return blank == std::string::npos ? std::string() : value.substr(0, blank + 1);
    }
    const std::size_t close = value.find(')', open + 1);
    return value.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
}

// A value wider than its column is not cut. It pushes the rest of the line to the right, with at
// least one blank left before the next value.
std::string column(const std::string& value, std::size_t width) {
    const std::size_t length = characters(value);
    if (length <= width) return value + std::string(width - length, ' ');
    return value.back() == ' ' ? value : value + ' ';
}

std::string specificationOf(const std::string& product) {
    return rules::state().DrevMain ? rules::state().DrevMain->getProdSpec(product) : storage::cDREVMain().getProdSpec(product);
}

}  // namespace

// Decides by a lower-case first letter: "gpm" selects US units, while an empty caption counts as
// metric.
bool SpecUnitsAreUS(const std::string& flowUnitCaption) {
    return !flowUnitCaption.empty() && flowUnitCaption.front() == 'g';
}

std::string ProductSpecLine(const std::string& product, const std::string& specification, bool us) {
    const std::vector<std::string> fields = fieldsOf(specification);
    std::string line = fitted(product, kNameWidth);
    // A specification with too few fields gives blank columns, so the later columns stay in place.
    for (const Column& c : kColumns)
        line += column(c.field < fields.size() ? valueIn(fields[c.field], us) : std::string(), c.width);
    return line;
}

// `lines` and `products` grow together, so one index serves both. Empty entries are skipped, so
// that index can differ from the position in the pick list.
ProductSpecList BuildProductSpecList(const storage::PickList& products, const std::string& chosenProduct,
                                     const std::string& flowUnitCaption) {
    const bool us = SpecUnitsAreUS(flowUnitCaption);
    ProductSpecList list;
    list.unitsHeading = us ? kSpecUnitsHeadingUS : kSpecUnitsHeadingMetric;
    for (int i = 0; i < products.count(); ++i) {
        const std::string product = products.text(i);
        if (product.empty()) continue;
        list.lines.push_back(ProductSpecLine(product, specificationOf(product), us));
        list.products.push_back(product);
        // The index is that of the line just added. If the chosen product is listed twice, the
        // last one is selected.
        if (product == chosenProduct) list.selected = static_cast<int>(list.lines.size()) - 1;
    }
    return list;
}

}  // namespace drev::rules
