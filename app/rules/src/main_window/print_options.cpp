/*
 * Lets the user choose printer, orientation and copies, uses the choice as the program's printer
 * at once, and makes it the default only if it differs from the previous one and the user says
 * Yes.
 */
#include "drev/rules/main_window/print_options.h"

#include "drev/rules/settings/printer.h"
#include "drev/rules/settings/program_state.h"

namespace drev::rules::main_window {

void mnuFilePrintOptions_Click(PrinterDialog& dialog) {
    EnsureProgramPrinter();
    const PrinterChoice preset{rules::state().ProgramPrinter.deviceName, rules::state().PrinterOrientation, rules::state().PrinterCopies};
    // A copy taken before ProgramPrinter is overwritten; compared afterwards, the two would always
    // be equal.
    const PrinterChoice before = rules::state().ProgramPrinter;
    const std::optional<PrinterChoice> chosen = dialog.Show(preset);
    // A cancelled dialog leaves printer and defaults untouched.
    if (!chosen) return;
    rules::state().ProgramPrinter = *chosen;
    const bool changed = chosen->deviceName != before.deviceName || chosen->orientation != before.orientation ||
                         chosen->copies != before.copies;
    if (!changed) return;
    if (prompts().message("Save Changes as new DREV Defaults?", MsgButtons::YesNo, MsgIcon::Question,
                          "New Printer Settings") != MsgResult::Yes)
        return;
    rules::state().PrinterName = chosen->deviceName;
    rules::state().PrinterOrientation = chosen->orientation;
    rules::state().PrinterCopies = chosen->copies;
    if (rules::state().Printers) SetupPrinter("Change", *rules::state().Printers);
}

}  // namespace drev::rules::main_window
