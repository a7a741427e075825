// Pass and side feed.
#include <memory>
#include <string>
#include <utility>

#include "drev/base/checked.h"
#include "drev/model/blend.h"
#include "drev/model/collections.h"
#include "drev/model/pass.h"
#include "drev/model/pump.h"
#include "drev/model/qty.h"
#include "drev/model/stage.h"
#include "drev/model/water.h"

namespace drev::model {

// ---- cSystemPass: constructor and pump set point ----

cSystemPass::cSystemPass()
    : Coordinate(std::make_shared<cRect>()),
      PassRect(std::make_shared<cRect>()),
      Divergences(std::make_shared<colDivergences>()),
      Convergences(std::make_shared<colConvergences>()),
      Stages(std::make_shared<colStages>()) {}

// The pass pump is controlled to the permeate flow that the target recovery gives:
// set point = feed flow x recovery, in the feed flow's unit.
void cSystemPass::CalcPumpSetPoint() {
    const auto feedFlow = feed_stream()->Flow();
    const double flowValue = feedFlow->Value();
    const auto setPoint = Pump()->Set_Point();
    const double permeateFlow = chk::finite(flowValue * Recovery(), "pump set point");
    setPoint->Value(permeateFlow);
    setPoint->Unit(feedFlow->Unit());
    setPoint->Unit_Index(feedFlow->Unit_Index());
    setPoint->CV(feedFlow->CV());
}

}  // namespace drev::model
