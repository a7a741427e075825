#pragma once
// The entry form's the calculate command of the form: its checks, the flux prompt and the run.
#include "drev/entry/form/entry_form.h"

namespace drev::entry::form {

class CalculationCommands {
public:
    explicit CalculationCommands(frmEntry& form) : form_(form) {}
    // Declares the part's controls and grids and routes their events (at form creation).
    void declare();

private:
    frmEntry& form_;
};

}  // namespace drev::entry::form
