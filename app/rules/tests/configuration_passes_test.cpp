// Passes added to and removed from a system.
#include <gtest/gtest.h>

#include "drev/rules/configuration/passes.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/element_assignment.h"
#include "drev/storage/globals.h"
#include "configuration_rules_test_support.h"

namespace drev::rules::testing {
namespace {

using integration::brackishDesign;
using integration::buildProject;
using integration::CaseDesign;

// One pass of one stage of six "BW8-4000", 100 gpm at 75 % recovery.
CaseDesign onePass(std::int16_t unitSet = storage::usGpmPsig) {
    CaseDesign design = brackishDesign(unitSet);
    design.feedFlow = 100;
    design.recovery = 0.75;
    design.stages = {{2, 6}};
    return design;
}

class PassesTest : public ConfiguredSysCfgTest {};

TEST_F(PassesTest, SecondPassIsFedWithThePermeateOfTheFirst) {
    auto project = buildProject(onePass());
    auto system = systemOf(*project);
    auto first = system->Passes()->Item(1);

    EXPECT_EQ(SetNumberOfPasses(system, "BW8-4000"), "");

    ASSERT_EQ(system->Passes()->Count(), 2);
    auto second = system->Passes()->Item(2);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->ID(), 2);
    EXPECT_EQ(second->PassNum(), 2);
    EXPECT_EQ(second->Pass_Name().text(), "Pass 2");
    // Hand values: feed 75 = pass 1's permeate; permeate 0.75 × 75; concentrate 0.25 × 75.
    EXPECT_DOUBLE_EQ(second->feed_stream()->Flow()->Value(), 75);
    EXPECT_DOUBLE_EQ(second->permeate_stream()->Flow()->Value(), 56.25);
    EXPECT_DOUBLE_EQ(second->Concentrate_Stream()->Flow()->Value(), 18.75);
    EXPECT_DOUBLE_EQ(second->Recovery(), 0.75);
    EXPECT_EQ(second->SideStream(), 0);
    EXPECT_EQ(second->Pump()->Pressure()->Value(), 0.000001);
    EXPECT_EQ(second->Pump()->Pressure()->Unit_Index(), first->Pump()->Pressure()->Unit_Index());
    EXPECT_DOUBLE_EQ(second->Pump()->Set_Point()->Value(), 56.25);
    EXPECT_EQ(second->Pump()->Set_Point()->Unit(), second->feed_stream()->Flow()->Unit());
    EXPECT_EQ(second->feed_stream()->Flow()->Unit(), first->feed_stream()->Flow()->Unit());
    EXPECT_EQ(second->feed_stream()->Water_Type(), storage::cDREVMain().GetDescName(storage::state().WaterTypeList, 1));
    EXPECT_DOUBLE_EQ(system->permeate_stream()->Flow()->Value(), 56.25);
    EXPECT_DOUBLE_EQ(system->Recovery(), 0.5625);   // 56.25 / 100

    // One stage of one vessel holding one element of the product.
    ASSERT_EQ(second->Stages()->Count(), 1);
    auto stage = second->Stages()->Item(1);
    EXPECT_EQ(stage->ID(), 1);
    EXPECT_EQ(stage->Stage_Name(), "Stage 1");
    EXPECT_EQ(stage->Num_PVs(), 1);
    auto vessel = stage->PressureVessels()->PV();
    EXPECT_EQ(vessel->PV_Name(), "PV 1");
    EXPECT_EQ(vessel->Num_Elements(), 1);
    ASSERT_EQ(vessel->Elements()->Count(), 1);
    EXPECT_EQ(vessel->Elements()->Item(1)->ProdName(), "BW8-4000");
    EXPECT_EQ(stage->Feed_source_type(), 0);
    // The plumbing ahead of it: 5 psig, as pass 1's exit pressure is in psig.
    EXPECT_DOUBLE_EQ(stage->PressDropInPlumbing()->Value(), 5.0);
    EXPECT_EQ(stage->PressDropInPlumbing()->Unit(), first->ExitPressure()->Unit());

    // The fouling factor is the product's, as the configuration gives it.
    auto reference = std::make_shared<cElement>();
    reference->ProdName("BW8-4000");
    storage::AssignElementData(reference);
    EXPECT_EQ(second->fouling_factor(), reference->Membrane()->fouling_factor());
    EXPECT_TRUE(storageMessages().empty());
}

TEST_F(PassesTest, PlumbingDropIsFivePsiInTheExitPressureUnit) {
    auto project = buildProject(onePass(storage::usM3hBar));
    auto system = systemOf(*project);
    ASSERT_EQ(system->Passes()->Item(1)->ExitPressure()->Unit_Index(), storage::puBar);

    EXPECT_EQ(SetNumberOfPasses(system, "BW8-4000"), "");

    auto drop = system->Passes()->Item(2)->Stages()->Item(1)->PressDropInPlumbing();
    EXPECT_NEAR(drop->Value(), 0.3447, 1e-4);   // 5 psi × 0.0689476 bar/psi
    EXPECT_EQ(drop->Unit_Index(), storage::puBar);
    EXPECT_EQ(drop->Unit(), system->Passes()->Item(1)->ExitPressure()->Unit());
}

TEST_F(PassesTest, WithoutSystemFeedTheSystemRecoveryStays) {
    auto project = buildProject(onePass());
    auto system = systemOf(*project);
    system->feed_stream()->Flow()->Value(0);
    system->Recovery(0.3);

    EXPECT_EQ(SetNumberOfPasses(system, "BW8-4000"), "");

    EXPECT_DOUBLE_EQ(system->permeate_stream()->Flow()->Value(), 56.25);
    EXPECT_DOUBLE_EQ(system->Recovery(), 0.3);
}

TEST_F(PassesTest, AFailureLeavesThePassesAsTheyWere) {
    auto project = buildProject(onePass());
    auto system = systemOf(*project);
    // An exit pressure without a unit: the plumbing drop cannot be expressed in it.
    system->Passes()->Item(1)->ExitPressure()->Unit_Index(0);
    const double permeate = system->permeate_stream()->Flow()->Value();

    const std::string failure = SetNumberOfPasses(system, "BW8-4000");

    EXPECT_FALSE(failure.empty());
    EXPECT_EQ(system->Passes()->Count(), 1);
    EXPECT_EQ(system->permeate_stream()->Flow()->Value(), permeate);
}

TEST_F(PassesTest, ASystemWithoutPassesGetsAFirstPassFedWithTheSystemFeed) {
    auto system = std::make_shared<cDREVSys>();
    system->feed_stream()->Flow()->Value(80);
    // In gpm and psig, as every case read or built carries its units in its feed.
    system->feed_stream()->Flow()->Unit_Index(storage::fuGpm);
    system->feed_stream()->Pressure()->Unit_Index(storage::puPsig);
    system->Recovery(0.5);

    EXPECT_EQ(SetNumberOfPasses(system, "BW8-4000"), "");

    ASSERT_EQ(system->Passes()->Count(), 1);
    auto pass = system->Passes()->Item(1);
    EXPECT_EQ(pass->ID(), 1);
    EXPECT_EQ(pass->PassNum(), 1);
    EXPECT_EQ(pass->Pass_Name().text(), "Pass 1");
    EXPECT_EQ(pass->feed_stream()->Flow()->Value(), 80);
    EXPECT_EQ(pass->permeate_stream()->Flow()->Value(), 40);
    EXPECT_EQ(pass->Stages()->Count(), 1);
    EXPECT_EQ(system->permeate_stream()->Flow()->Value(), 40);
}

// A case without passes as a project file can hold one: its feed carries the project's
// units (m3/h and bar). The first pass the pass count gives it carries them in every
// stream and quantity, as the pass of a new case does; a run cannot convert a flow of a
// quantity without a unit.
TEST_F(PassesTest, AFirstPassCarriesTheProjectsFlowAndPressureUnits) {
    auto project = buildProject(onePass(storage::usM3hBar));
    auto system = systemOf(*project);
    system->Passes()->Remove(1);
    ASSERT_EQ(project->Flow_Unit_Idx(), storage::fuM3h);
    ASSERT_EQ(project->Press_Unit_Idx(), storage::puBar);
    const std::string flowUnit = storage::GetUnitNameByIndex(storage::fuM3h, storage::state().FlowUnits);
    const std::string pressureUnit = storage::GetUnitNameByIndex(storage::puBar, storage::state().PressUnits);

    EXPECT_EQ(SetNumberOfPasses(system, "BW8-4000"), "");

    ASSERT_EQ(system->Passes()->Count(), 1);
    auto pass = system->Passes()->Item(1);
    auto expectUnit = [](const std::shared_ptr<cQty>& quantity, std::int16_t index, const std::string& unit,
                         const char* what) {
        EXPECT_EQ(quantity->Unit_Index(), index) << what;
        EXPECT_EQ(quantity->Unit(), unit) << what;
    };
    auto expectStreams = [&](const auto& holder, const char* what) {
        for (const auto& stream : {holder->feed_stream(), holder->permeate_stream(), holder->Concentrate_Stream()}) {
            expectUnit(stream->Flow(), storage::fuM3h, flowUnit, what);
            expectUnit(stream->Pressure(), storage::puBar, pressureUnit, what);
        }
    };
    expectStreams(pass, "pass streams");
    expectUnit(pass->Pump()->Set_Point(), storage::fuM3h, flowUnit, "pump set point");
    expectUnit(pass->Pump()->Pressure(), storage::puBar, pressureUnit, "pump pressure");
    expectUnit(pass->ExitPressure(), storage::puBar, pressureUnit, "exit pressure");
    auto stage = pass->Stages()->Item(1);
    expectStreams(stage, "stage streams");
    expectStreams(stage->PressureVessels()->PV(), "vessel streams");
    expectStreams(stage->PressureVessels()->PV()->Elements()->Item(1), "element streams");
    expectUnit(stage->RecircleStream()->Flow(), storage::fuM3h, flowUnit, "stage recycle flow");
    expectUnit(stage->BackPressure(), storage::puBar, pressureUnit, "back pressure");
    expectUnit(stage->BoosterPump()->Pressure(), storage::puBar, pressureUnit, "boost pressure");
    expectUnit(stage->PressDropInPlumbing(), storage::puBar, pressureUnit, "plumbing drop");

    // Hand values: the feed of 100 gpm is 22.71 m3/h (0.2271247 m3/h per gpm); at 75 %
    // recovery the permeate is 17.03 m3/h and the concentrate 5.68 m3/h, the set point
    // that permeate; the plumbing ahead of stage 1 costs 5 psi (0.3447 bar, as in a new
    // case) and the pump's pressure is left to the calculation (1e-6, not 0).
    EXPECT_NEAR(pass->feed_stream()->Flow()->Value(), 22.712, 1e-3);
    EXPECT_NEAR(pass->permeate_stream()->Flow()->Value(), 17.034, 1e-3);
    EXPECT_NEAR(pass->Concentrate_Stream()->Flow()->Value(), 5.678, 1e-3);
    EXPECT_NEAR(pass->Pump()->Set_Point()->Value(), 17.034, 1e-3);
    EXPECT_NEAR(stage->PressDropInPlumbing()->Value(), 0.3447, 1e-4);
    EXPECT_EQ(pass->Pump()->Pressure()->Value(), 0.000001);
    EXPECT_TRUE(storageMessages().empty());
}

// ------------------------------------------------------------------ removing passes

struct RemoveCase {
    const char* name;
    std::vector<PassSpec> passes;
    std::int16_t count;
    std::int32_t passesLeft;
    double systemPermeate;   // afterwards
    double systemRecovery;   // afterwards
};

class RemovePassesTest : public SysCfgTest, public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(RemovePassesTest, KeepsTheSystemFlowsInStep) {
    const RemoveCase& c = GetParam();
    auto project = flowProject(c.passes);
    auto system = systemOf(*project);
    system->permeate_stream()->Flow()->Value(1);
    system->Recovery(0.01);

    EXPECT_EQ(RemovePassesAbove(system, c.count), "");

    EXPECT_EQ(system->Passes()->Count(), c.passesLeft);
    EXPECT_DOUBLE_EQ(system->permeate_stream()->Flow()->Value(), c.systemPermeate);
    EXPECT_DOUBLE_EQ(system->Recovery(), c.systemRecovery);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RemovePassesTest,
    ::testing::Values(
        // Pass 2 removed: the system gives pass 1's permeate, 75 of 100.
        RemoveCase{"SecondOfTwo", {{100, 75, 0.75}, {75, 60, 0.8}}, 1, 1, 75, 0.75},
        // Nothing removed, yet the system flows are set from the last and first passes.
        RemoveCase{"CountOfTwo", {{100, 75, 0.75}, {75, 60, 0.8}}, 2, 2, 60, 0.6},
        // Pass 1 without feed: the permeate is taken over, the recovery stays.
        RemoveCase{"FirstWithoutFeed", {{0, 75, 0.75}, {75, 60, 0.8}}, 1, 1, 75, 0.01},
        // One pass, a count above the passes, or a count of 0: nothing changes.
        RemoveCase{"OnePass", {{100, 75, 0.75}}, 1, 1, 1, 0.01},
        RemoveCase{"CountAbove", {{100, 75, 0.75}, {75, 60, 0.8}}, 3, 2, 1, 0.01},
        RemoveCase{"CountZero", {{100, 75, 0.75}, {75, 60, 0.8}}, 0, 2, 1, 0.01}),
    [](const auto& info) { return std::string(info.param.name); });

// A pass recycle takes the concentrate of a second pass: a system left with one pass
// switches pass 1's recycle off, whatever its option (the file it was saved to held a
// recycle flow of a single pass, which the open refuses); one that keeps two passes keeps
// it.
TEST_F(SysCfgTest, ASystemLeftWithOnePassHasNoPassRecycle) {
    for (std::int16_t option = 0; option <= 3; ++option) {
        SCOPED_TRACE(option);
        for (std::int16_t count : {1, 2}) {
            auto project = flowProject({{100, 75, 0.75}, {75, 60, 0.8}});
            auto system = systemOf(*project);
            auto first = system->Passes()->Item(1);
            first->RecircOption(option);
            first->SideStream(10);
            first->Conc_Ratio(0.1);
            EXPECT_EQ(RemovePassesAbove(system, count), "");
            const bool kept = count == 2;
            EXPECT_EQ(first->RecircOption(), kept ? option : 0) << count << " passes";
            EXPECT_EQ(first->SideStream(), kept ? 10.0 : 0.0) << count << " passes";
            EXPECT_EQ(first->Conc_Ratio(), kept ? 0.1 : 0.0) << count << " passes";
        }
    }
}

}  // namespace
}  // namespace drev::rules::testing
