// One legacy project into one project file.
#include "drev/converter/legacy_conversion.h"

#include <cmath>
#include <map>
#include <optional>
#include <set>

#include "drev/base/error.h"
#include "drev/base/ole_date.h"
#include "drev/base/text.h"
#include "drev/base/xml_schema.h"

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

// The rows of a child table for the keys, in stored order or ordered by a column.
std::vector<const LegacyTable::Row*> rowsOf(const LegacyTable& table,
                                            std::initializer_list<std::pair<std::string_view, std::int32_t>> keys,
                                            std::string_view orderBy = {}) {
    auto rows = storage::SelectLegacyRows(table, keys);
    if (!orderBy.empty()) storage::OrderLegacyRows(rows, table, orderBy);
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
            for (const LegacyTable::Row* row : storage::SelectLegacyRows(*table, {{"DREV_ID", project}}))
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

// ---------------------------------------------------------------- the writer

ProjectFileWriter::ProjectFileWriter(const std::filesystem::path& dataFolder)
    : zip_(dataFolder), types_(storage::ProjectFieldTypes::FromFile(dataFolder / storage::ZipFile::ProjectSchemaFile)) {}

xml::Document ProjectFileWriter::CreateProject() const { return xml::Document::withRoot("dataroot"); }

void ProjectFileWriter::SaveProject(const xml::Document& document, const std::filesystem::path& path) const {
    // A document the program would refuse to open is not written.
    const std::vector<std::string> faults = zip_.projectSchema().violations(document);
    if (!faults.empty())
        raise(err::InvalidArgument, "The converted project would not open in DREV: " + faults.front(), "ConvertProject");
    zip_.SaveProject(document, path);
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
    const LegacyTable& projects = Database.Table("tblDREVProject");
    const auto projectRows = rowsOf(projects, {{"DREV_ID", DREV_ID}});
    if (!projectRows.empty()) rows.Project = projectRows.front();

    const LegacyTable& cases = Database.Table("tblDREVCases");
    TakenRows taken;
    for (const LegacyTable::Row* caseRow : taken(cases, rowsOf(cases, {{"DREV_ID", DREV_ID}}, "Case_Num"))) {
        ProjectRows::Case item{caseRow, storage::LegacyToInt32(cases.Value(*caseRow, "Case_Num"), "Case_Num"), {}, {}};
        const LegacyTable& feeds = Database.Table("tblDREVCaseFeed");
        for (const LegacyTable::Row* feedRow :
             taken(feeds, rowsOf(feeds, {{"DREV_ID", DREV_ID}, {"Case_Num", item.Case_Num}}))) {
            ProjectRows::FeedWater water{feedRow, storage::LegacyToInt32(feeds.Value(*feedRow, "Water_ID"), "Water_ID"), {}};
            const LegacyTable& concentrations = Database.Table("tblDREVCaseFeedConc");
            water.Concentrations = taken(
                concentrations,
                rowsOf(concentrations, {{"DREV_ID", DREV_ID}, {"Case_Num", item.Case_Num}, {"Water_ID", water.Water_ID}}));
            item.FeedWaters.push_back(std::move(water));
        }
        const LegacyTable& passes = Database.Table("tblDREVSysPasses");
        for (const LegacyTable::Row* passRow :
             taken(passes, rowsOf(passes, {{"DREV_ID", DREV_ID}, {"Case_Num", item.Case_Num}}, "Pass_Num"))) {
            ProjectRows::Pass pass{passRow, storage::LegacyToInt32(passes.Value(*passRow, "Pass_Num"), "Pass_Num"), {}};
            const LegacyTable& stages = Database.Table("tblDREVSysStages");
            pass.Stages = taken(stages, rowsOf(stages, {{"DREV_ID", DREV_ID}, {"Case_Num", item.Case_Num}, {"Pass_Num", pass.Pass_Num}},
                                               "Stage_Num"));
            item.Passes.push_back(std::move(pass));
        }
        rows.Cases.push_back(std::move(item));
    }
    rows.StrayRows = taken.strayRows(Database, DREV_ID);
    return rows;
}

ProjectConversion ConvertProject(storage::LegacyDatabase& Database, std::int32_t DREV_ID,
                                 const std::filesystem::path& OutputPath, const ProjectFileWriter& Writer) {
    const ProjectRows rows = ProjectRowsOf(Database, DREV_ID);
    const storage::ProjectFieldTypes& types = Writer.Types();
    xml::Document document = Writer.CreateProject();
    xml::Node projectElement = document.root().appendElement("tblDREVProject");
    copyFields(types, projectElement, kProjectFields, Database.Table("tblDREVProject"), rows.Project);

    ProjectConversion converted;
    std::int32_t& kept = converted.KeptCases;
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
        for (const ProjectRows::Pass& pass : item.Passes) {
            xml::Node passElement = caseElement.appendElement("tblDREVSysPasses");
            copyFields(types, passElement, kPassFields, Database.Table("tblDREVSysPasses"), pass.Item);
            for (const LegacyTable::Row* stageRow : pass.Stages)
                copyFields(types, passElement.appendElement("tblDREVSysStages"), kStageFields,
                           Database.Table("tblDREVSysStages"), stageRow);
        }
        // A case without feed water or without passes is not converted.
        if (item.FeedWaters.empty() || item.Passes.empty()) {
            caseElement.remove();
            continue;
        }
        // The program numbers its cases 1, 2, 3 …: the kept cases are renumbered so.
        types.Write(caseElement.firstChildElement("Case_Num"), FieldValue(std::int64_t{++kept}));
    }
    // The stored count still names the cases left out: the project counts those written.
    if (rows.Project) types.Write(projectElement.firstChildElement("Num_Cases"), FieldValue(std::int64_t{kept}));

    for (const ProjectRows::Stray& stray : rows.StrayRows)
        if (!stray.Rows.empty()) converted.StrayRows.push_back({stray.Name, static_cast<std::uint32_t>(stray.Rows.size())});

    Writer.SaveProject(document, OutputPath);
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
