/*
 * Checks the conversions between doubles and text, and from doubles or text to smaller numeric
 * types. Tables pin down exact results. The writer is also compared, over edge cases and seeded
 * random numbers, with a second route through std::to_chars, so a difference in a single last
 * digit shows. Reading and writing are then joined in round trips, where a text the writer made
 * goes back through ReadLeadingNumber. The tests share no data, but the one for the German locale
 * changes a setting of the whole process and has to put it back.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <limits>
#include <locale>
#include <random>
#include <system_error>

#include "drev/base/error.h"
#include "drev/base/number_text.h"

using namespace drev;

struct LeadingCase {
    const char* text;
    double value;
};

// The table's cases run under the suite name Table/LeadingNumber, so the plain tests below can use
// the name LeadingNumber without this fixture.
class LeadingNumber : public ::testing::TestWithParam<LeadingCase> {};

TEST_P(LeadingNumber, ReadsTheLongestLeadingNumber) {
    EXPECT_DOUBLE_EQ(ReadLeadingNumber(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

// Reading stops at the first character that cannot continue the number and gives 0 when no digit
// was found. Blanks inside are skipped, so "1 2.5" is 12.5, while the comma ends "12,5" at 12. An
// exponent letter without digits is dropped ("2E+" is 2), and D serves as well as E. &H and &o
// read base 16 and 8: 1F is 16 + 15 = 31, 17 is 8 + 7 = 15.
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
        // Compared byte by byte because -0.0 == 0.0 holds: with == a lost sign of "-0" would pass
        // unseen.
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

// The first place belongs to the sign: a blank for zero and positive numbers, "-" for negative
// ones. WriteNumberBare leaves that blank out. Negative zero is written as plain zero, and an
// exponent has at least two digits.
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
    // One buffer serves all the values, so a short text after a longer one (-3 after 12.5) also
    // shows that nothing of the earlier text is carried over.
    for (double v : {12.5, -3.0, 0.0, -0.0, 1e-7, -1.23456789012345e-300, 1.23456789012345e300,
                     std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                     std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::min()})
        EXPECT_EQ(WriteNumberInto(buffer, v), WriteNumber(v)) << WriteNumberBare(v);
    EXPECT_EQ(WriteNumberInto(buffer, -1.23456789012345e-300), "-1.23456789012345E-300");
    EXPECT_THROW(WriteNumberInto(buffer, std::numeric_limits<double>::infinity()), Error);
}

// The general conversion at 15 significant digits with the letter E: the form the writer
// must give for every double, whichever way it takes.
std::string generalForm15(double value) {
    // Not idle: -0.0 compares equal to 0.0, so this replaces it with positive zero. Without it
    // std::to_chars would give "-0", where the writer gives "0".
    if (value == 0.0) value = 0.0;
    char text[64];
    // The general form drops trailing zeros and uses an exponent when the rounded number's decimal
    // exponent is below -4 or at least 15. std::to_chars ignores the locale, and its longest text
    // here, 22 characters, fits the array easily.
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15);
    EXPECT_EQ(ec, std::errc());
    std::string form(text, end);
    for (char& c : form)
        if (c == 'e') c = 'E';
    return form;
}

// Several neighbouring doubles share one text of 15 digits, so a failure prints the value in
// hexadecimal, which names the exact double.
void expectGeneralForm15(double value) {
    EXPECT_EQ(WriteNumberBare(value), generalForm15(value)) << std::hexfloat << value;
}

TEST(NumberWriter, GivesTheGeneralFormAt15DigitsOnEdgeCases) {
    // Gathered around the places where the form changes: the switch to an exponent at 1e-5 and
    // 1e15, roundings that run through a row of nines, halfway values, and both ends of the range
    // with the subnormal numbers.
    const double cases[] = {
        0.0, -0.0, 1.0, -1.0, 1e-5, 0.0001, 0.00012345, 9.99999999999999e-5, 1e14, 1e15, 1e16,
        123456789012345.0, 999999999999999.0, 999999999999999.5, 9999999999999995.0, 1e21, 1e22,
        1e100, 1e-100, 1e300, 1e-300, 1e-307, 2.2250738585072014e-308,  // the least normal number
        std::numeric_limits<double>::denorm_min(), 1e-310, 4.9406564584124654e-324, 2.225073858507201e-308,
        std::numeric_limits<double>::max(), std::numeric_limits<double>::min(), std::numeric_limits<double>::epsilon(),
        9.99999999999999951, 9.9999999999999995, 9.999999999999995, 0.1 + 0.2, 1.0 / 3.0, 2.0 / 3.0,
        0.1, 0.5, 12.5, 12.25, 1234.5, 1e-7, 123456789012.0, 6.02214076e23, 1.23456789012345e-300,
        1.234567890123455, 1.2345678901234549, 1.2345678901234551, 0.30000000000000004, 1e15 - 0.125,
        1e15 + 0.125, 99999.99999999999, 0.000099999999999999995, 5e-324, 1.7976931348623157e308,
        123456789012345.5, 123456789012344.5, 0.5, 2.5, 1e-5 * (1 - 1e-16), 999999999999999.4,
        999999999999999.6, 99999999999999.95, 9.99999999999999e14, 0.00001, 0.00009999999999999999};
    for (double v : cases) {
        expectGeneralForm15(v);
        expectGeneralForm15(-v);
    }
    EXPECT_EQ(WriteNumberBare(0.1 + 0.2), "0.3");
    EXPECT_EQ(WriteNumberBare(9.99999999999999951), "10");
    // This value lies exactly halfway between two 15-digit numbers and goes to the even one,
    // 1000000000000000. Its exponent is now 15, so the text switches to the exponent form; the
    // choice of form must follow the rounding.
    EXPECT_EQ(WriteNumberBare(999999999999999.5), "1E+15");
    EXPECT_EQ(WriteNumberBare(0.0001), "0.0001");
    EXPECT_EQ(WriteNumberBare(1e-5), "1E-05");
    EXPECT_EQ(WriteNumberBare(1.7976931348623157e308), "1.79769313486232E+308");
    EXPECT_EQ(WriteNumberBare(-4.9406564584124654e-324), "-4.94065645841247E-324");
}

TEST(NumberWriter, GivesTheGeneralFormAt15DigitsOnRandomNumbers) {
    // The fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937_64 random(20261215);
    // Any bit pattern: every exponent, subnormal numbers included.
    for (int i = 0; i < 100000; ++i) {
        const std::uint64_t bits = random();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        // About one pattern in 2048 is an infinity or a NaN; these have no number form and are
        // tested in NonFiniteIsAnError.
        if (std::isfinite(v)) expectGeneralForm15(v);
    }
    // Numbers of few digits (1234.5, 12.25), at every scale.
    std::uniform_int_distribution<long long> mantissa(1, 9999999);
    // The largest product, 9999999e300, is still below the limit of double, and the smallest,
    // 1e-320, is a subnormal number rather than zero.
    std::uniform_int_distribution<int> scale(-320, 300);
    for (int i = 0; i < 100000; ++i) {
        const std::string text = std::to_string(mantissa(random)) + "e" + std::to_string(scale(random));
        double v = 0;
        std::from_chars(text.data(), text.data() + text.size(), v);
        expectGeneralForm15(v);
    }
    // Numbers at and next to a halfway point between two 15-digit neighbours, where the
    // rounding turns on the last bits; at every scale and most of all in the range of plant
    // figures (1e-6 to 1e15).
    std::uniform_int_distribution<long long> digits15(100000000000000LL, 999999999999999LL);
    // With the 16 digits built below, -21 gives about 1e-6 and -1 about 1e15.
    std::uniform_int_distribution<int> plantScale(-21, -1);
    for (int i = 0; i < 50000; ++i) {
        const int exponent = i % 4 == 0 ? scale(random) : plantScale(random);
        // The appended 5 makes the halfway point: 123456789012345 with exponent -1 becomes
        // 123456789012345.5, midway between two 15-digit numbers.
        const std::string text = std::to_string(digits15(random)) + "5e" + std::to_string(exponent);
        // A number too large for a double leaves v untouched, so v starts at 0 and zero is tested
        // in its place.
        double v = 0;
        std::from_chars(text.data(), text.data() + text.size(), v);
        const double below = std::nextafter(v, 0.0);
        // The halfway text itself is often not a double, so v may lie on either side of it. Two
        // neighbours below and one above cover both directions of rounding.
        for (double w : {v, below, std::nextafter(v, 2 * v), std::nextafter(below, 0.0)}) expectGeneralForm15(w);
    }
}

TEST(NumberWriter, EveryWrittenNumberReadsBackTheSame) {
    // Up to 15 significant digits: the round trip holds to that precision (relative 1e-14).
    for (double v : {0.1, 1.0 / 3.0, 6.02214076e23, -2.5e-12, 999999999999999.0, 1e15, 123.456}) {
        double back = ReadLeadingNumber(WriteNumber(v));
        // Rounding to 15 digits moves a number by at most 5e-15 of its size, so 1e-14 leaves room
        // for the reading as well.
        EXPECT_NEAR(back, v, std::abs(v) * 1e-14) << WriteNumber(v);
    }
}

TEST(NumberWriter, GermanLocaleWritesTheSameText) {
    const double values[] = {0.5, -3, 1e-7, 123456789012.0, 12.5};
    // The expected texts are taken before the locale changes; in the German one the C library's
    // own printing would write "0,5".
    std::string underC[5];
    for (int i = 0; i < 5; ++i) underC[i] = WriteNumber(values[i]);
    const char* german = std::setlocale(LC_ALL, "de_DE.UTF-8");
    if (!german) german = std::setlocale(LC_ALL, "de_DE");
    ASSERT_NE(german, nullptr) << "the locale de_DE.UTF-8 is not installed (scripts/setup installs it)";
    for (int i = 0; i < 5; ++i) EXPECT_EQ(WriteNumber(values[i]), underC[i]);
    EXPECT_DOUBLE_EQ(ReadLeadingNumber("12.5"), 12.5);
    // The locale belongs to the whole process, so later tests would otherwise run under the German
    // one. The early return of the assertion above needs no reset, since a failed setlocale
    // changes nothing.
    std::setlocale(LC_ALL, "C");
}

TEST(NumberWriter, NonFiniteIsAnError) {
    EXPECT_THROW(WriteNumber(std::numeric_limits<double>::quiet_NaN()), Error);
    EXPECT_THROW(WriteNumber(std::numeric_limits<double>::infinity()), Error);
}

// A number of a message as its field shows it ("0.0###" is 1 to 4 decimals): over numbers
// of every size and sign, the text reads back as the value rounded to the most decimals,
// holds between the least and the most decimals with no trailing zero beyond the least, has
// no exponent and never shows a negative zero.
TEST(NumberShown, RoundsToTheFieldsDecimalsOverEverySize) {
    // The cases take one rule each: cutting to the most decimals, padding to the least (2 becomes
    // "2.0"), dropping the sign of what rounds to zero, and a carry into the whole part without a
    // decimal point.
    EXPECT_EQ(WriteNumberShown(0.012345678901234, 1, 4), "0.0123");
    EXPECT_EQ(WriteNumberShown(-0.0123456789012345, 1, 4), "-0.0123");
    EXPECT_EQ(WriteNumberShown(2, 1, 4), "2.0");
    EXPECT_EQ(WriteNumberShown(-0.00001, 1, 4), "0.0");
    EXPECT_EQ(WriteNumberShown(7.123456, 1, 2), "7.12");
    EXPECT_EQ(WriteNumberShown(1999999.6, 0, 0), "2000000");
    EXPECT_EQ(WriteNumberShown(-0.4, 0, 0), "0");
    std::mt19937_64 random(931800);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> scale(-12, 20), decimals(0, 6);
    for (int i = 0; i < 20000; ++i) {
        const double value = mantissa(random) * std::pow(10.0, scale(random));
        int least = decimals(random), most = decimals(random);
        // The two draws are independent, so they are put in order; equal ones ask for a fixed
        // number of decimals.
        if (least > most) std::swap(least, most);
        const std::string text = WriteNumberShown(value, least, most);
        SCOPED_TRACE(text);
        ASSERT_EQ(text.find_first_not_of("-0123456789."), std::string::npos);
        const std::size_t point = text.find('.');
        const int shown = point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
        EXPECT_GE(shown, least);
        EXPECT_LE(shown, most);
        if (shown > least) EXPECT_NE(text.back(), '0');
        EXPECT_NE(point, 0u);
        const double back = ReadLeadingNumber(text);
        const double unit = std::pow(10.0, -most);
        // Rounding may move the value by half a unit of the last decimal, 0.005 for two decimals.
        // The term relative to the value covers large numbers, where the precision of a double is
        // coarser than that.
        EXPECT_LE(std::fabs(back - value), unit / 2 * (1 + 1e-9) + std::fabs(value) * 1e-15) << value;
        if (back == 0) EXPECT_NE(text.front(), '-') << value;
    }
    EXPECT_THROW(WriteNumberShown(std::numeric_limits<double>::quiet_NaN(), 1, 4), Error);
}

TEST(WholeNumbers, HalvesToEven) {
    EXPECT_EQ(ToInteger16(2.5), 2);
    EXPECT_EQ(ToInteger16(3.5), 4);
    EXPECT_EQ(ToInteger16(-2.5), -2);
    EXPECT_EQ(ToInteger16(-3.5), -4);
    EXPECT_EQ(ToInteger16(2.4999), 2);
    // Rounding comes before the range check: 32767.4 is above the largest 16-bit number but rounds
    // into range. In the overflow test below, 32767.5 rounds to 32768 and is refused.
    EXPECT_EQ(ToInteger16(32767.4), 32767);
    EXPECT_EQ(ToInteger32(40000.5), 40000);
    // Written as a difference because 2147483648 does not fit a 32-bit int, so its negation would
    // not be an int constant.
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

// Unlike ReadLeadingNumber, which takes 2 from "2E", the whole text must be an integer here; only
// a sign and surrounding blanks are allowed. Even "1.0" is refused.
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
        // Well formed but beyond 16 bits, so the error is the overflow and not the type mismatch;
        // callers can tell the two apart.
        ParseInteger16Strict("40000");
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.Number, err::Overflow);
    }
}
