#pragma once
// Membrane area and average flux of a pass, as the system tab shows them beside the pass
// flows. Kept here, narrow, until the calculation run's design checks provide them.
#include <cstdint>
#include <memory>
#include <string>

#include "drev/model/model.h"

namespace drev::entry::detail {

// The pass's TotalArea: over its stages, Num_PVs × the active area of every element of
// the stage's vessel, in ft2 for unit sets 1 and 2 and in m2 for 3 and 4, with the unit's
// index and text.
void UpdatePassTotalArea(const std::shared_ptr<model::cSystemPass>& pass, std::int16_t unitSet);

// Average flux of a permeate flow over an area (gfd for unit sets 1 and 2: gpm/ft2 × 1440,
// gpd/ft2; lmh for 3 and 4: m3/h/m2 × 1000, m3/d/m2 / 24 × 1000). The unit text is set by
// the unit set (left as it is outside 1 to 4); an area not above 0 or another unit set
// gives 0.
double CalcAverageFlux(std::int16_t unitSet, double flow, double area, std::string& unitText);

}  // namespace drev::entry::detail
