// make_drev_bin: writes the legacy default-data file Drev.bin from its readable source.
//   make_drev_bin <drev_defaults.xml> <Drev.bin>
// The source holds the items of the file in their order (see the comment at its top); the
// encoding itself is the storage library's, so that writer and reader share one layout.
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "drev/base/number_text.h"
#include "drev/base/xml.h"
#include "drev/storage/default_data.h"
#include "tool_support.h"

namespace {

using drev::storage::TaggedValue;
using drev::tools::fail;
using drev::tools::parseNumber;
using drev::xml::Node;

// The type attribute decides which alternative the value holds, so the same digits as int16,
// int32, single or double give different items. The where text serves the error messages.
TaggedValue parseValue(const Node& node, const std::string& where) {
    const std::string type = node.attribute("type");
    const std::string text = node.text();
    // A missing type attribute counts as "empty" and gives the default value, which is distinct
    // from the explicit null below.
    if (type.empty() || type == "empty") return {};
    if (type == "null") return drev::storage::TaggedNull{};
    if (type == "string") return text;
    if (type == "int16") return drev::ParseInteger16Strict(text);
    if (type == "int32") {
        std::int32_t value = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // Both checks are needed: from_chars reports an error for empty text or a number out of
        // range such as 2147483648, but reads "12a" as 12 and merely stops at the "a". Leading
        // blanks and a plus sign are refused as well.
        if (ec != std::errc() || end != text.data() + text.size()) fail(where + ": \"" + text + "\" is not an int32.");
        return value;
    }
    if (type == "single") return drev::ToSingle(parseNumber(text, where));
    if (type == "double") return parseNumber(text, where);
    fail(where + ": unknown value type \"" + type + "\".");
}

// The value children of a node, exactly `count` of them.
std::vector<TaggedValue> values(const Node& parent, std::size_t count, const std::string& where) {
    std::vector<TaggedValue> out;
    for (const Node& child : parent.childElements()) {
        if (child.name() != "value") fail(where + ": unexpected element <" + child.name() + ">.");
        out.push_back(parseValue(child, where));
    }
    // Callers copy and index the list without bounds checks of their own and rely on this exact
    // count.
    if (out.size() != count)
        fail(where + ": " + std::to_string(out.size()) + " values where " + std::to_string(count) + " belong.");
    return out;
}

drev::storage::DefaultDataFile readSource(const drev::xml::Document& source) {
    drev::storage::DefaultDataFile data;
    const Node root = source.root();
    if (!root || root.name() != "drevDefaults") fail("The source's root element is not <drevDefaults>.");
    data.Heading = root.firstChildElement("heading").text();

    const std::pair<const char*, std::array<TaggedValue, drev::storage::kBlockSize>*> blocks[] = {
        {"blockA", &data.BlockA}, {"blockB", &data.BlockB}, {"blockC", &data.BlockC}};
    for (const auto& [name, block] : blocks) {
        const Node node = root.firstChildElement(name);
        if (!node) fail(std::string("The source lacks <") + name + ">.");
        auto list = values(node, block->size(), name);
        // The destination is a fixed array, which the list fills exactly because values() was
        // given the block's own size.
        std::copy(list.begin(), list.end(), block->begin());
    }

    const auto ions = root.selectNodes("ion");
    if (ions.size() != data.Ions.size()) fail("The source must hold 13 <ion> elements.");
    // Position decides the slot: the first <ion> fills Ions[0], so reordering the source changes
    // the data.
    for (std::size_t k = 0; k < ions.size(); ++k) {
        data.Ions[k].Name = ions[k].attribute("name");
        data.Ions[k].Value = values(ions[k], 1, "ion " + data.Ions[k].Name).front();
    }

    const auto categories = root.selectNodes("category");
    if (categories.size() != data.Categories.size()) fail("The source must hold 7 <category> elements.");
    for (std::size_t i = 0; i < categories.size(); ++i) {
        auto& category = data.Categories[i];
        category.Name = categories[i].attribute("name");
        auto list = values(categories[i], 7, "category " + category.Name);
        // The seven values are split by position: 0 to 2 go to First, 3 to 5 to Second, and 6 to
        // Third.
        std::copy(list.begin(), list.begin() + 3, category.First.begin());
        std::copy(list.begin() + 3, list.begin() + 6, category.Second.begin());
        category.Third = list[6];
    }

    for (const Node& element : root.selectNodes("element")) {
        drev::storage::ElementRecord record;
        record.ProductName = element.attribute("productName");
        record.ProductNameAlt = element.attribute("productNameAlt");
        record.MembraneType = element.attribute("membraneType");
        auto list = values(element, 8, "element " + record.ProductName + record.ProductNameAlt);
        // The order of these pointers is the order of the eight values in the source; the fourth
        // value, for instance, is the element area. They point into the local record, so they are
        // filled before the record is added to the list.
        TaggedValue* fields[] = {&record.Field3, &record.Field4, &record.Field5, &record.ElementArea,
                                 &record.Field7, &record.Field8, &record.Field10, &record.Field11};
        for (std::size_t f = 0; f < list.size(); ++f) *fields[f] = list[f];
        data.Elements.push_back(record);
    }
    // Unlike ions and categories, elements may be any number from one up.
    if (data.Elements.empty()) fail("The source holds no <element>.");
    return data;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_drev_bin <drev_defaults.xml> <Drev.bin>\n");
        return 2;
    }
    return drev::tools::runTool("make_drev_bin", [&] {
        const auto source = drev::xml::Document::parseFile(argv[1]);
        // Reading and encoding finish before replaceFile is called, so a source that fails its
        // checks leaves the output file as it was.
        drev::tools::replaceFile(argv[2], drev::storage::EncodeDefaultData(readSource(source)));
    });
}
