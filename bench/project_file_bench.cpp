// Opening and saving a project file of ten cases, each with two feed waters and two passes
// of three stages (3, 2 and 1 vessels of six elements): the time of File/Open (archive,
// schema, reader, element data, blending) and of File/Save (base document, writer, check,
// archive, replacement of the file); and of their parts that read and write the archive.
// The file is made as a user makes it, on the shipped configuration and data: a new
// project's case from the defaults set to that system, a brackish analysis and a second
// feed water carrying over the first's ions with half the feed each (Feed tab), nine cases added carrying over the
// water data (Add Case), then File/Save.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench_program.h"
#include "drev/base/xml.h"
#include "drev/model/model.h"
#include "drev/storage/deep_copy.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/storage_state.h"
#include "drev/storage/water_lists.h"
#include "drev/storage/zip_file.h"

namespace {

using namespace drev;
using namespace drev::storage;
namespace fs = std::filesystem;

constexpr int kCases = 10;

// The hard brackish well water of the integration tests (about 2000 mg/L) as the analysis
// of the case's first feed water.
void enterBrackishAnalysis(model::cDREVProjItem& item) {
    auto feed = item.WaterFeeds()->Item(1);
    for (const integration::Ion& ion : integration::brackishDesign().analysis)
        feed->Impurities()->Item(feed->fdSoluteIndex(ion.name))->Concentration()->Value(ion.mgL);
}

// A second feed water as the Feed tab adds one that carries over the ions of the first: a
// water of the configuration's components numbered 2, the first's data copied into it, and
// each water half of the case's feed.
void addSecondFeed(model::cDREVProjItem& item) {
    auto feeds = item.WaterFeeds();
    auto first = feeds->Item(1);
    feeds->Stream(nullptr);
    auto added = feeds->Stream();
    LoadWaterComponents(added);
    item.CpWaterData(first, added, false);
    added->FeedNum(2);
    first->Feeding_Fraction(0.5F);
    added->Feeding_Fraction(0.5F);
    feeds->Add(added);
}

// The project file of ten cases in the benchmark's folder, the program's project file.
struct TenCaseFile {
    fs::path folder;
    fs::path file;

    TenCaseFile() {
        folder = bench::startup().folder;
        bench::readDefaults();
        bench::twoPassesOfThreeStages(6);
        const auto project = bench::newProject();
        bench::readDefaults();
        if (!project) throw std::runtime_error("the defaults made no case");
        const auto first = project->Proj_Cases()->Item(1);
        enterBrackishAnalysis(*first);
        addSecondFeed(*first);
        while (project->Proj_Cases()->Count() < kCases) AddCopyOfCase(project, first);
        file = folder / "ten_cases.drev";
        if (!cDREVMain().SaveProject(project, file.string())) throw std::runtime_error("the project was not saved");
        storage::state().ProjectFile = file.string();
    }
};

const TenCaseFile& tenCaseFile() {
    static const TenCaseFile instance;
    return instance;
}

void BM_OpenTenCaseProject(benchmark::State& state) {
    tenCaseFile();
    for (auto _ : state) {
        auto project = cDREVMain().GetProject();
        if (!project || project->Proj_Cases()->Count() != kCases) state.SkipWithError("the project did not open");
        benchmark::DoNotOptimize(project);
    }
}
BENCHMARK(BM_OpenTenCaseProject)->Unit(benchmark::kMillisecond);

void BM_SaveTenCaseProject(benchmark::State& state) {
    const TenCaseFile& files = tenCaseFile();
    auto project = cDREVMain().GetProject();
    if (!project) state.SkipWithError("the project did not open");
    const std::string target = (files.folder / "saved.drev").string();
    for (auto _ : state) {
        if (!cDREVMain().SaveProject(project, target)) state.SkipWithError("the project was not saved");
    }
}
BENCHMARK(BM_SaveTenCaseProject)->Unit(benchmark::kMillisecond);

// The parts of both: the archive read with its document parsed and validated, and the
// archive written with the file replaced (flushed to the disk).
void BM_ReadTenCaseDocument(benchmark::State& state) {
    const TenCaseFile& files = tenCaseFile();
    const ZipFile zip(storage::state().DataFolder);
    for (auto _ : state) {
        xml::Document document;
        zip.LoadProject(document, files.file);
        benchmark::DoNotOptimize(document);
    }
}
BENCHMARK(BM_ReadTenCaseDocument)->Unit(benchmark::kMillisecond);

void BM_WriteTenCaseArchive(benchmark::State& state) {
    const TenCaseFile& files = tenCaseFile();
    const ZipFile zip(storage::state().DataFolder);
    xml::Document document;
    zip.LoadProject(document, files.file);
    const fs::path target = files.folder / "written.drev";
    for (auto _ : state) zip.SaveProject(document, target);
}
BENCHMARK(BM_WriteTenCaseArchive)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
