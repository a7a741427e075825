#pragma once
// The "Feed" tab's pH: the feed pH field as it is applied, and what hangs on a water's pH,
// its carbonate species (CO2, HCO3, CO3) and the split of its boron into boric acid and
// borate.
#include <memory>
#include <string>

#include "drev/model/model.h"
#include "drev/rules/feed/feed_tab_panel.h"

namespace drev::rules::form {

class FeedPHPanel : public FeedTabPanel {
public:
    FeedPHPanel(FeedTab& tab, frmEntry& form);

    // It registers no handler: the pH field is one of txtFeed, whose events the fields
    // panel answers.

    // Stores the pH, re-derives carbonate and boron at it, balances the water and
    // refreshes the ion table, the charge balance and the TDS field. False when the
    // carbonate could not be re-derived (the pH then goes back, except for a water without
    // carbonate, which keeps it).
    bool SetWaterPH(const std::shared_ptr<model::cWater>& water, double pH);
    // Carbonate species at the water's pH and the boron split into H3BO3 and H2BO3.
    // noCarbonate becomes true (never false) when the water holds neither CO3 nor HCO3
    // above their trace levels; true when the carbonate species were re-derived.
    bool SpeciateCarbonateBoronAtPH(const std::shared_ptr<model::cWater>& water, bool& noCarbonate);
    // The pH typed into the feed pH field, applied to the feed shown (or, in TDS-only
    // entry, to the blend).
    void ApplyFeedPH();
    // A speciation error told to the user (nothing while a pH is being rolled back).
    void reportError(long number, const std::string& description);

private:
    bool setWaterPH(const std::shared_ptr<model::cWater>& water, double pH, bool& noCarbonate);
    // The boron split at the water's pH; false (after one message) when it fails.
    bool splitBoron(const std::shared_ptr<model::cWater>& water, double boronTotal);

    bool quiet_ = false;   // speciation errors are not reported (rolling back a pH)
};

}  // namespace drev::rules::form
