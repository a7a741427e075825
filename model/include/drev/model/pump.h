#pragma once
// Pump: the high-pressure pump of a pass or the booster pump ahead of a stage.
#include <cstdint>
#include <memory>
#include <string>

#include "drev/model/types.h"

namespace drev::model {

class cPump : public ModelObject {
public:
    Property<std::int32_t> Control_ID{-1};        // -1 at creation
    FirstRead<cRect> Coordinate;
    // Controller terms: the setter stores a copy of a value or an object reference;
    // the getter returns what is stored (Empty at creation).
    Property<Variant> D_Term;
    Property<Variant> I_Term;
    Property<Variant> P_Term;
    FirstRead<cQty> Setpoint_Tolerance;
    FirstRead<cQty> Set_Point;                    // permeate flow a pass pump is controlled to
    Property<std::string> P_Name;
    Property<std::int16_t> ID{-1};                // -1 at creation
    FirstRead<cRect> pos;
    FirstRead<cQty> Pressure;                     // pressure added (boost)
    Property<double> Efficiency;
    FirstRead<cQty> PumpPower;
};

}  // namespace drev::model
