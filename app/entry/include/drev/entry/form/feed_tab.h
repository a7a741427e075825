#pragma once
// The entry form's the "Feed" tab: the ion grid, charge balance, feed pH and speciation, the feed-water panel, several blended feeds, ion or TDS entry.
#include "drev/entry/form/entry_form.h"

namespace drev::entry::form {

class FeedTab {
public:
    explicit FeedTab(frmEntry& form) : form_(form) {}
    // Declares the part's controls and grids and routes their events (at form creation).
    void declare();

    // Whether the feeds carry carbonate (their HCO3 and CO3 add up to more than 0) and the
    // TDS field txtFeed(1) holds a number above 0. Shows nothing.
    bool CheckFeedCarbonate();
    // A new system temperature: with one feed, that feed's temperature (and txtFeed(2));
    // with several, the adjusted feed's, after a warning when showWarning is set.
    void WarnMultiFeedTemperature(double temperature, bool showWarning);

private:
    frmEntry& form_;
};

}  // namespace drev::entry::form
