// The main program's legacy database code: the list of a legacy database's projects, the
// test whether a file is such a database, and the connection texts of its settings holder.
// The legacy code also deleted rows from these databases; they are only read here.
#include "drev/storage/legacy_projects.h"

#include <string>

#include "drev/base/error.h"
#include "drev/model/types.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/legacy_database.h"
#include "drev/storage/storage_state.h"

namespace drev::storage {

std::string clsADOAttr::ADODataConnection(std::int32_t Kind) const {
    switch (Kind) {
    case 0:
        return "Provider=" + dataProvider_ + ";Jet OLEDB:Database Password=" + password_ + ";Data Source=" + dbName_;
    case 1:
        return "Provider=" + dataProvider_ + ";User ID=" + userId_ + ";Password=" + password_ +
               ";Data Source=" + dataSource_ + ";Persist Security Info=" + (securityInfo_ ? "True" : "False");
    case 2:
        return "Provider=" + dataProvider_ + ";Data Source=" + dataSource_ + ";Initial Catalog=" + dbName_ +
               ";Network Library=" + networkLib_ + ";User ID=" + userId_ + ";Password=" + password_;
    case 3:
        return "Provider=" + dataProvider_ + ";UID=" + userId_ + ";PWD=" + password_ + ";DSN=" + dataSource_ + ";";
    default:
        return {};
    }
}

std::shared_ptr<model::TextCollection> cDREVMain::GetProjectLst(const std::string& Path) const {
    auto database = OpenLegacyDatabase(Path, storage::state().LegacyDatabasePassword);
    const LegacyTable& projects = database->Table("tblDREVProject");
    auto rows = AllLegacyRows(projects);
    OrderLegacyRows(rows, projects, "Project_Name");
    // Information and analyst may be empty (the reader cannot tell an empty text from Null).
    auto optionalText = [&](const LegacyTable::Row& row, const char* column) {
        const LegacyValue& value = projects.Value(row, column);
        return IsNull(value) ? std::string() : LegacyToText(value, column);
    };
    auto list = std::make_shared<model::TextCollection>();
    const std::string separator(1, '\0');
    for (const LegacyTable::Row* row : rows) {
        const std::int32_t key = LegacyToInt32(projects.Value(*row, "DREV_ID"), "DREV_ID");
        list->Add(std::to_string(key) + separator + LegacyToText(projects.Value(*row, "Project_Name"), "Project_Name") +
                  separator + optionalText(*row, "Project_Info") + separator + optionalText(*row, "Analyzer"));
    }
    return list;
}

bool cDREVMain::ISDREVDb(const std::string& Path, std::string& ErrorText) const {
    try {
        auto database = OpenLegacyDatabase(Path, storage::state().LegacyDatabasePassword);
        for (const char* table : {"tblDREVProject", "tblDREVCases", "tblDREVSysPasses"}) database->Table(table);
        return true;
    } catch (const Error& e) {
        ErrorText = e.Description;
        return false;
    }
}

}  // namespace drev::storage
