// Legacy project databases: rows in memory, their selection and order, and the Jet reader
// (the mdbtools library, read-only).
#include "drev/storage/legacy_database.h"

#include <mdbtools.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>
#include <system_error>

#include "drev/base/error.h"
#include "drev/base/ole_date.h"
#include "drev/base/text.h"

namespace drev::storage {
namespace {

constexpr const char* kSource = "LegacyDatabase";

std::string shortest(double value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::int32_t wholeOf(double value, std::string_view field) {
    const double rounded = std::nearbyint(value);   // half to even, as the legacy code rounded
    if (!std::isfinite(rounded) || rounded < std::numeric_limits<std::int32_t>::min() ||
        rounded > std::numeric_limits<std::int32_t>::max())
        raise(err::Overflow, "The value of " + std::string(field) + " does not fit a whole number", kSource);
    return static_cast<std::int32_t>(rounded);
}

[[noreturn]] void columnMissing(const LegacyTable& table, std::string_view column) {
    raise(err::LegacyColumnMissing,
          "The table '" + table.Name + "' has no column '" + std::string(column) + "'.", kSource);
}

int columnOrFail(const LegacyTable& table, std::string_view column) {
    const int index = table.ColumnIndex(column);
    if (index < 0) columnMissing(table, column);
    return index;
}

// The place of a value in an ascending order: Null, Yes/No, numbers, dates, texts.
int rankOf(const LegacyValue& value) {
    switch (value.index()) {
    case 0: return 0;
    case 1: return 1;
    case 2:
    case 3: return 2;
    case 4: return 3;
    default: return 4;
    }
}

double numberOf(const LegacyValue& value) {
    if (const auto* whole = std::get_if<std::int64_t>(&value)) return static_cast<double>(*whole);
    return std::get<double>(value);
}

// True when a sorts before b.
bool before(const LegacyValue& a, const LegacyValue& b) {
    const int ra = rankOf(a), rb = rankOf(b);
    if (ra != rb) return ra < rb;
    switch (ra) {
    case 1: return std::get<bool>(a) < std::get<bool>(b);
    case 2: return numberOf(a) < numberOf(b);
    case 3: return std::get<DateValue>(a).Value < std::get<DateValue>(b).Value;
    case 4: return foldCase(std::get<std::string>(a)) < foldCase(std::get<std::string>(b));
    default: return false;
    }
}

// ---------------------------------------------------------------- the Jet reader

// The first bytes of a Jet database: page 0 starts with 0, the signature, and the format
// (0 Jet 3, 1 Jet 4) at offset 0x14.
bool looksLikeJet(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::array<char, 0x18> head{};
    if (!in.read(head.data(), head.size())) return false;
    static constexpr char kSignature[] = "Standard Jet DB";
    if (head[0] != 0 || std::memcmp(head.data() + 4, kSignature, sizeof kSignature - 1) != 0) return false;
    const auto version = static_cast<unsigned char>(head[0x14]);
    return version <= 1 && head[0x15] == 0 && head[0x16] == 0 && head[0x17] == 0;
}

class JetDatabase : public LegacyDatabase {
public:
    JetDatabase(std::filesystem::path path, MdbHandle* handle) : path_(std::move(path)), mdb_(handle) {
        // Every bound text (a memo included) needs the reader's whole buffer.
        if (mdb_->bind_size < MDB_BIND_SIZE) mdb_set_bind_size(mdb_, MDB_BIND_SIZE);
    }
    ~JetDatabase() override { mdb_close(mdb_); }
    JetDatabase(const JetDatabase&) = delete;
    JetDatabase& operator=(const JetDatabase&) = delete;

    std::string Path() const override { return path_.string(); }

    const LegacyTable& Table(std::string_view name) override {
        const std::string key = foldCase(name);
        auto found = tables_.find(key);
        if (found != tables_.end()) return found->second;
        return tables_.emplace(key, read(name)).first->second;
    }

private:
    LegacyTable read(std::string_view name) {
        std::string wanted(name);
        MdbTableDef* table = mdb_read_table_by_name(mdb_, wanted.data(), MDB_TABLE);
        if (!table)
            raise(err::LegacyTableMissing,
                  "The database has no table or query named '" + wanted + "'.", kSource);
        struct Release {
            MdbTableDef* table;
            ~Release() { mdb_free_tabledef(table); }
        } release{table};
        if (!mdb_read_columns(table))
            raise(err::LegacyCannotOpen, "The table '" + wanted + "' of " + path_.string() + " cannot be read.", kSource);

        LegacyTable out;
        out.Name = table->name;
        const unsigned columns = table->num_cols;
        std::vector<std::vector<char>> bound(columns, std::vector<char>(mdb_->bind_size + 1, '\0'));
        std::vector<int> lengths(columns, 0);
        std::vector<MdbColumn*> described(columns, nullptr);
        for (unsigned c = 0; c < columns; ++c) {
            described[c] = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, c));
            out.Columns.emplace_back(described[c]->name);
            mdb_bind_column(table, static_cast<int>(c) + 1, bound[c].data(), &lengths[c]);
        }
        mdb_rewind_table(table);
        while (mdb_fetch_row(table)) {
            LegacyTable::Row row;
            row.reserve(columns);
            for (unsigned c = 0; c < columns; ++c) row.push_back(valueOf(*described[c], bound[c].data(), lengths[c]));
            out.Rows.push_back(std::move(row));
        }
        return out;
    }

    // A fetched field: numbers and dates from their stored bytes (exact, whatever the
    // locale), whole numbers, Yes/No and texts from the reader's text.
    LegacyValue valueOf(const MdbColumn& column, const char* text, int length) const {
        const std::string_view shown(text, static_cast<std::size_t>(std::max(length, 0)));
        switch (column.col_type) {
        case MDB_BOOL: return LegacyValue(shown == "1");
        case MDB_BYTE:
        case MDB_INT:
        case MDB_LONGINT: {
            if (shown.empty()) return {};
            std::int64_t whole = 0;
            auto [end, ec] = std::from_chars(shown.data(), shown.data() + shown.size(), whole);
            if (ec != std::errc() || end != shown.data() + shown.size()) return {};
            return LegacyValue(whole);
        }
        // A stored value that is no finite number (a damaged page) reads as Null, as a value
        // too short to hold one does.
        case MDB_FLOAT: {
            if (column.cur_value_len < 4) return {};
            const double value = mdb_get_single(mdb_->pg_buf, column.cur_value_start);
            if (!std::isfinite(value)) return {};
            return LegacyValue(value);
        }
        case MDB_DOUBLE: {
            if (column.cur_value_len < 8) return {};
            const double value = mdb_get_double(mdb_->pg_buf, column.cur_value_start);
            if (!std::isfinite(value)) return {};
            return LegacyValue(value);
        }
        case MDB_DATETIME: {
            if (column.cur_value_len < 8) return {};
            const double value = mdb_get_double(mdb_->pg_buf, column.cur_value_start);
            if (!std::isfinite(value)) return {};
            return LegacyValue(DateValue{value});
        }
        case MDB_MONEY:
        case MDB_NUMERIC: {
            if (shown.empty()) return {};
            if (auto number = LegacyNumberOfText(shown)) return LegacyValue(*number);
            return {};
        }
        case MDB_TEXT:
        case MDB_MEMO:
        case MDB_REPID:
            if (shown.empty()) return {};
            return LegacyValue(std::string(shown));
        default:
            return {};   // binary and OLE objects carry nothing a project needs
        }
    }

    std::filesystem::path path_;
    MdbHandle* mdb_;
    std::map<std::string, LegacyTable> tables_;
};

}  // namespace

// ---------------------------------------------------------------- values

std::optional<double> LegacyNumberOfText(std::string_view text) {
    const std::string trimmed = trim(text);
    std::string_view digits = trimmed;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    double value = 0.0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::int32_t LegacyToInt32(const LegacyValue& value, std::string_view field) {
    switch (value.index()) {
    case 0: raise(err::InvalidUseOfNull, "Invalid use of Null (" + std::string(field) + ")", kSource);
    case 1: return std::get<bool>(value) ? -1 : 0;
    case 2: return wholeOf(static_cast<double>(std::get<std::int64_t>(value)), field);
    case 3: return wholeOf(std::get<double>(value), field);
    case 5:
        if (auto number = LegacyNumberOfText(std::get<std::string>(value))) return wholeOf(*number, field);
        [[fallthrough]];
    default:
        raise(err::TypeMismatch, "The value of " + std::string(field) + " is not a whole number", kSource);
    }
}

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
    return -1;
}

const LegacyValue& LegacyTable::Value(const Row& row, std::string_view column) const {
    static const LegacyValue kNull;
    const int index = ColumnIndex(column);
    if (index < 0 || static_cast<std::size_t>(index) >= row.size()) return kNull;
    return row[static_cast<std::size_t>(index)];
}

std::vector<const LegacyTable::Row*> AllLegacyRows(const LegacyTable& table) {
    std::vector<const LegacyTable::Row*> rows;
    rows.reserve(table.Rows.size());
    for (const auto& row : table.Rows) rows.push_back(&row);
    return rows;
}

std::vector<const LegacyTable::Row*> SelectLegacyRows(
    const LegacyTable& table, std::initializer_list<std::pair<std::string_view, std::int32_t>> keys) {
    std::vector<std::pair<int, std::int32_t>> wanted;
    for (const auto& [column, value] : keys) wanted.emplace_back(columnOrFail(table, column), value);
    std::vector<const LegacyTable::Row*> rows;
    for (const auto& row : table.Rows) {
        bool match = true;
        for (const auto& [index, value] : wanted) {
            const LegacyValue& field = row[static_cast<std::size_t>(index)];
            std::optional<double> number;
            if (const auto* whole = std::get_if<std::int64_t>(&field)) number = static_cast<double>(*whole);
            else if (const auto* real = std::get_if<double>(&field)) number = *real;
            else if (const auto* text = std::get_if<std::string>(&field)) number = LegacyNumberOfText(*text);
            if (!number || *number != static_cast<double>(value)) {
                match = false;
                break;
            }
        }
        if (match) rows.push_back(&row);
    }
    return rows;
}

void OrderLegacyRows(std::vector<const LegacyTable::Row*>& rows, const LegacyTable& table, std::string_view column) {
    const auto index = static_cast<std::size_t>(columnOrFail(table, column));
    std::stable_sort(rows.begin(), rows.end(),
                     [index](const LegacyTable::Row* a, const LegacyTable::Row* b) { return before((*a)[index], (*b)[index]); });
}

// ---------------------------------------------------------------- databases

MemoryLegacyDatabase& MemoryLegacyDatabase::Add(LegacyTable table) {
    std::string key = foldCase(table.Name);
    tables_[key] = std::move(table);
    return *this;
}

const LegacyTable& MemoryLegacyDatabase::Table(std::string_view name) {
    auto found = tables_.find(foldCase(name));
    if (found == tables_.end())
        raise(err::LegacyTableMissing, "The database has no table or query named '" + std::string(name) + "'.", kSource);
    return found->second;
}

std::unique_ptr<LegacyDatabase> OpenLegacyDatabase(const std::filesystem::path& path, const std::string& password) {
    // The pages are read without the password: it guards the database engine of the
    // legacy program, not the file's bytes.
    (void)password;
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec))
        raise(err::LegacyCannotOpen, "Could not find the database file '" + path.string() + "'.", kSource);
    if (!looksLikeJet(path))
        raise(err::LegacyCannotOpen, "'" + path.string() + "' is not a Jet database (.mdb) that can be read.", kSource);
    MdbHandle* handle = mdb_open(path.c_str(), MDB_NOFLAGS);
    if (!handle) raise(err::LegacyCannotOpen, "The database '" + path.string() + "' cannot be opened.", kSource);
    auto database = std::make_unique<JetDatabase>(path, handle);
    mdb_set_boolean_fmt_numbers(handle);
    if (!mdb_read_catalog(handle, MDB_ANY))
        raise(err::LegacyCannotOpen, "The table list of the database '" + path.string() + "' cannot be read.", kSource);
    return database;
}

}  // namespace drev::storage
