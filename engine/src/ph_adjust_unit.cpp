/*
 * Produces the outflow of a pH adjustment point by copying the feed, then dosing and degassing the
 * copy.
 */
#include "drev/engine/ph_adjust_unit.h"

#include <string>

#include "drev/base/error.h"
#include "drev/engine/stream.h"

namespace drev::engine {

std::int16_t pHadjust::perform_calculations() {
    if (!Feed || !OutFlow)
        raise(err::ObjectNotSet, "The pH adjustment point " + ID + " has no " +
                                     (Feed ? "output" : "feed") + " stream");
    // The copy comes first because both later steps change OutFlow in place. A pH or DegasType of
    // 0 or below skips its step.
    OutFlow->copy_from(*Feed);
    if (pH > 0) OutFlow->AdjustpH(pH, DosingChem, DosingAmount);
    if (DegasType > 0) OutFlow->Degasify(DegasType == DegasToEquilibrium, DegasAmount);
    return 0;
}

std::int16_t pHadjust::Calculate(bool& /*Refine*/) { return perform_calculations(); }

std::vector<Stream*> pHadjust::Inflows() const { return present({Feed}); }
std::vector<Stream*> pHadjust::Outflows() const { return present({OutFlow}); }

}  // namespace drev::engine
