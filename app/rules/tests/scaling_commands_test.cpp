// The scaling calculation in the project's temperature unit, and the index rule.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "drev/rules/water_chemistry/feed_scaling.h"
#include "drev/rules/scaling/scaling_commands.h"
#include "drev/rules/water_chemistry/scaling_steps.h"
#include "drev/model/model.h"
#include "drev/test/errors.h"
#include "drev/test/feed_cases.h"
#include "drev/test/recording_host.h"

namespace drev::rules {
namespace {

using namespace drev::model;
using drev::test::brackishFeed;
using drev::test::buildFeedCase;
using drev::test::FeedDesign;

// The unit index these tests hand to waters and to the calculation: 2 here, 1 for Celsius. An
// index of 3 is refused with an exception.
constexpr std::int16_t kFahrenheit = 2;

// Each test builds its own case, so tests share nothing but the configuration loaded once for the
// suite. The waters' starting temperatures differ from one another, so a water that was rebuilt
// can be told from one that was left alone.
class CalcScalingForTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Static, so that the host still exists when the tests run, after this function has
        // returned.
        static test::RecordingHost host;
        drev::test::loadShippedConfiguration(host);
    }

    // The brackish case as a Fahrenheit project holds it: the blend at 77 °F (25 °C), the
    // adjusted feed and the concentrate with the 50 °F and 60 °F of an earlier state.
    static std::shared_ptr<cDREVProjItem> fahrenheitCase(const FeedDesign& design = brackishFeed()) {
        auto item = buildFeedCase(design);
        setFahrenheit(*item->WaterFed(), 77);
        setFahrenheit(*item->Fed_Adjusted(), 50);
        setFahrenheit(*item->Fed_Rejected(), 60);
        return item;
    }
    static void setFahrenheit(cWater& water, double value) {
        water.Temperature()->Unit_Index(kFahrenheit);
        water.Temperature()->Value(value);
    }

    // Starts as "no error"; the calculation writes its error number and text into it, so a success
    // must leave 0 and an empty text.
    struct Outcome {
        std::int32_t number = 0;
        std::string text;
    };
    // Passes the blend's own pH as target pH and zeros for the target index and the two leakages,
    // which is enough for the mode without chemicals. A dosing search needs its own target and
    // calls CalcScalingFor directly.
    static Outcome run(const std::shared_ptr<cDREVProjItem>& item, std::int32_t mode, float temperature,
                       std::int16_t unit = kFahrenheit) {
        Outcome o;
        double tol = 0.02;
        CalcScalingFor(item, mode, temperature, item->WaterFed()->pH(), 0, 0, 0, unit, o.number, o.text, 20, tol,
                       "Na", "Cl");
        return o;
    }

    static void expectTemperatures(cDREVProjItem& item, double fed, double adjusted, double concentrate,
                                   std::int16_t unit = kFahrenheit) {
        // °F → °C → °F comes back within rounding.
        EXPECT_NEAR(item.WaterFed()->Temperature()->Value(), fed, 1e-12);
        EXPECT_NEAR(item.Fed_Adjusted()->Temperature()->Value(), adjusted, 1e-12);
        EXPECT_NEAR(item.Fed_Rejected()->Temperature()->Value(), concentrate, 1e-12);
        // The unit is checked as well as the number: a water left in Celsius after the calculation
        // would otherwise be misread by the rest of the project.
        for (const auto& water : {item.WaterFed(), item.Fed_Adjusted(), item.Fed_Rejected()})
            EXPECT_EQ(water->Temperature()->Unit_Index(), unit);
    }
};

TEST_F(CalcScalingForTest, CalculatesInCelsiusAndReturnsTheTemperaturesInFahrenheit) {
    auto item = fahrenheitCase();
    const Outcome o = run(item, smNoChemicals, 86.0F);   // scaling at 30 °C
    ASSERT_EQ(o.number, 0) << o.text;
    EXPECT_EQ(o.text, "");
    // The adjusted feed and the concentrate were made at the scaling temperature.
    expectTemperatures(*item, 77, 86, 86);
    // The indices are those at 30 °C.
    std::int32_t number = 0;
    std::string text;
    auto adjusted = item->Fed_Adjusted();
    // A concentration factor of 1 gives the index of the adjusted feed itself. The next check
    // shows that the temperature matters here: reading 86 as Celsius would move the index by more
    // than 0.5, so a skipped conversion cannot pass unnoticed.
    EXPECT_NEAR(adjusted->Lsi(), scaling_steps::CalcLSIonWaterConc(*adjusted, 1, 30.0F, number, text), 1e-12);
    EXPECT_GT(std::fabs(adjusted->Lsi() - scaling_steps::CalcLSIonWaterConc(*adjusted, 1, 86.0F, number, text)), 0.5);
}

TEST_F(CalcScalingForTest, AnEarlyErrorLeavesTheWatersThatWereNotRebuiltUnchanged) {
    // Error 103 comes after the adjusted feed was made again from the blend; the
    // concentrate was not touched.
    FeedDesign design = brackishFeed();
    // A recovery of 1.2 would give the factor 1 / (1 − 1.2) = −5, so the calculation stops before
    // it makes a concentrate.
    design.recovery = 1.2;
    auto item = fahrenheitCase(design);
    Outcome o = run(item, smNoChemicals, 86.0F);
    EXPECT_EQ(o.number, 103);
    EXPECT_EQ(o.text, "Recovery value beyond 100%.");
    expectTemperatures(*item, 77, 86, 60);
    // Exact equality, unlike the tolerance above: a concentrate that was not rebuilt must keep its
    // very value, without the rounding of a trip through Celsius.
    EXPECT_EQ(item->Fed_Rejected()->Temperature()->Value(), 60);

    // A blend without calcium fails before the adjusted feed is made: both keep their own.
    item = fahrenheitCase();
    auto fed = item->WaterFed();
    // Only the blend loses its calcium. The failed lookup comes back as an error number in the
    // outcome, not as an exception, and the blend's 77 °F must still be restored.
    fed->Impurities()->Remove(fed->fdSoluteIndex("Ca"));
    o = run(item, smNoChemicals, 86.0F);
    EXPECT_EQ(o.number, err::SubscriptOutOfRange);
    expectTemperatures(*item, 77, 50, 60);
    EXPECT_EQ(item->Fed_Adjusted()->Temperature()->Value(), 50);
}

TEST_F(CalcScalingForTest, InCelsiusNothingIsConverted) {
    auto item = buildFeedCase(brackishFeed());
    // 12.25 differs from both the blend's 25 °C and the scaling temperature of 30 °C, so it shows
    // whether the concentrate was made again: the successful run replaces it with 30, the failing
    // one keeps it.
    item->Fed_Rejected()->Temperature()->Value(12.25);
    item->Fed_Rejected()->Temperature()->Unit_Index(1);
    FeedDesign design = brackishFeed();
    design.recovery = 1.2;
    auto failing = buildFeedCase(design);
    failing->Fed_Rejected()->Temperature()->Value(12.25);
    failing->Fed_Rejected()->Temperature()->Unit_Index(1);

    ASSERT_EQ(run(item, smNoChemicals, 30.0F, 1).number, 0);
    expectTemperatures(*item, 25, 30, 30, 1);
    EXPECT_EQ(run(failing, smNoChemicals, 30.0F, 1).number, 103);
    expectTemperatures(*failing, 25, 30, 12.25, 1);
}

TEST_F(CalcScalingForTest, AnUnknownTemperatureUnitChangesNothing) {
    auto item = fahrenheitCase();
    std::int32_t number = 0;
    std::string text;
    double tol = 0.02;
    // Unlike the errors of the calculation, a bad unit is thrown to the caller, and before any
    // water is touched.
    EXPECT_EQ(test::errorNumberOf([&] {
                  CalcScalingFor(item, smNoChemicals, 77.0F, 7.6, 0, 0, 0, 3, number, text, 20, tol, "Na", "Cl");
              }),
              err::InvalidArgument);
    expectTemperatures(*item, 77, 50, 60);
    // The mode without chemicals would have given the adjusted feed the blend's pH of 7.6.
    EXPECT_EQ(item->Fed_Adjusted()->pH(), 7.0);   // not calculated
}

TEST_F(CalcScalingForTest, ADosingSearchInFahrenheit) {
    auto item = fahrenheitCase();
    std::int32_t number = 0;
    std::string text;
    double tol = 0.01;
    CalcScalingFor(item, smDoseToLSI, 77.0F, 7.6, 0.5, 0, 0, kFahrenheit, number, text, 20, tol, "Na", "Cl");
    ASSERT_EQ(number, 0) << text;
    std::int32_t n = 0;
    EXPECT_NEAR(item->Fed_Rejected()->Lsi(), 0.5, 0.01);
    // The concentrate's index is computed again from the dosed feed at factor 4, from the recovery
    // of 75 %: 1 / (1 − 0.75). The temperature is 25 °C, since (77 − 32) / 1.8 = 25.
    EXPECT_NEAR(item->Fed_Rejected()->Lsi(), scaling_steps::CalcLSIonWaterConc(*item->Fed_Adjusted(), 4, 25.0F, n, text), 1e-6);
    expectTemperatures(*item, 77, 77, 77);
}

// ------------------------------------------------------------------ index rule

struct IndexRuleCase {
    double feedTDS;
    double concentrateTDS;
    bool langelier;
};

class IndexRule : public ::testing::TestWithParam<IndexRuleCase> {};

TEST_P(IndexRule, LangelierBelow10000MgPerLitreInBothWaters) {
    cDREVProjItem item;
    item.WaterFed()->TDS()->Value(GetParam().feedTDS);
    item.Fed_Rejected()->TDS()->Value(GetParam().concentrateTDS);
    // The two indices get different values, so the result of ConcentrateIndex tells which one it
    // read.
    item.Fed_Rejected()->Lsi(1.25);
    item.Fed_Rejected()->StiffDavis(-0.75);
    EXPECT_EQ(UsesLangelierIndex(item), GetParam().langelier);
    EXPECT_EQ(TargetIndexMode(item), GetParam().langelier ? smDoseToLSI : smDoseToSDSI);
    EXPECT_EQ(ConcentrateIndex(item), GetParam().langelier ? 1.25 : -0.75);
}

// 9999.99 in both waters still takes the Langelier index. 10000 in either one alone, feed or
// concentrate, is enough for Stiff Davis, so the limit itself belongs to Stiff Davis.
INSTANTIATE_TEST_SUITE_P(Breakpoints, IndexRule,
                         ::testing::Values(IndexRuleCase{2000, 8000, true}, IndexRuleCase{9999.99, 9999.99, true},
                                           IndexRuleCase{10000, 5000, false}, IndexRuleCase{2500, 10000, false},
                                           IndexRuleCase{35000, 63000, false}));

}  // namespace
}  // namespace drev::rules
