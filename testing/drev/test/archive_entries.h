#pragma once
// The entries of a zip archive as a test reads them: each entry's name and its content,
// unpacked, in the archive's order. An archive that cannot be read, and an entry that
// cannot (protected by a password), give what could be read: an unreadable entry's content
// is empty and `readable` false.
#include <zip.h>

#include <filesystem>
#include <string>
#include <vector>

namespace drev::test {

struct ArchiveEntry {
    std::string name;
    std::string content;
    bool readable = true;

    bool operator==(const ArchiveEntry&) const = default;
};

inline std::vector<ArchiveEntry> ArchiveEntries(const std::filesystem::path& file) {
    std::vector<ArchiveEntry> entries;
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY, &error);
    if (!archive) return entries;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t k = 0; k < count; ++k) {
        const auto index = static_cast<zip_uint64_t>(k);
        ArchiveEntry entry;
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, index, 0, &stat) != 0) {
            entry.readable = false;
            entries.push_back(entry);
            continue;
        }
        entry.name = stat.name ? stat.name : "";
        zip_file_t* in = zip_fopen_index(archive, index, 0);
        entry.readable = in != nullptr;
        if (in) {
            char buffer[16384];
            zip_int64_t got = 0;
            while ((got = zip_fread(in, buffer, sizeof buffer)) > 0) entry.content.append(buffer, static_cast<std::size_t>(got));
            entry.readable = got == 0;
            zip_fclose(in);
        }
        entries.push_back(std::move(entry));
    }
    zip_discard(archive);
    return entries;
}

}  // namespace drev::test
