// Reading and showing numbers in the two regional styles, as the system's locales give
// them (en_US.UTF-8 and de_DE.UTF-8, which scripts/setup installs), and the field rows of
// a tab.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "drev/base/error.h"
#include "drev/test/environment.h"
#include "drev/storage/numbers.h"

namespace drev::storage {
namespace {

// Tables of cases drive the number reader, the number formatter and the field rows. Each case
// names a region, localeOf turns it into a set of separators, and the outcome is compared with the
// value or text written beside it. What a pattern shows is also fed back to the reader, so reading
// and showing are held to each other. The three locales behind localeOf are built once and shared
// by the tests, while the tests of the locale lookup itself ask for theirs anew. Stored is the
// style the setting cases use: a point for decimals and no grouping, so "1,000" is refused there.
enum class Region { Point, Comma, Stored };

// Looks a locale up by name and reports a missing one as a test failure. ADD_FAILURE is used
// because the fatal gtest macros return without a value, which a function with a result cannot do.
NumberLocale systemLocale(const char* name) {
    const auto locale = NumberLocaleNamed(name);
    if (!locale) ADD_FAILURE() << "the locale " << name << " is not installed: run scripts/setup";
    // After a failed lookup the default NumberLocale is handed on, so the optional is not read
    // while empty and the tests go on running with a failure already recorded.
    return locale.value_or(NumberLocale{});
}

// All three statics are set up on the first call, whatever region it asks for. A locale that is
// not installed is therefore reported once, in the test that happens to call first; later tests
// show it only through wrong separators. The reference stays valid until the program ends.
const NumberLocale& localeOf(Region region) {
    static const NumberLocale point = systemLocale("en_US.UTF-8");
    static const NumberLocale comma = systemLocale("de_DE.UTF-8");
    static const NumberLocale stored = StoredNumberLocale();
    return region == Region::Point ? point : region == Region::Comma ? comma : stored;
}

// The names appear only in failure messages; the lookup uses the full names in localeOf.
const char* nameOf(Region region) {
    return region == Region::Point ? "en_US" : region == Region::Comma ? "de_DE" : "stored";
}

TEST(NumberLocaleNamed, TakesTheSeparatorsOfTheSystemLocale) {
    const NumberLocale point = localeOf(Region::Point);
    EXPECT_EQ(point.decimalSeparator, '.');
    EXPECT_EQ(point.groupSeparator, ",");
    const NumberLocale comma = localeOf(Region::Comma);
    EXPECT_EQ(comma.decimalSeparator, ',');
    EXPECT_EQ(comma.groupSeparator, ".");
    // The POSIX locales choose no region: the program's own style.
    for (const char* posix : {"C", "POSIX", "C.UTF-8", ""}) {
        const auto locale = NumberLocaleNamed(posix);
        // Fatal, because the next lines read through the optional, which must not be empty.
        ASSERT_TRUE(locale) << posix;
        EXPECT_EQ(locale->decimalSeparator, '.') << posix;
        EXPECT_EQ(locale->groupSeparator, ",") << posix;
    }
    // An unknown name gives an empty result and not the program's own style. RegionalNumberLocale
    // makes the other choice for this same name: its last case below falls back to point and
    // comma.
    EXPECT_FALSE(NumberLocaleNamed("xx_NOWHERE.UTF-8"));
}

TEST(RegionalNumberLocale, FollowsTheNumericLocaleOfTheEnvironment) {
    // A null pointer stands for a variable that is not set, which is kept apart from the empty
    // text so that both can be tried.
    struct Case {
        const char* all;
        const char* numeric;
        const char* lang;
        char decimal;
        const char* group;
    };
    // The first usable variable decides alone. In the last case LC_ALL names a locale that cannot
    // be found, and the search does not go on to LANG: the result is '.' and ",", not the German
    // style that LANG names.
    const Case cases[] = {
        {"de_DE.UTF-8", "en_US.UTF-8", "en_US.UTF-8", ',', "."},   // LC_ALL first
        {nullptr, "de_DE.UTF-8", "en_US.UTF-8", ',', "."},         // then LC_NUMERIC
        {nullptr, nullptr, "de_DE.UTF-8", ',', "."},               // then LANG
        {nullptr, "", "en_US.UTF-8", '.', ","},                    // an empty variable counts as unset
        {nullptr, nullptr, nullptr, '.', ","},                     // none: the program's own style
        {nullptr, nullptr, "C.UTF-8", '.', ","},
        {"xx_NOWHERE.UTF-8", nullptr, "de_DE.UTF-8", '.', ","},    // a locale the system lacks
    };
    for (const Case& c : cases) {
        // All three variables are given in every case, because one left as the machine has it
        // could win: an LC_ALL from the shell would hide the LC_NUMERIC under test. The objects
        // must have names and live until the end of the loop body, so that the settings hold
        // during the call below.
        const test::ScopedEnvironment all("LC_ALL", c.all), numeric("LC_NUMERIC", c.numeric), lang("LANG", c.lang);
        const NumberLocale locale = RegionalNumberLocale();
        // A std::string must not be built from a null pointer, so an unset variable is written as
        // "-".
        const std::string what = std::string(c.all ? c.all : "-") + " " + (c.numeric ? c.numeric : "-") + " " +
                                 (c.lang ? c.lang : "-");
        EXPECT_EQ(locale.decimalSeparator, c.decimal) << what;
        EXPECT_EQ(locale.groupSeparator, c.group) << what;
    }
}

// What a field takes: (text, region) → value or refusal, for every kind of field.
TEST(ReadNumber, OneGrammarInEveryRegion) {
    constexpr auto P = Region::Point;
    constexpr auto C = Region::Comma;
    constexpr auto S = Region::Stored;
    // The empty optional marks a text that must be refused.
    const auto no = std::optional<double>();
    struct Case {
        const char* kind;
        const char* text;
        Region region;
        std::optional<double> value;
    };
    // A wrong separator must lead to a refusal, not to another number: "1,8" with the point style
    // has one digit after the comma, so it is neither a decimal nor a group, and reading it as 18
    // would be an unnoticed error of ten times. Groups need not be regular: in "1234,567" a digit
    // stands before the comma and three after it, which gives 1234567. The two ends of the range
    // of a double differ: "1E-400" reads as 0, while "1E999" is refused.
    const Case cases[] = {
        // Temperatures, pH, shares, recoveries, concentrations: a decimal number.
        {"temperature", "25", P, 25.0},
        {"temperature", "1.8", P, 1.8},
        {"temperature", "1,8", C, 1.8},
        {"temperature typed with a comma where the point is the separator", "1,8", P, no},
        {"temperature typed with a point where the comma is the separator", "1.8", C, no},
        {"pH, blanks around it", " 7.6\t", P, 7.6},
        {"pH with a sign", "+7.6", P, 7.6},
        {"share without a whole digit", ".5", P, 0.5},
        {"share without a whole digit", ",5", C, 0.5},
        {"share with the separator last", "5.", P, 5.0},
        {"back pressure below zero", "-1.5", P, -1.5},
        {"back pressure below zero", "-1,5", C, -1.5},
        {"back pressure with a comma where the point is the separator", "1,5", P, no},
        {"recovery with a comma where the point is the separator", "7,5", P, no},
        {"recovery", "7,5", C, 7.5},
        {"concentration with an exponent", "5E-4", P, 5e-4},
        {"concentration with an exponent", "5e-4", C, 5e-4},
        {"the absent value as the plain form writes it", "1E-08", C, 1e-8},
        {"concentration below what a double holds", "1E-400", P, 0.0},
        // Flows and areas: the region's grouping between a digit and three digits.
        {"flow grouped", "1,234.5", P, 1234.5},
        {"flow grouped", "1.234,5", C, 1234.5},
        {"flow grouped twice", "12,345,678", P, 12345678.0},
        {"flow grouped twice", "12.345.678", C, 12345678.0},
        {"flow grouped at a place of its own", "1234,567", P, 1234567.0},
        {"flow with a group of two", "1,23", P, no},
        {"flow with a group of four", "1,2345", P, no},
        {"flow with a group after the separator", "1.234,5", P, no},
        {"flow with a group after the separator", "0,123.456", C, no},
        {"flow with a group before any digit", ",123", P, no},
        {"flow with a point for a comma region", "12.5", C, no},
        {"flow with two decimal separators", "1.2.3", P, no},
        // Counts, case numbers, settings.
        {"count", "3", P, 3.0},
        {"count", "-0", P, 0.0},
        {"setting", "10", S, 10.0},
        {"setting", " 3.5 ", S, 3.5},
        {"setting grouped", "1,000", S, no},
        // Texts that are no finite number, in every region.
        {"empty", "", P, no},
        {"blanks", "   ", C, no},
        {"a word", "None", P, no},
        {"a word after the number", "12a", P, no},
        {"a word before the number", "a12", P, no},
        {"a blank inside", "1 2", P, no},
        {"two signs", "--5", P, no},
        {"two signs", "+-5", P, no},
        {"a sign alone", "-", P, no},
        {"a separator alone", ".", P, no},
        {"an exponent without digits", "1E", P, no},
        {"an exponent without digits", "1e+", C, no},
        {"an exponent with D", "1D2", P, no},
        {"infinite", "inf", P, no},
        {"infinite", "-Infinity", C, no},
        {"not a number", "nan", P, no},
        {"not a number", "NaN", S, no},
        {"beyond a double", "1E999", P, no},
        {"beyond a double", "-1e400", S, no},
        {"setting that is no number", "inf", S, no},
    };
    for (const Case& c : cases) {
        const auto value = ReadNumber(c.text, localeOf(c.region));
        const std::string what = std::string(c.kind) + ": \"" + c.text + "\" in " + nameOf(c.region);
        // Fatal, so that the comparison below does not read an empty optional; the first case that
        // disagrees ends the test and the cases after it are not tried.
        ASSERT_EQ(value.has_value(), c.value.has_value()) << what << (value ? " gave " + std::to_string(*value) : "");
        // Here a refusal was expected and given, so there is no value to compare.
        if (!value) continue;
        EXPECT_EQ(*value, *c.value) << what;   // the nearest double to the decimal text: exact
        // The comparison above cannot see this, since -0.0 equals 0.0; only the sign bit tells
        // them apart. The case "-0" depends on it.
        EXPECT_FALSE(std::signbit(*value) && *value == 0.0) << what << " reads as -0";
    }
}

// What a field shows: (value, form, region) → text, for every kind of field.
TEST(ShowNumber, OneRoundingRuleInEveryForm) {
    constexpr auto P = Region::Point;
    constexpr auto C = Region::Comma;
    // These two forms have no pattern text; the other rows give their pattern as a plain string,
    // which converts to a NumberForm.
    const NumberForm plain = NumberForm::plain();
    const NumberForm magnitude = NumberForm::magnitude();
    struct Case {
        const char* kind;
        double value;
        NumberForm form;
        Region region;
        const char* text;
    };
    // In a pattern a 0 is a digit that is shown in any case and a # one that is shown only if
    // needed: "0.0#" gives "7.0" for 7 and "7.25" for 7.25. Rounding comes before grouping and
    // before the sign: 999.95 becomes 1000.0 and only then gets its separator, and -0.001 with two
    // decimals becomes "0.00" without a minus.
    const Case cases[] = {
        // A half of the last decimal shown goes away from zero, on the decimal value as
        // printed: 2.675 is held as 2.67499999999999982…, shown "2.68" as it was typed.
        {"back pressure", 2.675, "0.00", P, "2.68"},
        {"back pressure", 2.675, "0.00", C, "2,68"},
        {"back pressure", 2.665, "0.00", P, "2.67"},
        {"back pressure", 1.005, "0.00", P, "1.01"},
        {"back pressure", 0.125, "0.00", P, "0.13"},
        {"back pressure below zero", -2.675, "0.00", P, "-2.68"},
        {"back pressure, no grouping", 1234.5, "0.00", P, "1234.50"},
        {"back pressure that rounds to zero", -0.001, "0.00", P, "0.00"},
        {"back pressure of zero", 0.0, "0.00", C, "0,00"},
        {"temperature", 25.0, "0.0", P, "25.0"},
        {"temperature", 18.25, "0.0", P, "18.3"},
        {"temperature", 18.25, "0.0", C, "18,3"},
        {"temperature below zero", -18.25, "0.0", P, "-18.3"},
        {"temperature that rounds to zero", -0.04, "0.0", P, "0.0"},
        {"temperature that rounds up a place", 9.96, "0.0", P, "10.0"},
        {"temperature that rounds up from below a place", 0.05, "0.0", P, "0.1"},
        {"LSI", -1.2345, "0.000", P, "-1.235"},
        {"LSI", 0.0005, "0.000", C, "0,001"},
        {"LSI that rounds to zero", 0.0004999, "0.000", P, "0.000"},
        {"adjusted pH", 7.0, "0.0#", P, "7.0"},
        {"adjusted pH", 7.25, "0.0#", P, "7.25"},
        {"adjusted pH", 7.255, "0.0#", C, "7,26"},
        {"feed share", 33.333, "#0.0#", P, "33.33"},
        {"feed share", 100.0, "#0.0#", C, "100,0"},
        {"feed share without a whole digit", 0.0, "#.0#", P, ".0"},
        {"feed share without a whole digit", 0.5, "#.0#", C, ",5"},
        {"feed share without a whole digit", 100.0, "#.0#", P, "100.0"},
        {"concentration ratio", 1.5, "0.0##", P, "1.5"},
        {"concentration ratio", 2.0, "0.0##", C, "2,0"},
        {"concentration ratio", 1.23456, "0.0##", P, "1.235"},
        {"molar weight", 40.08, "#0.0###", P, "40.08"},
        {"molar weight", 100.0, "#0.0###", P, "100.0"},
        {"molar weight", 22.98977, "#0.0###", C, "22,9898"},
        {"ion total", 12.346, "#0.00", P, "12.35"},
        {"ion total", 0.0005, "#0.00", C, "0,00"},
        {"case number", 3.0, "00", P, "03"},
        {"case number", 12.0, "00", C, "12"},
        {"whole number", 2.5, "0", P, "3"},
        {"whole number", -2.5, "0", P, "-3"},
        {"whole number", 0.4, "0", P, "0"},
        {"whole number beyond 15 digits", 1e20, "0", P, "100000000000000000000"},
        {"grouped", 1234567.25, "#,##0.0", P, "1,234,567.3"},
        {"grouped", 1234567.25, "#,##0.0", C, "1.234.567,3"},
        {"grouped once rounded", 999.95, "#,##0.0", P, "1,000.0"},
        // The plain form: the value as it is, the region's separator.
        {"fouling factor", 0.85, plain, P, "0.85"},
        {"fouling factor", 0.85, plain, C, "0,85"},
        {"fouling factor", 1.0, plain, P, "1"},
        {"recycle", 85.5, plain, C, "85,5"},
        {"the absent value", 1e-8, plain, C, "1E-08"},
        {"recycle of -0", -0.0, plain, P, "0"},
        // By size, with the differences of the two regional styles.
        {"flow", 1234.6, magnitude, P, "1,235"},
        {"flow", 1234.6, magnitude, C, "1235"},
        {"flow", 750.0, magnitude, P, "750.00"},
        {"flow", 750.0, magnitude, C, "750,0"},
        {"recovery", 2.675, magnitude, P, "2.68"},
        {"recovery", 0.05, magnitude, C, "0,050"},
        {"flow of zero", 0.0, magnitude, C, "0,0"},
    };
    for (const Case& c : cases) {
        const NumberLocale& locale = localeOf(c.region);
        const std::string text = ShowNumber(c.value, c.form, locale);
        EXPECT_EQ(text, c.text) << c.kind << ": " << c.value << " in " << nameOf(c.region);
        // Whatever a field shows, it reads back in the same region.
        if (c.form.kind() == NumberForm::Kind::Pattern) {
            // Only a pattern states how many decimals it shows at most, and the bound below is
            // worked out from that number.
            const auto back = ReadNumber(text, locale);
            ASSERT_TRUE(back) << c.kind << ": \"" << text << "\" does not read back";
            // The worth of the last decimal: "0.00" shows at most two, so this is 0.01 and the
            // text may be up to 0.005 away from the value.
            const double lastPlace = std::pow(10.0, -c.form.pattern().maxDecimals());
            // Within half the last place shown, and the spacing of doubles at the value.
            EXPECT_NEAR(*back, c.value, lastPlace / 2 + std::fabs(c.value) * 1e-15) << c.kind << ": \"" << text << "\"";
        }
    }
}

TEST(ShowNumber, RefusesANumberThatIsNotFinite) {
    const NumberLocale locale = localeOf(Region::Point);
    // Takes the call as a function so that the three forms share one check. The exception is
    // caught by hand because its number is compared too; EXPECT_THROW would look at the type
    // alone.
    auto expectOverflow = [](auto&& show, double value) {
        try {
            show();
            ADD_FAILURE() << value << " was shown";
        } catch (const Error& e) {
            EXPECT_EQ(e.Number, err::Overflow) << value;
        }
    };
    // NaN and both infinities go through a pattern, the plain form and the magnitude form, so a
    // check made for one kind of form only would be noticed.
    for (double value : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity()}) {
        expectOverflow([&] { ShowNumber(value, "0.00", locale); }, value);
        expectOverflow([&] { ShowNumber(value, NumberForm::plain(), locale); }, value);
        expectOverflow([&] { ShowNumber(value, NumberForm::magnitude(), locale); }, value);
    }
}

// This rule differs from the one ShowNumber follows: 0.125 to two decimals is 0.12 here but is
// shown as "0.13", and 2.5 is 2 here but is shown as "3". The two must not be exchanged.
TEST(RoundHalfEven, RoundsTheValueAsPrintedHalvesToTheEvenNeighbour) {
    struct Case {
        double value;
        int decimals;
        double rounded;
    };
    // The half is judged on the decimal text, not on the binary value: 2.675 lies between 2.67 and
    // 2.68 and goes to the even 8, although the double held is a little below the half. 0.135 goes
    // to 0.14 for the same reason.
    const Case cases[] = {
        {2.5, 0, 2.0},     {3.5, 0, 4.0},     {-2.5, 0, -2.0}, {0.5, 0, 0.0},     {1.5, 0, 2.0},
        {0.125, 2, 0.12},  {0.135, 2, 0.14},  {2.675, 2, 2.68}, {75.25, 1, 75.2}, {22.96, 1, 23.0},
        {99.96, 1, 100.0}, {0.04, 1, 0.0},    {1234.5678, 2, 1234.57}, {7.0, 3, 7.0},
    };
    // Compared without tolerance, so the result must be the very double that the rounded decimal
    // stands for.
    for (const Case& c : cases) EXPECT_EQ(RoundHalfEven(c.value, c.decimals), c.rounded) << c.value << ", " << c.decimals;
    EXPECT_THROW(RoundHalfEven(std::numeric_limits<double>::infinity(), 2), Error);
}

// A tab's table: one row per field.
enum class Field { Temperature, FoulingFactor, Recovery, FeedPH, Unlisted };
// A row holds the field, its form and, if given, its range. Temperature has no range, so -40 is
// accepted. The ends matter: the fouling factor excludes 0 and includes 2, the recovery excludes
// both 0 and 100, and the pH includes both 0 and 14. Unlisted must stay without a row, as the last
// test relies on that.
constexpr NumberField<Field> kFields[] = {
    {Field::Temperature, "0.0"},
    {Field::FoulingFactor, NumberForm::plain(), NumberRange::positive().atMost(2)},
    {Field::Recovery, NumberForm::magnitude(), NumberRange::positive().below(100)},
    {Field::FeedPH, "0.0#", NumberRange::between(0, 14)},
};

TEST(NumberField, ReadsChecksAndShowsAFieldByItsRow) {
    using Reading = FieldEntry::Reading;
    // For a text that is no number the value is 0; for a number outside the range it is the number
    // that was read, such as 2.01. A null in shown means that the case does not check the display.
    struct Case {
        Field field;
        const char* text;
        Region region;
        Reading reading;
        double value;
        const char* shown;   // the value as the field shows it
    };
    const Case cases[] = {
        {Field::Temperature, "-40", Region::Point, Reading::Accepted, -40.0, "-40.0"},
        {Field::Temperature, "1,8", Region::Point, Reading::NotANumber, 0.0, nullptr},
        {Field::Temperature, "1,8", Region::Comma, Reading::Accepted, 1.8, "1,8"},
        {Field::FoulingFactor, "2", Region::Point, Reading::Accepted, 2.0, "2"},
        {Field::FoulingFactor, "2.01", Region::Point, Reading::OutOfRange, 2.01, nullptr},
        {Field::FoulingFactor, "0", Region::Comma, Reading::OutOfRange, 0.0, nullptr},
        {Field::FoulingFactor, "0,85", Region::Comma, Reading::Accepted, 0.85, "0,85"},
        {Field::Recovery, "99.99", Region::Point, Reading::Accepted, 99.99, "99.99"},
        {Field::Recovery, "100", Region::Point, Reading::OutOfRange, 100.0, nullptr},
        {Field::Recovery, "inf", Region::Point, Reading::NotANumber, 0.0, nullptr},
        {Field::FeedPH, "14", Region::Comma, Reading::Accepted, 14.0, "14,0"},
        {Field::FeedPH, "0", Region::Point, Reading::Accepted, 0.0, "0.0"},
        {Field::FeedPH, "14.001", Region::Point, Reading::OutOfRange, 14.001, nullptr},
        {Field::FeedPH, "", Region::Point, Reading::NotANumber, 0.0, nullptr},
    };
    for (const Case& c : cases) {
        const auto& row = RowOf(kFields, c.field);
        const NumberLocale& locale = localeOf(c.region);
        const FieldEntry entry = ReadField(row, c.text, locale);
        EXPECT_EQ(entry.reading, c.reading) << c.text << " in " << nameOf(c.region);
        EXPECT_EQ(entry.value, c.value) << c.text;
        // A number out of range still counts as a number, though it is not accepted; the two
        // questions differ for just that reading.
        EXPECT_EQ(entry.isNumber(), c.reading != Reading::NotANumber) << c.text;
        EXPECT_EQ(entry.accepted(), c.reading == Reading::Accepted) << c.text;
        if (c.shown) {
            // The value read goes out through the form of the same row, so the text may differ
            // from what was typed: "14" in the pH field comes back as "14,0" with the comma style.
            EXPECT_EQ(ShowField(row, entry.value, locale), c.shown) << c.text;
        }
    }
}

TEST(NumberField, AFieldWithoutARowIsAFaultOfTheProgram) {
    try {
        // The lookup must raise an error for a field that has no row, so a caller does not have to
        // test the result; reaching the next line is the failure.
        RowOf(kFields, Field::Unlisted);
        ADD_FAILURE() << "a row was found";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number, err::InvalidArgument);
    }
}

}  // namespace
}  // namespace drev::storage
