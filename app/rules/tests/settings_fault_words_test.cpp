// A calculation's error as the engineer is told it: the error's own words where it has
// them, what failed where it has only a standard description or is no error of DREV's.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <stdexcept>

#include "drev/base/checked.h"
#include "drev/base/error.h"
#include "drev/rules/settings/fault_words.h"
#include "drev/test/error_texts.h"

namespace drev::rules {
namespace {

constexpr const char* kFailed = "Case 2 could not be calculated: DREV failed while it wrote the reports";
constexpr const char* kTold =
    "Case 2 could not be calculated: DREV failed while it wrote the reports, on a fault of its own. The log file keeps "
    "its details.";

TEST(FaultWords, AnErrorInTheDesignsTermsIsToldAsItIs) {
    const std::string words = "The case cannot be calculated:\r\nCase 2, pass 1: the pass has no stage.";
    const ToldFault told = TellCalculationFault(Error(err::InvalidArgument, words, "CheckCalculationInput"), kFailed);
    EXPECT_EQ(told.message, words);
    EXPECT_EQ(told.logEntry, words);
    EXPECT_FALSE(told.ofTheProgram);
    // A description that holds the arithmetic's words among others of the design has words
    // of its own.
    const std::string inWords = "The mean net driving pressure of stage 1 is 0: Division by zero is not the point.";
    EXPECT_EQ(TellCalculationFault(err::DivisionByZero, inWords, kFailed).message, inWords);
}

// The checked arithmetic's words name a quantity of the code: every one it raises, with
// and without the quantity, is told as what failed on the values, and logged.
TEST(FaultWords, TheArithmeticsOwnWordsAreToldAsWhatFailedOnTheValues) {
    const std::string told =
        "Case 2 could not be calculated: DREV failed while it wrote the reports, on values it cannot calculate with. "
        "The log file keeps its details.";
    const std::function<void()> faults[] = {
        [] { chk::div(1, 0, "molality of a solute"); },
        [] { chk::div(std::numeric_limits<double>::infinity(), 2, "salinity over the density"); },
        [] { chk::div(1e308, 1e-308, "salinity over the density"); },
        [] { chk::ln(0, "activity"); },
        [] { chk::log10(-1); },
        [] { chk::sqrt(-1, "ionic strength"); },
        [] { chk::pow(-8, 1.0 / 3.0, "cube root of the salinity"); },
        [] { chk::pow(0, -1, "osmotic coefficient"); },
        [] { chk::pow(10, 400, "hydroxide of the pH"); },
        [] { chk::pow10(400, "hydroxide of the pH"); },
        [] { chk::exp(1000); },
        [] { chk::finite(std::numeric_limits<double>::quiet_NaN(), "ion total"); },
    };
    for (const auto& fault : faults) {
        try {
            fault();
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_TRUE(chk::IsArithmeticFault(error.Description)) << error.Description;
            // What the walks and journeys hold every message to knows them, with the quantity
            // or without ("Exponent: result is not a finite number").
            if (error.Description.find("finite number") != std::string::npos)
                EXPECT_NE(test::NotInUserWords(error.Description, "DREV"), "") << error.Description;
            const ToldFault byError = TellCalculationFault(error, kFailed);
            const ToldFault byNumber = TellCalculationFault(error.Number, error.Description, kFailed);
            for (const ToldFault& fault : {byError, byNumber}) {
                EXPECT_EQ(fault.message, told) << error.Description;
                EXPECT_NE(fault.logEntry.find(error.Description), std::string::npos) << fault.logEntry;
                EXPECT_TRUE(fault.ofTheProgram) << error.Description;
            }
        }
    }
    // Without its quantity a division by zero is the standard description: a fault of the
    // program as every standard one.
    try {
        chk::div(1, 0);
    } catch (const Error& error) {
        EXPECT_EQ(TellCalculationFault(error, kFailed).message, kTold);
    }
    // Words of the design that begin or end as the arithmetic's are the design's.
    for (const char* words : {"Division by zero (molality): enter a TDS below 1000000 mg/l.",
                              "The flow: result is not a finite number", "Power (a): argument is not a finite number!"})
        EXPECT_FALSE(chk::IsArithmeticFault(words)) << words;
}

TEST(FaultWords, AFaultOfTheProgramIsToldAsWhatFailed) {
    struct Case {
        ToldFault told;
        const char* logged;
    };
    const Case cases[] = {
        {TellCalculationFault(Error(err::SubscriptOutOfRange, standardDescription(err::SubscriptOutOfRange), "GenResults"),
                              kFailed),
         "(Subscript out of range, in GenResults)"},
        {TellCalculationFault(Error(err::ObjectNotSet, " Object variable or With block variable not set. "), kFailed),
         "( Object variable or With block variable not set. )"},
        {TellCalculationFault(Error(4711, ""), kFailed), "(no description)"},
        {TellCalculationFault(std::out_of_range("vector::_M_range_check"), kFailed), "(vector::_M_range_check)"},
        {TellCalculationFault(err::TypeMismatch, "Type mismatch", kFailed), "(Type mismatch, in error 13)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.told.message, kTold) << c.logged;
        EXPECT_EQ(c.told.logEntry, std::string(kTold) + " " + c.logged);
        EXPECT_TRUE(c.told.ofTheProgram) << c.logged;
    }
}

}  // namespace
}  // namespace drev::rules
