#pragma once
// The program printer: the printer, orientation and number of copies that DREV prints
// with. It is the program's own setting (section "Printer": "DeviceName", "Orientation",
// "Copies"); the system's default printer is never changed.
#include <string>
#include <vector>

namespace drev::rules {

struct PrinterChoice {
    std::string deviceName;
    int orientation = 1;   // 1 portrait, 2 landscape
    int copies = 1;
};

// The printers of the computer, as the program sees them.
class PrinterSystem {
public:
    virtual ~PrinterSystem() = default;
    // Device names of every printer the program can print on.
    virtual std::vector<std::string> printerNames() const = 0;
    // The system's default printer with its orientation and copies (empty name: none).
    virtual PrinterChoice defaultPrinter() const = 0;
    // False where asking costs the program a noticeable moment (the computer's printing
    // service, its libraries loaded and its server asked): start-up then leaves the
    // program printer to be read when it is first needed (EnsureProgramPrinter).
    virtual bool answersAtOnce() const { return true; }
};

// The printer the program prints on now and the printers of the computer are the program
// state's ProgramPrinter and Printers (drev/rules/settings/program_state.h).

// Sets up, stores or changes the program printer:
//   "Load"    the program state's PrinterName, PrinterOrientation and PrinterCopies from
//             the settings (the default printer's values when missing); the stored
//             printer becomes the program printer when it is installed, else the
//             default printer stays it.
//   "Exit"    the program printer's name, orientation and copies are stored.
//   "Change"  the program state's PrinterName, PrinterOrientation and PrinterCopies are
//             stored, then the printer is chosen as in "Load".
// Without any printer: "There are no printers defined on this computer." (critical,
// titled "No Printers Available") and false. An empty mode: "Mode must be Load,Store or
// Change" and false; any other mode false.
// "Exit" first reads the program printer where start-up left it unread; a command that
// changes the printer reads it before it changes PrinterName (EnsureProgramPrinter), so
// that "Change" never meets it unread.
bool SetupPrinter(const std::string& mode, const PrinterSystem& printers);

// Start-up's "Load" of the program printer: at once where the printers answer at once,
// else left for EnsureProgramPrinter (the program state's ProgramPrinterUnread).
void LoadProgramPrinter();
// The program printer as start-up's "Load" reads it, read now where start-up left it
// unread: called by every command that reads or changes the program printer, and by the
// program once it first waits for the user. The printers are asked once.
void EnsureProgramPrinter();

}  // namespace drev::rules
