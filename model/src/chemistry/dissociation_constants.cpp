// Dissociation constants of boric and carbonic acid as functions of temperature and
// salt content, and the share of each carbonate species at a pH. The coefficients of the
// fits, their sources, units and validity: drev/base/dissociation_fits.h (the engine's
// streams evaluate the same fits). carbonateFraction is the mass-action law of the two
// dissociations (no fitted numbers).
// Units: temperatures in °C (T) or K (TK), salinity in g/kg, ionic strength in mol/L.

#include "chemistry/chemistry.h"
#include "drev/base/checked.h"
#include "drev/base/constants.h"
#include "drev/base/dissociation_fits.h"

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

// pKa = pKw − pKb + D(I): pKb after Mesmer, Baes & Sweeton (1972) with ionic-strength
// terms, pKw, the dielectric constant of water and the extended Debye–Hückel activity term.
double pKaBoricAcid(double celsius, double chargeSum) {
    namespace fit = dissociation_fit::boric_acid;
    namespace pkb = fit::pkb;
    namespace pkw = fit::pkw;
    namespace dielectric = fit::dielectric;
    namespace activity = fit::activity;
    const double T = celsius;
    const double TK = T + unit_factor::KelvinOffset;
    const double I = chargeSum / fit::ChargeSumPerIonicStrength;  // ionic strength [mol/L]
    const double sqrtI = chk::sqrt(I, "ionic strength of the boric-acid fit");
    const double I15 = chk::pow(I, 1.5, "ionic strength of the boric-acid fit");
    const double log10TK = chk::log10(TK, "absolute temperature");

    const double pKb = chk::div(pkb::InverseT, TK) + pkb::Constant + pkb::LinearT * TK - pkb::Log10T * log10TK +
                       (pkb::Ionic - pkb::IonicT * TK) * I - pkb::Ionic15 * I15;
    const double pKw = chk::div(pkw::InverseT, TK) - pkw::Constant + pkw::LinearT * TK;
    // Dielectric constant of water and the Debye–Hückel activity correction.
    const double epsilon = dielectric::Constant - dielectric::Linear * T + dielectric::Square * T * T;
    const double epsilonTK = epsilon * TK;
    const double activityTerm =
        chk::div(chk::div(-activity::DebyeHuckelA * sqrtI, chk::pow(epsilonTK, 1.5, "dielectric term")),
                 1.0 + chk::div(activity::DebyeHuckelB * sqrtI, chk::pow(epsilonTK, 0.5, "dielectric term"))) +
        (activity::Ionic + activity::IonicT * T) * I - (activity::Ionic15 + activity::Ionic15T * T) * I15;
    return chk::finite(pKw - pKb + activityTerm, "pKa of boric acid");
}

// The density fit of a sodium chloride water (kg/L, T in °C, X in mg/L).
double carbonicSalinity(double celsius, double chargeSum) {
    using namespace dissociation_fit::salinity_density;
    const double T = celsius;
    const double X = molar_mass::HalfSodiumChloride * chargeSum;  // sodium chloride equivalent [mg/L]
    const double density =
        C00 - C01 * T - C02 * T * T +
        (C10 - C11 * T + C12 * T * T) * X +
        (-C20 + C21 * T - C22 * T * T) * X * X;
    return chk::div(GramsPerMilligram * X, density, "salinity over the density");
}

namespace {
// 273.16 K, the triple point of water, not the 273.15 of KelvinOffset: the carbonic-acid
// constants of a water have always been evaluated so here (the engine's streams take
// 273.15), and the stored results rest on it; between 0 and 50 °C the difference moves
// pK1 and pK2 by less than 3e-4.
constexpr double kCarbonicKelvinOffset = 273.16;
}  // namespace

// Harned & Davis (1943) in T, the cube root of the salinity and the seawater terms.
double pK1Carbonic(double celsius, double salinity) {
    namespace fit = dissociation_fit::carbonic_acid;
    namespace pk1 = fit::pk1;
    const double T = celsius;
    const double S = salinity;
    const double TK = T + kCarbonicKelvinOffset;
    double pK1 = chk::div(pk1::InverseT, TK, "absolute temperature") + pk1::LinearT * TK - pk1::Constant -
                 pk1::CubeRootS * chk::pow(S, fit::CubeRoot, "cube root of the salinity");
    constexpr double S0 = fit::SeawaterReferenceSalinity, T0 = fit::SeawaterReferenceCelsius;
    if (S > fit::SeawaterSalinity)
        pK1 += pk1::SeaS2 * (S - S0) * (S - S0) + pk1::SeaS * (S - S0) - pk1::SeaT2 * (T - T0) * (T - T0) -
               pk1::SeaT * (T - T0) - pk1::SeaConstant;
    return chk::finite(pK1, "pK1 of carbonic acid");
}

// Harned & Scholes (1941) in T, the salinity terms and the seawater terms.
double pK2Carbonic(double celsius, double salinity) {
    namespace fit = dissociation_fit::carbonic_acid;
    namespace pk2 = fit::pk2;
    const double T = celsius;
    const double S = salinity;
    const double TK = T + kCarbonicKelvinOffset;
    double pK2 = chk::div(pk2::InverseT, TK, "absolute temperature") + pk2::LinearT * TK - pk2::Constant -
                 pk2::CubeRootS * chk::pow(S, fit::CubeRoot, "cube root of the salinity") -
                 pk2::SalinityT * S * TK + pk2::Salinity * S;
    constexpr double S0 = fit::SeawaterReferenceSalinity, T0 = fit::SeawaterReferenceCelsius;
    if (S > fit::SeawaterSalinity)
        pK2 += (pk2::SeaS2 + pk2::SeaS2T * (T - T0)) * (S - S0) * (S - S0) +
               (pk2::SeaS + pk2::SeaST * (T - T0)) * (S - S0) - pk2::SeaT2 * (T - T0) * (T - T0) -
               pk2::SeaT * (T - T0);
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
