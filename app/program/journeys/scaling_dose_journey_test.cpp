// Showing a tab never changes a stored dose: a case dosed with acid to a target
// concentrate index (an LSI of 0.5 for the brackish sample, an S&DSI of 0.1 for the
// seawater sample) is saved, the "Feed" and the "Scaling" tab are shown again, and the
// project saved again holds the same dose at the same pH; the tab shows the adjusted feed
// as GO left it. The project saved again opens, shows its tabs and saves as it was.
#include <QAbstractItemView>
#include <QLineEdit>

#include <cmath>
#include <fstream>
#include <map>

#include "drev/base/number_text.h"
#include "drev/base/xml.h"
#include "drev/rules/form/case_controls.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/form/feed_controls.h"
#include "drev/rules/form/scaling_controls.h"
#include "journey_steps.h"

namespace drev::program::journeys {
namespace {

// The scaling grid's columns: name, feed, adjusted feed, concentrate.
constexpr int kFeedColumn = 1;
constexpr int kAdjustedFeedColumn = 2;

// A column of the scaling grid, row name to text.
std::map<std::string, std::string> scalingColumnShown(Driver& drev, const Widget& form, int column) {
    const Widget grid = drev.child(form, "TDBGridScaling");
    return drev.gui([&] {
        std::map<std::string, std::string> shown;
        auto* view = qobject_cast<QAbstractItemView*>(grid.widget.data());
        QAbstractItemModel* model = view->model();
        for (int row = 0; row < model->rowCount(); ++row)
            shown[model->index(row, 0).data().toString().trimmed().toStdString()] =
                model->index(row, column).data().toString().toStdString();
        return shown;
    });
}

// The scaling grid's column of the adjusted feed, row name to text.
std::map<std::string, std::string> adjustedFeedShown(Driver& drev, const Widget& form) {
    return scalingColumnShown(drev, form, kAdjustedFeedColumn);
}

std::string caseValue(const fs::path& project, const std::string& name) {
    return xml::Document::parse(projectDocument(project))
        .selectSingleNode("/dataroot/tblDREVProject/tblDREVCases/" + name)
        .text();
}

// The sample opened in `form`, "User Adjusted pH Values", the target index typed, GO;
// saved into `dosed`; then the "Feed" tab and the "Scaling" tab shown again and the
// project saved into `shownAgain`. The grid shows the adjusted feed as GO left it.
void doseThenShowAgain(Driver& drev, const Widget& form, const std::string& target, const fs::path& dosed,
                       const fs::path& shownAgain) {
    drev.showTab(form, "Scaling");
    drev.click(drev.child(form, rules::form::scaling_tab::AdjustedPHOption));
    drev.type(drev.child(form, rules::form::scaling_tab::TargetIndex), target);
    drev.click(drev.child(form, rules::form::scaling_tab::DoseToIndexButton));
    drev.settle();
    const auto afterGo = adjustedFeedShown(drev, form);
    saveAs(drev, form, dosed);
    drev.showTab(form, "Feed");
    drev.showTab(form, "Scaling");
    EXPECT_EQ(adjustedFeedShown(drev, form), afterGo) << "the adjusted feed shown again";
    // Shown again, the concentrate's index of the dose found, within the search's tolerance
    // of the target.
    const std::string index = drev.text(drev.child(form, rules::form::scaling_tab::TargetIndex));
    EXPECT_NEAR(std::stod(index), std::stod(target), 0.01 + 0.0005) << index;
    saveAs(drev, form, shownAgain);
}

// The figures the "Scaling" tab shows, a line each by the grid's row (its place, not its
// label) and the tab's fields, for a comparison across two starts of the program.
std::string scalingFigures(Driver& drev, const Widget& form) {
    std::map<std::string, std::string> fields;
    for (const char* name : {"txtScale_0", "txtScale_1", "txtScale_3", "txtScale_4"})
        fields[name] = drev.text(drev.child(form, name));
    const test::laws::ScalingShown shown = scalingTabShown(drev, form, fields, '.');
    std::string lines;
    for (std::size_t row = 0; row < shown.grid.size(); ++row)
        lines += std::to_string(row + 1) + ": " + shown.grid[row].feed + " | " + shown.grid[row].adjusted + " | " +
                 shown.grid[row].concentrate + "\n";
    for (const auto& [name, text] : shown.fields) lines += name + ": " + text + "\n";
    return lines;
}

}  // namespace

// GO on the "Scaling" tab obeys the laws of what it shows (the concentrate at the scaling
// recovery's concentration factor, the same figure on the three tabs, the tab shown again
// and GO pressed again with nothing changed alike); after changes, the figures of the same
// design saved, opened in a new start and GO pressed there; and a recovery whose
// concentrate would hold more dissolved solids than water can is refused in the user's
// words.
TEST(Journey, GoShowsTheFiguresOfTheCaseAloneAndRefusesAConcentrateWaterCannotHold) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());
    const fs::path changed = home.projects() / "changed.drev";
    const fs::path atGo = home.root() / "at GO.txt";
    const fs::path openedAgain = home.root() / "opened again.txt";
    namespace tab = rules::form::scaling_tab;

    home.start({sample.string()}, [&](Driver& drev) {
        const Widget form = entryForm(drev);
        drev.showTab(form, "Scaling");
        drev.click(drev.child(form, tab::AdjustedPHOption));
        drev.type(drev.child(form, tab::TargetIndex), "0.5");
        drev.click(drev.child(form, tab::DoseToIndexButton));
        drev.settle();
        for (const std::string& breach : goLawBreaches(drev, form, "cmdCalScale_1")) ADD_FAILURE() << "GO to LSI 0.5: " << breach;
        // The recovery changed (its field calculates as it is left), then GO to the pH found.
        drev.enter(drev.child(form, tab::ScalingRecovery), "70");
        drev.click(drev.child(form, tab::DoseToPHButton));
        drev.settle();
        for (const std::string& breach : goLawBreaches(drev, form, "cmdCalScale_0")) ADD_FAILURE() << "at 70 %: " << breach;
        std::ofstream(atGo) << scalingFigures(drev, form);
        saveAs(drev, form, changed);
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    home.start({changed.string()}, [&](Driver& drev) {
        const Widget form = entryForm(drev);
        drev.showTab(form, "Scaling");
        drev.click(drev.child(form, tab::DoseToPHButton));
        drev.settle();
        std::ofstream(openedAgain) << scalingFigures(drev, form);
        // A concentrate of more than 10^6 mg/L: 99.9 % of a brackish water of about 2000 mg/L.
        drev.enter(drev.child(form, tab::ScalingRecovery), "99.9");
        const std::string refusal = answerMessage(drev, "OK");
        EXPECT_NE(refusal.find("more than water can hold. Lower the recovery."), std::string::npos) << refusal;
        EXPECT_EQ(refusal.find("ionic strength"), std::string::npos) << refusal;
        drev.settle();
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    ASSERT_NE(contentOf(atGo).find("14: "), std::string::npos) << "the grid's 14 rows";
    EXPECT_EQ(contentOf(openedAgain), contentOf(atGo)) << "GO after the changes | the design opened again, GO";
}

TEST(Journey, ShowingTheScalingTabAgainKeepsTheDoseToATargetIndex) {
    Home home;
    earlierStart(home);
    const fs::path brackish = copySample("brackish_one_pass.drev", home.projects());
    const fs::path seawater = copySample("seawater.drev", home.projects());
    const fs::path brackishDosed = home.projects() / "brackish dosed.drev";
    const fs::path brackishShown = home.projects() / "brackish shown again.drev";
    const fs::path brackishReopened = home.projects() / "brackish reopened.drev";
    const fs::path seawaterDosed = home.projects() / "seawater dosed.drev";
    const fs::path seawaterShown = home.projects() / "seawater shown again.drev";

    home.start({brackish.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        doseThenShowAgain(drev, form, "0.5", brackishDosed, brackishShown);   // concentrate LSI
        form = openProject(drev, form, seawater);
        doseThenShowAgain(drev, form, "0.1", seawaterDosed, seawaterShown);   // concentrate S&DSI
        // The project saved after showing, opened again and looked at.
        form = openProject(drev, form, brackishShown);
        drev.showTab(form, "Scaling");
        drev.showTab(form, "Feed");
        drev.showTab(form, "Scaling");
        saveAs(drev, form, brackishReopened);
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    for (const fs::path& dosed : {brackishDosed, seawaterDosed})
        ASSERT_GT(std::stod(caseValue(dosed, "Dosing_Chem_Added")), 0) << dosed << ": GO dosed acid";
    EXPECT_EQ(changedBesideTheDate(brackishDosed, brackishShown), std::vector<std::string>{});
    EXPECT_EQ(changedBesideTheDate(seawaterDosed, seawaterShown), std::vector<std::string>{});
    EXPECT_EQ(changedBesideTheDate(brackishShown, brackishReopened), std::vector<std::string>{});
}

// Another unit set, the scaling recovery and temperature typed, GO to a target concentrate
// index: the index field shows the index of the dose found, the same figure when the tab is
// shown again and after GO again, and GO again saves the same dose at the same pH. The
// search stopped at a first trial pH judged on a feed still carrying the starting pH's dose:
// GO showed the target 0.850, the tab shown again 0.851 and GO again 0.846.
TEST(Journey, AGoToATargetIndexShowsTheIndexOfItsDoseShownAgainAndAfterGoAgain) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());
    const fs::path first = home.projects() / "first GO.drev";
    const fs::path again = home.projects() / "GO again.drev";
    namespace tab = rules::form::scaling_tab;

    home.start({sample.string()}, [&](Driver& drev) {
        const Widget form = entryForm(drev);
        drev.showTab(form, "Project Info");
        drev.choose(drev.child(form, rules::form::project_info_tab::UnitSet), "Flow: m3/h, Pressure: bar");
        drev.settle();
        drev.showTab(form, "Scaling");
        drev.enter(drev.child(form, tab::ScalingRecovery), "99");
        drev.enter(drev.child(form, tab::ScalingTemperature), "15");
        drev.settle();
        drev.click(drev.child(form, tab::AdjustedPHOption));
        drev.type(drev.child(form, tab::AdjustedPH), "7.52");
        drev.type(drev.child(form, tab::TargetIndex), "0.85");
        drev.click(drev.child(form, tab::DoseToIndexButton));
        drev.settle();
        const std::string atGo = scalingFigures(drev, form);
        const std::string index = drev.text(drev.child(form, tab::TargetIndex));
        EXPECT_NEAR(std::stod(index), 0.85, 0.01 + 0.0005) << "the index of the dose found";
        saveAs(drev, form, first);
        drev.showTab(form, "Feed");
        drev.showTab(form, "Scaling");
        EXPECT_EQ(scalingFigures(drev, form), atGo) << "at GO | shown again";
        drev.click(drev.child(form, tab::DoseToIndexButton));
        drev.settle();
        EXPECT_EQ(scalingFigures(drev, form), atGo) << "at GO | GO again";
        saveAs(drev, form, again);
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    ASSERT_GT(std::stod(caseValue(first, "Dosing_Chem_Added")), 0) << "GO dosed acid";
    EXPECT_EQ(changedBesideTheDate(first, again), std::vector<std::string>{}) << "GO again: the same dose at the same pH";
}

// A scaling recovery typed with two decimals is the recovery calculated with, also after the
// tab was shown again. A random walk found the tab showing it again rounded to one decimal
// ("72.30" for 72.34), and the next calculate command read that text back as the recovery.
TEST(Journey, AScalingRecoveryTypedIsTheOneCalculatedAfterTheTabIsShownAgain) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());
    const fs::path calculated = home.projects() / "calculated.drev";
    const rules::form::NamedControl recovery = rules::form::scaling_tab::ScalingRecovery;

    home.start({sample.string()}, [&](Driver& drev) {
        const Widget form = entryForm(drev);
        drev.showTab(form, "Scaling");
        drev.enter(drev.child(form, recovery), "72.34");
        drev.settle();
        drev.showTab(form, "Configuration");
        drev.showTab(form, "Scaling");
        EXPECT_EQ(drev.text(drev.child(form, recovery)), "72.34") << "the recovery shown again";
        drev.click(drev.child(form, rules::form::scaling_tab::ScaleCalculationButton));
        drev.settle();
        saveAs(drev, form, calculated);
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    EXPECT_NEAR(std::stod(caseValue(calculated, "Scaling_Recovry")), 0.7234, 1e-12) << "the recovery calculated with";
}

// GO calculates at the recovery the case holds while the field shows it: after a refused
// recovery the field shows the case's recovery again as the tab shows it, and a pass
// recovery typed on the "Configuration" tab with more decimals than the field shows stays
// as typed. A random walk found the refusal showing 70.93 % rounded to "70.9" and GO taking
// that text as the recovery, while pass 1 kept 70.93 %: the project saved, opened again
// and saved held another recovery.
TEST(Journey, GoCalculatesAtTheRecoveryTheCaseHolds) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());
    const fs::path refused = home.projects() / "refused.drev";
    const fs::path typedOnConfiguration = home.projects() / "configuration.drev";
    const fs::path reopened = home.projects() / "reopened.drev";
    const rules::form::NamedControl recovery = rules::form::scaling_tab::ScalingRecovery;

    home.start({sample.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        drev.showTab(form, "Scaling");
        drev.enter(drev.child(form, recovery), "70.93");
        drev.settle();
        drev.enter(drev.child(form, recovery), "99999999");
        EXPECT_EQ(answerMessage(drev, "OK"), "Recovery can not be greater than 100%.");
        EXPECT_EQ(drev.text(drev.child(form, recovery)), "70.93") << "the case's recovery shown again";
        drev.click(drev.child(form, rules::form::scaling_tab::ScaleCalculationButton));
        drev.settle();
        saveAs(drev, form, refused);

        drev.showTab(form, "Configuration");
        drev.enter(drev.child(form, rules::form::configuration_tab::Recovery), "70.933");
        drev.showTab(form, "Scaling");
        drev.click(drev.child(form, rules::form::scaling_tab::ScaleCalculationButton));
        drev.settle();
        saveAs(drev, form, typedOnConfiguration);
        form = openProject(drev, form, typedOnConfiguration);
        saveAs(drev, form, reopened);
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    EXPECT_NEAR(std::stod(caseValue(refused, "Scaling_Recovry")), 0.7093, 1e-12) << "after the refusal";
    EXPECT_NEAR(std::stod(caseValue(typedOnConfiguration, "Scaling_Recovry")), 0.70933, 1e-12) << "after GO";
    EXPECT_EQ(changedBesideTheDate(typedOnConfiguration, reopened), std::vector<std::string>{});
}

// The scaling recovery typed while the "Configuration" tab shows pass 2 of the two-pass
// sample is pass 1's recovery: saved, opened again and saved, the project holds it. A
// random walk found pass 1 left at 75 %, which the case took again as its scaling recovery
// when it was opened.
TEST(Journey, TheScalingRecoveryIsPassOnesWhicheverPassIsShown) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("two_pass_blending.drev", home.projects());
    const fs::path typed = home.projects() / "typed.drev";
    const fs::path reopened = home.projects() / "reopened.drev";

    home.start({sample.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        drev.showTab(form, "Configuration");
        drev.choose(drev.child(form, rules::form::configuration_tab::PassList), "Pass 2");
        drev.showTab(form, "Scaling");
        drev.enter(drev.child(form, rules::form::scaling_tab::ScalingRecovery), "65.68");
        drev.settle();
        saveAs(drev, form, typed);
        form = openProject(drev, form, typed);
        saveAs(drev, form, reopened);
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    EXPECT_NEAR(std::stod(caseValue(typed, "Scaling_Recovry")), 0.6568, 1e-12);
    EXPECT_EQ(changedBesideTheDate(typed, reopened), std::vector<std::string>{});
}

// "Perform Calculations" from the adjusted feed takes the case's scaling recovery while
// the "Scaling" tab's field shows it: a pass recovery typed with three decimals stays, and
// the project opened again holds it.
TEST(Journey, CalculatingFromTheAdjustedFeedKeepsTheRecoveryTheCaseHolds) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());
    const fs::path calculated = home.projects() / "calculated.drev";
    const fs::path reopened = home.projects() / "reopened.drev";

    home.start({sample.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        drev.showTab(form, "Configuration");
        drev.enter(drev.child(form, rules::form::configuration_tab::Recovery), "70.933");
        drev.showTab(form, "Scaling");   // the field shows "70.93"
        drev.showTab(form, "Configuration");
        drev.click(drev.child(form, rules::form::configuration_tab::CalculateWithAdjustedFeed));
        drev.waitForReports();
        drev.menu(drev.mainWindow(), {"mnuOptions", "mnuOptionsEntry"});
        form = entryForm(drev);
        saveAs(drev, form, calculated);
        form = openProject(drev, form, calculated);
        saveAs(drev, form, reopened);
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    EXPECT_NEAR(std::stod(caseValue(calculated, "Scaling_Recovry")), 0.70933, 1e-12);
    EXPECT_EQ(changedBesideTheDate(calculated, reopened), std::vector<std::string>{});
}

// "Perform Calculations" from the adjusted feed before the "Scaling" tab was shown for the
// case calculates at the case's own scaling recovery. A random walk found it taking the
// tab's field as it stood, the form's "50" before any case was shown there (the brackish
// sample's 75 % became 50 %).
TEST(Journey, TheAdjustedFeedButtonCalculatesAtTheCasesScalingRecovery) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());

    home.start({sample.string()}, [&](Driver& drev) {
        const Widget form = entryForm(drev);
        drev.showTab(form, "Configuration");
        drev.click(drev.child(form, rules::form::configuration_tab::CalculateWithAdjustedFeed));
        drev.waitForReports();
        drev.menu(drev.mainWindow(), {"mnuFile", "mnuFileSave"});
        drev.settle();
        exitProgram(drev, "No");
    });
    EXPECT_EQ(caseValue(sample, "Scaling_Recovry"), "0.75") << "the sample's scaling recovery";
}

// A scaling temperature typed on the "Scaling" tab is the temperature of the single feed
// and of its blend alike. A random walk found the file keeping the blend at the temperature
// before (25 °C beside a feed at 24.9 °C), so that the entry form shown again changed it.
TEST(Journey, AScalingTemperatureTypedIsSavedAsTheCaseShowsIt) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());
    const fs::path shownAgain = home.projects() / "shown again.drev";

    home.start({sample.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        drev.showTab(form, "Scaling");
        drev.enter(drev.child(form, rules::form::scaling_tab::ScalingTemperature), "24.9");
        drev.settle();
        drev.press(form, Qt::Key_Escape);
        EXPECT_EQ(answerMessage(drev, "Yes"), "The project has been changed. Do you want to save your project?");
        drev.click(drev.child(drev.mainWindow(), "imgSysButtonWidget"));
        form = entryForm(drev);
        saveAs(drev, form, shownAgain);
        drev.settle();
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    EXPECT_EQ(caseValue(sample, "Temperature"), "24.9") << "the blend of the single feed";
    EXPECT_EQ(changedBesideTheDate(sample, shownAgain), std::vector<std::string>{});
}

// Two feed waters of the brackish sample (the second carries the first's ions, at its
// temperature), an operating temperature typed on the "Configuration" tab: the user is told
// the feed waters keep their own temperatures. GO on the "Scaling" tab calculates at the
// operating temperature, which the tab and the "Configuration" tab show, and obeys the laws
// of what GO shows; "System Temp:" on the "Feed" tab stays the feed waters' mean.
TEST(Journey, AnOperatingTemperatureOfSeveralFeedWatersIsTheOneGoCalculatesWith) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());
    namespace feed = rules::form::feed_tab;

    home.start({sample.string()}, [&](Driver& drev) {
        const Widget form = entryForm(drev);
        drev.showTab(form, "Feed");
        const Widget arrows = drev.child(form, feed::FeedCountArrows);
        const Widget add = drev.gui([&] {
            for (auto* button : arrows.widget->findChildren<QWidget*>())
                if (button->accessibleName() == "Add a feed") return Widget{button, "the feed count's up arrow"};
            throw JourneyFailure("the feed count has no up arrow");
        });
        drev.click(add);
        EXPECT_EQ(answerMessage(drev, "Yes"), "Do you want to add another feed to the system?");
        const Widget newFeed = drev.modal("QInputDialog");
        const Widget share = drev.gui([&] {
            auto* field = newFeed.widget->findChild<QLineEdit*>();
            if (!field) throw JourneyFailure("NEW FEED has no field");
            return Widget{field, "the new feed's share"};
        });
        drev.type(share, "40");
        drev.click(drev.button(newFeed, "OK"));
        EXPECT_EQ(answerMessage(drev, "Yes"), "Carry ion concentration over?");
        drev.settle();
        ASSERT_EQ(drev.text(drev.child(form, feed::FeedCount)), "2");
        const std::string mean = drev.text(drev.child(form, feed::SystemTemperature));
        EXPECT_EQ(mean, "25.0") << "two feed waters at the sample's 25 °C";

        drev.showTab(form, "Configuration");
        drev.enter(drev.child(form, rules::form::configuration_tab::OperatingTemperature), "35");
        EXPECT_EQ(answerMessage(drev, "OK"),
                  "Because you have used multiple feeds in this project the temperature of individual feed cannot be "
                  "changed with this change. ");
        drev.settle();
        drev.showTab(form, "Scaling");
        drev.click(drev.child(form, rules::form::scaling_tab::ScaleCalculationButton));
        drev.settle();
        for (const std::string& breach : goLawBreaches(drev, form, "cmdCalScale_2")) ADD_FAILURE() << "GO at 35: " << breach;
        EXPECT_EQ(drev.text(drev.child(form, rules::form::scaling_tab::ScalingTemperature)), "35.0");
        drev.showTab(form, "Configuration");
        EXPECT_EQ(drev.text(drev.child(form, rules::form::configuration_tab::OperatingTemperature)), "35.0");
        drev.showTab(form, "Feed");
        EXPECT_EQ(drev.text(drev.child(form, feed::SystemTemperature)), mean) << "the feed waters keep theirs";
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
}

// A scaling recovery out of its range is refused with the tab's message and the case's own
// shown again, and the project keeps its recovery. A random walk found 0 taken (the
// bounds passed) and saved while the pass kept its recovery: the project opened again
// said 50 %.
TEST(Journey, AScalingRecoveryOutOfRangeIsRefusedAndTheProjectKeepsItsOwn) {
    struct Refused {
        const char* typed;
        const char* message;
    };
    const Refused refusals[] = {{"0", "Recovery must be greater than 0."},
                                {"-5", "Recovery must be greater than 0."},
                                {"100", "Recovery must be below 100%."},
                                {"150", "Recovery can not be greater than 100%."}};
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());
    const fs::path saved = home.projects() / "saved.drev";
    const fs::path savedAgain = home.projects() / "saved again.drev";
    const rules::form::NamedControl recovery = rules::form::scaling_tab::ScalingRecovery;

    home.start({sample.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        drev.showTab(form, "Scaling");
        for (const Refused& refused : refusals) {
            drev.enter(drev.child(form, recovery), refused.typed);
            EXPECT_EQ(answerMessage(drev, "OK"), refused.message) << refused.typed;
            drev.settle();
            EXPECT_EQ(drev.text(drev.child(form, recovery)), "75.00") << refused.typed << " refused";
        }
        saveAs(drev, form, saved);
        drev.settle();
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    EXPECT_EQ(caseValue(saved, "Scaling_Recovry"), "0.75");

    home.start({saved.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        drev.showTab(form, "Scaling");
        EXPECT_EQ(drev.text(drev.child(form, recovery)), "75.00") << "opened again";
        saveAs(drev, form, savedAgain);
        drev.settle();
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    EXPECT_EQ(changedBesideTheDate(saved, savedAgain), std::vector<std::string>{});
}

// An operating temperature typed on the "Configuration" tab calculates the scaling again at
// the case's own scaling recovery, also before the "Scaling" tab was shown for the case. A
// random walk found it taking the tab's field as it stood, the form's "50" (the brackish
// sample's 75 % became 50 % in the file).
TEST(Journey, AnOperatingTemperatureTypedKeepsTheCasesScalingRecovery) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());
    const fs::path saved = home.projects() / "temperature.drev";

    home.start({sample.string()}, [&](Driver& drev) {
        const Widget form = entryForm(drev);
        drev.showTab(form, "Configuration");
        drev.enter(drev.child(form, rules::form::configuration_tab::OperatingTemperature), "20.6");
        drev.settle();
        saveAs(drev, form, saved);
        drev.settle();
        drev.showTab(form, "Scaling");
        EXPECT_EQ(drev.text(drev.child(form, rules::form::scaling_tab::ScalingRecovery)), "75.00");
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    EXPECT_EQ(caseValue(saved, "Scaling_Recovry"), "0.75") << "the sample's scaling recovery";
    EXPECT_EQ(caseValue(saved, "Temperature"), "20.6");
}

// An operating temperature beyond the limits typed on the "Configuration" tab is refused
// with "TempBeyondLimit", and the field shows the case's temperature again (nothing is
// stored). A random walk found the field showing the "Scaling" tab's field instead, which
// holds the form's "20" until that tab is shown for the case, and 25.0 once it was.
TEST(Journey, AnOperatingTemperatureBeyondTheLimitsShowsTheCasesAgain) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());
    const fs::path saved = home.projects() / "refused temperature.drev";
    const auto temperature = rules::form::configuration_tab::OperatingTemperature;

    home.start({sample.string()}, [&](Driver& drev) {
        const Widget form = entryForm(drev);
        drev.showTab(form, "Configuration");
        for (const char* typed : {"99999999", "-3"}) {
            drev.enter(drev.child(form, temperature), typed);
            const Message refusal = drev.message();
            EXPECT_EQ(refusal.text, "TempBeyondLimit") << typed;
            EXPECT_EQ(drev.windowTitle(refusal.box), "Wrong Temperature") << typed;
            drev.answer(refusal, "OK");
            EXPECT_EQ(drev.text(drev.child(form, temperature)), "25.0") << typed;
        }
        drev.showTab(form, "Scaling");
        drev.showTab(form, "Configuration");
        EXPECT_EQ(drev.text(drev.child(form, temperature)), "25.0") << "the tab shown again";
        saveAs(drev, form, saved);
        drev.settle();
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    EXPECT_EQ(caseValue(saved, "Temperature"), "25");
}

// A feed temperature typed on the "Feed" tab after the "Scaling" tab was shown: the adjusted
// feed takes the blend's temperature, and the "Configuration" and "Scaling" tabs show it at
// once. A random walk found the "Configuration" tab showing the old 25.0 (the "Scaling" tab's
// field as it was) until the "Scaling" tab was shown again.
TEST(Journey, AFeedTemperatureTypedIsTheOperatingTemperatureShownAtOnce) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());
    const fs::path saved = home.projects() / "warmer feed.drev";

    home.start({sample.string()}, [&](Driver& drev) {
        const Widget form = entryForm(drev);
        drev.showTab(form, "Scaling");
        drev.showTab(form, "Feed");
        drev.enter(drev.child(form, rules::form::feed_tab::FeedTemperature), "28.8");
        drev.showTab(form, "Configuration");
        EXPECT_EQ(drev.text(drev.child(form, rules::form::configuration_tab::OperatingTemperature)), "28.8");
        saveAs(drev, form, saved);
        drev.settle();
        drev.showTab(form, "Scaling");
        EXPECT_EQ(drev.text(drev.child(form, rules::form::scaling_tab::ScalingTemperature)), "28.8");
        drev.showTab(form, "Configuration");
        EXPECT_EQ(drev.text(drev.child(form, rules::form::configuration_tab::OperatingTemperature)), "28.8");
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    EXPECT_EQ(caseValue(saved, "Temperature"), "28.8");
}

// A feed water's temperature typed on the "Feed" tab splits its carbonate again, which
// moves its dissolved solids: GO on the "Scaling" tab shows the feed's TDS of the new split,
// the "Feed" tab's, and obeys the laws of what GO shows; the project saved holds the
// temperature. The seawater and nanofiltration samples (one feed water each), calculated
// once and given an operating temperature before, showed the TDS of the earlier split.
TEST(Journey, GoShowsTheFeedTdsOfATypedFeedTemperature) {
    Home home;
    earlierStart(home);
    const fs::path seawater = copySample("seawater.drev", home.projects());
    const fs::path nanofiltration = copySample("nanofiltration.drev", home.projects());
    const fs::path saved = home.projects() / "warm nanofiltration.drev";
    namespace feed = rules::form::feed_tab;
    // A figure as the grid or a field shows it, thousands separated by commas, and half a
    // unit of its last digit shown.
    auto figure = [](std::string text) {
        std::erase(text, ',');
        return ReadLeadingNumber(text);
    };
    auto rounding = [](const std::string& text) {
        const auto point = text.find('.');
        return 0.5 * std::pow(10.0, point == std::string::npos ? 0 : -static_cast<int>(text.size() - point - 1));
    };

    home.start({seawater.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        for (const char* temperature : {"5", "44"}) {
            if (std::string(temperature) == "44") form = openProject(drev, form, nanofiltration);
            SCOPED_TRACE(temperature);
            // GO once, an operating temperature typed, then the feed water's own.
            drev.showTab(form, "Scaling");
            drev.click(drev.child(form, rules::form::scaling_tab::ScaleCalculationButton));
            drev.settle();
            drev.showTab(form, "Configuration");
            drev.enter(drev.child(form, rules::form::configuration_tab::OperatingTemperature), "20.8");
            drev.settle();
            drev.showTab(form, "Feed");
            drev.enter(drev.child(form, feed::FeedTemperature), temperature);
            drev.settle();
            const std::string tds = drev.text(drev.child(form, feed::Tds));
            drev.showTab(form, "Scaling");
            drev.click(drev.child(form, rules::form::scaling_tab::ScaleCalculationButton));
            drev.settle();
            const auto shown = scalingColumnShown(drev, form, kFeedColumn);
            auto grid = shown.begin();
            while (grid != shown.end() && !grid->first.starts_with("TDS (")) ++grid;
            ASSERT_NE(grid, shown.end()) << "the grid's TDS row";
            // Both within their rounding.
            EXPECT_NEAR(figure(grid->second), figure(tds), rounding(grid->second) + rounding(tds))
                << "the grid's feed TDS " << grid->second << " | the \"Feed\" tab's " << tds;
            for (const std::string& breach : goLawBreaches(drev, form, "cmdCalScale_2"))
                ADD_FAILURE() << "GO at " << temperature << ": " << breach;
        }
        saveAs(drev, form, saved);
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    EXPECT_EQ(caseValue(saved, "Temperature"), "44") << "the feed water's temperature is the case's";
}

// Pass 1's recovery typed on the "Configuration" tab after the "Scaling" tab was shown is the
// case's scaling recovery, also for a calculation from the adjusted feed. A random walk
// found the run taking the "Scaling" tab's recovery field as it was (75.00): the project
// saved held 75 % beside a pass 1 of 67.48 %, and opened again it held 67.48 %.
TEST(Journey, APassRecoveryTypedIsTheScalingRecoveryOfTheRunFromTheAdjustedFeed) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("two_pass_blending.drev", home.projects());
    const fs::path saved = home.projects() / "pass recovery.drev";
    namespace config = rules::form::configuration_tab;

    home.start({sample.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        drev.showTab(form, "Scaling");
        drev.showTab(form, "Configuration");
        drev.enter(drev.child(form, config::Recovery), "67.48");
        drev.click(drev.child(form, config::CalculateWithAdjustedFeed));
        drev.waitForReports();
        saveAs(drev, drev.mainWindow(), saved);
        drev.menu(drev.mainWindow(), {"mnuOptions", "mnuOptionsEntry"});
        form = entryForm(drev);
        drev.showTab(form, "Scaling");
        EXPECT_EQ(drev.text(drev.child(form, rules::form::scaling_tab::ScalingRecovery)), "67.48");
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    EXPECT_NEAR(std::stod(caseValue(saved, "Scaling_Recovry")), 0.6748, 1e-12);
}

// A recovery that is no number ("abc"), then a temperature typed on the "Scaling" tab: the
// recovery field shows the case's recovery again, and the temperature is the case's once
// the tab is shown again. A random walk found the temperature lost: the calculation it
// starts stopped quietly at the recovery's text, and the tab shown again showed the old 25.0.
TEST(Journey, ATemperatureTypedAfterARecoveryThatIsNoNumberStays) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());
    const fs::path saved = home.projects() / "warmer.drev";
    namespace tab = rules::form::scaling_tab;

    home.start({sample.string()}, [&](Driver& drev) {
        const Widget form = entryForm(drev);
        drev.showTab(form, "Scaling");
        const std::string recovery = drev.text(drev.child(form, tab::ScalingRecovery));
        drev.enter(drev.child(form, tab::ScalingRecovery), "abc");
        EXPECT_EQ(drev.text(drev.child(form, tab::ScalingRecovery)), recovery);
        drev.enter(drev.child(form, tab::ScalingTemperature), "23.3");
        drev.showTab(form, "Configuration");
        drev.showTab(form, "Scaling");
        EXPECT_EQ(drev.text(drev.child(form, tab::ScalingTemperature)), "23.3");
        EXPECT_EQ(drev.text(drev.child(form, tab::ScalingRecovery)), recovery);
        drev.menu(form, {"mnuFile", "mnuFileSaveAs"});
        drev.fileDialog(saved);
        drev.settle();
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    EXPECT_EQ(caseValue(saved, "Scaling_Recovry"), "0.75");
}

// A scaling recovery that pass 1 refuses (0.5 % of the two-pass sample: less permeate than
// the blend takes past pass 2): the message says so, the field shows pass 1's recovery
// again, and the project saved holds it as the scaling recovery, opened again as saved. A
// random walk found the refused 0.5 % kept as the case's scaling recovery, and pass 1's
// 75 % in its place once the project was opened again.
TEST(Journey, AScalingRecoveryThatPassOneRefusesGivesWayToPassOnes) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("two_pass_blending.drev", home.projects());
    const fs::path before = home.projects() / "before.drev";
    const fs::path saved = home.projects() / "refused.drev";
    const fs::path reopened = home.projects() / "reopened.drev";
    namespace tab = rules::form::scaling_tab;

    home.start({sample.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        drev.showTab(form, "Scaling");
        saveAs(drev, form, before);
        const std::string recovery = drev.text(drev.child(form, tab::ScalingRecovery));
        drev.type(drev.child(form, tab::ScalingRecovery), "0.5");
        drev.leave(drev.child(form, tab::ScalingRecovery));
        const Message refusal = drev.message();
        EXPECT_EQ(refusal.text, "Recovery percentage must be between 0 and 100");
        drev.answer(refusal, "OK");
        drev.settle();
        EXPECT_EQ(drev.text(drev.child(form, tab::ScalingRecovery)), recovery);
        saveAs(drev, form, saved);
        form = openProject(drev, form, saved);
        drev.showTab(form, "Scaling");
        saveAs(drev, form, reopened);
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    EXPECT_EQ(caseValue(saved, "Scaling_Recovry"), "0.75");
    EXPECT_EQ(changedBesideTheDate(before, saved), std::vector<std::string>{}) << "the refusal leaves the case as it was";
    EXPECT_EQ(changedBesideTheDate(saved, reopened), std::vector<std::string>{});
}

// The water the scaling calculation uses is the scaling type's: the "Scaling" tab shows it
// and offers no choice. A random walk chose "Adjusted Feed" without chemicals and saved;
// the tab shown again calculated with the raw feed, and the project saved then differed.
TEST(Journey, TheWaterUsedIsTheScalingTypes) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());
    namespace tab = rules::form::scaling_tab;

    home.start({sample.string()}, [&](Driver& drev) {
        const Widget form = entryForm(drev);
        drev.showTab(form, "Scaling");
        for (const rules::form::NamedControl& water : tab::WaterUsedOptions) {
            const Widget option = drev.child(form, water);
            EXPECT_TRUE(drev.isShown(option)) << water.objectName;
            EXPECT_FALSE(drev.isEnabled(option)) << water.objectName;
        }
        EXPECT_TRUE(drev.isChecked(drev.child(form, tab::OriginalFeedOption))) << "no chemicals: the raw feed";
        drev.click(drev.child(form, tab::AdjustedPHOption));
        drev.settle();
        EXPECT_TRUE(drev.isChecked(drev.child(form, tab::AdjustedFeedOption))) << "dosing: the adjusted feed";
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
}

}  // namespace drev::program::journeys
