// The stage and pass recycles of the "Configuration" tab as the engineer leaves them.
#include "drev/base/xml.h"
#include "drev/rules/form/configuration_controls.h"
#include "journey_steps.h"

namespace drev::program::journeys {

// The stage a stage recycle comes from, typed as a number beyond the pass's stages, is the
// last stage (as when stages are removed). A random walk found 99999999 answered with a
// message box without a title reading "Overflow", the number kept for a stage number.
TEST(Journey, ARecycleSourceBeyondTheStagesIsTheLastStage) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("two_pass_blending.drev", home.projects());
    const fs::path saved = home.projects() / "recycle source.drev";

    home.start({sample.string()}, [&](Driver& drev) {
        const Widget form = entryForm(drev);
        drev.showTab(form, "Configuration");
        const Widget source = drev.child(form, rules::form::configuration_tab::RecycleFrom);
        drev.enter(source, "99999999");
        drev.settle();
        EXPECT_EQ(drev.text(source), "2") << "the last of the pass's two stages";
        saveAs(drev, form, saved);
        drev.settle();
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    const xml::Document document = xml::Document::parse(projectDocument(saved));
    EXPECT_EQ(document.selectSingleNode("/dataroot/tblDREVProject/tblDREVCases/tblDREVSysPasses[1]/tblDREVSysStages[1]/RecFrom")
                  .text(),
              "2");
}

// A recycle ratio typed before the recycle flow, the stage recycle then switched on: the
// project saved holds the ratio, and opened again (the stage shown again) it still does. A
// random walk found the ratio cleared as the stage was shown, so that the project saved
// again had lost it.
TEST(Journey, ARecycleRatioTypedBeforeItsFlowSurvivesTheStageShownAgain) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());
    const fs::path typed = home.projects() / "typed.drev";
    const fs::path reopened = home.projects() / "reopened.drev";
    namespace tab = rules::form::configuration_tab;

    home.start({sample.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        drev.showTab(form, "Configuration");
        drev.enter(drev.child(form, tab::RecycleRatio), "0.5");
        drev.setChecked(drev.child(form, tab::StageRecycleBox), true);
        drev.settle();
        saveAs(drev, form, typed);
        form = openProject(drev, form, typed);
        drev.showTab(form, "Configuration");
        EXPECT_EQ(drev.text(drev.child(form, tab::RecycleRatio)), "0.5");
        EXPECT_TRUE(drev.isChecked(drev.child(form, tab::StageRecycleBox))) << "the recycle stays switched on";
        saveAs(drev, form, reopened);
        drev.settle();
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    const std::string stage = "/dataroot/tblDREVProject/tblDREVCases/tblDREVSysPasses[1]/tblDREVSysStages[1]/";
    EXPECT_EQ(xml::Document::parse(projectDocument(typed)).selectSingleNode(stage + "RecRatio").text(), "0.5");
    EXPECT_EQ(changedBesideTheDate(typed, reopened), std::vector<std::string>{});
}

// A stage recycle entered for the first stage, the second stage then shown (its stage
// recycle box is hidden: the recycle belongs to the first stage): the project saved holds
// the recycle switched on. It was switched off by showing the second stage, so that a
// project saved then held the flow of a recycle switched off.
TEST(Journey, ShowingTheSecondStageKeepsTheStageRecycleOn) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());
    const fs::path recycled = home.projects() / "recycled.drev";
    const fs::path secondShown = home.projects() / "second stage shown.drev";
    namespace tab = rules::form::configuration_tab;

    home.start({sample.string()}, [&](Driver& drev) {
        const Widget form = entryForm(drev);
        drev.showTab(form, "Configuration");
        drev.setChecked(drev.child(form, tab::StageRecycleBox), true);
        drev.enter(drev.child(form, tab::StageRecycleFlow), "12");
        drev.settle();
        saveAs(drev, form, recycled);
        drev.choose(drev.child(form, tab::StageList), "Stage 2");
        EXPECT_FALSE(drev.isShown(drev.child(form, tab::StageRecycleBox)));
        EXPECT_FALSE(drev.isShown(drev.child(form, tab::RecycleRatio))) << "the recycle belongs to stage 1";
        saveAs(drev, form, secondShown);
        drev.settle();
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    const std::string pass = "/dataroot/tblDREVProject/tblDREVCases/tblDREVSysPasses[1]/";
    EXPECT_EQ(xml::Document::parse(projectDocument(recycled)).selectSingleNode(pass + "StageRecirc").text(), "true");
    EXPECT_EQ(changedBesideTheDate(recycled, secondShown), std::vector<std::string>{});
}

// The pass recycle of the two-pass sample switched on with a flow of 25 (or the most it can
// take), then pass 1's
// recovery changed: the concentration ratio (the recycle over the pass's feed) follows the
// new feed at once, and the project opened again saves as it was saved. A random walk
// found the ratio of the old feed saved, and the new one only after the pass was shown again.
TEST(Journey, ThePassRecycleRatioFollowsThePassFeed) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("two_pass_blending.drev", home.projects());
    const fs::path saved = home.projects() / "recycled.drev";
    const fs::path reopened = home.projects() / "reopened.drev";
    namespace tab = rules::form::configuration_tab;

    home.start({sample.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        drev.showTab(form, "Configuration");
        drev.setChecked(drev.child(form, tab::PassRecycleBox), true);
        drev.enter(drev.child(form, tab::PassRecycle), "25");
        drev.enter(drev.child(form, tab::Recovery), "69.05");
        drev.settle();
        // The tab shows the recycle (less, if pass 2's concentrate gives less now), the feed
        // and their ratio, each rounded for showing.
        const double recycleShown = std::stod(drev.text(drev.child(form, tab::PassRecycle)));
        const double feedShown = std::stod(drev.text(drev.child(form, tab::FeedFlow)));
        EXPECT_NEAR(std::stod(drev.text(drev.child(form, tab::ConcRatio))), recycleShown / feedShown, 0.001);
        saveAs(drev, form, saved);
        form = openProject(drev, form, saved);
        drev.showTab(form, "Configuration");
        saveAs(drev, form, reopened);
        drev.settle();
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    const std::string pass = "/dataroot/tblDREVProject/tblDREVCases/tblDREVSysPasses[1]/";
    const xml::Document document = xml::Document::parse(projectDocument(saved));
    const double recycle = std::stod(document.selectSingleNode(pass + "SideStream").text());
    const double feed = std::stod(document.selectSingleNode(pass + "Feed_Flow").text());
    const double ratio = std::stod(document.selectSingleNode(pass + "Conc_Ratio").text());
    ASSERT_GT(recycle, 0);   // 25, or the most that pass 2's concentrate gives
    EXPECT_NEAR(ratio, recycle / feed, 1e-12 * ratio) << "the recycle over the feed after the recovery changed";
    EXPECT_EQ(changedBesideTheDate(saved, reopened), std::vector<std::string>{});
}

}  // namespace drev::program::journeys
