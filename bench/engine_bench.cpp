// Time of one engine run (system document in, result document out) for the sample plants:
// the engine's sample documents, and the shipped nanofiltration sample project with its
// refining pass (the host answers the refinement question with Yes).
#include <benchmark/benchmark.h>

#include <string>

#include "bench_plants.h"
#include "drev/base/xml.h"
#include "drev/engine/xml_engine.h"

namespace {

void runDocument(benchmark::State& state, const drev::xml::Document& doc) {
    drev::bench::RefiningHost host;
    drev::engine::XMLEngine engine(&host);
    for (auto _ : state) {
        drev::xml::Document result = engine.RunSystem(doc);
        benchmark::DoNotOptimize(result.root().raw());
    }
}

void runSample(benchmark::State& state, const char* file) { runDocument(state, drev::bench::engineSample(file)); }

void runSampleProject(benchmark::State& state, const char* file) {
    runDocument(state, drev::bench::sampleProjectDocument(file));
}

}  // namespace

BENCHMARK_CAPTURE(runSample, one_stage_brackish, "one_stage_brackish.xml")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runSample, two_stage_brackish, "two_stage_brackish.xml")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runSample, seawater, "seawater.xml")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runSample, two_pass_recycle_blend, "two_pass_recycle_blend.xml")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runSampleProject, nanofiltration_refined, "nanofiltration.drev")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
