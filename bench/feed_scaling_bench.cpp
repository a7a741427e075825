// The scaling calculation of a case (cDREVFeed::CalcScaling) in each of its five modes on
// a brackish and a seawater feed: raw feed, adjusted feed and concentrate with their
// indices and saturations, the dosing searches to a target index included. Each call
// rebuilds the adjusted feed and the concentrate from the case's raw feed, so the same
// case serves every iteration.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "../testing/drev/test/feed_cases.h"
#include "../testing/drev/test/recording_host.h"
#include "drev/rules/water_chemistry/feed_scaling.h"

namespace {

using namespace drev;
using namespace drev::rules;

constexpr float kTemperature = 25.0F;   // °C
constexpr std::int16_t kRounds = 20;

struct Run {
    std::int32_t mode;
    double pH;       // mode 1: the feed pH; modes 2 and 4: where the search starts
    double target;   // modes 2 and 4
    double tol;
};

void scaling(benchmark::State& state, test::FeedDesign (*feed)(), Run run) {
    static test::RecordingHost host;
    static const bool loaded = (test::loadShippedConfiguration(host), true);
    (void)loaded;
    auto item = test::buildFeedCase(feed());
    cDREVFeed calculator;
    for (auto _ : state) {
        std::int32_t number = 0;
        std::string text;
        calculator.CalcScaling(item, run.mode, kTemperature, run.pH, run.target, 0.5, 0.2, "Na", "Cl", number, text,
                               kRounds, run.tol);
        if (number != 0) {
            state.SkipWithError(("scaling error " + std::to_string(number) + ": " + text).c_str());
            break;
        }
        benchmark::DoNotOptimize(item->Fed_Rejected()->Lsi());
    }
}

// Brackish water: raw pH 7.6, concentrate LSI about 2.3 at 75 % recovery.
void BM_BrackishNoChemicals(benchmark::State& s) { scaling(s, test::brackishFeed, {smNoChemicals, 7.6, 0, 0.02}); }
void BM_BrackishDoseToPH(benchmark::State& s) { scaling(s, test::brackishFeed, {smDoseToPH, 6.8, 0, 0.02}); }
void BM_BrackishDoseToLSI(benchmark::State& s) { scaling(s, test::brackishFeed, {smDoseToLSI, 7.6, 0.5, 0.01}); }
void BM_BrackishSoftening(benchmark::State& s) { scaling(s, test::brackishFeed, {smSoftening, 7.6, 0, 0.02}); }
void BM_BrackishDoseToSDSI(benchmark::State& s) { scaling(s, test::brackishFeed, {smDoseToSDSI, 7.6, 0.3, 0.01}); }
// Seawater: raw pH 8.1 at 45 % recovery.
void BM_SeawaterNoChemicals(benchmark::State& s) { scaling(s, test::seawaterFeed, {smNoChemicals, 8.1, 0, 0.02}); }
void BM_SeawaterDoseToPH(benchmark::State& s) { scaling(s, test::seawaterFeed, {smDoseToPH, 7.0, 0, 0.02}); }
void BM_SeawaterDoseToLSI(benchmark::State& s) { scaling(s, test::seawaterFeed, {smDoseToLSI, 8.1, 0.5, 0.01}); }
void BM_SeawaterSoftening(benchmark::State& s) { scaling(s, test::seawaterFeed, {smSoftening, 8.1, 0, 0.02}); }
void BM_SeawaterDoseToSDSI(benchmark::State& s) { scaling(s, test::seawaterFeed, {smDoseToSDSI, 8.1, 0.0, 0.01}); }

#define DREV_SCALING_BENCHMARK(name) \
    BENCHMARK(name)->Unit(benchmark::kMicrosecond)

DREV_SCALING_BENCHMARK(BM_BrackishNoChemicals);
DREV_SCALING_BENCHMARK(BM_BrackishDoseToPH);
DREV_SCALING_BENCHMARK(BM_BrackishDoseToLSI);
DREV_SCALING_BENCHMARK(BM_BrackishSoftening);
DREV_SCALING_BENCHMARK(BM_BrackishDoseToSDSI);
DREV_SCALING_BENCHMARK(BM_SeawaterNoChemicals);
DREV_SCALING_BENCHMARK(BM_SeawaterDoseToPH);
DREV_SCALING_BENCHMARK(BM_SeawaterDoseToLSI);
DREV_SCALING_BENCHMARK(BM_SeawaterSoftening);
DREV_SCALING_BENCHMARK(BM_SeawaterDoseToSDSI);

}  // namespace

BENCHMARK_MAIN();
