#pragma once
// The program's start-up (Main): the title, the number style of the user's locale, the
// program's files (LocateProgramFiles) and the project folder, the legacy default data,
// the settings and the program printer, the configuration document and the look-up
// lists, the user information on a first run, the main window, and the first project:
// the one named on the command line, the welcome window, or a new one.
// ReleaseGlobalObjects is the last step of every shut-down.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace drev::rules {
class PrinterSystem;
}

namespace drev::rules::main_window {

class MDIDrev;
class ProgramWindows;

// The program's version and title: "DREV v" & major & "." & minor.
int MajorVersion();
int MinorVersion();
std::string ProgramTitle();

// Today's date (local time), for the legacy default data.
std::chrono::year_month_day Today();

// The configuration archive shipped in the data folder.
inline constexpr const char* kConfigArchive = "DREVCFG.DREVDB";

// The data folder: "data" beside the program (a build tree), else "../share/drev/data"
// (an installation); the first that holds the configuration archive "DREVCFG.DREVDB".
// When neither does, the folder beside the program (start-up then reports the missing
// archive).
std::filesystem::path FindDataFolder(const std::filesystem::path& programFolder);

// The project file named on a command line: trimmed, then one leading and one trailing
// double quote removed; empty when the command line is empty or blank.
std::string ProjectFromCommandLine(const std::string& commandLine);

struct StartupOptions {
    std::filesystem::path programFolder;   // the folder of the executable
    std::filesystem::path dataFolder;      // empty: FindDataFolder(programFolder)
    std::filesystem::path logFolder;       // the application's writable data folder
    std::string commandLine;               // the program's arguments as one text
    const PrinterSystem* printers = nullptr;
    // Registers every component the program creates by its name, once, before any window
    // opens: the program passes drev::program::RegisterComponents (app/program), the one
    // place where components are registered; no window registers a component.
    std::function<void()> registerComponents;
};

// Start-up's third step, after the title and the number style: where the program's files
// are. The program folder, the log file "DREV.log" in the log folder, the data folder (the
// options' own, else FindDataFolder's) with its configuration archive "DREVCFG.DREVDB" and
// the help file "help/drev<major>.html", and the computer's printers, into the program
// state. Returns the data folder.
std::filesystem::path LocateProgramFiles(const StartupOptions& options);

// Creates and shows the main window (its load runs); nothing when its load was aborted.
using ShowMainWindow = std::function<MDIDrev*()>;

// Runs start-up. True when the program goes on in the main window; false when it ended:
// the settings can neither be read nor made ("Unable to Create Required Registry Key."), the
// configuration document does not parse or breaks its schema ("Unable to load the
// Configuration Database."), the main window's load was aborted, or any other error
// ("An error (Number: n) has occurred on startup:", also written to the log file). On
// false the shared objects are released.
bool Main(const StartupOptions& options, ProgramWindows& windows, const ShowMainWindow& showMainWindow);

// Releases the cached look-up lists, the data-access object and the configuration document.
void ReleaseGlobalObjects();

}  // namespace drev::rules::main_window
