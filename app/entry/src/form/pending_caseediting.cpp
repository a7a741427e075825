// Stand-ins for routines of the other parts of the entry form that the frame calls; each
// part's own file replaces its stand-ins. They do nothing.
#include "drev/entry/form/feed_tab.h"
#include "drev/entry/form/flow_diagram.h"
#include "drev/entry/form/scaling_tab.h"
#include "drev/entry/form/system_tab.h"

namespace drev::entry::form {

// ---- the "Feed" tab

// ---- the "Scaling" tab

// ---- the "Configuration" tab
void SystemTab::cboPick_Click(int) {}
void SystemTab::ApplyNumberOfPasses(const std::shared_ptr<model::cDREVSys>&) {}
void SystemTab::ApplyPassesIfSystemPass() {}
void SystemTab::FillPassList(const std::shared_ptr<model::colSysPasses>&) {}
void SystemTab::UpdatePassFlux(const std::shared_ptr<model::cSystemPass>&, bool) {}
void SystemTab::mnuOptSysReset_Click(int) {}


}  // namespace drev::entry::form
