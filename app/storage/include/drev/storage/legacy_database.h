#pragma once
// Project databases of the previous major version: Jet databases (".mdb") whose tables
// tblDREVProject, tblDREVCases, tblDREVCaseFeed, tblDREVCaseFeedConc, tblDREVSysPasses and
// tblDREVSysStages hold all projects of a user, keyed by DREV_ID, Case_Num, Water_ID,
// Pass_Num and Stage_Num.
//
// The databases are only read, never written. Each table is read once, whole, the first
// time it is asked for; selections and orderings are done here on the rows in memory, as
// the queries of the legacy code describe them: equality on whole-number keys, ascending
// order with Null first, texts compared without regard to case, ties in stored order.
// Column and table names are matched without regard to case.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "drev/storage/project_schema_types.h"

// Error numbers of the legacy database access, those of the database provider that the
// legacy code reported (shown in hexadecimal: "80040E37").
namespace drev::err {
inline constexpr long LegacyTableMissing = 0x80040E37L;    // no such table in the database
inline constexpr long LegacyColumnMissing = 0x80040E10L;   // a query names no column of the table
inline constexpr long LegacyCannotOpen = 0x80004005L;      // missing file, not a Jet database
inline constexpr long InvalidUseOfNull = 94;               // a Null where a value is needed
}  // namespace drev::err

namespace drev::storage {

// One field value: Null, a Yes/No value, a whole number, a real number, a date (an
// automation date) or a text. A text column that holds the empty text reads as Null.
using LegacyValue = std::variant<std::monostate, bool, std::int64_t, double, DateValue, std::string>;

inline bool IsNull(const LegacyValue& value) { return std::holds_alternative<std::monostate>(value); }

// A field as a 32-bit whole number, as the legacy code read its keys: Null raises error 94
// ("Invalid use of Null") naming the field, a text or date that is no number error 13, a
// number beyond 32 bits error 6; a real number is rounded half to even, Yes is -1.
std::int32_t LegacyToInt32(const LegacyValue& value, std::string_view field);
// A number written as text, as a field holds it: blanks at both ends aside, the whole text
// is one number with '.' as the decimal sign ("12", "-3.5", "1e3"); nothing for any other
// text or a number that is not finite.
std::optional<double> LegacyNumberOfText(std::string_view text);
// A field as text: Null raises error 94 naming the field; numbers in their shortest
// decimal form, Yes/No as "True"/"False", dates as "yyyy-mm-ddThh:mm:ss".
std::string LegacyToText(const LegacyValue& value, std::string_view field);

// The rows of one table, with the column names as the database holds them.
struct LegacyTable {
    using Row = std::vector<LegacyValue>;

    std::string Name;
    std::vector<std::string> Columns;
    std::vector<Row> Rows;
    // Rows the table holds that could not be read (a damaged page of the file): they are
    // not among Rows.
    std::uint32_t UnreadableRows = 0;
    // Pages of the table that could not be read: the rows they hold are not among Rows,
    // and how many they are is not known.
    std::uint32_t UnreadablePages = 0;
    // Damage that the reading library noticed where no row or page was lost (a page map of
    // an unknown kind): some values may be missing or wrong.
    bool Damaged = false;
    // Where rows or pages that could not be read stood among the rows: each a number of
    // rows before the loss, ascending (the stored order of the rows tells, as far as it
    // goes, whose rows were lost).
    std::vector<std::size_t> LostPlaces;
    // Rows that were read while the reading library noticed damage (a memo cut short):
    // some of their values may be missing or wrong. Their positions in Rows, ascending.
    std::vector<std::size_t> DamagedRows;

    // The position of a column (any letter case); -1 when the table has none of that name.
    int ColumnIndex(std::string_view column) const;
    // The value of a row's column; Null when the table has no such column.
    const LegacyValue& Value(const Row& row, std::string_view column) const;
};

// The rows whose columns hold the given whole numbers (a row whose key is Null or not a
// number never matches), in stored order. A key column that the table lacks raises error
// 0x80040E10 naming it, as a query naming an unknown column fails.
std::vector<const LegacyTable::Row*> SelectLegacyRows(
    const LegacyTable& table, std::initializer_list<std::pair<std::string_view, std::int32_t>> keys);
// All rows, in stored order.
std::vector<const LegacyTable::Row*> AllLegacyRows(const LegacyTable& table);
// Orders rows by a column, ascending: Null first, then Yes/No, numbers by value, dates,
// texts without regard to case; rows that compare equal keep their order. A column the
// table lacks raises error 0x80040E10.
void OrderLegacyRows(std::vector<const LegacyTable::Row*>& rows, const LegacyTable& table, std::string_view column);

// The rows of a table by the whole numbers some of its columns hold, gathered in one pass
// over the table: Rows gives, for each combination of numbers, what SelectLegacyRows gives
// for it, without a pass over the table for each. A column the table lacks raises error
// 0x80040E10 naming it.
class LegacyRowIndex {
public:
    LegacyRowIndex(const LegacyTable& table, const std::vector<std::string>& columns);
    // The rows whose key columns hold these numbers, in the order of the columns.
    const std::vector<const LegacyTable::Row*>& Rows(const std::vector<std::int32_t>& values) const;

private:
    std::map<std::vector<std::int32_t>, std::vector<const LegacyTable::Row*>> rows_;
};

// A legacy project database, open for reading.
class LegacyDatabase {
public:
    LegacyDatabase() = default;
    // A copy indexes its own tables.
    LegacyDatabase(const LegacyDatabase&) {}
    LegacyDatabase& operator=(const LegacyDatabase&) {
        indexes_.clear();
        return *this;
    }
    virtual ~LegacyDatabase() = default;
    // The whole table, read on the first call; later calls give the same rows. A table
    // the database does not hold raises error 0x80040E37 naming it.
    virtual const LegacyTable& Table(std::string_view name) = 0;
    // The database's path (empty for one held in memory).
    virtual std::string Path() const { return {}; }
    // The rows of the table whose columns hold the given whole numbers, as SelectLegacyRows
    // gives them; the table is indexed by those columns at the first such selection, so
    // that the rows of each of many projects are found without a pass over the whole table.
    std::vector<const LegacyTable::Row*> Select(std::string_view table,
                                                std::initializer_list<std::pair<std::string_view, std::int32_t>> keys);

protected:
    // The tables changed: the indexes made of them are made again when next asked for.
    void TablesChanged() { indexes_.clear(); }

private:
    std::map<std::string, LegacyRowIndex> indexes_;   // by folded table and column names
};

// A database held in memory: the tables that tests and tools put in.
class MemoryLegacyDatabase : public LegacyDatabase {
public:
    MemoryLegacyDatabase& Add(LegacyTable table);
    const LegacyTable& Table(std::string_view name) override;

private:
    std::map<std::string, LegacyTable> tables_;   // by folded name
};

// Opens a Jet database file (Jet 3 or Jet 4) read-only: every table is read at once by the
// database reader drev_legacy_reader (beside the program) in a process of its own, under
// a limit of time (60 s of processor time, 120 s in all), memory (1 GiB) and rows (256 MB),
// so that a damaged file that makes the reading library crash or run away ends only the
// reader. The password is the legacy database password setting: the reader reads the
// file's pages without it, so it only travels with the connection and is never written
// anywhere. A missing or unreadable file, one that is not a Jet database, one whose list
// of tables cannot be read whole (a damaged row or page of it, or a file cut short: "The
// database 'PATH' is damaged: …") and one whose reading ends early raise error 0x80004005
// naming the path; a table whose columns cannot be read raises it when the table is asked
// for. So a table that is missing (0x80040E37) is missing from a list read whole. Rows and
// pages of a table that cannot be read are counted in its UnreadableRows and
// UnreadablePages, with their places in LostPlaces: a row whose bytes do not add up as a
// row of the table (a damaged place in its page), and the rows the table's definition
// counts beyond those read; a page's row count that its free space belies is not taken
// for rows. Other damage the reading library noticed marks the row read (DamagedRows) or
// the table (Damaged); what that library writes on its own is never shown.
std::unique_ptr<LegacyDatabase> OpenLegacyDatabase(const std::filesystem::path& path, const std::string& password);

// The legacy database password of the main program's legacy code is the storage state's
// LegacyDatabasePassword (drev/storage/storage_state.h).

}  // namespace drev::storage
