#pragma once
// The "Feed" tab's ion grid (TDBGridIons): its rows and columns, the mg/l, ppm CaCO3 and
// meq/l cells of each entered ion, the blend's totals column, and what typing into the grid
// does (the grid edits and their events).
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drev/model/model.h"
#include "drev/rules/feed/feed_tab_panel.h"
#include "drev/rules/form/form_state.h"

namespace drev::rules::form {

// Colours as RGB values (red in the low byte, as the form's colour values are written).
inline constexpr std::uint32_t kWhite = 0xFFFFFF;
inline constexpr std::uint32_t kLightGrey = 0xC0C0C0;

// One column of the ion grid: grid column g shows cell column g + 1.
struct IonColumn {
    std::string caption;
    bool shown = true;
    bool locked = true;
    std::uint32_t backColor = kLightGrey;
    bool bold = false;
};

// The grid's cell columns (1-based) that the tab's rules address.
namespace ion_cells {
inline constexpr int ComponentId = 1;   // cComponent.ID (hidden)
inline constexpr int Name = 2;          // "Boron (B)" or the component's name
inline constexpr int Charge = 3;        // hidden
inline constexpr int MgL = 4;           // "mg/l"
inline constexpr int PpmCaCO3 = 5;      // "ppm CaCO3"
inline constexpr int Unit = 6;          // hidden
inline constexpr int MeqL = 7;          // "meq/l"
inline constexpr int CaCO3Factor = 8;   // hidden
inline constexpr int MolarWeight = 9;   // hidden
inline constexpr int EqMolarWeight = 10;   // hidden
inline constexpr int IonStrength = 11;  // hidden
inline constexpr int Balanced = 12;     // hidden: the charge-balanced concentration
inline constexpr int TotalConc = 13;    // "Total Conc. (mg/l)": the blended feed
inline constexpr int Count = 13;
}  // namespace ion_cells

// The grid columns (0-based) in which ions are typed.
inline constexpr int kMgLColumn = 3;
inline constexpr int kPpmColumn = 4;
inline constexpr int kMeqColumn = 6;

// The title of the message that refuses a concentration typed into the grid.
inline constexpr const char* kConcentrationTitle = "Ion Concentration";

class IonGridPanel : public FeedTabPanel {
public:
    IonGridPanel(FeedTab& tab, frmEntry& form);

    // It registers no handler: the page passes the grid's events (an edit, a key) to the
    // functions below.

    // ---------------------------------------------------------------- the grid
    // Rebuilds the grid for `water` (a feed, or the blend in TDS-only entry): its rows,
    // the TDS field, the charge balance, the totals column and, when the blend holds
    // nothing, the TDS-only layout.
    void LoadIonGrid(const std::shared_ptr<model::cWater>& water);
    // Opens (false, white) or closes (true, grey) the three concentration columns.
    void SetIonGridColumnState(bool locked, std::uint32_t backColor);
    // The mg/l, ppm CaCO3 and meq/l cells of every entered solute of the water.
    void ComputeIonTableValues(const std::shared_ptr<model::cWater>& water);
    // The "Total Conc. (mg/l)" column from the blend; returns the blend's total [mg/L].
    double SumFeedIonConcentrations();
    // An mg/l cell written as the ion table writes it: an edit of the column that follows
    // keeps the exact value behind it. Nothing for a row beyond the grid's.
    void writeMgLCell(int row, const std::string& text);

    // ---------------------------------------------------------------- grid edits and events
    // Writes the grid's values of one concentration column (grid column 3, 4 or 6) into
    // the water's solutes; always true.
    bool ApplyIonGridEdit(const std::shared_ptr<model::cWater>& water, int column);
    // The grid accepted an edit in a grid column: for the concentration columns, the whole
    // refresh of the tab.
    void TDBGridIons_AfterColUpdate(int column);
    // A key is about to start an edit: refused (cancel) in the concentration columns when
    // it cannot start a number.
    void TDBGridIons_BeforeColEdit(int column, int keyAscii, bool& cancel);
    // Enter (13) becomes Down (40): Enter moves to the next row.
    void TDBGridIons_KeyDown(int& keyCode, int shift);
    // What the user does in the grid: types `text` into a cell (row, cell column, both
    // 1-based) and leaves it. False when the cell takes no typing (a locked or hidden
    // column, no such cell); otherwise the edit is committed and the grid's after-update
    // runs.
    bool userEditsIonCell(int row, int cellColumn, const std::string& text);
    // Whether a cell takes typing.
    bool ionCellEditable(int row, int cellColumn) const;

    // ---------------------------------------------------------------- for the widgets and tests
    const std::array<IonColumn, ion_cells::Count>& ionColumns() const { return ionColumns_; }
    // Copies the cell array into the shown grid and repaints it.
    void refreshIonGrid();

private:
    // The grid's cell array, rows 1 … N and columns 1 … 13, and per row the mg/l, ppm CaCO3
    // and meq/l texts as the ion table last wrote them (index 0 unused).
    CellGrid m_IonCells;
    std::vector<std::string> m_IonMgTexts, m_IonPpmTexts, m_IonMeqTexts;
    std::array<IonColumn, ion_cells::Count> ionColumns_{};
    // "" when the text typed into the cell gives the solute a concentration that water can
    // hold, alone and with the water's other solutes; otherwise the message that refuses it.
    std::string typedConcentrationRefusal(const std::shared_ptr<model::cWater>& water, int row, int cellColumn,
                                          const std::string& text);
    struct PendingEdit {
        int row = 0, cellColumn = 0;
        std::string text;
    };
    std::optional<PendingEdit> pendingEdit_;
};

}  // namespace drev::rules::form
