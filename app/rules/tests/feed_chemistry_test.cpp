// The feed chemistry routines: trace floors of a case's waters and the ions of a chemical.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "drev/rules/water_chemistry/feed_chemistry.h"
#include "drev/model/model.h"
#include "drev/test/errors.h"

namespace drev::rules {
namespace {

using namespace drev::model;

// A water of the named solutes with the given concentrations [mg/L].
std::shared_ptr<cWater> waterOf(const std::vector<std::pair<std::string, double>>& solutes) {
    // Builds each solute through the component and concentration objects it already holds, and
    // adds them in list order. Nothing else is set, so charge, molar mass and balanced
    // concentration keep their defaults.
    auto water = std::make_shared<cWater>();
    for (const auto& [name, value] : solutes) {
        auto solute = std::make_shared<cSolute>();
        solute->Component()->Short_Name(name);
        solute->Concentration()->Value(value);
        water->Impurities()->Add(solute);
    }
    return water;
}

// Looks the solute up by name and then reads it by position. The second feed stores " ca " but is
// asked for "Ca", so the checks below also rely on this lookup ignoring case and outer blanks.
double soluteConcentration(cWater& water, const std::string& name) {
    return water.Impurities()->Item(water.fdSoluteIndex(name))->Concentration()->Value();
}

TEST(SetMinimumIonConcentrations, RaisesOnlyExactZerosOfEveryFeedAndTheBlend) {
    auto item = std::make_shared<cDREVProjItem>();
    // Short names as the configuration may spell them: compared trimmed and in any case.
    item->WaterFeeds()->Add(waterOf({{"Ca", 0}, {"CO3", 0}, {"HCO3", 0.5}}));
    // Only the bicarbonate is exactly 0 here. The negative calcium guards against a test such as
    // "not above zero" or "below the floor".
    item->WaterFeeds()->Add(waterOf({{" ca ", -2}, {"co3", 3}, {"Hco3", 0}}));
    item->WaterFeeds()->Add(waterOf({{"Na", 10}, {"HCO3", 1e-9}, {"CA", 5e-8}, {"CO3", 0}}));
    item->WaterFed(waterOf({{"Ca", 0}, {"CO3", 0}, {"HCO3", 0}}));
    auto adjusted = waterOf({{"Ca", 0}, {"CO3", 0}, {"HCO3", 0}});
    item->Fed_Adjusted(adjusted);

    // The result tells whether a feed was changed: each of the three feeds holds at least one
    // exact zero at this point.
    EXPECT_TRUE(SetMinimumIonConcentrations(item)) << "a feed's value raised";
    // Raised once, nothing is raised again; the blend's own floor is no feed's.
    EXPECT_FALSE(SetMinimumIonConcentrations(item));
    // A fresh blend of zeros beside feeds that are already raised separates the two effects: the
    // call returns false, yet the blend checks further down read this new water and find it
    // raised.
    item->WaterFed(waterOf({{"Ca", 0}, {"CO3", 0}, {"HCO3", 0}}));
    EXPECT_FALSE(SetMinimumIonConcentrations(item));

    // Positions count from 1, so feed(1) to feed(3) are the waters in the order they were added.
    auto feed = [&](int k) { return item->WaterFeeds()->Item(k); };
    // The floors differ by solute: 1e-7 mg/L for calcium, 1e-6 for carbonate and bicarbonate.
    EXPECT_EQ(soluteConcentration(*feed(1), "Ca"), 1e-7);
    EXPECT_EQ(soluteConcentration(*feed(1), "CO3"), 1e-6);
    EXPECT_EQ(soluteConcentration(*feed(1), "HCO3"), 0.5);
    EXPECT_EQ(soluteConcentration(*feed(2), "Ca"), -2);   // a negative value is no zero
    EXPECT_EQ(soluteConcentration(*feed(2), "CO3"), 3);
    EXPECT_EQ(soluteConcentration(*feed(2), "HCO3"), 1e-6);
    EXPECT_EQ(soluteConcentration(*feed(3), "Ca"), 5e-8);   // below the floor, but not 0
    EXPECT_EQ(soluteConcentration(*feed(3), "HCO3"), 1e-9);
    EXPECT_EQ(soluteConcentration(*feed(3), "CO3"), 1e-6);
    EXPECT_EQ(soluteConcentration(*feed(3), "Na"), 10);
    auto fed = item->WaterFed();
    EXPECT_EQ(soluteConcentration(*fed, "Ca"), 1e-7);
    EXPECT_EQ(soluteConcentration(*fed, "CO3"), 1e-6);
    EXPECT_EQ(soluteConcentration(*fed, "HCO3"), 1e-6);
    // The adjusted feed is no feed of the case.
    EXPECT_EQ(soluteConcentration(*adjusted, "Ca"), 0);
    EXPECT_EQ(soluteConcentration(*adjusted, "HCO3"), 0);
}

TEST(SetMinimumIonConcentrations, AWaterWithoutOneOfTheThreeSolutesFails) {
    auto item = std::make_shared<cDREVProjItem>();
    // Carbonate is missing from the feed only. The blend is complete, so the error must come from
    // the feed.
    item->WaterFeeds()->Add(waterOf({{"Ca", 0}, {"HCO3", 0}}));
    item->WaterFed(waterOf({{"Ca", 0}, {"CO3", 0}, {"HCO3", 0}}));
    EXPECT_EQ(test::errorNumberOf([&] { SetMinimumIonConcentrations(item); }), err::SubscriptOutOfRange);
}

// Copies the descriptions in order, so one comparison covers their number, order and text.
std::vector<std::string> descsOf(cDesc& chemical) {
    return {chemical.Descs()->begin(), chemical.Descs()->end()};
}

// One row of the table: the name given to the chemical and the two texts expected afterwards, both
// in the arguments and in the descriptions.
struct IonsCase {
    const char* name;
    const char* cation;
    const char* anion;
};

class GetChemicalIonsTable : public ::testing::TestWithParam<IonsCase> {};

TEST_P(GetChemicalIonsTable, GivesTheIonsAndRebuildsTheDescriptions) {
    auto chemical = std::make_shared<cDesc>();
    chemical->RName(GetParam().name);
    // Five old entries, more than the two expected, show up any that survive the rebuild.
    for (int k = 0; k < 5; ++k) chemical->Descs()->Add("old " + std::to_string(k));
    // Non-empty start texts make "left as passed" visible: the KCl row expects exactly this "x"
    // and "y".
    std::string cation = "x";
    std::string anion = "y";
    GetChemicalIons(chemical, cation, anion);
    EXPECT_EQ(cation, GetParam().cation);
    EXPECT_EQ(anion, GetParam().anion);
    // Cation first, then anion. An unknown name rebuilds the list too, from the texts as passed.
    EXPECT_EQ(descsOf(*chemical), (std::vector<std::string>{GetParam().cation, GetParam().anion}));
}

INSTANTIATE_TEST_SUITE_P(Chemicals, GetChemicalIonsTable,
                         ::testing::Values(IonsCase{"NaCl", "Na", "Cl"}, IonsCase{"CaCl2", "Ca", "Cl"},
                                           IonsCase{"CASO4", "Ca", "SO4"}, IonsCase{"  h2so4 ", "H", "SO4"},
                                           IonsCase{"HCl", "H", "Cl"}, IonsCase{"naoh", "Na", "OH"},
                                           // unknown: the texts stay as passed
                                           IonsCase{"KCl", "x", "y"}));

// The single old entry gives way to two, even though both texts are empty.
TEST(GetChemicalIons, AnUnknownNameWithEmptyTextsLeavesTwoEmptyDescriptions) {
    auto chemical = std::make_shared<cDesc>();
    chemical->RName("Potassium chloride");
    chemical->Descs()->Add("NaCl");
    std::string cation;
    std::string anion;
    GetChemicalIons(chemical, cation, anion);
    EXPECT_EQ(cation, "");
    EXPECT_EQ(anion, "");
    EXPECT_EQ(descsOf(*chemical), (std::vector<std::string>{"", ""}));
}

// Unlike an unknown name, a blank one leaves the description list alone as well.
TEST(GetChemicalIons, ABlankNameChangesNothing) {
    for (const char* blank : {"", "   "}) {
        auto chemical = std::make_shared<cDesc>();
        chemical->RName(blank);
        chemical->Descs()->Add("Na");
        chemical->Descs()->Add("Cl");
        chemical->Descs()->Add("third");
        // These texts differ from the stored "Na" and "Cl", so a rebuild from them would be
        // noticed, as would the loss of the third entry.
        std::string cation = "Ca";
        std::string anion = "SO4";
        GetChemicalIons(chemical, cation, anion);
        EXPECT_EQ(cation, "Ca");
        EXPECT_EQ(anion, "SO4");
        EXPECT_EQ(descsOf(*chemical), (std::vector<std::string>{"Na", "Cl", "third"})) << '"' << blank << '"';
    }
}

}  // namespace
}  // namespace drev::rules
