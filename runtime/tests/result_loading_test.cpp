// The engine's result document loaded into the system: a result derived from the system
// document by fixed rules (runtime_test_support.h) tells every value where it came from.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "drev/base/error.h"
#include "drev/base/text.h"
#include "drev/runtime/result_loading.h"
#include "drev/runtime/system_document.h"
#include "drev/test/runtime_test_systems.h"
#include "runtime_test_support.h"

namespace drev::runtime {
namespace {

using namespace testing;

// One system with its document, its map and the derived result.
struct Loaded {
    // Construction writes the system document and derives a result but loads nothing, so a test
    // can alter the system or the result before it calls load().
    explicit Loaded(const PlantDesign& design) : system(buildSystem(design)) {
        BuildSystemXml(*system, sysDoc, map);
        // The document must be written first, since the result takes its stream ids, stage ids and
        // solute names from it.
        result = derivedResult(sysDoc);
    }
    void load() { LoadResults(result, *system, map); }
    // The node returned refers into the result, so tests spoil or rewrite values through it
    // although the method is const. A path that matches nothing records a failure and hands back
    // the empty node without ending the test.
    xml::Node at(std::string_view xpath) const {
        xml::Node node = result.selectSingleNode(xpath);
        if (!node) ADD_FAILURE() << "no node at " << xpath;
        return node;
    }

    std::shared_ptr<model::cDREVSys> system;
    xml::Document sysDoc;
    StreamMap map;
    xml::Document result;
};

// All values of a water equal those of the seed, within 4 units in the last place: the
// numbers travel as 15 significant digits, which can round the last bit of a computed seed.
void expectSeed(model::cWater& water, double seed, const std::string& where) {
    // Seed 10, for instance, gives flow 10, pH 6.01, pressure 10.25, temperature 20.1, osmotic
    // pressure 1.25 and solutes 10.1, 10.2 and 10.3.
    const SeedValues v = seedValues(seed);
    EXPECT_DOUBLE_EQ(water.Flow()->Value(), v.flow) << where;
    EXPECT_DOUBLE_EQ(water.pH(), v.pH) << where;
    EXPECT_DOUBLE_EQ(water.Pressure()->Value(), v.pressure) << where;
    EXPECT_DOUBLE_EQ(water.Temperature()->Value(), v.temperature) << where;
    EXPECT_DOUBLE_EQ(water.OsmoticPressure()->Value(), v.osmoticPressure) << where;
    int position = 0;
    // Solutes are compared in the order the water holds them, with the first at position 1. The
    // increment inside the macro is sound because the assertion evaluates its arguments once.
    for (const auto& solute : *water.Impurities())
        EXPECT_DOUBLE_EQ(solute->Concentration()->Value(), v.concentration(++position))
            << where << " " << solute->Component()->Short_Name();
    // Without this count a water with no solutes would pass, as the loop above would compare
    // nothing.
    EXPECT_EQ(position, 3) << where;
}

// The parameter is a function that makes a design, hence the double call GetParam()() in the
// tests: the first call fetches the function, the second runs it.
class ResultLoading : public ::testing::TestWithParam<PlantDesign (*)()> {};

TEST_P(ResultLoading, EveryMappedStreamReceivesItsEngineStream) {
    Loaded run(GetParam()());
    run.load();
    for (const NamedStream& stream : mappedStreams(*run.system)) {
        // The engine stream that lists it last in the document (each of these streams
        // belongs to exactly one).
        int engineStream = 0;
        // The scan does not stop at a match, so the highest engine stream that lists the id wins.
        for (std::int16_t n = 1; n <= run.map.MaxID(); ++n)
            for (std::int16_t id : run.map.StreamList(n))
                if (id == stream.id) engineStream = n;
        // Zero means no engine stream lists the id. The test ends here, as a seed of 0 would only
        // produce misleading differences.
        ASSERT_NE(engineStream, 0) << stream.label;
        // A stream listed under engine stream 3 must therefore show flow 30 and pH 6.03.
        expectSeed(*stream.water, streamSeed(engineStream), stream.label);
    }
}

TEST_P(ResultLoading, EachElementIsFedByTheConcentrateBeforeIt) {
    Loaded run(GetParam()());
    run.load();
    // The stage count runs on across passes, as it does in derivedResult, which numbers the stages
    // in document order. After a first pass of two stages, the next pass's first stage has j = 3
    // and a vessel feed seed of 3000.
    int j = 0;
    for (const auto& pass : *run.system->Passes())
        for (const auto& stage : *pass->Stages()) {
            ++j;
            const std::string where = stageLabel(*pass, *stage);
            auto vessel = stage->PressureVessels()->PV();
            expectSeed(*vessel->feed_stream(), vesselFeedSeed(j), where + " vessel feed");
            // The offsets 501 and 502 stay clear of the element seeds, 10 k + 1 and 10 k + 2, as
            // long as a vessel has fewer than 50 elements, so a value put in the wrong place
            // shows.
            expectSeed(*vessel->permeate_stream(), 1000.0 * j + 501, where + " vessel permeate");
            expectSeed(*vessel->Concentrate_Stream(), 1000.0 * j + 502, where + " vessel concentrate");
            int k = 0;
            for (const auto& element : *vessel->Elements()) {
                ++k;
                const std::string e = where + " element " + std::to_string(k);
                // The result carries no feed for an element, only permeate and concentrate, so the
                // loading has to supply it. In stage 2, element 1 gets the vessel feed, 2000, and
                // element 3 gets the concentrate of element 2, 2022.
                expectSeed(*element->feed_stream(), k == 1 ? vesselFeedSeed(j) : elementConcentrateSeed(j, k - 1),
                           e + " feed");
                expectSeed(*element->permeate_stream(), elementPermeateSeed(j, k), e + " permeate");
                expectSeed(*element->Concentrate_Stream(), elementConcentrateSeed(j, k), e + " concentrate");
            }
        }
}

// The names follow the order of the values: index 0 is the one-pass plant. A third plant would
// need its own name here, because test names in a suite must be unique.
INSTANTIATE_TEST_SUITE_P(Plants, ResultLoading, ::testing::Values(smallOnePass, smallTwoPass),
                         [](const auto& info) { return info.index == 0 ? "OnePass" : "TwoPass"; });

TEST(ResultLoadingPumps, PassPumpOrBoosterReceivesTheStagesPumpValues) {
    Loaded run(smallOnePass());
    auto pass = run.system->Passes()->Item(1);
    auto stage1 = pass->Stages()->Item(1);
    // The derived power of stage 1 is 5, so 1.5 can only remain if the booster is left alone.
    stage1->BoosterPump()->PumpPower()->Value(1.5);  // a booster ahead of a controlled stage keeps its values
    run.load();
    // Stage 1 has the controlled pass pump: its pump values go to the pass pump.
    EXPECT_EQ(pass->Pump()->Pressure()->Value(), variableBoost(1));
    // The derived result repeats the efficiency found in the system document, so this value has
    // gone out with the document and come back.
    EXPECT_EQ(pass->Pump()->Efficiency(), 0.8);
    EXPECT_EQ(pass->Pump()->PumpPower()->Value(), pumpPower(1));
    EXPECT_EQ(stage1->BoosterPump()->Pressure()->Value(), 0);
    EXPECT_EQ(stage1->BoosterPump()->PumpPower()->Value(), 1.5);
    // Stage 2 has a fixed booster of 30 psi.
    auto booster = pass->Stages()->Item(2)->BoosterPump();
    EXPECT_EQ(booster->Pressure()->Value(), 30);
    EXPECT_EQ(booster->Efficiency(), 0.75);
    EXPECT_EQ(booster->PumpPower()->Value(), pumpPower(2));
}

TEST(ResultLoadingPumps, StageWithoutBoostKeepsItsBoosterValues) {
    Loaded run(smallTwoPass());  // stage P1 S2 has no pump
    auto booster = run.system->Passes()->Item(1)->Stages()->Item(2)->BoosterPump();
    // For this stage the result lists efficiency 0 and power 10. Values that differ from both
    // reveal a loading that copies them despite the boost of 0.
    booster->Efficiency(0.7);
    booster->PumpPower()->Value(2.5);
    run.load();
    EXPECT_EQ(booster->Pressure()->Value(), 0);
    EXPECT_EQ(booster->Efficiency(), 0.7);
    EXPECT_EQ(booster->PumpPower()->Value(), 2.5);
}

TEST(ResultLoadingSideFeed, DoseOfThePHAdjustmentLandsInThePasssSideFeed) {
    Loaded run(smallTwoPass());
    run.load();
    EXPECT_EQ(run.system->Passes()->Item(2)->SideFeed()->Dosing_Amt()->Value(), DerivedDose);
    EXPECT_EQ(run.system->Passes()->Item(1)->SideFeed()->Dosing_Amt()->Value(), 0);
    // Upstream of the adjustment the water before it (pass 1's permeate), downstream the
    // adjusted pass 2 feed: two engine streams.
    auto pass1 = run.system->Passes()->Item(1);
    auto pass2 = run.system->Passes()->Item(2);
    // MapID turns the stream's own id into its engine stream number, from which the seed and so
    // the flow follow.
    EXPECT_EQ(pass1->permeate_stream()->Flow()->Value(), streamSeed(run.map.MapID(pass1->permeate_stream()->ID())));
    EXPECT_EQ(pass2->feed_stream()->Flow()->Value(), streamSeed(run.map.MapID(pass2->feed_stream()->ID())));
    // If both streams mapped to one engine stream, the two checks above would still pass; this one
    // would not.
    EXPECT_NE(pass1->permeate_stream()->Flow()->Value(), pass2->feed_stream()->Flow()->Value());
}

TEST(ResultLoadingSolutes, StreamWithoutSolutesReceivesTheFeedsSoluteList) {
    Loaded run(smallOnePass());
    auto feed = run.system->feed_stream();
    auto stage2Feed = run.system->Passes()->Item(1)->Stages()->Item(2)->feed_stream();
    // The stream must start without solutes, or the test would not reach the case where the list
    // is filled from the feed.
    ASSERT_EQ(stage2Feed->Impurities()->Count(), 0);
    run.load();
    ASSERT_EQ(stage2Feed->Impurities()->Count(), feed->Impurities()->Count());
    for (long i = 1; i <= feed->Impurities()->Count(); ++i) {
        // The same component objects, in the feed's order, with the calculated values.
        EXPECT_EQ(stage2Feed->Impurities()->Item(i)->Component(), feed->Impurities()->Item(i)->Component());
        EXPECT_DOUBLE_EQ(stage2Feed->Impurities()->Item(i)->Concentration()->Value(),
                  seedValues(streamSeed(run.map.MapID(stage2Feed->ID()))).concentration(static_cast<int>(i)));
    }
}

TEST(ResultLoadingSolutes, SolutesAreFoundByShortNameWithoutRegardToCase) {
    // The water holds its solutes in another order and spelling: each result value goes to
    // the solute of that name.
    Loaded run(smallOnePass());
    auto feed = run.system->feed_stream();
    auto water = run.system->Passes()->Item(1)->permeate_stream();
    // The water's items 1, 2 and 3 are the feed's 3, 1 and 2, built on new component objects.
    // Neither position nor object identity can make the match, only the name.
    for (long i : {3L, 1L, 2L}) {
        auto solute = std::make_shared<model::cSolute>();
        auto component = std::make_shared<model::cComponent>();
        component->Short_Name(foldCase(feed->Impurities()->Item(i)->Component()->Short_Name()));
        solute->Component(component);
        water->Impurities()->Add(solute);
    }
    run.load();
    const SeedValues v = seedValues(streamSeed(run.map.MapID(water->ID())));
    EXPECT_DOUBLE_EQ(water->Impurities()->Item(1)->Concentration()->Value(), v.concentration(3));  // SiO2
    EXPECT_DOUBLE_EQ(water->Impurities()->Item(2)->Concentration()->Value(), v.concentration(1));  // Na
    EXPECT_DOUBLE_EQ(water->Impurities()->Item(3)->Concentration()->Value(), v.concentration(2));  // Cl
}

TEST(ResultLoadingNumbers, LeadingNumberRule) {
    Loaded run(smallOnePass());
    const xml::Node stream = run.at("/system/stream[@id='1']");
    // A leading blank is skipped and the digit before the point may be absent; below, empty text
    // reads as 0, a comma ends the number, and an exponent counts while the unit after it is
    // ignored.
    stream.firstChildElement("flow").setText(" .5");
    stream.firstChildElement("pH").setText("");
    stream.firstChildElement("pressure").setText("12,5");
    stream.firstChildElement("temperature").setText(" 2.5E1 degC");
    run.load();
    auto feed = run.system->feed_stream();
    EXPECT_EQ(feed->Flow()->Value(), 0.5);
    EXPECT_EQ(feed->pH(), 0);
    EXPECT_EQ(feed->Pressure()->Value(), 12);
    EXPECT_EQ(feed->Temperature()->Value(), 25);
}

// ------------------------------------------------------------------ faulty results

struct Fault {
    const char* what;
    // Runs after the document and map are built and before the load; it may change the result or
    // the system itself.
    std::function<void(Loaded&)> spoil;
    long number;
};

// GoogleTest finds this overload through the argument's namespace and prints the description for a
// failing parameter.
void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.what; }

class FaultyResult : public ::testing::TestWithParam<Fault> {};

// Each fault sits late in the document, after the stream values that a loading writing
// as it reads would already have written.
TEST_P(FaultyResult, IsRefusedAndTheSystemIsUnchanged) {
    Loaded run(smallTwoPass());
    GetParam().spoil(run);
    // Taken after the spoiling, because some faults change the system and would otherwise look
    // like changes made by the loading.
    const std::string before = snapshot(*run.system);
    try {
        run.load();
        FAIL() << GetParam().what << " was accepted";
    } catch (const Error& error) {
        EXPECT_EQ(error.Number, GetParam().number) << error.Description;
        EXPECT_FALSE(error.Description.empty());
    }
    EXPECT_EQ(snapshot(*run.system), before);
}

void renameLastStage(Loaded& run, const char* id) {
    run.at("/system/stage[@id='P2 S1']").setAttribute("id", id);
}

// Tests are named by index, such as Fault7, because the descriptions contain spaces, which test
// names may not.
INSTANTIATE_TEST_SUITE_P(
    Faults, FaultyResult,
    ::testing::Values(
        Fault{"a stage numbered 10", [](Loaded& r) { renameLastStage(r, "P2 S10"); }, err::TypeMismatch},
        Fault{"a pass numbered 10", [](Loaded& r) { renameLastStage(r, "P10 S1"); }, err::TypeMismatch},
        Fault{"a stage identifier of another form", [](Loaded& r) { renameLastStage(r, "P2-S1"); }, err::TypeMismatch},
        Fault{"a pass the system does not have", [](Loaded& r) { renameLastStage(r, "P3 S1"); },
              err::SubscriptOutOfRange},
        Fault{"a stage the pass does not have", [](Loaded& r) { renameLastStage(r, "P2 S2"); },
              err::SubscriptOutOfRange},
        Fault{"a pH adjustment of another form",
              [](Loaded& r) { r.at("/system/pHadjust").setAttribute("id", "P2pH"); }, err::TypeMismatch},
        Fault{"more elements than the vessel holds",
              [](Loaded& r) {
                  // The copy lands after the vessel's permeate and concentrate, and makes one
                  // element more than the model's vessel has.
                  xml::Node vessel = r.at("/system/stage[@id='P2 S1']/pressureVessel");
                  vessel.appendChild(vessel.firstChildElement("element").cloneDeep());
              },
              err::SubscriptOutOfRange},
        Fault{"an element before the vessel's feed",
              [](Loaded& r) { r.at("/system/stage[@id='P2 S1']/pressureVessel/feed").remove(); },
              err::ObjectNotSet},
        Fault{"a solute the streams do not hold",
              [](Loaded& r) {
                  // The first two solutes of this water still match, so the fault appears only at
                  // the third.
                  r.at("/system/stage[@id='P2 S1']/pressureVessel/concentrate/solutes/solute[3]")
                      .setAttribute("name", "NO3");
              },
              err::InvalidArgument},
        Fault{"an engine stream that is not a number",
              [](Loaded& r) { r.at("/system/stream[@id='10']").setAttribute("id", "ten"); }, err::TypeMismatch},
        Fault{"an engine stream the map does not hold",
              [](Loaded& r) { r.at("/system/stream[@id='10']").setAttribute("id", "11"); },
              err::SubscriptOutOfRange},
        Fault{"a water holding fewer solutes than the result lists",
              [](Loaded& r) {
                  // Stage P2 S1's concentrate holds only Na; the result also lists Cl.
                  auto water = r.system->Passes()->Item(2)->Stages()->Item(1)->Concentrate_Stream();
                  auto solute = std::make_shared<model::cSolute>();
                  solute->Component(r.system->feed_stream()->Impurities()->Item(1)->Component());
                  water->Impurities()->Add(solute);
              },
              err::InvalidArgument},
        Fault{"two streams of the system under one identifier",
              [](Loaded& r) {
                  // The map was built with the old, distinct ids; the clash exists only in the
                  // system when the loading starts.
                  auto pass2 = r.system->Passes()->Item(2);
                  pass2->Stages()->Item(1)->permeate_stream()->ID(pass2->permeate_stream()->ID());
              },
              err::DuplicateKey}),
    [](const auto& info) { return std::string("Fault") + std::to_string(info.index); });

TEST(ResultLoadingFaults, EmptyDocumentIsRefused) {
    Loaded run(smallOnePass());
    xml::Document empty;
    try {
        // Called directly because load() passes the derived result. System and map are in order
        // here, which leaves the document without a root as the only cause of refusal.
        LoadResults(empty, *run.system, run.map);
        FAIL() << "an empty document was accepted";
    } catch (const Error& error) {
        EXPECT_EQ(error.Number, err::ObjectNotSet);
    }
}

}  // namespace
}  // namespace drev::runtime
