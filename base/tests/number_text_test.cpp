#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <locale>

#include "drev/base/error.h"
#include "drev/base/number_text.h"

using namespace drev;

struct LeadingCase {
    const char* text;
    double value;
};

class LeadingNumber : public ::testing::TestWithParam<LeadingCase> {};

TEST_P(LeadingNumber, ReadsTheLongestLeadingNumber) {
    EXPECT_DOUBLE_EQ(ReadLeadingNumber(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Table, LeadingNumber,
    ::testing::Values(LeadingCase{" 12.5", 12.5}, LeadingCase{"12.5 psi", 12.5}, LeadingCase{"1 2.5", 12.5},
                      LeadingCase{"12,5", 12}, LeadingCase{"", 0}, LeadingCase{"abc", 0}, LeadingCase{"&H1F", 31},
                      LeadingCase{"&o17", 15}, LeadingCase{"1.5D2", 150}, LeadingCase{"1.5E-2", 0.015},
                      LeadingCase{"-3", -3}, LeadingCase{"+4.", 4}, LeadingCase{".5", 0.5},
                      LeadingCase{"2E", 2}, LeadingCase{"2E+", 2}, LeadingCase{"1.2.3", 1.2},
                      LeadingCase{"\t7\n", 7}, LeadingCase{"-", 0}, LeadingCase{"1e-400", 0}));

// A plain number is read in place; a blank anywhere sends the same digits through the
// general reading: both give the same bits, sign of zero included.
TEST(LeadingNumber, PlainTextReadsAsItsBlankedForm) {
    for (const char* plain : {"0", "-0", "+0.0", "12.5", "-12.5", "5.", "007", "0.1", "3.0000000000000004",
                              "123456789012345678901234567890", "1e5", "1E+5", "-2.5e-12", "4.9e-324",
                              "1.7976931348623157e308", "0.30000000000000004", "6.02214076E23", "-.5e1x"}) {
        const std::string blanked = std::string(" ") + plain + " ";
        const double inPlace = ReadLeadingNumber(plain), general = ReadLeadingNumber(blanked);
        EXPECT_EQ(std::memcmp(&inPlace, &general, sizeof(double)), 0) << '"' << plain << '"';
    }
    EXPECT_EQ(ReadLeadingNumber("1e-400"), 0.0);   // underflow reads as 0 either way
    EXPECT_THROW(ReadLeadingNumber("-1e400"), Error);
}

TEST(LeadingNumber, TooLargeIsOverflow) {
    try {
        ReadLeadingNumber("1E400");
        FAIL() << "expected overflow";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number, err::Overflow);
    }
}

TEST(NumberWriter, DocumentForm) {
    EXPECT_EQ(WriteNumber(12.5), " 12.5");
    EXPECT_EQ(WriteNumber(-3), "-3");
    EXPECT_EQ(WriteNumber(2), " 2");
    EXPECT_EQ(WriteNumber(0.5), " 0.5");
    EXPECT_EQ(WriteNumber(1e-7), " 1E-07");
    EXPECT_EQ(WriteNumber(123456789012.0), " 123456789012");
    EXPECT_EQ(WriteNumber(-0.0), " 0");
    EXPECT_EQ(WriteNumberBare(12.5), "12.5");
}

TEST(NumberWriter, BufferedFormIsTheDocumentForm) {
    // Each sign, zero, the widest texts (15 digits with a three-digit exponent) and the
    // limits of double: the text written into a buffer is WriteNumber's.
    NumberBuffer buffer;
    for (double v : {12.5, -3.0, 0.0, -0.0, 1e-7, -1.23456789012345e-300, 1.23456789012345e300,
                     std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                     std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::min()})
        EXPECT_EQ(WriteNumberInto(buffer, v), WriteNumber(v)) << WriteNumberBare(v);
    EXPECT_EQ(WriteNumberInto(buffer, -1.23456789012345e-300), "-1.23456789012345E-300");
    EXPECT_THROW(WriteNumberInto(buffer, std::numeric_limits<double>::infinity()), Error);
}

TEST(NumberWriter, EveryWrittenNumberReadsBackTheSame) {
    // Up to 15 significant digits: the round trip holds to that precision (relative 1e-14).
    for (double v : {0.1, 1.0 / 3.0, 6.02214076e23, -2.5e-12, 999999999999999.0, 1e15, 123.456}) {
        double back = ReadLeadingNumber(WriteNumber(v));
        EXPECT_NEAR(back, v, std::abs(v) * 1e-14) << WriteNumber(v);
    }
}

TEST(NumberWriter, GermanLocaleWritesTheSameText) {
    const double values[] = {0.5, -3, 1e-7, 123456789012.0, 12.5};
    std::string underC[5];
    for (int i = 0; i < 5; ++i) underC[i] = WriteNumber(values[i]);
    const char* german = std::setlocale(LC_ALL, "de_DE.UTF-8");
    if (!german) german = std::setlocale(LC_ALL, "de_DE");
    if (!german) GTEST_SKIP() << "no German locale on this machine";
    for (int i = 0; i < 5; ++i) EXPECT_EQ(WriteNumber(values[i]), underC[i]);
    EXPECT_DOUBLE_EQ(ReadLeadingNumber("12.5"), 12.5);
    std::setlocale(LC_ALL, "C");
}

TEST(NumberWriter, NonFiniteIsAnError) {
    EXPECT_THROW(WriteNumber(std::numeric_limits<double>::quiet_NaN()), Error);
    EXPECT_THROW(WriteNumber(std::numeric_limits<double>::infinity()), Error);
}

TEST(WholeNumbers, HalvesToEven) {
    EXPECT_EQ(ToInteger16(2.5), 2);
    EXPECT_EQ(ToInteger16(3.5), 4);
    EXPECT_EQ(ToInteger16(-2.5), -2);
    EXPECT_EQ(ToInteger16(-3.5), -4);
    EXPECT_EQ(ToInteger16(2.4999), 2);
    EXPECT_EQ(ToInteger16(32767.4), 32767);
    EXPECT_EQ(ToInteger32(40000.5), 40000);
    EXPECT_EQ(ToInteger32(-2147483648.0), -2147483647 - 1);
}

TEST(WholeNumbers, OutOfRangeIsOverflow) {
    for (double v : {40000.0, -32769.0, 32767.5}) {
        try {
            ToInteger16(v);
            FAIL() << v;
        } catch (const Error& e) {
            EXPECT_EQ(e.Number, err::Overflow) << v;
        }
    }
    EXPECT_THROW(ToInteger32(3e9), Error);
    EXPECT_THROW(ToInteger32(std::numeric_limits<double>::quiet_NaN()), Error);
    EXPECT_THROW(ToSingle(1e300), Error);
    EXPECT_FLOAT_EQ(ToSingle(0.1), 0.1f);
}

TEST(WholeNumbers, StrictIntegerText) {
    EXPECT_EQ(ParseInteger16Strict("2"), 2);
    EXPECT_EQ(ParseInteger16Strict("-1"), -1);
    EXPECT_EQ(ParseInteger16Strict(" +3 "), 3);
    for (const char* bad : {"", "x", "1.0", "2a", "-"}) {
        try {
            ParseInteger16Strict(bad);
            FAIL() << bad;
        } catch (const Error& e) {
            EXPECT_EQ(e.Number, err::TypeMismatch) << bad;
        }
    }
    try {
        ParseInteger16Strict("40000");
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.Number, err::Overflow);
    }
}
