#include "drev/rules/main_window/startup.h"

#include <QDate>

#include <exception>
#include <new>

#include "drev/base/error.h"
#include "drev/base/factory.h"
#include "drev/base/text.h"
#include "drev/base/xml.h"
#include "drev/rules/settings/printer.h"
#include "drev/rules/settings/program_state.h"
#include "drev/rules/settings/settings.h"
#include "drev/rules/settings/log_writer.h"
#include "drev/rules/main_window/main_window_rules.h"
#include "drev/rules/main_window/program_windows.h"
#include "drev/storage/default_data.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/globals.h"
#include "drev/storage/numbers.h"
#include "drev/storage/storage_state.h"
#include "drev/storage/zip_file.h"
#include "shell_files.h"

#ifndef DREV_VERSION_MAJOR
#define DREV_VERSION_MAJOR 2
#endif
#ifndef DREV_VERSION_MINOR
#define DREV_VERSION_MINOR 0
#endif

namespace drev::rules::main_window {
namespace {

namespace fs = std::filesystem;

// The optional outside component whose presence offers the permeate-tube pressure drop.
constexpr const char* kPermeateTubeComponent = "Yarlow.VARS";

bool holdsArchive(const fs::path& folder) {
    std::error_code error;
    return fs::is_regular_file(folder / kConfigArchive, error);
}

// What the user can do about a configuration archive that cannot be used: install the
// shipped one again, or, for another file that the setting "CFGDBName" names, remove the
// setting; and when the setting "CFGKey" gives another key than the shipped archive's,
// remove that setting.
std::string ConfigurationRemedy(const fs::path& archive, const fs::path& shipped, bool shippedKey) {
    std::error_code error;
    const bool same = fs::equivalent(archive, shipped, error) ||
                      fs::absolute(archive, error).lexically_normal() == fs::absolute(shipped, error).lexically_normal();
    std::string remedy = same ? std::string()
                              : "The setting \"CFGDBName\" names the file " + archive.string() +
                                    " in place of the configuration archive shipped with DREV (" + shipped.string() +
                                    "): remove that setting to use the shipped archive.";
    if (!shippedKey)
        remedy += (remedy.empty() ? "" : kCrLf) + std::string("The setting \"CFGKey\" gives another key than that of the "
                                                              "shipped archive: remove that setting to read the archive "
                                                              "with the shipped key.");
    return remedy.empty() ? "Install DREV's configuration archive again." : remedy;
}

// The start-up error handler's report: shown, logged; the shared objects released.
void reportStartupError(long number, const std::string& description) {
    std::string text, title;
    if (number == err::OutOfMemory) {
        text = "Please quit one or more applications and then try to run DREV again.";
        title = "Insufficient Memory";
    } else {
        text = "An error (Number: " + std::to_string(number) + ") has occurred on startup:" + kCrLf + description;
        title = "Program Load Error";
    }
    prompts().message(text, MsgButtons::OK, MsgIcon::Critical, title);
    try {
        WriteLogEntry(text, rules::state().LogFile);
    } catch (const Error&) {
        // The message has been shown; a log that cannot be written changes nothing more.
    }
    ReleaseGlobalObjects();
}

}  // namespace

int MajorVersion() { return DREV_VERSION_MAJOR; }
int MinorVersion() { return DREV_VERSION_MINOR; }
std::string ProgramTitle() { return "DREV v" + std::to_string(MajorVersion()) + "." + std::to_string(MinorVersion()); }

std::chrono::year_month_day Today() {
    const QDate today = QDate::currentDate();
    return std::chrono::year_month_day{std::chrono::year{today.year()},
                                       std::chrono::month{static_cast<unsigned>(today.month())},
                                       std::chrono::day{static_cast<unsigned>(today.day())}};
}

fs::path FindDataFolder(const fs::path& programFolder) {
    const fs::path beside = programFolder / "data";
    const fs::path installed = (programFolder / ".." / "share" / "drev" / "data").lexically_normal();
    for (const fs::path& candidate : {beside, installed})
        if (holdsArchive(candidate)) return candidate;
    return beside;
}

std::string ProjectFromCommandLine(const std::string& commandLine) {
    std::string file = trim(commandLine);
    if (!file.empty() && file.front() == '"') file.erase(0, 1);
    if (!file.empty() && file.back() == '"') file.pop_back();
    return file;
}

void ReleaseGlobalObjects() {
    storage::ReleaseLookupLists();
    rules::state().DrevMain.reset();
    storage::state().CfgDoc.reset();
}

fs::path LocateProgramFiles(const StartupOptions& options) {
    rules::state().ProgramFolder = options.programFolder;
    rules::state().LogFile = options.logFolder / "DREV.log";
    const fs::path dataFolder = options.dataFolder.empty() ? FindDataFolder(options.programFolder) : options.dataFolder;
    storage::state().DataFolder = dataFolder;
    rules::state().CfgDBFile = (dataFolder / kConfigArchive).string();
    rules::state().HelpFile = (dataFolder / "help" / ("drev" + std::to_string(MajorVersion()) + ".html")).string();
    rules::state().Printers = options.printers;
    return dataFolder;
}

bool Main(const StartupOptions& options, ProgramWindows& windows, const ShowMainWindow& showMainWindow) {
    // The title.
    storage::state().AppTitle = ProgramTitle();
    // Numbers are read and shown in the user's regional style.
    storage::state().NumberLocale = storage::RegionalNumberLocale();
    const fs::path dataFolder = LocateProgramFiles(options);
    rules::state().ProjectDir = FindProjectFileDirectory();
    storage::state().ProjectFile.clear();
    // The optional component is looked for, never used.
    rules::state().HasPWTdPComponent = ClassFactory::IsRegistered(kPermeateTubeComponent);

    try {
        storage::state().MaxPasses = 2;
        rules::state().BalanceChem = 1;
        rules::state().Defaults = storage::InitProgramData(dataFolder / "Drev.bin", Today());

        // Stored settings that can be read let the program start (those it cannot store
        // then hold for the run); without them, settings that can be made.
        if (!OpenRegistryKey() && !CreateRegistryKey()) {
            prompts().message(std::string("Unable to Create Required Registry Key.") + "\r" + "DREV will now abort.");
            return false;
        }
        LoadSettings();
        LoadProgramPrinter();

        rules::state().DrevMain = std::make_shared<storage::cDREVMain>();
        auto document = std::make_shared<xml::Document>();
        const std::string remedy = ConfigurationRemedy(rules::state().CfgDBFile, dataFolder / kConfigArchive,
                                                       rules::state().CfgKey == storage::DefaultConfigKey());
        try {
            storage::ZipFile(storage::state().DataFolder, rules::state().CfgKey).LoadCFG(*document, rules::state().CfgDBFile);
        } catch (const xml::ParseError& e) {
            prompts().message("Unable to load the Configuration Database." + std::string(kCrLf) + e.Reason + kCrLf + remedy,
                              MsgButtons::OK, MsgIcon::Critical);
            ReleaseGlobalObjects();
            return false;
        } catch (const Error& e) {
            // An archive that is missing, unreadable or not DREV's: the start-up error
            // handler tells it, with what the user can do about it.
            if (e.Number != err::FileNotFound && e.Number != err::FileAccess && e.Number != err::BadFileFormat) throw;
            throw Error(e.Number, e.Description + kCrLf + remedy, e.Source);
        }
        storage::state().CfgDoc = document;
        storage::LoadLookupLists(*storage::state().CfgDoc);
        CheckSettingsAgainstConfiguration();
        if (options.registerComponents) options.registerComponents();

        if (trim(rules::state().CompanyName).empty() || trim(rules::state().UserName).empty()) windows.showPreferences();

        MDIDrev* mainWindow = showMainWindow();
        if (!mainWindow) {
            ReleaseGlobalObjects();
            return false;
        }

        const std::string projectFile = ProjectFromCommandLine(options.commandLine);
        if (!projectFile.empty()) {
            // A project that cannot be opened is no failure of the start-up: the program
            // goes on, as after File > Open.
            mainWindow->OpenFromCommandLine(projectFile);
        } else {
            rules::state().OpenFromCmdLine = false;
            if (rules::state().ShowWelcome) windows.showWelcome(*mainWindow);
            else mainWindow->mnuFileNew_Click();
        }
        if (rules::state().CurCase < 1) rules::state().CurCase = 1;
        return true;
    } catch (const Error& e) {
        reportStartupError(e.Number, e.Description);
    } catch (const std::bad_alloc&) {
        reportStartupError(err::OutOfMemory, standardDescription(err::OutOfMemory));
    } catch (const std::exception& e) {
        reportStartupError(err::InvalidArgument, e.what());
    }
    return false;
}

}  // namespace drev::rules::main_window
