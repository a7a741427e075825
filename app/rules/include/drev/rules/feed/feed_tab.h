#pragma once
// The entry form's "Feed" tab: the feed waters of the current case, each as an ion
// analysis or as a TDS only, their blend, the charge balance and its adjustment.
//
// What the tab holds (controls of frmEntry.state):
//   TDBGridIons        the ion grid (13 cell columns, 1-based; see IonColumn) and a
//                      control of the same name for its tool tip
//   txtFeed(0…8)       0 system temperature, 1 TDS, 2 feed temperature, 3 feed flow,
//                      4 feed percentage, 5 feed pH, 6 number of feeds, 7 scaling note,
//                      8 system pH
//   lblFeed(0…11)      their captions; lblTDSUnit, lblTempUnit(1, 2), lblFlowUnit(2)
//   cboPick(3, 4, 8)   concentration unit, water type, feed number (feed_controls.h names them)
//   ChkEnterSolutes    ticked: the feeds are entered ion by ion; cleared: as a TDS only
//   txtBalance(0…2), lblBalance(0…2), CommandAdjustConc(0…4)   the charge balance
//   UpDown1(0)         adds (up) or removes (down) a feed (FeedCountStep)
//   fraIonAnalysis, FraFeedWaterChoice, fraChargeBal           the frames
//
// The form's shared state used here: CurrentFeedNum (the position in WaterFeeds of the
// feed shown), ScalingFeedOK (the feeds carry carbonate and the TDS field holds a
// positive number), BalanceCation and BalanceAnion (the ions that close a charge
// balance). Every routine below works on the current case (frmEntry::currentCase()).
//
// Concentrations are mg/L; boron is shown and typed as mg/L of B and held in the model as
// the two solutes H3BO3 and H2BO3, both as mg/L of H3BO3 (mg/L B × 61.83 / 10.81).
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drev/rules/form/entry_form.h"
#include "drev/rules/form/pick_list_choice.h"
#include "drev/model/model.h"

namespace drev::entry::form {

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

class FeedTab {
public:
    explicit FeedTab(frmEntry& form) : form_(form) {}
    // Declares the part's controls and grids and routes their events (at form creation).
    void declare();

    // ---------------------------------------------------------------- ion grid
    // Rebuilds the grid for `water` (a feed, or the blend in TDS-only entry): its rows,
    // the TDS field, the charge balance, the totals column and, when the blend holds
    // nothing, the TDS-only layout.
    void LoadIonGrid(const std::shared_ptr<model::cWater>& water);
    // Opens (false, white) or closes (true, grey) the three concentration columns.
    void SetIonGridColumnState(bool locked, std::uint32_t backColor);
    // The mg/l, ppm CaCO3 and meq/l cells of every entered solute of the water.
    void ComputeIonTableValues(const std::shared_ptr<model::cWater>& water);
    // Cations, anions and their difference of the feed shown, and which of the five
    // charge-balance buttons are offered.
    void ShowChargeBalance();
    // The "Total Conc. (mg/l)" column from the blend; returns the blend's total [mg/L].
    double SumFeedIonConcentrations();

    // ---------------------------------------------------------------- pH and speciation
    // Stores the pH, re-derives carbonate and boron at it, balances the water and
    // refreshes the ion table, the charge balance and the TDS field. False when the
    // carbonate could not be re-derived (the pH then goes back, except for a water without
    // carbonate, which keeps it).
    bool SetWaterPH(const std::shared_ptr<model::cWater>& water, double pH);
    // Carbonate species at the water's pH and the boron split into H3BO3 and H2BO3.
    // noCarbonate becomes true (never false) when the water holds neither CO3 nor HCO3
    // above their trace levels; true when the carbonate species were re-derived.
    bool SpeciateCarbonateBoronAtPH(const std::shared_ptr<model::cWater>& water, bool& noCarbonate);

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

    // ---------------------------------------------------------------- charge balance adjustment
    // 0 and 1 add one ion, 2 scales the cations, 3 the anions, 4 all charged ions.
    void CommandAdjustConc_Click(int index);

    // ---------------------------------------------------------------- feed water panel
    void ShowFeedWater(bool enterIons);
    void ShowFeedTemperature(const std::shared_ptr<model::cDREVProjItem>& item);
    void ShowFeedFields(bool show);
    void ShowFeedByNum(int feedNum);
    // Choosing the chemical that closes the charge balance (project_info_tab::BalanceChemical):
    // the case's chemical and the ions it adds (BalanceCation, BalanceAnion).
    void BalanceChemicalChosen(const PickedEntry& entry);
    void ResetFeedToNaCl(double tds);
    double CalcBlendedFeedTDS();
    bool CheckFeedCarbonate();
    void LayoutFeedTab(bool enterIons);

    // ---------------------------------------------------------------- feed fields
    void txtFeed_Change(int index);
    void txtFeed_GotFocus(int index);
    void txtFeed_KeyDown(int index, int& keyCode, int shift);
    // Enter on a numeric text applies the field; keyAscii becomes 0 when the focus stays.
    void txtFeed_KeyPress(int index, int& keyAscii);
    // Leaving a field: false keeps the focus in it.
    bool txtFeed_LostFocus(int index);
    void ApplyFeedPH();
    void ApplyFeedTemperature();
    // A temperature typed elsewhere (scaling tab, operating temperature): with one feed it
    // becomes that feed's; with several only the adjusted feed's, after a warning when
    // showWarning is set.
    void WarnMultiFeedTemperature(double temperature, bool showWarning);

    // ---------------------------------------------------------------- feed list and water types
    void FillFeedList(const std::shared_ptr<model::colStream>& feeds);
    void SelectFeed();
    void FillWaterTypeList();
    std::int16_t GetMaxFeedID();
    // Choosing the water type (feed_tab::WaterType) of the feed shown; with a pass shown,
    // the element guideline of the water type and the check of the first pass's products.
    void WaterTypeChosen(const PickedEntry& entry);
    // Appends a feed (number: the largest in use + 1) and returns its position.
    int AddWaterFeed(const std::string& waterType, double share);
    void SaveFeedSettings(const std::shared_ptr<model::cWater>& water);

    // ---------------------------------------------------------------- entry mode
    void ChkEnterSolutes_Click();

    // ---------------------------------------------------------------- several feeds
    // The feed-count arrows (feed_tab::FeedCountArrows): up (+1) adds a feed, down (−1)
    // removes the last one.
    void FeedCountStep(int delta);
    // Sets feed k's share to percent / 100 and moves every other feed by the same amount
    // (none below 0), so that the shares add up to 1.
    void RebalanceFeedFractions(double percent, int position);
    void RemoveSelectedFeed();

    // ---------------------------------------------------------------- for the widgets and tests
    const std::array<IonColumn, ion_cells::Count>& ionColumns() const { return ionColumns_; }
    // The cell array the rules write (the grid shows it after each refresh).
    const CellGrid& ionCells() const { return m_IonCells; }
    // Copies the cell array into the shown grid and repaints it.
    void refreshIonGrid();

private:
    std::shared_ptr<model::cDREVProjItem> item() const;
    // The feed shown (item CurrentFeedNum of WaterFeeds); empty when there is none.
    std::shared_ptr<model::cWater> currentFeed() const;
    int feedCount() const;
    bool setWaterPH(const std::shared_ptr<model::cWater>& water, double pH, bool& noCarbonate);
    // The boron split at the water's pH; false (after one message) when it fails.
    bool splitBoron(const std::shared_ptr<model::cWater>& water, double boronTotal);
    void reportError(long number, const std::string& description);
    void applyTDS();
    bool checkFeedTemperature();
    void checkFeedPercentage();
    void addFeed();
    void removeLastFeed();
    void refreshAfterFeedCountChange(bool refreshGrid);
    // Text of a control of another tab ("" when the form has no such control), and a write
    // into it (nothing when it has none).
    std::string otherText(const ControlId& id) const;
    void setOtherText(const ControlId& id, const std::string& text);
    // Shows `text` as the pick list's selected entry (its click fires).
    void selectPickText(const ControlId& id, const std::string& text);
    void setText(const std::string& name, int index, const std::string& text);
    void setText(const ControlId& id, const std::string& text);
    const std::string& text(const std::string& name, int index) const;
    const std::string& text(const ControlId& id) const;

    frmEntry& form_;
    // The grid's cell array, rows 1 … N and columns 1 … 13, and per row the mg/l, ppm CaCO3
    // and meq/l texts as the ion table last wrote them (index 0 unused).
    CellGrid m_IonCells;
    std::vector<std::string> m_IonMgTexts, m_IonPpmTexts, m_IonMeqTexts;
    std::array<IonColumn, ion_cells::Count> ionColumns_{};
    struct PendingEdit {
        int row = 0, cellColumn = 0;
        std::string text;
    };
    std::optional<PendingEdit> pendingEdit_;
    bool quiet_ = false;   // speciation errors are not reported (rolling back a pH)
};

// Lowers by 1 the FeedNum of every feed of the case numbered above `removedNumber`.
void RenumberFeeds(const std::shared_ptr<model::cDREVProjItem>& item, int removedNumber);

}  // namespace drev::entry::form
