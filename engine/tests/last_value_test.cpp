// LastValue: the last value of a pure function, given back for inputs of the same bits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "drev/engine/last_value.h"

namespace drev::engine {
namespace {

TEST(LastValue, FormsAgainOnlyForOtherBits) {
    int formed = 0;
    auto twice = [&formed](double x, double y) {
        ++formed;
        return 2 * x + y;
    };
    LastValue<2> last;
    EXPECT_EQ(last(twice, 20.0, 1.0), 41.0);
    EXPECT_EQ(last(twice, 20.0, 1.0), 41.0);
    EXPECT_EQ(formed, 1);
    EXPECT_EQ(last(twice, 20.0, 2.0), 42.0);
    EXPECT_EQ(last(twice, 20.0, 1.0), 41.0);   // only the last inputs are kept
    EXPECT_EQ(formed, 3);
    // 0 and −0 compare equal but are other bits; a NaN is formed again like any other bits.
    auto sign = [&formed](double x) {
        ++formed;
        return std::signbit(x) ? -1.0 : 1.0;
    };
    LastValue<1> ofZero;
    EXPECT_EQ(ofZero(sign, 0.0), 1.0);
    EXPECT_EQ(ofZero(sign, -0.0), -1.0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    formed = 0;
    EXPECT_EQ(ofZero(sign, nan), 1.0);
    EXPECT_EQ(ofZero(sign, nan), 1.0);
    EXPECT_EQ(formed, 1);
}

TEST(LastValue, AFormThatRaisesKeepsTheLastValue) {
    LastValue<1> last;
    auto checked = [](double x) {
        if (x < 0) throw std::domain_error("negative");
        return x + 1;
    };
    EXPECT_EQ(last(checked, 1.0), 2.0);
    EXPECT_THROW(last(checked, -1.0), std::domain_error);
    EXPECT_THROW(last(checked, -1.0), std::domain_error);   // raises again, not a value kept
    EXPECT_EQ(last(checked, 1.0), 2.0);
}

}  // namespace
}  // namespace drev::engine
