// The known faults: faults the walks meet that are being mended on other branches. A walk
// that meets one notes it (walk-known.txt in its home; the test prints them) and goes on,
// so that the fixed seeds of CI keep checking everything else. Each entry names the fault
// of its issue; the list is emptied as the mends land, and an entry that no walk meets any
// more is taken out. None is listed now.
#include <string>

#include "walker.h"

namespace drev::program::journeys::walk::detail {

std::string KnownFaultOf(const Failure& failure, const Model& model) {
    (void)failure;
    (void)model;
    return {};
}

}  // namespace drev::program::journeys::walk::detail
