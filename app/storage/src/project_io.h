#pragma once
// What the project reader and writer share: the archive and field types of the data
// folder, field access by name, and the ions of the balancing chemical.
#include <memory>
#include <string>
#include <string_view>

#include "drev/base/xml.h"
#include "drev/base/xml_schema.h"
#include "drev/model/types.h"
#include "drev/storage/project_schema_types.h"
#include "drev/storage/zip_file.h"

namespace drev::storage::detail {

// The archive reader and writer (with the compiled schemas) and the field types of the
// data folder g_DataFolder. Built once and built again when the folder or its project
// schema changes.
struct ProjectArchive {
    ZipFile Zip;
    ProjectFieldTypes Types;
};
std::shared_ptr<const ProjectArchive> CurrentProjectArchive();

// A child field element that must be present; error 321 naming it when it is not.
xml::Node RequiredField(const xml::Node& parent, std::string_view name);
// The typed value of a required field.
TypedValue ReadField(const ProjectFieldTypes& types, const xml::Node& parent, std::string_view name);

// The cation and anion of a balancing or dosing chemical by its name (NaCl, CaCl2, CaSO4,
// H2SO4, HCl, NaOH; other names leave both unchanged); a chemical with a name then holds
// the two ion names, cation first, as its Descs.
void GetChemicalIons(const std::shared_ptr<model::cDesc>& Chemical, std::string& Cation, std::string& Anion);

}  // namespace drev::storage::detail
