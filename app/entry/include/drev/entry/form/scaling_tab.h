#pragma once
// The entry form's the "Scaling" tab: the scaling options, dosing, leakages, the scaling calculation commands and the results grid.
#include <string>

#include "drev/entry/form/entry_form.h"

namespace drev::entry::form {

class ScalingTab {
public:
    explicit ScalingTab(frmEntry& form) : form_(form) {}
    // Declares the part's controls and grids and routes their events (at form creation).
    void declare();

    // The scaling calculation buttons: 0 doses to the target pH, 2 calculates for the
    // selected scaling option.
    void cmdCalScale_Click(int Index);
    // Empty when the adjusted feed's pH agrees with the dosing chemical (an acid does not
    // raise it above the raw feed's, a base does not lower it below); else the reason.
    std::string CheckAdjustedPH(double pH, const std::string& dosingChemical);

private:
    frmEntry& form_;
};

}  // namespace drev::entry::form
