#include <gtest/gtest.h>

#include "drev/test/errors.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "drev/base/checked.h"
#include "drev/base/error.h"

using namespace drev;
using drev::test::errorNumberOf;

TEST(CheckedArithmetic, ValidResults) {
    EXPECT_DOUBLE_EQ(chk::div(1, 4), 0.25);
    EXPECT_NEAR(chk::ln(std::exp(1.0)), 1.0, 1e-15);
    EXPECT_DOUBLE_EQ(chk::log10(1000), 3);
    EXPECT_DOUBLE_EQ(chk::sqrt(0), 0);
    EXPECT_DOUBLE_EQ(chk::pow(-2, 3), -8);
    EXPECT_DOUBLE_EQ(chk::pow(0, 0), 1);
    EXPECT_DOUBLE_EQ(chk::exp(0), 1);
}

TEST(CheckedArithmetic, FaultsRaiseTheirNumbers) {
    EXPECT_EQ(errorNumberOf([] { chk::div(1, 0); }), err::DivisionByZero);
    EXPECT_EQ(errorNumberOf([] { chk::div(0, 0); }), err::DivisionByZero);
    EXPECT_EQ(errorNumberOf([] { chk::div(1e308, 1e-308); }), err::Overflow);
    EXPECT_EQ(errorNumberOf([] { chk::ln(0); }), err::InvalidArgument);
    EXPECT_EQ(errorNumberOf([] { chk::log10(-1); }), err::InvalidArgument);
    EXPECT_EQ(errorNumberOf([] { chk::sqrt(-1e-300); }), err::InvalidArgument);
    EXPECT_EQ(errorNumberOf([] { chk::pow(-8, 1.0 / 3.0); }), err::InvalidArgument);
    EXPECT_EQ(errorNumberOf([] { chk::pow(0, -1); }), err::DivisionByZero);
    EXPECT_EQ(errorNumberOf([] { chk::exp(1000); }), err::Overflow);
    EXPECT_EQ(errorNumberOf([] { chk::finite(std::numeric_limits<double>::quiet_NaN()); }), err::Overflow);
    EXPECT_EQ(errorNumberOf([] { chk::div(std::numeric_limits<double>::quiet_NaN(), 1); }), err::Overflow);
}

TEST(CheckedArithmetic, TheTextNamesTheQuantity) {
    try {
        chk::div(1, 0, "molar mass of NaCl");
        FAIL();
    } catch (const Error& e) {
        EXPECT_NE(e.Description.find("molar mass of NaCl"), std::string::npos) << e.Description;
    }
}

// The power of ten through the exponential stays within a few units in the last place of
// pow(10, x) over the pH and equilibrium-constant range and beyond, and is exact at whole
// numbers.
TEST(CheckedArithmetic, PowerOfTenFollowsPowWithinAFewUnitsInTheLastPlace) {
    EXPECT_EQ(chk::pow10(0), 1.0);
    double worst = 0;   // in units of the last place of pow(10, x)
    for (int step = -4400; step <= 4400; ++step) {
        const double x = step * 0.005 + 0.000123;   // −22 … +22, off the whole numbers
        const double expected = std::pow(10.0, x);
        const double ulp = std::nextafter(expected, INFINITY) - expected;
        worst = std::max(worst, std::fabs(chk::pow10(x) - expected) / ulp);
    }
    EXPECT_LE(worst, 4.0);
    for (int n = -22; n <= 22; ++n) EXPECT_EQ(chk::pow10(n), std::pow(10.0, n)) << n;
    EXPECT_EQ(chk::pow10(-30.5), std::pow(10.0, -30.5));   // beyond the exact powers: pow
}

TEST(CheckedArithmetic, PowerOfTenRaisesWhatPowRaises) {
    EXPECT_EQ(errorNumberOf([] { chk::pow10(400); }), errorNumberOf([] { chk::pow(10, 400); }));
    EXPECT_EQ(errorNumberOf([] { chk::pow10(std::numeric_limits<double>::quiet_NaN()); }),
              errorNumberOf([] { chk::pow(10, std::numeric_limits<double>::quiet_NaN()); }));
    EXPECT_EQ(chk::pow10(-400), 0.0);   // underflows to nothing, as pow does
}
