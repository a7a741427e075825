#pragma once
// The "Configuration" tab's recycle and permeate blending: the pass recycle from the
// concentrate of pass 2 to the feed of pass 1 ("Pass 2 Conc. to Pass 1 Feed:" and its
// "Max" button), the stage recycle of a pass ("Pass 1 Conc. to Pass 1 Feed:" and its
// flow, ratio and stage fields), and "Blend Permeate" with its flow.
#include <cstdint>
#include <memory>

#include "drev/rules/configuration/configuration_panel.h"

namespace drev::rules::form {

class RecyclePanel : public SystemTabPanel {
public:
    RecyclePanel(SystemTab& tab, frmEntry& form);

    // Registers the handlers of chkRecircle, CommandSetMaxPassRecycle and chkBlendingPermeate.
    void routeEvents();

    // The pass recycle switched on (off) for the pass at passPosition (1: written into pass
    // 1, its concentration ratio with it), then shown.
    void UpdatePassRecycle(bool on, std::int16_t passPosition);
    // The pass recycle shown as the case holds it (its fields, the raw feed flow that follows
    // it): showing a pass writes no recycle setting.
    void ShowPassRecycle(bool on, std::int16_t passPosition);
    // The stage recycle fields from the stage; hidden: cleared, and the stage's recycle with them.
    void ShowStageRecycle(const std::shared_ptr<model::cStage>& stage, bool show);
    // "Blend Permeate" shown (on the last pass), and its flow while it is ticked.
    void ShowBlendControls(bool show);

    void chkRecircle_Click(int Index);
    void CommandSetMaxPassRecycle_Click();
    void chkBlendingPermeate_Click();

    // Leaving the stage recycle flow (false: refused, the focus stays) and the blend flow.
    bool stageRecycleLeft(const std::shared_ptr<model::cSystemPass>& pass, std::int16_t p, std::int16_t s);
    void blendFlowLeft();
};

}  // namespace drev::rules::form
