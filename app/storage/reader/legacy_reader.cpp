// drev_legacy_reader DATABASE: writes every table of a legacy project database (a Jet 3
// or Jet 4 file, read-only through mdbtools) to standard output, in the form of
// legacy_table_stream.h. The program that reads such a database (DREV, LegacyImport) runs
// this reader as a child process under a time and memory limit: a damaged file can make
// the reading library crash or run away, and then only the reader ends.
//
// Exit status: 0 every table written; 1 the database cannot be read (its fault written);
// 2 no database named; 3 the output could not be written.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

// After the standard headers: the library's header opens a C block around glib's, which
// would otherwise take in C++ headers.
#include <mdbtools.h>

#include "drev/storage/legacy_table_stream.h"

namespace {

namespace stream = drev::storage::legacy_stream;

// The flags of a row's place in a data page's row table: a deleted row, and a row whose
// data moved to another page (the row there is read with that page).
constexpr int kDeletedRow = 0x4000;
constexpr int kMovedRow = 0x8000;

// A fetched field: numbers and dates from their stored bytes (exact, whatever the
// locale), whole numbers, Yes/No and texts from the reading library's text.
void writeValue(stream::Writer& out, MdbHandle* mdb, const MdbColumn& column, const char* text, int length) {
    const std::string_view shown(text, static_cast<std::size_t>(length > 0 ? length : 0));
    switch (column.col_type) {
    case MDB_BOOL: return out.truth(shown == "1");
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT: {
        std::int64_t whole = 0;
        auto [end, ec] = std::from_chars(shown.data(), shown.data() + shown.size(), whole);
        if (shown.empty() || ec != std::errc() || end != shown.data() + shown.size()) return out.null();
        return out.whole(whole);
    }
    // A stored value that is no finite number (a damaged page) reads as Null, as a value
    // too short to hold one does.
    case MDB_FLOAT: {
        if (column.cur_value_len < 4) return out.null();
        const double value = mdb_get_single(mdb->pg_buf, column.cur_value_start);
        return std::isfinite(value) ? out.real(stream::Real, value) : out.null();
    }
    case MDB_DOUBLE:
    case MDB_DATETIME: {
        if (column.cur_value_len < 8) return out.null();
        const double value = mdb_get_double(mdb->pg_buf, column.cur_value_start);
        if (!std::isfinite(value)) return out.null();
        return out.real(column.col_type == MDB_DATETIME ? stream::Date : stream::Real, value);
    }
    case MDB_MONEY:
    case MDB_NUMERIC:
        if (shown.empty()) return out.null();
        return out.text(stream::NumberText, shown);
    case MDB_TEXT:
    case MDB_MEMO:
    case MDB_REPID:
        if (shown.empty()) return out.null();
        return out.text(stream::Text, shown);
    default:
        return out.null();   // binary and OLE objects carry nothing a project needs
    }
}

void writeTable(stream::Writer& out, MdbHandle* mdb, MdbCatalogEntry* entry) {
    MdbTableDef* table = mdb_read_table(entry);
    if (!table || !mdb_read_columns(table)) {
        out.record(stream::TableFault);
        out.text(entry->object_name);
        if (table) mdb_free_tabledef(table);
        return;
    }
    const unsigned columns = table->num_cols;
    std::vector<std::vector<char>> bound(columns, std::vector<char>(mdb->bind_size + 1, '\0'));
    std::vector<int> lengths(columns, 0);
    std::vector<MdbColumn*> described(columns, nullptr);
    out.record(stream::Table);
    out.text(table->name);
    out.count(columns);
    for (unsigned c = 0; c < columns; ++c) {
        described[c] = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, c));
        out.text(described[c]->name);
        mdb_bind_column(table, static_cast<int>(c) + 1, bound[c].data(), &lengths[c]);
    }
    // The table's data pages in turn, each row of a page in its order, as the library's
    // own row fetch walks them; but where that fetch passes over a row it cannot take
    // apart without a word (a damaged page), the row is counted, so that the rows given
    // are never taken for the whole table.
    std::uint32_t unreadable = 0;
    mdb_rewind_table(table);
    while (mdb_read_next_dpg(table)) {
        const unsigned rows = mdb_get_int16(mdb->pg_buf, mdb->fmt->row_count_offset);
        for (unsigned row = 0; row < rows; ++row) {
            int start = 0;
            std::size_t size = 0;
            const bool placed = mdb_find_row(mdb, static_cast<int>(row), &start, &size) == 0 && size > 0;
            if (placed && (start & kDeletedRow)) continue;
            if (placed && mdb_read_row(table, row)) {
                out.record(stream::Row);
                for (unsigned c = 0; c < columns; ++c)
                    writeValue(out, mdb, *described[c], bound[c].data(), lengths[c]);
            } else if (!placed || !(start & kMovedRow)) {
                ++unreadable;
            }
        }
    }
    if (unreadable > 0) {
        out.record(stream::UnreadableRows);
        out.count(unreadable);
    }
    mdb_free_tabledef(table);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: drev_legacy_reader DATABASE\n", stderr);
        return 2;
    }
    stream::Writer out(stdout);
    MdbHandle* mdb = mdb_open(argv[1], MDB_NOFLAGS);
    if (!mdb) {
        out.fault(stream::CannotOpen);
        return out.finish() ? 1 : 3;
    }
    // Every bound text (a memo included) needs the library's whole buffer.
    if (mdb->bind_size < MDB_BIND_SIZE) mdb_set_bind_size(mdb, MDB_BIND_SIZE);
    mdb_set_boolean_fmt_numbers(mdb);
    if (!mdb_read_catalog(mdb, MDB_TABLE)) {
        out.fault(stream::NoTableList);
        mdb_close(mdb);
        return out.finish() ? 1 : 3;
    }
    for (unsigned k = 0; k < mdb->num_catalog; ++k) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, k));
        if (entry->object_type != MDB_TABLE || mdb_is_system_table(entry)) continue;
        writeTable(out, mdb, entry);
    }
    mdb_close(mdb);
    return out.finish() ? 0 : 3;
}
