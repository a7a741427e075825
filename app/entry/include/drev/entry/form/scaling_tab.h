#pragma once
// The entry form's the "Scaling" tab: the scaling options, dosing, leakages, the scaling calculation commands and the results grid.
#include "drev/entry/form/entry_form.h"

namespace drev::entry::form {

class ScalingTab {
public:
    explicit ScalingTab(frmEntry& form) : form_(form) {}
    // Declares the part's controls and grids and routes their events (at form creation).
    void declare();

private:
    frmEntry& form_;
};

}  // namespace drev::entry::form
