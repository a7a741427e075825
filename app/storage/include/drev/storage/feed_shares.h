#pragma once
// The shares of a case's feed waters in its blend ("Feed Pct", Feed tab), each held as a
// single: the one range of a share and the one rule by which they make the whole, for the
// open of a project file (and so the converter, which writes only what the open takes),
// the calculate commands' check in either entry mode (and so the scaling calculation) and
// the Feed tab's fields and prompts, and the words in which they tell a sum that does not.
#include <algorithm>
#include <cmath>
#include <string>

#include "drev/base/plant_limits.h"
#include "drev/storage/numbers.h"

namespace drev::storage {

// A share of each feed water lies from 0 to 1 (0 % to 100 %), both included.
inline constexpr double LeastShare = 0.0;
inline constexpr double MostShare = 1.0;
inline constexpr plant_limits::Span ShareSpan{LeastShare, true, MostShare, true};
// The same in percent, as the Feed tab's "Feed Pct" and the prompt of a new feed take it.
inline constexpr NumberRange SharePercentRange = NumberRange::between(LeastShare * 100.0, MostShare * 100.0);

// Whether a share lies in its range; a share that is no number does not.
inline bool ShareInRange(double share) { return ShareSpan.holds(share); }

// A share the program works out (the rest of a rebalance, two shares joined) as a single
// within its range: the rounding of singles may leave it a hair outside.
inline float ShareWithinRange(double share) {
    return static_cast<float>(std::clamp(share, LeastShare, MostShare));
}

// Shares make the whole when their sum lies within this of 1 (0.1 percentage points):
// more than singles and the Feed tab's two decimals of a percent miss the whole by in a
// blend of a few feeds (a third typed as "33.33"), less than any share an engineer means.
inline constexpr double ShareSumTolerance = 1e-3;

// Whether shares that add up to `sum` make the whole; a sum that is no number does not.
inline bool SharesMakeTheWhole(double sum) { return std::fabs(sum - 1.0) <= ShareSumTolerance; }

// A share in percent as the Feed tab shows it: one or two decimals.
inline constexpr NumberForm SharePercentForm{"#0.0#"};

// A sum of shares in percent as the Feed tab shows a share, with " %" ("99.95 %"); a sum
// that does not make the whole is rounded away from 100 % where its nearest text would
// read as one that does (a sum of 0.998999 is "99.89 %", not "99.9 %").
std::string ShareSumText(double sum);

// What a share is: "the share of a feed water lies from 0 to 1 (0 % to 100 %)".
std::string ShareRangeRule();

// What the shares of a case's feed waters make: "together the shares of a case's feed
// waters make 100 %, within 0.1 %".
std::string ShareSumRule();

}  // namespace drev::storage
