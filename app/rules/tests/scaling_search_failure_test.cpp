// A dosing search of the "Scaling" tab that the water chemistry cannot follow: on the
// seawater sample at 75 % recovery, sulfuric acid "dosed" towards a concentrate S&DSI of 3,
// which only a higher pH gives, drives the trial pH up (a negative acid dose) until the
// concentrate's ionic strength falls below 0 and its S&DSI cannot be computed. The error
// is shown, and the case keeps the dose and the adjusted feed it had: Save never writes
// the dose of a pH that the search only tried.
#include <regex>

#include "drev/rules/form/scaling_controls.h"
#include "drev/test/error_texts.h"
#include "drev/rules/scaling/scaling_tab.h"
#include "run_calculation_test_support.h"

namespace drev::rules::testing {
namespace {

class ScalingSearch : public CalculationFormTest {};

TEST_F(ScalingSearch, AnErrorOfTheChemistryMidSearchLeavesTheDoseAndTheAdjustedFeed) {
    auto project = openProject((fs::path(DREV_SOURCE_DIR) / "data" / "samples" / "seawater.drev").string());
    ASSERT_TRUE(project);
    load(project);
    prompts.messages.clear();
    state().userSetValue(form::ControlId{"SSTab1"}, form::TabScaling);
    state().userFocuses(form::scaling_tab::ScalingRecovery);
    state().userTyped(form::scaling_tab::ScalingRecovery, "75");
    state().userFocuses(form::scaling_tab::AdjustedPHOption);
    state().userSetValue(form::scaling_tab::AdjustedPHOption, 1);   // sulfuric acid to the feed's pH
    ASSERT_TRUE(prompts.messages.empty()) << prompts.messages.front().text;
    cDREVProjItem& item = *project->Proj_Cases()->Item(1);
    const double dose = item.AcidAdded()->Value();
    const double adjustedPH = item.Fed_Adjusted()->pH();

    state().userFocuses(form::scaling_tab::TargetIndex);
    state().userTyped(form::scaling_tab::TargetIndex, "3");
    state().userFocuses(form::scaling_tab::DoseToIndexButton);
    state().userClicked(form::scaling_tab::DoseToIndexButton);

    ASSERT_EQ(prompts.messages.size(), 1U);
    EXPECT_EQ(prompts.messages[0].text.rfind("Error on scaling calculation (Error #:", 0), 0U) << prompts.messages[0].text;
    EXPECT_NE(prompts.messages[0].text.find("ionic strength"), std::string::npos) << prompts.messages[0].text;
    EXPECT_EQ(item.AcidAdded()->Value(), dose);
    EXPECT_EQ(item.Fed_Adjusted()->pH(), adjustedPH);

    // The water's ionic strength in the message as the results grid shows it ("0.0###"),
    // not with the fifteen digits of the number.
    const std::string failure = prompts.messages[0].text;
    EXPECT_EQ(drev::test::NotInUserWords(failure, "DREV"), "") << failure;
    const std::regex strength(R"(the water's is (-?[0-9]+\.([0-9]+)) mol/kg)");
    std::smatch shown;
    ASSERT_TRUE(std::regex_search(failure, shown, strength)) << failure;
    EXPECT_GE(shown[2].length(), 1);
    EXPECT_LE(shown[2].length(), 4) << shown[1];

    // The tab shown again after the failed GO tells the failure it met, not that the
    // analysis is incomplete (it is complete): every time until the case changes.
    for (const int tab : {form::TabConfiguration, form::TabScaling, form::TabScaling}) {
        prompts.messages.clear();
        state().userSetValue(form::ControlId{"SSTab1"}, tab);
        if (tab != form::TabScaling) continue;
        ASSERT_EQ(prompts.messages.size(), 1U);
        EXPECT_EQ(prompts.messages[0].text, failure);
        EXPECT_EQ(state().at(form::ControlId{"SSTab1", -1}).value, form::TabFeed);
    }
}

}  // namespace
}  // namespace drev::rules::testing
