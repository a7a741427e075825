// The known faults: faults the walks meet that are being mended on other branches. A walk
// that meets one notes it (walk-known.txt in its home; the test prints them) and goes on,
// so that the fixed seeds of CI keep checking everything else. Each entry names the fault
// of its issue; the list is emptied as the mends land, and an entry that no walk meets any
// more is taken out.
#include <sstream>
#include <string>

#include "walker.h"

namespace drev::program::journeys::walk::detail {

std::string KnownFaultOf(const Failure& failure, const Model& model) {
    (void)model;
    // Issue 50, fault 15: a recycle ratio typed for a stage without a recycle flow is saved,
    // and cleared when the stage is shown again (the project opened again differs in it).
    if (failure.invariant == "looking changes nothing in the document") {
        std::istringstream lines(failure.detail);
        std::string line;
        std::getline(lines, line);   // the step and what the walk did
        bool onlyRatios = false;
        while (std::getline(lines, line)) {
            if (line.find_first_not_of(' ') == std::string::npos) continue;
            if (line.find("/tblDREVSysStages/RecRatio: ") == std::string::npos || !line.ends_with("-> 0")) return {};
            onlyRatios = true;
        }
        if (onlyRatios) return "issue 50, fault 15: a stage's recycle ratio without a recycle flow is cleared when shown";
    }
    return {};
}

}  // namespace drev::program::journeys::walk::detail
