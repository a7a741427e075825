#pragma once
// The entry form's the "Configuration" tab: passes, stages, vessels, elements, pumps, side feeds, recycle and blending, the product list.
#include "drev/entry/form/entry_form.h"

namespace drev::entry::form {

class SystemTab {
public:
    explicit SystemTab(frmEntry& form) : form_(form) {}
    // Declares the part's controls and grids and routes their events (at form creation).
    void declare();

private:
    frmEntry& form_;
};

}  // namespace drev::entry::form
