#pragma once
// Boron before a calculation: the passage of boric acid (H3BO3) and borate (H2BO3) can be
// calculated only for membranes with B values for both species. When a membrane of the
// system has none (a B value of exactly 0), boron is taken out of the calculation's feed
// and the user is told once.
#include <memory>
#include <string_view>

#include "drev/model/types.h"

namespace drev::rules {

// Title and text of the message shown when boron is removed from the feed.
inline constexpr std::string_view kBoronMessageTitle = "Boron";
inline constexpr std::string_view kBoronIgnoredMessage =
    "Relevant technical data is not yet available for removal of "
    "boron with one of the membranes specified in your design.  "
    "\r\n\r\n"
    "Boron is thus ignored in the calculation that follows. ";

// True when the membrane of the first element of any stage (it stands for the stage) has
// a B value of 0 for a species named exactly "H3BO3" or "H2BO3" (letter case counts) in
// any of its three lists. The lists are read position by position along the calcium
// list, so the magnesium and sodium lists must be at least as long (error 9 otherwise).
// A stage whose vessel holds no elements is skipped. Every stage is examined.
bool HasMembraneWithoutBoronData(const std::shared_ptr<model::cDREVSys>& system);

// Sets concentration, equivalent and balanced concentration of the water's H3BO3 and
// H2BO3 to 0. With showMessage, and when the water held boron, shows the message (OK
// only, titled "Boron") first. An empty water is left alone; a water without one of the
// two solutes fails with error 9.
void RemoveBoronFromWater(const std::shared_ptr<model::cWater>& water, bool showMessage);

}  // namespace drev::rules
