// System.
#include <memory>
#include <string>
#include <utility>

#include "drev/base/checked.h"
#include "drev/model/blend.h"
#include "drev/model/collections.h"
#include "drev/model/pass.h"
#include "drev/model/qty.h"
#include "drev/model/system.h"
#include "drev/model/water.h"

namespace drev::model {

// ---- cDREVSys ----

void cDREVSys::Recovery(double value) { recovery_ = value; }

// ---- cDREVSys: constructor and recovery ----

cDREVSys::cDREVSys()
    : Softener(std::make_shared<cSoftener>()),
      WaterTank(std::make_shared<cTank>()),
      SysRect(std::make_shared<cRect>()),
      Divergences(std::make_shared<colDivergences>()),
      Convergences(std::make_shared<colConvergences>()),
      Passes(std::make_shared<colSysPasses>()),
      BlendPermeateFlow(std::make_shared<cQty>()) {}

// Recovery = permeate flow / feed flow, filled in only while no positive recovery is
// stored; once computed it stays until a let stores 0 or less again. The streams are
// looked at as stored and never created here.
double cDREVSys::Recovery() {
    if (recovery_ > 0.0) return recovery_;
    if (feed_stream.stored() && permeate_stream.stored()) {
        const double feedFlow = feed_stream.stored()->Flow()->Value();
        if (feedFlow > 0.0) {
            recovery_ = chk::div(permeate_stream.stored()->Flow()->Value(), feedFlow, "system recovery");
            return recovery_;
        }
    }
    return recovery_;
}

}  // namespace drev::model
