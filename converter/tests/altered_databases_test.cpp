// The converter over altered databases: the four sample projects in a sound database
// (testing/drev/test/legacy_damage.h), then each column of each table missing, and each row
// of a child table deleted (with its count, as a sound database without it), moved to the
// next project or moved to no project. Whatever was done, every conversion holds to what
// conversion_property.h says; a project's difference may go unnamed only where its own rows
// cannot show it: a solute concentration gone or gained where its feed water lacks that
// solute, the last stage of a pass gone, or one more stage after a pass's last.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "conversion_property.h"
#include "drev/storage/legacy_database.h"
#include "drev/test/legacy_damage.h"

namespace drev::converter {
namespace {

namespace fs = std::filesystem;
using property::Conversion;
using storage::LegacyTable;

// A database of the sound one's tables altered in one way, and the projects (by key)
// whose difference their own rows cannot show.
struct Alteration {
    std::string what;
    std::vector<LegacyTable> tables;
    std::set<std::int32_t> unshown;
};

const LegacyTable& tableNamed(const std::vector<LegacyTable>& tables, const std::string& name) {
    return *std::find_if(tables.begin(), tables.end(), [&](const LegacyTable& t) { return t.Name == name; });
}

std::int32_t keyOf(const LegacyTable& table, const LegacyTable::Row& row, const char* column) {
    return storage::LegacyToInt32(table.Value(row, column), column);
}

// The rows of the table whose keys (column, value) all match.
std::vector<const LegacyTable::Row*> matching(const LegacyTable& table,
                                              const std::vector<std::pair<const char*, std::int32_t>>& keys) {
    std::vector<const LegacyTable::Row*> rows;
    for (const auto& row : table.Rows)
        if (std::all_of(keys.begin(), keys.end(), [&](const auto& key) { return keyOf(table, row, key.first) == key.second; }))
            rows.push_back(&row);
    return rows;
}

// Whether a project that loses the row (its DREV_ID `from`) can tell it from its own rows:
// not a solute concentration, nor the last stage of a pass that keeps others.
bool lossShown(const LegacyTable& table, const LegacyTable::Row& row) {
    if (table.Name == "tblDREVCaseFeedConc") return false;
    if (table.Name != "tblDREVSysStages") return true;
    const auto pass = matching(table, {{"DREV_ID", keyOf(table, row, "DREV_ID")},
                                       {"Case_Num", keyOf(table, row, "Case_Num")},
                                       {"Pass_Num", keyOf(table, row, "Pass_Num")}});
    std::int32_t highest = 0;
    for (const LegacyTable::Row* stage : pass) highest = std::max(highest, keyOf(table, *stage, "Stage_Num"));
    return pass.size() == 1 || keyOf(table, row, "Stage_Num") != highest;
}

// Whether the project `to` that gains the row can tell it from its own rows: not a
// concentration of a solute its feed water lacks, nor a stage after its pass's last.
bool gainShown(const LegacyTable& table, const LegacyTable::Row& row, std::int32_t to) {
    const std::int32_t caseNum = keyOf(table, row, "Case_Num");
    if (table.Name == "tblDREVCaseFeedConc")
        return !matching(table, {{"DREV_ID", to}, {"Case_Num", caseNum}, {"Water_ID", keyOf(table, row, "Water_ID")},
                                 {"Solute_ID", keyOf(table, row, "Solute_ID")}})
                    .empty();
    if (table.Name == "tblDREVSysStages") {
        const auto pass = matching(table, {{"DREV_ID", to}, {"Case_Num", caseNum}, {"Pass_Num", keyOf(table, row, "Pass_Num")}});
        return pass.empty() || keyOf(table, row, "Stage_Num") != static_cast<std::int32_t>(pass.size()) + 1;
    }
    return true;
}

// Each column of each table missing; each row of a child table (of the concentrations the
// first and last of each feed water) deleted, moved to the next project (in the order of
// their keys) and moved to a project the database does not hold (DREV_ID 99).
std::vector<Alteration> alterations(const std::vector<LegacyTable>& sound) {
    std::vector<Alteration> altered;
    for (std::size_t t = 0; t < sound.size(); ++t)
        for (std::size_t c = 0; c < sound[t].Columns.size(); ++c) {
            Alteration alteration{sound[t].Name + " without its column " + sound[t].Columns[c], sound, {}};
            LegacyTable& table = alteration.tables[t];
            table.Columns.erase(table.Columns.begin() + static_cast<std::ptrdiff_t>(c));
            for (auto& row : table.Rows) row.erase(row.begin() + static_cast<std::ptrdiff_t>(c));
            altered.push_back(std::move(alteration));
        }
    std::vector<std::int32_t> projects;
    const LegacyTable& projectTable = tableNamed(sound, "tblDREVProject");
    for (const auto& row : projectTable.Rows) projects.push_back(keyOf(projectTable, row, "DREV_ID"));
    std::sort(projects.begin(), projects.end());
    for (std::size_t t = 0; t < sound.size(); ++t) {
        const LegacyTable& table = sound[t];
        if (table.Name == "tblDREVProject") continue;
        const int key = table.ColumnIndex("DREV_ID");
        for (std::size_t r = 0; r < table.Rows.size(); ++r) {
            const LegacyTable::Row& row = table.Rows[r];
            // Of a feed water's concentrations, the first and the last.
            const auto feedOf = [&](const LegacyTable::Row& other) {
                return std::vector<std::int32_t>{keyOf(table, other, "DREV_ID"), keyOf(table, other, "Case_Num"),
                                                 keyOf(table, other, "Water_ID")};
            };
            if (table.Name == "tblDREVCaseFeedConc" && r > 0 && r + 1 < table.Rows.size() &&
                feedOf(table.Rows[r - 1]) == feedOf(row) && feedOf(table.Rows[r + 1]) == feedOf(row))
                continue;
            const std::int32_t from = keyOf(table, row, "DREV_ID");
            const auto next = std::upper_bound(projects.begin(), projects.end(), from);
            const std::int32_t to = next == projects.end() ? projects.front() : *next;
            const std::string place = table.Name + " row " + std::to_string(r + 1) + " of project " + std::to_string(from);
            std::set<std::int32_t> lost;
            if (!lossShown(table, row)) lost.insert(from);

            Alteration deleted{place + " deleted", sound, lost};
            deleted.tables[t].Rows.erase(deleted.tables[t].Rows.begin() + static_cast<std::ptrdiff_t>(r));
            altered.push_back(std::move(deleted));

            Alteration moved{place + " moved to project " + std::to_string(to), sound, lost};
            moved.tables[t].Rows[r][static_cast<std::size_t>(key)] = storage::LegacyValue(std::int64_t{to});
            if (!gainShown(table, row, to)) moved.unshown.insert(to);
            altered.push_back(std::move(moved));

            Alteration orphaned{place + " moved to no project", sound, lost};
            orphaned.tables[t].Rows[r][static_cast<std::size_t>(key)] = storage::LegacyValue(std::int64_t{99});
            altered.push_back(std::move(orphaned));
        }
    }
    return altered;
}

class AlteredDatabases : public property::ConversionProperty {};

TEST_F(AlteredDatabases, EveryProjectThatDiffersIsNamedAndEveryFileWrittenOpens) {
    const Sound sound = soundConversion();
    const Conversion& whole = sound.whole;
    auto read = storage::OpenLegacyDatabase(sound.file, "");
    std::vector<LegacyTable> tables;
    for (const char* name : kProjectTables) tables.push_back(read->Table(name));
    // The file of each project, by key.
    std::map<std::int32_t, std::string> files;
    for (const LegacyProject& project : ListProjects(*read)) files[project.DREV_ID] = SafeFileName(project.Name) + ".DREV";

    int altered = 0, projectsNamed = 0, notWritten = 0;
    for (const Alteration& alteration : alterations(tables)) {
        SCOPED_TRACE(alteration.what);
        ++altered;
        storage::MemoryLegacyDatabase database;
        for (const LegacyTable& table : alteration.tables) database.Add(table);
        const Conversion converted = convert(database, "altered");
        std::set<std::string> unshown;
        for (std::int32_t key : alteration.unshown) unshown.insert(files.at(key));
        projectsNamed += expectEveryDifferenceNamed(converted, whole, unshown);
        notWritten += static_cast<int>(whole.files.size() - converted.files.size());
    }
    // Every column of the six tables, and every kind of row.
    EXPECT_GT(altered, 150);
    EXPECT_GT(projectsNamed, 150);
    EXPECT_GT(notWritten, 40);
    EXPECT_GT(roundTrips, 40);
}

}  // namespace
}  // namespace drev::converter
