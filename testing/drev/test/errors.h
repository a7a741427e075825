#pragma once
// Test helper shared by every test executable: the number of the error a call raises.
#include "drev/base/error.h"

namespace drev::test {

// The number of the drev::Error that the call raises; 0 when it raises none.
template <class F>
long errorNumberOf(F&& call) {
    try {
        call();
    } catch (const Error& e) {
        return e.Number;
    }
    return 0;
}

}  // namespace drev::test
