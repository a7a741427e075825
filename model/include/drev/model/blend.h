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
    Property<std::int16_t> ID;
    Property<std::int32_t> Control_ID;
    FirstRead<cRect> Coordinate;
    FirstRead<cRect> pos;
    Property<std::int16_t> Out_Destination_Idx;
    Property<std::int16_t> Feed2_source_Idx;
    Property<std::int16_t> Feed1_source_Idx;
    Property<std::int16_t> Out_Destination_type;
    Property<std::int16_t> Feed2_source_type;
    FirstRead<cWater> Feed2_Stream;
    FirstRead<cWater> Feed1_Stream;
    Property<std::int16_t> Feed1_source_type;
    FirstRead<cWater> Out_Stream;
};

class cDivergence : public ModelObject {
public:
    Property<std::int16_t> ID;
    Property<std::int32_t> Control_ID;
    FirstRead<cRect> Coordinate;
    FirstRead<cRect> pos;
    Property<std::int16_t> Out2_Destination_type;
    Property<std::int16_t> Out1_Destination_type;
    Property<std::int16_t> Out2_Destination_Idx;
    Property<std::int16_t> Out1_Destination_Idx;
    Property<std::int16_t> Feed_source_Idx;
    Property<std::int16_t> Feed_source_type;
    FirstRead<cWater> Out2_Stream;                // the fixed-flow outflow
    FirstRead<cWater> Out1_Stream;
    FirstRead<cWater> feed_stream;
};

}  // namespace drev::model
