#pragma once
// The storage layer's part of the program state: what the storage routines read and set
// (the configuration document, the program title, the look-up lists that start-up caches
// from the document, the regional number settings, the way a storage routine reaches the
// user, the open project's document and file, the data folder). The program's state
// (drev/rules/settings/program_state.h) holds it; start-up makes that and makes it the
// current one, and storage code reaches it through state().
//
// Each member keeps the name of the global it replaces without the "g_" prefix
// (g_CfgDoc → CfgDoc), so that the older names map one to one.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "drev/base/host.h"
#include "drev/base/xml.h"
#include "drev/model/collections.h"
#include "drev/model/qty.h"
#include "drev/storage/formatting.h"

namespace drev::storage {

struct StorageState {
    // ---- configuration (start-up fills these once; nothing here is changed by the
    // lookups except GetDescID, which may append a new name to a cached description list;
    // before start-up has built a list it holds no object)

    // The configuration document (root "dataroot"), read and never changed by the lookups.
    std::shared_ptr<xml::Document> CfgDoc;
    // The program title ("DREV v" & major & "." & minor), the title of every message box.
    std::string AppTitle;
    // How a storage routine that reports its own errors reaches the user: the program
    // answers with a message box titled AppTitle, tests record the message. Without a host
    // the message goes to the standard error stream.
    UserHost* Host = nullptr;
    // The regional settings that number reading and display follow; start-up takes them from
    // the user's (RegionalNumberLocale).
    storage::NumberLocale NumberLocale;

    // Cached unit lists: entry k has unit index k, its CV the number of that unit per base
    // unit of the category (unit categories 1, 2, 4, 8, 7, 9, 10, 11, 21, 22).
    std::shared_ptr<model::colQty> ConcUnits;
    std::shared_ptr<model::colQty> TempUnits;
    std::shared_ptr<model::colQty> FlowUnits;
    std::shared_ptr<model::colQty> PressUnits;
    std::shared_ptr<model::colQty> LengthUnits;
    std::shared_ptr<model::colQty> AreaUnits;
    std::shared_ptr<model::colQty> AValueUnits;
    std::shared_ptr<model::colQty> BValueUnits;
    std::shared_ptr<model::colQty> PowerUnits;
    std::shared_ptr<model::colQty> SpecEnergyUnits;
    // The highest feed pressure per product guideline index (unit category 20).
    std::shared_ptr<model::colQty> GuidelinePressList;

    // Cached description lists.
    std::shared_ptr<model::colDesc> UnitSetList;
    std::shared_ptr<model::colDesc> BalanceChemList;
    std::shared_ptr<model::colDesc> DosingChemList;
    std::shared_ptr<model::colDesc> ProductList;
    std::shared_ptr<model::colDesc> WaterTypeList;
    std::shared_ptr<model::colDesc> LanguageList;
    // The salt table; every case that is read or created shares this one object.
    std::shared_ptr<model::colSpareSalts> SpareSalts;
    // The largest number of passes a system may have (start-up sets 2): the entry form
    // offers no more, and the open refuses a project whose case has more.
    std::int16_t MaxPasses = 2;

    // ---- the open project file, which the project reader and writer
    // (cDREVMain::GetProject, cDREVMain::SaveProject) read and set.
    //
    // Opening and saving never lose the open project: the reader builds the new project and
    // its document completely before it replaces ProjDoc and ProjectTitle, and the writer
    // replaces ProjDoc only once the file is written. A failed open or save leaves all of
    // them as they were.

    // The document of the open project: the one last read (without its cases, whose elements
    // the reader gives back once it has read them), or the one last written.
    std::shared_ptr<xml::Document> ProjDoc;
    // The path of the current project file; the reader reads the file it names.
    std::string ProjectFile;
    // The project shown on the entry form's status bar: the path after a successful open.
    std::string ProjectTitle;
    // What the open project's file held when this program last read the project from it
    // or wrote it: the file's path and its bytes. None while the open project came from no
    // file (a new one). A save compares the file with it before it replaces the file
    // (cDREVMain::ProjectFileChangedOnDisk), so that it does not silently undo the save of
    // another program (a second instance of this one), and writes the entries of those
    // bytes beside the document (a note, a drawing) after the document, as they came.
    struct ProjectFileContent {
        std::filesystem::path Path;
        std::string Bytes;
    };
    std::optional<ProjectFileContent> ProjectFileLastSeen;
    // The program's data folder: the project schema "DREVProjectv2.xsd", the configuration
    // schema "DREVCFGv2.xsd" and the base document "template.drev" lie there. Start-up sets it
    // (beside the program, or where a setting points).
    std::filesystem::path DataFolder;

    // ---- legacy projects (drev/storage/legacy_database.h)

    // The legacy database password of the main program's legacy code: a setting that
    // start-up gives its value; empty until then. Never logged or shown.
    std::string LegacyDatabasePassword;
};

// The current storage state: the one the program's state holds once start-up has made it
// current; before that (and in programs without the rules, such as the converter) one
// state of this library's own.
StorageState& state();
// Makes `current` the state that state() gives; nullptr returns to the library's own.
// Gives back the one that was current.
StorageState* UseStorageState(StorageState* current);
// Gives the current storage state the values of a fresh one (the values before start-up):
// the tests of programs without the rules start from it (the others from the program
// state's reset, ResetProgramState, which includes this part).
void ResetStorageState();

}  // namespace drev::storage
