// The bridge with the real engine: brackish plants built in the data model, calculated,
// and their results read back from the model and judged by the physics.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "drev/base/error.h"
#include "drev/engine/pump_controller.h"
#include "drev/engine/spiral_wound_element.h"
#include "drev/engine/xml_engine.h"
#include "drev/program/components.h"
#include "drev/runtime/stream_map.h"
#include "drev/runtime/sys_calc.h"
#include "drev/test/conservation_model.h"
#include "drev/test/runtime_test_systems.h"
#include "runtime_test_support.h"

namespace drev::runtime {
namespace {

using namespace testing;

// Flow and salt balances through the result document into the model (the engine's loops
// close far tighter).
constexpr test::conservation::Tolerance BalanceTolerance = test::conservation::ThroughDocument;
// The pass pump's controller closes when |SP − q| / (q + SP) < 0.01 % (the tolerance the
// bridge writes).
constexpr double ControllerTolerance = 0.01 / 100;

// Flow, every conserved species, total carbonate and total borate close over each unit.
void expectBalance(model::cWater& feed, model::cWater& permeate, model::cWater& concentrate, const std::string& where) {
    test::conservation::expectBalance(feed, permeate, concentrate, where, BalanceTolerance);
}

void expectFinite(model::cWater& water, const std::string& where) {
    for (double v : {water.Flow()->Value(), water.pH(), water.Pressure()->Value(), water.Temperature()->Value(),
                     water.OsmoticPressure()->Value()})
        EXPECT_TRUE(std::isfinite(v)) << where;
    EXPECT_GT(water.Impurities()->Count(), 0) << where;
    for (const auto& solute : *water.Impurities()) {
        EXPECT_TRUE(std::isfinite(solute->Concentration()->Value())) << where;
        EXPECT_GE(solute->Concentration()->Value(), 0) << where << " " << solute->Component()->Short_Name();
    }
}

double tds(model::cWater& water) {
    double sum = 0;
    for (const auto& solute : *water.Impurities()) sum += solute->Concentration()->Value();
    return sum;
}

class EndToEnd : public ::testing::Test {
protected:
    // The components as the program's start-up registers them.
    void SetUp() override { drev::program::RegisterComponents(); }

    std::shared_ptr<model::cDREVSys> calculate(const PlantDesign& design) {
        auto system = buildSystem(design);
        auto bridge = ClassFactory::Create<DREVSysCalc>(SysCalcProgId);
        bridge->RunSysCalc(system, results, &host);
        return system;
    }

    // Every stream, stage, pass and vessel of a calculated system, judged by the physics.
    void expectSoundResults(model::cDREVSys& system) {
        for (const NamedStream& stream : mappedStreams(system)) {
            expectFinite(*stream.water, stream.label);
            EXPECT_GE(stream.water->Flow()->Value(), 0) << stream.label;
        }
        for (const auto& pass : *system.Passes()) {
            const std::string p = passLabel(*pass);
            expectBalance(*pass->feed_stream(), *pass->permeate_stream(), *pass->Concentrate_Stream(), p);
            EXPECT_LT(tds(*pass->permeate_stream()), 0.1 * tds(*pass->feed_stream())) << p << ": rejection";
            for (const auto& stage : *pass->Stages()) {
                const std::string s = stageLabel(*pass, *stage);
                expectBalance(*stage->feed_stream(), *stage->permeate_stream(), *stage->Concentrate_Stream(), s);
                // Concentrating the feed raises its osmotic pressure.
                EXPECT_GT(stage->Concentrate_Stream()->OsmoticPressure()->Value(),
                          stage->feed_stream()->OsmoticPressure()->Value())
                    << s;
                auto vessel = stage->PressureVessels()->PV();
                double upstream = vessel->feed_stream()->Pressure()->Value();
                int k = 0;
                for (const auto& element : *vessel->Elements()) {
                    const std::string e = s + " element " + std::to_string(++k);
                    expectFinite(*element->feed_stream(), e + " feed");
                    expectFinite(*element->permeate_stream(), e + " permeate");
                    expectFinite(*element->Concentrate_Stream(), e + " concentrate");
                    expectBalance(*element->feed_stream(), *element->permeate_stream(),
                                  *element->Concentrate_Stream(), e);
                    // Pressure falls along the vessel.
                    EXPECT_LT(element->Concentrate_Stream()->Pressure()->Value(), upstream) << e;
                    upstream = element->Concentrate_Stream()->Pressure()->Value();
                }
            }
        }
    }

    static void expectAtSetPoint(model::cSystemPass& pass) {
        const double setPoint = pass.Pump()->Set_Point()->Value();
        const double flow = pass.permeate_stream()->Flow()->Value();
        EXPECT_LT(std::fabs(setPoint - flow) / (flow + setPoint), ControllerTolerance)
            << "pass " << pass.ID() << " permeate " << flow << " gpm for a set point of " << setPoint;
    }

    RecordingHost host;
    xml::Document results;
};

TEST_F(EndToEnd, BrackishOnePassOfTwoStages) {
    auto system = calculate(brackishOnePassTwoStages());
    expectSoundResults(*system);
    auto pass = system->Passes()->Item(1);
    expectAtSetPoint(*pass);

    // The system's own streams are the pass's.
    EXPECT_EQ(system->permeate_stream()->Flow()->Value(), pass->permeate_stream()->Flow()->Value());
    EXPECT_EQ(system->Concentrate_Stream()->Flow()->Value(), pass->Concentrate_Stream()->Flow()->Value());
    // The feed pump: a brackish pressure for 15 gfd (between 100 and 400 psi), and power.
    EXPECT_GT(pass->Pump()->Pressure()->Value(), 100);
    EXPECT_LT(pass->Pump()->Pressure()->Value(), 400);
    EXPECT_GT(pass->Pump()->PumpPower()->Value(), 0);
    // Stage 2's fixed booster of 30 psi.
    auto booster = pass->Stages()->Item(2)->BoosterPump();
    EXPECT_EQ(booster->Pressure()->Value(), 30);
    EXPECT_GT(booster->PumpPower()->Value(), 0);
    EXPECT_TRUE(host.questions.empty());   // a brackish membrane asks nothing
    EXPECT_EQ(results.root().name(), "system");
}

TEST_F(EndToEnd, BrackishTwoPassesWithCausticBeforeTheSecond) {
    auto system = calculate(brackishTwoPasses());
    expectSoundResults(*system);
    auto pass1 = system->Passes()->Item(1);
    auto pass2 = system->Passes()->Item(2);
    expectAtSetPoint(*pass1);
    expectAtSetPoint(*pass2);

    // The second pass is fed with the first pass's permeate, raised to pH 8.3 by caustic.
    EXPECT_NEAR(pass2->feed_stream()->Flow()->Value(), pass1->permeate_stream()->Flow()->Value(),
                BalanceTolerance.relative * pass1->permeate_stream()->Flow()->Value());
    EXPECT_NEAR(pass2->feed_stream()->pH(), 8.3, 0.01);   // the adjustment's target
    EXPECT_LT(pass1->permeate_stream()->pH(), 8.3);
    EXPECT_GT(pass2->SideFeed()->Dosing_Amt()->Value(), 0);
    // The concentrates of both passes make the system's concentrate.
    using test::conservation::waterOf;
    test::conservation::expectBalance({waterOf(*pass1->Concentrate_Stream()), waterOf(*pass2->Concentrate_Stream())},
                                      {waterOf(*system->Concentrate_Stream())}, "system concentrate", BalanceTolerance);
    EXPECT_LT(tds(*system->permeate_stream()), tds(*pass1->permeate_stream()));
}

TEST_F(EndToEnd, StageRecycleThroughItsSplitAndBlendPoints) {
    // Stage 2 takes back 10 gpm of its own concentrate: a split point on that concentrate
    // (the recycle its second outflow, held at 10 gpm) and a blend point in front of the
    // stage's feed.
    auto design = brackishOnePassTwoStages();
    design.passes[0].stages[1].recycleFrom = 2;
    design.passes[0].stages[1].recycleFlow = 10;
    auto system = calculate(design);
    auto pass = system->Passes()->Item(1);
    expectAtSetPoint(*pass);
    ASSERT_EQ(pass->Divergences()->Count(), 1);
    ASSERT_EQ(pass->Convergences()->Count(), 2);
    auto split = pass->Divergences()->Item(1);
    auto blend = pass->Convergences()->Item(2);
    auto stage1 = pass->Stages()->Item(1);
    auto stage2 = pass->Stages()->Item(2);

    EXPECT_NEAR(split->Out2_Stream()->Flow()->Value(), 10, 10 * BalanceTolerance.relative);
    expectBalance(*split->feed_stream(), *split->Out1_Stream(), *split->Out2_Stream(), "recycle split point");
    expectBalance(*stage2->feed_stream(), *stage2->permeate_stream(), *stage2->Concentrate_Stream(), "P1 S2");
    // The loop closes as far as the engine's convergence of the recycle blend point.
    constexpr test::conservation::Tolerance Loop = test::conservation::RecycleLoop;
    test::conservation::expectBalance(*blend->Out_Stream(), *blend->Feed1_Stream(), *blend->Feed2_Stream(),
                                      "recycle blend point", Loop);
    EXPECT_NEAR(stage2->feed_stream()->Flow()->Value(), stage1->Concentrate_Stream()->Flow()->Value() + 10,
                Loop.relative * stage2->feed_stream()->Flow()->Value());
    test::conservation::expectBalance(*pass->feed_stream(), *pass->permeate_stream(), *pass->Concentrate_Stream(),
                                      "P1", Loop);
    EXPECT_NEAR(pass->Concentrate_Stream()->Flow()->Value(), split->Out1_Stream()->Flow()->Value(),
                BalanceTolerance.relative * pass->Concentrate_Stream()->Flow()->Value());
}

TEST_F(EndToEnd, ResultDocumentLoadsTheSameValuesAgain) {
    auto calculated = calculate(brackishOnePassTwoStages());
    auto fresh = buildSystem(brackishOnePassTwoStages());
    DREVSysCalc().LoadXML2DREVSys(fresh, results);
    EXPECT_EQ(snapshot(*fresh), snapshot(*calculated));
}

TEST_F(EndToEnd, TheEnginesQuestionGoesToTheCallersHost) {
    // A membrane of the nanofiltration family that gets a rough first pass: the engine asks
    // whether to refine; this host answers No and the rough result is loaded.
    auto design = brackishOnePassTwoStages();
    design.passes[0].element.membraneCode = std::string(engine::DefaultRoughCalculationPrefix) + "270";
    auto system = calculate(design);
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_NE(host.questions[0].find("rough calculation"), std::string::npos) << host.questions[0];
    expectSoundResults(*system);
}

TEST_F(EndToEnd, ASetPointBeyondThePumpIsReportedNotPassedAsGood) {
    // 99 % recovery of a brackish water is out of the pump's reach: the engine marks the
    // stage, and the caller tells the user in the user's names (the engine's own notice
    // names the document's stage and stream: it is not passed on); met set points leave
    // the lists empty.
    auto design = brackishOnePassTwoStages();
    design.passes[0].setPoint = 0.99 * design.feedFlow;
    calculate(design);
    EXPECT_EQ(StagesMissingSetpoint(results), std::vector<std::string>{"P1 S1"});
    EXPECT_EQ(PassesMissingSetpoint(results), std::vector<std::int16_t>{1});
    EXPECT_TRUE(host.notices.empty());
    // The pump's bracket as it measured it: near 853 psi the flow steps from 98.8 % of the
    // feed to all of it, past the set point.
    const std::vector<MissedSetpoint> missed = MissedSetpoints(results);
    ASSERT_EQ(missed.size(), 1u);
    EXPECT_EQ(missed[0].pass, 1);
    ASSERT_TRUE(missed[0].below.measured && missed[0].above.measured);
    EXPECT_LT(missed[0].below.flow, design.passes[0].setPoint);
    EXPECT_GT(missed[0].above.flow, design.passes[0].setPoint);
    EXPECT_LE(missed[0].above.flow, design.feedFlow);
    EXPECT_LT(missed[0].above.pressure, engine::Pump::MaximumPressure);

    calculate(brackishOnePassTwoStages());
    EXPECT_TRUE(StagesMissingSetpoint(results).empty());
    EXPECT_TRUE(PassesMissingSetpoint(results).empty());
    EXPECT_TRUE(MissedSetpoints(results).empty());
}

TEST_F(EndToEnd, AnEngineErrorReachesTheCallerAndTheSystemIsUntouched) {
    // The pass's feed names no stream: the document puts the system feed on stream 0,
    // which it never declares, and the engine refuses it.
    auto system = buildSystem(brackishOnePassTwoStages());
    system->Passes()->Item(1)->Feed_source_type(999);
    const std::string before = snapshot(*system);
    xml::Document older = xml::Document::withRoot("older");
    try {
        DREVSysCalc().RunSysCalc(system, older, &host);
        FAIL() << "the engine accepted an undeclared stream";
    } catch (const Error& error) {
        EXPECT_EQ(error.Number, err::InvalidArgument) << error.Description;  // the engine's missing key
    }
    EXPECT_EQ(snapshot(*system), before);
    EXPECT_EQ(older.root().name(), "older");
}

}  // namespace
}  // namespace drev::runtime
