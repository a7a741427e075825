// The shares of a case's feed waters in words: a sum in percent as the Feed tab shows it.
#include "drev/storage/feed_shares.h"

namespace drev::storage {

std::string ShareSumText(double sum) {
    if (!std::isfinite(sum)) return "no number";
    const double step = std::pow(10.0, -SharePercentForm.pattern().maxDecimals());   // percentage points
    const double tolerance = ShareSumTolerance * 100.0;                                  // percentage points
    const double percent = sum * 100.0;
    double shown = std::round(percent / step) * step;
    // A sum that does not make the whole, within half a step of the tolerance: the nearest
    // text that does not read as the whole.
    if (!SharesMakeTheWhole(sum) && std::fabs(shown - 100.0) <= tolerance + step / 2.0)
        shown = percent < 100.0 ? 100.0 - tolerance - step : 100.0 + tolerance + step;
    return ShowNumber(shown, SharePercentForm) + " %";
}

std::string ShareRangeRule() {
    return "the share of a feed water lies from " + ShowNumber(LeastShare, NumberForm::plain()) + " to " +
           ShowNumber(MostShare, NumberForm::plain()) + " (" + ShowNumber(LeastShare * 100.0, SharePercentForm) +
           " % to " + ShowNumber(MostShare * 100.0, SharePercentForm) + " %)";
}

std::string ShareSumRule() {
    return "together the shares of a case's feed waters make 100 %, within " +
           ShowNumber(ShareSumTolerance * 100.0, SharePercentForm) + " %";
}

}  // namespace drev::storage
