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

// The rows of the child tables that a project's cases, feed waters and passes took, to
// tell the rows of the project that none took.
class TakenRows {
public:
    // The rows, noted as taken from the table.
    std::vector<const LegacyTable::Row*> operator()(const LegacyTable& table, std::vector<const LegacyTable::Row*> rows) {
        taken_[&table].insert(rows.begin(), rows.end());
        return rows;
    }
    // Per table taken from, in the order of kProjectTables: the rows of the project that
    // were not taken.
    std::vector<RowsLeft> strayRows(std::int32_t project) const {
        std::vector<RowsLeft> stray;
        for (const char* name : kProjectTables)
            for (const auto& [table, taken] : taken_) {
                if (!equalsIgnoreCase(table->Name, name)) continue;
                std::uint32_t count = 0;
                for (const LegacyTable::Row* row : storage::SelectLegacyRows(*table, {{"DREV_ID", project}}))
                    if (!taken.count(row)) ++count;
                if (count > 0) stray.push_back({name, count});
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

std::vector<LegacyProject> ListProjects(storage::LegacyDatabase& Database) {
    const LegacyTable& projects = Database.Table("tblDREVProject");
    auto rows = storage::AllLegacyRows(projects);
    storage::OrderLegacyRows(rows, projects, "Project_name");
    std::vector<LegacyProject> list;
    list.reserve(rows.size());
    for (const LegacyTable::Row* row : rows)
        list.push_back({storage::LegacyToInt32(projects.Value(*row, "DREV_ID"), "DREV_ID"),
                        storage::LegacyToText(projects.Value(*row, "Project_name"), "Project_name")});
    return list;
}

// ---------------------------------------------------------------- one project

ProjectConversion ConvertProject(storage::LegacyDatabase& Database, std::int32_t DREV_ID,
                                 const std::filesystem::path& OutputPath, const ProjectFileWriter& Writer) {
    const storage::ProjectFieldTypes& types = Writer.Types();
    xml::Document document = Writer.CreateProject();
    xml::Node projectElement = document.root().appendElement("tblDREVProject");

    const LegacyTable& projects = Database.Table("tblDREVProject");
    const auto projectRows = rowsOf(projects, {{"DREV_ID", DREV_ID}});
    copyFields(types, projectElement, kProjectFields, projects, projectRows.empty() ? nullptr : projectRows.front());

    const LegacyTable& cases = Database.Table("tblDREVCases");
    ProjectConversion converted;
    std::int32_t& kept = converted.KeptCases;
    TakenRows taken;
    for (const LegacyTable::Row* caseRow : rowsOf(cases, {{"DREV_ID", DREV_ID}}, "Case_Num")) {
        ++converted.StoredCases;
        const std::int32_t caseNum = storage::LegacyToInt32(cases.Value(*caseRow, "Case_Num"), "Case_Num");
        xml::Node caseElement = projectElement.appendElement("tblDREVCases");
        copyFields(types, caseElement, kCaseFields, cases, caseRow);

        int feedCount = 0;
        const LegacyTable& feeds = Database.Table("tblDREVCaseFeed");
        for (const LegacyTable::Row* feedRow : taken(feeds, rowsOf(feeds, {{"DREV_ID", DREV_ID}, {"Case_Num", caseNum}}))) {
            ++feedCount;
            const std::int32_t waterId = storage::LegacyToInt32(feeds.Value(*feedRow, "Water_ID"), "Water_ID");
            xml::Node feedElement = caseElement.appendElement("tblDREVCaseFeed");
            copyFields(types, feedElement, kFeedFields, feeds, feedRow);
            const LegacyTable& concentrations = Database.Table("tblDREVCaseFeedConc");
            for (const LegacyTable::Row* concRow : taken(
                     concentrations,
                     rowsOf(concentrations, {{"DREV_ID", DREV_ID}, {"Case_Num", caseNum}, {"Water_ID", waterId}})))
                copyFields(types, feedElement.appendElement("tblDREVCaseFeedConc"), kFeedConcFields, concentrations,
                           concRow);
        }

        int passCount = 0;
        const LegacyTable& passes = Database.Table("tblDREVSysPasses");
        for (const LegacyTable::Row* passRow :
             taken(passes, rowsOf(passes, {{"DREV_ID", DREV_ID}, {"Case_Num", caseNum}}, "Pass_Num"))) {
            ++passCount;
            const std::int32_t passNum = storage::LegacyToInt32(passes.Value(*passRow, "Pass_Num"), "Pass_Num");
            xml::Node passElement = caseElement.appendElement("tblDREVSysPasses");
            copyFields(types, passElement, kPassFields, passes, passRow);
            const LegacyTable& stages = Database.Table("tblDREVSysStages");
            for (const LegacyTable::Row* stageRow : taken(
                     stages, rowsOf(stages, {{"DREV_ID", DREV_ID}, {"Case_Num", caseNum}, {"Pass_Num", passNum}}, "Stage_Num")))
                copyFields(types, passElement.appendElement("tblDREVSysStages"), kStageFields, stages, stageRow);
        }

        // A case without feed water or without passes is not converted.
        if (feedCount == 0 || passCount == 0) {
            caseElement.remove();
            continue;
        }
        // The program numbers its cases 1, 2, 3 …: the kept cases are renumbered so.
        types.Write(caseElement.firstChildElement("Case_Num"), FieldValue(std::int64_t{++kept}));
    }
    // The stored count still names the cases left out: the project counts those written.
    if (!projectRows.empty())
        types.Write(projectElement.firstChildElement("Num_Cases"), FieldValue(std::int64_t{kept}));

    converted.StrayRows = taken.strayRows(DREV_ID);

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
        const LegacyTable* table = nullptr;
        try {
            table = &Database.Table(name);
        } catch (const Error& e) {
            if (e.Number != err::LegacyTableMissing) throw;
            continue;
        }
        if (table->ColumnIndex("DREV_ID") < 0) continue;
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
        const LegacyTable* table = nullptr;
        try {
            table = &Database.Table(name);
        } catch (const Error& e) {
            if (e.Number != err::LegacyTableMissing) throw;
            return;   // told when a project needs the table
        }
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

}  // namespace drev::converter
