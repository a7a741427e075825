#pragma once
#include "drev/test/errors.h"
// Helpers of the water-chemistry tests: waters built from named species, and an
// independent bisection of the proton balance that the rebalance solver keeps.
#include <cmath>
#include <memory>
#include <string>

#include "../src/chemistry/chemistry.h"
#include "drev/base/error.h"
#include "drev/model/model.h"

namespace chemtest {

namespace chem = drev::model::chemistry;
using drev::model::cComponent;
using drev::model::cSolute;
using drev::model::cWater;

// Molar masses [g/mol] and charges of the species the tests use.
struct Species {
    const char* name;
    int charge;
    double molarMass;
    int id;
};
inline constexpr Species kNa{"Na", 1, 22.99, 1};
inline constexpr Species kCl{"Cl", -1, 35.45, 2};
inline constexpr Species kCa{"Ca", 2, 40.08, 3};
inline constexpr Species kH2CO3{"H2CO3", 0, 62.03, 10};
inline constexpr Species kHCO3{"HCO3", -1, 61.02, 11};
inline constexpr Species kCO3{"CO3", -2, 60.01, 12};
inline constexpr Species kOH{"OH", -1, 17.01, 13};
inline constexpr Species kH3BO3{"H3BO3", 0, 61.83, 14};
inline constexpr Species kH2BO3{"H2BO3", -1, 60.83, 15};

inline std::shared_ptr<cComponent> component(const Species& s, std::string shortName = {}) {
    auto c = std::make_shared<cComponent>();
    c->Short_Name(shortName.empty() ? std::string(s.name) : std::move(shortName));
    c->Charge(static_cast<std::int16_t>(s.charge));
    c->WM()->Value(s.molarMass);
    c->ID(static_cast<std::int16_t>(s.id));
    return c;
}

// Appends a solute of the species with the concentration [mg/L] as entered and balanced.
inline std::shared_ptr<cSolute> addSolute(cWater& water, const Species& s, double mgPerLitre,
                                          std::string shortName = {}) {
    auto solute = std::make_shared<cSolute>();
    solute->Component(component(s, std::move(shortName)));
    solute->Concentration()->Value(mgPerLitre);
    solute->Balance_Conc()->Value(mgPerLitre);
    water.Impurities()->Add(solute);
    return solute;
}

inline double concentrationOf(cWater& water, const char* name) {
    return water.Impurities()->Item(water.fdSoluteIndex(name))->Concentration()->Value();
}
// mmol/L of a named species.
inline double millimolarOf(cWater& water, const char* name) {
    auto solute = water.Impurities()->Item(water.fdSoluteIndex(name));
    return solute->Concentration()->Value() / solute->Component()->WM()->Value();
}

// Σ z² C / M [mmol/L] over a water's solutes.
inline double chargeSumOf(cWater& water) {
    double sum = 0;
    for (const auto& s : *water.Impurities()) {
        const double z = s->Component()->Charge();
        sum += z * z * s->Concentration()->Value() / s->Component()->WM()->Value();
    }
    return sum;
}

// A water with the six borate and carbonate species and hydroxide [mg/L], plus sodium.
struct BorateCarbonateWater {
    double sodium = 0, boricAcid = 0, borate = 0, carbonicAcid = 0, bicarbonate = 0, carbonate = 0,
           hydroxide = 0;
};
inline std::shared_ptr<cWater> makeWater(const BorateCarbonateWater& w, double pH, double temperature,
                                         int unitIndex = 1) {
    auto water = std::make_shared<cWater>();
    addSolute(*water, kNa, w.sodium);
    addSolute(*water, kH3BO3, w.boricAcid);
    addSolute(*water, kH2BO3, w.borate);
    addSolute(*water, kH2CO3, w.carbonicAcid);
    addSolute(*water, kHCO3, w.bicarbonate);
    addSolute(*water, kCO3, w.carbonate);
    addSolute(*water, kOH, w.hydroxide);
    water->pH(pH);
    water->Temperature()->Value(temperature);
    water->Temperature()->Unit_Index(static_cast<std::int16_t>(unitIndex));
    return water;
}

// The proton balance over borate, bicarbonate and water, solved by bisection in pH:
// an independent check of the Newton solver, written from the conserved quantities.
inline double bisectProtonBalance(const chem::DissociationConstants& k, const chem::BorateCarbonateSpecies& s,
                                  double storedPH) {
    const double Kw = 1e-14;
    double oh = s.hydroxide, pH0 = storedPH;
    if (oh < std::pow(10.0, -5.7)) oh = std::pow(10.0, pH0 - 14);
    else pH0 = std::log10(oh) + 14;
    const double h0 = std::pow(10.0, -pH0);
    const double Bt = s.boricAcid + s.borate, Ct = s.carbonicAcid + s.bicarbonate + s.carbonate;
    const double surplus = s.boricAcid + h0 - Kw / h0 + s.carbonicAcid - s.carbonate;
    auto balance = [&](double pH) {
        const double h = std::pow(10.0, -pH);
        const double D = h * h + k.carbonic1 * h + k.carbonic1 * k.carbonic2;
        return surplus - Bt * h / (h + k.boricAcid) - Ct * h * h / D + Ct * k.carbonic1 * k.carbonic2 / D - h +
               Kw / h;  // rises with pH
    };
    double lo = -2, hi = 16;
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lo + hi);
        (balance(mid) < 0 ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

// The solver's constants for a charge sum Σ z² C / M at a temperature [°C].
inline chem::DissociationConstants constantsFor(double celsius, double chargeSum) {
    const double S = chem::carbonicSalinity(celsius, chargeSum);
    return {chem::constantFromPK(chem::pKaBoricAcid(celsius, chargeSum)),
            chem::constantFromPK(chem::pK1Carbonic(celsius, S)),
            chem::constantFromPK(chem::pK2Carbonic(celsius, S))};
}

using drev::test::errorNumberOf;

}  // namespace chemtest
