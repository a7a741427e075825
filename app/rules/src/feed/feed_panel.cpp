// The feed-water panel: the current feed and the blend of the case's feeds on the tab,
// the layout for ion or TDS-only entry, a TDS-only feed as its sodium chloride
// equivalent, and the blend's TDS and temperature.
#include <string>

#include "drev/base/constants.h"
#include "drev/rules/feed/feed_chemistry.h"
#include "drev/rules/feed/feed_controls.h"
#include "drev/rules/feed/feed_tab.h"
#include "drev/model/model.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/globals.h"
#include "feed_text.h"

namespace drev::entry::form {

using namespace feed_text;

// Fills the tab from the model, and changes the model on the way. With ion entry the current feed
// is rebalanced and the temperature of the blend is rewritten. With TDS-only entry a positive TDS
// replaces the ions of the blend by sodium chloride.
void FeedTab::ShowFeedWater(bool enterIons) {
    auto caseItem = item();
    auto blend = caseItem->WaterFed();
    if (enterIons) {
        const int count = feedCount();
        ShowFeedFields(count > 1);
        if (count == 0) {
            // Nothing entered ion by ion yet: the grid shows the blend.
            LoadIonGrid(blend);
            return;
        }
        // A number left outside 1..count, say 3 with two feeds, falls back to the first feed
        // before currentFeed() is called.
        if (form_.CurrentFeedNum < 1 || form_.CurrentFeedNum > count) form_.CurrentFeedNum = 1;
        auto feed = currentFeed();
        feed->CalBalancedConc(model::CalBase::IonicConc, form_.BalanceCation, form_.BalanceAnion);
        LoadIonGrid(feed);
        ShowFeedTemperature(caseItem);
        // With several feeds the pH of the blend has a field of its own. With a single feed it
        // goes to FeedPH, which is written again further down with the pH of the feed itself.
        setText("txtFeed", count > 1 ? BlendedPH : FeedPH, shownIn(count > 1 ? BlendedPH : FeedPH, blend->pH()));
        form_.state.setCaption({"lblTDSUnit"}, blend->TDS()->Unit());
        setText("txtFeed", FeedFlow, shownIn(FeedFlow, blend->Flow()->Value()));
        form_.state.setColour(feed_tab::FeedFlow, ColourRole::Calculated);
        form_.state.setCaption({"lblFlowUnit", 2}, blend->Flow()->Unit());
        setText("txtFeed", FeedPercent, shownIn(FeedPercent, feed->Feeding_Fraction() * 100.0));
        setText("txtFeed", FeedTemperature, shownIn(FeedTemperature, feed->Temperature()->Value()));
        setText("txtFeed", FeedPH, shownIn(FeedPH, feed->pH()));
        setText("txtFeed", Tds, shownIn(Tds, CalcBlendedFeedTDS()));
        blend->TDS()->Value(0.0);   // the blend's TDS is next read as the sum of its solutes
        return;
    }
    // This has to come before the grid is loaded, so that the grid shows the sodium and chloride
    // just set. A TDS of zero leaves the blend's ions as they stand.
    if (blend->TDS()->Value() > 0.0) ResetFeedToNaCl(blend->TDS()->Value());
    LoadIonGrid(blend);
    setText("txtFeed", FeedPH, shownIn(FeedPH, blend->pH()));
    form_.state.setCaption({"lblTDSUnit"}, blend->TDS()->Unit());
    setText("txtFeed", FeedTemperature, shownIn(FeedTemperature, blend->Temperature()->Value()));
    setText("txtFeed", FeedFlow, shownIn(FeedFlow, blend->Flow()->Value()));
    form_.state.setCaption({"lblFlowUnit", 2}, blend->Flow()->Unit());
    setText(feed_tab::FeedPercent, "100");
    ShowFeedFields(false);
}

// Each temperature is weighted by the feed's fraction: 0.6 at 20 and 0.4 at 30 give 24. The result
// goes to the blend and to Fed_Adjusted as well as to the field, so both follow the feeds. Without
// feeds nothing is written.
void FeedTab::ShowFeedTemperature(const std::shared_ptr<model::cDREVProjItem>& caseItem) {
    auto feeds = caseItem->WaterFeeds();
    if (feeds->Count() == 0) return;
    // The shares are expected to add up to 1; the temperatures are summed as stored.
    double temperature = 0.0;
    for (const auto& feed : *feeds) temperature += feed->Temperature()->Value() * feed->Feeding_Fraction();
    caseItem->WaterFed()->Temperature()->Value(temperature);
    setText("txtFeed", SystemTemperature, shownIn(SystemTemperature, temperature));
    caseItem->Fed_Adjusted()->Temperature()->Value(temperature);
}

// Shows or hides the blend's temperature and pH fields with their labels. ShowFeedWater asks for
// them when there is more than one feed.
void FeedTab::ShowFeedFields(bool show) {
    FormState& s = form_.state;
    s.setVisible(feed_tab::SystemTemperature, show);
    s.setVisible({"lblTempUnit", 2}, show);
    s.setVisible({"lblFeed", 10}, show);
    s.setVisible(feed_tab::BlendedPH, show);
    s.setVisible({"lblFeed", 11}, show);
}

// Looks the feed up by its FeedNum but keeps its 1-based position in CurrentFeedNum, so the two
// numbers may differ. An unknown number leaves the tab and the current feed untouched.
void FeedTab::ShowFeedByNum(int feedNum) {
    auto caseItem = item();
    auto feeds = caseItem->WaterFeeds();
    int position = 0;
    for (int k = 1; k <= feeds->Count(); ++k) {
        if (feeds->Item(k)->FeedNum() == feedNum) {
            position = k;
            break;
        }
    }
    if (position == 0) return;
    form_.CurrentFeedNum = position;
    auto feed = feeds->Item(position);
    setText("txtFeed", FeedPercent, shownIn(FeedPercent, feed->Feeding_Fraction() * 100.0));
    // Runs after CurrentFeedNum is set, since it shows the feed at that position. In TDS-only
    // entry it also replaces the percentage just written by 100.
    ShowFeedWater(caseItem->EnterIons());
    refreshIonGrid();
    if (feed->Water_Type().empty())
        feed->Water_Type(storage::cDREVMain().GetDescName(storage::state().WaterTypeList, feed->ID()));
}

// Splits the TDS by mass: 1000 gives about 393 of sodium and 607 of chloride. The concentrations
// are reset first, then the minimums are set, and sodium and chloride come last so that they
// overwrite their minimums. A TDS of zero or less stops at the minimums.
void FeedTab::ResetFeedToNaCl(double tds) {
    auto caseItem = item();
    auto blend = caseItem->WaterFed();
    blend->ResetWaterConc();
    const std::int16_t sodium = blend->fdSoluteIndex("Na");
    const std::int16_t chloride = blend->fdSoluteIndex("Cl");
    SetMinimumIonConcentrations(caseItem);
    if (tds <= 0.0) return;
    auto solutes = blend->Impurities();
    // Positions count from 1, so an index of 0 or less means that the water lacks the solute.
    if (sodium > 0) solutes->Item(sodium)->Concentration()->Value(tds * molar_mass::Sodium / molar_mass::SodiumChloride);
    if (chloride > 0) solutes->Item(chloride)->Concentration()->Value(tds * molar_mass::Chloride / molar_mass::SodiumChloride);
}

// Weights the TDS of each feed by its fraction: 0.75 at 1000 and 0.25 at 2000 give 1250. Any TDS
// stored on a feed is discarded by the call, and without feeds the result is 0.
double FeedTab::CalcBlendedFeedTDS() {
    double tds = 0.0;
    for (const auto& feed : *item()->WaterFeeds()) {
        feed->TDS()->Value(0.0);   // recomputed from the feed's solutes
        tds += feed->Feeding_Fraction() * feed->TDS()->Value();
    }
    return tds;
}

// The concentrations are added without their fractions, because the sum is just tested for being
// above zero.
bool FeedTab::CheckFeedCarbonate() {
    double carbonate = 0.0;
    for (const auto& feed : *item()->WaterFeeds()) {
        for (const char* name : {"HCO3", "CO3"}) {
            const std::int16_t position = feed->fdSoluteIndex(name);
            if (position > 0) carbonate += feed->Impurities()->Item(position)->Concentration()->Value();
        }
    }
    if (!(carbonate > 0.0)) return false;
    // The TDS is taken from the text of the field, not from the model, so the field must be up to
    // date before this is called. Text that is no number gives false.
    const auto tds = storage::ReadNumber(text("txtFeed", Tds));
    return tds && *tds > 0.0;
}

// Ions and TDS swap roles here: with ion entry the TDS is calculated and locked, and without it
// the TDS is typed while the ion columns turn grey and the controls for several feeds are hidden.
void FeedTab::LayoutFeedTab(bool enterIons) {
    FormState& s = form_.state;
    if (enterIons) SetIonGridColumnState(false, kWhite);
    else SetIonGridColumnState(true, kLightGrey);
    s.setLocked(feed_tab::Tds, enterIons);
    s.setColour(feed_tab::Tds, enterIons ? ColourRole::Calculated : ColourRole::Entered);
    for (int label : {2, 6, 8, 9}) s.setVisible({"lblFeed", label}, enterIons);
    s.setVisible(feed_tab::FeedWater, enterIons);
    s.setVisible(feed_tab::FeedCount, enterIons);
    s.setVisible(feed_tab::FeedPercent, enterIons);
    s.setVisible(feed_tab::FeedCountArrows, enterIons);
    s.setVisible({"fraChargeBal"}, enterIons);
    s.setVisible(feed_tab::ScalingNote, enterIons);
}

}  // namespace drev::entry::form
