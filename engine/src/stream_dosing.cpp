// pH adjustment by dosing an acid or a base, and degasification of carbon dioxide.
// Sources: the proton balance and mass action (no fitted numbers); Henry's law for the
// carbon dioxide left after degassing, its constant an empirical fit of unknown source.
#include <algorithm>
#include <cmath>
#include <string>

#include "drev/base/checked.h"
#include "drev/base/dosing_chemicals.h"
#include "drev/base/error.h"
#include "stream_chemistry.h"

namespace drev::engine {

using namespace chemistry;

namespace {

const DosingChemical& dosingChemical(std::string_view name) {
    if (const DosingChemical* chemical = dosingChemicalNamed(name)) return *chemical;
    raise(err::InvalidArgument,
          "Unknown dosing chemical \"" + std::string(name) + "\": expected NaOH, HCl or H2SO4", "AdjustpH");
}

// Henry constant of carbon dioxide, mol/(L·atm), at T kelvin and dissolved solids in mg/L
// (Henry's law; the coefficients are an empirical fit, source unknown; range of validity
// not stated by the source). About 0.033 mol/(L·atm) at 25 °C in pure water.
double henryConstant(double T, double tds) {
    const double lnKH = -0.0001478 * T * T + chk::div(21541.52, T, "absolute temperature") - 574.70126 +
                        89.892 * chk::ln(T, "absolute temperature") +
                        (0.0000005 * T * T - 0.0002746 * T + 0.029941) * tds / 1000.0;
    return chk::exp(lnKH, "Henry constant");
}

}  // namespace

// The acid demand Δ (mol/L of H+) to move every species from its present state to its
// equilibrium at the target pH at constant total borate and carbonate; the dose is
// Δ / (protons per mole) mol/L of chemical, and only a positive dose is applied. The
// chemical weighs its ion (the solute's molar mass) plus 1 g/mol per proton of an acid,
// or plus the hydroxide of a base.
void Stream::AdjustpH(double targetpH, std::string_view chemical, double& dose) {
    const double KB = chk::pow(10.0, -boric_acid_pKa(), "boric acid constant");
    const double K2 = chk::pow(10.0, -carbonate_pK2(), "carbonate constant");
    const double K1 = chk::pow(10.0, -carbonic_acid_pK1(), "carbonic acid constant");
    const DosingChemical& dosing = dosingChemical(chemical);

    const SpeciesPositions at = findSpecies(solutes_);
    requireSpecies(at, {H3BO3, H2BO3, H2CO3, HCO3, CO3, OH}, "AdjustpH");
    const std::size_t ion = findIgnoringCase(solutes_, dosing.addedIon());

    const SpeciesMolar n = molarSpecies(solutes_, at);
    const double Hold = chk::pow(10.0, -(pH > 0 ? pH : NeutralpH), "hydrogen ion");
    const double B = n[H2BO3] + n[H3BO3];
    const double C = n[CO3] + n[HCO3] + n[H2CO3];

    const double H = chk::pow(10.0, -targetpH, "target hydrogen ion");
    const SpeciesMolar target = speciesAt(H, B, C, KB, K1, K2);

    const double demand = (H - Hold) - (target[OH] - n[OH]) + (target[H3BO3] - n[H3BO3]) +
                          (2 * n[CO3] + n[HCO3]) - (2 * target[CO3] + target[HCO3]);
    const double d = demand / dosing.protonsPerMole;   // mol/L of chemical
    if (!(d > 0)) {
        dose = 0;
        return;
    }

    if (ion == Missing) {
        raise(err::SubscriptOutOfRange,
              "AdjustpH: the stream has no solute \"" + std::string(dosing.addedIon()) + "\" for " +
                  std::string(dosing.formula));
    }
    engine::Solute& ionSolute = solutes_[ion];
    const double ionMass = ionSolute.Molecular_Weight();
    const double chemicalMass =
        ionMass + (dosing.isAcid() ? dosing.protonsPerMole * molar_mass::rounded::Hydrogen
                                   : solutes_[at[OH]].Molecular_Weight());
    const double ionConcentration = chk::finite(ionSolute.Concentration + d * ionMass * 1000.0, "dosing ion");
    const double doseMgPerL = chk::finite(chemicalMass * d * 1000.0, "dose");

    writeSpecies(*this, at, target, targetpH);
    ionSolute.Concentration = ionConcentration;
    dose = doseMgPerL;
}

// The carbonate left (all of it as carbonic acid) keeps the alkalinity on the hydroxide;
// the charge correction and Rebalance then re-speciate at the new total carbonate.
void Stream::Degasify(bool toEquilibrium, double amount) {
    const SpeciesPositions at = findSpecies(solutes_);
    // The borate species are needed only by the final Rebalance; asking for them here too
    // leaves the stream unchanged when any species is missing.
    requireSpecies(at, {H2CO3, HCO3, CO3, OH, H3BO3, H2BO3}, "Degasify");
    const SpeciesMolar n = molarSpecies(solutes_, at);

    const double H0 = chk::pow(10.0, -startingpH(pH, n[OH]), "hydrogen ion");
    const double C = n[CO3] + n[HCO3] + n[H2CO3];
    const double carbonateAlkalinity = 2 * n[CO3] + n[HCO3];

    double remaining;   // mol/L of carbonate left
    if (toEquilibrium) {
        remaining = henryConstant(temperature + unit_factor::KelvinOffset, totalConcentration(solutes_)) * amount;
    } else {
        remaining = (1.0 - amount) * C;
    }
    // Degassing removes carbon dioxide only: never more than there is, never adds any.
    remaining = std::clamp(remaining, 0.0, std::max(C, 0.0));

    // H1 is the positive root of H² + Alk·H − Kw = 0, written without cancellation.
    const double alkalinity = (chk::div(Kw, H0) - H0) + carbonateAlkalinity;
    const double root = chk::sqrt(alkalinity * alkalinity + 4 * Kw, "alkalinity");
    const double H1 = alkalinity > 0 ? chk::div(2 * Kw, root + alkalinity) : (root - alkalinity) / 2;

    const double pH1 = -chk::log10(H1, "hydrogen ion");
    const double h2co3 = chk::finite(remaining * solutes_[at[H2CO3]].Molecular_Weight() * 1000.0, "carbonic acid");
    const double oh = chk::finite(chk::div(Kw, H1) * solutes_[at[OH]].Molecular_Weight() * 1000.0, "hydroxide");
    pH = pH1;
    solutes_[at[H2CO3]].Concentration = h2co3;
    solutes_[at[HCO3]].Concentration = 0;
    solutes_[at[CO3]].Concentration = 0;
    solutes_[at[OH]].Concentration = oh;

    correct_charge_imbalance();
    Rebalance();
}

}  // namespace drev::engine
