#pragma once
// The entry form's "Scaling" tab: the scaling options, dosing, leakages, the scaling
// calculation commands and the results grid.
//
// The tab predicts the scaling tendency of the current case's blended feed (WaterFed), of
// the adjusted feed after dosing or softening (Fed_Adjusted) and of the concentrate at the
// scaling recovery (Fed_Rejected). Its fields hold text; the case holds the numbers
// (ScalingRecovery as a fraction, temperatures in the project's temperature unit). Every
// command acts only while the form's ScalingFeedOK is set (the feeds carry carbonate) and
// the case's feed is entered ion by ion.
//
// Controls, named in scaling_controls.h (scaling_tab::…):
//   the fields txtScale: AdjustedPH, ScalingTemperature, AntiscalantNote (red), ScalingRecovery (%),
//     TargetIndex (concentrate LSI / S&DSI), MagnesiumLeakage and CalciumLeakage (mg/L)
//   ScalingOptions (optScaleCal, by the case's scaling type): "No Chemicals Added",
//     "User Adjusted pH Values", "Ion Exchange Softening"
//   WaterUsedOptions (optScalFeedCal): "Original Feed", "Adjusted Feed"
//   MembraneOptions (optMembrane, by the case's membrane kind): "Reverse Osmosis", "Nanofiltration"
//   CalculationButtons (cmdCalScale): "GO" (target pH), "GO" (target index), "Scale Calculation"
//   fraUserAdj          the dosing frame: ScalingChemical, AdjustedPH, TargetIndex and their buttons
//   TDBGridScaling      the results grid: 14 rows, columns label / Feed / Adj. Feed / Concentrate
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>

#include "drev/rules/form/entry_form.h"
#include "drev/rules/form/named_control.h"
#include "drev/rules/form/pick_list_choice.h"
#include "drev/model/model.h"

namespace drev::entry::form {

// The grid of the scaling results, and its size.
inline constexpr const char* kScalingGrid = "TDBGridScaling";
inline constexpr const char* kAdjustedPHResetText =
    "pH value in adjusted feed will be changed to the same value as the original feed.";
inline constexpr int kScalingGridRows = 14;    // 8 water values and 6 saturations
inline constexpr int kScalingGridColumns = 4;  // labels, feed, adjusted feed, concentrate

// The antiscalant note of the tab (scaling_tab::AntiscalantNote).
inline constexpr const char* kAntiscalantNote =
    "Antiscalants are required. Consult your antiscalant manufacturer for dosing and maximum allowable system "
    "recovery.";

class ScalingTab {
public:
    explicit ScalingTab(frmEntry& form) : form_(form) {}
    // Declares the part's controls and grids and routes their events (at form creation).
    void declare();

    // ---- results grid
    // Sizes the grid (14 × 4), writes the row labels from the current case's blended feed
    // (the TDS unit and the names of its saturation entries), fills the values and sets
    // the captions. Once per form load.
    void InitScalingGrid();
    // Rewrites the value columns from the case: blended feed, adjusted feed, concentrate.
    // "n.a." where the adjusted feed or the concentrate lacks the HCO3 or CO3 solute, a
    // positive equilibrium CO2 or a saturation entry. ScalingFeedOK becomes the feed tab's
    // carbonate check when the feed holds HCO3 or CO3, false otherwise; then the
    // concentrate index is shown. The grid's view is not told (the callers refresh it).
    void FillScalingResults(const std::shared_ptr<model::cDREVProjItem>& item);

    // ---- calculation commands
    // The command at Index: DoseToPHButton doses to the target pH of AdjustedPH,
    // DoseToIndexButton to the target concentrate index of TargetIndex, and
    // ScaleCalculationButton calculates for the selected scaling option.
    void cmdCalScale_Click(int Index);
    // The calculation of "No Chemicals Added" and of "Ion Exchange Softening".
    void CalcScalingNoAdjust();
    void CalcScalingSoftened();
    // The scaling calculation of the case with a temperature in temperatureUnit and the
    // form's balance ions; failures only through ErrNum and ErrText.
    void CalcScalingFor(const std::shared_ptr<model::cDREVProjItem>& item, std::int32_t mode, float temperature,
                        double pH, double target, double rmCa, double rmMg, std::int16_t temperatureUnit,
                        std::int32_t& ErrNum, std::string& ErrText, std::int16_t maxRounds, double& tol);
    // Temperature and recovery fields hold numbers: message "" and field unchanged;
    // otherwise the message and the txtScale index at fault (the recovery when both fail).
    void CheckScalingTempRecovery(int& field, std::string& message);
    // "Concentrate LSI:" with the concentrate's LSI, or "Concentrate S&&DSI:" with its
    // S&DSI, beside scaling_tab::TargetIndex, by the index rule of the case.
    void ShowConcentrateIndex(const std::shared_ptr<model::cDREVProjItem>& item);

    // ---- fields and checks
    // The range check of the recovery and the target pH; in range, the calculation of the
    // selected option (the target-pH dosing for "User Adjusted pH Values").
    void ValidateScalingInput();
    // The softener's leakages, then the temperature and recovery: message "" when all
    // are in order. A Ca leakage of 0 or less becomes 0.1, a negative Mg leakage 0, each
    // with its own message box (the message returned is then "").
    void ValidateLeakage(int& field, std::string& message);
    // "" when the pH agrees with the dosing chemical: an acid must not raise the blended
    // feed's pH, a caustic (or a chemical not in the list) must not lower it (both pH
    // values rounded to two decimals).
    std::string CheckAdjustedPH(double pH, const std::string& dosingChemical);

    // ---- field events (txtScale)
    void txtScale_Change(int Index);
    void txtScale_KeyPress(int Index, int& KeyAscii);
    // Leaving a field; false keeps the focus in it.
    bool txtScale_LostFocus(int Index);

    // ---- options
    void optScaleCal_Click(int Index);
    // The case's dosing chemical: its name and, with it, the identifier the project file
    // keeps (the entry's number when the list gave one, else the dosing list's identifier of
    // the name; 0 for no chemical) and its two ions.
    void SetDosingChemical(const std::string& name, std::int32_t number = 0);
    // Choosing the dosing chemical for scaling (scaling_tab::ScalingChemical).
    void ScalingChemicalChosen(const PickedEntry& entry);
    void optScalFeedCal_Click(int Index);
    void optMembrane_Click(int Index);

    // ---- loading
    // Fills the tab from the case (note, recovery, temperature, pH), lays it out for the
    // case's scaling option and runs that option's calculation, then selects the dosing
    // chemical, the membrane kind and the water used.
    void LoadScalingTab(const std::shared_ptr<model::cDREVProjItem>& item);
    // Showing the tab calculates the case again from what it holds: while `recalculation`
    // runs (the loading and the calculation of the option that the tab switch runs), a
    // field that still shows the text written from the case gives the calculation the
    // case's value itself, not that value rounded for showing.
    void RecalculateAsShown(const std::function<void()>& recalculation);
    // Shows the antiscalant note when the concentrate's index is above 0 or its six
    // saturations add up to more than 100 %; hides it otherwise.
    void ShowAntiscalantNote();

private:
    FormState& state() { return form_.state; }
    // The project's temperature unit (1 °C, 2 °F).
    std::int16_t temperatureUnit() const;
    // The gate of the commands: the feeds carry carbonate and are entered ion by ion.
    bool scalingAllowed();
    // A missing entry: the field (its txtScale index, as the checks hand it back) emptied,
    // the message shown, the focus put there.
    void reportMissingEntry(int field, const std::string& message);
    // The error of a failed calculation.
    void reportCalculationError(std::int32_t number, const std::string& text);
    // Shows the controls of a scaling option (0, 1, 2).
    void layoutForOption(int option);
    // Selects the option button at `index` of its group (an index the case may give): the
    // others are cleared first, then the button is set, which runs its click handling when
    // it was not selected. A button the group lacks raises error 9 before any change.
    void selectOption(std::span<const NamedControl> group, int index);
    void selectOption(std::span<const NamedControl> group, const NamedControl& option) {
        selectOption(group, option.index);
    }
    // The number in a txtScale field; 0 when it holds none.
    double fieldValue(const ControlId& field) const;
    bool fieldIsNumber(const ControlId& field) const;
    void setField(const ControlId& field, const std::string& text);
    // A field written from the case's value (the text shows it rounded); while the tab is
    // shown the value is kept with the text.
    void showField(const ControlId& field, double value, const std::string& text);
    bool optionSelected(const NamedControl& option) const { return form_.state.at(option).value != 0; }

    frmEntry& form_;
    // While the tab is shown: the fields written from the case (by txtScale index), with
    // the values behind their texts.
    struct ShownValue {
        std::string text;
        double value = 0;
    };
    int showing_ = 0;
    std::map<int, ShownValue> shownValues_;
};

}  // namespace drev::entry::form
