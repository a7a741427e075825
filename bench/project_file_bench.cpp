// Opening and saving a project file of ten cases, each with two feeds of 22 solutes and
// two passes of three stages with six elements per vessel: the time of File/Open (archive,
// schema, reader, element data, blending) and of File/Save (base document, writer, check,
// archive, replacement of the file); and of their parts that read and write the archive.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "drev/base/xml.h"
#include "drev/model/model.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/globals.h"
#include "drev/storage/storage_state.h"
#include "drev/storage/units.h"
#include "drev/storage/zip_file.h"
#include "drev/test/startup_lists.h"

namespace {

using namespace drev;
using namespace drev::storage;
namespace fs = std::filesystem;

constexpr int kCases = 10;

void setField(xml::Node element, const char* name, const std::string& text) { element.firstChildElement(name).setText(text); }

// The folder of the benchmark: the shipped schemas, the base document packed from its
// source, and a project file of ten cases built from the base document.
struct Setup {
    fs::path folder;
    fs::path projectFile;

    Setup() {
        const fs::path source(DREV_SOURCE_DIR);
        folder = fs::temp_directory_path() / ("drev_project_bench_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const char* schema : {ZipFile::ProjectSchemaFile, ZipFile::ConfigSchemaFile})
            fs::copy_file(source / "data/schemas" / schema, folder / schema);
        const xml::Document base = xml::Document::parseFile(source / "data/template/DREVfile.xml");
        const ZipFile zip(folder);
        zip.SaveProject(base, folder / ZipFile::TemplateFile);

        storage::state().DataFolder = folder;
        storage::testing::loadStartupLists(storage::testing::projectConfigFixture());

        // Ten cases from the base document's case: two feeds, two passes of three stages.
        xml::Document document = xml::Document::parseFile(source / "data/template/DREVfile.xml");
        xml::Node project = document.selectSingleNode("/dataroot/tblDREVProject");
        xml::Node pattern = document.selectSingleNode("//tblDREVCases");
        xml::Node feed = pattern.firstChildElement("tblDREVCaseFeed");
        setField(feed, "Fraction", "0.5");
        const double concentrations[22] = {80.5, 24.1, 150, 3.2, 0, 0.05, 0.9, 0.01, 0, 210.3, 96,  0.4,
                                           12,   0,    0.2, 0,   244, 0.5, 12.5, 0.3, 10.2, 0};
        for (int id = 1; id <= 22; ++id) {
            xml::Node conc = feed.appendElement("tblDREVCaseFeedConc");
            conc.appendTextElement("Solute_ID", std::to_string(id));
            conc.appendTextElement("Concentration", std::to_string(concentrations[id - 1]));
        }
        xml::Node secondFeed = feed.cloneDeep();
        setField(secondFeed, "Water_ID", "2");
        xml::Node pass = pattern.firstChildElement("tblDREVSysPasses");
        pattern.appendChild(secondFeed);
        pattern.appendChild(pass);
        xml::Node stage = pass.firstChildElement("tblDREVSysStages");
        setField(stage, "Ele_ProdName", "BW8-400");
        for (int s = 2; s <= 3; ++s) {
            xml::Node next = stage.cloneDeep();
            setField(next, "Stage_Num", std::to_string(s));
            pass.appendChild(next);
        }
        xml::Node secondPass = pass.cloneDeep();
        setField(secondPass, "Pass_Num", "2");
        setField(secondPass, "Pass_ID", "2");
        pattern.appendChild(secondPass);
        for (int c = 2; c <= kCases; ++c) {
            xml::Node item = pattern.cloneDeep();
            setField(item, "Case_Num", std::to_string(c));
            project.appendChild(item);
        }
        setField(project, "Num_Cases", std::to_string(kCases));
        projectFile = folder / "ten_cases.drev";
        zip.SaveProject(document, projectFile);
        storage::state().ProjectFile = projectFile.string();
    }

    ~Setup() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

Setup& setup() {
    static Setup instance;
    return instance;
}

void BM_OpenTenCaseProject(benchmark::State& state) {
    setup();
    for (auto _ : state) {
        auto project = cDREVMain().GetProject();
        if (!project || project->Proj_Cases()->Count() != kCases) state.SkipWithError("the project did not open");
        benchmark::DoNotOptimize(project);
    }
}
BENCHMARK(BM_OpenTenCaseProject)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_SaveTenCaseProject(benchmark::State& state) {
    const Setup& files = setup();
    auto project = cDREVMain().GetProject();
    const std::string target = (files.folder / "saved.drev").string();
    for (auto _ : state) {
        if (!cDREVMain().SaveProject(project, target)) state.SkipWithError("the project was not saved");
    }
}
BENCHMARK(BM_SaveTenCaseProject)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The parts of both: the archive read with its document parsed and validated, and the
// archive written with the file replaced (flushed to the disk).
void BM_ReadTenCaseDocument(benchmark::State& state) {
    const Setup& files = setup();
    const ZipFile zip(files.folder);
    for (auto _ : state) {
        xml::Document document;
        zip.LoadProject(document, files.projectFile);
        benchmark::DoNotOptimize(document);
    }
}
BENCHMARK(BM_ReadTenCaseDocument)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_WriteTenCaseArchive(benchmark::State& state) {
    const Setup& files = setup();
    const ZipFile zip(files.folder);
    xml::Document document;
    zip.LoadProject(document, files.projectFile);
    const fs::path target = files.folder / "written.drev";
    for (auto _ : state) zip.SaveProject(document, target);
}
BENCHMARK(BM_WriteTenCaseArchive)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
