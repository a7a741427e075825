// The calculate commands of the entry form, as a user gives them: every command checks the
// input first and says what is wrong in the user's words; the menu's run calculates the
// current case's own adjusted feed after a switch of cases; a field takes what the run
// takes; a project naming an unknown element product says so once; a design the run cannot
// calculate says what to change and where.
// The reproducers stand in fixtures/calc beside this file.
#include <QApplication>
#include <QMessageBox>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "drev/base/xml.h"
#include "drev/rules/form/case_controls.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/form/scaling_controls.h"
#include "drev/test/report_pages.h"
#include "journey_steps.h"

namespace drev::program::journeys {
namespace {

namespace controls = rules::form;

constexpr const char* kSuctionSampleProject = "Brackish well water";

fs::path copyCalculationFixture(const std::string& name, const fs::path& folder) {
    fs::create_directories(folder);
    const fs::path copy = folder / name;
    fs::copy_file(fs::path(DREV_SOURCE_DIR) / "app/program/journeys/fixtures/calc" / name, copy,
                  fs::copy_options::overwrite_existing);
    fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
    return copy;
}

std::string lineBreaksOnly(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// The messages that a command shows, each answered OK, once the program has handled the
// command's events (none when it showed none).
std::vector<std::string> messagesAnsweredAfter(Driver& drev, const Widget& /*form*/) {
    std::vector<std::string> texts;
    for (;;) {
        drev.settle();
        const bool boxOnTop = drev.gui([] {
            QWidget* top = QApplication::activeModalWidget();
            return top && top->inherits("QMessageBox");
        });
        if (!boxOnTop) return texts;
        const Message message = drev.message();
        texts.push_back(lineBreaksOnly(message.text));
        drev.answer(message, "OK");
    }
}

// The entry form's File > Exit; a question to save the project answered No.
void closeEntryForm(Driver& drev, const Widget& form) {
    drev.menu(form, {"mnuFile", "mnuExit"});
    drev.settle();
    if (drev.gui([] {
            QWidget* top = QApplication::activeModalWidget();
            return top && top->inherits("QMessageBox");
        }))
        answerMessage(drev, "No");
    drev.waitUntil([w = form.widget] { return !w || !w->isVisible(); }, "the entry form to close");
}

bool anyReportIn(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".html") return true;
    return false;
}

}  // namespace

// Open the brackish sample, add a case with its water data, show case 1's Scaling tab,
// choose case 2, show the Configuration tab, Calculation > Run: the run failed with "The B
// value of membrane 'BW-400 -ff: .85' names 'Ca', which the soluteVector does not declare."
// (case 2's adjusted feed had never been calculated, while the form had shown case 1's).
TEST(Journey, TheMenuRunAfterACaseSwitchCalculatesTheCasesOwnAdjustedFeed) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());

    home.start({sample.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        drev.click(drev.child(form, controls::entry_window::AddCaseButton));
        EXPECT_EQ(answerMessage(drev, "Yes"), "Carry over all water data?");
        drev.choose(drev.child(form, controls::entry_window::CaseList), "1");
        drev.showTab(form, "Scaling");
        drev.choose(drev.child(form, controls::entry_window::CaseList), "2");
        drev.showTab(form, "Configuration");
        drev.menu(form, {"mnuCal", "mnuCalRun"});
        const std::vector<std::string> shown = messagesAnsweredAfter(drev, form);
        EXPECT_EQ(shown, std::vector<std::string>{}) << "case 2 calculates";
        const auto reports = drev.waitForReports();
        EXPECT_EQ(reports.first, detailedReport(home.projects(), kSuctionSampleProject, 2));
        exitProgram(drev, "No");
    });
}

// Right after opening a project, Calculation > Run from the Configuration tab calculated
// the adjusted feed first, and that step answered before the input checks ("Negative number
// to a fractional power (cube root of the salinity)", "Power (hydroxide of the pH): result
// is not a finite number", "Overflow" under an empty title, "Recovery value beyond 100%.").
// Every calculate command now checks first: the menu, the Perform Calculations button and
// the Scaling tab, which gives way to the Feed tab where the value is mended. A water no
// plant has (a negative concentration, a pH or temperature of 1E+300) is refused by File >
// Open already, named with its place, field and range, and the open project stays.
TEST(Journey, EveryCalculateCommandChecksTheInputFirst) {
    Home home;
    earlierStart(home);
    const struct {
        const char* file;
        const char* line;   // of the open's refusal
    } refusedAtOpen[] = {
        {"conc_neg.drev",
         "Case 1, feed water 1: the file gives the concentration of Ca (Feed tab) the value \"-1000\"; the "
         "concentration of a solute is at least 0 mg/l and at most 1000000 mg/l."},
        {"feedph_1e300.drev",
         "Case 1, feed water 1: the file gives \"Feed pH\" (Feed tab) the value \"1e300\"; a pH of a water is above 0 "
         "and below 14."},
        {"temp_1e300.drev",
         "Case 1: the file gives \"System Temp\" (Feed tab) the value \"1e300\"; the temperature of liquid water is "
         "at least 0 °C and below 100 °C."},
    };
    struct Case {
        const char* file;
        const char* line;          // of the run's refusal
        const char* scalingLine;   // of the Scaling tab's refusal
    };
    const Case cases[] = {
        {"rec_1.drev", "Case 1, pass 1: the recovery 100 % lies outside its range; it must be above 0 % and below 100 %.",
         "Case 1: the scaling recovery 100 % lies outside its range; it must be at least 0 % and below 100 %."},
    };
    std::vector<fs::path> refusedFiles;
    for (const auto& c : refusedAtOpen) refusedFiles.push_back(copyCalculationFixture(c.file, home.projects()));
    std::vector<fs::path> files;
    for (const Case& c : cases) files.push_back(copyCalculationFixture(c.file, home.projects()));
    constexpr const char* kRefused = "The case cannot be calculated:\n";

    home.start({files[0].string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        for (std::size_t k = 0; k < std::size(refusedAtOpen); ++k) {
            SCOPED_TRACE(refusedAtOpen[k].file);
            drev.menu(form, {"mnuFile", "mnuFileOpen"});
            drev.fileDialog(refusedFiles[k]);
            EXPECT_EQ(answerMessage(drev, "OK"),
                      "Error in GetProject() routine loading the project file: " + refusedFiles[k].string() +
                          "\n\nThe file is a DREV project file, but it holds values that DREV cannot hold.\n" +
                          refusedAtOpen[k].line + "\n\n");
            drev.settle();
            EXPECT_EQ(entryForm(drev).widget, form.widget) << "the open project stays";
        }
        for (std::size_t k = 0; k < std::size(cases); ++k) {
            const Case& c = cases[k];
            SCOPED_TRACE(c.file);
            if (k > 0) form = openProject(drev, form, files[k]);

            drev.showTab(form, "Configuration");
            drev.menu(form, {"mnuCal", "mnuCalRun"});
            std::vector<std::string> shown = messagesAnsweredAfter(drev, form);
            ASSERT_EQ(shown.size(), 1u) << "Calculation > Run";
            EXPECT_EQ(shown[0].rfind(kRefused, 0), 0u) << "Calculation > Run: " << shown[0];
            EXPECT_NE(shown[0].find(c.line), std::string::npos) << "Calculation > Run: " << shown[0];

            for (const auto& button : {controls::configuration_tab::CalculateWithAdjustedFeed,
                                       controls::configuration_tab::CalculateWithRawFeed}) {
                const Widget perform = drev.child(form, button);
                if (!drev.isShown(perform)) continue;
                drev.click(perform);
                shown = messagesAnsweredAfter(drev, form);
                ASSERT_EQ(shown.size(), 1u) << "Perform Calculations";
                EXPECT_EQ(shown[0].rfind(kRefused, 0), 0u) << "Perform Calculations: " << shown[0];
                EXPECT_NE(shown[0].find(c.line), std::string::npos) << "Perform Calculations: " << shown[0];
            }

            drev.showTab(form, "Scaling");
            shown = messagesAnsweredAfter(drev, form);
            ASSERT_EQ(shown.size(), 1u) << "the Scaling tab";
            EXPECT_EQ(shown[0].rfind("The scaling calculation cannot be made:\n", 0), 0u) << shown[0];
            EXPECT_NE(shown[0].find(c.scalingLine), std::string::npos) << "the Scaling tab: " << shown[0];
        }
        closeEntryForm(drev, form);
        exitProgram(drev, "No");
    });
    EXPECT_FALSE(anyReportIn(home.projects()));
    std::ifstream log(home.logFile());
    const std::string logged((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    for (const Case& c : cases) EXPECT_NE(logged.find(c.line), std::string::npos) << c.file;
}

// A fouling factor of 1.5 and a back pressure of -5 psig (a permeate drawn off by suction)
// were taken by their fields and refused by the run; the field and the run now take one
// range: both calculate, and a back pressure below a full vacuum is not taken.
TEST(Journey, TheFieldsTakeWhatTheRunTakes) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());
    const fs::path saved = home.projects() / "suction.drev";

    home.start({sample.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        drev.showTab(form, "Configuration");
        drev.enter(drev.child(form, controls::configuration_tab::FoulingFactor), "1.5");
        const Widget back = drev.child(form, controls::configuration_tab::BackPressure);
        drev.enter(back, "-15");   // below a full vacuum
        EXPECT_EQ(drev.text(back), "None") << "the stage's back pressure shown again";
        drev.enter(back, "-5");
        EXPECT_EQ(drev.text(back), "-5.00");
        drev.menu(form, {"mnuCal", "mnuCalRun"});
        EXPECT_EQ(messagesAnsweredAfter(drev, form), std::vector<std::string>{});
        drev.waitForReports();
        drev.menu(drev.mainWindow(), {"mnuFile", "mnuFileSaveAs"});
        drev.fileDialog(saved);
        exitProgram(drev, "No");
    });
    const std::vector<std::string> changed = differingValues(sample, saved);
    auto holds = [&](const std::string& path, const std::string& value) {
        for (const std::string& line : changed)
            if (line.find(path) != std::string::npos && line.ends_with("| " + value)) return true;
        return false;
    };
    EXPECT_TRUE(holds("tblDREVSysPasses[1]/fouling_factor", "1.5"));
    EXPECT_TRUE(holds("tblDREVSysStages[1]/Back_Pressure", "-5"));
    EXPECT_TRUE(holds("tblDREVSysStages[2]/Back_Pressure", "-5"));
}

// A project naming an element product the configuration does not describe: at open, one
// message in the user's words (there were two "Err #: 5 … On Assignment of Element Data.");
// the run's refusal names both stages in one line.
// Designs the run cannot calculate, each refused with what to change and where; done as the
// message says, the case calculates:
//   - a case without passes (case 2 of a project, chosen on the Feed tab, where the run
//     stays offered): it ended in "A stream of the design of the system feed is not
//     declared before its use.". Given its pass by the pass count's up arrow in place of
//     the menu, the case calculates too: Calculation > Run stayed disabled on the
//     Configuration tab until the tab was shown again, and the arrow's pass had no flow or
//     pressure units ("Cannot convert the flow rate 75 from unit index 0 to unit index 1:
//     unit index 0 has no conversion factor."), no feed and one element; it is now the
//     pass of a new case, as the menu gives it;
//   - a permeate flow of 0.001 or 0.01 gpm on the brackish sample with a booster of 30 psig
//     ahead of stage 2 (the form keeps the recovery of 75 %, so the feed shrinks with the
//     permeate flow, and the booster alone passes all of it with the feed pump at rest): it
//     ended in "Division by zero (pump bracket test (sum of the bracket pressures))".
//     Without the booster, as the message says, the same flows calculate.
TEST(Journey, AProjectThatCannotBeCalculatedSaysWhyOnceInTheUsersWords) {
    Home home;
    earlierStart(home);
    const fs::path unknown = copyCalculationFixture("ref_product_unknown.drev", home.projects());
    const fs::path noPass = copyCalculationFixture("ref_case_without_pass.drev", home.projects());
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());

    struct Refused {
        const char* what;
        fs::path project;
        std::function<void(Driver&, const Widget&)> enter;   // the design, on the opened project
        std::string message;
        std::function<void(Driver&, const Widget&)> mend;    // what the message says to do
    };
    const auto withoutPumpAtRest = [](const char* permeateFlow) {
        return [permeateFlow](Driver& drev, const Widget& form) {
            drev.showTab(form, "Configuration");
            drev.choose(drev.child(form, controls::configuration_tab::StageList), "Stage 2");
            drev.enter(drev.child(form, controls::configuration_tab::FeedPressure), "30");
            drev.enter(drev.child(form, controls::configuration_tab::PermeateFlow), permeateFlow);
        };
    };
    const auto noBoostAheadOfStage2 = [](Driver& drev, const Widget& form) {
        drev.showTab(form, "Configuration");
        drev.choose(drev.child(form, controls::configuration_tab::StageList), "Stage 2");
        drev.enter(drev.child(form, controls::configuration_tab::FeedPressure), "0");
    };
    // Held at the pass's recovery of 75 %, the feed is a third more than the permeate flow;
    // the booster ahead of stage 2 passes all of it with the feed pump at rest.
    const auto belowRest = [](const std::string& flow, const std::string& feed) {
        return "The case cannot be calculated:\nCase 1, pass 1: the permeate flow of " + flow +
               " gpm is less than the pass gives with its feed pump at rest: " + feed + " gpm of its feed of " + feed +
               " gpm, driven by the boost pressure of its later stages. The feed pump can only raise the permeate "
               "flow from there, up to what it gives at its highest pressure, 2,000 psig: give the later stages less "
               "\"Boost Pressure\" (Configuration tab).";
    };
    const Refused refused[] = {
        {"a case without passes", noPass,
         [](Driver& drev, const Widget& form) {
             drev.showTab(form, "Feed");
             drev.choose(drev.child(form, controls::entry_window::CaseList), "2");
         },
         "The case cannot be calculated:\nCase 2: the system has no pass to calculate: Options > Reset System Data > "
         "To Default System gives it the pass of a new case.",
         [](Driver& drev, const Widget& form) {
             drev.menu(form, {"mnuOptions", "mnuOptReset", "mnuOptSysReset_1"});
         }},
        {"a case without passes, given one by the pass count's up arrow", noPass,
         [](Driver& drev, const Widget& form) {
             // The project opens on the case and tab last shown: case 2 on the Configuration
             // tab, which offers no run for it. Case 1 has the run offered, the Feed tab
             // keeps it for case 2.
             drev.showTab(form, "Feed");
             drev.choose(drev.child(form, controls::entry_window::CaseList), "1");
             drev.showTab(form, "Configuration");
             drev.showTab(form, "Feed");
             drev.choose(drev.child(form, controls::entry_window::CaseList), "2");
         },
         "The case cannot be calculated:\nCase 2: the system has no pass to calculate: Options > Reset System Data > "
         "To Default System gives it the pass of a new case.",
         [](Driver& drev, const Widget& form) {
             drev.showTab(form, "Configuration");
             drev.click(upArrow(drev, drev.child(form, controls::configuration_tab::PassCountArrows)));
             drev.settle();
             EXPECT_EQ(drev.text(drev.child(form, controls::configuration_tab::PassCount)), "1");
         }},
        {"a permeate flow of 0.001 gpm", sample, withoutPumpAtRest("0.001"), belowRest("0.0010", "0.0013"),
         noBoostAheadOfStage2},
        {"a permeate flow of 0.01 gpm", sample, withoutPumpAtRest("0.01"), belowRest("0.010", "0.013"),
         noBoostAheadOfStage2},
    };

    home.start({unknown.string()}, [&](Driver& drev) {
        std::vector<std::string> atOpen;
        for (;;) {
            drev.waitUntil(
                [] {
                    QWidget* top = QApplication::activeModalWidget();
                    return top && (top->inherits("QMessageBox") || top->inherits(kEntryForm));
                },
                "a message or the entry form");
            if (!drev.gui([] { return QApplication::activeModalWidget()->inherits("QMessageBox"); })) break;
            const Message message = drev.message();
            atOpen.push_back(lineBreaksOnly(message.text));
            drev.answer(message, "OK");
        }
        ASSERT_EQ(atOpen.size(), 1u) << (atOpen.empty() ? "" : atOpen[0] + "\n" + atOpen.back());
        EXPECT_EQ(atOpen[0].find("Err #"), std::string::npos) << atOpen[0];
        EXPECT_NE(atOpen[0].find("NO-SUCH-ELEMENT"), std::string::npos) << atOpen[0];
        Widget form = entryForm(drev);
        drev.showTab(form, "Feed");
        drev.menu(form, {"mnuCal", "mnuCalRun"});
        std::vector<std::string> shown = messagesAnsweredAfter(drev, form);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0],
                  "The case cannot be calculated:\nCase 1, pass 1, stages 1 and 2: the element product "
                  "\"NO-SUCH-ELEMENT\" is not one the configuration describes; choose a product of the list.");

        Widget window = form;
        for (const Refused& design : refused) {
            SCOPED_TRACE(design.what);
            form = openProject(drev, window, design.project);
            design.enter(drev, form);
            EXPECT_EQ(lineBreaksOnly(failingRun(drev, form)), design.message);
            design.mend(drev, form);
            const auto [detailed, overview] = runFromConfiguration(drev, form);
            EXPECT_TRUE(fs::is_regular_file(detailed) && fs::is_regular_file(overview)) << detailed;
            window = drev.mainWindow();   // a calculated case closes the entry form
        }
        exitProgram(drev, "No");
    });
}

}  // namespace drev::program::journeys

namespace drev::program::journeys {

// A run from the "Feed" tab (the raw feed) writes a report whose scaling calculations give
// the adjusted feed the run calculated: the raw feed with the chloride that balances its
// charge, the water the stream tables show entering the first stage; and the same adjusted
// feed as a run after the "Scaling" tab was shown. The table gave the raw feed's TDS and
// saturations (1996.45 mg/L, CaSO4 7.32 %) beside a feed to the first stage of 2015.69
// mg/L, and 2015.69 mg/L and 7.29 % only after the "Scaling" tab was shown.
TEST(Journey, TheReportsAdjustedFeedIsTheWaterTheRunCalculatedFromEveryTab) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());
    const fs::path fromFeed = home.root() / "from the feed tab.html";
    const fs::path fromScaling = home.root() / "from the scaling tab.html";

    home.start({sample.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        drev.showTab(form, "Feed");
        drev.menu(form, {"mnuCal", "mnuCalRun"});
        fs::copy_file(drev.waitForReports().first, fromFeed);
        drev.menu(drev.mainWindow(), {"mnuOptions", "mnuOptionsEntry"});
        form = entryForm(drev);
        drev.showTab(form, "Scaling");
        drev.menu(form, {"mnuCal", "mnuCalRun"});
        fs::copy_file(drev.waitForReports().first, fromScaling);
        exitProgram(drev, "No");
    });
    ASSERT_FALSE(::testing::Test::HasFailure());

    // The scaling table's columns: raw feed, adjusted feed, concentrate.
    constexpr std::size_t kRaw = 0, kAdjusted = 1;
    std::vector<std::vector<std::string>> adjustedFeeds;
    for (const fs::path& report : {fromFeed, fromScaling}) {
        SCOPED_TRACE(report.filename().string());
        const xml::Document page = xml::Document::parseFile(report.string());
        const auto tds = test::rowsLabelled(page, "TDS (mg/L)");
        ASSERT_EQ(tds.size(), 1U);
        ASSERT_GE(tds[0].size(), 2U);
        EXPECT_EQ(tds[0][kAdjusted], test::cellOf(page, "Stream", "Feed to first stage", "TDS"));
        EXPECT_EQ(tds[0][kRaw], test::cellOf(page, "Stream", "Raw feed", "TDS"));
        std::vector<std::string> adjusted;
        for (const char* row : {"TDS (mg/L)", "Ionic strength (mol/L)", "Langelier saturation index",
                                "Stiff & Davis stability index", "CaSO4 (% saturation)", "SrSO4 (% saturation)"}) {
            const auto cells = test::rowsLabelled(page, row);
            ASSERT_EQ(cells.size(), 1U) << row;
            adjusted.push_back(cells[0].at(kAdjusted));
        }
        adjustedFeeds.push_back(adjusted);
    }
    EXPECT_EQ(adjustedFeeds[0], adjustedFeeds[1]) << "the adjusted feed of the run from the Feed tab and from the Scaling tab";
    EXPECT_EQ(adjustedFeeds[0][0], "2015.69");
}

}  // namespace drev::program::journeys
