// A second pass added to a one-pass case as the user's guide tells it: the up arrow of the
// pass count on the Configuration tab, "Pass 2" chosen, its vessels and elements typed, the
// case calculated and saved. The new pass takes the first pass's permeate as its feed and
// starts as one stage of one vessel of one element; the reports and the saved project hold
// both passes.
#include <string>

#include "drev/rules/form/configuration_controls.h"
#include "journey_steps.h"

namespace drev::program::journeys {
namespace {

namespace configuration_tab = rules::form::configuration_tab;

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

TEST(Journey, ASecondPassAddedWithThePassCountsUpArrowIsCalculatedAndSaved) {
    Home home;
    earlierStart(home);
    const fs::path project = copySample("brackish_one_pass.drev", home.projects());

    home.start({project.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        drev.showTab(form, "Configuration");
        ASSERT_EQ(drev.text(drev.child(form, configuration_tab::PassCount)), "1");
        const std::string firstPermeate = drev.text(drev.child(form, configuration_tab::PermeateFlow));
        drev.click(upArrow(drev, drev.child(form, configuration_tab::PassCountArrows)));
        drev.settle();
        EXPECT_EQ(drev.text(drev.child(form, configuration_tab::PassCount)), "2");

        drev.choose(drev.child(form, configuration_tab::PassList), "Pass 2");
        EXPECT_EQ(drev.text(drev.child(form, configuration_tab::FeedFlow)), firstPermeate)
            << "the second pass is fed by the first pass's permeate";
        EXPECT_EQ(drev.text(drev.child(form, configuration_tab::StageCount)), "1");
        EXPECT_EQ(drev.text(drev.child(form, configuration_tab::Vessels)), "1");
        EXPECT_EQ(drev.text(drev.child(form, configuration_tab::ElementsPerVessel)), "1");
        drev.enter(drev.child(form, configuration_tab::Vessels), "3");
        drev.enter(drev.child(form, configuration_tab::ElementsPerVessel), "6");

        const auto [detailed, overview] = runFromConfiguration(drev, form);
        const std::string shown = contentOf(overview);
        EXPECT_NE(shown.find("Pass 1 of 2"), std::string::npos);
        EXPECT_NE(shown.find("Pass 2 of 2: 3 vessels of 6"), std::string::npos);
        EXPECT_NE(contentOf(detailed).find("Pass 2 of 2"), std::string::npos);
        exitProgram(drev, "Yes");
    });
    const std::string saved = projectDocument(project);
    EXPECT_EQ(occurrences(saved, "<tblDREVSysPasses>"), 2u);
    EXPECT_EQ(occurrences(saved, "<tblDREVSysStages>"), 3u) << "two stages of the first pass, one of the second";
}

}  // namespace
}  // namespace drev::program::journeys
