// The scaling calculation commands of the "Scaling" tab: the gate, the missing entries,
// dosing to a target pH or concentrate index, the LSI-or-S&DSI rule, errors of the
// calculation and the project's temperature unit.
#include <functional>
#include <string>
#include <vector>

#include "drev/test/error_texts.h"
#include "drev/rules/scaling/scaling_support.h"
#include "scaling_tab_test_support.h"

namespace drev::rules::form::testing {
namespace {

using ScalingCalculationTest = ScalingTabTest;

TEST_F(ScalingCalculationTest, NoChemicalsTakesRecoveryAndTemperatureFromTheFields) {
    fill("80", "30");
    tab().cmdCalScale_Click(scaling_tab::ScaleCalculationButton.index);
    ASSERT_TRUE(prompts.messages.empty()) << prompts.messages.front().text;
    EXPECT_DOUBLE_EQ(item->ScalingRecovery(), 0.8);
    EXPECT_FALSE(item->ScalingAcidWater());
    EXPECT_TRUE(selected(scaling_tab::OriginalFeedOption));
    EXPECT_FALSE(selected(scaling_tab::AdjustedFeedOption));
    // The adjusted feed is the raw feed at the scaling temperature; the concentrate at a
    // concentration factor of 1 / (1 − 0.8) = 5 has the pH 7.6 + log10 5.
    EXPECT_DOUBLE_EQ(item->Fed_Adjusted()->Temperature()->Value(), 30);
    EXPECT_NEAR(item->Fed_Rejected()->pH(), 7.6 + std::log10(5.0), 1e-9);
    EXPECT_EQ(cell(1, 4), "8.3");
}

TEST_F(ScalingCalculationTest, DoesNothingWithoutACarbonateFeedEnteredIonByIon) {
    fill("75", "25");
    item->EnterIons(false);
    for (const NamedControl& button : scaling_tab::CalculationButtons) tab().cmdCalScale_Click(button.index);
    item->EnterIons(true);
    form->ScalingFeedOK = false;
    for (const NamedControl& button : scaling_tab::CalculationButtons) tab().cmdCalScale_Click(button.index);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_FALSE(calculated(*item));
}

TEST_F(ScalingCalculationTest, AMissingRecoveryIsReportedBeforeAMissingTemperature) {
    fill("", "");
    tab().cmdCalScale_Click(scaling_tab::ScaleCalculationButton.index);
    ASSERT_EQ(prompts.texts(), (std::vector<std::string>{"Enter recovery for scaling calculation."}));
    EXPECT_EQ(prompts.messages[0].title, "");   // the program's title
    EXPECT_EQ(state().focus(), (scaling_tab::ScalingRecovery));

    fill("75", "warm");
    tab().cmdCalScale_Click(scaling_tab::ScaleCalculationButton.index);
    EXPECT_EQ(prompts.texts().back(), "Enter temperature for scaling calculation.");
    EXPECT_EQ(field(scaling_tab::ScalingTemperature), "");
    EXPECT_EQ(state().focus(), (scaling_tab::ScalingTemperature));
    EXPECT_FALSE(calculated(*item));
}

// Every command of the tab checks what the calculation reads as the calculate command
// does, before the calculation: a value no water can have is named with its place and
// range (it gave "Negative number to a fractional power", "Overflow" or "Recovery value
// beyond 100%."), nothing is calculated, and the gate closes as after a failed
// calculation, so that showing the tab hands over to the "Feed" tab.
TEST_F(ScalingCalculationTest, AValueNoWaterCanHaveIsRefusedBeforeEveryCommandCalculates) {
    const std::string heading = "The scaling calculation cannot be made:\r\n";
    struct Case {
        const char* name;
        const char* recovery;
        const char* temperature;
        std::function<void(model::cDREVProjItem&)> change;
        std::string line;
    };
    auto feed = [](model::cDREVProjItem& i) { return i.WaterFeeds()->Item(1); };
    const Case cases[] = {
        {"recovery of 100 %", "100", "25", [](model::cDREVProjItem&) {},
         "Case 1: the scaling recovery 100 % lies outside its range; it must be at least 0 % and below 100 %."},
        {"negative calcium", "75", "25",
         [&](model::cDREVProjItem& i) {
             feed(i)->Impurities()->Item(feed(i)->fdSoluteIndex("Ca"))->Concentration()->Value(-1000);
         },
         "Case 1, feed water 1: the concentration of Ca -1000 mg/L lies outside its range; it must be at least 0 "
         "mg/L and at most 1000000 mg/L."},
        {"feed pH of 1e300", "75", "25", [&](model::cDREVProjItem& i) { feed(i)->pH(1e300); },
         "Case 1, feed water 1: the pH 1E+300 lies outside its range; it must be above 0 and below 14."},
        {"temperature of 1e300", "75", "1E300", [](model::cDREVProjItem&) {},
         "Case 1: the scaling temperature 1E+300 °C lies outside its range; it must be at least 0 °C and below 100 "
         "°C."},
    };
    const NamedControl* commands[] = {&scaling_tab::ScaleCalculationButton, &scaling_tab::DoseToPHButton,
                                      &scaling_tab::SofteningOption};
    for (const Case& c : cases)
        for (const NamedControl* command : commands) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::string(command->objectName));
            open(drev::test::brackishFeed());
            prompts.messages.clear();
            fill(c.recovery, c.temperature);
            c.change(*item);
            if (*command == scaling_tab::SofteningOption) {
                state().userSetValue(scaling_tab::SofteningOption, 1);
            } else {
                if (*command == scaling_tab::DoseToPHButton) state().setText(scaling_tab::AdjustedPH, "7");
                tab().cmdCalScale_Click(command->index);
            }
            ASSERT_EQ(prompts.texts(), (std::vector<std::string>{heading + c.line}));
            EXPECT_EQ(prompts.messages[0].title, "");   // the program's title
            EXPECT_FALSE(calculated(*item));
            EXPECT_FALSE(form->ScalingFeedOK);
            // Nothing more until the feed tab opens the gate again.
            tab().cmdCalScale_Click(scaling_tab::ScaleCalculationButton.index);
            EXPECT_EQ(prompts.messages.size(), 1U);
        }
}

// A feed that the fields and the open take (below a litre of dissolved solids) whose
// concentrate at the scaling recovery would hold a litre or more: the ionic strength of
// such a water has no water to count its molalities in. It said "Division by zero
// (molality of a solute)", or gave a negative ionic strength, and the results grid let the
// error leave the tab; now the calculation says it in words and the grid shows what it can.
// After a calculation of the tab failed, showing the tab again tells the failure it met
// while the case holds what it failed on (it said "A complete feed water analysis is
// required for scaling calculation." of an analysis that is complete); once the feed
// waters change, the gate is the analysis again. Over failures of each kind: a value no
// water can have, a concentrate water cannot hold, a concentrate of a litre of solutes.
TEST_F(ScalingCalculationTest, ShowingTheTabAfterAFailedCalculationTellsTheFailureItMet) {
    struct Case {
        const char* name;
        const char* recovery;
        std::function<void(model::cDREVProjItem&)> change;
    };
    auto setIon = [](model::cDREVProjItem& i, const char* ion, double mgL) {
        auto feed = i.WaterFeeds()->Item(1);
        feed->Impurities()->Item(feed->fdSoluteIndex(ion))->Concentration()->Value(mgL);
        i.CalWaterMixture();
    };
    const Case cases[] = {
        {"negative calcium", "75", [&](model::cDREVProjItem& i) { setIon(i, "Ca", -1000); }},
        {"a concentrate beyond water", "99.99", [](model::cDREVProjItem&) {}},
        {"a concentrate of a litre", "50", [&](model::cDREVProjItem& i) {
             setIon(i, "Na", 196700);
             setIon(i, "Cl", 303300);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(drev::test::brackishFeed());
        state().userSetValue(ControlId{"SSTab1", -1}, TabScaling);
        prompts.messages.clear();
        c.change(*item);
        fill(c.recovery, "25");
        tab().cmdCalScale_Click(scaling_tab::ScaleCalculationButton.index);
        ASSERT_EQ(prompts.messages.size(), 1U);
        const std::string failure = prompts.messages[0].text;
        ASSERT_FALSE(form->ScalingFeedOK);
        for (const int shown : {TabFeed, TabScaling, TabConfiguration, TabScaling}) {
            prompts.messages.clear();
            state().userSetValue(ControlId{"SSTab1", -1}, shown);
            if (shown != TabScaling) continue;
            ASSERT_EQ(prompts.texts(), std::vector<std::string>{failure});
            EXPECT_EQ(state().at(ControlId{"SSTab1", -1}).value, TabFeed);
        }
        // The feed changed: not the failure of another water.
        auto feed = item->WaterFeeds()->Item(1);
        setIon(*item, "Mg", feed->Impurities()->Item(feed->fdSoluteIndex("Mg"))->Concentration()->Value() + 1);
        prompts.messages.clear();
        state().userSetValue(ControlId{"SSTab1", -1}, TabScaling);
        EXPECT_EQ(prompts.texts(),
                  std::vector<std::string>{"A complete feed water analysis is required for scaling calculation."});
    }
}

TEST_F(ScalingCalculationTest, AConcentrateOfALitreOfSolutesIsToldInWords) {
    for (const char* recovery : {"75", "50", "99"}) {
        SCOPED_TRACE(recovery);
        open(drev::test::brackishFeed());
        prompts.messages.clear();
        auto feed = item->WaterFeeds()->Item(1);
        feed->Impurities()->Item(feed->fdSoluteIndex("Na"))->Concentration()->Value(196700);
        feed->Impurities()->Item(feed->fdSoluteIndex("Cl"))->Concentration()->Value(303300);
        item->CalWaterMixture();
        fill(recovery, "25");
        tab().cmdCalScale_Click(scaling_tab::ScaleCalculationButton.index);
        ASSERT_EQ(prompts.messages.size(), 1U);
        const std::string& told = prompts.messages[0].text;
        EXPECT_EQ(told.rfind("Error on scaling calculation (Error #:", 0), 0U) << told;
        EXPECT_NE(told.find("mg/l of dissolved solids leaves no water to hold them: a litre of water holds less than "
                            "1000000 mg/l of them."),
                  std::string::npos)
            << told;
        EXPECT_EQ(drev::test::NotInUserWords(told, "DREV"), "") << told;
        // The results shown: the concentrate's ionic strength is none.
        EXPECT_NO_THROW(tab().FillScalingResults(item));
    }
}

TEST_F(ScalingCalculationTest, DosingToATargetLsiReachesItAndShowsTheAdjustedPH) {
    calculateWithoutChemicals();
    const double untreated = item->Fed_Rejected()->Lsi();
    ASSERT_GT(untreated, 0.8) << "the brackish concentrate scales without acid";
    state().setText(scaling_tab::AdjustedPH, "7.6");
    state().setText(scaling_tab::TargetIndex, "0.5");
    tab().cmdCalScale_Click(scaling_tab::DoseToIndexButton.index);
    ASSERT_TRUE(prompts.messages.empty()) << prompts.messages.front().text;
    // The sulfuric acid lowers the feed's pH until the concentrate's LSI is the target
    // within the search's tolerance; the field shows the LSI that dose gives.
    EXPECT_NEAR(item->Fed_Rejected()->Lsi(), 0.5, 0.01);
    EXPECT_EQ(field(scaling_tab::TargetIndex), scaling_support::shownIn(scaling_tab::TargetIndex, item->Fed_Rejected()->Lsi()));
    EXPECT_LT(item->Fed_Adjusted()->pH(), 7.6);
    EXPECT_GT(item->AcidAdded()->Value(), 0);
    EXPECT_EQ(field(scaling_tab::AdjustedPH), cell(1, 3));
    EXPECT_EQ(state().text(scaling_tab::ConcentrateIndexLabel), "Concentrate LSI:");
}

TEST_F(ScalingCalculationTest, ATargetTheAcidCannotReachFallsBackToTheTargetPH) {
    calculateWithoutChemicals();
    const double untreated = item->Fed_Rejected()->Lsi();
    state().setText(scaling_tab::AdjustedPH, "7.6");
    state().setText(scaling_tab::TargetIndex, "3");   // needs a higher pH: no acid does that
    tab().cmdCalScale_Click(scaling_tab::DoseToIndexButton.index);
    ASSERT_EQ(prompts.texts(),
              (std::vector<std::string>{
                  "pH value in adjusted feed cannot be higher than original feed on ascaling with H2SO4."}));
    EXPECT_EQ(prompts.messages[0].title, "");
    // The calculation at the target pH 7.6, the feed's own: no dose, the untreated state.
    EXPECT_DOUBLE_EQ(item->Fed_Adjusted()->pH(), 7.6);
    EXPECT_NEAR(item->Fed_Rejected()->Lsi(), untreated, 1e-9);
    EXPECT_EQ(field(scaling_tab::AdjustedPH), "7.6");
}

TEST_F(ScalingCalculationTest, DosingToATargetPH) {
    fill("75", "25");
    state().setText(scaling_tab::AdjustedPH, "7");
    tab().cmdCalScale_Click(scaling_tab::DoseToPHButton.index);
    ASSERT_TRUE(prompts.messages.empty()) << prompts.messages.front().text;
    EXPECT_DOUBLE_EQ(item->Fed_Adjusted()->pH(), 7.0);
    EXPECT_EQ(field(scaling_tab::AdjustedPH), "7.0");
    EXPECT_GT(item->AcidAdded()->Value(), 0);
    // The concentrate at a factor of 4: pH 7 + log10 4.
    EXPECT_NEAR(item->Fed_Rejected()->pH(), 7.0 + std::log10(4.0), 1e-9);
}

TEST_F(ScalingCalculationTest, ATargetPHOfZeroMeansTheAdjustedFeedsPH) {
    fill("75", "25");
    state().setText(scaling_tab::AdjustedPH, "0");
    tab().cmdCalScale_Click(scaling_tab::DoseToPHButton.index);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(field(scaling_tab::AdjustedPH), "7.6");
    EXPECT_TRUE(calculated(*item));
    EXPECT_DOUBLE_EQ(item->AcidAdded()->Value(), 0);
}

TEST_F(ScalingCalculationTest, ATargetPHAnAcidCannotReachIsRefusedBeforeTheCalculation) {
    fill("75", "25");
    state().setText(scaling_tab::AdjustedPH, "8.2");
    tab().cmdCalScale_Click(scaling_tab::DoseToPHButton.index);
    ASSERT_EQ(prompts.texts(),
              (std::vector<std::string>{
                  "pH value in adjusted feed cannot be higher than original feed on ascaling with H2SO4."}));
    EXPECT_EQ(field(scaling_tab::AdjustedPH), "7.6");
    EXPECT_FALSE(calculated(*item));
}

TEST_F(ScalingCalculationTest, TargetFieldsThatHoldNoNumberStopTheDosingCommands) {
    fill("75", "25");
    state().setText(scaling_tab::TargetIndex, "high");
    tab().cmdCalScale_Click(scaling_tab::DoseToIndexButton.index);
    ASSERT_EQ(prompts.texts(), (std::vector<std::string>{"Enter LSI value for calculation."}));
    EXPECT_EQ(prompts.messages[0].title, "Scaling data");
    EXPECT_EQ(field(scaling_tab::TargetIndex), "");
    EXPECT_EQ(state().focus(), (scaling_tab::TargetIndex));

    // The index command starts its search at the pH field: without a number there it
    // stops as the pH command does.
    state().setText(scaling_tab::TargetIndex, "0.5");
    state().setText(scaling_tab::AdjustedPH, "acid");
    tab().cmdCalScale_Click(scaling_tab::DoseToIndexButton.index);
    state().setText(scaling_tab::AdjustedPH, "acid");
    tab().cmdCalScale_Click(scaling_tab::DoseToPHButton.index);
    EXPECT_EQ(prompts.texts(), (std::vector<std::string>{"Enter LSI value for calculation.",
                                                         "Enter pH value for calculation.",
                                                         "Enter pH value for calculation."}));
    EXPECT_EQ(prompts.messages[2].title, "Scaling data");
    EXPECT_EQ(state().focus(), (scaling_tab::AdjustedPH));
    EXPECT_FALSE(calculated(*item));
}

TEST_F(ScalingCalculationTest, TheStiffDavisIndexTakesOverAtTenThousandMilligramsPerLitre) {
    auto fed = item->WaterFed();
    fed->TDS()->Value(9999.99);
    tab().ShowConcentrateIndex(item);
    EXPECT_EQ(state().text(scaling_tab::ConcentrateIndexLabel), "Concentrate LSI:");

    fed->TDS()->Value(10000);
    tab().ShowConcentrateIndex(item);
    EXPECT_EQ(state().text(scaling_tab::ConcentrateIndexLabel), "Concentrate S&&DSI:");
    state().setText(scaling_tab::TargetIndex, "");
    fill("75", "25");
    tab().cmdCalScale_Click(scaling_tab::DoseToIndexButton.index);
    EXPECT_EQ(prompts.texts(), (std::vector<std::string>{"Enter Stiff Davis value for calculation."}));
}

TEST_F(ScalingCalculationTest, SeawaterIsDosedToATargetStiffDavisIndex) {
    open(drev::test::seawaterFeed());
    fill("45", "25");
    state().setText(scaling_tab::AdjustedPH, "8.1");
    state().setText(scaling_tab::TargetIndex, "0");
    tab().cmdCalScale_Click(scaling_tab::DoseToIndexButton.index);
    ASSERT_TRUE(prompts.messages.empty()) << prompts.messages.front().text;
    EXPECT_EQ(state().text(scaling_tab::ConcentrateIndexLabel), "Concentrate S&&DSI:");
    EXPECT_NEAR(item->Fed_Rejected()->StiffDavis(), 0.0, 0.01);
    EXPECT_EQ(field(scaling_tab::TargetIndex), scaling_support::shownIn(scaling_tab::TargetIndex, item->Fed_Rejected()->StiffDavis()));
    EXPECT_LT(item->Fed_Adjusted()->pH(), 8.1);
}

TEST_F(ScalingCalculationTest, ScaleCalculationWithTheDosingOptionCalculatesNothing) {
    fill("75", "25");
    state().at(scaling_tab::NoChemicalsOption).value = 0;
    state().at(scaling_tab::AdjustedPHOption).value = 1;
    tab().cmdCalScale_Click(scaling_tab::ScaleCalculationButton.index);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_FALSE(calculated(*item));
}

TEST_F(ScalingCalculationTest, AFahrenheitProjectCalculatesInCelsiusAndKeepsItsUnit) {
    // The same case in °C at 30 °C …
    fill("75", "30");
    tab().cmdCalScale_Click(scaling_tab::ScaleCalculationButton.index);
    const double lsiCelsius = item->Fed_Rejected()->Lsi();
    const double sdsiCelsius = item->Fed_Rejected()->StiffDavis();

    // … and in °F at 86 °F.
    open(drev::test::brackishFeed(), 2);
    fill("75", "86");
    tab().cmdCalScale_Click(scaling_tab::ScaleCalculationButton.index);
    ASSERT_TRUE(prompts.messages.empty()) << prompts.messages.front().text;
    EXPECT_NEAR(item->Fed_Rejected()->Lsi(), lsiCelsius, 1e-6);
    EXPECT_NEAR(item->Fed_Rejected()->StiffDavis(), sdsiCelsius, 1e-6);
    // 77 °F → 25 °C → 77 °F.
    EXPECT_NEAR(item->WaterFed()->Temperature()->Value(), 77, 1e-9);
    EXPECT_NEAR(item->Fed_Adjusted()->Temperature()->Value(), 86, 1e-4);
    for (const auto& water : {item->WaterFed(), item->Fed_Adjusted(), item->Fed_Rejected()})
        EXPECT_EQ(water->Temperature()->Unit_Index(), 2);
}

}  // namespace
}  // namespace drev::rules::form::testing
