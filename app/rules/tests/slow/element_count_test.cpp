// Every element count from 1 to 16 per vessel calculates in every stage of each shipped
// sample project, as the user does it: the sample opened, the count typed into each stage's
// "elements per vessel" field on the Configuration tab, the "Perform Calculations" button
// that the tab shows clicked (for the samples' feeds, entered ion by ion, the one of the
// adjusted feed: the scaling calculation, the engine, the post-run chemistry and both
// reports), every question answered Yes (the refinement of
// nanofiltration, a flux above the guideline's for short vessels). A count of 0 is
// refused: typed, with the tab's message; held by a project file, with the run's message
// naming the stage (before the run starts, as the engine does at its own door). 64
// calculate commands: labelled slow.
#include <optional>
#include <string>
#include <vector>

#include "../run_calculation_test_support.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/configuration/configuration_rules.h"
#include "drev/rules/configuration/configuration_tab.h"

namespace drev::rules::testing {
namespace {

constexpr int kMostElements = 16;

fs::path samplePath(const std::string& file) { return fs::path(DREV_SOURCE_DIR) / "data" / "samples" / file; }

class ElementCountSweep : public CalculationFormTest {
protected:
    // The sample shown in a new entry form on its Configuration tab, nothing said so far.
    std::shared_ptr<cDREVProject> show(const std::string& file) {
        auto project = openProject(samplePath(file).string());
        form = std::make_unique<frmEntry>();
        load(project);
        state().userSetValue(form::ControlId{"SSTab1", -1}, form::TabConfiguration);
        prompts.messages.clear();
        return project;
    }

    // The "Perform Calculations" button that the Configuration tab shows, clicked as the
    // user does: the one of the feed the next calculation takes (the adjusted feed of the
    // "Scaling" tab for a feed entered ion by ion with carbonate, else the raw feed). A
    // button that is hidden or disabled is no user's to click: the test fails then.
    // Returns the button clicked (none when the test failed).
    std::optional<form::NamedControl> clickShownCalculateButton() {
        std::vector<form::NamedControl> shown;
        for (const form::NamedControl& button : form::configuration_tab::CalculateButtons)
            if (state().at(button).visible && state().at(button).enabled) shown.push_back(button);
        EXPECT_EQ(shown.size(), 1u) << "the Configuration tab shows one calculate button";
        if (shown.size() != 1) return std::nullopt;
        state().userClicked(shown.front());
        return shown.front();
    }

    // The user chooses a pass and a stage in the tab's pick lists and types the count into
    // the stage's elements-per-vessel field; false: the field keeps the focus.
    bool typeElementsPerVessel(int pass, int stage, const std::string& count) {
        state().userSelected(form::configuration_tab::PassList, pass - 1);
        state().userSelected(form::configuration_tab::StageList, stage - 1);
        const form::ControlId field{"txtSysCfg", fldElementsPerVessel};
        state().userFocuses(field);
        state().userTyped(field, count);
        return state().userLeaves(field);
    }
};

TEST_F(ElementCountSweep, EveryCountFromOneTo16CalculatesInEverySample) {
    prompts.acceptAll();
    for (const char* sample : {"brackish_one_pass.drev", "two_pass_blending.drev", "seawater.drev", "nanofiltration.drev"}) {
        for (int count = 1; count <= kMostElements; ++count) {
            SCOPED_TRACE(std::string(sample) + ", " + std::to_string(count) + " elements per vessel");
            auto project = show(sample);
            auto system = project->Proj_Cases()->Item(1)->System();
            for (int p = 1; p <= system->Passes()->Count(); ++p)
                for (int s = 1; s <= system->Passes()->Item(p)->Stages()->Count(); ++s)
                    ASSERT_TRUE(typeElementsPerVessel(p, s, std::to_string(count)));
            // The samples' feeds are entered ion by ion, with carbonate: the tab offers the
            // calculation of the adjusted feed.
            ASSERT_EQ(clickShownCalculateButton(), form::configuration_tab::CalculateWithAdjustedFeed);

            ASSERT_TRUE(form->CalcDone) << (prompts.messages.empty() ? "" : prompts.messages.back().text);
            for (const auto& pass : *system->Passes()) {
                for (const auto& stage : *pass->Stages()) {
                    auto vessel = stage->PressureVessels()->PV();
                    EXPECT_EQ(vessel->Num_Elements(), count);
                    EXPECT_EQ(vessel->Elements()->Count(), count);
                    // No element passes all of its water (the tail of a long vessel may
                    // pass none: its feed is near its osmotic pressure).
                    for (const auto& element : *vessel->Elements()) {
                        EXPECT_GE(element->permeate_stream()->Flow()->Value(), 0);
                        EXPECT_GT(element->Concentrate_Stream()->Flow()->Value(), 0);
                    }
                }
                // The pass's water balances (1e-6 relative: the engine's loops close far tighter).
                const double in = pass->feed_stream()->Flow()->Value();
                EXPECT_NEAR(pass->permeate_stream()->Flow()->Value() + pass->Concentrate_Stream()->Flow()->Value(), in,
                            1e-6 * in);
            }
        }
    }
}

TEST_F(ElementCountSweep, NoElementsPerVesselIsRefused) {
    // Typed: the tab says so and keeps one element.
    auto project = show("brackish_one_pass.drev");
    const auto vessel = project->Proj_Cases()->Item(1)->System()->Passes()->Item(1)->Stages()->Item(1)->PressureVessels()->PV();
    typeElementsPerVessel(1, 1, "0");
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, form::kElementCountText);
    EXPECT_EQ(vessel->Num_Elements(), 1);
    EXPECT_EQ(vessel->Elements()->Count(), 1);

    // Held by a project file (its schema allows it): Calculate says which stage holds none
    // before the run (the engine refuses it at its own door too).
    project = show("brackish_one_pass.drev");
    const auto empty = project->Proj_Cases()->Item(1)->System()->Passes()->Item(1)->Stages()->Item(2)->PressureVessels()->PV();
    while (empty->Elements()->Count() > 0) empty->Elements()->Remove(1);
    empty->Num_Elements(0);
    clickShownCalculateButton();
    EXPECT_FALSE(form->CalcDone);
    ASSERT_FALSE(prompts.messages.empty());
    EXPECT_NE(prompts.messages.back().text.find("Case 1, pass 1, stage 2: the vessels hold 0 elements"), std::string::npos)
        << prompts.messages.back().text;
}

}  // namespace
}  // namespace drev::rules::testing
