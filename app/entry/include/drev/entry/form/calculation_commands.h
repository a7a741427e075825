#pragma once
// The entry form's the calculate command of the form: its checks, the flux prompt and the run.
#include "drev/entry/form/entry_form.h"

namespace drev::entry::form {

class CalculationCommands {
public:
    explicit CalculationCommands(frmEntry& form) : form_(form) {}
    // Declares the part's controls and grids and routes their events (at form creation).
    void declare();

    // Ready: the current case's system can be calculated (a pass, a stage, vessels with
    // elements); with CheckName also a project name other than "untitled".
    void IsReadyToRun(bool CheckName, bool& Ready);
    // The calculate command.
    void mnuCalRun_Click();

private:
    frmEntry& form_;
};

}  // namespace drev::entry::form
