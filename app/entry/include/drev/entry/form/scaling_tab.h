#pragma once
// The entry form's the "Scaling" tab: the scaling options, dosing, leakages, the scaling calculation commands and the results grid.
#include <cstdint>
#include <memory>
#include <string>

#include "drev/entry/form/entry_form.h"
#include "drev/model/model.h"

namespace drev::entry::form {

class ScalingTab {
public:
    explicit ScalingTab(frmEntry& form) : form_(form) {}
    // Declares the part's controls and grids and routes their events (at form creation).
    void declare();

    // Builds the rows and captions of the scaling grid.
    void InitScalingGrid();
    // Fills the tab from the case.
    void LoadScalingTab(const std::shared_ptr<model::cDREVProjItem>& Case);
    // Fills the scaling results grid for the feed, adjusted feed and concentrate.
    void FillScalingResults(const std::shared_ptr<model::cDREVProjItem>& Case);
    // Shows the concentrate's LSI or S&DSI.
    void ShowConcentrateIndex(const std::shared_ptr<model::cDREVProjItem>& Case);
    // A scaling option chosen (0 no chemicals, 1 dosing, 2 softening); runs its calculation.
    void optScaleCal_Click(int Index);
    // Runs the scaling calculation for the dosing target; a failure clears ScalingFeedOK.
    void cmdCalScale_Click(int Index);
    // The scaling calculation of the case with a temperature in temperatureUnit and the
    // form's balance ions; failures only through ErrNum and ErrText.
    void CalcScalingFor(const std::shared_ptr<model::cDREVProjItem>& item, std::int32_t mode, float temperature,
                        double pH, double target, double rmCa, double rmMg, std::int16_t temperatureUnit,
                        std::int32_t& ErrNum, std::string& ErrText, std::int16_t maxRounds, double& tol);
    // "" when the pH agrees with the dosing chemical: an acid must not raise the blended
    // feed's pH, a caustic (or a chemical not in the list) must not lower it (both pH
    // values rounded to two decimals).
    std::string CheckAdjustedPH(double pH, const std::string& dosingChemical);

private:
    frmEntry& form_;
};

}  // namespace drev::entry::form
