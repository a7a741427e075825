// Blend and split points (CalOutput is in chemistry/).
#include <memory>
#include <string>
#include <utility>

#include "drev/model/blend.h"
#include "drev/model/qty.h"
#include "drev/model/water.h"
#include "first_read.h"

namespace drev::model {

// ---- cConvergence ----

void cConvergence::ID(std::int16_t value) { id_ = value; }
std::int16_t cConvergence::ID() const { return id_; }
// The control number is 32 bits wide, while the identifier, index and type members hold 16 bits. A
// wider integer passed to one of those is narrowed before the setter runs: 40000 arrives as
// -25536.
void cConvergence::Control_ID(std::int32_t value) { controlId_ = value; }
std::int32_t cConvergence::Control_ID() const { return controlId_; }
// The pointer is taken by value and moved in, so the rectangle is shared with the caller, not
// copied; a null replaces the one held.
void cConvergence::Coordinate(std::shared_ptr<cRect> value) { coordinate_ = std::move(value); }
std::shared_ptr<cRect> cConvergence::Coordinate() { return firstRead(coordinate_); }
void cConvergence::pos(std::shared_ptr<cRect> value) { pos_ = std::move(value); }
std::shared_ptr<cRect> cConvergence::pos() { return firstRead(pos_); }
// Index and type are stored independently and neither setter adjusts the other, so rerouting an
// end means setting both.
void cConvergence::Out_Destination_Idx(std::int16_t value) { outDestinationIdx_ = value; }
std::int16_t cConvergence::Out_Destination_Idx() const { return outDestinationIdx_; }
void cConvergence::Feed2_source_Idx(std::int16_t value) { feed2SourceIdx_ = value; }
std::int16_t cConvergence::Feed2_source_Idx() const { return feed2SourceIdx_; }
void cConvergence::Feed1_source_Idx(std::int16_t value) { feed1SourceIdx_ = value; }
std::int16_t cConvergence::Feed1_source_Idx() const { return feed1SourceIdx_; }
void cConvergence::Out_Destination_type(std::int16_t value) { outDestinationType_ = value; }
std::int16_t cConvergence::Out_Destination_type() const { return outDestinationType_; }
void cConvergence::Feed2_source_type(std::int16_t value) { feed2SourceType_ = value; }
std::int16_t cConvergence::Feed2_source_type() const { return feed2SourceType_; }
// CalOutput overwrites this water's Feeding_Fraction with 1 minus that of the first inflow, even
// when the total flow is 0.
void cConvergence::Feed2_Stream(std::shared_ptr<cWater> value) { feed2Stream_ = std::move(value); }
// Reads go through firstRead instead of returning the bare pointer, hence no const;
// blendPointOutput tests the stored pointer when it must know whether an inflow is present.
std::shared_ptr<cWater> cConvergence::Feed2_Stream() { return firstRead(feed2Stream_); }
// Storing an inflow does not blend anything; CalOutput has to run after both are set. It writes
// the flow share back into this shared water: flows of 30 and 10 give 0.75 here and 0.25 for the
// second. The flows are added as plain numbers, so both must be in the same unit.
void cConvergence::Feed1_Stream(std::shared_ptr<cWater> value) { feed1Stream_ = std::move(value); }
std::shared_ptr<cWater> cConvergence::Feed1_Stream() { return firstRead(feed1Stream_); }
void cConvergence::Feed1_source_type(std::int16_t value) { feed1SourceType_ = value; }
std::int16_t cConvergence::Feed1_source_type() const { return feed1SourceType_; }
// CalOutput fills the water held here in place, keeping its ID and setting its flow to the sum of
// the inflows, so other holders of the pointer see the new values.
void cConvergence::Out_Stream(std::shared_ptr<cWater> value) { outStream_ = std::move(value); }
std::shared_ptr<cWater> cConvergence::Out_Stream() { return firstRead(outStream_); }

// ---- cDivergence ----

void cDivergence::ID(std::int16_t value) { id_ = value; }
std::int16_t cDivergence::ID() const { return id_; }
void cDivergence::Control_ID(std::int32_t value) { controlId_ = value; }
std::int32_t cDivergence::Control_ID() const { return controlId_; }
void cDivergence::Coordinate(std::shared_ptr<cRect> value) { coordinate_ = std::move(value); }
std::shared_ptr<cRect> cDivergence::Coordinate() { return firstRead(coordinate_); }
void cDivergence::pos(std::shared_ptr<cRect> value) { pos_ = std::move(value); }
std::shared_ptr<cRect> cDivergence::pos() { return firstRead(pos_); }
// Each outlet has its own type and index, stored without a range check.
void cDivergence::Out2_Destination_type(std::int16_t value) { out2DestinationType_ = value; }
std::int16_t cDivergence::Out2_Destination_type() const { return out2DestinationType_; }
void cDivergence::Out1_Destination_type(std::int16_t value) { out1DestinationType_ = value; }
std::int16_t cDivergence::Out1_Destination_type() const { return out1DestinationType_; }
void cDivergence::Out2_Destination_Idx(std::int16_t value) { out2DestinationIdx_ = value; }
std::int16_t cDivergence::Out2_Destination_Idx() const { return out2DestinationIdx_; }
void cDivergence::Out1_Destination_Idx(std::int16_t value) { out1DestinationIdx_ = value; }
std::int16_t cDivergence::Out1_Destination_Idx() const { return out1DestinationIdx_; }
void cDivergence::Feed_source_Idx(std::int16_t value) { feedSourceIdx_ = value; }
std::int16_t cDivergence::Feed_source_Idx() const { return feedSourceIdx_; }
void cDivergence::Feed_source_type(std::int16_t value) { feedSourceType_ = value; }
std::int16_t cDivergence::Feed_source_type() const { return feedSourceType_; }
// The outlets hold separate pointers, but nothing here stops both from being given one water; a
// change through either would then show in both.
void cDivergence::Out2_Stream(std::shared_ptr<cWater> value) { out2Stream_ = std::move(value); }
std::shared_ptr<cWater> cDivergence::Out2_Stream() { return firstRead(out2Stream_); }
void cDivergence::Out1_Stream(std::shared_ptr<cWater> value) { out1Stream_ = std::move(value); }
std::shared_ptr<cWater> cDivergence::Out1_Stream() { return firstRead(out1Stream_); }
// Replacing the feed leaves both outlet streams as they were.
void cDivergence::feed_stream(std::shared_ptr<cWater> value) { feedStream_ = std::move(value); }
std::shared_ptr<cWater> cDivergence::feed_stream() { return firstRead(feedStream_); }

}  // namespace drev::model
