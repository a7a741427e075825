#pragma once
// The entry form's the "Configuration" tab: passes, stages, vessels, elements, pumps, side feeds, recycle and blending, the product list.
#include <cstdint>
#include <memory>

#include "drev/entry/form/entry_form.h"
#include "drev/entry/syscfg/system_tab.h"
#include "drev/model/model.h"

namespace drev::entry::form {

class SystemTab {
public:
    explicit SystemTab(frmEntry& form) : form_(form) {}
    // Declares the part's controls and grids and routes their events (at form creation).
    void declare();

    // The pick lists' click handling, by the list's index.
    void cboPick_Click(int Index);
    // Makes the system's pass count that of txtSysCfg(0) and stores the current pass's fields.
    void ApplyNumberOfPasses(const std::shared_ptr<model::cDREVSys>& System);
    // ApplyNumberOfPasses on the current case's system when chkSysPass is set.
    void ApplyPassesIfSystemPass();
    // Fills the pass pick list cboPick(6).
    void FillPassList(const std::shared_ptr<model::colSysPasses>& Passes);
    // Recomputes (when RecalcArea) the pass area, then shows the pass's average flux.
    void UpdatePassFlux(const std::shared_ptr<model::cSystemPass>& Pass, bool RecalcArea);
    // "To Current System" (0), "To Default System" (1).
    void mnuOptSysReset_Click(int Index);
    // n stages in the current pass: adds up to n, or removes the last stage (and more while
    // more than n remain).
    void SetStageCount(int n);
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
