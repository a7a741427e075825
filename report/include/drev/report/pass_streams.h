#pragma once
/// The streams of a pass that the reports list, found through the flow network of blend
/// and split points and their endpoint codes (set up by the calculation run).
///
/// Stream codes: "2" the pass feed, "3" the feed of the first stage, "4" the stage
/// recycle branch, "5" the concentrate of the last stage, "6" the branch of the pass
/// concentrate that leaves the system, "R" the other (recycled) branch, "B" the feed
/// blended into the product (last pass only), "8" the system product (last pass only).
#include <memory>
#include <string_view>

#include "drev/model/model.h"

namespace drev::report {

/// The water the code names in `pass` of `system`, or nullptr when the code names none
/// (any other code; "B" and "8" before the last pass). An endpoint index that names no
/// blend or split point raises the collection's error 9.
std::shared_ptr<model::cWater> GetPassStream(model::cDREVSys& system, model::cSystemPass& pass, std::string_view code);

}  // namespace drev::report
