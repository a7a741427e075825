#pragma once
// The "Configuration" tab's stages and vessels: the stage-count arrows, the fields of the
// stage shown (feed or boost pressure, back pressure, vessels, elements per vessel, stage
// recycle, pump efficiency), "Same Back Pressure for all stages:", "Use the Same Element in
// the pass:" and the stage's element product.
#include <cstdint>
#include <memory>

#include "drev/rules/configuration/configuration_panel.h"
#include "drev/rules/form/pick_list_choice.h"

namespace drev::rules::form {

class StagesAndVesselsPanel : public SystemTabPanel {
public:
    StagesAndVesselsPanel(SystemTab& tab, frmEntry& form);

    // Registers the handlers of the element product's pick list, chkUseSameBP and chkUseSameEle.
    void routeEvents();

    // The stage-count arrows (configuration_tab::StageCountArrows) with a pass shown: one
    // stage more (+1) or the last removed (−1), never below 1.
    void StageCountStep(int delta);
    // Leaving a field of the stage shown; false keeps the focus in it.
    bool stageFieldLeft(int index);
    void vesselCountLeft(int index, const std::shared_ptr<model::cSystemPass>& pass, std::int16_t p, std::int16_t s);

    static bool AllStagesSameBackPressure(const std::shared_ptr<model::cSystemPass>& pass);
    void chkUseSameBP_Click();
    void chkUseSameEle_Click();
    // Choosing the element product of the stage (of every stage with "Use the Same Element").
    void ElementProductChosen(const PickedEntry& entry);
};

}  // namespace drev::rules::form
