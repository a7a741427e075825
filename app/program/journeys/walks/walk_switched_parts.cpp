// The actions "switchon" and "setting" (walk_switched_parts.h): a part of the design
// switched on with its value left at what it comes with, 0 or empty, or a setting the
// reports depend on changed, then a calculation or GO. A calculation then writes both
// reports or says why in the user's words, naming no internal error, and its reports obey
// the laws of a calculation (Driver::waitForReports).
#include "walk_switched_parts.h"

#include "drev/base/number_text.h"

#include <QWidget>

#include <algorithm>
#include <optional>
#include <string>

namespace drev::program::journeys::walk::detail {
// A namespace of its own: the walks are compiled in batches, whose files share their
// anonymous namespace.
namespace switched_parts {
namespace {

// A control that switches on a part of the design, and the field of the part's value.
struct Switch {
    const char* control;   // a check box, an option button or a list
    const char* field;
    const char* entry;     // for a list: the entry that switches the part on ("" any but "None")
};
constexpr Switch kSwitches[] = {
    {"chkRecircle_0", "txtSysCfg_7", nullptr},         // pass recycle, "Recycle Flow"
    {"chkRecircle_1", "txtSysCfg_21", nullptr},        // stage recycle, "Recycle Flow"
    {"chkBlendingPermeate", "txtSysCfg_28", nullptr},  // permeate blending, its flow
    {"OptDegas_1", "txtSysCfg_27", nullptr},           // degasification, carbon removed (%)
    {"OptDegas_2", "txtSysCfg_27", nullptr},           // degasification, CO2 pressure (atm)
    {"cboPick_11", "txtSysCfg_25", ""},                // a dosing chemical of the side feed, its pH
    {"cboPick_13", "txtSysCfg_6", "Spec"},             // a booster pump of given pressure
};

const Switch* switchOf(const std::string& control) {
    for (const Switch& each : kSwitches)
        if (control == each.control) return &each;
    return nullptr;
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The list entry that switches the part on, other than the one shown; "" for none.
std::string entryToChoose(Walker& walker, const Switch& part) {
    const Walker::Shown& s = walker.shown();
    const auto entries = s.entries.find(part.control);
    if (entries == s.entries.end()) return {};
    const std::string shown = s.chosen.count(part.control) ? s.chosen.at(part.control) : std::string();
    for (const std::string& entry : entries->second) {
        if (entry == shown || entry.empty() || entry == "None") continue;
        if (*part.entry == '\0' || entry == part.entry) return entry;
    }
    return {};
}

bool fieldShown(Walker& walker, const std::string& field) {
    if (walker.where() != Where::EntryForm) return false;
    return walker.drev.isShown(walker.drev.child(walker.form(), field));
}

// A value typed into a field and the field left, what comes answered; false when the
// entry form is no longer on top.
bool typeInto(Walker& walker, const Action& action, const std::string& name, const std::string& value) {
    Driver& drev = walker.drev;
    const Widget field = drev.child(walker.form(), name);
    drev.click(field);
    walker.answerWhatComes(action);
    if (walker.where() != Where::EntryForm) return false;
    const std::string before = drev.text(field);
    drev.type(field, value);
    drev.leave(field);
    const StepOutcome outcome = walker.answerWhatComes(action);
    Effect entered{Marks::May, Writes::Anything, "enter \"" + value + "\" in " + name};
    entered.design = true;
    walker.noteEffect(entered);
    if (walker.where() != Where::EntryForm) return false;
    if (drev.isShown(field)) walker.checkFieldLeft(name, before, value, drev.text(field), outcome);
    return true;
}

}  // namespace
}  // namespace switched_parts

namespace sp = switched_parts;

std::vector<Action> offerSwitchedOnParts(Walker& walker) {
    std::vector<Action> offers;
    const Walker::Shown& s = walker.shown();
    if (s.tab != "Configuration") return offers;
    for (const sp::Switch& part : sp::kSwitches) {
        const std::string control = part.control;
        if (part.entry) {
            if (sp::contains(s.lists, control) && !sp::entryToChoose(walker, part).empty())
                offers.push_back({"switchon", control, "", "", ""});
        } else if (sp::contains(s.options, control) && !s.checked.at(control)) {
            offers.push_back({"switchon", control, "", "", ""});
        }
    }
    return offers;
}

void completeSwitchedOnPart(Walker&, Action& action, Random& random) {
    static const std::vector<std::string> commands = {"button", "run", "go"};
    static const std::vector<std::string> values = {"=", "0", ""};
    action.text = random.pick(commands) + ":" + random.pick(values);
    action.answer = random.percent(50) ? "Yes" : "No";
}

void switchOnPartAndCalculate(Walker& walker, const Action& action) {
    const sp::Switch* part = sp::switchOf(action.target);
    const std::size_t colon = action.text.find(':');
    if (!part || colon == std::string::npos) throw NotApplicable{};
    const std::string command = action.text.substr(0, colon), value = action.text.substr(colon + 1);
    Driver& drev = walker.drev;

    // The part switched on: a change of the design, which the field's rules may take back.
    const Widget control = drev.child(walker.form(), action.target);
    if (part->entry) {
        const std::string entry = sp::entryToChoose(walker, *part);
        if (entry.empty()) throw NotApplicable{};
        try {
            drev.choose(control, entry);
        } catch (const JourneyFailure&) {
            // A message came as the focus left a field: answered below, as the user must.
            if (walker.where() != Where::Message) throw;
        }
    } else {
        drev.click(control);
    }
    walker.answerWhatComes(action);
    if (drev.closeOpenList()) walker.answerWhatComes(action);
    Effect switched{Marks::May, Writes::Anything, "switch on " + action.target};
    switched.design = true;
    walker.noteEffect(switched);
    if (walker.where() != Where::EntryForm) return;

    // Its value at 0 or empty, or as it comes.
    if (value != "=" && sp::fieldShown(walker, part->field) && !sp::typeInto(walker, action, part->field, value)) return;
    calculateOrGo(walker, action, command);
}

void calculateOrGo(Walker& walker, const Action& action, const std::string& command) {
    Driver& drev = walker.drev;
    if (walker.where() != Where::EntryForm) return;
    if (command == "go") {
        // GO on the "Scaling" tab: the first GO it offers.
        drev.showTab(walker.form(), "Scaling");
        const StepOutcome shown = walker.answerWhatComes(action);
        Effect tab{Marks::May, Writes::Nothing, "show the Scaling tab"};
        tab.showsScaling = shown.messages.empty();
        walker.noteEffect(tab);
        if (walker.where() != Where::EntryForm) return;
        const Walker::Shown& s = walker.seeAgain();
        for (const char* go : {"cmdCalScale_0", "cmdCalScale_1", "cmdCalScale_2"}) {
            if (!sp::contains(s.buttons, go)) continue;
            drev.click(drev.child(walker.form(), go));
            const StepOutcome outcome = walker.answerWhatComes(action);
            Effect effect{Marks::May, Writes::Anything, "GO " + std::string(go)};
            effect.design = true;
            effect.doseToIndex = std::string(go) == "cmdCalScale_1";
            if (effect.doseToIndex) walker.model.dosedToIndex = true;
            walker.noteEffect(effect);
            walker.checkGo(action, outcome, go);
            break;
        }
        return;
    }

    // A calculation: the "Perform Calculations" button the tab shows, or Calculation > Run.
    const Walker::Shown& s = walker.seeAgain();
    std::string button;
    for (const char* each : {"cmdCal_0", "cmdCal_1"})
        if (sp::contains(s.buttons, each)) button = each;
    const bool run = walker.menuUsable(walker.form(), {"mnuCal", "mnuCalRun"});
    if (command == "button" ? button.empty() : !run) return;
    const Walker::FilesBefore before = walker.filesBefore();
    if (command == "button") drev.click(drev.child(walker.form(), button));
    else drev.menu(walker.form(), {"mnuCal", "mnuCalRun"});
    const StepOutcome outcome = walker.answerWhatComes(action);
    walker.awaitReportsOfCalculation(action, outcome, before);
}

// ---------------------------------------------------------------- settings

namespace switched_parts {
namespace {

// The settings that the reports depend on and that the walk changes between calculations,
// by their field: each a flow given as a share of the pass's feed flow (the blend flow 0,
// 10 or 20 % of it: the user's guide's 0 → 20 → 40 → 0 gpm of the brackish sample), or a
// value of its own.
struct Setting {
    const char* field;
    const char* box;       // a check box that switches the setting's part on first, or none
    const char* values;    // "share": 0, 0.1 or 0.2 of the pass feed flow; "temperature"; "percent"
};
constexpr Setting kSettings[] = {
    {"txtSysCfg_28", "chkBlendingPermeate", "share"},   // the permeate blend flow
    {"txtSysCfg_7", "chkRecircle_0", "share"},          // the pass recycle flow
    {"txtSysCfg_21", "chkRecircle_1", "share"},         // the stage recycle flow
    {"txtSysCfg_24", nullptr, "temperature"},           // the operating temperature, in the unit shown
    {"txtFeed_4", nullptr, "percent"},                  // the share of the feed water shown
    {"UpDown1_0", nullptr, "add"},                      // a second feed water (the feed count's up arrow)
};

const Setting* settingOf(const std::string& field) {
    for (const Setting& each : kSettings)
        if (field == each.field) return &each;
    return nullptr;
}

}  // namespace
}  // namespace switched_parts

std::vector<Action> offerSettings(Walker& walker) {
    std::vector<Action> offers;
    const Walker::Shown& s = walker.shown();
    for (const sp::Setting& setting : sp::kSettings) {
        const std::string field = setting.field;
        if (field == "UpDown1_0") {
            // One feed water on the "Feed" tab, its count shown.
            if (s.tab == "Feed" && s.texts.count("txtFeed_6") && walker.readNumber(s.texts.at("txtFeed_6")) == 1.0)
                offers.push_back({"setting", field, "", "", ""});
            continue;
        }
        const bool shown = sp::contains(s.fields, field);
        const bool boxOffered = setting.box && sp::contains(s.options, setting.box) && !s.checked.at(setting.box);
        if (shown || boxOffered) offers.push_back({"setting", field, "", "", ""});
    }
    return offers;
}

void completeSetting(Walker&, Action& action, Random& random) {
    static const std::vector<std::string> commands = {"button", "run", "go"};
    static const std::vector<std::string> shares = {"0", "0.1", "0.2"};
    static const std::vector<std::string> temperatures = {"15", "25", "35"};
    static const std::vector<std::string> percents = {"10", "30", "60"};
    const sp::Setting* setting = sp::settingOf(action.target);
    const std::string kind = setting ? setting->values : "share";
    const std::string value = kind == "temperature" ? random.pick(temperatures)
                              : kind == "percent"   ? random.pick(percents)
                              : kind == "add"       ? std::string("40")
                                                    : random.pick(shares);
    action.text = random.pick(commands) + ":" + value;
    action.answer = random.percent(50) ? "Yes" : "No";
}

void changeSettingAndCalculate(Walker& walker, const Action& action) {
    const sp::Setting* setting = sp::settingOf(action.target);
    const std::size_t colon = action.text.find(':');
    if (!setting || colon == std::string::npos) throw NotApplicable{};
    const std::string command = action.text.substr(0, colon), value = action.text.substr(colon + 1);
    Driver& drev = walker.drev;
    const std::string kind = setting->values;

    if (kind == "add") {
        // The feed count's up arrow: Yes adds a feed water (its share 40 %, the ions carried
        // over or not as the answer says), No adds none.
        const Widget arrows = drev.child(walker.form(), action.target);
        const Widget up = drev.gui([&] {
            for (auto* button : arrows.widget->findChildren<QWidget*>())
                if (button->accessibleName() == "Add a feed") return Widget{button, "the feed count's up arrow"};
            throw NotApplicable{};
        });
        drev.click(up);
        walker.answerWhatComes(action);
        Effect added{Marks::May, Writes::Anything, "add a feed water"};
        added.design = true;
        walker.noteEffect(added);
        calculateOrGo(walker, action, command);
        return;
    }
    // The part switched on first, when its box is not ticked.
    if (setting->box) {
        const Walker::Shown& s = walker.shown();
        if (sp::contains(s.options, setting->box) && !s.checked.at(setting->box)) {
            drev.click(drev.child(walker.form(), setting->box));
            walker.answerWhatComes(action);
            Effect switched{Marks::May, Writes::Anything, "switch on " + std::string(setting->box)};
            switched.design = true;
            walker.noteEffect(switched);
            if (walker.where() != Where::EntryForm) return;
        }
    }
    if (!sp::fieldShown(walker, action.target)) {
        calculateOrGo(walker, action, command);
        return;
    }
    std::string text = value;
    if (kind == "share") {
        // A share of the pass's feed flow as the tab shows it (the pass shown).
        const Walker::Shown& s = walker.seeAgain();
        const auto feed = s.texts.count("txtSysCfg_2") ? walker.readNumber(s.texts.at("txtSysCfg_2")) : std::nullopt;
        const double share = ReadLeadingNumber(value);
        text = walker.numberText(feed ? share * *feed : 0.0, 1);
    }
    if (!sp::typeInto(walker, action, action.target, text)) return;
    calculateOrGo(walker, action, command);
}

}  // namespace drev::program::journeys::walk::detail
