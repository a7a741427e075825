// The entry form's composition: the one place that knows every part of the form (its tabs,
// the flow diagram and the calculate command). It makes the parts, lets each declare its
// controls, and links what a part asks of a part above it in the rules' order of subjects.
#include "drev/rules/form/entry_form.h"

#include <cstdint>
#include <memory>

#include "drev/model/model.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/form/scaling_controls.h"
#include "drev/rules/case/case_editing.h"
#include "drev/rules/configuration/configuration_tab.h"
#include "drev/rules/diagram/flow_diagram.h"
#include "drev/rules/feed/feed_tab.h"
#include "drev/rules/run/calculation_commands.h"
#include "drev/rules/scaling/scaling_tab.h"

namespace drev::rules::form {

frmEntry::frmEntry()
    : caseEditing_(std::make_unique<CaseEditing>(*this)),
      feed_(std::make_unique<FeedTab>(*this)),
      scaling_(std::make_unique<ScalingTab>(*this)),
      system_(std::make_unique<SystemTab>(*this)),
      diagram_(std::make_unique<FlowDiagram>(*this)),
      calculation_(std::make_unique<CalculationCommands>(*this)) {
    links_.currentPassIndex = [this] { return system_->GetCurrentPassIndex(); };
    links_.currentStageIndex = [this] { return system_->GetCurrentStageIndex(); };
    links_.focusConfigurationField = [this](int index) { system_->FocusField(index); };
    links_.setPassRecovery = [this](std::int32_t pass, double recovery) {
        return system_->SetPassFlowSpec(pass, recovery, pfRecovery);
    };
    links_.waterTypeChosen = [this](std::int32_t waterType, bool passShown, bool newType) {
        if (passShown) {
            system_->rules().LookupElementGuideline(static_cast<std::int16_t>(waterType));
            // Only a new water type replaces products: the type the feed holds, chosen as the
            // tab shows the feed, changes no stage.
            if (newType) system_->rules().CheckElementProductForWaterType(currentCase()->System()->Passes()->Item(1), 1);
            return;
        }
        system_->chooseFirstEntry(configuration_tab::PassList);
    };
    links_.showScalingTemperature = [this](const std::shared_ptr<model::cDREVProjItem>& item, double temperature) {
        scaling_->fields().ShowCaseValue(item, scaling_tab::ScalingTemperature, temperature);
    };
    links_.offerRunAgain = [this] { caseEditing_->OfferRunAfterDesignChange(); };
    links_.isReadyToRun = [this](bool checkName, bool& ready) { calculation_->IsReadyToRun(checkName, ready); };
    state.setEvents(this);
    caseEditing_->declare();
    feed_->declare();
    scaling_->declare();
    system_->declare();
    diagram_->declare();
    calculation_->declare();
}

frmEntry::~frmEntry() { state.setEvents(nullptr); }

}  // namespace drev::rules::form
