#pragma once
// Stream identifiers: before every calculation each stream of a case's system gets a
// unique positive ID, 1, 2, 3 … without gaps, by which the runtime bridge resolves the
// endpoint pairs. The order: the system's feed, permeate and concentrate (1, 2, 3); then
// pass by pass its concentrate, feed and permeate, each stage's concentrate, feed and
// permeate followed by those of its representative vessel (PressureVessels.PV) and of
// each of that vessel's elements, the pass's blend points (first inflow, second inflow,
// outflow) and split points (inflow, first outflow, second outflow); last the system's
// blend and split points in the same way. The stages' recycle streams and the case's feed
// waters keep the numbers they hold.
#include <memory>

#include "drev/model/model.h"

namespace drev::runtime {

// Numbers every stream of the case's system. Error 91 for an empty case; error 6 when the
// streams outnumber the Integer range.
void AssignStreamIds(const std::shared_ptr<model::cDREVProjItem>& item);

}  // namespace drev::runtime
