#pragma once
// Conservation over a unit of a calculated plant in the data model: what enters with the
// feed leaves with the permeate and the concentrate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "drev/model/model.h"

namespace drev::test {

// What passes a membrane unchanged in total: the flow, the mass flow of every species no
// equilibrium converts (flow × mg/L), and the molar flows of total carbonate and total
// borate (their species re-speciate with the pH). Hydroxide follows the pH.
inline std::map<std::string, double> conserved(model::cWater& water) {
    std::map<std::string, double> q;
    const double flow = water.Flow()->Value();
    q["flow"] = flow;
    double carbonate = 0, borate = 0;
    for (const auto& solute : *water.Impurities()) {
        const std::string name = solute->Component()->Short_Name();
        const double c = solute->Concentration()->Value();
        const double molar = c / solute->Component()->WM()->Value();
        if (name == "H2CO3" || name == "HCO3" || name == "CO3") carbonate += molar;
        else if (name == "H3BO3" || name == "H2BO3") borate += molar;
        else if (name != "OH") q[name] = flow * c;
    }
    q["total carbonate"] = flow * carbonate;
    q["total borate"] = flow * borate;
    return q;
}

// Flow and every conserved species close over a unit within `relative` of what enters.
inline void expectBalance(model::cWater& feed, model::cWater& permeate, model::cWater& concentrate,
                          const std::string& where, double relative) {
    const auto in = conserved(feed), p = conserved(permeate), c = conserved(concentrate);
    for (const auto& [name, entering] : in) {
        const double leaving = p.at(name) + c.at(name);
        EXPECT_NEAR(leaving, entering, relative * std::max(std::fabs(entering), std::fabs(leaving)) + 1e-12)
            << where << ": " << name;
    }
}

}  // namespace drev::test
