// Stiff & Davis stability index: the calcium carbonate scaling index of waters of high
// ionic strength, S&DSI = pH − pCa − pAlk − K(I, T).
// Source: the index is that of Stiff & Davis (1952); the pieces of K(I, T) are an
// empirical fit, source unknown (I in mol/kg, T in °C; see chemistry.h).
#include <memory>

#include "chemistry/chemistry.h"
#include "chemistry/water_chemistry.h"
#include "drev/base/checked.h"
#include "drev/base/error.h"
#include "drev/base/number_text.h"
#include "drev/model/collections.h"
#include "drev/model/qty.h"
#include "drev/model/water.h"

namespace drev::model {

namespace chemistry {

namespace {

// Each breakpoint belongs to the range above it.
constexpr double kMiddleRangeFrom = 0.5;   // mol/kg
constexpr double kLinearRangeFrom = 1.1;   // mol/kg

double logStrength(double ionicStrength) {
    if (!(ionicStrength > 0.0))
        raise(err::InvalidArgument,
              "The Stiff & Davis index cannot be computed for an ionic strength of 0 or less (the water's is " +
                  WriteNumberShown(ionicStrength, 1, 4) + " mol/kg).",
              "CalStiffDavis");
    return chk::log10(ionicStrength, "ionic strength");
}

}  // namespace

double stiffDavisK(double ionicStrength, double celsius) {
    if (ionicStrength < kMiddleRangeFrom) return 0.925 * logStrength(ionicStrength) + 3.9075 - 0.0192 * celsius;
    if (ionicStrength < kLinearRangeFrom) return 0.7788 * logStrength(ionicStrength) + 3.88 - 0.0188 * celsius;
    return 0.0495 * ionicStrength + 3.9207 - 0.0179 * celsius;
}

double stiffDavisIndex(double pH, double calcium, double bicarbonate, double ionicStrength, double celsius) {
    const double pCa = 5.0 - chk::log10(2.5 * calcium, "calcium of the Stiff & Davis index");
    const double pAlk = 4.69897 - chk::log10(0.82 * bicarbonate, "bicarbonate of the Stiff & Davis index");
    return chk::finite(pH - pCa - pAlk - stiffDavisK(ionicStrength, celsius), "Stiff & Davis index");
}

}  // namespace chemistry

double WaterChemistry::stiffDavis(cWater& water, double celsius, double pH) {
    const double I = water.IonStrength();
    // The plain concentrations [mg/L], not the balanced ones.
    const double calcium = foundSpecies(water, "Ca")->Concentration()->Value();
    const double bicarbonate = foundSpecies(water, "HCO3")->Concentration()->Value();
    if (calcium <= 0.0 || bicarbonate <= 0.0) return 0.0;
    return chemistry::stiffDavisIndex(pH, calcium, bicarbonate, I, celsius);
}

}  // namespace drev::model
