// Carbonate and borate equilibrium of a stream: the dissociation-constant fits and the
// Newton solution of the proton balance (Rebalance).
//
// Sources: the fits are those of the water chemistry, their coefficients written once in
// drev/base/dissociation_fits.h, which names each one's source: boric acid after Mesmer,
// Baes & Sweeton (1972) with terms of unknown source; carbonic acid with the temperature
// terms of Harned & Davis (1943) and Harned & Scholes (1941), constants, salinity and
// seawater terms of unknown source; the density fit of the salinity of unknown source. Here
// T = t + 273.15 for all three (the water chemistry takes 273.16 for the carbonic-acid
// fits). Temperatures in °C (t) and K (T), salinity in g/kg, ionic strength in mol/L,
// amounts in mol/L.
#include <cmath>
#include <limits>
#include <string>

#include "drev/base/checked.h"
#include "drev/base/dissociation_fits.h"
#include "drev/base/error.h"
#include "stream_chemistry.h"

namespace drev::engine {

using namespace chemistry;

namespace {

// Σ z² c / M over the solutes (mmol/L of charge squared), with and without "OH", summed
// in the solutes' order.
struct ChargeSquaredSums {
    double withHydroxide = 0;
    double withoutHydroxide = 0;
};
// `hydroxide` is the position of "OH" (Missing when absent), the one solute of that ID.
ChargeSquaredSums chargeSquaredSums(const colSolutes& solutes, std::size_t hydroxide) {
    ChargeSquaredSums sums;
    const std::size_t n = static_cast<std::size_t>(solutes.Count());
    for (std::size_t i = 0; i < n; ++i) {
        const Solute& solute = solutes[i];
        const int z = solute.Ionic_Charge();
        const double term = static_cast<double>(z * z) *
                            chk::div(solute.Concentration, solute.Molecular_Weight(), "solute molar mass");
        sums.withHydroxide += term;
        if (i != hydroxide) sums.withoutHydroxide += term;
    }
    return sums;
}

// Salinity s (g/kg) from Σ z² c / M through the seawater relation S = 29.22 X and a density
// fit in t and S.
double salinity(double chargeSum, double t) {
    using namespace dissociation_fit::salinity_density;
    const double s = molar_mass::HalfSodiumChloride * chargeSum;
    const double density = (-C22 * t * t + C21 * t - C20) * s * s + (-C02 * t * t - C01 * t + C00) +
                           (C12 * t * t - C11 * t + C10) * s;
    return chk::div(GramsPerMilligram * s, density, "salinity");
}

}  // namespace

const std::array<std::size_t, 6>& Stream::speciesPositions() const {
    if (speciesKeys_ != solutes_.keys_) {
        species_ = findSpecies(solutes_);
        speciesKeys_ = solutes_.keys_;
    }
    return species_;
}

double Stream::boric_acid_pKa() const {
    return boric_acid_pKa(chargeSquaredSums(solutes_, speciesPositions()[OH]).withoutHydroxide);
}
double Stream::carbonate_pK2() const {
    return carbonate_pK2(chargeSquaredSums(solutes_, speciesPositions()[OH]).withoutHydroxide);
}
double Stream::carbonic_acid_pK1() const {
    return carbonic_acid_pK1(chargeSquaredSums(solutes_, speciesPositions()[OH]).withHydroxide);
}

double Stream::boric_acid_pKa(double chargeSquaredSum) const {
    namespace fit = dissociation_fit::boric_acid;
    namespace pkb = fit::pkb;
    namespace pkw = fit::pkw;
    namespace dielectric = fit::dielectric;
    namespace activity = fit::activity;
    const double t = temperature;
    const double T = t + unit_factor::KelvinOffset;
    // The terms of the temperature alone, computed again only when it changes.
    TemperatureTerms& terms = boricTerms_;
    if (!(terms.temperature == t)) {
        // dielectric constant of water
        const double E = dielectric::Square * t * t - dielectric::Linear * t + dielectric::Constant;
        terms = {.temperature = std::numeric_limits<double>::quiet_NaN(),
                 .inverse = chk::div(pkb::InverseT, T, "absolute temperature"),
                 .logarithm = chk::log10(T, "absolute temperature"),
                 .water = chk::div(pkw::InverseT, T) - pkw::Constant + pkw::LinearT * T,
                 .dielectric15 = chk::pow(E * T, 1.5, "dielectric term"),
                 .dielectric05 = chk::pow(E * T, 0.5, "dielectric term")};
        terms.temperature = t;   // only once every term is computed
    }
    const double I = chargeSquaredSum / fit::ChargeSumPerIonicStrength;
    const double rootI = chk::sqrt(I, "ionic strength");
    const double I15 = I * rootI;   // I^1.5
    const double A = -pkb::Ionic15 * I15 + terms.inverse + pkb::Constant + pkb::LinearT * T -
                     pkb::Log10T * terms.logarithm + (pkb::Ionic - pkb::IonicT * T) * I;
    const double D = chk::div(-activity::DebyeHuckelA * rootI, terms.dielectric15);
    const double G = 1.0 + chk::div(activity::DebyeHuckelB * rootI, terms.dielectric05);
    return I15 * (-activity::Ionic15T * t - activity::Ionic15) + (activity::IonicT * t + activity::Ionic) * I +
           chk::div(D, G) + terms.water - A;
}

double Stream::carbonate_pK2(double chargeSquaredSum) const {
    namespace fit = dissociation_fit::carbonic_acid;
    namespace pk2 = fit::pk2;
    const double t = temperature;
    const double T = t + unit_factor::KelvinOffset;
    const double s = salinity(chargeSquaredSum, t);
    double pK = -pk2::CubeRootS * chk::pow(s, fit::CubeRoot, "salinity") +
                chk::div(pk2::InverseT, T, "absolute temperature") + pk2::LinearT * T - pk2::Constant -
                pk2::SalinityT * T * s + pk2::Salinity * s;
    if (s > fit::SeawaterSalinity) {
        const double dt = t - fit::SeawaterReferenceCelsius, ds = s - fit::SeawaterReferenceSalinity;
        pK = pK - pk2::SeaT2 * dt * dt - pk2::SeaT * dt + (pk2::SeaST * dt + pk2::SeaS) * ds +
             (pk2::SeaS2T * dt + pk2::SeaS2) * ds * ds;
    }
    return pK;
}

double Stream::carbonic_acid_pK1(double chargeSquaredSum) const {
    namespace fit = dissociation_fit::carbonic_acid;
    namespace pk1 = fit::pk1;
    const double t = temperature;
    const double T = t + unit_factor::KelvinOffset;
    const double s = salinity(chargeSquaredSum, t);
    double pK = -pk1::CubeRootS * chk::pow(s, fit::CubeRoot, "salinity") + pk1::LinearT * T +
                chk::div(pk1::InverseT, T, "absolute temperature") - pk1::Constant;
    if (s > fit::SeawaterSalinity) {
        const double dt = t - fit::SeawaterReferenceCelsius, ds = s - fit::SeawaterReferenceSalinity;
        pK = pK - pk1::SeaT2 * dt * dt - pk1::SeaT * dt - pk1::SeaConstant + pk1::SeaS2 * ds * ds + pk1::SeaS * ds;
    }
    return pK;
}

// Newton iteration on the pH X, in the acid form (unknown H = 10^−X) when the equilibrium
// lies below pH 7, else in the base form (unknown OH = 10^(X−14)). Ends when |f| ≤ 1E-15
// mol/L, or the step in pH is at most 1E-4, or after 200 passes; without convergence the
// last estimate is used. A step that leaves the positive range moves X a third of the way
// towards 7 instead.
void Stream::Rebalance() {
    constexpr int MaxPasses = 200;
    constexpr double ResidualTolerance = 1e-15;   // mol/L
    constexpr double StepTolerance = 1e-4;        // pH units

    const SpeciesPositions at = speciesPositions();
    const ChargeSquaredSums sums = chargeSquaredSums(solutes_, at[OH]);
    const double KB = chk::pow10(-boric_acid_pKa(sums.withoutHydroxide), "boric acid constant");
    const double K2 = chk::pow10(-carbonate_pK2(sums.withoutHydroxide), "carbonate constant");
    const double K1 = chk::pow10(-carbonic_acid_pK1(sums.withHydroxide), "carbonic acid constant");
    const double KbB = chk::div(Kw, KB), Kb2 = chk::div(Kw, K2), Kb1 = chk::div(Kw, K1);

    requireSpecies(at, {H3BO3, H2BO3, H2CO3, HCO3, CO3, OH}, "Rebalance");
    const SpeciesMolar n = molarSpecies(solutes_, at);
    const double nH3BO3 = n[H3BO3], nH2BO3 = n[H2BO3], nH2CO3 = n[H2CO3], nHCO3 = n[HCO3], nCO3 = n[CO3];
    double nOH = n[OH];

    const double pH0 = startingpH(pH, nOH);
    // 10^(pH0 − 14) when computed here; the base form's first pass starts from it.
    double OH0 = 0;
    if (nOH < HydroxideThreshold) nOH = OH0 = chk::pow10(pH0 - 14.0, "hydroxide");
    const double H0 = chk::pow10(-pH0, "hydrogen ion");

    // Conserved: total borate, total carbonate, and the base and acid proton balances.
    const double B = nH2BO3 + nH3BO3;
    const double C = nCO3 + nHCO3 + nH2CO3;
    const double Pb = nH2BO3 + (nOH - chk::div(Kw, nOH)) + nCO3 - nH2CO3;
    const double Pa = nH3BO3 + (H0 - chk::div(Kw, H0)) + nH2CO3 - nCO3;

    auto Q = [&](double H) { return H * H + K1 * H + K1 * K2; };
    auto acidResidual = [&](double H) {
        const double q = Q(H);
        const double h2co3 = chk::div(C * H * H, q), co3 = chk::div(C * K1 * K2, q);
        const double h3bo3 = chk::div(B * H, H + KB);
        return Pa - h3bo3 - h2co3 + co3 - (H - chk::div(Kw, H));
    };

    const bool acidForm = acidResidual(1e-7) > 0;
    double X = pH0;
    double next = X;
    for (int pass = 1; pass <= MaxPasses; ++pass) {
        double f = 0;
        if (acidForm) {
            const double H = pass == 1 ? H0 : chk::pow10(-X, "hydrogen ion");   // X = pH0 at first
            const double q = Q(H);
            f = acidResidual(H);
            const double fPrime = -chk::div(B * KB, (H + KB) * (H + KB)) -
                                  C * (chk::div(2 * H, q) - chk::div(H * H * (2 * H + K1), q * q)) -
                                  chk::div(C * K1 * K2 * (2 * H + K1), q * q) - 1.0 - chk::div(Kw, H * H);
            const double Hnext = H - chk::div(f, fPrime, "pH iteration");
            next = Hnext > 0 ? -chk::log10(Hnext) : (2 * X + 7) / 3;
        } else {
            const double OHc = pass == 1 && OH0 > 0 ? OH0 : chk::pow10(X - 14.0, "hydroxide");
            const double g1 = chk::div(OHc * OHc, Kb1 * Kb2) + chk::div(OHc, Kb1) + 1.0;
            const double g2 = chk::div(Kb1 * Kb2, OHc * OHc) + chk::div(Kb2, OHc) + 1.0;
            const double h2co3 = chk::div(C, g1), co3 = chk::div(C, g2);
            const double h2bo3 = chk::div(B * OHc, OHc + KbB);
            f = Pb - h2bo3 - co3 + h2co3 - (OHc - chk::div(Kw, OHc));
            const double fPrime =
                -chk::div(B * KbB, (OHc + KbB) * (OHc + KbB)) -
                chk::div(C * (chk::div(2 * Kb1 * Kb2, OHc * OHc * OHc) + chk::div(Kb2, OHc * OHc)), g2 * g2) -
                chk::div(C * (chk::div(2 * OHc, Kb1 * Kb2) + chk::div(1.0, Kb1)), g1 * g1) - 1.0 -
                chk::div(Kw, OHc * OHc);
            const double OHnext = OHc - chk::div(f, fPrime, "pH iteration");
            next = OHnext > 0 ? chk::log10(OHnext) + 14.0 : (2 * X + 7) / 3;
        }
        if (std::fabs(f) <= ResidualTolerance || std::fabs(X - next) <= StepTolerance) break;
        X = next;
    }

    // Species at the final pH; computed in full before the stream is written.
    const double H = chk::pow10(-next, "hydrogen ion");
    writeSpecies(*this, at, speciesAt(H, B, C, KB, K1, K2), next);
}

}  // namespace drev::engine
