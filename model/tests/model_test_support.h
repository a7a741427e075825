#pragma once
// Helpers shared by the data-model tests.
#include "drev/base/error.h"

namespace drev::model::test_support {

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

}  // namespace drev::model::test_support
