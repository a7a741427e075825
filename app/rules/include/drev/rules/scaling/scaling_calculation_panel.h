#pragma once
// The "Scaling" tab's calculation commands (cmdCalScale): the two "GO" buttons (dosing to
// a target pH, dosing to a target concentrate index) and "Scale Calculation", the
// calculations of "No Chemicals Added" and "Ion Exchange Softening", and the concentrate's
// index beside the target index field.
#include <cstdint>
#include <memory>
#include <string>

#include "drev/model/model.h"
#include "drev/rules/scaling/scaling_tab_panel.h"

namespace drev::entry::form {

class ScalingCalculationPanel : public ScalingTabPanel {
public:
    ScalingCalculationPanel(ScalingTab& tab, frmEntry& form);

    // Registers the handler of cmdCalScale.
    void routeEvents();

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
    // "Concentrate LSI:" with the concentrate's LSI, or "Concentrate S&&DSI:" with its
    // S&DSI, beside scaling_tab::TargetIndex, by the index rule of the case.
    void ShowConcentrateIndex(const std::shared_ptr<model::cDREVProjItem>& item);
};

}  // namespace drev::entry::form
