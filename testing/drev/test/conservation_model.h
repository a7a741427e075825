#pragma once
// The conservation harness (conservation.h) over the data model: a water's flow as its
// quantity holds it and its solutes with the molar mass and charge of their components
// (the configuration's). All waters of one balance must hold their flows in one unit, as
// a calculated case does.
#include <string>

#include "drev/model/model.h"
#include "drev/test/conservation.h"

namespace drev::test::conservation {

// Which concentration of each solute to read: what the water holds, or what the charge
// balance of its analysis made of it.
enum class Reading { Concentration, Balanced };

inline Water waterOf(model::cWater& water, Reading reading = Reading::Concentration) {
    Water w;
    w.flow = water.Flow()->Value();
    for (const auto& solute : *water.Impurities()) {
        auto component = solute->Component();
        const double c = reading == Reading::Balanced ? solute->Balance_Conc()->Value() : solute->Concentration()->Value();
        w.species.push_back({component->Short_Name(), c, component->WM()->Value(), component->Charge()});
    }
    return w;
}

// Feed = permeate + concentrate over a unit of a calculated case.
inline void expectBalance(model::cWater& feed, model::cWater& permeate, model::cWater& concentrate,
                          const std::string& where, Tolerance tolerance, Carbonate carbonate = Carbonate::Conserved) {
    expectBalance(waterOf(feed), waterOf(permeate), waterOf(concentrate), where, tolerance, carbonate);
}

}  // namespace drev::test::conservation
