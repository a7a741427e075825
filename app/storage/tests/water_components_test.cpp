// The solute list of a water from the component table.
#include <string>

#include "drev/base/error.h"
#include "storage_test_support.h"

namespace drev::storage {
namespace {

using testing::loadFixture;
using testing::expectError;
using testing::fill;
using testing::StorageTest;

// GoogleTest builds a fixture object for each test, so each one starts with a newly read component
// document and a water without solutes from another test.
class WaterComponentsTest : public StorageTest {
protected:
    std::shared_ptr<xml::Document> components = loadFixture("components.xml");
    std::shared_ptr<model::cWater> water = std::make_shared<model::cWater>();
};

TEST_F(WaterComponentsTest, OneSolutePerComponentInDocumentOrder) {
    main.GetWaterImpurityDataXML(water, *components);
    auto solutes = water->Impurities();
    ASSERT_EQ(solutes->Count(), 3);

    const char* shortNames[] = {"Ca", "SO4", "Na"};
    // Item with a number is a position counted from 1, while the array starts at 0, hence k - 1.
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(solutes->Item(k)->Component()->Short_Name(), shortNames[k - 1]);

    // Keyed by the identifier's decimal text.
    auto sulfate = solutes->Item("12");
    // A text argument is a key and a number a position: "12" and 2 must lead to the same solute,
    // although the identifier 12 stands second in the document.
    EXPECT_EQ(sulfate, solutes->Item(2));
    auto c = sulfate->Component();
    EXPECT_EQ(c->ID(), 12);
    EXPECT_EQ(c->C_Name(), "Sulfate");
    EXPECT_EQ(c->Charge(), -2);
    EXPECT_EQ(c->DiffusionCnst(), 1.065);
    EXPECT_EQ(c->WM()->Value(), 96.06);
    EXPECT_EQ(c->WM()->Unit_Index(), 1);
    EXPECT_EQ(c->WM()->Unit(), "g/mol");
    EXPECT_EQ(c->DataEntry(), 0);
    EXPECT_EQ(sulfate->CACO3_Factor(), 1.042);

    auto calcium = solutes->Item("1");
    EXPECT_EQ(calcium->Component()->WM()->Value(), 40.08);
    EXPECT_EQ(calcium->Component()->DataEntry(), 1);  // empty Entered keeps the starting 1
    // The table supplies component data only, so the amounts of each new solute start at 0.
    for (const auto& solute : *solutes) {
        EXPECT_EQ(solute->Concentration()->Value(), 0.0);
        EXPECT_EQ(solute->Balance_Conc()->Value(), 0.0);
    }
}

TEST_F(WaterComponentsTest, ASecondCallFailsAtItsFirstRowAndChangesNothing) {
    main.GetWaterImpurityDataXML(water, *components);
    // The identifiers from the first call are still keys of the list, so the first row collides
    // before anything is added and the count stays 3.
    expectError([&] { main.GetWaterImpurityDataXML(water, *components); }, err::DuplicateKey, "second call");
    EXPECT_EQ(water->Impurities()->Count(), 3);
}

TEST_F(WaterComponentsTest, AnEmptyWaterIsLeftAlone) {
    EXPECT_NO_THROW(main.GetWaterImpurityDataXML(nullptr, *components));
}

TEST_F(WaterComponentsTest, RowFaults) {
    // Fills in the two fields under test and keeps the others valid, so a failure can only come
    // from the identifier or the Entered value.
    auto make = [](const std::string& id, const std::string& entered) {
        return fill("<qry_Component><C_ID>%id</C_ID><Long_Name>x</Long_Name><Short_Name>x</Short_Name>"
                    "<Charge_Num>1</Charge_Num><Diffusion_Const>1</Diffusion_Const>"
                    "<CaCO3_Eq_Factor>1</CaCO3_Eq_Factor><Mass_WT>1</Mass_WT><Mass_UNIT_Idx>1</Mass_UNIT_Idx>"
                    "<Unit>g/mol</Unit><Entered>%entered</Entered></qry_Component>",
                    {{"%id", id}, {"%entered", entered}});
    };
    // solutesLeft records how far the call got before it failed. Rows are taken in turn and
    // earlier ones stay, but the faulty row itself must not leave a solute behind.
    struct Case {
        const char* what;
        std::string rows;
        long number;
        long solutesLeft;
    };
    // Entered 300 exceeds the 255 a byte holds; the good row before it remains, so one solute is
    // left. Identifier 40000 exceeds 32767 in the first row, so none is left.
    const Case cases[] = {
        {"two rows of one identifier", make("4", "1") + make("4", "1"), err::DuplicateKey, 1},
        {"Entered beyond a byte", make("4", "1") + make("5", "300"), err::Overflow, 1},
        {"identifier beyond 16 bits", make("40000", "1"), err::Overflow, 0},
        {"a row without a field", "<qry_Component><C_ID>1</C_ID></qry_Component>", err::ObjectNotSet, 0},
    };
    for (const auto& c : cases) {
        auto target = std::make_shared<model::cWater>();
        auto document = xml::Document::parse("<dataroot>" + c.rows + "</dataroot>");
        expectError([&] { main.GetWaterImpurityDataXML(target, document); }, c.number, c.what);
        EXPECT_EQ(target->Impurities()->Count(), c.solutesLeft) << c.what;
    }

    // An empty identifier leaves 0, and the key is the text 0.
    auto target = std::make_shared<model::cWater>();
    auto document = xml::Document::parse("<dataroot>" + make("", "1") + "</dataroot>");
    main.GetWaterImpurityDataXML(target, document);
    EXPECT_EQ(target->Impurities()->Item("0")->Component()->ID(), 0);
}

}  // namespace
}  // namespace drev::storage
