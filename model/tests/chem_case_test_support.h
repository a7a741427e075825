#pragma once
// Helpers of the case-calculation tests: the further species they use, salt tables, and
// waters whose ionic strength is set through their stored TDS.
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>

#include "chem_test_support.h"

namespace chemcase {

using namespace chemtest;
using drev::model::cDREVProjItem;
using drev::model::colSpareSalts;
using drev::model::cSpareSalt;

// Molar masses [g/mol] and charges of the scaling ions.
inline constexpr Species kMg{"Mg", 2, 24.305, 4};
inline constexpr Species kBa{"Ba", 2, 137.33, 5};
inline constexpr Species kSr{"Sr", 2, 87.62, 6};
inline constexpr Species kSO4{"SO4", -2, 96.06, 7};
inline constexpr Species kF{"F", -1, 19.0, 8};
inline constexpr Species kSiO2{"SiO2", 0, 60.08, 9};
inline constexpr Species kFe{"Fe", 2, 55.85, 16};

// Adds a record to a salt table under its name.
inline void addSalt(colSpareSalts& table, const std::string& name, double safetyFactor, double a = 0,
                    double b = 0, double c = 0) {
    auto salt = std::make_shared<cSpareSalt>();
    salt->SaltName(name);
    salt->SafetyFactor(safetyFactor);
    salt->A_KSP(a);
    salt->B_KSP(b);
    salt->C_KSP(c);
    table.Add(salt, name);
}

// A table holding only the record "default".
inline std::shared_ptr<colSpareSalts> defaultTable(double safetyFactor = 1) {
    auto table = std::make_shared<colSpareSalts>();
    addSalt(*table, "default", safetyFactor);
    return table;
}

// One ion of a water given by its equivalents [meq/L] (mmol/L when uncharged).
struct IonAmount {
    Species species;
    double equivalents;
};

// A water of the given ions, balanced concentrations equal to the concentrations and
// equivalents computed, whose stored TDS is chosen so that its ionic strength
// I = ½ Σ C z² × 1000 / ((10⁶ − TDS) M) comes out as the given value [mol/kg].
inline std::shared_ptr<cWater> waterAtStrength(std::initializer_list<IonAmount> ions, double ionicStrength) {
    auto water = std::make_shared<cWater>();
    double half = 0;   // ½ Σ (C / M) z² × 1000
    for (const IonAmount& ion : ions) {
        const int perMole = ion.species.charge == 0 ? 1 : std::abs(ion.species.charge);
        const double mgPerLitre = ion.equivalents * ion.species.molarMass / perMole;
        addSolute(*water, ion.species, mgPerLitre);
        half += 0.5 * mgPerLitre / ion.species.molarMass * ion.species.charge * ion.species.charge * 1000;
    }
    water->TDS()->Value(1e6 - half / ionicStrength);
    water->CalEquivConc();
    return water;
}

}  // namespace chemcase
