// drev_legacy_reader DATABASE: writes every table of a legacy project database (a Jet 3
// or Jet 4 file, read-only through mdbtools) to standard output, in the form of
// legacy_table_stream.h. The program that reads such a database (DREV, LegacyImport) runs
// this reader as a child process under a time and memory limit: a damaged file can make
// the reading library crash or run away, and then only the reader ends.
//
// The reading library writes what it notices in a damaged file (a page it cannot read, a
// row it cannot take apart) to standard error, in its own words, which are not for the
// user: while it reads, standard error goes into a pipe, and the stream says what was
// lost (rows and pages counted, or the table marked damaged).
//
// Exit status: 0 every table written; 1 the database cannot be read (its fault written);
// 2 no database named; 3 the output could not be written.
#include <fcntl.h>
#include <unistd.h>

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

// Where the sanitizers of a checked build write their reports (absent in other builds).
extern "C" __attribute__((weak)) void __sanitizer_set_report_fd(void* fd);

// Standard error taken from the reading library: its lines go into a pipe that only tells
// whether anything was said. The pipe does not block, so a library that says much loses
// its words, never its time. The sanitizers' reports still reach the real standard error.
class LibraryMessages {
public:
    LibraryMessages() {
        saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
        int ends[2];
        if (saved_ < 0 || ::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
            // No pipe: the lines go nowhere, as they must not reach the user either.
            const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
            if (nowhere >= 0) {
                ::dup2(nowhere, STDERR_FILENO);
                ::close(nowhere);
            }
            return;
        }
        pipe_ = ends[0];
        ::dup2(ends[1], STDERR_FILENO);
        ::close(ends[1]);
        reportTo(saved_);
    }
    ~LibraryMessages() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            ::dup2(saved_, STDERR_FILENO);
            reportTo(STDERR_FILENO);
            ::close(saved_);
        }
        if (pipe_ >= 0) ::close(pipe_);
    }
    LibraryMessages(const LibraryMessages&) = delete;
    LibraryMessages& operator=(const LibraryMessages&) = delete;

    // True when the library wrote anything since the last call.
    bool said() {
        std::fflush(stderr);
        std::clearerr(stderr);
        bool any = false;
        char buffer[4096];
        while (pipe_ >= 0 && ::read(pipe_, buffer, sizeof buffer) > 0) any = true;
        return any;
    }

private:
    static void reportTo(int fd) {
        if (__sanitizer_set_report_fd) __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(fd)));
    }

    int saved_ = -1;
    int pipe_ = -1;
};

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

// True when the page in the library's buffer is a data page of the table.
bool isDataPageOf(MdbHandle* mdb, const MdbCatalogEntry& entry) {
    return mdb->pg_buf[0] == MDB_PAGE_DATA && mdb_get_int32(mdb->pg_buf, 4) == static_cast<long>(entry.table_pg);
}

// What was lost of a table: rows that could not be taken apart, and pages named by the
// table's usage map that could not be read or are no data page of the table (their rows
// cannot be counted).
struct Losses {
    std::uint32_t rows = 0;
    std::uint32_t pages = 0;
};

// The rows of the data page in the library's buffer, each in its order, as the library's
// own row fetch takes them; but where that fetch passes over a row it cannot take apart
// without a word (a damaged page), the row is counted, so that the rows given are never
// taken for the whole table.
void writeRows(stream::Writer& out, MdbHandle* mdb, MdbTableDef* table, const std::vector<MdbColumn*>& described,
               const std::vector<std::vector<char>>& bound, const std::vector<int>& lengths, Losses& lost) {
    const unsigned rows = mdb_get_int16(mdb->pg_buf, mdb->fmt->row_count_offset);
    for (unsigned row = 0; row < rows; ++row) {
        int start = 0;
        std::size_t size = 0;
        const bool placed = mdb_find_row(mdb, static_cast<int>(row), &start, &size) == 0 && size > 0;
        if (placed && (start & kDeletedRow)) continue;
        if (placed && mdb_read_row(table, row)) {
            out.record(stream::Row);
            for (std::size_t c = 0; c < described.size(); ++c)
                writeValue(out, mdb, *described[c], bound[c].data(), lengths[c]);
        } else if (!placed || !(start & kMovedRow)) {
            ++lost.rows;
        }
    }
}

void writeTable(stream::Writer& out, MdbHandle* mdb, MdbCatalogEntry* entry, LibraryMessages& library) {
    MdbTableDef* table = mdb_read_table(entry);
    if (!table || !mdb_read_columns(table)) {
        out.record(stream::TableFault);
        out.text(entry->object_name);
        if (table) mdb_free_tabledef(table);
        library.said();   // told by the fault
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
    // The table's data pages as its usage map names them, in order, as the library's own
    // walk takes them; but what that walk passes over without a word is counted: a page
    // that is no data page of the table, and the first page that cannot be read (it lies
    // beyond the end of the file, and so do all after it: the walk ends there). A map of a
    // kind the library does not know: every page of the file is looked at, as the library
    // then does.
    Losses lost;
    mdb_rewind_table(table);
    for (;;) {
        const gint32 next = mdb_map_find_next(mdb, table->usage_map, static_cast<unsigned>(table->map_sz), table->cur_phys_pg);
        if (next == 0) break;
        if (next < 0) {
            for (unsigned long page = 1; mdb_read_pg(mdb, page) > 0; ++page)
                if (isDataPageOf(mdb, *entry)) writeRows(out, mdb, table, described, bound, lengths, lost);
            break;
        }
        if (static_cast<guint32>(next) <= table->cur_phys_pg) {   // a map that turns back
            ++lost.pages;
            break;
        }
        table->cur_phys_pg = static_cast<guint32>(next);
        if (mdb_read_pg(mdb, static_cast<unsigned long>(next)) <= 0) {
            ++lost.pages;
            break;
        }
        if (!isDataPageOf(mdb, *entry)) {
            ++lost.pages;
            continue;
        }
        writeRows(out, mdb, table, described, bound, lengths, lost);
    }
    if (lost.rows > 0) {
        out.record(stream::UnreadableRows);
        out.count(lost.rows);
    }
    if (lost.pages > 0) {
        out.record(stream::UnreadablePages);
        out.count(lost.pages);
    }
    // What the library noticed beyond the rows and pages counted (a memo cut short, a map
    // of an unknown kind): the table is damaged, though every row was read.
    if (library.said() && lost.rows == 0 && lost.pages == 0) out.record(stream::DamagedTable);
    mdb_free_tabledef(table);
}

}  // namespace

// A damaged file can make the reading library crash: that ends this reader, and the program
// that started it says the database is damaged. A checked build's address sanitizer adds
// no report of its own to such a crash, as none reaches the user of another build; its
// checks of the reader's own memory stay.
extern "C" __attribute__((used, visibility("default"))) const char* __asan_default_options() {
    return "handle_segv=0:handle_sigbus=0:handle_sigfpe=0";
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: drev_legacy_reader DATABASE\n", stderr);
        return 2;
    }
    stream::Writer out(stdout);
    LibraryMessages library;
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
        library.said();   // of the table list: a table it lost is missing when asked for
        writeTable(out, mdb, entry, library);
    }
    mdb_close(mdb);
    return out.finish() ? 0 : 3;
}
