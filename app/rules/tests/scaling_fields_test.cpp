// The fields of the "Scaling" tab: the changed flag, Enter, leaving the temperature and
// the recovery field, the range check, the softener's leakages and the dosing direction.
#include <string>

#include "drev/rules/form/configuration_controls.h"
#include "scaling_tab_test_support.h"

namespace drev::rules::form::testing {
namespace {

using ScalingFieldsTest = ScalingTabTest;

struct Shown {
    std::string text, title;
    bool operator==(const Shown&) const = default;
};
std::vector<Shown> shown(const drev::test::ScriptedPrompts& prompts) {
    std::vector<Shown> out;
    for (const auto& m : prompts.messages) out.push_back({m.text, m.title});
    return out;
}
void PrintTo(const Shown& s, std::ostream* os) { *os << '"' << s.text << "\" / \"" << s.title << '"'; }

TEST_F(ScalingFieldsTest, OnlyANumberMarksTheProjectChanged) {
    type(scaling_tab::ScalingRecovery, "abc");
    EXPECT_FALSE(rules::state().ProjChanged);
    type(scaling_tab::ScalingRecovery, "12");
    EXPECT_TRUE(rules::state().ProjChanged);
}

TEST_F(ScalingFieldsTest, EnterCalculatesFromANumericRecoveryButNotFromTheTargetIndex) {
    fill("75", "25");
    EXPECT_EQ(state().userKey(scaling_tab::TargetIndex, 13), 13);
    EXPECT_FALSE(calculated(*item));
    EXPECT_EQ(state().userKey(scaling_tab::ScalingRecovery, 13), 13);   // the view then moves on
    EXPECT_TRUE(calculated(*item));
    EXPECT_TRUE(prompts.messages.empty());
}

struct RangeCase {
    const char* name;
    NamedControl field;
    const char* typed;
    const char* message;   // "" when the value passes
    const char* restored;  // the field afterwards
};

class ScalingRangeTest : public ScalingTabTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(ScalingRangeTest, RecoveryAndTargetPHOutOfRangeAreReportedAndRestored) {
    const RangeCase& c = GetParam();
    fill("75", "25");
    state().setText(scaling_tab::AdjustedPH, "7.6");
    state().setText(c.field, c.typed);
    tab().fields().ValidateScalingInput();
    if (*c.message) {
        ASSERT_EQ(prompts.texts(), (std::vector<std::string>{c.message}));
        EXPECT_EQ(prompts.messages[0].title, "");
        EXPECT_FALSE(calculated(*item));
    } else {
        EXPECT_TRUE(prompts.messages.empty());
        EXPECT_TRUE(calculated(*item));
    }
    EXPECT_EQ(field(c.field), c.restored);
}

// The case's scaling recovery is 0.75 and its adjusted feed's pH 7.6.
INSTANTIATE_TEST_SUITE_P(
    Bounds, ScalingRangeTest,
    ::testing::Values(RangeCase{"RecoveryAbove100", scaling_tab::ScalingRecovery, "100.5",
                                "Recovery can not be greater than 100%.", "75.00"},
                      RangeCase{"RecoveryBelow0", scaling_tab::ScalingRecovery, "-1",
                                "Recovery must be greater than 0.", "75.00"},
                      // No pass runs at 0 %: the case keeps its own recovery.
                      RangeCase{"RecoveryOf0", scaling_tab::ScalingRecovery, "0",
                                "Recovery must be greater than 0.", "75.00"},
                      RangeCase{"PHAbove14", scaling_tab::AdjustedPH, "15", "pH value can not be greater than 14.",
                                "7.60"},
                      RangeCase{"PHBelow0", scaling_tab::AdjustedPH, "-0.5", "pH value must be greater than 0.",
                                "7.60"},
                      RangeCase{"PHOf7", scaling_tab::AdjustedPH, "7", "", "7"}),
    [](const auto& info) { return std::string(info.param.name); });

// At 100 % no concentrate would be left to judge: the field takes what the calculation
// takes, below 100 (it passed the range check and failed the calculation with "Recovery
// value beyond 100%.").
TEST_F(ScalingFieldsTest, ARecoveryOf100IsRefusedByTheRangeCheck) {
    fill("100", "25");
    tab().fields().ValidateScalingInput();
    EXPECT_EQ(prompts.texts(), (std::vector<std::string>{"Recovery must be below 100%."}));
    EXPECT_EQ(field(scaling_tab::ScalingRecovery), "75.00");
    EXPECT_FALSE(calculated(*item));
}

TEST_F(ScalingFieldsTest, TheRangeCheckStopsQuietlyAtAFieldWithoutANumber) {
    fill("most", "25");
    tab().fields().ValidateScalingInput();
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(field(scaling_tab::ScalingRecovery), "most");
    EXPECT_FALSE(calculated(*item));
}

TEST_F(ScalingFieldsTest, ARecoveryOutOfRangeShowsTheCasesRecoveryAgain) {
    fill("100.5", "25");
    EXPECT_TRUE(leave(scaling_tab::ScalingRecovery));
    EXPECT_EQ(prompts.texts(), (std::vector<std::string>{"Recovery can not be greater than 100%."}));
    EXPECT_EQ(field(scaling_tab::ScalingRecovery), "75.00");
}

// A recovery or target pH that is no number shows the case's again once left (no message),
// so that the temperature typed next is calculated: the calculation stopped quietly at
// the text, the adjusted feed kept its old temperature, and the tab shown again showed it
// in place of the temperature typed.
TEST_F(ScalingFieldsTest, ARecoveryOrPHThatIsNoNumberShowsTheCasesOnceLeft) {
    for (const NamedControl& typedInto : {scaling_tab::ScalingRecovery, scaling_tab::AdjustedPH}) {
        open(drev::test::brackishFeed());
        fill("75", "25");
        tab().fields().ValidateScalingInput();
        ASSERT_TRUE(calculated(*item));
        type(typedInto, "abc");
        EXPECT_TRUE(leave(typedInto)) << typedInto.objectName;
        const double held = typedInto == scaling_tab::ScalingRecovery ? item->ScalingRecovery() * 100
                                                                      : item->Fed_Adjusted()->pH();
        EXPECT_NEAR(std::stod(field(typedInto)), held, 0.005) << typedInto.objectName << ": " << field(typedInto);
        type(scaling_tab::ScalingTemperature, "23.3");
        EXPECT_TRUE(leave(scaling_tab::ScalingTemperature)) << typedInto.objectName;
        EXPECT_TRUE(prompts.messages.empty()) << typedInto.objectName;
        // The temperature is held in single precision.
        EXPECT_NEAR(item->Fed_Adjusted()->Temperature()->Value(), 23.3, 1e-5) << typedInto.objectName;
    }
}

struct ScalingTemperatureCase {
    const char* name;
    std::int16_t unit;
    const char* typed;
    const char* shown;       // the field afterwards
    const char* message;     // "" for none
    const char* title;
    bool stored;             // accepted as typed: the field lets the focus go
};

class ScalingTemperatureTest : public ScalingTabTest, public ::testing::WithParamInterface<ScalingTemperatureCase> {};

TEST_P(ScalingTemperatureTest, LeavingTheTemperatureChecksItsLimits) {
    const ScalingTemperatureCase& c = GetParam();
    open(drev::test::brackishFeed(), c.unit);
    fill("75", c.typed);
    const bool left = leave(scaling_tab::ScalingTemperature);

    EXPECT_EQ(field(scaling_tab::ScalingTemperature), c.shown);
    std::vector<Shown> expected;
    if (*c.message) expected.push_back({c.message, c.title});
    EXPECT_EQ(shown(prompts), expected);
    // The calculation runs in every case, at the temperature the field shows.
    EXPECT_TRUE(calculated(*item));
    // The temperature shown is the operating temperature and the one feed water's, a
    // corrected one too (beyond the limits the field keeps the focus).
    EXPECT_EQ(left, c.stored);
    if (!c.stored) EXPECT_EQ(state().focus(), (scaling_tab::ScalingTemperature));
    EXPECT_EQ(state().text(configuration_tab::OperatingTemperature), c.shown);
    EXPECT_DOUBLE_EQ(item->WaterFeeds()->Item(1)->Temperature()->Value(), std::stod(c.shown));
}

INSTANTIATE_TEST_SUITE_P(
    Limits, ScalingTemperatureTest,
    ::testing::Values(ScalingTemperatureCase{"Normal", 1, "30", "30.0", "", "", true},
                      ScalingTemperatureCase{"High", 1, "50", "50.0", "TempHigh", "Temperature Warning", true},
                      ScalingTemperatureCase{"TooHot", 1, "70", "45.0", "TempBeyondLimit", "Wrong Temperature", false},
                      ScalingTemperatureCase{"Frozen", 1, "-3", "0.0", "TempBeyondLimit", "Wrong Temperature", false},
                      ScalingTemperatureCase{"WordInCelsius", 1, "warm", "0.0", "TempLow", "Temperature Warning", true},
                      ScalingTemperatureCase{"WordInFahrenheit", 2, "warm", "32.0", "TempBeyondLimit", "Wrong Temperature",
                                      false},
                      ScalingTemperatureCase{"TooHotInFahrenheit", 2, "150", "113.0", "TempBeyondLimit",
                                      "Wrong Temperature", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScalingFieldsTest, LeavingTheFieldsDoesNothingWithoutACarbonateFeed) {
    form->ScalingFeedOK = false;
    fill("100.5", "70");
    EXPECT_TRUE(leave(scaling_tab::ScalingRecovery));
    EXPECT_TRUE(leave(scaling_tab::ScalingTemperature));
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(field(scaling_tab::ScalingTemperature), "70");
}

class ScalingPassRecoveryTest : public ScalingTabTest {
protected:
    // The system tab's pass list, showing the named pass.
    void showPass(const std::string& name) {
        if (!state().has(configuration_tab::PassList)) state().declareArray("cboPick", ControlKind::PickList, 6, 6);
        std::vector<std::string> names;
        for (const auto& pass : *item->System()->Passes()) names.push_back(pass->Pass_Name().text());
        state().setItems(configuration_tab::PassList, names);
        state().at(configuration_tab::PassList).text = name;
    }
    std::shared_ptr<model::cSystemPass> pass(int n) { return item->System()->Passes()->Item(n); }
    // Pass 1 of 100 fed, 75 permeate; pass 2 fed with it, 67.5 permeate; pass 2 shown.
    void twoPasses() {
        pass(1)->Pass_Name("Pass 1");
        pass(1)->feed_stream()->Flow()->Value(100);
        pass(1)->permeate_stream()->Flow()->Value(75);
        pass(1)->Recovery(0.75);
        auto passes = item->System()->Passes();
        passes->SysPass(nullptr);
        auto second = passes->SysPass();
        second->Pass_Name("Pass 2");
        second->feed_stream()->Flow()->Value(75);
        second->permeate_stream()->Flow()->Value(67.5);
        second->Recovery(0.9);
        passes->Add(second);
        showPass("Pass 2");
    }
};

TEST_F(ScalingPassRecoveryTest, LeavingTheRecoveryWithPassOneShownSetsItsRecovery) {
    pass(1)->Pass_Name("Pass 1");
    pass(1)->feed_stream()->Flow()->Value(100);
    pass(1)->permeate_stream()->Flow()->Value(75);
    showPass("Pass 1");
    fill("80", "25");
    EXPECT_TRUE(leave(scaling_tab::ScalingRecovery));
    EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front().text;
    EXPECT_DOUBLE_EQ(pass(1)->Recovery(), 0.8);
    EXPECT_DOUBLE_EQ(item->ScalingRecovery(), 0.8);
}

// The scaling recovery is pass 1's whichever pass the system tab shows: a case shown again
// (or opened again) takes pass 1's recovery as its scaling recovery, so a recovery kept
// apart from pass 1 would be lost there. Pass 2 takes pass 1's permeate as its feed and
// keeps its permeate flow, as when pass 1's recovery is typed on the system tab.
TEST_F(ScalingPassRecoveryTest, AnotherPassShownStillSetsPassOnesRecovery) {
    twoPasses();
    fill("80", "25");
    EXPECT_TRUE(leave(scaling_tab::ScalingRecovery));
    EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front().text;
    EXPECT_DOUBLE_EQ(pass(1)->Recovery(), 0.8);
    EXPECT_DOUBLE_EQ(pass(2)->feed_stream()->Flow()->Value(), 80);   // pass 1's permeate, 0.8 × 100
    EXPECT_DOUBLE_EQ(pass(2)->permeate_stream()->Flow()->Value(), 67.5);
    EXPECT_DOUBLE_EQ(pass(2)->Recovery(), 67.5 / 80);
    EXPECT_DOUBLE_EQ(item->ScalingRecovery(), 0.8);
}

// A recovery pass 1 cannot take (0.5 %: less permeate than the 10 blended past pass 2,
// which would be fed nothing) is refused by pass 1's rule, and the scaling recovery stays
// pass 1's, calculated again at it. The case kept the refused recovery, which pass 1's
// replaced when the case was shown or opened again.
TEST_F(ScalingPassRecoveryTest, ARecoveryPassOneRefusesLeavesTheScalingRecoveryPassOnes) {
    twoPasses();
    item->System()->BlendPermeate(true);
    item->System()->BlendPermeateFlow()->Value(10);
    pass(2)->feed_stream()->Flow()->Value(65);   // pass 1's permeate less the blend
    pass(2)->permeate_stream()->Flow()->Value(58.5);
    pass(2)->Recovery(0.9);
    fill("0.5", "25");
    EXPECT_TRUE(leave(scaling_tab::ScalingRecovery));
    EXPECT_EQ(prompts.texts(), (std::vector<std::string>{"Recovery percentage must be between 0 and 100"}));
    EXPECT_DOUBLE_EQ(pass(1)->Recovery(), 0.75);
    EXPECT_DOUBLE_EQ(item->ScalingRecovery(), 0.75);
    EXPECT_EQ(field(scaling_tab::ScalingRecovery), "75.00");
    EXPECT_TRUE(calculated(*item));
}

struct LeakageCase {
    const char* name;
    const char* calcium;
    const char* magnesium;
    const char* recovery;
    const char* message;   // returned
    int field;             // the txtScale index returned with a message
    const char* box;       // shown by the check itself
    const char* calciumAfter;
    const char* magnesiumAfter;
};

class ScalingLeakageTest : public ScalingTabTest, public ::testing::WithParamInterface<LeakageCase> {};

TEST_P(ScalingLeakageTest, LeakagesAreCheckedCalciumFirst) {
    const LeakageCase& c = GetParam();
    fill(c.recovery, "25");
    state().setText(scaling_tab::CalciumLeakage, c.calcium);
    state().setText(scaling_tab::MagnesiumLeakage, c.magnesium);
    int fieldAtFault = -1;
    std::string message = "earlier";
    tab().fields().ValidateLeakage(fieldAtFault, message);
    EXPECT_EQ(message, c.message);
    if (*c.message) {
        EXPECT_EQ(fieldAtFault, c.field);
    }
    EXPECT_EQ(prompts.texts(), *c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
    EXPECT_EQ(field(scaling_tab::CalciumLeakage), c.calciumAfter);
    EXPECT_EQ(field(scaling_tab::MagnesiumLeakage), c.magnesiumAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Softener, ScalingLeakageTest,
    ::testing::Values(
        LeakageCase{"InOrder", "0.1", "0", "75", "", 0, "", "0.1", "0"},
        LeakageCase{"CalciumMissing", "none", "x", "75", "Enter leakage value for calcium ion.",
                    scaling_tab::CalciumLeakage.index, "", "none", "x"},
        LeakageCase{"CalciumZero", "0", "x", "", "", 0,
                    "Ca leakage value must be greater than zero. A default value (0.1) is used for calculation. ",
                    "0.1", "x"},
        LeakageCase{"MagnesiumMissing", "0.5", "", "75", "Enter leakage value for magnesium ion.",
                    scaling_tab::MagnesiumLeakage.index, "", "0.5", ""},
        LeakageCase{"MagnesiumNegative", "0.5", "-1", "", "", 0,
                    "Mg leakage value must be a positive value. A default value (0) is used for calculation. ",
                    "0.5", "0"},
        LeakageCase{"RecoveryMissing", "0.5", "2", "", "Enter recovery for scaling calculation.",
                    scaling_tab::ScalingRecovery.index, "", "0.5", "2"}),
    [](const auto& info) { return std::string(info.param.name); });

struct DirectionCase {
    const char* name;
    double pH;
    const char* chemical;
    const char* message;
};

class ScalingDirectionTest : public ScalingTabTest, public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(ScalingDirectionTest, AnAcidMayOnlyLowerThePHAndACausticOnlyRaiseIt) {
    const DirectionCase& c = GetParam();
    ASSERT_DOUBLE_EQ(item->WaterFed()->pH(), 7.6);
    EXPECT_EQ(tab().CheckAdjustedPH(c.pH, c.chemical), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Chemicals, ScalingDirectionTest,
    ::testing::Values(
        // 7.604 and 7.6 are both 7.60 to two decimals.
        DirectionCase{"AcidWithinRounding", 7.604, "H2SO4", ""},
        DirectionCase{"AcidRaising", 7.61, "H2SO4",
                      "pH value in adjusted feed cannot be higher than original feed on ascaling with H2SO4."},
        DirectionCase{"AcidLowering", 6.5, "HCl", ""},
        DirectionCase{"NameInOtherCase", 7.7, "hcl",
                      "pH value in adjusted feed cannot be higher than original feed on ascaling with hcl."},
        DirectionCase{"CausticLowering", 7.59, "NaOH",
                      "pH value in adjusted feed cannot be lower than original feed on ascaling with NaOH."},
        DirectionCase{"CausticRaising", 9, "NaOH", ""},
        DirectionCase{"UnknownIsACaustic", 7.5, "Lime",
                      "pH value in adjusted feed cannot be lower than original feed on ascaling with Lime."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace drev::rules::form::testing
