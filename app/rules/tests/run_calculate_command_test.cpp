// The entry form's calculate command: the readiness test, the checks of the two Calculate
// buttons, the high-flux question, and the hand-over to the main window.
#include <cmath>

#include "case_tab_test_support.h"
#include "drev/rules/form/case_controls.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/run/calculation_commands.h"
#include "drev/rules/scaling/scaling_calculation_panel.h"
#include "drev/rules/form/scaling_controls.h"
#include "drev/rules/scaling/scaling_tab.h"
#include "run_calculation_test_support.h"

namespace drev::rules::testing {
namespace {

using form::CalculationCommands;
using integration::brackishDesign;

class FormCalculation : public CalculationFormTest {
protected:
    CalculationCommands& calculation() { return form->calculation(); }

    // Loads the project on the form, shows the "Configuration" tab that holds the buttons
    // (its fields the case's: the operating temperature that both buttons ask for) and
    // remembers what the form asks of its windows.
    std::shared_ptr<cDREVProject> loaded(std::shared_ptr<cDREVProject> p) {
        load(p);
        state().userSetValue(form::ControlId{"SSTab1"}, form::TabConfiguration);
        prompts.messages.clear();
        form->CalcButtonIndex = 0;
        calculation().links.busy = [this](bool busy) {
            busyCalls.push_back(busy);
            messagesWhenBusyChanged.push_back(prompts.messages.size());
        };
        calculation().links.fitMainWindow = [this] { ++fitted; };
        editing().links.unload = [this] { ++hidden; };
        return p;
    }

    void click(const form::NamedControl& button) { state().userClicked(button); }

    // The texts of the prompts shown.
    std::vector<std::string> shown() const { return prompts.texts(); }
    bool engineRan() const {
        for (const auto& text : prompts.texts())
            if (text == kEngineFailureTold) return true;
        return false;
    }

    std::vector<bool> busyCalls;
    std::vector<std::size_t> messagesWhenBusyChanged;
    int fitted = 0, hidden = 0;
};

// ------------------------------------------------------------------ readiness

TEST_F(FormCalculation, ReadyForACompleteFirstStageAndAProjectName) {
    struct Case {
        const char* name;
        std::int16_t vessels;
        bool checkName, ready;
        bool hintAfter;   // the hint starts visible when checkName, hidden otherwise
    };
    const std::vector<Case> cases = {
        {"Plant", 4, true, true, false},     {"  UNTITLED ", 4, true, false, true},
        {"untitled", 4, true, false, true},  {"", 4, true, false, true},
        {"Untitled 2", 4, true, true, false}, {"Plant", 0, true, false, true},
        {"Plant", 4, false, true, true},     {"", 4, false, true, true},
        {"Plant", 0, false, false, false},
    };
    auto p = loaded(projectOf(brackishDesign()));
    auto stage = passOf(p)->Stages()->Item(1);
    const form::ControlId hint = form::entry_window::ProjectNameHint;
    for (const Case& c : cases) {
        p->Proj_Name(c.name);
        stage->Num_PVs(c.vessels);
        state().setVisible(hint, c.checkName);
        bool ready = !c.ready;
        calculation().IsReadyToRun(c.checkName, ready);
        EXPECT_EQ(ready, c.ready) << '"' << c.name << "\" " << c.vessels << " " << c.checkName;
        EXPECT_EQ(state().at(hint).visible, c.hintAfter) << '"' << c.name << "\" " << c.vessels << " " << c.checkName;
    }
    stage->Num_PVs(4);
    stage->PressureVessels()->PV()->Num_Elements(0);
    bool ready = true;
    calculation().IsReadyToRun(false, ready);
    EXPECT_FALSE(ready) << "vessels without elements";
}

// ------------------------------------------------------------------ the high-flux question

TEST_F(FormCalculation, HighFluxAsksAbove75GfdWhenTheFirstStageHasNoFeedPressure) {
    struct Case {
        std::int16_t unitSet;
        double flux;           // gfd for unit sets 1 and 2, lmh for 3 and 4
        double feedPressure;   // of the first stage
        bool asked;
    };
    // 75 gfd = 127.3 lmh (1.6977 lmh per gfd): 127 lmh is 74.8 gfd, 128 lmh 75.4 gfd.
    const std::vector<Case> cases = {
        {storage::usGpmPsig, 75.0, 0, false}, {storage::usGpmPsig, 75.1, 0, true},
        {storage::usGpdPsig, 80, 0, true},    {storage::usM3hBar, 127, 0, false},
        {storage::usM3hBar, 128, 0, true},    {storage::usM3dBar, 128, 0, true},
        {storage::usGpmPsig, 90, 150, false},
    };
    ScopedFailingEngine failing;   // a run shows the engine's failure at once
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.unitSet) + " " + std::to_string(c.flux);
        auto p = loaded(projectOf(brackishDesign(c.unitSet)));
        passOf(p)->Ave_Flux()->Value(c.flux);
        passOf(p)->Stages()->Item(1)->feed_stream()->Pressure()->Value(c.feedPressure);
        if (c.asked) prompts.answer(MsgResult::No);
        click(form::configuration_tab::CalculateWithRawFeed);
        if (c.asked) {
            ASSERT_EQ(prompts.messages.size(), 1U) << label;
            const MessageRequest& question = prompts.messages[0];
            EXPECT_EQ(question.text, form::kHighFluxText);
            EXPECT_EQ(question.title, "High flux warning");
            EXPECT_EQ(question.buttons, MsgButtons::YesNo);
            EXPECT_EQ(question.icon, MsgIcon::Question);
            EXPECT_EQ(question.defaultButton, 2) << "No is the default";
            EXPECT_FALSE(engineRan()) << "No stops the command: " << label;
        } else {
            EXPECT_EQ(shown(), std::vector<std::string>{kEngineFailureTold}) << "no question, the run: " << label;
        }
        EXPECT_FALSE(form->CalcDone);
    }
}

TEST_F(FormCalculation, HighFluxAnsweredYesRunsAndAsksAboutEachPassUntilNo) {
    ScopedFailingEngine failing;
    auto p = loaded(twoPassProject(brackishDesign()));
    for (int position : {1, 2}) passOf(p, position)->Ave_Flux()->Value(80);

    prompts.answer(MsgResult::Yes).answer(MsgResult::Yes);
    click(form::configuration_tab::CalculateWithRawFeed);
    EXPECT_EQ(shown(), (std::vector<std::string>{form::kHighFluxText, form::kHighFluxText, kEngineFailureTold}));

    prompts.messages.clear();
    prompts.answer(MsgResult::No);
    click(form::configuration_tab::CalculateWithRawFeed);
    EXPECT_EQ(shown(), std::vector<std::string>{form::kHighFluxText}) << "after No no other pass is asked about";
}

// ------------------------------------------------------------------ the adjusted-feed button

class AdjustedFeedButton : public FormCalculation {
protected:
    std::shared_ptr<cDREVProject> scalingCase(std::int16_t scalingType) {
        auto p = loaded(projectOf(brackishDesign()));
        auto item = p->Proj_Cases()->Item(1);
        for (const auto& feed : *item->WaterFeeds()) feed->CalBalancedConc(CalBase::IonicConc, "Na", "Cl");
        item->CalWaterMixture();
        item->ScalingType(scalingType);
        // The "Scaling" tab shown for the case: its fields are the case's, typed below.
        form->scaling().fields().LoadedFor(item);
        state().setText(rules::form::configuration_tab::OperatingTemperature, "25");
        state().setText(form::scaling_tab::ScalingRecovery, "75");
        state().setText(form::scaling_tab::MagnesiumLeakage, "");
        state().setText(form::scaling_tab::CalciumLeakage, "");
        return p;
    }
};

TEST_F(AdjustedFeedButton, OperatingTemperatureMustBeAbove0) {
    auto p = scalingCase(0);
    auto item = p->Proj_Cases()->Item(1);
    item->ScalingRecovery(0.5);
    for (const char* text : {"", "warm", "0", "-5"}) {
        prompts.messages.clear();
        form->CalcButtonIndex = 0;
        state().setText(rules::form::configuration_tab::OperatingTemperature, text);
        click(form::configuration_tab::CalculateWithAdjustedFeed);
        ASSERT_EQ(prompts.messages.size(), 1U) << text;
        EXPECT_EQ(prompts.messages[0].text, "Enter operating temperature.");
        EXPECT_EQ(prompts.messages[0].title, "Operating temperature");
        EXPECT_EQ(form->CalcButtonIndex, 1) << "the button's feed is chosen first";
        EXPECT_EQ(item->ScalingRecovery(), 0.5) << "nothing further";
    }
}

// One rule for "the operating temperature is entered" whichever way the case is calculated:
// ion by ion (the adjusted feed's button) and as a total (the raw feed's button), and from
// Calculation > Run. A case temperature that the "Configuration" tab shows as 0.0 (1E-300 °C
// from a file) was refused ion by ion ("Enter operating temperature.") and calculated as a
// total. Over temperatures drawn at the edges of what the field shows as 0.0 and of a
// single, in °C and °F, each command of each entry mode refuses it alike or calculates it
// alike.
TEST_F(AdjustedFeedButton, TheOperatingTemperatureIsEnteredByOneRuleInBothEntryModes) {
    ScopedFailingEngine failing;   // a run shows the engine's failure: the command ran
    const double temperatures[] = {1e-300, 1e-46, 1e-40, 0.0, -0.0, 0.04, 0.049, 0.05, 0.1, 25.0, 32.0, 32.04, 77.0};
    for (const std::int16_t unit : {storage::tuCelsius, storage::tuFahrenheit}) {
        for (const double temperature : temperatures) {
            std::vector<std::string> outcomes;   // per entry mode and command
            for (const bool ions : {true, false}) {
                for (const bool menu : {false, true}) {
                    const std::string label = std::to_string(temperature) + (unit == storage::tuFahrenheit ? " °F" : " °C") +
                                              (ions ? ", ion by ion" : ", as a total") + (menu ? ", menu" : ", button");
                    SCOPED_TRACE(label);
                    auto p = projectOf(brackishDesign());
                    p->Temperature_Unit(unit);
                    auto item = p->Proj_Cases()->Item(1);
                    item->EnterIons(ions);
                    for (const auto& water : {item->WaterFed(), item->Fed_Adjusted()})
                        water->Temperature()->Value(temperature);
                    for (const auto& feed : *item->WaterFeeds()) feed->Temperature()->Value(temperature);
                    loaded(p);
                    // The button the tab shows: the adjusted feed's ion by ion, the raw feed's
                    // as a total.
                    const auto& adjusted = state().at(form::configuration_tab::CalculateWithAdjustedFeed);
                    const form::NamedControl& button = adjusted.visible ? form::configuration_tab::CalculateWithAdjustedFeed
                                                                        : form::configuration_tab::CalculateWithRawFeed;
                    form->CalcButtonIndex = ions ? 1 : 0;
                    if (menu) state().userClicked(form::ControlId{"mnuCalRun", -1});
                    else click(button);
                    // Asked for, refused (below freezing in °F), or calculated.
                    const std::vector<std::string> told = shown();
                    ASSERT_FALSE(told.empty());
                    const bool refused = told.front().rfind(kCalculationRefused, 0) == 0;
                    outcomes.push_back(engineRan() ? "calculated" : refused ? "refused" : told.front());
                    // In °C far from 0 each command calculates; at 1E-300 each asks.
                    if (unit == storage::tuCelsius && temperature == 25.0) EXPECT_EQ(outcomes.back(), "calculated");
                    if (unit == storage::tuCelsius && temperature == 1e-300)
                        EXPECT_EQ(outcomes.back(), form::kEnterTemperatureText);
                }
            }
            for (const std::string& outcome : outcomes)
                EXPECT_EQ(outcome, outcomes.front()) << temperature << ": the commands and entry modes differ";
        }
    }
}

TEST_F(AdjustedFeedButton, ContradictingDosingPhOffersTheRawFeed) {
    ScopedFailingEngine failing;
    auto p = scalingCase(1);
    auto item = p->Proj_Cases()->Item(1);
    item->Dosing_Chem()->RName("H2SO4");
    item->WaterFed()->pH(7.6);
    item->Fed_Adjusted()->pH(8.2);   // an acid cannot raise the pH
    const std::string problem =
        std::string("pH value in adjusted feed cannot be higher than original feed on ascaling with H2SO4.") +
        "\r\n\r\n" + form::kScalingProblemAdvice;

    prompts.answer(MsgResult::Cancel);
    click(form::configuration_tab::CalculateWithAdjustedFeed);
    ASSERT_EQ(prompts.messages.size(), 1U);
    EXPECT_EQ(prompts.messages[0].text, problem);
    EXPECT_EQ(prompts.messages[0].title, "Scaling Problem");
    EXPECT_EQ(prompts.messages[0].buttons, MsgButtons::OKCancel);
    EXPECT_EQ(form->CalcButtonIndex, 1);
    EXPECT_EQ(item->ScalingRecovery(), 0.75);

    prompts.messages.clear();
    prompts.answer(MsgResult::OK);
    item->AcidAdded()->Value(5);
    click(form::configuration_tab::CalculateWithAdjustedFeed);
    EXPECT_EQ(shown(), (std::vector<std::string>{problem, kEngineFailureTold}));
    EXPECT_EQ(form->CalcButtonIndex, 2) << "the raw feed";
    EXPECT_EQ(item->AcidAdded()->Value(), 0) << "the raw feed's run carries no dose";
}

TEST_F(AdjustedFeedButton, SofteningTakesDefaultLeakagesForEmptyFields) {
    struct Case {
        const char* calcium;
        const char* magnesium;
        double calciumAfter, magnesiumAfter;   // mg/L in the softened feed
    };
    ScopedFailingEngine failing;
    for (const Case& c : {Case{"", "", 0.1, 0.0}, Case{"2", "1", 2.0, 1.0}}) {
        auto p = scalingCase(2);
        auto item = p->Proj_Cases()->Item(1);
        state().setText(form::scaling_tab::CalciumLeakage, c.calcium);
        state().setText(form::scaling_tab::MagnesiumLeakage, c.magnesium);
        click(form::configuration_tab::CalculateWithAdjustedFeed);
        EXPECT_TRUE(item->ScalingAcidWater());
        auto softened = item->Fed_Adjusted();
        const auto mgL = [&](const char* ion) {
            return softened->Impurities()->Item(softened->fdSoluteIndex(ion))->Concentration()->Value();
        };
        EXPECT_NEAR(mgL("Ca"), c.calciumAfter, 1e-9) << c.calcium;
        EXPECT_NEAR(mgL("Mg"), c.magnesiumAfter, 1e-9) << c.magnesium;
        EXPECT_TRUE(engineRan());
    }
}

// A scaling recovery that leaves no concentrate is refused by the input check before the
// scaling calculation (which answered "Recovery value beyond 100%.") and the flux question.
TEST_F(AdjustedFeedButton, AnImpossibleScalingRecoveryStopsBeforeTheScalingCalculation) {
    ScopedFailingEngine failing;
    auto p = scalingCase(0);
    passOf(p)->Ave_Flux()->Value(90);
    const double recoveryBefore = p->Proj_Cases()->Item(1)->ScalingRecovery();
    state().setText(form::scaling_tab::ScalingRecovery, "100");   // a concentration factor without end
    click(form::configuration_tab::CalculateWithAdjustedFeed);
    ASSERT_EQ(prompts.messages.size(), 1U);
    EXPECT_EQ(prompts.messages[0].text, "The case cannot be calculated:\r\nCase 1: the scaling recovery 100 % lies "
                                        "outside its range; it must be at least 0 % and below 100 %.");
    EXPECT_EQ(prompts.messages[0].title, "");   // the program's title, as every refusal of the run
    EXPECT_EQ(p->Proj_Cases()->Item(1)->ScalingRecovery(), recoveryBefore);
    EXPECT_FALSE(engineRan());

    // A text the scaling tab does not take as a number is none here either ("1,5" is no
    // number with digit groups of three; it was read as 15 %).
    for (const char* text : {"most", "1,5"}) {
        prompts.messages.clear();
        state().setText(form::scaling_tab::ScalingRecovery, text);
        click(form::configuration_tab::CalculateWithAdjustedFeed);
        EXPECT_EQ(shown(), std::vector<std::string>{"Enter recovery for scaling calculation."}) << text;
    }
}

// Calculation > Run with the adjusted feed calculates the current case's own adjusted feed
// first whenever the form has not calculated it from what the case holds now: opened from a
// file it holds only its pH and temperature (the engine was given a feed without its
// ions), and after an edit of the feed it holds the water of before. Once calculated and
// unchanged, the run takes it as it stands.
TEST_F(AdjustedFeedButton, TheMenuRunCalculatesTheCasesAdjustedFeedUnlessItIsCurrent) {
    ScopedFailingEngine failing;
    auto p = scalingCase(0);
    p->Proj_Name("Plant");
    auto item = p->Proj_Cases()->Item(1);
    const form::ScalingCalculationPanel& scaling = form->scaling().calculation();
    auto calcium = [](model::cWater& water) {
        return water.Impurities()->Item(water.fdSoluteIndex("Ca"))->Concentration()->Value();
    };
    auto run = [&] {
        prompts.messages.clear();
        form->CalcButtonIndex = 1;   // the adjusted feed, as the "Configuration" tab offers it
        state().userClicked(form::ControlId{"mnuCalRun", -1});
        EXPECT_TRUE(engineRan()) << (shown().empty() ? "" : shown().front());
    };
    EXPECT_FALSE(scaling.AdjustedFeedCalculated(item)) << "a case just opened";
    run();
    EXPECT_NEAR(calcium(*item->System()->feed_stream()), calcium(*item->WaterFed()), 1e-9);
    EXPECT_GT(calcium(*item->System()->feed_stream()), 0);
    EXPECT_TRUE(scaling.AdjustedFeedCalculated(item));

    // The feed edited: the adjusted feed is stale, and the run calculates it again.
    auto ca = item->WaterFeeds()->Item(1)->Impurities()->Item(item->WaterFeeds()->Item(1)->fdSoluteIndex("Ca"));
    ca->Concentration()->Value(ca->Concentration()->Value() + 20);
    EXPECT_FALSE(scaling.AdjustedFeedCalculated(item));
    const double edited = ca->Concentration()->Value();
    run();
    EXPECT_NEAR(calcium(*item->System()->feed_stream()), edited, 1e-9);
    EXPECT_TRUE(scaling.AdjustedFeedCalculated(item));

    // Unchanged since: the run takes the adjusted feed as it stands (a dose that the
    // "Scaling" tab reached another way stays).
    item->Fed_Adjusted()->Impurities()->Item(item->Fed_Adjusted()->fdSoluteIndex("Ca"))->Concentration()->Value(33);
    run();
    EXPECT_NEAR(calcium(*item->System()->feed_stream()), 33, 1e-9);
}

// The menu run checks the input before it calculates the adjusted feed: a calcium of
// -1000 mg/L gave "Negative number to a fractional power (cube root of the salinity)"
// under "Error on Scaling Calculation".
TEST_F(AdjustedFeedButton, TheMenuRunChecksTheInputBeforeTheAdjustedFeed) {
    ScopedFailingEngine failing;
    auto p = scalingCase(0);
    p->Proj_Name("Plant");
    auto feed = p->Proj_Cases()->Item(1)->WaterFeeds()->Item(1);
    feed->Impurities()->Item(feed->fdSoluteIndex("Ca"))->Concentration()->Value(-1000);
    form->CalcButtonIndex = 1;
    state().userClicked(form::ControlId{"mnuCalRun", -1});
    ASSERT_EQ(prompts.messages.size(), 1U);
    EXPECT_EQ(prompts.messages[0].text,
              "The case cannot be calculated:\r\nCase 1, feed water 1: the concentration of Ca -1000 mg/L lies outside "
              "its range; it must be at least 0 mg/L and at most 1000000 mg/L.");
    EXPECT_EQ(prompts.messages[0].title, "");
    EXPECT_FALSE(form->scaling().calculation().AdjustedFeedCalculated(p->Proj_Cases()->Item(1)));
}

// ------------------------------------------------------------------ the run

TEST_F(FormCalculation, SuccessfulRunHidesTheFormWithItsResults) {
    auto p = loaded(projectOf(brackishDesign()));
    p->Proj_Name("Plant");
    auto item = p->Proj_Cases()->Item(1);
    item->ScalingType(1);
    item->AcidAdded()->Value(5);
    rules::state().ProjChanged = false;
    state().userClicked(form::ControlId{"mnuCalRun", -1});   // before any button: the raw feed

    EXPECT_TRUE(form->CalcDone);
    EXPECT_TRUE(rules::state().ProjChanged);
    EXPECT_EQ(busyCalls, (std::vector<bool>{true, false}));
    EXPECT_EQ(fitted, 1);
    EXPECT_EQ(hidden, 1);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(item->AcidAdded()->Value(), 0);
    EXPECT_EQ(item->ResultFileName(), (projects() / "Plant01").string());
    EXPECT_TRUE(fs::exists(projects() / "Plant01.html"));
    EXPECT_TRUE(fs::exists(projects() / "Plant01Overview.html"));
}

TEST_F(FormCalculation, FailedRunLeavesTheFormShown) {
    ScopedFailingEngine failing;
    loaded(projectOf(brackishDesign()));
    rules::state().ProjChanged = false;
    calculation().mnuCalRun_Click();
    EXPECT_FALSE(form->CalcDone);
    EXPECT_FALSE(rules::state().ProjChanged);
    EXPECT_EQ(busyCalls, (std::vector<bool>{true, false}));
    EXPECT_EQ(messagesWhenBusyChanged, (std::vector<std::size_t>{0, 0})) << "the form is ready before the error shows";
    EXPECT_EQ(fitted, 0);
    EXPECT_EQ(hidden, 0);
    EXPECT_EQ(shown(), std::vector<std::string>{kEngineFailureTold});
}

}  // namespace
}  // namespace drev::rules::testing

namespace drev::rules::testing {
namespace {
TEST_F(FormCalculation, ZZExploreBlend) {
    auto p = openProject((fs::path(DREV_SOURCE_DIR) / "data/samples/two_pass_blending.drev").string());
    ASSERT_TRUE(p);
    loaded(p);
    state().userSelected(form::configuration_tab::PassList, 1);
    state().userFocuses(form::configuration_tab::BlendFlow);
    state().userTyped(form::configuration_tab::BlendFlow, "10.2");
    state().userLeaves(form::configuration_tab::BlendFlow);
    for (auto& m : prompts.texts()) std::cerr << "after blend: " << m << "\n";
    prompts.messages.clear();
    state().userSetValue(form::ControlId{"SSTab1"}, form::TabScaling);
    state().userFocuses(form::scaling_tab::ScalingRecovery);
    state().userTyped(form::scaling_tab::ScalingRecovery, "99.5");
    state().userLeaves(form::scaling_tab::ScalingRecovery);
    for (auto& m : prompts.texts()) std::cerr << "after recovery: " << m << "\n";
    prompts.messages.clear();
    state().userClicked(form::scaling_tab::ScaleCalculationButton);
    for (auto& m : prompts.texts()) std::cerr << "after GO: " << m << "\n";
    std::cerr << "feedok " << form->ScalingFeedOK << "\n";
    prompts.messages.clear();
    state().userSetValue(form::ControlId{"SSTab1"}, form::TabConfiguration);
    for (auto& m : prompts.texts()) std::cerr << "after config: " << m << "\n";
    prompts.messages.clear();
    const auto& adjusted = state().at(form::configuration_tab::CalculateWithAdjustedFeed);
    click(adjusted.visible ? form::configuration_tab::CalculateWithAdjustedFeed : form::configuration_tab::CalculateWithRawFeed);
    for (auto& m : prompts.texts()) std::cerr << "after calc: " << m << "\n";
    std::cerr << "blend " << p->Proj_Cases()->Item(1)->System()->BlendPermeateFlow()->Value() << " rec " << p->Proj_Cases()->Item(1)->ScalingRecovery() << "\n";
}
}  // namespace
}  // namespace drev::rules::testing
