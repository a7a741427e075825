#pragma once
// The main program's state of the open project file, which the project reader and writer
// (cDREVMain::GetProject, cDREVMain::SaveProject) read and set.
//
// Opening and saving never lose the open project: the reader builds the new project and
// its document completely before it replaces ProjDoc and ProjectTitle, and the writer
// replaces ProjDoc only once the file is written. A failed open or save leaves all of
// them as they were.
#include <filesystem>
#include <memory>
#include <string>

#include "drev/base/xml.h"
#include "drev/storage/storage_state.h"

namespace drev::storage {

// The open project file is the storage state's ProjDoc, ProjectFile, ProjectTitle and
// DataFolder (drev/storage/storage_state.h).

}  // namespace drev::storage
