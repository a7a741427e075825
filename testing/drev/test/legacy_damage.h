#pragma once
// A sound legacy project database, and copies of it damaged in one place each, as a disk
// or a copy damages such files: the place of a row in its page's row table (a bit of it
// flipped: the row's first byte moved, or the row marked deleted), a page's row count, a
// page that is no data page of its table any more, the number of rows a table's definition
// counts; and the file cut short. Every table (the list of tables, MSysObjects, among
// them) and every data page of it is damaged in turn.
//
// The sound database holds the four sample projects, transcribed into the six tables
// (one row per table element, one column per field).
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "drev/base/xml.h"
#include "drev/storage/project_schema_types.h"
#include "drev/storage/zip_file.h"
#include "drev/test/jet4_writer.h"
#include "drev/test/legacy_fixture.h"

namespace drev::test {

// The sample projects of the sound database, in the order of their keys 10, 11, …
inline const std::vector<std::string>& legacySampleFiles() {
    static const std::vector<std::string> files{"brackish_one_pass.drev", "nanofiltration.drev", "seawater.drev",
                                                "two_pass_blending.drev"};
    return files;
}

struct SoundLegacyDatabase {
    std::vector<JetTable> tables;
    std::vector<std::uint8_t> bytes;
    std::vector<JetTablePages> pages;
};

// The samples of `sampleFolder` transcribed into a database, keyed 10, 11, … as
// legacySampleFiles names them; the project table's name column spelled "Project_name",
// as the databases of the previous version spell it.
inline SoundLegacyDatabase soundLegacyDatabase(const std::filesystem::path& dataFolder,
                                               const std::filesystem::path& sampleFolder) {
    const storage::ZipFile zip(dataFolder);
    const auto types = storage::ProjectFieldTypes::FromFile(dataFolder / storage::ZipFile::ProjectSchemaFile);
    converter::testing::LegacyTables tables(types);
    tables.columnName("tblDREVProject", "Project_Name", "Project_name");
    std::int32_t key = 10;
    for (const std::string& file : legacySampleFiles()) {
        xml::Document document;
        zip.LoadProject(document, sampleFolder / file);
        tables.add(document, key++);
    }
    SoundLegacyDatabase sound;
    sound.tables = tables.jetTables();
    sound.bytes = Jet4Writer::build(sound.tables, &sound.pages);
    return sound;
}

// One damaged copy: the table damaged (empty for a file cut short) and how.
struct LegacyDamage {
    std::string table;
    std::string what;
    std::vector<std::uint8_t> bytes;

    void write(const std::filesystem::path& file) const {
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

// The damaged copies of a database: per table and data page, the row places of its first,
// middle and last rows with one bit flipped each (bit 1: the row's first byte 2 bytes on;
// bit 9: 512 bytes on; bit 14: the row marked deleted), the page's row count made 0, one
// less, one more and 119 more, the page made another kind of page and a page of another
// table; the table definition's row count one more and one less; and the file cut to half
// its length, by its last page, and by its last byte.
inline std::vector<LegacyDamage> damagedCopies(const std::vector<std::uint8_t>& sound,
                                               const std::vector<JetTablePages>& pages) {
    constexpr std::size_t kPage = Jet4Writer::kPageSize;
    auto get16 = [&](std::size_t at) { return static_cast<unsigned>(sound.at(at) | (sound.at(at + 1) << 8)); };
    auto changed = [&](std::size_t at, unsigned value, unsigned bytes) {
        std::vector<std::uint8_t> copy = sound;
        for (unsigned k = 0; k < bytes; ++k) copy.at(at + k) = static_cast<std::uint8_t>((value >> (8 * k)) & 0xff);
        return copy;
    };
    std::vector<LegacyDamage> damages;
    for (const JetTablePages& table : pages) {
        for (const std::uint32_t page : table.dataPages) {
            const std::size_t base = page * kPage;
            const std::string where = "page " + std::to_string(page) + " ";
            const unsigned rows = get16(base + Jet4Writer::kRowCountOffset);
            std::vector<unsigned> chosen{0, rows / 2, rows - 1};
            chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
            for (unsigned row : chosen) {
                if (row >= rows) continue;
                const std::size_t at = base + Jet4Writer::kRowCountOffset + 2 + 2 * row;
                for (unsigned bit : {1u, 9u, 14u})
                    damages.push_back({table.name, where + "row " + std::to_string(row) + " place bit " + std::to_string(bit),
                                       changed(at, get16(at) ^ (1u << bit), 2)});
            }
            for (unsigned count : {0u, rows - 1, rows + 1, rows + 119})
                if (count != rows)
                    damages.push_back({table.name, where + "row count " + std::to_string(count),
                                       changed(base + Jet4Writer::kRowCountOffset, count, 2)});
            damages.push_back({table.name, where + "made an index page", changed(base, 0x03, 1)});
            damages.push_back({table.name, where + "of another table",
                               changed(base + 4, table.definitionPage ^ 1u, 4)});
        }
        const std::size_t definition = table.definitionPage * kPage + Jet4Writer::kDefinitionRowsOffset;
        const unsigned counted = get16(definition);
        for (unsigned count : {counted + 1, counted - 1})
            if (count < 0x10000)
                damages.push_back({table.name, "definition counts " + std::to_string(count) + " rows",
                                   changed(definition, count, 4)});
    }
    for (const std::size_t length : {sound.size() / 2, sound.size() - kPage, sound.size() - 1})
        damages.push_back({"", "cut to " + std::to_string(length) + " bytes",
                           std::vector<std::uint8_t>(sound.begin(), sound.begin() + static_cast<std::ptrdiff_t>(length))});
    return damages;
}

}  // namespace drev::test
