// Lines of the element product list.
#include <gtest/gtest.h>

#include "drev/rules/configuration/product_list.h"
#include "drev/storage/drev_main.h"
#include "configuration_rules_test_support.h"

namespace drev::rules::testing {
namespace {

// Nine fields: flow, rejection, pressure, area, two unused, recovery, salt, concentration.
constexpr const char* kSpec = "10,500 (39.7);99.5;225 (15.5);400 (37.2);x;y;15;NaCl;2000";

struct LineCase {
    const char* name;
    const char* product;
    const char* specification;
    bool us;
    const char* line;
};

class SpecLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(SpecLineTest, ColumnsInTheirWidths) {
    const LineCase& c = GetParam();
    EXPECT_EQ(ProductSpecLine(c.product, c.specification, c.us), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SpecLineTest,
    ::testing::Values(
        // Columns: name 13, area 7, pressure 8, flow 8, rejection 6, concentration 7, salt 7,
        // recovery 4 characters.
        LineCase{"US", "BW8-4000", kSpec, true, "BW8-4000     400    225     10,500  99.5  2000   NaCl   15  "},
        LineCase{"Metric", "BW8-4000", kSpec, false, "BW8-4000     37.2   15.5    39.7    99.5  2000   NaCl   15  "},
        // A name longer than 13 characters is cut, the area follows at once.
        LineCase{"LongName", "BW8-4000FR-DI-EXTRA", kSpec, true,
                 "BW8-4000FR-DI400    225     10,500  99.5  2000   NaCl   15  "},
        // An unknown product: nine empty fields.
        LineCase{"Unknown", "XX", ";;;;;;;;", true, "XX                                                          "},
        // "(" without a blank gives nothing in US units; without ")" the rest in metric.
        LineCase{"NoBlank", "P", "1(2;;;4 (5", true, "P            4                                              "},
        LineCase{"NoClosing", "P", "1(2;;;4 (5", false, "P            5              2                               "},
        // A value longer than its column stays whole, with one blank after it.
        LineCase{"LongValue", "P", ";;;12345678", false,
                 "P            12345678                                         "},
        LineCase{"LongValueUS", "P", ";;;1234567 (1)", true,
                 "P            1234567                                         "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SpecLineTest, UnitsFromTheFlowUnitCaption) {
    EXPECT_TRUE(SpecUnitsAreUS("gpm"));
    EXPECT_TRUE(SpecUnitsAreUS("gpd"));
    EXPECT_FALSE(SpecUnitsAreUS("m3/h"));
    EXPECT_FALSE(SpecUnitsAreUS("M3/d"));
    EXPECT_FALSE(SpecUnitsAreUS("Gpm"));
    EXPECT_FALSE(SpecUnitsAreUS(""));
}

class ProductListTest : public ConfiguredSysCfgTest {};

TEST_F(ProductListTest, EveryOfferedProductHasItsLineAndTheChosenOneIsSelected) {
    storage::VectorPickList products;
    for (const char* entry : {"BW8-4000", "", "SW8-4000HR", "NO SUCH PRODUCT"}) products.addItem(entry);

    const ProductSpecList us = BuildProductSpecList(products, "SW8-4000HR", "gpm");

    EXPECT_EQ(us.unitsHeading, kSpecUnitsHeadingUS);
    EXPECT_EQ(us.products, (std::vector<std::string>{"BW8-4000", "SW8-4000HR", "NO SUCH PRODUCT"}));
    ASSERT_EQ(us.lines.size(), 3u);
    EXPECT_EQ(us.selected, 1);
    for (std::size_t i = 0; i < us.lines.size(); ++i) {
        EXPECT_EQ(us.lines[i], ProductSpecLine(us.products[i], storage::cDREVMain().getProdSpec(us.products[i]), true));
        EXPECT_EQ(us.lines[i].size(), 60u) << us.lines[i];
    }
    EXPECT_EQ(us.lines[2], "NO SUCH PRODU" + std::string(47, ' '));

    const ProductSpecList metric = BuildProductSpecList(products, "bw8-4000", "m3/h");
    EXPECT_EQ(metric.unitsHeading, kSpecUnitsHeadingMetric);
    EXPECT_EQ(metric.selected, -1);   // letter case counts
    EXPECT_NE(metric.lines[0], us.lines[0]);
    EXPECT_EQ(metric.lines[0], ProductSpecLine("BW8-4000", storage::cDREVMain().getProdSpec("BW8-4000"), false));
}

TEST(ProductListHeadings, LineUpWithTheColumns) {
    // Each heading ends where its column's values end at the latest.
    const std::string names = kSpecNamesHeading;
    EXPECT_EQ(names.substr(0, 7), "Element");
    EXPECT_EQ(names.find("Area"), 16u);
    EXPECT_EQ(std::string(kSpecUnitsHeadingUS).find("(ft2)"), 15u);
    EXPECT_EQ(std::string(kSpecUnitsHeadingMetric).find("(m2)"), 16u);
}

}  // namespace
}  // namespace drev::rules::testing
