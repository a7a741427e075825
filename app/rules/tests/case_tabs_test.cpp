// Switching the entry form's tabs: the calculate commands each tab offers and the checks
// of the "Scaling" tab.
#include <gmock/gmock.h>

#include "case_tab_test_support.h"
#include "drev/rules/form/case_controls.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/form/feed_controls.h"
#include "drev/rules/form/scaling_controls.h"

namespace drev::rules::testing {
namespace {

using form::ControlId;

// Loads a project into the entry form, changes tabs as a user would and checks what the form then
// offers: the tab shown, the run command, the calculate buttons, the focus and the prompts. The
// tests change the model before load() where loading should take the value in, and after it where
// loading would replace the value. The tab handler then works from the case, the project name, the
// element count and the form's ScalingFeedOK, and leaves its choice in CalcButtonIndex, 1 for the
// adjusted feed and 2 for the raw feed. Loops over several rows build a new form for each, so that
// no mode carries over.
class FormTabsTest : public EntryFormTest {
protected:
    // Goes through userSetValue so that the tab handler runs; writing the value directly, as
    // showTabQuietly does, changes the tab shown and nothing else.
    void choose(int tab) { state().userSetValue(ControlId{"SSTab1", -1}, tab); }
    bool runEnabled() { return state().at("mnuCalRun").enabled; }
    bool visible(const char* name, int index = -1) { return state().at(name, index).visible; }
    bool visible(const form::ControlId& id) { return state().at(id).visible; }
    // Solute positions count from 1, so a lower result means the water has no such solute. The
    // fatal assertion leaves only this helper: the calling test is marked as failed but runs on.
    static void setSolute(model::cWater& water, const char* name, double mgL) {
        const auto position = water.fdSoluteIndex(name);
        ASSERT_GE(position, 1) << name;
        water.Impurities()->Item(position)->Concentration()->Value(mgL);
    }
};

struct Refusal {
    const char* what;
    bool scalingFeedOK;
    bool enterIons;
    bool withoutFeeds;
    bool withoutCarbonate;
    const char* message;
};

TEST_F(FormTabsTest, ScalingTabRefusesAnIncompleteFeedAndShowsTheFeedTab) {
    // The first two rows each fail one half of the same condition, ions not entered or
    // ScalingFeedOK false, and so share a message. The last two have both flags true, which lets
    // them get past that condition to the later checks for a feed water and for bicarbonate.
    const Refusal refusals[] = {
        {"TDS only", true, false, false, false, "A complete feed water analysis is required for scaling calculation."},
        {"no carbonate ions", false, true, false, false,
         "A complete feed water analysis is required for scaling calculation."},
        {"no feed water", true, true, true, false,
         "No water ion is entered. Scaling calculation can not be completed."},
        {"no bicarbonate", true, true, false, true, "No Bicarbonate.  Scaling calculation can not be completed."},
    };
    for (const Refusal& r : refusals) {
        form = std::make_unique<frmEntry>();
        // The fixture is set up once for the whole loop, so without this the count of one message
        // below would include those of earlier rows.
        prompts.messages.clear();
        auto project = defaultProject(1);
        auto item = project->Proj_Cases()->Item(1);
        item->EnterIons(r.enterIons);
        load(project);
        // After loading, which gives a case without feed waters a first one.
        if (r.withoutFeeds) item->WaterFeeds()->Remove(1);
        // After loading, which gives zero carbonate its trace floor.
        if (r.withoutCarbonate)
            for (const auto& feed : *item->WaterFeeds())
                for (const char* solute : {"HCO3", "CO3", "H2CO3"}) setSolute(*feed, solute, 0);
        // Set after loading, so that the tab handler sees the row's value whatever loading left in
        // the flag.
        form->ScalingFeedOK = r.scalingFeedOK;
        choose(form::TabScaling);

        EXPECT_EQ(tab(), form::TabFeed) << r.what;
        // Mode 2 shows that the feed tab's own handling ran after the refusal, not merely that the
        // tab number was put back.
        EXPECT_EQ(form->CalcButtonIndex, 2) << r.what << ": the feed tab's mode";
        EXPECT_FALSE(form->ScalingShown) << r.what;
        ASSERT_EQ(prompts.messages.size(), 1u) << r.what;
        EXPECT_EQ(prompts.messages[0].text, r.message) << r.what;
        EXPECT_EQ(prompts.messages[0].buttons, MsgButtons::OK);
        EXPECT_EQ(prompts.messages[0].title, storage::state().AppTitle);
    }
}

TEST_F(FormTabsTest, ScalingTabWithACompleteFeedCalculatesAndOffersTheRun) {
    auto project = defaultProject(1);
    auto item = project->Proj_Cases()->Item(1);
    item->EnterIons(true);
    // A brackish analysis (mg/L) in place of the default feed, which holds no ions.
    auto feed = item->WaterFeeds()->Item(1);
    for (auto [solute, mgL] : {std::pair{"Na", 390.0}, std::pair{"Ca", 60.0}, std::pair{"Mg", 20.0},
                               std::pair{"Cl", 600.0}, std::pair{"SO4", 100.0}, std::pair{"HCO3", 150.0}})
        setSolute(*feed, solute, mgL);
    // The total agrees with the six solutes written above: 390 + 60 + 20 + 600 + 100 + 150 = 1320
    // mg/L.
    feed->TDS()->Value(390.0 + 60 + 20 + 600 + 100 + 150);
    load(project);
    // ScalingFeedOK is not set by this test, so the value the form has after loading must be
    // enough to open the tab.
    choose(form::TabScaling);
    EXPECT_EQ(tab(), form::TabScaling);
    EXPECT_THAT(prompts.texts(), ::testing::IsEmpty());
    EXPECT_TRUE(form->ScalingShown);
    EXPECT_EQ(form->CalcButtonIndex, 1);
    EXPECT_TRUE(runEnabled());
    EXPECT_EQ(state().focus(), (form::scaling_tab::ScalingRecovery));
    EXPECT_FALSE(visible(form::entry_window::UpdateCaseButton));

    // Back on the configuration tab the adjusted-feed mode stays, since scaling was shown.
    choose(form::TabConfiguration);
    EXPECT_EQ(form->CalcButtonIndex, 1);
    EXPECT_TRUE(visible(form::configuration_tab::CalculateWithAdjustedFeed));
    EXPECT_FALSE(visible(form::configuration_tab::CalculateWithRawFeed));
}

TEST_F(FormTabsTest, ConfigurationTabOffersTheButtonOfTheFeedAndTheTemperatureRow) {
    using form::configuration_tab::CalculateWithAdjustedFeed, form::configuration_tab::CalculateWithRawFeed;
    struct Case {
        bool enterIons;
        form::NamedControl button, otherButton;
        bool temperatureRow;
    };
    for (const Case& c : {Case{true, CalculateWithAdjustedFeed, CalculateWithRawFeed, true},
                          Case{false, CalculateWithRawFeed, CalculateWithAdjustedFeed, false}}) {
        form = std::make_unique<frmEntry>();
        auto project = defaultProject(1);
        auto item = project->Proj_Cases()->Item(1);
        item->EnterIons(c.enterIons);
        // Plays the part of an adjusted temperature not yet set: by the time the tab is shown, the
        // blend's 23.44 has to have taken its place in the case as well as in the field.
        item->Fed_Adjusted()->Temperature()->Value(-50);
        // Loading blends the feeds into WaterFed: the blend's temperature is the feed's.
        for (const auto& feed : *item->WaterFeeds()) feed->Temperature()->Value(23.44);
        load(project);
        form->ScalingFeedOK = true;
        choose(form::TabConfiguration);
        EXPECT_TRUE(runEnabled()) << c.enterIons;
        EXPECT_TRUE(visible(c.button)) << c.enterIons;
        EXPECT_TRUE(state().at(c.button).enabled) << c.enterIons;
        EXPECT_FALSE(visible(c.otherButton)) << c.enterIons;
        EXPECT_EQ(form->CalcButtonIndex, c.button == CalculateWithAdjustedFeed ? 1 : 2) << c.enterIons;
        EXPECT_EQ(visible(rules::form::configuration_tab::OperatingTemperature), c.temperatureRow);
        EXPECT_EQ(visible(rules::form::configuration_tab::OperatingTemperatureCaption), c.temperatureRow);
        EXPECT_EQ(visible(form::configuration_tab::OperatingTemperatureUnit), c.temperatureRow);
        if (c.temperatureRow) {
            // The field rounds to one decimal while the model keeps the full 23.44, hence the two
            // different expectations.
            EXPECT_EQ(text(rules::form::configuration_tab::OperatingTemperature), "23.4") << "no adjusted temperature yet: the blend's";
            EXPECT_DOUBLE_EQ(item->Fed_Adjusted()->Temperature()->Value(), 23.44);
        }
    }
}

TEST_F(FormTabsTest, ConfigurationTabShowsTheAdjustedTemperatureWhenThereIsOne) {
    auto project = defaultProject(1);
    project->Proj_Cases()->Item(1)->Fed_Adjusted()->Temperature()->Value(18.25);
    load(project);
    form->ScalingFeedOK = true;
    choose(form::TabConfiguration);
    // 18.25 lies exactly halfway and is held exactly in binary, so this also fixes the rounding:
    // halves go up to 18.3, not to the even digit 18.2.
    EXPECT_EQ(text(rules::form::configuration_tab::OperatingTemperature), "18.3");
}

TEST_F(FormTabsTest, IncompleteSystemOrUntitledProjectOffersNoRun) {
    struct Case {
        const char* name;
        int elements;
    };
    // The first row has a usable name but no elements; the others have elements but no real name.
    // Blanks around the name and its letter case do not matter, and an empty name counts as
    // untitled.
    for (const Case& c : {Case{"Plant A", 0}, Case{"untitled", 4}, Case{" UNTITLED ", 4}, Case{"", 4}}) {
        form = std::make_unique<frmEntry>();
        auto project = defaultProject(1, c.name);
        project->Proj_Cases()->Item(1)->System()->Passes()->Item(1)->Stages()->Item(1)->PressureVessels()->PV()->Num_Elements(
            static_cast<std::int16_t>(c.elements));
        load(project);
        form->ScalingFeedOK = true;
        choose(form::TabConfiguration);
        EXPECT_FALSE(runEnabled()) << c.name;
        for (const form::NamedControl& button : form::configuration_tab::CalculateButtons)
            EXPECT_FALSE(visible(button)) << c.name << " " << button.objectName;
        choose(form::TabFeed);
        EXPECT_FALSE(runEnabled()) << c.name;
    }
}

TEST_F(FormTabsTest, ProjectTabAlwaysTakesTheRunAway) {
    load(defaultProject(1));
    choose(form::TabFeed);
    // The run must be on offer first, otherwise finding it disabled on the project tab would prove
    // nothing.
    ASSERT_TRUE(runEnabled());
    choose(form::TabProjectInfo);
    EXPECT_FALSE(runEnabled());
    EXPECT_EQ(state().focus(), (form::project_info_tab::ProjectInformation));
}

TEST_F(FormTabsTest, FeedTabUsesTheRawFeedAndShowsTheSeparatorForSeveralFeeds) {
    auto project = defaultProject(1);
    auto item = project->Proj_Cases()->Item(1);
    load(project);
    // Starts from the other mode, so that the 2 expected below can only come from choosing the
    // feed tab.
    form->CalcButtonIndex = 1;
    choose(form::TabFeed);
    EXPECT_EQ(form->CalcButtonIndex, 2);
    EXPECT_FALSE(visible("mnuOptSep2"));
    EXPECT_EQ(state().focus(), (rules::form::feed_tab::WaterType));

    auto second = std::make_shared<model::cWater>();
    item->WaterFeeds()->Add(second);
    state().setVisible(rules::form::feed_tab::WaterType, false);
    // The feed tab is already shown, yet choosing it again must run the handler: it finds the
    // second feed without a reload and, with the water type not visible, moves the focus to the
    // solutes box.
    choose(form::TabFeed);
    EXPECT_TRUE(visible("mnuOptSep2"));
    EXPECT_EQ(state().focus(), (ControlId(rules::form::feed_tab::EnterSolutesBox)));
    choose(form::TabProjectInfo);
    EXPECT_FALSE(visible("mnuOptSep2")) << "every change of tab hides it first";
}

}  // namespace
}  // namespace drev::rules::testing
