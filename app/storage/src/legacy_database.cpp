// Legacy project databases: rows in memory, their selection and order, and the Jet files
// read by the database reader in a process of its own.
#include "drev/storage/legacy_database.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
#include <system_error>

#include "drev/storage/file_faults.h"
#include "drev/storage/legacy_table_stream.h"

#include "drev/base/error.h"
#include "drev/base/ole_date.h"
#include "drev/base/text.h"

namespace drev::storage {
namespace {

constexpr const char* kSource = "LegacyDatabase";

// Gives the fewest digits that read back as the same double, in plain or scientific form,
// whichever is shorter: 0.1 gives "0.1", 100000.0 gives "1e+05". The decimal point does not depend
// on the locale.
std::string shortest(double value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::int32_t wholeOf(double value, std::string_view field) {
    // 2.5 gives 2 and 3.5 gives 4.
    const double rounded = std::nearbyint(value);   // half to even, as the legacy code rounded
    if (!std::isfinite(rounded) || rounded < std::numeric_limits<std::int32_t>::min() ||
        rounded > std::numeric_limits<std::int32_t>::max())
        raise(err::Overflow, "The value of " + std::string(field) + " does not fit a whole number", kSource);
    // The cast comes after the range check because converting a double outside the target's range
    // is undefined.
    return static_cast<std::int32_t>(rounded);
}

[[noreturn]] void columnMissing(const LegacyTable& table, std::string_view column) {
    raise(err::LegacyColumnMissing,
          "The table '" + table.Name + "' has no column '" + std::string(column) + "'.", kSource);
}

// For callers that cannot go on without the column. LegacyTable::Value, in contrast, answers Null
// for a missing one.
int columnOrFail(const LegacyTable& table, std::string_view column) {
    const int index = table.ColumnIndex(column);
    if (index < 0) columnMissing(table, column);
    return index;
}

// The place of a value in an ascending order: Null, Yes/No, numbers, dates, texts.
int rankOf(const LegacyValue& value) {
    // The cases follow the order of the variant's alternatives: nothing, bool, int64, double,
    // date, text. Whole and real numbers share rank 2, so that they sort among each other by
    // value.
    switch (value.index()) {
    case 0: return 0;
    case 1: return 1;
    case 2:
    case 3: return 2;
    case 4: return 3;
    default: return 4;
    }
}

// Only for values of rank 2; any other kind makes std::get throw.
double numberOf(const LegacyValue& value) {
    if (const auto* whole = std::get_if<std::int64_t>(&value)) return static_cast<double>(*whole);
    return std::get<double>(value);
}

// True when a sorts before b.
bool before(const LegacyValue& a, const LegacyValue& b) {
    // Values of different rank are never compared by content: the number 10 sorts before the text
    // "2", since rank 2 comes before rank 4.
    const int ra = rankOf(a), rb = rankOf(b);
    if (ra != rb) return ra < rb;
    switch (ra) {
    case 1: return std::get<bool>(a) < std::get<bool>(b);
    case 2: return numberOf(a) < numberOf(b);
    case 3: return std::get<DateValue>(a).Value < std::get<DateValue>(b).Value;
    // Case is folded on both sides, so texts that differ only in case count as equal and a stable
    // sort leaves them in their given order.
    case 4: return foldCase(std::get<std::string>(a)) < foldCase(std::get<std::string>(b));
    // Two Nulls are equal. Answering true here would break the strict ordering that the sort
    // relies on.
    default: return false;
    }
}

// ---------------------------------------------------------------- the Jet reader

// The first bytes of a Jet database: page 0 starts with 0, the signature, and the format
// (0 Jet 3, 1 Jet 4) at offset 0x14.
bool looksLikeJet(const std::filesystem::path& path) {
    // Reads just the first 24 bytes; a shorter file fails the read and is no database. This test
    // spares starting the reader for files that are plainly something else.
    std::ifstream in(path, std::ios::binary);
    std::array<char, 0x18> head{};
    if (!in.read(head.data(), head.size())) return false;
    static constexpr char kSignature[] = "Standard Jet DB";
    // The 15 characters of the signature are compared from offset 4, without the terminating zero
    // of the literal.
    if (head[0] != 0 || std::memcmp(head.data() + 4, kSignature, sizeof kSignature - 1) != 0) return false;
    // Taken as unsigned, since a plain char may be negative for bytes from 0x80 up and would then
    // pass the test for at most 1.
    const auto version = static_cast<unsigned char>(head[0x14]);
    return version <= 1 && head[0x15] == 0 && head[0x16] == 0 && head[0x17] == 0;
}

// The reader runs in a process of its own (drev_legacy_reader, beside the program), so
// that a crash or a runaway of the reading library on a damaged file ends only it. Its
// limits: processor time and wall-clock time, memory (an address-space limit, left off
// where AddressSanitizer reserves its shadow memory), and what it may write.
constexpr const char* kReaderProgram = "drev_legacy_reader";
constexpr int kReaderCpuSeconds = 60;
// The wall clock also ends a reader that waits without using processor time, which the processor
// limit would not catch.
constexpr int kReaderWallSeconds = 120;
constexpr rlim_t kReaderMemoryBytes = rlim_t{1} << 30;            // 1 GiB
constexpr std::size_t kReaderOutputBytes = std::size_t{256} << 20;   // 256 MiB
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLimitReaderMemory = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Compilers that lack __SANITIZE_ADDRESS__ are asked through __has_feature. That test stands in an
// inner #if because a preprocessor without it could not parse the call.
constexpr bool kLimitReaderMemory = false;
#else
constexpr bool kLimitReaderMemory = true;
#endif
#else
constexpr bool kLimitReaderMemory = true;
#endif

// Ends in the same error code as a file that cannot be opened; the words after the colon tell the
// cases apart.
[[noreturn]] void damaged(const std::filesystem::path& path, const std::string& why) {
    raise(err::LegacyCannotOpen, "The database '" + path.string() + "' is damaged: " + why + ".", kSource);
}

std::filesystem::path readerProgram() {
    std::error_code ec;
    // On Linux this link names the running program's own file, so the reader is found beside the
    // program wherever the program was started from.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::filesystem::path reader = (ec ? std::filesystem::path() : self.parent_path()) / kReaderProgram;
    // Checked here so that a missing reader is told by name, before any process is started.
    if (!std::filesystem::is_regular_file(reader, ec))
        raise(err::LegacyCannotOpen,
              "Legacy databases cannot be read: the reader " + reader.string() + " is not installed.", kSource);
    return reader;
}

// What the reader wrote and how it ended.
struct ReaderRun {
    std::string output;
    int status = 0;        // its exit status, when it exited
    int signal = 0;        // the signal that ended it, when one did
    bool timedOut = false;
    bool overflowed = false;
};

// Starts the reader with the database's path as its one argument and collects what it writes to
// standard output until it closes the pipe, fails, or passes a limit. The result only reports how
// the run went; OpenLegacyDatabase turns it into errors.
ReaderRun runReader(const std::filesystem::path& database) {
    // Both strings are built before the fork: the child only borrows their characters, since
    // allocating there could wait for a lock that another thread held at the fork.
    const std::string program = readerProgram().string();
    const std::string file = database.string();
    int pipe[2];
    // Both ends close by themselves at exec, also in a process that another thread starts
    // meanwhile. The copy that dup2 makes on standard output does not carry the flag and reaches
    // the reader.
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        raise(err::LegacyCannotOpen, "The database '" + file + "' cannot be read: no pipe to its reader.", kSource);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipe[0]);
        ::close(pipe[1]);
        raise(err::LegacyCannotOpen, "The database '" + file + "' cannot be read: its reader cannot start.", kSource);
    }
    if (child == 0) {
        // Only calls that are safe between fork and exec.
        ::dup2(pipe[1], STDOUT_FILENO);
        // The reader gets an empty standard input, so it cannot take input meant for the program.
        const int nothing = ::open("/dev/null", O_RDONLY);
        if (nothing >= 0) ::dup2(nothing, STDIN_FILENO);
        // At 60 seconds of processor time the soft limit sends SIGXCPU; at 61 the hard limit sends
        // SIGKILL to a reader that is still running.
        const rlimit cpu{kReaderCpuSeconds, kReaderCpuSeconds + 1};
        ::setrlimit(RLIMIT_CPU, &cpu);
        if (kLimitReaderMemory) {
            const rlimit memory{kReaderMemoryBytes, kReaderMemoryBytes};
            ::setrlimit(RLIMIT_AS, &memory);
        }
        // A crash on a damaged file leaves no core dump behind.
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        // execv takes pointers to non-const characters but does not change them, hence the casts.
        char* const arguments[] = {const_cast<char*>(program.c_str()), const_cast<char*>(file.c_str()), nullptr};
        ::execv(program.c_str(), arguments);
        ::_exit(127);
    }
    ::close(pipe[1]);

    ReaderRun run;
    // The steady clock does not jump when the system's time is set, so the limit stays a true
    // duration.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kReaderWallSeconds);
    char buffer[65536];
    // The pipe must be drained while the reader runs: its buffer is small, and a reader facing a
    // full pipe would block until the deadline.
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            run.timedOut = true;
            break;
        }
        pollfd wait{pipe[0], POLLIN, 0};
        // Waits at most a second at a time, then looks at the deadline again. The cap also keeps
        // the value within the int that poll takes.
        const int ready = ::poll(&wait, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR) break;
        // Nothing arrived in this second, or a signal interrupted the wait; neither ends the run.
        if (ready <= 0) continue;
        const ssize_t got = ::read(pipe[0], buffer, sizeof buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // Zero is the end of the stream, when the last writing end is closed. Other read errors
        // end it as well, and readTables then finds the End record absent.
        if (got <= 0) break;
        // Checked before appending, so the output never grows beyond the limit; exactly 256 MiB is
        // still accepted.
        if (run.output.size() + static_cast<std::size_t>(got) > kReaderOutputBytes) {
            run.overflowed = true;
            break;
        }
        run.output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipe[0]);
    // Without the kill, the wait below could last as long as the reader does.
    if (run.timedOut || run.overflowed) ::kill(child, SIGKILL);
    int status = 0;
    // Collects the child in every case, or it would stay behind as a zombie. A signal to this
    // process only repeats the wait.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    return run;
}

// Reads the reader's stream; false when it is cut off or malformed.
class StreamReader {
public:
    // Keeps a view, not a copy: the bytes must outlive the reader.
    explicit StreamReader(std::string_view bytes) : bytes_(bytes) {}
    bool take(void* out, std::size_t size) {
        // at_ never passes the end, so the subtraction cannot wrap. A failed take leaves the
        // position and the target untouched.
        if (bytes_.size() - at_ < size) return false;
        std::memcpy(out, bytes_.data() + at_, size);
        at_ += size;
        return true;
    }
    bool byte(std::uint8_t& b) { return take(&b, 1); }
    // Numbers are copied in the machine's own byte order, which holds because both processes run
    // on the same machine.
    bool count(std::uint32_t& n) { return take(&n, sizeof n); }
    bool text(std::string& t) {
        std::uint32_t n = 0;
        // The length is held against the bytes left before anything is allocated, so a malformed
        // count cannot ask for gigabytes.
        if (!count(n) || bytes_.size() - at_ < n) return false;
        t.assign(bytes_.data() + at_, n);
        at_ += n;
        return true;
    }
    // One byte tells the kind and the content follows: nothing for Null, one byte for a truth
    // value, eight for a number or date, a length and characters for a text. An unknown kind
    // fails, because the start of the next value could not be found.
    bool value(LegacyValue& v) {
        namespace stream = legacy_stream;
        std::uint8_t kind = 0;
        if (!byte(kind)) return false;
        switch (kind) {
        case stream::Null: v = {}; return true;
        case stream::Truth: {
            std::uint8_t b = 0;
            if (!byte(b)) return false;
            v = b != 0;
            return true;
        }
        case stream::Whole: {
            std::int64_t n = 0;
            if (!take(&n, sizeof n)) return false;
            v = n;
            return true;
        }
        case stream::Real:
        case stream::Date: {
            double d = 0;
            // NaN and infinity count as a malformed stream, so real numbers and dates from the
            // reader are finite.
            if (!take(&d, sizeof d) || !std::isfinite(d)) return false;
            if (kind == stream::Date) v = DateValue{d};
            else v = d;
            return true;
        }
        case stream::Text: {
            std::string t;
            if (!text(t)) return false;
            v = std::move(t);
            return true;
        }
        case stream::NumberText: {
            std::string t;
            if (!text(t)) return false;
            // A number sent as text becomes a double, or Null when the text is not a number; the
            // stream itself stays valid either way.
            if (auto number = LegacyNumberOfText(t)) v = *number;
            else v = {};
            return true;
        }
        default: return false;
        }
    }
    // Must be called before the first record: it checks the mark and places the position behind
    // it.
    bool atStart() {
        if (bytes_.substr(0, legacy_stream::kMark.size()) != legacy_stream::kMark) return false;
        at_ = legacy_stream::kMark.size();
        return true;
    }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

// A database read whole by the reader: its tables, and those it could not read.
class ReadDatabase : public MemoryLegacyDatabase {
public:
    explicit ReadDatabase(std::filesystem::path path) : path_(std::move(path)) {}
    std::string Path() const override { return path_.string(); }
    // A table that the reader met but could not read gets an error of its own, so it is not
    // mistaken for one that the database lacks.
    const LegacyTable& Table(std::string_view name) override {
        if (unreadable_.count(foldCase(name)))
            raise(err::LegacyCannotOpen, "The table '" + std::string(name) + "' of " + path_.string() + " cannot be read.",
                  kSource);
        return MemoryLegacyDatabase::Table(name);
    }
    void unreadable(const std::string& name) { unreadable_.insert(foldCase(name)); }

private:
    std::filesystem::path path_;
    std::set<std::string> unreadable_;
};

// Builds the database record by record. Null means a stream that is malformed or stops before its
// End record; what was read until then is dropped, so a partly read database is never taken for a
// whole one.
std::unique_ptr<LegacyDatabase> readTables(const std::filesystem::path& path, const std::string& output) {
    namespace stream = legacy_stream;
    auto database = std::make_unique<ReadDatabase>(path);
    StreamReader in(output);
    if (!in.atStart()) return nullptr;
    // The table being filled. Rows and damage marks refer to the latest Table record, and without
    // one they make the stream malformed.
    std::optional<LegacyTable> table;
    auto keep = [&] {
        if (table) database->Add(std::move(*table));
        // A moved-from optional still holds a value, so it is reset explicitly; otherwise the next
        // keep() would add an emptied table.
        table.reset();
    };
    for (;;) {
        std::uint8_t record = 0;
        if (!in.byte(record)) return nullptr;
        switch (record) {
        case stream::Table: {
            keep();
            table.emplace();
            std::uint32_t columns = 0;
            if (!in.text(table->Name) || !in.count(columns)) return nullptr;
            // The column count is not used to reserve memory. Each name takes at least its four
            // length bytes, so a false count soon runs out of stream.
            for (std::uint32_t c = 0; c < columns; ++c) {
                std::string column;
                if (!in.text(column)) return nullptr;
                table->Columns.push_back(std::move(column));
            }
            break;
        }
        case stream::Row: {
            if (!table) return nullptr;
            // The row takes its length from the columns, so selection and ordering may index it by
            // any column found.
            LegacyTable::Row row(table->Columns.size());
            for (LegacyValue& value : row)
                if (!in.value(value)) return nullptr;
            table->Rows.push_back(std::move(row));
            break;
        }
        case stream::UnreadableRows: {
            if (!table || !in.count(table->UnreadableRows)) return nullptr;
            break;
        }
        case stream::UnreadablePages: {
            if (!table || !in.count(table->UnreadablePages)) return nullptr;
            break;
        }
        case stream::LostPlace: {
            std::uint32_t place = 0;
            // A place counts the rows kept so far, so it may equal their number (a loss after the
            // last row) but not exceed it. With 3 rows read, 0 to 3 are valid.
            if (!table || !in.count(place) || place > table->Rows.size()) return nullptr;
            table->LostPlaces.push_back(place);
            break;
        }
        case stream::DamagedRow: {
            if (!table || table->Rows.empty()) return nullptr;
            // The mark follows its row in the stream, so it belongs to the last one added.
            table->DamagedRows.push_back(table->Rows.size() - 1);
            break;
        }
        case stream::DamagedTable: {
            if (!table) return nullptr;
            table->Damaged = true;
            break;
        }
        case stream::TableFault: {
            // Closes the table before it, so that rows after this record cannot be added to the
            // wrong table.
            keep();
            std::string name;
            if (!in.text(name)) return nullptr;
            database->unreadable(name);
            break;
        }
        case stream::DatabaseFault: {
            std::uint8_t fault = 0;
            if (!in.byte(fault)) return nullptr;
            // Each fault the reader reports ends in an error here, never in a null result, so the
            // user learns the reason instead of a general "stopped midway".
            if (fault == stream::NoTableList)
                raise(err::LegacyCannotOpen, "The table list of the database '" + path.string() + "' cannot be read.",
                      kSource);
            if (fault == stream::CutShort) damaged(path, "the file is cut short");
            if (fault == stream::TableListDamaged) damaged(path, "its list of tables cannot be read whole");
            raise(err::LegacyCannotOpen, "The database '" + path.string() + "' cannot be opened.", kSource);
        }
        // The last table is still open here and is stored before the database is handed over.
        case stream::End:
            keep();
            return database;
        default:
            return nullptr;
        }
    }
}

}  // namespace

// ---------------------------------------------------------------- values

std::optional<double> LegacyNumberOfText(std::string_view text) {
    const std::string trimmed = trim(text);
    std::string_view digits = trimmed;
    // from_chars does not accept a leading plus, so it is removed first; a lone "+" then leaves
    // nothing and is no number.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    double value = 0.0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole text must be used up: "12 kg" stops after 12 and is refused. from_chars also reads
    // "inf" and "nan", which the last test turns away.
    if (ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Converts for reading a field's value, so it rounds: the text "12.5" gives 12. Selection by key
// goes through keyNumberOf instead, which refuses such a value.
std::int32_t LegacyToInt32(const LegacyValue& value, std::string_view field) {
    switch (value.index()) {
    case 0: raise(err::InvalidUseOfNull, "Invalid use of Null (" + std::string(field) + ")", kSource);
    // True is -1, as in Visual Basic and Jet.
    case 1: return std::get<bool>(value) ? -1 : 0;
    case 2: return wholeOf(static_cast<double>(std::get<std::int64_t>(value)), field);
    case 3: return wholeOf(std::get<double>(value), field);
    case 5:
        if (auto number = LegacyNumberOfText(std::get<std::string>(value))) return wholeOf(*number, field);
        // A text that is no number shares the type error with dates.
        [[fallthrough]];
    default:
        raise(err::TypeMismatch, "The value of " + std::string(field) + " is not a whole number", kSource);
    }
}

// Null raises an error instead of giving an empty text, so a caller that allows Null has to test
// for it first.
std::string LegacyToText(const LegacyValue& value, std::string_view field) {
    switch (value.index()) {
    case 0: raise(err::InvalidUseOfNull, "Invalid use of Null (" + std::string(field) + ")", kSource);
    case 1: return std::get<bool>(value) ? "True" : "False";
    case 2: return std::to_string(std::get<std::int64_t>(value));
    case 3: return shortest(std::get<double>(value));
    case 4: return oleDateToIso(std::get<DateValue>(value).Value);
    default: return std::get<std::string>(value);
    }
}

// ---------------------------------------------------------------- tables and rows

int LegacyTable::ColumnIndex(std::string_view column) const {
    for (std::size_t k = 0; k < Columns.size(); ++k)
        if (equalsIgnoreCase(Columns[k], column)) return static_cast<int>(k);
    // When two columns differ only in case, the first is found; -1 stands for none.
    return -1;
}

const LegacyValue& LegacyTable::Value(const Row& row, std::string_view column) const {
    // Static, because the function returns a reference that must stay valid after the call.
    static const LegacyValue kNull;
    const int index = ColumnIndex(column);
    if (index < 0 || static_cast<std::size_t>(index) >= row.size()) return kNull;
    return row[static_cast<std::size_t>(index)];
}

// The pointers lead into table.Rows and hold as long as the table lives and its rows are neither
// added to nor removed.
std::vector<const LegacyTable::Row*> AllLegacyRows(const LegacyTable& table) {
    std::vector<const LegacyTable::Row*> rows;
    rows.reserve(table.Rows.size());
    for (const auto& row : table.Rows) rows.push_back(&row);
    return rows;
}

namespace {

// A key field as a selection compares it: the whole number it holds (a number, or a text
// that is one), or nothing (Null, Yes/No, a date, a text or a number that is no 32-bit
// whole number), which matches no key.
std::optional<std::int32_t> keyNumberOf(const LegacyValue& field) {
    std::optional<double> number;
    if (const auto* whole = std::get_if<std::int64_t>(&field)) number = static_cast<double>(*whole);
    else if (const auto* real = std::get_if<double>(&field)) number = *real;
    else if (const auto* text = std::get_if<std::string>(&field)) number = LegacyNumberOfText(*text);
    // Written as negated comparisons so that NaN, for which each comparison is false, is refused
    // as well.
    if (!number || !(*number >= static_cast<double>(std::numeric_limits<std::int32_t>::min())) ||
        !(*number <= static_cast<double>(std::numeric_limits<std::int32_t>::max())))
        return std::nullopt;
    const auto key = static_cast<std::int32_t>(*number);
    // The cast cuts off the fraction, so a difference shows that there was one: 12.5 becomes 12
    // and is no key, while 12.0 and the text "12" are both key 12.
    if (static_cast<double>(key) != *number) return std::nullopt;
    return key;
}

}  // namespace

// Goes through the whole table on each call and keeps the rows' order; a row must match all keys.
// With no keys, all rows are chosen. LegacyDatabase::Select finds the same rows through an index.
std::vector<const LegacyTable::Row*> SelectLegacyRows(
    const LegacyTable& table, std::initializer_list<std::pair<std::string_view, std::int32_t>> keys) {
    std::vector<std::pair<int, std::int32_t>> wanted;
    // The columns are looked up once, before the rows, so a missing column raises an error even in
    // an empty table.
    for (const auto& [column, value] : keys) wanted.emplace_back(columnOrFail(table, column), value);
    std::vector<const LegacyTable::Row*> rows;
    for (const auto& row : table.Rows) {
        bool match = true;
        for (const auto& [index, value] : wanted) {
            // An empty optional differs from every number, so a field without a key number never
            // matches.
            if (keyNumberOf(row[static_cast<std::size_t>(index)]) != value) {
                match = false;
                break;
            }
        }
        if (match) rows.push_back(&row);
    }
    return rows;
}

// Groups the rows by their key numbers, in table order within each group. It stores pointers, so
// the table must outlive the index and keep its rows unchanged.
LegacyRowIndex::LegacyRowIndex(const LegacyTable& table, const std::vector<std::string>& columns) {
    std::vector<std::size_t> indexes;
    for (const std::string& column : columns) indexes.push_back(static_cast<std::size_t>(columnOrFail(table, column)));
    std::vector<std::int32_t> key(indexes.size());
    for (const auto& row : table.Rows) {
        bool keyed = true;
        for (std::size_t k = 0; k < indexes.size() && keyed; ++k) {
            const auto number = keyNumberOf(row[indexes[k]]);
            keyed = number.has_value();
            if (keyed) key[k] = *number;
        }
        // A row with even one field that is no key number is left out, just as SelectLegacyRows
        // would not match it.
        if (keyed) rows_[key].push_back(&row);
    }
}

// The values must come in the order of the columns given to the constructor. Values that no row
// has give a shared empty list.
const std::vector<const LegacyTable::Row*>& LegacyRowIndex::Rows(const std::vector<std::int32_t>& values) const {
    static const std::vector<const LegacyTable::Row*> kNone;
    const auto found = rows_.find(values);
    return found == rows_.end() ? kNone : found->second;
}

// The first selection on a table and a set of columns builds an index; later ones with other
// values only look it up, which matters when a project is read row by row.
std::vector<const LegacyTable::Row*> LegacyDatabase::Select(
    std::string_view table, std::initializer_list<std::pair<std::string_view, std::int32_t>> keys) {
    const LegacyTable& rows = Table(table);
    // The index is filed under the table's and columns' names in one case, so "ID" and "id" share
    // it. The order of the columns counts: (A, B) and (B, A) get an index each, in keeping with
    // the order of the values.
    std::string name = foldCase(rows.Name.empty() ? std::string(table) : rows.Name);
    std::vector<std::string> columns;
    std::vector<std::int32_t> values;
    for (const auto& [column, value] : keys) {
        columns.emplace_back(column);
        values.push_back(value);
        name += "\n" + foldCase(column);
    }
    auto found = indexes_.find(name);
    if (found == indexes_.end()) found = indexes_.emplace(name, LegacyRowIndex(rows, columns)).first;
    return found->second.Rows(values);
}

// The sort is stable, so rows with equal values keep their order. Ordering by the less important
// column first and the more important one last therefore sorts by both.
void OrderLegacyRows(std::vector<const LegacyTable::Row*>& rows, const LegacyTable& table, std::string_view column) {
    const auto index = static_cast<std::size_t>(columnOrFail(table, column));
    std::stable_sort(rows.begin(), rows.end(),
                     [index](const LegacyTable::Row* a, const LegacyTable::Row* b) { return before((*a)[index], (*b)[index]); });
}

// ---------------------------------------------------------------- databases

MemoryLegacyDatabase& MemoryLegacyDatabase::Add(LegacyTable table) {
    // The key is taken before the table is moved from.
    std::string key = foldCase(table.Name);
    // A table whose name differs only in case from one already there replaces it.
    tables_[key] = std::move(table);
    // Indexes built by Select hold pointers into the rows of the replaced table, so the change has
    // to be announced after each Add.
    TablesChanged();
    return *this;
}

const LegacyTable& MemoryLegacyDatabase::Table(std::string_view name) {
    auto found = tables_.find(foldCase(name));
    if (found == tables_.end())
        raise(err::LegacyTableMissing, "The database has no table or query named '" + std::string(name) + "'.", kSource);
    return found->second;
}

// Checks the path and the file's first bytes, runs the reader, then judges the run before its
// output. It returns a database held wholly in memory or raises an error; it does not return null.
std::unique_ptr<LegacyDatabase> OpenLegacyDatabase(const std::filesystem::path& path, const std::string& password) {
    // The pages are read without the password: it guards the database engine of the
    // legacy program, not the file's bytes.
    (void)password;
    // An empty path is treated as missing without asking the system.
    const PathCheck check = path.empty() ? PathCheck{PathKind::Missing, false, {}} : CheckPath(path);
    // A link whose target is gone passes this test and is refused by the next one, whose words say
    // that it is a link.
    if (check.kind == PathKind::Missing && !check.link)
        raise(err::LegacyCannotOpen, "Could not find the database file '" + path.string() + "'.", kSource);
    // A folder, a named pipe or a device is not opened, and is told what it is.
    if (check.kind != PathKind::File)
        raise(err::LegacyCannotOpen, "'" + path.string() + "' is not a database file: " + check.words + ".", kSource);
    if (!looksLikeJet(path))
        raise(err::LegacyCannotOpen, "'" + path.string() + "' is not a Jet database (.mdb) that can be read.", kSource);

    const ReaderRun run = runReader(path);
    // The child exits with 127 when execv fails.
    if (run.status == 127) raise(err::LegacyCannotOpen, "The database '" + path.string() + "' cannot be read: its reader cannot start.", kSource);
    // The two limits kept by this process come before the signals: runReader ends the reader with
    // SIGKILL in both cases, which would otherwise be reported as too much processor time.
    if (run.timedOut) damaged(path, "reading it took longer than " + std::to_string(kReaderWallSeconds) + " seconds");
    if (run.overflowed) damaged(path, "reading it gave more than " + std::to_string(kReaderOutputBytes >> 20) + " MB of rows");
    if (run.signal == SIGXCPU || run.signal == SIGKILL)
        damaged(path, "reading it took longer than " + std::to_string(kReaderCpuSeconds) + " seconds of processor time");
    if (run.signal != 0) damaged(path, std::string("reading it failed (") + ::strsignal(run.signal) + ")");
    auto database = readTables(path, run.output);
    // The reader's other exit codes are not looked at; what decides is whether its stream reaches
    // the End record.
    if (!database) damaged(path, "reading it stopped midway");
    return database;
}

}  // namespace drev::storage
