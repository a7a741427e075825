// Carbonate and borate equilibrium of a stream: the dissociation-constant fits and the
// Newton solution of the proton balance (Rebalance).
//
// Sources: the fits are those of the water chemistry (model/src/chemistry/constants.cpp
// names each coefficient's source): boric acid after Mesmer, Baes & Sweeton (1972) with
// terms of unknown source; carbonic acid with the temperature terms of Harned & Davis
// (1943) and Harned & Scholes (1941), constants, salinity and seawater terms of unknown
// source; the density fit of the salinity of unknown source. Here T = t + 273.15 for all
// three (the water chemistry takes 273.16 for the carbonic-acid fits). Temperatures in °C
// (t) and K (T), salinity in g/kg, ionic strength in mol/L, amounts in mol/L.
#include <cmath>
#include <limits>
#include <string>

#include "drev/base/checked.h"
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
    const double s = molar_mass::HalfSodiumChloride * chargeSum;
    const double density =
        (-3.57340640226748E-17 * t * t + 3.87353879770305E-15 * t - 4.47519211620818E-13) * s * s +
        (-2.8158767373654E-6 * t * t - 7.37300817291169E-6 * t + 1.00005143702176) +
        (2.84159531718951E-11 * t * t - 2.84895225565125E-9 * t + 7.92342954016285E-7) * s;
    return chk::div(0.001 * s, density, "salinity");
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
    const double t = temperature;
    const double T = t + unit_factor::KelvinOffset;
    // The terms of the temperature alone, computed again only when it changes.
    TemperatureTerms& terms = boricTerms_;
    if (!(terms.temperature == t)) {
        const double E = 0.0008424 * t * t - 0.3983 * t + 87.73;   // dielectric constant of water
        terms = {.temperature = std::numeric_limits<double>::quiet_NaN(),
                 .inverse = chk::div(1573.21, T, "absolute temperature"),
                 .logarithm = chk::log10(T, "absolute temperature"),
                 .water = chk::div(4217.08490359625, T) - 4.38394037567627 + 0.0142187353625138 * T,
                 .dielectric15 = chk::pow(E * T, 1.5, "dielectric term"),
                 .dielectric05 = chk::pow(E * T, 0.5, "dielectric term")};
        terms.temperature = t;   // only once every term is computed
    }
    const double I = chargeSquaredSum / 2000.0;
    const double rootI = chk::sqrt(I, "ionic strength");
    const double I15 = I * rootI;   // I^1.5
    const double A = -0.0912 * I15 + terms.inverse + 28.6059 + 0.012078 * T - 13.2258 * terms.logarithm +
                     (0.325 - 0.00033 * T) * I;
    const double D = chk::div(-3628000.0 * rootI, terms.dielectric15);
    const double G = 1.0 + chk::div(181.08 * rootI, terms.dielectric05);
    return I15 * (-0.000488 * t - 0.035) + (0.00052 * t + 0.266) * I + chk::div(D, G) + terms.water - A;
}

double Stream::carbonate_pK2(double chargeSquaredSum) const {
    const double t = temperature;
    const double T = t + unit_factor::KelvinOffset;
    const double s = salinity(chargeSquaredSum, t);
    double pK = -0.38533 * chk::pow(s, 1.0 / 3.0, "salinity") + chk::div(2902.39, T, "absolute temperature") +
                0.02379 * T - 6.416 - 0.000193433 * T * s + 0.05121 * s;
    if (s > 34.99) {
        const double dt = t - 25.0, ds = s - 35.0;
        pK = pK - 0.00006 * dt * dt - 0.0012 * dt + (0.00018381 * dt + 0.0085829) * ds +
             (0.00000004 * dt + 0.000102283) * ds * ds;
    }
    return pK;
}

double Stream::carbonic_acid_pK1(double chargeSquaredSum) const {
    const double t = temperature;
    const double T = t + unit_factor::KelvinOffset;
    const double s = salinity(chargeSquaredSum, t);
    double pK = -0.15747 * chk::pow(s, 1.0 / 3.0, "salinity") + 0.032786 * T +
                chk::div(3404.71, T, "absolute temperature") - 14.809;
    if (s > 34.99) {
        const double dt = t - 25.0, ds = s - 35.0;
        pK = pK - 0.000095 * dt * dt - 0.00355 * dt - 0.014 + 0.0000914286 * ds * ds + 0.0013143 * ds;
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
