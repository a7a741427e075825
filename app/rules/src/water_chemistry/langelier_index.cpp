// Langelier saturation index of a water and of its concentrate at a concentration factor.
// Source: the index of Langelier (1936); the temperature and TDS terms of pK2 − pKs are an
// empirical fit, source unknown (scaling_steps.h gives them with their units).
#include <cmath>

#include "drev/base/checked.h"
#include "drev/base/constants.h"
#include "drev/rules/water_chemistry/feed_chemistry.h"
#include "drev/rules/water_chemistry/feed_scaling.h"
#include "drev/rules/water_chemistry/scaling_steps.h"
#include "drev/rules/water_chemistry/feed_solutes.h"

namespace drev::rules::scaling_steps {

namespace {

constexpr const char* kLangelierSource = "CalcLSIonWaterConc";

// mg/L of calcium and of bicarbonate per mol/L, as the pCa and pAlk terms take them.
constexpr double kCalciumMgPerMol = molar_mass::rounded::Calcium * unit_factor::MilligramsPerGram;
constexpr double kBicarbonateMgPerMol = molar_mass::rounded::Bicarbonate * unit_factor::MilligramsPerGram;
// Above this concentration factor the concentrate's pH is raised by log10 CF.
constexpr double kPHRaisedAboveFactor = 1.01;

}  // namespace

double LsiTemperatureTerm(float T) {
    const double F = static_cast<double>(T) * unit_factor::FahrenheitPerCelsius + unit_factor::FahrenheitAtZeroCelsius;
    double K = 0.0;
    if (F <= 95.0)
        K = 2.75 - 0.0925 * (0.17 * (F - 40.0) - (F * F - 1600.0) / 4000.0);
    else if (F <= 155.0)
        K = 2.07 - 0.0925 * (0.153 * (F - 95.0) - 4.55 * (F * F - 9025.0) / 20000.0);
    else
        K = 1.556 - 0.0925 * (0.16 * (F - 155.0) - (F * F - 24025.0) / 4000.0);
    return chk::finite(K, "temperature term of the Langelier index");
}

double LangelierIndex(double TDS, double K, double Ca, double HCO3, double pH) {
    double C = 0.0;
    if (TDS <= 10.0)
        C = K - 0.22;
    else if (TDS < 55.0)
        C = K - 0.272 + 0.05 * chk::log10(TDS, "TDS of the Langelier index");
    else if (TDS < 1720.0)
        C = K - 0.374 + 0.108 * chk::log10(TDS, "TDS of the Langelier index");
    else
        C = K - 0.183 + 0.05 * chk::log10(TDS, "TDS of the Langelier index");
    const double pCa = -chk::log10(Ca / kCalciumMgPerMol, "calcium of the Langelier index");
    const double pAlk = -chk::log10(HCO3 / kBicarbonateMgPerMol, "bicarbonate of the Langelier index");
    return chk::finite(pH - (C + pCa + pAlk), "Langelier index");
}

double CalcLSIonWaterConc(model::cWater& water, double CF, float T, std::int32_t& ErrNum, std::string& ErrText) {
    chk::finite(CF, "concentration factor of the Langelier index");
    double pH = water.pH();
    if (CF > kPHRaisedAboveFactor) pH += chk::log10(CF, "concentration factor of the Langelier index");
    const double TDS = chk::finite(water.TDS()->Value() * CF, "TDS of the Langelier index");
    const double HCO3 = chk::finite(feed_detail::concentrationOf(water, "HCO3", kLangelierSource) * CF,
                                    "bicarbonate of the Langelier index");
    if (HCO3 < 0.0) {
        ErrNum = scaling_errors::NoBicarbonate;
        ErrText = scaling_errors::NegativeBicarbonateText;
        return 0.0;
    }
    if (HCO3 == 0.0) {
        ErrNum = scaling_errors::NoBicarbonate;
        ErrText = scaling_errors::NoBicarbonateText;
        return 0.0;
    }
    double Ca = chk::finite(feed_detail::concentrationOf(water, "Ca", kLangelierSource) * CF, "calcium of the Langelier index");
    if (Ca <= g_MinCaConc) Ca = g_MinCaConc;
    return LangelierIndex(TDS, LsiTemperatureTerm(T), Ca, HCO3, pH);
}

}  // namespace drev::rules::scaling_steps
