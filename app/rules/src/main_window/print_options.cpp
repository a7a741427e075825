#include "drev/rules/main_window/print_options.h"

#include "drev/rules/settings/program_state.h"

namespace drev::entry::shell {

void mnuFilePrintOptions_Click(PrinterDialog& dialog) {
    const PrinterChoice preset{entry::state().ProgramPrinter.deviceName, entry::state().PrinterOrientation, entry::state().PrinterCopies};
    const PrinterChoice before = entry::state().ProgramPrinter;
    const std::optional<PrinterChoice> chosen = dialog.Show(preset);
    if (!chosen) return;
    entry::state().ProgramPrinter = *chosen;
    const bool changed = chosen->deviceName != before.deviceName || chosen->orientation != before.orientation ||
                         chosen->copies != before.copies;
    if (!changed) return;
    if (prompts().message("Save Changes as new DREV Defaults?", MsgButtons::YesNo, MsgIcon::Question,
                          "New Printer Settings") != MsgResult::Yes)
        return;
    entry::state().PrinterName = chosen->deviceName;
    entry::state().PrinterOrientation = chosen->orientation;
    entry::state().PrinterCopies = chosen->copies;
    if (entry::state().Printers) SetupPrinter("Change", *entry::state().Printers);
}

}  // namespace drev::entry::shell
