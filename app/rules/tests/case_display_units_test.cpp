// The project's display units on the entry form: temperatures, flows and pressures of
// every case re-expressed when the unit changes.
#include <gmock/gmock.h>

#include <functional>

#include "drev/rules/form/case_controls.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/configuration/configuration_fields.h"
#include "drev/rules/form/feed_controls.h"
#include "drev/rules/form/scaling_controls.h"
#include "drev/rules/checks/pass_flux.h"
#include "drev/runtime/flow_network.h"
#include "drev/storage/formatting.h"
#include "drev/storage/units.h"
#include "case_tab_test_support.h"

namespace drev::rules::testing {
namespace {

using form::ControlId;

// Changes the temperature, flow and pressure units of a loaded project and compares the model's
// values with the texts the form shows. The temperature tests click the option controls, while the
// flow and pressure tests first put the new unit on the project and then call the conversion with
// the old unit's code and the new unit's text. Model values go in before load, and
// choosePassAndStage runs after it, because it writes the form's own lists. Where ProjChanged is
// checked, it is cleared just before the action, so that its final value speaks for the conversion
// alone.
class FormUnitsTest : public EntryFormTest {
protected:
    // Every water of a case the temperature conversion reaches, and those it leaves alone.
    struct Waters {
        // Both lists hold pointers to the case's own waters, so a later write by the form shows up
        // here without collecting again. A water belongs in one list only, since the temperature
        // test expects 77 F of the first and 25 C of the second.
        std::vector<std::shared_ptr<model::cWater>> converted, kept;
    };
    // Walks the case from its feeds down to the single elements and sorts each water by whether
    // the conversion reaches it. Call it after the flow network is built, because it can list only
    // the nodes that exist by then. It also changes the case: it adds one blend point to the
    // system.
    static Waters watersOf(const std::shared_ptr<model::cDREVProjItem>& item) {
        Waters w;
        for (const auto& feed : *item->WaterFeeds()) w.converted.push_back(feed);
        w.converted.push_back(item->WaterFed());
        w.converted.push_back(item->Fed_Adjusted());
        auto system = item->System();
        w.converted.insert(w.converted.end(),
                           {system->feed_stream(), system->Concentrate_Stream(), system->permeate_stream()});
        for (const auto& pass : *system->Passes()) {
            w.converted.insert(w.converted.end(),
                               {pass->feed_stream(), pass->Concentrate_Stream(), pass->permeate_stream()});
            for (const auto& stage : *pass->Stages()) {
                w.converted.insert(w.converted.end(),
                                   {stage->feed_stream(), stage->Concentrate_Stream(), stage->permeate_stream()});
                // The conversion stops between stage and vessel: the stage's three streams are
                // converted, those of its vessel and of the vessel's elements are not.
                auto vessel = stage->PressureVessels()->PV();
                w.kept.insert(w.kept.end(),
                              {vessel->feed_stream(), vessel->Concentrate_Stream(), vessel->permeate_stream()});
                for (const auto& element : *vessel->Elements())
                    w.kept.insert(w.kept.end(), {element->feed_stream(), element->Concentrate_Stream(),
                                                 element->permeate_stream()});
            }
        }
        w.kept.push_back(item->Fed_Rejected());
        // The blend and split points of the flow network, in the system and in each pass.
        auto nodes = [&w](auto& blends, auto& splits) {
            for (const auto& node : blends)
                w.kept.insert(w.kept.end(), {node->Feed1_Stream(), node->Feed2_Stream(), node->Out_Stream()});
            for (const auto& node : splits)
                w.kept.insert(w.kept.end(), {node->feed_stream(), node->Out1_Stream(), node->Out2_Stream()});
        };
        nodes(*system->Convergences(), *system->Divergences());
        for (const auto& pass : *system->Passes()) nodes(*pass->Convergences(), *pass->Divergences());
        // An extra blend guarantees that the kept list holds blend streams even if the network
        // made no blend. It is added after the collections were walked, so its streams are listed
        // once.
        auto blend = std::make_shared<model::cConvergence>();
        system->Convergences()->Add(blend);
        w.kept.insert(w.kept.end(), {blend->Feed1_Stream(), blend->Feed2_Stream(), blend->Out_Stream()});
        return w;
    }
    // Writes value, unit text and unit index straight into the waters, past the form. The kept
    // waters get the same start as the converted ones, so that staying at 25 C is a result and not
    // a leftover.
    static void setAll(const Waters& w, double value, const char* unit, std::int16_t index) {
        for (const auto* list : {&w.converted, &w.kept})
            for (const auto& water : *list) {
                water->Temperature()->Value(value);
                water->Temperature()->Unit(unit);
                water->Temperature()->Unit_Index(index);
            }
    }
    // Chooses the pass and stage named in the configuration tab's lists.
    void choosePassAndStage(const std::shared_ptr<model::cDREVProjItem>& item) {
        auto pass = item->System()->Passes()->Item(1);
        pass->Pass_Name(std::string("Pass 1"));
        auto stage = pass->Stages()->Item(1);
        stage->Stage_Name("Stage 1");
        stage->ID(1);
        // The list texts differ from the model's names in letter case, and the pass also in
        // surrounding spaces. An exact comparison would match neither, so the checks that need a
        // current pass rely on a lookup that ignores both.
        state().setItems(rules::form::configuration_tab::PassList, {" pass 1 "});
        // List positions count from 0 while the model's Item counts from 1, so position 0 stands
        // for pass 1.
        state().setListIndex(rules::form::configuration_tab::PassList, 0);
        state().setItems(rules::form::configuration_tab::StageList, {"STAGE 1"});
        state().setListIndex(rules::form::configuration_tab::StageList, 0);
    }
};

// Follows both unit changes, to Fahrenheit and back, through two cases. The order of the
// preparation matters: build the network, collect the waters, set them all to 25 C, and only then
// load.
TEST_F(FormUnitsTest, FahrenheitTurns25Into77WhereThePartSaysAndLeavesTheRest) {
    auto project = defaultProject(2);
    std::vector<Waters> waters;
    for (const auto& item : *project->Proj_Cases()) {
        // Permeate blending and a stage recycle: the flow network splits the system feed
        // and the stage's concentrate.
        auto system = item->System();
        system->BlendPermeate(true);
        system->BlendPermeateFlow()->Value(system->feed_stream()->Flow()->Value() / 10);
        auto stage = system->Passes()->Item(1)->Stages()->Item(1);
        stage->RecircleFrom(1);
        // The added 1 keeps the recycle above zero even where the stage's concentrate flow is
        // zero; without a recycle flow the pass might get no split point.
        stage->RecircleStream()->Flow()->Value(stage->Concentrate_Stream()->Flow()->Value() / 10 + 1);
        runtime::BuildFlowNetwork(item);
        // Without split points the kept list would lack their streams, and the test would pass
        // without having looked at them.
        ASSERT_GE(system->Divergences()->Count(), 1);
        ASSERT_GE(system->Passes()->Item(1)->Divergences()->Count(), 1);
        waters.push_back(watersOf(item));
        setAll(waters.back(), 25, "C", 1);
    }
    project->Temperature_Unit(1);
    load(project);
    state().declareArray("lblTempUnit", form::ControlKind::Label, 0, 2);
    // Cleared after load, so that the flag found set further down comes from the choice of
    // Fahrenheit.
    rules::state().ProjChanged = false;
    // Showing the case kept its blend and split points.
    for (const auto& item : *project->Proj_Cases()) {
        // Had the load dropped a split point, the kept list would hold waters that no longer
        // belong to the case, and their unchanged 25 C would prove nothing.
        ASSERT_GE(item->System()->Divergences()->Count(), 1);
        ASSERT_GE(item->System()->Passes()->Item(1)->Divergences()->Count(), 1);
    }

    state().userSetValue(rules::form::project_info_tab::FahrenheitOption, 1);
    EXPECT_EQ(project->Temperature_Unit(), 2);
    // The two options exclude each other: choosing one must also reset the other.
    EXPECT_EQ(state().at(rules::form::project_info_tab::CelsiusOption).value, 0);
    for (int k = 0; k <= 3; ++k) EXPECT_EQ(text("lblTempUnit", k), "F");
    for (const Waters& w : waters) {
        for (const auto& water : w.converted) {
            EXPECT_NEAR(water->Temperature()->Value(), 77, 1e-12);   // 25 × 9/5 + 32
            EXPECT_EQ(water->Temperature()->Unit(), "F");
            EXPECT_EQ(water->Temperature()->Unit_Index(), 2);
        }
        for (const auto& water : w.kept) {
            // Compared exactly, without a tolerance, because a value that nobody converts keeps
            // every bit.
            EXPECT_EQ(water->Temperature()->Value(), 25);
            EXPECT_EQ(water->Temperature()->Unit(), "C");
        }
    }
    // Four boxes on three tabs show the temperature, each with one decimal. All must be rewritten
    // by the unit change itself, as the test shows no tab in between.
    EXPECT_EQ(text(rules::form::feed_tab::FeedTemperature), "77.0");
    EXPECT_EQ(text(rules::form::feed_tab::SystemTemperature), "77.0");
    EXPECT_EQ(text(form::scaling_tab::ScalingTemperature), "77.0");
    EXPECT_EQ(text(rules::form::configuration_tab::OperatingTemperature), "77.0");
    EXPECT_TRUE(rules::state().ProjChanged) << "the stored values changed: closing must ask to save";

    // The way back must undo the first change: (77 - 32) × 5/9 = 25. The tolerance allows only for
    // rounding in the two steps.
    state().userSetValue(rules::form::project_info_tab::CelsiusOption, 1);
    EXPECT_EQ(project->Temperature_Unit(), 1);
    for (const Waters& w : waters)
        for (const auto& water : w.converted) {
            EXPECT_NEAR(water->Temperature()->Value(), 25, 1e-12);
            EXPECT_EQ(water->Temperature()->Unit(), "C");
        }
}

// A click on the option that already holds must not convert again. Starting from 30, a needless
// step would leave 86 (to Fahrenheit) or about -1.1 (to Celsius), so either mistake would show.
TEST_F(FormUnitsTest, ChoosingTheUnitInForceConvertsNothing) {
    auto project = defaultProject(1);
    project->Temperature_Unit(1);
    auto blend = project->Proj_Cases()->Item(1)->WaterFed();
    blend->Temperature()->Value(30);
    load(project);
    rules::state().ProjChanged = false;
    state().userSetValue(rules::form::project_info_tab::CelsiusOption, 1);
    EXPECT_EQ(blend->Temperature()->Value(), 30);
    EXPECT_EQ(text(rules::form::configuration_tab::OperatingTemperatureUnit), "C");
    EXPECT_FALSE(rules::state().ProjChanged);
}

// The index decides the unit text: 0 and 1 give C, 2 gives F, and 3 gives an empty text but is
// still stored. A negative index changes the value alone and leaves text and index as they were.
TEST_F(FormUnitsTest, WaterTemperatureTakesItsUnitMarkByIndex) {
    load(defaultProject(1));
    auto water = std::make_shared<model::cWater>();
    struct Case {
        std::int16_t index;
        const char* unit;
        std::int16_t storedIndex;
    };
    // These marks serve the row with index -1. All rows use the same water, so that row has to
    // come first, before another one overwrites them.
    water->Temperature()->Unit("kept");
    water->Temperature()->Unit_Index(7);
    for (const Case& c : {Case{-1, "kept", 7}, Case{0, "C", 0}, Case{1, "C", 1}, Case{2, "F", 2}, Case{3, "", 3}}) {
        editing().SetWaterTemperature(water, 12.5, c.index);
        EXPECT_EQ(water->Temperature()->Value(), 12.5);
        EXPECT_EQ(water->Temperature()->Unit(), c.unit) << c.index;
        EXPECT_EQ(water->Temperature()->Unit_Index(), c.storedIndex) << c.index;
    }
}

// Checks that each case's blended feed is converted exactly once, though several places hold or
// show that flow. A second pass over it would turn 22.71 into about 5.16.
TEST_F(FormUnitsTest, GpmToCubicMetresPerHourConvertsTheBlendedFeedOnce) {
    auto project = defaultProject(2);
    for (const auto& item : *project->Proj_Cases()) {
        auto flow = item->WaterFed()->Flow();
        flow->Value(100);
        flow->Unit("gpm");
        flow->Unit_Index(1);
        // The feed of the system and of its first pass (showing a case recomputes the
        // system's feed from pass 1's).
        item->System()->feed_stream()->Flow()->Value(100);
        item->System()->Passes()->Item(1)->feed_stream()->Flow()->Value(100);
    }
    auto item = project->Proj_Cases()->Item(1);
    auto pass = item->System()->Passes()->Item(1);
    // No side stream and no stage recycle: the two recycle boxes are expected to read None at the
    // end, not a zero flow.
    pass->SideStream(0);
    item->System()->Passes()->Item(1)->Stages()->Item(1)->RecircleStream()->Flow()->Value(0);
    // Read before load, as the figure in gpm from which the expected m3/h are worked out after the
    // conversion.
    const double passFeed = pass->feed_stream()->Flow()->Value();
    load(project);
    choosePassAndStage(item);
    // The box starts with the old figure, so finding 22.71247 formatted there shows that the
    // conversion rewrote it.
    state().setText(rules::form::feed_tab::FeedFlow, "100");
    rules::state().ProjChanged = false;

    // The project names the new unit before the call. The call's first argument is the unit the
    // stored values are still in; swapping the two would convert with the wrong factor.
    project->Flow_Unit_Idx(storage::fuM3h);
    editing().ConvertFlowUnit(storage::fuGpm, "m3/h");
    for (const auto& each : *project->Proj_Cases()) {
        EXPECT_NEAR(each->WaterFed()->Flow()->Value(), 22.71247, 1e-9);   // 100 gpm × 0.2271247 (m3/h)/gpm
        EXPECT_EQ(each->WaterFed()->Flow()->Unit(), "m3/h");
        EXPECT_EQ(each->WaterFed()->Flow()->Unit_Index(), 3);
    }
    EXPECT_NEAR(pass->feed_stream()->Flow()->Value(), passFeed * 0.2271247, 1e-9);
    // The expected text goes through the formatting function, so the test does not fix the number
    // of decimals but does require that box and stored value agree.
    EXPECT_EQ(text(rules::form::feed_tab::FeedFlow), storage::FormatByMagnitude(22.71247));
    EXPECT_EQ(text(rules::form::configuration_tab::FeedFlow), storage::FormatByMagnitude(pass->feed_stream()->Flow()->Value()));
    // The pass's permeate as showing the pass shows it (after a run, the calculated permeate).
    EXPECT_EQ(text(rules::form::configuration_tab::PermeateFlow),
              rules::syscfg_fields::shownIn(rules::fldPermeateFlow, pass->permeate_stream()->Flow()->Value()));
    EXPECT_EQ(text(rules::form::configuration_tab::SystemPermeateFlow),
              storage::FormatByMagnitude(item->System()->permeate_stream()->Flow()->Value()));
    EXPECT_EQ(text(rules::form::configuration_tab::PassRecycle), "None");
    EXPECT_EQ(text(rules::form::configuration_tab::StageRecycleFlow), "None");
    EXPECT_TRUE(rules::state().ProjChanged);
}

// Both cases get 10 psig of back pressure, and both must end in bar, although only the first
// case's stage is on the form.
TEST_F(FormUnitsTest, PsigToBarConvertsEveryPressureAndShowsTheStage) {
    auto project = defaultProject(2);
    for (const auto& item : *project->Proj_Cases()) {
        auto stage = item->System()->Passes()->Item(1)->Stages()->Item(1);
        stage->BackPressure()->Value(10);
        stage->BackPressure()->Unit_Index(1);
        stage->BoosterPump()->Pressure()->Value(0);
        stage->BoosterPump()->Pressure()->Unit_Index(1);
    }
    auto item = project->Proj_Cases()->Item(1);
    load(project);
    choosePassAndStage(item);
    rules::state().ProjChanged = false;

    project->Press_Unit_Idx(storage::puBar);
    editing().ConvertPressureUnit(storage::puPsig, "bar");
    for (const auto& each : *project->Proj_Cases()) {
        auto stage = each->System()->Passes()->Item(1)->Stages()->Item(1);
        EXPECT_NEAR(stage->BackPressure()->Value(), 0.6894757, 1e-7);   // 10 psig × 0.06894757 bar/psig
        EXPECT_EQ(stage->BackPressure()->Unit(), "bar");
    }
    // The expected text is built from the value stored after the conversion, so a box still
    // showing the 10 psig fails here.
    EXPECT_EQ(text(rules::form::configuration_tab::BackPressure), storage::FormatByMagnitude(item->System()->Passes()->Item(1)->Stages()->Item(1)->BackPressure()->Value()));
    EXPECT_EQ(text(rules::form::configuration_tab::FeedPressure), "None");
    EXPECT_TRUE(rules::state().ProjChanged);
}

// Another unit set re-expresses every pass's average flux, in every case: 75 gpm of
// permeate stays 75 gpm, and its flux over the pass's area turns from gfd into lmh
// (1 gfd = 3.785411784 L / 0.09290304 m2 / 24 h = 1.6979 lmh). Also when the pass list
// names no pass, as while the entry form loads a project whose unit set the user data
// changed: the pass shown next shows its flux as held.
TEST_F(FormUnitsTest, AnotherUnitSetGivesEveryPassItsFluxInTheNewUnit) {
    constexpr double kLmhPerGfd = 3.785411784 / 0.09290304 / 24;
    auto project = defaultProject(2);
    std::vector<double> gfd;
    // The expected factor runs from gfd to lmh, so it holds only if the project starts in the gpm
    // and psig set.
    ASSERT_EQ(project->Unit()->ID(), storage::usGpmPsig);
    for (std::int16_t k = 1; k <= project->Proj_Cases()->Count(); ++k) {
        auto pass = project->Proj_Cases()->Item(k)->System()->Passes()->Item(1);
        // The permeate flow goes in before the calculation, which derives the flux from it and the
        // pass's area.
        pass->permeate_stream()->Flow()->Value(75);
        CalcCaseAreaAndFlux(project, k);   // as a calculation leaves them
        ASSERT_EQ(pass->Ave_Flux()->Unit(), "gfd");
        // A flux of zero would satisfy the comparison below under any factor.
        ASSERT_GT(pass->Ave_Flux()->Value(), 0);
        gfd.push_back(pass->Ave_Flux()->Value());
    }
    load(project);
    state().setItems(rules::form::configuration_tab::PassList, {});

    // Unit set and flow unit are changed together, before the conversion; the expected lmh and m2
    // belong to the new set.
    project->Unit()->ID(storage::usM3hBar);
    project->Flow_Unit_Idx(storage::fuM3h);
    editing().ConvertFlowUnit(storage::fuGpm, "m3/h");
    for (long k = 1; k <= project->Proj_Cases()->Count(); ++k) {
        auto pass = project->Proj_Cases()->Item(k)->System()->Passes()->Item(1);
        EXPECT_EQ(pass->Ave_Flux()->Unit(), "lmh") << "case " << k;
        // The tolerance is relative: a flux of 10 gfd becomes 16.98 lmh and may be off by about
        // 0.00017. The vector counts from 0 and the cases from 1, hence k - 1.
        EXPECT_NEAR(pass->Ave_Flux()->Value(), gfd[static_cast<std::size_t>(k - 1)] * kLmhPerGfd,
                    1e-5 * gfd[static_cast<std::size_t>(k - 1)] * kLmhPerGfd)
            << "case " << k;
        EXPECT_EQ(pass->TotalArea()->Unit_Index(), 2) << "m2";
    }
}

// With no current pass there is nothing to show in the pass rows, so their texts must stay, yet
// the stored flows still have to be converted.
TEST_F(FormUnitsTest, FlowRefreshSkipsThePassRowsWithoutACurrentPass) {
    auto project = defaultProject(1);
    load(project);
    state().setItems(rules::form::configuration_tab::PassList, {});   // the pass list names no pass
    // A text no conversion could produce, so any rewriting of the box would be noticed.
    state().setText(rules::form::configuration_tab::FeedFlow, "unchanged");
    project->Flow_Unit_Idx(storage::fuGpd);
    editing().ConvertFlowUnit(storage::fuGpm, "gpd");
    EXPECT_EQ(text(rules::form::configuration_tab::FeedFlow), "unchanged");
    EXPECT_EQ(project->Proj_Cases()->Item(1)->WaterFed()->Flow()->Unit(), "gpd");
}

}  // namespace
}  // namespace drev::rules::testing
