// The report of a calculated two-pass plant of three stages (runtime's brackish two-pass
// plant): the result document alone, each English stylesheet alone, and the whole
// production of both reports (GenResults and both transforms, files written), beside the
// engine's own run on the same plant.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "drev/engine/xml_engine.h"
#include "drev/model/model.h"
#include "drev/report/report.h"
#include "drev/runtime/stream_map.h"
#include "drev/runtime/sys_calc.h"
#include "drev/runtime/system_document.h"
#include "drev/test/runtime_test_systems.h"

namespace {

using namespace drev;
using namespace drev::model;
using namespace drev::runtime::testing;

// The plant calculated once, in a project of one case entered by ion, its flows in gpm.
std::shared_ptr<cDREVProject> calculatedProject() {
    static const std::shared_ptr<cDREVProject> project = [] {
        engine::registerClasses();
        auto system = buildSystem(brackishTwoPasses());
        xml::Document results;
        runtime::DREVSysCalc().RunSysCalc(system, results);
        auto item = std::make_shared<cDREVProjItem>();
        item->EnterIons(true);
        item->System(system);
        item->WaterFed(system->feed_stream());
        item->Balance_Chem()->Descs()->Add("Na");
        item->Balance_Chem()->Descs()->Add("Cl");
        for (const auto& pass : *system->Passes()) pass->permeate_stream()->Flow()->Unit_Index(1);
        auto p = std::make_shared<cDREVProject>();
        p->Proj_Name("Brackish two-pass");
        p->Proj_Cases()->Add(item);
        return p;
    }();
    return project;
}

// The reports go to a folder in memory where there is one, so that the disk's flushing
// of replaced files does not enter the times.
std::filesystem::path scratchFolder() {
    const std::filesystem::path memory = "/dev/shm";
    const std::filesystem::path base =
        std::filesystem::is_directory(memory) ? memory : std::filesystem::temp_directory_path();
    const std::filesystem::path folder = base / ("drev_report_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

void BM_GenResultsTwoPasses(benchmark::State& state) {
    auto project = calculatedProject();
    const report::Report report(DREV_DATA_DIR);
    for (auto _ : state) {
        xml::Document document;
        report.GenResults(project, 1, "DREV v2.0", document);
        benchmark::DoNotOptimize(document.root());
    }
}

void transformOnly(benchmark::State& state, const char* styleSheet) {
    const report::Report report(DREV_DATA_DIR);
    xml::Document document;
    report.GenResults(calculatedProject(), 1, "DREV v2.0", document);
    const std::filesystem::path file = scratchFolder() / "report.html";
    for (auto _ : state) report.CreateReport(document, file, "DREV v2.0", styleSheet);
    std::filesystem::remove_all(file.parent_path());
}

void BM_DetailedReportTwoPasses(benchmark::State& state) { transformOnly(state, "DREVDetailedEN.xslt"); }
void BM_OverviewReportTwoPasses(benchmark::State& state) { transformOnly(state, "DREVOverviewEN.xslt"); }

// What the calculation run does after the engine: one result document, two reports.
void BM_BothReportsTwoPasses(benchmark::State& state) {
    auto project = calculatedProject();
    const report::Report report(DREV_DATA_DIR);
    const std::filesystem::path folder = scratchFolder();
    for (auto _ : state) {
        xml::Document document;
        report.GenResults(project, 1, "DREV v2.0", document);
        report.CreateReport(document, folder / "case01.html", "DREV v2.0", "DREVDetailedEN.xslt");
        report.CreateReport(document, folder / "case01Overview.html", "DREV v2.0", "DREVOverviewEN.xslt");
    }
    std::filesystem::remove_all(folder);
}

// The engine alone on the same plant, for comparison.
void BM_EngineTwoPasses(benchmark::State& state) {
    auto system = buildSystem(brackishTwoPasses());
    xml::Document sysDoc;
    runtime::StreamMap map;
    runtime::BuildSystemXml(*system, sysDoc, map);
    engine::XMLEngine engine;
    for (auto _ : state) {
        xml::Document result = engine.RunSystem(sysDoc);
        benchmark::DoNotOptimize(result.root());
    }
}

BENCHMARK(BM_GenResultsTwoPasses)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DetailedReportTwoPasses)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OverviewReportTwoPasses)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BothReportsTwoPasses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineTwoPasses)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
