#pragma once
// The main program's state that its windows and commands share, beside the storage
// layer's (drev/storage/globals.h: configuration document, title, look-up lists;
// drev/storage/project_files.h: project document, project file, data folder).
// Start-up gives every value its first value; tests set what they need.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "drev/rules/form/prompts.h"
#include "drev/storage/default_data.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/zip_file.h"

namespace drev::entry {

// ---- the open project and the entry form
// The current case: a position 1 … n in the project's case list.
inline std::int16_t g_CurCase = 1;
// The open project was changed since it was opened or saved.
inline bool g_ProjChanged = false;
// The folder where projects are kept and report files are written.
inline std::string g_ProjectDir;
// The project file to open came from the command line (reset by the open command).
inline bool g_OpenFromCmdLine = false;
// The largest number of passes a system may have (start-up sets 2).
inline std::int16_t g_MaxPasses = 2;
// The permeate-tube pressure-drop calculation is installed.
inline bool g_HasPWTdPComponent = false;
// The predefined systems offered on the entry form (none are shipped: an empty list).
inline std::shared_ptr<model::colDesc> g_SystemList;

// ---- program files
// The folder of the program (the log file's place on a writable installation).
inline std::filesystem::path g_ProgramFolder;
// The configuration archive ("DREVCFG.DREVDB" in the data folder unless a setting names another).
inline std::string g_CfgDBFile;
// The key of the configuration archive: the setting "CFGKey" (84 whole numbers 0 to 255
// separated by commas), else the key of the shipped archive.
inline storage::KeyTable g_CfgKey = storage::DefaultConfigKey();
// The help file of the program.
inline std::string g_HelpFile;
// The log file: start-up and calculation failures, one line each.
inline std::filesystem::path g_LogFile;

// ---- settings mirrored from the stored settings by LoadSettings
inline std::string g_UserName;
inline std::string g_CompanyName;
inline std::int16_t g_UnitIndex = 1;      // preferred unit set 1 … 4
inline std::int16_t g_BalanceChem = 1;    // identifier of the charge-balance chemical
inline int g_IncludeIon = 1;
inline int g_IncludeScaling = 1;
inline int g_MaximizeText = 0;
inline bool g_UseSameElement = false;
inline bool g_VerboseFlag = false;
inline bool g_ShowWelcome = false;
inline bool g_GuidelineDetail = false;
inline int g_LanguageIndex = 0;
inline std::string g_ReportLanguage;      // "EN", "ZH", … the report stylesheets' language
inline bool g_UPWUnit = false;
// The program's printer (its own setting; the system's default printer is never changed).
inline std::string g_PrinterName;
inline int g_PrinterOrientation = 1;      // 1 portrait, 2 landscape
inline int g_PrinterCopies = 1;

// ---- shared objects
// The one data-access object for look-ups, from start-up to exit.
inline std::shared_ptr<storage::cDREVMain> g_DrevMain;
// The legacy default values, set by InitProgramData at start-up, at a new project and
// at every case added from defaults.
inline storage::LegacyDefaults g_Defaults;
// How the program's rules reach the user. Start-up points it at the program's dialogs;
// tests at scripted answers.
inline Prompts* g_Prompts = nullptr;

// The prompts; error 91 with a clear text when none is set.
Prompts& prompts();

}  // namespace drev::entry
