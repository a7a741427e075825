// A new project of ten cases built from the defaults (the default data read again before
// every case, as the program does), and deep copies of a case: the default case, and a
// case of two passes of three stages with seven elements per vessel. On the shipped
// configuration archive and default data of the build's data folder.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_program.h"
#include "drev/model/model.h"
#include "drev/rules/defaults/case_defaults.h"
#include "drev/rules/settings/program_state.h"
#include "drev/storage/deep_copy.h"

namespace {

using namespace drev;
using bench::readDefaults;
using bench::startup;

constexpr int kCases = 10;

// The case of a project of one case from the defaults as they stand.
std::shared_ptr<model::cDREVProjItem> defaultCase() {
    const auto project = bench::newProject();
    return project ? project->Proj_Cases()->Item(1) : nullptr;
}

void BM_NewProjectOfTenCases(benchmark::State& state) {
    startup();
    for (auto _ : state) {
        auto project = std::make_shared<model::cDREVProject>();
        for (int c = 0; c < kCases; ++c) {
            readDefaults();
            if (!rules::InitProjectFromDefaults(project, true, c == 0)) state.SkipWithError("a default case failed");
        }
        benchmark::DoNotOptimize(project->Proj_Cases()->Count());
    }
}
BENCHMARK(BM_NewProjectOfTenCases)->Unit(benchmark::kMillisecond);

// The case copied into a new one at each iteration.
void copyEachIteration(benchmark::State& state, const std::shared_ptr<model::cDREVProjItem>& source) {
    for (auto _ : state) {
        auto copy = std::make_shared<model::cDREVProjItem>();
        storage::CopyCase(source, copy);
        benchmark::DoNotOptimize(copy->System()->Passes()->Count());
    }
}

void BM_CopyDefaultCase(benchmark::State& state) {
    startup();
    readDefaults();
    auto source = defaultCase();
    if (!source) state.SkipWithError("the default case failed");
    copyEachIteration(state, source);
}
BENCHMARK(BM_CopyDefaultCase)->Unit(benchmark::kMillisecond);

void BM_CopyCaseOfTwoPasses(benchmark::State& state) {
    startup();
    readDefaults();
    bench::twoPassesOfThreeStages(7);
    auto source = defaultCase();
    readDefaults();
    if (!source) state.SkipWithError("the two-pass case failed");
    copyEachIteration(state, source);
}
BENCHMARK(BM_CopyCaseOfTwoPasses)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
