// The ion grid of the "Feed" tab: its rows and columns, the mg/l, ppm CaCO3 and meq/l
// values of each entered ion, the charge balance display, the blend's totals column and
// the grid's events.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "drev/base/checked.h"
#include "drev/base/constants.h"
#include "drev/base/error.h"
#include "drev/base/text.h"
#include "drev/rules/feed/feed_controls.h"
#include "drev/rules/feed/feed_tab.h"
#include "drev/rules/form/form_pick_list.h"
#include "drev/rules/settings/program_state.h"
#include "drev/rules/settings/settings.h"
#include "drev/model/model.h"
#include "drev/storage/numbers.h"
#include "drev/storage/pick_list.h"
#include "feed_text.h"

namespace drev::entry::form {

using storage::FormatByMagnitude;
using storage::ShowNumber;

namespace {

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

// ---------------------------------------------------------------- the grid

void FeedTab::LoadIonGrid(const std::shared_ptr<model::cWater>& water) {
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
        setText("txtFeed", feed_text::Tds, feed_text::shownIn(feed_text::Tds, blend->TDS()->Value()));
    } else {
        caseItem->CalWaterMixture();
        setText("txtFeed", feed_text::Tds, feed_text::shownIn(feed_text::Tds, CalcBlendedFeedTDS()));
    }

    ShowChargeBalance();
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
        LayoutFeedTab(false);
    } else {
        form_.ScalingFeedOK = CheckFeedCarbonate();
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

void FeedTab::SetIonGridColumnState(bool locked, std::uint32_t backColor) {
    for (int g : {kPpmColumn, kMgLColumn, kMeqColumn}) ionColumns_[g].backColor = backColor;
    for (int g : {kPpmColumn, kMgLColumn, kMeqColumn}) ionColumns_[g].locked = locked;
    form_.state.gridChanged("TDBGridIons");
}

// ---------------------------------------------------------------- ion table values

void FeedTab::ComputeIonTableValues(const std::shared_ptr<model::cWater>& water) {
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

// ---------------------------------------------------------------- charge balance and totals

void FeedTab::ShowChargeBalance() {
    if (form_.CurrentFeedNum == 0) form_.CurrentFeedNum = 1;
    auto feed = currentFeed();
    if (!feed) {
        // No feed to balance (a case given as a TDS only before it has a feed).
        for (int k = 0; k <= 2; ++k) setText("txtBalance", k, "");
        for (int k = 0; k <= 4; ++k) form_.state.setVisible({"CommandAdjustConc", k}, false);
        return;
    }
    const double cations = feed->TotalCations();
    const double anions = feed->TotalAnions();
    setText("txtBalance", 0, ShowNumber(cations, "0.00"));
    setText("txtBalance", 1, ShowNumber(anions, "0.00"));
    setText("txtBalance", 2, ShowNumber(cations - anions, "0.00"));

    if (storage::RoundHalfEven(cations - anions, 4) == 0.0) {
        for (int k = 0; k <= 4; ++k) form_.state.setVisible({"CommandAdjustConc", k}, false);
        return;
    }
    const bool anionsPrevail = cations <= anions;
    form_.state.setCaption({"CommandAdjustConc", 0}, anionsPrevail ? "Add Sodium" : "Add Chloride");
    form_.state.setCaption({"CommandAdjustConc", 1}, anionsPrevail ? "Add Calcium" : "Add Sulfate");
    form_.state.setVisible({"CommandAdjustConc", 0}, true);
    form_.state.setVisible({"CommandAdjustConc", 1}, true);
    const bool scalable = cations > 0.001 && anions > 0.001;
    for (int k = 2; k <= 4; ++k) form_.state.setVisible({"CommandAdjustConc", k}, scalable);
}

double FeedTab::SumFeedIonConcentrations() {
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

// ---------------------------------------------------------------- grid events

bool FeedTab::ionCellEditable(int row, int cellColumn) const {
    if (row < 1 || row > m_IonCells.rows() || cellColumn < 1 || cellColumn > ion_cells::Count) return false;
    const IonColumn& column = ionColumns_[static_cast<std::size_t>(cellColumn - 1)];
    // A row that only shows the blend's total has no ion of the feed to type.
    return column.shown && !column.locked && !m_IonCells.at(row, ion_cells::ComponentId).empty();
}

bool FeedTab::userEditsIonCell(int row, int cellColumn, const std::string& text) {
    if (!ionCellEditable(row, cellColumn)) return false;
    pendingEdit_ = PendingEdit{row, cellColumn, text};
    TDBGridIons_AfterColUpdate(cellColumn - 1);
    pendingEdit_.reset();
    return true;
}

void FeedTab::TDBGridIons_AfterColUpdate(int column) {
    if (column != kMgLColumn && column != kPpmColumn && column != kMeqColumn) return;
    // The grid's pending edit goes into the cell array first.
    if (pendingEdit_) {
        m_IonCells.at(pendingEdit_->row, pendingEdit_->cellColumn) = pendingEdit_->text;
        pendingEdit_.reset();
    }
    auto caseItem = item();
    auto feed = caseItem->WaterFeeds()->Item(form_.CurrentFeedNum);
    try {
        if (ApplyIonGridEdit(feed, column)) {
            bool noCarbonate = false;
            SpeciateCarbonateBoronAtPH(feed, noCarbonate);
            feed->CalBalancedConc(model::CalBase::IonicConc, form_.BalanceCation, form_.BalanceAnion);
            entry::state().ProjChanged = true;
            caseItem->CalWaterMixture();
            ComputeIonTableValues(feed);
            ShowChargeBalance();
            SumFeedIonConcentrations();
            form_.ScalingFeedOK = CheckFeedCarbonate();
            LayoutFeedTab(caseItem->EnterIons());
            const double tds = CalcBlendedFeedTDS();
            setText("txtFeed", feed_text::Tds, feed_text::shownIn(feed_text::Tds, tds));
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

void FeedTab::TDBGridIons_BeforeColEdit(int column, int keyAscii, bool& cancel) {
    if (column != kMgLColumn && column != kPpmColumn && column != kMeqColumn) return;
    if (IsInvalidNumberKey(keyAscii)) cancel = true;
}

void FeedTab::TDBGridIons_KeyDown(int& keyCode, int /*shift*/) {
    constexpr int kEnter = 13, kDown = 40;
    if (keyCode == kEnter) keyCode = kDown;
}

}  // namespace drev::entry::form
