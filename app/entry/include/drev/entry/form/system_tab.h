#pragma once
// The entry form's the "Configuration" tab: passes, stages, vessels, elements, pumps, side feeds, recycle and blending, the product list.
#include "drev/entry/form/entry_form.h"

namespace drev::entry::form {

class SystemTab {
public:
    explicit SystemTab(frmEntry& form) : form_(form) {}
    // Declares the part's controls and grids and routes their events (at form creation).
    void declare();

    // The position (from 1) in the case's passes of the pass chosen in cboPick(6); 0 when
    // none is chosen.
    int GetCurrentPassIndex();
    // n stages in the current pass: adds up to n, or removes the last stage (and more while
    // more than n remain).
    void SetStageCount(int n);

private:
    frmEntry& form_;
};

}  // namespace drev::entry::form
