// The brackish sample project on the shipped data: building its case in the data model
// from the configuration (twelve elements, each filled from the element, membrane and
// B-value tables), filling one element, the look-up lists that start-up caches, and
// opening a project file that holds 754 copies of the sample's case (time per case, and
// the heap the opened project holds per case). Each open is a first open: the memory of
// the one before is given back to the system, so the open touches new memory as the
// program's does (in a virtual machine a page touched for the first time can cost tens of
// microseconds, which a heap reused from the open before hides).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "drev/storage/drev_main.h"
#include "drev/storage/element_assignment.h"
#include "drev/storage/globals.h"
#include "drev/storage/storage_state.h"
#include "drev/storage/zip_file.h"
#include "integration/integration_support.h"

namespace {

using namespace drev;
using namespace drev::integration;
namespace fs = std::filesystem;

constexpr int kCopiesOfTheCase = 754;

// The program after start-up on the shipped configuration archive.
RecordingHost& program() {
    static RecordingHost host;
    static const bool started = (startUp(host), true);
    (void)started;
    return host;
}

std::shared_ptr<cDREVProject> buildSample() { return brackishOnePassSample([](const CaseDesign& d) { return buildProject(d); }); }

int elementCount(cDREVProject& project) {
    int count = 0;
    for (const auto& pass : *systemOf(project)->Passes())
        for (const auto& stage : *pass->Stages()) count += stage->PressureVessels()->PV()->Elements()->Count();
    return count;
}

void BM_BuildBrackishSampleCase(benchmark::State& state) {
    program();
    int elements = 0;
    for (auto _ : state) {
        auto project = buildSample();
        elements = elementCount(*project);
        benchmark::DoNotOptimize(project);
    }
    // The time of one element's share of the build.
    state.counters["per element"] =
        benchmark::Counter(static_cast<double>(elements) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BuildBrackishSampleCase)->Unit(benchmark::kMillisecond);

void BM_AssignElementData(benchmark::State& state) {
    program();
    for (auto _ : state) {
        auto element = std::make_shared<cElement>();
        element->ProdName("BW8-4000");
        AssignElementData(element);
        benchmark::DoNotOptimize(element);
    }
}
BENCHMARK(BM_AssignElementData)->Unit(benchmark::kMicrosecond);

void BM_LoadLookupLists(benchmark::State& state) {
    program();
    for (auto _ : state) LoadLookupLists(*storage::state().CfgDoc);
}
BENCHMARK(BM_LoadLookupLists)->Unit(benchmark::kMillisecond);

// The sample project file with its case copied: `copies` cases in all.
struct ManyCases {
    fs::path folder;
    fs::path file;

    ManyCases() {
        program();
        folder = fs::temp_directory_path() / ("drev_sample_bench_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        const ZipFile zip(storage::state().DataFolder);
        xml::Document document;
        zip.LoadProject(document, fs::path(DREV_SOURCE_DIR) / "data/samples/brackish_one_pass.drev");
        xml::Node project = document.selectSingleNode("/dataroot/tblDREVProject");
        const xml::Node first = project.firstChildElement("tblDREVCases");
        for (int c = 2; c <= kCopiesOfTheCase; ++c) {
            xml::Node copy = first.cloneDeep();
            copy.firstChildElement("Case_Num").setText(std::to_string(c));
            project.appendChild(copy);
        }
        project.firstChildElement("Num_Cases").setText(std::to_string(kCopiesOfTheCase));
        file = folder / "cases.drev";
        zip.SaveProject(document, file);
    }
    ~ManyCases() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

// Bytes of the heap in use.
double heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

void BM_OpenProjectOf754SampleCases(benchmark::State& state) {
    static const ManyCases files;
    storage::state().ProjectFile = files.file.string();
    double held = 0;
    for (auto _ : state) {
        state.PauseTiming();
        storage::state().ProjDoc.reset();
        const double before = heapInUse();
        state.ResumeTiming();
        auto project = cDREVMain().GetProject();
        state.PauseTiming();
        if (!project || project->Proj_Cases()->Count() != kCopiesOfTheCase)
            state.SkipWithError("the project did not open");
        held = heapInUse() - before;   // the project and what is left of its document
        project.reset();
        storage::state().ProjDoc.reset();
        malloc_trim(0);
        state.ResumeTiming();
    }
    state.counters["per case"] =
        benchmark::Counter(static_cast<double>(kCopiesOfTheCase) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["bytes held per case"] = held / kCopiesOfTheCase;
}
BENCHMARK(BM_OpenProjectOf754SampleCases)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
