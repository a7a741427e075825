// The calculation runtime bridge on two brackish plants: the whole RunSysCalc (system
// document written, engine run, results loaded into the model) beside the engine alone
// on the same system document, and the bridge's own work alone (writing the document
// and loading a result), so that the cost of the bridge is visible.
#include <benchmark/benchmark.h>

#include "drev/engine/xml_engine.h"
#include "drev/runtime/result_loading.h"
#include "drev/runtime/sys_calc.h"
#include "drev/runtime/system_document.h"
#include "drev/test/runtime_test_systems.h"

namespace {

using namespace drev;
using namespace drev::runtime;
using namespace drev::runtime::testing;

// RunSysCalc on a newly built system each time (the building is not timed).
void runBridge(benchmark::State& state, PlantDesign (*plant)()) {
    engine::registerClasses();
    const PlantDesign design = plant();
    DREVSysCalc bridge;
    for (auto _ : state) {
        state.PauseTiming();
        auto system = buildSystem(design);
        xml::Document results;
        state.ResumeTiming();
        bridge.RunSysCalc(system, results);
        benchmark::DoNotOptimize(system->permeate_stream()->Flow()->Value());
    }
}

// XMLEngine::RunSystem alone on the system document that the bridge writes.
void runEngine(benchmark::State& state, PlantDesign (*plant)()) {
    auto system = buildSystem(plant());
    xml::Document sysDoc;
    StreamMap map;
    BuildSystemXml(*system, sysDoc, map);
    engine::XMLEngine engine;
    for (auto _ : state) {
        xml::Document result = engine.RunSystem(sysDoc);
        benchmark::DoNotOptimize(result.root());
    }
}

// The bridge without the engine: the system document written and a result loaded.
void runBridgeOnly(benchmark::State& state, PlantDesign (*plant)()) {
    auto system = buildSystem(plant());
    xml::Document sysDoc;
    StreamMap map;
    BuildSystemXml(*system, sysDoc, map);
    const xml::Document result = engine::XMLEngine().RunSystem(sysDoc);
    for (auto _ : state) {
        xml::Document document;
        StreamMap fresh;
        BuildSystemXml(*system, document, fresh);
        LoadResults(result, *system, fresh);
        benchmark::DoNotOptimize(system->permeate_stream()->Flow()->Value());
    }
}

void BM_RunSysCalcOnePassTwoStages(benchmark::State& state) { runBridge(state, brackishOnePassTwoStages); }
void BM_EngineOnlyOnePassTwoStages(benchmark::State& state) { runEngine(state, brackishOnePassTwoStages); }
void BM_BridgeWorkOnePassTwoStages(benchmark::State& state) { runBridgeOnly(state, brackishOnePassTwoStages); }
void BM_RunSysCalcTwoPasses(benchmark::State& state) { runBridge(state, brackishTwoPasses); }
void BM_EngineOnlyTwoPasses(benchmark::State& state) { runEngine(state, brackishTwoPasses); }
void BM_BridgeWorkTwoPasses(benchmark::State& state) { runBridgeOnly(state, brackishTwoPasses); }

BENCHMARK(BM_RunSysCalcOnePassTwoStages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineOnlyOnePassTwoStages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BridgeWorkOnePassTwoStages)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RunSysCalcTwoPasses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineOnlyTwoPasses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BridgeWorkTwoPasses)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
