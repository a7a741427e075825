// Settings of received projects that the program's parts once read apart: each file is
// opened with File > Open, looked at, saved and calculated, and what the Configuration tab
// shows is what the calculation takes and what the save writes (the reproducers of
// fixtures/README.md). A pass recycle of another option than its box's was calculated
// though the tab showed none, or refused; a stage recycle flow without its source was
// refused though the tab showed it; a recycle flow beyond pass 2's concentrate made the
// scaling calculation fail at a look and the save write a negative raw feed; a share of
// 0.999 lost a little of the entered temperature at every save; a pass added beside a pass
// named "Pass 2" was named "Pass 2" too, and the saved file was refused.
#include <string>
#include <vector>

#include "drev/base/xml.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/form/feed_controls.h"
#include "journey_steps.h"

namespace drev::program::journeys {
// A namespace of its own: the journeys are compiled in batches, whose files share their
// anonymous namespace.
namespace received_settings {

namespace configuration_tab = rules::form::configuration_tab;

// A reproducer copied into the journey's projects folder.
fs::path received(Home& home, const std::string& name) {
    const fs::path file = home.projects() / name;
    fs::copy_file(journeyFixture(name), file);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    return file;
}

// The texts of one field of every row of a table of the saved project's first case.
std::vector<std::string> valuesOf(const fs::path& project, const std::string& path) {
    const xml::Document document = xml::Document::parse(projectDocument(project));
    std::vector<std::string> values;
    for (const xml::Node& node : document.selectNodes("/dataroot/tblDREVProject/tblDREVCases[1]/" + path))
        values.push_back(node.text());
    return values;
}

double numberOf(const std::string& text) { return std::stod(text); }

// The "Feed", "Scaling" and "Configuration" tabs looked at, and every pass of the pass list.
void lookThrough(Driver& drev, const Widget& form) {
    drev.showTab(form, "Feed");
    drev.showTab(form, "Scaling");
    drev.showTab(form, "Configuration");
    const Widget passes = drev.child(form, configuration_tab::PassList);
    drev.choose(passes, "Pass 2");
    drev.choose(passes, "Pass 1");
}

}  // namespace received_settings

// Pass 1 of two with a recycle flow of 5 m³/h and the option 0, 1 or 3 (3 is what the
// cleared box writes): the Configuration tab shows "Pass 2 Conc. to Pass 1 Feed" cleared,
// and Calculation > Run calculates no pass recycle (the pass is fed as the form shows it,
// no recycle in the reports); the save keeps the option and the flow as received. Then a
// recycle flow of 1e6 with the box ticked: held to pass 2's concentrate, which the field
// shows; a look says nothing, the save writes the raw feed less that, and the run
// recycles that.
TEST(Journey, APassRecycleIsCalculatedAsTheConfigurationTabShowsIt) {
    using namespace received_settings;
    Home home;
    earlierStart(home);
    home.writeSetting("Main", "UnitIndex", "3");   // the files' m³/h and bar
    const std::vector<std::string> options = {"0", "1", "3"};
    std::vector<fs::path> files;
    for (const std::string& option : options)
        files.push_back(received(home, "pass_recycle_option_" + option + "_flow_5.drev"));
    const fs::path beyond = received(home, "two_recirc_2_flow_1e6.drev");

    home.start({}, [&](Driver& drev) {
        Widget window = entryForm(drev);
        for (const fs::path& file : files) {
            SCOPED_TRACE(file.filename().string());
            const Widget form = openProject(drev, window, file);
            lookThrough(drev, form);
            const Widget box = drev.child(form, configuration_tab::PassRecycleBox);
            EXPECT_TRUE(drev.isShown(box));
            EXPECT_FALSE(drev.isChecked(box)) << "no pass recycle is shown";
            EXPECT_FALSE(drev.isShown(drev.child(form, configuration_tab::PassRecycle)));
            const std::string passFeed = drev.text(drev.child(form, configuration_tab::FeedFlow));
            const auto [detailed, overview] = runFromConfiguration(drev, form);
            const ReportText report = readReport(detailed);
            EXPECT_FALSE(report.contains("(with recycle)")) << "no pass recycle is calculated";
            EXPECT_FALSE(readReport(overview).contains("Concentrate recycle"));
            EXPECT_NEAR(readReport(overview).numberAfter("Feed to first stage"), numberOf(passFeed), 0.006)
                << "pass 1 is fed as the form shows it";
            drev.menu(drev.mainWindow(), {"mnuFile", "mnuFileSave"});
            drev.settle();
            window = drev.mainWindow();
        }

        // A recycle beyond what pass 2's concentrate gives (29.568705 − 25.13339925 m³/h).
        Widget form = openProject(drev, window, beyond);
        lookThrough(drev, form);
        EXPECT_TRUE(drev.isChecked(drev.child(form, configuration_tab::PassRecycleBox)));
        EXPECT_EQ(drev.text(drev.child(form, configuration_tab::PassRecycle)), "4.44");
        drev.menu(form, {"mnuFile", "mnuFileSave"});
        drev.settle();
        const auto [detailed, overview] = runFromConfiguration(drev, form);
        EXPECT_TRUE(readReport(detailed).contains("(with recycle)"));
        EXPECT_NEAR(readReport(overview).numberAfter("Concentrate recycle"), 4.4353, 0.006);
        exitProgram(drev, "No");
    });
    for (std::size_t k = 0; k < files.size(); ++k) {
        SCOPED_TRACE(files[k].filename().string());
        EXPECT_EQ(valuesOf(files[k], "tblDREVSysPasses/RecircOption"), (std::vector<std::string>{options[k], "0"}))
            << "the option as received";
        EXPECT_EQ(valuesOf(files[k], "tblDREVSysPasses/SideStream"), (std::vector<std::string>{"5", "0"}));
        // The raw feed: pass 1's feed, no recycle taken from it.
        EXPECT_NEAR(numberOf(valuesOf(files[k], "Feed_Flow").at(0)),
                    numberOf(valuesOf(files[k], "tblDREVSysPasses/Feed_Flow").at(0)), 1e-9);
    }
    // The flow as received; the raw feed less the recycle held (45.42494 − 4.43530575 m³/h).
    EXPECT_EQ(numberOf(valuesOf(beyond, "tblDREVSysPasses/SideStream").at(0)), 1e6);
    EXPECT_NEAR(numberOf(valuesOf(beyond, "Feed_Flow").at(0)), 40.98963425, 1e-9);
}

// A stage recycle of 5 m³/h on stage 1 without the stage it comes from: the Configuration
// tab shows it ticked with its flow, and the run takes it from the last stage (as the
// entry of a recycle flow fills in the source), whose concentrate the reports show it as
// a branch of; the save keeps the stage as received.
TEST(Journey, AStageRecycleWithoutItsSourceIsCalculatedFromTheLastStage) {
    using namespace received_settings;
    Home home;
    earlierStart(home);
    home.writeSetting("Main", "UnitIndex", "3");   // the file's m³/h and bar
    const fs::path file = received(home, "stage_recycle_flow_5_source_0.drev");

    home.start({}, [&](Driver& drev) {
        const Widget form = openProject(drev, entryForm(drev), file);
        lookThrough(drev, form);
        EXPECT_TRUE(drev.isChecked(drev.child(form, configuration_tab::StageRecycleBox)));
        EXPECT_EQ(drev.text(drev.child(form, configuration_tab::StageRecycleFlow)), "5.00");
        drev.menu(form, {"mnuFile", "mnuFileSave"});
        drev.settle();
        const auto [detailed, overview] = runFromConfiguration(drev, form);
        EXPECT_TRUE(readReport(detailed).contains("(with recycle)"));
        EXPECT_NEAR(readReport(overview).numberAfter("Stage recycle"), 5, 0.006);
        exitProgram(drev, "No");
    });
    EXPECT_EQ(valuesOf(file, "tblDREVSysPasses[1]/tblDREVSysStages/RecFrom"), (std::vector<std::string>{"0", "0"}));
    EXPECT_EQ(valuesOf(file, "tblDREVSysPasses[1]/tblDREVSysStages/RecStream"), (std::vector<std::string>{"5", "0"}));
}

// One feed water at a share of 0.999 and 25 °C: looked through, saved, opened again and
// saved, calculated and saved, the case keeps 25 °C, which the Feed tab shows.
TEST(Journey, AnEnteredTemperatureSurvivesOpensLooksCalculationsAndSaves) {
    using namespace received_settings;
    Home home;
    earlierStart(home);
    const fs::path file = received(home, "shares_0.999_ions.drev");

    // What the script finds it checks in the program's process (a fork of the test).
    home.start({}, [&](Driver& drev) {
        Widget form = openProject(drev, entryForm(drev), file);
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            drev.showTab(form, "Scaling");
            drev.showTab(form, "Configuration");
            drev.showTab(form, "Feed");
            EXPECT_EQ(drev.text(drev.child(form, rules::form::feed_tab::FeedTemperature)), "25.0");
            drev.menu(form, {"mnuFile", "mnuFileSave"});
            drev.settle();
            EXPECT_EQ(valuesOf(file, "Temperature"), std::vector<std::string>{"25"});
            form = openProject(drev, form, file);
        }
        runFromConfiguration(drev, form);
        drev.menu(drev.mainWindow(), {"mnuFile", "mnuFileSave"});
        drev.settle();
        exitProgram(drev, "No");
    });
    EXPECT_EQ(valuesOf(file, "Temperature"), std::vector<std::string>{"25"}) << "calculated and saved";
    EXPECT_EQ(valuesOf(file, "tblDREVCaseFeed/Fraction"), std::vector<std::string>{"0.999"});
}

// One pass named "Pass 2", a second pass added with the up arrow of "# of Pass(es)": the
// new pass takes a name of its own, which the pass list shows, and the saved file opens
// again as it was saved.
TEST(Journey, APassAddedBesideAPassNamedPass2TakesANameOfItsOwn) {
    using namespace received_settings;
    Home home;
    earlierStart(home);
    const fs::path file = received(home, "one_pass_named_Pass_2.drev");
    const fs::path again = home.projects() / "saved again.drev";

    home.start({}, [&](Driver& drev) {
        Widget form = openProject(drev, entryForm(drev), file);
        drev.showTab(form, "Configuration");
        drev.click(upArrow(drev, drev.child(form, configuration_tab::PassCountArrows)));
        drev.settle();
        EXPECT_EQ(drev.text(drev.child(form, configuration_tab::PassCount)), "2");
        const Widget passes = drev.child(form, configuration_tab::PassList);
        EXPECT_EQ(drev.text(passes), "Pass 2 (2)") << "the new pass is shown";
        drev.choose(passes, "Pass 2");
        drev.choose(passes, "Pass 2 (2)");
        EXPECT_EQ(drev.text(drev.child(form, configuration_tab::FeedFlow)), "150.00") << "the new pass, fed by pass 1";
        drev.menu(form, {"mnuFile", "mnuFileSave"});
        drev.settle();
        form = openProject(drev, form, file);
        saveAs(drev, form, again);
        drev.settle();
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    EXPECT_EQ(valuesOf(file, "tblDREVSysPasses/Pass_Name"), (std::vector<std::string>{"Pass 2", "Pass 2 (2)"}));
    EXPECT_EQ(changedBesideTheDate(file, again), std::vector<std::string>{});
}

}  // namespace drev::program::journeys
