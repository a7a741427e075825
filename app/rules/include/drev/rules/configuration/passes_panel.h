#pragma once
// The "Configuration" tab's passes: the pass-count arrows and the fields of the pass shown
// (permeate and feed flow, recovery, average flux, pass count, fouling factor, pass
// recycle, concentration ratio).
#include <cstdint>
#include <memory>

#include "drev/rules/configuration/configuration_panel.h"

namespace drev::rules::form {

class PassesPanel : public SystemTabPanel {
public:
    PassesPanel(SystemTab& tab, frmEntry& form);

    // It registers no handler: the pass fields answer through the tab (the events of
    // txtSysCfg are the whole array's), and the page binds the count arrows to the tab.

    // The pass-count arrows (configuration_tab::PassCountArrows): one pass more (+1) or
    // less (−1), never below 1.
    void PassCountStep(int delta);
    // txtSysCfg(3) as the recovery of pass passNumber: not above 0, or above 100 for the
    // last pass (or a single one).
    bool IsPassEntryOutOfRange(std::int32_t passNumber);
    // Leaving a field of the pass shown.
    bool passFieldLeft(int index);
    // A pass flow field (or the average flux) shows the pass's value again.
    void restorePassFlow(int index, const std::shared_ptr<model::cSystemPass>& pass);
};

}  // namespace drev::rules::form
