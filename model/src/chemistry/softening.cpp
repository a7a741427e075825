// Ion-exchange softening of a case's adjusted feed: calcium and magnesium are exchanged
// down to their leakages, barium and strontium removed completely, and sodium takes
// their place equivalent for equivalent (E meq/L removed → 23 × E mg/L of Na⁺); the
// water is then charge-balanced with sodium and chloride.
// Source: the stoichiometry of the exchange (no fitted numbers); mg/L and meq/L.
#include <cstdlib>
#include <memory>
#include <string_view>

#include "chemistry/water_chemistry.h"
#include "drev/base/checked.h"
#include "drev/model/collections.h"
#include "drev/model/projitem.h"
#include "drev/model/qty.h"
#include "drev/model/water.h"

namespace drev::model {

namespace {

// |z| × C / M [meq/L] of an amount C [mg/L] of the ion.
double equivalentsOf(cSolute& ion, double amount) {
    return std::abs(WaterChemistry::charge(ion)) *
           chk::div(amount, WaterChemistry::molarMass(ion), "equivalents exchanged by the softener");
}

// Exchanges a hardness ion down to its leakage [mg/L] and returns the equivalents
// removed [meq/L]; an ion already below its leakage stays as it is and gives nothing.
double exchangeDown(cWater& water, std::string_view name, double leakage) {
    auto ion = WaterChemistry::foundSpecies(water, name);
    const double removed = ion->Concentration()->Value() - leakage;
    if (removed < 0.0) return 0.0;
    ion->Concentration()->Value(leakage);
    return equivalentsOf(*ion, removed);
}

// Removes an ion completely and returns its equivalents [meq/L].
double removeAll(cWater& water, std::string_view name) {
    auto ion = WaterChemistry::foundSpecies(water, name);
    const double equivalents = equivalentsOf(*ion, ion->Concentration()->Value());
    ion->Concentration()->Value(0.0);
    return equivalents;
}

}  // namespace

double WaterChemistry::soften(cDREVProjItem& item, double calciumLeakage, double magnesiumLeakage) {
    auto adjusted = item.Fed_Adjusted();
    if (adjusted->Impurities()->Count() == 0) copyWater(*item.WaterFed(), *adjusted, false);

    // Each ion is looked up when its turn comes: a missing one stops the softening there.
    double exchanged = exchangeDown(*adjusted, "Ca", calciumLeakage);
    exchanged += exchangeDown(*adjusted, "Mg", magnesiumLeakage);
    exchanged += removeAll(*adjusted, "Ba");
    exchanged += removeAll(*adjusted, "Sr");

    auto sodium = foundSpecies(*adjusted, "Na");
    const int z = std::abs(nonZeroCharge(*sodium, "sodium cannot replace the exchanged equivalents"));
    const double added = chk::div(molarMass(*sodium) * exchanged, z, "sodium added by the softener");
    sodium->Concentration()->Value(sodium->Concentration()->Value() + added);

    adjusted->CalBalanceIonConc("Na", "Cl");
    adjusted->CalEquivConc();
    return added;
}

}  // namespace drev::model
