#pragma once
// A project database of the previous version, as small as the project list and the
// converter's windows need it: the six tables with every column such a database holds,
// and named projects, each with one case of one feed and one pass of one stage (every
// other field Null).
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "drev/test/jet4_writer.h"

namespace drev::test {

// The six tables of a project database, every column with its type as the databases of
// the previous version hold it, and no rows.
inline std::vector<JetTable> emptyProjectTables() {
    using T = JetType;
    return {
        {"tblDREVProject",
         {{"DREV_ID", T::Long}, {"Project_name", T::Text}, {"Project_Info", T::Memo}, {"Analyzer", T::Text},
          {"CompanyInfo", T::Text}, {"Display_hint", T::Integer}, {"Flow_Unit_Idx", T::Integer},
          {"Press_Unit_Idx", T::Integer}, {"Temp_Unit_Idx", T::Integer}, {"Num_Cases", T::Integer},
          {"Description", T::Memo}, {"Language_Idx", T::Integer}},
         {}},
        {"tblDREVCases",
         {{"DREV_ID", T::Long},           {"Case_Num", T::Long},         {"Case_Notes", T::Memo},
          {"Sys_Name", T::Text},          {"Recovery", T::Double},       {"Feed_Flow", T::Double},
          {"Temperature", T::Double},     {"pH", T::Double},             {"Dosing_Chem_Idx", T::Long},
          {"Dosing_Chem_Added", T::Double}, {"Balance_Chem_Idx", T::Long}, {"EnterIons", T::Boolean},
          {"Rsults_File", T::Text},       {"Scaling_Recovry", T::Double}, {"Scaling_Type", T::Integer},
          {"Scaling_Feed_Acid", T::Boolean}, {"Scaling_Membrane", T::Integer}, {"TDS", T::Double},
          {"Conc_Unit_Index", T::Integer}, {"SmallCommercial", T::Integer}, {"EnablePWTdP", T::Boolean},
          {"Design_Date", T::DateTime},   {"BlendPermeate", T::Boolean}, {"BlendPermeateFlow", T::Double}},
         {}},
        {"tblDREVCaseFeed",
         {{"DREV_ID", T::Long}, {"Case_Num", T::Long}, {"Water_ID", T::Integer}, {"Fraction", T::Single},
          {"PH", T::Double}, {"Water_Type_ID", T::Integer}},
         {}},
        {"tblDREVCaseFeedConc",
         {{"DREV_ID", T::Long}, {"Case_Num", T::Long}, {"Water_ID", T::Long}, {"Solute_ID", T::Integer},
          {"Concentration", T::Double}},
         {}},
        {"tblDREVSysPasses",
         {{"DREV_ID", T::Long},        {"Case_Num", T::Long},         {"Pass_Num", T::Integer},
          {"Pass_ID", T::Integer},     {"Pass_Name", T::Text},        {"Feed_Pressure", T::Double},
          {"Exit_Pressure", T::Double}, {"Set_Value", T::Double},     {"Conc_Ratio", T::Double},
          {"Perm_Flow", T::Double},    {"Feed_Flow", T::Double},      {"Water_Type", T::Text},
          {"fouling_factor", T::Double}, {"RecircOption", T::Integer}, {"Recovery", T::Double},
          {"SideStream", T::Double},   {"StageRecirc", T::Boolean},   {"TotalArea", T::Double},
          {"SideFeedpH", T::Double},   {"SideFeedChem", T::Text},     {"SideFeedAmt", T::Double},
          {"DegasificationAmt", T::Double}, {"DegasificationType", T::Integer}},
         {}},
        {"tblDREVSysStages",
         {{"DREV_ID", T::Long},         {"Case_Num", T::Long},      {"Pass_Num", T::Long},
          {"Stage_Num", T::Integer},    {"SName", T::Text},         {"Back_Pressure", T::Double},
          {"PumpPressure", T::Double},  {"PDropPlumbing", T::Double}, {"RecFrom", T::Integer},
          {"RecRatio", T::Double},      {"RecStream", T::Double},   {"Num_PV", T::Integer},
          {"Num_Ele_In_PV", T::Long},   {"Ele_ProdName", T::Text},  {"PV_Name", T::Text},
          {"Fouling_Factor", T::Double}, {"M_Type", T::Text},       {"PumpEfficiency", T::Double},
          {"BoosterPumpOption", T::Text}},
         {}},
    };
}

// The table of that name among the tables.
inline JetTable& projectTable(std::vector<JetTable>& tables, const std::string& name) {
    auto found = std::find_if(tables.begin(), tables.end(), [&](const JetTable& t) { return t.name == name; });
    if (found == tables.end()) throw std::invalid_argument("no table " + name);
    return *found;
}

// Adds a row to the table: the named columns' values, Null in every other column.
inline void addProjectRow(JetTable& table, std::initializer_list<std::pair<const char*, JetValue>> values) {
    std::vector<JetValue> row(table.columns.size());
    for (const auto& entry : values) {
        const std::string column = entry.first;
        auto found = std::find_if(table.columns.begin(), table.columns.end(),
                                  [&](const JetColumn& c) { return c.name == column; });
        if (found == table.columns.end()) throw std::invalid_argument(table.name + " has no column " + column);
        row[static_cast<std::size_t>(found - table.columns.begin())] = entry.second;
    }
    table.rows.push_back(std::move(row));
}

// The projects (key, name; a name may be Null) of a complete database, each with one case
// of one feed and one pass of one stage of six elements a vessel; a project whose name
// ends in "!" has a stage without element count (it cannot be converted).
inline std::vector<JetTable> projectTables(const std::vector<std::pair<std::int64_t, JetValue>>& projects) {
    std::vector<JetTable> tables = emptyProjectTables();
    for (const auto& [id, name] : projects) {
        const JetValue key(id), one(std::int64_t{1});
        const bool broken = std::holds_alternative<std::string>(name) && std::get<std::string>(name).back() == '!';
        addProjectRow(projectTable(tables, "tblDREVProject"), {{"DREV_ID", key}, {"Project_name", name}});
        addProjectRow(projectTable(tables, "tblDREVCases"), {{"DREV_ID", key}, {"Case_Num", one}});
        addProjectRow(projectTable(tables, "tblDREVCaseFeed"), {{"DREV_ID", key}, {"Case_Num", one}, {"Water_ID", one}});
        addProjectRow(projectTable(tables, "tblDREVSysPasses"), {{"DREV_ID", key}, {"Case_Num", one}, {"Pass_Num", one}});
        addProjectRow(projectTable(tables, "tblDREVSysStages"),
                      {{"DREV_ID", key},
                       {"Case_Num", one},
                       {"Pass_Num", one},
                       {"Stage_Num", one},
                       {"Num_Ele_In_PV", broken ? JetValue{} : JetValue(std::int64_t{6})}});
    }
    return tables;
}

inline void writeProjectDatabase(const std::filesystem::path& file,
                                 const std::vector<std::pair<std::int64_t, JetValue>>& projects) {
    Jet4Writer::write(file, projectTables(projects));
}

// The named projects keyed 1 … n.
inline void writeProjectDatabase(const std::filesystem::path& file, const std::vector<std::string>& names) {
    std::vector<std::pair<std::int64_t, JetValue>> projects;
    for (std::size_t k = 0; k < names.size(); ++k)
        projects.emplace_back(static_cast<std::int64_t>(k + 1), JetValue(names[k]));
    writeProjectDatabase(file, projects);
}

}  // namespace drev::test
