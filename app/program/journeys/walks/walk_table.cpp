// The table of user actions of the random walks (walker.h): for each kind of action, where
// it is offered, how often (relative weights), which concrete actions it offers among the
// widgets that are shown and enabled now, how a random walk completes one (the text typed,
// the answer to a question, the name a save dialog gets), and how it is done through the
// widgets, with what its rule lets it change: the save question it may bring later (Marks)
// and what it may change in the saved document (Writes).
#include <QApplication>
#include <QComboBox>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "drev/base/text.h"
#include "drev/base/xml.h"
#include "drev/rules/diagram/schematic.h"
#include "drev/rules/main_window/startup.h"
#include "drev/storage/zip_file.h"
#include "journey_steps.h"
#include "walker.h"

namespace drev::program::journeys::walk::detail {

namespace {

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::vector<std::string> split(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at = path.find('/'); at != std::string::npos; at = path.find('/', from)) {
        parts.push_back(path.substr(from, at - from));
        from = at + 1;
    }
    parts.push_back(path.substr(from));
    return parts;
}

// The lists that only choose what the form shows: the case, the pass, the stage, the feed.
bool viewList(const std::string& list) {
    return list == "cboPick_0" || list == "cboPick_6" || list == "cboPick_12" || list == "cboPick_8";
}

// The fields whose numbers the rules never take as a change of the project: the maximum
// pass count, the stage's element total, the system totals, the stage count and the
// recycle source (which its own check marks).
bool fieldNeverMarks(const std::string& field) {
    for (const char* name : {"txtSysCfg_0", "txtSysCfg_11", "txtSysCfg_13", "txtSysCfg_14", "txtSysCfg_15",
                             "txtSysCfg_20", "txtSysCfg_23"})
        if (field == name) return true;
    return false;
}

// The entries of a shown list other than the one it shows.
std::vector<Action> otherEntries(Walker& walker, const char* kind, const std::string& list) {
    std::vector<Action> offers;
    const auto& s = walker.shown();
    const auto entries = s.entries.find(list);
    if (entries == s.entries.end() || !contains(s.lists, list)) return offers;
    for (const std::string& entry : entries->second)
        if (entry != s.chosen.at(list) && !entry.empty()) offers.push_back({kind, list, entry, "", ""});
    return offers;
}

void answerAny(Walker&, Action& action, Random& random) { action.answer = random.percent(50) ? "Yes" : "No"; }
void answerSaveQuestion(Walker& walker, Action& action, Random& random) {
    static const std::vector<std::string> answers = {"Yes", "No", "No", "Cancel"};
    action.answer = random.pick(answers);
    action.file = walker.nextScratchFile();
}
void nothingToComplete(Walker&, Action&, Random&) {}

// A text for a field: a number near the one it shows (a whole number one or two away), or
// a text no field takes; the project's texts get names.
std::string textFor(Walker& walker, const std::string& field, const std::string& current, Random& random) {
    if (field.rfind("txtTitle_", 0) == 0) {
        static const std::vector<std::string> names = {"Walk plant", "Plant A/B", "untitled", "", "Well 7 - North",
                                                       "Brackish well water"};
        std::string name = random.pick(names);
        if (name == current) name += " 2";
        return name;
    }
    if (random.percent(30)) {
        const std::vector<std::string> refused = {"abc", "-1", "0", walker.decimalComma() ? "1.5" : "1,5", "",
                                                  "1E999", "99999999"};
        std::string text = random.pick(refused);
        if (text == current) text = "abc";
        return text;
    }
    const auto value = walker.readNumber(current);
    if (!value || *value == 0) {
        static const std::vector<double> plausible = {1, 5, 25, 0.5, 75};
        const double v = random.pick(plausible);
        return walker.numberText(v, v == std::floor(v) ? 0 : 1);
    }
    const std::size_t separator = current.find_first_of(walker.decimalComma() ? "," : ".");
    const int decimals = separator == std::string::npos ? 0 : std::min(3, static_cast<int>(current.size() - separator - 1));
    double next = 0;
    if (decimals == 0 && std::fabs(*value) < 1e6) {
        static const std::vector<int> steps = {-2, -1, 1, 2};
        next = *value + random.pick(steps);
        if (next < 1) next = *value + 1;
    } else {
        next = *value * (0.8 + 0.4 * random.unit());
        const double unit = std::pow(10.0, -decimals);
        next = std::round(next / unit) * unit;
        if (std::fabs(next - *value) < unit / 2) next += unit;
    }
    return walker.numberText(next, decimals);
}

// ---------------------------------------------------------------- entry form actions

std::vector<Action> offerTabs(Walker& walker) {
    std::vector<Action> offers;
    for (const std::string& tab : walker.shown().tabs)
        if (tab != walker.shown().tab) offers.push_back({"tab", tab, "", "", ""});
    return offers;
}

// Calculation > Run as a tab's showing sets it: disabled on the "Project Info" tab;
// on the "Configuration" tab enabled only for a project whose name is neither empty nor
// "untitled" (a case is ready to run), with one calculate button at most.
void checkRunCommand(Walker& walker, const std::string& tab) {
    if (walker.where() != Where::EntryForm) return;
    const Walker::Shown& s = walker.seeAgain();
    if (s.tab != tab) return;
    const bool run = walker.menuUsable(walker.form(), {"mnuCal", "mnuCalRun"});
    std::string name = s.texts.count("txtTitle_0") ? s.texts.at("txtTitle_0") : std::string();
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (tab == "Project Info" && run)
        walker.fail("a command is enabled only where its rule says", "Calculation > Run is enabled on the Project Info tab");
    const bool named = !name.empty() && lower != "untitled";
    if (tab == "Configuration" && !named &&
        (run || contains(s.buttons, "cmdCal_0") || contains(s.buttons, "cmdCal_1")))
        walker.fail("a command is enabled only where its rule says",
                    "a calculation is offered for a project named \"" + name + "\"");
}

void showTab(Walker& walker, const Action& action) {
    walker.drev.showTab(walker.form(), action.target);
    const StepOutcome outcome = walker.answerWhatComes(action);
    checkRunCommand(walker, action.target);
    // Showing a tab writes nothing the engineer entered. The "Configuration" and "Scaling"
    // tabs write numbers into their fields as they show (the operating temperature; the
    // scaling results of the calculation the tab runs again), which may mark the project.
    Effect effect{Marks::Never, Writes::Nothing, "show the " + action.target + " tab"};
    if (action.target == "Scaling" || action.target == "Configuration") effect.marks = Marks::May;
    effect.showsScaling = action.target == "Scaling" && outcome.messages.empty();
    // (A temperature field whose check kept the focus is left as the tab changes: the
    // walker notes what that may write as the field's message comes.)
    walker.noteEffect(effect);
}

std::vector<Action> offerViews(Walker& walker) {
    std::vector<Action> offers;
    for (const char* list : {"cboPick_0", "cboPick_6", "cboPick_12", "cboPick_8"})
        for (Action& action : otherEntries(walker, "look", list)) offers.push_back(std::move(action));
    return offers;
}

void choose(Walker& walker, const Action& action) {
    try {
        walker.drev.choose(walker.drev.child(walker.form(), action.target), action.text);
    } catch (const JourneyFailure&) {
        // A message came as the focus left a field: it is answered below, and the list
        // keeps what it showed, as for a user who has to answer first.
        if (walker.where() != Where::Message) throw;
    }
    StepOutcome outcome = walker.answerWhatComes(action);
    // The click that brought the message goes on to open the list once it is answered, or
    // not, as the program's thread comes to it: the user who had to answer first closes the
    // list with Esc when it opened (whose check may speak again).
    if (walker.drev.closeOpenList()) {
        const StepOutcome more = walker.answerWhatComes(action);
        outcome.messages.insert(outcome.messages.end(), more.messages.begin(), more.messages.end());
    }
    if (action.kind == "look") {
        // Showing another case, pass, stage or feed changes nothing; switching cases never
        // marks the project as changed.
        walker.noteEffect({outcome.messages.empty() ? Marks::Never : Marks::May, Writes::Nothing,
                           "show " + action.target + " " + action.text});
        if (action.target == "cboPick_0")
            if (const auto number = walker.readNumber(action.text)) walker.model.currentCase = static_cast<int>(*number);
        return;
    }
    walker.noteEffect({Marks::May, Writes::Anything, "choose " + action.text + " in " + action.target});
}

// A click on a part of the flow diagram: a vessel, a pump or a back-pressure valve shows its
// pass and stage on the "Configuration" tab, a pass's permeate or concentrate label its
// pass, the feed label pass 1, the degasifier pass 2; each then moves the cursor into the
// part's field. What the tab shows changes, nothing of the case.
std::vector<Action> offerDiagramParts(Walker& walker) {
    std::vector<Action> offers;
    for (const auto& [part, at] : walker.shown().diagramParts) offers.push_back({"diagram", "Picture1", part, "", ""});
    return offers;
}

// The pass and stage lists' entries that a click on `part` shows ("" for a list it leaves).
std::pair<std::string, std::string> shownByDiagramPart(const std::string& part) {
    const std::size_t open = part.find('(');
    const std::string kind = part.substr(0, open);
    const int index = open == std::string::npos ? -1 : std::atoi(part.c_str() + open + 1);
    auto pass = [](int p) { return "Pass " + std::to_string(p); };
    if (kind == "ImageModule" || kind == "ImagePump" || kind == "ImageBackPres")
        return {pass(rules::diagram::passOfPosition(index)), "Stage " + std::to_string(rules::diagram::stageOfPosition(index))};
    if (kind == "LabelPerm" || kind == "LabelConc") return {pass(index), ""};
    if (kind == "LabelFeed") return {pass(1), ""};
    if (kind == "ImageDegas") return {pass(2), ""};
    return {"", ""};
}

void clickDiagramPart(Walker& walker, const Action& action) {
    const QPoint at = walker.shown().diagramParts.at(action.text);
    walker.drev.clickAt(walker.drev.child(walker.form(), "Picture1"), at);
    const StepOutcome outcome = walker.answerWhatComes(action);
    if (outcome.messages.empty() && walker.where() == Where::EntryForm) {
        const auto [pass, stage] = shownByDiagramPart(action.text);
        const Walker::Shown& s = walker.seeAgain();
        auto shows = [&](const char* list) { return s.chosen.count(list) ? s.chosen.at(list) : std::string("(no list)"); };
        if ((!pass.empty() && shows("cboPick_6") != pass) || (!stage.empty() && shows("cboPick_12") != stage))
            walker.fail("a click on the flow diagram shows what was clicked",
                        action.text + " should show " + pass + (stage.empty() ? "" : ", " + stage) + "; the tab shows " +
                            shows("cboPick_6") + ", " + shows("cboPick_12"));
    }
    // As choosing the pass or stage in its list: showing changes nothing of the case.
    walker.noteEffect({outcome.messages.empty() ? Marks::Never : Marks::May,
                       outcome.messages.empty() ? Writes::Nothing : Writes::Anything, "click " + action.text + " in the flow diagram"});
}

std::vector<Action> offerChoices(Walker& walker) {
    std::vector<Action> offers;
    for (const std::string& list : walker.shown().lists) {
        // The unit set is an action of its own; the stored systems list is empty.
        if (viewList(list) || list == "cboPick_5" || list == "cboPick_10") continue;
        for (Action& action : otherEntries(walker, "choose", list)) offers.push_back(std::move(action));
    }
    return offers;
}

std::vector<Action> offerUnitSets(Walker& walker) { return otherEntries(walker, "units", "cboPick_5"); }

std::vector<Action> offerOptions(Walker& walker) {
    std::vector<Action> offers;
    const auto& s = walker.shown();
    for (const std::string& option : s.options) {
        // An option button already chosen is not clicked again; check boxes toggle.
        const bool radio = option.rfind("opt", 0) == 0 || option.rfind("Opt", 0) == 0;
        if (radio && s.checked.at(option)) continue;
        offers.push_back({"option", option, "", "", ""});
    }
    return offers;
}

void clickOption(Walker& walker, const Action& action) {
    walker.drev.click(walker.drev.child(walker.form(), action.target));
    walker.answerWhatComes(action);
    walker.noteEffect({Marks::May, Writes::Anything, "click " + action.target});
}

std::vector<Action> offerFields(Walker& walker, const char* kind) {
    std::vector<Action> offers;
    for (const std::string& field : walker.shown().fields) offers.push_back({kind, field, "", "", ""});
    return offers;
}

void completeEntry(Walker& walker, Action& action, Random& random) {
    action.text = textFor(walker, action.target, walker.shown().texts.at(action.target), random);
    answerAny(walker, action, random);
}

// The field's text once the step is over, when it is still shown.
std::optional<std::string> fieldText(Walker& walker, const std::string& field) {
    if (walker.where() != Where::EntryForm) return std::nullopt;
    const Widget widget = walker.drev.child(walker.form(), field);
    if (!walker.drev.isShown(widget)) return std::nullopt;
    return walker.drev.text(widget);
}

void enterValue(Walker& walker, const Action& action) {
    const Widget field = walker.drev.child(walker.form(), action.target);
    // The click into the field leaves the field that has the focus, whose check may say
    // something first; only a field that then takes the focus is typed into.
    walker.drev.click(field);
    if (walker.where() == Where::Message) {
        walker.answerWhatComes(action);
        walker.noteEffect({Marks::May, Writes::Anything, "leave the field with the focus for " + action.target});
        return;
    }
    const std::string before = walker.drev.text(field);
    walker.drev.type(field, action.text);
    walker.model.typed[action.target] = action.text;
    walker.drev.leave(field);
    const StepOutcome outcome = walker.answerWhatComes(action);
    const auto after = fieldText(walker, action.target);
    if (after) walker.checkFieldLeft(action.target, before, action.text, *after, outcome);
    // A number typed marks the project changed by the field's rules; a value the field
    // took (it shows the number typed, no message) must.
    const auto typed = walker.readNumber(action.text);
    const auto shown = after ? walker.readNumber(*after) : std::nullopt;
    const bool taken = typed && shown && *after != before && outcome.messages.empty() &&
                       std::fabs(*typed - *shown) <= 1e-9 * std::max(1.0, std::fabs(*typed));
    const bool text = action.target.rfind("txtTitle_", 0) == 0;
    Marks marks = Marks::May;
    if ((taken && !fieldNeverMarks(action.target)) || (text && after && *after == action.text && action.text != before))
        marks = Marks::Must;
    walker.noteEffect({marks, Writes::Anything, "enter \"" + action.text + "\" in " + action.target});
}

// A concentration typed into the ion table's mg/l cell of an ion, then Enter.
std::vector<Action> offerIons(Walker& walker) {
    std::vector<Action> offers;
    for (const std::string& ion : walker.shown().ions) offers.push_back({"ion", "TDBGridIons", ion, "", ""});
    return offers;
}

void completeIon(Walker& walker, Action& action, Random& random) {
    // The ion's row in the text, the typed value after a "=": "Calcium=81.2".
    const std::string value = textFor(walker, "TDBGridIons", walker.shown().ionTexts.at(action.text), random);
    action.text += "=" + value;
    answerAny(walker, action, random);
}

void typeIon(Walker& walker, const Action& action) {
    const std::size_t at = action.text.rfind('=');
    const std::string ion = action.text.substr(0, at), value = action.text.substr(at + 1);
    const Widget grid = walker.drev.child(walker.form(), "TDBGridIons");
    const int row = walker.drev.gridRow(grid, 1, ion);
    walker.drev.typeInCell(grid, row, 3, value);
    walker.answerWhatComes(action);
    // A concentration changes the feed, its balance and its blend.
    walker.noteEffect({Marks::May, Writes::Anything, "type " + value + " mg/l of " + ion});
}

void leaveField(Walker& walker, const Action& action) {
    const Widget field = walker.drev.child(walker.form(), action.target);
    const std::string before = walker.drev.text(field);
    walker.drev.click(field);
    if (walker.where() == Where::Message) {
        // The field that had the focus said something as it was left.
        walker.answerWhatComes(action);
        walker.noteEffect({Marks::May, Writes::Anything, "leave the field with the focus for " + action.target});
        return;
    }
    walker.drev.leave(field);
    const StepOutcome outcome = walker.answerWhatComes(action);
    const auto after = fieldText(walker, action.target);
    if (after && *after != before && outcome.messages.empty())
        walker.fail("leaving a field without typing changes nothing",
                    action.target + " showed \"" + before + "\" and shows \"" + *after + "\" once left without typing");
    // Leaving a field of the "Scaling" tab runs its calculation again, which writes its
    // numbers into the fields (they mark the project).
    const bool scaling = action.target.rfind("txtScale_", 0) == 0;
    walker.noteEffect({scaling || !outcome.messages.empty() ? Marks::May : Marks::Never,
                       outcome.messages.empty() ? Writes::Nothing : Writes::Anything, "leave " + action.target});
}

std::vector<Action> offerButtons(Walker& walker, const char* kind, std::initializer_list<const char*> names) {
    std::vector<Action> offers;
    for (const char* name : names)
        if (contains(walker.shown().buttons, name)) offers.push_back({kind, name, "", "", ""});
    return offers;
}

void pressOrMenu(Walker& walker, const Action& action) {
    if (action.target.find('/') != std::string::npos)
        walker.drev.menu(walker.form(), split(action.target));
    else
        walker.drev.click(walker.drev.child(walker.form(), action.target));
}

std::vector<Action> offerAddCase(Walker& walker) {
    std::vector<Action> offers = offerButtons(walker, "addcase", {"cmdCalCase_0"});
    if (walker.menuUsable(walker.form(), {"mnuFile", "mnuOptCase", "mnuOptCaseAdd"}))
        offers.push_back({"addcase", "mnuFile/mnuOptCase/mnuOptCaseAdd", "", "", ""});
    return offers;
}

void addCase(Walker& walker, const Action& action) {
    const std::size_t cases = walker.shown().entries.at("cboPick_0").size();
    pressOrMenu(walker, action);
    const StepOutcome outcome = walker.answerWhatComes(action);
    const bool added = walker.where() == Where::EntryForm && walker.seeAgain().entries.at("cboPick_0").size() > cases;
    // Adding (a copy of the case shown, or a case of the default data) marks the project;
    // the limit of cases refuses it with a message. A new case has no reports.
    walker.noteEffect({added ? Marks::Must : Marks::May, Writes::Anything,
                       "add a case (" + action.answer + " to carry over the water)"});
    if (added) {
        if (walker.model.reports.size() < cases) walker.model.reports.resize(cases);
        walker.model.reports.emplace_back();
    }
    (void)outcome;
}

std::vector<Action> offerRemoveCase(Walker& walker) {
    std::vector<Action> offers = offerButtons(walker, "removecase", {"cmdCalCase_1"});
    if (walker.menuUsable(walker.form(), {"mnuFile", "mnuOptCase", "mnuOptCaseDelete"}))
        offers.push_back({"removecase", "mnuFile/mnuOptCase/mnuOptCaseDelete", "", "", ""});
    return offers;
}

void removeCase(Walker& walker, const Action& action) {
    const std::size_t cases = walker.shown().entries.at("cboPick_0").size();
    const int current = walker.model.currentCase;
    pressOrMenu(walker, action);
    walker.answerWhatComes(action);
    const bool removed = walker.where() == Where::EntryForm && walker.seeAgain().entries.at("cboPick_0").size() < cases;
    if (!removed && cases > 1 && action.answer == "Yes")
        walker.fail("a case is removed when the engineer says so", "case " + std::to_string(current) + " is still there after Yes");
    walker.noteEffect({removed ? Marks::Must : Marks::Never, removed ? Writes::Anything : Writes::Nothing,
                       "remove case " + std::to_string(current) + " (" + action.answer + ")"});
    if (removed && current >= 1 && static_cast<std::size_t>(current) <= walker.model.reports.size())
        walker.model.reports.erase(walker.model.reports.begin() + (current - 1));
}

void go(Walker& walker, const Action& action) {
    walker.drev.click(walker.drev.child(walker.form(), action.target));
    walker.answerWhatComes(action);
    // The scaling calculations change the case's adjusted feed and dose; the numbers
    // they write into the fields mark the project.
    Effect effect{Marks::May, Writes::Anything, "GO " + action.target};
    effect.doseToIndex = action.target == "cmdCalScale_1";
    if (effect.doseToIndex) walker.model.dosedToIndex = true;
    walker.noteEffect(effect);
}

void balance(Walker& walker, const Action& action) {
    walker.drev.click(walker.drev.child(walker.form(), action.target));
    walker.answerWhatComes(action);
    walker.noteEffect({Marks::May, Writes::Anything, "balance with " + action.target});
}

std::vector<Action> offerCalculations(Walker& walker) {
    std::vector<Action> offers = offerButtons(walker, "calculate", {"cmdCal_0", "cmdCal_1"});
    if (walker.menuUsable(walker.form(), {"mnuCal", "mnuCalRun"})) offers.push_back({"calculate", "mnuCal/mnuCalRun", "", "", ""});
    return offers;
}

void calculate(Walker& walker, const Action& action) {
    pressOrMenu(walker, action);
    const StepOutcome outcome = walker.answerWhatComes(action);
    walker.awaitReportsOfCalculation(action, outcome);
}

// ---------------------------------------------------------------- project files

Widget windowOnTop(Walker& walker) {
    return walker.where() == Where::EntryForm ? walker.form() : walker.mainWindow();
}

std::vector<Action> offerMenu(Walker& walker, const char* kind, const std::vector<std::string>& path) {
    if (!walker.menuUsable(windowOnTop(walker), path)) return {};
    std::string joined;
    for (const std::string& part : path) joined += (joined.empty() ? "" : "/") + part;
    return {{kind, joined, "", "", ""}};
}

void save(Walker& walker, const Action& action) {
    walker.drev.menu(windowOnTop(walker), split(action.target));
    const StepOutcome outcome = walker.answerWhatComes(action);
    // No to replacing what another program saved: nothing is written, the project stays
    // as it was (changed or not).
    if (outcome.replaceDeclined) return;
    if (outcome.saved)
        walker.noteSaved(outcome.savedTo, action.describe());
    else if (!walker.model.projectFile.empty() && outcome.messages.empty())
        walker.noteSaved(walker.model.projectFile, action.describe());
}

std::vector<Action> offerOpen(Walker& walker) {
    std::vector<Action> offers;
    if (!walker.menuUsable(windowOnTop(walker), {"mnuFile", "mnuFileOpen"})) return offers;
    for (const std::string& file : walker.projectFiles()) offers.push_back({"open", file, "", "", ""});
    return offers;
}

// After a command that may ask to save first: the save question checked, the save the
// answer Yes made noted; true when the command went on (no Cancel).
bool afterSaveQuestion(Walker& walker, const Action& action, const StepOutcome& outcome, const std::string& command) {
    if (!outcome.asked) walker.checkQuestion(false, command);
    if (outcome.asked && outcome.askedAnswer == "Cancel") return false;
    // Yes to the save question, then No to replacing what another program saved: the save
    // fails, and the command goes no further.
    if (outcome.replaceDeclined) return false;
    if (outcome.saved) walker.noteSaved(outcome.savedTo, "Yes to the save question of " + command);
    (void)action;
    return true;
}

void open(Walker& walker, const Action& action) {
    walker.drev.menu(windowOnTop(walker), {"mnuFile", "mnuFileOpen"});
    const StepOutcome outcome = walker.answerWhatComes(action);
    if (!afterSaveQuestion(walker, action, outcome, "File > Open")) return;
    if (!outcome.openedDialog) walker.fail("File > Open opens a project", "File > Open showed no file dialog");
    walker.drev.modal(kEntryForm);
    walker.noteOpened(walker.home.projects() / action.target);
    walker.noteFormLoaded();
}

// The folder, beside the project folder's files, that copies of project files go to.
constexpr const char* kOtherFolder = "elsewhere";

// The open project's file, as last saved, copied into another folder (as a user does in
// a file manager) and opened there with File > Open: the copy's runs write their reports
// in that folder, and nothing of the original's changes.
std::vector<Action> offerCopyAndOpen(Walker& walker) {
    std::vector<Action> offers;
    const fs::path file = walker.model.projectFile;
    std::error_code error;
    if (file.empty() || !fs::is_regular_file(file, error) || file.parent_path().filename() == kOtherFolder) return offers;
    if (!walker.menuUsable(windowOnTop(walker), {"mnuFile", "mnuFileOpen"})) return offers;
    offers.push_back({"copyopen", std::string(kOtherFolder) + "/" + file.filename().string(), "", "", ""});
    return offers;
}

void copyAndOpen(Walker& walker, const Action& action) {
    const fs::path copy = walker.home.projects() / action.target;
    if (copy == fs::path(walker.model.projectFile)) throw NotApplicable{};
    fs::create_directories(copy.parent_path());
    fs::copy_file(walker.model.projectFile, copy, fs::copy_options::overwrite_existing);
    walker.noteUserWrote(copy);
    open(walker, action);
}

// The open project's file as last saved, copied beside itself under another name (as a
// user does in a file manager) and opened: a second project of the same name in the same
// folder, whose case records the original's reports. Its runs take report names of their
// own beside the original's, and Results shows the original's as not its own.
std::vector<Action> offerCopyBeside(Walker& walker) {
    std::vector<Action> offers;
    const fs::path file = walker.model.projectFile;
    std::error_code error;
    if (file.empty() || !fs::is_regular_file(file, error)) return offers;
    if (!walker.menuUsable(windowOnTop(walker), {"mnuFile", "mnuFileOpen"})) return offers;
    const std::string folder = file.parent_path().filename() == kOtherFolder ? std::string(kOtherFolder) + "/" : "";
    offers.push_back({"copybeside", folder + file.stem().string() + "-copy.drev", "", "", ""});
    return offers;
}

// A project file that someone else sends: a project file of the walk's (the open project's
// as last saved, else the brackish sample) whose cases record their reports in another
// folder, which holds files of a report's shape under those names ("budget01.html",
// "budget01Overview.html", "budget01.xml"). Opened, nothing of that folder is another
// project's to replace or delete, and Results shows none of it as the case's.
constexpr const char* kReceivedFolder = "received";
constexpr const char* kDecoyFolder = "budgets";

std::vector<Action> offerReceived(Walker& walker) {
    std::vector<Action> offers;
    if (!walker.menuUsable(windowOnTop(walker), {"mnuFile", "mnuFileOpen"})) return offers;
    std::error_code error;
    fs::path source = walker.model.projectFile;
    if (source.empty() || !fs::is_regular_file(source, error) || source.parent_path().filename() == kReceivedFolder)
        source = walker.home.projects() / "brackish_one_pass.drev";
    if (!fs::is_regular_file(source, error)) return offers;
    const std::string from = fs::relative(source, walker.home.projects(), error).string();
    if (error || from.empty()) return offers;
    const std::string target = std::string(kReceivedFolder) + "/" + source.filename().string();
    if (walker.home.projects() / target == fs::path(walker.model.projectFile)) return offers;
    offers.push_back({"received", target, from, "", ""});
    return offers;
}

// The decoy reports of a received file's case: each a file of a report's shape.
std::string decoyReport(const fs::path& file) {
    return "<html><head><title>" + file.filename().string() + "</title></head><body>Another office's " +
           file.filename().string() + "</body></html>\n";
}

void openReceived(Walker& walker, const Action& action) {
    const fs::path source = walker.home.projects() / action.text;
    std::error_code error;
    if (!fs::is_regular_file(source, error)) throw NotApplicable{};
    const fs::path received = walker.home.projects() / action.target;
    // Not over the open project's own file: that is another program's save (otherprogram),
    // whose question the walk then expects.
    if (received == fs::path(walker.model.projectFile)) throw NotApplicable{};
    const fs::path decoys = walker.home.projects() / kDecoyFolder;
    fs::create_directories(received.parent_path());
    fs::create_directories(decoys);
    walker.drev.gui([&] {
        const storage::ZipFile archive(rules::main_window::FindDataFolder(programFolder()));
        xml::Document document;
        archive.LoadProject(document, source);
        for (xml::Node item : document.selectNodes("/dataroot/tblDREVProject/tblDREVCases")) {
            xml::Node results = item.selectSingleNode("Rsults_File");
            if (!results) continue;
            const xml::Node number = item.selectSingleNode("ItemNum");
            std::string digits = number ? number.text() : std::string("1");
            if (digits.size() < 2) digits = "0" + digits;
            const fs::path recorded = decoys / ("budget" + digits);
            results.setText(recorded.string());
            for (const char* suffix : {".html", "Overview.html", ".xml"}) {
                const fs::path decoy = recorded.string() + suffix;
                if (!fs::exists(decoy)) std::ofstream(decoy) << decoyReport(decoy);
            }
            // Whoever wrote these, it was no run of this walk's project files.
            walker.model.reportOwners[recorded.string() + ".html"] = {"another office", 0};
        }
        archive.SaveProject(document, received);
    });
    walker.noteUserWrote(received);
    open(walker, action);
}

// Another program saves the open project's file (a second instance of this program on the
// same file, as the test writes it: the project renamed). The next save of this program
// onto that file asks "The project file … was changed by another program since you opened
// it. Replace it with your version?": No writes nothing, Yes saves.
std::vector<Action> offerOtherProgramSave(Walker& walker) {
    std::vector<Action> offers;
    const fs::path file = walker.model.projectFile;
    std::error_code error;
    if (file.empty() || !fs::is_regular_file(file, error)) return offers;
    offers.push_back({"otherprogram", file.filename().string(), "", "", ""});
    return offers;
}

void otherProgramSaves(Walker& walker, const Action& action) {
    const fs::path file = walker.model.projectFile;
    walker.drev.gui([&] {
        const storage::ZipFile archive(rules::main_window::FindDataFolder(programFolder()));
        xml::Document document;
        archive.LoadProject(document, file);
        // A name that no save of this program's wrote (its bytes are another's), as a save
        // of the program writes a name: without blanks around it (the entry form keeps the
        // name it shows without them, so a blank before the name of a new project would be
        // changed by a look at the file).
        xml::Node name = document.selectSingleNode("/dataroot/tblDREVProject/Project_Name");
        if (name) name.setText(trim(name.text() + " (other program)"));
        archive.SaveProject(document, file);
    });
    walker.noteUserWrote(file);
    walker.model.otherSave = Model::OtherSave{file.string(), Walker::digestOf(file), action.answer, false, false};
    walker.noteEffect({Marks::Never, Writes::Nothing, "another program saves " + file.filename().string()});
}

void newProject(Walker& walker, const Action& action) {
    walker.drev.menu(windowOnTop(walker), split(action.target));
    const StepOutcome outcome = walker.answerWhatComes(action);
    if (!afterSaveQuestion(walker, action, outcome, "File > New")) return;
    walker.drev.modal(kEntryForm);
    walker.noteNewProject();
    walker.noteFormLoaded();
}

std::vector<Action> offerClose(Walker& walker) {
    std::vector<Action> offers = offerMenu(walker, "close", {"mnuFile", "mnuFileClose"});
    offers.push_back({"close", "Esc", "", "", ""});
    for (Action& exit : offerMenu(walker, "close", {"mnuFile", "mnuExit"})) offers.push_back(std::move(exit));
    return offers;
}

void closeForm(Walker& walker, const Action& action) {
    const Widget form = walker.form();
    if (action.target == "Esc")
        walker.drev.press(form, Qt::Key_Escape);
    else
        walker.drev.menu(form, split(action.target));
    const StepOutcome outcome = walker.answerWhatComes(action);
    if (action.target == "mnuFile/mnuExit") {
        // File > Exit of the form closes it without asking; the project stays changed.
        if (outcome.asked) walker.fail("an unchanged project gets no save question", "the entry form's File > Exit asked to save");
        return;
    }
    const std::string command = action.target == "Esc" ? "Esc in the entry form" : "the entry form's File > Close";
    if (!afterSaveQuestion(walker, action, outcome, command)) return;
    if (outcome.asked && outcome.askedAnswer == "No") {
        // No: the changes stay in the project, which is no longer taken as changed.
        walker.model.since.clear();
        walker.model.baseline.reset();
        walker.model.baselineWhat = "No to the save question";
    }
}

// ---------------------------------------------------------------- main window actions

std::vector<Action> offerEntryForm(Walker& walker) {
    std::vector<Action> offers = offerMenu(walker, "form", {"mnuOptions", "mnuOptionsEntry"});
    offers.push_back({"form", "imgSysButtonWidget", "", "", ""});
    return offers;
}

void openEntryForm(Walker& walker, const Action& action) {
    const Widget main = walker.mainWindow();
    if (action.target.find('/') != std::string::npos)
        walker.drev.menu(main, split(action.target));
    else
        walker.drev.click(walker.drev.child(main, action.target));
    // The form shows the case while it opens, and a message may come then (the warning of
    // an element product no longer offered): answered as the user answers it.
    walker.drev.waitUntil(
        [] {
            QWidget* top = QApplication::activeModalWidget();
            return top && top->isVisible() && (top->inherits(kEntryForm) || top->inherits("QMessageBox"));
        },
        "the entry form or a message");
    walker.answerWhatComes(action);
    walker.drev.modal(kEntryForm);
    walker.noteFormLoaded();
    // The user data given since: the form shows the project in the default unit set, its
    // values re-expressed (without marking the project changed).
    const bool reexpressed = walker.model.defaultUnitSetPending;
    walker.model.defaultUnitSetPending = false;
    walker.noteEffect({Marks::Never, reexpressed ? Writes::Anything : Writes::Nothing,
                       reexpressed ? "open the entry form in the default unit set" : "open the entry form"});
}

void showResults(Walker& walker, const Action& action) {
    const bool own = walker.currentCaseHasOwnReports();
    walker.drev.menu(walker.mainWindow(), split(action.target));
    const StepOutcome outcome = walker.answerWhatComes(action);
    // Only the case's own last reports, else "Results are not available. ".
    if (!own) {
        const std::size_t index = static_cast<std::size_t>(std::max(1, walker.model.currentCase) - 1);
        if (index < walker.model.reports.size() && !walker.model.reports[index].empty())
            walker.noteFileStep("Results for case " + std::to_string(walker.model.currentCase) + ", whose recorded " +
                                walker.model.reports[index] + " is not its own");
        if (outcome.messages != std::vector<std::string>{"Results are not available. "} ||
            !walker.drev.reportWindowFiles().empty())
            walker.fail("Results shows only the case's own reports",
                        action.describe() + " for case " + std::to_string(walker.model.currentCase) +
                            ", whose recorded report is not its own, did not say that its results are not available");
        walker.noteEffect({Marks::Never, Writes::Nothing, "show the results"});
        return;
    }
    if (!outcome.messages.empty()) return;
    const auto shown = walker.drev.waitForReports();
    walker.checkReports(shown, action.describe());
    const std::size_t index = static_cast<std::size_t>(walker.model.currentCase - 1);
    if (shown.first.string() != walker.model.reports[index])
        walker.fail("Results shows only the case's own reports",
                    action.describe() + " shows " + shown.first.string() + ", not " + walker.model.reports[index]);
    walker.noteEffect({Marks::Never, Writes::Nothing, "show the results"});
}

// Options > User Data: another default unit set or balancing chemical chosen (a list of
// the window and the position of its entry, drawn when the action is), then OK or Cancel.
// A default is for the projects made or opened later (a file in another unit set than the
// default is re-expressed as it is read). The command gives the open project the default
// unit set, whatever was answered: the entry form shows it in that set when it next shows
// it, its values re-expressed; until then the project is left as it is.
void completeUserData(Walker&, Action& action, Random& random) {
    static const std::vector<std::string> lists = {"cboPick_0", "cboPick_1"};
    action.text = random.pick(lists) + "=" + std::to_string(random.below(8));
    action.answer = random.percent(75) ? "OK" : "Cancel";
}

void changeUserData(Walker& walker, const Action& action) {
    walker.drev.menu(walker.mainWindow(), split(action.target));
    const Widget user = walker.drev.modal(kPreferences);
    const std::size_t at = action.text.find('=');
    const Widget list = walker.drev.child(user, action.text.substr(0, at));
    const std::vector<std::string> entries = walker.drev.gui([&] {
        std::vector<std::string> texts;
        if (auto* combo = qobject_cast<QComboBox*>(list.widget.data()))
            for (int k = 0; k < combo->count(); ++k) texts.push_back(combo->itemText(k).toStdString());
        return texts;
    });
    if (!entries.empty())
        walker.drev.choose(list, entries[static_cast<std::size_t>(std::atoi(action.text.c_str() + at + 1)) % entries.size()]);
    walker.drev.click(walker.drev.button(user, action.answer));
    walker.drev.waitUntil([w = user.widget] { return !w || !w->isVisible(); }, "the user-data window to close");
    walker.answerWhatComes(action);
    // The unit set that opening a file now expresses it in, as the settings keep it.
    if (const int unitSet = std::atoi(walker.home.setting("Main", "UnitIndex").c_str()); unitSet > 0)
        walker.model.preferredUnitSet = unitSet;
    walker.model.defaultUnitSetPending = true;
    walker.noteEffect({Marks::Never, Writes::Nothing, "choose " + action.text + " in the user data, " + action.answer});
}

std::vector<Action> offerCaseMenu(Walker& walker) {
    std::vector<Action> offers;
    const Widget main = walker.mainWindow();
    for (int k = 0; k < 10; ++k) {
        const std::vector<std::string> path = {"mnuFile", "mnuPCase_" + std::to_string(k)};
        if (walker.menuUsable(main, path) && !walker.menuChecked(main, path))
            offers.push_back({"casemenu", "mnuFile/mnuPCase_" + std::to_string(k), "", "", ""});
    }
    return offers;
}

void chooseCaseInMenu(Walker& walker, const Action& action) {
    walker.drev.menu(walker.mainWindow(), split(action.target));
    walker.answerWhatComes(action);
    walker.model.currentCase = std::stoi(action.target.substr(action.target.rfind('_') + 1)) + 1;
    walker.model.resultCommandsOfAnotherCase = true;
    // Its reports come when it has its own on disk; otherwise the case is only made the
    // current one.
    if (walker.currentCaseHasOwnReports())
        walker.checkReports(walker.drev.waitForReports(), action.describe());
    else if (!walker.drev.reportWindowFiles().empty())
        walker.fail("Results shows only the case's own reports",
                    action.describe() + " shows reports that are not the case's own");
    walker.noteEffect({Marks::Never, Writes::Nothing, "choose case " + std::to_string(walker.model.currentCase) + " in the File menu"});
}

// ---------------------------------------------------------------- what is left open

std::vector<Action> offerAnswers(Walker& walker) {
    (void)walker;
    return {{"answer", "", "", "", ""}};
}

void answer(Walker& walker, const Action& action) { walker.answerWhatComes(action); }

}  // namespace

const std::vector<ActionKind>& ActionTable() {
    using W = Where;
    static const std::vector<ActionKind> table = {
        // ---- the entry form: looking
        {"tab", W::EntryForm, 14, offerTabs, nothingToComplete, showTab},
        {"look", W::EntryForm, 8, offerViews, nothingToComplete, choose},
        {"diagram", W::EntryForm, 3, offerDiagramParts, nothingToComplete, clickDiagramPart},
        {"leave", W::EntryForm, 8, [](Walker& w) { return offerFields(w, "leave"); }, nothingToComplete, leaveField},
        // ---- the entry form: editing
        {"enter", W::EntryForm, 16, [](Walker& w) { return offerFields(w, "enter"); }, completeEntry, enterValue},
        {"ion", W::EntryForm, 4, offerIons, completeIon, typeIon},
        {"choose", W::EntryForm, 3, offerChoices, nothingToComplete, choose},
        {"option", W::EntryForm, 3, offerOptions, answerAny, clickOption},
        {"units", W::EntryForm, 2, offerUnitSets, nothingToComplete, choose},
        {"addcase", W::EntryForm, 2, offerAddCase, answerAny, addCase},
        {"removecase", W::EntryForm, 2, offerRemoveCase, answerAny, removeCase},
        {"go", W::EntryForm, 4,
         [](Walker& w) { return offerButtons(w, "go", {"cmdCalScale_0", "cmdCalScale_1", "cmdCalScale_2"}); }, answerAny, go},
        {"balance", W::EntryForm, 2,
         [](Walker& w) {
             return offerButtons(w, "balance", {"CommandAdjustConc_0", "CommandAdjustConc_1", "CommandAdjustConc_2",
                                                "CommandAdjustConc_3", "CommandAdjustConc_4"});
         },
         answerAny, balance},
        {"calculate", W::EntryForm, 6, offerCalculations, answerAny, calculate},
        // ---- the entry form: the project's files and the form itself
        {"save", W::EntryForm, 3, [](Walker& w) { return offerMenu(w, "save", {"mnuFile", "mnuFileSave"}); },
         [](Walker& w, Action& a, Random&) { a.file = w.nextScratchFile(); }, save},
        {"saveas", W::EntryForm, 2, [](Walker& w) { return offerMenu(w, "saveas", {"mnuFile", "mnuFileSaveAs"}); },
         [](Walker& w, Action& a, Random&) { a.file = w.nextScratchFile(); }, save},
        {"open", W::EntryForm, 2, offerOpen, answerSaveQuestion, open},
        {"copyopen", W::EntryForm, 1, offerCopyAndOpen, answerSaveQuestion, copyAndOpen},
        {"copybeside", W::EntryForm, 1, offerCopyBeside, answerSaveQuestion, copyAndOpen},
        {"received", W::EntryForm, 1, offerReceived, answerSaveQuestion, openReceived},
        {"otherprogram", W::EntryForm, 2, offerOtherProgramSave, answerAny, otherProgramSaves},
        {"new", W::EntryForm, 1, [](Walker& w) { return offerMenu(w, "new", {"mnuFile", "mnuFileNew"}); },
         answerSaveQuestion, newProject},
        {"close", W::EntryForm, 3, offerClose, answerSaveQuestion, closeForm},
        // ---- the main window
        {"form", W::MainWindow, 12, offerEntryForm, nothingToComplete, openEntryForm},
        {"results", W::MainWindow, 2, [](Walker& w) { return offerMenu(w, "results", {"mnuOptions", "mnuOptionResults"}); },
         nothingToComplete, showResults},
        {"casemenu", W::MainWindow, 2, offerCaseMenu, nothingToComplete, chooseCaseInMenu},
        {"userdata", W::MainWindow, 1,
         [](Walker& w) { return offerMenu(w, "userdata", {"mnuOptions", "mnuOptionsPreferences"}); }, completeUserData,
         changeUserData},
        {"save", W::MainWindow, 2, [](Walker& w) { return offerMenu(w, "save", {"mnuFile", "mnuFileSave"}); },
         [](Walker& w, Action& a, Random&) { a.file = w.nextScratchFile(); }, save},
        {"saveas", W::MainWindow, 2, [](Walker& w) { return offerMenu(w, "saveas", {"mnuFile", "mnuFileSaveAs"}); },
         [](Walker& w, Action& a, Random&) { a.file = w.nextScratchFile(); }, save},
        {"open", W::MainWindow, 2, offerOpen, answerSaveQuestion, open},
        {"copyopen", W::MainWindow, 1, offerCopyAndOpen, answerSaveQuestion, copyAndOpen},
        {"copybeside", W::MainWindow, 1, offerCopyBeside, answerSaveQuestion, copyAndOpen},
        {"received", W::MainWindow, 1, offerReceived, answerSaveQuestion, openReceived},
        {"otherprogram", W::MainWindow, 2, offerOtherProgramSave, answerAny, otherProgramSaves},
        {"new", W::MainWindow, 1, [](Walker& w) { return offerMenu(w, "new", {"mnuFile", "mnuFileNew"}); },
         answerSaveQuestion, newProject},
        // ---- whatever stands open
        {"answer", W::Message, 1, offerAnswers, answerAny, answer},
        {"answer", W::OtherDialog, 1, offerAnswers, answerAny, answer},
    };
    return table;
}

}  // namespace drev::program::journeys::walk::detail
