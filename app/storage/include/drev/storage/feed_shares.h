#pragma once
// The shares of a case's feed waters in its blend ("Feed Pct", Feed tab), each held as a
// single: the one rule by which they make the whole, for the open of a project file (and
// so the converter, which writes only what the open takes) and the calculate command's
// check, and the words in which both tell a sum that does not.
#include <cmath>
#include <string>

#include "drev/storage/numbers.h"

namespace drev::storage {

// A share of each feed water lies from 0 to 1 (0 % to 100 %).
inline constexpr double LeastShare = 0.0;
inline constexpr double MostShare = 1.0;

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

// What the shares of a case's feed waters make: "together the shares of a case's feed
// waters make 100 %, within 0.1 %".
std::string ShareSumRule();

}  // namespace drev::storage
