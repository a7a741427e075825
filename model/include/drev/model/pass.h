#pragma once
// Pass and side feed: one pass of a membrane system (stages fed by one high-pressure
// pump) and the pH adjustment and degasification of its feed.
#include <cstdint>
#include <memory>
#include <string>

#include "drev/model/collections.h"
#include "drev/model/types.h"

namespace drev::model {

class cSideFeed : public ModelObject {
public:
    FirstRead<cDesc> Dosing_Chem;
    Property<double> pH;                          // target pH; 0 for none
    Property<double> DegasData;                   // degasifier amount
    Property<std::int16_t> DegasOption;           // degasifier option; 0 for none
    FirstRead<cQty> Dosing_Amt;                   // dose returned by the calculation
};

class cSystemPass : public ModelObject {
public:
    // Makes PassRect and Coordinate (their gets return what is stored), Stages,
    // Convergences and Divergences. Everything else is created on first read.
    cSystemPass();

    FirstRead<cSideFeed> SideFeed;
    FirstRead<cQty> Ave_Flux;
    // Pump.Set_Point := feed_stream.Flow * Recovery, carrying the feed flow's Unit,
    // Unit_Index and CV. Creates what it reads on the way. A product that is not finite
    // raises error 6 before anything is written.
    void CalcPumpSetPoint();
    Property<bool> StageRecirc;
    Property<std::int16_t> RecircFrom;
    Property<std::int16_t> RecircOption;
    Property<double> Conc_Ratio;                  // pass recycle flow over pass feed flow
    Property<double> SideStream;                  // recycle (side stream) flow
    FirstRead<cQty> ExitPressure;
    Property<double> fouling_factor;
    Property<double> Recovery;                    // target recovery, a fraction of 1
    FirstRead<cQty> TotalArea;
    Property<std::int16_t> PassNum;
    Property<std::int32_t> Control_ID;
    Held<cRect> Coordinate;
    Held<cRect> PassRect;
    FirstRead<cWater> Concentrate_Stream;
    // Name of the pass: Empty at creation; the setter stores a value or an object reference.
    Property<Variant> Pass_Name;
    Property<std::int16_t> ID;                    // equals the one-based position in the system
    FirstRead<cRect> pos;
    FirstRead<colDivergences> Divergences;
    FirstRead<colConvergences> Convergences;
    Property<std::int16_t> Concentrate_Target_Idx;
    Property<std::int16_t> Concentrate_Target_type;
    Property<std::int16_t> Permeate_Target_Idx;
    Property<std::int16_t> Permeate_Target_Type;
    FirstRead<cWater> permeate_stream;
    Property<std::int16_t> Feed_source_Idx;
    Property<std::int16_t> Feed_source_type;
    FirstRead<cWater> feed_stream;
    FirstRead<cPump> Pump;                        // high-pressure pump of the pass
    FirstRead<colStages> Stages;
    FirstRead<TextCollection> DesignInfo;         // design warning codes of the last run
};

}  // namespace drev::model
