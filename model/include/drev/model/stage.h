#pragma once
// Stage: a bank of identical pressure vessels in parallel, with its streams, an optional
// booster pump ahead of it and its place in the flow network. A pure property bag.
#include <cstdint>
#include <memory>
#include <string>

#include "drev/model/collections.h"
#include "drev/model/types.h"

namespace drev::model {

class cStage : public ModelObject {
public:
    // Makes PressDropInPlumbing: 5.0 psig (Unit_Index 1). Everything else is created on
    // first read.
    cStage();

    Property<double> RecircleRatio;
    Property<std::int16_t> Num_PVs;               // vessels in parallel; never compared with PressureVessels
    Property<std::int16_t> RecircleFrom;
    FirstRead<cWater> RecircleStream;
    FirstRead<cQty> Ave_Flux;
    FirstRead<cQty> BackPressure;
    FirstRead<cQty> PressDropInPlumbing;          // after an empty set, the next read makes a plain cQty
    Property<std::int32_t> Control_ID;
    FirstRead<cRect> Coordinate;
    Property<std::string> Stage_Name;
    Property<std::int16_t> ID;                    // equals the one-based position in the pass
    FirstRead<cRect> pos;
    Property<std::int16_t> Permeate_Destination_Idx;
    Property<std::int16_t> Concentrate_Destination_Idx;
    Property<std::int16_t> Feed_source_Idx;
    Property<std::int16_t> Concentrate_destination_type;
    Property<std::int16_t> permeate_destination_type;
    Property<std::int16_t> Feed_source_type;
    FirstRead<cPump> BoosterPump;
    FirstRead<cWater> permeate_stream;
    FirstRead<cWater> Concentrate_Stream;
    FirstRead<cWater> feed_stream;
    FirstRead<colPVs> PressureVessels;            // the one vessel sits in its PV slot
    Property<std::string> BoosterPumpOption;      // "None", "Spec" or "Calc"; any text is stored
};

}  // namespace drev::model
