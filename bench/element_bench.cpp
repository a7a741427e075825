// One spiral-wound element calculated from its feed: the innermost model of the engine,
// called once per element on every pass of a system calculation.
#include <benchmark/benchmark.h>

#include "drev/test/element_test_support.h"

namespace {

using namespace drev::engine;
using namespace drev::engine::element_testing;

void runElement(benchmark::State& state, ElementRig& rig) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(rig.run());
        benchmark::DoNotOptimize(rig.permeate.flow);
    }
}

// Seawater (35 g/L) on a seawater membrane at 800 psig, 40 gpm, 25 °C.
void BM_ElementSeawater(benchmark::State& state) {
    ElementRig rig;
    setSeawaterMembrane(rig.membrane);
    rig.feedWith(seawater, 40, 800, 25, 8.0);
    runElement(state, rig);
}

// Hard brackish well water at 150 psig, 46 gpm, 15 °C.
void BM_ElementBrackish(benchmark::State& state) {
    ElementRig rig;
    rig.feedWith(brackish, 46, 150, 15, 7.6);
    runElement(state, rig);
}

BENCHMARK(BM_ElementSeawater)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ElementBrackish)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
