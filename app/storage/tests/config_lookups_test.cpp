// Unit tables, description lists, guideline lookups and spare salts of the configuration
// document.
#include <string>
#include <vector>

#include "drev/base/error.h"
#include "storage_test_support.h"

namespace drev::storage {
namespace {

using testing::loadFixture;
using testing::makeDesc;
using testing::makeDescList;
using testing::expectError;
using testing::fill;
using testing::StorageTest;

// Checks what the configuration lookups return for complete, partly empty and absent rows, and
// which inputs make them fail. The fixture loads one document of unit tables and one of other
// lookup tables, and the tests pass these by reference to the lookups of `main`. Tests on
// description lists and passes build their lists in memory instead. Results that hold several
// texts are flattened into a vector first, so that one comparison covers count, order and content.
std::vector<std::string> descTexts(const std::shared_ptr<model::cDesc>& entry) {
    std::vector<std::string> texts;
    for (const auto& text : *entry->Descs()) texts.push_back(text);
    return texts;
}

class ConfigLookupTest : public StorageTest {
protected:
    // Google Test makes a new fixture object for each test, so these initializers run again before
    // each test body.
    std::shared_ptr<xml::Document> units = loadFixture("units.xml");
    std::shared_ptr<xml::Document> lookups = loadFixture("lookups.xml");
};

TEST_F(ConfigLookupTest, UnitTableRowsBecomeQuantitiesInDocumentOrder) {
    auto lengths = main.GetQtyDataXML(ucLength, *units);
    ASSERT_EQ(lengths->Count(), 4);
    // The factors are amounts per foot: 1 ft is 0.3048 m, 30.48 cm or 304.8 mm.
    const char* names[] = {"ft", "m", "cm", "mm"};
    const double factors[] = {1.0, 0.3048, 30.48, 304.8};
    // Lists count from 1 and the arrays from 0, so Item(2) is checked against names[1], "m", and
    // factors[1], 0.3048.
    for (int k = 1; k <= 4; ++k) {
        auto unit = lengths->Item(k);
        EXPECT_EQ(unit->Unit_Index(), k);
        EXPECT_EQ(unit->ID(), k);
        EXPECT_EQ(unit->Unit(), names[k - 1]);
        EXPECT_DOUBLE_EQ(unit->CV(), factors[k - 1]);
        // A length row fills only the factor and leaves Value at 0; guideline pressure rows do the
        // reverse.
        EXPECT_EQ(unit->Value(), 0.0);
    }
}

TEST_F(ConfigLookupTest, UnitRowsReadTheirTextsByTheLeadingNumberRule) {
    auto masses = main.GetQtyDataXML(ucMass, *units);
    ASSERT_EQ(masses->Count(), 3);
    EXPECT_EQ(masses->Item(1)->Unit_Index(), 0);  // empty UnitIndex, still appended
    EXPECT_EQ(masses->Item(1)->ID(), 0);
    EXPECT_EQ(masses->Item(2)->Unit(), "");       // empty Unit left alone
    EXPECT_DOUBLE_EQ(masses->Item(2)->CV(), 15.0);  // 1.5e1
    // The leading blank is skipped and reading stops at the letters, which leaves 3.
    EXPECT_EQ(masses->Item(3)->Unit_Index(), 3);    // " 3 kg"
    EXPECT_EQ(masses->Item(3)->CV(), 0.0);          // a word reads 0

    auto temperatures = main.GetQtyDataXML(ucTemperature, *units);
    EXPECT_EQ(temperatures->Item(2)->CV(), 0.0);    // empty Convertion: factor 0
}

TEST_F(ConfigLookupTest, GuidelinePressureRowsGiveTheLimitPerProduct) {
    auto limits = main.GetQtyDataXML(ucGuidelinePressure, *units);
    ASSERT_EQ(limits->Count(), 2);
    // The ID is 7 although this is the first row, so it comes from the row and is no position.
    EXPECT_EQ(limits->Item(1)->ID(), 7);
    EXPECT_EQ(limits->Item(1)->Unit_Index(), puPsig);
    EXPECT_EQ(limits->Item(1)->Unit(), "psig");
    EXPECT_EQ(limits->Item(1)->Value(), 600.0);
    EXPECT_EQ(limits->Item(1)->CV(), 0.0);
    EXPECT_EQ(limits->Item(2)->Value(), 0.0);  // empty Feed_Pressure
}

TEST_F(ConfigLookupTest, UnitTableFailures) {
    EXPECT_EQ(main.GetQtyDataXML(ucTime, *units)->Count(), 0);  // absent table: empty list
    // A known table code without rows gives an empty list, but a code outside the accepted range,
    // here 0 or 15, raises an error.
    EXPECT_THROW(main.GetQtyDataXML(0, *units), Error);
    EXPECT_THROW(main.GetQtyDataXML(15, *units), Error);
    // An element that is present but empty reads as 0, as in the temperature table; one that is
    // absent from its row raises an error.
    expectError([&] { main.GetQtyDataXML(ucVolume, *units); }, err::ObjectNotSet, "a row without Convertion");
}

TEST_F(StorageTest, DescriptionNameByIdentifier) {
    auto list = makeDescList({makeDesc(2, "HCl"), makeDesc(5, "NaOH"), makeDesc(5, "later NaOH")});
    // Two entries carry ID 5 and the first one wins. An unknown ID and a null list both give an
    // empty text, so a caller cannot tell them apart.
    EXPECT_EQ(main.GetDescName(list, 5), "NaOH");
    EXPECT_EQ(main.GetDescName(list, 3), "");
    EXPECT_EQ(main.GetDescName(nullptr, 2), "");
}

TEST_F(StorageTest, DescriptionIdentifierByNameAddsANewName) {
    auto list = makeDescList({makeDesc(4, "  Caustic  ")});
    // Names are compared trimmed and without regard to case, so "caustic" finds "  Caustic  " and
    // nothing is added.
    EXPECT_EQ(main.GetDescID(list, "caustic"), 4);
    EXPECT_EQ(list->Count(), 1);

    auto empty = std::make_shared<model::colDesc>();
    EXPECT_EQ(main.GetDescID(empty, " Brine "), 1);
    EXPECT_EQ(empty->Item(1)->RName(), " Brine ");  // stored as given
    EXPECT_EQ(main.GetDescID(empty, "BRINE"), 1);
    EXPECT_EQ(empty->Count(), 1);

    // A new entry gets the highest ID plus one: 2, 7 and 5 give 8, not 6 from the last entry or 4
    // from the count.
    auto gaps = makeDescList({makeDesc(2, "a"), makeDesc(7, "b"), makeDesc(5, "c")});
    EXPECT_EQ(main.GetDescID(gaps, "d"), 8);
    EXPECT_EQ(gaps->Item(4)->ID(), 8);

    // The search for the highest ID does not go below 0, so a list holding only -3 gives 1 and not
    // -2.
    auto negative = makeDescList({makeDesc(-3, "x")});
    EXPECT_EQ(main.GetDescID(negative, "y"), 1);

    // Without a list there is nowhere to add the name, and the result is 0.
    EXPECT_EQ(main.GetDescID(nullptr, "anything"), 0);
}

TEST_F(StorageTest, DescriptionIdentifierByNameWithoutAdding) {
    auto list = makeDescList({makeDesc(4, "  Caustic  "), makeDesc(0, "Zero"), makeDesc(9, "caustic")});
    EXPECT_EQ(main.FindDescID(list, "CAUSTIC "), 4);  // the first match, trimmed, any case
    // An entry may itself have ID 0, so a result of 0 does not prove that the name is unknown.
    EXPECT_EQ(main.FindDescID(list, "zero"), 0);
    EXPECT_EQ(main.FindDescID(list, "Brine"), 0);     // unknown: 0, and the list stays
    EXPECT_EQ(list->Count(), 3);
    EXPECT_EQ(main.FindDescID(nullptr, "Brine"), 0);
    // A matching entry whose ID is 0 is found by GetDescID too: nothing is added.
    EXPECT_EQ(main.GetDescID(list, "Zero"), 0);
    EXPECT_EQ(list->Count(), 3);
}

TEST_F(StorageTest, PassNumberByIdentifier) {
    auto passes = std::make_shared<model::colSysPasses>();
    for (std::int16_t id : {1, 2}) {
        // Clearing the held pass makes the getter supply a fresh one, so the second round does not
        // write over the pass added in the first.
        passes->SysPass(nullptr);
        auto pass = passes->SysPass();
        pass->ID(id);
        // The number differs from the ID, so a lookup that returned the ID would fail: ID 2 must
        // give 20.
        pass->PassNum(static_cast<std::int16_t>(id * 10));
        passes->Add(pass);
    }
    EXPECT_EQ(main.GetPassNum(passes, 2), 20);
    EXPECT_EQ(main.GetPassNum(passes, 3), 0);
    EXPECT_EQ(main.GetPassNum(nullptr, 1), 0);
}

TEST_F(ConfigLookupTest, ElementRecoveryLimitByWaterType) {
    EXPECT_DOUBLE_EQ(main.GetEleRecoveryLimitXML(0, 3, *lookups), 0.15);  // first of two rows
    EXPECT_DOUBLE_EQ(main.GetEleRecoveryLimitXML(1, 3, *lookups), 0.2);   // small commercial
    EXPECT_DOUBLE_EQ(main.GetEleRecoveryLimitXML(-1, 3, *lookups), 0.2);  // any flag but 0
    EXPECT_EQ(main.GetEleRecoveryLimitXML(0, 9, *lookups), 0.0);          // no row
    EXPECT_EQ(main.GetEleRecoveryLimitXML(1, 9, *lookups), 0.0);
    // Unlike the unit tables, where a word reads as 0, a recovery that is no number raises a type
    // mismatch.
    expectError([&] { main.GetEleRecoveryLimitXML(0, 4, *lookups); }, err::TypeMismatch, "recovery \"fifteen\"");
}

TEST_F(ConfigLookupTest, ProductGuidelinesByWaterType) {
    // A water type without rows gives null here and not an empty list, so callers must test the
    // result before using it.
    EXPECT_EQ(main.GetProdGuideXML(9, 0, *lookups), nullptr);

    auto guidelines = main.GetProdGuideXML(3, 0, *lookups);
    ASSERT_NE(guidelines, nullptr);
    ASSERT_EQ(guidelines->Count(), 2);
    EXPECT_EQ(guidelines->Item(1)->ID(), 7);
    EXPECT_EQ(guidelines->Item(1)->RName(), "BW8-4000");
    // "1.0" writes as 1; an empty permeate flow gives "0" alone.
    EXPECT_EQ(descTexts(guidelines->Item(1)), (std::vector<std::string>{"75;1;gpm", "0", "12;1;gpm"}));
    // An empty flow unit index takes the previous row's.
    EXPECT_EQ(descTexts(guidelines->Item(2)), (std::vector<std::string>{"16;1;gpm", "2;1;gpm", "3;1;gpm"}));

    // The small commercial flag selects other rows of the same water type: one product instead of
    // two.
    auto smallCommercial = main.GetProdGuideXML(3, 1, *lookups);
    ASSERT_EQ(smallCommercial->Count(), 1);
    EXPECT_EQ(descTexts(smallCommercial->Item(1)), (std::vector<std::string>{"1.4;3;m3/h", "0.1;3;m3/h", "0.2;3;m3/h"}));
}

TEST_F(ConfigLookupTest, DescriptionListsOfTheSixTables) {
    auto balance = main.GetCollectionDataXML(1, *lookups);
    ASSERT_EQ(balance->Count(), 3);
    EXPECT_EQ(balance->Item(1)->RName(), "NaCl");
    EXPECT_EQ(balance->Item(2)->ID(), 2);  // "2.5" rounds to the even 2
    EXPECT_EQ(balance->Item(3)->ID(), 0);  // no number
    EXPECT_EQ(balance->Item(1)->Descs()->Count(), 0);

    auto waterTypes = main.GetCollectionDataXML(2, *lookups);
    EXPECT_EQ(descTexts(waterTypes->Item(1)), std::vector<std::string>{"3"});
    EXPECT_TRUE(descTexts(waterTypes->Item(2)).empty());

    auto unitSets = main.GetCollectionDataXML(3, *lookups);
    EXPECT_EQ(descTexts(unitSets->Item(1)), (std::vector<std::string>{"gpm (Flow)", "psig (pressure)"}));
    // A missing flow unit leaves no gap, so the position does not tell which unit a text is; the
    // suffix in parentheses does.
    EXPECT_EQ(descTexts(unitSets->Item(2)), std::vector<std::string>{"bar (pressure)"});  // moved up

    auto products = main.GetCollectionDataXML(5, *lookups);
    ASSERT_EQ(products->Count(), 2);
    EXPECT_EQ(descTexts(products->Item(1)),
              (std::vector<std::string>{"10,500 (39.7)", "99.5", "225 (15.5)", "400 (37.2)", "600;psig", "15",
                                        "2000 mg/l NaCl", "1700", "1"}));
    const auto second = descTexts(products->Item(2));
    // Product rows keep nine texts, with placeholders for empty fields, so positions stay fixed.
    // The assertion also guards the indexing up to 8.
    ASSERT_EQ(second.size(), 9u);
    EXPECT_EQ(second[1], "n.a");  // empty Spec_Salt
    EXPECT_EQ(second[4], "n.a");  // empty Feed_Pressure, whatever Unit holds
    EXPECT_EQ(second[8], "0");    // empty Obsolete

    EXPECT_EQ(main.GetCollectionDataXML(4, *lookups)->Item(1)->RName(), "English");

    auto dosing = main.GetCollectionDataXML(6, *lookups);
    EXPECT_EQ(descTexts(dosing->Item(1)), std::vector<std::string>{"1"});
    EXPECT_EQ(descTexts(dosing->Item(2)), std::vector<std::string>{"0"});

    // A table code outside 1 to 6 gives null, while a valid code without rows gives an empty list.
    EXPECT_EQ(main.GetCollectionDataXML(0, *lookups), nullptr);
    EXPECT_EQ(main.GetCollectionDataXML(7, *lookups), nullptr);
    EXPECT_EQ(main.GetCollectionDataXML(1, *units)->Count(), 0);  // no rows: an empty list
}

TEST_F(ConfigLookupTest, ADescriptionRowWithoutItsFieldFails) {
    auto document = xml::Document::parse(
        "<dataroot><XREF_WATER_TYPE><Index>1</Index><Description>Well</Description></XREF_WATER_TYPE></dataroot>");
    EXPECT_THROW(main.GetCollectionDataXML(2, document), Error);  // no sys_idx
}

TEST_F(ConfigLookupTest, SpareSaltsKeyedByName) {
    auto salts = main.GetSpareSaltsXML(*lookups);
    ASSERT_EQ(salts->Count(), 2);
    auto gypsum = salts->Item("caso4");  // keys compare without regard to case
    EXPECT_EQ(gypsum->SaltName(), "CaSO4");
    EXPECT_DOUBLE_EQ(gypsum->A_KSP(), -4.6);
    EXPECT_DOUBLE_EQ(gypsum->B_KSP(), 0.003);
    EXPECT_DOUBLE_EQ(gypsum->C_KSP(), 1.5e-5);
    EXPECT_DOUBLE_EQ(gypsum->SafetyFactor(), 1.0);
    // A salt can be reached by position as well as by key, in document order.
    EXPECT_EQ(salts->Item(2)->SaltName(), "BaSO4");
}

TEST_F(ConfigLookupTest, SpareSaltFailures) {
    // Only the name and the first coefficient vary; the other fields stay valid and cannot cause
    // the failure.
    auto row = [](const std::string& name, const std::string& a) {
        return fill("<XREF_SPARE_SALTS><SaltName>%s</SaltName><A_KSP>%v</A_KSP><B_KSP>0</B_KSP>"
                    "<C_KSP>0</C_KSP><SafetyFactor>1</SafetyFactor></XREF_SPARE_SALTS>",
                    {{"%s", name}, {"%v", a}});
    };
    struct Case {
        const char* what;
        std::string rows;
        long number;
    };
    const Case cases[] = {
        {"a name twice, in other case", row("CaSO4", "1") + row("caso4", "2"), err::DuplicateKey},
        {"a coefficient that is no number", row("CaSO4", "abc"), err::TypeMismatch},
        {"an empty coefficient", row("CaSO4", ""), err::TypeMismatch},
    };
    for (const auto& c : cases) {
        auto document = xml::Document::parse("<dataroot>" + c.rows + "</dataroot>");
        // The case text goes along with the expected number, so a failed check tells which row set
        // caused it.
        expectError([&] { main.GetSpareSaltsXML(document); }, c.number, c.what);
    }
}

}  // namespace
}  // namespace drev::storage
