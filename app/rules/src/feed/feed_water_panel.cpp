// The feed-water panel: the current feed and the blend of the case's feeds on the tab,
// the switch between an ion analysis and a TDS given as sodium chloride, the layout for
// ion or TDS-only entry, a TDS-only feed as its sodium chloride equivalent, and the
// blend's TDS and temperature.
#include "drev/rules/feed/feed_water_panel.h"

#include <string>

#include "drev/base/constants.h"
#include "drev/rules/water_chemistry/feed_chemistry.h"
#include "drev/rules/form/feed_controls.h"
#include "drev/rules/feed/feed_tab.h"
#include "drev/model/model.h"
#include "drev/rules/form/entry_form.h"
#include "drev/rules/form/scaling_controls.h"
#include "drev/storage/numbers.h"

namespace drev::rules::form {

using storage::ReadNumber;

namespace {

constexpr const char* kCheckTip = "Check this box to allow the concentrations of individual solutes to be specified.";
constexpr const char* kUncheckTip = "Uncheck this box to specify the feed as Total Disolved Solids, TDS.";

}  // namespace

FeedWaterPanel::FeedWaterPanel(FeedTab& tab, frmEntry& form) : FeedTabPanel(tab, form) {}

void FeedWaterPanel::routeEvents() {
    form_.onClick("ChkEnterSolutes", [this](int) { ChkEnterSolutes_Click(); });
}

void FeedWaterPanel::ShowFeedWater(bool enterIons) {
    auto caseItem = item();
    auto blend = caseItem->WaterFed();
    if (enterIons) {
        const int count = feedCount();
        ShowFeedFields(count > 1);
        if (count == 0) {
            // Nothing entered ion by ion yet: the grid shows the blend.
            tab_.ionGrid().LoadIonGrid(blend);
            return;
        }
        if (form_.CurrentFeedNum < 1 || form_.CurrentFeedNum > count) form_.CurrentFeedNum = 1;
        auto feed = currentFeed();
        feed->CalBalancedConc(model::CalBase::IonicConc, form_.BalanceCation, form_.BalanceAnion);
        tab_.ionGrid().LoadIonGrid(feed);
        ShowFeedTemperature(caseItem);
        show(count > 1 ? feed_tab::BlendedPH : feed_tab::FeedPH, blend->pH());
        form_.state.setCaption(feed_tab::TdsUnit, blend->TDS()->Unit());
        show(feed_tab::FeedFlow, blend->Flow()->Value());
        form_.state.setColour(feed_tab::FeedFlow, ColourRole::Calculated);
        form_.state.setCaption(feed_tab::FeedFlowUnit, blend->Flow()->Unit());
        show(feed_tab::FeedPercent, feed->Feeding_Fraction() * 100.0);
        show(feed_tab::FeedTemperature, feed->Temperature()->Value());
        show(feed_tab::FeedPH, feed->pH());
        show(feed_tab::Tds, CalcBlendedFeedTDS());
        blend->TDS()->Value(0.0);   // the blend's TDS is next read as the sum of its solutes
        return;
    }
    if (blend->TDS()->Value() > 0.0) ResetFeedToNaCl(blend->TDS()->Value());
    tab_.ionGrid().LoadIonGrid(blend);
    show(feed_tab::FeedPH, blend->pH());
    form_.state.setCaption(feed_tab::TdsUnit, blend->TDS()->Unit());
    show(feed_tab::FeedTemperature, blend->Temperature()->Value());
    show(feed_tab::FeedFlow, blend->Flow()->Value());
    form_.state.setCaption(feed_tab::FeedFlowUnit, blend->Flow()->Unit());
    setText(feed_tab::FeedPercent, "100");
    ShowFeedFields(false);
}

void FeedWaterPanel::ShowFeedTemperature(const std::shared_ptr<model::cDREVProjItem>& caseItem) {
    auto feeds = caseItem->WaterFeeds();
    if (feeds->Count() == 0) return;
    // The blend's temperature as the calculation's blend takes it: the share-weighted mean.
    const double temperature = caseItem->BlendedFeedTemperature();
    caseItem->WaterFed()->Temperature()->Value(temperature);
    show(feed_tab::SystemTemperature, temperature);
    caseItem->Fed_Adjusted()->Temperature()->Value(temperature);
    // The "Scaling" tab, when it holds this case, shows the adjusted feed's new temperature
    // (the "Configuration" tab takes its operating temperature from that field).
    form_.links().showScalingTemperature(caseItem, temperature);
}

void FeedWaterPanel::ShowBlendedPH(const std::shared_ptr<model::cDREVProjItem>& caseItem) {
    if (caseItem->WaterFeeds()->Count() > 1) show(feed_tab::BlendedPH, caseItem->WaterFed()->pH());
}

void FeedWaterPanel::ShowFeedFields(bool show) {
    FormState& s = form_.state;
    s.setVisible(feed_tab::SystemTemperature, show);
    s.setVisible(feed_tab::SystemTemperatureUnit, show);
    s.setVisible(feed_tab::SystemTemperatureLabel, show);
    s.setVisible(feed_tab::BlendedPH, show);
    s.setVisible(feed_tab::BlendedPHLabel, show);
}

void FeedWaterPanel::ResetFeedToNaCl(double tds) {
    auto caseItem = item();
    auto blend = caseItem->WaterFed();
    blend->ResetWaterConc();
    const std::int16_t sodium = blend->fdSoluteIndex("Na");
    const std::int16_t chloride = blend->fdSoluteIndex("Cl");
    SetMinimumIonConcentrations(caseItem);
    if (tds <= 0.0) return;
    auto solutes = blend->Impurities();
    if (sodium > 0) solutes->Item(sodium)->Concentration()->Value(tds * molar_mass::Sodium / molar_mass::SodiumChloride);
    if (chloride > 0) solutes->Item(chloride)->Concentration()->Value(tds * molar_mass::Chloride / molar_mass::SodiumChloride);
}

double FeedWaterPanel::CalcBlendedFeedTDS() {
    for (const auto& feed : *item()->WaterFeeds()) feed->TDS()->Value(0.0);   // recomputed from the feed's solutes
    return item()->BlendedFeedTDS();
}

bool FeedWaterPanel::CheckFeedCarbonate() {
    double carbonate = 0.0;
    for (const auto& feed : *item()->WaterFeeds()) {
        for (const char* name : {"HCO3", "CO3"}) {
            const std::int16_t position = feed->fdSoluteIndex(name);
            if (position > 0) carbonate += feed->Impurities()->Item(position)->Concentration()->Value();
        }
    }
    if (!(carbonate > 0.0)) return false;
    const auto tds = storage::ReadNumber(text(feed_tab::Tds));
    return tds && *tds > 0.0;
}

void FeedWaterPanel::LayoutFeedTab(bool enterIons) {
    FormState& s = form_.state;
    if (enterIons) tab_.ionGrid().SetIonGridColumnState(false, kWhite);
    else tab_.ionGrid().SetIonGridColumnState(true, kLightGrey);
    s.setLocked(feed_tab::Tds, enterIons);
    s.setColour(feed_tab::Tds, enterIons ? ColourRole::Calculated : ColourRole::Entered);
    // What only a water entered ion by ion has: several feeds, their shares, the balance.
    for (const NamedControl& control :
         {feed_tab::FeedWaterLabel, feed_tab::FeedPercentUnit, feed_tab::FeedPercentLabel, feed_tab::FeedCountLabel,
          feed_tab::FeedWater, feed_tab::FeedCount, feed_tab::FeedPercent, feed_tab::FeedCountArrows,
          feed_tab::ChargeBalanceFrame, feed_tab::ScalingNote})
        s.setVisible(control, enterIons);
}

// ---------------------------------------------------------------- entry mode

void FeedWaterPanel::ChkEnterSolutes_Click() {
    FormState& s = form_.state;
    auto caseItem = item();
    auto blend = caseItem->WaterFed();

    if (s.at(feed_tab::EnterSolutesBox).value == 0) {
        // A TDS only: the blend becomes sodium chloride of its TDS; the feeds keep theirs.
        caseItem->EnterIons(false);
        ShowFeedFields(false);
        s.setEnabled(feed_tab::FeedCountArrows, false);
        form_.ScalingFeedOK = false;
        setText(feed_tab::Tds, storage::ShowPlainNumber(blend->TDS()->Value()));
        ResetFeedToNaCl(ReadNumber(text(feed_tab::Tds)).value_or(0.0));
        tab_.ionGrid().ComputeIonTableValues(blend);
        tab_.ionGrid().SumFeedIonConcentrations();
        tab_.ionGrid().refreshIonGrid();
        s.setToolTip(feed_tab::IonGrid, "");
        s.setToolTip(feed_tab::EnterSolutesBox, kCheckTip);
        s.setVisible(feed_tab::FeedPHLabel, false);
        s.setVisible(feed_tab::FeedPH, false);
        show(feed_tab::Tds, blend->TDS()->Value());
        LayoutFeedTab(false);
        return;
    }

    auto feeds = caseItem->WaterFeeds();
    ShowFeedFields(feeds->Count() > 1);
    s.setVisible(feed_tab::FeedPHLabel, true);
    s.setEnabled(feed_tab::FeedCountArrows, true);
    s.setVisible(feed_tab::FeedPH, true);
    caseItem->EnterIons(true);

    int number = 1;
    if (const auto listed = ReadNumber(text(feed_tab::FeedWater))) number = static_cast<int>(*listed);
    else selectPickText(feed_tab::FeedWater, "1");
    for (int k = 1; k <= feeds->Count(); ++k)
        if (feeds->Item(k)->FeedNum() == number) form_.CurrentFeedNum = k;   // the last such feed
    // Ion entry needs a feed to show: a case without one gets it.
    if (feeds->Count() == 0)
        form_.CurrentFeedNum = tab_.feedList().AddFeedOfTheCase();
    if (form_.CurrentFeedNum < 1 || form_.CurrentFeedNum > feeds->Count()) form_.CurrentFeedNum = 1;

    auto feed = feeds->Item(form_.CurrentFeedNum);
    feed->TDS()->Value(0.0);   // recomputed from the feed's solutes
    show(feed_tab::FeedPH, feed->pH());
    s.setCaption(feed_tab::TdsUnit, feed->TDS()->Unit());
    show(feed_tab::FeedTemperature, feed->Temperature()->Value());
    // The feed flow field shows the case's feed flow, as showing the case does: a feed
    // added for the ions may hold an older flow than the system's.
    show(feed_tab::FeedFlow, blend->Flow()->Value());
    s.setCaption(feed_tab::FeedFlowUnit, blend->Flow()->Unit());
    show(feed_tab::FeedPercent, feed->Feeding_Fraction() * 100.0);
    show(feed_tab::Tds, feed->TDS()->Value());

    // A single feed without carbonate gives the blend its water type and takes the whole
    // share. Whether the feeds carry carbonate is asked again after the blend is mixed,
    // which re-splits the carbonate of each of several feeds at its pH.
    if (feeds->Count() == 1 && !CheckFeedCarbonate()) {
        blend->Water_Type(feeds->Item(1)->Water_Type());
        feeds->Item(1)->Feeding_Fraction(1.0F);
    }
    tab_.ionGrid().ComputeIonTableValues(feed);
    caseItem->CalWaterMixture();
    // Ion by ion, the blend's TDS is the sum of its solutes: the TDS entered alone belonged
    // to the sodium chloride water the blend was, which a single feed's copy leaves behind.
    blend->TDS()->Value(0.0);
    tab_.ionGrid().SumFeedIonConcentrations();
    tab_.ionGrid().refreshIonGrid();
    s.setToolTip(feed_tab::EnterSolutesBox, kUncheckTip);
    form_.ScalingFeedOK = CheckFeedCarbonate();
    tab_.chargeBalance().ShowChargeBalance();
    LayoutFeedTab(true);
}

}  // namespace drev::rules::form
