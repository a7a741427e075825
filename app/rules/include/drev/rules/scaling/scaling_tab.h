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
//   DosingFrame (fraUserAdj): ScalingChemical, AdjustedPH, TargetIndex and their buttons
//   TDBGridScaling      the results grid: 14 rows, columns label / Feed / Adj. Feed / Concentrate
//
// Subjects of the tab stand in panels that the tab composes, each registering the handlers
// of its own controls: the options, the dosing chemical, the membrane kind and the tab
// shown for a case (ScalingOptionsPanel), the fields txtScale and their checks
// (ScalingFieldsPanel), the calculation commands (ScalingCalculationPanel), the results
// grid and the antiscalant note (ScalingResultsPanel).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "drev/model/model.h"
#include "drev/rules/form/entry_form.h"
#include "drev/rules/scaling/scaling_calculation_panel.h"
#include "drev/rules/scaling/scaling_fields_panel.h"
#include "drev/rules/scaling/scaling_options_panel.h"
#include "drev/rules/scaling/scaling_results_panel.h"

namespace drev::rules::form {

// The grid of the scaling results, and its size.
inline constexpr const char* kScalingGrid = "TDBGridScaling";
inline constexpr const char* kAdjustedPHResetText =
    "pH value in adjusted feed will be changed to the same value as the original feed.";
inline constexpr int kScalingGridRows = 14;    // 8 water values and 6 saturations
inline constexpr int kScalingGridColumns = 4;  // labels, feed, adjusted feed, concentrate
// What the grid's "Concentrate" is, told by its column's tool tip: not the concentrate of
// the calculated pass.
inline constexpr const char* kScalingConcentrateToolTip =
    "The adjusted feed concentrated at the scaling recovery: every ion multiplied by 1/(1 - recovery) and the pH "
    "raised by log10 of that factor, without splitting its carbonate again at that pH. A quick estimate of "
    "scaling; the concentrate in the reports is the calculated pass's concentrate, a different water.";

// The antiscalant note of the tab (scaling_tab::AntiscalantNote).
inline constexpr const char* kAntiscalantNote =
    "Antiscalants are required. Consult your antiscalant manufacturer for dosing and maximum allowable system "
    "recovery.";

class ScalingTab {
public:
    explicit ScalingTab(frmEntry& form);
    ScalingTab(const ScalingTab&) = delete;
    ScalingTab& operator=(const ScalingTab&) = delete;

    // Declares the part's controls and grids and routes their events (at form creation).
    void declare();

    // ======== the tab's panels

    // The scaling options, the dosing chemical, the membrane kind, the water used and the
    // tab shown for a case (scaling_options_panel.h).
    ScalingOptionsPanel& options() { return options_; }
    // The fields txtScale and their checks (scaling_fields_panel.h).
    ScalingFieldsPanel& fields() { return fields_; }
    // The calculation commands and calculations (scaling_calculation_panel.h).
    ScalingCalculationPanel& calculation() { return calculation_; }
    // The results grid and the antiscalant note (scaling_results_panel.h).
    ScalingResultsPanel& results() { return results_; }

    // ======== what the other parts of the form call

    // Showing a case: the grid once per form load, the tab from the case, recalculated
    // from what it holds (ScalingFieldsPanel::RecalculateAsShown).
    void InitScalingGrid() { results_.InitScalingGrid(); }
    void FillScalingResults(const std::shared_ptr<model::cDREVProjItem>& item) { results_.FillScalingResults(item); }
    void ShowConcentrateIndex(const std::shared_ptr<model::cDREVProjItem>& item) {
        calculation_.ShowConcentrateIndex(item);
    }
    void LoadScalingTab(const std::shared_ptr<model::cDREVProjItem>& item) { options_.LoadScalingTab(item); }
    void ShowCaseValues(const std::shared_ptr<model::cDREVProjItem>& item) { options_.ShowCaseValues(item); }
    void RecalculateAsShown(const std::function<void()>& recalculation) { fields_.RecalculateAsShown(recalculation); }
    // The tab's commands run from another tab (the scaling option, the calculation buttons).
    void optScaleCal_Click(int Index) { options_.optScaleCal_Click(Index); }
    void cmdCalScale_Click(int Index) { calculation_.cmdCalScale_Click(Index); }
    // The calculate command's adjusted feed: the dosing chemical's direction and the
    // scaling calculation (ScalingFieldsPanel::CheckAdjustedPH, ScalingCalculationPanel::CalcScalingFor).
    std::string CheckAdjustedPH(double pH, const std::string& dosingChemical) {
        return fields_.CheckAdjustedPH(pH, dosingChemical);
    }
    void CalcScalingFor(const std::shared_ptr<model::cDREVProjItem>& item, std::int32_t mode, float temperature,
                        double pH, double target, double rmCa, double rmMg, std::int16_t temperatureUnit,
                        std::int32_t& ErrNum, std::string& ErrText, std::int16_t maxRounds, double& tol) {
        calculation_.CalcScalingFor(item, mode, temperature, pH, target, rmCa, rmMg, temperatureUnit, ErrNum, ErrText,
                                    maxRounds, tol);
    }

private:
    frmEntry& form_;
    ScalingOptionsPanel options_;
    ScalingFieldsPanel fields_;
    ScalingCalculationPanel calculation_;
    ScalingResultsPanel results_;
};

}  // namespace drev::rules::form
