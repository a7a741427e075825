#pragma once
// Random walks of user actions: the program started through its real start-up (a journey's
// Home and Driver), then a random sequence of what a user does, each drawn from a table of
// actions (walk_table.cpp) among the widgets that are shown and enabled once the program
// has settled, with the invariants of walk_checks.cpp checked after every step:
//   - a project changed since it was last saved or opened gets the save question at Exit,
//     New, Open and the entry form's close commands; an unchanged one never does;
//   - looking (showing tabs, cases, passes, leaving fields without typing, answering No)
//     changes nothing in the saved document but what a rule says the look derives;
//   - a calculation writes both reports or shows a message in the user's words, and the
//     case holds afterwards what the engineer entered;
//   - save, reopen, save, reopen, save: the last two documents are the same;
//   - a field shows what the case holds once it is left; the menu entries and buttons are
//     enabled when their rules say so.
// A walk is reproducible from its seed alone: the choices depend only on the seed and on
// what the program shows after it has settled. A failing walk is shrunk by delta debugging
// over its action list, each candidate replayed in a fresh program start.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace drev::program::journeys::walk {

namespace fs = std::filesystem;

// One step of a walk as it is performed and replayed: what kind of thing the user does,
// to which control (its object name, a menu path, a tab's caption, a file), the text typed
// or the entry chosen, and the answer given to any question the step brings up ("Yes",
// "No", "Cancel").
// `file` is the name a save dialog gets, should the step bring one up.
struct Action {
    std::string kind;
    std::string target;
    std::string text;
    std::string answer;
    std::string file;

    // One line of a walk's action list (fields separated by tabs, written as C strings).
    std::string line() const;
    static Action fromLine(const std::string& line);
    // How a failing walk lists it for a person: `enter txtSysCfg_3 "70" (answer No)`.
    std::string describe() const;
    bool operator==(const Action&) const = default;
};

// An invariant that did not hold, and how.
struct Failure {
    std::string invariant;   // its short name, the same for every walk that breaks it
    std::string detail;
};

// What a walk starts from and does.
struct WalkPlan {
    std::uint64_t seed = 1;
    // Random walk: this many actions drawn from the table (then the closing round trip
    // and Exit). Replay: the actions of `replay`, each skipped when it does not apply.
    int actions = 30;
    bool replaying = false;
    std::vector<Action> replay;
};

struct WalkOutcome {
    bool failed = false;
    Failure failure;
    std::vector<Action> performed;       // the actions done (a replay: those that applied)
    std::vector<std::string> knownFaults;   // the known faults the walk met (walk_known_faults.h)
    // What the walk's steps across files met: the questions before replacing another
    // program's save and how they were answered, the reports Results showed as not the
    // case's own.
    std::vector<std::string> fileNotes;
    std::string output;                  // what the program's process printed, when it failed
    fs::path home;                       // the home of a failed walk, kept on disk
};

// One walk in a fresh program start with a home of its own.
WalkOutcome RunWalk(const WalkPlan& plan);

// The shortest action list found that still fails with the same invariant: delta
// debugging over `failing`, each candidate replayed in a fresh program start, for at most
// `budget`.
std::vector<Action> Shrink(std::uint64_t seed, const std::vector<Action>& failing, const Failure& failure,
                           std::chrono::seconds budget);

// The report of a failing walk: its seed, the invariant and the shrunk action list.
std::string FailureReport(std::uint64_t seed, const Failure& failure, const std::vector<Action>& shrunk);

}  // namespace drev::program::journeys::walk
