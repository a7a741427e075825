// The mark of the calculation a case's reports show stays while the entry form only shows
// the project (its tabs, another case, another unit set) and goes with a change of the
// case's design, that case's only.
#include <memory>
#include <string>

#include "case_tab_test_support.h"
#include "drev/rules/form/case_controls.h"
#include "drev/rules/form/feed_controls.h"

namespace drev::rules::testing {
namespace {

using form::ControlId;

class DesignMarksTest : public EntryFormTest {
protected:
    // Two cases of a brackish analysis, each calculated (its reports' mark), loaded.
    std::shared_ptr<model::cDREVProject> calculatedProject() {
        auto project = defaultProject(2);
        for (const auto& item : *project->Proj_Cases()) {
            item->EnterIons(true);
            auto feed = item->WaterFeeds()->Item(1);
            for (auto [solute, mgL] : {std::pair{"Na", 390.0}, std::pair{"Ca", 60.0}, std::pair{"Mg", 20.0},
                                       std::pair{"Cl", 600.0}, std::pair{"SO4", 100.0}, std::pair{"HCO3", 150.0}}) {
                const auto position = feed->fdSoluteIndex(solute);
                EXPECT_GE(position, 1) << solute;
                feed->Impurities()->Item(position)->Concentration()->Value(mgL);
            }
            feed->TDS()->Value(390.0 + 60 + 20 + 600 + 100 + 150);
            item->ResultFileName("/plant/Plant0" + std::to_string(item->ItemNum()));
            item->ResultCalculation("run of case " + std::to_string(item->ItemNum()));
        }
        load(project);
        return project;
    }
    std::string markOf(const std::shared_ptr<model::cDREVProject>& project, int position) {
        return project->Proj_Cases()->Item(position)->ResultCalculation();
    }
    void showTab(int tab) { state().userSetValue(ControlId{"SSTab1", -1}, tab); }
    void chooseCase(int position) { state().userSelected(form::entry_window::CaseList, position - 1); }
};

TEST_F(DesignMarksTest, ShowingTheProjectKeepsEveryCasesMark) {
    auto project = calculatedProject();
    for (int tab : {form::TabFeed, form::TabScaling, form::TabConfiguration, form::TabProjectInfo}) showTab(tab);
    chooseCase(2);
    showTab(form::TabScaling);
    chooseCase(1);
    // Another unit set, and degrees Fahrenheit, express the same designs.
    showTab(form::TabProjectInfo);
    state().userSetValue(form::project_info_tab::FahrenheitOption, 1);
    const auto& unitSets = state().at(form::project_info_tab::UnitSet).items;
    ASSERT_GE(unitSets.size(), 3u);
    state().userSelected(form::project_info_tab::UnitSet, 2);
    showTab(form::TabFeed);
    EXPECT_EQ(markOf(project, 1), "run of case 1");
    EXPECT_EQ(markOf(project, 2), "run of case 2");
}

TEST_F(DesignMarksTest, ADesignChangeTakesOnlyThatCasesMark) {
    auto project = calculatedProject();
    showTab(form::TabFeed);
    state().userTyped(form::feed_tab::FeedTemperature, "27");
    EXPECT_TRUE(state().userLeaves(form::feed_tab::FeedTemperature));
    EXPECT_TRUE(rules::state().ProjChanged);
    EXPECT_EQ(markOf(project, 1), kDesignChangedMark) << "case 1's design changed";
    EXPECT_EQ(markOf(project, 2), "run of case 2");

    // The case's note and the project's name are no design.
    chooseCase(2);
    state().userTyped(form::entry_window::ProjectName, "Plant B");
    state().userLeaves(form::entry_window::ProjectName);
    state().userTyped(form::project_info_tab::CaseNote, "Well 7 only");
    state().userLeaves(form::project_info_tab::CaseNote);
    EXPECT_EQ(markOf(project, 2), "run of case 2");
}

// A change of the design leaves a case that records reports a mark that no report carries,
// whatever it stood on (its run, or reports of an earlier version, which carry no mark);
// a case that records none keeps none, so that its file is written as before.
TEST_F(DesignMarksTest, AChangedCaseThatRecordsReportsStandsOnNoReport) {
    struct Case {
        const char* recorded;
        const char* markBefore;
        const char* markAfter;
    };
    for (const Case& c : {Case{"/plant/Plant01", "run of case 1", kDesignChangedMark},
                          Case{"/plant/Plant01", "", kDesignChangedMark},
                          Case{"/plant/Plant01", kDesignChangedMark, kDesignChangedMark}, Case{"", "", ""},
                          Case{"   ", "", ""}}) {
        auto project = calculatedProject();
        project->Proj_Cases()->Item(1)->ResultFileName(c.recorded);
        project->Proj_Cases()->Item(1)->ResultCalculation(c.markBefore);
        showTab(form::TabFeed);
        state().userTyped(form::feed_tab::FeedTemperature, "27");
        EXPECT_TRUE(state().userLeaves(form::feed_tab::FeedTemperature));
        EXPECT_EQ(markOf(project, 1), c.markAfter) << "recorded \"" << c.recorded << "\", mark \"" << c.markBefore << "\"";
        EXPECT_EQ(markOf(project, 2), "run of case 2");
    }
}

}  // namespace
}  // namespace drev::rules::testing
