// Conversion of a whole case between the user's units and the engine's units.
#include <cmath>
#include <string>
#include <vector>

#include "drev/base/error.h"
#include "drev/storage/units.h"
#include "storage_test_support.h"

namespace drev::storage {
namespace {

using testing::StorageTest;

// A case with a quantity of every kind the walk visits, each in the user's units
// (°F, m3/d, bar) with its own value, and the list of them for checking.
struct CaseBuilder {
    // One quantity the builder marked. The pointer is shared with the case, so after a conversion
    // a test reads the new value through `quantity` and compares it with `value`, the number from
    // before. `where` is more than a label for failures: two tests choose their expectation by it,
    // so renaming a path changes what they check.
    struct Stored {
        std::string where;
        std::shared_ptr<model::cQty> quantity;
        UnitCategory category;
        double value;
    };

    std::shared_ptr<model::cDREVProjItem> theCase = std::make_shared<model::cDREVProjItem>();
    std::vector<Stored> stored;
    // Raised by 1.25 before each use, so the first quantities are 42.25 °F, 3.5 m3/d, 4.75 bar and
    // 6 bar. A quantity converted twice or taken for its neighbour then shows in the numbers.
    double next = 1.0;

    // Any category other than temperature and flow is marked as bar. The index and the text must
    // name the same unit: conversions that start from a quantity's own unit go by the index, while
    // the tests compare both.
    void quantity(const std::string& where, const std::shared_ptr<model::cQty>& q, UnitCategory category) {
        const std::int16_t index = category == ucTemperature ? std::int16_t{tuFahrenheit}
                                   : category == ucFlowRate  ? std::int16_t{fuM3d}
                                                             : std::int16_t{puBar};
        const char* text = category == ucTemperature ? "F" : category == ucFlowRate ? "m3/d" : "bar";
        next += 1.25;
        // The 40 keeps temperatures above 32 °F. At exactly 32 °F the expected value would be 0
        // °C, and the relative tolerance of the round trip would shrink to 0 with it.
        q->Value(category == ucTemperature ? 40.0 + next : next);
        q->Unit_Index(index);
        q->Unit(text);
        stored.push_back({where, q, category, q->Value()});
    }
    void stream(const std::string& where, const std::shared_ptr<model::cWater>& water) {
        quantity(where + ".Temperature", water->Temperature(), ucTemperature);
        quantity(where + ".Flow", water->Flow(), ucFlowRate);
        quantity(where + ".Pressure", water->Pressure(), ucPressure);
        quantity(where + ".OsmoticPressure", water->OsmoticPressure(), ucPressure);
    }
    // The position in the list becomes part of the path: "system[1].Flow" is the permeate's flow
    // where the list is feed, permeate, concentrate. Reordering a list moves both the paths and
    // the values.
    void streams(const std::string& where, std::initializer_list<std::shared_ptr<model::cWater>> waters) {
        int n = 0;
        for (const auto& water : waters) stream(where + "[" + std::to_string(n++) + "]", water);
    }
    template <class Blends, class Splits>
    void blendAndSplit(const std::string& where, Blends blends, Splits splits) {
        // The builder counts on a nullptr assignment making the next read hand out a fresh object,
        // here and in the loops over feeds and elements. Without it a second round could get the
        // first object again and overwrite values already recorded.
        blends->Convergence(nullptr);
        auto blend = blends->Convergence();
        streams(where + ".blend", {blend->Feed1_Stream(), blend->Feed2_Stream(), blend->Out_Stream()});
        // The streams were recorded before this call, so the collection has to hold this very
        // object. Were it to hold a copy, the recorded pointers would never see a conversion.
        blends->Add(blend);
        splits->Divergence(nullptr);
        auto split = splits->Divergence();
        streams(where + ".split", {split->feed_stream(), split->Out1_Stream(), split->Out2_Stream()});
        splits->Add(split);
    }

    CaseBuilder() {
        auto& c = *theCase;
        streams("case", {c.WaterFed(), c.Fed_Adjusted(), c.Fed_Rejected()});
        for (int n = 0; n < 2; ++n) {
            auto feeds = c.WaterFeeds();
            feeds->Stream(nullptr);
            auto feed = feeds->Stream();
            stream("feed" + std::to_string(n), feed);
            feeds->Add(feed);
        }
        auto system = c.System();
        streams("system", {system->feed_stream(), system->permeate_stream(), system->Concentrate_Stream()});
        quantity("system.BlendPermeateFlow", system->BlendPermeateFlow(), ucFlowRate);
        blendAndSplit("system", system->Convergences(), system->Divergences());

        auto passes = system->Passes();
        passes->SysPass(nullptr);
        auto pass = passes->SysPass();
        streams("pass", {pass->feed_stream(), pass->permeate_stream(), pass->Concentrate_Stream()});
        blendAndSplit("pass", pass->Convergences(), pass->Divergences());
        quantity("pass.Pump.Set_Point", pass->Pump()->Set_Point(), ucFlowRate);
        quantity("pass.Pump.Pressure", pass->Pump()->Pressure(), ucPressure);
        quantity("pass.ExitPressure", pass->ExitPressure(), ucPressure);
        // A plain number without a unit of its own, so it cannot go into `stored`; tests that care
        // about it compare it with 3.5 by hand.
        pass->SideStream(3.5);

        auto stages = pass->Stages();
        stages->Stage(nullptr);
        auto stage = stages->Stage();
        streams("stage", {stage->feed_stream(), stage->permeate_stream(), stage->Concentrate_Stream()});
        quantity("stage.BackPressure", stage->BackPressure(), ucPressure);
        quantity("stage.BoosterPump.Pressure", stage->BoosterPump()->Pressure(), ucPressure);
        quantity("stage.PressDropInPlumbing", stage->PressDropInPlumbing(), ucPressure);
        // Only the flow of the recycle is recorded, since the walk leaves its other quantities as
        // they are (TheStageRecycleConvertsItsFlowOnly).
        quantity("stage.RecircleStream.Flow", stage->RecircleStream()->Flow(), ucFlowRate);
        auto vessel = stage->PressureVessels()->PV();
        streams("vessel", {vessel->feed_stream(), vessel->permeate_stream(), vessel->Concentrate_Stream()});
        for (int n = 0; n < 2; ++n) {
            auto elements = vessel->Elements();
            elements->Element(nullptr);
            auto element = elements->Element();
            streams("element" + std::to_string(n),
                    {element->feed_stream(), element->permeate_stream(), element->Concentrate_Stream()});
            elements->Add(element);
        }
        stages->Add(stage);
        passes->Add(pass);
    }

    // Items are counted from 1. This reaches the pass through the case, as the walk must, so it
    // works only once the constructor has added it.
    std::shared_ptr<model::cSystemPass> pass() { return theCase->System()->Passes()->Item(1); }
    std::shared_ptr<model::cStage> stage() { return pass()->Stages()->Item(1); }
};

// `built` is filled when the fixture is constructed, before SetUp loads the unit lists; that works
// because the builder only stores values and marks. SetUp then gives the project the same three
// units as the quantities, so a conversion to the user's units leads back to the recorded values.
// The case is the project's only one, number 1.
class CaseUnitsTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        loadUnitLists();
        project->Temperature_Unit(tuFahrenheit);
        project->Flow_Unit_Idx(fuM3d);
        project->Press_Unit_Idx(puBar);
        project->Proj_Cases()->Add(built.theCase);
    }

    CaseBuilder built;
    std::shared_ptr<model::cDREVProject> project = std::make_shared<model::cDREVProject>();
};

// To the engine's units and back: every quantity returns to its value (relative 1e-12)
// and its unit; in between each is in °C, gpm or psig by the conversion formulas.
TEST_F(CaseUnitsTest, RoundTripThroughTheEngineUnits) {
    ConvertProjectToCalcUnits(built.theCase);
    for (const auto& s : built.stored) {
        double expected = 0.0;
        std::string unit;
        switch (s.category) {
            case ucTemperature: expected = (s.value - 32.0) * 5.0 / 9.0; unit = "C"; break;
            case ucFlowRate: expected = s.value / 5.450993; unit = "gpm"; break;
            default: expected = s.value / 0.06894757; unit = "psig"; break;
        }
        // For the first stream: 42.25 °F gives 10.25 * 5 / 9 = 5.694 °C, 3.5 m3/d gives 0.642 gpm
        // and 4.75 bar gives 68.89 psig.
        EXPECT_NEAR(s.quantity->Value(), expected, 1e-12 * std::fabs(expected)) << s.where;
        // The engine's unit has index 1 in all three categories, so one number serves for °C, gpm
        // and psig.
        EXPECT_EQ(s.quantity->Unit_Index(), 1) << s.where;
        EXPECT_EQ(s.quantity->Unit(), unit) << s.where;
    }
    EXPECT_NEAR(built.pass()->SideStream(), 3.5 / 5.450993, 1e-12);

    ConvertProjectToUserUnits(project, 1, false);
    for (const auto& s : built.stored) {
        EXPECT_NEAR(s.quantity->Value(), s.value, 1e-12 * std::fabs(s.value)) << s.where;
        const char* unit = s.category == ucTemperature ? "F" : s.category == ucFlowRate ? "m3/d" : "bar";
        EXPECT_EQ(s.quantity->Unit(), unit) << s.where;
        EXPECT_EQ(s.quantity->Unit_Index(), s.category == ucTemperature ? 2 : s.category == ucFlowRate ? 4 : 2)
            << s.where;
    }
    EXPECT_NEAR(built.pass()->SideStream(), 3.5, 1e-12 * 3.5);
}

// Naming the same unit as source and target ends in no change even of the text, for quantities
// that already carry a unit. A source of -1 behaves differently: see
// OwnUnitsAlreadyTheTargetKeepTheirValueAndTakeTheText.
TEST_F(CaseUnitsTest, EqualIndexesChangeNothing) {
    main.ReCalcProjOnConvUnit(built.theCase, fuM3d, fuM3d, "other text", ucFlowRate, false);
    for (const auto& s : built.stored) {
        EXPECT_EQ(s.quantity->Value(), s.value) << s.where;
        EXPECT_NE(s.quantity->Unit(), "other text") << s.where;
    }
}

TEST_F(CaseUnitsTest, EqualIndexesMarkAStreamThatHasNoUnitYet) {
    // A blend point's stream made while the case was in these units: its value stays and it
    // takes the marks, so the next conversion knows what to convert from.
    auto blends = built.theCase->System()->Convergences();
    blends->Convergence(nullptr);
    auto blend = blends->Convergence();
    blends->Add(blend);
    auto out = blend->Out_Stream();
    out->Flow()->Value(42.0);
    // The test proves something only if the new stream starts without a mark; were it already in
    // m3/d, the call below would have nothing to add.
    ASSERT_EQ(out->Flow()->Unit_Index(), 0);
    main.ReCalcProjOnConvUnit(built.theCase, fuM3d, fuM3d, "m3/d", ucFlowRate, false);
    EXPECT_EQ(out->Flow()->Value(), 42.0);
    EXPECT_EQ(out->Flow()->Unit_Index(), fuM3d);
    EXPECT_EQ(out->Flow()->Unit(), "m3/d");
    // Converting it now works from that unit (1 m3/d = 1/5.450993 gpm).
    main.ReCalcProjOnConvUnit(built.theCase, -1, fuGpm, "gpm", ucFlowRate, false);
    // 42 / 5.450993 is about 7.705 gpm. An unmarked stream could not get here, as index 0 names no
    // unit to convert from.
    EXPECT_NEAR(out->Flow()->Value(), 42.0 / 5.450993, 1e-6);
}

TEST_F(CaseUnitsTest, OwnUnitsAlreadyTheTargetKeepTheirValueAndTakeTheText) {
    main.ReCalcProjOnConvUnit(built.theCase, -1, fuM3d, "m3/day", ucFlowRate, false);
    for (const auto& s : built.stored) {
        EXPECT_EQ(s.quantity->Value(), s.value) << s.where;
        if (s.category != ucFlowRate) continue;
        // The set point and the stage recycle are touched only when their unit differs.
        const bool relabelled = s.where != "pass.Pump.Set_Point" && s.where != "stage.RecircleStream.Flow";
        EXPECT_EQ(s.quantity->Unit(), relabelled ? "m3/day" : "m3/d") << s.where;
    }
}

TEST_F(CaseUnitsTest, OsmoticPressureFollowsItsStreamsPressureUnit) {
    auto feed = built.theCase->System()->feed_stream();
    feed->OsmoticPressure()->Unit_Index(puPsig);  // label disagrees with the pressure's
    const double osmotic = feed->OsmoticPressure()->Value();
    main.ReCalcProjOnConvUnit(built.theCase, -1, puPsig, "psig", ucPressure, false);
    // The osmotic value is 31 bar and becomes about 449.6 psig. Had its own psig label been
    // believed, it would count as converted already and stay 31.
    EXPECT_NEAR(feed->OsmoticPressure()->Value(), osmotic / 0.06894757, 1e-12 * osmotic / 0.06894757);
}

TEST_F(CaseUnitsTest, SkippingFeedsLeavesFeedsSetPointAndSideStream) {
    main.ReCalcProjOnConvUnit(built.theCase, fuM3d, fuGpm, "gpm", ucFlowRate, true);
    for (const auto& s : built.stored) {
        if (s.category != ucFlowRate) continue;
        // Kept are the case's own three streams and the separate feeds, found by the start of
        // their path. Feed streams further down are not among them: "system[0].Flow" goes from
        // 28.5 m3/d to about 5.228 gpm.
        const bool kept = s.where.rfind("case", 0) == 0 || s.where.rfind("feed", 0) == 0 ||
                          s.where == "pass.Pump.Set_Point";
        const double expected = kept ? s.value : s.value / 5.450993;
        EXPECT_NEAR(s.quantity->Value(), expected, 1e-12 * expected) << s.where;
    }
    EXPECT_EQ(built.pass()->SideStream(), 3.5);
}

TEST_F(CaseUnitsTest, TheStageRecycleConvertsItsFlowOnly) {
    auto recycle = built.stage()->RecircleStream();
    // The builder gave these two no unit, so converting them would have no valid source.
    recycle->Temperature()->Value(60.0);
    recycle->Pressure()->Value(4.0);
    ConvertProjectToCalcUnits(built.theCase);
    EXPECT_EQ(recycle->Temperature()->Value(), 60.0);
    EXPECT_EQ(recycle->Pressure()->Value(), 4.0);
    EXPECT_EQ(recycle->Flow()->Unit(), "gpm");
}

TEST_F(CaseUnitsTest, CaseNumbersOutsideTheProjectChangeNothing) {
    // Puts the case in engine units first. In the user's units a wrongly accepted case number
    // would convert nothing, and the test would pass all the same.
    ConvertProjectToCalcUnits(built.theCase);
    const double flow = built.theCase->WaterFed()->Flow()->Value();
    // With one case in the project, 0 lies just below the valid numbers and 2 just above.
    ConvertProjectToUserUnits(project, 0, false);
    ConvertProjectToUserUnits(project, 2, false);
    ConvertProjectToUserUnits(nullptr, 1, false);
    ConvertProjectToCalcUnits(nullptr);
    EXPECT_EQ(built.theCase->WaterFed()->Flow()->Value(), flow);
    EXPECT_EQ(built.theCase->WaterFed()->Flow()->Unit(), "gpm");
}

TEST_F(CaseUnitsTest, PumpPowerIsLabelledKilowatt) {
    auto power = built.pass()->Pump()->PumpPower();
    // A value with a foreign label: 12.5 must survive while "hp" and index 3 are replaced, which
    // shows that power is relabelled without arithmetic. The booster pump's power, never set by
    // the builder, gets the same label.
    power->Value(12.5);
    power->Unit("hp");
    power->Unit_Index(3);
    ConvertProjectToUserUnits(project, 1, false);
    for (const auto& p : {power, built.stage()->BoosterPump()->PumpPower()}) {
        EXPECT_EQ(p->Unit(), "kw");
        EXPECT_EQ(p->Unit_Index(), 1);
    }
    EXPECT_EQ(power->Value(), 12.5);
}

// A stored value whose unit index names no unit cannot be re-expressed: the walk stops
// with an error instead of turning it into 0.
TEST_F(CaseUnitsTest, AValueWithoutAUnitIsNotSilentlyZeroed) {
    auto flow = built.theCase->System()->permeate_stream()->Flow();
    // Only the index is cleared; the value and the text "m3/d" stay, so the text alone does not
    // count as a unit.
    flow->Unit_Index(0);
    EXPECT_THROW(ConvertProjectToCalcUnits(built.theCase), Error);
    EXPECT_NE(flow->Value(), 0.0);

    // Quantities never given a value nor a unit pass.
    auto fresh = std::make_shared<model::cDREVProjItem>();
    fresh->System()->Passes()->SysPass(nullptr);
    auto pass = fresh->System()->Passes()->SysPass();
    fresh->System()->Passes()->Add(pass);
    EXPECT_NO_THROW(ConvertProjectToCalcUnits(fresh));
    // The flow is not merely skipped: without a value to convert it still takes the engine's
    // label, ready for a later value.
    EXPECT_EQ(fresh->WaterFed()->Flow()->Unit(), "gpm");
}

}  // namespace
}  // namespace drev::storage
