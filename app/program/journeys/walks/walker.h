#pragma once
// The walker inside the program's process: it looks at what the program shows, draws the
// next action from the table (walk_table.cpp) or takes it from a replayed list, performs it
// through the journey's Driver, answers what comes up, and checks the invariants
// (walk_checks.cpp) after the step. What it keeps about the project (the file it is saved
// to, the document last saved or opened, what each step since then may have changed) is
// its own model, built from its actions and from the files the program writes, never read
// from the program's memory.
#include <QPoint>

#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "drev/test/report_figures.h"
#include "journey.h"
#include "walk.h"

namespace drev::program::journeys::walk::detail {

// A reproducible stream of random numbers (SplitMix64): the same seed gives the same walk
// on every machine and library.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 … n-1 (n > 0).
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    bool percent(int chance) { return below(100) < chance; }
    // A value in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    template <class T>
    const T& pick(const std::vector<T>& from) {
        return from[static_cast<std::size_t>(below(static_cast<int>(from.size())))];
    }

private:
    std::uint64_t state_;
};

// Where the user is: what takes the input now.
enum class Where { MainWindow, EntryForm, Message, OtherDialog, Ended };

// How a step may mark the project changed (the save question that follows), by its rule.
enum class Marks { Never, May, Must };
// What a step may change in the document that the next save writes.
enum class Writes { Nothing, Results, Anything };

// The code words a temperature field shows as its message ("TempLow", "TempHigh",
// "TempBeyondLimit", titled "Temperature Warning" or "Wrong Temperature").
bool temperatureCodeWord(const std::string& text);

struct Effect {
    Marks marks = Marks::Never;
    Writes writes = Writes::Nothing;
    std::string what;   // the step, for the failure texts
    bool showsScaling = false;   // the step showed the "Scaling" tab (it calculates again)
    bool doseToIndex = false;    // a "GO" to a concentrate index
    // The step may change the current case's design (its feeds, scaling or system, not its
    // note, the project's texts or the unit set): with `marks` Must it does, and the case
    // no longer stands on the calculation of its reports; with May it may.
    bool design = false;
};

// A file as the walk compares files: absolute, links and "." and ".." resolved as far as
// it exists (two paths of one file, through a link or not, give the same key).
std::string fileKey(const fs::path& file);
// Whether two paths name one file (the same file on disk; for files that are not there,
// the same key).
bool sameFile(const fs::path& a, const fs::path& b);

// What Results may do with a case's reports, by the walk's own knowledge: show them (the
// case stands on the run that wrote them, they are on disk and its project file's), not
// show them (then say `text`, or any "Results are not available. " sentence when `text`
// is empty), or either (the walk cannot know).
struct ResultsExpected {
    enum Showing { Shown, NotShown, Either } showing = NotShown;
    std::string text;
    std::string why;   // for the failure texts
};

// An invariant that does not hold: ends the walk.
class InvariantBroken : public JourneyFailure {
public:
    explicit InvariantBroken(Failure failure)
        : JourneyFailure(failure.invariant + ": " + failure.detail), failure_(std::move(failure)) {}
    const Failure& failure() const { return failure_; }

private:
    Failure failure_;
};

// A replayed action that does not apply now (its widget is hidden, disabled or gone).
struct NotApplicable {};

// What the walker knows of the project, from its own steps and the files written.
struct Model {
    std::string projectFile;   // the file Save writes to; empty until saved or opened
    std::string projectName;   // the name the entry form last showed
    int currentCase = 1;       // as the entry form's case list or the File menu last showed it
    // Per case: the file of its detailed report (of a run or named by the file opened; where
    // it lies now, should its folder have moved since), by its key (fileKey), empty for a
    // case without reports.
    std::vector<std::string> reports;
    // Per case: the walk's number of the run whose reports show the case as it stands (the
    // calculation the case records), 0 for none, empty when the walk cannot know it.
    std::vector<std::optional<int>> standsOn;
    // The detailed reports the walk knows, by key: the project file (by key; empty for a
    // project not saved yet) whose runs wrote it, the walk's number of the run that wrote
    // what it holds now (0 for none of the walk's runs, below 0 for a calculation of an
    // earlier version), and whether the program still finds it by the names its case
    // records (not once its folder moved without its project file, nor a report of an
    // earlier version with an absolute path once its folder moved). A report of an earlier
    // version carries no identity, or names its project file by its absolute path and its
    // case by the number it had. One without identity names no project file: the program
    // finds it beside the open project file, or where the file's case records it (its place
    // when the walk made it; a folder moved since leaves the record as it was), wherever
    // the open file was moved or saved since (expectedOfEarlierVersion).
    enum class Version { This, WithoutIdentity, AbsolutePath };
    struct KnownReport {
        std::string owner;
        int run = 0;
        bool findable = true;
        Version version = Version::This;
        int caseNumber = 0;      // AbsolutePath: the case it names
        std::string shownName = {};   // of an earlier version: the project's name its header shows
        std::string recordedAt = {};  // of an earlier version: where the project files' case records it (by key)
    };
    std::map<std::string, KnownReport> knownReports;
    // The user's own files under the names of a case's reports (no reports at all), by key,
    // with a digest of their bytes: no step changes one, and Results never shows one.
    std::map<std::string, std::string> usersFiles;
    int runs = 0;   // the runs of the walk that wrote reports
    int earlierCalculations = 0;   // the calculations of earlier versions the walk made up
    // The reports written since the project was last saved or opened (by key): the next save
    // makes them its file's.
    std::vector<std::string> unsavedReports;
    // What each file the walk saved holds of its cases' reports (by key; copies and moves
    // carry it): an open of the file gives the cases these again.
    struct SavedCases {
        std::vector<std::string> reports;
        std::vector<std::optional<int>> standsOn;
    };
    std::map<std::string, SavedCases> savedCases;
    // The document last saved or opened, when the walker knows it: after a save; after
    // an open of a file in the preferred unit set (another is re-expressed on reading).
    std::optional<std::string> baseline;
    bool baselineOpened = false;   // read from a file: the reading may rewrite parts of it
    std::string baselineWhat;      // "opened x.drev", "saved walk-3.drev"
    std::vector<Effect> since;     // the steps since then
    int loadsSince = 0;            // entry form loads since the first step that must mark the project
    int scratchFiles = 0;          // files the walk has saved
    int preferredUnitSet = 1;
    // Options > User Data since the project was made or opened: the open project takes the
    // default unit set, its values re-expressed, when the entry form next loads.
    bool defaultUnitSetPending = false;
    bool dosedToIndex = false;     // a "GO" to a concentrate index since the project was opened
    // The main window's result commands as its last activation set them: a case chosen in
    // its File menu activates no window, so they stay as they were until one does.
    bool resultCommandsOfAnotherCase = false;
    // Another program's save of the open project's file since this program read or wrote
    // it (a second instance of it, as the walk writes it): the file, a digest of the bytes
    // written, the answer the user gives when a save asks whether to replace them (Yes
    // once No was given), whether No was given, and whether the question came in this step.
    struct OtherSave {
        std::string file;
        std::string digest;
        std::string answer;
        bool declined = false;
        bool asked = false;
    };
    std::optional<OtherSave> otherSave;
    int epoch = 0;                 // counts the steps that may change what a field shows
    std::map<std::string, std::string> typed;   // per field, the text the walk last typed into it
};

// The texts of the shown fields of one view of a case (its case, tab, pass, stage and
// feed), as they stood once the walker last saw them, and the epoch they belong to.
struct FieldMemo {
    int epoch = -1;
    std::map<std::string, std::string> texts;
    // The fields whose empty text, as the walker last saw this view, was the one the user
    // left (Walker::emptiedByUser_): no view of the case.
    std::set<std::string> usersEmptyText;
};

class Walker;

// One kind of action of the table: where it is offered, how often, which concrete
// actions it offers now, how a random walk completes one (text, answer) and how it is
// done through the widgets.
struct ActionKind {
    const char* kind;
    Where where;
    int weight;
    std::function<std::vector<Action>(Walker&)> offers;
    std::function<void(Walker&, Action&, Random&)> complete;
    std::function<void(Walker&, const Action&)> perform;
};
const std::vector<ActionKind>& ActionTable();

// What a step brought up.
struct StepOutcome {
    bool asked = false;              // the save question came
    std::string askedAnswer;
    std::vector<std::string> messages;   // other message boxes, in order
    bool declined = false;           // a question was answered No or Cancel
    bool saved = false;              // a file was written by a save during the step
    fs::path savedTo;
    bool replaceDeclined = false;    // No to replacing a file that another program saved
    bool openedDialog = false;       // a file dialog of File > Open took a file
    bool cancelledDialog = false;
};

class Walker {
public:
    Walker(Driver& drev, const Home& home, const WalkPlan& plan, const fs::path& records);

    // The whole walk: the start, the steps, the closing round trip and Exit.
    void run();

    // ---- for the action table
    Driver& drev;
    const Home& home;
    Model model;
    Where where();
    Widget form();        // the entry form (it must be on top)
    Widget mainWindow() { return drev.mainWindow(); }
    // The widgets of the window on top that are shown and enabled, by object name (in
    // name order): line edits that take typing, lists, option buttons and check boxes,
    // push buttons.
    struct Shown {
        std::vector<std::string> fields, lists, options, buttons;
        std::map<std::string, std::string> texts;   // every shown field's text, read-only ones too
        // The unit captions shown beside the fields (lblFlowUnit_n, lblPressureUnit_n,
        // lblFlux) and the status line's unit set ("Unit set used: gpm (Flow); psig (pressure)").
        std::map<std::string, std::string> units;
        std::string unitSet;
        std::map<std::string, std::vector<std::string>> entries;   // each list's entries
        std::map<std::string, std::string> chosen;  // each list's shown entry
        std::map<std::string, bool> checked;
        std::string tab;                            // the entry form's tab shown
        std::vector<std::string> tabs;
        // The ion table, when it is shown and enabled: each row's ion and its mg/l text.
        std::vector<std::string> ions;
        std::map<std::string, std::string> ionTexts;
        // The flow diagram of the "Configuration" tab, when it is shown: each part that a
        // click selects, by its control's name ("ImageModule(7)"), and a point of the
        // picture where the diagram's own hit test finds it.
        std::map<std::string, QPoint> diagramParts;
    };
    const Shown& shown();   // what the entry form shows now (read once per step)
    const Shown& seeAgain() {   // read again within a step
        shown_.reset();
        return shown();
    }
    // Whether the menu entry at `path` of the window is shown and enabled.
    bool menuUsable(const Widget& window, const std::vector<std::string>& path);
    bool menuChecked(const Widget& window, const std::vector<std::string>& path);
    // The files the walk may open: the samples copied into the projects folder and the
    // files it has written, by name.
    std::vector<std::string> projectFiles();
    std::string nextScratchFile();   // a name for the next file a save dialog gets

    // Answers what the step brings up until the program takes input again: questions by
    // the action's answer, notices with OK, file dialogs with the action's file.
    StepOutcome answerWhatComes(const Action& action);
    void noteEffect(Effect effect);
    void noteSaved(const fs::path& file, const std::string& what);
    void noteOpened(const fs::path& file);
    void noteNewProject();
    void noteFormLoaded();
    // The checks a step makes where it happens (walk_checks.cpp).
    void checkQuestion(bool asked, const std::string& command);
    void checkMessage(const std::string& text, const std::string& title);
    void checkReports(const std::pair<fs::path, fs::path>& shown, const std::string& what);
    void checkFieldLeft(const std::string& field, const std::string& before, const std::string& typed,
                        const std::string& after, const StepOutcome& outcome);
    void checkAfterStep();
    // An invariant that does not hold: the walk ends, unless it is a known fault
    // (walk_known_faults.cpp), which is noted and passed.
    void fail(const std::string& invariant, const std::string& detail);

    // A number typed in the user's region ("1.5" or "1,5").
    std::string numberText(double value, int decimals) const;
    std::optional<double> readNumber(const std::string& text) const;
    bool decimalComma() const { return decimalComma_; }

    // What Results, the File menu's case and the report windows may show of a case's
    // reports (1 for the first case), by the walk's own knowledge.
    ResultsExpected expectedResults(int caseNumber) const;
    // Whether a report the walk knows is the open project's: written for its file (or, not
    // saved yet, by its runs since it was made or opened).
    bool ownedByOpenProject(const std::string& reportKey) const;
    // What Results may show of the case's report of an earlier version (`report`, known as
    // `known`): the program takes one without identity as the case's under the name the
    // case's run gives its reports, one with an absolute path when it names the open project
    // file and the case's number; either shows the case while it stands on that calculation
    // (the case records no mark), and no longer once its design changed.
    ResultsExpected expectedOfEarlierVersion(int caseNumber, const std::string& report, const Model::KnownReport& known) const;
    // The model's cases as many as the project has (a case added shows no reports).
    void haveCases(std::size_t count);
    // The files of the projects folder and its folders (size and digest of each, by key),
    // with whose they were before a step: the open project file, the reports the walk knows
    // and each case's recorded report.
    struct FilesBefore {
        std::map<std::string, std::string> files;
        std::string projectFile;
        std::map<std::string, Model::KnownReport> knownReports;
        std::vector<std::string> unsavedReports;
        std::vector<std::string> reports;
        int currentCase = 1;
    };
    FilesBefore filesBefore() const;
    // A file the user changed outside the program during the step (a copy made in a file
    // manager): no change of the program's.
    void noteUserWrote(const fs::path& file);
    // The user moved or renamed a folder of the projects folder (in a file manager): every
    // file in it is the user's change, and the walk's knowledge of them follows them.
    void noteUserMoved(const fs::path& from, const fs::path& to);
    // The user wrote a project file (a copy, a file received): the walk knows of its cases
    // what it knows of `from` (a copy), or nothing.
    void noteProjectFileWritten(const fs::path& file, const fs::path& from = {});
    // A size and digest of a file's bytes.
    static std::string digestOf(const fs::path& file);
    // No save replaced the file that another program saved without asking, and No to the
    // question left it as that program wrote it (walk_checks.cpp).
    void checkOtherSaveKept(const std::string& what);
    // No step changes or deletes a file that is not the open project's own: its project
    // file and the reports of its calculations; a run none of another case's recorded
    // reports (walk_checks.cpp).
    void checkOtherFilesKept(const FilesBefore& before, const std::string& what, bool run);
    // The user's own files under report names are as they were, and no report window shows
    // one (walk_checks.cpp).
    void checkUsersFilesKept(const std::string& what);
    // After a run of the current case that wrote `written` (detailed, overview): the case's
    // earlier own reports are gone, a free name was taken only when its own name was not its
    // own report, and no report tells of a folder outside its own (walk_checks.cpp).
    void checkRunReports(const FilesBefore& before, const std::pair<fs::path, fs::path>& written,
                         const std::string& what);
    // A report names the project file `projectFile` (empty: a project not saved yet) from
    // its own folder and no folder outside it (walk_checks.cpp).
    void checkReportTellsNoFolder(const fs::path& report, const std::string& projectFile, const std::string& what);
    // After a GO of the "Scaling" tab (`button`, "cmdCalScale_0" …, its outcome): what the
    // tab shows, beside what the "Feed" and the "Configuration" tab show, and the tab shown
    // again and GO pressed again, obey the laws of what GO shows (walk_checks.cpp).
    void checkGo(const Action& action, const StepOutcome& outcome, const std::string& button);
    // The report windows of the main window that stand open (loaded or not).
    int reportWindowsOpen();
    // The reports a calculation shows once the entry form has closed after it (`before`:
    // the files and the model as they stood before the run).
    void awaitReportsOfCalculation(const Action& action, const StepOutcome& outcome, const FilesBefore& before);

    int step() const { return step_; }
    // A line of what a step across files met, for the walk's report (WalkOutcome::fileNotes).
    void noteFileStep(const std::string& note);

private:
    void start();
    Action choose(Random& random);
    void perform(const Action& action);
    void epilogue();
    void record(const Action& action);
    void rememberFields();
    void checkUnits();
    std::string viewKey() const;

    // A calculation of the current case that the reports of `detailed` show: nothing of
    // its design changed since the case's last calculation by the same command and answer
    // (the case stands on it) gives the same figures (walk_checks.cpp).
    void checkSecondCalculation(const Action& action, const fs::path& detailed);
    // Per case (its index), its last calculation: the walk's number of the run, how it was
    // made (the calculate button and the answer; empty for any other step) and its figures.
    struct LastCalculation {
        int run = 0;
        std::string how;
        test::figures::Report report;
    };
    std::map<std::size_t, LastCalculation> lastCalculations_;

    WalkPlan plan_;
    fs::path records_;
    std::ofstream actions_;
    bool decimalComma_ = false;
    int step_ = 0;
    std::optional<Shown> shown_;
    std::map<std::string, FieldMemo> memo_;
    // The fields the user emptied and left empty (the pass recycle flow's rule keeps an
    // empty entry as typed): the field's empty text is the user's, not the case's, in every
    // view that shows it without writing it (another stage, tab or feed of the same pass),
    // until a rule writes a text into it again.
    std::set<std::string> emptiedByUser_;
    std::vector<std::string> writtenByUser_;
    Effect pending_;
};

// The overview report of a detailed report ("…01.html": "…01Overview.html").
std::string overviewOf(const std::string& detailed);

// The name (without folder and extension) that the program gives the reports of case
// `caseNumber` of a project named `projectName`: the name cut to 50 characters and cleaned
// as a file name, and the case number with at least two digits.
std::string ReportStemOf(const std::string& projectName, int caseNumber);

// The known faults (walk_known_faults.cpp): the name of the fault a failure is, empty when
// it is none of them.
std::string KnownFaultOf(const Failure& failure, const Model& model);

}  // namespace drev::program::journeys::walk::detail
