#pragma once
// The rows of a legacy project database as the database reader (drev_legacy_reader) hands
// them to the program that started it, through a pipe:
//
//   "DREVLEG1"                                    the stream's mark
//   'T' text(table) u32(n) text(column)×n         a table and its columns; its rows follow
//   'R' value×n                                   one row: a value per column
//   'D' u32(n)                                    n rows of the table above could not be read
//                                                 (damaged): they are not given
//   'P' u32(n)                                    n pages of the table above could not be
//                                                 read (no data page of the table, or beyond
//                                                 the end of the file) whose rows could not
//                                                 be counted: their rows are not given
//   'G' u32(k)                                    rows or pages of the table above were lost
//                                                 after its first k rows given (one record a
//                                                 place, in order)
//   'V'                                           the row just given is damaged: the reading
//                                                 library noticed damage while reading it
//   'W'                                           the table above is damaged, though every
//                                                 row was given (the reading library noticed
//                                                 damage that no row or page holds)
//   'F' text(table)                               a table whose columns cannot be read
//   'X' u8(fault)                                 the database cannot be read at all
//   'E'                                           the end: everything was written
//
// text = u32(length) and the bytes; a value is a kind byte and its payload: Null; Yes/No
// (u8); a whole number (i64); a real or a date (the double's 8 bytes); a text; a number the
// reading library wrote as text (a currency or decimal column). Numbers in the machine's
// own order: both ends run on the same machine. A stream that ends without 'E' or 'X' was
// cut off: the reader stopped midway.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace drev::storage::legacy_stream {

inline constexpr std::string_view kMark = "DREVLEG1";

enum Record : char {
    Table = 'T',
    Row = 'R',
    UnreadableRows = 'D',
    UnreadablePages = 'P',
    LostPlace = 'G',
    DamagedRow = 'V',
    DamagedTable = 'W',
    TableFault = 'F',
    DatabaseFault = 'X',
    End = 'E'
};
enum Kind : std::uint8_t { Null = 0, Truth = 1, Whole = 2, Real = 3, Date = 4, Text = 5, NumberText = 6 };
// Why the whole database cannot be read: it does not open, its list of tables cannot be
// read, a row or page of that list cannot be read, a page of it lies beyond the end of the
// file (the file is cut short).
enum Fault : std::uint8_t { CannotOpen = 1, NoTableList = 2, TableListDamaged = 3, CutShort = 4 };

// Writes the stream to a C stream (the reader's standard output).
class Writer {
public:
    explicit Writer(std::FILE* out) : out_(out) { bytes(kMark.data(), kMark.size()); }

    void record(Record r) { byte(static_cast<std::uint8_t>(r)); }
    void count(std::uint32_t n) { bytes(&n, sizeof n); }
    void text(std::string_view t) {
        count(static_cast<std::uint32_t>(t.size()));
        bytes(t.data(), t.size());
    }
    void null() { byte(Null); }
    void truth(bool v) {
        byte(Truth);
        byte(v ? 1 : 0);
    }
    void whole(std::int64_t v) {
        byte(Whole);
        bytes(&v, sizeof v);
    }
    void real(Kind kind, double v) {
        byte(kind);
        bytes(&v, sizeof v);
    }
    void text(Kind kind, std::string_view t) {
        byte(kind);
        text(t);
    }
    void fault(Fault f) {
        record(DatabaseFault);
        byte(f);
    }
    // True when every byte reached the stream.
    bool finish() {
        record(End);
        return std::fflush(out_) == 0 && ok_;
    }

private:
    void byte(std::uint8_t b) { bytes(&b, 1); }
    void bytes(const void* data, std::size_t size) {
        if (size && std::fwrite(data, 1, size, out_) != size) ok_ = false;
    }

    std::FILE* out_;
    bool ok_ = true;
};

}  // namespace drev::storage::legacy_stream
