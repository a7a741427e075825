#pragma once
// What the project reader and writer share: the archive and field types of the data
// folder, field access by name, and the ions of the balancing chemical.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include <cstdint>

#include "drev/base/xml.h"
#include "drev/base/xml_schema.h"
#include "drev/model/types.h"
#include "drev/storage/project_schema_types.h"
#include "drev/storage/zip_file.h"

namespace drev::model {
class cDREVProject;
}
namespace drev::storage {
class cDREVMain;
}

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

// What the project being read holds that its stages cannot be calculated with: elements
// whose product the configuration does not describe (AssignElementDataQuietly). Each
// problem once, with the stages it stands in, told in one message when the whole project
// has been read.
class StageProblems {
public:
    // Becomes the collection of the read in progress while it lives.
    StageProblems();
    ~StageProblems();
    StageProblems(const StageProblems&) = delete;
    StageProblems& operator=(const StageProblems&) = delete;

    // The collection of the read in progress; none outside a read.
    static StageProblems* current();

    std::int32_t caseNumber = 0;   // the case being read
    void add(const std::string& description, std::int16_t pass, std::int16_t stage);
    // "Case 1, pass 1, stages 1 and 2: the configuration data do not describe …", one
    // paragraph per problem; empty when there is none.
    std::string text() const;

private:
    struct Place {
        std::int32_t caseNumber;
        std::int16_t pass;
        std::vector<std::int16_t> stages;
    };
    struct Problem {
        std::string description;
        std::vector<Place> places;
    };
    std::vector<Problem> problems_;
    StageProblems* outer_;
};

// The path by which the open project's file is remembered (StorageState::ProjectFileLastSeen):
// absolute, without "." and "..".
std::filesystem::path RememberedProjectPath(const std::string& path);

// The document a save writes of the project, from the base document "template.drev", its
// cases dated SavedAt (an automation date); none when the base document cannot be loaded
// (the message has been shown). Every other error reaches the caller.
std::shared_ptr<xml::Document> ProjectDocument(const cDREVMain& main, const std::shared_ptr<model::cDREVProject>& Project,
                                               double SavedAt);

// A child field element that must be present; error 321 naming it when it is not.
xml::Node RequiredField(const xml::Node& parent, std::string_view name);
// The typed value of a required field.
TypedValue ReadField(const ProjectFieldTypes& types, const xml::Node& parent, std::string_view name);
// The field element that ReadField took last on this thread, whose value a conversion
// that fails right after it belongs to; none when forgotten. A read forgets it before it
// frees elements it has read.
xml::Node LastFieldRead();
void ForgetFieldRead();

}  // namespace drev::storage::detail
