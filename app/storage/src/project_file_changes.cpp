// Whether the open project's file was saved by another program since this one read or
// wrote it: the file's bytes against those this program last read or wrote.
#include <cstdint>
#include <fstream>
#include <string>
#include <system_error>

#include "drev/storage/drev_main.h"
#include "drev/storage/storage_state.h"
#include "project_io.h"

namespace drev::storage {
namespace {

namespace fs = std::filesystem;

// The path with its links followed where they can be, for telling whether two paths name
// one file.
fs::path followedPath(const fs::path& path) {
    std::error_code ec;
    fs::path followed = fs::weakly_canonical(path, ec);
    return ec ? path.lexically_normal() : followed;
}

}  // namespace

namespace detail {

fs::path RememberedProjectPath(const std::string& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(fs::path(path), ec);
    return (ec ? fs::path(path) : absolute).lexically_normal();
}

}  // namespace detail

bool cDREVMain::ProjectFileChangedOnDisk(const std::string& FileName) const {
    const auto& seen = storage::state().ProjectFileLastSeen;
    if (!seen || FileName.empty()) return false;
    const fs::path file = detail::RememberedProjectPath(FileName);
    if (file != seen->Path && followedPath(file) != followedPath(seen->Path)) return false;

    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    // Removed since: saving takes nothing from anyone. Not a plain file: the save itself
    // refuses it and says why.
    if (!fs::exists(status) || !fs::is_regular_file(status)) return false;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec) return true;
    if (size != seen->Bytes.size()) return true;
    std::ifstream in(file, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return true;
    return bytes != seen->Bytes;
}

}  // namespace drev::storage
