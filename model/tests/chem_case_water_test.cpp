// Case water operations: the deep copy of a water, reset, component assignment, the
// adjusted feed's first copy, the largest feed number, the outflow of a blend point and
// the zero-flux test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chem_case_test_support.h"

using namespace chemcase;
using drev::model::Variant;
using drev::model::cConvergence;
using drev::model::colSolutes;
using drev::model::cQty;
using drev::model::cStage;
using drev::model::cSystemPass;
using drev::model::cElement;

namespace {

void setQuantity(cQty& q, double value, const std::string& unit, int index, int id, double cv) {
    q.Value(value);
    q.Unit(unit);
    q.Unit_Index(static_cast<std::int16_t>(index));
    q.ID(id);
    q.CV(cv);
}

void expectQuantity(cQty& q, double value, const std::string& unit, int index, int id, double cv) {
    EXPECT_EQ(q.Value(), value);
    EXPECT_EQ(q.Unit(), unit);
    EXPECT_EQ(q.Unit_Index(), index);
    EXPECT_EQ(q.ID(), id);
    EXPECT_EQ(q.CV(), cv);
}

// A saturation entry as the saturation calculation writes it.
std::shared_ptr<cSolute> saturationEntry(const std::string& shortName, double percent, double product) {
    auto entry = std::make_shared<cSolute>();
    entry->Component()->Short_Name(shortName);
    entry->Component()->C_Name(shortName + " (% Saturation)");
    entry->Equiv_Conc()->Value(percent);
    entry->Concentration()->Value(product);
    return entry;
}

// A feed water with every member that a copy carries set to a recognisable value.
std::shared_ptr<cWater> sourceWater() {
    auto w = std::make_shared<cWater>();
    w->Feeding_Fraction(0.3F);
    w->FeedNum(2);
    setQuantity(*w->Flow(), 30, "gpm", 1, 7, 1.5);
    w->Equi_CO2(0.4);
    w->ID(5);
    w->pH(7.8);
    w->Lsi(0.6);
    w->StiffDavis(-0.2);
    setQuantity(*w->Pressure(), 10, "psig", 1, 3, 2);
    w->SaturatedChems()->Add(saturationEntry("CaSO4", 12.5, 2.96e-4));
    w->SaturatedChems()->Add(saturationEntry("SiO2", 80, 125));
    setQuantity(*w->TDS(), 500, "mg/l", 1, 6, 4);
    setQuantity(*w->Temperature(), 25, "C", 1, 4, 9);
    w->Water_Type("Well water");
    auto na = addSolute(*w, kNa, 22.99);
    na->Balance_Conc()->Value(45.98);   // balanced with one more meq/L of sodium
    na->Concentration()->Unit("mg/l");
    addSolute(*w, kCl, 70.9);
    auto ca = addSolute(*w, kCa, 40.08);
    ca->CACO3_Factor(2.5);
    ca->Ion_Strength_Factor(0.1);
    return w;
}

std::shared_ptr<cWater> waterWithSolutes(int count) {
    auto w = std::make_shared<cWater>();
    for (int k = 0; k < count; ++k) addSolute(*w, kCl, 1 + k);
    return w;
}

}  // namespace

// ------------------------------------------------------------------- CpWaterData

TEST(ChemCaseCopy, EveryValueQuantityAndSolute) {
    for (const bool balanced : {false, true}) {
        SCOPED_TRACE(balanced);
        cDREVProjItem item;
        auto source = sourceWater();
        auto target = waterWithSolutes(5);
        const auto targetSolutes = target->Impurities();
        const auto targetFlow = target->Flow();
        setQuantity(*target->Pressure(), 1, "bar", 2, 99, 8);
        setQuantity(*target->Temperature(), 0, "F", 2, 0, 7);
        target->OsmoticPressure()->Value(3);
        target->Warnings()->Add("ZeroFlux");

        item.CpWaterData(source, target, balanced);

        EXPECT_EQ(target->Feeding_Fraction(), 0.3F);
        EXPECT_EQ(target->FeedNum(), 2);
        EXPECT_EQ(target->Equi_CO2(), 0.4);
        EXPECT_EQ(target->ID(), 5);
        EXPECT_EQ(target->pH(), 7.8);
        EXPECT_EQ(target->Lsi(), 0.6);
        EXPECT_EQ(target->StiffDavis(), -0.2);
        EXPECT_EQ(target->Water_Type(), "Well water");
        EXPECT_EQ(target->Solute_Count(), 3);
        // Flow: every member, into the target's own quantity object.
        EXPECT_EQ(target->Flow(), targetFlow);
        expectQuantity(*target->Flow(), 30, "gpm", 1, 7, 1.5);
        // Pressure: value and unit; its own identifier and conversion number stay.
        expectQuantity(*target->Pressure(), 10, "psig", 1, 99, 8);
        // Temperature: all but the conversion number.
        expectQuantity(*target->Temperature(), 25, "C", 1, 4, 7);
        // TDS: value and unit only.
        expectQuantity(*target->TDS(), 500, "mg/l", 1, 0, 0);
        // What the target keeps of its own.
        EXPECT_EQ(target->OsmoticPressure()->Value(), 3);
        EXPECT_EQ(target->Warnings()->Count(), 1);

        // Exactly the source's three solutes, in order, as new solutes in the target's
        // own collection, sharing the components.
        EXPECT_EQ(target->Impurities(), targetSolutes);
        ASSERT_EQ(targetSolutes->Count(), 3);
        for (int k = 1; k <= 3; ++k) {
            auto from = source->Impurities()->Item(k);
            auto to = targetSolutes->Item(k);
            EXPECT_NE(to, from);
            EXPECT_EQ(to->Component(), from->Component());
            EXPECT_EQ(to->Balance_Conc()->Value(), from->Balance_Conc()->Value());
            EXPECT_EQ(to->Concentration()->Value(),
                      balanced ? from->Balance_Conc()->Value() : from->Concentration()->Value());
            EXPECT_EQ(to->CACO3_Factor(), from->CACO3_Factor());
            EXPECT_EQ(to->Ion_Strength_Factor(), from->Ion_Strength_Factor());
            EXPECT_EQ(to->Concentration()->Unit(), "");   // only values are copied
        }
        // Equivalents from the balanced concentrations: 45.98 / 22.99 = 2, 70.9 / 35.45
        // = 2, 40.08 / 40.08 × 2 = 2 meq/L.
        for (int k = 1; k <= 3; ++k) EXPECT_NEAR(targetSolutes->Item(k)->Equiv_Conc()->Value(), 2, 1e-12);
        // Same concentrations and TDS, so the same ionic strength.
        if (!balanced) {
            EXPECT_NEAR(target->IonStrength(), source->IonStrength(), 1e-15);
        }
    }
}

TEST(ChemCaseCopy, CopiesAreIndependentOfTheSource) {
    cDREVProjItem item;
    auto source = sourceWater();
    auto target = std::make_shared<cWater>();
    item.CpWaterData(source, target);

    target->Impurities()->Item(1)->Concentration()->Value(999);
    target->Flow()->Value(1);
    EXPECT_EQ(source->Impurities()->Item(1)->Concentration()->Value(), 22.99);
    EXPECT_EQ(source->Flow()->Value(), 30);

    // The saturation entries are copies with the same names and values, in order, so
    // that an edit of one water's (or one case's) saturation leaves the other alone.
    auto copied = target->SaturatedChems();
    ASSERT_EQ(copied->Count(), 2);
    EXPECT_NE(copied, source->SaturatedChems());
    for (int k = 1; k <= 2; ++k) {
        auto from = source->SaturatedChems()->Item(k);
        auto to = copied->Item(k);
        EXPECT_NE(to, from);
        EXPECT_EQ(to->Component()->Short_Name(), from->Component()->Short_Name());
        EXPECT_EQ(to->Component()->C_Name(), from->Component()->C_Name());
        EXPECT_EQ(to->Equiv_Conc()->Value(), from->Equiv_Conc()->Value());
        EXPECT_EQ(to->Concentration()->Value(), from->Concentration()->Value());
    }
    copied->Item(1)->Equiv_Conc()->Value(150);
    copied->Item(1)->Component()->C_Name("changed");
    EXPECT_EQ(source->SaturatedChems()->Item(1)->Equiv_Conc()->Value(), 12.5);
    EXPECT_EQ(source->SaturatedChems()->Item(1)->Component()->C_Name(), "CaSO4 (% Saturation)");
}

TEST(ChemCaseCopy, EmptyTargetSourceAndSelf) {
    cDREVProjItem item;
    auto source = sourceWater();
    std::shared_ptr<cWater> none;
    item.CpWaterData(source, none);   // no target: nothing happens, none is made
    EXPECT_EQ(none, nullptr);

    auto target = waterWithSolutes(2);
    target->pH(6.5);
    EXPECT_EQ(errorNumberOf([&] { item.CpWaterData(none, target); }), drev::err::ObjectNotSet);
    EXPECT_EQ(target->pH(), 6.5);   // unchanged before the failure
    EXPECT_EQ(target->Impurities()->Count(), 2);

    // A water copied onto itself keeps its solutes and saturation entries.
    item.CpWaterData(source, source, true);
    ASSERT_EQ(source->Impurities()->Count(), 3);
    EXPECT_EQ(source->Impurities()->Item(1)->Concentration()->Value(), 45.98);
    EXPECT_EQ(source->SaturatedChems()->Count(), 2);
}

// ----------------------------------------------------- reset, components, adjusted feed

TEST(ChemCaseReset, ClearsValuesAndAmountsKeepsSolutes) {
    cDREVProjItem item;
    auto water = sourceWater();
    water->OsmoticPressure()->Value(4);
    const auto flow = water->Flow();
    const auto component = water->Impurities()->Item(1)->Component();
    const auto concentration = water->Impurities()->Item(1)->Concentration();

    item.ResetWaterData(water);

    EXPECT_EQ(water->pH(), 0);   // not the 7.0 of a new water
    EXPECT_EQ(water->Feeding_Fraction(), 0);
    EXPECT_EQ(water->FeedNum(), 0);
    EXPECT_EQ(water->Equi_CO2(), 0);
    EXPECT_EQ(water->Lsi(), 0);
    EXPECT_EQ(water->Water_Type(), "");
    EXPECT_NE(water->Flow(), flow);
    EXPECT_EQ(water->Flow()->Value(), 0);
    EXPECT_EQ(water->Temperature()->Value(), 0);
    EXPECT_EQ(water->Pressure()->Unit(), "");
    EXPECT_EQ(water->SaturatedChems()->Count(), 0);
    EXPECT_EQ(water->Solute_Count(), 3);
    // The solutes and their components stay, with fresh amounts of 0.
    ASSERT_EQ(water->Impurities()->Count(), 3);
    auto first = water->Impurities()->Item(1);
    EXPECT_EQ(first->Component(), component);
    EXPECT_NE(first->Concentration(), concentration);
    EXPECT_EQ(first->Concentration()->Value(), 0);
    EXPECT_EQ(first->Balance_Conc()->Value(), 0);
    EXPECT_EQ(first->Equiv_Conc()->Value(), 0);
    // ID, Stiff & Davis index and osmotic pressure stay.
    EXPECT_EQ(water->ID(), 5);
    EXPECT_EQ(water->StiffDavis(), -0.2);
    EXPECT_EQ(water->OsmoticPressure()->Value(), 4);

    std::shared_ptr<cWater> none;
    EXPECT_EQ(errorNumberOf([&] { item.ResetWaterData(none); }), drev::err::ObjectNotSet);
}

TEST(ChemCaseAssignComponent, NewEmptySolutesSharingComponents) {
    cDREVProjItem item;
    auto source = sourceWater();
    std::shared_ptr<cWater> target;   // made by the call
    item.AssignComponent(source, target);
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(target->Impurities()->Count(), 3);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(target->Impurities()->Item(k)->Component(), source->Impurities()->Item(k)->Component());
        EXPECT_EQ(target->Impurities()->Item(k)->Concentration()->Value(), 0);
    }
    EXPECT_EQ(source->Impurities()->Item(1)->Concentration()->Value(), 22.99);   // source unchanged

    // Without a source: the target's solutes are removed, then the call fails.
    std::shared_ptr<cWater> none;
    EXPECT_EQ(errorNumberOf([&] { item.AssignComponent(none, target); }), drev::err::ObjectNotSet);
    EXPECT_EQ(target->Impurities()->Count(), 0);
}

TEST(ChemCaseAdjustedFeed, CopiedFromTheBlendOnlyWhenThereIsOne) {
    cDREVProjItem withoutBlend;
    auto adjusted = waterWithSolutes(1);
    adjusted->pH(6.1);
    withoutBlend.Fed_Adjusted(adjusted);
    withoutBlend.IniAdjustFeed();   // no blended feed: the adjusted feed is untouched
    EXPECT_EQ(withoutBlend.Fed_Adjusted(), adjusted);
    EXPECT_EQ(adjusted->pH(), 6.1);

    cDREVProjItem item;
    item.WaterFed(sourceWater());
    item.IniAdjustFeed();   // the adjusted feed is made and filled
    EXPECT_EQ(item.Fed_Adjusted()->pH(), 7.8);
    ASSERT_EQ(item.Fed_Adjusted()->Impurities()->Count(), 3);
    EXPECT_EQ(item.Fed_Adjusted()->Impurities()->Item(1)->Concentration()->Value(), 22.99);   // not balanced

    item.Fed_Adjusted(adjusted);
    item.IniAdjustFeed();   // an existing adjusted feed is filled in place
    EXPECT_EQ(item.Fed_Adjusted(), adjusted);
    EXPECT_EQ(adjusted->pH(), 7.8);
}

TEST(ChemCaseMaxFeedNum, LargestPositiveNumber) {
    struct Case {
        std::vector<int> numbers;
        int expected;
    };
    const Case cases[] = {{{1, 3, 2}, 3}, {{}, 0}, {{-1, 0}, 0}, {{4}, 4}};
    for (const Case& c : cases) {
        cDREVProjItem item;
        for (int n : c.numbers) {
            auto feed = std::make_shared<cWater>();
            feed->FeedNum(static_cast<std::int16_t>(n));
            item.WaterFeeds()->Add(feed);
        }
        EXPECT_EQ(item.MaxFeedNum(), c.expected);
    }
    cDREVProjItem noFeeds;
    EXPECT_EQ(noFeeds.MaxFeedNum(), 0);
}

// --------------------------------------------------------------- blend point outflow

namespace {

// Two feeds of different salinity, carbonate and boron at pH 7.2 and 8.4.
std::shared_ptr<cWater> firstInflow() {
    return makeWater({.sodium = 460, .boricAcid = 3, .borate = 0.2, .carbonicAcid = 5, .bicarbonate = 183,
                      .carbonate = 1, .hydroxide = 0.01},
                     7.2, 20);
}
std::shared_ptr<cWater> secondInflow() {
    return makeWater({.sodium = 115, .boricAcid = 1, .borate = 0.5, .carbonicAcid = 0.5, .bicarbonate = 61,
                      .carbonate = 6, .hydroxide = 0.05},
                     8.4, 30);
}

}  // namespace

TEST(ChemCaseBlendPoint, OutflowIsTheCaseBlendOfItsInflows) {
    cConvergence point;
    point.Feed1_Stream(firstInflow());
    point.Feed2_Stream(secondInflow());
    point.Feed1_Stream()->Flow()->Value(30);
    point.Feed2_Stream()->Flow()->Value(10);
    point.Out_Stream()->ID(42);
    point.CalOutput();

    EXPECT_EQ(point.Feed1_Stream()->Feeding_Fraction(), 0.75F);
    EXPECT_EQ(point.Feed2_Stream()->Feeding_Fraction(), 0.25F);
    auto out = point.Out_Stream();
    EXPECT_EQ(out->Flow()->Value(), 40);
    EXPECT_EQ(out->ID(), 42);

    // The same feeds blended by a case at 0.75 / 0.25.
    cDREVProjItem item;
    auto a = firstInflow();
    auto b = secondInflow();
    a->Feeding_Fraction(0.75F);
    b->Feeding_Fraction(0.25F);
    item.WaterFeeds()->Add(a);
    item.WaterFeeds()->Add(b);
    item.CalWaterMixture();
    auto blend = item.WaterFed();
    EXPECT_NEAR(out->pH(), blend->pH(), 1e-12);
    EXPECT_NEAR(out->Temperature()->Value(), 22.5, 1e-12);   // 0.75 × 20 + 0.25 × 30 °C
    ASSERT_EQ(out->Impurities()->Count(), blend->Impurities()->Count());
    for (int k = 1; k <= blend->Impurities()->Count(); ++k)
        EXPECT_NEAR(out->Impurities()->Item(k)->Concentration()->Value(),
                    blend->Impurities()->Item(k)->Concentration()->Value(), 1e-12);
    // Sodium is conserved: 0.75 × 460 + 0.25 × 115 mg/L.
    EXPECT_NEAR(concentrationOf(*out, "Na"), 373.75, 1e-9);
    // Equivalents follow the copied balanced concentrations: Na 373.75 / 22.99 meq/L.
    EXPECT_NEAR(out->Impurities()->Item(1)->Equiv_Conc()->Value(), 373.75 / 22.99, 1e-9);
}

TEST(ChemCaseBlendPoint, NoFlowAndMissingInflow) {
    cConvergence still;
    still.Feed1_Stream()->Feeding_Fraction(0.6F);
    still.Feed2_Stream();   // both inflows exist, at flow 0
    still.Out_Stream()->Flow()->Value(5);
    still.CalOutput();
    EXPECT_EQ(still.Feed1_Stream()->Feeding_Fraction(), 0.6F);
    EXPECT_EQ(still.Feed2_Stream()->Feeding_Fraction(), 1.0F - 0.6F);
    EXPECT_EQ(still.Out_Stream()->Flow()->Value(), 0);

    cConvergence half;
    half.Feed1_Stream()->Feeding_Fraction(0.6F);
    half.Feed1_Stream()->Flow()->Value(30);
    half.CalOutput();   // no second inflow: only the outflow water is made
    EXPECT_EQ(half.Feed1_Stream()->Feeding_Fraction(), 0.6F);
    EXPECT_EQ(half.Out_Stream()->Flow()->Value(), 0);
    EXPECT_EQ(half.Out_Stream()->pH(), 7.0);
}

// ------------------------------------------------------------------- zero flux

namespace {

// A case with one pass of stages whose vessels hold elements of the given permeate flows.
std::shared_ptr<cDREVProjItem> caseWithStages(const std::vector<std::vector<double>>& stages) {
    auto item = std::make_shared<cDREVProjItem>();
    std::shared_ptr<cSystemPass> pass;
    item->System()->Passes()->Add(pass);
    for (const auto& flows : stages) {
        std::shared_ptr<cStage> stage;
        pass->Stages()->Add(stage);   // empties the variable: take it from the list
        auto elements = pass->Stages()->Item(pass->Stages()->Count())->PressureVessels()->PV()->Elements();
        for (double flow : flows) {
            std::shared_ptr<cElement> element;
            elements->Add(element);
            element->permeate_stream()->Flow()->Value(flow);
        }
    }
    return item;
}

}  // namespace

TEST(ChemCaseZeroFlux, LastElementOfEachStage) {
    struct Case {
        std::vector<std::vector<double>> stages;
        Variant threshold;
        bool expected;
    };
    const Case cases[] = {
        {{{5, 0}}, Variant(), true},                    // exactly 0 at the default threshold
        {{{5, -0.001}}, Variant(), true},
        {{{5, 0.001}}, Variant(), false},
        {{{0, 2, 2, 2, 2, 1}}, Variant(), false},       // a dry first element goes unnoticed
        {{{3, 1.5}}, Variant(1.5), true},               // at the threshold
        {{{3, 1.6}}, Variant(1.5), false},
        {{{3, 2}, {}, {1, 0}}, Variant(), true},        // an empty stage is skipped
        {{{}}, Variant(), false},
    };
    for (const Case& c : cases) {
        auto item = caseWithStages(c.stages);
        EXPECT_EQ(item->HasZeroFlux(c.threshold), c.expected);
    }
    cDREVProjItem noPasses;
    EXPECT_FALSE(noPasses.HasZeroFlux());
}
