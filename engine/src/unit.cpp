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

Stream& Unit::required(Stream* stream, const char* member) const {
    if (!stream) raise(err::ObjectNotSet, std::string(ClassName()) + " " + ID + " has no " + member + " stream");
    return *stream;
}

std::vector<Stream*> Unit::present(std::initializer_list<Stream*> streams) {
    std::vector<Stream*> list;
    for (Stream* s : streams)
        if (s) list.push_back(s);
    return list;
}

}  // namespace drev::engine
