// Every kind of flow network calculated through the runtime bridge and the real engine on
// the shipped reference data: the balances close over every unit and node, the fixed
// flows of the split points are the recycles and the bypass asked for, and each pass
// reaches its pump's set point.
#include <gtest/gtest.h>

#include <algorithm>

#include "run_network_test_support.h"

namespace drev::rules::nettest {
namespace {

using integration::StageLayout;

// Small plants on a brackish well water (about 2000 mg/L): 60 gpm of raw feed; pass 1 of
// two stages (2:1 vessels of three 400 ft² elements, 70 % recovery: 42 gpm, 17 gfd) or of
// three or one; pass 2 of one stage (2 vessels of three, 80 % of pass 1's permeate).
const std::vector<StageLayout> TwoStages = {{2, 3}, {1, 3}};
const std::vector<StageLayout> ThreeStages = {{2, 3}, {1, 3}, {1, 2}};
const std::vector<StageLayout> OneStage = {{3, 3}};
const std::vector<StageLayout> SecondPass = {{2, 3}};

PassDesign firstPass(std::vector<StageLayout> stages, double recovery = 0.7) {
    return {.stages = std::move(stages), .recovery = recovery};
}
PassDesign secondPass() { return {.stages = SecondPass, .recovery = 0.8}; }

struct Network {
    const char* what;
    PlantDesign plant;
    double balance;   // UnitBalance, or LoopBalance for a network with a recycle loop
};

PlantDesign plant(std::vector<PassDesign> passes, double blendFlow = 0) {
    return {.name = "Network", .feedFlow = 60, .passes = std::move(passes), .blendFlow = blendFlow};
}

PassDesign withStageRecycles(PassDesign pass, std::vector<StageRecycleDesign> recycles) {
    pass.stageRecycles = std::move(recycles);
    return pass;
}

// A fixed feed pump of 200 psi ahead of stage 1 in place of the controlled pass pump.
PassDesign withFixedFeedPump(PassDesign pass) {
    pass.booster = 200;
    return pass;
}

PassDesign withPassRecycle(PassDesign pass, int option, double flow) {
    pass.recircOption = option;
    pass.sideStream = flow;
    return pass;
}

// The fixed flows the design asks of the split points: each stage recycle, the pass
// recycle the settings make and the bypass, in increasing order.
std::vector<double> fixedFlows(const PlantDesign& plant) {
    std::vector<double> flows;
    for (const PassDesign& pass : plant.passes)
        for (const StageRecycleDesign& recycle : pass.stageRecycles) flows.push_back(recycle.flow);
    if (const double recycle = recycleInto(plant, 1); recycle > 0) flows.push_back(recycle);
    if (plant.blendFlow > 0) flows.push_back(plant.blendFlow);
    std::sort(flows.begin(), flows.end());
    return flows;
}

std::vector<double> splitFlows(cDREVSys& system) {
    std::vector<double> flows;
    for (const auto& pass : *system.Passes())
        for (const auto& split : *pass->Divergences()) flows.push_back(split->Out2_Stream()->Flow()->Value());
    for (const auto& split : *system.Divergences()) flows.push_back(split->Out2_Stream()->Flow()->Value());
    std::sort(flows.begin(), flows.end());
    return flows;
}

class CalculatedNetwork : public integration::IntegrationTest, public ::testing::WithParamInterface<Network> {};

TEST_P(CalculatedNetwork, ClosesItsBalances) {
    const Network& network = GetParam();
    auto project = buildPlant(network.plant);
    ASSERT_NO_THROW(integration::calculate(project, 1, host));
    cDREVSys& system = *integration::systemOf(*project);
    SCOPED_TRACE(networkText(system));

    expectNetworkBalanced(system, network.balance);

    // The engine holds each split's second outflow at the flow the design asks.
    const std::vector<double> expected = fixedFlows(network.plant);
    const std::vector<double> actual = splitFlows(system);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_NEAR(actual[k], expected[k], 1e-9 * expected[k]);

    // Each controlled pass pump brings its permeate to the set point; the system permeate
    // is the last pass's permeate and the bypass.
    for (const auto& pass : *system.Passes())
        if (pass->Stages()->Item(1)->BoosterPump()->Pressure()->Value() <= 0) integration::expectPermeateAtSetPoint(*pass);
    auto last = system.Passes()->Item(system.Passes()->Count());
    EXPECT_NEAR(system.permeate_stream()->Flow()->Value(),
                last->permeate_stream()->Flow()->Value() + network.plant.blendFlow,
                network.balance * system.permeate_stream()->Flow()->Value());
    EXPECT_NEAR(system.feed_stream()->Flow()->Value(), network.plant.feedFlow, 1e-9 * network.plant.feedFlow);
}

INSTANTIATE_TEST_SUITE_P(
    Networks, CalculatedNetwork,
    ::testing::Values(
        Network{"OnePassOfThreeStages", plant({firstPass(ThreeStages, 0.75)}), UnitBalance},
        Network{"SingleStagePass", plant({firstPass(OneStage, 0.5)}), UnitBalance},
        Network{"TwoPasses", plant({firstPass(TwoStages), secondPass()}), UnitBalance},
        // Stage recycle: stage 2 of two its own concentrate (the worked example), stage 1
        // the last stage's (the system tab's recycle), stage 1 its own, both stages the
        // last one's, a single stage its own, and a recycle in the second pass.
        Network{"StageRecycleOfTheLastStageIntoItself",
                plant({withStageRecycles(firstPass(TwoStages), {{2, 2, 4}})}), LoopBalance},
        Network{"StageRecycleOfTheLastStageIntoTheFirst",
                plant({withStageRecycles(firstPass(ThreeStages, 0.75), {{1, 3, 5}})}), LoopBalance},
        // Stage 1 taking back its own concentrate, here with a fixed feed pump (with the
        // controlled pass pump in run_network_setpoint_test.cpp).
        Network{"StageRecycleOfTheFirstStageIntoItself",
                plant({withFixedFeedPump(withStageRecycles(firstPass(TwoStages), {{1, 1, 5}}))}), LoopBalance},
        Network{"TwoStageRecyclesOfTheLastStage",
                plant({withStageRecycles(firstPass(TwoStages), {{1, 2, 4}, {2, 2, 3}})}), LoopBalance},
        Network{"StageRecycleOfASingleStage", plant({withStageRecycles(firstPass(OneStage, 0.5), {{1, 1, 6}})}),
                LoopBalance},
        Network{"StageRecycleInTheSecondPass",
                plant({firstPass(TwoStages), withStageRecycles(secondPass(), {{1, 1, 3}})}), LoopBalance},
        // Pass recycle: pass 2's concentrate into pass 1 (the box of pass 1, option 2), with
        // a stage recycle inside the loop; and settings that no box shows, which make none
        // (one pass of option 2, pass 1 of two with option 3, pass 2 of option 1).
        Network{"PassRecycleIntoTheFirstOfTwoPasses",
                plant({withPassRecycle(firstPass(TwoStages), 2, 4), secondPass()}), LoopBalance},
        Network{"PassAndStageRecycle",
                plant({withPassRecycle(withStageRecycles(firstPass(TwoStages), {{1, 2, 3}}), 2, 3), secondPass()}),
                LoopBalance},
        Network{"ARecycleOfOnePassIsNone", plant({withPassRecycle(firstPass(TwoStages), 2, 6)}), UnitBalance},
        Network{"ARecycleThatNoBoxShowsIsNone",
                plant({withPassRecycle(firstPass(TwoStages), 3, 4), withPassRecycle(secondPass(), 1, 3)}), UnitBalance},
        // Permeate blending: one pass, two passes, and two in front of a pass recycle.
        Network{"BlendingOfOnePass", plant({firstPass(TwoStages)}, 6), UnitBalance},
        Network{"BlendingOfTwoPasses", plant({firstPass(TwoStages), secondPass()}, 4), UnitBalance},
        Network{"BlendingOfTwoPassesWithRecycleIntoTheFirst",
                plant({withPassRecycle(firstPass(TwoStages), 2, 4), secondPass()}, 4), LoopBalance}),
    [](const ::testing::TestParamInfo<Network>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace drev::rules::nettest
