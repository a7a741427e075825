// The one table of the shared error numbers' standard descriptions, and the test of a text
// that is nothing but one of them.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "drev/base/error.h"

namespace drev {
namespace {

TEST(StandardErrors, EachNumberRaisesTheDescriptionOfTheTable) {
    std::set<long> numbers;
    for (const StandardError& standard : standardErrors()) {
        EXPECT_TRUE(numbers.insert(standard.number).second) << standard.number << " twice";
        EXPECT_EQ(standardDescription(standard.number), standard.description);
        try {
            raise(standard.number);
            ADD_FAILURE() << "raise returned";
        } catch (const Error& error) {
            EXPECT_EQ(error.Description, standard.description);
        }
    }
    for (long number : {err::InvalidArgument, err::Overflow, err::OutOfMemory, err::SubscriptOutOfRange,
                        err::DivisionByZero, err::TypeMismatch, err::ObjectNotSet, err::DuplicateKey})
        EXPECT_TRUE(numbers.count(number)) << number;
    // Any other number: the last line of the table.
    EXPECT_EQ(standardDescription(1012), "Application-defined or object-defined error");
    EXPECT_EQ(standardDescription(1012), standardErrors().back().description);
}

TEST(StandardErrors, ATextThatIsADescriptionAloneIsKnown) {
    for (const StandardError& standard : standardErrors()) {
        const std::string text = standard.description;
        EXPECT_TRUE(isStandardDescription(text)) << text;
        EXPECT_TRUE(isStandardDescription("  " + text + ".\r\n")) << text;
        EXPECT_FALSE(isStandardDescription(text + " (the recycle of pass 1)")) << text;
        EXPECT_FALSE(isStandardDescription("Stage 2: " + text)) << text;
    }
    for (const char* words : {"", " . ", "Subscript", "subscript out of range", "The case cannot be calculated:"})
        EXPECT_FALSE(isStandardDescription(words)) << words;
}

}  // namespace
}  // namespace drev
