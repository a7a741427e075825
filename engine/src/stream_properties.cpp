// Physical properties of a stream: osmotic pressure, viscosities, diffusivity and the
// charge-balance correction. c in mg/L, M in g/mol, m = c / M in mmol/L, T in °C.
#include <algorithm>
#include <cmath>

#include "drev/base/checked.h"
#include "drev/engine/stream.h"
#include "stream_chemistry.h"

namespace drev::engine {
namespace {

using chemistry::KelvinOffset;
constexpr double MilligramsPerKilogram = 1.0e6;   // mg/L of water taken as mg/kg
// Osmotic coefficient: Debye-Hückel slope factors and the temperature line of the
// cation-anion interaction term, each used as the correlation gives it.
constexpr double DebyeHuckelFactor = 0.47;
constexpr double DebyeHuckelSlope = 1.535333333;
constexpr double InteractionSlope = 0.001676;     // per °C
constexpr double InteractionIntercept = 0.054623;
// π = M · T_K · φ · 1.206 · (1 + 7.2E-7 · TDS) / F, psi.
constexpr double OsmoticGasFactor = 1.206;        // psi per (mol/kg · K)
constexpr double OsmoticSalinityFactor = 0.00000072;  // per mg/L

// Kinematic viscosity of a salt solution at 25 °C, ν25 = (a x² + b x + c) · 1E-6 m²/s with
// x the dissolved solids in kg/L (capped at 250000 mg/L), and an Arrhenius temperature term.
constexpr double ViscositySolidsCap = 250000.0;   // mg/L
constexpr double ViscosityQuadratic = 2.66906;
constexpr double ViscosityLinear = 1.01784;
constexpr double ViscosityPureWater = 1.004;      // 1E-6 m²/s at 25 °C
constexpr double ViscosityActivation = 2187.0;    // K
constexpr double ReferenceTemperature = 298.15;   // K

}  // namespace

double Stream::osmotic_pressure() const {
    // Sums over the charged solutes: z²m, m, M·m (= c) and the cation and anion molalities
    // whose product is the pair sum Σ_cations Σ_anions m_c m_a.
    double sumZ2m = 0, sumM = 0, tds = 0, cations = 0, anions = 0;
    bool anyCharged = false;
    for (const engine::Solute& solute : solutes_) {
        const double m = chk::div(solute.Concentration, solute.Molecular_Weight(), "solute molar mass");
        const int z = solute.Ionic_Charge();
        if (z == 0) continue;
        anyCharged = true;
        sumZ2m += static_cast<double>(z * z) * m;
        sumM += m;
        tds += solute.Molecular_Weight() * m;
        if (z > 0) cations += m; else anions += m;
    }
    if (!anyCharged) return 0.0;

    const double waterFactor = chk::div(MilligramsPerKilogram, MilligramsPerKilogram - tds,
                                        "water fraction of the stream");
    const double ionicStrength = sumZ2m / 2000.0 * waterFactor;   // mol/kg
    const double molality = sumM / 1000.0 * waterFactor;          // mol/kg

    double phi = 1.0;
    if (ionicStrength > 0) {
        const double x = chk::sqrt(ionicStrength);
        const double sigma = chk::div(3.0, x * x * x, "osmotic coefficient") *
                             ((1.0 + x) - chk::div(1.0, 1.0 + x) - 2.0 * chk::ln(1.0 + x));
        const double pairs = cations * anions / 1.0e6 * waterFactor * waterFactor;
        const double interaction = InteractionSlope * temperature + InteractionIntercept;
        phi = 1.0 - DebyeHuckelFactor * DebyeHuckelSlope *
                        chk::div(chk::pow(ionicStrength, 1.5) * sigma - interaction * pairs,
                                 molality, "osmotic coefficient");
    }
    const double kelvin = temperature + KelvinOffset;
    return chk::finite(chk::div(molality * kelvin * phi * OsmoticGasFactor *
                                    (1.0 + OsmoticSalinityFactor * tds),
                                waterFactor, "osmotic pressure"),
                       "osmotic pressure");
}

double Stream::kinematic_viscosity() const {
    const double solids = std::min(chemistry::totalConcentration(solutes_), ViscositySolidsCap);
    const double x = solids / 1.0e6;
    const double nu25 = (ViscosityQuadratic * x * x + ViscosityLinear * x + ViscosityPureWater) * 1.0e-6;
    const double kelvin = temperature + KelvinOffset;
    return nu25 * chk::exp(-ViscosityActivation *
                           (1.0 / ReferenceTemperature - chk::div(1.0, kelvin, "absolute temperature")));
}

// Scales the cations by A / (2 Σe_cation) and the anions by A / (2 Σe_anion), A the sum of
// both: the form c / (1 ± r) with r = E / A, written so that a side without any charge
// (every counter-ion at 0) is left at 0 instead of dividing 0 by 0. Afterwards each side
// carries A / 2 milliequivalents per litre; a stream with ions of one sign only has them
// halved.
void Stream::correct_charge_imbalance() {
    double cationEq = 0, anionEq = 0;
    for (engine::Solute& solute : solutes_) {
        if (solute.Concentration < 0) solute.Concentration = 0;
        const double e = solute.Ionic_Charge() *
                         chk::div(solute.Concentration, solute.Molecular_Weight(), "solute molar mass");
        if (e > 0) cationEq += e; else anionEq -= e;
    }
    const double total = cationEq + anionEq;
    if (total == 0) return;
    for (engine::Solute& solute : solutes_) {
        const int z = solute.Ionic_Charge();
        if (z == 0 || solute.Concentration == 0) continue;
        const double sideEq = z > 0 ? cationEq : anionEq;
        solute.Concentration = chk::div(solute.Concentration, sideEq, "charge balance") * (total / 2.0);
    }
}

double Stream::Viscosity() const {
    const double t = temperature;
    if (t >= 20.0) {
        return 0.001002 * chk::pow(10.0, chk::div(1.3272 * (20.0 - t) - 0.001053 * (t - 20.0) * (t - 20.0),
                                                  t + 105.0, "water viscosity"));
    }
    const double denominator = 998.333 + 8.1855 * (t - 20.0) + 0.00585 * (t - 20.0) * (t - 20.0);
    return chk::pow(10.0, chk::div(1301.0, denominator, "water viscosity") - 3.30233) / 10.0;
}

// Stokes-Einstein scaling of 1.5E-9 m²/s at 298 K and 0.0008904 Pa·s. When a step cannot
// give a finite number the result is 0; no caller in the engine depends on it.
double Stream::diffusivity() const {
    try {
        const double kelvin = temperature + KelvinOffset;
        return chk::div(kelvin * 1.5e-9 / 298.0 * 0.0008904, Viscosity(), "diffusivity");
    } catch (const Error&) {
        return 0.0;
    }
}

}  // namespace drev::engine
