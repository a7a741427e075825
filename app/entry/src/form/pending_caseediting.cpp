// Stand-ins for routines of the other parts of the entry form that the frame calls; each
// part's own file replaces its stand-ins. They do nothing, except the readiness check,
// which already answers as the calculate command's does.
#include "drev/base/text.h"
#include "drev/entry/form/calculation_commands.h"
#include "drev/entry/form/feed_tab.h"
#include "drev/entry/form/flow_diagram.h"
#include "drev/entry/form/scaling_tab.h"
#include "drev/entry/form/system_tab.h"

namespace drev::entry::form {

// ---- the "Feed" tab

// ---- the "Scaling" tab

// ---- the "Configuration" tab


// ---- the calculate command
void CalculationCommands::IsReadyToRun(bool CheckName, bool& Ready) {
    Ready = false;
    auto passes = form_.currentCase()->System()->Passes();
    if (passes->Count() >= 1) {
        auto stages = passes->Item(1)->Stages();
        if (stages->Count() >= 1) {
            auto stage = stages->Item(1);
            Ready = stage->Num_PVs() >= 1 && stage->PressureVessels()->PV()->Num_Elements() >= 1;
        }
    }
    if (CheckName) {
        const std::string name = trim(form_.CurrentProject->Proj_Name());
        Ready = Ready && !name.empty() && !equalsIgnoreCase(name, "untitled");
        if (Ready) form_.state.setVisible(ControlId{"lblTitle", 7}, false);
    } else if (Ready) {
        form_.state.setVisible(ControlId{"lblTitle", 7}, true);
    }
}
void CalculationCommands::mnuCalRun_Click() {}

}  // namespace drev::entry::form
