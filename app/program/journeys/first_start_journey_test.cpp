// A first start with no settings at all, and a second start with the settings it left.
//
// First start: the user information (the project folder it proposes exists), a new
// project named, a seawater typed ion by ion, one pass of 8 vessels of 7 seawater elements
// at 45 % recovery, "Perform Calculations" on the "Configuration" tab, both reports on disk
// and in the main window, Save As, Exit.
// Second start: the project of the first opened; its reports shown by Results (detailed
// and overview, as the first run wrote them); Calculation > Run from the "Configuration"
// tab with no other tab visited gives the same reports (in the folder of the project
// opened, which replace those of the first); Print Results writes a PDF.
#include <QApplication>

#include <fstream>

#include "drev/rules/form/case_controls.h"
#include "drev/rules/form/feed_controls.h"
#include "drev/rules/form/configuration_controls.h"
#include "journey_steps.h"

namespace drev::program::journeys {
namespace {

constexpr const char* kSeawaterProject = "Seawater plant";

// The seawater of the journey, mg/l, as typed into the ion grid's mg/l column.
const std::pair<const char*, const char*> kSeawater[] = {
    {"Sodium", "10800"}, {"Magnesium", "1290"}, {"Calcium", "412"},  {"Potassium", "399"}, {"Chloride", "19400"},
    {"Sulfate", "2710"}, {"Bicarbonate", "142"}, {"Bromide", "67"},  {"Boron (B)", "4.5"}};

constexpr int kIonNameColumn = 1;   // the ion grid's "Ions"
constexpr int kMgLColumn = 3;       // the ion grid's "mg/l"

void firstStart(Driver& drev, const Home& home, fs::path& reportFolder) {
    reportFolder = answerFirstStart(drev, "Ana Ruiz", "Marsk Water");
    // No welcome window is set up: a new project opens in the entry form.
    Widget form = entryForm(drev);
    drev.enter(drev.child(form, rules::form::entry_window::ProjectName), kSeawaterProject);

    drev.showTab(form, "Feed");
    drev.choose(drev.child(form, rules::form::feed_tab::WaterType), "Seawater, Open Intake, SDI < 5");
    drev.setChecked(drev.child(form, "ChkEnterSolutes"), true);
    const Widget grid = drev.child(form, "TDBGridIons");
    for (const auto& [ion, mgL] : kSeawater) drev.typeInCell(grid, drev.gridRow(grid, kIonNameColumn, ion), kMgLColumn, mgL);
    drev.enter(drev.child(form, rules::form::feed_tab::FeedTemperature), "25");
    drev.enter(drev.child(form, rules::form::feed_tab::FeedPH), "8.1");

    drev.showTab(form, "Configuration");
    drev.enter(drev.child(form, rules::form::configuration_tab::Vessels), "8");    // pressure vessels
    drev.enter(drev.child(form, rules::form::configuration_tab::ElementsPerVessel), "7");    // elements per vessel
    EXPECT_EQ(drev.text(drev.child(form, rules::form::configuration_tab::StageElements)), "56") << "elements in the stage";
    EXPECT_EQ(drev.text(drev.child(form, rules::form::configuration_tab::ElementProduct)), "SW8-4000HR") << "the seawater element of the water type";
    // Each value typed, then the next field clicked.
    drev.type(drev.child(form, rules::form::configuration_tab::FeedFlow), "280");    // feed flow, gpm
    drev.type(drev.child(form, rules::form::configuration_tab::Recovery), "45");     // recovery, %

    // The adjusted feed's button, since the feed is entered ion by ion with carbonate.
    const Widget calculate = drev.child(form, rules::form::configuration_tab::CalculateWithAdjustedFeed);
    EXPECT_EQ(drev.text(calculate), "Perform Calculations");
    EXPECT_FALSE(drev.isShown(drev.child(form, rules::form::configuration_tab::CalculateWithRawFeed)));
    drev.click(calculate);
    const auto [detailed, overview] = drev.waitForReports();
    EXPECT_EQ(detailed, detailedReport(reportFolder, kSeawaterProject, 1));
    EXPECT_EQ(overview, overviewReport(reportFolder, kSeawaterProject, 1));

    drev.menu(drev.mainWindow(), {"mnuFile", "mnuFileSaveAs"});
    drev.fileDialog(home.projects() / (std::string(kSeawaterProject) + ".drev"));
    exitProgram(drev);
}

void secondStart(Driver& drev, const Home& home, const fs::path& reportFolder) {
    // No user information is asked: a new project opens, and the user opens the file.
    Widget form = openProject(drev, entryForm(drev), home.projects() / (std::string(kSeawaterProject) + ".drev"));

    // The entry form closed, Results shows the reports that the file names.
    drev.menu(form, {"mnuFile", "mnuExit"});
    drev.menu(drev.mainWindow(), {"mnuOptions", "mnuOptionResults"});
    const auto [detailed, overview] = drev.waitForReports();
    EXPECT_EQ(detailed, detailedReport(reportFolder, kSeawaterProject, 1));
    EXPECT_EQ(overview, overviewReport(reportFolder, kSeawaterProject, 1));
    const Widget overviewWindow = drev.child(drev.mainWindow(), "frmOverview");
    EXPECT_NE(drev.windowTitle(overviewWindow), "Form1");

    // Calculation > Run on the "Configuration" tab, no other tab visited.
    drev.menu(drev.mainWindow(), {"mnuOptions", "mnuOptionsEntry"});
    form = entryForm(drev);
    runFromConfiguration(drev, form);

    // Print Results: the program's printer is the PDF file printer.
    printResults(drev, home.projects() / (std::string(kSeawaterProject) + "01.pdf"));
    exitProgram(drev, "No");
}

}  // namespace

TEST(Journey, FirstStartThenSecondStart) {
    Home home;
    fs::path reportFolder;
    home.start({}, [&](Driver& drev) { firstStart(drev, home, reportFolder); });
    if (::testing::Test::HasFailure()) return;

    // The first start's settings and files.
    EXPECT_EQ(home.setting("Main", "User Name"), "Ana Ruiz");
    EXPECT_EQ(home.setting("Main", "Company Name"), "Marsk Water");
    EXPECT_EQ(fs::path(home.setting("Main", "ProjectFileDirectory")), home.documents());
    const fs::path project = home.projects() / (std::string(kSeawaterProject) + ".drev");
    ASSERT_TRUE(fs::is_regular_file(project));
    const fs::path detailed = detailedReport(home.documents(), kSeawaterProject, 1);
    ASSERT_TRUE(fs::is_regular_file(detailed));
    ASSERT_TRUE(fs::is_regular_file(overviewReport(home.documents(), kSeawaterProject, 1)));

    // The design as typed, and the physics of its result (report values are rounded to
    // two decimals: 0.006 is half a unit of the last place and a little more).
    const ReportText report = readReport(detailed);
    EXPECT_NEAR(report.numberAfter("Raw feed flow"), 280.0, 0.006);
    EXPECT_NEAR(report.numberAfter("Pass permeate flow"), 0.45 * 280.0, 0.006);   // 126 gpm
    EXPECT_NEAR(report.numberAfter("Pass recovery"), 45.0, 0.006);
    EXPECT_NEAR(report.numberAfter("Number of elements"), 56, 0);
    EXPECT_NEAR(report.numberAfter("Feed temperature"), 25.0, 0.06);
    for (const auto& [label, mgL] : {std::pair{"Calcium, Ca", 412.0}, {"Magnesium, Mg", 1290.0}, {"Potassium, K", 399.0},
                                     {"Chloride, Cl", 19400.0}, {"Sulfate, SO4", 2710.0}, {"Bromide, Br", 67.0}})
        EXPECT_NEAR(ReportText{report.text.substr(report.text.find("Stream analyses"))}.numberAfter(label), mgL, 0.006)
            << label << " of the raw feed";
    // Salt balance of the pass: feed flow × TDS = concentrate flow × TDS + permeate flow ×
    // TDS, within 0.1 % (the TDS values are rounded to 0.01 mg/l, the flows to 0.01 gpm).
    const ReportText streams{report.text.substr(report.text.find("Streams No."))};
    const double feedFlow = streams.numberAfter("Feed to first stage");
    const std::vector<double> feed = ReportText{streams.text.substr(streams.text.find("Feed to first stage"))}.numbers();
    const std::vector<double> concentrate = ReportText{streams.text.substr(streams.text.find("Pass concentrate"))}.numbers();
    const std::vector<double> permeate = ReportText{streams.text.substr(streams.text.find("Pass permeate"))}.numbers();
    ASSERT_GE(feed.size(), 3U);
    ASSERT_GE(concentrate.size(), 3U);
    ASSERT_GE(permeate.size(), 2U);
    const double saltIn = feedFlow * feed[2];
    const double saltOut = concentrate[0] * concentrate[2] + permeate[0] * permeate[1];   // the permeate has no pressure
    EXPECT_NEAR(saltOut, saltIn, 1e-3 * saltIn);
    EXPECT_NEAR(concentrate[0] + permeate[0], feedFlow, 0.011);

    // The second start reads the settings of the first and writes the same reports, now
    // in the folder of the project that it opened; the case then records those, and the
    // reports of the first start, which the case recorded and which carry its identity,
    // are gone from their folder (a case leaves no earlier reports behind).
    const fs::path firstReports = home.root() / "first start";
    fs::create_directories(firstReports);
    fs::copy_file(detailed, firstReports / "detailed.html");
    fs::copy_file(overviewReport(home.documents(), kSeawaterProject, 1), firstReports / "overview.html");
    home.start({}, [&](Driver& drev) { secondStart(drev, home, home.documents()); });
    EXPECT_TRUE(sameReportNumbers(firstReports / "detailed.html", detailedReport(home.projects(), kSeawaterProject, 1)));
    EXPECT_TRUE(sameReportNumbers(firstReports / "overview.html", overviewReport(home.projects(), kSeawaterProject, 1)));
    EXPECT_FALSE(fs::exists(detailed)) << "the first start's reports in their folder";
    EXPECT_FALSE(fs::exists(overviewReport(home.documents(), kSeawaterProject, 1)));
    const fs::path pdf = home.projects() / (std::string(kSeawaterProject) + "01.pdf");
    ASSERT_TRUE(fs::is_regular_file(pdf)) << "Print Results to the PDF printer";
    std::ifstream printed(pdf, std::ios::binary);
    std::string start(5, '\0');
    printed.read(start.data(), 5);
    EXPECT_EQ(start, "%PDF-");
}

}  // namespace drev::program::journeys
