// Smallest bodies of the routines of the entry form's other parts that the
// "Configuration" tab calls, until those parts provide them.
#include "drev/entry/form/case_editing.h"
#include "drev/entry/form/feed_tab.h"
#include "drev/entry/form/flow_diagram.h"
#include "drev/entry/form/scaling_tab.h"

namespace drev::entry::form {

// ---- the frame
void CaseEditing::ShowCase(const std::shared_ptr<model::cDREVProjItem>&) {}
void CaseEditing::SetUnitLabels(const std::shared_ptr<model::cDesc>&) {}
void CaseEditing::ConvertFlowUnit(std::int16_t, const std::string&) {}
void CaseEditing::ConvertPressureUnit(std::int16_t, const std::string&) {}

// ---- the "Feed" tab
void FeedTab::ShowFeedByNum(int) {}
void FeedTab::WarnMultiFeedTemperature(double, bool) {}
void FeedTab::FillWaterTypeList() {}
std::int16_t FeedTab::GetMaxFeedID() {
    std::int16_t largest = 1;
    for (const auto& feed : *form_.currentCase()->WaterFeeds())
        if (feed->ID() > largest) largest = feed->ID();
    return largest;
}
void FeedTab::UpDown1_UpClick(int) {}
void FeedTab::UpDown1_DownClick(int) {}

// ---- the "Scaling" tab
void ScalingTab::cmdCalScale_Click(int) {}
std::string ScalingTab::CheckAdjustedPH(double, const std::string&) { return {}; }

// ---- the flow diagram
void FlowDiagram::RefreshDiagram() {}
void FlowDiagram::LoadDiagramData() {}
void FlowDiagram::LayoutDiagram() {}
std::int16_t FlowDiagram::SelectedPass() const { return 0; }
std::int16_t FlowDiagram::SelectedStage() const { return 0; }
void FlowDiagram::ShowSelectedStage(std::int16_t, std::int16_t) {}
double FlowDiagram::RecordedStageRecycleFlow(std::int16_t) const { return 0; }

}  // namespace drev::entry::form
