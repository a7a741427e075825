// The program from the start of its process to its main window showing a project:
// `drev --screenshot HOME/main_window.bmp PROJECT.drev` on the offscreen platform, with
// settings of a known user (so that no first-run window waits), timed until the process
// has ended. The picture is an uncompressed bitmap, so that the compression of a picture
// the program is asked for (≈ 10 ms as PNG) is not timed as start-up.
// Wall-clock time, and the process's peak resident memory. The projects: the brackish
// sample, and a small file of 754 copies of its case (bench/fixtures/cases_754.drev, 30 KB),
// whose cost per case is the program's own: every case read into the data model, in memory
// that the process touches for the first time.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A home of the benchmark's own: settings with a user and a company, a data folder for
// the log, a runtime folder.
fs::path benchmarkHome() {
    // Removed when the benchmark ends.
    struct Home {
        fs::path path;
        ~Home() {
            std::error_code error;
            fs::remove_all(path, error);
        }
    };
    static const Home home{[] {
        const fs::path folder = fs::temp_directory_path() / ("drev-startup-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder / "config" / "Marsk");
        fs::create_directories(folder / "data");
        fs::create_directories(folder / "runtime");
        fs::permissions(folder / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        std::ofstream(folder / "config" / "Marsk" / "DREV.ini")
            << "[Main]\nUser%20Name=Ana Ruiz\nCompany%20Name=Marsk Water Engineering\nProjectFileDirectory="
            << folder.string() << "\n";
        return folder;
    }()};
    return home.path;
}

// The program's error output of its last run, which a run that fails shows.
fs::path errorOutput() { return benchmarkHome() / "errors.txt"; }

// Runs the program once; its exit status, and its peak resident memory in `peakBytes`.
int runProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
               double* peakBytes = nullptr) {
    std::vector<char*> argv, envp;
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string errors = errorOutput().string();
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) < 0) return -1;
    if (peakBytes) *peakBytes = static_cast<double>(usage.ru_maxrss) * 1024.0;   // ru_maxrss is in KiB
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The environment of a run: the benchmark's own home, the offscreen platform.
std::vector<std::string> programEnvironment() {
    const fs::path home = benchmarkHome();
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("XDG_", 0) != 0 && entry.rfind("QT_QPA_PLATFORM=", 0) != 0) environment.push_back(entry);
    }
    environment.push_back("QT_QPA_PLATFORM=offscreen");
    environment.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
    environment.push_back("XDG_DATA_HOME=" + (home / "data").string());
    environment.push_back("XDG_RUNTIME_DIR=" + (home / "runtime").string());
    return environment;
}

// The program started with the project until it has ended; the peak memory of its last run.
// The program waits up to five minutes for the project to open (instead of its 60 s), so
// that a start-up slowed by a busy machine (the sanitized build of the check of a change,
// beside other tests) is timed rather than cut short; a run that fails shows the program's
// error output.
void startUpTo(benchmark::State& state, const std::string& project) {
    const std::vector<std::string> environment = programEnvironment();
    const std::string picture = (benchmarkHome() / "main_window.bmp").string();
    const std::vector<std::string> arguments = {DREV_PROGRAM, "--screenshot", picture, "--screenshot-limit", "300",
                                                project};
    double peak = 0;
    for (auto _ : state) {
        if (runProgram(arguments, environment, &peak) != 0) {
            std::cerr << std::ifstream(errorOutput()).rdbuf();
            state.SkipWithError("the program did not end normally (its error output is above)");
            break;
        }
    }
    state.counters["peak memory"] = benchmark::Counter(peak, benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
}

void BM_StartUpToTheSampleProject(benchmark::State& state) {
    startUpTo(state, std::string(DREV_SOURCE_DIR) + "/data/samples/brackish_one_pass.drev");
}
BENCHMARK(BM_StartUpToTheSampleProject)->Unit(benchmark::kMillisecond)->UseRealTime();

// The cost of a case is this time and memory less the sample's, over 753 cases.
void BM_StartUpToAProjectOf754Cases(benchmark::State& state) {
    startUpTo(state, std::string(DREV_SOURCE_DIR) + "/bench/fixtures/cases_754.drev");
}
BENCHMARK(BM_StartUpToAProjectOf754Cases)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
