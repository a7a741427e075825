// Stand-ins for the calculate command's routines that the frame calls; the calculate
// command's own files replace them. The readiness check already answers as the calculate
// command's does.
#include "drev/base/text.h"
#include "drev/entry/form/calculation_commands.h"

namespace drev::entry::form {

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
