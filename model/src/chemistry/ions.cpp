// Equivalents, ion totals, the balancing ion and the ionic strength of a water.
// Source: definitions (equivalents |z|·C/M; ionic strength ½ Σ m z² of Lewis & Randall);
// no fitted numbers. Concentrations mg/L, molar masses g/mol, molality mol/kg.
#include <cmath>
#include <cstdlib>

#include "chemistry/chemistry.h"
#include "drev/base/checked.h"
#include "drev/base/constants.h"
#include "drev/base/error.h"
#include "drev/base/number_text.h"
#include "drev/base/plant_limits.h"

namespace drev::model::chemistry {

int equivalentsPerMole(int charge) { return charge == 0 ? 1 : std::abs(charge); }

double toEquivalent(double concentration, double molarMass, int charge) {
    return chk::div(concentration, molarMass, "equivalent concentration over the molar mass") *
           equivalentsPerMole(charge);
}

double fromEquivalent(double equivalent, double molarMass, int charge) {
    return chk::div(molarMass * equivalent, equivalentsPerMole(charge),
                    "concentration from the equivalent concentration");
}

double totalEquivalents(std::span<const Ion> ions, bool cations) {
    double total = 0.0;
    for (const Ion& ion : ions) {
        if (cations ? ion.charge > 0 : ion.charge < 0)
            total += chk::div(ion.concentration, ion.molarMass, "ion total over the molar mass") *
                     std::abs(ion.charge);
    }
    return chk::finite(total, "ion total");
}

double balancingAmount(double deficit, double molarMass, int charge) {
    return chk::div(deficit * molarMass, std::abs(charge), "balancing ion over its charge");
}

double ionicStrength(std::span<const Ion> ions, double tds) {
    constexpr double kMilligramsPerKilogram = 1e6;  // mg of solution per kg
    // Dissolved solids of a litre or more leave no water to count the molalities in (a
    // concentrate of a feed near a litre, a TDS given as a litre).
    if (tds >= plant_limits::MostDissolvedMgL)
        raise(err::InvalidArgument,
              "A water of " + WriteNumberShown(tds, 0, 0) + " mg/l of dissolved solids leaves no water to hold them: " +
                  "a litre of water holds less than " + WriteNumberBare(plant_limits::MostDissolvedMgL) + " mg/l of them.",
              "ionic strength");
    double strength = 0.0;
    for (const Ion& ion : ions) {
        if (ion.molarMass == 0.0) continue;
        // molality [mol/kg of water] = mg/L × 1000 / ((10⁶ − TDS) mg water × g/mol)
        const double molality = chk::div(ion.concentration * 1000.0,
                                         (kMilligramsPerKilogram - tds) * ion.molarMass,
                                         "molality of a solute");
        strength += 0.5 * molality * ion.charge * ion.charge;
    }
    return chk::finite(strength, "ionic strength");
}

double sodiumChlorideEquivalent(std::span<const Ion> balancedIons) {
    double sum = 0.0;
    for (const Ion& ion : balancedIons) {
        if (ion.molarMass == 0.0) continue;
        sum += chk::div(double(ion.charge) * ion.charge * ion.concentration, ion.molarMass,
                        "sodium chloride equivalent");
    }
    return chk::finite(molar_mass::HalfSodiumChloride * sum / 1e6, "sodium chloride equivalent");
}

}  // namespace drev::model::chemistry
