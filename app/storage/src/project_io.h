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
// data folder storage::state().DataFolder. Built once and built again when the folder or its project
// schema changes.
struct ProjectArchive {
    ZipFile Zip;
    ProjectFieldTypes Types;
};
std::shared_ptr<const ProjectArchive> CurrentProjectArchive();

// Holds the archive for the length of one read or save, so that each case, feed, pass and
// stage that asks for it gets it without the schema file being looked at again. Holders
// nest (each lives on the stack of its operation) and end in the reverse order.
class ProjectArchiveInUse {
public:
    ProjectArchiveInUse();
    ~ProjectArchiveInUse();
    ProjectArchiveInUse(const ProjectArchiveInUse&) = delete;
    ProjectArchiveInUse& operator=(const ProjectArchiveInUse&) = delete;
    const ProjectArchive* operator->() const { return archive_.get(); }

private:
    std::shared_ptr<const ProjectArchive> archive_;
    std::shared_ptr<const ProjectArchive> previous_;   // the archive in use before this one
};

// A child field element that must be present; error 321 naming it when it is not.
xml::Node RequiredField(const xml::Node& parent, std::string_view name);
// The typed value of a required field.
TypedValue ReadField(const ProjectFieldTypes& types, const xml::Node& parent, std::string_view name);

}  // namespace drev::storage::detail
