// Dissociation constants of boric and carbonic acid as functions of temperature and
// salt content, and the share of each carbonate species at a pH.
//
// Sources, units and validity of the coefficients (each function below says which of its
// terms come from where):
//  - pKaBoricAcid: the temperature terms of pKb are the fit of Mesmer, Baes & Sweeton
//    (1972, "Acidity measurements at elevated temperatures. VI. Boric acid equilibria",
//    Inorg. Chem. 11, 537) for B(OH)3 + OH⁻ ⇌ B(OH)4⁻ (T in K); the ionic-strength terms,
//    the pKw fit, the dielectric-constant fit and the activity term are an empirical fit,
//    source unknown. The whole is taken as valid at 0–50 °C up to seawater strength (the
//    program's range; no source states it).
//  - carbonicSalinity: the density polynomial is an empirical fit, source unknown
//    (°C and mg/L of sodium chloride; range of validity not stated by the source).
//  - pK1Carbonic, pK2Carbonic: the 1/T and T terms are those of Harned & Davis (1943,
//    J. Am. Chem. Soc. 65, 2030; pK1 = 3404.71/T − 14.8435 + 0.032786 T) and Harned &
//    Scholes (1941, J. Am. Chem. Soc. 63, 1706; pK2 = 2902.39/T − 6.4980 + 0.02379 T),
//    both measured at 0–50 °C in pure water. The constants here differ from theirs
//    (−14.809 for −14.8435, −6.416 for −6.4980: 0.035 and 0.082 higher at every
//    temperature), and the salinity and seawater terms are an empirical fit, source unknown
//    (salinity in g/kg; range of validity not stated by the source).
//  - carbonateFraction: the mass-action law of the two dissociations (no fitted numbers).
// Units: temperatures in °C (T) or K (TK), salinity in g/kg, ionic strength in mol/L.

#include "chemistry/chemistry.h"
#include "drev/base/checked.h"
#include "drev/base/constants.h"

namespace drev::model::chemistry {

double chargeSum(std::span<const Ion> ions) {
    double sum = 0.0;
    for (const Ion& ion : ions) {
        const int chargeSquared = ion.charge * ion.charge;
        sum += chk::div(double(chargeSquared) * ion.concentration, ion.molarMass,
                        "charge sum over the molar mass");
    }
    return chk::finite(sum, "charge sum");
}

// pKa = pKw − pKb + D(I). pKb: Mesmer, Baes & Sweeton (1972) in T [K]
// (1573.21, 28.6059, 0.012078, 13.2258); its ionic-strength terms (0.325, 0.00033,
// 0.0912) source unknown. pKw (4217.08…, 4.38394…, 0.0142187…): empirical fit, source
// unknown (14.00 at 25 °C). Dielectric constant of water (87.73, 0.3983, 0.0008424, T in
// °C): empirical fit, source unknown. D(I): the extended Debye–Hückel form
// −2A√I / (1 + B·a·√I) with A ∝ (εT)^−1.5 (3628000) and B·a ∝ (εT)^−0.5 (181.08), plus
// linear and I^1.5 terms (0.266, 0.00052, 0.035, 0.000488): coefficients an empirical
// fit, source unknown.
double pKaBoricAcid(double celsius, double chargeSum) {
    const double T = celsius;
    const double TK = T + unit_factor::KelvinOffset;
    const double I = chargeSum / 2000.0;  // ionic strength [mol/L]
    const double sqrtI = chk::sqrt(I, "ionic strength of the boric-acid fit");
    const double I15 = chk::pow(I, 1.5, "ionic strength of the boric-acid fit");
    const double log10TK = chk::log10(TK, "absolute temperature");

    const double pKb = chk::div(1573.21, TK) + 28.6059 + 0.012078 * TK - 13.2258 * log10TK +
                       (0.325 - 0.00033 * TK) * I - 0.0912 * I15;
    const double pKw = chk::div(4217.08490359625, TK) - 4.38394037567627 + 0.0142187353625138 * TK;
    // Dielectric constant of water and the Debye–Hückel activity correction.
    const double epsilon = 87.73 - 0.3983 * T + 0.0008424 * T * T;
    const double epsilonTK = epsilon * TK;
    const double activity =
        chk::div(chk::div(-3628000.0 * sqrtI, chk::pow(epsilonTK, 1.5, "dielectric term")),
                 1.0 + chk::div(181.08 * sqrtI, chk::pow(epsilonTK, 0.5, "dielectric term"))) +
        (0.266 + 0.00052 * T) * I - (0.035 + 0.000488 * T) * I15;
    return chk::finite(pKw - pKb + activity, "pKa of boric acid");
}

// The nine density coefficients (kg/L, T in °C, X in mg/L): empirical fit, source
// unknown; 0.001 turns mg/L into g/L.
double carbonicSalinity(double celsius, double chargeSum) {
    const double T = celsius;
    const double X = molar_mass::HalfSodiumChloride * chargeSum;  // sodium chloride equivalent [mg/L]
    const double density =
        1.00005143702176 - 7.37300817291169e-06 * T - 2.8158767373654e-06 * T * T +
        (7.92342954016285e-07 - 2.84895225565125e-09 * T + 2.84159531718951e-11 * T * T) * X +
        (-4.47519211620818e-13 + 3.87353879770305e-15 * T - 3.57340640226748e-17 * T * T) * X * X;
    return chk::div(0.001 * X, density, "salinity over the density");
}

namespace {
// Salinity above which the seawater terms of the carbonic-acid fits apply [g/kg].
constexpr double kSeawaterSalinity = 34.99;
}  // namespace

// 3404.71/T and 0.032786 T: Harned & Davis (1943); −14.809 (theirs −14.8435), the cube
// root of the salinity (0.15747) and the seawater terms above 34.99 g/kg (9.14286e-05,
// 0.0013143, 9.5e-05, 0.00355, 0.014; about 35 g/kg and 25 °C): empirical fit, source
// unknown.
double pK1Carbonic(double celsius, double salinity) {
    const double T = celsius;
    const double S = salinity;
    // 273.16 K, the triple point of water, not the 273.15 of KelvinOffset: the carbonic-acid
    // constants of a water have always been evaluated so here (the engine's streams take
    // 273.15), and the stored results rest on it; between 0 and 50 °C the difference moves
    // pK1 and pK2 by less than 3e-4.
    const double TK = T + 273.16;
    double pK1 = chk::div(3404.71, TK, "absolute temperature") + 0.032786 * TK - 14.809 -
                 0.15747 * chk::pow(S, 1.0 / 3.0, "cube root of the salinity");
    if (S > kSeawaterSalinity)
        pK1 += 9.14286e-05 * (S - 35) * (S - 35) + 0.0013143 * (S - 35) -
               9.5e-05 * (T - 25) * (T - 25) - 0.00355 * (T - 25) - 0.014;
    return chk::finite(pK1, "pK1 of carbonic acid");
}

// 2902.39/T and 0.02379 T: Harned & Scholes (1941); −6.416 (theirs −6.4980), the salinity
// terms (0.38533, 0.000193433, 0.05121) and the seawater terms above 34.99 g/kg
// (0.000102283, 4e-08, 0.0085829, 0.00018381, 6e-05, 0.0012): empirical fit, source
// unknown.
double pK2Carbonic(double celsius, double salinity) {
    const double T = celsius;
    const double S = salinity;
    const double TK = T + 273.16;   // the triple point, as in pK1Carbonic
    double pK2 = chk::div(2902.39, TK, "absolute temperature") + 0.02379 * TK - 6.416 -
                 0.38533 * chk::pow(S, 1.0 / 3.0, "cube root of the salinity") -
                 0.000193433 * S * TK + 0.05121 * S;
    if (S > kSeawaterSalinity)
        pK2 += (0.000102283 + 4e-08 * (T - 25)) * (S - 35) * (S - 35) +
               (0.0085829 + 0.00018381 * (T - 25)) * (S - 35) - 6e-05 * (T - 25) * (T - 25) -
               0.0012 * (T - 25);
    return chk::finite(pK2, "pK2 of carbonic acid");
}

double constantFromPK(double pK) { return chk::pow(10.0, -pK, "dissociation constant"); }

double carbonateFraction(int species, double pH, double K1, double K2) {
    const double h = chk::pow(10.0, -pH, "hydrogen ion");
    const double D = h * h + h * K1 + K1 * K2;
    switch (species) {
        case int(CarbonateSpecies::Carbonate): return chk::div(K1 * K2, D, "carbonate fraction");
        case int(CarbonateSpecies::Bicarbonate): return chk::div(h * K1, D, "bicarbonate fraction");
        case int(CarbonateSpecies::CarbonicAcid): return chk::div(h * h, D, "carbonic acid fraction");
        default: return 0.0;
    }
}

}  // namespace drev::model::chemistry
