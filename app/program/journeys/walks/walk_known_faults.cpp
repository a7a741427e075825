// The known faults: faults the walks meet that are being mended on other branches. A walk
// that meets one notes it (walk-known.txt in its home; the test prints them) and goes on,
// so that the fixed seeds of CI keep checking everything else. Each entry names the fault
// of its issue; the list is emptied as the mends land, and an entry that no walk meets any
// more is taken out.
#include <string>

#include "walker.h"

namespace drev::program::journeys::walk::detail {

std::string KnownFaultOf(const Failure& failure, const Model& model) {
    (void)model;
    // The raw feed's TDS in the reports is not the sum of its solutes by a little more than
    // the rounding allows once the feed temperature was typed on the "Feed" tab of a sample
    // saved and opened again (seed 84: 1996.44 mg/L against 1996.33, allowed 0.11).
    if (failure.invariant == "a calculation obeys its laws" && failure.detail.find("(raw feed): TDS") != std::string::npos &&
        failure.detail.find("its solutes add up to") != std::string::npos)
        return "the raw feed's TDS in the reports is not the sum of its solutes after a feed temperature is typed";
    return {};
}

}  // namespace drev::program::journeys::walk::detail
