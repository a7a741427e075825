#pragma once
// The storage routines over the storage state (drev/storage/storage_state.h): the
// look-up lists that start-up caches from the configuration document, and the way a
// storage routine reaches the user.
#include <string>

#include "drev/base/xml.h"
#include "drev/storage/storage_state.h"

namespace drev::storage {

// Shows an error message of the storage routines (a project file that cannot be read, a
// base document of projects that does not parse, element data that cannot be assigned)
// through state().Host, as an error.
void ShowStorageMessage(const std::string& text);

// Builds the cached lists from the configuration document, in the order of start-up:
// unit sets, balancing chemicals, dosing chemicals, element products, water types,
// languages; the flow, pressure, guideline-pressure, concentration, area, A-value,
// B-value, temperature, length, power and specific-energy units; the spare salts.
void LoadLookupLists(const xml::Document& ConfigDocument);
// Releases every cached list (the last steps of shut-down).
void ReleaseLookupLists();

}  // namespace drev::storage
