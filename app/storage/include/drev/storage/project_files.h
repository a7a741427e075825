#pragma once
// The main program's state of the open project file, which the project reader and writer
// (cDREVMain::GetProject, cDREVMain::SaveProject) read and set.
//
// Opening and saving never lose the open project: the reader builds the new project and
// its document completely before it replaces g_ProjDoc and g_ProjectTitle, and the writer
// replaces g_ProjDoc only once the file is written. A failed open or save leaves all of
// them as they were.
#include <filesystem>
#include <memory>
#include <string>

#include "drev/base/xml.h"

namespace drev::storage {

// The document of the open project: the one last read (without its cases, whose elements
// the reader gives back once it has read them), or the one last written.
inline std::shared_ptr<xml::Document> g_ProjDoc;
// The path of the current project file; the reader reads the file it names.
inline std::string g_ProjectFile;
// The project shown on the entry form's status bar: the path after a successful open.
inline std::string g_ProjectTitle;
// The program's data folder: the project schema "DREVProjectv2.xsd", the configuration
// schema "DREVCFGv2.xsd" and the base document "template.drev" lie there. Start-up sets it
// (beside the program, or where a setting points).
inline std::filesystem::path g_DataFolder;

}  // namespace drev::storage
