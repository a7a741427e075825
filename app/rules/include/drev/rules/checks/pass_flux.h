#pragma once
// Membrane area of a pass and average flux of every pass and stage of a case, in the flux
// unit of the project's unit set:
//
//   flow unit (unit set)   area unit   flux unit   flux = Q / A ×
//   1 gpm                  1 ft2       gfd         1440
//   2 gpd                  1 ft2       gfd         1
//   3 m3/h                 2 M2        lmh         1000
//   4 m3/d                 2 M2        lmh         1000 / 24
//
// Any other code has no area unit (0) and gives a flux of 0 with no unit text.
#include <cstdint>
#include <memory>
#include <string>

#include "drev/model/types.h"

namespace drev::rules {

// The area unit that goes with a flow unit code: 1 (ft2) for 1 and 2, 2 (M2) for 3 and 4,
// 0 for any other code.
std::int16_t AreaUnitOfFlowUnit(std::int16_t flowUnitCode);

// pass.TotalArea := the membrane area of every element of every stage, Num_PVs times
// each element of the stage's vessel, in the area unit of the flow unit code, with that
// unit's index and text (from storage::state().AreaUnits). Each element's area is converted from its
// own unit before adding. Without an area unit the area is 0.
void UpdatePassTotalArea(const std::shared_ptr<model::cSystemPass>& pass, std::int16_t flowUnitCode);

// The average flux of a permeate flow (in the flow unit) over an area (ft2 for codes 1
// and 2, m2 for 3 and 4). unitText becomes "gfd" or "lmh" for codes 1 to 4 and is left
// alone otherwise. 0 for an area of 0 or less and for any other code.
double CalcAverageFlux(std::int16_t flowUnitCode, double permeateFlow, double area, std::string& unitText);

// pass.Ave_Flux := its permeate flow over its TotalArea (recomputed first when recalcArea)
// in the flux unit of the flow unit code, with that unit's text.
void UpdatePassAverageFlux(const std::shared_ptr<model::cSystemPass>& pass, std::int16_t flowUnitCode,
                           bool recalcArea);

// TotalArea and Ave_Flux of every pass and Ave_Flux of every stage of case number
// caseNumber (its position in Proj_Cases), in the project's unit set (Unit.ID). A case
// number outside 1 … Count changes nothing. The stage areas are not stored.
void CalcCaseAreaAndFlux(const std::shared_ptr<model::cDREVProject>& project, std::int16_t caseNumber);

}  // namespace drev::rules
