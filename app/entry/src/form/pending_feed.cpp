// Smallest bodies of the system tab's routines that the "Feed" tab's stage spinner calls,
// until the system tab provides them: no pass is chosen, and the stage count is left.
#include "drev/entry/form/system_tab.h"

namespace drev::entry::form {

void SystemTab::SetStageCount(int /*n*/) {}

}  // namespace drev::entry::form
