#pragma once
// The lists a new water needs: its solutes, one per component of the configuration
// document, and the saturation entries of the sparingly soluble salts.
#include <memory>
#include <string>

#include "drev/model/types.h"

namespace drev::storage {

// Appends one solute per component of the configuration document (storage::state().CfgDoc) to the
// water's Impurities, in document order, without clearing the list first. An empty water
// is left alone; without a configuration document error 91.
void LoadWaterComponents(const std::shared_ptr<model::cWater>& Water);

// Appends the six saturation entries CaSO4, BaSO4, SrSO4, CaF2, SiO2 and Mg(OH)2, each a
// new solute named "<salt> (% Saturation)" with the salt as its short name and 0 as its
// value, to the water's SaturatedChems without clearing it. An empty water is left alone.
void InitSaturatedChems(const std::shared_ptr<model::cWater>& Water);

// The case's feed waters blended again into its water (CalWaterMixture): each feed's
// carbonate split from its bicarbonate at its pH, the blend made anew; a case entered as a
// total keeps the TDS entered, which its feeds hold no solutes to make. A case without feed
// waters keeps the water it gives (its temperature, until the Feed tab gives it a feed).
void BlendCaseFeeds(const std::shared_ptr<model::cDREVProjItem>& Case);

// The cation and anion of a balancing or dosing chemical by its name, in any letter case
// and blanks around it aside (NaCl, CaCl2, CaSO4, H2SO4, HCl, NaOH; other names leave both
// unchanged); a chemical with a name then holds the two ion names, cation first, as its
// Descs (a list it has is emptied first). No chemical, or one without a name: nothing.
void GetChemicalIons(const std::shared_ptr<model::cDesc>& Chemical, std::string& Cation, std::string& Anion);

}  // namespace drev::storage
