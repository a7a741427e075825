// The calculate command on a two-pass plant of three stages (the well water of the report
// sample through 4:2 vessels of six BW8-4000LE at 75 %, its permeate dosed with caustic to
// pH 8.3 and through four vessels of six BW8-4000XLE at 85 %): the whole command, and its
// phases alone — the feed preparation, the runtime bridge with the engine (with the case
// into the engine's units, the flow network and the stream numbers), the post-run
// chemistry and warnings, and the two reports; and Results' look for the case's reports on
// the disk (each read and proven the case's by its content).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "drev/rules/settings/program_state.h"
#include "drev/rules/settings/settings.h"
#include "drev/rules/settings/prompts.h"
#include "drev/rules/run/calculation_run.h"
#include "drev/report/report.h"
#include "drev/storage/units.h"
#include "integration/integration_support.h"

namespace {

using namespace drev;
using namespace drev::model;
using namespace drev::integration;

// Answers every question with its safe answer; the plant asks none.
class SilentPrompts : public rules::Prompts {
public:
    using rules::Prompts::message;
    rules::MsgResult message(const rules::MessageRequest& request) override {
        return request.buttons == rules::MsgButtons::YesNo ? rules::MsgResult::No : rules::MsgResult::OK;
    }
    std::optional<std::string> input(const std::string&, const std::string&, const std::string&) override { return {}; }
    std::optional<std::string> openFile(const rules::FileDialogRequest&) override { return {}; }
    std::optional<std::string> saveFile(const rules::FileDialogRequest&) override { return {}; }
    std::optional<std::string> chooseFolder(const std::string&, const std::string&) override { return {}; }
};

// The program after start-up, its reports going to a folder in memory where there is one
// (so that the disk's flushing of replaced files does not enter the times).
struct Program {
    Program() {
        const std::filesystem::path memory = "/dev/shm";
        const std::filesystem::path base =
            std::filesystem::is_directory(memory) ? memory : std::filesystem::temp_directory_path();
        folder = base / ("drev_calculate_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "settings");
        // The user's project folder and English reports, from settings of the benchmark's own.
        rules::UseSettingsFolder(folder / "settings");
        rules::SetRegistryValue(rules::kMainSection, "ProjectFileDirectory", folder.string());
        rules::SetRegistryValue(rules::kMainSection, "Language", "EN");
        // Start-up's steps: the program and its log in that folder with the shipped data,
        // the configuration and the components; the project folder; the settings.
        rules::main_window::StartupOptions programFiles;
        programFiles.programFolder = programFiles.logFolder = folder;
        programFiles.dataFolder = dataFolder();
        startUp(host, nullptr, programFiles);
        rules::state().ProjectDir = rules::FindProjectFileDirectory();
        rules::LoadSettings();
        rules::state().Prompts = &prompts;
    }
    ~Program() {
        rules::UseSettingsFolder({});
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        rules::state().Prompts = nullptr;
    }
    RecordingHost host;
    SilentPrompts prompts;
    std::filesystem::path folder;
};

Program& program() {
    static Program instance;
    return instance;
}

// The plant in m3/h and bar, not yet calculated.
std::shared_ptr<cDREVProject> twoPassPlant() {
    program();
    CaseDesign design = brackishDesign(storage::usM3hBar);
    design.name = "Two-pass plant";
    design.analysis = {{"Ca", 140}, {"Mg", 45},  {"Na", 490}, {"K", 9},    {"HCO3", 280}, {"SO4", 340},
                       {"Cl", 700}, {"NO3", 14}, {"F", 0.6},  {"SiO2", 22}, {"H3BO3", 5.5}};
    design.product = "BW8-4000LE";
    auto project = buildProject(design);
    auto item = project->Proj_Cases()->Item(1);
    item->Balance_Chem()->Descs()->Add("Na");
    item->Balance_Chem()->Descs()->Add("Cl");
    addPass(*project, design,
            PassLayout{.product = "BW8-4000XLE", .stages = {{4, 6}}, .recovery = 0.85, .sideFeedPH = 8.3});
    return project;
}

rules::CalculationRequest requestFor(const std::shared_ptr<cDREVProject>& project) {
    rules::CalculationRequest request;
    request.project = project;
    request.caseNumber = 1;
    return request;
}

const rules::BalanceIons kIons{"Na", "Cl"};

void BM_CalculateCommand(benchmark::State& state) {
    auto project = twoPassPlant();
    for (auto _ : state)
        if (!rules::CalculateCase(requestFor(project))) state.SkipWithError("the calculation failed");
}

void BM_FeedPreparation(benchmark::State& state) {
    auto project = twoPassPlant();
    bool boronRemoved = false;
    for (auto _ : state) rules::PrepareCalculationFeed(project, 1, 0, kIons, boronRemoved);
}

void BM_BridgeAndEngine(benchmark::State& state) {
    auto project = twoPassPlant();
    auto item = project->Proj_Cases()->Item(1);
    bool boronRemoved = false;
    rules::PrepareCalculationFeed(project, 1, 0, kIons, boronRemoved);
    for (auto _ : state) {
        xml::Document results;
        rules::CalculateSystem(item, results);
        state.PauseTiming();
        storage::ConvertProjectToUserUnits(project, 1, false);
        state.ResumeTiming();
    }
}

void BM_PostRun(benchmark::State& state) {
    auto project = twoPassPlant();
    auto item = project->Proj_Cases()->Item(1);
    bool boronRemoved = false;
    rules::PrepareCalculationFeed(project, 1, 0, kIons, boronRemoved);
    xml::Document results;
    rules::CalculateSystem(item, results);
    for (auto _ : state) {
        rules::CompleteCalculatedCase(project, 1, kIons);
        state.PauseTiming();
        storage::ConvertProjectToCalcUnits(item);   // as the engine leaves the case
        state.ResumeTiming();
    }
}

void BM_Reports(benchmark::State& state) {
    auto project = twoPassPlant();
    if (!rules::CalculateCase(requestFor(project))) state.SkipWithError("the calculation failed");
    for (auto _ : state) rules::WriteCaseReports(project, 1);
}

void BM_CaseReportsFound(benchmark::State& state) {
    auto project = twoPassPlant();
    if (!rules::CalculateCase(requestFor(project))) state.SkipWithError("the calculation failed");
    for (auto _ : state)
        if (rules::FindCaseReports(project, 1).state != rules::CaseReportsState::Current)
            state.SkipWithError("the case's reports were not found");
}

}  // namespace

BENCHMARK(BM_CalculateCommand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FeedPreparation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BridgeAndEngine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PostRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reports)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaseReportsFound)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
