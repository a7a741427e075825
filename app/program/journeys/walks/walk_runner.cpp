// Walks run from the test's process (walk.h): each in a fresh program start with a home of
// its own, set up from the seed; what the walk did and found comes back through files in
// that home. Shrinking replays candidate action lists the same way.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "journey_steps.h"
#include "walk.h"
#include "walker.h"

namespace drev::program::journeys::walk {

namespace {

// An action's fields as one line: each written as a C string ("\t", "\n", "\\" escaped).
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') out += "\\\\";
        else if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

std::string unescaped(const std::string& text) {
    std::string out;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] != '\\' || k + 1 == text.size()) {
            out += text[k];
            continue;
        }
        const char next = text[++k];
        out += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return out;
}

std::vector<std::string> linesOf(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string tailOf(const fs::path& file, std::size_t lines) {
    const std::vector<std::string> all = linesOf(file);
    std::string text;
    for (std::size_t k = all.size() > lines ? all.size() - lines : 0; k < all.size(); ++k) text += all[k] + "\n";
    return text;
}

// What a seed sets up before the program starts: the user's region, the engineer's unit
// set and the project on the command line (none: a new project), a sample in the projects
// folder or, copied there, in a folder of it, named by its whole path or, from the user's
// home as the shell's folder, by a relative name or through a link to the projects folder
// (the settings' project folder stays the projects folder; the project's runs write
// beside its file).
struct Setup {
    enum class Naming { WholePath, Relative, ThroughLink };
    std::string locale;
    int unitSet = 1;
    std::string project;   // relative to the projects folder
    Naming naming = Naming::WholePath;
};

// The link in the user's home to the projects folder, through which a project on the
// command line may be named.
constexpr const char* kProjectsLink = "Plants";

// The folder of the projects folder that a project on the command line may lie in.
constexpr const char* kStartFolder = "Plant A";

const char* const kSamples[] = {"brackish_one_pass.drev", "two_pass_blending.drev", "seawater.drev",
                                "nanofiltration.drev"};

Setup setupOf(std::uint64_t seed) {
    detail::Random random(seed ^ 0x5EEDull);
    Setup setup;
    setup.locale = random.percent(75) ? "en_US.UTF-8" : "de_DE.UTF-8";
    setup.unitSet = random.percent(60) ? 1 : 1 + random.below(4);
    const int start = random.below(10);
    setup.project = start < 2 ? std::string() : kSamples[start % 4];
    // The folder is drawn from a stream of its own, so that the seeds' other choices stay as
    // they were, and this one so that the replays of walk_test.cpp keep their starts.
    detail::Random folder(seed ^ 0x1B2ull);
    if (!setup.project.empty() && folder.percent(30)) setup.project = std::string(kStartFolder) + "/" + setup.project;
    // How the command line names it, drawn from a stream of its own as well.
    detail::Random naming(seed ^ 0xC0D1ull);
    const int way = naming.below(4);
    setup.naming = way < 2 ? Setup::Naming::WholePath : way == 2 ? Setup::Naming::Relative : Setup::Naming::ThroughLink;
    return setup;
}

// The project as the command line names it, and the folder the program starts in; the
// file the program opens.
struct CommandLine {
    std::vector<std::string> arguments;
    fs::path startedIn;   // empty: the walk's own
    fs::path file;
};
CommandLine commandLineOf(const Setup& setup, const Home& home) {
    if (setup.project.empty()) return {};
    if (setup.naming != Setup::Naming::WholePath) fs::create_directories(home.home());
    switch (setup.naming) {
    case Setup::Naming::Relative: {
        const fs::path file = home.projects() / setup.project;
        return {{file.lexically_relative(home.home()).string()}, home.home(), file};
    }
    case Setup::Naming::ThroughLink: {
        fs::create_directory_symlink(home.projects(), home.home() / kProjectsLink);
        const fs::path named = fs::path(kProjectsLink) / setup.project;
        return {{named.string()}, home.home(), home.home() / named};
    }
    case Setup::Naming::WholePath: break;
    }
    return {{(home.projects() / setup.project).string()}, {}, home.projects() / setup.project};
}

// The walk inside the program's process; what it did and found goes into files of the home.
void walkInProgram(Driver& drev, const Home& home, const WalkPlan& plan, const Setup& setup,
                   const CommandLine& commandLine) {
    detail::Walker walker(drev, home, plan, home.root());
    walker.model.preferredUnitSet = setup.unitSet;
    std::ofstream result(home.root() / "walk-result.txt", std::ios::trunc);
    try {
        if (!commandLine.file.empty())
            walker.noteOpened(commandLine.file);
        else
            walker.noteNewProject();
        walker.run();
        result << "PASS\n";
    } catch (const detail::InvariantBroken& broken) {
        result << "FAIL\n" << broken.failure().invariant << "\n" << broken.failure().detail << "\n";
        result.close();
        throw;
    } catch (const std::exception& error) {
        result << "FAIL\nthe walk can be done\n" << error.what() << "\n";
        result.close();
        throw;
    }
}

}  // namespace

std::string Action::line() const {
    return escaped(kind) + "\t" + escaped(target) + "\t" + escaped(text) + "\t" + escaped(answer) + "\t" + escaped(file);
}

Action Action::fromLine(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (std::size_t at = line.find('\t'); at != std::string::npos; at = line.find('\t', from)) {
        fields.push_back(unescaped(line.substr(from, at - from)));
        from = at + 1;
    }
    fields.push_back(unescaped(line.substr(from)));
    fields.resize(5);
    return {fields[0], fields[1], fields[2], fields[3], fields[4]};
}

std::string Action::describe() const {
    std::string text = kind + " " + target;
    if (kind == "enter" || kind == "look" || kind == "choose" || kind == "units" || kind == "ion" || kind == "movefolder" ||
        kind == "linkopen" || kind == "earlier")
        text += " \"" + this->text + "\"";
    if (!answer.empty()) text += " (answer " + answer + ")";
    if (!file.empty() && kind != "enter") text += " [saves as " + file + "]";
    return text;
}

WalkOutcome RunWalk(const WalkPlan& plan) {
    const Setup setup = setupOf(plan.seed);
    WalkOutcome outcome;
    Home home;
    earlierStart(home);
    home.writeSetting("Main", "Show Welcome", "False");
    home.writeSetting("Main", "UnitIndex", std::to_string(setup.unitSet));
    home.setEnvironment("LC_ALL", setup.locale);
    for (const char* sample : kSamples) copySample(sample, home.projects());
    if (const fs::path folder = fs::path(setup.project).parent_path(); !folder.empty()) {
        fs::create_directories(home.projects() / folder);
        copySample(fs::path(setup.project).filename().string(), home.projects() / folder);
    }
    const CommandLine commandLine = commandLineOf(setup, home);
    if (!commandLine.startedIn.empty()) home.setWorkingFolder(commandLine.startedIn);
    if (!commandLine.arguments.empty() && !plan.replaying)
        std::printf("walk: the command line names %s%s\n", commandLine.arguments.front().c_str(),
                    commandLine.startedIn.empty() ? "" : ", from the user's home");

    const fs::path output = home.root() / "walk-output.txt";
    const int status = home.run(
        commandLine.arguments, [&](Driver& drev) { walkInProgram(drev, home, plan, setup, commandLine); }, 1800s,
        output);

    for (const std::string& line : linesOf(home.root() / "walk-actions.txt")) {
        if (line == "#skipped") {
            if (!outcome.performed.empty()) outcome.performed.pop_back();
            continue;
        }
        outcome.performed.push_back(Action::fromLine(line));
    }
    outcome.knownFaults = linesOf(home.root() / "walk-known.txt");
    outcome.fileNotes = linesOf(home.root() / "walk-file-notes.txt");
    const std::vector<std::string> result = linesOf(home.root() / "walk-result.txt");
    if (!result.empty() && result[0] == "FAIL" && result.size() >= 2) {
        outcome.failed = true;
        outcome.failure.invariant = result[1];
        for (std::size_t k = 2; k < result.size(); ++k) outcome.failure.detail += (k > 2 ? "\n" : "") + result[k];
    } else if (status != 0 || result.empty() || result[0] != "PASS") {
        outcome.failed = true;
        outcome.failure.invariant = "the program runs the walk to its end";
        outcome.failure.detail = status > 128 ? "the program's process ended by signal " + std::to_string(status - 128)
                                              : "the program's process ended with status " + std::to_string(status);
    }
    if (outcome.failed) {
        outcome.output = tailOf(output, 60);
        // The walk's home with its files, for a person to look at (not for the replays of
        // the shrinking, which fail by design).
        if (!plan.replaying) {
            home.keep();
            outcome.home = home.root();
        }
    }
    return outcome;
}

namespace {

// What makes two failures the same for the shrinking: the invariant, and for a step the
// walk could not do (a harness failure, a crash) also what went wrong, numbers aside.
std::string signatureOf(const Failure& failure) {
    if (failure.invariant != "the walk can be done" && failure.invariant != "the program runs the walk to its end")
        return failure.invariant;
    std::string detail = failure.detail.substr(failure.detail.find(':') == std::string::npos ? 0 : failure.detail.find(':'));
    std::erase_if(detail, [](char c) { return c >= '0' && c <= '9'; });
    return failure.invariant + detail;
}

}  // namespace

namespace {

// How many replays of the shrinking run side by side: DREV_WALK_JOBS, else half the
// machine's cores (one to four).
std::size_t shrinkingJobs() {
    if (const char* jobs = std::getenv("DREV_WALK_JOBS"); jobs && *jobs) return static_cast<std::size_t>(std::max(1, std::atoi(jobs)));
    return std::clamp<std::size_t>(std::thread::hardware_concurrency() / 2, 1, 4);
}

// Replays, each in a program of its own: this test program started again with the action
// list in a file (DREV_WALK_REPLAY, scripts/walk's replay), so that replays run side by
// side; a copy of this process forked while others run would not be safe. For each list,
// whether it still fails as `failure` does.
std::vector<bool> replaysStillFail(std::uint64_t seed, const std::vector<std::vector<Action>>& lists, const Failure& failure) {
    std::string pattern = (fs::temp_directory_path() / "drev-walk-shrink-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("no folder for the replays");
    const fs::path folder = pattern;
    std::vector<pid_t> started;
    for (std::size_t k = 0; k < lists.size(); ++k) {
        std::ofstream(folder / ("replay-" + std::to_string(k) + ".txt")) << [&] {
            std::string text;
            for (const Action& action : lists[k]) text += action.line() + "\n";
            return text;
        }();
        std::vector<std::string> environment;
        for (char** variable = environ; *variable; ++variable) {
            const std::string entry = *variable;
            if (entry.rfind("DREV_WALK_", 0) != 0 && entry.rfind("GTEST_", 0) != 0) environment.push_back(entry);
        }
        environment.push_back("DREV_WALK_SECONDS=0");
        environment.push_back("DREV_WALK_SEED=" + std::to_string(seed));
        environment.push_back("DREV_WALK_REPLAY=" + (folder / ("replay-" + std::to_string(k) + ".txt")).string());
        environment.push_back("DREV_WALK_RESULT=" + (folder / ("result-" + std::to_string(k) + ".txt")).string());
        std::vector<std::string> arguments = {fs::read_symlink("/proc/self/exe").string(), "--gtest_filter=LongWalk.*"};
        std::vector<char*> argv, envp;
        for (std::string& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : environment) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), envp.data()) == 0) started.push_back(pid);
        posix_spawn_file_actions_destroy(&quiet);
    }
    for (pid_t pid : started) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    std::vector<bool> failing;
    for (std::size_t k = 0; k < lists.size(); ++k) {
        const std::vector<std::string> result = linesOf(folder / ("result-" + std::to_string(k) + ".txt"));
        Failure found;
        if (result.size() >= 2 && result[0] == "FAIL") {
            found.invariant = result[1];
            for (std::size_t line = 2; line < result.size(); ++line) found.detail += (line > 2 ? "\n" : "") + result[line];
        }
        failing.push_back(!found.invariant.empty() && signatureOf(found) == signatureOf(failure));
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return failing;
}

}  // namespace

std::vector<Action> Shrink(std::uint64_t seed, const std::vector<Action>& failing, const Failure& failure,
                           std::chrono::seconds budget) {
    const auto deadline = std::chrono::steady_clock::now() + budget;
    const std::size_t jobs = shrinkingJobs();
    int replays = 0;
    // Delta debugging: the list cut into n parts and each part left out in turn (several
    // side by side); the first shorter list that still fails is kept and cut again, else
    // the parts are halved, down to single actions.
    std::vector<Action> current = failing;
    std::size_t parts = 2;
    while (current.size() >= 2 && std::chrono::steady_clock::now() < deadline) {
        const std::size_t size = current.size();
        const std::size_t chunk = (size + parts - 1) / parts;
        std::vector<std::vector<Action>> candidates;
        for (std::size_t start = 0; start < size; start += chunk) {
            std::vector<Action> candidate(current.begin(), current.begin() + static_cast<std::ptrdiff_t>(start));
            candidate.insert(candidate.end(), current.begin() + static_cast<std::ptrdiff_t>(std::min(size, start + chunk)),
                             current.end());
            candidates.push_back(std::move(candidate));
        }
        bool shorter = false;
        for (std::size_t from = 0; from < candidates.size() && !shorter && std::chrono::steady_clock::now() < deadline;
             from += jobs) {
            const std::vector<std::vector<Action>> batch(
                candidates.begin() + static_cast<std::ptrdiff_t>(from),
                candidates.begin() + static_cast<std::ptrdiff_t>(std::min(candidates.size(), from + jobs)));
            const std::vector<bool> fails = replaysStillFail(seed, batch, failure);
            replays += static_cast<int>(batch.size());
            for (std::size_t k = 0; k < batch.size() && !shorter; ++k)
                if (fails[k]) {
                    current = batch[k];
                    parts = std::max<std::size_t>(parts - 1, 2);
                    shorter = true;
                }
        }
        if (shorter) continue;
        if (parts >= size) break;
        parts = std::min(size, parts * 2);
    }
    std::printf("walk: shrinking took %d replays, %zu side by side\n", replays, jobs);
    return current;
}

std::string FailureReport(std::uint64_t seed, const Failure& failure, const std::vector<Action>& shrunk) {
    std::ostringstream text;
    text << "The walk of seed " << seed << " breaks \"" << failure.invariant << "\":\n"
         << failure.detail << "\nThe shortest action list found that still breaks it (" << shrunk.size()
         << " actions, then the closing save, reopen and Exit):\n";
    int n = 0;
    for (const Action& action : shrunk) text << "  " << ++n << ". " << action.describe() << "\n";
    return text.str();
}

}  // namespace drev::program::journeys::walk
