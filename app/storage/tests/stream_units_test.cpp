/*
 * Checks that AssignStreamUnit2Proj carries the unit marks of one template water onto the streams
 * and related quantities of a project case, from its feed waters down to the single elements.
 * templateWater builds the marked source, and expectStreamMarks compares a stream with the same
 * literals, so the two must be changed together. One test fills a case with a pass, a stage and
 * elements before the call; the other leaves the pass collection empty.
 */
#include <gtest/gtest.h>

#include "drev/model/model.h"
#include "drev/storage/drev_main.h"

using namespace drev;
using namespace drev::model;
using drev::storage::cDREVMain;

namespace {

// Sets the unit index and the unit text together and leaves the value to the caller, since a mark
// names a unit and converts nothing.
void mark(const std::shared_ptr<cQty>& quantity, std::int16_t index, const std::string& unit) {
    quantity->Unit_Index(index);
    quantity->Unit(unit);
}

// The template: m3/h, bar, degrees F, mg/l.
std::shared_ptr<cWater> templateWater() {
    auto water = std::make_shared<cWater>();
    mark(water->Flow(), 3, "m3/h");
    mark(water->Pressure(), 2, "bar");
    mark(water->Temperature(), 2, "F");
    mark(water->TDS(), 1, "mg/l");
    return water;
}

// Temperature and TDS are compared by unit text alone, flow and pressure by index too. The text in
// where tells which stream failed, as the callers run this in loops.
void expectStreamMarks(const std::shared_ptr<cWater>& water, const std::string& where) {
    EXPECT_EQ(water->Flow()->Unit(), "m3/h") << where;
    EXPECT_EQ(water->Flow()->Unit_Index(), 3) << where;
    EXPECT_EQ(water->Pressure()->Unit(), "bar") << where;
    EXPECT_EQ(water->Pressure()->Unit_Index(), 2) << where;
    EXPECT_EQ(water->Temperature()->Unit(), "F") << where;
    EXPECT_EQ(water->TDS()->Unit(), "mg/l") << where;
}

}  // namespace

TEST(StreamUnitsTest, EveryStreamAndQuantityOfTheCaseTakesTheMarks) {
    auto item = std::make_shared<cDREVProjItem>();
    item->WaterFeeds()->Add(std::make_shared<cWater>());
    auto passes = item->System()->Passes();
    auto pass = passes->SysPass();
    passes->Add(pass);
    auto stages = pass->Stages();
    auto stage = stages->Stage();
    stages->Add(stage);
    // Fetched again by its position, counted from 1, so that the checks below look at the stage
    // the collection really holds.
    stage = stages->Item(1);
    auto elements = stage->PressureVessels()->PV()->Elements();
    // Three elements, so that the loop over them shows the marks reaching beyond the first.
    for (int k = 0; k < 3; ++k) elements->Add(std::make_shared<cElement>());
    // A value stays what it was: 100 gpm marked as m3/h is 100 m3/h.
    pass->feed_stream()->Flow()->Value(100.0);
    // The feed flow starts with another mark, which shows that the call replaces marks already
    // there and does not just fill empty ones.
    mark(pass->feed_stream()->Flow(), 1, "gpm");

    cDREVMain().AssignStreamUnit2Proj(item, templateWater());

    // Compared exactly, because no arithmetic may touch the value: a conversion from gpm would
    // have left about 22.7.
    EXPECT_EQ(pass->feed_stream()->Flow()->Value(), 100.0);
    EXPECT_EQ(item->AcidAdded()->Unit(), "mg/l");
    expectStreamMarks(item->Fed_Adjusted(), "adjusted feed");
    expectStreamMarks(item->Fed_Rejected(), "concentrate");
    expectStreamMarks(item->WaterFeeds()->Item(1), "feed water");
    auto system = item->System();
    for (const auto& w : {system->feed_stream(), system->permeate_stream(), system->Concentrate_Stream(),
                          pass->feed_stream(), pass->permeate_stream(), pass->Concentrate_Stream(), stage->feed_stream(),
                          stage->permeate_stream(), stage->Concentrate_Stream()})
        expectStreamMarks(w, "system, pass or stage");
    auto vessel = stage->PressureVessels()->PV();
    for (const auto& w : {vessel->feed_stream(), vessel->permeate_stream(), vessel->Concentrate_Stream()})
        expectStreamMarks(w, "vessel");
    for (const auto& element : *elements)
        for (const auto& w : {element->feed_stream(), element->permeate_stream(), element->Concentrate_Stream()})
            expectStreamMarks(w, "element");

    // Pressures take the pressure marks, the pump's set point the flow marks, the dose the
    // concentration marks.
    EXPECT_EQ(pass->Pump()->Pressure()->Unit(), "bar");
    EXPECT_EQ(pass->ExitPressure()->Unit(), "bar");
    EXPECT_EQ(pass->Pump()->Set_Point()->Unit(), "m3/h");
    EXPECT_EQ(pass->Pump()->Set_Point()->Unit_Index(), 3);
    EXPECT_EQ(pass->SideFeed()->Dosing_Amt()->Unit(), "mg/l");
    EXPECT_EQ(stage->BackPressure()->Unit(), "bar");
    EXPECT_EQ(stage->BoosterPump()->Pressure()->Unit(), "bar");
    EXPECT_EQ(stage->PressDropInPlumbing()->Unit(), "bar");
    EXPECT_EQ(stage->RecircleStream()->Flow()->Unit(), "m3/h");
    // Not touched: the recycle stream's pressure, the pumps' power, the blend flow.
    EXPECT_EQ(stage->RecircleStream()->Pressure()->Unit(), "");
    EXPECT_EQ(pass->Pump()->PumpPower()->Unit(), "");
    EXPECT_EQ(system->BlendPermeateFlow()->Unit(), "");
}

// With no passes the call must neither fail nor create one; the waters of the case and of its
// system are marked all the same.
TEST(StreamUnitsTest, ACaseWithoutPassesMarksItsWatersOnly) {
    auto item = std::make_shared<cDREVProjItem>();
    cDREVMain().AssignStreamUnit2Proj(item, templateWater());
    expectStreamMarks(item->Fed_Adjusted(), "adjusted feed");
    expectStreamMarks(item->System()->Concentrate_Stream(), "system concentrate");
    EXPECT_EQ(item->System()->Passes()->Count(), 0);
}
