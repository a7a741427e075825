#pragma once
// The entry form's life cycle of the form, its menus, showing a case and the project information, pick lists, tool tips and status bar, adding, deleting and resetting cases, display units, tab switching.
#include "drev/entry/form/entry_form.h"

namespace drev::entry::form {

class CaseEditing {
public:
    explicit CaseEditing(frmEntry& form) : form_(form) {}
    // Declares the part's controls and grids and routes their events (at form creation).
    void declare();

private:
    frmEntry& form_;
};

}  // namespace drev::entry::form
