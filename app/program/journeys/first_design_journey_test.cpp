// The first design of the user's guide, step by step as the guide tells it, and the guide
// held to what the program shows.
//
// First start, without settings: the user data (name and company, the project folder it
// proposes); a new project named; a hard brackish well water typed ion by ion with its
// temperature and pH; the scaling recovery, sulfuric acid dosed to a target concentrate
// LSI with GO; one pass of two stages of 4 and 2 vessels of six elements at 200 gpm of
// feed; "Perform Calculations"; both reports; a second case added as a copy ("Carry over
// all water data?" Yes) at another recovery, dosed again and calculated; Save As into the
// project folder; Exit. Second start: File > Open of that file, the entry form closed, and
// each case's reports shown from the main window's File menu.
//
// Every figure the guide quotes of this design is marked there
// ("1,996<!-- figure: first-design.feed.tds -->"); the journey notes each value it typed or
// read on the screen and in the reports, and every mark must give that value rounded to the
// guide's places, every value must be quoted. With DREV_SCREENSHOT_DIR set, the pictures of
// the guide's steps are written there (first_design_*.png).
#include <QAbstractItemView>
#include <QApplication>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "drev/rules/form/case_controls.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/form/feed_controls.h"
#include "drev/rules/form/scaling_controls.h"
#include "guide_figures.h"
#include "journey_steps.h"

namespace drev::program::journeys {
// A namespace of its own: the journeys are compiled in batches, whose files share their
// anonymous namespace.
namespace first_design {

namespace entry_window = rules::form::entry_window;
namespace feed_tab = rules::form::feed_tab;
namespace scaling_tab = rules::form::scaling_tab;
namespace configuration_tab = rules::form::configuration_tab;

constexpr const char* kProject = "Brackish well water";
constexpr const char* kFigurePrefix = "first-design.";

// What the user types, as the guide gives it: the ion grid's mg/l column by row, then the
// fields by the figure the guide marks them with.
struct Ion {
    const char* row;
    const char* key;
    const char* mgL;
};
constexpr Ion kWellWater[] = {{"Calcium", "feed.calcium", "140"},   {"Magnesium", "feed.magnesium", "45"},
                              {"Sodium", "feed.sodium", "490"},     {"Chloride", "feed.chloride", "700"},
                              {"Sulfate", "feed.sulfate", "340"},   {"Bicarbonate", "feed.bicarbonate", "280"}};
constexpr int kIonNameColumn = 1;   // the ion grid's "Ions"
constexpr int kMgLColumn = 3;       // the ion grid's "mg/l"
constexpr int kConcentrateColumn = 3;   // the scaling grid's columns: name, feed, adjusted feed, concentrate

// The figures of the design as the journey met them.
using Figures = GuideFigures;

// A field typed and left, its value noted as the guide's figure `key`.
void enterFigure(Driver& drev, Figures& figures, const Widget& field, const std::string& key, const std::string& text) {
    drev.enter(field, text);
    figures.note(key, text);
}

// The row of the scaling grid with that name, in the column of the concentrate.
std::string concentrateShown(Driver& drev, const Widget& form, const std::string& row) {
    const Widget grid = drev.child(form, "TDBGridScaling");
    return drev.cellText(grid, drev.gridRow(grid, 0, row), kConcentrateColumn);
}

// The numbers of a report after a label, in order ("Langelier saturation index 0.56 -1.97
// -0.34": the raw feed's, the adjusted feed's, the concentrate's).
std::vector<double> numbersAfter(const ReportText& report, const std::string& label) {
    const std::size_t at = report.text.find(label);
    if (at == std::string::npos) throw JourneyFailure("the report has no \"" + label + "\"");
    return ReportText{report.text.substr(at + label.size())}.numbers();
}

// The figures of a case's reports that the guide quotes, as `prefix`.key.
void noteReports(Figures& figures, const std::string& prefix, const fs::path& detailed, const fs::path& overview) {
    const ReportText shown = readReport(overview);
    figures.note(prefix + "feed-pressure", shown.numberAfter("Feed pressure"));
    figures.note(prefix + "specific-energy", shown.numberAfter("Specific energy"));
    figures.note(prefix + "acid-dose", shown.numberAfter("Chemical dose (H2SO4)"));
    figures.note(prefix + "permeate-flow", shown.numberAfter("Pass permeate flow"));
    // The streams: flow, pressure ("-" for the permeate, which has none), TDS, pH.
    const ReportText streams{shown.text.substr(shown.text.find("No. Stream"))};
    figures.note(prefix + "permeate-tds", numbersAfter(streams, "Pass permeate").at(1));
    const ReportText details = readReport(detailed);
    const ReportText scaling{details.text.substr(details.text.find("Scaling calculations"))};
    figures.note(prefix + "concentrate-lsi", numbersAfter(scaling, "Langelier saturation index").at(2));
}

// The Scaling tab: sulfuric acid to the target concentrate LSI, GO.
void doseToTargetLsi(Driver& drev, const Widget& form, Figures& figures) {
    drev.showTab(form, "Scaling");
    drev.click(drev.child(form, scaling_tab::AdjustedPHOption));
    EXPECT_EQ(drev.text(drev.child(form, scaling_tab::ScalingChemical)), "H2SO4") << "the acid the tab proposes";
    drev.type(drev.child(form, scaling_tab::TargetIndex), "0.5");
    figures.note("scaling.target-lsi", 0.5);
    drev.click(drev.child(form, scaling_tab::DoseToIndexButton));
    drev.settle();
    figures.note("scaling.adjusted-ph", drev.text(drev.child(form, scaling_tab::AdjustedPH)));
}

void firstStart(Driver& drev, const Home& home, Figures& figures) {
    const fs::path projectFolder = answerFirstStart(drev, "Ana Ruiz", "Marsk Water", "first_design_user_data.png");
    EXPECT_EQ(projectFolder, home.documents()) << "the first start proposes the documents folder";

    // A new project opens in the entry form.
    Widget form = entryForm(drev);
    drev.enter(drev.child(form, entry_window::ProjectName), kProject);

    // The feed water, ion by ion.
    drev.showTab(form, "Feed");
    drev.choose(drev.child(form, feed_tab::WaterType), "Well Water, SDI < 3");
    drev.setChecked(drev.child(form, feed_tab::EnterSolutesBox), true);
    const Widget grid = drev.child(form, feed_tab::IonGrid);
    for (const Ion& ion : kWellWater) {
        drev.typeInCell(grid, drev.gridRow(grid, kIonNameColumn, ion.row), kMgLColumn, ion.mgL);
        figures.note(ion.key, ion.mgL);
    }
    enterFigure(drev, figures, drev.child(form, feed_tab::FeedTemperature), "feed.temperature", "25");
    enterFigure(drev, figures, drev.child(form, feed_tab::FeedPH), "feed.ph", "7.6");
    figures.note("feed.tds", drev.text(drev.child(form, feed_tab::Tds)));
    figures.note("feed.cations", drev.text(drev.child(form, feed_tab::TotalCations)));
    figures.note("feed.anions", drev.text(drev.child(form, feed_tab::TotalAnions)));
    figures.note("feed.balance", drev.text(drev.child(form, feed_tab::ChargeDifference)));
    figures.note("feed.carbonate", drev.cellText(grid, drev.gridRow(grid, kIonNameColumn, "Carbonate"), kMgLColumn));
    documentationPicture(drev, "first_design_feed.png");

    // The scaling at the recovery planned: without chemicals the concentrate scales; acid
    // dosed to a concentrate LSI of 0.5.
    drev.showTab(form, "Scaling");
    enterFigure(drev, figures, drev.child(form, scaling_tab::ScalingRecovery), "scaling.recovery", "75");
    figures.note("scaling.lsi-without-chemicals", concentrateShown(drev, form, "LSI"));
    EXPECT_TRUE(drev.isShown(drev.child(form, scaling_tab::AntiscalantNote))) << "the note that asks for an antiscalant";
    doseToTargetLsi(drev, form, figures);
    documentationPicture(drev, "first_design_scaling.png");

    // One pass of two stages.
    drev.showTab(form, "Configuration");
    EXPECT_EQ(drev.text(drev.child(form, configuration_tab::Recovery)), "75.00") << "the scaling recovery is pass 1's";
    drev.type(drev.child(form, configuration_tab::FeedFlow), "200");
    drev.click(drev.child(form, configuration_tab::Recovery));
    figures.note("system.feed-flow", 200.0);
    figures.note("system.permeate-flow", drev.text(drev.child(form, configuration_tab::PermeateFlow)));
    drev.click(upArrow(drev, drev.child(form, configuration_tab::StageCountArrows)));
    drev.settle();
    EXPECT_EQ(drev.text(drev.child(form, configuration_tab::StageCount)), "2");
    drev.choose(drev.child(form, configuration_tab::StageList), "Stage 1");
    enterFigure(drev, figures, drev.child(form, configuration_tab::Vessels), "stage1.vessels", "4");
    enterFigure(drev, figures, drev.child(form, configuration_tab::ElementsPerVessel), "elements-per-vessel", "6");
    drev.choose(drev.child(form, configuration_tab::StageList), "Stage 2");
    enterFigure(drev, figures, drev.child(form, configuration_tab::Vessels), "stage2.vessels", "2");
    drev.enter(drev.child(form, configuration_tab::ElementsPerVessel), "6");
    EXPECT_EQ(drev.text(drev.child(form, configuration_tab::ElementProduct)), "BW8-4000") << "the element of the water type";
    figures.note("system.flux", drev.text(drev.child(form, configuration_tab::AverageFlux)));
    documentationPicture(drev, "first_design_configuration.png");

    // Calculate: the button the tab shows (of the adjusted feed, since acid is dosed).
    const Widget calculate = drev.child(form, configuration_tab::CalculateWithAdjustedFeed);
    EXPECT_EQ(drev.text(calculate), "Perform Calculations");
    EXPECT_FALSE(drev.isShown(drev.child(form, configuration_tab::CalculateWithRawFeed)));
    drev.click(calculate);
    auto [detailed, overview] = drev.waitForReports();
    EXPECT_EQ(detailed, detailedReport(projectFolder, kProject, 1)) << "the reports of a project not saved yet";
    EXPECT_EQ(overview, overviewReport(projectFolder, kProject, 1));
    documentationPicture(drev, "first_design_reports.png");
    noteReports(figures, "case1.", detailed, overview);
    const ReportText details = readReport(detailed);
    figures.note("case1.elements", details.numberAfter("Number of elements"));
    figures.note("case1.active-area", details.numberAfter("Total active area"));
    figures.note("case1.chloride-added", details.numberAfter("balanced by adding"));
    EXPECT_TRUE(details.contains("The design is within the design guidelines."));
    // The acid leaves the concentrate's LSI above 0: the reports ask for scale control, as
    // the Scaling tab's note did (an antiscalant).
    EXPECT_TRUE(details.contains("The Langelier saturation index of the concentrate is positive"));

    // A second case: a copy of the first at another recovery, dosed again for it.
    form = reopenEntryForm(drev);
    drev.click(drev.child(form, entry_window::AddCaseButton));
    drev.message();
    documentationPicture(drev, "first_design_add_case.png");
    EXPECT_EQ(answerMessage(drev, "Yes"), "Carry over all water data?");
    EXPECT_EQ(drev.text(drev.child(form, entry_window::CaseList)), "2");
    drev.showTab(form, "Configuration");
    drev.type(drev.child(form, configuration_tab::Recovery), "70");
    drev.click(drev.child(form, configuration_tab::FeedFlow));
    figures.note("case2.recovery", 70.0);
    // The copy keeps the acid: the tab shows the concentrate's index that case 1's dose
    // gives at the new recovery; the target typed again and GO dose for it.
    drev.showTab(form, "Scaling");
    EXPECT_TRUE(drev.isChecked(drev.child(form, scaling_tab::AdjustedPHOption)));
    figures.note("case2.lsi-with-the-dose-of-case1", drev.text(drev.child(form, scaling_tab::TargetIndex)));
    drev.type(drev.child(form, scaling_tab::TargetIndex), "0.5");
    drev.click(drev.child(form, scaling_tab::DoseToIndexButton));
    drev.settle();
    figures.note("case2.adjusted-ph", drev.text(drev.child(form, scaling_tab::AdjustedPH)));
    drev.showTab(form, "Configuration");
    drev.click(drev.child(form, configuration_tab::CalculateWithAdjustedFeed));
    std::tie(detailed, overview) = drev.waitForReports();
    EXPECT_EQ(detailed, detailedReport(projectFolder, kProject, 2));
    noteReports(figures, "case2.", detailed, overview);

    // Saved into the project folder, beside the reports.
    drev.menu(drev.mainWindow(), {"mnuFile", "mnuFileSaveAs"});
    drev.fileDialog(projectFolder / (std::string(kProject) + ".drev"));
    exitProgram(drev);
}

void secondStart(Driver& drev, const Home& home) {
    const fs::path project = home.documents() / (std::string(kProject) + ".drev");
    Widget form = openProject(drev, entryForm(drev), project);
    drev.menu(form, {"mnuFile", "mnuExit"});
    // The File menu lists the project's cases; each shows its own reports.
    const Widget file = drev.openMenu(drev.mainWindow(), "mnuFile");
    documentationPicture(drev, "first_design_open_again.png");
    drev.press(file, Qt::Key_Escape);
    for (int caseNumber : {1, 2}) {
        drev.menu(drev.mainWindow(), {"mnuFile", "mnuPCase_" + std::to_string(caseNumber - 1)});
        const auto [detailed, overview] = drev.waitForReports();
        EXPECT_EQ(detailed, detailedReport(home.documents(), kProject, caseNumber));
        EXPECT_EQ(overview, overviewReport(home.documents(), kProject, caseNumber));
    }
    exitProgram(drev, "No");
}

}  // namespace first_design

TEST(Journey, FirstDesignOfTheUsersGuide) {
    using namespace first_design;
    Home home;
    home.setScreen(1366, 768);   // a laptop's: the guide's pictures
    Figures figures(home.root() / "figures.txt", kFigurePrefix);
    home.start({}, [&](Driver& drev) { firstStart(drev, home, figures); });
    if (::testing::Test::HasFailure()) return;

    // The project file and the reports of both cases together in the project folder.
    const fs::path project = home.documents() / (std::string(kProject) + ".drev");
    ASSERT_TRUE(fs::is_regular_file(project));
    for (int caseNumber : {1, 2}) {
        EXPECT_TRUE(fs::is_regular_file(detailedReport(home.documents(), kProject, caseNumber))) << caseNumber;
        EXPECT_TRUE(fs::is_regular_file(overviewReport(home.documents(), kProject, caseNumber))) << caseNumber;
    }
    // The physics of case 1: the permeate is 75 % of the feed, and the pass's flux that
    // flow over 36 elements of 400 ft² (150 gpm × 1440 min/d / 14,400 ft² = 15 gfd).
    const std::map<std::string, double> met = figures.all();
    EXPECT_NEAR(met.at("first-design.case1.permeate-flow"), 0.75 * 200, 0.006);
    EXPECT_NEAR(met.at("first-design.system.flux"), 150.0 * 1440 / (36 * 400), 0.006);
    EXPECT_NEAR(met.at("first-design.case2.permeate-flow"), 0.70 * 200, 0.006);
    EXPECT_NEAR(met.at("first-design.feed.balance"), met.at("first-design.feed.cations") - met.at("first-design.feed.anions"), 0.006);

    home.start({}, [&](Driver& drev) { secondStart(drev, home); });
    figures.expectTheGuideQuotesThem();
}

}  // namespace drev::program::journeys
