#include <gtest/gtest.h>

#include "drev/test/errors.h"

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
