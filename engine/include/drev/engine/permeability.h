#pragma once
/// Water permeability of a spiral-wound element.
///
/// The membrane's nominal A value is corrected for
///  - compaction: a linear loss of permeability with trans-membrane pressure q,
///      A(q) = A + s·q/1440, held at its flux maximum beyond P* = −1440·A/(2s);
///  - a pressure-dependent resistance in series, R(q) [psi·ft²·min/gal];
///  - the osmotic pressure π of the feed (a logistic factor with its midpoint near 900 psi);
///  - the pressure loss along the permeate leaf, as a fin efficiency tanh(r)/r.
/// The temperature factor is an Arrhenius form exp(K·(1/298.15 − 1/T)) with K chosen by
/// whether T lies above 25 °C.
///
/// Units: A values in gpm/(ft²·psi) (×1440 = gfd/psi), pressures in psi, temperatures in °C,
/// leaf length in the unit of the element construction.
///
/// Sources: the temperature factor is the Arrhenius form; tanh(r)/r is the efficiency of a
/// fin (here the permeate leaf) of the textbook heat-transfer form. Every coefficient below
/// (compaction rows, temperature slopes, series resistance, osmotic factor, leaf factor)
/// is an empirical fit, source unknown; range of validity not stated by the source (the
/// model takes the osmotic pressure up to OsmoticLimit, 2000 psi).

namespace drev::engine {

namespace permeability_constants {
/// Polysulfone solids content (%) above which a membrane uses the "high" coefficient row.
inline constexpr double HighSolidsThreshold = 15.0;
/// One row of the compaction and permeate-channel coefficients.
struct SolidsRow {
    double slopeOffset;        // s0, gfd/psi per psi
    double slopeFactor;        // s1, per psi
    double resistanceOffset;   // f0, permeate-channel resistance at q = 0
    double resistanceFactor;   // f1, per psi
};
inline constexpr SolidsRow HighSolids{0.0000277, 0.000772, 25.99, 0.075};
inline constexpr SolidsRow LowSolids{0.0000114, 0.00042535, 97.17, 0.0425};

inline constexpr double ReferenceTemperature = 25.0;       // °C
inline constexpr double ReferenceTemperatureK = 298.15;    // K
inline constexpr double SlopeTemperatureHigh = 0.00503;    // per °C above 25 °C
inline constexpr double SlopeTemperatureLow = 0.01611;     // per °C at or below 25 °C

/// Series resistance R(q) = 1/0.016944 + 0.0035455·q² up to 800 psi, constant beyond.
inline constexpr double SeriesResistanceBase = 1.0 / 0.016944;   // psi·ft²·min/gal
inline constexpr double SeriesResistanceQuadratic = 0.0035455;   // per psi²
inline constexpr double SeriesResistanceKneePressure = 800.0;    // psi
inline constexpr double SeriesResistanceAboveKnee = 2269.12;     // = 0.0035455·800²

/// Osmotic factor (0.9 / (1 − e^−6 + e^((π − 900)/150)) + 0.1).
inline constexpr double OsmoticMidpoint = 900.0;   // psi
inline constexpr double OsmoticWidth = 150.0;      // psi
inline constexpr double OsmoticSpan = 0.9;
inline constexpr double OsmoticFloor = 0.1;
inline constexpr double OsmoticLimit = 2000.0;     // psi: at or above it the permeability is the floor
/// The smallest permeability the model returns, gpm/(ft²·psi).
inline constexpr double MinimumPermeability = 0.00000001;
/// Leaf factor: r² = Leaf_Length² · f(q) · 82.81 · Z.
inline constexpr double LeafFactor = 82.81;
}  // namespace permeability_constants

/// What the permeability model reads of the membrane and the element construction.
struct PermeabilityData {
    double A_value = 0;                    // gpm/(ft²·psi)
    double PercentPolysulfoneSolids = 0;   // %
    double Leaf_Length = 0;                // element construction's leaf length
};

/// Permeability after compaction, A_q (gpm/(ft²·psi)), at trans-membrane pressure q (psi)
/// and temperature (°C): A + s·q/1440 up to the pressure of maximum flux P*, beyond it
/// the value that keeps A_q·q at that maximum.
double compaction_permeability(double A_value, double percentPolysulfoneSolids,
                               double temperature, double q);

/// Series resistance R(q) of the membrane support, psi·ft²·min/gal.
double series_resistance(double q);

/// Resistance of the permeate leaf at trans-membrane pressure q (psi): f0 + f1·q.
double permeate_channel_resistance(double percentPolysulfoneSolids, double q);

/// Water permeability in gpm/(ft²·psi) at the feed osmotic pressure pi (psi), the
/// trans-membrane pressure q (psi) and the working feed temperature (°C).
/// Raises error 11 for an A value of 0 and for a leaf length of 0 (tanh r / r at r = 0).
/// A nominal A value whose resistance 1/A is below the series resistance R(q) has no
/// finite intrinsic permeability: the intrinsic resistance 1/A − R is then taken as 0.
double effective_permeability(const PermeabilityData& data, double temperature, double pi,
                              double q);

/// Temperature factor of the A value (or of the B values, with their coefficients):
/// exp(K·(1/298.15 − 1/(T + 273.15))), K = coefficientHigh when T > 25 °C, else coefficientLow.
double permeability_temperature_factor(double coefficientLow, double coefficientHigh,
                                       double temperature);

}  // namespace drev::engine
