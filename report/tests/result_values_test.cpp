// The number texts of the result document: the contract with the stylesheets.
#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <string>

#include "drev/model/qty.h"
#include "drev/report/result_values.h"

namespace drev::report {
namespace {

// Checks exact output strings, since the stylesheets read these texts as they stand. A table of
// value, pattern and expected text drives the fixed-decimal cases, while integers, variants and a
// comma-decimal locale get tests of their own. The last test covers the removal of parentheses
// from chemical formulas.
struct PatternCase {
    double value;
    Pattern pattern;
    const char* text;
};

TEST(FormatValue, FixedDecimalsWithoutGrouping) {
    const double inf = std::numeric_limits<double>::infinity();
    const PatternCase cases[] = {
        {25, Pattern::TwoDecimals, "25.00"},
        {25, Pattern::OneDecimal, "25.0"},
        {0, Pattern::TwoDecimals, "0.00"},
        {0.1, Pattern::TwoDecimals, "0.10"},
        {-3.5, Pattern::TwoDecimals, "-3.50"},
        {-0.001, Pattern::TwoDecimals, "0.00"},     // no negative zero
        {-0.04, Pattern::OneDecimal, "0.0"},
        {1234567.891, Pattern::TwoDecimals, "1234567.89"},   // no digit grouping
        {1e15, Pattern::TwoDecimals, "1000000000000000.00"}, // no limit on integer digits
        {2.675, Pattern::TwoDecimals, "2.67"},      // 2.675 is 2.67499999... in binary
        {99.96, Pattern::OneDecimal, "100.0"},
        {std::numeric_limits<double>::quiet_NaN(), Pattern::TwoDecimals, "NaN"},
        {inf, Pattern::TwoDecimals, "NaN"},
        {-inf, Pattern::OneDecimal, "NaN"},
    };
    // The streamed value tells which row failed, as the rows share one assertion.
    for (const PatternCase& c : cases) EXPECT_EQ(FormatValue(c.value, c.pattern), c.text) << c.value;
}

TEST(FormatValue, WholeNumbersWithoutThePattern) {
    // Integer arguments get no decimals: 12 gives "12", where the double 25 above gives "25.00".
    EXPECT_EQ(FormatValue(12), "12");
    EXPECT_EQ(FormatValue(static_cast<std::int16_t>(-7)), "-7");
    EXPECT_EQ(FormatValue(0), "0");
}

TEST(FormatValue, AVariantThatHoldsNoNumberIsNaN) {
    EXPECT_EQ(FormatValue(model::Variant()), "NaN");
    // Text is not parsed, even when it reads as a number.
    EXPECT_EQ(FormatValue(model::Variant("12.5")), "NaN");
    EXPECT_EQ(FormatValue(model::Variant(std::make_shared<model::cQty>())), "NaN");
    // Two decimals are the default for a variant holding a double.
    EXPECT_EQ(FormatValue(model::Variant(12.5)), "12.50");
    EXPECT_EQ(FormatValue(model::Variant(12.5), Pattern::OneDecimal), "12.5");
}

TEST(FormatValue, APeriodWhateverTheLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string that the pointer refers to.
    const std::string saved = previous ? previous : "C";
    // A failed setlocale leaves the locale unchanged, so stopping here needs no restore.
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr)
        << "the locale de_DE.UTF-8 is not installed (scripts/setup installs it)";
    EXPECT_EQ(FormatValue(1234.5), "1234.50");
    EXPECT_EQ(FormatValue(-0.25, Pattern::OneDecimal), "-0.2");   // -0.25 rounds to even in binary
    // The locale is process-wide and would carry over into later tests. The checks above are
    // EXPECT, so a mismatch still reaches this line.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(StripParentheses, RemovesEveryBracket) {
    EXPECT_EQ(StripParentheses("Mg(OH)2"), "MgOH2");
    // Brackets need not pair up: the surplus closing one goes too.
    EXPECT_EQ(StripParentheses("(a)(b))"), "ab");
    EXPECT_EQ(StripParentheses("CaSO4"), "CaSO4");
    EXPECT_EQ(StripParentheses(""), "");
}

}  // namespace
}  // namespace drev::report
