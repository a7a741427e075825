// Saturation of the sparingly soluble salts and the Stiff & Davis stability index.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "chem_case_test_support.h"

using namespace chemcase;
using drev::model::Wtyp;

// ------------------------------------------------------------ solubility fits

TEST(ChemCaseSaturationFits, SulfateSolubilityProductsAcrossTheirRanges) {
    struct Case {
        double I, calciumSulfate, bariumSulfate, strontiumSulfate;   // (mol/L)²
    };
    const Case cases[] = {
        {0.005, 1.0196e-4, 2.3e-10, 3.991e-7},           // below every floor: X = 0.01
        {0.0119, 1.0196e-4, 2.3e-10, 4.5572551e-7},      // calcium sulfate still at X = 0.01
        {0.012, 1.063424e-4, 2.3e-10, 4.58704e-7},
        {0.0259, 1.36711676e-4, 2.3e-10, 8.7096271e-7},  // barium sulfate constant below 0.026
        {0.026, 1.369296e-4, 2.28648e-10, 8.73916e-7},
        {0.1, 2.96e-4, 9.5e-10, 3.01e-6},
        {2.5, 0.002744, 1.149e-8, 2.494e-5},       // X = 1.8 above 1.8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.I);
        // Each fit by hand from its polynomial; 1e-6 relative.
        EXPECT_NEAR(chem::calciumSulfateKsp(c.I), c.calciumSulfate, 1e-6 * c.calciumSulfate);
        EXPECT_NEAR(chem::bariumSulfateKsp(c.I), c.bariumSulfate, 1e-6 * c.bariumSulfate);
        EXPECT_NEAR(chem::strontiumSulfateKsp(c.I), c.strontiumSulfate, 1e-6 * c.strontiumSulfate);
    }
    // Magnesium hydroxide: A I² + B I + C with I not limited.
    EXPECT_NEAR(chem::magnesiumHydroxideKsp(1e-12, 2e-12, 3e-12, 2.5), 1.425e-11, 1e-24);
}

TEST(ChemCaseSaturationFits, SilicaSolubilityByTemperatureAndPH) {
    struct Case {
        double celsius, pH, solubility;   // mg/L
    };
    const Case cases[] = {
        {25, 7.5, 125},      {25, 7.0, 125},       {25, 7.8, 125},   // 2 T + 75 in 7.0 … 7.8
        {25, 6.0, 140.525},                                          // × (1.8634 − 0.1232 pH)
        {25, 8.5, 184.857},                                          // × 0.0087 e^(0.6042 pH)
        {5, 7.2, 85},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(chem::silicaSolubility(c.celsius, c.pH), c.solubility, 1e-3);   // the Part's 3 decimals
}

// ------------------------------------------------------------- on a case's water

namespace {

// A case whose salt table holds the given records (each name with safety factor 1).
std::shared_ptr<cDREVProjItem> caseWithSalts(std::initializer_list<const char*> names) {
    auto item = std::make_shared<cDREVProjItem>();
    auto table = std::make_shared<colSpareSalts>();
    for (const char* name : names) addSalt(*table, name, 1);
    item->SpareSalts(table);
    return item;
}

// The ions every salt looks up, at the given equivalents [meq/L], and ionic strength.
std::shared_ptr<cWater> scalingWater(double ca, double so4, double ba, double sr, double f, double mg,
                                     double ionicStrength) {
    return waterAtStrength({{kCa, ca}, {kSO4, so4}, {kBa, ba}, {kSr, sr}, {kF, f}, {kSiO2, 0}, {kMg, mg}},
                           ionicStrength);
}

double percentOf(cWater& w, int position) { return w.SaturatedChems()->Item(position)->Equiv_Conc()->Value(); }
double productOf(cWater& w, int position) {
    return w.SaturatedChems()->Item(position)->Concentration()->Value();
}

}  // namespace

TEST(ChemCaseSaturation, WorkedExampleAndTheSixEntries) {
    auto item = caseWithSalts({"default"});
    // 20 meq/L Ca and 40 meq/L SO4 at I = 0.1: [Ca] 0.01, [SO4] 0.02 mol/L, Ksp 2.96e-4.
    auto water = scalingWater(20, 40, 0, 0, 0, 0, 0.1);
    ASSERT_NEAR(water->IonStrength(), 0.1, 1e-12);
    item->CalcSaturation(water);

    auto entries = water->SaturatedChems();
    ASSERT_EQ(entries->Count(), 6);
    const char* shortNames[] = {"CaSO4", "BaSO4", "SrSO4", "CaF2", "SiO2", "Mg(OH)2"};
    const char* names[] = {"CaSO4 (% Saturation)", "BaSO4 (% Saturation)", "SrSO4 (% Saturation)",
                           "CaF2 (% Saturation)",  "SiO2 (% Saturation)",  "Mg(0H)2 (% Saturation)"};
    for (int k = 0; k < 6; ++k) {
        auto component = entries->Item(k + 1)->Component();
        EXPECT_EQ(component->Short_Name(), shortNames[k]);
        EXPECT_EQ(component->C_Name(), names[k]);   // the last with the digit zero
        EXPECT_EQ(component->Charge(), 0);
    }
    EXPECT_NEAR(productOf(*water, 1), 2.96e-4, 1e-15);
    EXPECT_NEAR(percentOf(*water, 1), 67.5676, 1e-4);   // 100 × 0.01 × 0.02 / 2.96e-4
    EXPECT_NEAR(productOf(*water, 4), 5.2e-11, 1e-24);  // calcium fluoride constant
    EXPECT_NEAR(productOf(*water, 6), 1.2e-11, 1e-24);  // magnesium hydroxide without a record
    for (int k = 2; k <= 6; ++k) EXPECT_EQ(percentOf(*water, k), 0);   // no Ba, Sr, F, SiO2, Mg

    item->CalcSaturation(water);   // a second call replaces the entries
    EXPECT_EQ(water->SaturatedChems()->Count(), 6);
    EXPECT_TRUE(item->CalcSaturation(nullptr).isEmpty());
}

TEST(ChemCaseSaturation, BariumSulfateBelowAndAboveItsFit) {
    auto item = caseWithSalts({"default"});
    // 0.01 meq/L Ba and 2 meq/L SO4: [Ba][SO4] = 5e-6 × 1e-3 (mol/L)².
    struct Case {
        double I, ksp, percent;
    };
    const Case cases[] = {
        {0.02, 2.3e-10, 2173.913},      // 100 × 5e-9 / 2.3e-10
        {0.03, 2.682e-10, 1864.2804},   // fit at 0.03: −3e-11 + 3e-10 − 1.8e-12
    };
    for (const Case& c : cases) {
        auto water = scalingWater(0, 2, 0.01, 0, 0, 0, c.I);
        item->CalcSaturation(water);
        EXPECT_NEAR(productOf(*water, 2), c.ksp, 1e-22);
        EXPECT_NEAR(percentOf(*water, 2), c.percent, 1e-3);
    }
}

TEST(ChemCaseSaturation, SilicaFromTheWatersTemperatureAndPH) {
    auto item = caseWithSalts({"default"});
    struct Case {
        double temperature;
        int unitIndex;
        double pH, solubility, percent;   // mg/L, % for 100 mg/L of silica
    };
    const Case cases[] = {
        {25, 1, 7.5, 125, 80},       // the Part's worked example
        {77, 2, 7.5, 125, 80},       // 77 °F is 25 °C
        {25, 0, 7.5, 125, 80},       // index 0 is °C too
        {25, 3, 7.5, 0, 0},          // no temperature unit: no solubility, no saturation
        {25, 1, 6.0, 140.525, 71.1617},
        {25, 1, 8.5, 184.857, 54.0959},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unitIndex);
        auto water = waterAtStrength({{kCa, 1}, {kSO4, 1}, {kBa, 0}, {kSr, 0}, {kF, 0}, {kSiO2, 100 / 60.08}, {kMg, 0}},
                                     0.01);
        water->Temperature()->Value(c.temperature);
        water->Temperature()->Unit_Index(static_cast<std::int16_t>(c.unitIndex));
        water->pH(c.pH);
        item->CalcSaturation(water);
        EXPECT_NEAR(productOf(*water, 5), c.solubility, 1e-3);   // the Part's 3 decimals
        EXPECT_NEAR(percentOf(*water, 5), c.percent, 1e-3);
    }
}

TEST(ChemCaseSaturation, MagnesiumHydroxideRecordAndHydroxide) {
    // 1 meq/L Mg at pH 10: [Mg] 5e-4, [OH] 1e-4 mol/L, ion product 5e-12.
    {
        cDREVProjItem item;
        item.SpareSalts(defaultTable(2));   // no record of its own: 1.2e-11, default SF 2
        auto water = scalingWater(0, 1, 0, 0, 0, 1, 0.01);
        water->pH(10);
        addSolute(*water, {"OH", -1, 17.01, 13}, 1000);   // the "OH" solute is not read
        item.CalcSaturation(water);
        EXPECT_NEAR(productOf(*water, 6), 1.2e-11, 1e-24);
        EXPECT_NEAR(percentOf(*water, 6), 20.833333, 1e-5);   // 100 × 5e-12 / (1.2e-11 × 2)
    }
    {
        cDREVProjItem item;
        item.SpareSalts(defaultTable(1));
        addSalt(*item.SpareSalts(), "Mg(OH)2", 1, 1e-12, 2e-12, 3e-12);
        auto water = scalingWater(0, 1, 0, 0, 0, 1, 2.5);   // I not limited for this fit
        water->pH(10);
        item.CalcSaturation(water);
        EXPECT_NEAR(productOf(*water, 1), 0.002744, 1e-12);   // calcium sulfate read at 1.8
        EXPECT_NEAR(productOf(*water, 6), 1.425e-11, 1e-24);
        EXPECT_NEAR(percentOf(*water, 6), 35.087719, 1e-5);   // 100 × 5e-12 / 1.425e-11
    }
    {
        cDREVProjItem item;
        item.SpareSalts(defaultTable(1));
        addSalt(*item.SpareSalts(), "Mg(OH)2", 1, 0, 0, -1);   // a product of 0 or less
        auto water = waterAtStrength({{kCa, 1}, {kSO4, 1}, {kBa, 0}, {kSr, 0}, {kF, 0}, {kSiO2, 0}}, 0.01);
        item.CalcSaturation(water);   // no Mg solute, and none is looked up
        EXPECT_EQ(productOf(*water, 6), 0);
        EXPECT_EQ(percentOf(*water, 6), 0);
    }
}

TEST(ChemCaseSaturation, SafetyFactorsByRecord) {
    cDREVProjItem item;
    auto table = defaultTable(10);
    addSalt(*table, "CaSO4", 2);   // also serves calcium fluoride and silica
    item.SpareSalts(table);
    // 2 meq/L Ca and F: [Ca] 1e-3, [F] 2e-3 → 100 × 4e-9 / (5.2e-11 × 2); CaSO4 with 2 meq/L SO4.
    auto water = scalingWater(2, 2, 0.01, 0, 2, 0, 0.02);
    item.CalcSaturation(water);
    EXPECT_NEAR(percentOf(*water, 1), 0.40374677, 1e-8);   // Ksp 1.2384e-4 at I = 0.02, SF 2
    EXPECT_NEAR(percentOf(*water, 4), 3846.1538, 1e-3);
    EXPECT_NEAR(percentOf(*water, 2), 217.3913, 1e-3);   // barium sulfate: default SF 10
}

TEST(ChemCaseSaturation, FailuresNameTheirCause) {
    // No "default" and no barium sulfate record: calcium sulfate is done, then error 5.
    auto onlyCalcium = caseWithSalts({"CaSO4"});
    auto water = scalingWater(2, 2, 0, 0, 0, 0, 0.02);
    EXPECT_EQ(errorNumberOf([&] { onlyCalcium->CalcSaturation(water); }), drev::err::InvalidArgument);
    EXPECT_EQ(water->SaturatedChems()->Count(), 1);

    cDREVProjItem noTable;   // a case without a salt table fails at the first salt
    auto other = scalingWater(2, 2, 0, 0, 0, 0, 0.02);
    EXPECT_EQ(errorNumberOf([&] { noTable.CalcSaturation(other); }), drev::err::InvalidArgument);
    EXPECT_EQ(other->SaturatedChems()->Count(), 0);

    // A safety factor of 0 or an uncharged calcium: a clear error 11, no infinity.
    cDREVProjItem zeroFactor;
    zeroFactor.SpareSalts(defaultTable(0));
    try {
        zeroFactor.CalcSaturation(scalingWater(2, 2, 0, 0, 0, 0, 0.02));
        FAIL() << "no error for a safety factor of 0";
    } catch (const drev::Error& e) {
        EXPECT_EQ(e.Number, drev::err::DivisionByZero);
        EXPECT_NE(e.Description.find("safety factor for CaSO4 is 0"), std::string::npos) << e.Description;
    }
    auto item = caseWithSalts({"default"});
    auto uncharged = scalingWater(2, 2, 0, 0, 0, 0, 0.02);
    uncharged->Impurities()->Item(1)->Component()->Charge(0);
    try {
        item->CalcSaturation(uncharged);
        FAIL() << "no error for calcium of charge 0";
    } catch (const drev::Error& e) {
        EXPECT_EQ(e.Number, drev::err::DivisionByZero);
        EXPECT_NE(e.Description.find("\"Ca\" has charge 0"), std::string::npos) << e.Description;
    }

    auto noSulfate = waterAtStrength({{kCa, 2}}, 0.01);
    EXPECT_EQ(errorNumberOf([&] { item->CalcSaturation(noSulfate); }), drev::err::SubscriptOutOfRange);
}

// ------------------------------------------------------------ Stiff & Davis index

TEST(ChemCaseStiffDavis, IndexAcrossIonicStrengthRangesAndTemperatures) {
    struct Case {
        double pH, calcium, bicarbonate, I, celsius, index;
    };
    // Calcium and bicarbonate in mg/L; indexes by hand from pH − pCa − pAlk − K.
    const Case cases[] = {
        {7.5, 100, 200, 0.01, 25, 0.83631386},    // the Part's first example
        {7.0, 400, 300, 0.7, 25, -0.59739725},    // the Part's middle-range example
        {7.0, 400, 300, 1.5, 25, -0.85548489},    // and its linear-range example
        {7.0, 400, 300, 0.4999, 25, -0.45700179}, // just below 0.5: logarithmic low row
        {7.0, 400, 300, 0.5, 25, -0.48359273},    // 0.5 belongs to the middle row
        {7.0, 400, 300, 1.0999, 25, -0.75024077}, // just below 1.1: middle row
        {7.0, 400, 300, 1.1, 25, -0.83568489},    // 1.1 belongs to the linear row
        {7.0, 400, 300, 0.2, 40, 0.19901236},
        {7.0, 400, 300, 0.7, 10, -0.87939725},
        {7.0, 400, 300, 1.5, 40, -0.58698489},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.I);
        EXPECT_NEAR(chem::stiffDavisIndex(c.pH, c.calcium, c.bicarbonate, c.I, c.celsius), c.index, 1e-7);
    }
}

namespace {

// 100 mg/L calcium and 200 mg/L bicarbonate at I = 0.01.
std::shared_ptr<cWater> hardBicarbonateWater() {
    return waterAtStrength({{kCa, 100 / 40.08 * 2}, {kHCO3, 200 / 61.02}}, 0.01);
}

}  // namespace

TEST(ChemCaseStiffDavis, TheWaterThatTheSelectorNames) {
    cDREVProjItem item;
    item.WaterFed(hardBicarbonateWater());
    EXPECT_NEAR(item.CalStiffDavis(Wtyp::WFeed, 25, 7.5F), 0.83631386, 1e-7);
    item.WaterFed()->pH(9);   // the water's own pH plays no part
    EXPECT_NEAR(item.CalStiffDavis(Wtyp::WFeed, 25, 7.5F), 0.83631386, 1e-7);
    // The pH arrives in single precision: 7.1 is used as 7.099999904632568.
    const double at71 = item.CalStiffDavis(Wtyp::WFeed, 25, 7.1F);
    const double at75 = item.CalStiffDavis(Wtyp::WFeed, 25, 7.5F);
    EXPECT_NEAR(at71 - at75, -0.4000000953674316, 1e-13);   // 7.099999904632568 − 7.5

    EXPECT_EQ(item.CalStiffDavis(Wtyp::WAdjust, 25, 7.5F), 0);   // never created
    EXPECT_EQ(item.CalStiffDavis(Wtyp::WReject, 25, 7.5F), 0);
    std::shared_ptr<cWater> none;
    EXPECT_EQ(item.CalStiffDavis(static_cast<Wtyp>(-1), 25, 7.5F, none), 0);
    auto other = hardBicarbonateWater();
    EXPECT_NEAR(item.CalStiffDavis(static_cast<Wtyp>(-1), 25, 7.5F, other), 0.83631386, 1e-7);
    item.Fed_Rejected(other);
    EXPECT_NEAR(item.CalStiffDavis(Wtyp::WReject, 25, 7.5F), 0.83631386, 1e-7);
}

TEST(ChemCaseStiffDavis, NoCalciumOrBicarbonateAndFailures) {
    cDREVProjItem item;
    for (const auto& ions : {std::initializer_list<IonAmount>{{kCa, 0}, {kHCO3, 2}, {kNa, 1}},
                             std::initializer_list<IonAmount>{{kCa, 2}, {kHCO3, 0}, {kNa, 1}}}) {
        auto water = waterAtStrength(ions, 0.01);
        EXPECT_EQ(item.CalStiffDavis(static_cast<Wtyp>(-1), 25, 7.5F, water), 0);
    }

    // Calcium and bicarbonate without molar masses give an ionic strength of 0: a clear
    // error, not an index of infinity.
    auto unweighed = std::make_shared<cWater>();
    addSolute(*unweighed, {"Ca", 2, 0, 3}, 100);
    addSolute(*unweighed, {"HCO3", -1, 0, 11}, 200);
    try {
        item.CalStiffDavis(static_cast<Wtyp>(-1), 25, 7.5F, unweighed);
        FAIL() << "no error for an ionic strength of 0";
    } catch (const drev::Error& e) {
        EXPECT_EQ(e.Number, drev::err::InvalidArgument);
        EXPECT_NE(e.Description.find("ionic strength of 0 or less"), std::string::npos) << e.Description;
    }

    auto noCalcium = waterAtStrength({{kHCO3, 2}}, 0.01);
    EXPECT_EQ(errorNumberOf([&] { item.CalStiffDavis(static_cast<Wtyp>(-1), 25, 7.5F, noCalcium); }),
              drev::err::SubscriptOutOfRange);
}
