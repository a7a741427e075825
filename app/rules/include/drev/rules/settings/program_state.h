#pragma once
// The program's state: what its windows and commands share, and the storage layer's part
// (drev/storage/storage_state.h: configuration document, title, look-up lists, the open
// project's document and file, data folder). Start-up (RunProgram) makes the one
// ProgramState and makes it current; the parts reach it through state() (and
// storage::state()). Start-up gives every value its first value; tests start from
// ResetProgramState() and set what start-up or the user would.
//
// Each member keeps the name of the global it replaces without the "g_" prefix
// (g_ProjChanged → ProjChanged, g_CfgDoc → Storage.CfgDoc), so that the older names map
// one to one.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "drev/rules/settings/prompts.h"
#include "drev/rules/settings/report_identity.h"
#include "drev/rules/settings/printer.h"
#include "drev/storage/default_data.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/storage_state.h"
#include "drev/storage/zip_file.h"

namespace drev::rules {

struct ProgramState {
    // ---- the open project and the entry form
    // The current case: a position 1 … n in the project's case list.
    std::int16_t CurCase = 1;
    // The open project was changed since it was opened or saved.
    bool ProjChanged = false;
    // The folder where projects are kept and report files are written.
    std::string ProjectDir;
    // The project file to open came from the command line (reset by the open command).
    bool OpenFromCmdLine = false;
    // The permeate-tube pressure-drop calculation is installed.
    bool HasPWTdPComponent = false;
    // The predefined systems offered on the entry form (none are shipped: an empty list).
    std::shared_ptr<model::colDesc> SystemList;
    // The reports written since the open project was last opened or saved, each with the
    // identity written into it: the next save gives them its project file.
    std::vector<std::pair<std::string, ReportIdentity>> UnsavedReports;

    // ---- program files
    // The folder of the program (the log file's place on a writable installation).
    std::filesystem::path ProgramFolder;
    // The configuration archive ("DREVCFG.DREVDB" in the data folder unless a setting names another).
    std::string CfgDBFile;
    // The key of the configuration archive: the setting "CFGKey" (84 whole numbers 0 to 255
    // separated by commas), else the key of the shipped archive.
    storage::KeyTable CfgKey = storage::DefaultConfigKey();
    // The help file of the program.
    std::string HelpFile;
    // The log file: start-up and calculation failures, one line each.
    std::filesystem::path LogFile;

    // ---- settings mirrored from the stored settings by LoadSettings
    std::string UserName;
    std::string CompanyName;
    std::int16_t UnitIndex = 1;      // preferred unit set 1 … 4
    std::int16_t BalanceChem = 1;    // identifier of the charge-balance chemical
    int IncludeIon = 1;
    int IncludeScaling = 1;
    int MaximizeText = 0;
    bool UseSameElement = false;
    bool VerboseFlag = false;
    bool ShowWelcome = false;
    bool GuidelineDetail = false;
    int LanguageIndex = 0;
    std::string ReportLanguage;      // "EN", "ZH", … the report stylesheets' language
    bool UPWUnit = false;
    // The program's printer (its own setting; the system's default printer is never changed).
    std::string PrinterName;
    int PrinterOrientation = 1;      // 1 portrait, 2 landscape
    int PrinterCopies = 1;

    // ---- shared objects
    // The one data-access object for look-ups, from start-up to exit.
    std::shared_ptr<storage::cDREVMain> DrevMain;
    // The legacy default values, set by InitProgramData at start-up, at a new project and
    // at every case added from defaults.
    storage::LegacyDefaults Defaults;
    // How the program's rules reach the user. Start-up points it at the program's dialogs;
    // tests at scripted answers.
    rules::Prompts* Prompts = nullptr;

    // ---- from the windows' rules
    // The guideline products of the water type looked up last by the entry form.
    std::shared_ptr<model::colDesc> ProdGuideList;
    // The printer the program prints on now: the system's default printer until the stored
    // program printer is found installed ("Load") or chosen ("Change").
    PrinterChoice ProgramPrinter;
    // The printers of the computer; start-up points it at the program's (tests at their own).
    const PrinterSystem* Printers = nullptr;
    // Start-up has not yet read the program printer (PrinterName, PrinterOrientation,
    // PrinterCopies, ProgramPrinter) from slow printers: EnsureProgramPrinter reads it.
    bool ProgramPrinterUnread = false;

    // ---- the storage layer's part
    storage::StorageState Storage;
};

// The current program state: the one start-up made current (CurrentProgramState), else
// one state of the rules' own. Its Storage is storage::state() meanwhile.
ProgramState& state();

// Makes a program state current for its lifetime (start-up's), with its storage part; the
// one current before comes back at its end.
class CurrentProgramState {
public:
    explicit CurrentProgramState(ProgramState& current);
    ~CurrentProgramState();
    CurrentProgramState(const CurrentProgramState&) = delete;
    CurrentProgramState& operator=(const CurrentProgramState&) = delete;

private:
    ProgramState* previous_;
    storage::StorageState* previousStorage_;
};

// Gives the current program state, storage part included, the values of a fresh one (the
// values a program has before start-up): each test starts from it.
void ResetProgramState();

// The prompts; error 91 with a clear text when none is set.
Prompts& prompts();

// The calculation mark of a case that records reports and whose design changed since they
// were calculated. No report carries it, so none shows the case: neither this version's
// (each carries its own calculation's mark) nor an earlier version's, which carries no mark
// and shows the case only while the case records none. The project file keeps it as any
// mark (`Rsults_Calc`), so that the case opened again shows none of them either; a version
// that knows marks but not this one takes it for the mark of another calculation.
inline constexpr const char* kDesignChangedMark = "design changed";

// The engineer changed the design of the case (its feed waters, scaling or system): the
// project asks to be saved, and the case's reports no longer show it: a case that records
// reports takes kDesignChangedMark, one that records none no mark.
void DesignChanged(model::cDREVProjItem& theCase);

// Around a step that shows the project without changing what the engineer designed (a tab
// that calculates again what it shows from the values the case holds): what it writes on
// the way changes no case's design, so that once it ends the cases' calculation marks are
// as they were.
class KeptDesigns {
public:
    explicit KeptDesigns(const std::shared_ptr<model::cDREVProject>& project);
    ~KeptDesigns();
    KeptDesigns(const KeptDesigns&) = delete;
    KeptDesigns& operator=(const KeptDesigns&) = delete;

private:
    std::vector<std::pair<std::weak_ptr<model::cDREVProjItem>, std::string>> marks_;
};

// Around a step that only shows the project: what showing writes on the way (a change
// event also fires on a programmatic write) is no change of the engineer's. Once the step
// ends, the project's changed flag and its cases' calculation marks are as they were.
class OnlyShowing {
public:
    explicit OnlyShowing(const std::shared_ptr<model::cDREVProject>& project);
    ~OnlyShowing();
    OnlyShowing(const OnlyShowing&) = delete;
    OnlyShowing& operator=(const OnlyShowing&) = delete;

private:
    bool changed_;
    KeptDesigns designs_;
};

}  // namespace drev::rules
