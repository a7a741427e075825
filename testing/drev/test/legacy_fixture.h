#pragma once
// Legacy project databases for the converter's tests: tables in memory, written by hand,
// and Jet files transcribed from project documents that the program itself wrote (one
// row per table element, one column per field, typed by the project schema), so that a
// converted project can be calculated and compared with the project it came from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "drev/base/xml.h"
#include "drev/storage/legacy_database.h"
#include "drev/storage/project_schema_types.h"
#include "drev/test/jet4_writer.h"

namespace drev::converter::testing {

using storage::LegacyTable;
using storage::LegacyValue;

inline LegacyValue whole(std::int64_t v) { return LegacyValue(v); }
inline LegacyValue real(double v) { return LegacyValue(v); }
inline LegacyValue text(const char* v) { return LegacyValue(std::string(v)); }
inline const LegacyValue null{};

inline LegacyTable table(std::string name, std::vector<std::string> columns, std::vector<LegacyTable::Row> rows) {
    LegacyTable made;
    made.Name = std::move(name);
    made.Columns = std::move(columns);
    made.Rows = std::move(rows);
    return made;
}

// ---------------------------------------------------------------- Jet files from documents

using test::JetTable;
using test::JetType;
using test::JetValue;

// The Jet column type of a field kind.
inline JetType jetTypeOf(storage::FieldKind kind) {
    switch (kind) {
    case storage::FieldKind::Text: return JetType::Text;
    case storage::FieldKind::Int16: return JetType::Integer;
    case storage::FieldKind::Int32: return JetType::Long;
    case storage::FieldKind::Single: return JetType::Single;
    case storage::FieldKind::Double: return JetType::Double;
    case storage::FieldKind::Boolean: return JetType::Boolean;
    case storage::FieldKind::DateTime: return JetType::DateTime;
    }
    return JetType::Text;
}

// The six legacy tables, filled project by project from project documents.
class LegacyTables {
public:
    explicit LegacyTables(const storage::ProjectFieldTypes& types) : types_(types) {}

    // Columns whose type differs from the field's kind (a Yes/No column for a whole-number
    // field, a memo for a text), or that the documents do not hold.
    void columnType(const std::string& table, const std::string& column, JetType type) { overrides_[table][column] = type; }
    // A column written under another name (letter case), as the legacy tables spelled it.
    void columnName(const std::string& table, const std::string& field, const std::string& column) {
        names_[table][field] = column;
    }
    // A field's value replaced in every row of the table.
    void value(const std::string& table, const std::string& field, JetValue v) { values_[table][field] = std::move(v); }
    // Rows of the stage table go in reversed, so the conversion must order them.
    void reverseStages(bool on) { reverseStages_ = on; }

    // Every table element of the document as rows of the project `id`.
    void add(const xml::Document& document, std::int32_t id) {
        const xml::Node project = document.selectSingleNode("/dataroot/tblDREVProject");
        addRow(project, {{"DREV_ID", id}});
        for (const xml::Node& item : project.childElements()) {
            if (item.name() != "tblDREVCases") continue;
            const std::int32_t caseNum = std::stoi(item.firstChildElement("Case_Num").text());
            addRow(item, {{"DREV_ID", id}});
            for (const xml::Node& child : item.childElements()) {
                if (child.name() == "tblDREVCaseFeed") {
                    addRow(child, {{"DREV_ID", id}, {"Case_Num", caseNum}});
                    const std::int32_t water = std::stoi(child.firstChildElement("Water_ID").text());
                    for (const xml::Node& conc : child.childElements())
                        if (conc.name() == "tblDREVCaseFeedConc")
                            addRow(conc, {{"DREV_ID", id}, {"Case_Num", caseNum}, {"Water_ID", water}});
                } else if (child.name() == "tblDREVSysPasses") {
                    addRow(child, {{"DREV_ID", id}, {"Case_Num", caseNum}});
                    const std::int32_t pass = std::stoi(child.firstChildElement("Pass_Num").text());
                    std::vector<xml::Node> stages;
                    for (const xml::Node& stage : child.childElements())
                        if (stage.name() == "tblDREVSysStages") stages.push_back(stage);
                    if (reverseStages_) std::reverse(stages.begin(), stages.end());
                    for (const xml::Node& stage : stages)
                        addRow(stage, {{"DREV_ID", id}, {"Case_Num", caseNum}, {"Pass_Num", pass}});
                }
            }
        }
    }

    // Adds a column that no document holds, Null in every row so far and later.
    void extraColumn(const std::string& table, const std::string& column, JetType type) {
        Table& t = tables_[table];
        t.columns.push_back({column, type});
        for (auto& row : t.rows) row.push_back(JetValue{});
    }

    std::vector<JetTable> jetTables() const {
        std::vector<JetTable> out;
        for (const char* name : {"tblDREVProject", "tblDREVCases", "tblDREVCaseFeed", "tblDREVCaseFeedConc",
                                 "tblDREVSysPasses", "tblDREVSysStages"}) {
            auto found = tables_.find(name);
            JetTable t{name, {}, {}};
            if (found != tables_.end()) {
                t.columns = found->second.columns;
                t.rows = found->second.rows;
            }
            out.push_back(std::move(t));
        }
        return out;
    }

private:
    struct Table {
        std::vector<test::JetColumn> columns;
        std::vector<std::vector<JetValue>> rows;
        int index(const std::string& column) const {
            for (std::size_t k = 0; k < columns.size(); ++k)
                if (columns[k].name == column) return static_cast<int>(k);
            return -1;
        }
    };

    std::string columnOf(const std::string& table, const std::string& field) const {
        auto t = names_.find(table);
        if (t != names_.end()) {
            auto f = t->second.find(field);
            if (f != t->second.end()) return f->second;
        }
        return field;
    }

    JetType typeOf(const std::string& table, const std::string& field) const {
        auto t = overrides_.find(table);
        if (t != overrides_.end()) {
            auto f = t->second.find(field);
            if (f != t->second.end()) return f->second;
        }
        return jetTypeOf(types_.KindOf(table, field));
    }

    // The field's value in the document, in the column's type.
    JetValue valueOf(const xml::Node& field, JetType type) const {
        const storage::TypedValue typed = types_.Read(field);
        if (typed.IsNull()) return JetValue{};
        switch (type) {
        case JetType::Boolean: return JetValue(typed.AsBoolean());
        case JetType::Byte:
        case JetType::Integer:
        case JetType::Long: return JetValue(std::int64_t{typed.AsInt32()});
        case JetType::Single:
        case JetType::Double: return JetValue(typed.AsDouble());
        case JetType::DateTime: return JetValue(typed.AsDate());
        case JetType::Text:
        case JetType::Memo: return typed.Kind() == storage::FieldKind::Text ? JetValue(typed.AsText()) : JetValue{};
        }
        return JetValue{};
    }

    void addRow(const xml::Node& element, std::vector<std::pair<std::string, std::int32_t>> keys) {
        const std::string name = element.name();
        Table& t = tables_[name];
        std::vector<std::pair<std::string, JetValue>> cells;
        for (const auto& [key, value] : keys) cells.emplace_back(key, JetValue(std::int64_t{value}));
        for (const xml::Node& field : element.childElements()) {
            if (field.name().rfind("tblDREV", 0) == 0) continue;
            const std::string column = columnOf(name, field.name());
            JetValue v = valueOf(field, typeOf(name, field.name()));
            auto replaced = values_.find(name);
            if (replaced != values_.end()) {
                auto f = replaced->second.find(field.name());
                if (f != replaced->second.end()) v = f->second;
            }
            cells.emplace_back(column, std::move(v));
        }
        for (const auto& [column, value] : cells) {
            if (t.index(column) >= 0) continue;
            const bool key = column == "DREV_ID" || (column == "Case_Num" && name != "tblDREVCases") ||
                             (column == "Water_ID" && name == "tblDREVCaseFeedConc") ||
                             (column == "Pass_Num" && name == "tblDREVSysStages");
            const std::string field = fieldOf(name, column);
            t.columns.push_back({column, key ? JetType::Long : typeOf(name, field)});
            for (auto& row : t.rows) row.push_back(JetValue{});
        }
        std::vector<JetValue> row(t.columns.size());
        for (auto& [column, value] : cells) row[static_cast<std::size_t>(t.index(column))] = std::move(value);
        t.rows.push_back(std::move(row));
    }

    std::string fieldOf(const std::string& table, const std::string& column) const {
        auto t = names_.find(table);
        if (t != names_.end())
            for (const auto& [field, name] : t->second)
                if (name == column) return field;
        return column;
    }

    const storage::ProjectFieldTypes& types_;
    std::map<std::string, Table> tables_;
    std::map<std::string, std::map<std::string, JetType>> overrides_;
    std::map<std::string, std::map<std::string, std::string>> names_;
    std::map<std::string, std::map<std::string, JetValue>> values_;
    bool reverseStages_ = false;
};


}  // namespace drev::converter::testing
