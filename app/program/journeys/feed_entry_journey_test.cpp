// The feed tab shows the water the case holds after every entry. A feed switched from a TDS alone to an analysis ion by ion: the blend's TDS is then the sum
// of its ions, also in the file. A random walk found the TDS typed before kept by the blend
// of the single new feed: the file said 2000 mg/L of a water whose ions were all 0, and the
// case shown again said 0 (and saved that). A feed temperature entered re-splits the
// carbonate at that temperature: the charge balance and the TDS shown kept the values of the
// temperature before until the case was shown again (found by a random walk too).
#include <QApplication>
#include <QWidget>

#include <string>
#include <vector>

#include "drev/base/xml.h"
#include "drev/rules/form/case_controls.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/form/feed_controls.h"
#include "journey_steps.h"

namespace drev::program::journeys {
namespace {

// The TDS of case 2's blended feed as the file holds it [mg/L].
double secondCaseTds(const fs::path& project) {
    const xml::Document document = xml::Document::parse(projectDocument(project));
    return std::stod(document.selectSingleNode("/dataroot/tblDREVProject/tblDREVCases[2]/TDS").text());
}

}  // namespace

TEST(Journey, AFeedGivenIonByIonAfterATdsAloneKeepsTheTdsOfItsIons) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());
    const fs::path ticked = home.projects() / "ticked.drev";
    const fs::path shownAgain = home.projects() / "shown again.drev";

    home.start({sample.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        // A case of the defaults: its feed is a TDS alone.
        drev.click(drev.child(form, rules::form::entry_window::AddCaseButton));
        EXPECT_EQ(answerMessage(drev, "No"), "Carry over all water data?");
        drev.showTab(form, "Feed");
        drev.setChecked(drev.child(form, rules::form::feed_tab::EnterSolutesBox), true);
        drev.settle();
        drev.menu(form, {"mnuFile", "mnuFileSaveAs"});
        drev.fileDialog(ticked);
        drev.settle();
        // The form closed and opened again from the toolbar shows the case again.
        drev.menu(form, {"mnuFile", "mnuExit"});
        drev.click(drev.child(drev.mainWindow(), "imgSysButtonWidget"));
        form = entryForm(drev);
        drev.menu(form, {"mnuFile", "mnuFileSaveAs"});
        drev.fileDialog(shownAgain);
        drev.settle();
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    // A new feed without ions: the blend holds the chemistry's floors only (µg/L at most).
    EXPECT_LT(secondCaseTds(ticked), 1e-3) << "the TDS of the ions, not the TDS typed before";
    // Showing the case changes nothing but the date of each save.
    EXPECT_EQ(changedBesideTheDate(ticked, shownAgain), std::vector<std::string>{});
}

// A TDS typed for a feed given as a TDS alone is saved as typed; a TDS of 0, which a file
// reads as none, is refused with a message and the case keeps the TDS it held (it was saved
// as the traces of calcium and carbonate summed, 2.1e-06 mg/L).
TEST(Journey, ATdsTypedForAFeedGivenAsATdsIsSavedAsTypedAndATdsOf0IsRefused) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());
    const fs::path before = home.projects() / "before.drev";
    const fs::path refused = home.projects() / "refused.drev";
    const fs::path typed = home.projects() / "typed.drev";

    home.start({sample.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        // A case of the defaults: its feed is a TDS alone.
        drev.click(drev.child(form, rules::form::entry_window::AddCaseButton));
        EXPECT_EQ(answerMessage(drev, "No"), "Carry over all water data?");
        drev.showTab(form, "Feed");
        drev.menu(form, {"mnuFile", "mnuFileSaveAs"});
        drev.fileDialog(before);
        drev.settle();
        drev.enter(drev.child(form, rules::form::feed_tab::Tds), "0");
        EXPECT_EQ(answerMessage(drev, "OK"),
                  "The TDS must be above 0 mg/l and below 1000000 mg/l. The entry was not stored.");
        drev.settle();
        drev.menu(form, {"mnuFile", "mnuFileSaveAs"});
        drev.fileDialog(refused);
        drev.settle();
        drev.enter(drev.child(form, rules::form::feed_tab::Tds), "0.000001");
        drev.settle();
        drev.menu(form, {"mnuFile", "mnuFileSaveAs"});
        drev.fileDialog(typed);
        drev.settle();
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    EXPECT_GT(secondCaseTds(before), 0.0);
    EXPECT_EQ(secondCaseTds(refused), secondCaseTds(before)) << "the TDS the case held";
    EXPECT_EQ(secondCaseTds(typed), 1e-6) << "as typed";
}

TEST(Journey, AFeedTemperatureShowsTheChargeBalanceAndTdsAtThatTemperature) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("seawater.drev", home.projects());
    namespace feed_tab = rules::form::feed_tab;
    const std::vector<rules::form::NamedControl> shownFields = {feed_tab::TotalCations, feed_tab::TotalAnions,
                                                                feed_tab::ChargeDifference, feed_tab::Tds};

    home.start({sample.string()}, [&](Driver& drev) {
        const Widget form = entryForm(drev);
        drev.showTab(form, "Feed");
        drev.click(drev.child(form, rules::form::entry_window::AddCaseButton));
        EXPECT_EQ(answerMessage(drev, "Yes"), "Carry over all water data?");
        drev.enter(drev.child(form, feed_tab::FeedTemperature), "28.6");
        drev.settle();
        std::vector<std::string> afterEntry;
        for (const auto& field : shownFields) afterEntry.push_back(drev.text(drev.child(form, field)));
        // Case 1 shown, then case 2 again: the same water, the same texts.
        drev.choose(drev.child(form, rules::form::entry_window::CaseList), "1");
        drev.choose(drev.child(form, rules::form::entry_window::CaseList), "2");
        std::vector<std::string> shownAgain;
        for (const auto& field : shownFields) shownAgain.push_back(drev.text(drev.child(form, field)));
        EXPECT_EQ(afterEntry, shownAgain) << "cations, anions, their difference and the TDS";
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
}

// Enter in a feed field moves on to the next field once the field has taken its number, as
// Tab does: from the feed temperature to the feed pH, and from the feed pH (applied) on.
TEST(Journey, EnterInAFeedFieldMovesOnToTheNextField) {
    namespace feed_tab = rules::form::feed_tab;
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());
    const fs::path entered = home.projects() / "entered.drev";

    home.start({sample.string()}, [&](Driver& drev) {
        const Widget form = entryForm(drev);
        drev.showTab(form, "Feed");
        const auto focused = [&] {
            return drev.gui([] {
                const QWidget* w = QApplication::focusWidget();
                return w ? w->objectName().toStdString() : std::string();
            });
        };
        const Widget temperature = drev.child(form, feed_tab::FeedTemperature);
        drev.type(temperature, "26");
        drev.press(temperature, Qt::Key_Return);
        EXPECT_EQ(focused(), feed_tab::FeedPH.objectName) << "Enter in the feed temperature";
        const Widget pH = drev.child(form, feed_tab::FeedPH);
        drev.type(pH, "7.8");
        drev.press(pH, Qt::Key_Return);
        EXPECT_NE(focused(), feed_tab::FeedPH.objectName) << "Enter in the feed pH";
        drev.menu(form, {"mnuFile", "mnuFileSaveAs"});
        drev.fileDialog(entered);
        drev.settle();
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    const xml::Document document = xml::Document::parse(projectDocument(entered));
    EXPECT_EQ(document.selectSingleNode("/dataroot/tblDREVProject/tblDREVCases[1]/tblDREVCaseFeed[1]/PH").text(), "7.8");
    EXPECT_EQ(document.selectSingleNode("/dataroot/tblDREVProject/tblDREVCases[1]/Temperature").text(), "26");
}


// A concentration typed into the ion grid beyond what a litre of water holds is refused in
// the engineer's words and the grid shows the feed's concentration again; so is one that
// brings the feed's solutes together beyond it. A random walk found 99999999 mg/L of
// phosphate answered with "Negative number to a fractional power (cube root of the
// salinity)" in a message box without a title.

TEST(Journey, AConcentrationBeyondWhatWaterHoldsIsRefusedInTheEngineersWords) {
    struct Refused {
        const char* ion;
        const char* typed;   // mg/L
        const char* message;
    };
    const Refused refusals[] = {
        {"Phosphate", "99999999",
         "The concentration of PO4 99999999 mg/l is more than a litre of water holds; it must be at most 1000000 mg/l."},
        {"Bicarbonate", "99999999",
         "The concentration of HCO3 99999999 mg/l is more than a litre of water holds; it must be at most 1000000 "
         "mg/l."},
        {"Sulfate", "999999",
         "With 999999 mg/l of SO4 the feed's solutes would be more than a litre of water holds; together they must be "
         "below 1000000 mg/l."},
    };
    constexpr int kIonNameColumn = 1, kMgLColumn = 3;
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());
    const fs::path saved = home.projects() / "refused.drev";

    home.start({sample.string()}, [&](Driver& drev) {
        const Widget form = entryForm(drev);
        drev.showTab(form, "Feed");
        const Widget grid = drev.child(form, rules::form::feed_tab::IonGrid);
        for (const Refused& refused : refusals) {
            const int row = drev.gridRow(grid, kIonNameColumn, refused.ion);
            const std::string before = drev.cellText(grid, row, kMgLColumn);
            drev.typeInCell(grid, row, kMgLColumn, refused.typed);
            const Message shown = drev.message();
            EXPECT_EQ(shown.text, refused.message);
            EXPECT_EQ(drev.gui([&] { return shown.box.widget->windowTitle().toStdString(); }), "Ion Concentration");
            drev.answer(shown, "OK");
            drev.settle();
            EXPECT_EQ(drev.cellText(grid, row, kMgLColumn), before) << refused.ion << " shown again";
        }
        drev.menu(form, {"mnuFile", "mnuFileSaveAs"});
        drev.fileDialog(saved);
        drev.settle();
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    for (const std::string& difference : differingValues(sample, saved))
        EXPECT_NE(difference.find("/Design_Date = "), std::string::npos) << difference;
}

// A feed given ion by ion shows the case's feed flow, the flow it shows when the case is
// shown again. A random walk found a new case's feed showing an older flow (1.33 where the
// system's feed flow, changed by an average flux typed before, was 1.52) until another case
// was shown and this one again.
TEST(Journey, AFeedTickedForIonsShowsTheCasesFeedFlow) {
    Home home;
    earlierStart(home);
    home.writeSetting("Main", "Show Welcome", "False");

    home.start({}, [&](Driver& drev) {
        const Widget form = entryForm(drev);
        drev.showTab(form, "Configuration");
        drev.enter(drev.child(form, rules::form::configuration_tab::AverageFlux), "0.82");
        drev.settle();
        drev.menu(form, {"mnuFile", "mnuOptCase", "mnuOptCaseAdd"});
        EXPECT_EQ(answerMessage(drev, "Yes"), "Carry over all water data?");
        drev.settle();
        drev.showTab(form, "Feed");
        drev.click(drev.child(form, rules::form::feed_tab::EnterSolutesBox));
        drev.settle();
        const Widget flow = drev.child(form, rules::form::feed_tab::FeedFlow);
        const std::string ticked = drev.text(flow);
        drev.choose(drev.child(form, rules::form::entry_window::CaseList), "1");
        drev.choose(drev.child(form, rules::form::entry_window::CaseList), "2");
        EXPECT_EQ(drev.text(flow), ticked) << "case 2 shown again";
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
}

}  // namespace drev::program::journeys
