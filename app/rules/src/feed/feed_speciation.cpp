// A feed's pH and what hangs on it: the carbonate species (CO2, HCO3, CO3) and the split of
// its boron into boric acid and borate; and the grid edits that write typed ions into a
// feed.
#include <cmath>
#include <cstdint>
#include <string>

#include "drev/base/constants.h"
#include "drev/base/error.h"
#include "drev/base/text.h"
#include "drev/rules/feed/feed_chemistry.h"
#include "drev/rules/scaling/feed_scaling.h"
#include "drev/rules/feed/feed_tab.h"
#include "drev/rules/settings/program_state.h"
#include "drev/rules/form/prompts.h"
#include "drev/model/model.h"
#include "feed_text.h"

namespace drev::entry::form {

namespace {

// A Ca, HCO3 or CO3 typed as exactly 0 is held as this much [mg/L].
constexpr double kZeroReplacement = 1e-05;
// The carbonate species are re-derived from CO3 rather than HCO3 at or above this pH.
constexpr double kCarbonateBasisPH = 10.5;

// A solute's short name, trimmed, in capitals ("CO3", "HCO3", "CA").
std::string upperName(model::cSolute& solute) {
    // Callers compare against capitals, so a stored "Ca" has to come out as "CA". Letters outside
    // a to z are left as they are.
    std::string name = trim(solute.Component()->Short_Name());
    for (char& ch : name)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return name;
}

}  // namespace

// While quiet_ is set the message is dropped, but the calling methods still return their failure.
void FeedTab::reportError(long number, const std::string& description) {
    if (quiet_) return;
    prompts().message("Err #: " + std::to_string(number) + "\r\n" + description, MsgButtons::OK, MsgIcon::None);
}

// ---------------------------------------------------------------- pH

bool FeedTab::SetWaterPH(const std::shared_ptr<model::cWater>& water, double pH) {
    // The flag is dropped here, so a caller sees the same false for a water without carbonate as
    // for a failed calculation.
    bool noCarbonate = false;
    return setWaterPH(water, pH, noCarbonate);
}

// The new pH is stored first because the speciation reads it from the water. On success the ions
// are rebalanced before the grid, the charge balance and the TDS are refreshed from them.
// noCarbonate is set but never cleared on this path, so the caller must pass it in as false.
bool FeedTab::setWaterPH(const std::shared_ptr<model::cWater>& water, double pH, bool& noCarbonate) {
    if (!water) return false;
    const double oldPH = water->pH();
    water->pH(pH);
    if (SpeciateCarbonateBoronAtPH(water, noCarbonate)) {
        water->CalBalancedConc(model::CalBase::IonicConc, form_.BalanceCation, form_.BalanceAnion);
        entry::state().ProjChanged = true;
        ComputeIonTableValues(water);
        ShowChargeBalance();
        // The field shows the TDS of all feeds blended, not that of the water whose pH changed.
        setText("txtFeed", feed_text::Tds, storage::ShowNumber(CalcBlendedFeedTDS(), "0"));
        return true;
    }
    // A water without carbonate keeps the new pH; the boron split is already written.
    if (!noCarbonate) water->pH(oldPH);
    return false;
}

// Reads the boron total and both carbonate species in one pass, re-derives the carbonate at the
// water's present pH, then splits the boron. The result is false for a water without carbonate
// too; noCarbonate tells that case apart from an error.
bool FeedTab::SpeciateCarbonateBoronAtPH(const std::shared_ptr<model::cWater>& water, bool& noCarbonate) {
    bool result = false;
    double boronTotal = 0.0;
    try {
        const std::int16_t boricAcid = water->fdSoluteIndex("H3BO3");
        const std::int16_t borate = water->fdSoluteIndex("H2BO3");
        double carbonate = 0.0, bicarbonate = 0.0;
        auto solutes = water->Impurities();
        for (int k = 1; k <= solutes->Count(); ++k) {
            auto solute = solutes->Item(k);
            const double c = solute->Concentration()->Value();
            // The sum is taken before anything is rewritten, so the split below shares out the
            // same total.
            if (k == boricAcid || k == borate) boronTotal += c;
            const std::string name = upperName(*solute);
            if (name == "CO3") carbonate = c;
            else if (name == "HCO3") bicarbonate = c;
        }
        if (carbonate < g_MinCO3Conc && bicarbonate < g_MinHCO3Conc) {
            noCarbonate = true;
        } else {
            const bool bothPresent = carbonate > g_MinCO3Conc && bicarbonate > g_MinHCO3Conc;
            // The enum names the species to be calculated, not the one it starts from. With both
            // present, pH 8 starts from HCO3 and pH 11 from CO3. With one present, that one is the
            // start at any pH.
            model::CalEquilibrium basis = model::CalEquilibrium::calCO3;   // from HCO3
            if (!(bicarbonate > g_MinHCO3Conc) || (bothPresent && water->pH() >= kCarbonateBasisPH))
                basis = model::CalEquilibrium::calHCO3;                    // from CO3
            std::int32_t number = 0;
            std::string description;
            water->CalcGasEquilibrium(basis, number, description, g_MinCO3Conc, g_MinHCO3Conc);
            // The calculation hands its error back as a number; raising it here sends it through
            // the same catch and report as a thrown one.
            if (number != 0) raise(number, description, "Calculating Solution on pH");
            result = true;
        }
    } catch (const Error& e) {
        result = false;
        reportError(e.Number, e.Description);
    }
    // Boron is split even when the carbonate is absent or failed, since it depends on the pH in
    // its own right. A failed split turns a good carbonate result into false.
    if (!splitBoron(water, boronTotal)) return false;
    return result;
}

// A total of 5 with a neutral fraction of 0.9 becomes 4.5 as H3BO3 and 0.5 as H2BO3. The two parts
// add up to the total, so repeated calls do not drift. The fraction is worked out before either
// value is written, so an error there leaves both unchanged.
bool FeedTab::splitBoron(const std::shared_ptr<model::cWater>& water, double boronTotal) {
    try {
        const double neutral =
            cDREVFeed().BoronNeutralFraction(water->pH(), form_.BalanceCation, form_.BalanceAnion, water);
        auto solutes = water->Impurities();
        solutes->Item(water->fdSoluteIndex("H3BO3"))->Concentration()->Value(boronTotal * neutral);
        solutes->Item(water->fdSoluteIndex("H2BO3"))->Concentration()->Value((1.0 - neutral) * boronTotal);
        return true;
    } catch (const Error& e) {
        reportError(e.Number, e.Description);
        return false;
    }
}

// ---------------------------------------------------------------- grid edits

bool FeedTab::ApplyIonGridEdit(const std::shared_ptr<model::cWater>& water, int column) {
    using namespace ion_cells;
    // Writes the edited column of the grid into the water row by row, each converted to mg/L.
    // Carbonate and bicarbonate edits also re-derive their partner species and the CO2.
    // Calculation errors are reported at the end, and the method returns true even then.
    cDREVFeed calculator;
    const std::int16_t boricAcid = water->fdSoluteIndex("H3BO3");
    const std::int16_t carbonate = water->fdSoluteIndex("CO3");
    const std::int16_t bicarbonate = water->fdSoluteIndex("HCO3");
    // Set once a CO3 edit has derived HCO3, so that a changed HCO3 row further down does not
    // derive CO3 back from it.
    bool carbonateMark = false;
    // The first error of a carbonate re-derivation, reported once at the end.
    std::int32_t firstError = 0;
    std::string firstErrorText;
    auto equilibrium = [&](model::CalEquilibrium basis) {
        std::int32_t number = 0;
        std::string description;
        const double co2 = water->CalcGasEquilibrium(basis, number, description, g_MinCO3Conc, g_MinHCO3Conc);
        if (number != 0 && firstError == 0) {
            firstError = number;
            firstErrorText = description;
        }
        return co2;
    };
    auto trimmedEqual = [](const std::string& a, const std::string& b) { return trim(a) == trim(b); };
    auto storedText = [](const std::vector<std::string>& texts, int row) {
        // A row past the end of the stored texts counts as empty, so a blank cell there is taken
        // as not edited.
        return static_cast<std::size_t>(row) < texts.size() ? texts[static_cast<std::size_t>(row)] : std::string();
    };

    auto solutes = water->Impurities();
    for (int r = 1; r <= m_IonCells.rows(); ++r) {
        const auto id = storage::ReadNumber(m_IonCells.at(r, ComponentId));
        if (!id) continue;   // a row that only shows the blend's total
        const std::string& mgText = m_IonCells.at(r, MgL);
        // Blank or unreadable text counts as 0 in the mg/L column, whereas the other two columns
        // skip a cell that is no number.
        const double m = storage::ReadNumber(mgText).value_or(0.0);
        bool changed = false;

        for (int k = 1; k <= solutes->Count(); ++k) {
            auto solute = solutes->Item(k);
            auto component = solute->Component();
            if (component->ID() != static_cast<std::int16_t>(*id)) continue;
            auto concentration = solute->Concentration();
            const int charge = component->Charge();
            const double molarWeight = component->WM()->Value();
            bool leaveRow = false;

            if (column == kMeqColumn) {
                // A neutral solute has no equivalents, and the conversion divides by the charge.
                if (charge != 0) {
                    const std::string& cell = m_IonCells.at(r, MeqL);
                    if (trimmedEqual(cell, storedText(m_IonMeqTexts, r))) {
                        leaveRow = true;
                    } else if (auto value = storage::ReadNumber(cell)) {
                        const auto typed = static_cast<float>(*value);
                        // From meq/L to mg/L: 2 meq/L of calcium, at 40.08 and charge 2, is 40.08
                        // mg/L.
                        concentration->Value(typed * molarWeight / std::abs(charge));
                        changed = true;
                    }
                }
            } else if (column == kPpmColumn) {
                const std::string& cell = m_IonCells.at(r, PpmCaCO3);
                auto value = storage::ReadNumber(cell);
                if (solute->CACO3_Factor() != 0.0 && value) {
                    const auto typed = static_cast<float>(*value);
                    if (trimmedEqual(cell, storedText(m_IonPpmTexts, r))) {
                        leaveRow = true;
                    } else {
                        // Dividing by the CaCO3 equivalent, about 50, gives meq/L, and the rest is
                        // as in the meq column: 100 ppm of calcium as CaCO3 is about 40 mg/L.
                        concentration->Value(typed * molarWeight / (molar_mass::CaCO3Equivalent * std::abs(charge)));
                        changed = true;
                    }
                }
            } else if (column == kMgLColumn) {
                if (k == boricAcid) {
                    // Boron typed as B, split at the water's pH.
                    const double neutral = calculator.BoronNeutralFraction(water->pH(), form_.BalanceCation,
                                                                           form_.BalanceAnion, water);
                    // The cell holds boron as the element, so it is scaled up to boric acid by
                    // about 5.72. With 1 mg/L of B and a neutral fraction of 0.9, H3BO3 gets about
                    // 5.15 and H2BO3 about 0.57.
                    concentration->Value(neutral * m * molar_mass::BoricAcid / molar_mass::Boron);
                    solutes->Item(water->fdSoluteIndex("H2BO3"))
                        ->Concentration()
                        ->Value((1.0 - neutral) * m * molar_mass::BoricAcid / molar_mass::Boron);
                    changed = m > 0.0;
                } else if (k == carbonate) {
                    // Carbonate is derived from the pH, never typed in mg/l.
                } else if (k == bicarbonate) {
                    // There is no comparison with the stored text here, so an edit anywhere in the
                    // mg/L column stores HCO3 again and re-derives the carbonate from it.
                    concentration->Value(m);
                    water->BalanceCarbonates();
                    changed = true;
                } else if (trimmedEqual(mgText, storedText(m_IonMgTexts, r))) {
                    leaveRow = true;   // the text the table last wrote: not edited
                } else if (carbonateMark) {
                    changed = true;
                } else {
                    concentration->Value(m);
                    changed = true;
                }
            }
            // Leaving the solute loop here also skips the zero replacement and the re-derivation,
            // so an unedited row does not disturb the water.
            if (leaveRow) break;

            const std::string name = upperName(*solute);
            // Comes before the re-derivation, so that the equilibrium does not start from a CO3 or
            // HCO3 of exactly 0. It also applies to a row that reached this point without a
            // change, such as CO3 in the mg/L column.
            if ((name == "CO3" || name == "HCO3" || name == "CA") && concentration->Value() == 0.0)
                concentration->Value(kZeroReplacement);
            if (changed && name == "CO3") {
                carbonateMark = true;
                water->CalBalancedConc(model::CalBase::IonicConc, "", "");
                equilibrium(model::CalEquilibrium::calHCO3);
                // The CO2 is worked out last, from the carbonate species as just derived, and this
                // is the one result of the two calls that is kept.
                water->Equi_CO2(equilibrium(model::CalEquilibrium::calCOO));
            } else if (changed && name == "HCO3") {
                // Without a CO3 edit above, the typed HCO3 is the basis and CO3 follows from it.
                // After one, both species stand, the mark is used up, and the CO2 alone is worked
                // out again.
                if (!carbonateMark) {
                    water->CalBalancedConc(model::CalBase::IonicConc, "", "");
                    equilibrium(model::CalEquilibrium::calCO3);
                } else {
                    carbonateMark = false;
                }
                water->Equi_CO2(equilibrium(model::CalEquilibrium::calCOO));
            }
        }
    }
    // One message covers the whole pass, however many rows failed; the values written before it
    // stay in the water.
    if (firstError != 0) reportError(firstError, firstErrorText);
    return true;
}

}  // namespace drev::entry::form
