#pragma once
// Pressure vessel: the one vessel object that stands for all parallel vessels of a
// stage (their number is the stage's Num_PVs), with its elements in flow order.
#include <cstdint>
#include <memory>
#include <string>

#include "drev/model/collections.h"
#include "drev/model/types.h"

namespace drev::model {

class cPV : public ModelObject {
public:
    Property<std::string> PV_Name;
    Property<std::int16_t> Num_Elements;          // elements per vessel as chosen; not tied to Elements
    Property<std::int16_t> ID;
    Property<std::int32_t> Control_ID;
    FirstRead<cRect> Coordinate;
    FirstRead<cRect> pos;
    FirstRead<colElements> Elements;              // first element first
    FirstRead<cWater> Concentrate_Stream;
    FirstRead<cWater> permeate_stream;
    FirstRead<cWater> feed_stream;
};

}  // namespace drev::model
