#pragma once
// Converting one project of a legacy project database into a project file.
//
// The document is built from an empty "dataroot": the project's 11 fields, then per kept
// case its 23 fields, its feed waters (4 fields and the solute concentrations each) and
// its passes (21 fields and the stages' 16 fields each). Every field element is present;
// it holds the column's value in the text form of the field's kind in the project schema,
// and stays empty when the row or the column is missing, the value is Null, or the kind
// cannot hold the value. A case without feed water or without passes is left out; the
// kept cases are numbered 1, 2, 3 … in their order, while the stored case numbers select
// their feed waters and passes; the project's Num_Cases is the number of cases kept.
//
// Passes and stages are numbered by their place (a name "Pass n" or "Stage n" follows the
// number), a stage without a name is named as DREV names a new stage ("Stage n"), and the
// recycle of a second pass is left out of a case of one pass, as DREV holds them; each such
// change is named. The document is then opened as DREV's File > Open opens a
// file, with the configuration DREV starts with: only a project DREV opens is written, as a
// project file through the storage layer's archive (one entry "DREVfile.xml"); nothing is
// written before the whole project is converted, and a file is replaced only by a complete
// one.
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "drev/base/xml.h"
#include "drev/storage/legacy_database.h"
#include "drev/storage/project_schema_types.h"
#include "drev/storage/zip_file.h"

namespace drev::converter {

// The fields copied from each table, in the order written. The spellings are those of the
// project document ("Rsults_File", "Scaling_Recovry", "pH" in the case but "PH" in the
// feed water, "fouling_factor" in the pass but "Fouling_Factor" in the stage).
extern const std::array<const char*, 11> kProjectFields;
extern const std::array<const char*, 23> kCaseFields;
extern const std::array<const char*, 4> kFeedFields;
extern const std::array<const char*, 2> kFeedConcFields;
extern const std::array<const char*, 21> kPassFields;
extern const std::array<const char*, 16> kStageFields;
// The tables a project is read from, the project table first.
extern const std::array<const char*, 6> kProjectTables;

// The archive writer and the field kinds of the program's data folder (the project and
// configuration schemas lie there), and DREV's open of a project file with the
// configuration DREV starts with (the archive the settings "CFGDBName" and "CFGKey" name,
// else the data folder's). A missing or invalid schema fails at construction; a
// configuration that cannot be read fails the first Refusal.
class ProjectFileWriter {
public:
    explicit ProjectFileWriter(const std::filesystem::path& dataFolder);
    ~ProjectFileWriter();
    ProjectFileWriter(const ProjectFileWriter&) = delete;
    ProjectFileWriter& operator=(const ProjectFileWriter&) = delete;

    const storage::ProjectFieldTypes& Types() const { return types_; }
    // The empty project document: "dataroot" alone.
    xml::Document CreateProject() const;
    // DREV's File > Open of the document as a project file. Refusal: why DREV would refuse
    // it, what File > Open says of it without its opening line, the lines joined by blanks;
    // empty when DREV opens it. Warnings: what File > Open tells of a file it opens (a
    // product the configuration does not describe, a stage without a product), each
    // paragraph a line. The document is opened from a file of a folder of the writer's
    // own, which it removes at its end.
    struct Opening {
        std::string Refusal;
        std::vector<std::string> Warnings;
    };
    Opening Open(const xml::Document& document) const;
    std::string Refusal(const xml::Document& document) const;
    // Writes the project file of a document that Refusal accepts.
    void SaveProject(const xml::Document& document, const std::filesystem::path& path) const;
    // The same as a new file: false, with nothing written, when anything stands under the
    // name by then.
    bool SaveNewProject(const xml::Document& document, const std::filesystem::path& path) const;

private:
    class OpenCheck;
    std::filesystem::path dataFolder_;
    storage::ZipFile zip_;
    storage::ProjectFieldTypes types_;
    mutable std::unique_ptr<OpenCheck> open_;   // made by the first Refusal
};

// One entry of the project list: every project's key and name, ordered by name (any
// letter case). A row whose key is no whole number or whose name is Null is not listed
// (UnlistedProjects names it): the projects of the other rows are converted. A project
// table without the column DREV_ID or Project_name raises error 0x80040E10 ("The table
// tblDREVProject has no column DREV_ID: no project can be converted").
struct LegacyProject {
    std::int32_t DREV_ID = 0;
    std::string Name;
};
std::vector<LegacyProject> ListProjects(storage::LegacyDatabase& Database);
// The rows of the project table that the list leaves out, in stored order: the name, or
// nothing when it is Null; the key, or nothing when it is no whole number.
struct UnlistedProject {
    std::optional<std::string> Name;
    std::optional<std::int32_t> DREV_ID;
};
std::vector<UnlistedProject> UnlistedProjects(storage::LegacyDatabase& Database);

// The value a field of the given kind takes for a legacy value; nothing when the kind
// cannot hold it (Null included). Yes/No is -1/0 as a number and "True"/"False" as a text;
// whole-number fields round real numbers half to even.
std::optional<storage::FieldValue> FieldValueOf(const storage::LegacyValue& Value, storage::FieldKind Kind);

// Appends the field element Field to Parent, holding the value of the row's column of
// that name (any letter case) in the field's text form, or nothing. Never fails because
// of the value: a missing row (nullptr) or column, a Null, a value the kind cannot hold
// leave the element empty.
void CopyField(const storage::ProjectFieldTypes& Types, xml::Node Parent, std::string_view Field,
               const storage::LegacyTable& Table, const storage::LegacyTable::Row* Row);

// Rows of a table that no project file carries.
struct RowsLeft {
    std::string Table;
    std::uint32_t Count = 0;
};

// What the conversion of one project carried: the project's cases as the database holds
// them, and those written (a case without feed water or without passes is left out); the
// rows of the project (its DREV_ID) in the feed water, concentration, pass and stage
// tables that belong to none of its cases, feed waters or passes (their other keys match
// none), table by table in the order of kProjectTables, only tables with such rows; what
// the rows show inconsistent and what was changed to make the project one DREV holds, each
// the words after the file's name (": pass 1 of case 1 holds no stage 1 in the database
// …"), cases, passes and stages named by their numbers in the database; what DREV tells
// when it opens the file written (ProjectFileWriter::Opening::Warnings); and, when the
// project was not written, why ("the database has no column Recovery, which every case
// needs").
struct ProjectConversion {
    std::int32_t StoredCases = 0;
    std::int32_t KeptCases = 0;
    std::vector<RowsLeft> StrayRows;
    std::vector<std::string> Changes;
    std::vector<std::string> OpenWarnings;
    std::string NotWritten;
    bool Written() const { return NotWritten.empty(); }
};

// The rows of one project as the conversion takes them: its project row (nullptr when no
// row has its DREV_ID); its cases ordered by Case_Num, each with its feed waters (in
// stored order) and their concentrations, and its passes ordered by Pass_Num with their
// stages ordered by Stage_Num; and, per child table in the order of kProjectTables (only
// those the database holds and can read), the rows of the project that none of these took
// (their other keys match none of its cases, feed waters or passes). Errors as
// ConvertProject's.
struct ProjectRows {
    using Row = storage::LegacyTable::Row;
    struct FeedWater {
        const Row* Item = nullptr;
        std::int32_t Water_ID = 0;
        std::vector<const Row*> Concentrations;
    };
    struct Pass {
        const Row* Item = nullptr;
        std::int32_t Pass_Num = 0;
        std::vector<const Row*> Stages;
    };
    struct Case {
        const Row* Item = nullptr;
        std::int32_t Case_Num = 0;
        std::vector<FeedWater> FeedWaters;
        std::vector<Pass> Passes;
    };
    struct Stray {
        std::string Name;   // as kProjectTables spells it
        const storage::LegacyTable* Table = nullptr;
        std::vector<const Row*> Rows;
    };
    const Row* Project = nullptr;
    std::vector<Case> Cases;
    std::vector<Stray> StrayRows;
};
ProjectRows ProjectRowsOf(storage::LegacyDatabase& Database, std::int32_t DREV_ID);

// The document of the project DREV_ID as the conversion makes it, before DREV's open is
// asked; `Converted` receives what it carried and changed (NotWritten: the database has no
// project of that key). Errors as ConvertProject's.
xml::Document ConvertedDocument(storage::LegacyDatabase& Database, std::int32_t DREV_ID, const ProjectFileWriter& Writer,
                                ProjectConversion& Converted);

// Converts the project DREV_ID of the database into the project file OutputPath, when DREV
// opens the project (ProjectConversion::NotWritten says why not otherwise). The database
// stays open for the next project. Errors reach the caller: a table the database lacks
// (0x80040E37), a key that is Null (94) or no number (13), a file that cannot be written
// (75); then no file is written and an existing file of that name is left as it was.
// OutputFile::Replace replaces a file of that name; OutputFile::New writes the file only
// where nothing stands under the name when it is written (a name found free, which a file
// may have taken since: NotWritten says so).
enum class OutputFile { Replace, New };
ProjectConversion ConvertProject(storage::LegacyDatabase& Database, std::int32_t DREV_ID,
                                 const std::filesystem::path& OutputPath, const ProjectFileWriter& Writer,
                                 OutputFile File = OutputFile::Replace);

// The rows of the child tables (cases, feed waters, concentrations, passes, stages) whose
// DREV_ID is that of no project of the project table (or is Null), table by table in the
// order of kProjectTables, only tables with such rows; a table the database lacks, or one
// without DREV_ID, gives none.
std::vector<RowsLeft> RowsOfNoProject(storage::LegacyDatabase& Database);

// A part of a project that rows of the database which could not be read (a damaged row or
// page) took from it. Certain: the project's own rows show it (a case whose feed waters or
// passes have none, a pass without stages, a feed water without concentrations; rows of
// the project whose case, feed water or pass is missing; stage numbers that skip one;
// fewer cases than the project's Num_Cases). Not certain: the project's rows stood
// next to the rows that could not be read, where its own rows do not show all that was
// lost. Values: a row of the project was read from damaged bytes.
struct DamagedPart {
    enum class Kind { Cases, FeedWaters, Concentrations, Passes, Stages, Values };
    Kind Part = Kind::Cases;
    std::string Table;           // the table of the rows that could not be read
    bool Certain = true;
    std::int32_t Case = 0;       // the stored number of the case it is part of (0: none or unknown)
    std::int32_t Pass = 0;       // the pass of stages
    std::int32_t Number = 0;     // the case, feed water (Water_ID), pass or stage lost; 0: all of them
    std::int32_t Count = 1;      // how many, where no number names them
    std::vector<RowsLeft> Along;  // rows of the project that were left out with the part
};
// What the rows that could not be read took from each project (by DREV_ID, in order of
// the parts' tables and of the project's cases), and the tables whose every lost row the
// certain parts account for. Nothing for a database without such rows.
struct DatabaseDamage {
    std::map<std::int32_t, std::vector<DamagedPart>> Projects;
    std::set<std::string> Accounted;
    const std::vector<DamagedPart>& Of(std::int32_t DREV_ID) const;
};
DatabaseDamage DamageOf(storage::LegacyDatabase& Database);

// A column of a field list that its table lacks: the field's elements stay empty in every
// project converted.
struct MissingColumn {
    std::string Table;
    std::string Column;
};
// The missing columns of the tables the database holds, in the order of kProjectTables
// and of each field list (any letter case matches). The project table's Description and
// Language_Idx are not among them: project tables without them are sound, and their
// elements are empty then. A table whose columns cannot be read raises its error.
std::vector<MissingColumn> MissingColumns(storage::LegacyDatabase& Database);

}  // namespace drev::converter
