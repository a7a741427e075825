#pragma once
// The entry form's the "Feed" tab: the ion grid, charge balance, feed pH and speciation, the feed-water panel, several blended feeds, ion or TDS entry.
#include <cstdint>

#include "drev/entry/form/entry_form.h"

namespace drev::entry::form {

class FeedTab {
public:
    explicit FeedTab(frmEntry& form) : form_(form) {}
    // Declares the part's controls and grids and routes their events (at form creation).
    void declare();

    // Shows on the tab the feed water whose FeedNum is feedNum.
    void ShowFeedByNum(int feedNum);
    // A new operating temperature: with one feed water, that feed's; with several, the
    // adjusted feed's, after a warning when showWarning is set.
    void WarnMultiFeedTemperature(double temperature, bool showWarning);
    // Refills the water-type pick list cboPick(4) for the design guideline in force.
    void FillWaterTypeList();
    // The largest ID among the current case's feed waters, at least 1.
    std::int16_t GetMaxFeedID();
    // The arrows of the up-down controls UpDown1(index): 1 steps the stage count of the
    // pass shown on the "Configuration" tab.
    void UpDown1_UpClick(int index);
    void UpDown1_DownClick(int index);

private:
    frmEntry& form_;
};

}  // namespace drev::entry::form
