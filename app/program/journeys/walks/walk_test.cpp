// Random walks of user actions through the program (walk.h): a fixed set of seeds that CI
// runs, each a few dozen actions in a program start of its own, and, with
// DREV_WALK_SECONDS set (scripts/walk), walks for that long from DREV_WALK_SEED (or a seed
// of the clock) on. A failing walk prints its seed and the shortest action list found
// that still fails.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "drev/base/error.h"
#include "drev/test/error_texts.h"
#include "walk.h"
#include "walker.h"

namespace drev::program::journeys::walk {
namespace {

using namespace std::chrono_literals;

// What a failing walk prints: the seed, the invariant and the shrunk action list.
void reportFailure(std::uint64_t seed, const WalkOutcome& outcome, std::chrono::seconds shrinking) {
    std::printf("walk: seed %llu failed after %zu actions; its program printed at the end:\n%s\n",
                static_cast<unsigned long long>(seed), outcome.performed.size(), outcome.output.c_str());
    const std::vector<Action> shrunk = Shrink(seed, outcome.performed, outcome.failure, shrinking);
    // The shrunk list in a file, to replay it: DREV_WALK_REPLAY=FILE scripts/walk 0 SEED.
    const fs::path file = outcome.home / "walk-shrunk.txt";
    std::ofstream out(file);
    for (const Action& action : shrunk) out << action.line() << "\n";
    ADD_FAILURE() << FailureReport(seed, outcome.failure, shrunk) << "Replay it: DREV_WALK_REPLAY=" << file.string()
                  << " DREV_WALK_TRACE=1 scripts/walk 0 " << seed << "\n";
}

void printKnownFaults(const WalkOutcome& outcome) {
    for (const std::string& fault : outcome.knownFaults) std::printf("walk: known fault met: %s\n", fault.c_str());
}

// How many actions of each kind a walk performed ("tab 5, enter 7, received 1").
std::string kindsOf(const std::vector<Action>& performed) {
    std::map<std::string, int> counts;
    for (const Action& action : performed) ++counts[action.kind];
    std::string text;
    for (const auto& [kind, count] : counts) text += (text.empty() ? "" : ", ") + kind + " " + std::to_string(count);
    return text;
}

// One walk of CI: `actions` actions from `seed`.
void walkHolds(std::uint64_t seed, int actions) {
    WalkPlan plan;
    plan.seed = seed;
    plan.actions = actions;
    const WalkOutcome outcome = RunWalk(plan);
    std::printf("walk: seed %llu, %zu actions performed: %s\n", static_cast<unsigned long long>(seed),
                outcome.performed.size(), kindsOf(outcome.performed).c_str());
    printKnownFaults(outcome);
    // The steps across files, as CI's log shows them.
    for (std::size_t k = 0; k < outcome.performed.size(); ++k) {
        const Action& action = outcome.performed[k];
        for (const char* kind : {"open", "copyopen", "copybeside", "received", "earlier", "otherprogram", "savefolder",
                                 "movefolder", "linkopen", "reopen", "removecase", "lookalikes", "linkcase"})
            if (action.kind == kind) std::printf("walk: step %zu: %s\n", k + 1, action.describe().c_str());
    }
    for (const std::string& note : outcome.fileNotes) std::printf("walk: %s\n", note.c_str());
    if (outcome.failed) reportFailure(seed, outcome, 300s);
}

// The seeds of CI: each a program start with a few dozen actions, an entry of its own
// beside the other slow tests (about 10 s of processor time each, sanitized). Between
// them they start on the brackish sample (seed 3), on the nanofiltration sample in gpd
// (seed 4), on nanofiltration with a decimal comma in the folder "Plant A" (seed 1970035),
// on the brackish sample in m3/d in "Plant A" (seed 1980023), on the two passes in "Plant
// A" re-expressed from m3/h into m3/h and bar (seed 18) and on nanofiltration in m3/h and
// bar (seed 84); they save into folders of their own, open through links, remove cases (4,
// 1970035, 1980023, 18), move the project's folder twice and open a project again without
// saving it (1970035) and link a case's report names to another case's reports (1980023).
constexpr int kCiActions = 36;

TEST(Walk, Seed3) { walkHolds(3, kCiActions); }
TEST(Walk, Seed4) { walkHolds(4, kCiActions); }
TEST(Walk, Seed1970035) { walkHolds(1970035, kCiActions); }
TEST(Walk, Seed1980023) { walkHolds(1980023, kCiActions); }
TEST(Walk, Seed18) { walkHolds(18, kCiActions); }
TEST(Walk, Seed84) { walkHolds(84, kCiActions); }

// Every text of the program's one table of error descriptions breaks the user's words,
// alone or after an error number as the program's messages put one ahead of it, and so
// does an error number alone; messages that give words of the design beside a number pass.
TEST(Walk, EveryInternalErrorTextBreaksTheUsersWords) {
    for (const StandardError& standard : standardErrors()) {
        const std::string d = standard.description;
        const std::string n = std::to_string(standard.number);
        for (const std::string& text : {d, " " + d + ".", "Err # " + n + "\r\n" + d,
                                        "Err #: " + n + "\n" + d + "\nOn Assignment of Element Data.",
                                        "Error #" + n + ": " + d, "Error on scaling calculation (Error #:" + n + ")\r\n" + d})
            EXPECT_NE(test::NotInUserWords(text, "DREV"), "") << text;
    }
    for (const char* alone : {"Error #9", "Err # 9", "Error #: 1012", "Err #"})
        EXPECT_NE(test::NotInUserWords(alone, "DREV"), "") << alone;
    // A name of the code beside a path is still caught.
    for (const char* named : {"The file /tmp/plant.drev holds no Fed_Adjusted.", "soluteVector of C:\\a\\b.drev"})
        EXPECT_NE(test::NotInUserWords(named, "DREV"), "") << named;
    for (const char* words :
         {"The case cannot be calculated:\r\nCase 1, pass 1: the pass recycle (\"Pass 2 Conc. to Pass 1 Feed\") is "
          "switched on, but its \"Recycle Flow\" is 0; enter a flow above 0 (Max gives the largest) or switch the "
          "recycle off.",
          "Error on scaling calculation (Error #:105)\r\nThe scaling recovery leaves no concentrate to judge.",
          "Case 1 could not be calculated: DREV failed while it wrote the reports, on a fault of its own. The log file "
          "keeps its details.",
          // Paths name the user's folders, whatever they are called.
          "The project file /tmp/drev-journey-mNsoHs/projects/elsewhere/walk-3.drev could not be opened.",
          "\"C:\\Users\\aB\\my_Plants\\plant_A.drev\" is not a project file."})
        EXPECT_EQ(test::NotInUserWords(words, "DREV"), "") << words;
}

// The shrunk action lists of faults the long walks found, replayed from their seeds (the
// seed decides the start: settings, region, unit set), each checked by every invariant.
WalkOutcome replayHolds(std::uint64_t seed, std::initializer_list<const char*> lines) {
    WalkPlan plan;
    plan.seed = seed;
    plan.replaying = true;
    for (const char* line : lines) plan.replay.push_back(Action::fromLine(line));
    const WalkOutcome outcome = RunWalk(plan);
    if (outcome.failed)
        ADD_FAILURE() << outcome.failure.invariant << ": " << outcome.failure.detail << "\n" << outcome.output;
    return outcome;
}

// A replay in which every action applies (none is skipped as not possible at its step).
WalkOutcome replayApplyingEvery(std::uint64_t seed, std::initializer_list<const char*> actions) {
    const WalkOutcome outcome = replayHolds(seed, actions);
    std::vector<std::string> performed;
    for (const Action& action : outcome.performed) performed.push_back(action.line());
    EXPECT_EQ(performed, std::vector<std::string>(actions.begin(), actions.end())) << "every action applies";
    return outcome;
}

// What the steps across files met, in order: each note's beginning and end.
void expectFileNotes(const WalkOutcome& outcome, const std::vector<std::pair<std::string, std::string>>& met) {
    ASSERT_EQ(outcome.fileNotes.size(), met.size()) << ::testing::PrintToString(outcome.fileNotes);
    for (std::size_t k = 0; k < met.size(); ++k) {
        EXPECT_TRUE(outcome.fileNotes[k].starts_with(met[k].first)) << outcome.fileNotes[k];
        EXPECT_TRUE(outcome.fileNotes[k].ends_with(met[k].second)) << outcome.fileNotes[k];
    }
}

// The case shown after the removal of the case on show showed the removed case's operating
// temperature on the Configuration tab (the Scaling tab's field, last shown for that case:
// "25.0"), and its own 29.1 only after the Scaling tab had been asked for.
TEST(Walk, TheCaseShownAfterARemovalShowsItsOwnTemperature) {
    replayHolds(24000059, {"open\tseawater.drev\t\tYes\twalk-1.drev", "addcase\tmnuFile/mnuOptCase/mnuOptCaseAdd\t\tNo\t",
                           "tab\tScaling\t\t\t", "option\tChkEnterSolutes\t\tYes\t", "enter\ttxtFeed_2\t29.4\tNo\t",
                           "enter\ttxtFeed_2\t29.1\tYes\t", "look\tcboPick_0\t1\t\t", "tab\tScaling\t\t\t",
                           "removecase\tcmdCalCase_1\t\tYes\t", "tab\tConfiguration\t\t\t", "tab\tScaling\t\t\t",
                           "tab\tConfiguration\t\t\t"});
}

// A flux typed far beyond any plant on a new project: the run's refusal named the pass flows
// derived from it with every digit of the division ("185185183.333333 gpm").
TEST(Walk, ARefusedRunNamesDerivedFlowsWithFewDecimals) {
    replayHolds(25000189, {"tab\tConfiguration\t\t\t", "enter\ttxtSysCfg_26\t99999999\tYes\t",
                           "enter\ttxtTitle_0\tBrackish well water\tYes\t", "calculate\tmnuCal/mnuCalRun\t\tYes\t"});
}

// A case added after the pass recycle was switched on (a new case of defaults, whose ratio
// is not its recycle over its feed): opened again, the pass recycle box ticked as the case
// was shown ran its click, which put the recycle over the feed in place of the stored ratio.
TEST(Walk, ShowingACaseWithItsPassRecycleOnWritesNothing) {
    replayHolds(39000088, {"enter\ttxtTitle_0\tWalk plant\tYes\t", "calculate\tmnuCal/mnuCalRun\t\tYes\t",
                           "form\tmnuOptions/mnuOptionsEntry\t\t\t", "tab\tConfiguration\t\t\t",
                           "option\tchkRecircle_0\t\tYes\t", "enter\ttxtSysCfg_7\t5\tYes\t",
                           "addcase\tmnuFile/mnuOptCase/mnuOptCaseAdd\t\tNo\t"});
}

// The pass recycle switched on in case 1 with its flow field emptied (the field keeps an
// empty entry as typed), then a calculation: case 2 and case 1 again showed the case's
// recycle ("0.0") where the user had left the field empty, and the walk took the empty
// text for what the case held.
TEST(Walk, AnEmptiedRecycleFlowIsTheUsersTextNotTheCases) {
    replayApplyingEvery(2980015, {"open\ttwo_pass_blending.drev\t\tNo\twalk-6.drev",
                          "addcase\tmnuFile/mnuOptCase/mnuOptCaseAdd\t\tYes\t", "tab\tConfiguration\t\t\t",
                          "look\tcboPick_0\t1\t\t", "switchon\tchkRecircle_0\trun:\tYes\t", "look\tcboPick_0\t2\t\t",
                          "look\tcboPick_0\t1\t\t"});
}

// The pass recycle switched on with its flow field emptied, then GO; the flow diagram's
// stage 2 of pass 1 clicked (the pass's fields stay as they are, the emptied flow too),
// pass 2 chosen and stage 2 of pass 1 clicked again: pass 1 shown again shows the case's
// recycle ("0.0"). The walk took the empty text for what the case held in that view, as
// the user's text counted only in the view where the user had left it.
TEST(Walk, AnEmptiedRecycleFlowIsTheUsersTextInEveryViewOfItsPass) {
    replayApplyingEvery(95000089, {"open\ttwo_pass_blending.drev\t\tNo\twalk-2.drev", "tab\tConfiguration\t\t\t",
                                   "switchon\tchkRecircle_0\tgo:\tYes\t", "tab\tConfiguration\t\t\t",
                                   "diagram\tPicture1\tImageModule(2)\t\t", "look\tcboPick_6\tPass 2\t\t",
                                   "diagram\tPicture1\tImageModule(2)\t\t"});
}

// A project saved as a copy, renamed and calculated again (the run deletes the reports of
// the old name), then the copy opened and its case chosen in the File menu: the case names
// reports that are gone, so it is only made the current case (no report comes, nothing is said).
TEST(Walk, ACaseWhoseReportsAreGoneIsChosenWithoutReports) {
    replayHolds(42000177, {"addcase\tmnuFile/mnuOptCase/mnuOptCaseAdd\t\tYes\t", "saveas\tmnuFile/mnuFileSaveAs\t\t\twalk-3.drev",
                           "addcase\tmnuFile/mnuOptCase/mnuOptCaseAdd\t\tNo\t", "open\twalk-3.drev\t\tNo\twalk-6.drev",
                           "enter\ttxtTitle_0\tBrackish well water\tYes\t", "calculate\tmnuCal/mnuCalRun\t\tYes\t",
                           "saveas\tmnuFile/mnuFileSaveAs\t\t\twalk-7.drev", "form\tmnuOptions/mnuOptionsEntry\t\t\t",
                           "enter\ttxtTitle_0\tuntitled\tNo\t", "calculate\tmnuCal/mnuCalRun\t\tYes\t",
                           "saveas\tmnuFile/mnuFileSaveAs\t\t\twalk-8.drev", "casemenu\tmnuFile/mnuPCase_1\t\t\t",
                           "open\twalk-7.drev\t\tYes\twalk-9.drev", "close\tmnuFile/mnuExit\t\tCancel\twalk-10.drev",
                           "casemenu\tmnuFile/mnuPCase_0\t\t\t"});
}

// A feed temperature refused beyond its limits keeps the focus; a click on a list then
// leaves it, and its check speaks again before the list opens. Once that is answered the
// list opens, and the walker closes it with Esc, as the user who had to answer first. The
// offscreen platform then left the entry form's window with the keys but the application
// without an active window: the click into the next field gave it no focus, and the text
// typed "1,5" stayed, never checked, under load or not, as the threads met.
TEST(Walk, AListThatOpensAfterAMessageIsClosedBeforeTheNextStep) {
    replayHolds(93000202, {"tab\tFeed\t\t\t", "enter\ttxtFeed_2\t99999999\tYes\t",
                           "choose\tcboPick_4\tWastewater, Conventional Pretreatment, SDI < 5\t\t",
                           "enter\ttxtFeed_1\t2002\tNo\t", "enter\ttxtFeed_2\t1,5\tYes\t"});
}

// Two feed waters, an operating temperature typed on the "Configuration" tab (the user is
// told the feed waters keep theirs) and calculated, then GO: the "Scaling" tab calculates at
// the operating temperature, and "System Temp:" on the "Feed" tab stays the mean of the feed
// waters' own temperatures.
TEST(Walk, AnOperatingTemperatureOfSeveralFeedWatersLeavesTheirMeanOnTheFeedTab) {
    replayHolds(93100167, {"tab\tFeed\t\t\t", "setting\tUpDown1_0\tbutton:40\tYes\t", "enter\ttxtTitle_0\t\tYes\t",
                           "tab\tConfiguration\t\t\t", "setting\ttxtSysCfg_24\trun:35\tYes\t",
                           "switchon\tchkRecircle_1\tgo:\tNo\t"});
}

// Two feed waters, a scaling temperature below the lowest typed (corrected, "Wrong
// Temperature"), then GO: the corrected temperature is the operating temperature on the
// "Configuration" tab too, and the one GO calculates with.
TEST(Walk, AScalingTemperatureCorrectedAtTheLimitIsTheOperatingTemperatureOfSeveralFeedWaters) {
    replayHolds(94000238, {"saveas\tmnuFile/mnuFileSaveAs\t\t\twalk-1.drev",
                           "copybeside\twalk-1-copy.drev\t\tNo\twalk-3.drev",
                           "received\treceived/a second feed water/walk-1-copy.drev\twalk-1-copy.drev\tYes\twalk-4.drev",
                           "tab\tScaling\t\t\t", "enter\ttxtScale_1\t-1\tNo\t",
                           "enter\ttxtTitle_0\tWell 7 - North\tNo\t", "go\tcmdCalScale_2\t\tYes\t"});
}

// Options > User Data gives the open project the default unit set, and the entry form shows
// it in that set when it next shows it, its values re-expressed; a copy saved in between
// keeps the project's own units. Here a new default (m³/h and bar for a project in m³/d)...
TEST(Walk, ANewDefaultUnitSetIsTheProjectsWhenTheEntryFormShowsIt) {
    replayHolds(85000068, {"new\tmnuFile/mnuFileNew\t\tNo\twalk-6.drev", "enter\ttxtTitle_0\tWell 7 - North\tYes\t",
                           "tab\tConfiguration\t\t\t", "calculate\tcmdCal_0\t\tNo\t",
                           "userdata\tmnuOptions/mnuOptionsPreferences\tcboPick_0=2\tOK\t",
                           "saveas\tmnuFile/mnuFileSaveAs\t\t\twalk-7.drev", "form\tmnuOptions/mnuOptionsEntry\t\t\t",
                           "saveas\tmnuFile/mnuFileSaveAs\t\t\twalk-8.drev"});
}

// ...and here the default kept (another balancing chemical chosen) for a project that the
// entry form's unit list had put into m³/h and bar: shown again, it is in gpm and psig.
TEST(Walk, UserDataGivesTheOpenProjectTheDefaultUnitSet) {
    replayHolds(91000106, {"units\tcboPick_5\tFlow: m3/h, Pressure: bar\t\t", "tab\tFeed\t\t\t",
                           "calculate\tmnuCal/mnuCalRun\t\tNo\t",
                           "userdata\tmnuOptions/mnuOptionsPreferences\tcboPick_1=1\tOK\t",
                           "saveas\tmnuFile/mnuFileSaveAs\t\t\twalk-3.drev", "form\timgSysButtonWidget\t\t\t",
                           "save\tmnuFile/mnuFileSave\t\t\twalk-4.drev"});
}

// What engineers do with files, from the brackish sample: calculated and saved, saved
// under a new name and calculated again (its reports take names of their own beside the
// sample's), that file copied into another folder and opened there (Results: its reports
// are not its own), calculated there (its reports go into that folder), and the sample
// opened again (Results: its own reports). No step changes another file.
TEST(Walk, FilesCopiedAndSavedUnderNewNamesKeepTheirOwnReports) {
    const std::initializer_list<const char*> actions = {
        "tab\tConfiguration\t\t\t", "calculate\tmnuCal/mnuCalRun\t\tYes\t",
        "save\tmnuFile/mnuFileSave\t\t\twalk-1.drev", "saveas\tmnuFile/mnuFileSaveAs\t\t\twalk-2.drev",
        "form\tmnuOptions/mnuOptionsEntry\t\t\t", "tab\tConfiguration\t\t\t", "calculate\tmnuCal/mnuCalRun\t\tYes\t",
        "results\tmnuOptions/mnuOptionResults\t\t\t", "copyopen\telsewhere/walk-2.drev\t\tNo\twalk-3.drev",
        "close\tmnuFile/mnuExit\t\tNo\t", "results\tmnuOptions/mnuOptionResults\t\t\t",
        "form\tmnuOptions/mnuOptionsEntry\t\t\t", "tab\tConfiguration\t\t\t", "calculate\tmnuCal/mnuCalRun\t\tYes\t",
        "save\tmnuFile/mnuFileSave\t\t\twalk-4.drev", "open\tbrackish_one_pass.drev\t\tNo\twalk-5.drev",
        "close\tmnuFile/mnuExit\t\tNo\t", "results\tmnuOptions/mnuOptionResults\t\t\t"};
    const WalkOutcome outcome = replayApplyingEvery(3, actions);
}

// Generated project files received and saved after a look at them: the save writes what the
// open rewrote (concentration rows the file left out, whole and ordered by solute; the case of
// a new project for a file without a case), which the walk accepts as the round trip of
// project files does.
class ReceivedGeneratedFile : public ::testing::TestWithParam<const char*> {};

TEST_P(ReceivedGeneratedFile, LookedAtAndSavedChangesNothingTheOpenKept) {
    const std::string received =
        std::string("received\treceived/generated/walk-8.drev\tgenerated ") + GetParam() + " of walk-8.drev\tYes\twalk-9.drev";
    replayApplyingEvery(94000080, {"saveas\tmnuFile/mnuFileSaveAs\t\t\twalk-8.drev", received.c_str()});
}

INSTANTIATE_TEST_SUITE_P(Walk, ReceivedGeneratedFile,
                         ::testing::Values("7926919",    // concentration rows dropped
                                           "8045704",    // concentration rows dropped
                                           "8116975"),   // no case
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string("Seed") + info.param;
                         });

// A project file received from another office, from the brackish sample: its case records
// reports in another folder that holds files of a report's shape. Results says it has none
// of its own; calculated, its reports go beside it and the other folder's files stay. Then
// another program saves the file: Save asks, No writes nothing, and the next Save asks
// again and Yes writes.
TEST(Walk, AReceivedFileAndAnotherProgramsSaveKeepWhatIsNotTheirs) {
    const std::initializer_list<const char*> actions = {
        "received\treceived/brackish_one_pass.drev\tbrackish_one_pass.drev\tNo\twalk-1.drev",
        "close\tmnuFile/mnuExit\t\tNo\t", "results\tmnuOptions/mnuOptionResults\t\t\t",
        "form\tmnuOptions/mnuOptionsEntry\t\t\t", "tab\tConfiguration\t\t\t",
        "calculate\tmnuCal/mnuCalRun\t\tYes\t", "results\tmnuOptions/mnuOptionResults\t\t\t",
        "otherprogram\tbrackish_one_pass.drev\t\tNo\t", "save\tmnuFile/mnuFileSave\t\t\twalk-2.drev",
        "save\tmnuFile/mnuFileSave\t\t\twalk-3.drev"};
    const WalkOutcome outcome = replayApplyingEvery(3, actions);
    // What the steps across files met: Results of the received file, then the two
    // questions before replacing the other program's save.
    const std::vector<std::pair<std::string, std::string>> met = {
        {"step 3: Results for case 1, whose recorded ", "/budgets/budget01.html is not its own"},
        {"step 9: save mnuFile/mnuFileSave", "asked to replace another program's save: No"},
        {"step 10: save mnuFile/mnuFileSave", "asked to replace another program's save: Yes"}};
    expectFileNotes(outcome, met);
}

// Projects received with the user's own files under the names of their case's reports (a
// note, a page with a report's title), recorded without a calculation mark: in another
// folder, then beside the project. Results shows none of them; runs write their reports
// beside the project (under free names where the user's files stand) and change none of
// them, also once the folder is moved with the user's files in it and the project
// calculated there again.
TEST(Walk, TheUsersFilesUnderReportNamesAreNeitherShownNorChanged) {
    const std::initializer_list<const char*> actions = {
        "received\tinbox-1/brackish_one_pass.drev\tnotes elsewhere of brackish_one_pass.drev\tNo\twalk-1.drev",
        "form\tmnuOptions/mnuOptionsEntry\t\t\t", "tab\tConfiguration\t\t\t", "calculate\tmnuCal/mnuCalRun\t\tYes\t",
        "results\tmnuOptions/mnuOptionResults\t\t\t",
        "received\tinbox-2/brackish_one_pass.drev\tnotes beside of inbox-1/brackish_one_pass.drev\tNo\twalk-2.drev",
        "form\tmnuOptions/mnuOptionsEntry\t\t\t", "tab\tConfiguration\t\t\t", "calculate\tmnuCal/mnuCalRun\t\tYes\t",
        "save\tmnuFile/mnuFileSave\t\t\twalk-3.drev", "movefolder\tinbox-2/brackish_one_pass.drev\tinbox-2 2024\tNo\t",
        "form\tmnuOptions/mnuOptionsEntry\t\t\t", "tab\tConfiguration\t\t\t", "calculate\tmnuCal/mnuCalRun\t\tYes\t",
        "results\tmnuOptions/mnuOptionResults\t\t\t"};
    const WalkOutcome outcome = replayApplyingEvery(3, actions);
    const std::vector<std::pair<std::string, std::string>> met = {
        {"step 1: received inbox-1/brackish_one_pass.drev", "recording the user's own files in another folder"},
        {"step 1: Results for case 1, whose recorded ", "/inbox-1 notes/Brackish well water01.html is not its own"},
        {"step 6: received inbox-2/brackish_one_pass.drev", "recording the user's own files beside it"},
        {"step 6: Results for case 1, whose recorded ", "/inbox-2/Brackish well water01.html is not its own"},
        {"step 11: moved the project's folder inbox-2 to inbox-2 2024", "opened brackish_one_pass.drev there"}};
    expectFileNotes(outcome, met);
}

// What engineers do with project folders, from the brackish sample: saved into a folder of
// its own and calculated there; the folder renamed and the project opened there (Results
// shows its reports); calculated again and opened again without saving (the file holds the
// design of the first run: Results says the reports show another design); opened through a
// link to the folder (the same); calculated and saved through the link (its reports again);
// its recovery changed (another design again). No step changes another's file, and no
// report names a folder outside its own.
TEST(Walk, AProjectFolderMovedOrReachedThroughALinkShowsTheReportsOfItsDesign) {
    const std::initializer_list<const char*> actions = {
        "savefolder\tmnuFile/mnuFileSaveAs\t\t\tplant-1/walk-1.drev", "tab\tConfiguration\t\t\t",
        "calculate\tmnuCal/mnuCalRun\t\tYes\t", "save\tmnuFile/mnuFileSave\t\t\twalk-2.drev",
        "movefolder\tplant-1/walk-1.drev\tplant-1 2024\tNo\t", "form\tmnuOptions/mnuOptionsEntry\t\t\t",
        "tab\tConfiguration\t\t\t", "calculate\tmnuCal/mnuCalRun\t\tYes\t", "reopen\tplant-1 2024/walk-1.drev\t\tNo\t",
        "linkopen\tlink-plant-1 2024/walk-1.drev\tplant-1 2024\tNo\twalk-3.drev", "form\tmnuOptions/mnuOptionsEntry\t\t\t",
        "tab\tConfiguration\t\t\t", "calculate\tmnuCal/mnuCalRun\t\tYes\t", "save\tmnuFile/mnuFileSave\t\t\twalk-4.drev",
        "results\tmnuOptions/mnuOptionResults\t\t\t", "form\tmnuOptions/mnuOptionsEntry\t\t\t",
        "tab\tConfiguration\t\t\t", "enter\ttxtSysCfg_3\t70\tYes\t", "formresults\tmnuFile/mnuExit\t\t\t"};
    const WalkOutcome outcome = replayApplyingEvery(3, actions);
    const std::vector<std::pair<std::string, std::string>> met = {
        {"step 5: moved the project's folder plant-1 to plant-1 2024", "opened walk-1.drev there"},
        {"step 9: opened plant-1 2024/walk-1.drev again", "without saving the run"},
        {"step 9: Results for case 1, whose recorded ", "/plant-1 2024/Brackish well water01.html shows another design of it"},
        {"step 10: Results for case 1, whose recorded ", "/plant-1 2024/Brackish well water01.html shows another design of it"},
        {"step 19: Results for case 1, whose recorded ", "/plant-1 2024/Brackish well water01.html shows another design of it"}};
    expectFileNotes(outcome, met);
}

// Projects of earlier versions brought in, from the brackish sample calculated and saved:
// its folder copied as an earlier version left it, its reports without an identity
// (Results shows them), the recovery changed (Results: they were calculated before the
// change), saved and opened again (the same); from that file a folder whose reports name
// the project file by its absolute path, changed, saved and opened again the same way; a
// run shows the case's reports again.
TEST(Walk, ProjectsOfEarlierVersionsShowNoReportOnceTheirDesignChanged) {
    const std::initializer_list<const char*> actions = {
        "tab\tConfiguration\t\t\t", "calculate\tmnuCal/mnuCalRun\t\tYes\t", "save\tmnuFile/mnuFileSave\t\t\twalk-1.drev",
        "earlier\tearlier-1/brackish_one_pass.drev\twithout identity of brackish_one_pass.drev\tNo\t", "form\tmnuOptions/mnuOptionsEntry\t\t\t",
        "tab\tConfiguration\t\t\t", "enter\ttxtSysCfg_3\t70\tYes\t", "formresults\tmnuFile/mnuExit\t\t\t",
        "save\tmnuFile/mnuFileSave\t\t\twalk-2.drev", "open\tearlier-1/brackish_one_pass.drev\t\tNo\t",
        "formresults\tmnuFile/mnuExit\t\t\t", "earlier\tearlier-2/brackish_one_pass.drev\tabsolute path of earlier-1/brackish_one_pass.drev\tNo\t",
        "form\tmnuOptions/mnuOptionsEntry\t\t\t", "tab\tConfiguration\t\t\t", "enter\ttxtSysCfg_3\t65\tYes\t",
        "formresults\tmnuFile/mnuExit\t\t\t", "save\tmnuFile/mnuFileSave\t\t\twalk-3.drev",
        "open\tearlier-2/brackish_one_pass.drev\t\tNo\t", "formresults\tmnuFile/mnuExit\t\t\t",
        "form\tmnuOptions/mnuOptionsEntry\t\t\t", "tab\tConfiguration\t\t\t", "calculate\tmnuCal/mnuCalRun\t\tYes\t",
        "results\tmnuOptions/mnuOptionResults\t\t\t"};
    const WalkOutcome outcome = replayApplyingEvery(3, actions);
    const std::vector<std::pair<std::string, std::string>> met = {
        {"step 4: made earlier-1/brackish_one_pass.drev a project of an earlier version from brackish_one_pass.drev",
         "without identity, and opened it"},
        {"step 8: Results for case 1, whose recorded ", "/earlier-1/Brackish well water01.html was calculated before its design changed"},
        {"step 11: Results for case 1, whose recorded ", "/earlier-1/Brackish well water01.html was calculated before its design changed"},
        {"step 12: made earlier-2/brackish_one_pass.drev a project of an earlier version from brackish_one_pass.drev",
         "absolute path, and opened it"},
        {"step 16: Results for case 1, whose recorded ", "/earlier-2/Brackish well water01.html was calculated before its design changed"},
        {"step 19: Results for case 1, whose recorded ", "/earlier-2/Brackish well water01.html was calculated before its design changed"}};
    expectFileNotes(outcome, met);
}

// A project of an earlier version, its reports without identity, its folder moved twice
// while it is open; then a copy of it with reports of its own brought into the folder it
// came from (the open project kept with Cancel). Results shows the reports beside the
// project file, not the copy's in the folder the case recorded them in.
TEST(Walk, AnEarlierVersionsFolderMovedWholeShowsTheReportsBesideItsProjectFile) {
    const std::initializer_list<const char*> actions = {
        "enter\ttxtTitle_0\tPlant A/B\tYes\t", "calculate\tmnuCal/mnuCalRun\t\tYes\t",
        "save\tmnuFile/mnuFileSave\t\t\twalk-1.drev",
        "earlier\tearlier-1/nanofiltration.drev\twithout identity of Plant A/nanofiltration.drev\tYes\twalk-2.drev",
        "movefolder\tearlier-1/nanofiltration.drev\tearlier-1-moved\tNo\t",
        "movefolder\tearlier-1-moved/nanofiltration.drev\tearlier-1-moved-moved\tNo\t", "form\timgSysButtonWidget\t\t\t",
        "enter\ttxtTitle_1\tPlant A/B\tNo\t",
        "earlier\tearlier-1/nanofiltration.drev\twithout identity of earlier-1-moved-moved/nanofiltration.drev\tCancel\twalk-3.drev",
        "results\tmnuOptions/mnuOptionResults\t\t\t"};
    replayApplyingEvery(89027, actions);
}

// A project of an earlier version, its reports without identity, saved with a second case;
// brought in again as a folder of an earlier version, that folder moved and the project
// saved with Save As into the projects folder: the reports lie neither beside the project
// file nor where its case records them (in the folder before it moved), so the File menu's
// case shows none, as a project file copied alone into another folder shows none. The walk
// had taken them for found wherever the folder that moved with the open file went.
TEST(Walk, AnEarlierVersionsReportsAreNotFoundOnceTheProjectIsSavedAwayFromTheirMovedFolder) {
    replayApplyingEvery(91139, {"savefolder\tmnuFile/mnuFileSaveAs\t\t\tplant-1/walk-1.drev", "tab\tConfiguration\t\t\t",
                                "calculate\tcmdCal_1\t\tYes\t", "save\tmnuFile/mnuFileSave\t\t\twalk-2.drev",
                                "earlier\tearlier-1/walk-1.drev\twithout identity of plant-1/walk-1.drev\tNo\twalk-3.drev",
                                "form\tmnuOptions/mnuOptionsEntry\t\t\t", "addcase\tcmdCalCase_0\t\tYes\t",
                                "save\tmnuFile/mnuFileSave\t\t\twalk-4.drev",
                                "earlier\tearlier-2/walk-1.drev\twithout identity of earlier-1/walk-1.drev\tNo\twalk-5.drev",
                                "movefolder\tearlier-2/walk-1.drev\tearlier-2-moved\tNo\t",
                                "saveas\tmnuFile/mnuFileSaveAs\t\t\twalk-8.drev", "casemenu\tmnuFile/mnuPCase_0\t\t\t"});
}

// Links under case 1's report names to case 2's reports, case 1's own removed first: case
// 1's run writes under free names and never through the links into case 2's reports, which
// its runs alone change; Results shows case 1's new reports.
TEST(Walk, ALinkUnderACasesReportNameToAnotherCasesReportIsNeverWrittenThrough) {
    replayApplyingEvery(3, {"enter\ttxtTitle_0\tPlant\tYes\t", "savefolder\tmnuFile/mnuFileSaveAs\t\t\tplant-1/walk-1.drev",
                            "addcase\tcmdCalCase_0\t\tYes\t", "tab\tConfiguration\t\t\t",
                            "calculate\tmnuCal/mnuCalRun\t\tYes\t", "casemenu\tmnuFile/mnuPCase_0\t\t\t",
                            "form\tmnuOptions/mnuOptionsEntry\t\t\t", "tab\tConfiguration\t\t\t",
                            "calculate\tmnuCal/mnuCalRun\t\tYes\t", "save\tmnuFile/mnuFileSave\t\t\twalk-2.drev",
                            "form\tmnuOptions/mnuOptionsEntry\t\t\t",
                            "linkcase\tplant-1/Plant02.html\t\t\t", "tab\tConfiguration\t\t\t",
                            "calculate\tmnuCal/mnuCalRun\t\tYes\t", "results\tmnuOptions/mnuOptionResults\t\t\t"});
}

// The user's own files named like the temporaries of saves and runs, of this version and of
// earlier ones, beside the project file and its case's reports: runs, saves and an open of
// the project leave every one of them as it was (a run removed them, and renamed the old
// report set aside to the report's name).
TEST(Walk, TheUsersFilesNamedLikeTemporariesAreNeverChanged) {
    replayApplyingEvery(3, {"enter\ttxtTitle_0\tPlant\tYes\t", "savefolder\tmnuFile/mnuFileSaveAs\t\t\tplant-1/walk-1.drev",
                            "lookalikes\tplant-1/walk-1.drev\t\t\t", "tab\tConfiguration\t\t\t",
                            "calculate\tmnuCal/mnuCalRun\t\tYes\t", "save\tmnuFile/mnuFileSave\t\t\twalk-2.drev",
                            "open\tplant-1/walk-1.drev\t\t\t", "tab\tConfiguration\t\t\t",
                            "calculate\tmnuCal/mnuCalRun\t\tYes\t", "results\tmnuOptions/mnuOptionResults\t\t\t"});
}

// A case added without carrying over the water data keeps the previous case's system, pass
// 1 of its water type, and gets the default feed water, of another: a run gives pass 1 the
// feed's water type, which the walk takes for what the run derives, not for an entry lost.
TEST(Walk, ACaseAddedWithoutItsWaterDataGivesItsPassTheFeedsWaterTypeOnARun) {
    replayApplyingEvery(880027, {"addcase\tcmdCalCase_0\t\tNo\t", "tab\tConfiguration\t\t\t",
                                 "saveas\tmnuFile/mnuFileSaveAs\t\t\twalk-6.drev", "calculate\tmnuCal/mnuCalRun\t\tNo\t"});
}

// A project whose case is entered as a total TDS, received with a second feed water as
// another program writes one: opened, looked at on every tab and saved, it keeps its TDS
// (the blend of feeds without solutes made 2000 mg/l 0.0068).
TEST(Walk, AReceivedCaseOfSeveralFeedsEnteredAsATotalKeepsItsTds) {
    replayApplyingEvery(885069, {"save\tmnuFile/mnuFileSave\t\t\twalk-4.drev",
                                 "received\treceived/a second feed water/walk-4.drev\twalk-4.drev\tNo\twalk-7.drev",
                                 "tab\tFeed\t\t\t", "tab\tScaling\t\t\t",
                                 "tab\tConfiguration\t\t\t", "save\tmnuFile/mnuFileSave\t\t\twalk-8.drev"});
}

// A file received with 300 feed waters besides the case's own, without an analysis and at
// no share: the open reads each of their solutes at 0 and the save writes a row for each,
// at 0 or at the chemistry's floor; the Feed tab, a run and a save under a new name add
// nothing else to those feed waters.
TEST(Walk, FeedWatersReceivedWithoutAnAnalysisGainNothingButTheirSolutesRead) {
    replayHolds(126, {"savefolder\tmnuFile/mnuFileSaveAs\t\t\tplant-6/walk-6.drev", "otherprogram\twalk-6.drev\t\tYes\t",
                      "copybeside\tplant-6/walk-6-copy.drev\t\tYes\twalk-7.drev", "enter\ttxtTitle_3\tPlant A/B\tNo\t",
                      "removecase\tmnuFile/mnuOptCase/mnuOptCaseDelete\t\tNo\t", "tab\tScaling\t\t\t",
                      "received\treceived/generated/walk-6-copy.drev\tgenerated 329669990 of plant-6/walk-6-copy.drev\tNo\twalk-9.drev",
                      "tab\tFeed\t\t\t", "calculate\tmnuCal/mnuCalRun\t\tNo\t", "otherprogram\twalk-6-copy.drev\t\tNo\t",
                      "saveas\tmnuFile/mnuFileSaveAs\t\t\twalk-10.drev"});
}

// Two cases calculated and saved; case 1 removed: the case that was case 2 shows its reports
// at Results, and its run writes them under its new number (over the removed case's) and
// leaves none under its old one.
TEST(Walk, ACaseRenumberedByARemovalKeepsTheReportsOfItsDesign) {
    const std::initializer_list<const char*> actions = {
        "addcase\tcmdCalCase_0\t\tYes\t", "tab\tConfiguration\t\t\t", "calculate\tmnuCal/mnuCalRun\t\tYes\t",
        "casemenu\tmnuFile/mnuPCase_0\t\t\t", "form\tmnuOptions/mnuOptionsEntry\t\t\t", "tab\tConfiguration\t\t\t",
        "calculate\tmnuCal/mnuCalRun\t\tYes\t", "save\tmnuFile/mnuFileSave\t\t\twalk-1.drev",
        "form\tmnuOptions/mnuOptionsEntry\t\t\t", "removecase\tcmdCalCase_1\t\tYes\t",
        "formresults\tmnuFile/mnuExit\t\t\t", "form\tmnuOptions/mnuOptionsEntry\t\t\t", "tab\tConfiguration\t\t\t",
        "calculate\tmnuCal/mnuCalRun\t\tYes\t", "results\tmnuOptions/mnuOptionResults\t\t\t"};
    const WalkOutcome outcome = replayApplyingEvery(3, actions);
    EXPECT_TRUE(outcome.fileNotes.empty()) << ::testing::PrintToString(outcome.fileNotes);
}

// The brackish sample calculated and saved, then saved under a new name: the report windows
// kept showing the sample file's reports, which Results no longer showed as the new file's
// and Print Results printed as its.
TEST(Walk, SavedUnderANewNameTheReportsOnShowAreNotPrintedAsItsOwn) {
    replayHolds(3, {"tab\tConfiguration\t\t\t", "calculate\tmnuCal/mnuCalRun\t\tYes\t",
                    "save\tmnuFile/mnuFileSave\t\t\twalk-1.drev", "saveas\tmnuFile/mnuFileSaveAs\t\t\twalk-2.drev"});
}

// Another program saves a new project saved under a name: its name becomes the new
// project's empty one with " (other program)" after it, as a save of the program writes a
// name (no blank before it: the entry form shows a name without blanks around it and keeps
// it so, which a walker's blank would count as a change made by a look). The copy of that
// file opened elsewhere, the save question cancelled, nothing changes.
TEST(Walk, AnotherProgramsSaveOfANewProjectIsOneThisProgramWouldWrite) {
    replayHolds(6400007, {"new\tmnuFile/mnuFileNew\t\tNo\twalk-10.drev", "saveas\tmnuFile/mnuFileSaveAs\t\t\twalk-11.drev",
                          "otherprogram\twalk-11.drev\t\tYes\t",
                          "copyopen\telsewhere/walk-11.drev\t\tCancel\twalk-13.drev"});
}

// A TDS of -1 typed on the Feed tab was stored and saved, and the open refused the file:
// opening a copy of it elsewhere left the original the open project, and the next save
// wrote the original's file. The field refuses what the open refuses, the copy opens and
// its save writes the copy.
TEST(Walk, ATdsTheFeedTabTakesIsOneTheOpenOfACopyTakes) {
    replayHolds(96000165, {"tab\tScaling\t\t\t", "enter\ttxtFeed_1\t-1\tYes\t",
                           "saveas\tmnuFile/mnuFileSaveAs\t\t\twalk-3.drev", "tab\tConfiguration\t\t\t",
                           "copyopen\telsewhere/walk-3.drev\t\tNo\twalk-5.drev", "save\tmnuFile/mnuFileSave\t\t\twalk-6.drev"});
}

// "1,5" typed as the feed's pH where numbers are written with a decimal point: the field
// keeps the text and stores nothing, as with any text that is no number, and GO calculates
// at the case's pH. The walk's check read the text as 15 beside the grid's pH; a text the
// program does not read as a number is the engineer's, no figure of the case.
TEST(Walk, AFeedPhTextTheProgramDoesNotReadIsTheEngineersTextNotAFigureOfTheCase) {
    replayHolds(98000092, {"tab\tFeed\t\t\t", "enter\ttxtFeed_5\t1,5\tNo\t", "tab\tConfiguration\t\t\t",
                           "switchon\tchkRecircle_1\tgo:0\tNo\t"});
}

// A file received and opened, then the same sample received again under the name of the
// open project's file: the walk wrote over the open project's file, which is another
// program's save that the walk did not expect. Not over the open project's own file: the
// second receiving is neither offered nor applied, and the save asks nothing.
TEST(Walk, AFileReceivedAgainDoesNotReplaceTheOpenProjectsFile) {
    replayHolds(6400022, {"received\treceived/brackish_one_pass.drev\tbrackish_one_pass.drev\tYes\twalk-5.drev",
                          "enter\ttxtTitle_3\t\tYes\t",
                          "received\treceived/brackish_one_pass.drev\tbrackish_one_pass.drev\tCancel\twalk-6.drev",
                          "save\tmnuFile/mnuFileSave\t\t\twalk-7.drev"});
}

// Files received as another program or the converter writes them, from the brackish
// sample: feeds of water types other than pass 1's (one outside the case's guideline set),
// pass 1 of a water type outside that set, a second feed water of another type, no feed
// water, a stage recycle on the last stage. Each opened, its tabs, feeds and stages looked
// at and saved: the walk's invariant holds the save to what was received (the feed's type
// was replaced by pass 1's, pass 1's by the feeds', a case without a feed saved at 0 °C,
// the recycle of stage 2 cleared, and the water type outside the set left the
// "Configuration" tab without a pass).
TEST(Walk, AFileReceivedAsAnotherProgramWritesItIsSavedAsItWasReceived) {
    replayApplyingEvery(
        3, {"received\treceived/feeds of other water types/brackish_one_pass.drev\tbrackish_one_pass.drev\tNo\twalk-1.drev",
            "tab\tFeed\t\t\t", "tab\tConfiguration\t\t\t", "look\tcboPick_12\tStage 2\t\t",
            "look\tcboPick_12\tStage 1\t\t", "save\tmnuFile/mnuFileSave\t\t\twalk-2.drev",
            "received\treceived/pass water type outside its list/brackish_one_pass.drev\tbrackish_one_pass.drev\tNo\twalk-3.drev",
            "tab\tConfiguration\t\t\t", "look\tcboPick_12\tStage 2\t\t", "tab\tFeed\t\t\t",
            "save\tmnuFile/mnuFileSave\t\t\twalk-4.drev",
            "received\treceived/a second feed water/brackish_one_pass.drev\tbrackish_one_pass.drev\tNo\twalk-5.drev",
            "tab\tFeed\t\t\t", "look\tcboPick_8\t2\t\t", "tab\tConfiguration\t\t\t", "tab\tFeed\t\t\t",
            "save\tmnuFile/mnuFileSave\t\t\twalk-6.drev",
            "received\treceived/no feed water/brackish_one_pass.drev\tbrackish_one_pass.drev\tNo\twalk-7.drev",
            "tab\tFeed\t\t\t", "tab\tConfiguration\t\t\t", "save\tmnuFile/mnuFileSave\t\t\twalk-8.drev",
            "received\treceived/recycle on the last stage/brackish_one_pass.drev\tbrackish_one_pass.drev\tNo\twalk-9.drev",
            "tab\tConfiguration\t\t\t", "look\tcboPick_12\tStage 2\t\t", "look\tcboPick_12\tStage 1\t\t",
            "tab\tFeed\t\t\t", "save\tmnuFile/mnuFileSave\t\t\twalk-10.drev"});
}

// A back pressure typed in psig and the units switched to bar: the stages hold 25 psig in bar
// to eight decimals, the field shows it to two. Opened again, showing the stage ticked "Same
// Back Pressure for all stages:", which gave both stages the field's rounded 1.72, and the
// next save wrote it although the user had only looked.
TEST(Walk, ShowingAStageKeepsItsBackPressureUnrounded) {
    replayHolds(6400076, {"close\tEsc\t\tNo\twalk-2.drev",
                          "userdata\tmnuOptions/mnuOptionsPreferences\tcboPick_0=3\tOK\t",
                          "form\tmnuOptions/mnuOptionsEntry\t\t\t",
                          "units\tcboPick_5\tFlow: gpd, Pressure: psig\t\t",
                          "tab\tConfiguration\t\t\t",
                          "enter\ttxtSysCfg_9\t25\tNo\t",
                          "tab\tProject Info\t\t\t",
                          "units\tcboPick_5\tFlow: m3/d, Pressure: bar\t\t"});
}

// A project file received from another office, made by the generator from the walk's own
// file, whose pass holds no water type: the open reads it as water type 1 and the closing
// save writes that type's name, which the walk took for a change made by looking.
TEST(Walk, APassWithoutAWaterTypeIsReadAsWaterTypeOne) {
    replayHolds(94000080, {"saveas\tmnuFile/mnuFileSaveAs\t\t\twalk-8.drev",
                           "received\treceived/generated/walk-8.drev\tgenerated 365230953 of walk-8.drev\tYes\twalk-9.drev"});
}

// Walks for as long as DREV_WALK_SECONDS says, one after the other, each of 40 actions,
// from DREV_WALK_SEED (else a seed of the clock) on; stops at the first that fails.
class LongWalk : public ::testing::Test {
public:
    void TestBody() override {
        const auto seconds = std::chrono::seconds(std::atoll(std::getenv("DREV_WALK_SECONDS")));
        const char* given = std::getenv("DREV_WALK_SEED");
        std::uint64_t seed = given && *given ? std::strtoull(given, nullptr, 10) : std::random_device{}() % 1000000 + 1000;
        // DREV_WALK_REPLAY names a file of actions (a failing walk's list): they are
        // replayed once from the seed, every step on the standard error stream.
        if (const char* replay = std::getenv("DREV_WALK_REPLAY"); replay && *replay) {
            WalkPlan plan;
            plan.seed = seed;
            plan.replaying = true;
            std::ifstream in(replay);
            for (std::string line; std::getline(in, line);)
                if (!line.empty()) plan.replay.push_back(Action::fromLine(line));
            const WalkOutcome outcome = RunWalk(plan);
            printKnownFaults(outcome);
            // DREV_WALK_RESULT: where the shrinking reads what the replay found.
            if (const char* result = std::getenv("DREV_WALK_RESULT"); result && *result) {
                std::ofstream out(result);
                if (outcome.failed) out << "FAIL\n" << outcome.failure.invariant << "\n" << outcome.failure.detail << "\n";
                else out << "PASS\n";
            }
            if (outcome.failed)
                ADD_FAILURE() << outcome.failure.invariant << ": " << outcome.failure.detail << "\n" << outcome.output;
            return;
        }
        const auto end = std::chrono::steady_clock::now() + seconds;
        std::size_t actions = 0, walks = 0;
        std::string seeds;
        do {
            WalkPlan plan;
            plan.seed = seed;
            plan.actions = 40;
            const WalkOutcome outcome = RunWalk(plan);
            ++walks;
            actions += outcome.performed.size();
            seeds += (seeds.empty() ? "" : " ") + std::to_string(seed);
            std::printf("walk: seed %llu, %zu actions performed: %s\n", static_cast<unsigned long long>(seed),
                        outcome.performed.size(), kindsOf(outcome.performed).c_str());
            printKnownFaults(outcome);
            std::fflush(stdout);
            if (outcome.failed) {
                reportFailure(seed, outcome, 1800s);
                break;
            }
            ++seed;
        } while (std::chrono::steady_clock::now() < end);
        std::printf("walk: %zu walks, %zu actions performed; seeds %s\n", walks, actions, seeds.c_str());
    }
};

// The long walks exist only when asked for: CI never lists them.
const bool kLongWalkRegistered = [] {
    const char* seconds = std::getenv("DREV_WALK_SECONDS");
    if (!seconds || !*seconds) return false;
    ::testing::RegisterTest("LongWalk", "ForTheGivenTime", nullptr, nullptr, __FILE__, __LINE__,
                            []() -> ::testing::Test* { return new LongWalk; });
    return true;
}();

}  // namespace
}  // namespace drev::program::journeys::walk
