#pragma once
// Adding and removing passes of a case's system in the data model. Both keep the system's
// permeate flow and recovery in step with the passes that remain; neither marks the
// project changed or redraws anything. Each returns an empty text on success, otherwise
// the description of the error that stopped it (the caller shows it).
#include <cstdint>
#include <memory>
#include <string>

#include "drev/model/model.h"

namespace drev::rules {

// Appends one pass built from the pass that is last now: its units, recovery, the
// previous pass's permeate as feed (permeate = recovery × feed), a pump whose pressure is
// to be calculated (1e-6), and a first stage of one vessel holding one element of
// productName, 5 psi of plumbing drop ahead of it in the previous pass's exit-pressure
// unit. ID = PassNum = its position, named "Pass n". The system's permeate flow becomes
// the new pass's and the system recovery follows when the system feed flow is above 0.
// The pass enters the system only when it is complete. A system without passes gets a
// pass 1 fed with the system feed.
std::string SetNumberOfPasses(const std::shared_ptr<model::cDREVSys>& system, const std::string& productName);

// Removes the passes after the first `count` (count from 1 up to the number of passes;
// otherwise, or with one pass, nothing changes) and sets the system's permeate flow from
// the last pass left and its recovery over pass 1's feed flow (when that is above 0).
// A system left with one pass switches the pass recycle off (EndPassRecycleOfOnePass).
std::string RemovePassesAbove(const std::shared_ptr<model::cDREVSys>& system, std::int16_t count);

// A system of one pass has no second pass whose concentrate a pass recycle could take:
// pass 1's recycle is switched off, its option, recycle flow and concentration ratio 0.
// Whatever leaves a system with one pass calls it, so that no project holds a recycle flow
// of a single pass (the open refuses one).
void EndPassRecycleOfOnePass(model::cDREVSys& system);

// The flow that the pass recycle's "Recycle Flow" shows with `pass` on display: for pass 1
// while its box is ticked, the flow the calculation takes (drev/runtime/network_parts.h,
// PassRecycleFlow: held to what the later passes' concentrate gives, a file may hold
// more); otherwise the pass's own recycle flow (SideStream), which makes no recycle.
double ShownPassRecycle(model::cDREVSys& system, const std::shared_ptr<model::cSystemPass>& pass);

}  // namespace drev::rules
