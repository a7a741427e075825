#pragma once
// The action "switchon" of the walks (walk_table.cpp): on the "Configuration" tab, a box,
// option or list that switches on a part of the design with a value of its own (the pass
// recycle, the stage recycle, permeate blending, a dosing chemical of the side feed, a
// degasification, a booster pump given its pressure) is switched on and its value left as
// it comes, or 0, or empty; then the case is calculated ("Perform Calculations",
// Calculation > Run) or the "Scaling" tab's GO pressed. The action's text is the command
// and the value ("run:0", "button:", "go:=", "=" leaving the value as it comes).
#include <vector>

#include "walker.h"

namespace drev::program::journeys::walk::detail {

std::vector<Action> offerSwitchedOnParts(Walker& walker);
void completeSwitchedOnPart(Walker& walker, Action& action, Random& random);
void switchOnPartAndCalculate(Walker& walker, const Action& action);

}  // namespace drev::program::journeys::walk::detail
