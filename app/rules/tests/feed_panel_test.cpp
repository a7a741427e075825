// The feed-water panel of the "Feed" tab: what it shows for ion and TDS-only entry, the
// blend's temperature and TDS, the layout, and the TDS, temperature and percentage fields.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/form/feed_controls.h"
#include "feed_tab_fixture.h"

namespace drev::rules::form::testing {
namespace {

// Drives the feed-water panel through a form whose fields, focus and messages can be inspected in
// memory. A test opens a case, changes the model or types into a field, and then compares the
// shown texts with the values the model holds. Typed text reaches the model when the field is left
// or Enter is pressed, while a change of text alone can already mark the project as changed. Model
// edits made after opening appear on the panel once showCase or one of the panel's own methods has
// run. The messages and the ProjChanged flag outlast a single step, so tests count the former from
// the start of the test and reset the latter between checks.
class FeedPanelTest : public FeedTabTest {
protected:
    // Two feeds of the brackish water, shares and temperatures given.
    void openTwoFeeds(float share1, double t1, float share2, double t2) {
        // Opening comes first because it supplies feed 1, which the last two lines then edit. A
        // repeated call starts again from one feed, so a loop may call this per case. The shares
        // are stored as given, not scaled to a sum of one, and nothing is redrawn here: the caller
        // does that.
        open(caseOf(drev::test::brackishFeed()));
        // Sodium and chloride alone, so this feed differs visibly from the first: its solutes sum
        // to 254 against 1995, and its magnesium is zero.
        auto second = drev::test::configuredWater({{"Na", 100}, {"Cl", 154}});
        drev::test::setCelsius(*second, t2);
        second->FeedNum(2);
        second->Feeding_Fraction(share2);
        item()->WaterFeeds()->Add(second);
        feed(1)->Feeding_Fraction(share1);
        feed(1)->Temperature()->Value(t1);
    }
    // Returns what leaving the field reports: true when the focus may move on, false when the
    // field keeps it, as after a corrected temperature.
    bool typeAndLeave(const NamedControl& field, const std::string& text) {
        form.state.userTyped(field, text);
        return form.state.userLeaves(field);
    }
};

TEST_F(FeedPanelTest, OneFeedInIonEntryShowsItsOwnValuesAndNoBlendFields) {
    open(caseOf(drev::test::brackishFeed()));
    item()->WaterFed()->Flow()->Value(100);
    showCase();
    EXPECT_EQ(form.state.at(feed_tab::EnterSolutesBox).value, 1);
    // With a single feed there is nothing to blend, so the system temperature and blended pH stay
    // hidden together with their labels and unit.
    for (const NamedControl& control : {feed_tab::SystemTemperature, feed_tab::BlendedPH,
                                        feed_tab::SystemTemperatureLabel, feed_tab::BlendedPHLabel,
                                        feed_tab::SystemTemperatureUnit})
        EXPECT_FALSE(visible(control)) << control.objectName;
    EXPECT_EQ(field(feed_tab::FeedPH), "7.6");
    EXPECT_EQ(field(feed_tab::FeedTemperature), "25.0");
    EXPECT_EQ(field(feed_tab::FeedPercent), "100.0");
    EXPECT_EQ(field(feed_tab::FeedFlow), "100.00");
    EXPECT_EQ(form.state.at(feed_tab::FeedFlow).colour, ColourRole::Calculated);
    // Read again as the sum of its solutes (the analysis and its two carbonate traces).
    EXPECT_NEAR(item()->WaterFed()->TDS()->Value(), 1995.0, 1e-5);
    // The shown text is a rounded whole number with a group separator; the traces, some
    // millionths, disappear in it.
    EXPECT_EQ(field(feed_tab::Tds), "1,995");
}

TEST_F(FeedPanelTest, TwoFeedsShowTheBlendTemperatureAndPH) {
    // Shares 0.25 and 0.75 at 20 and 30 °C: 0.25 × 20 + 0.75 × 30 = 27.5 °C.
    openTwoFeeds(0.25F, 20, 0.75F, 30);
    showCase();
    // The helper set only the two feeds. Showing the case computes the blend and writes it into
    // the model, for the fed water and the adjusted feed alike.
    EXPECT_DOUBLE_EQ(item()->WaterFed()->Temperature()->Value(), 27.5);
    EXPECT_DOUBLE_EQ(item()->Fed_Adjusted()->Temperature()->Value(), 27.5);
    EXPECT_EQ(field(feed_tab::SystemTemperature), "27.5");
    EXPECT_TRUE(visible(feed_tab::SystemTemperature));
    EXPECT_TRUE(visible(feed_tab::BlendedPH));
    EXPECT_EQ(field(feed_tab::FeedTemperature), "20.0");    // the feed shown
    EXPECT_EQ(field(feed_tab::FeedPercent), "25.0");
}

// The blend's temperature and TDS weigh each feed by its share of the sum, as the
// calculation's blend weighs the solutes: shares within the sum's tolerance shift neither.
TEST_F(FeedPanelTest, SharesThatDoNotAddUpToOneWeighTheTemperatureAndTdsByTheirShareOfTheSum) {
    // The sums are 0.75, 0.9995, 1.0009 and 1. For 0.5 and 0.4995 the weights are about 0.50025
    // and 0.49975, which gives 24.9975 degrees; the bare shares would give 24.985. In the last
    // pair the second feed has no share, so the blend is simply feed 1 at 20 degrees.
    for (const auto& [share1, share2] : {std::pair{0.5F, 0.25F}, {0.5F, 0.4995F}, {0.6F, 0.4009F}, {1.0F, 0.0F}}) {
        SCOPED_TRACE(std::to_string(share1) + " and " + std::to_string(share2));
        openTwoFeeds(share1, 20, share2, 30);
        // The sum is formed in double because a float sum would carry a rounding error far above
        // the 1e-12 allowed for the temperature below.
        const double w1 = share1 / (double(share1) + share2), w2 = share2 / (double(share1) + share2);
        form.feed().feedWater().ShowFeedTemperature(item());
        EXPECT_NEAR(item()->WaterFed()->Temperature()->Value(), w1 * 20 + w2 * 30, 1e-12);
        // TDS: each feed's own sum × its share of the sum.
        const double tds1 = 1995.000002, tds2 = 254.000002;   // analyses plus their carbonate traces
        // For shares 0.5 and 0.25 the weights are 2/3 and 1/3, so the result is about 1330 + 84.67
        // = 1414.67.
        const double blended = form.feed().feedWater().CalcBlendedFeedTDS();
        EXPECT_NEAR(blended, w1 * tds1 + w2 * tds2, 1e-5);   // the traces known to 1e-6 each
    }
}

TEST_F(FeedPanelTest, TdsEntryShowsTheBlendAsSodiumChloride) {
    open(caseOf(drev::test::brackishFeed()));
    // The entry mode and the TDS must be in the model before the case is shown, since showing it
    // is what replaces the analysis with sodium chloride.
    item()->EnterIons(false);
    item()->WaterFed()->TDS()->Value(1000);
    showCase();
    auto blend = item()->WaterFed();
    // 1000 × 22.99 / 58.443 = 393.37 mg/l Na; 1000 × 35.453 / 58.443 = 606.63 mg/l Cl.
    EXPECT_NEAR(conc(*blend, "Na"), 393.4, 0.05);
    EXPECT_NEAR(conc(*blend, "Cl"), 606.6, 0.05);
    // The two mass fractions add up to one, as 22.99 + 35.453 = 58.443, so the salt carries the
    // whole TDS and the trace floors come on top of it.
    EXPECT_NEAR(conc(*blend, "Na") + conc(*blend, "Cl"), 1000.0, 1e-9);
    EXPECT_EQ(conc(*blend, "Ca"), 1e-7);   // the trace floors
    EXPECT_EQ(conc(*blend, "HCO3"), 1e-6);
    // Magnesium gets no floor, unlike calcium and bicarbonate: the analysis value is cleared to
    // exactly zero.
    EXPECT_EQ(conc(*blend, "Mg"), 0.0);
    EXPECT_EQ(field(feed_tab::FeedPercent), "100");
    EXPECT_FALSE(visible(feed_tab::ChargeBalanceFrame));
    EXPECT_FALSE(visible(feed_tab::FeedWater));
    // The TDS is the input in this mode, so its field must accept typing; in ion entry it is a
    // computed sum and locked.
    EXPECT_FALSE(form.state.at(feed_tab::Tds).locked);
}

TEST_F(FeedPanelTest, TdsEntryWithoutATdsLeavesTheSolutes) {
    open(caseOf(drev::test::brackishFeed()));
    item()->EnterIons(false);
    // Zeroing the solutes first makes any write visible: a floor would leave calcium at 1e-7,
    // which the exact comparison with zero below would catch.
    for (const auto& s : *item()->WaterFed()->Impurities()) s->Concentration()->Value(0.0);
    item()->WaterFed()->TDS()->Value(0);
    form.feed().ShowFeedWater(false);
    // No sodium chloride and no trace floors: the solutes stay as they are.
    EXPECT_EQ(conc(*item()->WaterFed(), "Ca"), 0.0);
    EXPECT_EQ(conc(*item()->WaterFed(), "Na"), 0.0);
    EXPECT_EQ(field(feed_tab::FeedPercent), "100");
}

TEST_F(FeedPanelTest, LayoutFollowsTheEntryMode) {
    open(caseOf(drev::test::brackishFeed()));
    FeedTab& tab = form.feed();
    // Ion entry runs first, so the second pass also proves that controls already shown are hidden
    // again. The mode is passed straight to the layout; the case's own entry setting is not
    // touched.
    for (bool ions : {true, false}) {
        tab.LayoutFeedTab(ions);
        for (const NamedControl& label : {feed_tab::FeedWaterLabel, feed_tab::FeedPercentUnit,
                                          feed_tab::FeedPercentLabel, feed_tab::FeedCountLabel})
            EXPECT_EQ(visible(label), ions) << label.objectName;
        EXPECT_EQ(visible(feed_tab::FeedWater), ions);
        EXPECT_EQ(visible(feed_tab::FeedCount), ions);
        EXPECT_EQ(visible(feed_tab::FeedPercent), ions);
        EXPECT_EQ(visible(feed_tab::FeedCountArrows), ions);
        EXPECT_EQ(visible(feed_tab::ChargeBalanceFrame), ions);
        EXPECT_EQ(visible(feed_tab::ScalingNote), ions);
        EXPECT_EQ(form.state.at(feed_tab::Tds).locked, ions);
        // The lock on the concentration column is the opposite of the lock on the TDS field, so
        // exactly one of the two can be edited in either mode. The background follows the lock,
        // grey when locked.
        EXPECT_EQ(tab.ionGrid().ionColumns()[kMgLColumn].locked, !ions);
        EXPECT_EQ(tab.ionGrid().ionColumns()[kMgLColumn].backColor, ions ? kWhite : kLightGrey);
    }
}

struct CarbonateCase {
    const char* tdsText;
    double bicarbonate;
    bool result;
};

class CheckFeedCarbonateTest : public FeedTabTest, public ::testing::WithParamInterface<CarbonateCase> {};

TEST_P(CheckFeedCarbonateTest, NeedsCarbonateAndAPositiveTdsText) {
    open(caseOf(analysis({{"Na", 100}, {"Cl", 154}})));
    setConc(*feed(), "HCO3", GetParam().bicarbonate);
    // Carbonate is set to zero so that the bicarbonate of the case alone decides whether any
    // carbonate is present.
    setConc(*feed(), "CO3", 0);
    // The text is set without leaving the field: the check reads what the field shows, not a TDS
    // stored in the model.
    form.state.setText(feed_tab::Tds, GetParam().tdsText);
    EXPECT_EQ(form.feed().CheckFeedCarbonate(), GetParam().result);
}

// A group separator does not spoil the number, so "1,254" passes. An empty text, a word and a zero
// each fail although bicarbonate is present, and a good text fails once the bicarbonate is zero.
INSTANTIATE_TEST_SUITE_P(Texts, CheckFeedCarbonateTest,
                         ::testing::Values(CarbonateCase{"254", 50, true}, CarbonateCase{"1,254", 50, true},
                                           CarbonateCase{"", 50, false}, CarbonateCase{"many", 50, false},
                                           CarbonateCase{"0", 50, false}, CarbonateCase{"254", 0, false}));

TEST_F(FeedPanelTest, ShowFeedByNumberSkipsANumberNoFeedHas) {
    openTwoFeeds(0.5F, 20, 0.5F, 30);
    showCase();
    const std::string shown = field(feed_tab::FeedTemperature);
    // No feed has number 7, so the call must leave both the current number and the shown values
    // alone.
    form.feed().feedList().ShowFeedByNum(7);
    EXPECT_EQ(form.CurrentFeedNum, 1);
    EXPECT_EQ(field(feed_tab::FeedTemperature), shown);
    // The ID selects the water type: the test never sets the type's text itself, yet expects the
    // name of type 2 below.
    feed(2)->ID(2);
    form.feed().feedList().ShowFeedByNum(2);
    EXPECT_EQ(form.CurrentFeedNum, 2);
    EXPECT_EQ(field(feed_tab::FeedTemperature), "30.0");
    // The second feed was built without magnesium, so the zero shows that the ion grid moved to
    // the new feed along with the fields.
    EXPECT_EQ(form.state.grid("TDBGridIons").at(row("Mg"), ion_cells::MgL), "0.000");
    EXPECT_EQ(feed(2)->Water_Type(), "Surface Water, Membrane Pretreatment, SDI < 3");   // type 2
}

// ---------------------------------------------------------------- the fields

TEST_F(FeedPanelTest, TdsTypedInTdsEntryResetsTheBlend) {
    open(caseOf(drev::test::brackishFeed()));
    item()->EnterIons(false);
    showCase();
    form.state.userTyped(feed_tab::Tds, "1000");
    // Enter applies the TDS at once, without leaving the field, and returning the key code lets
    // the key through. In ion entry the same key comes back as 0.
    EXPECT_EQ(form.state.userKey(feed_tab::Tds, 13), 13);
    EXPECT_TRUE(rules::state().ProjChanged);
    EXPECT_EQ(item()->WaterFed()->TDS()->Value(), 1000.0);
    EXPECT_NEAR(conc(*item()->WaterFed(), "Na"), 1000 * 22.99 / 58.443, 1e-9);
    EXPECT_EQ(form.state.grid("TDBGridIons").at(row("Na"), ion_cells::MgL), "393.375");
    // Leaving the field applies the same value again.
    EXPECT_TRUE(form.state.userLeaves(feed_tab::Tds));
    // Applying the value twice must not change it: the salt is computed from the TDS afresh, not
    // scaled from the concentrations already there.
    EXPECT_NEAR(conc(*item()->WaterFed(), "Cl"), 1000 * 35.453 / 58.443, 1e-9);
}

TEST_F(FeedPanelTest, EnterInTheTdsFieldDuringIonEntryDoesNothing) {
    open(caseOf(drev::test::brackishFeed()));
    showCase();
    form.state.userTyped(feed_tab::Tds, "500");
    EXPECT_EQ(form.state.userKey(feed_tab::Tds, 13), 0);   // the focus stays
    // The analysis value is untouched. Had the 500 been applied as sodium chloride, sodium would
    // now be about 196.7.
    EXPECT_EQ(conc(*feed(), "Na"), 490.0);
    EXPECT_EQ(form.state.userKey(feed_tab::Tds, '5'), '5');   // no character is refused
}

struct TemperatureCase {
    std::int16_t unit;
    const char* typed;
    const char* corrected;   // shown after the first exit (or "" when not corrected)
    const char* firstCode;
    const char* firstTitle;
    const char* secondCode;  // on leaving the field again ("" when none)
    double stored;
};

class FeedTemperatureTest : public FeedPanelTest, public ::testing::WithParamInterface<TemperatureCase> {};

TEST_P(FeedTemperatureTest, LimitsAreCorrectedReportedAndKeepTheFocus) {
    const TemperatureCase& c = GetParam();
    open(caseOf(drev::test::brackishFeed()), c.unit);
    showCase();
    form.state.userTyped(feed_tab::FeedTemperature, c.typed);
    const bool left = form.state.userLeaves(feed_tab::FeedTemperature);
    // The first exit gives a single message, either the correction or the warning, never both
    // together.
    ASSERT_EQ(prompts.messages.size(), 1U);
    EXPECT_EQ(prompts.messages[0].text, c.firstCode);
    EXPECT_EQ(prompts.messages[0].title, c.firstTitle);
    if (*c.corrected) {
        EXPECT_FALSE(left);
        // After a correction the focus stays, so the user sees the replaced text before it counts.
        // It reaches the model on the second exit, which the 25.0 below confirms.
        EXPECT_EQ(form.state.focus(), (feed_tab::FeedTemperature));
        EXPECT_EQ(field(feed_tab::FeedTemperature), c.corrected);
        EXPECT_EQ(feed()->Temperature()->Value(), 25.0);   // nothing stored yet
        EXPECT_TRUE(form.state.userLeaves(feed_tab::FeedTemperature));
        // Messages accumulate, so the count includes the one from the first exit. The corrected
        // value sits on the edge of the range and therefore draws a warning of its own, but this
        // time the field lets go.
        ASSERT_EQ(prompts.messages.size(), *c.secondCode ? 2U : 1U);
        if (*c.secondCode) {
            EXPECT_EQ(prompts.messages[1].text, c.secondCode);
            EXPECT_EQ(prompts.messages[1].title, "Temperature Warning");
        }
    } else {
        EXPECT_TRUE(left);
    }
    EXPECT_EQ(feed()->Temperature()->Value(), c.stored);
}

// A value may lie above 45 without being corrected: 50 is stored with a warning, while 70 is
// pulled back to 45. Unit 2 uses 32 and 113, which are 0 and 45 degrees Celsius in Fahrenheit; the
// numbers are stored as typed, in the unit of the case.
INSTANTIATE_TEST_SUITE_P(
    Limits, FeedTemperatureTest,
    ::testing::Values(TemperatureCase{1, "70", "45", "TempBeyondLimit", "Wrong Temperature", "TempHigh", 45},
                      TemperatureCase{1, "-5", "0", "TempBeyondLimit", "Wrong Temperature", "TempLow", 0},
                      TemperatureCase{1, "50", "", "TempHigh", "Temperature Warning", "", 50},
                      TemperatureCase{2, "160", "113", "TempBeyondLimit", "Wrong Temperature", "TempHigh", 113},
                      TemperatureCase{2, "20", "32", "TempBeyondLimit", "Wrong Temperature", "TempLow", 32}));

TEST_F(FeedPanelTest, TemperatureWithinATenthIsNotStoredAgain) {
    open(caseOf(drev::test::brackishFeed()));
    showCase();
    // The change of 0.05 is below the tenth that counts, so the model keeps 25.0 and the field
    // keeps the typed text instead of being formatted again.
    EXPECT_TRUE(typeAndLeave(feed_tab::FeedTemperature, "25.05"));
    EXPECT_EQ(feed()->Temperature()->Value(), 25.0);
    EXPECT_EQ(field(feed_tab::FeedTemperature), "25.05");
    // A text that is no number: nothing stored, the stored temperature shown again.
    for (const char* notANumber : {"warm", "1,5", ""}) {
        // The empty text must not be read as zero, which would bring a low-temperature warning;
        // the test ends by checking that no message came.
        EXPECT_TRUE(typeAndLeave(feed_tab::FeedTemperature, notANumber)) << notANumber;
        EXPECT_EQ(field(feed_tab::FeedTemperature), "25.0") << notANumber;
        EXPECT_EQ(feed()->Temperature()->Value(), 25.0) << notANumber;
    }
    EXPECT_TRUE(typeAndLeave(feed_tab::FeedTemperature, "30"));
    EXPECT_EQ(feed()->Temperature()->Value(), 30.0);
    EXPECT_EQ(field(feed_tab::FeedTemperature), "30.0");
    // With one feed the blend is that feed, so its temperature has to follow the stored one.
    EXPECT_DOUBLE_EQ(item()->WaterFed()->Temperature()->Value(), 30.0);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(FeedPanelTest, OneFeedAlwaysHasTheWholeShare) {
    open(caseOf(drev::test::brackishFeed()));
    showCase();
    EXPECT_TRUE(typeAndLeave(feed_tab::FeedPercent, "40"));
    EXPECT_EQ(feed()->Feeding_Fraction(), 1.0F);
    EXPECT_EQ(field(feed_tab::FeedPercent), "100.0");
    // The share is changed behind the panel's back. A text that is no number then shows this
    // stored share again, in a format without a leading zero, and does not restore the whole
    // share.
    feed()->Feeding_Fraction(0.0F);
    EXPECT_TRUE(typeAndLeave(feed_tab::FeedPercent, "none"));
    EXPECT_EQ(field(feed_tab::FeedPercent), ".0");
}

TEST_F(FeedPanelTest, PercentageAbove100OrBelow0IsRefusedWithSeveralFeeds) {
    openTwoFeeds(0.7F, 25, 0.3F, 25);
    showCase();
    for (const char* typed : {"120", "-10"}) {
        // Unlike a corrected temperature, a refused percentage lets the focus go; the old share is
        // shown again, and the exact comparison proves it was not rewritten.
        EXPECT_TRUE(typeAndLeave(feed_tab::FeedPercent, typed));
        EXPECT_EQ(feed(1)->Feeding_Fraction(), 0.7F);
        EXPECT_EQ(field(feed_tab::FeedPercent), "70.0");
    }
    ASSERT_EQ(prompts.messages.size(), 2U);
    EXPECT_EQ(prompts.messages[0].title, "");   // the program's title
    EXPECT_TRUE(typeAndLeave(feed_tab::FeedPercent, "60"));
    EXPECT_NEAR(feed(1)->Feeding_Fraction(), 0.6F, 1e-6);
    // The other feed takes the remainder, 1 - 0.6 = 0.4, so the two shares still add up to one.
    // The tolerance allows for shares held as floats.
    EXPECT_NEAR(feed(2)->Feeding_Fraction(), 0.4F, 1e-6);
}

TEST_F(FeedPanelTest, MultiFeedTemperatureMovesOneFeedOrOnlyTheAdjustedFeed) {
    open(caseOf(drev::test::brackishFeed()));
    // With one feed the temperature goes straight to that feed and its field, and no message
    // appears even though the second argument is true.
    form.feed().WarnMultiFeedTemperature(30, true);
    EXPECT_EQ(feed()->Temperature()->Value(), 30.0);
    EXPECT_EQ(field(feed_tab::FeedTemperature), "30.0");
    EXPECT_TRUE(prompts.messages.empty());

    openTwoFeeds(0.5F, 20, 0.5F, 30);
    form.feed().WarnMultiFeedTemperature(35, false);
    EXPECT_TRUE(prompts.messages.empty());
    // With two feeds that argument decides about the message: false stayed silent above, true
    // warns. The new temperature reaches the adjusted feed alone, because one value cannot be
    // split between feeds at 20 and 30.
    form.feed().WarnMultiFeedTemperature(40, true);
    ASSERT_EQ(prompts.messages.size(), 1U);
    EXPECT_EQ(prompts.messages[0].text,
              "Because you have used multiple feeds in this project the temperature of individual feed cannot be "
              "changed with this change. ");
    EXPECT_EQ(prompts.messages[0].title, "Warning");
    EXPECT_EQ(item()->Fed_Adjusted()->Temperature()->Value(), 40.0);
    EXPECT_EQ(feed(1)->Temperature()->Value(), 20.0);
    EXPECT_EQ(feed(2)->Temperature()->Value(), 30.0);
}

TEST_F(FeedPanelTest, FlowTextGoesToTheSystemFeedFlowField) {
    // The receiving field belongs to another tab, so its control array is declared before the case
    // is opened; otherwise the flow would have no field to go to.
    form.state.declareArray("txtSysCfg", ControlKind::TextBox, 14, 14);
    open(caseOf(drev::test::brackishFeed()));
    form.state.setText(feed_tab::FeedFlow, "120");
    EXPECT_EQ(form.state.text(configuration_tab::SystemFeedFlow), "120");
    EXPECT_TRUE(rules::state().ProjChanged);
    // The first text has set the flag, so it is cleared here; otherwise the check after "n/a"
    // could not tell a new mark from the old one.
    rules::state().ProjChanged = false;
    form.state.setText(feed_tab::FeedFlow, "n/a");
    EXPECT_EQ(form.state.text(configuration_tab::SystemFeedFlow), "120");
    EXPECT_FALSE(rules::state().ProjChanged);
}

TEST_F(FeedPanelTest, ChangesMarkTheProjectOnlyForNumbers) {
    open(caseOf(drev::test::brackishFeed()));
    form.state.setText(feed_tab::SystemTemperature, "warm");   // the system temperature marks every change
    EXPECT_TRUE(rules::state().ProjChanged);
    for (const NamedControl& field :
         {feed_tab::Tds, feed_tab::FeedTemperature, feed_tab::FeedPercent, feed_tab::FeedPH}) {
        // Cleared on each pass, since the number typed into the previous field has left the flag
        // set.
        rules::state().ProjChanged = false;
        form.state.setText(field, "x");
        EXPECT_FALSE(rules::state().ProjChanged) << field.objectName;
        form.state.setText(field, "12");
        EXPECT_TRUE(rules::state().ProjChanged) << field.objectName;
    }
    rules::state().ProjChanged = false;
    // The feed count is an exception: even a valid number in it does not mark the project.
    form.state.setText(feed_tab::FeedCount, "3");
    EXPECT_FALSE(rules::state().ProjChanged);
}

}  // namespace
}  // namespace drev::rules::form::testing
