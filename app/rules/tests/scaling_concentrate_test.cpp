// The concentrate of the "Scaling" tab can hold no more dissolved solids than water can:
// a recovery whose concentrate would reach 10^6 mg/L is refused in the user's words, and
// every recovery below it shows a concentrate that obeys the laws of what GO shows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "drev/rules/water_chemistry/feed_scaling.h"
#include "drev/storage/numbers.h"
#include "drev/test/calculation_laws.h"
#include "scaling_tab_test_support.h"

namespace drev::rules::form::testing {
namespace {

namespace laws = drev::test::laws;

class ScalingConcentrateTest : public ScalingTabTest {};

// Over the feeds of a brackish and a seawater design, recoveries on both sides of the
// one whose concentrate holds 10^6 mg/L (r* = 1 − TDS / 10^6 of the adjusted feed): below
// it GO shows a concentrate of finite figures, its ionic strength above 0, at the
// concentration factor; at and above it GO says why in the user's words and shows no
// number of the engine's failing arithmetic.
TEST_F(ScalingConcentrateTest, ARecoveryWhoseConcentrateWaterCannotHoldIsRefusedInTheUsersWords) {
    const std::pair<const char*, drev::test::FeedDesign> designs[] = {{"brackish", drev::test::brackishFeed()},
                                                                      {"seawater", drev::test::seawaterFeed()}};
    for (const auto& [name, design] : designs) {
        open(design);
        prompts.messages.clear();
        calculateWithoutChemicals();
        ASSERT_TRUE(prompts.messages.empty()) << prompts.messages.front().text;
        const double adjustedTds = item->Fed_Adjusted()->TDS()->Value();
        const double limit = 1 - adjustedTds / laws::kMostDissolvedSolids;   // r*
        const std::vector<double> recoveries = {limit - 0.02, limit - 1e-4, limit + 1e-4, (limit + 1) / 2, 1 - 1e-5};
        for (const double r : recoveries) {
            const std::string percent = storage::ShowNumber(r * 100, "0.0000");
            SCOPED_TRACE(std::string(name) + " at " + percent + " %");
            open(design);
            prompts.messages.clear();
            fill(percent, "25");
            tab().cmdCalScale_Click(scaling_tab::ScaleCalculationButton.index);
            const double factor = 1 / (1 - item->ScalingRecovery());
            if (factor * adjustedTds < laws::kMostDissolvedSolids) {
                ASSERT_TRUE(prompts.messages.empty()) << prompts.messages.front().text;
                for (const std::string& breach : laws::scalingBreaches(drev::test::scalingTabShown(*form)))
                    ADD_FAILURE() << breach;
                for (const std::string& breach : laws::scalingCaseBreaches(*item, factor)) ADD_FAILURE() << breach;
                continue;
            }
            ASSERT_FALSE(prompts.messages.empty()) << "a concentrate of " << factor * adjustedTds << " mg/L";
            const std::string& text = prompts.messages.front().text;
            EXPECT_EQ(text.substr(0, text.find('\r')), "Error on scaling calculation (Error #:103)");
            EXPECT_NE(text.find("more than water can hold. Lower the recovery."), std::string::npos) << text;
            EXPECT_EQ(text.find("ionic strength"), std::string::npos) << text;
        }
    }
}

}  // namespace
}  // namespace drev::rules::form::testing
