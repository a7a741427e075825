// Controlled pass pumps in networks where the controlled permeate is measured through a
// recycle or behind a bypass: the pump reaches its set point, at the pressure a fixed
// pump needs for the same permeate, with no notice of a missed set point.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "run_network_test_support.h"

namespace drev::rules::nettest {
namespace {

using integration::CaseDesign;
using integration::PassLayout;
using integration::StageLayout;

class SetPointNetwork : public integration::IntegrationTest {};

// ------------------------------------------------------------------ stage 1's own recycle

// 60 gpm of brackish water through stages of 2:1 vessels of three elements at 70 %
// recovery (set point 42 gpm); stage 1 takes back 5 gpm of its own concentrate. The
// recycle loop starts at the blend point ahead of stage 1 and closes at the split behind
// it, inside the pump's loop.
PlantDesign ownRecycle(double fixedPump) {
    PassDesign pass{.stages = {{2, 3}, {1, 3}}, .recovery = 0.7};
    pass.stageRecycles = {{1, 1, 5}};
    pass.booster = fixedPump;
    return {.name = "Network", .feedFlow = 60, .passes = {pass}};
}

TEST_F(SetPointNetwork, FirstStageTakingBackItsOwnConcentrateReachesTheSetPoint) {
    auto controlled = buildPlant(ownRecycle(0));
    integration::calculate(controlled, 1, host);
    EXPECT_TRUE(host.messages.empty()) << host.messages.front();
    cDREVSys& system = *integration::systemOf(*controlled);
    auto pass = system.Passes()->Item(1);
    integration::expectPermeateAtSetPoint(*pass);
    expectNetworkBalanced(system, LoopBalance);
    const double pressure = integration::feedPressurePsig(system);
    // Fixed pumps give 31.9 gpm at 150 psi and 52.3 gpm at 250 psi: the set point lies
    // between, far below the pump's limit.
    EXPECT_GT(pressure, 150);
    EXPECT_LT(pressure, 250);

    // A fixed feed pump at that pressure gives the set-point flow: within 0.1 % (the
    // recycle loop closes at 1 %; at 0.22 gpm per psi, 0.1 % of 42 gpm is 0.2 psi, 0.1 %
    // of the pressure).
    host.messages.clear();
    auto fixed = buildPlant(ownRecycle(pressure));
    integration::calculate(fixed, 1, host);
    EXPECT_TRUE(host.messages.empty()) << host.messages.front();
    const double permeate = integration::systemOf(*fixed)->Passes()->Item(1)->permeate_stream()->Flow()->Value();
    EXPECT_NEAR(permeate, 42, 0.001 * 42);
}

// ------------------------------------------------------------------ two passes, blending

// The two-pass sample plant: 200 gpm of brackish water through 4:2 vessels of six
// BW8-4000LE at 75 % (150 gpm); pass 1's permeate less the blend flow through 2:1 vessels
// of six BW8-4000XLE at 85 %. The second pass's stages carry high permeate-side losses
// (about 20 psi in stage 1).
std::shared_ptr<cDREVProject> twoPassBlending(double blendGpm) {
    CaseDesign design = integration::brackishDesign();
    design.product = "BW8-4000LE";
    auto project = integration::buildProject(design);
    constexpr double SecondPassRecovery = 0.85;
    integration::addPass(*project, design,
                         PassLayout{.product = "BW8-4000XLE", .stages = {{2, 6}, {1, 6}}, .recovery = SecondPassRecovery});
    integration::addPermeateBlending(*project, blendGpm);
    auto second = project->Proj_Cases()->Item(1)->System()->Passes()->Item(2);
    const double feed = second->feed_stream()->Flow()->Value() - blendGpm;
    second->feed_stream()->Flow()->Value(feed);
    second->permeate_stream()->Flow()->Value(feed * SecondPassRecovery);
    second->Concentrate_Stream()->Flow()->Value(feed * (1 - SecondPassRecovery));
    second->CalcPumpSetPoint();
    return project;
}

class BlendFlows : public SetPointNetwork, public ::testing::WithParamInterface<double> {};

// Blend flows at which the second pass's pump used to give up 0.1 to 0.7 % short of or
// beyond its set point (4, 18, 36 and 54 gpm), and one at which it did not (20 gpm).
TEST_P(BlendFlows, SecondPassReachesItsSetPoint) {
    const double blend = GetParam();
    auto project = twoPassBlending(blend);
    integration::calculate(project, 1, host);
    EXPECT_TRUE(host.messages.empty()) << host.messages.front();
    cDREVSys& system = *integration::systemOf(*project);
    for (const auto& pass : *system.Passes()) integration::expectPermeateAtSetPoint(*pass);
    expectNetworkBalanced(system, UnitBalance);
    // The product is the second pass's permeate and the blend.
    const double product = system.permeate_stream()->Flow()->Value();
    EXPECT_NEAR(product, system.Passes()->Item(2)->permeate_stream()->Flow()->Value() + blend, UnitBalance * product);
}

INSTANTIATE_TEST_SUITE_P(Table, BlendFlows, ::testing::Values(4.0, 18.0, 20.0, 36.0, 54.0));

// The second pass with a fixed feed pump at the pressure its controlled pump found. A
// fixed pump outside any loop solves the pass once, so its stages must work against the
// permeate-side losses of that one solution.
TEST_F(SetPointNetwork, AFixedSecondPassPumpAtTheControlledPressureGivesTheSetPointFlow) {
    constexpr double Blend = 20;
    auto controlled = twoPassBlending(Blend);
    integration::calculate(controlled, 1, host);
    EXPECT_TRUE(host.messages.empty()) << host.messages.front();
    auto controlledPass = integration::systemOf(*controlled)->Passes()->Item(2);
    const double pressure = integration::inEngineUnits(*controlledPass->Pump()->Pressure(), storage::ucPressure);
    const double setPoint = controlledPass->permeate_stream()->Flow()->Value();

    auto fixed = twoPassBlending(Blend);
    auto first = integration::systemOf(*fixed)->Passes()->Item(2)->Stages()->Item(1);
    first->BoosterPump()->Pressure()->Value(pressure);
    first->BoosterPumpOption("Spec");
    integration::calculate(fixed, 1, host);
    EXPECT_TRUE(host.messages.empty()) << host.messages.front();
    const double permeate = integration::systemOf(*fixed)->Passes()->Item(2)->permeate_stream()->Flow()->Value();
    // Within 0.01 %, the precision to which the controlled pump meets its set point. With
    // the losses of the pass's one solution left out the fixed pump gave 126.6 gpm, 14.5 %
    // too much.
    EXPECT_NEAR(permeate, setPoint, 0.0001 * setPoint);
}

}  // namespace
}  // namespace drev::rules::nettest
