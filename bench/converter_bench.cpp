// LegacyImport's conversion of a whole database from the command line (BatchConvert): the
// database read by its reader, each project converted, opened as DREV opens it and written
// as a project file into a folder that fills up as the conversion goes. Each project holds
// one case of one feed water and one pass of one stage, as the databases of the previous
// version hold most of theirs.
//
// The cost grows with the projects, not with their square: BM_ConvertDatabaseCurve gives the
// curve (projects, seconds) over 400, 1,000 and 3,000 projects for scripts/bench, where 3,000
// take at most ten times as long as 400 (they took 14 to 20 times as long while the output
// folder was listed for every project and each project's rows were found by scanning whole
// tables). The check of a change converts 40 projects (BM_ConvertDatabase) and leaves the
// curve out.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "drev/converter/legacy_conversion.h"
#include "drev/converter/proj_convert.h"
#include "drev/rules/settings/settings.h"
#include "drev/test/legacy_project_database.h"

namespace {

namespace fs = std::filesystem;

// The benchmark's folder: the settings of a user who set nothing (so that the settings of
// whoever runs it name no other configuration), the databases and the output folders. It
// lies in memory where the system has a memory file system (/dev/shm): what is timed is the
// converter's work, not the flush of each file to a disk that other programs share, nor a
// file system's search for room for a new file, which on one without a journal grows with
// the files removed in the minutes before (by the benchmark's own earlier runs too).
fs::path benchmarkRoot() {
    std::error_code error;
    if (fs::is_directory("/dev/shm", error) && ::access("/dev/shm", W_OK) == 0) return "/dev/shm";
    return fs::temp_directory_path();
}

struct Folder {
    fs::path path;

    Folder() {
        path = benchmarkRoot() / ("drev_converter_bench_" + std::to_string(::getpid()));
        fs::remove_all(path);
        fs::create_directories(path / "settings");
        drev::rules::UseSettingsFolder(path / "settings");
    }
    ~Folder() {
        drev::rules::UseSettingsFolder({});
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }

    // A database of `count` projects named "Plant 0001" …, written once per count.
    fs::path database(int count) {
        const fs::path file = path / ("projects " + std::to_string(count) + ".mdb");
        if (!fs::exists(file)) {
            std::vector<std::string> names;
            for (int k = 1; k <= count; ++k) {
                std::string number = std::to_string(k);
                names.push_back("Plant " + std::string(number.size() < 4 ? 4 - number.size() : 0, '0') + number);
            }
            drev::test::writeProjectDatabase(file, names);
        }
        return file;
    }

    // A new, empty output folder, as a user makes one for a conversion; the folders are
    // removed at the end.
    fs::path emptyOutput() {
        const fs::path out = path / ("out " + std::to_string(++outputs));
        fs::create_directories(out);
        return out;
    }

private:
    int outputs = 0;
};

Folder& folder() {
    static Folder instance;
    return instance;
}

const drev::converter::ProjectFileWriter& writer() {
    static const drev::converter::ProjectFileWriter instance{DREV_DATA_DIR};
    return instance;
}

// Converts the database of state.range(0) projects into an empty folder, each iteration;
// every project must be created whole.
void convert(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    const fs::path database = folder().database(count);
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path out = folder().emptyOutput();
        std::ostringstream messages;
        state.ResumeTiming();
        const int status = drev::converter::BatchConvert(database.string(), out.string(), writer(), messages);
        if (status != 0) {
            state.SkipWithError(("the conversion ended with status " + std::to_string(status) + ": " +
                                 messages.str().substr(0, 400))
                                    .c_str());
            break;
        }
    }
    state.counters["projects"] = count;
}

void BM_ConvertDatabase(benchmark::State& state) { convert(state); }
BENCHMARK(BM_ConvertDatabase)->ArgName("projects")->Arg(40)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConvertDatabaseCurve(benchmark::State& state) { convert(state); }
BENCHMARK(BM_ConvertDatabaseCurve)
    ->ArgName("projects")
    ->Arg(400)
    ->Arg(1000)
    ->Arg(3000)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
