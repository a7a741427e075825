// File > Open of small project files of many rows that the open refuses: 40,000 copies of
// one concentration row (15 KB packed), 40,000 concentrations of a solute the configuration
// lacks (ten named, the others counted), 20,000 feed waters and 3,000 cases numbered
// alike (the schema bounds passes and stages). Each is read, validated and refused with
// its message; the time grows with the rows, not with their square (the refusal of the
// first took 36 s).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "drev/base/host.h"
#include "drev/base/xml.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/storage_state.h"
#include "drev/storage/zip_file.h"
#include "drev/test/project_rows.h"
#include "drev/test/startup_lists.h"

namespace {

using namespace drev;
using namespace drev::storage;
namespace fs = std::filesystem;

// `count` copies of a row after it, where the schema wants them, each changed by `change`
// with its number (2, 3, …).
void copiesOf(xml::Node row, int count, const std::function<void(xml::Node, int)>& change) {
    for (int n = 2; n <= count + 1; ++n) {
        row = drev::test::CopyRowAfter(row);
        change(row, n);
    }
}

void setField(xml::Node row, const char* field, const std::string& text) { row.firstChildElement(field).setText(text); }

// The folder of the benchmark: the shipped schemas, the base document packed from its
// source, and the configuration of the project file tests.
struct Folder {
    fs::path path;
    RecordingHost host;   // the refusal, as the window would show it

    Folder() {
        const fs::path source(DREV_SOURCE_DIR);
        path = fs::temp_directory_path() / ("drev_refusal_bench_" + std::to_string(::getpid()));
        fs::remove_all(path);
        fs::create_directories(path);
        for (const char* schema : {ZipFile::ProjectSchemaFile, ZipFile::ConfigSchemaFile})
            fs::copy_file(source / "data/schemas" / schema, path / schema);
        ZipFile(path).SaveProject(base(), path / ZipFile::TemplateFile);
        storage::state().DataFolder = path;
        storage::state().Host = &host;
        drev::storage::testing::loadStartupLists(drev::storage::testing::projectConfigFixture());
    }
    ~Folder() {
        storage::state().Host = nullptr;
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }

    static xml::Document base() {
        return xml::Document::parseFile(fs::path(DREV_SOURCE_DIR) / "data/template/DREVfile.xml");
    }

    // The base document changed, as a project file of the folder.
    fs::path project(const std::string& name, const std::function<void(xml::Document&)>& change) const {
        xml::Document document = base();
        change(document);
        const fs::path file = path / name;
        ZipFile(path).SaveProject(document, file);
        return file;
    }
};

Folder& folder() {
    static Folder instance;
    return instance;
}

// Opens the file as File > Open does, each iteration; the open must refuse it with a
// message that holds `told`.
void refuse(benchmark::State& state, const fs::path& file, const std::string& told) {
    storage::state().ProjectFile = file.string();
    for (auto _ : state) {
        folder().host.messages.clear();
        auto project = cDREVMain().GetProject();
        const auto& messages = folder().host.messages;
        if (project || messages.size() != 1 || messages[0].find(told) == std::string::npos) {
            state.SkipWithError(("the file was not refused for " + told).c_str());
            break;
        }
    }
}

void concentrations(xml::Document& document, int count, const std::function<void(xml::Node, int)>& change) {
    xml::Node feed = document.selectSingleNode("//tblDREVCaseFeed");
    xml::Node first = feed.appendElement("tblDREVCaseFeedConc");
    first.appendTextElement("Solute_ID", "1");
    first.appendTextElement("Concentration", "140");
    copiesOf(first, count - 1, change);
}

void BM_RefuseDuplicateConcentrations(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    refuse(state, folder().project("duplicates.drev", [&](xml::Document& d) {
        concentrations(d, count, [](xml::Node, int) {});
    }), "each solute of a feed water has one concentration");
}
BENCHMARK(BM_RefuseDuplicateConcentrations)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

void BM_RefuseUnknownSolutes(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    refuse(state, folder().project("unknown solutes.drev", [&](xml::Document& d) {
        concentrations(d, count, [](xml::Node row, int) { setField(row, "Solute_ID", "99"); });
    }), "more values that DREV cannot hold");
}
BENCHMARK(BM_RefuseUnknownSolutes)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

void BM_RefuseFeedWatersNumberedAlike(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    refuse(state, folder().project("feed waters.drev", [&](xml::Document& d) {
        copiesOf(d.selectSingleNode("//tblDREVCaseFeed"), count - 1, [](xml::Node, int) {});
    }), "each feed water of a case has a number of its own");
}
BENCHMARK(BM_RefuseFeedWatersNumberedAlike)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_RefuseCasesNumberedAlike(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    refuse(state, folder().project("cases.drev", [&](xml::Document& d) {
        xml::Node item = d.selectSingleNode("//tblDREVCases");
        item.firstChildElement("tblDREVSysPasses").remove();
        copiesOf(item, count - 1, [](xml::Node, int) {});
    }), "each case of a project has a number of its own");
}
BENCHMARK(BM_RefuseCasesNumberedAlike)->Arg(1500)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
