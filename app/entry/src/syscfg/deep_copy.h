#pragma once
// Deep copies of a pass, a stage and an element for the system tab: each copy is made of
// the target's own objects, so that nothing of the source is shared (the vessel's diagram
// rectangles excepted). The element copy is the storage layer's; the pass and stage
// copies are kept here, narrow, until the case-editing copies take their place.
#include <memory>

#include "drev/model/model.h"

namespace drev::entry::detail {

// Every property of the source element and its membrane; with withStreams also its feed,
// permeate and concentrate streams (without them the target keeps its own).
void CopyElement(const std::shared_ptr<model::cElement>& source, const std::shared_ptr<model::cElement>& target,
                 bool withStreams);
// The stage's recycle settings, identity, booster pump (identifier, pressure and
// efficiency), back pressure, plumbing drop, vessel with its elements, vessel count and
// streams. Neither BoosterPumpOption nor the endpoint pairs are copied.
void CopyStage(const std::shared_ptr<model::cStage>& source, const std::shared_ptr<model::cStage>& target);
// The pass's values, rectangles, exit pressure, pump (pressure, set point, efficiency),
// identity, side feed, recycle settings, area, stages and streams; then the feed flow is
// derived from permeate flow and recovery (or the recovery from the flows when it is 0)
// and the concentrate flow is feed − permeate. The endpoint pairs are not copied.
void CopyPass(const std::shared_ptr<model::cSystemPass>& source, const std::shared_ptr<model::cSystemPass>& target);

}  // namespace drev::entry::detail
