// Stages added to and removed from a pass, and the links repaired after a removal.
#include <gtest/gtest.h>

#include "drev/rules/configuration/stages.h"
#include "drev/runtime/stream_map.h"
#include "configuration_rules_test_support.h"

namespace drev::rules::testing {
namespace {

using namespace drev::runtime;

// Checks AddStage and RemoveLastStage on passes built in memory: a helper builds the pass, a test
// calls one of the two functions, then reads back stages, blend points (Convergences) and split
// points (Divergences). Both functions return a text that is empty on success. A flow link is a
// pair of type and index, stored at both of its ends, so a removal has to repair the neighbours
// that pointed at the lost stage or node. Numbers and indexes are 1-based, and the recycle source
// of a stage is a stage number that must follow when the last stage changes.
class StagesTest : public ConfiguredSysCfgTest {};

// A pass whose pump and streams carry units, without stages.
std::shared_ptr<cSystemPass> emptyPass() {
    auto pass = std::make_shared<cSystemPass>();
    // Pressure gets index 2 and flow index 3, so a stage quantity that took its units from the
    // wrong place shows up in the checks.
    auto pressure = pass->Pump()->Pressure();
    pressure->Unit_Index(2);
    pressure->Unit("bar");
    pressure->CV(0.0689);
    auto setPoint = pass->Pump()->Set_Point();
    setPoint->Unit_Index(3);
    setPoint->Unit("m3/h");
    for (auto water : {pass->feed_stream(), pass->permeate_stream(), pass->Concentrate_Stream()}) {
        water->Flow()->Unit_Index(3);
        water->Flow()->Unit("m3/h");
    }
    return pass;
}

// The product name passed in ends up in the one element of the new stage. It counts here because
// the pass is still empty; with a stage present the last one is copied instead.
TEST_F(StagesTest, FirstStageHoldsOneVesselOfOneElement) {
    auto pass = emptyPass();

    EXPECT_EQ(AddStage(pass, "BW8-4000"), "");

    // ASSERT stops the test here on a wrong count, before Item(1) is asked for a stage that may
    // not exist.
    ASSERT_EQ(pass->Stages()->Count(), 1);
    auto stage = pass->Stages()->Item(1);
    EXPECT_EQ(stage->ID(), 1);
    EXPECT_EQ(stage->Stage_Name(), "Stage 1");
    EXPECT_EQ(stage->Num_PVs(), 1);
    auto vessel = stage->PressureVessels()->PV();
    EXPECT_EQ(vessel->ID(), 1);
    EXPECT_EQ(vessel->PV_Name(), "PV 1");
    EXPECT_EQ(vessel->Num_Elements(), 1);
    ASSERT_EQ(vessel->Elements()->Count(), 1);
    auto element = vessel->Elements()->Item(1);
    EXPECT_EQ(element->ID(), 1);
    EXPECT_EQ(element->ProdName(), "BW8-4000");
    EXPECT_GT(element->Effective_Surface_Area()->Value(), 0);   // filled from the configuration
    // The first stage has no predecessor, so its feed source stays 0, where a later stage gets
    // epStageConcentrate and the number of the stage before it.
    EXPECT_EQ(stage->Feed_source_type(), 0);
    EXPECT_EQ(stage->BoosterPumpOption(), "");
    // Units from the pass: pressures from its pump pressure, recycle from its set point.
    for (auto quantity : {stage->BackPressure(), stage->BoosterPump()->Pressure()}) {
        // The factor is compared exactly: 0.0689 is handed on unchanged from the pump pressure,
        // not computed.
        EXPECT_EQ(quantity->Unit_Index(), 2);
        EXPECT_EQ(quantity->Unit(), "bar");
        EXPECT_EQ(quantity->CV(), 0.0689);
    }
    EXPECT_EQ(stage->RecircleStream()->Flow()->Unit(), "m3/h");
    EXPECT_EQ(stage->feed_stream()->Flow()->Unit_Index(), 3);
    EXPECT_EQ(stage->Concentrate_Stream()->Flow()->Unit(), "m3/h");
    // A successful addition also leaves no message behind, besides returning the empty text.
    EXPECT_TRUE(storageMessages().empty());
}

// A pass of two stages: stage 2 of three vessels of four elements, a booster of 30 at
// 85 % efficiency, a back pressure of 2.
std::shared_ptr<cSystemPass> twoStagePass() {
    // The second AddStage copies the first stage, so stage 2 starts with one vessel of one
    // element. The lines after it change stage 2 alone and leave stage 1 as AddStage made it.
    auto pass = emptyPass();
    EXPECT_EQ(AddStage(pass, "BW8-4000"), "");
    EXPECT_EQ(AddStage(pass, "BW8-4000"), "");
    auto second = pass->Stages()->Item(2);
    // The number of vessels is a plain count; the stage keeps one PV object whose elements
    // describe them.
    second->Num_PVs(3);
    auto elements = second->PressureVessels()->PV()->Elements();
    // Starts at 2 because AddStage already made element 1. Three rounds bring the collection to
    // four elements.
    for (std::int16_t e = 2; e <= 4; ++e) {
        // Emptying the slot first makes the next read hand out a new element. Without it the
        // rounds would work on the element that is already in the collection.
        elements->Element(nullptr);
        auto element = elements->Element();
        element->ID(e);
        element->ProdName("BW8-4000");
        // Elements 2 to 4 get 0.9, while element 1 keeps the factor AddStage gave it. The copy
        // test therefore compares with the source element and not with a fixed number.
        element->Membrane()->fouling_factor(0.9);
        elements->Add(element);
    }
    // The count is a value of its own beside the collection and is set to match its four elements.
    second->PressureVessels()->PV()->Num_Elements(4);
    second->BoosterPump()->Pressure()->Value(30);
    second->BoosterPump()->Efficiency(0.85);
    second->BackPressure()->Value(2);
    second->RecircleRatio(3);
    return pass;
}

// Copied are the vessel count, booster pressure and efficiency, back pressure and recycle ratio.
// Number, name, feed source and booster option are set anew, and the product name argument has no
// effect.
TEST_F(StagesTest, ALaterStageIsACopyOfTheLastFedWithItsConcentrate) {
    auto pass = twoStagePass();
    auto second = pass->Stages()->Item(2);
    second->Concentrate_destination_type(epPassConcentrate);
    // A non-empty option on the source is needed to show that the new stage starts with an empty
    // one.
    second->BoosterPumpOption("Spec");

    EXPECT_EQ(AddStage(pass, "ignored"), "");

    ASSERT_EQ(pass->Stages()->Count(), 3);
    auto third = pass->Stages()->Item(3);
    EXPECT_EQ(third->ID(), 3);
    EXPECT_EQ(third->Stage_Name(), "Stage 3");
    EXPECT_EQ(third->Num_PVs(), 3);
    // The feed link names the stage before: stage 3 is fed by the concentrate of stage 2. The
    // opposite end, on stage 2, is left to other code.
    EXPECT_EQ(third->Feed_source_type(), epStageConcentrate);
    EXPECT_EQ(third->Feed_source_Idx(), 2);
    EXPECT_EQ(second->Concentrate_destination_type(), epPassConcentrate);   // not changed here
    EXPECT_EQ(third->BoosterPumpOption(), "");
    EXPECT_EQ(third->BoosterPump()->Pressure()->Value(), 30);
    EXPECT_EQ(third->BoosterPump()->Efficiency(), 0.85);
    EXPECT_EQ(third->BackPressure()->Value(), 2);
    EXPECT_EQ(third->RecircleRatio(), 3);

    // The vessel and its elements are the new stage's own.
    auto vessel = third->PressureVessels()->PV();
    auto source = second->PressureVessels()->PV();
    // Compares the pointers, not the contents. A shared vessel would let an edit of stage 3 change
    // stage 2 as well.
    EXPECT_NE(vessel, source);
    EXPECT_EQ(vessel->Num_Elements(), 4);
    ASSERT_EQ(vessel->Elements()->Count(), 4);
    for (std::int32_t e = 1; e <= 4; ++e) {
        auto copy = vessel->Elements()->Item(e);
        auto original = source->Elements()->Item(e);
        EXPECT_NE(copy, original);
        // The copy has to reach down to the membrane, or a fouling factor set on one stage would
        // show in the other.
        EXPECT_NE(copy->Membrane(), original->Membrane());
        EXPECT_EQ(copy->ProdName(), "BW8-4000");
        EXPECT_EQ(copy->ID(), e);
        EXPECT_EQ(copy->Membrane()->fouling_factor(), original->Membrane()->fouling_factor());
    }
    EXPECT_NE(third->feed_stream(), second->feed_stream());
}

// A recycle source equal to the old last stage, 2, moves to the new last stage, 3, in the stages
// that were there before. The new stage keeps the 2 it copied.
TEST_F(StagesTest, ARecycleFromTheOldLastStageComesFromTheNewOne) {
    auto pass = twoStagePass();
    pass->Stages()->Item(1)->RecircleFrom(2);
    pass->Stages()->Item(2)->RecircleFrom(2);

    EXPECT_EQ(AddStage(pass, "BW8-4000"), "");

    EXPECT_EQ(pass->Stages()->Item(1)->RecircleFrom(), 3);
    EXPECT_EQ(pass->Stages()->Item(2)->RecircleFrom(), 3);
    EXPECT_EQ(pass->Stages()->Item(3)->RecircleFrom(), 2);   // stage 2's as it was
}

// ------------------------------------------------------------------ removing the last stage

// A pass of n stages linked as the flow network is built: stage feeds, permeates into the
// blend chain 1 … n − 1, concentrates into the next stage; no elements.
std::shared_ptr<cSystemPass> linkedPass(std::int16_t n) {
    // For n = 3, stage 1 feeds inflow 1 and stage 2 inflow 2 of blend 1; blend 1 goes into inflow
    // 1 of blend 2, where stage 3 takes inflow 2; blend 2 leaves as the pass permeate.
    // Concentrates run 1 to 2 to 3 and then out of the pass.
    auto pass = std::make_shared<cSystemPass>();
    auto stages = pass->Stages();
    for (std::int16_t s = 1; s <= n; ++s) {
        stages->Stage(nullptr);
        auto stage = stages->Stage();
        stage->ID(s);
        stage->Stage_Name("Stage " + std::to_string(s));
        stage->Feed_source_type(s == 1 ? epPassFeed : epStageConcentrate);
        stage->Feed_source_Idx(static_cast<std::int16_t>(s == 1 ? 0 : s - 1));
        stage->Concentrate_destination_type(s < n ? epStageFeed : epPassConcentrate);
        stage->Concentrate_Destination_Idx(static_cast<std::int16_t>(s < n ? s + 1 : 0));
        // A single stage has no blend and sends its permeate straight out. Otherwise stage 1 opens
        // the chain at blend 1, and stage s from 2 on joins blend s - 1.
        stage->permeate_destination_type(n == 1 ? epPassPermeate : (s == 1 ? epConvFeed1 : epConvFeed2));
        stage->Permeate_Destination_Idx(static_cast<std::int16_t>(n == 1 ? 0 : (s == 1 ? 1 : s - 1)));
        stages->Add(stage);
    }
    auto blends = pass->Convergences();
    // Makes n - 1 blends, none for n = 1. Blend k takes stage k + 1, the counterpart of stage s
    // pointing at blend s - 1; both ends must agree.
    for (std::int16_t k = 1; k < n; ++k) {
        blends->Convergence(nullptr);
        auto blend = blends->Convergence();
        blend->ID(k);
        blend->Feed1_source_type(k == 1 ? epStagePermeate : epConvOut);
        blend->Feed1_source_Idx(static_cast<std::int16_t>(k == 1 ? 1 : k - 1));
        blend->Feed2_source_type(epStagePermeate);
        blend->Feed2_source_Idx(static_cast<std::int16_t>(k + 1));
        const bool last = k == n - 1;
        blend->Out_Destination_type(last ? epPassPermeate : epConvFeed1);
        // The last blend leaves with index 1. The removal tests expect this 1 at whatever takes
        // over the pass permeate.
        blend->Out_Destination_Idx(static_cast<std::int16_t>(last ? 1 : k + 1));
        blends->Add(blend);
    }
    return pass;
}

TEST_F(StagesTest, OnlyTheLastStageCanBeRemoved) {
    auto pass = linkedPass(3);

    // Stage 2 of 3 is refused with a text, and the counts below show that neither a stage nor a
    // blend was dropped.
    EXPECT_EQ(RemoveLastStage(pass, 2), kOnlyLastStageText);

    EXPECT_EQ(pass->Stages()->Count(), 3);
    EXPECT_EQ(pass->Convergences()->Count(), 2);
}

TEST_F(StagesTest, RemovingTheThirdStageSendsTheFirstBlendToThePassPermeate) {
    auto pass = linkedPass(3);
    // Keeps the blend from before the call, so that the test can tell a relinked blend from a
    // newly built one.
    auto firstBlend = pass->Convergences()->Item(1);

    EXPECT_EQ(RemoveLastStage(pass, 3), "");

    EXPECT_EQ(pass->Stages()->Count(), 2);
    ASSERT_EQ(pass->Convergences()->Count(), 1);
    EXPECT_EQ(pass->Convergences()->Item(1), firstBlend);
    EXPECT_EQ(firstBlend->Out_Destination_type(), epPassPermeate);
    EXPECT_EQ(firstBlend->Out_Destination_Idx(), 1);
    // Stage 2 fed stage 3: its concentrate now goes where stage 3's went.
    EXPECT_EQ(pass->Stages()->Item(2)->Concentrate_destination_type(), epPassConcentrate);
    EXPECT_EQ(pass->Stages()->Item(2)->Concentrate_Destination_Idx(), 0);
}

// With one stage left there is nothing to blend. Stage 1 takes over the outflow of the removed
// blend 1, type epPassPermeate and index 1.
TEST_F(StagesTest, RemovingTheSecondOfTwoStagesSendsTheFirstPermeateToThePass) {
    auto pass = linkedPass(2);

    EXPECT_EQ(RemoveLastStage(pass, 2), "");

    EXPECT_EQ(pass->Convergences()->Count(), 0);
    auto first = pass->Stages()->Item(1);
    EXPECT_EQ(first->permeate_destination_type(), epPassPermeate);
    EXPECT_EQ(first->Permeate_Destination_Idx(), 1);
    EXPECT_EQ(first->Concentrate_destination_type(), epPassConcentrate);
}

// A source above the new count is lowered to it, here 3 to 2. A source that still exists, here
// stage 1, stays.
TEST_F(StagesTest, RecycleSourcesBeyondTheNewLastStageNameIt) {
    auto pass = linkedPass(3);
    pass->Stages()->Item(1)->RecircleFrom(3);
    pass->Stages()->Item(2)->RecircleFrom(1);

    EXPECT_EQ(RemoveLastStage(pass, 3), "");

    EXPECT_EQ(pass->Stages()->Item(1)->RecircleFrom(), 2);
    EXPECT_EQ(pass->Stages()->Item(2)->RecircleFrom(), 1);
}

TEST_F(StagesTest, RemovingARecyclingStageTakesItsRecycleNodesAlong) {
    // Two stages; stage 2 recycles its own concentrate into its feed, as the network
    // builder links it: split 1 on stage 2's concentrate (rest to the pass concentrate,
    // recycle into blend 2), blend 2 ahead of stage 2 fed by stage 1's concentrate.
    auto pass = linkedPass(2);
    auto first = pass->Stages()->Item(1);
    auto second = pass->Stages()->Item(2);
    auto splits = pass->Divergences();
    splits->Divergence(nullptr);
    auto split = splits->Divergence();
    split->ID(1);
    split->Feed_source_type(epStageConcentrate);
    split->Feed_source_Idx(2);
    split->Out1_Destination_type(epPassConcentrate);
    split->Out1_Destination_Idx(0);
    split->Out2_Destination_type(epConvFeed2);
    split->Out2_Destination_Idx(2);
    splits->Add(split);
    auto blends = pass->Convergences();
    blends->Convergence(nullptr);
    auto recycle = blends->Convergence();
    // Number 2, because linkedPass(2) already made blend 1 for the permeates.
    recycle->ID(2);
    recycle->Feed1_source_type(epStageConcentrate);
    recycle->Feed1_source_Idx(1);
    recycle->Feed2_source_type(epDivOut2);
    recycle->Feed2_source_Idx(1);
    recycle->Out_Destination_type(epStageFeed);
    recycle->Out_Destination_Idx(2);
    blends->Add(recycle);
    // Both stages were linked directly by linkedPass. They are now pointed at the split and the
    // blend, so that each link again reads the same from both ends.
    second->Concentrate_destination_type(epDivFeed);
    second->Concentrate_Destination_Idx(1);
    second->Feed_source_type(epConvOut);
    second->Feed_source_Idx(2);
    first->Concentrate_destination_type(epConvFeed1);
    first->Concentrate_Destination_Idx(2);

    // Takes out stage 2 with split 1, recycle blend 2 and permeate blend 1. Stage 1 fed blend 2,
    // which no longer exists, so its concentrate must take the way out that split 1 had.
    EXPECT_EQ(RemoveLastStage(pass, 2), "");

    // Stage 1 is all that is left: its permeate and concentrate leave the pass.
    EXPECT_EQ(pass->Divergences()->Count(), 0);
    EXPECT_EQ(pass->Convergences()->Count(), 0);
    EXPECT_EQ(first->Concentrate_destination_type(), epPassConcentrate);
    EXPECT_EQ(first->Concentrate_Destination_Idx(), 0);
    EXPECT_EQ(first->permeate_destination_type(), epPassPermeate);
    EXPECT_EQ(first->Feed_source_type(), epPassFeed);
}

TEST_F(StagesTest, ARecycleIntoAnEarlierStageIsUndone) {
    // Three stages; stage 1 takes a recycle from stage 3's concentrate: split 1 on stage
    // 3's concentrate, blend 3 ahead of stage 1 (pass feed and the recycle).
    auto pass = linkedPass(3);
    auto first = pass->Stages()->Item(1);
    auto third = pass->Stages()->Item(3);
    auto splits = pass->Divergences();
    splits->Divergence(nullptr);
    auto split = splits->Divergence();
    split->ID(1);
    split->Feed_source_type(epStageConcentrate);
    split->Feed_source_Idx(3);
    split->Out1_Destination_type(epPassConcentrate);
    split->Out2_Destination_type(epConvFeed2);
    split->Out2_Destination_Idx(3);
    splits->Add(split);
    auto blends = pass->Convergences();
    blends->Convergence(nullptr);
    auto recycle = blends->Convergence();
    // Blends 1 and 2 gather the permeates of the three stages, so the recycle blend is number 3.
    recycle->ID(3);
    recycle->Feed1_source_type(epPassFeed);
    recycle->Feed2_source_type(epDivOut2);
    recycle->Feed2_source_Idx(1);
    recycle->Out_Destination_type(epStageFeed);
    recycle->Out_Destination_Idx(1);
    blends->Add(recycle);
    third->Concentrate_destination_type(epDivFeed);
    third->Concentrate_Destination_Idx(1);
    first->Feed_source_type(epConvOut);
    first->Feed_source_Idx(3);
    first->RecircleFrom(3);

    // Blend 2 goes with the permeate of stage 3 and blend 3 with the recycle, which leaves blend
    // 1. Stage 1 is not next to the removed stage, yet its feed must be relinked too.
    EXPECT_EQ(RemoveLastStage(pass, 3), "");

    EXPECT_EQ(first->Feed_source_type(), epPassFeed);          // the recycle blend is gone
    EXPECT_EQ(first->RecircleFrom(), 2);                       // now from the last stage
    auto second = pass->Stages()->Item(2);
    // Stage 3 ended in split 1, not in the pass. Stage 2 must therefore get the first outflow of
    // the split, not a link to the split that is gone.
    EXPECT_EQ(second->Concentrate_destination_type(), epPassConcentrate);
    ASSERT_EQ(pass->Convergences()->Count(), 1);               // the permeate blend of stages 1 and 2
    EXPECT_EQ(pass->Convergences()->Item(1)->Out_Destination_type(), epPassPermeate);
    EXPECT_EQ(pass->Divergences()->Count(), 0);
}

}  // namespace
}  // namespace drev::rules::testing
