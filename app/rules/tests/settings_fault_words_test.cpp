// A calculation's error as the engineer is told it: the error's own words where it has
// them, what failed where it has only a standard description or is no error of DREV's.
#include <gtest/gtest.h>

#include <stdexcept>

#include "drev/base/error.h"
#include "drev/rules/settings/fault_words.h"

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
    // A description that holds a standard one among other words has words of its own.
    EXPECT_EQ(TellCalculationFault(err::DivisionByZero, "Division by zero (mean net driving pressure)", kFailed).message,
              "Division by zero (mean net driving pressure)");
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
