// Parts of the design that a box, an option or a list of the "Configuration" tab switches
// on with a value of their own: the pass recycle, the stage recycle, permeate blending, a
// dosing chemical of the side feed, a degasification and a booster pump. Each is switched
// on with its value left as it comes, 0, empty, the largest its field takes and above it;
// then "Perform Calculations", Calculation > Run and GO on the "Scaling" tab: each writes
// the reports (or, for GO, the scaling results that obey the laws of what GO shows), or
// refuses with a message that names the field to change, and no message holds an internal
// error text of the program.
#include <QApplication>
#include <QMessageBox>

#include <algorithm>
#include <ostream>
#include <cctype>
#include <string>
#include <vector>

#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/form/scaling_controls.h"
#include "drev/test/error_texts.h"
#include "journey_steps.h"

namespace drev::program::journeys {
// A namespace of its own: the journeys are compiled in batches, whose files share their
// anonymous namespace.
namespace switched_on_parts {

namespace configuration_tab = rules::form::configuration_tab;
namespace scaling_tab = rules::form::scaling_tab;
using rules::form::NamedControl;

// Two passes without recycle or blending: the project file of the report with its pass
// recycle switched off (opened in gpm and psig, the unit set of the user's settings).
constexpr const char* kTwoPasses = "two_passes.drev";

// As the message box shows it (and the log keeps it).
constexpr const char* kPassRecycleRefused =
    "The case cannot be calculated:\nCase 1, pass 1: the pass recycle (\"Pass 2 Conc. to Pass 1 Feed\") is switched "
    "on, but its \"Recycle Flow\" is 0; enter a flow above 0 (Max gives the largest) or switch the recycle off.";

bool messageOnTop(Driver& drev) {
    return drev.gui([] {
        QWidget* top = QApplication::activeModalWidget();
        return top && top->inherits("QMessageBox");
    });
}

// Every message that comes up, answered as a user who goes on (OK, Yes); their texts.
std::vector<std::string> answerEach(Driver& drev) {
    std::vector<std::string> said;
    for (drev.settle(); !drev.ended() && messageOnTop(drev); drev.settle()) {
        const Message shown = drev.message();
        const std::string button = drev.gui([&] {
            auto* box = qobject_cast<QMessageBox*>(shown.box.widget.data());
            return box && box->button(QMessageBox::Yes) && !box->button(QMessageBox::Ok) ? "Yes" : "OK";
        });
        drev.answer(shown, button);
        said.push_back(shown.text);
    }
    return said;
}

bool formShown(Driver& drev, const Widget& form) {
    return drev.gui([&] { return form.widget && form.widget->isVisible(); });
}

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

TEST(Journey, APassRecycleSwitchedOnWithoutItsFlowIsRefusedNamingItsFieldAndCalculatesWithMax) {
    Home home;
    earlierStart(home);
    const fs::path project = home.projects() / "two_pass_recycle_ticked_flow_0.drev";
    fs::copy_file(journeyFixture("two_pass_recycle_ticked_flow_0.drev"), project);
    home.start({project.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        drev.showTab(form, "Configuration");
        // The box is shown with pass 1, ticked, its flow 0.
        drev.choose(drev.child(form, configuration_tab::PassList), "Pass 1");
        EXPECT_TRUE(drev.isChecked(drev.child(form, configuration_tab::PassRecycleBox)));
        EXPECT_EQ(drev.text(drev.child(form, configuration_tab::PassRecycle)), "0.0");
        // It said "Subscript out of range".
        EXPECT_EQ(failingRun(drev, form), kPassRecycleRefused);
        // Max gives the largest recycle the second pass's concentrate allows.
        drev.click(drev.child(form, "CommandSetMaxPassRecycle"));
        drev.settle();
        EXPECT_NE(drev.text(drev.child(form, configuration_tab::PassRecycle)), "0.0");
        const auto [detailed, overview] = runFromConfiguration(drev, form);
        EXPECT_NE(contentOf(overview).find("Concentrate recycle"), std::string::npos);
        exitProgram(drev, "No");
    });
    std::string log = contentOf(home.logFile());
    log.erase(std::remove(log.begin(), log.end(), '\r'), log.end());
    EXPECT_NE(log.find(std::string("On calculation: ") + kPassRecycleRefused), std::string::npos) << log;
}

// ---------------------------------------------------------------- the table

// How the part's value is left: as switching it on leaves it, typed, or set with Max (which
// a recycle flow typed below the largest enables).
constexpr const char* kAsItComes = "(as it comes)";
constexpr const char* kMax = "(Max)";

// What a calculation of the case does with a value: its reports, or a refusal whose
// message holds `words` (lower case compared).
struct Value {
    const char* text;
    const char* refusal;   // nullptr: the reports
};

struct Part {
    const char* name;
    // Shows the part's pass (and stage) and switches the part on.
    void (*switchOn)(Driver&, const Widget& form);
    NamedControl field;
    std::vector<Value> values;   // as it comes, 0, empty, the largest the field takes, above it
};

void showPass(Driver& drev, const Widget& form, const char* pass, const char* stage = nullptr) {
    drev.showTab(form, "Configuration");
    drev.choose(drev.child(form, configuration_tab::PassList), pass);
    if (stage) drev.choose(drev.child(form, configuration_tab::StageList), stage);
}

const Part kParts[] = {
    {"PassRecycle",
     [](Driver& drev, const Widget& form) {
         showPass(drev, form, "Pass 1");
         drev.setChecked(drev.child(form, configuration_tab::PassRecycleBox), true);
     },
     configuration_tab::PassRecycle,
     // 0 typed clears the box; a flow above the largest is taken as the largest.
     {{kAsItComes, "\"recycle flow\""}, {"0", nullptr}, {"", "\"recycle flow\""}, {kMax, nullptr}, {"99999999", nullptr}}},
    {"StageRecycle",
     [](Driver& drev, const Widget& form) {
         showPass(drev, form, "Pass 1", "Stage 1");
         drev.setChecked(drev.child(form, configuration_tab::StageRecycleBox), true);
     },
     configuration_tab::StageRecycleFlow,
     // The largest flow of any plant, 10,000,000 gpm: more than the concentrate it comes from.
     {{kAsItComes, "\"recycle flow\""},
      {"0", "\"recycle flow\""},
      {"", "\"recycle flow\""},
      {"10000000", "\"recycle flow\""},
      {"10000001", "recycle flow 10000001 gpm"}}},
    {"PermeateBlending",
     [](Driver& drev, const Widget& form) {
         showPass(drev, form, "Pass 2");
         drev.setChecked(drev.child(form, "chkBlendingPermeate"), true);
     },
     configuration_tab::BlendFlow,
     // 0 and empty clear the box; the field takes at most all of the first pass's permeate
     // (150 gpm), which then grows by the blend so that the second pass keeps its feed; more
     // is refused by the field, which keeps the flow it had.
     {{kAsItComes, nullptr}, {"0", nullptr}, {"", nullptr}, {"150", nullptr}, {"1000", nullptr}}},
    {"SideFeedDosing",
     [](Driver& drev, const Widget& form) {
         showPass(drev, form, "Pass 2");
         drev.choose(drev.child(form, configuration_tab::SideFeedChemical), "NaOH");
     },
     configuration_tab::AdjustedPH,
     // 0, empty and a pH above 14 clear the dosing.
     {{kAsItComes, nullptr}, {"0", nullptr}, {"", nullptr}, {"14", nullptr}, {"15", nullptr}}},
    {"DegasificationByCarbonRemoval",
     [](Driver& drev, const Widget& form) {
         showPass(drev, form, "Pass 2");
         drev.click(drev.child(form, configuration_tab::DegasByCarbonateRemoval));
     },
     configuration_tab::Degasification,
     {{kAsItComes, nullptr}, {"0", nullptr}, {"", nullptr}, {"100", nullptr}, {"101", "degasification 101 %"}}},
    {"DegasificationByCO2Pressure",
     [](Driver& drev, const Widget& form) {
         showPass(drev, form, "Pass 2");
         drev.click(drev.child(form, configuration_tab::DegasByCO2Equilibrium));
     },
     configuration_tab::Degasification,
     {{kAsItComes, nullptr}, {"0", nullptr}, {"", nullptr}, {"1", nullptr}, {"2", "degasification 2 atm"}}},
    {"BoosterPumpOfASecondPass",
     [](Driver& drev, const Widget& form) {
         showPass(drev, form, "Pass 2", "Stage 1");
         drev.choose(drev.child(form, configuration_tab::BoosterPumpOption), "Spec");
     },
     configuration_tab::FeedPressure,
     {{kAsItComes, nullptr}, {"0", nullptr}, {"", nullptr}, {"10000", nullptr}, {"10001", "booster pressure 10001 psig"}}},
    // A booster ahead of a later stage has no box: its field alone switches it on. Its
    // largest pressure drives more permeate than the pass is to give, with its feed pump at
    // rest.
    {"BoosterPumpOfALaterStage", [](Driver& drev, const Widget& form) { showPass(drev, form, "Pass 1", "Stage 2"); },
     configuration_tab::FeedPressure,
     {{kAsItComes, nullptr},
      {"0", nullptr},
      {"", nullptr},
      {"10000", "\"boost pressure\""},
      {"10001", "booster pressure 10001 psig"}}},
};

// The part switched on, its value left or given; the messages that came.
std::vector<std::string> switchOnWithValue(Driver& drev, const Widget& form, const Part& part, const Value& value) {
    part.switchOn(drev, form);
    std::vector<std::string> said = answerEach(drev);
    const std::string text = value.text;
    if (text != kAsItComes) {
        const Widget field = drev.child(form, part.field);
        EXPECT_TRUE(drev.isShown(field)) << part.name << ": the field of the part";
        drev.click(field);
        drev.type(field, text == kMax ? "1" : text);
        drev.leave(field);
    }
    if (text == kMax) {
        for (const std::string& message : answerEach(drev)) said.push_back(message);
        drev.click(drev.child(form, "CommandSetMaxPassRecycle"));
    }
    for (const std::string& message : answerEach(drev)) said.push_back(message);
    return said;
}

// The command, and what it did: "reports", "refused: <message>", or for GO "results" or
// "refused: <message>"; the results of a GO held to the laws of what GO shows, their
// breaches in `broken`.
std::string command(Driver& drev, const Widget& form, const std::string& how, std::vector<std::string>& said,
                    std::vector<std::string>& broken) {
    if (how == "GO") {
        drev.showTab(form, "Scaling");
        for (const std::string& message : answerEach(drev)) said.push_back(message);
        for (const NamedControl& go : {scaling_tab::DoseToPHButton, scaling_tab::DoseToIndexButton,
                                       scaling_tab::ScaleCalculationButton}) {
            const Widget button = drev.child(form, go);
            if (!drev.isShown(button) || !drev.isEnabled(button)) continue;
            drev.click(button);
            const std::vector<std::string> told = answerEach(drev);
            said.insert(said.end(), told.begin(), told.end());
            if (!told.empty()) return "refused: " + told.back();
            broken = goLawBreaches(drev, form, std::string(go.objectName));
            return "results";
        }
        return "no GO";
    }
    drev.showTab(form, "Configuration");
    for (const std::string& message : answerEach(drev)) said.push_back(message);
    if (how == "Perform Calculations") {
        const Widget adjusted = drev.child(form, configuration_tab::CalculateWithAdjustedFeed);
        drev.click(drev.isShown(adjusted) ? adjusted : drev.child(form, configuration_tab::CalculateWithRawFeed));
    } else {
        drev.menu(form, {"mnuCal", "mnuCalRun"});
    }
    const std::vector<std::string> told = answerEach(drev);
    said.insert(said.end(), told.begin(), told.end());
    if (formShown(drev, form)) return told.empty() ? "nothing" : "refused: " + told.back();
    drev.waitForReports();
    return "reports";
}

// A part as the test's name and its failures give it.
void PrintTo(const Part& part, std::ostream* out) { *out << part.name; }

class SwitchedOnParts : public ::testing::TestWithParam<Part> {};

TEST_P(SwitchedOnParts, CalculateOrRefuseNamingTheField) {
    const Part& part = GetParam();
    Home home;
    earlierStart(home);
    const fs::path project = home.projects() / kTwoPasses;
    fs::copy_file(journeyFixture(kTwoPasses), project);
    home.start({project.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        for (const Value& value : part.values) {
            for (const char* how : {"Perform Calculations", "Calculation > Run", "GO"}) {
                const std::string label = std::string(part.name) + ", " + value.text + ", " + how;
                std::vector<std::string> said = switchOnWithValue(drev, form, part, value);
                std::vector<std::string> broken;
                const std::string outcome = command(drev, form, how, said, broken);
                for (const std::string& breach : broken) ADD_FAILURE() << label << ": " << breach;
                for (const std::string& message : said)
                    EXPECT_EQ(test::InternalErrorText(message), "") << label << ": " << message;
                if (std::string(how) == "GO") {
                    EXPECT_EQ(outcome, "results") << label;
                } else if (value.refusal) {
                    EXPECT_TRUE(outcome.starts_with("refused: ")) << label << ": " << outcome;
                    EXPECT_NE(lowered(outcome).find(value.refusal), std::string::npos) << label << ": " << outcome;
                } else {
                    EXPECT_EQ(outcome, "reports") << label;
                }
                if (outcome == "reports") form = reopenEntryForm(drev);
                form = openProject(drev, form, project);
            }
        }
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
}

INSTANTIATE_TEST_SUITE_P(Parts, SwitchedOnParts, ::testing::ValuesIn(kParts),
                         [](const ::testing::TestParamInfo<Part>& info) { return std::string(info.param.name); });

}  // namespace switched_on_parts
}  // namespace drev::program::journeys
