#pragma once
// The entry form's the "Configuration" tab: passes, stages, vessels, elements, pumps, side feeds, recycle and blending, the product list.
#include <cstdint>

#include "drev/entry/form/entry_form.h"
#include "drev/entry/syscfg/system_tab.h"

namespace drev::entry::form {

class SystemTab {
public:
    explicit SystemTab(frmEntry& form) : form_(form) {}
    // Declares the part's controls and grids and routes their events (at form creation).
    void declare();

    // The position in the case's passes of the pass the pass list cboPick(6) names; 0 for none.
    std::int16_t GetCurrentPassIndex();
    // An entered flow quantity of a pass (the recovery as a fraction for pfRecovery); the
    // pass flows are rebalanced and pass 1's recovery goes back into ScalingRecovery.
    // False when the entry is refused.
    bool SetPassFlowSpec(std::int32_t passNumber, double value, PassFlowQuantity quantity);

private:
    frmEntry& form_;
};

}  // namespace drev::entry::form
