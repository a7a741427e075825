// The charge balance of the feed shown, and closing it: by adding one ion (sodium or
// chloride, calcium or sulfate) or by scaling the cations, the anions or all ions, after
// which the grid is refreshed as after an edit of its mg/l column. The balance chemical.
#include "drev/rules/feed/charge_balance_panel.h"

#include <string>

#include "drev/base/checked.h"
#include "drev/rules/form/case_controls.h"
#include "drev/rules/water_chemistry/feed_chemistry.h"
#include "drev/rules/form/feed_controls.h"
#include "drev/rules/feed/feed_tab.h"
#include "drev/rules/form/entry_form.h"
#include "drev/model/model.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/formatting.h"
#include "drev/storage/globals.h"
#include "drev/storage/numbers.h"
#include "drev/rules/checks/design_checks_support.h"

namespace drev::rules::form {

using storage::ShowNumber;

ChargeBalancePanel::ChargeBalancePanel(FeedTab& tab, frmEntry& form) : FeedTabPanel(tab, form) {}

void ChargeBalancePanel::routeEvents() {
    onPick(form_, project_info_tab::BalanceChemical, PickEffect::Edit,
           [this](const PickedEntry& entry) { BalanceChemicalChosen(entry); });
    form_.onClick("CommandAdjustConc", [this](int index) { CommandAdjustConc_Click(index); });
}

// ---------------------------------------------------------------- the charge balance shown

void ChargeBalancePanel::ShowChargeBalance() {
    if (form_.CurrentFeedNum == 0) form_.CurrentFeedNum = 1;
    auto feed = currentFeed();
    if (!feed) {
        // No feed to balance (a case given as a TDS only before it has a feed).
        for (const NamedControl& field : feed_tab::BalanceFields) setText(field, "");
        for (const NamedControl& button : feed_tab::BalanceButtons) form_.state.setVisible(button, false);
        return;
    }
    const double cations = feed->TotalCations();
    const double anions = feed->TotalAnions();
    setText(feed_tab::TotalCations, ShowNumber(cations, "0.00"));
    setText(feed_tab::TotalAnions, ShowNumber(anions, "0.00"));
    setText(feed_tab::ChargeDifference, ShowNumber(cations - anions, "0.00"));

    if (storage::RoundHalfEven(cations - anions, 4) == 0.0) {
        for (const NamedControl& button : feed_tab::BalanceButtons) form_.state.setVisible(button, false);
        return;
    }
    const bool anionsPrevail = cations <= anions;
    form_.state.setCaption(feed_tab::AddSodiumOrChloride, anionsPrevail ? "Add Sodium" : "Add Chloride");
    form_.state.setCaption(feed_tab::AddCalciumOrSulfate, anionsPrevail ? "Add Calcium" : "Add Sulfate");
    form_.state.setVisible(feed_tab::AddSodiumOrChloride, true);
    form_.state.setVisible(feed_tab::AddCalciumOrSulfate, true);
    const bool scalable = cations > 0.001 && anions > 0.001;
    for (const NamedControl& button : feed_tab::BalanceScalingButtons) form_.state.setVisible(button, scalable);
}


// ---------------------------------------------------------------- closing the balance

void ChargeBalancePanel::CommandAdjustConc_Click(int index) {
    if (index < 0 || index > 4) return;
    auto feed = item()->WaterFeeds()->Item(form_.CurrentFeedNum);
    // Both totals [meq/L] are read once, before any concentration changes.
    const double cations = feed->TotalCations();
    const double anions = feed->TotalAnions();
    auto solutes = feed->Impurities();

    if (index <= 1) {
        // One ion takes the whole difference: a cation when the anions prevail, else an
        // anion (equal totals: the anion, which then gains nothing).
        const bool anionsPrevail = anions > cations;
        const char* name = index == 0 ? (anionsPrevail ? "NA" : "CL") : (anionsPrevail ? "CA" : "SO4");
        const std::int16_t position = feed->fdSoluteIndex(name);
        if (position < 1) return;   // a feed without that solute: nothing to add to
        auto solute = solutes->Item(position);
        const double molarWeight = solute->Component()->WM()->Value();
        const int charge = solute->Component()->Charge();
        if (molarWeight == 0.0 || charge == 0) return;
        const double c = solute->Concentration()->Value();
        const double added = (c / molarWeight + (anions - cations) / charge) * molarWeight;
        solute->Concentration()->Value(added);
        std::string text = (added >= 0.001 && added <= 0.1) ? storage::FormatByMagnitude(added)
                                                            : storage::ShowNumber(added, "0.00");
        tab_.ionGrid().writeMgLCell(position, text);
    } else {
        const double mean = (cations + anions) / 2.0;
        for (const auto& solute : *solutes) {
            const int charge = solute->Component()->Charge();
            auto concentration = solute->Concentration();
            const double c = concentration->Value();
            if (index == 2 && charge > 0) {
                concentration->Value(chk::div(c * anions, cations, "total cations"));
            } else if (index == 3 && charge < 0) {
                concentration->Value(chk::div(cations * c, anions, "total anions"));
            } else if (index == 4 && charge < 0) {
                concentration->Value(chk::div(mean * c, anions, "total anions"));
            } else if (index == 4 && charge >= 0) {
                // Uncharged solutes (silica, boric acid) go with the cations.
                concentration->Value(chk::div(mean * c, cations, "total cations"));
            }
        }
        tab_.ionGrid().LoadIonGrid(feed);
    }

    tab_.ionGrid().TDBGridIons_AfterColUpdate(kMgLColumn);
    tab_.ionGrid().refreshIonGrid();
}

// ---------------------------------------------------------------- the balancing chemical

// Choosing the chemical that closes the charge balance: the case's chemical and the ions
// it adds.
void ChargeBalancePanel::BalanceChemicalChosen(const PickedEntry& chosen) {
    auto chemical = form_.currentCase()->Balance_Chem();
    chemical->RName(chosen.name);
    chemical->ID(chosen.number < 1
                     ? rules::detail::drevMain().GetDescID(storage::state().BalanceChemList, chosen.name)
                     : chosen.number);
    GetChemicalIons(chemical, form_.BalanceCation, form_.BalanceAnion);
}

}  // namespace drev::rules::form
