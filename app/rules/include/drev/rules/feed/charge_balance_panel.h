#pragma once
// The "Feed" tab's charge balance (fraChargeBal): the cations, anions and their difference
// of the feed shown, the five buttons that close the balance (CommandAdjustConc), and the
// chemical that balances a feed in the calculation (the project's balance chemical).
#include "drev/rules/feed/feed_tab_panel.h"
#include "drev/rules/form/pick_list_choice.h"

namespace drev::rules::form {

class ChargeBalancePanel : public FeedTabPanel {
public:
    ChargeBalancePanel(FeedTab& tab, frmEntry& form);

    // Registers the handlers of CommandAdjustConc and of the balance chemical's pick list.
    void routeEvents();

    // Cations, anions and their difference of the feed shown, and which of the five
    // charge-balance buttons are offered.
    void ShowChargeBalance();
    // 0 and 1 add one ion, 2 scales the cations, 3 the anions, 4 all charged ions.
    void CommandAdjustConc_Click(int index);
    // Choosing the chemical that closes the charge balance (project_info_tab::BalanceChemical):
    // the case's chemical and the ions it adds (BalanceCation, BalanceAnion).
    void BalanceChemicalChosen(const PickedEntry& entry);
};

}  // namespace drev::rules::form
