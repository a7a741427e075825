#include "drev/rules/main_window/print_options.h"

#include "drev/rules/settings/program_state.h"

namespace drev::entry::shell {

void mnuFilePrintOptions_Click(PrinterDialog& dialog) {
    const PrinterChoice preset{g_ProgramPrinter.deviceName, g_PrinterOrientation, g_PrinterCopies};
    const PrinterChoice before = g_ProgramPrinter;
    const std::optional<PrinterChoice> chosen = dialog.Show(preset);
    if (!chosen) return;
    g_ProgramPrinter = *chosen;
    const bool changed = chosen->deviceName != before.deviceName || chosen->orientation != before.orientation ||
                         chosen->copies != before.copies;
    if (!changed) return;
    if (prompts().message("Save Changes as new DREV Defaults?", MsgButtons::YesNo, MsgIcon::Question,
                          "New Printer Settings") != MsgResult::Yes)
        return;
    g_PrinterName = chosen->deviceName;
    g_PrinterOrientation = chosen->orientation;
    g_PrinterCopies = chosen->copies;
    if (g_Printers) SetupPrinter("Change", *g_Printers);
}

}  // namespace drev::entry::shell
