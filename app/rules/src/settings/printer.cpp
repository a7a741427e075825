/*
 * Keeps two printer choices in the program state: the stored one, in PrinterName and its
 * companions, and ProgramPrinter. Load fills both from the system default and the registry, Change
 * stores the first and adopts it, and Exit stores the second. When the printers do not answer at
 * once, loading is put off until EnsureProgramPrinter is called.
 */
#include "drev/rules/settings/printer.h"

#include <algorithm>

#include "drev/rules/settings/program_state.h"
#include "drev/rules/settings/settings.h"

namespace drev::rules {
namespace {

// The stored printer becomes the program printer when it is installed; otherwise the
// program printer stays as it is.
void choosePrinter(const PrinterSystem& printers) {
    auto& s = rules::state();
    const auto names = printers.printerNames();
    if (std::find(names.begin(), names.end(), s.PrinterName) == names.end()) return;
    s.ProgramPrinter = {s.PrinterName, s.PrinterOrientation, s.PrinterCopies};
}

void storePrinter(const PrinterChoice& printer) {
    SetRegistryValue(kPrinterSection, "DeviceName", printer.deviceName);
    SetRegistryValue(kPrinterSection, "Orientation", std::to_string(printer.orientation));
    SetRegistryValue(kPrinterSection, "Copies", std::to_string(printer.copies));
}

}  // namespace

bool SetupPrinter(const std::string& mode, const PrinterSystem& printers) {
    // The program printer that Exit stores is the one start-up reads.
    if (mode == "Exit") EnsureProgramPrinter();
    if (printers.printerNames().empty()) {
        prompts().message("There are no printers defined on this computer.", MsgButtons::OK, MsgIcon::Critical,
                          "No Printers Available");
        return false;
    }
    auto& s = rules::state();
    if (mode == "Load") {
        const PrinterChoice system = printers.defaultPrinter();
        // Set before the stored name is looked up, so that it stays when that printer is missing:
        // with A stored and only B installed as the default, B remains, and Exit then stores B.
        s.ProgramPrinter = system;
        s.PrinterName = GetRegistryValue(kPrinterSection, "DeviceName", system.deviceName);
        s.PrinterOrientation = system.orientation;
        s.PrinterCopies = system.copies;
        ReadPrinterSettings(s.PrinterOrientation, s.PrinterCopies);
        choosePrinter(printers);
        return true;
    }
    if (mode == "Exit") {
        storePrinter(s.ProgramPrinter);
        return true;
    }
    if (mode == "Change") {
        storePrinter({s.PrinterName, s.PrinterOrientation, s.PrinterCopies});
        choosePrinter(printers);
        return true;
    }
    // Any other unknown mode returns false without a message.
    if (mode.empty()) prompts().message("Mode must be Load,Store or Change");
    return false;
}

void LoadProgramPrinter() {
    auto& s = rules::state();
    if (!s.Printers) return;
    if (s.Printers->answersAtOnce()) {
        SetupPrinter("Load", *s.Printers);
        return;
    }
    s.ProgramPrinterUnread = true;
}

void EnsureProgramPrinter() {
    auto& s = rules::state();
    if (!s.ProgramPrinterUnread) return;
    // Cleared before loading, so that a load that raises is not tried again by the next call.
    s.ProgramPrinterUnread = false;
    if (s.Printers) SetupPrinter("Load", *s.Printers);
}

}  // namespace drev::rules
