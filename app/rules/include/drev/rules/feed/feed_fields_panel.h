#pragma once
// The "Feed" tab's fields txtFeed (feed_controls.h names them): what a change, Enter and
// leaving a field do, and how the TDS, the feed temperature and the feed percentage are
// stored (the feed pH goes to the pH panel).
#include "drev/rules/feed/feed_tab_panel.h"

namespace drev::rules::form {

class FeedFieldsPanel : public FeedTabPanel {
public:
    FeedFieldsPanel(FeedTab& tab, frmEntry& form);

    // Registers the handlers of txtFeed (change, focus, key press, leaving).
    void routeEvents();

    void txtFeed_Change(int index);
    void txtFeed_GotFocus(int index);
    void txtFeed_KeyDown(int index, int& keyCode, int shift);
    // Enter on a numeric text applies the field; keyAscii becomes 0 when the focus stays.
    void txtFeed_KeyPress(int index, int& keyAscii);
    // Leaving a field: false keeps the focus in it.
    bool txtFeed_LostFocus(int index);
    void ApplyFeedTemperature();
    // A temperature typed elsewhere (scaling tab, operating temperature): with one feed it
    // becomes that feed's; with several only the adjusted feed's, after a warning when
    // showWarning is set.
    void WarnMultiFeedTemperature(double temperature, bool showWarning);

private:
    // The typed TDS stored as the blend's, as sodium chloride; false when the text is a
    // number the TDS cannot take (refused with a message, the stored TDS shown again).
    bool applyTDS();
    bool checkFeedTemperature();
    void checkFeedPercentage();
};

}  // namespace drev::rules::form
