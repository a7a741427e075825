#pragma once
// Writes small Jet 4 databases for tests: the parts of the file format that a Jet reader
// needs to list the tables and read their rows — the database page, the catalogue table
// MSysObjects, one table definition per table, usage maps, and data pages of rows with
// fixed and variable columns, a null mask, inline memos and UCS-2 text. No indexes, no
// long-value pages, no relationships; a table definition must fit one page.
//
// Not a database engine: tests describe each table's columns and rows and get the bytes
// of a file that the program's legacy database reader opens.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <utility>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace drev::test {

enum class JetType : std::uint8_t {
    Boolean = 0x01,
    Byte = 0x02,
    Integer = 0x03,    // 16 bits
    Long = 0x04,       // 32 bits
    Single = 0x06,
    Double = 0x07,
    DateTime = 0x08,   // days since 30 December 1899, as a double
    Text = 0x0a,       // up to 255 characters
    Memo = 0x0c,       // stored inline in the row
};

struct JetColumn {
    std::string name;
    JetType type;
};

// A value: Null, a truth value, a whole number, a real number (also dates) or a text.
using JetValue = std::variant<std::monostate, bool, std::int64_t, double, std::string>;

struct JetTable {
    std::string name;
    std::vector<JetColumn> columns;
    std::vector<std::vector<JetValue>> rows;
};

// Where a table stands in a written file: its definition page and its data pages, in
// order (the catalogue MSysObjects among them, first).
struct JetTablePages {
    std::string name;
    std::uint32_t definitionPage = 0;
    std::vector<std::uint32_t> dataPages;
};

class Jet4Writer {
public:
    static constexpr std::size_t kPageSize = 4096;
    // Where a data page keeps its free bytes' count and its row count; its row table
    // follows the count, an entry of 16 bits a row.
    static constexpr std::size_t kFreeSpaceOffset = 2;
    static constexpr std::size_t kRowCountOffset = 0x0c;
    // Where a table definition keeps the number of rows of its table.
    static constexpr std::size_t kDefinitionRowsOffset = 16;

    // With `pages` given, where each table was written.
    static std::vector<std::uint8_t> build(const std::vector<JetTable>& tables, std::vector<JetTablePages>* pages = nullptr) {
        Jet4Writer writer;
        std::vector<std::uint8_t> bytes = writer.run(tables);
        if (pages) *pages = writer.pages_;
        return bytes;
    }

    static void write(const std::filesystem::path& file, const std::vector<JetTable>& tables) {
        const std::vector<std::uint8_t> bytes = build(tables);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + file.string());
    }

private:
    using Page = std::vector<std::uint8_t>;

    static constexpr std::uint32_t kCataloguePage = 2;
    static constexpr std::uint32_t kMapPage = 3;

    struct Layout {
        const JetTable* table = nullptr;
        std::uint32_t definitionPage = 0;
        std::vector<std::uint32_t> dataPages;
        int mapRow = 0;
    };

    static void put16(Page& page, std::size_t at, std::uint32_t value) {
        page.at(at) = static_cast<std::uint8_t>(value & 0xff);
        page.at(at + 1) = static_cast<std::uint8_t>((value >> 8) & 0xff);
    }
    static void put32(Page& page, std::size_t at, std::uint32_t value) {
        for (int k = 0; k < 4; ++k) page.at(at + k) = static_cast<std::uint8_t>((value >> (8 * k)) & 0xff);
    }
    static void append16(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
        bytes.push_back(static_cast<std::uint8_t>(value & 0xff));
        bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xff));
    }
    static void append32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
        for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<std::uint8_t>((value >> (8 * k)) & 0xff));
    }

    // UTF-8 to UCS-2 little endian (characters beyond the basic plane are refused).
    static std::vector<std::uint8_t> ucs2(const std::string& text) {
        std::vector<std::uint8_t> out;
        for (std::size_t i = 0; i < text.size();) {
            auto byte = static_cast<unsigned char>(text[i]);
            std::uint32_t code = 0;
            std::size_t length = 1;
            if (byte < 0x80) code = byte;
            else if ((byte & 0xE0) == 0xC0) code = byte & 0x1F, length = 2;
            else if ((byte & 0xF0) == 0xE0) code = byte & 0x0F, length = 3;
            else throw std::runtime_error("Jet 4 text holds only the basic plane");
            if (i + length > text.size()) throw std::runtime_error("broken UTF-8 text");
            for (std::size_t k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            append16(out, code);
            i += length;
        }
        return out;
    }

    static bool isFixed(JetType type) { return type != JetType::Text && type != JetType::Memo; }
    static std::size_t fixedSize(JetType type) {
        switch (type) {
        case JetType::Boolean: return 0;   // the null mask holds the value
        case JetType::Byte: return 1;
        case JetType::Integer: return 2;
        case JetType::Long:
        case JetType::Single: return 4;
        case JetType::Double:
        case JetType::DateTime: return 8;
        default: return 0;
        }
    }

    static Page newPage(std::uint8_t type) {
        Page page(kPageSize, 0);
        page[0] = type;
        page[1] = 0x01;
        return page;
    }

    // A data page holding rows stored from the end of the page towards its start.
    static Page dataPage(std::uint32_t definitionPage, const std::vector<std::vector<std::uint8_t>>& rows) {
        Page page = newPage(0x01);
        put32(page, 4, definitionPage);
        put16(page, kRowCountOffset, static_cast<std::uint32_t>(rows.size()));
        std::size_t end = kPageSize;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const std::size_t start = end - rows[r].size();
            std::memcpy(page.data() + start, rows[r].data(), rows[r].size());
            put16(page, kRowCountOffset + 2 + 2 * r, static_cast<std::uint32_t>(start));
            end = start;
        }
        const std::size_t used = kRowCountOffset + 2 + 2 * rows.size();
        put16(page, kFreeSpaceOffset, static_cast<std::uint32_t>(end - used));
        return page;
    }

    static bool rowsFit(const std::vector<std::vector<std::uint8_t>>& rows, std::size_t extra) {
        std::size_t bytes = kRowCountOffset + 2 + extra + 2;
        for (const auto& row : rows) bytes += row.size() + 2;
        return bytes <= kPageSize;
    }

    // One row in the Jet 4 layout: column count, fixed columns, variable columns, their end
    // offset, the variable offsets last first, their count, and the null mask.
    static std::vector<std::uint8_t> packRow(const std::vector<JetColumn>& columns, const std::vector<JetValue>& values) {
        if (values.size() != columns.size()) throw std::runtime_error("a row needs one value per column");
        const std::size_t count = columns.size();
        std::vector<std::uint8_t> row;
        append16(row, static_cast<std::uint32_t>(count));
        std::vector<bool> present(count, false);
        for (std::size_t c = 0; c < count; ++c) {
            const JetType type = columns[c].type;
            if (!isFixed(type)) continue;
            const JetValue& v = values[c];
            const bool null = std::holds_alternative<std::monostate>(v);
            std::vector<std::uint8_t> bytes(fixedSize(type), 0);
            if (type == JetType::Boolean) {
                present[c] = !null && std::get<bool>(v);
            } else if (!null) {
                present[c] = true;
                if (type == JetType::Single || type == JetType::Double || type == JetType::DateTime) {
                    const double real = std::holds_alternative<double>(v) ? std::get<double>(v)
                                                                           : static_cast<double>(std::get<std::int64_t>(v));
                    if (type == JetType::Single) {
                        const float single = static_cast<float>(real);
                        std::memcpy(bytes.data(), &single, 4);
                    } else {
                        std::memcpy(bytes.data(), &real, 8);
                    }
                } else {
                    const auto whole = static_cast<std::uint64_t>(std::get<std::int64_t>(v));
                    for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<std::uint8_t>((whole >> (8 * k)) & 0xff);
                }
            }
            row.insert(row.end(), bytes.begin(), bytes.end());
        }
        std::vector<std::uint32_t> offsets;
        for (std::size_t c = 0; c < count; ++c) {
            const JetType type = columns[c].type;
            if (isFixed(type)) continue;
            offsets.push_back(static_cast<std::uint32_t>(row.size()));
            const JetValue& v = values[c];
            if (std::holds_alternative<std::monostate>(v)) continue;
            present[c] = true;
            const std::vector<std::uint8_t> text = ucs2(std::get<std::string>(v));
            if (type == JetType::Memo) {
                append32(row, static_cast<std::uint32_t>(text.size()) | 0x80000000u);   // inline
                append32(row, 0);
                append32(row, 0);
            } else if (text.size() > 510) {
                throw std::runtime_error("a text column holds at most 255 characters");
            }
            row.insert(row.end(), text.begin(), text.end());
        }
        if (!offsets.empty()) {
            append16(row, static_cast<std::uint32_t>(row.size()));   // end of the variable data
            for (auto it = offsets.rbegin(); it != offsets.rend(); ++it) append16(row, *it);
            append16(row, static_cast<std::uint32_t>(offsets.size()));
        }
        std::vector<std::uint8_t> mask((count + 7) / 8, 0);
        for (std::size_t c = 0; c < count; ++c)
            if (present[c]) mask[c / 8] |= static_cast<std::uint8_t>(1u << (c % 8));
        row.insert(row.end(), mask.begin(), mask.end());
        return row;
    }

    // The table definition page: header, column descriptors, column names.
    static Page definitionPage(const JetTable& table, std::uint32_t rows, std::uint32_t mapPointer) {
        Page page = newPage(0x02);
        put16(page, 2, 0x4356);
        std::uint32_t fixed = 0, variable = 0;
        for (const JetColumn& column : table.columns) (isFixed(column.type) ? fixed : variable)++;
        put32(page, kDefinitionRowsOffset, rows);
        page[40] = 0x4e;   // a user table
        put16(page, 41, static_cast<std::uint32_t>(table.columns.size()));
        put16(page, 43, variable);
        put16(page, 45, static_cast<std::uint32_t>(table.columns.size()));
        put32(page, 47, 0);   // logical indexes
        put32(page, 51, 0);   // index entries
        put32(page, 55, mapPointer);   // used pages
        put32(page, 59, mapPointer);   // pages with free space
        std::size_t at = 63;
        std::uint32_t fixedOffset = 0, variableIndex = 0;
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            const JetColumn& column = table.columns[c];
            const bool fixedColumn = isFixed(column.type);
            page.at(at) = static_cast<std::uint8_t>(column.type);
            put16(page, at + 5, static_cast<std::uint32_t>(c));
            put16(page, at + 7, fixedColumn ? 0 : variableIndex);
            put16(page, at + 9, static_cast<std::uint32_t>(c));
            if (column.type == JetType::Text || column.type == JetType::Memo) put16(page, at + 11, 0x409);
            page.at(at + 15) = static_cast<std::uint8_t>((fixedColumn ? 0x01 : 0x00) | 0x02);
            put16(page, at + 21, fixedColumn ? fixedOffset : 0);
            const std::uint32_t size = column.type == JetType::Text ? 510 : static_cast<std::uint32_t>(fixedSize(column.type));
            put16(page, at + 23, size);
            if (fixedColumn) fixedOffset += static_cast<std::uint32_t>(fixedSize(column.type));
            else ++variableIndex;
            at += 25;
        }
        for (const JetColumn& column : table.columns) {
            const std::vector<std::uint8_t> name = ucs2(column.name);
            put16(page, at, static_cast<std::uint32_t>(name.size()));
            at += 2;
            if (at + name.size() + 2 > kPageSize) throw std::runtime_error("a table definition must fit one page");
            std::memcpy(page.data() + at, name.data(), name.size());
            at += name.size();
        }
        put16(page, at, 0xffff);
        at += 2;
        put32(page, 8, static_cast<std::uint32_t>(at - 8));
        return page;
    }

    // RC4 over the bytes, in place (the database page's header is stored this way).
    static void rc4(const std::uint8_t* key, std::size_t keyLength, std::uint8_t* data, std::size_t length) {
        std::uint8_t state[256];
        for (int k = 0; k < 256; ++k) state[k] = static_cast<std::uint8_t>(k);
        std::uint8_t j = 0;
        for (int k = 0; k < 256; ++k) {
            j = static_cast<std::uint8_t>(j + state[k] + key[k % keyLength]);
            std::swap(state[k], state[j]);
        }
        std::uint8_t x = 0, y = 0;
        for (std::size_t k = 0; k < length; ++k) {
            x = static_cast<std::uint8_t>(x + 1);
            y = static_cast<std::uint8_t>(y + state[x]);
            std::swap(state[x], state[y]);
            data[k] ^= state[static_cast<std::uint8_t>(state[x] + state[y])];
        }
    }

    // The database page: the Jet 4 signature and version; the 128 header bytes from 0x18
    // (database key 0: the pages are not encrypted) are stored RC4-masked with the
    // format's fixed key.
    static Page databasePage() {
        Page page(kPageSize, 0);
        page[0] = 0x00;
        page[1] = 0x01;
        const char signature[] = "Standard Jet DB";
        std::memcpy(page.data() + 4, signature, sizeof signature);
        put32(page, 0x14, 1);   // Jet 4
        const std::uint8_t headerKey[] = {0xc7, 0xda, 0x39, 0x6b};
        rc4(headerKey, sizeof headerKey, page.data() + 0x18, 128);
        return page;
    }

    std::vector<std::uint8_t> run(const std::vector<JetTable>& userTables) {
        // MSysObjects lists every table: its definition page as Id, type 1.
        const JetTable catalogueShape{"MSysObjects",
                                      {{"Id", JetType::Long},
                                       {"ParentId", JetType::Long},
                                       {"Name", JetType::Text},
                                       {"Type", JetType::Integer},
                                       {"Flags", JetType::Long},
                                       {"LvProp", JetType::Memo}},
                                      {}};

        // Pack every table's rows into pages; the definition pages follow the catalogue's.
        std::vector<std::vector<std::vector<std::vector<std::uint8_t>>>> packed;   // table → page → rows
        auto pack = [&](const JetTable& table) {
            std::vector<std::vector<std::vector<std::uint8_t>>> pages(1);
            for (const auto& values : table.rows) {
                std::vector<std::uint8_t> row = packRow(table.columns, values);
                pages.back().push_back(row);
                if (!rowsFit(pages.back(), 0)) {
                    pages.back().pop_back();
                    if (pages.back().empty()) throw std::runtime_error("a row is larger than a page");
                    pages.push_back({row});
                }
            }
            return pages;
        };

        // Page numbers: 0 database, 1 global map, 2 catalogue definition, 3 usage maps,
        // then per table its definition page and its data pages; the catalogue's data last.
        std::vector<Layout> layouts(userTables.size());
        std::uint32_t next = 4;
        for (std::size_t t = 0; t < userTables.size(); ++t) {
            packed.push_back(pack(userTables[t]));
            layouts[t].table = &userTables[t];
            layouts[t].definitionPage = next++;
            for (std::size_t p = 0; p < packed.back().size(); ++p) layouts[t].dataPages.push_back(next++);
        }
        JetTable catalogue = catalogueShape;
        for (const Layout& layout : layouts)
            catalogue.rows.push_back({JetValue(std::int64_t{layout.definitionPage}), JetValue(std::int64_t{0}),
                                      JetValue(layout.table->name), JetValue(std::int64_t{1}),
                                      JetValue(std::int64_t{0}), JetValue()});
        auto catalogueData = pack(catalogue);
        std::vector<std::uint32_t> catalogueDataPages;
        for (std::size_t p = 0; p < catalogueData.size(); ++p) catalogueDataPages.push_back(next++);
        const std::uint32_t pageCount = next;

        // The usage maps (type 0, starting at page 0): one row per table on page 3.
        auto usageMap = [&](const std::vector<std::uint32_t>& pages) {
            std::vector<std::uint8_t> map{0x00};
            append32(map, 0);
            std::vector<std::uint8_t> bits(std::max<std::size_t>(64, (pageCount + 7) / 8), 0);
            for (std::uint32_t p : pages) bits[p / 8] |= static_cast<std::uint8_t>(1u << (p % 8));
            map.insert(map.end(), bits.begin(), bits.end());
            return map;
        };
        std::vector<std::vector<std::uint8_t>> mapRows{usageMap(catalogueDataPages)};
        for (std::size_t t = 0; t < layouts.size(); ++t) {
            layouts[t].mapRow = static_cast<int>(mapRows.size());
            mapRows.push_back(usageMap(layouts[t].dataPages));
        }
        if (!rowsFit(mapRows, 0)) throw std::runtime_error("too many tables for one map page");

        std::vector<Page> pages(pageCount);
        pages[0] = databasePage();
        pages[1] = newPage(0x01);
        pages[kCataloguePage] = definitionPage(catalogue, static_cast<std::uint32_t>(catalogue.rows.size()), kMapPage << 8);
        pages[kMapPage] = dataPage(0, mapRows);
        for (std::size_t t = 0; t < layouts.size(); ++t) {
            const Layout& layout = layouts[t];
            pages[layout.definitionPage] =
                definitionPage(*layout.table, static_cast<std::uint32_t>(layout.table->rows.size()),
                               (kMapPage << 8) | static_cast<std::uint32_t>(layout.mapRow));
            for (std::size_t p = 0; p < layout.dataPages.size(); ++p)
                pages[layout.dataPages[p]] = dataPage(layout.definitionPage, packed[t][p]);
        }
        for (std::size_t p = 0; p < catalogueDataPages.size(); ++p)
            pages[catalogueDataPages[p]] = dataPage(kCataloguePage, catalogueData[p]);

        pages_.push_back({catalogue.name, kCataloguePage, catalogueDataPages});
        for (const Layout& layout : layouts) pages_.push_back({layout.table->name, layout.definitionPage, layout.dataPages});

        std::vector<std::uint8_t> file;
        file.reserve(pageCount * kPageSize);
        for (const Page& page : pages) file.insert(file.end(), page.begin(), page.end());
        return file;
    }

    std::vector<JetTablePages> pages_;
};

// A text value of a table row.
inline JetValue jetText(const char* text) { return JetValue(std::string(text)); }

}  // namespace drev::test
