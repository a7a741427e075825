// Quantities and descriptors.
#include <memory>
#include <string>
#include <utility>

#include "drev/model/collections.h"
#include "drev/model/qty.h"

namespace drev::model {

// Builds descriptors, tanks and softeners with their parts in place, so text list, waters and
// rectangles can be used right after construction.
cDesc::cDesc() : Descs(std::make_shared<TextCollection>()) {}

cTank::cTank()
    : Waters(std::make_shared<WaterCollection>()),
      Coordinate(std::make_shared<cRect>()),
      pos(std::make_shared<cRect>()) {}

cSoftener::cSoftener() : Coordinate(std::make_shared<cRect>()), pos(std::make_shared<cRect>()) {}

}  // namespace drev::model
