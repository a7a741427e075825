// The ion grid of the "Feed" tab: its rows and columns, the mg/l, ppm CaCO3 and meq/l
// values of each entered ion, the blend's totals column, the grid edits that write typed
// ions into a feed, and the grid's events.
#include "drev/rules/feed/ion_grid_panel.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "drev/base/constants.h"
#include "drev/base/plant_limits.h"
#include "drev/base/text.h"
#include "drev/rules/water_chemistry/feed_chemistry.h"
#include "drev/rules/form/feed_controls.h"
#include "drev/rules/feed/feed_tab.h"
#include "drev/rules/form/form_pick_list.h"
#include "drev/rules/water_chemistry/feed_scaling.h"
#include "drev/rules/settings/program_state.h"
#include "drev/rules/settings/settings.h"
#include "drev/model/model.h"
#include "drev/storage/numbers.h"
#include "drev/storage/pick_list.h"
#include "drev/rules/water_chemistry/feed_solutes.h"

namespace drev::rules::form {

using storage::FormatByMagnitude;
using storage::ShowNumber;

namespace {

// A Ca, HCO3 or CO3 typed as exactly 0 is held as this much [mg/L].
constexpr double kZeroReplacement = 1e-05;

int enteredCount(model::cWater& water) {
    int count = 0;
    for (const auto& solute : *water.Impurities())
        if (solute->Component()->DataEntry() == 1) ++count;
    return count;
}

// The grid's cells hold single precision; a value beyond its range (a file's 1e300 mg/l)
// keeps its double, to be shown as it stands and refused by the run's checks.
double single(double value) {
    return std::fabs(value) <= std::numeric_limits<float>::max() ? static_cast<double>(static_cast<float>(value))
                                                                  : value;
}

// Texts of the mg/l, ppm CaCO3 and meq/l cells of a charged ion.
std::string tableText(double value, double lowest) {
    if (value >= lowest && value <= 0.1F) return FormatByMagnitude(value);
    return ShowNumber(value, "0.000");
}

}  // namespace

// The cell array has the grid's 13 columns from the start.
IonGridPanel::IonGridPanel(FeedTab& tab, frmEntry& form) : FeedTabPanel(tab, form) {
    m_IonCells.resize(0, ion_cells::Count);
}

// ---------------------------------------------------------------- the grid

void IonGridPanel::LoadIonGrid(const std::shared_ptr<model::cWater>& water) {
    using namespace ion_cells;
    auto caseItem = item();
    auto blend = caseItem->WaterFed();

    // Rows: the larger count of entered solutes of the water shown and of the blend.
    const int shownCount = enteredCount(*water);
    const int blendCount = enteredCount(*blend);
    const int rows = blendCount < shownCount ? shownCount : blendCount;

    // A new cell array; the grid keeps showing the old one until it is bound at the end.
    m_IonCells = CellGrid{};
    m_IonCells.resize(rows, Count);
    m_IonMgTexts.assign(static_cast<std::size_t>(rows) + 1, {});
    m_IonPpmTexts.assign(static_cast<std::size_t>(rows) + 1, {});
    m_IonMeqTexts.assign(static_cast<std::size_t>(rows) + 1, {});

    // Every cell of a row comes from the water shown, or from the blend when the water
    // shown has no solutes at all.
    std::shared_ptr<model::cWater> source = water->Impurities()->Count() >= 1 ? water : blend;
    auto solutes = source->Impurities();
    for (int i = 1; i <= solutes->Count(); ++i) {
        auto solute = solutes->Item(i);
        auto component = solute->Component();
        if (component->DataEntry() != 1) continue;
        // Entered components come first in the component table; a position beyond the
        // grid's rows has no row to show it in.
        if (i > rows) continue;
        const double molarWeight = component->WM()->Value();
        const int charge = component->Charge();
        m_IonCells.at(i, ComponentId) = std::to_string(component->ID());
        m_IonCells.at(i, Name) = component->Short_Name() == "H3BO3" ? "Boron (B)" : component->C_Name();
        m_IonCells.at(i, Charge) = std::to_string(charge);
        m_IonCells.at(i, Unit) = solute->Concentration()->Unit();
        m_IonCells.at(i, MolarWeight) = ShowNumber(molarWeight, "#0.0###");
        const float equivalentWeight =
            charge != 0 ? static_cast<float>(molarWeight / std::abs(charge)) : -1.0F;
        m_IonCells.at(i, EqMolarWeight) = equivalentWeight > 0.0F ? ShowNumber(equivalentWeight, "#0.0###") : "N/A";
        m_IonCells.at(i, IonStrength) = ShowNumber(solute->Ion_Strength_Factor(), "#0.0###");
        m_IonCells.at(i, CaCO3Factor) =
            solute->CACO3_Factor() == 0.0 ? std::string() : ShowNumber(solute->CACO3_Factor(), "#0.00");
        m_IonCells.at(i, Balanced) = ShowNumber(solute->Balance_Conc()->Value(), "#0.00");
        if (i == 1) {
            // A solute read from a project file carries no unit of its own: its
            // concentrations are in the case's concentration unit, that of the blend's TDS.
            auto unit = solute->Concentration();
            if (unit->Unit_Index() < 1 && trim(unit->Unit()).empty()) unit = blend->TDS();
            FormPickList units(form_.state, feed_tab::IonUnit);
            storage::SelectComboItemByIndex(units, unit->Unit_Index(), unit->Unit());
        }
    }

    // The TDS field: the blend's TDS in TDS-only entry, else the feeds' weighted TDS.
    if (!caseItem->EnterIons()) {
        show(feed_tab::Tds, blend->TDS()->Value());
    } else {
        caseItem->CalWaterMixture();
        show(feed_tab::Tds, tab_.feedWater().CalcBlendedFeedTDS());
    }

    tab_.chargeBalance().ShowChargeBalance();
    ComputeIonTableValues(source);
    const double total = SumFeedIonConcentrations();

    // Captions and the columns' states; the three concentration columns keep theirs.
    const char* captions[Count] = {"",          "Ions",   "Ionic Charge",     "mg/l",         "ppm CaCO3",
                                   "Conc. Unit", "meq/l", "CaCO3 Eq. Factor", "Molar Weight", "Eq. Molar Weight",
                                   "Ion Strength", "",    "Total Conc. (mg/l)"};
    for (int g = 0; g < Count; ++g) ionColumns_[g].caption = captions[g];
    ionColumns_[1].bold = true;

    if (total == 0.0) {
        form_.ScalingFeedOK = false;
        tab_.feedWater().LayoutFeedTab(false);
    } else {
        form_.ScalingFeedOK = tab_.feedWater().CheckFeedCarbonate();
    }

    for (int g = 0; g < Count; ++g) {
        if (g == kMgLColumn || g == kPpmColumn || g == kMeqColumn) continue;
        IonColumn& column = ionColumns_[g];
        column.shown = g == 1 || g == 12;
        column.locked = true;
        if (g != 11) column.backColor = kLightGrey;
    }

    refreshIonGrid();
}

void IonGridPanel::SetIonGridColumnState(bool locked, std::uint32_t backColor) {
    for (int g : {kPpmColumn, kMgLColumn, kMeqColumn}) ionColumns_[g].backColor = backColor;
    for (int g : {kPpmColumn, kMgLColumn, kMeqColumn}) ionColumns_[g].locked = locked;
    form_.state.gridChanged("TDBGridIons");
}

void IonGridPanel::refreshIonGrid() {
    CellGrid& shown = form_.state.grid("TDBGridIons");
    shown = m_IonCells;
    for (int k = 0; k < ion_cells::Count; ++k) shown.captions[static_cast<std::size_t>(k + 1)] = ionColumns_[k].caption;
    form_.state.gridChanged("TDBGridIons");
}

// ---------------------------------------------------------------- ion table values

void IonGridPanel::ComputeIonTableValues(const std::shared_ptr<model::cWater>& water) {
    using namespace ion_cells;
    auto solutes = water->Impurities();
    for (int r = 1; r <= solutes->Count(); ++r) {
        auto solute = solutes->Item(r);
        auto component = solute->Component();
        if (component->DataEntry() != 1) continue;
        // A row beyond the cell array has nothing to write into.
        if (r > m_IonCells.rows()) continue;

        double c = single(solute->Concentration()->Value());
        if (component->Short_Name() == "H3BO3") {
            // Total boron as B: both boron species are held as mg/L of H3BO3.
            const std::int16_t borate = water->fdSoluteIndex("H2BO3");
            if (borate > 0) {
                const double share = molar_mass::Boron / molar_mass::BoricAcid;
                c = single(c * share + share * solutes->Item(borate)->Concentration()->Value());
            }
        }

        const int charge = component->Charge();
        const double molarWeight = component->WM()->Value();
        if (charge != 0 && molarWeight != 0.0) {
            const int z = std::abs(charge);
            double meq = single(c / molarWeight * z);
            double ppm = single(c * (z * molar_mass::CaCO3Equivalent / molarWeight));
            if (meq == 1.0) {
                ppm = single(storage::RoundHalfEven(ppm, 0));
                c = single(storage::RoundHalfEven(c, 1));
                m_IonCells.at(r, MgL) = ShowNumber(c, "0.000");
                m_IonCells.at(r, PpmCaCO3) = ShowNumber(ppm, "0.000");
                m_IonCells.at(r, MeqL) = ShowNumber(meq, "0.000");
            } else {
                m_IonCells.at(r, MgL) = tableText(c, 0.0001F);
                m_IonCells.at(r, PpmCaCO3) = tableText(ppm, 0.0001F);
                m_IonCells.at(r, MeqL) = tableText(meq, 0.000001F);
            }
        } else {
            // Uncharged solutes, and an ion without a molar weight: no equivalents.
            m_IonCells.at(r, MgL) = (c >= 0.001F && c <= 0.1F) ? FormatByMagnitude(c) : ShowNumber(c, "0.000");
            m_IonCells.at(r, PpmCaCO3) = "n.a.";
            m_IonCells.at(r, MeqL) = "n.a.";
        }
        m_IonMgTexts[static_cast<std::size_t>(r)] = m_IonCells.at(r, MgL);
        m_IonPpmTexts[static_cast<std::size_t>(r)] = m_IonCells.at(r, PpmCaCO3);
        m_IonMeqTexts[static_cast<std::size_t>(r)] = m_IonCells.at(r, MeqL);
    }
}

void IonGridPanel::writeMgLCell(int row, const std::string& text) {
    if (row > m_IonCells.rows()) return;
    m_IonCells.at(row, ion_cells::MgL) = text;
    // The table wrote this text: the refresh keeps the exact value behind it.
    m_IonMgTexts[static_cast<std::size_t>(row)] = text;
}

// ---------------------------------------------------------------- totals

double IonGridPanel::SumFeedIonConcentrations() {
    auto solutes = item()->WaterFed()->Impurities();
    double total = 0.0;
    for (int i = 1; i <= solutes->Count(); ++i) {
        auto solute = solutes->Item(i);
        const double c = solute->Concentration()->Value();
        total += c;
        // A solute beyond the grid's last row is summed but has no cell.
        if (i > m_IonCells.rows()) continue;
        std::string& cell = m_IonCells.at(i, ion_cells::TotalConc);
        if (solute->Component()->Short_Name() == "H3BO3") cell = "n.a.";
        else if (c != 0.0 && c >= 0.001 && c <= 0.1) cell = FormatByMagnitude(c);
        else cell = ShowNumber(c, "#0.00");
    }
    return total;
}

// ---------------------------------------------------------------- grid edits

bool IonGridPanel::ApplyIonGridEdit(const std::shared_ptr<model::cWater>& water, int column) {
    using namespace ion_cells;
    cDREVFeed calculator;
    const std::int16_t boricAcid = water->fdSoluteIndex("H3BO3");
    const std::int16_t carbonate = water->fdSoluteIndex("CO3");
    const std::int16_t bicarbonate = water->fdSoluteIndex("HCO3");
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
        return static_cast<std::size_t>(row) < texts.size() ? texts[static_cast<std::size_t>(row)] : std::string();
    };

    auto solutes = water->Impurities();
    for (int r = 1; r <= m_IonCells.rows(); ++r) {
        const auto id = storage::ReadNumber(m_IonCells.at(r, ComponentId));
        if (!id) continue;   // a row that only shows the blend's total
        const std::string& mgText = m_IonCells.at(r, MgL);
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
                if (charge != 0) {
                    const std::string& cell = m_IonCells.at(r, MeqL);
                    if (trimmedEqual(cell, storedText(m_IonMeqTexts, r))) {
                        leaveRow = true;
                    } else if (auto value = storage::ReadNumber(cell)) {
                        const auto typed = static_cast<float>(*value);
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
                        concentration->Value(typed * molarWeight / (molar_mass::CaCO3Equivalent * std::abs(charge)));
                        changed = true;
                    }
                }
            } else if (column == kMgLColumn) {
                if (k == boricAcid) {
                    // Boron typed as B, split at the water's pH.
                    const double neutral = calculator.BoronNeutralFraction(water->pH(), form_.BalanceCation,
                                                                           form_.BalanceAnion, water);
                    concentration->Value(neutral * m * molar_mass::BoricAcid / molar_mass::Boron);
                    solutes->Item(water->fdSoluteIndex("H2BO3"))
                        ->Concentration()
                        ->Value((1.0 - neutral) * m * molar_mass::BoricAcid / molar_mass::Boron);
                    changed = m > 0.0;
                } else if (k == carbonate) {
                    // Carbonate is derived from the pH, never typed in mg/l.
                } else if (k == bicarbonate) {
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
            if (leaveRow) break;

            const std::string name = feed_detail::upperName(*solute);
            if ((name == "CO3" || name == "HCO3" || name == "CA") && concentration->Value() == 0.0)
                concentration->Value(kZeroReplacement);
            if (changed && name == "CO3") {
                carbonateMark = true;
                water->CalBalancedConc(model::CalBase::IonicConc, "", "");
                equilibrium(model::CalEquilibrium::calHCO3);
                water->Equi_CO2(equilibrium(model::CalEquilibrium::calCOO));
            } else if (changed && name == "HCO3") {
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
    if (firstError != 0) tab_.feedPH().reportError(firstError, firstErrorText);
    return true;
}

// ---------------------------------------------------------------- grid events

bool IonGridPanel::ionCellEditable(int row, int cellColumn) const {
    if (row < 1 || row > m_IonCells.rows() || cellColumn < 1 || cellColumn > ion_cells::Count) return false;
    const IonColumn& column = ionColumns_[static_cast<std::size_t>(cellColumn - 1)];
    // A row that only shows the blend's total has no ion of the feed to type.
    return column.shown && !column.locked && !m_IonCells.at(row, ion_cells::ComponentId).empty();
}

bool IonGridPanel::userEditsIonCell(int row, int cellColumn, const std::string& text) {
    if (!ionCellEditable(row, cellColumn)) return false;
    pendingEdit_ = PendingEdit{row, cellColumn, text};
    TDBGridIons_AfterColUpdate(cellColumn - 1);
    pendingEdit_.reset();
    return true;
}

std::string IonGridPanel::typedConcentrationRefusal(const std::shared_ptr<model::cWater>& water, int row,
                                                    int cellColumn, const std::string& text) {
    using namespace ion_cells;
    const auto value = storage::ReadNumber(text);
    const auto id = storage::ReadNumber(m_IonCells.at(row, ComponentId));
    if (!value || !id) return {};
    double others = 0.0;   // the water's other solutes [mg/L]
    std::shared_ptr<model::cSolute> typed;
    for (const auto& solute : *water->Impurities()) {
        if (solute->Component()->ID() == static_cast<std::int16_t>(*id)) {
            typed = solute;
        } else if (const double mgL = solute->Concentration()->Value(); std::isfinite(mgL) && mgL > 0.0) {
            others += mgL;
        }
    }
    if (!typed) return {};
    const double molarWeight = typed->Component()->WM()->Value();
    const int charge = std::abs(typed->Component()->Charge());
    double mgL = *value;   // the mg/l column; boron is typed as B, held as boric acid and borate
    if (cellColumn == MeqL) {
        if (charge == 0) return {};
        mgL = *value * molarWeight / charge;
    } else if (cellColumn == PpmCaCO3) {
        if (charge == 0 || typed->CACO3_Factor() == 0.0) return {};
        mgL = *value * molarWeight / (molar_mass::CaCO3Equivalent * charge);
    } else if (cellColumn != MgL) {
        return {};
    }
    if (mgL > plant_limits::ConcentrationMgL.highest)
        return "The concentration of " + typed->Component()->Short_Name() + " " + storage::ShowPlainNumber(*value) + " " +
               ionColumns_[static_cast<std::size_t>(cellColumn - 1)].caption +
               " is more than a litre of water holds; it must be at most " +
               storage::ShowPlainNumber(plant_limits::ConcentrationMgL.highest) + " mg/l.";
    if (!plant_limits::DissolvedSolidsMgL.holds(others + mgL))
        return "With " + storage::ShowPlainNumber(*value) + " " + ionColumns_[static_cast<std::size_t>(cellColumn - 1)].caption +
               " of " + typed->Component()->Short_Name() +
               " the feed's solutes would be more than a litre of water holds; together they must be below " +
               storage::ShowPlainNumber(plant_limits::DissolvedSolidsMgL.highest) + " mg/l.";
    return {};
}

void IonGridPanel::TDBGridIons_AfterColUpdate(int column) {
    if (column != kMgLColumn && column != kPpmColumn && column != kMeqColumn) return;
    auto caseItem = item();
    auto feed = caseItem->WaterFeeds()->Item(form_.CurrentFeedNum);
    // The grid's pending edit goes into the cell array first, unless it types more than a
    // litre of water holds: then the grid shows the feed's concentration again.
    if (pendingEdit_) {
        const PendingEdit edit = *pendingEdit_;
        pendingEdit_.reset();
        if (const std::string refusal = typedConcentrationRefusal(feed, edit.row, edit.cellColumn, edit.text);
            !refusal.empty()) {
            refreshIonGrid();
            prompts().message(refusal, MsgButtons::OK, MsgIcon::None, kConcentrationTitle);
            return;
        }
        m_IonCells.at(edit.row, edit.cellColumn) = edit.text;
    }
    try {
        if (ApplyIonGridEdit(feed, column)) {
            bool noCarbonate = false;
            tab_.feedPH().SpeciateCarbonateBoronAtPH(feed, noCarbonate);
            feed->CalBalancedConc(model::CalBase::IonicConc, form_.BalanceCation, form_.BalanceAnion);
            DesignChanged(*caseItem);
            caseItem->CalWaterMixture();
            ComputeIonTableValues(feed);
            tab_.chargeBalance().ShowChargeBalance();
            SumFeedIonConcentrations();
            form_.ScalingFeedOK = tab_.feedWater().CheckFeedCarbonate();
            tab_.feedWater().LayoutFeedTab(caseItem->EnterIons());
            const double tds = tab_.feedWater().CalcBlendedFeedTDS();
            show(feed_tab::Tds, tds);
            caseItem->WaterFed()->TDS()->Value(tds);
            caseItem->WaterFed()->IonStrength(0.0);
        }
    } catch (...) {
        // The grid shows what the model holds so far; the error goes to the caller.
        refreshIonGrid();
        throw;
    }
    refreshIonGrid();
}

void IonGridPanel::TDBGridIons_BeforeColEdit(int column, int keyAscii, bool& cancel) {
    if (column != kMgLColumn && column != kPpmColumn && column != kMeqColumn) return;
    if (IsInvalidNumberKey(keyAscii)) cancel = true;
}

void IonGridPanel::TDBGridIons_KeyDown(int& keyCode, int /*shift*/) {
    constexpr int kEnter = 13, kDown = 40;
    if (keyCode == kEnter) keyCode = kDown;
}

}  // namespace drev::rules::form
