// What the "Configuration" tab shows of a received project's flows and pressures is what
// the run calculates and the save writes.
//
// Pass 2 fed as the flow network feeds it: the file of two passes with the pass recycle of
// 1e6 m3/h (fixtures/two_recirc_2_flow_1e6.drev) received with blending of 25.13 of pass
// 1's 34.07 m3/h of permeate past pass 2, pass 2 stored with its feed of 29.57 m3/h (as
// the project-file generator's seed 930639 made it). The tab showed 29.57 for pass 2
// against 8.94 in the report, a look said "Error on scaling calculation (Error #:103)
// Recovery value beyond 100%.", and the recycle was shown held to 4.44, a concentrate the
// run did not have.
//
// Pressures of another unit set: the brackish sample received in gpm with its pressures
// in bar (a booster of 2 bar on stage 2). The tab shows them in the unit set's psig, the
// report the same, and the save writes them so, the same pressures.
//
// The pass recycle switched on in case 1 of a project of two cases: its flow and its ratio
// to pass 1's feed show the same once case 2 was shown and case 1 again (the ratio showed
// "0.0" as the box was ticked, "None" after the case switch), and the save writes them.
//
// The received files are made here, not kept among the fixtures, whose files the
// generator of project files draws from by its seeds.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "drev/base/xml.h"
#include "drev/rules/form/case_controls.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/test/file_number.h"
#include "drev/test/project_generator.h"
#include "drev/test/report_figures.h"
#include "journey_steps.h"

namespace drev::program::journeys {
// A namespace of its own: the journeys are compiled in batches, whose files share their
// anonymous namespace.
namespace pass_flows {

namespace configuration_tab = rules::form::configuration_tab;
using drev::test::figures::Role;

// A number a field shows ("1,234.50").
double shown(const std::string& text) {
    std::string digits = text;
    std::erase(digits, ',');
    return drev::test::fileNumber(digits).value_or(NAN);
}

// A number as the field shows it and as the report shows it are the same figure within
// the rounding of both (two decimals each).
constexpr double kBothRounded = 0.0101;

// A project received as another program or a hand writes it: the project of `from` with
// each field of an XPath set to its value, written to `to`.
void receive(const fs::path& from, const fs::path& to, const std::vector<std::pair<std::string, std::string>>& fields) {
    xml::Document document = xml::Document::parse(projectDocument(from));
    for (const auto& [path, value] : fields) {
        const std::vector<xml::Node> nodes = document.selectNodes(path);
        ASSERT_FALSE(nodes.empty()) << path;
        for (xml::Node node : nodes) node.setText(value);
    }
    drev::test::GeneratedProject made;
    made.entries = {{"DREVfile.xml", document.toString(false)}};
    ASSERT_TRUE(made.write(to)) << to;
}

std::string valueIn(const fs::path& project, const std::string& path) {
    const xml::Document document = xml::Document::parse(projectDocument(project));
    return document.selectSingleNode("/dataroot/tblDREVProject/tblDREVCases[1]/" + path).text();
}

}  // namespace pass_flows

TEST(Journey, PassTwoIsShownFedAsTheRunFeedsIt) {
    using namespace pass_flows;
    Home home;
    earlierStart(home);
    home.writeSetting("Main", "UnitIndex", "3");   // m3/h and bar, the file's own
    const fs::path file = home.projects() / "blend past pass two.drev";
    receive(journeyFixture("two_recirc_2_flow_1e6.drev"), file,
            {{"/dataroot/tblDREVProject/tblDREVCases/BlendPermeateFlow", "25.13339925"}});
    if (::testing::Test::HasFatalFailure()) return;
    // What pass 1 gives pass 2: its permeate less the blend [m3/h].
    const double fed = 34.068705 - 25.13339925;

    home.start({file.string()}, [&](Driver& drev) {
        const Widget form = entryForm(drev);
        // The Scaling tab calculates the concentrate of the recycle: no message comes.
        drev.showTab(form, "Scaling");
        drev.showTab(form, "Configuration");
        const Widget passes = drev.child(form, configuration_tab::PassList);
        const double recycle = shown(drev.text(drev.child(form, configuration_tab::PassRecycle)));
        const double pass1Feed = shown(drev.text(drev.child(form, configuration_tab::FeedFlow)));
        drev.choose(passes, "Pass 2");
        const double feed = shown(drev.text(drev.child(form, configuration_tab::FeedFlow)));
        const double permeate = shown(drev.text(drev.child(form, configuration_tab::PermeateFlow)));
        EXPECT_NEAR(feed, fed, 0.006);
        EXPECT_NEAR(permeate, 0.85 * fed, 0.006) << "pass 2 keeps its recovery";
        EXPECT_NEAR(recycle, fed - 0.85 * fed, 0.006) << "the recycle held to pass 2's concentrate";
        drev.choose(passes, "Pass 1");
        drev.menu(form, {"mnuFile", "mnuFileSave"});
        drev.settle();

        const auto [detailed, overview] = runFromConfiguration(drev, form);
        const drev::test::figures::ShownCase report = drev::test::figures::readReports(detailed, overview);
        ASSERT_EQ(report.detailed.passes.size(), 2U);
        const drev::test::figures::Pass& first = report.detailed.passes[0];
        const drev::test::figures::Pass& second = report.detailed.passes[1];
        ASSERT_TRUE(second.stream(Role::PassFeed) && second.stream(Role::PassPermeate) &&
                    second.stream(Role::PassRecycle) && first.stream(Role::PassFeed));
        EXPECT_NEAR(*second.stream(Role::PassFeed)->flow.value, feed, kBothRounded);
        EXPECT_NEAR(*second.stream(Role::PassPermeate)->flow.value, permeate, kBothRounded);
        EXPECT_NEAR(*second.stream(Role::PassRecycle)->flow.value, recycle, kBothRounded);
        EXPECT_NEAR(*first.stream(Role::PassFeed)->flow.value, pass1Feed, kBothRounded);
        exitProgram(drev, "No");
    });
    // Saved as shown: pass 2 fed so, the recycle's own flow kept.
    EXPECT_NEAR(std::stod(valueIn(file, "tblDREVSysPasses[2]/Feed_Flow")), fed, 1e-12);
    EXPECT_NEAR(std::stod(valueIn(file, "tblDREVSysPasses[2]/Perm_Flow")), 0.85 * fed, 1e-12);
    EXPECT_EQ(std::stod(valueIn(file, "tblDREVSysPasses[1]/SideStream")), 1e6);
}

TEST(Journey, PressuresOfAnotherUnitSetAreShownCalculatedAndSavedInTheUnitSets) {
    using namespace pass_flows;
    Home home;
    earlierStart(home);
    const fs::path file = home.projects() / "gpm with bar.drev";
    // The brackish sample's pressures (150 psig for the pass pump, 5 psig of plumbing) in bar,
    // and a booster of 2 bar on stage 2.
    const std::string stages = "/dataroot/tblDREVProject/tblDREVCases/tblDREVSysPasses/tblDREVSysStages";
    receive(fs::path(DREV_SOURCE_DIR) / "data" / "samples" / "brackish_one_pass.drev", file,
            {{"/dataroot/tblDREVProject/Press_Unit_Idx", "2"},
             {"/dataroot/tblDREVProject/tblDREVCases/tblDREVSysPasses/Feed_Pressure", "10.3421355"},
             {stages + "/PDropPlumbing", "0.34473785"},
             {stages + "[2]/PumpPressure", "2"}});
    if (::testing::Test::HasFatalFailure()) return;
    const double psiPerBar = 1 / 0.06894757;   // the configuration's factor

    home.start({file.string()}, [&](Driver& drev) {
        const Widget form = entryForm(drev);
        drev.showTab(form, "Configuration");
        drev.choose(drev.child(form, configuration_tab::StageList), "Stage 2");
        const double boost = shown(drev.text(drev.child(form, configuration_tab::FeedPressure)));
        EXPECT_NEAR(boost, 2 * psiPerBar, 0.006) << "2 bar in psig";
        drev.choose(drev.child(form, configuration_tab::StageList), "Stage 1");
        drev.menu(form, {"mnuFile", "mnuFileSave"});
        drev.settle();

        const auto [detailed, overview] = runFromConfiguration(drev, form);
        const drev::test::figures::ShownCase report = drev::test::figures::readReports(detailed, overview);
        ASSERT_EQ(report.detailed.passes.size(), 1U);
        ASSERT_EQ(report.detailed.passes[0].stages.size(), 2U);
        EXPECT_NEAR(*report.detailed.passes[0].stages[1].boostPressure.value, boost, kBothRounded);
        exitProgram(drev, "No");
    });
    // Saved in psig, the same pressures.
    const xml::Document saved = xml::Document::parse(projectDocument(file));
    EXPECT_EQ(saved.selectSingleNode("/dataroot/tblDREVProject/Press_Unit_Idx").text(), "1");
    EXPECT_NEAR(std::stod(valueIn(file, "tblDREVSysPasses/tblDREVSysStages[2]/PumpPressure")), 2 * psiPerBar, 1e-9);
    EXPECT_NEAR(std::stod(valueIn(file, "tblDREVSysPasses/tblDREVSysStages[1]/PDropPlumbing")), 5, 1e-6);
    EXPECT_NEAR(std::stod(valueIn(file, "tblDREVSysPasses/Feed_Pressure")), 150, 1e-6);
}

TEST(Journey, ThePassRecycleSwitchedOnShowsTheSameAfterACaseSwitch) {
    using namespace pass_flows;
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("two_pass_blending.drev", home.projects());

    home.start({sample.string()}, [&](Driver& drev) {
        const Widget form = entryForm(drev);
        drev.menu(form, {"mnuFile", "mnuOptCase", "mnuOptCaseAdd"});
        EXPECT_EQ(answerMessage(drev, "Yes"), "Carry over all water data?");
        const Widget cases = drev.child(form, rules::form::entry_window::CaseList);
        drev.showTab(form, "Configuration");
        drev.choose(cases, "1");
        drev.showTab(form, "Configuration");
        const Widget box = drev.child(form, configuration_tab::PassRecycleBox);
        ASSERT_FALSE(drev.isChecked(box));
        drev.click(box);
        drev.settle();
        ASSERT_TRUE(drev.isChecked(box));
        const Widget flow = drev.child(form, configuration_tab::PassRecycle);
        const Widget ratio = drev.child(form, configuration_tab::ConcRatio);
        const std::string flowShown = drev.text(flow), ratioShown = drev.text(ratio);
        EXPECT_EQ(shown(flowShown), 0) << flowShown;
        EXPECT_EQ(shown(ratioShown), 0) << ratioShown;

        drev.choose(cases, "2");
        drev.showTab(form, "Configuration");
        EXPECT_FALSE(drev.isChecked(box)) << "case 2 keeps no recycle";
        drev.choose(cases, "1");
        drev.showTab(form, "Configuration");
        EXPECT_TRUE(drev.isChecked(box));
        EXPECT_EQ(drev.text(flow), flowShown);
        EXPECT_EQ(drev.text(ratio), ratioShown);
        drev.menu(form, {"mnuFile", "mnuFileSave"});
        drev.settle();
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    // Case 1 saved with its recycle switched on at the flow and ratio shown; case 2 without.
    EXPECT_EQ(valueIn(sample, "tblDREVSysPasses[1]/RecircOption"), "2");
    EXPECT_EQ(std::stod(valueIn(sample, "tblDREVSysPasses[1]/SideStream")), 0);
    EXPECT_EQ(std::stod(valueIn(sample, "tblDREVSysPasses[1]/Conc_Ratio")), 0);
    const xml::Document saved = xml::Document::parse(projectDocument(sample));
    EXPECT_NE(saved.selectSingleNode("/dataroot/tblDREVProject/tblDREVCases[2]/tblDREVSysPasses[1]/RecircOption").text(),
              "2");
}

}  // namespace drev::program::journeys
