/*
 * Builds legacy project databases in memory and hands them to Jet4Writer to be written. Data runs
 * one way: emptyProjectTables gives the column layout, projectTables adds one row per project to
 * five of the six tables through addProjectRow, and writeProjectDatabase passes the result on.
 * addProjectRow fills a row from soundProjectValue first and then lays the caller's values over
 * it, so a test names just the cells that matter to it. Tables and columns are found by exact,
 * case-sensitive name, which ties the layout, the sound values and the callers' column names
 * together.
 */
#pragma once
// A project database of the previous version, as small as the project list and the
// converter's windows need it: the six tables with every column such a database holds,
// and named projects, each with one case of one feed and one pass of one stage whose
// fields hold the values of a design DREV opens (the brackish sample's first stage, a
// feed water without solutes).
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
    // The order of the columns here is the order of the cells in every row, since addProjectRow
    // builds a row by walking this list. A column may still be inserted anywhere, because values
    // are matched by name and not by position. The same key can differ in type between tables:
    // Water_ID is Integer in tblDREVCaseFeed but Long in tblDREVCaseFeedConc, and Pass_Num is
    // Integer for passes but Long for stages. Spelling differs too, as with pH in the cases and PH
    // in the feeds, and lookups depend on it.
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
    // A misspelled table name stops the test here instead of yielding a database that lacks rows.
    if (found == tables.end()) throw std::invalid_argument("no table " + name);
    // The reference points into the caller's vector, so it holds until a table is added to or
    // removed from that vector; adding rows to a table does not disturb it.
    return *found;
}

// The value of a column in a row of a design DREV opens; Null for keys, texts DREV takes
// empty and the concentrations' columns.
inline JetValue soundProjectValue(const std::string& table, const std::string& column) {
    // Built once, on the first call, and shared by later ones. The entries agree with each other
    // and should be changed together: a feed flow of 200 at recovery 0.75 gives the pass its
    // permeate flow of 150, and 4 vessels of 6 elements make 24 elements for the total area of
    // 9600, 400 each. Whole numbers are stored as std::int64_t whatever the width of their column,
    // and Single columns take a double.
    static const std::vector<std::pair<std::string, JetValue>> values = {
        {"tblDREVProject.Display_hint", JetValue(std::int64_t{0})},
        {"tblDREVProject.Flow_Unit_Idx", JetValue(std::int64_t{1})},
        {"tblDREVProject.Press_Unit_Idx", JetValue(std::int64_t{1})},
        {"tblDREVProject.Temp_Unit_Idx", JetValue(std::int64_t{1})},
        {"tblDREVProject.Num_Cases", JetValue(std::int64_t{1})},
        {"tblDREVCases.Recovery", JetValue(0.75)},
        {"tblDREVCases.Feed_Flow", JetValue(200.0)},
        {"tblDREVCases.Temperature", JetValue(25.0)},
        {"tblDREVCases.pH", JetValue(7.0)},
        {"tblDREVCases.Dosing_Chem_Idx", JetValue(std::int64_t{1})},
        {"tblDREVCases.Dosing_Chem_Added", JetValue(0.0)},
        {"tblDREVCases.Balance_Chem_Idx", JetValue(std::int64_t{1})},
        {"tblDREVCases.EnterIons", JetValue(true)},
        {"tblDREVCases.Scaling_Recovry", JetValue(0.75)},
        {"tblDREVCases.Scaling_Type", JetValue(std::int64_t{0})},
        {"tblDREVCases.Scaling_Feed_Acid", JetValue(false)},
        {"tblDREVCases.Scaling_Membrane", JetValue(std::int64_t{0})},
        {"tblDREVCases.TDS", JetValue(0.0)},
        {"tblDREVCases.Conc_Unit_Index", JetValue(std::int64_t{1})},
        {"tblDREVCases.SmallCommercial", JetValue(std::int64_t{0})},
        {"tblDREVCases.EnablePWTdP", JetValue(true)},
        {"tblDREVCases.BlendPermeate", JetValue(false)},
        {"tblDREVCases.BlendPermeateFlow", JetValue(0.0)},
        {"tblDREVCaseFeed.Fraction", JetValue(1.0)},
        {"tblDREVCaseFeed.PH", JetValue(7.6)},
        {"tblDREVCaseFeed.Water_Type_ID", JetValue(std::int64_t{1})},
        {"tblDREVSysPasses.Pass_ID", JetValue(std::int64_t{1})},
        {"tblDREVSysPasses.Pass_Name", JetValue(std::string("Pass 1"))},
        {"tblDREVSysPasses.Feed_Pressure", JetValue(150.0)},
        {"tblDREVSysPasses.Exit_Pressure", JetValue(0.0)},
        {"tblDREVSysPasses.Set_Value", JetValue(150.0)},
        {"tblDREVSysPasses.Conc_Ratio", JetValue(0.0)},
        {"tblDREVSysPasses.Perm_Flow", JetValue(150.0)},
        {"tblDREVSysPasses.Feed_Flow", JetValue(200.0)},
        {"tblDREVSysPasses.Water_Type", JetValue(std::string("Well Water, SDI < 3"))},
        {"tblDREVSysPasses.fouling_factor", JetValue(0.85)},
        {"tblDREVSysPasses.RecircOption", JetValue(std::int64_t{0})},
        {"tblDREVSysPasses.Recovery", JetValue(0.75)},
        {"tblDREVSysPasses.SideStream", JetValue(0.0)},
        {"tblDREVSysPasses.StageRecirc", JetValue(false)},
        {"tblDREVSysPasses.TotalArea", JetValue(9600.0)},
        {"tblDREVSysPasses.SideFeedpH", JetValue(0.0)},
        {"tblDREVSysPasses.SideFeedAmt", JetValue(0.0)},
        {"tblDREVSysPasses.DegasificationAmt", JetValue(0.0)},
        {"tblDREVSysPasses.DegasificationType", JetValue(std::int64_t{0})},
        {"tblDREVSysStages.SName", JetValue(std::string("Stage 1"))},
        {"tblDREVSysStages.Back_Pressure", JetValue(0.0)},
        {"tblDREVSysStages.PumpPressure", JetValue(0.0)},
        {"tblDREVSysStages.PDropPlumbing", JetValue(5.0)},
        {"tblDREVSysStages.RecFrom", JetValue(std::int64_t{0})},
        {"tblDREVSysStages.RecRatio", JetValue(0.0)},
        {"tblDREVSysStages.RecStream", JetValue(0.0)},
        {"tblDREVSysStages.Num_PV", JetValue(std::int64_t{4})},
        {"tblDREVSysStages.Num_Ele_In_PV", JetValue(std::int64_t{6})},
        {"tblDREVSysStages.Ele_ProdName", JetValue(std::string("BW8-4000"))},
        {"tblDREVSysStages.PV_Name", JetValue(std::string("Pressure Vessel"))},
        {"tblDREVSysStages.Fouling_Factor", JetValue(0.85)},
        {"tblDREVSysStages.PumpEfficiency", JetValue(0.8)},
        {"tblDREVSysStages.BoosterPumpOption", JetValue(std::string("None"))},
    };
    // The table is part of the key because column names repeat: Recovery and Feed_Flow stand in
    // both the cases and the passes.
    const std::string key = table + "." + column;
    for (const auto& [name, value] : values)
        if (name == key) return value;
    // A column without an entry is Null and no error is raised, so one newly added to
    // emptyProjectTables stays Null until it gets a value in the list above.
    return JetValue{};
}

// Adds a row to the table: the named columns' values, a sound design's in every other
// column (soundProjectValue).
inline void addProjectRow(JetTable& table, std::initializer_list<std::pair<const char*, JetValue>> values) {
    std::vector<JetValue> row;
    // One cell per column, in column order, so that a cell's index equals its column's. For
    // tblDREVCaseFeed the row starts as Null, Null, Null, 1.0, 7.6, 1; the values for project 3
    // then turn it into 3, 1, 1, 1.0, 7.6, 1.
    for (const JetColumn& column : table.columns) row.push_back(soundProjectValue(table.name, column.name));
    for (const auto& entry : values) {
        const std::string column = entry.first;
        auto found = std::find_if(table.columns.begin(), table.columns.end(),
                                  [&](const JetColumn& c) { return c.name == column; });
        // Thrown before the row is appended, so a wrong column name leaves the table as it was.
        if (found == table.columns.end()) throw std::invalid_argument(table.name + " has no column " + column);
        // Replaces the sound value even when the given one is Null, which is how a caller empties
        // a cell. If a column is named twice, the later value stands.
        row[static_cast<std::size_t>(found - table.columns.begin())] = entry.second;
    }
    table.rows.push_back(std::move(row));
}

// The projects (key, name; a name may be Null) of a complete database, each with one case
// of one feed and one pass of one stage of six elements a vessel; a project whose name
// ends in "!" has a stage without element count (DREV would not open it).
inline std::vector<JetTable> projectTables(const std::vector<std::pair<std::int64_t, JetValue>>& projects) {
    std::vector<JetTable> tables = emptyProjectTables();
    // Rows follow the order of the list, and keys are not checked for duplicates. An empty list
    // gives the six tables without rows.
    for (const auto& [id, name] : projects) {
        // The same two values go into every row below, so the rows of a project agree on its key
        // and on case, pass, stage and water number 1.
        const JetValue key(id), one(std::int64_t{1});
        // The variant is asked for its type first because std::get would throw on a Null name; a
        // Null name therefore counts as not broken. The "!" remains part of the stored name.
        const bool broken = std::holds_alternative<std::string>(name) && std::get<std::string>(name).back() == '!';
        addProjectRow(projectTable(tables, "tblDREVProject"), {{"DREV_ID", key}, {"Project_name", name}});
        addProjectRow(projectTable(tables, "tblDREVCases"), {{"DREV_ID", key}, {"Case_Num", one}});
        addProjectRow(projectTable(tables, "tblDREVCaseFeed"), {{"DREV_ID", key}, {"Case_Num", one}, {"Water_ID", one}});
        addProjectRow(projectTable(tables, "tblDREVSysPasses"), {{"DREV_ID", key}, {"Case_Num", one}, {"Pass_Num", one}});
        // The element count is given in both cases, since leaving it out would bring in the sound
        // value of 6 and the project would not be broken.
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
    // The tables are complete before the writer is called, so an exception while building them
    // leaves the file untouched.
    Jet4Writer::write(file, projectTables(projects));
}

// The named projects keyed 1 … n.
inline void writeProjectDatabase(const std::filesystem::path& file, const std::vector<std::string>& names) {
    std::vector<std::pair<std::int64_t, JetValue>> projects;
    // Keys start at 1 while the index starts at 0: the names "A" and "B!" become projects 1 and 2,
    // the second with the broken stage.
    for (std::size_t k = 0; k < names.size(); ++k)
        projects.emplace_back(static_cast<std::int64_t>(k + 1), JetValue(names[k]));
    // The element type of the vector selects the overload above, so this is no recursion.
    writeProjectDatabase(file, projects);
}

}  // namespace drev::test
