#pragma once
// The entry form's the "Scaling" tab: the scaling options, dosing, leakages, the scaling calculation commands and the results grid.
#include <memory>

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

private:
    frmEntry& form_;
};

}  // namespace drev::entry::form
