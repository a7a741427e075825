// Two passes with permeate blending and a stage recycle, in m³/h, bar and °F: calculated,
// saved, and opened and calculated again by a new start of the program, the numbers the
// same in the user's units.
#include <cstdlib>
#include <string>

#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/form/case_controls.h"
#include "drev/rules/main_window/preferences_controls.h"
#include "drev/rules/form/scaling_controls.h"
#include "journey_steps.h"

namespace drev::program::journeys {
namespace {

constexpr const char* kTwoPassProject = "Two-pass brackish water with permeate blending";

// The first pass's stage recycle ("Pass 1 Conc. to Pass 1 Feed"), m³/h.
constexpr const char* kRecycleFlow = "3.2";

}  // namespace

TEST(Journey, TwoPassesInMetricUnitsAndFahrenheitAcrossAStart) {
    Home home;
    // An engineer who works in m³/h and bar (the settings of an earlier start).
    home.writeSetting("Main", "User Name", "Ana Ruiz");
    home.writeSetting("Main", "Company Name", "Marsk Water");
    home.writeSetting("Main", "UnitIndex", "3");
    const fs::path sample = copySample("two_pass_blending.drev", home.projects());
    const fs::path saved = home.projects() / "metric.drev";
    const fs::path firstReport = home.root() / "first.html";

    home.start({sample.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        drev.showTab(form, "Project Info");
        EXPECT_EQ(drev.text(drev.child(form, rules::form::project_info_tab::UnitSet)), "Flow: m3/h, Pressure: bar");
        drev.click(drev.child(form, rules::form::project_info_tab::FahrenheitOption));   // Fahrenheit

        drev.showTab(form, "Configuration");
        EXPECT_EQ(drev.text(drev.child(form, rules::form::configuration_tab::OperatingTemperature)), "77.0") << "25 °C in °F";
        EXPECT_EQ(drev.text(drev.child(form, rules::form::configuration_tab::OperatingTemperatureUnit)), "F");
        drev.setChecked(drev.child(form, rules::form::configuration_tab::StageRecycleBox), true);
        drev.enter(drev.child(form, rules::form::configuration_tab::StageRecycleFlow), kRecycleFlow);
        drev.menu(form, {"mnuCal", "mnuCalRun"});
        const auto [detailed, overview] = drev.waitForReports();
        fs::copy_file(detailed, firstReport);
        // The user's guide's pictures of the reports are made from these two.
        if (const char* folder = std::getenv("DREV_REPORT_SAMPLE_DIR")) {
            fs::copy_file(detailed, fs::path(folder) / "detailed.html", fs::copy_options::overwrite_existing);
            fs::copy_file(overview, fs::path(folder) / "overview.html", fs::copy_options::overwrite_existing);
        }

        drev.menu(drev.mainWindow(), {"mnuFile", "mnuFileSaveAs"});
        drev.fileDialog(saved);
        exitProgram(drev);
    });
    ASSERT_FALSE(::testing::Test::HasFailure());

    // Hand-converted: 200 gpm is 45.42 m³/h (× 0.227125), 25 °C is 77.0 °F; the first
    // pass's feed is the raw feed and the stage recycle.
    const ReportText first = readReport(firstReport);
    EXPECT_NEAR(first.numberAfter("Raw feed flow"), 200 * 0.227125, 0.006);
    EXPECT_NEAR(first.numberAfter("Feed temperature"), 77.0, 0.051);
    EXPECT_TRUE(first.contains("m3/h") || first.contains("m³/h")) << "flows in m³/h";
    EXPECT_TRUE(first.contains("bar")) << "pressures in bar";
    EXPECT_TRUE(first.contains("°F")) << "temperatures in °F";
    // The stage recycle joins the raw feed ahead of the first stage; the blend of 4.5 m³/h
    // of first-pass permeate joins the second pass's permeate in the product (flows
    // rounded to 0.01 m³/h: two of them within 0.011).
    const ReportText streams{first.text.substr(first.text.find("Streams No."))};
    EXPECT_NEAR(streams.numberAfter("Feed to first stage"), 45.42 + 3.20, 0.011);
    const ReportText secondPass{first.text.substr(first.text.find("Pass 2 of 2"))};
    EXPECT_NEAR(first.numberAfter("System product flow"), secondPass.numberAfter("Pass permeate flow") + 4.5, 0.011);

    home.start({saved.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        drev.showTab(form, "Configuration");
        EXPECT_EQ(drev.text(drev.child(form, rules::form::configuration_tab::OperatingTemperature)), "77.0");
        EXPECT_EQ(drev.text(drev.child(form, rules::form::configuration_tab::StageRecycleFlow)), "3.20");
        drev.menu(form, {"mnuCal", "mnuCalRun"});
        drev.waitForReports();
        exitProgram(drev, "No");
    });
    // The second start's run writes beside the project file it was started on.
    EXPECT_TRUE(sameReportNumbers(firstReport, detailedReport(home.projects(), kTwoPassProject, 1)));
}

// After a run, another unit set shows pass 1's flows as showing the pass does: the permeate
// the run calculated. A random walk found the change showing the recovery times the feed
// ("37.82" m3/h) and pass 1 shown again after pass 2 the permeate ("37.81").
TEST(Journey, AnotherUnitSetShowsThePassFlowsAsShowingThePassDoes) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("two_pass_blending.drev", home.projects());
    namespace config = rules::form::configuration_tab;

    home.start({sample.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        drev.showTab(form, "Scaling");
        drev.enter(drev.child(form, rules::form::scaling_tab::ScalingRecovery), "83.25");
        drev.menu(form, {"mnuCal", "mnuCalRun"});
        drev.waitForReports();
        drev.menu(drev.mainWindow(), {"mnuOptions", "mnuOptionsEntry"});
        form = entryForm(drev);
        drev.showTab(form, "Project Info");
        drev.choose(drev.child(form, rules::form::project_info_tab::UnitSet), "Flow: m3/h, Pressure: bar");
        drev.showTab(form, "Configuration");
        const std::vector<std::string> afterTheChange = {drev.text(drev.child(form, config::FeedFlow)),
                                                         drev.text(drev.child(form, config::PermeateFlow))};
        drev.choose(drev.child(form, config::PassList), "Pass 2");
        drev.choose(drev.child(form, config::PassList), "Pass 1");
        EXPECT_EQ(afterTheChange, (std::vector<std::string>{drev.text(drev.child(form, config::FeedFlow)),
                                                           drev.text(drev.child(form, config::PermeateFlow))}));
        EXPECT_EQ(afterTheChange[1], "37.81");
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
}

// Options > User Data gives the open project another unit set: the entry form then shows
// the pass's flux in that set's unit, the flux the next calculation gives. The flux kept
// its value and unit ("15.00 gfd") until the next calculation (then "25.47 lmh").
TEST(Journey, AnotherDefaultUnitSetShowsTheFluxInItsUnit) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());
    namespace config = rules::form::configuration_tab;
    // 1 gfd = 3.785411784 L / 0.09290304 m2 / 24 h = 1.6979 lmh.
    constexpr double kLmhPerGfd = 3.785411784 / 0.09290304 / 24;

    home.start({sample.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        runFromConfiguration(drev, form);
        drev.menu(drev.mainWindow(), {"mnuOptions", "mnuOptionsEntry"});
        form = entryForm(drev);
        drev.showTab(form, "Configuration");
        EXPECT_EQ(drev.text(drev.child(form, "lblFlux")), "gfd");
        const double gfd = std::stod(drev.text(drev.child(form, config::AverageFlux)));
        drev.menu(form, {"mnuFile", "mnuExit"});

        drev.menu(drev.mainWindow(), {"mnuOptions", "mnuOptionsPreferences"});
        const Widget user = drev.modal(kPreferences);
        drev.choose(drev.child(user, rules::main_window::preferences_window::UnitSet), "Flow: m3/h, Pressure: bar");
        drev.click(drev.button(user, "OK"));
        drev.waitUntil([w = user.widget] { return !w || !w->isVisible(); }, "the user-data window to close");

        drev.menu(drev.mainWindow(), {"mnuOptions", "mnuOptionsEntry"});
        form = entryForm(drev);
        drev.showTab(form, "Configuration");
        EXPECT_EQ(drev.text(drev.child(form, config::FeedFlowUnit)), "m3/h");
        EXPECT_EQ(drev.text(drev.child(form, "lblFlux")), "lmh");
        const std::string shown = drev.text(drev.child(form, config::AverageFlux));
        // The flux shown before to two decimals: within 0.005 gfd, 0.0085 lmh, and the
        // rounding of the new text.
        EXPECT_NEAR(std::stod(shown), gfd * kLmhPerGfd, 0.005 * kLmhPerGfd + 0.005);
        runFromConfiguration(drev, form);
        drev.menu(drev.mainWindow(), {"mnuOptions", "mnuOptionsEntry"});
        form = entryForm(drev);
        drev.showTab(form, "Configuration");
        EXPECT_EQ(drev.text(drev.child(form, config::AverageFlux)), shown) << "the flux the calculation gives";
        EXPECT_EQ(drev.text(drev.child(form, "lblFlux")), "lmh");
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
}

}  // namespace drev::program::journeys
