#pragma once
// Test helpers shared by every test executable: the error a call raises.
#include <gtest/gtest.h>

#include <string>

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

// Expects the call to raise error `number` whose description, when `part` is given,
// contains it.
template <class Body>
void expectError(long number, Body body, const std::string& part = {}) {
    try {
        body();
        ADD_FAILURE() << "no error " << number;
    } catch (const Error& e) {
        EXPECT_EQ(e.Number, number) << e.Description;
        if (!part.empty()) {
            EXPECT_NE(e.Description.find(part), std::string::npos) << e.Description;
        }
    }
}

}  // namespace drev::test
