// Time of one engine run on the shipped sample projects, as the calculate command hands
// them to the engine (the case in the engine's units, the flow network and the stream
// identifiers): the nanofiltration sample with its refining pass (the host answers the
// refinement question with Yes), and the other samples.
#include <benchmark/benchmark.h>

#include "bench_plants.h"
#include "drev/base/xml.h"
#include "drev/engine/xml_engine.h"

namespace {

void runSampleProject(benchmark::State& state, const char* file) {
    const drev::xml::Document doc = drev::bench::sampleProjectDocument(file);
    drev::bench::RefiningHost host;
    drev::engine::XMLEngine engine(&host);
    for (auto _ : state) {
        drev::xml::Document result = engine.RunSystem(doc);
        benchmark::DoNotOptimize(result.root().raw());
    }
}

}  // namespace

BENCHMARK_CAPTURE(runSampleProject, nanofiltration_refined, "nanofiltration.drev")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runSampleProject, brackish_one_pass, "brackish_one_pass.drev")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runSampleProject, two_pass_blending, "two_pass_blending.drev")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runSampleProject, seawater, "seawater.drev")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
