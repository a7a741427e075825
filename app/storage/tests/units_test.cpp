// Conversion of single values between units, and the unit-set helpers.
#include <cmath>
#include <string>

#include "drev/base/error.h"
#include "drev/storage/units.h"
#include "storage_test_support.h"

namespace drev::storage {
namespace {

using testing::StorageTest;

// One row of a conversion table: value in unit from should become expected in unit to. The refusal
// test uses the same type and fills expected with 0, which it does not read.
struct Conversion {
    const char* what;
    UnitCategory category;
    std::int16_t from;
    double value;
    std::int16_t to;
    double expected;
};

// Adds nothing to StorageTest, so each test begins without unit lists and calls loadUnitLists
// itself where it needs them.
class ConvertUnitTest : public StorageTest {};

// Hand values from the unit definitions: 1 gpm = 1440 gpd = 0.2271247 m3/h = 5.450993 m3/d,
// 1 psig = 0.06894757 bar, °F = °C × 9/5 + 32, 1 ft = 0.3048 m = 304.8 mm.
TEST_F(ConvertUnitTest, ConvertsBetweenUnitsWithoutLoadedLists) {
    // No list is loaded, so these factors must come from the conversion itself. Flow can be
    // followed by way of gpm: 100 gpd / 1440 × 0.2271247 = 0.01577 m3/h. The B value rows use the
    // same 1440: 0.05 × 1440 = 72, and 72 / 1440 = 0.05. At -40 both temperature scales agree: -40
    // × 9/5 + 32 = -40. Concentration and power pass only because source and target are the same
    // unit.
    const Conversion cases[] = {
        {"1 gpm to gpd", ucFlowRate, fuGpm, 1.0, fuGpd, 1440.0},
        {"5.450993 m3/d to gpm", ucFlowRate, fuM3d, 5.450993, fuGpm, 1.0},
        {"1 gpm to m3/d", ucFlowRate, fuGpm, 1.0, fuM3d, 5.450993},
        {"1440 gpd to gpm", ucFlowRate, fuGpd, 1440.0, fuGpm, 1.0},
        {"1 gpm to m3/h", ucFlowRate, fuGpm, 1.0, fuM3h, 0.2271247},
        {"100 gpd to m3/h", ucFlowRate, fuGpd, 100.0, fuM3h, 100.0 * 0.2271247 / 1440.0},
        {"m3/h to m3/h unchanged", ucFlowRate, fuM3h, 3.7, fuM3h, 3.7},
        {"100 psig to bar", ucPressure, puPsig, 100.0, puBar, 6.894757},
        {"1 bar to psig", ucPressure, puBar, 1.0, puPsig, 1.0 / 0.06894757},
        {"6.894757 bar to psig", ucPressure, puBar, 6.894757, puPsig, 100.0},
        {"212 F to C", ucTemperature, tuFahrenheit, 212.0, tuCelsius, 100.0},
        {"100 C to F", ucTemperature, tuCelsius, 100.0, tuFahrenheit, 212.0},
        {"-40 C to F", ucTemperature, tuCelsius, -40.0, tuFahrenheit, -40.0},
        {"temperature without unit read as C", ucTemperature, 0, 100.0, tuFahrenheit, 212.0},
        {"A value unit 1 to unit 2", ucAValue, 1, 0.12, 2, 0.12 * 0.0006944444444},
        {"A value unit 2 to unit 1", ucAValue, 2, 0.0006944444444, 1, 1.0},
        {"B value unit 1 to unit 2", ucBValue, 1, 0.05, 2, 0.05 * 1440.0},
        {"B value unit 2 to unit 1", ucBValue, 2, 72.0, 1, 0.05},
        {"concentration 1 to 1 unchanged", ucConcentration, 1, 250.0, 1, 250.0},
        {"power 3 to 3 unchanged", ucPower, 3, 7.5, 3, 7.5},
    };
    for (const auto& c : cases) {
        // ConvertUnit takes the target unit first and the source unit last. Both are plain
        // indexes, so exchanging them would compile and convert the wrong way round.
        const double result = main.ConvertUnit(c.to, c.category, c.value, c.from);
        // The tolerance follows the expected value, so tiny results are held as tightly as large
        // ones. A row expecting 0 would get a tolerance of 0 and demand an exact match.
        EXPECT_NEAR(result, c.expected, 1e-12 * std::fabs(c.expected)) << c.what;  // relative 1e-12
    }
}

TEST_F(ConvertUnitTest, LoadedListsGiveTheFactors) {
    // Length and area have no factors until their lists are loaded, as the refusal test shows, so
    // this call must come first.
    loadUnitLists();
    // 0.8 mm = 0.8 × 0.3048 / 304.8 m = 0.0008 m (relative 1e-12).
    EXPECT_NEAR(main.ConvertUnit(2, ucLength, 0.8, 4), 0.0008, 1e-12 * 0.0008);
    // 400 ft2 = 400 × 0.09290304 m2.
    EXPECT_NEAR(main.ConvertUnit(2, ucArea, 400.0, 1), 37.161216, 1e-12 * 37.161216);
    // The pressure list's bar factor, as the built-in one.
    EXPECT_NEAR(main.ConvertUnit(puBar, ucPressure, 100.0, puPsig), 6.894757, 1e-12 * 6.894757);
    // The opposite direction divides by the bar factor: 6.894757 / 0.06894757 = 100.
    EXPECT_NEAR(main.ConvertUnit(puPsig, ucPressure, 6.894757, puBar), 100.0, 1e-12 * 100.0);  // relative 1e-12
}

// A unit without a factor would turn the value into 0: the conversion refuses instead,
// naming what it could not convert.
TEST_F(ConvertUnitTest, RefusesUnitsWithoutAFactor) {
    // Each row must throw. Index 5 is tried as source and as target, because either side can lack
    // a factor. The length and area rows use indexes that convert once the lists are loaded, so
    // here it is the absent list that is refused.
    const Conversion refused[] = {
        {"temperature index 1 to 3", ucTemperature, 1, 20.0, 3, 0},
        {"temperature index -1 to 1", ucTemperature, -1, 20.0, 1, 0},
        {"concentration 1 to 2 (no factors)", ucConcentration, 1, 250.0, 2, 0},
        {"flow from index 5", ucFlowRate, 5, 10.0, 1, 0},
        {"flow to index 5", ucFlowRate, 1, 10.0, 5, 0},
        {"flow from index 0", ucFlowRate, 0, 10.0, 1, 0},
        {"pressure index 3 without list", ucPressure, 1, 10.0, 3, 0},
        {"length without a loaded list", ucLength, 1, 3.0, 2, 0},
        {"area without a loaded list", ucArea, 1, 400.0, 2, 0},
    };
    for (const auto& c : refused) {
        try {
            main.ConvertUnit(c.to, c.category, c.value, c.from);
            ADD_FAILURE() << c.what << ": converted";
        } catch (const Error& error) {
            EXPECT_EQ(error.Number, err::InvalidArgument) << c.what;
            // The text is checked besides the number, so that another invalid-argument error does
            // not pass for a refused conversion.
            EXPECT_NE(error.Description.find("Cannot convert"), std::string::npos) << c.what;
        }
    }
}

TEST_F(ConvertUnitTest, LoadedLengthListRefusesIndexesOutsideIt) {
    loadUnitLists();
    // The list ends at 4, the millimetres, so 0 and 5 are the nearest indexes outside it. The
    // value must not be 0, since a zero length passes even with index 0.
    for (std::int16_t index : {0, 5}) {
        try {
            main.ConvertUnit(2, ucLength, 1.5, index);
            ADD_FAILURE() << "index " << index << " converted";
        } catch (const Error& error) {
            // The message has to name the index that was refused, here the source unit.
            EXPECT_NE(error.Description.find("unit index " + std::to_string(index)), std::string::npos)
                << error.Description;
        }
    }
    // The same limit holds for the target unit.
    EXPECT_THROW(main.ConvertUnit(5, ucLength, 1.5, 2), Error);
}

TEST_F(ConvertUnitTest, AnEmptyFactorInTheTableIsRefused) {
    auto pressures = std::make_shared<model::colQty>();
    for (double factor : {1.0, 0.0}) {
        auto unit = std::make_shared<model::cQty>();
        // Count is read before Add, so the two entries get the indexes 1 and 2, matching their
        // positions in the list.
        unit->Unit_Index(static_cast<std::int16_t>(pressures->Count() + 1));
        unit->CV(factor);
        pressures->Add(unit);
    }
    // Once a pressure list is present its factors count, even where it is unusable: without it,
    // 100 psig would convert to bar with the built-in factor.
    storage::state().PressUnits = pressures;
    // A factor of 0 would give 0 when multiplied by and has no result when divided by, so both
    // directions are tried.
    EXPECT_THROW(main.ConvertUnit(2, ucPressure, 100.0, 1), Error);
    EXPECT_THROW(main.ConvertUnit(1, ucPressure, 100.0, 2), Error);
}

// Zero is zero in every unit of a factor-scaled category: quantities never given a unit
// (index 0, value 0) pass a conversion without error.
TEST_F(ConvertUnitTest, ZeroWithoutAUnitConvertsToZero) {
    EXPECT_EQ(main.ConvertUnit(1, ucFlowRate, 0.0, 0), 0.0);
    EXPECT_EQ(main.ConvertUnit(2, ucLength, 0.0, 0), 0.0);
    EXPECT_EQ(main.ConvertUnit(2, ucConcentration, 0.0, 1), 0.0);
    // Not for temperature: 0 °C is 32 °F.
    EXPECT_NEAR(main.ConvertUnit(tuFahrenheit, ucTemperature, 0.0, tuCelsius), 32.0, 1e-12);
    // A zero temperature is a real reading, so it does not excuse an unknown unit the way a zero
    // flow or length does.
    EXPECT_THROW(main.ConvertUnit(3, ucTemperature, 0.0, 1), Error);
}

// The flow part gives 7 back for 7, while the pressure part answers 0 for a set outside the four
// named ones. Callers therefore see an unknown set only on the pressure side.
TEST_F(StorageTest, UnitSetsSplitIntoFlowAndPressureUnits) {
    EXPECT_EQ(FlowUnitOfUnitSet(usM3hBar), fuM3h);
    EXPECT_EQ(FlowUnitOfUnitSet(7), 7);
    EXPECT_EQ(PressureUnitOfUnitSet(usGpmPsig), puPsig);
    EXPECT_EQ(PressureUnitOfUnitSet(usGpdPsig), puPsig);
    EXPECT_EQ(PressureUnitOfUnitSet(usM3hBar), puBar);
    EXPECT_EQ(PressureUnitOfUnitSet(usM3dBar), puBar);
    EXPECT_EQ(PressureUnitOfUnitSet(0), 0);
    EXPECT_EQ(PressureUnitOfUnitSet(5), 0);
}

// A name that is not found and a null list both give index 1, so the result alone does not tell a
// miss from the first unit.
TEST_F(StorageTest, UnitsAreFoundByNameAndByIndex) {
    loadUnitLists();
    EXPECT_EQ(FindUnitIndexByName("GPM", storage::state().FlowUnits), fuGpm);
    EXPECT_EQ(FindUnitIndexByName("M3/D", storage::state().FlowUnits), fuM3d);
    EXPECT_EQ(FindUnitIndexByName("m3", storage::state().FlowUnits), fuM3h);  // the first entry containing it
    EXPECT_EQ(FindUnitIndexByName("", storage::state().PressUnits), puPsig);  // every text contains ""
    EXPECT_EQ(FindUnitIndexByName("furlong", storage::state().LengthUnits), 1);
    EXPECT_EQ(FindUnitIndexByName("bar", nullptr), 1);

    // The way back from index to name reports a miss differently: an index outside the list and a
    // null list give an empty text.
    EXPECT_EQ(GetUnitNameByIndex(fuM3h, storage::state().FlowUnits), "m3/h");
    EXPECT_EQ(GetUnitNameByIndex(4, storage::state().LengthUnits), "mm");
    EXPECT_EQ(GetUnitNameByIndex(9, storage::state().FlowUnits), "");
    EXPECT_EQ(GetUnitNameByIndex(1, nullptr), "");
}

}  // namespace
}  // namespace drev::storage
