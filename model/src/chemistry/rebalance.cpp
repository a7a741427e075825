// The rebalance solver: the pH at which the borate and carbonate species of a water
// agree with their dissociation constants while total boron, total carbonate and the
// proton balance stay as they were.
// Source: mass action and proton balance (no fitted numbers), solved by Newton's method;
// amounts in mol/L, the constants from dissociation_constants.cpp.
#include <cmath>

#include "chemistry/chemistry.h"
#include "drev/base/checked.h"

namespace drev::model::chemistry {
namespace {

constexpr double Kw = kWaterIonProduct;
// [OH−] of pH 8.3 under Kw: below it the stored pH is the starting point.
constexpr double kHydroxideThreshold = 1.9952623149688828e-06;  // 10^−5.7 mol/L
constexpr double kNeutralHydrogen = 1e-7;                         // [H+] of pH 7

double tenTo(double exponent) { return chk::pow(10.0, exponent, "hydrogen ion of the pH"); }

// Proton balance of the water and its derivative, in [H+] (acid side) and in [OH−]
// (alkaline side). Both derivatives are negative everywhere, so each form has one root.
struct ProtonBalance {
    double Ka, K1, K2, Kb, Kh1, Kh2;
    double boron, carbonate;         // totals Bt, Ct [mol/L]
    double acidSum, alkalineSum;     // Ah, Aoh [mol/L]

    double acid(double h) const {
        const double D = h * h + K1 * h + K1 * K2;
        return acidSum - chk::div(boron * h, h + Ka) - chk::div(carbonate * h * h, D) +
               chk::div(carbonate * K1 * K2, D) - (h - chk::div(Kw, h));
    }
    double acidSlope(double h) const {
        const double D = h * h + K1 * h + K1 * K2;
        const double D2 = D * D;
        return -chk::div(boron * Ka, (h + Ka) * (h + Ka)) -
               carbonate * (chk::div(2 * h, D) - chk::div(h * h * (2 * h + K1), D2)) -
               chk::div(carbonate * K1 * K2 * (2 * h + K1), D2) - 1 - chk::div(Kw, h * h);
    }
    double alkaline(double x) const {
        const double E = chk::div(x * x, Kh1 * Kh2) + chk::div(x, Kh1) + 1;
        const double F = chk::div(Kh1 * Kh2, x * x) + chk::div(Kh2, x) + 1;
        return alkalineSum - chk::div(boron * x, x + Kb) - chk::div(carbonate, F) +
               chk::div(carbonate, E) - (x - chk::div(Kw, x));
    }
    double alkalineSlope(double x) const {
        const double E = chk::div(x * x, Kh1 * Kh2) + chk::div(x, Kh1) + 1;
        const double F = chk::div(Kh1 * Kh2, x * x) + chk::div(Kh2, x) + 1;
        return -chk::div(boron * Kb, (x + Kb) * (x + Kb)) -
               chk::div(carbonate * (chk::div(Kh2, x * x) + chk::div(2 * Kh1 * Kh2, x * x * x)),
                        F * F) -
               chk::div(carbonate * (chk::div(2 * x, Kh1 * Kh2) + chk::div(1, Kh1)), E * E) - 1 -
               chk::div(Kw, x * x);
    }
};

}  // namespace

RebalanceResult solveRebalance(const DissociationConstants& constants,
                               const BorateCarbonateSpecies& species, double storedPH,
                               int iterationLimit) {
    ProtonBalance balance{};
    balance.Ka = constants.boricAcid;
    balance.K1 = constants.carbonic1;
    balance.K2 = constants.carbonic2;
    balance.Kb = chk::div(Kw, balance.Ka, "boric acid constant");
    balance.Kh1 = chk::div(Kw, balance.K1, "first carbonic acid constant");
    balance.Kh2 = chk::div(Kw, balance.K2, "second carbonic acid constant");

    // Starting point: the stored pH, unless the hydroxide alone implies pH 8.3 or more.
    double hydroxide = species.hydroxide;
    double startPH;
    if (kHydroxideThreshold > hydroxide) {
        startPH = storedPH;
        hydroxide = tenTo(startPH - 14.0);
    } else {
        startPH = chk::log10(hydroxide, "hydroxide") + 14.0;
    }
    const double h0 = tenTo(-startPH);

    balance.boron = species.borate + species.boricAcid;
    balance.carbonate = species.carbonate + species.bicarbonate + species.carbonicAcid;
    balance.acidSum = species.boricAcid + (h0 - chk::div(Kw, h0)) + species.carbonicAcid -
                      species.carbonate;
    balance.alkalineSum = species.borate + (hydroxide - chk::div(Kw, hydroxide, "hydroxide")) +
                          species.carbonate - species.carbonicAcid;

    // The side of pH 7 on which the root lies decides the form, once.
    const bool acidSide = balance.acid(kNeutralHydrogen) > 0.0;

    RebalanceResult result;
    double pH = startPH;
    for (;;) {
        ++result.iterations;
        const double previous = pH;
        const double fallback = (2.0 * previous + 7.0) / 3.0;  // a third of the way to pH 7
        double residual;
        if (acidSide) {
            const double h = tenTo(-pH);
            residual = balance.acid(h);
            const double next = h - chk::div(residual, balance.acidSlope(h), "Newton step");
            pH = next > 0.0 ? -chk::log10(next) : fallback;
        } else {
            const double x = tenTo(pH - 14.0);
            residual = balance.alkaline(x);
            const double next = x - chk::div(residual, balance.alkalineSlope(x), "Newton step");
            pH = next > 0.0 ? chk::log10(next) + 14.0 : fallback;
        }
        if (std::fabs(residual) <= kRebalanceResidual || std::fabs(previous - pH) <= kRebalanceStep) {
            result.converged = true;
            break;
        }
        if (result.iterations >= iterationLimit) break;
    }

    // Species at the final pH; the totals are kept by construction.
    const double h = tenTo(-pH);
    const double D = h * h + balance.K1 * h + balance.K1 * balance.K2;
    result.pH = pH;
    result.species.boricAcid = chk::div(balance.boron * h, h + balance.Ka, "boric acid");
    result.species.borate = balance.boron - result.species.boricAcid;
    result.species.carbonicAcid = chk::div(balance.carbonate * h * h, D, "carbonic acid");
    result.species.bicarbonate = chk::div(balance.carbonate * balance.K1 * h, D, "bicarbonate");
    result.species.carbonate = chk::div(balance.carbonate * balance.K1 * balance.K2, D, "carbonate");
    result.species.hydroxide = chk::div(Kw, h, "hydroxide");
    return result;
}

}  // namespace drev::model::chemistry
