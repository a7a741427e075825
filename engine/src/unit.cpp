#include "drev/engine/unit.h"

#include <string>

#include "drev/base/error.h"

namespace drev::engine {

namespace {
// The number of the late-binding error "Object doesn't support this property or method".
constexpr long MemberNotSupported = 438;
}  // namespace

bool Unit::LoopClosed() {
    raise(MemberNotSupported,
          "Object doesn't support this property or method: " + std::string(ClassName()) + "(" +
              ID + ").LoopClosed");
}

}  // namespace drev::engine
