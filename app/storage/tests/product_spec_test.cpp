// The specification text of an element product and the built-in catalogue.
#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "drev/storage/product_catalogue.h"
#include "storage_test_support.h"

namespace drev::storage {
namespace {

using testing::makeDesc;
using testing::makeDescList;
using testing::StorageTest;

std::vector<std::string> fields(const std::string& text) {
    std::vector<std::string> result;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(';', start);
        result.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return result;
        start = end + 1;
    }
}

class ProductSpecTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        storage::state().ProductList = makeDescList({
            makeDesc(1, "Listed-9", {"a", "b", "c", "d", "e", "f", "g", "h", "1", "tenth"}),
            makeDesc(2, "  Listed-3 ", {"x", "y", "z"}),
            makeDesc(3, "BW8-4000", {"list wins", "99.1"}),
            makeDesc(4, "BW4-85"),  // listed without descriptions
        });
    }
};

TEST_F(ProductSpecTest, AlwaysNineFieldsWithEightSeparators) {
    const char* products[] = {"Listed-9", "Listed-3", "BW8-4000", "BW4-85", "SW25-27", "unknown", ""};
    for (const char* product : products) {
        const std::string spec = main.getProdSpec(product);
        EXPECT_EQ(std::count(spec.begin(), spec.end(), ';'), 8) << product;
    }
    EXPECT_EQ(main.getProdSpec("unknown"), ";;;;;;;;");
}

TEST_F(ProductSpecTest, TheListEntryWinsOverTheCatalogue) {
    EXPECT_EQ(main.getProdSpec("Listed-9"), "a;b;c;d;e;f;g;h;1");  // the tenth is ignored
    EXPECT_EQ(main.getProdSpec("Listed-3"), "x;y;z;;;;;;");
    EXPECT_EQ(main.getProdSpec("BW8-4000"), "list wins;99.1;;;;;;;");
}

TEST_F(ProductSpecTest, TheCatalogueServesProductsTheListDoesNotDescribe) {
    EXPECT_EQ(main.getProdSpec("BW4-85"), "2,100 (7.9);99.5;225 (15.5);85 (7.9);;;;;");
    const auto spec = fields(main.getProdSpec("SW8-4000HR"));
    EXPECT_EQ(spec[0], "6,500 (24.6)");
    EXPECT_EQ(spec[8], "");  // no obsolete flag: never reported obsolete
}

TEST_F(ProductSpecTest, NamesMatchTrimmedInAnyLetterCase) {
    EXPECT_EQ(main.getProdSpec("  listed-3"), "x;y;z;;;;;;");
    EXPECT_EQ(main.getProdSpec(" sw25-27 "), main.getProdSpec("SW25-27"));
    EXPECT_NE(main.getProdSpec("sw25-27"), ";;;;;;;;");
}

TEST_F(ProductSpecTest, WithoutAProductListOnlyTheCatalogueAnswers) {
    storage::state().ProductList.reset();
    EXPECT_EQ(fields(main.getProdSpec("BW8-4000"))[0], "10,500 (39.7)");
}

// The product list's fifth description is the feed pressure, ";" and its unit: joined as
// it stands, it shifts the fields after it by one, which is where the product list reads
// the standard test's recovery, salt and concentration, and the obsolete flag last.
TEST_F(ProductSpecTest, ADescriptionHoldingTheSeparatorShiftsTheFieldsAfterIt) {
    storage::state().ProductList = makeDescList({makeDesc(1, "P", {"a", "b", "c", "d", "600;psig", "15", "NaCl", "2000", "1"})});
    EXPECT_EQ(main.getProdSpec("P"), "a;b;c;d;600;psig;15;NaCl;2000;1");
    const auto shifted = fields(main.getProdSpec("P"));
    ASSERT_EQ(shifted.size(), 10u);
    EXPECT_EQ(shifted[6], "15");
    EXPECT_EQ(shifted[7], "NaCl");
    EXPECT_EQ(shifted[8], "2000");
    EXPECT_EQ(shifted.back(), "1");
    storage::state().ProductList = makeDescList({makeDesc(1, "P", {"600;psig", "b"})});
    EXPECT_EQ(fields(main.getProdSpec("P"))[1], "psig");
}

// 35 names on 30 rows: two rows serve two names each, one row four names, the rest one.
TEST(BuiltInCatalogue, ThirtyFiveNamesOnThirtyRows) {
    const auto names = CatalogueProductNames();
    ASSERT_EQ(names.size(), 35u);
    std::set<std::string> distinct;
    std::map<const CatalogueSpec*, int> namesPerRow;
    for (const char* name : names) {
        distinct.insert(name);
        const CatalogueSpec* row = FindCatalogueSpec(name);
        ASSERT_NE(row, nullptr) << name;
        ++namesPerRow[row];
        for (const char* text : {row->permeateFlow, row->saltRejection, row->feedPressure, row->activeArea})
            EXPECT_FALSE(std::string(text).empty()) << name;
        EXPECT_EQ(std::string(name), [&] {
            std::string upper = name;
            for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            return upper;
        }()) << "catalogue names are upper case";
    }
    EXPECT_EQ(distinct.size(), 35u);
    ASSERT_EQ(namesPerRow.size(), 30u);
    std::multiset<int> shares;
    for (const auto& [row, count] : namesPerRow) shares.insert(count);
    EXPECT_EQ(shares.count(4), 1u);
    EXPECT_EQ(shares.count(2), 2u);
    EXPECT_EQ(shares.count(1), 27u);
}

// Each figure in parentheses is the metric value of the US one before it (1 gpd =
// 0.003785411784 m3/d, 1 psi = 0.06894757 bar, 1 ft2 = 0.09290304 m2), to the one
// decimal written (±0.05).
TEST(BuiltInCatalogue, MetricFiguresMatchTheUsFigures) {
    auto split = [](const char* text) {
        std::string s = text;
        std::string us = s.substr(0, s.find(" ("));
        us.erase(std::remove(us.begin(), us.end(), ','), us.end());
        const double metric = std::stod(s.substr(s.find('(') + 1));
        return std::pair<double, double>(std::stod(us), metric);
    };
    for (const char* name : CatalogueProductNames()) {
        const CatalogueSpec* row = FindCatalogueSpec(name);
        const std::pair<const char*, double> quantities[] = {
            {row->permeateFlow, 0.003785411784}, {row->feedPressure, 0.06894757}, {row->activeArea, 0.09290304}};
        for (const auto& [text, factor] : quantities) {
            const auto [us, metric] = split(text);
            EXPECT_NEAR(us * factor, metric, 0.05 + 1e-9) << name << ": " << text;
        }
        const double rejection = std::stod(row->saltRejection);
        EXPECT_GT(rejection, 90.0) << name;
        EXPECT_LT(rejection, 100.0) << name;
    }
}

}  // namespace
}  // namespace drev::storage
