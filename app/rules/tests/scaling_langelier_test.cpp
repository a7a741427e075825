// Langelier saturation index of a water and of its concentrate.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "drev/rules/water_chemistry/feed_scaling.h"
#include "drev/rules/water_chemistry/scaling_steps.h"
#include "drev/model/model.h"
#include "drev/test/errors.h"

namespace drev::rules {
namespace {

using namespace drev::model;

// The worked water: pH 7.5, TDS 500 mg/L, Ca 100 mg/L, HCO3 200 mg/L.
std::shared_ptr<cWater> workedWater(double calcium = 100, double bicarbonate = 200) {
    auto water = std::make_shared<cWater>();
    for (auto [name, value] : {std::pair{"Na", 50.0}, {"Ca", calcium}, {"HCO3", bicarbonate}}) {
        auto solute = std::make_shared<cSolute>();
        solute->Component()->Short_Name(name);
        solute->Concentration()->Value(value);
        water->Impurities()->Add(solute);
    }
    water->pH(7.5);
    water->TDS()->Value(500);
    return water;
}

double lsiOf(const std::shared_ptr<cWater>& water, double CF, float T = 25.0F) {
    std::int32_t number = 0;
    std::string text;
    const double lsi = cDREVFeed().CalcLSIonWaterConc(water, CF, T, number, text);
    EXPECT_EQ(number, 0) << text;
    return lsi;
}

// Reference values worked by hand from the index's formulas (K = 2.26828 at 25 °C).
TEST(LangelierIndex, WorkedWaterAndItsConcentrate) {
    auto water = workedWater();
    EXPECT_NEAR(scaling_steps::LsiTemperatureTerm(25.0F), 2.26828, 5e-6);
    EXPECT_NEAR(lsiOf(water, 1), 0.22787, 5e-6);
    // CF 4: pH 7.5 + log10 4, TDS 2000, Ca 400, HCO3 800
    EXPECT_NEAR(lsiOf(water, 4), 1.96949, 5e-6);
    // CF 1.005: concentrations up by 0.5 %, the pH stays
    EXPECT_NEAR(lsiOf(water, 1.005), 0.23197, 5e-6);
    // the water itself is not changed
    EXPECT_EQ(water->pH(), 7.5);
    EXPECT_EQ(water->TDS()->Value(), 500);
    EXPECT_EQ(water->Impurities()->Item(2)->Concentration()->Value(), 100);
}

TEST(LangelierIndex, CalciumOfZeroIsTakenAtItsFloor) {
    // pCa = −log10(1e-7 / 40000) = 11.602
    EXPECT_NEAR(lsiOf(workedWater(0), 1), -8.77213, 5e-6);
    EXPECT_NEAR(lsiOf(workedWater(-5), 1), -8.77213, 5e-6);
}

struct TdsRange {
    double tds;
    double constant;   // C − K of the pH of saturation
};

// With Ca = 40000 and HCO3 = 61000 mg/L, pCa = pAlk = 0 and LSI = pH − C.
TEST(LangelierIndex, TdsBreakpointsBelongToTheRangeAbove) {
    const double K = 2.0;
    for (const TdsRange& r : {TdsRange{5, -0.22}, TdsRange{10, -0.22},
                              TdsRange{10.001, -0.272 + 0.05 * std::log10(10.001)},
                              TdsRange{54.999, -0.272 + 0.05 * std::log10(54.999)},
                              TdsRange{55, -0.374 + 0.108 * std::log10(55.0)},
                              TdsRange{1719.99, -0.374 + 0.108 * std::log10(1719.99)},
                              TdsRange{1720, -0.183 + 0.05 * std::log10(1720.0)},
                              TdsRange{35000, -0.183 + 0.05 * std::log10(35000.0)}}) {
        EXPECT_NEAR(scaling_steps::LangelierIndex(r.tds, K, 40000, 61000, 7.0), 7.0 - (K + r.constant), 1e-12)
            << "TDS " << r.tds;
    }
}

struct TemperaturePiece {
    float celsius;
    double K;   // by hand from the piece that holds F = 1.8 T + 32
};

TEST(LangelierIndex, TemperatureTermByPiece) {
    for (const TemperaturePiece& p : {TemperaturePiece{25.0F, 2.268283},
                                      TemperaturePiece{35.0F, 2.056828},   // F = 95: the lower piece
                                      TemperaturePiece{35.1F, 2.068173},   // the middle piece, 2.07 at its start
                                      TemperaturePiece{60.0F, 1.655675},
                                      TemperaturePiece{70.0F, 1.533314}}) {   // F = 158: the upper piece
        EXPECT_NEAR(scaling_steps::LsiTemperatureTerm(p.celsius), p.K, 2e-6) << p.celsius << " °C";
    }
}

TEST(LangelierIndex, MissingOrNegativeBicarbonateIsError102) {
    for (auto [bicarbonate, text] : {std::pair{0.0, "No Bicarbonate"}, {-1.0, "Negative Bicarbonate"}}) {
        auto water = workedWater(100, bicarbonate);
        std::int32_t number = 0;
        std::string message;
        EXPECT_EQ(cDREVFeed().CalcLSIonWaterConc(water, 4, 25.0F, number, message), 0.0);
        EXPECT_EQ(number, 102);
        EXPECT_EQ(message, text);
    }
}

TEST(LangelierIndex, ErrorOutputsAreNeverCleared) {
    std::int32_t number = 7;
    std::string message = "earlier";
    EXPECT_NEAR(cDREVFeed().CalcLSIonWaterConc(workedWater(), 1, 25.0F, number, message), 0.22787, 5e-6);
    EXPECT_EQ(number, 7);
    EXPECT_EQ(message, "earlier");
}

TEST(LangelierIndex, AWaterWithoutBicarbonateOrCalciumSoluteFails) {
    auto water = std::make_shared<cWater>();
    water->Impurities()->Solute()->Component()->Short_Name("Ca");
    water->Impurities()->Add(water->Impurities()->Solute());
    std::int32_t number = 0;
    std::string message;
    EXPECT_EQ(test::errorNumberOf([&] { cDREVFeed().CalcLSIonWaterConc(water, 1, 25.0F, number, message); }),
              err::SubscriptOutOfRange);
    EXPECT_EQ(number, 0);
}

}  // namespace
}  // namespace drev::rules
