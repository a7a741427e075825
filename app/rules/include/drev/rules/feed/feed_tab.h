#pragma once
// The entry form's "Feed" tab: the feed waters of the current case, each as an ion
// analysis or as a TDS only, their blend, the charge balance and its adjustment.
//
// What the tab holds (controls of frmEntry.state):
//   TDBGridIons        the ion grid (13 cell columns, 1-based; see IonColumn) and a
//                      control of the same name for its tool tip
//   txtFeed(0…8)       0 system temperature, 1 TDS, 2 feed temperature, 3 feed flow,
//                      4 feed percentage, 5 feed pH, 6 number of feeds, 7 scaling note,
//                      8 system pH
//   lblFeed(0…11)      their captions; lblTDSUnit, lblTempUnit(1, 2), lblFlowUnit(2)
//   cboPick(3, 4, 8)   concentration unit, water type, feed number (feed_controls.h names them)
//   ChkEnterSolutes    ticked: the feeds are entered ion by ion; cleared: as a TDS only
//   txtBalance(0…2), lblBalance(0…2), CommandAdjustConc(0…4)   the charge balance
//   UpDown1(0)         adds (up) or removes (down) a feed (FeedCountStep)
//   fraIonAnalysis, FraFeedWaterChoice, fraChargeBal           the frames
//
// The form's shared state used here: CurrentFeedNum (the position in WaterFeeds of the
// feed shown), ScalingFeedOK (the feeds carry carbonate and the TDS field holds a
// positive number), BalanceCation and BalanceAnion (the ions that close a charge
// balance). Every routine below works on the current case (frmEntry::currentCase()).
//
// Concentrations are mg/L; boron is shown and typed as mg/L of B and held in the model as
// the two solutes H3BO3 and H2BO3, both as mg/L of H3BO3 (mg/L B × 61.83 / 10.81).
//
// Subjects of the tab stand in panels that the tab composes, each registering the handlers
// of its own controls: the ion grid and its edits (IonGridPanel), the charge balance and
// its adjustment (ChargeBalancePanel), the feed's pH with its carbonate and boron
// (FeedPHPanel), the fields txtFeed (FeedFieldsPanel), the feed water shown and how it is
// entered (FeedWaterPanel), the feed list and the water types (FeedListPanel), several
// feeds (SeveralFeedsPanel).
#include <memory>

#include "drev/model/model.h"
#include "drev/rules/feed/charge_balance_panel.h"
#include "drev/rules/feed/feed_fields_panel.h"
#include "drev/rules/feed/feed_list_panel.h"
#include "drev/rules/feed/feed_ph_panel.h"
#include "drev/rules/feed/feed_water_panel.h"
#include "drev/rules/feed/ion_grid_panel.h"
#include "drev/rules/feed/several_feeds_panel.h"
#include "drev/rules/form/entry_form.h"

namespace drev::rules::form {

class FeedTab {
public:
    explicit FeedTab(frmEntry& form);
    FeedTab(const FeedTab&) = delete;
    FeedTab& operator=(const FeedTab&) = delete;

    // Declares the part's controls and grids and routes their events (at form creation).
    void declare();

    // ======== the tab's panels

    // The ion grid, its edits and events (ion_grid_panel.h).
    IonGridPanel& ionGrid() { return ionGrid_; }
    // The charge balance and its adjustment, the balance chemical (charge_balance_panel.h).
    ChargeBalancePanel& chargeBalance() { return chargeBalance_; }
    // The feed pH, carbonate and boron (feed_ph_panel.h).
    FeedPHPanel& feedPH() { return feedPH_; }
    // The fields txtFeed (feed_fields_panel.h).
    FeedFieldsPanel& fields() { return fields_; }
    // The feed water shown, its entry mode and the tab's layout (feed_water_panel.h).
    FeedWaterPanel& feedWater() { return feedWater_; }
    // The feed list and the water types (feed_list_panel.h).
    FeedListPanel& feedList() { return feedList_; }
    // Several feeds and the feed-count arrows (several_feeds_panel.h).
    SeveralFeedsPanel& severalFeeds() { return severalFeeds_; }

    // ======== what the other parts of the form call

    // Showing a case: the feed list, the water types, the feed named in the list, and the
    // tab laid out for its entry mode.
    void FillFeedList(const std::shared_ptr<model::colStream>& feeds) { feedList_.FillFeedList(feeds); }
    void FillWaterTypeList() { feedList_.FillWaterTypeList(); }
    void SelectFeed() { feedList_.SelectFeed(); }
    void ShowWaterType() { feedList_.ShowWaterType(); }
    void ShowFeedWater(bool enterIons) { feedWater_.ShowFeedWater(enterIons); }
    void LayoutFeedTab(bool enterIons) { feedWater_.LayoutFeedTab(enterIons); }
    // The feeds carry carbonate and the TDS field holds a positive number.
    bool CheckFeedCarbonate() { return feedWater_.CheckFeedCarbonate(); }
    // A temperature typed on another tab (FeedFieldsPanel::WarnMultiFeedTemperature).
    void WarnMultiFeedTemperature(double temperature, bool showWarning) {
        fields_.WarnMultiFeedTemperature(temperature, showWarning);
    }

private:
    frmEntry& form_;
    IonGridPanel ionGrid_;
    ChargeBalancePanel chargeBalance_;
    FeedPHPanel feedPH_;
    FeedFieldsPanel fields_;
    FeedWaterPanel feedWater_;
    FeedListPanel feedList_;
    SeveralFeedsPanel severalFeeds_;
};

}  // namespace drev::rules::form
