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

// The action "setting": a setting that the reports depend on changed between two
// calculations (the blend flow, the pass and the stage recycle flows, each 0, 10 or 20 %
// of the pass's feed flow, its box ticked first; the operating temperature; the share of a
// feed water shown; a second feed water added with the feed count's up arrow), then the
// case calculated or GO pressed as "switchon" does. Its text is the command and the value
// ("button:0.2", "run:35", "go:60"); the answer Yes or No to what comes (the
// nanofiltration's refinement, whether to carry a feed's ions over).
std::vector<Action> offerSettings(Walker& walker);
void completeSetting(Walker& walker, Action& action, Random& random);
void changeSettingAndCalculate(Walker& walker, const Action& action);

// The case calculated with the "Perform Calculations" button the tab shows ("button") or
// Calculation > Run ("run"), the reports awaited; or the "Scaling" tab's first GO ("go").
void calculateOrGo(Walker& walker, const Action& action, const std::string& command);

}  // namespace drev::program::journeys::walk::detail
