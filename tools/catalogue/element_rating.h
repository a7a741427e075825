#pragma once
// The nominal rating of one element product, as DREV predicts it: one new element
// (fouling factor 1) in one vessel of one stage, fed at its family's standard test
// conditions (the test solute at its concentration, 25 C, pH 7.5, the test pressure at the
// inlet, no permeate back pressure) with the feed flow that gives the test recovery.
// The element and its membrane come from the configuration document as the element
// assignment leaves them (area in m2, lengths in m, A and B in the engine's units) and as
// the runtime bridge writes them into the engine's system document.
#include <string>

#include "drev/base/xml.h"

namespace drev::refdata {

// A product's test conditions and nominal figures, from its row of the product table.
struct NominalRating {
    std::string product;
    std::string membrane;        // membrane type code
    std::string solute;          // "NaCl" or "MgSO4"
    double concentration = 0;    // mg/l of the test solute
    double pressure = 0;         // psig at the element inlet
    double recovery = 0;         // fraction of the feed that permeates
    double permeateFlow = 0;     // gpd
    double rejection = 0;        // percent of the test solute, on the feed concentration
};

NominalRating nominalRating(const xml::Document& config, const std::string& product);

// How closely the catalogue's A and B values reproduce each membrane's nominal rating, on
// the first product that uses the membrane: permeate flow (relative) and rejection
// (percentage points). The calibration tool fits to them and keeps values that meet them.
inline constexpr double kCalibrationFlowTolerance = 1e-6;
inline constexpr double kCalibrationRejectionTolerance = 1e-5;

// A membrane's A value and B values other than configured, for fitting them.
struct MembraneAdjustment {
    double aValue = 0;    // gpm/ft2/psig; 0 keeps the configured value
    double bFactor = 1;   // multiplies every configured B value
};

struct ElementPerformance {
    double permeateFlow = 0;   // gpd
    double rejection = 0;      // percent, 100 x (1 - permeate / feed concentration of the test ions)
    double feedFlow = 0;       // gpm
    double recovery = 0;       // permeate over feed flow
};

// The configured A value of a membrane, gpm/ft2/psig.
double configuredAValue(const xml::Document& config, const std::string& membrane);

// Runs the engine on the element at its test conditions. The feed flow starts at the
// nominal permeate flow over the test recovery and is set again to the calculated permeate
// flow over the test recovery until it changes by less than 1e-6 (relative), at most 30
// times; the last run gives the result. Engine errors reach the caller.
ElementPerformance rateElement(const xml::Document& config, const NominalRating& rating,
                               const MembraneAdjustment& adjustment = {});

}  // namespace drev::refdata
