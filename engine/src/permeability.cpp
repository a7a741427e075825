/*
 * Computes a membrane's water permeability under pressure, temperature and osmotic load, and the
 * temperature factor CalculateDms uses for B values. In effective_permeability the compacted
 * permeability is split into an intrinsic resistance and a remainder; the osmotic factor acts on
 * the intrinsic part alone, and the permeate-leaf efficiency scales the result. The functions keep
 * no state between calls.
 */
#include "drev/engine/permeability.h"

#include <cmath>

#include "drev/base/checked.h"
#include "drev/base/constants.h"

namespace drev::engine {

namespace c = permeability_constants;

namespace {

const c::SolidsRow& solidsRow(double percentPolysulfoneSolids) {
    // A value exactly at the threshold takes the low-solids row. Compaction and channel resistance
    // both choose through here, so they use the same row.
    return percentPolysulfoneSolids > c::HighSolidsThreshold ? c::HighSolids : c::LowSolids;
}

}  // namespace

double series_resistance(double q) {
    // Resistance grows with the square of q up to and including the knee, then stays constant.
    if (q <= c::SeriesResistanceKneePressure)
        return c::SeriesResistanceBase + c::SeriesResistanceQuadratic * q * q;
    return c::SeriesResistanceBase + c::SeriesResistanceAboveKnee;
}

double compaction_permeability(double A_value, double percentPolysulfoneSolids,
                               double temperature, double q) {
    const double A_day = A_value * unit_factor::MinutesPerDay;   // gfd/psi
    const c::SolidsRow& row = solidsRow(percentPolysulfoneSolids);
    // Compaction slope, never positive: permeability does not rise with pressure; then
    // its temperature dependence.
    double s = row.slopeOffset - A_day * row.slopeFactor;
    if (s > 0) s = 0;
    const double dT = temperature - c::ReferenceTemperature;
    s *= temperature > c::ReferenceTemperature ? dT * c::SlopeTemperatureHigh + 1
                                                : dT * c::SlopeTemperatureLow + 1;
    // Without a slope there is no pressure of maximum flux, and the division below would be by
    // zero.
    if (s == 0) return A_value;
    // Flux q · (s · q + A_day) peaks at −A_day / (2s). With A_day = 20 and s = −0.01 that is 1000.
    const double P_star = -chk::div(A_day, 2 * s, "pressure of maximum flux");
    if (P_star > q) return (s * q + A_day) / unit_factor::MinutesPerDay;
    // Past the peak the flux is held at its maximum, so permeability falls as 1/q. In the same
    // example the flux stays at 10000 per day, which at q = 2000 gives 5 per day before the
    // conversion to minutes.
    return chk::div(P_star * (s * P_star + A_day), unit_factor::MinutesPerDay * q,
                    "permeability beyond the pressure of maximum flux");
}

double permeate_channel_resistance(double percentPolysulfoneSolids, double q) {
    const c::SolidsRow& row = solidsRow(percentPolysulfoneSolids);
    return row.resistanceOffset + row.resistanceFactor * q;
}

double effective_permeability(const PermeabilityData& data, double temperature, double pi,
                              double q) {
    const double A = data.A_value;
    // 1.–3. Compaction.
    const double A_q =
        compaction_permeability(A, data.PercentPolysulfoneSolids, temperature, q);
    // 4. Intrinsic resistance 1/A_m = 1/A − R(q). A membrane whose nominal resistance is
    //    below the series resistance has no finite intrinsic resistance left: it is 0, not
    //    negative (a negative one would make the osmotic factor raise the permeability).
    double intrinsicResistance =
        chk::div(1.0, A, "membrane A value") - series_resistance(q);
    if (intrinsicResistance < 0) intrinsicResistance = 0;
    // 5. X = 1/A_q − 1/A_m.
    const double X = chk::div(1.0, A_q, "pressure-corrected permeability") - intrinsicResistance;
    // 6. Osmotic factor and the permeate-leaf efficiency.
    if (pi >= c::OsmoticLimit) return c::MinimumPermeability;
    const double osmoticFactor =
        c::OsmoticSpan / (1 - std::exp(-6.0) +
                          chk::exp((pi - c::OsmoticMidpoint) / c::OsmoticWidth, "osmotic factor")) +
        c::OsmoticFloor;
    // Z = 1 / (1/Y + X) with 1/Y = (1/A_m) / osmotic factor.
    const double Z = chk::div(1.0, intrinsicResistance / osmoticFactor + X,
                              "permeability with osmotic factor");
    // The negated comparison also catches a NaN, which Z <= minimum would let through.
    if (!(Z > c::MinimumPermeability)) return c::MinimumPermeability;
    const double f = permeate_channel_resistance(data.PercentPolysulfoneSolids, q);
    const double w = data.Leaf_Length * f * data.Leaf_Length * c::LeafFactor * Z;
    const double r = chk::sqrt(w, "permeate leaf factor");
    // tanh(r)/r nears 1 for small r and falls as the leaf lengthens; at r = 1 about 76% of Z
    // remains.
    return chk::div(std::tanh(r), r, "permeate leaf efficiency (leaf length 0)") * Z;
}

double permeability_temperature_factor(double coefficientLow, double coefficientHigh,
                                       double temperature) {
    // The reference temperature itself takes the low coefficient. Passing the same coefficient
    // twice, as CalculateDms does for boron, removes the split.
    const double K = temperature > c::ReferenceTemperature ? coefficientHigh : coefficientLow;
    return chk::exp(K * (1.0 / c::ReferenceTemperatureK -
                         chk::div(1.0, temperature + unit_factor::KelvinOffset, "absolute temperature")),
                    "temperature factor");
}

}  // namespace drev::engine
