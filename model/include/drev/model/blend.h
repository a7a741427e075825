#pragma once
// Blend point (two inflows into one outflow) and split point (one inflow into two
// outflows, the second carrying a fixed flow). Each end pairs a StreamEndpointType code
// (the *_type member) with the index of the unit at the other end (the *_Idx member);
// both are stored unchecked. Object properties are created on first read.
#include <cstdint>
#include <memory>

#include "drev/model/types.h"

namespace drev::model {

class cConvergence : public ModelObject {
public:
    // Computes Out_Stream from the two inflows (case_members.cpp).
    void CalOutput();
    void ID(std::int16_t value);
    std::int16_t ID() const;
    void Control_ID(std::int32_t value);
    std::int32_t Control_ID() const;
    void Coordinate(std::shared_ptr<cRect> value);
    std::shared_ptr<cRect> Coordinate();
    void pos(std::shared_ptr<cRect> value);
    std::shared_ptr<cRect> pos();
    void Out_Destination_Idx(std::int16_t value);
    std::int16_t Out_Destination_Idx() const;
    void Feed2_source_Idx(std::int16_t value);
    std::int16_t Feed2_source_Idx() const;
    void Feed1_source_Idx(std::int16_t value);
    std::int16_t Feed1_source_Idx() const;
    void Out_Destination_type(std::int16_t value);
    std::int16_t Out_Destination_type() const;
    void Feed2_source_type(std::int16_t value);
    std::int16_t Feed2_source_type() const;
    void Feed2_Stream(std::shared_ptr<cWater> value);
    std::shared_ptr<cWater> Feed2_Stream();
    void Feed1_Stream(std::shared_ptr<cWater> value);
    std::shared_ptr<cWater> Feed1_Stream();
    void Feed1_source_type(std::int16_t value);
    std::int16_t Feed1_source_type() const;
    void Out_Stream(std::shared_ptr<cWater> value);
    std::shared_ptr<cWater> Out_Stream();

private:
    // CalOutput reads the stored inflows without creating them.
    friend struct WaterChemistry;

    std::int16_t id_ = 0;
    std::int32_t controlId_ = 0;
    std::shared_ptr<cRect> coordinate_;
    std::shared_ptr<cRect> pos_;
    std::int16_t outDestinationIdx_ = 0;
    std::int16_t feed2SourceIdx_ = 0;
    std::int16_t feed1SourceIdx_ = 0;
    std::int16_t outDestinationType_ = 0;
    std::int16_t feed2SourceType_ = 0;
    std::shared_ptr<cWater> feed2Stream_;
    std::shared_ptr<cWater> feed1Stream_;
    std::int16_t feed1SourceType_ = 0;
    std::shared_ptr<cWater> outStream_;
};

class cDivergence : public ModelObject {
public:
    void ID(std::int16_t value);
    std::int16_t ID() const;
    void Control_ID(std::int32_t value);
    std::int32_t Control_ID() const;
    void Coordinate(std::shared_ptr<cRect> value);
    std::shared_ptr<cRect> Coordinate();
    void pos(std::shared_ptr<cRect> value);
    std::shared_ptr<cRect> pos();
    void Out2_Destination_type(std::int16_t value);
    std::int16_t Out2_Destination_type() const;
    void Out1_Destination_type(std::int16_t value);
    std::int16_t Out1_Destination_type() const;
    void Out2_Destination_Idx(std::int16_t value);
    std::int16_t Out2_Destination_Idx() const;
    void Out1_Destination_Idx(std::int16_t value);
    std::int16_t Out1_Destination_Idx() const;
    void Feed_source_Idx(std::int16_t value);
    std::int16_t Feed_source_Idx() const;
    void Feed_source_type(std::int16_t value);
    std::int16_t Feed_source_type() const;
    void Out2_Stream(std::shared_ptr<cWater> value);
    std::shared_ptr<cWater> Out2_Stream();       // the fixed-flow outflow
    void Out1_Stream(std::shared_ptr<cWater> value);
    std::shared_ptr<cWater> Out1_Stream();
    void feed_stream(std::shared_ptr<cWater> value);
    std::shared_ptr<cWater> feed_stream();

private:
    std::int16_t id_ = 0;
    std::int32_t controlId_ = 0;
    std::shared_ptr<cRect> coordinate_;
    std::shared_ptr<cRect> pos_;
    std::int16_t out2DestinationType_ = 0;
    std::int16_t out1DestinationType_ = 0;
    std::int16_t out2DestinationIdx_ = 0;
    std::int16_t out1DestinationIdx_ = 0;
    std::int16_t feedSourceIdx_ = 0;
    std::int16_t feedSourceType_ = 0;
    std::shared_ptr<cWater> out2Stream_;
    std::shared_ptr<cWater> out1Stream_;
    std::shared_ptr<cWater> feedStream_;
};

}  // namespace drev::model
