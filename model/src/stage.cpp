// Stage.
#include <memory>
#include <string>
#include <utility>

#include "drev/model/collections.h"
#include "drev/model/pump.h"
#include "drev/model/pv.h"
#include "drev/model/qty.h"
#include "drev/model/stage.h"
#include "drev/model/water.h"

namespace drev::model {

// ---- constructor ----

namespace {
// Gives each new stage a plumbing pressure drop: the constructor creates the quantity, then writes
// 5.0 and unit index 1 into it. Value and index belong together, so change them as a pair.
constexpr double kDefaultPlumbingPressureDrop = 5.0;   // psig
constexpr std::int16_t kPsigUnitIndex = 1;
}  // namespace

cStage::cStage() : PressDropInPlumbing(std::make_shared<cQty>()) {
    PressDropInPlumbing.stored()->Value(kDefaultPlumbingPressureDrop);
    PressDropInPlumbing.stored()->Unit_Index(kPsigUnitIndex);
}

}  // namespace drev::model
