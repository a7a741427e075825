// The invariants of a walk (walk.h), checked where a step makes them observable: at the
// save question, at every save, at every message, after a calculation, when a field is
// left, and after every step (what is enabled, what the fields show).
#include <QApplication>
#include <QByteArray>
#include <QCryptographicHash>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string_view>
#include <utility>

#include "drev/base/text.h"
#include "drev/base/xml.h"
#include "drev/storage/drev_main.h"
#include "drev/test/calculation_laws.h"
#include "drev/storage/storage_state.h"
#include "drev/test/derived_on_showing.h"
#include "drev/test/error_texts.h"
#include "drev/test/file_number.h"
#include "drev/test/project_comparison.h"
#include "drev/storage/project_schema_types.h"
#include "drev/storage/zip_file.h"
#include "journey_steps.h"
#include "walker.h"

namespace drev::program::journeys::walk::detail {

namespace {

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The detailed report of a report file: itself, or the one of an overview.
std::string detailedOf(const std::string& report) {
    constexpr std::string_view kOverview = "Overview.html";
    if (report.size() > kOverview.size() && report.ends_with(kOverview))
        return report.substr(0, report.size() - kOverview.size()) + ".html";
    return report;
}

// ---------------------------------------------------------------- what a step may write

// What a calculation writes into the case besides its reports (a failed run too, once the
// engine has given its results back): the streams' and pumps' results that the file keeps
// (the system's recovery; each pass's flows, pressures, area and flux; each stage's feed
// flow, recovery and pump pressure), the report file names and the mark of their
// calculation, and what the run derives before the engine (the adjusted feed of the
// scaling calculation, the blend's totals).
bool writtenByCalculation(const std::string& path) {
    // The water the scaling calculation used (Scaling_Feed_Acid) is set by the calculation
    // of the case's scaling type that a run from the adjusted feed performs first: the raw
    // feed without chemicals, the adjusted feed with a softener or a dose.
    static const char* const caseResults[] = {"/Recovery",         "/Rsults_File",      "/Rsults_Calc",      "/TDS",
                                              "/pH",               "/Dosing_Chem_Added", "/Dosing_Chem_Idx",
                                              "/Temperature",      "/Feed_Flow",        "/Scaling_Feed_Acid"};
    const bool inPass = path.find("/tblDREVSysPasses") != std::string::npos;
    const bool inStage = path.find("/tblDREVSysStages") != std::string::npos;
    if (!inPass) {
        for (const char* result : caseResults)
            if (endsWith(path, result) && path.find("/tblDREVCaseFeed") == std::string::npos) return true;
        return false;
    }
    if (inStage) {
        for (const char* result : {"/Recovery", "/Feed_Flow", "/PumpPressure"})
            if (endsWith(path, result)) return true;
        return false;
    }
    for (const char* result : {"/Perm_Flow", "/Feed_Flow", "/Feed_Pressure", "/Exit_Pressure", "/TotalArea",
                               "/Ave_Flux", "/Recovery"})
        if (endsWith(path, result)) return true;
    return false;
}

// A run gives the first pass's feed the water type of the case's blend, as the engineer
// chose it on the "Feed" tab (the design guidelines and the reports take it from there):
// the type of one of the case's feed waters, which a case added without its water data or
// a received file may hold apart from the pass's. On the program's thread, where the
// configuration's water types are known.
bool passTakesTheFeedsWaterType(const test::DocumentDifference& d, const xml::Document& saved) {
    static const std::regex firstPass(R"((.*tblDREVCases(?:\[\d+\])?)/tblDREVSysPasses(?:\[1\])?/Water_Type)");
    std::smatch match;
    if (!std::regex_match(d.path, match, firstPass)) return false;
    const auto list = storage::state().WaterTypeList;
    for (const xml::Node& id : saved.selectNodes("/dataroot/" + match[1].str() + "/tblDREVCaseFeed/Water_Type_ID"))
        if (storage::cDREVMain().GetDescName(list, static_cast<std::int16_t>(std::atoi(id.text().c_str()))) == d.after)
            return true;
    return false;
}

std::string describe(const std::vector<std::string>& differences) {
    std::string text;
    for (const std::string& difference : differences) text += "  " + difference + "\n";
    return text;
}

std::string whatOf(const std::vector<Effect>& effects, bool (*keep)(const Effect&)) {
    std::string text;
    for (const Effect& e : effects)
        if (keep(e)) text += (text.empty() ? "" : "; ") + e.what;
    return text.empty() ? "nothing" : text;
}

}  // namespace

namespace {

// ---------------------------------------------------------------- fields

// The fields that keep a text as typed once left, by their rules: the project's and
// case's texts; a feed's TDS and pH that are no number (nothing is stored); the "Scaling"
// tab's fields (they hold text; the case takes what its calculations take from them); the
// stage number of the "Configuration" tab, which no rule reads (the stage shown is the
// stage list's).
bool keepsTextAsTyped(const std::string& field) {
    return field.rfind("txtTitle_", 0) == 0 || field == "txtFeed_1" || field == "txtFeed_5" ||
           field.rfind("txtScale_", 0) == 0 || field == "txtSysCfg_12";
}

}  // namespace

std::string overviewOf(const std::string& detailed) {
    return detailed.substr(0, detailed.size() - std::string_view(".html").size()) + "Overview.html";
}

// The fields' rules show the warning's code itself; the reports turn the same codes into
// words.
bool temperatureCodeWord(const std::string& text) {
    return text == "TempLow" || text == "TempHigh" || text == "TempBeyondLimit";
}

// ---------------------------------------------------------------- Walker's checks

void Walker::fail(const std::string& invariant, const std::string& detail) {
    Failure failure{invariant, "step " + std::to_string(step_ + 1) + ": " + detail};
    const std::string known = KnownFaultOf(failure, model);
    if (known.empty()) throw InvariantBroken(failure);
    // A fault that is being mended: noted, and the walk goes on.
    std::ofstream(records_ / "walk-known.txt", std::ios::app)
        << known << " | " << failure.invariant << " | " << failure.detail.substr(0, failure.detail.find('\n')) << "\n";
}

void Walker::checkQuestion(bool asked, const std::string& command) {
    const bool must = std::any_of(model.since.begin(), model.since.end(), [](const Effect& e) { return e.marks == Marks::Must; });
    const bool may = std::any_of(model.since.begin(), model.since.end(), [](const Effect& e) { return e.marks != Marks::Never; });
    if (must && !asked)
        fail("a changed project gets the save question",
             command + " did not ask to save, although since " + model.baselineWhat + " the walk did: " +
                 whatOf(model.since, [](const Effect& e) { return e.marks == Marks::Must; }));
    if (asked && !may)
        fail("an unchanged project gets no save question",
             command + " asked to save, although since " + model.baselineWhat + " the walk only did: " +
                 whatOf(model.since, [](const Effect&) { return true; }));
}

void Walker::checkMessage(const std::string& text, const std::string& title) {
    if (temperatureCodeWord(text)) return;
    const std::string problem = test::NotInUserWords(text, title);
    if (!problem.empty()) fail("a message is in the user's words", "\"" + text + "\" (title \"" + title + "\"): " + problem);
}

void Walker::checkReports(const std::pair<fs::path, fs::path>& shown, const std::string& what) {
    for (const fs::path& report : {shown.first, shown.second}) {
        std::error_code error;
        if (!fs::is_regular_file(report, error) || fs::file_size(report, error) == 0)
            fail("a calculation writes both reports", what + " shows " + report.string() + ", which is not on disk");
    }
    if (shown.first == shown.second) fail("a calculation writes both reports", what + " shows one report twice");
}

void Walker::noteSaved(const fs::path& file, const std::string& what) {
    std::error_code error;
    if (!fs::is_regular_file(file, error)) fail("a save writes the project", what + " wrote no " + file.string());
    // A save onto the file that another program saved since: only once Yes was answered to
    // replacing it. A save to another file leaves that one to the other program.
    if (model.otherSave && sameFile(file, model.otherSave->file) && !model.otherSave->asked)
        fail("a save asks before it replaces another program's",
             what + " replaced " + file.string() + ", which another program saved since, without asking");
    model.otherSave.reset();
    const std::string document = drev.gui([&] { return projectDocument(file); });
    const bool looked = std::none_of(model.since.begin(), model.since.end(),
                                     [](const Effect& e) { return e.writes == Writes::Anything; });
    if (model.baseline && looked) {
        // Since the document was last saved or opened the walk only looked, or calculated:
        // what changed is what a rule derives when a case is shown, what reading rewrites
        // and what a calculation writes.
        const bool calculated = std::any_of(model.since.begin(), model.since.end(),
                                            [](const Effect& e) { return e.writes == Writes::Results; });
        const xml::Document before = xml::Document::parse(*model.baseline);
        xml::Document after = xml::Document::parse(document);
        // Compared as the round trip compares a saved file with the one opened: by the
        // reader's fields, a feed's concentrations by their solute, allowing what the open
        // rewrites (a file the walk opened) and what showing a case derives.
        namespace compare = test::project_comparison;
        std::vector<compare::Exception> allowed =
            model.baselineOpened ? compare::exceptions() : std::vector<compare::Exception>{compare::derivedOnShowing()};
        if (calculated)
            allowed.push_back({"what a calculation writes", [](const compare::Difference& d, const xml::Document& saved) {
                                   return writtenByCalculation(d.path) ||
                                          passTakesTheFeedsWaterType({d.path, d.before, d.after}, saved);
                               }});
        const std::vector<std::string> differences = drev.gui([&] {
            static const storage::ProjectFieldTypes types = storage::ProjectFieldTypes::FromFile(
                storage::state().DataFolder / storage::ZipFile::ProjectSchemaFile);
            return compare::UnexplainedChanges(types, before, after, allowed);
        });
        if (!differences.empty())
            fail(calculated ? "a calculation leaves what the engineer entered" : "looking changes nothing in the document",
                 what + " wrote another document than " + model.baselineWhat + ", although the walk since only did: " +
                     whatOf(model.since, [](const Effect&) { return true; }) + "\n" + describe(differences));
    }
    model.baseline = document;
    model.baselineOpened = false;
    model.baselineWhat = "the save of " + file.filename().string();
    model.since.clear();
    model.loadsSince = 0;
    model.projectFile = file.string();
    // The reports of the calculations since the last save or open become this file's (they
    // name it from their folder), and the file holds which calculation each case stands on.
    std::error_code missing;
    for (const std::string& report : model.unsavedReports) {
        model.knownReports[report].owner = fileKey(file);
        for (const fs::path& each : {fs::path(report), fs::path(overviewOf(report))})
            if (fs::is_regular_file(each, missing)) checkReportTellsNoFolder(each, file.string(), what);
    }
    model.unsavedReports.clear();
    haveCases(model.reports.size());
    model.savedCases[fileKey(file)] = {model.reports, model.standsOn};
}

void Walker::checkFieldLeft(const std::string& field, const std::string& before, const std::string& typed,
                            const std::string& after, const StepOutcome& outcome) {
    (void)before;
    (void)outcome;
    if (typed.empty() && after.empty()) emptiedByUser_.insert(field);
    if (keepsTextAsTyped(field)) return;
    if (!readNumber(typed) && after == typed && !typed.empty())
        fail("a field shows what the case holds", field + " keeps \"" + typed + "\", which is no number, once left");
}

void Walker::checkAfterStep() {
    const Where at = where();
    if (at == Where::EntryForm) {
        const Shown& s = shown();
        const auto text = [&](const std::string& name) {
            const auto found = s.texts.find(name);
            return found == s.texts.end() ? std::string() : found->second;
        };
        model.projectName = text("txtTitle_0");
        if (const auto chosen = s.chosen.find("cboPick_0"); chosen != s.chosen.end())
            if (const auto number = readNumber(chosen->second)) model.currentCase = static_cast<int>(*number);
        // One of the two "Perform Calculations" buttons at most.
        const bool raw = std::find(s.buttons.begin(), s.buttons.end(), "cmdCal_0") != s.buttons.end();
        const bool adjusted = std::find(s.buttons.begin(), s.buttons.end(), "cmdCal_1") != s.buttons.end();
        if (raw && adjusted) fail("a command is enabled only where its rule says", "both calculate buttons are shown");
        rememberFields();
        checkUnits();
    } else if (at == Where::MainWindow) {
        const Widget main = mainWindow();
        std::string name = model.projectName;
        name.erase(0, name.find_first_not_of(' '));
        // Save: once the project has a name.
        const bool save = menuUsable(main, {"mnuFile", "mnuFileSave"});
        if (save != !name.empty())
            fail("a command is enabled only where its rule says",
                 std::string("File > Save is ") + (save ? "enabled" : "disabled") + " for a project named \"" + name + "\"");
        const std::size_t index = static_cast<std::size_t>(std::max(1, model.currentCase) - 1);
        // The report windows, whose report Print Results prints, show the reports of the
        // calculation the current case stands on, or none.
        const ResultsExpected expected = expectedResults(model.currentCase);
        for (const fs::path& report : drev.reportWindowFiles())
            if (expected.showing == ResultsExpected::NotShown || !sameFile(detailedOf(report.string()), model.reports[index]))
                fail("Results shows only the case's own reports of its design",
                     "the report windows (what Print Results prints) show " + report.string() + ", not " +
                         (expected.showing == ResultsExpected::NotShown ? "nothing, as " + expected.why
                                                                        : "case " + std::to_string(model.currentCase) + "'s " +
                                                                              model.reports[index]));
        // Print Results, Results and KUDA: once the current case has reports, as the main
        // window's activation sets them.
        if (model.resultCommandsOfAnotherCase) return;
        const bool hasReports = index < model.reports.size() && !model.reports[index].empty();
        for (const std::vector<std::string>& path :
             {std::vector<std::string>{"mnuOptions", "mnuOptionResults"}, std::vector<std::string>{"mnuFile", "mnuFilePrint"},
              std::vector<std::string>{"mnuOptions", "mnuOptionsEconomicEval"}}) {
            const bool enabled = menuUsable(main, path);
            if (enabled != hasReports)
                fail("a command is enabled only where its rule says",
                     path[0] + " > " + path[1] + " is " + (enabled ? "enabled" : "disabled") + " for case " +
                         std::to_string(model.currentCase) + ", which " + (hasReports ? "has" : "has no") + " reports");
        }
    }
}

void Walker::checkUnits() {
    // Every unit shown beside a field is the unit set's the status line names, whatever
    // changed the unit set (its list, the user data, a file read in another): the flows'
    // and pressures' units, and the flux's, gfd with gpm or gpd and lmh with m3/h or m3/d.
    const Shown& s = shown();
    std::map<std::string, std::string> unitOf;   // "flow" -> "gpm", "pressure" -> "psig"
    std::istringstream parts(s.unitSet.substr(s.unitSet.find(':') == std::string::npos ? 0 : s.unitSet.find(':') + 1));
    for (std::string part; std::getline(parts, part, ';');) {
        const std::size_t open = part.find('('), close = part.find(')');
        if (open == std::string::npos || close == std::string::npos || close < open) continue;
        std::string kind = part.substr(open + 1, close - open - 1);
        std::transform(kind.begin(), kind.end(), kind.begin(), [](unsigned char c) { return std::tolower(c); });
        std::string unit = part.substr(0, open);
        unit.erase(0, unit.find_first_not_of(' '));
        unit.erase(unit.find_last_not_of(' ') + 1);
        unitOf[kind] = unit;
    }
    if (!unitOf.count("flow") || !unitOf.count("pressure")) return;
    const std::string& flow = unitOf["flow"];
    const std::string flux = flow == "gpm" || flow == "gpd" ? "gfd" : "lmh";
    for (const auto& [caption, unit] : s.units) {
        const std::string& expected = caption == "lblFlux" ? flux
                                      : caption.rfind("lblFlowUnit_", 0) == 0 ? flow
                                                                               : unitOf["pressure"];
        if (unit.empty() || unit == expected) continue;
        fail("a field shows what the case holds", caption + " shows the unit \"" + unit + "\" where the unit set (\"" +
                                                      s.unitSet + "\") gives \"" + expected + "\" (" + viewKey() + ")");
    }
}

void Walker::checkGo(const Action& action, const StepOutcome& outcome, const std::string& button) {
    // A GO that said something (an error, a refusal) leaves the results as they were.
    if (where() != Where::EntryForm || !outcome.messages.empty() || outcome.asked || seeAgain().tab != "Scaling") return;
    GoLook look;
    look.decimalSeparator = decimalComma_ ? ',' : '.';
    look.show = [&](const std::string& tab) {
        drev.showTab(form(), tab);
        const StepOutcome shown = answerWhatComes(action);
        Effect looked{Marks::May, Writes::Nothing, "show the " + tab + " tab"};
        looked.showsScaling = tab == "Scaling" && shown.messages.empty();
        noteEffect(looked);
        return shown.messages.empty() && !shown.asked && where() == Where::EntryForm && seeAgain().tab == tab;
    };
    look.texts = [&] { return seeAgain().texts; };
    look.press = [&](const std::string& name) {
        const std::vector<std::string> buttons = seeAgain().buttons;
        if (std::find(buttons.begin(), buttons.end(), name) == buttons.end()) return false;
        drev.click(drev.child(form(), name));
        const StepOutcome pressed = answerWhatComes(action);
        Effect effect{Marks::May, Writes::Anything, "GO " + name + " again"};
        effect.design = true;
        effect.doseToIndex = name == "cmdCalScale_1";
        noteEffect(effect);
        return pressed.messages.empty() && !pressed.asked && where() == Where::EntryForm;
    };
    const std::vector<std::string> breaches = goLawBreaches(drev, form(), button, look);
    if (breaches.empty()) return;
    std::string detail = action.describe() + ":";
    for (std::size_t k = 0; k < breaches.size() && k < 12; ++k) detail += "\n  " + breaches[k];
    fail("what GO shows obeys its laws", detail);
}

void Walker::rememberFields() {
    // The fields of this view of the case, as shown now; shown again without a change in
    // between, they must show the same (what the case holds). Texts that a field keeps as
    // typed are left out, and so are the system totals (a sum over every pass).
    const Shown& s = shown();
    const std::string key = viewKey();
    FieldMemo& memo = memo_[key];
    if (memo.epoch == model.epoch) {
        for (const auto& [field, text] : s.texts) {
            const auto before = memo.texts.find(field);
            if (before == memo.texts.end() || before->second == text) continue;
            // An empty text the user left is no view of the case.
            if (memo.usersEmptyText.count(field)) continue;
            const auto a = readNumber(before->second), b = readNumber(text);
            if (a && b) {
                // The same number in another form: equal within half a unit of the last
                // digit the shorter text shows.
                const auto decimalsOf = [](const std::string& t) {
                    const std::size_t at = t.find_first_of(".,");
                    return at == std::string::npos ? 0 : static_cast<int>(t.size() - at - 1);
                };
                const int decimals = std::min(decimalsOf(before->second), decimalsOf(text));
                if (std::fabs(*a - *b) <= 0.5 * std::pow(10.0, -decimals) + 1e-12) continue;
                // A feed temperature within 0.1 of the stored one is kept as typed.
                if (field == "txtFeed_2" && std::fabs(*a - *b) <= 0.1 + 1e-12) continue;
            }
            if (keepsTextAsTyped(field) && (!a || !b || field == "txtSysCfg_12")) continue;
            // The "Scaling" tab's target index is GO's input, not the case's: the tab shown
            // again writes the concentrate's index at the case's pH into it, in place of a
            // target typed without GO.
            if (field == "txtScale_4" && model.typed.count(field) && model.typed.at(field) == before->second) continue;
            fail("a field shows what the case holds",
                 field + " showed \"" + before->second + "\" and shows \"" + text + "\" now, in the same view (" + key +
                     ") with nothing changed in between");
        }
    }
    memo.epoch = model.epoch;
    memo.texts = s.texts;
    // A text in a field the user emptied is a rule's: the field shows the case again. A
    // field not shown here keeps the user's text for the views that show it.
    memo.usersEmptyText.clear();
    for (const auto& [field, text] : s.texts) {
        if (!text.empty()) {
            emptiedByUser_.erase(field);
        } else if (emptiedByUser_.count(field)) {
            memo.usersEmptyText.insert(field);
        }
    }
}

}  // namespace drev::program::journeys::walk::detail

namespace drev::program::journeys::walk::detail {

namespace {

// The identity a report carries in its head: "case=N; calculation=C; project=REF" (empty
// when it carries none).
std::string reportIdentity(const std::string& bytes) {
    static const std::regex meta(R"re(<meta name="drev-report" content="([^"]*)")re");
    std::smatch found;
    return std::regex_search(bytes, found, meta) ? found[1].str() : std::string();
}

}  // namespace

std::string Walker::digestOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return std::to_string(bytes.size()) + "/" + std::to_string(std::hash<std::string>{}(bytes));
}

void Walker::checkOtherSaveKept(const std::string& what) {
    if (!model.otherSave) return;
    std::error_code error;
    const fs::path file = model.otherSave->file;
    if (fs::is_regular_file(file, error) && digestOf(file) == model.otherSave->digest) return;
    fail("a save asks before it replaces another program's",
         what + " " + (model.otherSave->declined ? "wrote " + file.string() + " although No was answered to replacing it"
                                              : "replaced " + file.string() + ", which another program saved since, without asking"));
}

Walker::FilesBefore Walker::filesBefore() const {
    FilesBefore before;
    std::error_code error;
    for (fs::recursive_directory_iterator it(home.projects(), error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error)) before.files[fileKey(it->path())] = digestOf(it->path());
    before.projectFile = fileKey(model.projectFile);
    before.knownReports = model.knownReports;
    before.unsavedReports = model.unsavedReports;
    before.reports = model.reports;
    before.currentCase = model.currentCase;
    return before;
}

void Walker::noteUserWrote(const fs::path& file) { writtenByUser_.push_back(fileKey(file)); }

namespace {

// A path of `folder` (by key) in the folder `to` instead: `path` itself when it lies
// outside it.
std::string movedPath(const std::string& path, const std::string& from, const std::string& to) {
    if (path == from) return to;
    if (path.size() > from.size() && path.compare(0, from.size(), from) == 0 && path[from.size()] == '/')
        return to + path.substr(from.size());
    return path;
}

bool inFolder(const std::string& path, const std::string& folder) { return movedPath(path, folder, "") != path; }

}  // namespace

void Walker::noteUserMoved(const fs::path& from, const fs::path& to) {
    // Called with the folder moved already: its files are the user's change where they were.
    const std::string was = fileKey(from), now = fileKey(to);
    std::error_code error;
    for (fs::recursive_directory_iterator it(to, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error))
            writtenByUser_.push_back(movedPath(fileKey(it->path()), now, was));
    const auto move = [&](std::string& path) { path = movedPath(path, was, now); };
    for (std::string& report : model.reports) move(report);
    for (std::string& report : model.unsavedReports) move(report);
    // A report keeps its project file when both moved (its identity names the file from the
    // report's folder); one that moved without it may still name it, but the program no
    // longer finds it by the names the file's case records. A report of an earlier version
    // that names its project file by its full path is found only where its case recorded
    // it; one without identity names no file, and is found beside the open project file or
    // where the case records it, which the walk judges where it lies at each look
    // (expectedOfEarlierVersion).
    std::map<std::string, Model::KnownReport> known;
    for (auto [report, about] : model.knownReports) {
        const bool reportMoved = inFolder(report, was);
        const bool ownerMoved = inFolder(about.owner, was);
        if (reportMoved && ownerMoved) move(about.owner);
        if (reportMoved && about.version != Model::Version::WithoutIdentity &&
            (!ownerMoved || about.version != Model::Version::This))
            about.findable = false;
        known[movedPath(report, was, now)] = about;
    }
    model.knownReports = std::move(known);
    std::map<std::string, Model::SavedCases> saved;
    for (auto [file, cases] : model.savedCases) {
        for (std::string& report : cases.reports) move(report);
        saved[movedPath(file, was, now)] = cases;
    }
    model.savedCases = std::move(saved);
    std::map<std::string, std::string> users;
    for (const auto& [file, digest] : model.usersFiles) users[movedPath(file, was, now)] = digest;
    model.usersFiles = std::move(users);
}

void Walker::noteProjectFileWritten(const fs::path& file, const fs::path& from) {
    const std::string key = fileKey(file);
    const auto source = from.empty() ? model.savedCases.end() : model.savedCases.find(fileKey(from));
    if (source != model.savedCases.end()) {
        const Model::SavedCases copy = source->second;
        model.savedCases[key] = copy;
    } else {
        model.savedCases.erase(key);
    }
}

void Walker::checkOtherFilesKept(const FilesBefore& before, const std::string& what, bool run) {
    const std::vector<std::string> byUser = std::exchange(writtenByUser_, {});
    const std::size_t current = static_cast<std::size_t>(std::max(1, before.currentCase) - 1);
    for (const auto& [file, digest] : before.files) {
        std::error_code error;
        const bool kept = fs::is_regular_file(file, error) && digestOf(file) == digest;
        if (kept || std::find(byUser.begin(), byUser.end(), file) != byUser.end()) continue;
        if (file == before.projectFile || sameFile(file, model.projectFile)) continue;   // the project's own file, saved
        const std::string detailed = fileKey(detailedOf(file));
        const auto known = before.knownReports.find(detailed);
        const bool ownReport = known != before.knownReports.end() && !before.projectFile.empty() &&
                               known->second.owner == before.projectFile;
        const bool claimed = std::find(before.unsavedReports.begin(), before.unsavedReports.end(), detailed) !=
                             before.unsavedReports.end();
        // A report of an earlier version without identity under the name that the run gave
        // its reports, in the folder it wrote them to, whose header shows the project's name:
        // the run takes it for its own.
        const bool writtenOverEarlier = run && known != before.knownReports.end() &&
                                        known->second.version == Model::Version::WithoutIdentity &&
                                        trim(known->second.shownName) == trim(model.projectName) &&
                                        current < model.reports.size() && model.reports[current] == detailed;
        const std::string changed = std::string(fs::exists(file, error) ? "changed " : "deleted ") + file;
        if (!ownReport && !claimed && !writtenOverEarlier)
            fail("no action changes another's file",
                 what + " " + changed + ", which is not " +
                     (before.projectFile.empty() ? std::string("the new project's") : before.projectFile + "'s own"));
        // A run changes its own case's reports only: none that another case records.
        if (!run) continue;
        for (std::size_t k = 0; k < before.reports.size(); ++k)
            if (k != current && !before.reports[k].empty() && before.reports[k] == detailed)
                fail("no action changes another's file",
                     what + " of case " + std::to_string(before.currentCase) + " " + changed + ", which case " +
                         std::to_string(k + 1) + " records");
    }
}

void Walker::checkUsersFilesKept(const std::string& what) {
    for (const auto& [file, digest] : model.usersFiles) {
        std::error_code error;
        if (!fs::is_regular_file(fs::symlink_status(file, error)) || digestOf(file) != digest)
            fail("no step changes the user's files under report names",
                 what + " " + (fs::exists(fs::symlink_status(file, error)) ? "changed " : "removed ") + file +
                     ", the user's own file under a report's name, which is no report");
    }
    if (where() != Where::MainWindow) return;
    for (const fs::path& shown : drev.reportWindowFiles())
        if (model.usersFiles.count(fileKey(shown)))
            fail("Results shows no file that is not a report", what + ": a report window shows " + shown.string() +
                                                                    ", the user's own file under a report's name");
}

void Walker::checkReportTellsNoFolder(const fs::path& report, const std::string& projectFile, const std::string& what) {
    // The project file named from the report's folder (nothing for a project not saved yet,
    // a path below it, or a digest of the way to it), and no path of the engineer's folders
    // anywhere in it.
    static const std::regex reference(R"(^(|#[0-9a-f]{64}|[^/#].*)$)");
    const std::string bytes = bytesOf(report);
    const std::string identity = reportIdentity(bytes);
    const std::size_t at = identity.find("project=");
    if (identity.empty() || at == std::string::npos) {
        fail("no report holds a path outside its folder", what + ": " + report.string() + " carries no identity");
        return;
    }
    const std::string ref = identity.substr(at + 8);
    const std::string names = what + ": " + report.string() + " names its project \"" + ref + "\"";
    bool outside = !std::regex_match(ref, reference);
    if (!ref.empty() && ref[0] != '#')
        for (const fs::path& part : fs::path(ref)) outside = outside || part == "..";
    if (outside) fail("no report holds a path outside its folder", names);
    if (projectFile.empty() != ref.empty()) {
        fail("no report holds a path outside its folder",
             names + " for " + (projectFile.empty() ? std::string("a project not saved yet") : projectFile));
    } else if (!ref.empty() && ref[0] != '#') {
        if (!sameFile(report.parent_path() / ref, projectFile))
            fail("no report holds a path outside its folder", names + ", not " + projectFile);
    } else if (!ref.empty()) {
        // A digest of the way from the report's folder to the project file, which lies
        // outside that folder.
        const std::string way =
            fs::path(fileKey(projectFile)).lexically_relative(fileKey(report.parent_path())).generic_string();
        const std::string digest =
            QCryptographicHash::hash(QByteArray::fromStdString(way), QCryptographicHash::Sha256).toHex().toStdString();
        if (!way.starts_with("..") || ref != "#" + digest)
            fail("no report holds a path outside its folder",
                 names + ", which is not the digest of the way \"" + way + "\" to " + projectFile);
    }
    for (const fs::path& folder : {home.home(), home.projects(), fs::path(fileKey(home.projects()))})
        if (bytes.find(folder.string()) != std::string::npos)
            fail("no report holds a path outside its folder", what + ": " + report.string() + " names the folder " + folder.string());
}

void Walker::checkRunReports(const FilesBefore& before, const std::pair<fs::path, fs::path>& written,
                             const std::string& what) {
    const std::size_t index = static_cast<std::size_t>(std::max(1, before.currentCase) - 1);
    const std::string number = std::to_string(before.currentCase);
    // The case's report before the run, when the walk knows it was its own: written for this
    // project file (or its runs since it was made or opened) and found where the case
    // records it.
    const std::string earlier = index < before.reports.size() ? before.reports[index] : std::string();
    const auto known = before.knownReports.find(earlier);
    // One of an earlier version is the case's own when it names the project file and the
    // case's number (by its absolute path); one without identity cannot be told from another's.
    const bool ownEarlier =
        !earlier.empty() && known != before.knownReports.end() && known->second.findable &&
        known->second.version != Model::Version::WithoutIdentity &&
        (known->second.version != Model::Version::AbsolutePath || known->second.caseNumber == before.currentCase) &&
        (before.projectFile.empty()
             ? known->second.owner.empty() &&
                   std::find(before.unsavedReports.begin(), before.unsavedReports.end(), earlier) != before.unsavedReports.end()
             : known->second.owner == before.projectFile);
    std::error_code error;
    if (ownEarlier && !sameFile(earlier, written.first))
        for (const std::string& file : {earlier, overviewOf(earlier)})
            if (fs::exists(fs::symlink_status(file, error)))
                fail("a run leaves no earlier report of its case",
                     what + " wrote " + written.first.string() + " and left case " + number + "'s earlier own report " +
                         file);
    // A free name (the own name and "_02", "_03" …) only when the own name holds no report of
    // the case's own.
    const std::string stem = written.first.stem().string();
    const std::size_t underscore = stem.rfind('_');
    std::string digits = number.size() < 2 ? "0" + number : number;
    if (underscore != std::string::npos && underscore + 1 < stem.size() &&
        stem.find_first_not_of("0123456789", underscore + 1) == std::string::npos && underscore >= digits.size() &&
        stem.compare(underscore - digits.size(), digits.size(), digits) == 0) {
        const fs::path ownName = written.first.parent_path() / (stem.substr(0, underscore) + ".html");
        if (ownEarlier && sameFile(ownName, earlier))
            fail("a run leaves no earlier report of its case",
                 what + " took the free name " + written.first.string() + " although " + ownName.string() +
                     " was case " + number + "'s own report");
    }
    for (const fs::path& report : {written.first, written.second}) checkReportTellsNoFolder(report, model.projectFile, what);
}

void Walker::checkSecondCalculation(const Action& action, const fs::path& detailed) {
    if (model.currentCase < 1) return;
    const std::size_t index = static_cast<std::size_t>(model.currentCase - 1);
    test::figures::Report now;
    try {
        now = test::figures::readDetailedReport(detailed);
    } catch (const std::exception&) {
        return;   // the laws of the calculation have said why (Driver::waitForReports)
    }
    // A "Perform Calculations" button calculates with its own feed; Calculation > Run with
    // the one the tabs chose last, which the walk does not follow.
    const std::string how =
        action.kind == "calculate" && action.target.rfind("cmdCal", 0) == 0 ? action.target + " " + action.answer : "";
    const auto last = lastCalculations_.find(index);
    if (!how.empty() && last != lastCalculations_.end() && last->second.how == how && index < model.standsOn.size() &&
        model.standsOn[index] == last->second.run && test::laws::sameUnits(last->second.report, now)) {
        if (std::getenv("DREV_WALK_TRACE"))
            std::fprintf(stderr, "walk:   the figures of run %d compared\n", last->second.run);
        const std::vector<std::string> differing = test::laws::differingFigures(last->second.report, now, 10);
        if (!differing.empty()) {
            std::string text = action.describe() + " of an unchanged design (run " + std::to_string(last->second.run) +
                               " before): before | now";
            for (const std::string& d : differing) text += "\n  " + d;
            fail("a calculation of an unchanged design gives the same figures", text);
        }
    }
    lastCalculations_[index] = {model.runs + 1, how, std::move(now)};
}

}  // namespace drev::program::journeys::walk::detail
