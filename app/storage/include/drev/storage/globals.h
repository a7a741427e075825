#pragma once
// The main program's shared state that the storage routines read: the configuration
// document, the program title, the lookup lists that start-up caches from the document,
// the regional number settings and the way a storage routine reaches the user.
// Start-up fills them once and they live until exit; nothing here is changed by the
// lookups except GetDescID, which may append a new name to a cached description list.
// Before start-up has built a list it holds no object.
#include <memory>
#include <string>

#include "drev/base/host.h"
#include "drev/base/xml.h"
#include "drev/model/collections.h"
#include "drev/model/qty.h"
#include "drev/storage/formatting.h"

namespace drev::storage {

// The configuration document (root "dataroot"), read and never changed by the lookups.
inline std::shared_ptr<xml::Document> g_CfgDoc;
// The program title ("DREV v" & major & "." & minor), the title of every message box.
inline std::string g_AppTitle;
// How a storage routine that reports its own errors reaches the user: the program
// answers with a message box titled g_AppTitle, tests record the message. Without a host
// the message goes to the standard error stream.
inline UserHost* g_Host = nullptr;
// The regional settings that number reading and display follow; start-up takes them from
// the user's (RegionalNumberLocale).
inline NumberLocale g_NumberLocale;

// Cached unit lists: entry k has unit index k, its CV the number of that unit per base
// unit of the category (unit categories 1, 2, 4, 8, 7, 9, 10, 11, 21, 22).
inline std::shared_ptr<model::colQty> g_ConcUnits;
inline std::shared_ptr<model::colQty> g_TempUnits;
inline std::shared_ptr<model::colQty> g_FlowUnits;
inline std::shared_ptr<model::colQty> g_PressUnits;
inline std::shared_ptr<model::colQty> g_LengthUnits;
inline std::shared_ptr<model::colQty> g_AreaUnits;
inline std::shared_ptr<model::colQty> g_AValueUnits;
inline std::shared_ptr<model::colQty> g_BValueUnits;
inline std::shared_ptr<model::colQty> g_PowerUnits;
inline std::shared_ptr<model::colQty> g_SpecEnergyUnits;
// The highest feed pressure per product guideline index (unit category 20).
inline std::shared_ptr<model::colQty> g_GuidelinePressList;

// Cached description lists.
inline std::shared_ptr<model::colDesc> g_UnitSetList;
inline std::shared_ptr<model::colDesc> g_BalanceChemList;
inline std::shared_ptr<model::colDesc> g_DosingChemList;
inline std::shared_ptr<model::colDesc> g_ProductList;
inline std::shared_ptr<model::colDesc> g_WaterTypeList;
inline std::shared_ptr<model::colDesc> g_LanguageList;
// The salt table; every case that is read or created shares this one object.
inline std::shared_ptr<model::colSpareSalts> g_SpareSalts;

// Shows a message through g_Host.
void ShowStorageMessage(const std::string& text);

// Builds the cached lists from the configuration document, in the order of start-up:
// unit sets, balancing chemicals, dosing chemicals, element products, water types,
// languages; the flow, pressure, guideline-pressure, concentration, area, A-value,
// B-value, temperature, length, power and specific-energy units; the spare salts.
void LoadLookupLists(const xml::Document& ConfigDocument);
// Releases every cached list (the last steps of shut-down).
void ReleaseLookupLists();

}  // namespace drev::storage
