// Configurations built with the system tab's rules calculate: through the runtime bridge
// and the real engine, on the shipped data, each closes its balances and meets the set
// point of every pass pump.
#include <gtest/gtest.h>

#include <functional>

#include "configuration_rules_test_support.h"

namespace drev::rules::testing {
namespace {

using integration::StageLayout;

struct Configuration {
    const char* name;
    std::vector<StageLayout> stages;   // of the brackish pass before the edits
    std::function<void(SystemTabRules&, RecordingTabView&)> edit;
    std::int32_t passes;               // afterwards
};

class ConfigurationCalculatesTest : public ConfiguredSysCfgTest,
                                    public ::testing::WithParamInterface<Configuration> {};

TEST_P(ConfigurationCalculatesTest, BalancesCloseAndSetPointsAreMet) {
    const Configuration& c = GetParam();
    auto design = integration::brackishDesign();
    design.stages = c.stages;
    open(integration::buildProject(design));
    view_->products.addItem("BW8-4000");
    view_->products.setListIndex(0);

    c.edit(*tab_, *view_);

    auto system = systemOf(*project_);
    ASSERT_EQ(system->Passes()->Count(), c.passes);
    EXPECT_TRUE(messages().empty()) << messages().front();
    EXPECT_TRUE(storageMessages().empty()) << storageMessages().front();
    test::RecordingHost engineHost;
    ASSERT_NO_THROW(integration::calculate(project_, 1, engineHost));
    EXPECT_TRUE(engineHost.messages.empty()) << engineHost.messages.front();
    integration::expectSoundCalculation(*system);
    for (const auto& pass : *system->Passes()) integration::expectPermeateAtSetPoint(*pass);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConfigurationCalculatesTest,
    ::testing::Values(
        // One stage of 4 × 6 grown by a copy, cut to 2 vessels: the 4:2 array.
        Configuration{"StageAdded", {{4, 6}},
                      [](SystemTabRules& tab, RecordingTabView&) {
                          tab.SetStageCount(2);
                          tab.SetVesselCount(1, 2, 2);
                      },
                      1},
        Configuration{"StageRemoved", {{4, 6}, {2, 6}, {1, 6}},
                      [](SystemTabRules& tab, RecordingTabView& view) {
                          view.show(1, 3);
                          tab.SetStageCount(3);
                      },
                      1},
        Configuration{"ElementsPerVessel", {{4, 6}, {2, 6}},
                      [](SystemTabRules& tab, RecordingTabView&) {
                          tab.SetElementsPerVessel(1, 1, 7);
                          tab.SetElementsPerVessel(1, 2, 4);
                      },
                      1},
        Configuration{"ProductAndFouling", {{4, 6}, {2, 6}},
                      [](SystemTabRules& tab, RecordingTabView&) {
                          auto pass = tab.CurrentSystem()->Passes()->Item(1);
                          tab.SetStageElementProduct(pass->Stages()->Item(2), "BW8-4000LE", pass->fouling_factor());
                          SystemTabRules::SetPassFoulingFactor(pass, 0.9);
                      },
                      1},
        Configuration{"RecoveryEntered", {{4, 6}, {2, 6}},
                      [](SystemTabRules& tab, RecordingTabView&) {
                          ASSERT_TRUE(tab.SetPassFlowSpec(1, 0.7, pfRecovery));
                      },
                      1},
        // A second pass fed with the first's permeate, then given 3 vessels of 6 elements
        // and 80 % recovery.
        Configuration{"SecondPassAdded", {{4, 6}, {2, 6}},
                      [](SystemTabRules& tab, RecordingTabView& view) {
                          tab.SetPassCount(2);
                          view.show(2);
                          tab.SetVesselCount(2, 1, 3);
                          tab.SetElementsPerVessel(2, 1, 6);
                          ASSERT_TRUE(tab.SetPassFlowSpec(2, 0.8, pfRecovery));
                      },
                      2},
        // The pass count from the maximum: pass 2 a copy of pass 1, then fed with pass 1's
        // permeate.
        Configuration{"PassesFromTheMaximum", {{4, 6}, {2, 6}},
                      [](SystemTabRules& tab, RecordingTabView&) {
                          auto system = tab.CurrentSystem();
                          tab.ApplyNumberOfPasses(system, 2);
                          const double permeate = system->Passes()->Item(1)->permeate_stream()->Flow()->Value();
                          ASSERT_TRUE(tab.SetPassFlowSpec(2, permeate, pfFeedFlow));
                      },
                      2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace drev::rules::testing
