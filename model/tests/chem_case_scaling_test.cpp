// Feed softening by ion exchange, and the concentrate of the scaling check at a
// concentration factor.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "chem_case_test_support.h"

using namespace chemcase;

namespace {

// The round molar masses of the softening examples: Ca 40, Mg 24, Ba 137, Sr 87.6, Na 23.
constexpr Species kCa40{"Ca", 2, 40, 3};
constexpr Species kMg24{"Mg", 2, 24, 4};
constexpr Species kBa137{"Ba", 2, 137, 5};
constexpr Species kSr{"Sr", 2, 87.6, 6};
constexpr Species kNa23{"Na", 1, 23, 1};
constexpr Species kCl35{"Cl", -1, 35.5, 2};

struct Hardness {
    double calcium = 0, magnesium = 0, barium = 0, strontium = 0, sodium = 0, chloride = 0;   // mg/L
};

std::shared_ptr<cWater> hardWater(const Hardness& h) {
    auto w = std::make_shared<cWater>();
    addSolute(*w, kCa40, h.calcium);
    addSolute(*w, kMg24, h.magnesium);
    addSolute(*w, kBa137, h.barium);
    addSolute(*w, kSr, h.strontium);
    addSolute(*w, kNa23, h.sodium);
    addSolute(*w, kCl35, h.chloride);
    w->pH(7.6);
    w->Temperature()->Value(18);
    w->TDS()->Value(321);
    return w;
}

}  // namespace

// ----------------------------------------------------------------------- softening

TEST(ChemCaseSoftening, ExchangesHardnessForSodium) {
    struct Case {
        Hardness water;
        double rmCa, rmMg;
        double sodiumAdded;                 // mg/L, 23 per meq/L removed
        double calcium, magnesium;          // mg/L left
    };
    const Case cases[] = {
        {{.calcium = 100, .magnesium = 24}, 0, 0, 161, 0, 0},      // E = 5 + 2 meq/L
        {{.calcium = 100, .magnesium = 24}, 20, 12, 115, 20, 12},  // E = 4 + 1 meq/L
        {{.calcium = 10}, 20, 0, 0, 10, 0},                        // already below the leakage
        {{.barium = 13.7}, 0, 0, 4.6, 0, 0},                       // 0.2 meq/L of barium
        {{.strontium = 87.6}, 0, 0, 46, 0, 0},                     // 2 meq/L of strontium
    };
    for (const Case& c : cases) {
        cDREVProjItem item;
        item.Fed_Adjusted(hardWater(c.water));
        auto w = item.Fed_Adjusted();
        EXPECT_NEAR(item.WaterSoftening(c.rmCa, c.rmMg), c.sodiumAdded, 1e-12);
        EXPECT_NEAR(concentrationOf(*w, "Ca"), c.calcium, 1e-12);
        EXPECT_NEAR(concentrationOf(*w, "Mg"), c.magnesium, 1e-12);
        EXPECT_EQ(concentrationOf(*w, "Ba"), 0);
        EXPECT_EQ(concentrationOf(*w, "Sr"), 0);
        EXPECT_NEAR(concentrationOf(*w, "Na"), c.water.sodium + c.sodiumAdded, 1e-12);
        // pH, temperature and the stored TDS stay.
        EXPECT_EQ(w->pH(), 7.6);
        EXPECT_EQ(w->Temperature()->Value(), 18);
        EXPECT_EQ(w->TDS()->Value(), 321);
        // Softening again with the same leakages removes and adds nothing.
        EXPECT_NEAR(item.WaterSoftening(c.rmCa, c.rmMg), 0, 1e-12);
        EXPECT_NEAR(concentrationOf(*w, "Na"), c.water.sodium + c.sodiumAdded, 1e-12);
    }
}

TEST(ChemCaseSoftening, BalancesWithSodiumAndChloride) {
    cDREVProjItem item;
    // 5 + 2 meq/L of hardness and 8 meq/L of chloride (284 mg/L): after softening 7 meq/L of
    // sodium face 8 of chloride, so the balance adds 1 meq/L (23 mg/L) of sodium.
    item.Fed_Adjusted(hardWater({.calcium = 100, .magnesium = 24, .chloride = 284}));
    EXPECT_NEAR(item.WaterSoftening(), 161, 1e-12);
    auto w = item.Fed_Adjusted();
    auto sodium = w->Impurities()->Item(w->fdSoluteIndex("Na"));
    EXPECT_NEAR(sodium->Concentration()->Value(), 161, 1e-12);
    EXPECT_NEAR(sodium->Balance_Conc()->Value(), 184, 1e-12);
    EXPECT_NEAR(sodium->Equiv_Conc()->Value(), 8, 1e-12);   // from the balanced concentration
    EXPECT_NEAR(w->TotalCations(), 7, 1e-12);                 // entered concentrations
    auto chloride = w->Impurities()->Item(w->fdSoluteIndex("Cl"));
    EXPECT_NEAR(chloride->Balance_Conc()->Value(), 284, 1e-12);
}

TEST(ChemCaseSoftening, EmptyAdjustedFeedStartsFromTheBlend) {
    cDREVProjItem item;
    item.WaterFed(hardWater({.calcium = 100, .magnesium = 24}));
    EXPECT_NEAR(item.WaterSoftening(), 161, 1e-12);
    EXPECT_EQ(concentrationOf(*item.Fed_Adjusted(), "Ca"), 0);
    EXPECT_EQ(concentrationOf(*item.WaterFed(), "Ca"), 100);   // the blend is not softened
}

TEST(ChemCaseSoftening, MissingIonStopsWhereItIsMet) {
    cDREVProjItem item;
    auto w = std::make_shared<cWater>();
    addSolute(*w, kCa40, 100);
    addSolute(*w, kMg24, 24);
    addSolute(*w, kNa23, 10);   // no barium
    item.Fed_Adjusted(w);
    EXPECT_EQ(errorNumberOf([&] { item.WaterSoftening(); }), drev::err::SubscriptOutOfRange);
    EXPECT_EQ(concentrationOf(*w, "Ca"), 0);    // done before the failure
    EXPECT_EQ(concentrationOf(*w, "Mg"), 0);
    EXPECT_EQ(concentrationOf(*w, "Na"), 10);   // no sodium added
}

TEST(ChemCaseSoftening, UnchargedSodiumIsAClearError) {
    cDREVProjItem item;
    item.Fed_Adjusted(hardWater({.calcium = 100}));
    auto w = item.Fed_Adjusted();
    w->Impurities()->Item(w->fdSoluteIndex("Na"))->Component()->Charge(0);
    try {
        item.WaterSoftening();
        FAIL() << "no error for sodium of charge 0";
    } catch (const drev::Error& e) {
        EXPECT_EQ(e.Number, drev::err::DivisionByZero);
        EXPECT_NE(e.Description.find("\"Na\" has charge 0"), std::string::npos) << e.Description;
    }
}

// ---------------------------------------------------------------------- concentrate

namespace {

// A blended feed with sodium, chloride, calcium, sulfate, iron, fluoride and silica, and an
// adjusted feed copied from it whose sulfate was raised by acid dosing and pH lowered.
std::shared_ptr<cDREVProjItem> scalingCase() {
    auto item = std::make_shared<cDREVProjItem>();
    auto fed = item->WaterFed();
    addSolute(*fed, kNa, 100);
    addSolute(*fed, kCl, 150);
    addSolute(*fed, kCa, 80);
    addSolute(*fed, kSO4, 96);
    addSolute(*fed, kFe, 1);
    addSolute(*fed, kF, 2);
    addSolute(*fed, kSiO2, 20);
    fed->Impurities()->Item(1)->Balance_Conc()->Value(110);   // balanced with sodium
    fed->pH(7.2);
    fed->TDS()->Value(449);
    fed->Equi_CO2(0.5);
    fed->Temperature()->Value(25);
    item->IniAdjustFeed();
    auto adjusted = item->Fed_Adjusted();
    auto sulfate = adjusted->Impurities()->Item(adjusted->fdSoluteIndex("SO4"));
    sulfate->Concentration()->Value(192);
    sulfate->Balance_Conc()->Value(192);
    adjusted->pH(6.5);
    adjusted->TDS()->Value(545);
    adjusted->Equi_CO2(0.9);
    return item;
}

double balancedOf(cWater& w, const char* name) {
    return w.Impurities()->Item(w.fdSoluteIndex(name))->Balance_Conc()->Value();
}

}  // namespace

TEST(ChemCaseConcentrate, EverySoluteOfTheAdjustedFeed) {
    struct Case {
        double factor, pHRise;
    };
    const Case cases[] = {{1, 0}, {10, 1}, {4, 0.6020599913}};
    for (const Case& c : cases) {
        auto item = scalingCase();
        item->CalcIPRejectFromAdj(c.factor);
        auto adjusted = item->Fed_Adjusted();
        auto concentrate = item->Fed_Rejected();
        ASSERT_EQ(concentrate->Impurities()->Count(), adjusted->Impurities()->Count());
        for (int k = 1; k <= adjusted->Impurities()->Count(); ++k) {
            auto from = adjusted->Impurities()->Item(k);
            auto to = concentrate->Impurities()->Item(k);
            EXPECT_NEAR(to->Concentration()->Value(), c.factor * from->Concentration()->Value(), 1e-12);
            EXPECT_NEAR(to->Balance_Conc()->Value(), c.factor * from->Balance_Conc()->Value(), 1e-12);
            // Equivalents recomputed: balanced / M × |z| (mmol/L for silica).
            const double z = std::max(1, std::abs(int(from->Component()->Charge())));
            EXPECT_NEAR(to->Equiv_Conc()->Value(),
                        c.factor * from->Balance_Conc()->Value() / from->Component()->WM()->Value() * z, 1e-12);
        }
        EXPECT_NEAR(concentrate->pH(), 6.5 + c.pHRise, 1e-9);        // log10 of the factor
        EXPECT_NEAR(concentrate->TDS()->Value(), 545 * c.factor, 1e-9);
        EXPECT_EQ(concentrate->Equi_CO2(), 0.9);                      // not concentrated
    }
}

TEST(ChemCaseConcentrate, ExistingConcentrateReusedAndNothingWithoutFactor) {
    auto item = scalingCase();
    item->CalcIPRejectFromAdj(2);
    auto concentrate = item->Fed_Rejected();
    concentrate->Lsi(0.3);
    item->CalcIPRejectFromAdj(3);
    EXPECT_EQ(item->Fed_Rejected(), concentrate);   // reused, its other members kept
    EXPECT_EQ(concentrate->Lsi(), 0.3);
    EXPECT_NEAR(concentrationOf(*concentrate, "Ca"), 240, 1e-12);

    for (double factor : {0.0, -1.0}) {
        item->CalcIPRejectFromAdj(factor);   // nothing happens
        EXPECT_NEAR(concentrationOf(*concentrate, "Ca"), 240, 1e-12);
        EXPECT_NEAR(concentrate->pH(), 6.5 + std::log10(3.0), 1e-12);
    }

    cDREVProjItem noAdjusted;
    auto before = std::make_shared<cWater>();
    noAdjusted.Fed_Rejected(before);
    noAdjusted.CalcIPRejectFromAdj(10);
    EXPECT_EQ(noAdjusted.Fed_Rejected(), before);
    EXPECT_EQ(before->pH(), 7.0);
}

TEST(ChemCaseConcentrate, ScalingIonsOnlyFromTheBlend) {
    auto item = scalingCase();
    item->CalcIPRejectFromIons(4, 1.25);
    auto fed = item->WaterFed();
    auto concentrate = item->Fed_Rejected();
    // Sulfate: four times the adjusted feed's (after dosing), both amounts.
    EXPECT_NEAR(concentrationOf(*concentrate, "SO4"), 768, 1e-12);
    EXPECT_NEAR(balancedOf(*concentrate, "SO4"), 768, 1e-12);
    // Calcium, fluoride, silica: balanced concentration × 4, concentration as fed.
    EXPECT_NEAR(balancedOf(*concentrate, "Ca"), 320, 1e-12);
    EXPECT_NEAR(concentrationOf(*concentrate, "Ca"), 80, 1e-12);
    EXPECT_NEAR(balancedOf(*concentrate, "F"), 8, 1e-12);
    EXPECT_NEAR(balancedOf(*concentrate, "SiO2"), 80, 1e-12);
    // Sodium, chloride and iron keep the blend's values ("Fe" is not fluoride).
    EXPECT_NEAR(balancedOf(*concentrate, "Na"), 110, 1e-12);
    EXPECT_NEAR(concentrationOf(*concentrate, "Na"), 100, 1e-12);
    EXPECT_NEAR(balancedOf(*concentrate, "Cl"), 150, 1e-12);
    EXPECT_NEAR(balancedOf(*concentrate, "Fe"), 1, 1e-12);
    EXPECT_EQ(concentrate->TDS()->Value(), 449);                       // the blend's
    EXPECT_NEAR(concentrate->pH(), 6.5 + 0.6020599913, 1e-9);          // adjusted pH + log10 4
    EXPECT_EQ(concentrate->Lsi(), 1.25);
    EXPECT_EQ(concentrate->Equi_CO2(), 0.5);
    // Equivalents from the balanced concentrations: Ca 320 / 40.08 × 2 meq/L.
    EXPECT_NEAR(concentrate->Impurities()->Item(3)->Equiv_Conc()->Value(), 320 / 40.08 * 2, 1e-12);
    // The blend itself is unchanged.
    EXPECT_NEAR(balancedOf(*fed, "Ca"), 80, 1e-12);
}

TEST(ChemCaseConcentrate, ScalingIonsFollowASoftenedAdjustedFeed) {
    auto item = scalingCase();
    auto adjusted = item->Fed_Adjusted();
    auto calcium = adjusted->Impurities()->Item(adjusted->fdSoluteIndex("Ca"));
    calcium->Concentration()->Value(5);   // softened down to its leakage
    calcium->Balance_Conc()->Value(5);
    item->CalcIPRejectFromIons(4, 0);
    EXPECT_NEAR(balancedOf(*item->Fed_Rejected(), "Ca"), 20, 1e-12);
    EXPECT_NEAR(concentrationOf(*item->Fed_Rejected(), "Ca"), 5, 1e-12);
}

TEST(ChemCaseConcentrate, ScalingIonNamesWithoutRegardToCase) {
    auto item = scalingCase();
    item->WaterFed()->Impurities()->Item(3)->Component()->Short_Name(" ca ");
    item->CalcIPRejectFromIons(4, 0);
    EXPECT_NEAR(item->Fed_Rejected()->Impurities()->Item(3)->Balance_Conc()->Value(), 320, 1e-12);
}

TEST(ChemCaseConcentrate, NoBlendOrNoFactor) {
    cDREVProjItem item;
    auto previous = std::make_shared<cWater>();
    item.Fed_Rejected(previous);
    item.CalcIPRejectFromIons(4, 1);   // the blend holds no solutes
    EXPECT_EQ(item.Fed_Rejected(), previous);
    EXPECT_EQ(previous->Lsi(), 0);

    auto scaling = scalingCase();
    EXPECT_EQ(errorNumberOf([&] { scaling->CalcIPRejectFromIons(0, 1); }), drev::err::InvalidArgument);
    EXPECT_EQ(scaling->Fed_Rejected()->Lsi(), 0);   // failed at the pH, before the index
}
