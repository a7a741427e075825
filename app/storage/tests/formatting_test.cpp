// Number display by magnitude in two regional styles, and the pick-list helpers.
#include <cmath>
#include <string>
#include <vector>

#include "drev/base/error.h"
#include "drev/storage/formatting.h"
#include "drev/storage/pick_list.h"
#include "storage_test_support.h"

namespace drev::storage {
namespace {

using testing::makeDesc;
using testing::makeDescList;
using testing::StorageTest;

// One value and the exact text expected for it; the text fixes the number of decimals as well as
// the rounding.
struct Shown {
    double value;
    const char* text;
};

// Decimals grow as the value shrinks: 1234.6 shows none, 750 two, 0.05 three, 0.001 four and
// 0.0005 five. Zero has a form of its own, "0.0". The negative values show five decimals whatever
// their size, and -0.000001 rounds to zero there and loses its sign.
TEST(FormatByMagnitude, DecimalPointLocale) {
    const NumberLocale locale = pointLocale();
    const Shown cases[] = {
        {0.0, "0.0"},          {1234.6, "1,235"},     {1000.0, "1,000"},   {1234567.0, "1,234,567"},
        {999.994, "999.99"},   {750.0, "750.00"},     {0.1, "0.10"},       {0.05, "0.050"},
        {0.001, "0.0010"},     {0.0005, "0.00050"},   {-3.0, "-3.00000"},  {-0.000001, "0.00000"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatByMagnitude(c.value, locale), c.text) << c.value;
}

// The bounds differ from those of the point locale, not just the separators: from 500 one decimal
// is shown, so 750 gives "750,0" here but "750.00" there, while 499.5 still has two. Thousands are
// not grouped.
TEST(FormatByMagnitude, DecimalCommaLocale) {
    const NumberLocale locale = commaLocale();
    const Shown cases[] = {
        {0.0, "0,0"},      {1234.6, "1235"},   {1000.0, "1000"},     {750.0, "750,0"},  {500.0, "500,0"},
        {499.5, "499,50"}, {0.25, "0,25"},     {0.1, "0,10"},        {0.005, "0,0050"}, {0.001, "0,0010"},
        {0.0001, "0,00010"}, {-3.0, "-3,00000"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatByMagnitude(c.value, locale), c.text) << c.value;
}

// The regional settings change only the dress of the number: 0.05 keeps its three decimals without
// the leading zero, and -3 keeps its five inside the parentheses.
TEST(FormatByMagnitude, FollowsTheRegionalLeadingZeroAndNegativeForm) {
    NumberLocale locale = pointLocale();
    locale.leadingZero = false;
    locale.negative = NumberLocale::Negative::Parentheses;
    locale.groupSeparator = " ";
    EXPECT_EQ(FormatByMagnitude(0.05, locale), ".050");
    EXPECT_EQ(FormatByMagnitude(-3.0, locale), "(3.00000)");
    EXPECT_EQ(FormatByMagnitude(12345.0, locale), "12 345");
}

// Without a locale argument the shared state supplies it, so it must be set before the call; the
// comma in the result shows that it was used.
TEST_F(StorageTest, FormatByMagnitudeUsesTheProgramLocale) {
    storage::state().NumberLocale = commaLocale();
    EXPECT_EQ(FormatByMagnitude(0.25), "0,25");
}

// NaN compares false with every bound, so it belongs to no magnitude; an Error is expected instead
// of a text.
TEST(FormatByMagnitude, RefusesNumbersThatAreNotFinite) {
    EXPECT_THROW(FormatByMagnitude(std::nan(""), pointLocale()), Error);
}

std::vector<std::string> texts(const VectorPickList& list) {
    std::vector<std::string> result;
    for (const auto& entry : list.entries()) result.push_back(entry.text);
    return result;
}

// Given choices replace the old entry and are trimmed, while further names keep their blanks
// ("System A "). The check for duplicates ignores letter case. Each new name is inserted at
// position 0, which reverses their order.
TEST(FillComboFromDescs, FillsTrimmedNamesAndInsertsFurtherNamesAtTheTop) {
    VectorPickList combo;
    combo.addItem("old entry");
    auto choices = makeDescList({makeDesc(1, "  Seawater "), makeDesc(2, "Well water")});
    auto further = makeDescList({makeDesc(0, "seawater"), makeDesc(0, "System A "), makeDesc(0, "System B")});

    FillComboFromDescs(combo, choices, further);
    // "seawater" is a choice already; the new names go to the top, the last one first.
    EXPECT_EQ(texts(combo), (std::vector<std::string>{"System B", "System A ", "Seawater", "Well water"}));
}

// The list is emptied only when there are choices to fill it; further names are still put on top
// of what stays.
TEST(FillComboFromDescs, WithoutChoicesKeepsTheEntries) {
    VectorPickList combo;
    combo.addItem("kept");
    FillComboFromDescs(combo, nullptr, nullptr);
    EXPECT_EQ(texts(combo), std::vector<std::string>{"kept"});
    FillComboFromDescs(combo, nullptr, makeDescList({makeDesc(0, "extra")}));
    EXPECT_EQ(texts(combo), (std::vector<std::string>{"extra", "kept"}));
}

VectorPickList listOf(const std::vector<std::string>& entries) {
    VectorPickList list;
    for (const auto& entry : entries) list.addItem(entry);
    return list;
}

TEST(SelectComboItemByIndex, SelectsByLeadingNumberOrByText) {
    struct Case {
        const char* what;
        std::vector<std::string> entries;
        std::int16_t number;
        std::string text;
        // Zero-based position, or -1 where the fresh list stays without a selection.
        int selected;
    };
    // A number other than 0 is compared with the number an entry starts with, and the text does
    // not rescue a miss: 7 with "1: A" selects nothing. The text decides when the number is 0 or
    // the entries have no leading number, as with the units.
    const Case cases[] = {
        {"number 3", {"1: A", "2: B", "3: C"}, 3, "", 2},
        {"number 0 falls back to the text", {"1: A", "2: B", "3: C"}, 0, "2: B", 1},
        {"a number matches before a text", {"1: A", "2: B"}, 1, "2: B", 0},
        {"unit texts compare by text", {"gpm", "gpd", "m3/h"}, 2, "m3/h", 2},
        {"texts compare with case", {"gpm", "GPD"}, 0, "gpd", -1},
        {"no number matches", {"1: A", "2: B"}, 7, "1: A", -1},
        {"empty text selects nothing", {"", "1: A"}, 0, "", -1},
        {"leading blanks before the number", {" 12 : X", "3: Y"}, 12, "", 0},
        {"2.5 rounds to 2", {"2.5: half"}, 2, "", 0},
    };
    for (const auto& c : cases) {
        VectorPickList combo = listOf(c.entries);
        SelectComboItemByIndex(combo, c.number, c.text);
        EXPECT_EQ(combo.listIndex(), c.selected) << c.what;
    }
}

TEST(SelectComboItemByIndex, KeepsTheSelectionWhenNothingMatches) {
    VectorPickList combo = listOf({"1: A", "2: B"});
    // A selection is made first, since on a fresh list -1 would not tell "kept" from "cleared".
    combo.setListIndex(1);
    SelectComboItemByIndex(combo, 9, "none");
    EXPECT_EQ(combo.listIndex(), 1);
}

TEST(SelectComboItemByIndex, ANumberBeyondSixteenBitsIsAnOverflow) {
    // The entry's number is converted to 16 bits before it is compared, so 70000, above 32767,
    // raises the error although 1 is looked for.
    VectorPickList combo = listOf({"70000: far"});
    testing::expectError([&] { SelectComboItemByIndex(combo, 1, ""); }, err::Overflow, "70000");
}

}  // namespace
}  // namespace drev::storage
