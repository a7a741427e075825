// Time of one engine run (system document in, result document out) for the sample plants.
#include <benchmark/benchmark.h>

#include <string>

#include "drev/base/xml.h"
#include "drev/engine/xml_engine.h"

namespace {

// Parsing the file and creating the engine stay outside the timed loop. One engine and one const
// document serve all iterations, so anything the engine kept between runs would carry over;
// destroying the result counts in the time.
void runSample(benchmark::State& state, const char* file) {
    const drev::xml::Document doc =
        drev::xml::Document::parseFile(std::string(DREV_SOURCE_DIR) + "/data/samples/engine/" + file);
    drev::engine::XMLEngine engine;
    for (auto _ : state) {
        drev::xml::Document result = engine.RunSystem(doc);
        benchmark::DoNotOptimize(result.root().raw());
    }
}

}  // namespace

// The capture name is joined to the function's in the report: runSample/one_stage_brackish.
BENCHMARK_CAPTURE(runSample, one_stage_brackish, "one_stage_brackish.xml")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runSample, two_stage_brackish, "two_stage_brackish.xml")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runSample, seawater, "seawater.xml")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runSample, two_pass_recycle_blend, "two_pass_recycle_blend.xml")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
