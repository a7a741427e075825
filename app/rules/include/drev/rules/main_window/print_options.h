#pragma once
// File > Print Options...: the printer, orientation and number of copies that DREV prints
// with, chosen in the printer dialog and, when asked, kept as the program printer.
#include <optional>

#include "drev/rules/settings/printer.h"

namespace drev::rules::main_window {

// The printer dialog: it opens on a printer with an orientation and a number of copies
// and gives back the user's choice, or nothing when the user cancels.
class PrinterDialog {
public:
    virtual ~PrinterDialog() = default;
    virtual std::optional<PrinterChoice> Show(const PrinterChoice& preset) = 0;
};

// The command: the dialog opens on the printer DREV prints on, with the program
// printer's orientation and copies. Cancel changes nothing. The choice becomes the
// printer DREV prints on for this session; when it differs from the printer before in
// name, orientation or copies, "Save Changes as new DREV Defaults?" (caption "New Printer
// Settings", Yes and No, question icon) and Yes keeps it as the program printer
// (rules::state().PrinterName, rules::state().PrinterOrientation, rules::state().PrinterCopies, stored by SetupPrinter "Change").
void mnuFilePrintOptions_Click(PrinterDialog& dialog);

}  // namespace drev::rules::main_window
