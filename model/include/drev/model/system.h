#pragma once
// System: the membrane system of one case with its passes, its blend and split points
// outside the passes, the system streams and the diagram symbols.
#include <cstdint>
#include <memory>
#include <string>

#include "drev/model/collections.h"
#include "drev/model/types.h"

namespace drev::model {

class cDREVSys : public ModelObject {
public:
    // Makes Passes, Convergences, Divergences, SysRect, WaterTank, Softener and
    // BlendPermeateFlow. Passes, WaterTank, Softener and BlendPermeateFlow are never made
    // again: their gets return what is stored. The streams are created on first read.
    cDREVSys();

    Property<std::string> Description;
    Property<std::string> SName;
    Property<std::int32_t> ID;
    void Recovery(double value);
    // Permeate flow over feed flow, a fraction of 1. A stored value above 0 is returned
    // as it is; otherwise, when both feed and permeate waters are set (they are not
    // created here) and the feed flow is above 0, the quotient is stored and returned.
    double Recovery();
    Held<cSoftener> Softener;
    Held<cTank> WaterTank;
    FirstRead<cRect> SysRect;
    FirstRead<colDivergences> Divergences;
    FirstRead<colConvergences> Convergences;
    FirstRead<cWater> Concentrate_Stream;
    FirstRead<cWater> permeate_stream;
    FirstRead<cWater> feed_stream;
    Held<colSysPasses> Passes;
    Property<bool> BlendPermeate;
    Held<cQty> BlendPermeateFlow;                 // stores the reference
    Property<bool> EnablePWTdP;

private:
    double recovery_ = 0.0;
};

}  // namespace drev::model
