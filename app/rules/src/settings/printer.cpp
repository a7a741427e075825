#include "drev/rules/settings/printer.h"

#include <algorithm>

#include "drev/rules/settings/program_state.h"
#include "drev/rules/settings/settings.h"

namespace drev::entry {
namespace {

// The stored printer becomes the program printer when it is installed; otherwise the
// program printer stays as it is.
void choosePrinter(const PrinterSystem& printers) {
    const auto names = printers.printerNames();
    if (std::find(names.begin(), names.end(), g_PrinterName) == names.end()) return;
    g_ProgramPrinter = {g_PrinterName, g_PrinterOrientation, g_PrinterCopies};
}

void storePrinter(const PrinterChoice& printer) {
    SetRegistryValue(kPrinterSection, "DeviceName", printer.deviceName);
    SetRegistryValue(kPrinterSection, "Orientation", std::to_string(printer.orientation));
    SetRegistryValue(kPrinterSection, "Copies", std::to_string(printer.copies));
}

}  // namespace

bool SetupPrinter(const std::string& mode, const PrinterSystem& printers) {
    if (printers.printerNames().empty()) {
        prompts().message("There are no printers defined on this computer.", MsgButtons::OK, MsgIcon::Critical,
                          "No Printers Available");
        return false;
    }
    if (mode == "Load") {
        const PrinterChoice system = printers.defaultPrinter();
        g_ProgramPrinter = system;
        g_PrinterName = GetRegistryValue(kPrinterSection, "DeviceName", system.deviceName);
        g_PrinterOrientation = system.orientation;
        g_PrinterCopies = system.copies;
        ReadPrinterSettings(g_PrinterOrientation, g_PrinterCopies);
        choosePrinter(printers);
        return true;
    }
    if (mode == "Exit") {
        storePrinter(g_ProgramPrinter);
        return true;
    }
    if (mode == "Change") {
        storePrinter({g_PrinterName, g_PrinterOrientation, g_PrinterCopies});
        choosePrinter(printers);
        return true;
    }
    if (mode.empty()) prompts().message("Mode must be Load,Store or Change");
    return false;
}

}  // namespace drev::entry
