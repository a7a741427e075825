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
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "drev/base/content_digest.h"
#include "drev/base/number_text.h"
#include "drev/base/text.h"
#include "drev/base/xml.h"
#include "drev/rules/diagram/schematic.h"
#include "drev/rules/main_window/startup.h"
#include "drev/rules/settings/report_identity.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/storage_state.h"
#include "drev/storage/zip_file.h"
#include "drev/test/project_generator.h"
#include "drev/test/project_rows.h"
#include "journey_steps.h"
#include "walk_switched_parts.h"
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
    Effect chosen{Marks::May, Writes::Anything, "choose " + action.text + " in " + action.target};
    chosen.design = action.kind == "choose";
    walker.noteEffect(chosen);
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
    Effect clicked{outcome.messages.empty() ? Marks::Never : Marks::May,
                   outcome.messages.empty() ? Writes::Nothing : Writes::Anything, "click " + action.text + " in the flow diagram"};
    // A message: the field that had the focus was left, and its check may have stored it.
    clicked.design = !outcome.messages.empty();
    walker.noteEffect(clicked);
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
    Effect clicked{Marks::May, Writes::Anything, "click " + action.target};
    clicked.design = true;
    walker.noteEffect(clicked);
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
        Effect left{Marks::May, Writes::Anything, "leave the field with the focus for " + action.target};
        left.design = true;
        walker.noteEffect(left);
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
    // The project's and case's texts are no part of the design.
    Effect entered{marks, Writes::Anything, "enter \"" + action.text + "\" in " + action.target};
    entered.design = !text;
    walker.noteEffect(entered);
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
    Effect typed{Marks::May, Writes::Anything, "type " + value + " mg/l of " + ion};
    typed.design = true;
    walker.noteEffect(typed);
}

void leaveField(Walker& walker, const Action& action) {
    const Widget field = walker.drev.child(walker.form(), action.target);
    const std::string before = walker.drev.text(field);
    walker.drev.click(field);
    if (walker.where() == Where::Message) {
        // The field that had the focus said something as it was left.
        walker.answerWhatComes(action);
        Effect left{Marks::May, Writes::Anything, "leave the field with the focus for " + action.target};
        left.design = true;
        walker.noteEffect(left);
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
    Effect left{scaling || !outcome.messages.empty() ? Marks::May : Marks::Never,
                outcome.messages.empty() ? Writes::Nothing : Writes::Anything, "leave " + action.target};
    left.design = scaling || !outcome.messages.empty();
    walker.noteEffect(left);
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
    if (added) walker.haveCases(cases + 1);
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
    // The cases after it are numbered one less and keep their reports and the calculation
    // they stand on.
    if (removed && current >= 1) {
        walker.haveCases(cases);
        walker.model.reports.erase(walker.model.reports.begin() + (current - 1));
        walker.model.standsOn.erase(walker.model.standsOn.begin() + (current - 1));
    }
}

void go(Walker& walker, const Action& action) {
    walker.drev.click(walker.drev.child(walker.form(), action.target));
    const StepOutcome outcome = walker.answerWhatComes(action);
    // The scaling calculations change the case's adjusted feed and dose; the numbers
    // they write into the fields mark the project.
    Effect effect{Marks::May, Writes::Anything, "GO " + action.target};
    effect.design = true;
    effect.doseToIndex = action.target == "cmdCalScale_1";
    if (effect.doseToIndex) walker.model.dosedToIndex = true;
    walker.noteEffect(effect);
    walker.checkGo(action, outcome, action.target);
}

void balance(Walker& walker, const Action& action) {
    walker.drev.click(walker.drev.child(walker.form(), action.target));
    walker.answerWhatComes(action);
    Effect balanced{Marks::May, Writes::Anything, "balance with " + action.target};
    balanced.design = true;
    walker.noteEffect(balanced);
}

std::vector<Action> offerCalculations(Walker& walker) {
    std::vector<Action> offers = offerButtons(walker, "calculate", {"cmdCal_0", "cmdCal_1"});
    if (walker.menuUsable(walker.form(), {"mnuCal", "mnuCalRun"})) offers.push_back({"calculate", "mnuCal/mnuCalRun", "", "", ""});
    return offers;
}

void calculate(Walker& walker, const Action& action) {
    const Walker::FilesBefore before = walker.filesBefore();
    pressOrMenu(walker, action);
    const StepOutcome outcome = walker.answerWhatComes(action);
    walker.awaitReportsOfCalculation(action, outcome, before);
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

// The opening words of the open's refusal of a project file.
constexpr const char* kOpenRefused = "Error in GetProject() routine loading the project file: ";

void open(Walker& walker, const Action& action) {
    walker.drev.menu(windowOnTop(walker), {"mnuFile", "mnuFileOpen"});
    const StepOutcome outcome = walker.answerWhatComes(action);
    if (!afterSaveQuestion(walker, action, outcome, "File > Open")) return;
    if (!outcome.openedDialog) walker.fail("File > Open opens a project", "File > Open showed no file dialog");
    // Every project file of the walk is one the program wrote, or a copy of one: the open
    // keeps it. A refusal would leave the former project open under its own file.
    for (const std::string& message : outcome.messages)
        if (message.rfind(kOpenRefused, 0) == 0)
            walker.fail("the program opens every project file it wrote", action.describe() + " was refused: " + message);
    walker.drev.modal(kEntryForm);
    walker.noteOpened(walker.home.projects() / action.target);
    walker.noteFormLoaded();
}

// The folder, beside the project folder's files, that copies of project files go to.
constexpr const char* kOtherFolder = "elsewhere";

// The entry form closed with its File > Exit and Options > Results (main window actions).
void lookAtResults(Walker& walker);

// The open project's file relative to the projects folder, as the user reaches it (through
// a link when it was opened through one); empty when it lies elsewhere or is not on disk.
std::string projectPathInProjects(Walker& walker) {
    const fs::path file = walker.model.projectFile;
    std::error_code error;
    if (file.empty() || !fs::is_regular_file(file, error)) return {};
    const fs::path relative = file.lexically_normal().lexically_relative(walker.home.projects());
    if (relative.empty() || *relative.begin() == "..") return {};
    return relative.string();
}

// The folder the open project's file lies in, as a folder of the projects folder (links
// resolved): "" for the projects folder itself, empty optional for any other.
std::optional<std::string> projectFolderInProjects(Walker& walker) {
    if (projectPathInProjects(walker).empty()) return std::nullopt;
    const fs::path folder = fileKey(fs::path(walker.model.projectFile).parent_path());
    const fs::path projects = fileKey(walker.home.projects());
    if (folder == projects) return std::string();
    if (folder.parent_path() == projects) return folder.filename().string();
    return std::nullopt;
}

// The open project's file, as last saved, copied into another folder (as a user does in
// a file manager) and opened there with File > Open: the copy's runs write their reports
// in that folder, and nothing of the original's changes.
std::vector<Action> offerCopyAndOpen(Walker& walker) {
    std::vector<Action> offers;
    const fs::path file = walker.model.projectFile;
    std::error_code error;
    if (file.empty() || !fs::is_regular_file(file, error) ||
        sameFile(file.parent_path(), walker.home.projects() / kOtherFolder))
        return offers;
    if (!walker.menuUsable(windowOnTop(walker), {"mnuFile", "mnuFileOpen"})) return offers;
    offers.push_back({"copyopen", std::string(kOtherFolder) + "/" + file.filename().string(), "", "", ""});
    return offers;
}

void copyAndOpen(Walker& walker, const Action& action) {
    const fs::path copy = walker.home.projects() / action.target;
    if (sameFile(copy, walker.model.projectFile)) throw NotApplicable{};
    fs::create_directories(copy.parent_path());
    fs::copy_file(walker.model.projectFile, copy, fs::copy_options::overwrite_existing);
    walker.noteUserWrote(copy);
    walker.noteProjectFileWritten(copy, walker.model.projectFile);
    open(walker, action);
}

// The open project's file as last saved, copied beside itself under another name (as a
// user does in a file manager) and opened: a second project of the same name in the same
// folder, whose case records the original's reports. Its runs take report names of their
// own beside the original's, and Results shows the original's as not its own.
std::vector<Action> offerCopyBeside(Walker& walker) {
    std::vector<Action> offers;
    const std::string file = projectPathInProjects(walker);
    if (file.empty() || !walker.menuUsable(windowOnTop(walker), {"mnuFile", "mnuFileOpen"})) return offers;
    const fs::path beside = fs::path(file).parent_path() / (fs::path(file).stem().string() + "-copy.drev");
    offers.push_back({"copybeside", beside.string(), "", "", ""});
    return offers;
}

// A project file that someone else sends: a project file of the walk's (the open project's
// as last saved, else the brackish sample) whose cases record their reports in another
// folder, which holds files of a report's shape under those names ("budget01.html",
// "budget01Overview.html", "budget01.xml"). Opened, nothing of that folder is another
// project's to replace or delete, and Results shows none of it as the case's.
//
// The file comes as it was sent ("received/NAME"), or as another program or the converter
// writes one ("received/KIND/NAME"), with fields that showing a case ties together held
// otherwise than the program's own saves hold them: feeds of water types other than pass
// 1's, one of them outside the case's guideline set; pass 1 of a water type outside that
// set; a second feed water of another type; no feed water; a stage recycle on the last
// stage of pass 1. Looked at and saved, such a file is what was received (the walk's
// invariant: looking changes nothing in the document).
constexpr const char* kReceivedKinds[] = {"feeds of other water types", "pass water type outside its list",
                                          "a second feed water", "no feed water", "recycle on the last stage"};
// Or made by the generator of project files (drev/test/project_generator.h) from the file
// with one to three changes of its fields, rows or archive ("received/generated/NAME", the
// action's text "generated SEED of SOURCE"): the first of the seeds from SEED on whose file
// the open keeps, so that the walk goes on with it.
constexpr const char* kGenerated = "generated";
// Or, in a folder of its own ("inbox-N"), with the user's own files under the names the
// case's run gives its reports (a note in plain text, a web page of their own with a
// report's title), which its cases record without a calculation: in another folder
// ("inbox-N notes", `kNotesElsewhere`) or beside the project (`kNotesBeside`). None of them
// is a report: Results, looked at once the project is open, shows none, and no run changes
// one. The action's text: the source file, or the kind, " of " and the source file.
constexpr const char* kReceivedFolder = "received";
constexpr const char* kDecoyFolder = "budgets";
constexpr const char* kNotesElsewhere = "notes elsewhere";
constexpr const char* kNotesBeside = "notes beside";
constexpr std::string_view kOf = " of ";

// The file that is sent, relative to the projects folder: the open project's as last saved,
// else the brackish sample (also for a file received already, which is not sent on); empty
// when there is none.
std::string receivedSource(Walker& walker) {
    std::error_code error;
    fs::path source = walker.model.projectFile;
    const fs::path received = walker.home.projects() / kReceivedFolder;
    const bool receivedAlready =
        !source.empty() && (sameFile(source.parent_path(), received) || sameFile(source.parent_path().parent_path(), received));
    if (source.empty() || !fs::is_regular_file(source, error) || receivedAlready)
        source = walker.home.projects() / "brackish_one_pass.drev";
    if (!fs::is_regular_file(source, error)) return {};
    const std::string from = fs::relative(source, walker.home.projects(), error).string();
    if (error || from.empty() || from.rfind("..", 0) == 0) return {};
    return from;
}

std::vector<Action> offerReceived(Walker& walker) {
    std::vector<Action> offers;
    if (!walker.menuUsable(windowOnTop(walker), {"mnuFile", "mnuFileOpen"})) return offers;
    const std::string from = receivedSource(walker);
    if (from.empty()) return offers;
    const fs::path source = walker.home.projects() / from;
    std::vector<std::string> targets = {std::string(kReceivedFolder) + "/" + source.filename().string()};
    for (const char* kind : kReceivedKinds)
        targets.push_back(std::string(kReceivedFolder) + "/" + kind + "/" + source.filename().string());
    for (const std::string& target : targets)
        if (!sameFile(walker.home.projects() / target, walker.model.projectFile)) offers.push_back({"received", target, from, "", ""});
    // The generated file's text (its seed and source) is drawn as the action is completed.
    const std::string generated = std::string(kReceivedFolder) + "/" + kGenerated + "/" + source.filename().string();
    if (!sameFile(walker.home.projects() / generated, walker.model.projectFile)) offers.push_back({"received", generated, "", "", ""});
    std::string inbox;
    std::error_code error;
    for (int k = 1; inbox.empty() || fs::exists(fs::symlink_status(walker.home.projects() / inbox, error)); ++k)
        inbox = "inbox-" + std::to_string(k);
    for (const char* kind : {kNotesElsewhere, kNotesBeside})
        offers.push_back({"received", inbox + "/" + source.filename().string(), std::string(kind) + std::string(kOf) + from, "", ""});
    return offers;
}

// The decoy reports of a received file's case: each a file of a report's shape.
std::string decoyReport(const fs::path& file) {
    return "<html><head><title>" + file.filename().string() + "</title></head><body>Another office's " +
           file.filename().string() + "</body></html>\n";
}

// A case's fields as another program writes them (kReceivedKinds); on the program's thread,
// where the configuration's water types are known.
void asAnotherProgramWrites(xml::Node item, const std::string& kind) {
    const auto list = storage::state().WaterTypeList;
    auto typeName = [&](std::int16_t id) { return storage::cDREVMain().GetDescName(list, id); };
    const bool smallCommercial = std::atof(item.selectSingleNode("SmallCommercial").text().c_str()) != 0 ||
                                 item.selectSingleNode("SmallCommercial").text() == "true";
    // Of the standard guidelines only, or of small commercial systems only: outside the set.
    const std::int16_t outside = smallCommercial ? 2 : 10;
    std::vector<xml::Node> feeds = item.selectNodes("tblDREVCaseFeed");
    xml::Node pass = item.selectSingleNode("tblDREVSysPasses");
    if (kind == "feeds of other water types") {
        for (std::size_t k = 0; k < feeds.size(); ++k)
            if (xml::Node type = feeds[k].selectSingleNode("Water_Type_ID")) type.setText(std::to_string(k == 0 ? outside : 6));
    } else if (kind == "pass water type outside its list") {
        if (pass) pass.selectSingleNode("Water_Type").setText(typeName(outside));
    } else if (kind == "a second feed water") {
        if (feeds.size() != 1) return;
        xml::Node second = test::CopyRowAfter(feeds.front());
        second.selectSingleNode("Water_ID").setText(std::to_string(std::atoi(feeds.front().selectSingleNode("Water_ID").text().c_str()) + 1));
        second.selectSingleNode("Water_Type_ID").setText("6");
        for (xml::Node feed : {feeds.front(), second}) feed.selectSingleNode("Fraction").setText("0.5");
    } else if (kind == "no feed water") {
        for (xml::Node feed : feeds) feed.remove();
    } else if (kind == "recycle on the last stage") {
        if (!pass) return;
        std::vector<xml::Node> stages = pass.selectNodes("tblDREVSysStages");
        if (stages.empty()) return;
        xml::Node last = stages.back();
        last.selectSingleNode("RecFrom").setText(std::to_string(stages.size()));
        last.selectSingleNode("RecRatio").setText("0.5");
        // A tenth of the pass's feed, in the project's flow unit.
        const double feed = std::atof(pass.selectSingleNode("Feed_Flow").text().c_str());
        last.selectSingleNode("RecStream").setText(WriteNumberBare(feed / 10));
        pass.selectSingleNode("StageRecirc").setText("true");
    }
}

// The user's own files under the names of a case's reports: a note, and a page of their own
// with the title of a report of the project's case.
std::string usersNote(const std::string& project) {
    return project + ": pretreatment with 3 mg/l antiscalant, cartridge filters 5 um.\n";
}
std::string usersPage(const std::string& project, int caseNumber) {
    return "<!DOCTYPE html>\n<html><head><title>Detailed design report – " + project + ", case " +
           std::to_string(caseNumber) + "</title></head>\n<body><h1>My plant page</h1><p>Photographs of the well field."
           "</p></body></html>\n";
}

// The save question answered, and a generated file's seed drawn (received/generated/…).
void completeReceived(Walker& walker, Action& action, Random& random) {
    answerSaveQuestion(walker, action, random);
    const std::string generated = std::string(kReceivedFolder) + "/" + kGenerated + "/";
    if (action.target.rfind(generated, 0) == 0 && action.text.empty())
        action.text = std::string(kGenerated) + " " + std::to_string(random.next() % 1000000000u) + std::string(kOf) +
                      receivedSource(walker);
}

// Whether File > Open keeps the file: the reader asked on the program's thread with the
// storage state put back afterwards and its messages kept from the user, and the water
// types that a read adds to the cached list taken out again.
bool openKeeps(const fs::path& file) {
    class Silent : public UserHost {
    public:
        bool askYesNo(const std::string&) override { return false; }
        void notify(const std::string&) override {}
    } silent;
    storage::StorageState& state = storage::state();
    const storage::StorageState before = state;
    const std::int32_t waterTypes = state.WaterTypeList ? state.WaterTypeList->Count() : 0;
    state.Host = &silent;
    state.ProjectFile = file.string();
    bool kept = false;
    try {
        kept = storage::cDREVMain().GetProject() != nullptr;
    } catch (const std::exception&) {
        kept = false;
    }
    if (state.WaterTypeList)
        for (std::int32_t k = state.WaterTypeList->Count(); k > waterTypes; --k) state.WaterTypeList->Remove(k);
    state = before;
    return kept;
}

// A file of the generator made from `source` into `received`: the first seed from `seed` on
// (at most 50) whose file the open keeps; false when none.
bool generateReceived(const fs::path& source, std::uint64_t seed, const fs::path& received) {
    const fs::path dataFolder = rules::main_window::FindDataFolder(programFolder());
    const test::ProjectGenerator generator({source}, dataFolder, source.parent_path());
    if (generator.baseCount() == 0) return false;
    for (std::uint64_t k = 0; k < 50; ++k) {
        test::Choices choices(seed + k);
        if (generator.generate(choices).write(received) && openKeeps(received)) return true;
    }
    std::error_code error;
    fs::remove(received, error);
    return false;
}

void openReceived(Walker& walker, const Action& action) {
    const std::size_t of = action.text.find(kOf);
    const std::string kind = of == std::string::npos ? std::string() : action.text.substr(0, of);
    if (kind.rfind(kGenerated, 0) == 0) {
        const fs::path source = walker.home.projects() / action.text.substr(of + kOf.size());
        const fs::path received = walker.home.projects() / action.target;
        std::error_code error;
        if (!fs::is_regular_file(source, error) || sameFile(received, walker.model.projectFile)) throw NotApplicable{};
        fs::create_directories(received.parent_path());
        const std::uint64_t seed = std::strtoull(kind.c_str() + std::string_view(kGenerated).size(), nullptr, 10);
        bool made = false;
        walker.drev.gui([&] { made = generateReceived(source, seed, received); });
        if (!made) throw NotApplicable{};
        walker.noteUserWrote(received);
        walker.noteProjectFileWritten(received);
        walker.noteFileStep("received " + action.target + ", generated from " + source.filename().string());
        open(walker, action);
        return;
    }
    const fs::path source = walker.home.projects() / (of == std::string::npos ? action.text : action.text.substr(of + kOf.size()));
    std::error_code error;
    if (!fs::is_regular_file(source, error)) throw NotApplicable{};
    const fs::path received = walker.home.projects() / action.target;
    // Not over the open project's own file: that is another program's save (otherprogram),
    // whose question the walk then expects.
    if (sameFile(received, walker.model.projectFile)) throw NotApplicable{};
    const bool notes = kind == kNotesElsewhere || kind == kNotesBeside;
    if ((!kind.empty() && !notes) || (notes && fs::exists(fs::symlink_status(received.parent_path(), error))))
        throw NotApplicable{};
    const fs::path decoys = kind == kNotesBeside    ? received.parent_path()
                            : kind == kNotesElsewhere ? fs::path(received.parent_path().string() + " notes")
                                                      : walker.home.projects() / kDecoyFolder;
    // The fields as another program writes them, for a file received into "received/KIND".
    const fs::path relative = fs::path(action.target).lexically_relative(kReceivedFolder);
    const std::string fields = !notes && relative.has_parent_path() && *relative.begin() != ".."
                                   ? relative.parent_path().string()
                                   : std::string();
    fs::create_directories(received.parent_path());
    fs::create_directories(decoys);
    walker.drev.gui([&] {
        const storage::ZipFile archive(rules::main_window::FindDataFolder(programFolder()));
        xml::Document document;
        archive.LoadProject(document, source);
        const xml::Node name = document.selectSingleNode("/dataroot/tblDREVProject/Project_Name");
        const std::string project = name ? name.text() : std::string();
        for (xml::Node item : document.selectNodes("/dataroot/tblDREVProject/tblDREVCases")) {
            if (!fields.empty()) asAnotherProgramWrites(item, fields);
            xml::Node results = item.selectSingleNode("Rsults_File");
            if (!results) continue;
            const xml::Node number = item.selectSingleNode("ItemNum");
            std::string digits = number ? number.text() : std::string("1");
            if (!notes) {
                if (digits.size() < 2) digits = "0" + digits;
                const fs::path recorded = decoys / ("budget" + digits);
                results.setText(recorded.string());
                for (const char* suffix : {".html", "Overview.html", ".xml"}) {
                    const fs::path decoy = recorded.string() + suffix;
                    if (!fs::exists(decoy)) std::ofstream(decoy) << decoyReport(decoy);
                }
                // Whoever wrote these, it was no run of this walk's project files.
                walker.model.knownReports[fileKey(recorded.string() + ".html")] = {"another office", 0, true};
                continue;
            }
            // The user's files under the names the case's run gives, recorded without a mark.
            if (xml::Node mark = item.selectSingleNode("Rsults_Calc")) mark.remove();
            const int caseNumber = std::atoi(digits.c_str());
            const fs::path recorded = decoys / ReportStemOf(project, caseNumber);
            results.setText(recorded.string());
            const fs::path detailed = recorded.string() + ".html", overview = recorded.string() + "Overview.html";
            std::ofstream(detailed, std::ios::binary) << (kind == kNotesBeside ? usersPage(project, caseNumber) : usersNote(project));
            std::ofstream(overview, std::ios::binary) << (kind == kNotesBeside ? usersNote(project) : usersPage(project, caseNumber));
            walker.model.knownReports[fileKey(detailed)] = {"the user's own file", 0, true};
            for (const fs::path& file : {detailed, overview}) walker.model.usersFiles[fileKey(file)] = Walker::digestOf(file);
        }
        archive.SaveProject(document, received);
    });
    walker.noteUserWrote(received);
    walker.noteProjectFileWritten(received);
    if (notes)
        walker.noteFileStep("received " + action.target + " from " + source.filename().string() +
                            ", its cases recording the user's own files " + (kind == kNotesBeside ? "beside it" : "in another folder"));
    open(walker, action);
    if (notes) lookAtResults(walker);
}

// ---------------------------------------------------------------- the user's files beside the program's

// The user's own files beside the open project's file under names like those that saves
// and runs of this program, and of its earlier versions, gave their temporaries while they
// wrote (a replacement's ".NAME.saving-N.tmp", a report being written "NAME.N.part", the
// library's file for it, an old report set aside "NAME.N.old"), for the project file and
// for the reports of the case shown (their names as its run gives them now); one of the
// program's present naming holds a text other than its name's digest. Each holds the
// user's note; none is ever changed or removed (checkUsersFilesKept).
std::vector<fs::path> lookalikesFree(Walker& walker, const fs::path& project) {
    const std::string name = project.filename().string();
    std::vector<std::string> names = {"." + name + ".saving-7.tmp",
                                      "." + name + ".saving-1-1-" + ContentDigest("another text") + ".tmp"};
    for (const char* kind : {".html", "Overview.html"}) {
        const std::string report = ReportStemOf(walker.model.projectName, walker.model.currentCase) + kind;
        for (const std::string& lookalike :
             {report + ".12345.part", "." + report + ".saving-9.tmp", "." + report + ".12345.part.saving-7.tmp",
              "." + report + ".77.part.999999.1.tmp", report + ".31337.old",
              "." + report + ".saving-1-1-" + ContentDigest("another text") + ".tmp"})
            names.push_back(lookalike);
    }
    std::vector<fs::path> free;
    std::error_code error;
    for (const std::string& lookalike : names)
        if (const fs::path at = project.parent_path() / lookalike; !fs::exists(fs::symlink_status(at, error)))
            free.push_back(at);
    return free;
}

std::vector<Action> offerLookalikes(Walker& walker) {
    const std::string file = projectPathInProjects(walker);
    if (file.empty() || lookalikesFree(walker, walker.home.projects() / file).empty()) return {};
    return {{"lookalikes", file, "", "", ""}};
}

void putLookalikes(Walker& walker, const Action& action) {
    const fs::path project = walker.home.projects() / action.target;
    if (!sameFile(project, walker.model.projectFile)) throw NotApplicable{};
    const std::vector<fs::path> free = lookalikesFree(walker, project);
    if (free.empty()) throw NotApplicable{};
    for (const fs::path& at : free) {
        std::ofstream(at, std::ios::binary) << "My notes, kept under " << at.filename().string() << ": do not lose them.\n";
        walker.noteUserWrote(at);
        walker.model.usersFiles[fileKey(at)] = Walker::digestOf(at);
    }
    walker.noteFileStep("put " + std::to_string(free.size()) + " files of the user's named like temporary files beside " +
                        action.target);
}

// Links under the names the shown case's run gives its reports, to the reports of another
// case of the open project (as a user who wants case 1 to show case 2's results), while the
// entry form stands (the main window's report windows would show what they loaded): the
// shown case's own reports under those names are removed first. Offered where the other
// case's reports are on disk, the open project's, in a folder of the projects folder, and
// the names hold nothing or the shown case's own reports. No run writes through them into
// the other case's reports (checkOtherFilesKept), and Results does not show them as the
// shown case's. The action's target: the other case's detailed report, relative to the
// projects folder.
struct CaseLink {
    fs::path detailed;   // the shown case's name for its detailed report, beside the other's
    fs::path report;     // the other case's detailed report
};
std::vector<CaseLink> caseLinks(Walker& walker) {
    std::vector<CaseLink> links;
    if (projectPathInProjects(walker).empty() || walker.model.currentCase < 1) return links;
    const std::size_t current = static_cast<std::size_t>(walker.model.currentCase - 1);
    const std::string own = current < walker.model.reports.size() ? walker.model.reports[current] : std::string();
    std::error_code error;
    for (std::size_t k = 0; k < walker.model.reports.size(); ++k) {
        const std::string& report = walker.model.reports[k];
        if (k == current || report.empty() || !walker.ownedByOpenProject(report)) continue;
        if (!fs::is_regular_file(fs::symlink_status(report, error)) ||
            !fs::is_regular_file(fs::symlink_status(overviewOf(report), error)))
            continue;
        const fs::path folder = fs::path(report).parent_path();
        const fs::path detailed = folder / (ReportStemOf(walker.model.projectName, walker.model.currentCase) + ".html");
        const auto free = [&](const fs::path& name) {
            return !fs::exists(fs::symlink_status(name, error)) ||
                   (fileKey(detailed) == own && fs::is_regular_file(fs::symlink_status(name, error)));
        };
        if (free(detailed) && free(overviewOf(detailed.string())) && fileKey(detailed) != report)
            links.push_back({detailed, report});
    }
    return links;
}

std::vector<Action> offerLinkCase(Walker& walker) {
    std::vector<Action> offers;
    const fs::path projects = fileKey(walker.home.projects());
    for (const CaseLink& link : caseLinks(walker)) {
        const fs::path source = link.report.lexically_relative(projects);
        if (!source.empty() && *source.begin() != "..") offers.push_back({"linkcase", source.string(), "", "", ""});
    }
    return offers;
}

void linkCase(Walker& walker, const Action& action) {
    const std::string report = fileKey(walker.home.projects() / action.target);
    const std::vector<CaseLink> links = caseLinks(walker);
    const auto link = std::find_if(links.begin(), links.end(), [&](const CaseLink& each) { return each.report.string() == report; });
    if (link == links.end()) throw NotApplicable{};
    const fs::path detailed = link->detailed;
    const std::string key = fileKey(detailed);
    std::error_code error;
    for (const auto& [name, target] :
         {std::pair{detailed, link->report}, std::pair{fs::path(overviewOf(detailed.string())), fs::path(overviewOf(report))}}) {
        if (fs::exists(fs::symlink_status(name, error))) fs::remove(name);
        walker.noteUserWrote(name);
        fs::create_symlink(target.filename(), name);
    }
    // The shown case's recorded report, where it was, is now a link to another case's.
    if (const auto known = walker.model.knownReports.find(key); known != walker.model.knownReports.end())
        known->second = {"a link to another case's report", 0, true};
    walker.noteFileStep("linked " + detailed.filename().string() + " and its overview to " + action.target +
                        ", another case's report");
}

// A project folder of an earlier version copied in (as a user brings one from an older
// computer or a backup) and opened with File > Open, then Results looked at: a project file
// the walk saved (the open project's, else the last other one) whose cases record reports
// on disk, in a folder "earlier-N" of its own, with the reports that its cases record (as
// the walk knows them) copied beside it under the names the earlier version gave them (the
// project's name and the case number). The reports carry no identity (written before
// reports carried one) or name the project file by its absolute path and the case by its
// number (the previous version); the cases record them by their full path and no
// calculation mark. A case shows them until its design changes. The action's text: the
// kind of reports, " of " and the file it was made from (relative to the projects folder).
constexpr const char* kWithoutIdentity = "without identity";
constexpr const char* kAbsolutePath = "absolute path";

// Whether a file the walk saved has a case whose recorded reports are both on disk.
bool recordsReportsOnDisk(const Model::SavedCases& cases) {
    std::error_code error;
    return std::any_of(cases.reports.begin(), cases.reports.end(), [&](const std::string& report) {
        return !report.empty() && fs::is_regular_file(report, error) && fs::is_regular_file(overviewOf(report), error);
    });
}

std::vector<Action> offerEarlierVersion(Walker& walker) {
    std::vector<Action> offers;
    if (!walker.menuUsable(windowOnTop(walker), {"mnuFile", "mnuFileOpen"})) return offers;
    const fs::path projects = fileKey(walker.home.projects());
    std::error_code error;
    std::string source;
    for (const auto& [file, cases] : walker.model.savedCases) {
        const fs::path relative = fs::path(file).lexically_relative(projects);
        if (relative.empty() || *relative.begin() == ".." || !fs::is_regular_file(file, error) || !recordsReportsOnDisk(cases))
            continue;
        source = relative.string();
        if (file == fileKey(walker.model.projectFile)) break;
    }
    if (source.empty()) return offers;
    std::string folder;
    for (int k = 1; folder.empty() || fs::exists(fs::symlink_status(walker.home.projects() / folder, error)); ++k)
        folder = "earlier-" + std::to_string(k);
    const std::string target = folder + "/" + fs::path(source).filename().string();
    for (const char* kind : {kWithoutIdentity, kAbsolutePath})
        offers.push_back({"earlier", target, std::string(kind) + std::string(kOf) + source, "", ""});
    return offers;
}

// The project's name that a report's header shows (the cell after "Project"), as the
// engineer reads it; empty for a page that shows none.
std::string projectShownIn(const std::string& page) {
    try {
        const xml::Document document = xml::Document::parse(page);
        const xml::Node cell = document.selectSingleNode(
            "//*[local-name()='tr'][*[local-name()='th'][1][normalize-space()='Project']]/*[local-name()='td'][1]");
        return cell ? cell.text() : std::string();
    } catch (const std::exception&) {
        return {};
    }
}

// A report's page as an earlier version wrote it: without the identity, or with one that
// names the project file by its absolute path.
std::string earlierVersionPage(const std::string& page, const std::optional<rules::ReportIdentity>& identity) {
    static const std::regex meta(R"re(<meta name="drev-report" content="[^"]*"/>)re");
    const std::string without = std::regex_replace(page, meta, "");
    return identity ? rules::WithReportIdentity(without, *identity) : without;
}

void openEarlierVersion(Walker& walker, const Action& action) {
    const std::size_t of = action.text.find(kOf);
    const std::string kind = action.text.substr(0, of);
    const fs::path source = of == std::string::npos ? fs::path() : walker.home.projects() / action.text.substr(of + kOf.size());
    const fs::path project = walker.home.projects() / action.target;
    const fs::path folder = project.parent_path();
    const auto saved = walker.model.savedCases.find(fileKey(source));
    std::error_code error;
    if (action.target.find('/') == std::string::npos || fs::exists(fs::symlink_status(folder, error)) || source.empty() ||
        !fs::is_regular_file(source, error) || saved == walker.model.savedCases.end() ||
        (kind != kWithoutIdentity && kind != kAbsolutePath))
        throw NotApplicable{};
    const Model::Version version = kind == kAbsolutePath ? Model::Version::AbsolutePath : Model::Version::WithoutIdentity;
    fs::create_directories(folder);
    Model::SavedCases cases;
    walker.drev.gui([&] {
        const storage::ZipFile archive(rules::main_window::FindDataFolder(programFolder()));
        xml::Document document;
        archive.LoadProject(document, source);
        const xml::Node name = document.selectSingleNode("/dataroot/tblDREVProject/Project_Name");
        std::size_t position = 0;
        for (xml::Node item : document.selectNodes("/dataroot/tblDREVProject/tblDREVCases")) {
            if (xml::Node mark = item.selectSingleNode("Rsults_Calc")) mark.remove();
            xml::Node results = item.selectSingleNode("Rsults_File");
            const xml::Node number = item.selectSingleNode("ItemNum");
            const int caseNumber = number ? std::atoi(number.text().c_str()) : static_cast<int>(position + 1);
            // The case's report where the walk knows it lies now: one that a run of the walk
            // wrote (or one of an earlier version made of it), not the user's own file or
            // another office's under a case's names.
            const std::string from = position < saved->second.reports.size() ? saved->second.reports[position] : std::string();
            ++position;
            const auto known = walker.model.knownReports.find(from);
            const bool report = known != walker.model.knownReports.end() &&
                                (known->second.run != 0 || known->second.version != Model::Version::This);
            std::error_code missing;
            if (!report || !fs::is_regular_file(from, missing) || !fs::is_regular_file(overviewOf(from), missing)) {
                if (results) results.setText("");
                cases.reports.push_back("");
                cases.standsOn.push_back(0);
                continue;
            }
            const fs::path base = folder / ReportStemOf(name ? name.text() : std::string(), caseNumber);
            const int calculation = -++walker.model.earlierCalculations;
            std::optional<rules::ReportIdentity> identity;
            if (version == Model::Version::AbsolutePath)
                identity = rules::ReportIdentity{fileKey(project), caseNumber, "earlier-" + std::to_string(-calculation)};
            std::ofstream(base.string() + ".html", std::ios::binary) << earlierVersionPage(bytesOf(from), identity);
            std::ofstream(base.string() + "Overview.html", std::ios::binary)
                << earlierVersionPage(bytesOf(overviewOf(from)), identity);
            if (results) results.setText(base.string());
            const std::string key = fileKey(base.string() + ".html");
            walker.model.knownReports[key] = {fileKey(project), calculation, true,  version,
                                              caseNumber,        projectShownIn(bytesOf(from)), key};
            cases.reports.push_back(key);
            cases.standsOn.push_back(calculation);
        }
        archive.SaveProject(document, project);
    });
    walker.noteUserWrote(project);
    walker.noteProjectFileWritten(project);
    walker.model.savedCases[fileKey(project)] = cases;
    walker.noteFileStep("made " + action.target + " a project of an earlier version from " + source.filename().string() +
                        ", its reports " + kind + ", and opened it");
    open(walker, action);
    lookAtResults(walker);
}

// Save As into a folder of its own that the user makes in the projects folder first (as in
// a file manager): the project's folder, which its runs then write their reports into.
void completeSaveIntoFolder(Walker& walker, Action& action, Random&) {
    const std::string file = walker.nextScratchFile();
    action.file = "plant-" + fs::path(file).stem().string().substr(5) + "/" + file;
}

void saveIntoFolder(Walker& walker, const Action& action) {
    const fs::path folder = (walker.home.projects() / action.file).parent_path();
    std::error_code error;
    if (action.file.find('/') == std::string::npos || (fs::exists(fs::symlink_status(folder, error)) && !fs::is_directory(folder, error)))
        throw NotApplicable{};
    fs::create_directories(folder);
    save(walker, action);
}

// The open project's folder (a folder of the projects folder), moved or renamed by the user
// in a file manager together with everything in it, the project file and its reports among
// them, between runs; then File > Open of the project file where it lies now. Offered only
// for a project saved or opened and not changed since (No to the save question, should a
// step that may have changed it have done so), whose file another program has not saved.
std::vector<Action> offerMoveFolder(Walker& walker) {
    std::vector<Action> offers;
    const std::optional<std::string> folder = projectFolderInProjects(walker);
    if (!folder || folder->empty() || *folder == kDecoyFolder || walker.model.otherSave) return offers;
    if (std::any_of(walker.model.since.begin(), walker.model.since.end(), [](const Effect& e) { return e.marks == Marks::Must; }))
        return offers;
    if (!walker.menuUsable(windowOnTop(walker), {"mnuFile", "mnuFileOpen"})) return offers;
    const std::string file = (fs::path(*folder) / fs::path(walker.model.projectFile).filename()).string();
    offers.push_back({"movefolder", file, "", "No", ""});
    return offers;
}

// The folder's new name: a year added, a name of another language, or "moved"; the first
// that no file or folder of the projects folder has.
void completeMoveFolder(Walker& walker, Action& action, Random& random) {
    const std::string folder = fs::path(action.target).parent_path().string();
    const std::vector<std::string> names = {folder + " 2024", "Kläranlage Ü", folder + "-moved"};
    const std::string name = random.pick(names);
    std::error_code error;
    action.text = name;
    for (int k = 2; fs::exists(fs::symlink_status(walker.home.projects() / action.text, error)); ++k)
        action.text = name + " " + std::to_string(k);
    action.answer = "No";
}

void moveFolderAndReopen(Walker& walker, const Action& action) {
    const fs::path file = walker.home.projects() / action.target;
    const fs::path folder = file.parent_path();
    const fs::path moved = walker.home.projects() / action.text;
    std::error_code error;
    if (action.text.empty() || action.text.find('/') != std::string::npos || !sameFile(file, walker.model.projectFile) ||
        fs::is_symlink(folder, error) || fs::exists(fs::symlink_status(moved, error)))
        throw NotApplicable{};
    fs::rename(folder, moved);
    walker.noteUserMoved(folder, moved);
    walker.noteFileStep("moved the project's folder " + folder.filename().string() + " to " + action.text +
                        " and opened " + file.filename().string() + " there");
    const Action reopen{action.kind, (fs::path(action.text) / file.filename()).string(), "", "No", ""};
    open(walker, reopen);
    lookAtResults(walker);
}

// A second path to the open project's folder: a symbolic link in the projects folder to it
// (as colleagues reach one shared folder through different mount paths), and File > Open of
// the project file through the link.
std::vector<Action> offerLinkOpen(Walker& walker) {
    std::vector<Action> offers;
    const std::optional<std::string> folder = projectFolderInProjects(walker);
    if (!folder || !walker.menuUsable(windowOnTop(walker), {"mnuFile", "mnuFileOpen"})) return offers;
    const std::string link = "link-" + (folder->empty() ? std::string("top") : *folder);
    const std::string target = folder->empty() ? "." : *folder;
    const fs::path at = walker.home.projects() / link;
    std::error_code error;
    // Not through the link it was opened through, and not over another file or link.
    if (fs::path(walker.model.projectFile).parent_path().lexically_normal() == at.lexically_normal()) return offers;
    if (fs::exists(fs::symlink_status(at, error)) && !(fs::is_symlink(at, error) && fs::read_symlink(at, error) == target))
        return offers;
    offers.push_back({"linkopen", link + "/" + fs::path(walker.model.projectFile).filename().string(), target, "", ""});
    return offers;
}

void openThroughLink(Walker& walker, const Action& action) {
    const fs::path link = walker.home.projects() / fs::path(action.target).parent_path();
    std::error_code error;
    if (!fs::exists(fs::symlink_status(link, error))) fs::create_directory_symlink(action.text, link);
    else if (!fs::is_symlink(link, error) || fs::read_symlink(link, error) != action.text) throw NotApplicable{};
    open(walker, action);
    lookAtResults(walker);
}

// Leave without saving after a run: File > Open of the open project's own file, No to the
// save question. The file holds the design as it was saved, and the reports on disk show
// the run's.
std::vector<Action> offerReopen(Walker& walker) {
    std::vector<Action> offers;
    const std::string file = projectPathInProjects(walker);
    const bool ran = std::any_of(walker.model.since.begin(), walker.model.since.end(),
                                 [](const Effect& e) { return e.writes == Writes::Results && e.marks == Marks::Must; });
    if (file.empty() || !ran || !walker.menuUsable(windowOnTop(walker), {"mnuFile", "mnuFileOpen"})) return offers;
    offers.push_back({"reopen", file, "", "No", ""});
    return offers;
}

void reopen(Walker& walker, const Action& action) {
    walker.noteFileStep("opened " + action.target + " again without saving the run");
    open(walker, Action{action.kind, action.target, "", "No", ""});
    lookAtResults(walker);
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

// The texts Results gives for a case whose reports it does not show.
bool noResultsText(const std::string& text) {
    static const char* const texts[] = {
        "Results are not available. ",
        "Results are not available. The reports on disk were calculated from another design of this case; "
        "calculating the case again makes its reports.",
        "Results are not available. The two reports on disk come from different calculations of this case (one of "
        "them did not end); calculating the case again makes its reports.",
        "Results are not available. The reports on disk were calculated before the design of this case was changed; "
        "calculating the case again makes its reports.",
        "Results are not available. The reports on disk under this case's names were written for another project "
        "file; calculating the case again makes this project's own reports.",
        "Results are not available. The reports on disk under this case's names were written for another case of "
        "this project file; calculating this case again makes its own reports.",
        "Results are not available. The file under this case's report name is not a report of this program (a file "
        "of your own, or of another program's); calculating the case makes its own reports and leaves that file as "
        "it is."};
    return std::any_of(std::begin(texts), std::end(texts), [&](const char* each) { return text == each; });
}

// The reports the main window shows for the current case, as the walk expects them.
void checkShownReports(Walker& walker, const std::pair<fs::path, fs::path>& shown, const ResultsExpected& expected,
                       const std::string& what) {
    walker.checkReports(shown, what);
    const std::size_t index = static_cast<std::size_t>(std::max(1, walker.model.currentCase) - 1);
    if (expected.showing == ResultsExpected::NotShown)
        walker.fail("Results shows only the case's own reports of its design",
                    what + " shows " + shown.first.string() + ", although " + expected.why);
    else if (!sameFile(shown.first, walker.model.reports[index]))
        walker.fail("Results shows only the case's own reports of its design",
                    what + " shows " + shown.first.string() + ", not case " + std::to_string(walker.model.currentCase) +
                        "'s " + walker.model.reports[index]);
}

void showResults(Walker& walker, const Action& action) {
    const ResultsExpected expected = walker.expectedResults(walker.model.currentCase);
    walker.drev.menu(walker.mainWindow(), split(action.target));
    const StepOutcome outcome = walker.answerWhatComes(action);
    walker.noteEffect({Marks::Never, Writes::Nothing, "show the results"});
    const std::string number = std::to_string(walker.model.currentCase);
    if (!outcome.messages.empty()) {
        // No reports: only where the walk does not know them to be the case's of its design,
        // and said in one of Results' sentences (the one the walk expects, when it knows).
        const std::string& said = outcome.messages.front();
        const std::size_t index = static_cast<std::size_t>(std::max(1, walker.model.currentCase) - 1);
        if (index < walker.model.reports.size() && !walker.model.reports[index].empty())
            walker.noteFileStep("Results for case " + number + ", whose recorded " + walker.model.reports[index] +
                                (expected.text.empty()                                    ? " is not its own"
                                 : expected.text.find("before the design") != std::string::npos ? " was calculated before its design changed"
                                                                                          : " shows another design of it"));
        if (expected.showing == ResultsExpected::Shown)
            walker.fail("Results shows the case's reports of its design",
                        action.describe() + " said \"" + said + "\", although " + expected.why);
        else if (outcome.messages.size() != 1 || !noResultsText(said) || (!expected.text.empty() && said != expected.text))
            walker.fail("Results says why it shows no reports",
                        action.describe() + " for case " + number + " said \"" + said + "\"" +
                            (expected.text.empty() ? std::string() : ", not \"" + expected.text + "\"") + " (" +
                            expected.why + ")");
        if (!walker.drev.reportWindowFiles().empty())
            walker.fail("Results shows only the case's own reports of its design",
                        action.describe() + " for case " + number + " said \"" + said + "\" and shows reports");
        return;
    }
    if (expected.showing == ResultsExpected::NotShown)
        walker.fail("Results shows only the case's own reports of its design",
                    action.describe() + " for case " + number + " said nothing, although " + expected.why);
    checkShownReports(walker, walker.drev.waitForReports(), expected, action.describe());
}

// The entry form closed with its File > Exit (which asks nothing) to look at the current
// case's results in the main window: Options > Results, when it is enabled.
std::vector<Action> offerFormResults(Walker& walker) {
    return offerMenu(walker, "formresults", {"mnuFile", "mnuExit"});
}

void closeFormForResults(Walker& walker, const Action& action) {
    // The name and case of the project the form shows (a step may have opened another just
    // now).
    const Walker::Shown& shown = walker.seeAgain();
    if (const auto name = shown.texts.find("txtTitle_0"); name != shown.texts.end()) walker.model.projectName = name->second;
    if (const auto chosen = shown.chosen.find("cboPick_0"); chosen != shown.chosen.end())
        if (const auto number = walker.readNumber(chosen->second)) walker.model.currentCase = static_cast<int>(*number);
    walker.drev.menu(walker.form(), split(action.target));
    const StepOutcome outcome = walker.answerWhatComes(action);
    if (outcome.asked) walker.fail("an unchanged project gets no save question", "the entry form's File > Exit asked to save");
    if (walker.where() != Where::MainWindow) return;
    const Action results{"results", "mnuOptions/mnuOptionResults", "", "", ""};
    if (walker.menuUsable(walker.mainWindow(), split(results.target))) showResults(walker, results);
}

void lookAtResults(Walker& walker) {
    if (walker.where() == Where::EntryForm && walker.menuUsable(walker.form(), {"mnuFile", "mnuExit"}))
        closeFormForResults(walker, Action{"formresults", "mnuFile/mnuExit", "", "", ""});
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
    // Its reports come when it stands on their calculation; otherwise the case is only made
    // the current one.
    const ResultsExpected expected = walker.expectedResults(walker.model.currentCase);
    const bool shows = walker.reportWindowsOpen() > 0;
    if (expected.showing == ResultsExpected::Shown && !shows)
        walker.fail("Results shows the case's reports of its design",
                    action.describe() + " shows no reports, although " + expected.why);
    if (shows) checkShownReports(walker, walker.drev.waitForReports(), expected, action.describe());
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
        {"switchon", W::EntryForm, 6, offerSwitchedOnParts, completeSwitchedOnPart, switchOnPartAndCalculate},
        {"setting", W::EntryForm, 6, offerSettings, completeSetting, changeSettingAndCalculate},
        // ---- the entry form: the project's files and the form itself
        {"save", W::EntryForm, 3, [](Walker& w) { return offerMenu(w, "save", {"mnuFile", "mnuFileSave"}); },
         [](Walker& w, Action& a, Random&) { a.file = w.nextScratchFile(); }, save},
        {"saveas", W::EntryForm, 2, [](Walker& w) { return offerMenu(w, "saveas", {"mnuFile", "mnuFileSaveAs"}); },
         [](Walker& w, Action& a, Random&) { a.file = w.nextScratchFile(); }, save},
        {"open", W::EntryForm, 2, offerOpen, answerSaveQuestion, open},
        {"copyopen", W::EntryForm, 1, offerCopyAndOpen, answerSaveQuestion, copyAndOpen},
        {"copybeside", W::EntryForm, 1, offerCopyBeside, answerSaveQuestion, copyAndOpen},
        {"received", W::EntryForm, 1, offerReceived, completeReceived, openReceived},
        {"earlier", W::EntryForm, 2, offerEarlierVersion, answerSaveQuestion, openEarlierVersion},
        {"lookalikes", W::EntryForm, 1, offerLookalikes, nothingToComplete, putLookalikes},
        {"linkcase", W::EntryForm, 4, offerLinkCase, nothingToComplete, linkCase},
        {"savefolder", W::EntryForm, 1, [](Walker& w) { return offerMenu(w, "savefolder", {"mnuFile", "mnuFileSaveAs"}); },
         completeSaveIntoFolder, saveIntoFolder},
        {"movefolder", W::EntryForm, 2, offerMoveFolder, completeMoveFolder, moveFolderAndReopen},
        {"linkopen", W::EntryForm, 1, offerLinkOpen, answerSaveQuestion, openThroughLink},
        {"reopen", W::EntryForm, 2, offerReopen, nothingToComplete, reopen},
        {"otherprogram", W::EntryForm, 2, offerOtherProgramSave, answerAny, otherProgramSaves},
        {"new", W::EntryForm, 1, [](Walker& w) { return offerMenu(w, "new", {"mnuFile", "mnuFileNew"}); },
         answerSaveQuestion, newProject},
        {"close", W::EntryForm, 3, offerClose, answerSaveQuestion, closeForm},
        {"formresults", W::EntryForm, 4, offerFormResults, nothingToComplete, closeFormForResults},
        // ---- the main window
        {"form", W::MainWindow, 12, offerEntryForm, nothingToComplete, openEntryForm},
        {"results", W::MainWindow, 4, [](Walker& w) { return offerMenu(w, "results", {"mnuOptions", "mnuOptionResults"}); },
         nothingToComplete, showResults},
        {"casemenu", W::MainWindow, 3, offerCaseMenu, nothingToComplete, chooseCaseInMenu},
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
        {"received", W::MainWindow, 1, offerReceived, completeReceived, openReceived},
        {"earlier", W::MainWindow, 2, offerEarlierVersion, answerSaveQuestion, openEarlierVersion},
        {"lookalikes", W::MainWindow, 1, offerLookalikes, nothingToComplete, putLookalikes},
        {"savefolder", W::MainWindow, 1, [](Walker& w) { return offerMenu(w, "savefolder", {"mnuFile", "mnuFileSaveAs"}); },
         completeSaveIntoFolder, saveIntoFolder},
        {"movefolder", W::MainWindow, 2, offerMoveFolder, completeMoveFolder, moveFolderAndReopen},
        {"linkopen", W::MainWindow, 1, offerLinkOpen, answerSaveQuestion, openThroughLink},
        {"reopen", W::MainWindow, 2, offerReopen, nothingToComplete, reopen},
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
