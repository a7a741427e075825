#pragma once
// The entry form's the "Feed" tab: the ion grid, charge balance, feed pH and speciation, the feed-water panel, several blended feeds, ion or TDS entry.
#include "drev/entry/form/entry_form.h"

namespace drev::entry::form {

class FeedTab {
public:
    explicit FeedTab(frmEntry& form) : form_(form) {}
    // Declares the part's controls and grids and routes their events (at form creation).
    void declare();

private:
    frmEntry& form_;
};

}  // namespace drev::entry::form
