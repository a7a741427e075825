// drev_legacy_reader DATABASE: writes every table of a legacy project database (a Jet 3
// or Jet 4 file, read-only through mdbtools) to standard output, in the form of
// legacy_table_stream.h. The program that reads such a database (DREV, LegacyImport) runs
// this reader as a child process under a time and memory limit: a damaged file can make
// the reading library crash or run away, and then only the reader ends.
//
// The reading library writes what it notices in a damaged file (a page it cannot read, a
// row it cannot take apart) to standard error, in its own words, which are not for the
// user: while it reads, standard error goes into a pipe, and the stream says what was
// lost (rows and pages counted, or the row or table marked damaged).
//
// The library's own walk over a table takes a damaged file at its word: a row table whose
// count is wrong, a row whose place is wrong (read as other bytes), a row marked deleted
// that is not. So the reader walks each table's pages itself, takes only rows whose bytes
// add up as rows of the table, checks each page's row count against its free bytes and
// the rows read against the number the table's definition counts, and says where rows
// were lost; and it reads the list of tables (MSysObjects) the same way first: a list that
// cannot be read whole is a damaged database, not one without tables.
//
// Exit status: 0 every table written; 1 the database cannot be read (its fault written);
// 2 no database named; 3 the output could not be written.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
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
// data moved to another page (the row there is read with that page); the rest is the
// place of the row's first byte in the page.
constexpr unsigned kDeletedRow = 0x4000;
constexpr unsigned kMovedRow = 0x8000;
constexpr unsigned kPlaceMask = 0x1FFF;

unsigned get16(const unsigned char* bytes, unsigned at) {
    return static_cast<unsigned>(mdb_get_int16(const_cast<unsigned char*>(bytes), static_cast<int>(at)));
}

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

// The rows of the data page in the library's buffer. The page states how many rows its
// row table holds, and how many bytes lie free between that table and the last row
// placed; a count that does not agree with the free bytes is damaged when exactly one
// other count does (the row table would otherwise run into the free bytes, taken for
// rows, or stop short of rows that are there). `doubtful` tells a count that agrees with
// nothing, `corrected` one that another count replaced.
unsigned rowCountOf(MdbHandle* mdb, bool& doubtful, bool& corrected) {
    const unsigned char* page = mdb->pg_buf;
    const auto size = static_cast<unsigned>(mdb->fmt->pg_size);
    const unsigned rowTable = mdb->fmt->row_count_offset + 2u;
    const unsigned free = get16(page, 2);
    const unsigned most = (size - rowTable) / 2;
    auto agrees = [&](unsigned n) {
        const unsigned tableEnd = rowTable + 2 * n;
        const unsigned last = n == 0 ? size : (get16(page, tableEnd - 2) & kPlaceMask);
        return last >= tableEnd && last - tableEnd == free;
    };
    const unsigned stated = std::min(get16(page, mdb->fmt->row_count_offset), most);
    doubtful = corrected = false;
    if (agrees(stated)) return stated;
    unsigned found = 0, agreeing = 0;
    for (unsigned n = 0; n <= most; ++n)
        if (agrees(n)) {
            found = n;
            ++agreeing;
        }
    corrected = agreeing == 1;
    if (corrected) return found;
    doubtful = true;
    return stated;
}

// The bytes the first `count` fixed columns of a row take after its column count (a
// Yes/No column takes none: its value is its bit of the null mask).
unsigned fixedLength(const std::vector<MdbColumn*>& columns, unsigned count) {
    unsigned length = 0, found = 0;
    for (const MdbColumn* column : columns) {
        if (!column->is_fixed) continue;
        if (found++ == count) break;
        if (column->col_type != MDB_BOOL)
            length = std::max(length, static_cast<unsigned>(column->fixed_offset + column->col_size));
    }
    return length;
}

// True when the bytes at a row's place add up as a row of the table (the layout of Jet 4
// and later): its column count first, its fixed columns, then its variable columns, whose
// offsets, stored last to first before the count of them, ascend from the end of the fixed
// columns to the end of the data, which is where those offsets begin; the null mask, a bit
// per column, last. A damaged place makes other bytes a row, which the reading library
// would take apart into values that are not the row's.
bool laidOut(const unsigned char* row, unsigned size, const MdbTableDef& table, const std::vector<MdbColumn*>& columns) {
    if (size < 3) return false;
    const unsigned count = get16(row, 0);
    const unsigned mask = (count + 7) / 8;
    if (count == 0 || count > 0x7FFF || 2 + mask > size) return false;
    if (table.num_var_cols == 0) return size == 2 + fixedLength(columns, count) + mask;
    if (size < 2 + mask + 4) return false;
    const unsigned variable = get16(row, size - mask - 2);
    if (variable > count || 2 + mask + 4 + 2 * variable > size) return false;
    const unsigned dataEnd = size - mask - 4 - 2 * variable;
    unsigned previous = 2 + fixedLength(columns, count - variable);
    for (unsigned k = 0; k <= variable; ++k) {
        const unsigned offset = get16(row, size - mask - 4 - 2 * k);
        if (offset < previous || offset > dataEnd) return false;
        previous = offset;
    }
    return previous == dataEnd;
}

// What the walk of a table found at each row place of a data page.
enum class Place { Row, Damaged, Deleted, Moved };

// One step of a table's walk: a data page with its row places, or a page named by the
// table's usage map that could not be read or is no data page of the table.
struct Step {
    unsigned long page = 0;
    bool lost = false;
    bool beyondEnd = false;   // a lost page beyond the end of the file
    std::vector<Place> places;
};

// The length of the database file, in bytes.
std::uint64_t fileLength(MdbHandle* mdb) {
    struct stat status {};
    if (::fstat(::fileno(mdb->f->stream), &status) != 0) return 0;
    return static_cast<std::uint64_t>(status.st_size);
}

// True when the page does not lie whole within the file (the library would read a page
// beyond the end as the page it read before).
bool beyondEnd(MdbHandle* mdb, unsigned long page, std::uint64_t length) {
    return (std::uint64_t{page} + 1) * static_cast<std::uint64_t>(mdb->fmt->pg_size) > length;
}

// The data pages of a table as its usage map names them, in order, as the library's own
// walk takes them; but what that walk passes over without a word is kept: a page that is
// no data page of the table, and the first page that cannot be read (it lies beyond the
// end of the file, and so do all after it: the walk ends there). A map of a kind the
// library does not know: every page of the file is looked at, as the library then does.
std::vector<Step> pagesOf(MdbHandle* mdb, MdbTableDef* table, const MdbCatalogEntry& entry, bool& doubtful,
                          bool& corrected) {
    std::vector<Step> steps;
    auto placesOfPage = [&](unsigned long page) {
        Step step;
        step.page = page;
        bool pageDoubtful = false, pageCorrected = false;
        const unsigned rows = rowCountOf(mdb, pageDoubtful, pageCorrected);
        doubtful = doubtful || pageDoubtful;
        corrected = corrected || pageCorrected;
        const auto size = static_cast<unsigned>(mdb->fmt->pg_size);
        const unsigned rowTableEnd = mdb->fmt->row_count_offset + 2u + 2 * rows;
        for (unsigned row = 0; row < rows; ++row) {
            const unsigned at = mdb->fmt->row_count_offset + 2u + 2 * row;
            const unsigned flags = get16(mdb->pg_buf, at);
            const unsigned start = flags & kPlaceMask;
            const unsigned end = row == 0 ? size : (get16(mdb->pg_buf, at - 2) & kPlaceMask);
            if (flags & kDeletedRow) {
                step.places.push_back(Place::Deleted);
            } else if (start < rowTableEnd || end > size || start >= end) {
                step.places.push_back(flags & kMovedRow ? Place::Moved : Place::Damaged);
            } else {
                step.places.push_back(Place::Row);
            }
        }
        steps.push_back(std::move(step));
    };
    const std::uint64_t length = fileLength(mdb);
    mdb_rewind_table(table);
    for (;;) {
        const gint32 next = mdb_map_find_next(mdb, table->usage_map, static_cast<unsigned>(table->map_sz), table->cur_phys_pg);
        if (next == 0) break;
        if (next < 0) {
            for (unsigned long page = 1; !beyondEnd(mdb, page, length) && mdb_read_pg(mdb, page) > 0; ++page)
                if (isDataPageOf(mdb, entry)) placesOfPage(page);
            break;
        }
        if (static_cast<guint32>(next) <= table->cur_phys_pg) {   // a map that turns back
            steps.push_back({static_cast<unsigned long>(next), true, false, {}});
            break;
        }
        table->cur_phys_pg = static_cast<guint32>(next);
        if (beyondEnd(mdb, static_cast<unsigned long>(next), length) || mdb_read_pg(mdb, static_cast<unsigned long>(next)) <= 0) {
            steps.push_back({static_cast<unsigned long>(next), true, true, {}});
            break;
        }
        if (!isDataPageOf(mdb, entry)) {
            steps.push_back({static_cast<unsigned long>(next), true, false, {}});
            continue;
        }
        placesOfPage(static_cast<unsigned long>(next));
    }
    return steps;
}

// What a table's walk gave and lost.
struct Walk {
    std::uint32_t given = 0;      // rows read
    std::uint32_t rows = 0;       // rows that could not be read
    std::uint32_t pages = 0;      // pages whose rows could not be counted
    bool beyondEnd = false;       // a page of the table lies beyond the end of the file
    bool corrected = false;       // a page's row count was damaged: the library's own walk errs
    std::vector<std::uint32_t> places;   // rows given before each place of a loss
};

// Walks the table's rows: `take` is called with the library's row read (the page in its
// buffer) for every place that holds a row, and `given` after each one taken. The row
// layout is checked in Jet 4 and later files, unless no row of the table has it (three
// rows or more: the layout of the file is not the one known here, which is not damage).
// At the end the rows lost are reconciled with the number of rows the table's definition
// counts: rows beyond those read and lost were marked deleted while they were not (then
// they are lost), or were held by the pages that could not be read (then those pages'
// rows are counted); a definition that counts more rows than the pages could hold, or
// fewer than were read, is itself damaged and counts nothing.
template <typename Take, typename Given>
Walk walkTable(MdbHandle* mdb, MdbTableDef* table, const MdbCatalogEntry& entry, const std::vector<MdbColumn*>& columns,
               Take&& take, Given&& given) {
    bool doubtful = false, corrected = false;
    const std::vector<Step> steps = pagesOf(mdb, table, entry, doubtful, corrected);
    const auto size = static_cast<unsigned>(mdb->fmt->pg_size);

    // Whether the layout of the rows is the one known here.
    bool checkLayout = mdb->f->jet_version != MDB_VER_JET3;
    if (checkLayout) {
        unsigned placed = 0, laid = 0;
        for (const Step& step : steps) {
            if (step.lost || mdb_read_pg(mdb, step.page) <= 0) continue;
            for (std::size_t row = 0; row < step.places.size(); ++row) {
                if (step.places[row] != Place::Row) continue;
                int start = 0;
                std::size_t length = 0;
                if (mdb_find_row(mdb, static_cast<int>(row), &start, &length) != 0) continue;
                ++placed;
                if (laidOut(mdb->pg_buf + (static_cast<unsigned>(start) & kPlaceMask), static_cast<unsigned>(length), *table,
                            columns))
                    ++laid;
            }
        }
        checkLayout = !(placed >= 3 && laid == 0);
    }

    Walk walk;
    walk.corrected = corrected;
    std::uint32_t deleted = 0, lostPages = 0;
    std::vector<std::uint32_t> deletedPlaces;   // rows given before each deleted mark
    std::vector<std::uint32_t> pagePlaces;
    for (const Step& step : steps) {
        if (step.lost) {
            ++lostPages;
            walk.beyondEnd = walk.beyondEnd || step.beyondEnd;
            pagePlaces.push_back(walk.given);
            continue;
        }
        if (mdb_read_pg(mdb, step.page) <= 0) {
            ++lostPages;
            pagePlaces.push_back(walk.given);
            continue;
        }
        table->cur_phys_pg = static_cast<guint32>(step.page);
        for (std::size_t row = 0; row < step.places.size(); ++row) {
            const Place place = step.places[row];
            if (place == Place::Deleted) {
                ++deleted;
                deletedPlaces.push_back(walk.given);
                continue;
            }
            int start = 0;
            std::size_t length = 0;
            const bool found = place == Place::Row && mdb_find_row(mdb, static_cast<int>(row), &start, &length) == 0 &&
                               length > 0 && (static_cast<unsigned>(start) & kPlaceMask) + length <= size;
            const bool whole = found && (!checkLayout || laidOut(mdb->pg_buf + (static_cast<unsigned>(start) & kPlaceMask),
                                                                 static_cast<unsigned>(length), *table, columns));
            if (whole && take(static_cast<unsigned>(row))) {
                ++walk.given;
                given();
            } else if (place != Place::Moved && !(found && (static_cast<unsigned>(start) & kMovedRow))) {
                // A moved row's place holds a pointer to the row, read with its page.
                ++walk.rows;
                walk.places.push_back(walk.given);
            }
        }
    }

    // The rows the table's definition counts.
    const std::uint32_t counted = table->num_rows;
    if (doubtful && walk.given + walk.rows > counted) walk.rows = counted > walk.given ? counted - walk.given : 0;
    const std::uint32_t known = walk.given + walk.rows;
    const std::uint32_t beyond = counted > known ? counted - known : 0;
    const std::uint32_t perPage = (size - (mdb->fmt->row_count_offset + 2u)) / 5;   // a row takes at least 3 bytes
    const bool credible = counted >= walk.given && beyond <= deleted + std::uint64_t{lostPages} * perPage;
    if (lostPages > 0) {
        if (credible) {
            walk.rows += beyond;   // the lost pages' rows, counted
            if (beyond > 0) walk.places.insert(walk.places.end(), pagePlaces.begin(), pagePlaces.end());
        } else {
            walk.pages = lostPages;
            walk.places.insert(walk.places.end(), pagePlaces.begin(), pagePlaces.end());
        }
    } else if (credible && beyond > 0) {
        walk.rows += beyond;   // rows marked deleted that the definition still counts
        walk.places.insert(walk.places.end(), deletedPlaces.begin(), deletedPlaces.end());
    }
    std::sort(walk.places.begin(), walk.places.end());
    walk.places.erase(std::unique(walk.places.begin(), walk.places.end()), walk.places.end());
    if (walk.rows == 0 && walk.pages == 0) walk.places.clear();
    return walk;
}

std::vector<MdbColumn*> columnsOf(MdbTableDef* table) {
    std::vector<MdbColumn*> columns(table->num_cols, nullptr);
    for (unsigned c = 0; c < table->num_cols; ++c) columns[c] = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, c));
    return columns;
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
    const std::vector<MdbColumn*> described = columnsOf(table);
    const unsigned columns = table->num_cols;
    std::vector<std::vector<char>> bound(columns, std::vector<char>(mdb->bind_size + 1, '\0'));
    std::vector<int> lengths(columns, 0);
    out.record(stream::Table);
    out.text(table->name);
    out.count(columns);
    for (unsigned c = 0; c < columns; ++c) {
        out.text(described[c]->name);
        mdb_bind_column(table, static_cast<int>(c) + 1, bound[c].data(), &lengths[c]);
    }
    bool saidBetweenRows = false;
    const Walk walk = walkTable(
        mdb, table, *entry, described,
        [&](unsigned row) {
            saidBetweenRows = library.said() || saidBetweenRows;
            if (!mdb_read_row(table, row)) return false;
            out.record(stream::Row);
            for (std::size_t c = 0; c < described.size(); ++c)
                writeValue(out, mdb, *described[c], bound[c].data(), lengths[c]);
            return true;
        },
        [&] {
            // What the library noticed while reading the row (a memo cut short).
            if (library.said()) out.record(stream::DamagedRow);
        });
    if (walk.rows > 0) {
        out.record(stream::UnreadableRows);
        out.count(walk.rows);
    }
    if (walk.pages > 0) {
        out.record(stream::UnreadablePages);
        out.count(walk.pages);
    }
    for (std::uint32_t place : walk.places) {
        out.record(stream::LostPlace);
        out.count(place);
    }
    // What the library noticed beyond the rows and pages counted (a map of an unknown
    // kind): the table is damaged, though every row was read.
    if ((library.said() || saidBetweenRows) && walk.rows == 0 && walk.pages == 0) out.record(stream::DamagedTable);
    mdb_free_tabledef(table);
}

// The list of tables (the catalogue, MSysObjects) read whole, as its own rows: none
// damaged or lost, no page of it beyond the end of the file, no page whose row count the
// library would take wrongly when it lists the tables; else the fault that says why. A
// table missing from a list that reads whole is missing from the database.
std::optional<stream::Fault> tableListFault(MdbHandle* mdb) {
    MdbCatalogEntry list{};
    list.mdb = mdb;
    list.object_type = MDB_TABLE;
    list.table_pg = 2;
    std::strncpy(list.object_name, "MSysObjects", sizeof list.object_name - 1);
    MdbTableDef* table = mdb_read_table(&list);
    if (!table || !mdb_read_columns(table)) {
        if (table) mdb_free_tabledef(table);
        return stream::NoTableList;
    }
    const std::vector<MdbColumn*> columns = columnsOf(table);
    const Walk walk = walkTable(
        mdb, table, list, columns, [&](unsigned row) { return mdb_read_row(table, row) != 0; }, [] {});
    mdb_free_tabledef(table);
    if (walk.beyondEnd) return stream::CutShort;
    if (walk.rows > 0 || walk.pages > 0 || walk.corrected) return stream::TableListDamaged;
    return std::nullopt;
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
    // A database file is whole pages: one that ends within a page was cut short.
    if (fileLength(mdb) % static_cast<std::uint64_t>(mdb->fmt->pg_size) != 0) {
        out.fault(stream::CutShort);
        mdb_close(mdb);
        return out.finish() ? 1 : 3;
    }
    if (const auto fault = tableListFault(mdb)) {
        out.fault(*fault);
        mdb_close(mdb);
        return out.finish() ? 1 : 3;
    }
    library.said();   // of the list of tables, read whole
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
