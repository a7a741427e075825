// A new project of ten cases built from the defaults (the default data read again before
// every case, as the program does), and deep copies of a case: the default case, and a
// case of two passes of three stages with seven elements per vessel. On the shipped
// configuration archive and default data of the build's data folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "drev/base/host.h"
#include "drev/rules/defaults/case_defaults.h"
#include "drev/rules/settings/program_state.h"
#include "drev/rules/settings/settings.h"
#include "drev/rules/settings/prompts.h"
#include "drev/model/model.h"
#include "drev/storage/deep_copy.h"
#include "drev/storage/default_data.h"
#include "integration/integration_support.h"

namespace {

using namespace drev;

constexpr int kCases = 10;

// Answers every message with its first button; a benchmark shows nothing.
class SilentPrompts : public rules::Prompts {
public:
    rules::MsgResult message(const rules::MessageRequest&) override { return rules::MsgResult::OK; }
    std::optional<std::string> input(const std::string&, const std::string&, const std::string&) override { return {}; }
    std::optional<std::string> openFile(const rules::FileDialogRequest&) override { return {}; }
    std::optional<std::string> saveFile(const rules::FileDialogRequest&) override { return {}; }
    std::optional<std::string> chooseFolder(const std::string&, const std::string&) override { return {}; }
};

class SilentHost : public UserHost {
public:
    bool askYesNo(const std::string&) override { return false; }
    void notify(const std::string&) override {}
};

std::filesystem::path defaultDataFile() { return std::filesystem::path(DREV_DATA_DIR) / "Drev.bin"; }

std::chrono::year_month_day today() {
    return std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
}

// Start-up on the shipped data through its steps: the program's files, the configuration
// document, the look-up lists and the components, the legacy defaults and the settings of a
// user (kept in a folder of the benchmark's own, removed at its end).
struct Startup {
    SilentPrompts prompts;
    SilentHost host;
    std::filesystem::path folder;

    Startup() {
        folder = std::filesystem::temp_directory_path() / ("drev_case_defaults_bench_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        rules::UseSettingsFolder(folder);
        rules::SetRegistryValue(rules::kMainSection, "User Name", "Benchmark");
        rules::SetRegistryValue(rules::kMainSection, "UnitIndex", "1");
        rules::SetRegistryValue(rules::kMainSection, "BalanceChem", "1");
        integration::startUp(host, nullptr, test::shippedProgramFiles(folder));
        rules::state().Defaults = storage::InitProgramData(defaultDataFile(), today());
        rules::LoadSettings();
        rules::CheckSettingsAgainstConfiguration();
        rules::state().Prompts = &prompts;
    }
    ~Startup() {
        rules::UseSettingsFolder({});
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

Startup& startup() {
    static Startup state;
    return state;
}

// A project of one case from the defaults as they stand.
std::shared_ptr<model::cDREVProjItem> defaultCase() {
    auto project = std::make_shared<model::cDREVProject>();
    if (!rules::InitProjectFromDefaults(project, true, true)) return nullptr;
    return project->Proj_Cases()->Item(1);
}

void BM_NewProjectOfTenCases(benchmark::State& state) {
    startup();
    for (auto _ : state) {
        auto project = std::make_shared<model::cDREVProject>();
        for (int c = 0; c < kCases; ++c) {
            rules::state().Defaults = storage::InitProgramData(defaultDataFile(), today());
            if (!rules::InitProjectFromDefaults(project, true, c == 0)) state.SkipWithError("a default case failed");
        }
        benchmark::DoNotOptimize(project->Proj_Cases()->Count());
    }
}
BENCHMARK(BM_NewProjectOfTenCases)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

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
    rules::state().Defaults = storage::InitProgramData(defaultDataFile(), today());
    auto source = defaultCase();
    if (!source) state.SkipWithError("the default case failed");
    copyEachIteration(state, source);
}
BENCHMARK(BM_CopyDefaultCase)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_CopyCaseOfTwoPasses(benchmark::State& state) {
    startup();
    auto& d = rules::state().Defaults;
    d = storage::InitProgramData(defaultDataFile(), today());
    d.DefNumPasses = 2;
    for (int p = 1; p <= 2; ++p) {
        d.DefNumStages[p] = 3;
        for (int s = 1; s <= 3; ++s) {
            d.DefNumPVs[s][p] = 4 - s;
            d.DefNumElements[s][p] = 7;
        }
    }
    auto source = defaultCase();
    d = storage::InitProgramData(defaultDataFile(), today());
    if (!source) state.SkipWithError("the two-pass case failed");
    copyEachIteration(state, source);
}
BENCHMARK(BM_CopyCaseOfTwoPasses)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
