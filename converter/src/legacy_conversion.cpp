// One legacy project into one project file.
#include "drev/converter/legacy_conversion.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <set>

#include "drev/base/error.h"
#include "drev/base/file_replacement.h"
#include "drev/base/host.h"
#include "drev/base/ole_date.h"
#include "drev/base/text.h"
#include "drev/base/xml_schema.h"
#include "drev/rules/configuration/stages.h"
#include "drev/rules/main_window/startup.h"
#include "drev/rules/settings/settings.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/globals.h"
#include "drev/storage/project_field_words.h"
#include "drev/storage/storage_state.h"

namespace drev::converter {

using storage::FieldKind;
using storage::FieldValue;
using storage::LegacyTable;
using storage::LegacyValue;

const std::array<const char*, 11> kProjectFields = {
    "Project_Name", "Project_Info",  "Description",    "Analyzer",      "Display_hint", "Language_Idx",
    "Flow_Unit_Idx", "Press_Unit_Idx", "Temp_Unit_Idx", "Num_Cases",    "CompanyInfo"};
const std::array<const char*, 23> kCaseFields = {
    "Case_Num",        "Case_Notes",    "Sys_Name",         "Recovery",         "Feed_Flow",
    "Temperature",     "pH",            "Dosing_Chem_Idx",  "Dosing_Chem_Added", "Balance_Chem_Idx",
    "EnterIons",       "Rsults_File",   "Scaling_Recovry",  "Scaling_Type",     "Scaling_Feed_Acid",
    "Scaling_Membrane", "TDS",          "Conc_Unit_Index",  "SmallCommercial",  "EnablePWTdP",
    "Design_Date",     "BlendPermeate", "BlendPermeateFlow"};
const std::array<const char*, 4> kFeedFields = {"Water_ID", "Fraction", "PH", "Water_Type_ID"};
const std::array<const char*, 2> kFeedConcFields = {"Solute_ID", "Concentration"};
const std::array<const char*, 21> kPassFields = {
    "Pass_Num",    "Pass_ID",      "Pass_Name",   "Feed_Pressure", "Exit_Pressure", "Set_Value",  "Conc_Ratio",
    "fouling_factor", "RecircOption", "Recovery", "SideStream",    "StageRecirc",   "TotalArea",  "Feed_Flow",
    "Perm_Flow",   "Water_Type",   "SideFeedpH",  "SideFeedChem",  "SideFeedAmt",   "DegasificationAmt",
    "DegasificationType"};
const std::array<const char*, 16> kStageFields = {
    "Stage_Num", "SName",          "Back_Pressure", "PumpPressure", "PDropPlumbing", "RecFrom",
    "RecRatio",  "RecStream",      "Num_PV",        "Num_Ele_In_PV", "Ele_ProdName", "PV_Name",
    "Fouling_Factor", "M_Type",    "PumpEfficiency", "BoosterPumpOption"};

const std::array<const char*, 6> kProjectTables = {"tblDREVProject",      "tblDREVCases",     "tblDREVCaseFeed",
                                                    "tblDREVCaseFeedConc", "tblDREVSysPasses", "tblDREVSysStages"};

namespace {

// The legacy value as a number: numbers, Yes/No (-1/0), number texts.
std::optional<double> numberOf(const LegacyValue& value) {
    if (const auto* whole = std::get_if<std::int64_t>(&value)) return static_cast<double>(*whole);
    if (const auto* real = std::get_if<double>(&value)) return *real;
    if (const auto* truth = std::get_if<bool>(&value)) return *truth ? -1.0 : 0.0;
    if (const auto* text = std::get_if<std::string>(&value)) return storage::LegacyNumberOfText(*text);
    return std::nullopt;
}

std::optional<FieldValue> wholeOf(const LegacyValue& value) {
    if (const auto* whole = std::get_if<std::int64_t>(&value)) return FieldValue(*whole);
    auto number = numberOf(value);
    if (!number) return std::nullopt;
    const double rounded = std::nearbyint(*number);   // half to even
    if (std::fabs(rounded) > 9.0e15) return std::nullopt;
    return FieldValue(static_cast<std::int64_t>(rounded));
}

std::optional<FieldValue> truthOf(const LegacyValue& value) {
    if (const auto* truth = std::get_if<bool>(&value)) return FieldValue(*truth);
    if (const auto* text = std::get_if<std::string>(&value)) {
        const std::string folded = foldCase(trim(*text));
        if (folded == "true" || folded == "yes") return FieldValue(true);
        if (folded == "false" || folded == "no") return FieldValue(false);
    }
    if (std::holds_alternative<storage::DateValue>(value)) return std::nullopt;
    if (auto number = numberOf(value)) return FieldValue(*number != 0.0);
    return std::nullopt;
}

std::optional<FieldValue> dateOf(const LegacyValue& value) {
    if (const auto* date = std::get_if<storage::DateValue>(&value)) return FieldValue(*date);
    if (const auto* text = std::get_if<std::string>(&value)) {
        try {
            return FieldValue(storage::DateValue{oleDateFromIso(trim(*text))});
        } catch (const Error&) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<FieldValue> textOf(const LegacyValue& value) {
    if (storage::IsNull(value)) return std::nullopt;
    return FieldValue(storage::LegacyToText(value, {}));
}

// The rows of a table for the keys, in stored order or ordered by a column; the table is
// indexed by the keys' columns once for the whole database, so that finding the rows of
// each of many projects costs no pass over the table.
std::vector<const LegacyTable::Row*> rowsOf(storage::LegacyDatabase& database, std::string_view table,
                                            std::initializer_list<std::pair<std::string_view, std::int32_t>> keys,
                                            std::string_view orderBy = {}) {
    auto rows = database.Select(table, keys);
    if (!orderBy.empty()) storage::OrderLegacyRows(rows, database.Table(table), orderBy);
    return rows;
}

// A key as the selection of rows compares it: a number, or a text that is one.
std::optional<double> keyOf(const LegacyValue& value) {
    if (std::holds_alternative<bool>(value)) return std::nullopt;
    return numberOf(value);
}

// The table, when the database holds it (a table it lacks is none; one it cannot read
// raises its error).
const LegacyTable* heldTable(storage::LegacyDatabase& database, std::string_view name) {
    try {
        return &database.Table(name);
    } catch (const Error& e) {
        if (e.Number != err::LegacyTableMissing) throw;
        return nullptr;
    }
}

// The table, when the database holds it and it can be read (none otherwise): for what
// is told beside the conversion, which a table that cannot be read does not stop.
const LegacyTable* readableTable(storage::LegacyDatabase& database, std::string_view name) {
    try {
        return &database.Table(name);
    } catch (const Error&) {
        return nullptr;
    }
}

// A row's column as a whole number, or nothing (Null, no number, no such column).
std::optional<std::int32_t> wholeKey(const LegacyTable& table, const LegacyTable::Row& row, std::string_view column) {
    try {
        return storage::LegacyToInt32(table.Value(row, column), column);
    } catch (const Error&) {
        return std::nullopt;
    }
}

// The rows of the child tables that a project's cases, feed waters and passes took, to
// tell the rows of the project that none took.
class TakenRows {
public:
    // The rows, noted as taken from the table.
    std::vector<const LegacyTable::Row*> operator()(const LegacyTable& table, std::vector<const LegacyTable::Row*> rows) {
        taken_[&table].insert(rows.begin(), rows.end());
        return rows;
    }
    // Per child table the database holds with a DREV_ID, in the order of kProjectTables:
    // the rows of the project that were not taken.
    std::vector<ProjectRows::Stray> strayRows(storage::LegacyDatabase& database, std::int32_t project) const {
        std::vector<ProjectRows::Stray> stray;
        for (const char* name : kProjectTables) {
            if (std::string_view(name) == kProjectTables.front()) continue;
            const LegacyTable* table = readableTable(database, name);
            if (!table || table->ColumnIndex("DREV_ID") < 0) continue;
            ProjectRows::Stray left{name, table, {}};
            const auto found = taken_.find(table);
            for (const LegacyTable::Row* row : database.Select(name, {{"DREV_ID", project}}))
                if (found == taken_.end() || !found->second.count(row)) left.Rows.push_back(row);
            stray.push_back(std::move(left));
        }
        return stray;
    }

private:
    std::map<const LegacyTable*, std::set<const LegacyTable::Row*>> taken_;
};

template <std::size_t N>
void copyFields(const storage::ProjectFieldTypes& types, xml::Node element, const std::array<const char*, N>& fields,
                const LegacyTable& table, const LegacyTable::Row* row) {
    for (const char* field : fields) CopyField(types, element, field, table, row);
}

}  // namespace

// ---------------------------------------------------------------- DREV's open

namespace {

// The storage state that the storage routines use while it lives; the one before after.
class StateInUse {
public:
    explicit StateInUse(storage::StorageState& state) : previous_(storage::UseStorageState(&state)) {}
    ~StateInUse() { storage::UseStorageState(previous_); }
    StateInUse(const StateInUse&) = delete;
    StateInUse& operator=(const StateInUse&) = delete;

private:
    storage::StorageState* previous_;
};

// The lines of a message, trimmed, without the empty ones.
std::vector<std::string> linesOf(const std::string& message) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; start <= message.size(); start = end + 1) {
        end = message.find('\n', start);
        if (end == std::string::npos) end = message.size();
        if (const std::string line = trim(message.substr(start, end - start)); !line.empty()) lines.push_back(line);
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : " ") + line;
    return text;
}

// What File > Open says of a file it refuses, without the line that names the file and
// the opening line every refusal shares: the reason, its lines joined by blanks.
std::string reasonOfRefusal(const std::string& message) {
    std::vector<std::string> lines = linesOf(message);
    if (!lines.empty()) lines.erase(lines.begin());                  // the file
    if (lines.size() > 1) lines.erase(lines.begin());                // the opening line
    return joined(lines);
}

// What File > Open tells of a file it opens: each paragraph of each message (a product the
// configuration does not describe, one for all the stages of it), its lines joined by
// blanks.
std::vector<std::string> warningsOf(const std::vector<std::string>& messages) {
    std::vector<std::string> warnings;
    for (const std::string& message : messages) {
        std::size_t start = 0;
        for (std::size_t end; start <= message.size(); start = end) {
            end = message.find("\r\n\r\n", start);
            if (end == std::string::npos) end = message.size();
            if (std::string paragraph = joined(linesOf(message.substr(start, end - start))); !paragraph.empty())
                warnings.push_back(std::move(paragraph));
            if (end < message.size()) end += 4;
            else ++end;
        }
    }
    return warnings;
}

// The configuration document of the archive the settings name, read and validated as
// start-up reads it; once per program run for each archive, key and content of the file
// (its time and size). Nothing changes it: the lookups only read it.
std::shared_ptr<xml::Document> startupConfiguration(const std::filesystem::path& dataFolder) {
    const rules::StoredConfiguration stored =
        rules::ConfigurationSetting((dataFolder / rules::main_window::kConfigArchive).string());
    std::error_code error;
    const auto time = std::filesystem::last_write_time(stored.File, error).time_since_epoch().count();
    const auto size = std::filesystem::file_size(stored.File, error);
    const std::string identity = stored.File + "\n" + storage::KeyTableToText(stored.Key) + "\n" + std::to_string(time) +
                                 "\n" + std::to_string(error ? 0 : size);
    static std::map<std::string, std::shared_ptr<xml::Document>> read;
    if (const auto found = read.find(identity); found != read.end()) return found->second;
    auto configuration = std::make_shared<xml::Document>();
    const std::string cannot = "The configuration archive " + stored.File +
                               " cannot be read, so the converted projects cannot be opened as DREV opens them: ";
    try {
        storage::ZipFile(dataFolder, stored.Key).LoadCFG(*configuration, stored.File);
    } catch (const xml::ParseError& e) {
        raise(err::BadFileFormat, cannot + e.Reason, "ProjectFileWriter");
    } catch (const Error& e) {
        raise(e.Number, cannot + e.Description, "ProjectFileWriter");
    }
    return read[identity] = std::move(configuration);
}

}  // namespace

// DREV's open of a project file in a storage state of its own: the configuration
// document and the look-up lists as start-up loads them, and a host that keeps what the
// open tells. The file lies in a temporary folder of its own.
class ProjectFileWriter::OpenCheck {
public:
    OpenCheck(const std::filesystem::path& dataFolder, const storage::ZipFile& zip) : zip_(zip) {
        if (!folder_.isValid())
            raise(err::FileAccess,
                  "No temporary folder can be made to open the converted projects in: " + folder_.errorString().toStdString(),
                  "ProjectFileWriter");
        state_.DataFolder = dataFolder;
        state_.Host = &told_;
        state_.CfgDoc = startupConfiguration(dataFolder);
        const StateInUse use(state_);
        storage::LoadLookupLists(*state_.CfgDoc);
    }

    ProjectFileWriter::Opening open(const xml::Document& document) {
        // A scratch file, which needs none of the care of a file replaced for good. It is
        // written over for each project and removed with the folder: a file made and
        // removed for each of thousands of projects costs the file system more and more.
        const std::filesystem::path file = std::filesystem::path(folder_.path().toStdString()) / "converted.DREV";
        const std::string bytes = zip_.ProjectArchiveBytes(document, file.string());
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            if (!out.flush()) raise(err::FileAccess, "Cannot write the file " + file.string(), "ProjectFileWriter");
        }
        told_.messages.clear();
        std::shared_ptr<model::cDREVProject> project;
        {
            const StateInUse use(state_);
            state_.ProjectFile = file.string();
            project = storage::cDREVMain().GetProject();
            // The project read is not kept.
            state_.ProjDoc.reset();
            state_.ProjectFileLastSeen.reset();
        }
        if (project) return {{}, warningsOf(told_.messages)};
        return {told_.messages.empty() ? std::string("DREV cannot open it.") : reasonOfRefusal(told_.messages.back()), {}};
    }

private:
    const storage::ZipFile& zip_;
    QTemporaryDir folder_{QDir::tempPath() + "/LegacyImport-XXXXXX"};
    storage::StorageState state_;
    RecordingHost told_;   // what the open tells
};

// ---------------------------------------------------------------- the writer

ProjectFileWriter::ProjectFileWriter(const std::filesystem::path& dataFolder)
    : dataFolder_(dataFolder),
      zip_(dataFolder),
      types_(storage::ProjectFieldTypes::FromFile(dataFolder / storage::ZipFile::ProjectSchemaFile)) {}

ProjectFileWriter::~ProjectFileWriter() = default;

xml::Document ProjectFileWriter::CreateProject() const { return xml::Document::withRoot("dataroot"); }

ProjectFileWriter::Opening ProjectFileWriter::Open(const xml::Document& document) const {
    // The configuration is read for the first project a conversion asks about.
    if (!open_) open_ = std::make_unique<OpenCheck>(dataFolder_, zip_);
    return open_->open(document);
}

std::string ProjectFileWriter::Refusal(const xml::Document& document) const { return Open(document).Refusal; }

void ProjectFileWriter::SaveProject(const xml::Document& document, const std::filesystem::path& path) const {
    zip_.SaveProject(document, path);
}

bool ProjectFileWriter::SaveNewProject(const xml::Document& document, const std::filesystem::path& path) const {
    return CreateFileContent(path, zip_.ProjectArchiveBytes(document, path.string()), "ZipFile");
}

// ---------------------------------------------------------------- values and fields

std::optional<FieldValue> FieldValueOf(const LegacyValue& Value, FieldKind Kind) {
    if (storage::IsNull(Value)) return std::nullopt;
    switch (Kind) {
    case FieldKind::Text: return textOf(Value);
    case FieldKind::Int16:
    case FieldKind::Int32:
        if (std::holds_alternative<storage::DateValue>(Value)) return std::nullopt;
        return wholeOf(Value);
    case FieldKind::Single:
    case FieldKind::Double: {
        if (std::holds_alternative<storage::DateValue>(Value)) return std::nullopt;
        auto number = numberOf(Value);
        if (!number) return std::nullopt;
        return FieldValue(*number);
    }
    case FieldKind::Boolean: return truthOf(Value);
    case FieldKind::DateTime: return dateOf(Value);
    }
    return std::nullopt;
}

void CopyField(const storage::ProjectFieldTypes& Types, xml::Node Parent, std::string_view Field,
               const LegacyTable& Table, const LegacyTable::Row* Row) {
    xml::Node element = Parent.appendElement(Field);
    if (!Row) return;
    try {
        const auto value = FieldValueOf(Table.Value(*Row, Field), Types.KindOf(Parent.name(), Field));
        if (value) Types.Write(element, *value);
    } catch (const Error&) {
        // A value the field cannot hold (out of range, a character a document cannot
        // carry): the element stays empty and the conversion goes on.
        element.setText("");
    }
}

// ---------------------------------------------------------------- the project list

namespace {

// The project table with the two columns the list needs.
const LegacyTable& listedTable(storage::LegacyDatabase& database) {
    const LegacyTable& projects = database.Table("tblDREVProject");
    for (const char* column : {"DREV_ID", "Project_name"})
        if (projects.ColumnIndex(column) < 0)
            raise(err::LegacyColumnMissing,
                  "The table tblDREVProject has no column " + std::string(column) + ": no project can be converted",
                  "ListProjects");
    return projects;
}

}  // namespace

std::vector<LegacyProject> ListProjects(storage::LegacyDatabase& Database) {
    const LegacyTable& projects = listedTable(Database);
    auto rows = storage::AllLegacyRows(projects);
    storage::OrderLegacyRows(rows, projects, "Project_name");
    std::vector<LegacyProject> list;
    list.reserve(rows.size());
    for (const LegacyTable::Row* row : rows) {
        const LegacyValue& name = projects.Value(*row, "Project_name");
        const auto key = wholeKey(projects, *row, "DREV_ID");
        if (key && !storage::IsNull(name)) list.push_back({*key, storage::LegacyToText(name, "Project_name")});
    }
    return list;
}

std::vector<UnlistedProject> UnlistedProjects(storage::LegacyDatabase& Database) {
    const LegacyTable& projects = listedTable(Database);
    std::vector<UnlistedProject> unlisted;
    for (const auto& row : projects.Rows) {
        const LegacyValue& name = projects.Value(row, "Project_name");
        UnlistedProject project{storage::IsNull(name) ? std::nullopt
                                                       : std::optional<std::string>(storage::LegacyToText(name, "Project_name")),
                                wholeKey(projects, row, "DREV_ID")};
        if (!project.Name || !project.DREV_ID) unlisted.push_back(std::move(project));
    }
    return unlisted;
}

// ---------------------------------------------------------------- one project

ProjectRows ProjectRowsOf(storage::LegacyDatabase& Database, std::int32_t DREV_ID) {
    ProjectRows rows;
    const auto projectRows = rowsOf(Database, "tblDREVProject", {{"DREV_ID", DREV_ID}});
    if (!projectRows.empty()) rows.Project = projectRows.front();

    const LegacyTable& cases = Database.Table("tblDREVCases");
    TakenRows taken;
    for (const LegacyTable::Row* caseRow :
         taken(cases, rowsOf(Database, "tblDREVCases", {{"DREV_ID", DREV_ID}}, "Case_Num"))) {
        ProjectRows::Case item{caseRow, storage::LegacyToInt32(cases.Value(*caseRow, "Case_Num"), "Case_Num"), {}, {}};
        const LegacyTable& feeds = Database.Table("tblDREVCaseFeed");
        for (const LegacyTable::Row* feedRow :
             taken(feeds, rowsOf(Database, "tblDREVCaseFeed", {{"DREV_ID", DREV_ID}, {"Case_Num", item.Case_Num}}))) {
            ProjectRows::FeedWater water{feedRow, storage::LegacyToInt32(feeds.Value(*feedRow, "Water_ID"), "Water_ID"), {}};
            const LegacyTable& concentrations = Database.Table("tblDREVCaseFeedConc");
            water.Concentrations =
                taken(concentrations,
                      rowsOf(Database, "tblDREVCaseFeedConc",
                             {{"DREV_ID", DREV_ID}, {"Case_Num", item.Case_Num}, {"Water_ID", water.Water_ID}}));
            item.FeedWaters.push_back(std::move(water));
        }
        const LegacyTable& passes = Database.Table("tblDREVSysPasses");
        for (const LegacyTable::Row* passRow :
             taken(passes, rowsOf(Database, "tblDREVSysPasses", {{"DREV_ID", DREV_ID}, {"Case_Num", item.Case_Num}},
                                  "Pass_Num"))) {
            ProjectRows::Pass pass{passRow, storage::LegacyToInt32(passes.Value(*passRow, "Pass_Num"), "Pass_Num"), {}};
            const LegacyTable& stages = Database.Table("tblDREVSysStages");
            pass.Stages = taken(stages, rowsOf(Database, "tblDREVSysStages",
                                               {{"DREV_ID", DREV_ID}, {"Case_Num", item.Case_Num}, {"Pass_Num", pass.Pass_Num}},
                                               "Stage_Num"));
            item.Passes.push_back(std::move(pass));
        }
        rows.Cases.push_back(std::move(item));
    }
    rows.StrayRows = taken.strayRows(Database, DREV_ID);
    return rows;
}

namespace {

// "2", "2 and 3", "1, 1 and 2"; "none" for a row without a number.
std::string numbersListed(const std::vector<std::optional<std::int32_t>>& numbers) {
    std::string text;
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        if (k > 0) text += k + 1 == numbers.size() ? " and " : ", ";
        text += numbers[k] ? std::to_string(*numbers[k]) : "none";
    }
    return text;
}

std::string howMany(std::size_t count) {
    return count == 2 ? "two" : count == 3 ? "three" : std::to_string(count);
}

// What keeps rows of a case or pass (passes, stages: `what`) from being numbered 1, 2, 3 …
// in their order, in words ("no stage 1", "two stages numbered 1", "a stage without a
// number"); empty when they are so numbered.
std::string numberingFault(const std::vector<std::optional<std::int32_t>>& numbers, const std::string& what) {
    bool byPlace = true;
    for (std::size_t k = 0; k < numbers.size(); ++k) byPlace = byPlace && numbers[k] == static_cast<std::int32_t>(k + 1);
    if (byPlace) return {};
    std::map<std::int32_t, std::size_t> held;
    for (const auto& number : numbers) {
        if (!number) return "a " + what + " without a number";
        ++held[*number];
    }
    if (held.begin()->first < 1) return "a " + what + " numbered " + std::to_string(held.begin()->first);
    for (const auto& [number, count] : held)
        if (count > 1) return howMany(count) + " " + what + "s numbered " + std::to_string(number);
    std::int32_t missing = 1;
    while (held.count(missing)) ++missing;
    return "no " + what + " " + std::to_string(missing);
}

// The number a field element holds, when it holds one.
std::optional<double> numberIn(const storage::ProjectFieldTypes& types, const xml::Node& row, std::string_view field) {
    const xml::Node element = row.firstChildElement(field);
    if (!element) return std::nullopt;
    try {
        const storage::TypedValue value = types.Read(element);
        if (value.IsNull()) return std::nullopt;
        return value.AsDouble();
    } catch (const Error&) {
        return std::nullopt;
    }
}

// How rows of a case or pass are numbered and named: the field of their number, the field
// of an identifier that holds the number too (none for stages), the field of their name
// and the word of the name DREV gives an unnamed one ("Pass" of "Pass 2").
struct Numbering {
    const char* numberField;
    const char* identifierField;
    const char* nameField;
    const char* nameWord;
};
constexpr Numbering kPassNumbering{"Pass_Num", "Pass_ID", "Pass_Name", "Pass"};
constexpr Numbering kStageNumbering{"Stage_Num", nullptr, "SName", "Stage"};

// Rows of a case or pass numbered by their place, as DREV finds them: the number (and an
// identifier that holds one) its place, and a name that was "<word> <old number>" takes
// the new number. The line that names the change after the file's name, empty when the
// rows were so numbered.
std::string numberByPlace(const storage::ProjectFieldTypes& types, const std::vector<xml::Node>& rows,
                          const std::vector<std::optional<std::int32_t>>& stored, const std::string& what,
                          const std::string& owner, const Numbering& numbering) {
    const std::string fault = numberingFault(stored, what);
    if (fault.empty()) return {};
    const std::string nameWord = numbering.nameWord;
    std::string renamed;
    std::vector<std::optional<std::int32_t>> written;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const auto place = static_cast<std::int32_t>(k + 1);
        written.push_back(place);
        const storage::FieldValue number(std::int64_t{place});
        types.Write(rows[k].firstChildElement(numbering.numberField), number);
        if (numbering.identifierField && numberIn(types, rows[k], numbering.identifierField))
            types.Write(rows[k].firstChildElement(numbering.identifierField), number);
        xml::Node name = rows[k].firstChildElement(numbering.nameField);
        const std::string given = name ? trim(name.text()) : std::string();
        if (stored[k] && *stored[k] != place && equalsIgnoreCase(given, nameWord + " " + std::to_string(*stored[k]))) {
            const std::string now = nameWord + " " + std::to_string(place);
            name.setText(now);
            renamed += ", \"" + given + "\" renamed \"" + now + "\"";
        }
    }
    const bool one = rows.size() == 1;
    return owner + " holds " + fault + " in the database, where its " + (one ? what + " is" : what + "s are") +
           " numbered " + numbersListed(stored) + ": written as " + (one ? what + " " : what + "s ") +
           numbersListed(written) + (one ? "" : " in that order") + renamed;
}

// Stages without a name (blanks aside) named as DREV names a new stage, "Stage" and the
// number of its place: the stage list finds a stage by its name, and two stages of a pass
// without one could not be told apart. The line that names them after the file's name,
// the stages by their numbers in the database; empty when every stage has a name.
std::string nameUnnamedStages(const storage::ProjectFieldTypes& types, const std::vector<xml::Node>& stages,
                              const std::vector<std::optional<std::int32_t>>& stored, const std::string& passName) {
    std::vector<std::optional<std::int32_t>> unnamed;
    std::string names;
    for (std::size_t k = 0; k < stages.size(); ++k) {
        xml::Node name = stages[k].firstChildElement(kStageNumbering.nameField);
        if (!name || !trim(name.text()).empty()) continue;
        const std::string given = rules::NewStageName(static_cast<std::int32_t>(k + 1));
        types.Write(name, storage::FieldValue(given));
        unnamed.push_back(stored[k]);
        names += std::string(names.empty() ? "" : ", ") + "\"" + given + "\"";
    }
    if (unnamed.empty()) return {};
    if (const std::size_t last = names.rfind(", "); last != std::string::npos) names.replace(last, 2, " and ");
    const bool one = unnamed.size() == 1;
    return (one ? "stage " : "stages ") + numbersListed(unnamed) + " of " + passName + (one ? " has" : " have") +
           " no name in the database: named " + names + ", as DREV names a new stage";
}

// A case of one pass has no second pass whose concentrate a pass recycle could take: its
// recycle is left out as DREV leaves it when a system keeps one pass (option, recycle flow
// and concentration ratio 0). The line that names it after the file's name; empty when the
// pass recycles nothing.
std::string passRecycleOfOnePass(const storage::ProjectFieldTypes& types, const xml::Node& pass, std::int32_t caseNum) {
    const auto flow = numberIn(types, pass, "SideStream");
    if (!flow || *flow == 0) return {};
    const std::string given = trim(pass.firstChildElement("SideStream").text());
    for (const char* field : {"RecircOption", "SideStream", "Conc_Ratio"})
        if (xml::Node element = pass.firstChildElement(field)) types.Write(element, storage::FieldValue(std::int64_t{0}));
    return "case " + std::to_string(caseNum) + " has one pass, whose recycle of a second pass's concentrate (flow " + given +
           ") is left out";
}

// What a row of the table is, for the words of a column every one of them needs.
const char* rowsOfTable(std::string_view table) {
    if (table == "tblDREVProject") return "project";
    if (table == "tblDREVCases") return "case";
    if (table == "tblDREVCaseFeed") return "feed water";
    if (table == "tblDREVCaseFeedConc") return "solute concentration";
    if (table == "tblDREVSysPasses") return "pass";
    return "stage";
}

// Why a project DREV refuses is not written: a column the database lacks whose field
// the open finds without a value, or the open's own words.
std::string whyNotWritten(const std::string& refusal, storage::LegacyDatabase& database) {
    for (const MissingColumn& missing : MissingColumns(database))
        if (refusal.find(storage::ProjectFieldLabel(missing.Table, missing.Column) + " no value") != std::string::npos)
            return "the database has no column " + missing.Column + ", which every " + rowsOfTable(missing.Table) + " needs";
    return "DREV would refuse the file: " + refusal;
}

}  // namespace

xml::Document ConvertedDocument(storage::LegacyDatabase& Database, std::int32_t DREV_ID, const ProjectFileWriter& Writer,
                                ProjectConversion& Converted) {
    const ProjectRows rows = ProjectRowsOf(Database, DREV_ID);
    const storage::ProjectFieldTypes& types = Writer.Types();
    xml::Document document = Writer.CreateProject();
    xml::Node projectElement = document.root().appendElement("tblDREVProject");
    copyFields(types, projectElement, kProjectFields, Database.Table("tblDREVProject"), rows.Project);

    ProjectConversion& converted = Converted;
    converted = {};
    if (!rows.Project) converted.NotWritten = "the database has no project with DREV_ID " + std::to_string(DREV_ID);
    std::int32_t& kept = converted.KeptCases;
    // The kept cases of each stored number.
    std::map<std::int32_t, std::vector<std::int32_t>> keptOfNumber;
    for (const ProjectRows::Case& item : rows.Cases) {
        ++converted.StoredCases;
        xml::Node caseElement = projectElement.appendElement("tblDREVCases");
        copyFields(types, caseElement, kCaseFields, Database.Table("tblDREVCases"), item.Item);
        for (const ProjectRows::FeedWater& water : item.FeedWaters) {
            xml::Node feedElement = caseElement.appendElement("tblDREVCaseFeed");
            copyFields(types, feedElement, kFeedFields, Database.Table("tblDREVCaseFeed"), water.Item);
            for (const LegacyTable::Row* concRow : water.Concentrations)
                copyFields(types, feedElement.appendElement("tblDREVCaseFeedConc"), kFeedConcFields,
                           Database.Table("tblDREVCaseFeedConc"), concRow);
        }
        const std::string caseName = "case " + std::to_string(item.Case_Num);
        std::vector<xml::Node> passElements;
        std::vector<std::optional<std::int32_t>> passNumbers;
        std::vector<std::string> leftOut, changes;
        for (const ProjectRows::Pass& pass : item.Passes) {
            const std::string passName = "pass " + std::to_string(pass.Pass_Num) + " of " + caseName;
            // A pass without stages holds no membrane: DREV can neither show nor calculate it.
            if (pass.Stages.empty()) {
                leftOut.push_back(passName + " holds no stage in the database: it is left out");
                continue;
            }
            xml::Node passElement = caseElement.appendElement("tblDREVSysPasses");
            copyFields(types, passElement, kPassFields, Database.Table("tblDREVSysPasses"), pass.Item);
            std::vector<xml::Node> stageElements;
            std::vector<std::optional<std::int32_t>> stageNumbers;
            const LegacyTable& stages = Database.Table("tblDREVSysStages");
            for (const LegacyTable::Row* stageRow : pass.Stages) {
                stageElements.push_back(passElement.appendElement("tblDREVSysStages"));
                copyFields(types, stageElements.back(), kStageFields, stages, stageRow);
                stageNumbers.push_back(wholeKey(stages, *stageRow, "Stage_Num"));
            }
            passElements.push_back(passElement);
            passNumbers.push_back(pass.Pass_Num);
            changes.push_back(numberByPlace(types, stageElements, stageNumbers, "stage", passName, kStageNumbering));
            changes.push_back(nameUnnamedStages(types, stageElements, stageNumbers, passName));
        }
        // A case without feed water or without passes is not converted; passes left out
        // are named where they were the case's only ones.
        if (item.FeedWaters.empty() || passElements.empty()) {
            if (!item.FeedWaters.empty()) converted.Changes.insert(converted.Changes.end(), leftOut.begin(), leftOut.end());
            caseElement.remove();
            continue;
        }
        changes.push_back(numberByPlace(types, passElements, passNumbers, "pass", caseName, kPassNumbering));
        if (passElements.size() == 1) changes.push_back(passRecycleOfOnePass(types, passElements.front(), item.Case_Num));
        converted.Changes.insert(converted.Changes.end(), leftOut.begin(), leftOut.end());
        for (const std::string& change : changes)
            if (!change.empty()) converted.Changes.push_back(change);
        // The program numbers its cases 1, 2, 3 …: the kept cases are renumbered so.
        types.Write(caseElement.firstChildElement("Case_Num"), FieldValue(std::int64_t{++kept}));
        keptOfNumber[item.Case_Num].push_back(kept);
    }
    // The stored count still names the cases left out: the project counts those written.
    if (rows.Project) types.Write(projectElement.firstChildElement("Num_Cases"), FieldValue(std::int64_t{kept}));
    // Cases of one number select the same feed waters and passes.
    for (const auto& [number, written] : keptOfNumber) {
        if (written.size() < 2) continue;
        std::vector<std::optional<std::int32_t>> numbers(written.begin(), written.end());
        converted.Changes.push_back(howMany(written.size()) + " cases are numbered " + std::to_string(number) +
                                    " in the database, and each was given the feed waters and passes of case " +
                                    std::to_string(number) + ", which belong to one of them only: written as cases " +
                                    numbersListed(numbers));
    }

    for (const ProjectRows::Stray& stray : rows.StrayRows)
        if (!stray.Rows.empty()) converted.StrayRows.push_back({stray.Name, static_cast<std::uint32_t>(stray.Rows.size())});
    return document;
}

ProjectConversion ConvertProject(storage::LegacyDatabase& Database, std::int32_t DREV_ID,
                                 const std::filesystem::path& OutputPath, const ProjectFileWriter& Writer,
                                 OutputFile File) {
    ProjectConversion converted;
    const xml::Document document = ConvertedDocument(Database, DREV_ID, Writer, converted);
    if (!converted.Written()) return converted;
    // Only a project that DREV opens is written, with what DREV tells when it opens it.
    ProjectFileWriter::Opening opening = Writer.Open(document);
    if (!opening.Refusal.empty()) {
        converted.NotWritten = whyNotWritten(opening.Refusal, Database);
        return converted;
    }
    converted.OpenWarnings = std::move(opening.Warnings);
    if (File == OutputFile::Replace) {
        Writer.SaveProject(document, OutputPath);
    } else if (!Writer.SaveNewProject(document, OutputPath)) {
        converted.OpenWarnings.clear();
        converted.NotWritten = "a file of that name was put into the folder while the projects were converted; it is "
                               "left as it is";
    }
    return converted;
}

std::vector<RowsLeft> RowsOfNoProject(storage::LegacyDatabase& Database) {
    std::set<double> projectKeys;
    const LegacyTable& projects = Database.Table("tblDREVProject");
    for (const auto& row : projects.Rows)
        if (auto key = keyOf(projects.Value(row, "DREV_ID"))) projectKeys.insert(*key);
    std::vector<RowsLeft> left;
    for (const char* name : kProjectTables) {
        if (std::string_view(name) == kProjectTables.front()) continue;
        const LegacyTable* table = heldTable(Database, name);
        if (!table || table->ColumnIndex("DREV_ID") < 0) continue;
        std::uint32_t count = 0;
        for (const auto& row : table->Rows) {
            const auto key = keyOf(table->Value(row, "DREV_ID"));
            if (!key || !projectKeys.count(*key)) ++count;
        }
        if (count > 0) left.push_back({name, count});
    }
    return left;
}

// ---------------------------------------------------------------- missing columns

std::vector<MissingColumn> MissingColumns(storage::LegacyDatabase& Database) {
    std::vector<MissingColumn> missing;
    auto check = [&](std::string_view name, const auto& fields) {
        const LegacyTable* table = heldTable(Database, name);
        if (!table) return;   // told when a project needs the table
        for (const char* field : fields) {
            const std::string_view column(field);
            if (name == kProjectTables.front() && (column == "Description" || column == "Language_Idx")) continue;
            if (table->ColumnIndex(column) < 0) missing.push_back({std::string(name), field});
        }
    };
    check("tblDREVProject", kProjectFields);
    check("tblDREVCases", kCaseFields);
    check("tblDREVCaseFeed", kFeedFields);
    check("tblDREVCaseFeedConc", kFeedConcFields);
    check("tblDREVSysPasses", kPassFields);
    check("tblDREVSysStages", kStageFields);
    return missing;
}

// ---------------------------------------------------------------- damage

namespace {

using Kind = DamagedPart::Kind;

bool rowsLost(const LegacyTable& table) { return table.UnreadableRows > 0 || table.UnreadablePages > 0; }

// What a row of each child table is part of, and the column that numbers it within its
// case or pass from 1 (none for concentrations, which carry no number).
struct ChildTable {
    const char* Name;
    Kind Part;
    const char* Number;
};
constexpr ChildTable kChildTables[] = {{"tblDREVCases", Kind::Cases, nullptr},
                                       {"tblDREVCaseFeed", Kind::FeedWaters, "Water_ID"},
                                       {"tblDREVCaseFeedConc", Kind::Concentrations, nullptr},
                                       {"tblDREVSysPasses", Kind::Passes, "Pass_Num"},
                                       {"tblDREVSysStages", Kind::Stages, "Stage_Num"}};

void addAlong(std::vector<RowsLeft>& along, const std::string& table) {
    if (along.empty() || along.back().Table != table) along.push_back({table, 0});
    ++along.back().Count;
}

// The project's rows whose keys name a part it lacks: per part (the keys given, in order),
// the rows that went with it, per table.
class PartsLacked {
public:
    explicit PartsLacked(const ProjectRows& rows) : rows_(rows) {}
    // Rows of the tables after `parent` whose keys match the given ones (by column) and
    // whose key `column` names none of `present`.
    std::map<std::int32_t, std::vector<RowsLeft>> missing(std::string_view parent, std::string_view column,
                                                          const std::set<std::int32_t>& present,
                                                          std::initializer_list<std::pair<const char*, std::int32_t>> keys) const {
        std::map<std::int32_t, std::vector<RowsLeft>> lacked;
        bool after = false;
        for (const ProjectRows::Stray& stray : rows_.StrayRows) {
            if (stray.Name == parent) after = true;
            if (stray.Name == parent || !after || stray.Table->ColumnIndex(column) < 0) continue;
            for (const LegacyTable::Row* row : stray.Rows) {
                bool match = true;
                for (const auto& [key, value] : keys) match = match && wholeKey(*stray.Table, *row, key) == value;
                const auto number = wholeKey(*stray.Table, *row, column);
                if (match && number && !present.count(*number)) addAlong(lacked[*number], stray.Name);
            }
        }
        return lacked;
    }

private:
    const ProjectRows& rows_;
};

// The certain parts a project lacks of the table (one of the child tables) whose rows
// could not be read; `accounted` counts the lost rows they show.
void certainParts(const ChildTable& child, const ProjectRows& rows, const LegacyTable& projects,
                  std::vector<DamagedPart>& parts, std::uint32_t& accounted) {
    const std::string table = child.Name;
    const PartsLacked lacked(rows);
    auto add = [&](DamagedPart part) {
        part.Part = child.Part;
        part.Table = table;
        parts.push_back(std::move(part));
        ++accounted;
    };
    switch (child.Part) {
    case Kind::Cases: {
        std::set<std::int32_t> present;
        for (const auto& item : rows.Cases) present.insert(item.Case_Num);
        // The cases of the project's other rows, and the count the project row states.
        const auto missing = lacked.missing("tblDREVCases", "Case_Num", present, {});
        for (const auto& [number, along] : missing) add({Kind::Cases, table, true, 0, 0, number, 1, along});
        const auto stated = rows.Project ? wholeKey(projects, *rows.Project, "Num_Cases") : std::nullopt;
        const std::int64_t more = stated ? std::int64_t{*stated} - static_cast<std::int64_t>(rows.Cases.size() + missing.size()) : 0;
        if (more > 0 && more < 10000) {
            add({Kind::Cases, table, true, 0, 0, 0, static_cast<std::int32_t>(more), {}});
            accounted += static_cast<std::uint32_t>(more) - 1;
        }
        break;
    }
    case Kind::FeedWaters:
    case Kind::Passes: {
        const bool feeds = child.Part == Kind::FeedWaters;
        for (const auto& item : rows.Cases) {
            std::set<std::int32_t> present;
            if (feeds)
                for (const auto& water : item.FeedWaters) present.insert(water.Water_ID);
            else
                for (const auto& pass : item.Passes) present.insert(pass.Pass_Num);
            const auto missing = lacked.missing(table, child.Number, present, {{"Case_Num", item.Case_Num}});
            for (const auto& [number, along] : missing) add({child.Part, table, true, item.Case_Num, 0, number, 1, along});
            if (missing.empty() && present.empty()) add({child.Part, table, true, item.Case_Num, 0, 0, 1, {}});
        }
        break;
    }
    case Kind::Concentrations:
        for (const auto& item : rows.Cases)
            for (const auto& water : item.FeedWaters)
                if (water.Concentrations.empty()) add({child.Part, table, true, item.Case_Num, 0, water.Water_ID, 1, {}});
        break;
    case Kind::Stages: {
        const LegacyTable* stages = nullptr;
        for (const auto& stray : rows.StrayRows)
            if (stray.Name == table) stages = stray.Table;
        for (const auto& item : rows.Cases)
            for (const auto& pass : item.Passes) {
                if (pass.Stages.empty()) {
                    add({child.Part, table, true, item.Case_Num, pass.Pass_Num, 0, 1, {}});
                    continue;
                }
                // Stages are numbered from 1: a number skipped is a stage lost.
                std::set<std::int32_t> numbers;
                for (const LegacyTable::Row* stage : pass.Stages)
                    if (auto number = stages ? wholeKey(*stages, *stage, "Stage_Num") : std::nullopt) numbers.insert(*number);
                if (numbers.empty() || *numbers.begin() < 1 || *numbers.rbegin() > 1000) continue;
                for (std::int32_t number = 1; number < *numbers.rbegin(); ++number)
                    if (!numbers.count(number)) add({child.Part, table, true, item.Case_Num, pass.Pass_Num, number, 1, {}});
            }
        break;
    }
    case Kind::Values: break;
    }
}

}  // namespace

const std::vector<DamagedPart>& DatabaseDamage::Of(std::int32_t DREV_ID) const {
    static const std::vector<DamagedPart> kNone;
    const auto found = Projects.find(DREV_ID);
    return found == Projects.end() ? kNone : found->second;
}

DatabaseDamage DamageOf(storage::LegacyDatabase& Database) {
    DatabaseDamage damage;
    const LegacyTable* projects = readableTable(Database, kProjectTables.front());
    if (!projects || projects->ColumnIndex("DREV_ID") < 0) return damage;
    std::vector<std::pair<const ChildTable*, const LegacyTable*>> damaged;
    bool valuesDamaged = !projects->DamagedRows.empty();
    for (const ChildTable& child : kChildTables) {
        const LegacyTable* table = readableTable(Database, child.Name);
        if (!table) continue;
        if (rowsLost(*table)) damaged.emplace_back(&child, table);
        valuesDamaged = valuesDamaged || !table->DamagedRows.empty();
    }
    if (damaged.empty() && !valuesDamaged) return damage;

    // The projects of the list, and what their own rows show.
    std::set<std::int32_t> listed;
    for (const auto& row : projects->Rows)
        if (auto key = wholeKey(*projects, row, "DREV_ID")) listed.insert(*key);
    std::map<std::string, std::uint32_t> accounted;
    for (std::int32_t project : listed) {
        ProjectRows rows;
        try {
            rows = ProjectRowsOf(Database, project);
        } catch (const Error&) {
            continue;   // its conversion fails and says why
        }
        std::vector<DamagedPart> parts;
        for (const auto& [child, table] : damaged) certainParts(*child, rows, *projects, parts, accounted[child->Name]);
        if (!parts.empty()) damage.Projects[project] = std::move(parts);
    }

    // Rows read from damaged bytes: their projects may hold wrong values.
    auto named = [&](std::int32_t project, const std::string& table) {
        for (const DamagedPart& part : damage.Projects[project])
            if (part.Table == table) return true;
        return false;
    };
    auto valuesOf = [&](const LegacyTable& table, const std::string& name) {
        for (std::size_t at : table.DamagedRows) {
            const auto key = wholeKey(table, table.Rows[at], "DREV_ID");
            if (key && listed.count(*key) && !named(*key, name))
                damage.Projects[*key].push_back({Kind::Values, name, true, 0, 0, 0, 1, {}});
        }
    };
    valuesOf(*projects, kProjectTables.front());
    for (const ChildTable& child : kChildTables)
        if (const LegacyTable* table = readableTable(Database, child.Name)) valuesOf(*table, child.Name);

    // Rows lost that the projects' own rows do not all show: the projects whose rows stood
    // next to them may have lost them (the rows of a project are stored together). A row
    // after the loss that is the first of its case or pass (numbered 1) was not preceded
    // by rows of its own project that were lost.
    for (const auto& entry : damaged) {
        const ChildTable* child = entry.first;
        const LegacyTable* table = entry.second;
        if (table->UnreadablePages == 0 && accounted[child->Name] >= table->UnreadableRows) {
            damage.Accounted.insert(child->Name);
            continue;
        }
        auto mayLack = [&](const LegacyTable::Row& row) {
            const auto key = wholeKey(*table, row, "DREV_ID");
            if (!key || !listed.count(*key) || named(*key, child->Name)) return;
            damage.Projects[*key].push_back({child->Part, child->Name, false, 0, 0, 0, 1, {}});
        };
        for (std::size_t place : table->LostPlaces) {
            if (place > 0) mayLack(table->Rows[place - 1]);
            if (place < table->Rows.size() &&
                !(child->Number && wholeKey(*table, table->Rows[place], child->Number) == std::int32_t{1}))
                mayLack(table->Rows[place]);
        }
    }
    for (auto it = damage.Projects.begin(); it != damage.Projects.end();)
        it = it->second.empty() ? damage.Projects.erase(it) : std::next(it);
    return damage;
}

}  // namespace drev::converter
