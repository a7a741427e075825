#pragma once
// The chemicals dosed to move a feed's pH: sulfuric acid, hydrochloric acid and caustic
// soda. One table serves the feed's scaling rules (the dose that a pH change of the
// adjusted feed takes), the engine's pH adjustment and the ions a chemical splits into.
#include <span>
#include <string_view>

#include "drev/base/constants.h"

namespace drev {

struct DosingChemical {
    std::string_view formula;   // "H2SO4": as the case's dosing chemical is named
    std::string_view cation;    // the ions it splits into, as the water's solutes are named
    std::string_view anion;
    // mol of H+ one mol of it gives to the water; a base takes them up (−1 for NaOH).
    double protonsPerMole;
    // Molar mass [g/mol] of the chemical and of the ion that a dose adds, as the feed's dose
    // rule takes them.
    double molarMass;
    double addedIonMolarMass;

    constexpr bool isAcid() const { return protonsPerMole > 0; }
    // The ion that a dose adds to the water: an acid's anion, a base's cation (the H+ and
    // OH− go into the water's equilibrium).
    constexpr std::string_view addedIon() const { return isAcid() ? anion : cation; }
};

// In the order in which the feed's dose rule looks for them in the chemical's name.
inline constexpr DosingChemical kDosingChemicals[] = {
    {"H2SO4", "H", "SO4", 2.0, molar_mass::rounded::SulfuricAcid, molar_mass::rounded::Sulfate},
    {"HCl", "H", "Cl", 1.0, molar_mass::rounded::HydrochloricAcid, molar_mass::rounded::Chloride},
    {"NaOH", "Na", "OH", -1.0, molar_mass::rounded::CausticSoda, molar_mass::rounded::Sodium},
};

inline constexpr const DosingChemical& kSulfuricAcid = kDosingChemicals[0];
inline constexpr const DosingChemical& kHydrochloricAcid = kDosingChemicals[1];
inline constexpr const DosingChemical& kCausticSoda = kDosingChemicals[2];

// The dosing chemical whose formula is `name`, without regard to letter case; nullptr
// for any other name.
const DosingChemical* dosingChemicalNamed(std::string_view name);
// The first dosing chemical of the table whose formula `name` contains, without regard
// to letter case ("98% H2SO4" is sulfuric acid); nullptr when it contains none.
const DosingChemical* dosingChemicalIn(std::string_view name);

}  // namespace drev
