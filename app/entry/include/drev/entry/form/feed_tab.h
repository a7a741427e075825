#pragma once
// The entry form's the "Feed" tab: the ion grid, charge balance, feed pH and speciation, the feed-water panel, several blended feeds, ion or TDS entry.
#include <memory>

#include "drev/entry/form/entry_form.h"
#include "drev/model/model.h"

namespace drev::entry::form {

class FeedTab {
public:
    explicit FeedTab(frmEntry& form) : form_(form) {}
    // Declares the part's controls and grids and routes their events (at form creation).
    void declare();

    // Shows the current feed water's values on the "Feed" tab.
    void ShowFeedWater(bool Flag);
    // Shows the carbonate ions of the feed waters; Flag: the feed's TDS field holds a
    // positive number (the form keeps it as ScalingFeedOK).
    void ShowCarbonateIons(bool& Flag);
    // Shows the feed chosen in the feed pick list (CurrentFeedNum).
    void SelectFeed();
    // Fills the feed pick list cboPick(8) with the feed waters' numbers.
    void FillFeedList(const std::shared_ptr<model::colStream>& Feeds);
    // Fills the water-type pick list cboPick(4), keeping the case's water type.
    void FillWaterTypeList();
    // Lays the tab out for ion entry (true) or TDS entry (false).
    void LayoutFeedTab(bool EnterIons);

private:
    frmEntry& form_;
};

}  // namespace drev::entry::form
