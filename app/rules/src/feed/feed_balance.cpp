// Closing a feed's charge balance: by adding one ion (sodium or chloride, calcium or
// sulfate) or by scaling the cations, the anions or all ions; then the refresh that
// follows an edit of the grid's mg/l column.
#include <string>

#include "drev/base/checked.h"
#include "drev/rules/feed/feed_chemistry.h"
#include "drev/rules/feed/feed_tab.h"
#include "drev/rules/form/entry_form.h"
#include "drev/model/model.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/formatting.h"
#include "drev/storage/globals.h"
#include "feed_text.h"
#include "run/design_checks_support.h"

namespace drev::entry::form {

void FeedTab::CommandAdjustConc_Click(int index) {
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
        if (position <= m_IonCells.rows()) {
            m_IonCells.at(position, ion_cells::MgL) = text;
            // The table wrote this text: the refresh keeps the exact value behind it.
            m_IonMgTexts[static_cast<std::size_t>(position)] = text;
        }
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
        LoadIonGrid(feed);
    }

    TDBGridIons_AfterColUpdate(kMgLColumn);
    refreshIonGrid();
}

// ---------------------------------------------------------------- the balancing chemical

// Choosing the chemical that closes the charge balance: the case's chemical and the ions
// it adds.
void FeedTab::BalanceChemicalChosen(const PickedEntry& chosen) {
    auto chemical = form_.currentCase()->Balance_Chem();
    chemical->RName(chosen.name);
    chemical->ID(chosen.number < 1
                     ? entry::detail::drevMain().GetDescID(storage::state().BalanceChemList, chosen.name)
                     : chosen.number);
    GetChemicalIons(chemical, form_.BalanceCation, form_.BalanceAnion);
}

}  // namespace drev::entry::form
