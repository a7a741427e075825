// A project looked through without typing is saved as it was opened: the program starts
// on a project of data/samples, every tab is shown, every field entered and left, every
// case and unit shown and the first ones chosen again, and Save writes the document it
// read, within the round-trip of a unit conversion.
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <tuple>
#include <string>
#include <utility>
#include <vector>

#include "drev/rules/form/feed_controls.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/form/case_controls.h"
#include "drev/rules/form/scaling_controls.h"
#include "drev/test/derived_on_showing.h"
#include "drev/test/entry_form_walk.h"
#include "drev/test/environment.h"
#include "drev/test/project_document_diff.h"
#include "entry_form_journey.h"

namespace drev::program::testing {
namespace {

// A value re-expressed in another unit and back: a few units of its last digit.
constexpr double kRoundTripTolerance = 1e-9;
// Zero-valued quantities, absolute.
constexpr double kZeroTolerance = 1e-12;

std::vector<std::string> sampleProjects() {
    std::vector<std::string> names;
    for (const auto& file : std::filesystem::directory_iterator(std::filesystem::path(DREV_SOURCE_DIR) / "data" / "samples"))
        if (file.path().extension() == ".drev") names.push_back(file.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class CaseWalkTest : public EntryFormJourney {
protected:
    // Opens the project in the program, looks through it without typing and saves it;
    // the file must read as it did. With DREV_WALK_TRACE set in the environment, every step
    // of the walk is written to the error output with the differences that appeared after
    // it (each step saves the project to a file of its own to compare).
    void expectLookingChangesNothing(const std::filesystem::path& project) {
        const xml::Document opened = documentOf(project);
        // The engineer's preferred unit set is the project's own: opening re-expresses nothing.
        rules::SetRegistryValue(rules::kMainSection, "UnitIndex",
                                opened.selectSingleNode("/dataroot/tblDREVProject/Flow_Unit_Idx").text());
        const bool trace = std::getenv("DREV_WALK_TRACE") != nullptr;
        drev::test::EntryFormWalk walk;
        bool saved = false;
        startMessages.clear();
        ASSERT_TRUE(start(project.string(), [&](gui::EntryFormDialog& form) {
            std::size_t known = 0;
            walk = drev::test::WalkWithoutTyping(form, [&](const std::string& step) {
                if (!trace) return;
                const auto traced = files.path() / "trace.drev";
                storage::cDREVMain().SaveProject(form.form().CurrentProject, traced.string());
                const auto now = drev::test::DocumentDifferences(opened, documentOf(traced), {"Design_Date"},
                                                                 kRoundTripTolerance, kZeroTolerance);
                std::fprintf(stderr, "%s\n", step.c_str());
                if (now.size() != known) std::fprintf(stderr, "%s", drev::test::DescribeDifferences(now).c_str());
                known = now.size();
            });
            saved = save(form);
        }));
        EXPECT_TRUE(startMessages.empty()) << startMessages.front();
        ASSERT_TRUE(saved);
        EXPECT_GT(walk.visited.size(), 100u) << "the walk reached the fields";
        std::string messages;
        for (const auto& text : walk.messages) messages += "  " + text + "\n";
        EXPECT_TRUE(walk.messages.empty()) << "looking raised messages:\n" << messages;

        // The save stamps the design date; everything else reads as it was opened, but for
        // what showing the case derives.
        const xml::Document written = documentOf(project);
        auto differences =
            drev::test::DocumentDifferences(opened, written, {"Design_Date"}, kRoundTripTolerance, kZeroTolerance);
        std::erase_if(differences, [&](const auto& d) { return drev::test::DerivedOnShowing(d, written); });
        EXPECT_TRUE(differences.empty()) << "changed without typing:\n"
                                         << drev::test::DescribeDifferences(differences);
    }
};

// A sample looked through by a user of a decimal-point and of a decimal-comma region:
// every field shows its value in the user's style and reads it back as the same number.
class SampleWalkTest : public CaseWalkTest,
                       public ::testing::WithParamInterface<std::tuple<std::string, std::string>> {};

TEST_P(SampleWalkTest, LookingThroughEveryTabFieldCaseAndUnitSavesTheProjectAsItWasOpened) {
    const auto& [name, locale] = GetParam();
    const drev::test::ScopedEnvironment user("LC_ALL", locale.c_str());
    expectLookingChangesNothing(sample(name));
}

// A project the program wrote, of a case dosed with acid to a target concentrate LSI: the
// tabs recompute its scaling when they are shown, from what the case holds.
TEST_F(CaseWalkTest, LookingThroughADosedCaseSavesItAsItWasOpened) {
    const auto project = files.path() / "dosed.drev";
    ASSERT_TRUE(start("", [&](gui::EntryFormDialog& form) {
        drev::test::MessageBoxAnswers answers;
        typeDosedCase(form);
        FileDialogAnswer saveAs(project);
        EXPECT_TRUE(save(form));
        EXPECT_TRUE(answers.texts.empty()) << answers.texts.front();
    }));
    restart();
    expectLookingChangesNothing(project);
}

// A project the program wrote after the engineer typed values that the fields show
// rounded: a scaling recovery of 75.37 %, a feed temperature of 23.46 C, a feed pH of 7.63.
TEST_F(CaseWalkTest, LookingThroughACaseOfValuesShownRoundedSavesItAsItWasOpened) {
    const auto project = sample("brackish_one_pass");
    ASSERT_TRUE(start(project.string(), [&](gui::EntryFormDialog& form) {
        drev::test::MessageBoxAnswers answers;
        showTab(form, rules::form::TabFeed);
        type(form, rules::form::feed_tab::FeedTemperature, "23.46");
        type(form, rules::form::feed_tab::FeedPH, "7.63");
        showTab(form, rules::form::TabScaling);
        type(form, rules::form::scaling_tab::ScalingRecovery, "75.37");
        leaveFor(form, rules::form::scaling_tab::ScalingTemperature);
        EXPECT_TRUE(save(form));
        EXPECT_TRUE(answers.texts.empty()) << answers.texts.front();
    }));
    const xml::Document typed = documentOf(project);
    ASSERT_EQ(typed.selectSingleNode("/dataroot/tblDREVProject/tblDREVCases/Scaling_Recovry").text(), "0.7537");
    ASSERT_EQ(typed.selectSingleNode("/dataroot/tblDREVProject/tblDREVCases/Temperature").text(), "23.46");
    restart();
    expectLookingChangesNothing(project);
}

// A project of two cases, the second a copy with another recovery, in m3/h and °F, and
// the first case softened: every case, unit set and tab shown.
TEST_F(CaseWalkTest, LookingThroughTwoCasesInOtherUnitsSavesThemAsTheyWereOpened) {
    const auto project = sample("brackish_one_pass");
    ASSERT_TRUE(start(project.string(), [&](gui::EntryFormDialog& form) {
        drev::test::MessageBoxAnswers answers(QMessageBox::Yes);   // "Carry over all water data?"
        showTab(form, rules::form::TabScaling);
        click(form, rules::form::scaling_tab::SofteningOption);   // the leakages as offered
        click(form, rules::form::entry_window::AddCaseButton);   // a second case, a copy of the first
        showTab(form, rules::form::TabConfiguration);
        type(form, rules::form::configuration_tab::Recovery, "71.5");
        leaveFor(form, rules::form::configuration_tab::FoulingFactor);
        showTab(form, rules::form::TabProjectInfo);
        choose(form, rules::form::project_info_tab::UnitSet, "Flow: m3/h, Pressure: bar");
        click(form, rules::form::project_info_tab::FahrenheitOption);
        EXPECT_TRUE(save(form));
        EXPECT_TRUE(answers.texts.size() == 1) << answers.texts.size();
    }));
    const xml::Document typed = documentOf(project);
    ASSERT_EQ(typed.selectNodes("/dataroot/tblDREVProject/tblDREVCases").size(), 2u);
    ASSERT_EQ(typed.selectSingleNode("/dataroot/tblDREVProject/Temp_Unit_Idx").text(), "2");
    restart();
    expectLookingChangesNothing(project);
}

// A case of two feed waters, the second added on the "Feed" tab with a share of 37.5 %
// and an analysis, pH and temperature of its own.
TEST_F(CaseWalkTest, LookingThroughACaseOfTwoFeedsSavesItAsItWasOpened) {
    const auto project = sample("brackish_one_pass");
    ASSERT_TRUE(start(project.string(), [&](gui::EntryFormDialog& form) {
        drev::test::MessageBoxAnswers answers(QMessageBox::Yes, "37.5");
        showTab(form, rules::form::TabFeed);
        auto* upDown = widget<QWidget>(form, rules::form::feed_tab::FeedCountArrows);
        const auto arrows = upDown->findChildren<QToolButton*>();
        ASSERT_EQ(arrows.size(), 2);
        arrows.front()->click();   // one feed more
        drev::test::settle();
        ASSERT_EQ(form.form().currentCase()->WaterFeeds()->Count(), 2);
        for (const auto& [ion, milligrams] : {std::pair{"Ca", "61.7"}, {"Mg", "13.2"}, {"Na", "96.4"},
                                              {"HCO3", "183.3"}, {"SO4", "57.1"}, {"Cl", "121.9"}})
            typeIon(form, ion, milligrams);
        type(form, rules::form::feed_tab::FeedPH, "7.87");
        type(form, rules::form::feed_tab::FeedTemperature, "21.35");
        leaveFor(form, rules::form::feed_tab::FeedPercent);
        EXPECT_TRUE(save(form));
    }));
    const xml::Document typed = documentOf(project);
    ASSERT_EQ(typed.selectNodes("/dataroot/tblDREVProject/tblDREVCases/tblDREVCaseFeed").size(), 2u);
    restart();
    expectLookingChangesNothing(project);
}

INSTANTIATE_TEST_SUITE_P(SampleProjects, SampleWalkTest,
                         ::testing::Combine(::testing::ValuesIn(sampleProjects()),
                                            ::testing::Values("en_US.UTF-8", "de_DE.UTF-8")),
                         [](const auto& info) {
                             const std::string locale = std::get<1>(info.param);
                             return std::get<0>(info.param) + "_" + locale.substr(0, locale.find('.'));
                         });

}  // namespace
}  // namespace drev::program::testing
