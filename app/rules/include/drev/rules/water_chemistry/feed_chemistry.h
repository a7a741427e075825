#pragma once
// Feed chemistry routines of the main program: the trace floors of calcium, carbonate and
// bicarbonate, the flooring of a case's feed waters, and the ions of a balance or dosing
// chemical.
#include <cstdint>
#include <memory>
#include <string>

#include "drev/base/constants.h"
#include "drev/model/types.h"

namespace drev::rules {

// Chemistry floors [mg/L], fixed for the program's life (drev/base/constants.h):
//   calcium: a water without calcium is taken with this much in the scaling indices;
//   carbonate and bicarbonate: below these they count as absent in the speciation.
inline constexpr double g_MinCaConc = trace::Calcium;
inline constexpr double g_MinCO3Conc = trace::Carbonate;
inline constexpr double g_MinHCO3Conc = trace::Bicarbonate;

// Every feed of the case's WaterFeeds, in order, and then its blended water WaterFed: a
// "CA", "CO3" or "HCO3" concentration of exactly 0 is raised to its floor; any other
// value (a negative one too) stays. No other water of the case is touched. A water
// without one of the three solutes fails with error 9. True when a feed's value was raised.
bool SetMinimumIonConcentrations(const std::shared_ptr<model::cDREVProjItem>& item);
// Whether every water that SetMinimumIonConcentrations floors holds its solutes: the
// blended water and each feed (a case made empty holds none yet).
bool CarriesSolutes(const std::shared_ptr<model::cDREVProjItem>& item);

// The raw feed of a case entered ion by ion (the blend of its feed waters) has the sum of
// its solutes as its TDS when next read: the blend of a single feed copies the feed's
// solutes but keeps the TDS it held, which the project file gave or a feed temperature or
// pH typed since left behind. A feed given by its TDS alone keeps that total.
void FreshRawFeedTds(model::cDREVProjItem& item);

// The cation and anion of a chemical, by its trimmed name in any letter case:
//   NaCl → Na, Cl    CaCl2 → Ca, Cl    CaSO4 → Ca, SO4
//   H2SO4 → H, SO4   HCl → H, Cl       NaOH → Na, OH
// A blank name changes nothing at all. Otherwise the two texts take the table's ions
// (an unknown name leaves them as passed) and the chemical's Descs is rebuilt to hold
// exactly the two texts as they now stand, cation first.
void GetChemicalIons(const std::shared_ptr<model::cDesc>& chemical, std::string& cation, std::string& anion);

// The water's temperature := value; with a unit index of 0 or more also its unit, index
// and text ("C" for 0 and 1, "F" for 2, "" otherwise). A negative index leaves the unit.
void SetWaterTemperature(const std::shared_ptr<model::cWater>& water, double value, std::int16_t unitIndex);

}  // namespace drev::rules
