#include "drev/storage/file_faults.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "drev/base/text.h"

namespace drev::storage {
namespace {

namespace fs = std::filesystem;

std::string damaged(const std::string& detail) { return "it is damaged (" + detail + ")"; }

std::string notOfKind(ArchiveKind kind, const std::string& detail) {
    return "it is not " + ArchiveKindName(kind) + " (" + detail + ")";
}

// Where an archive's table of contents and its entries disagree, or it points past them.
constexpr const char* kContentsDisagree = "its table of contents does not match the entries it holds";

// The zip format's signatures: the local header that opens every archive DREV writes, and
// the end record that closes any archive.
constexpr std::string_view kLocalHeader("PK\x03\x04", 4);
constexpr std::string_view kEndRecord("PK\x05\x06", 4);
// The end record stands within its own 22 bytes and a comment of at most 65535 from the end.
constexpr std::size_t kEndRecordReach = 22 + 65535;

// What a file that the zip library finds no archive in is: nothing, an archive with a part
// broken or gone, a plain XML document, or something else.
std::string notAnArchive(ArchiveKind kind, std::string_view file) {
    if (file.empty()) return "it is an empty file, not " + ArchiveKindName(kind);
    const std::string_view tail = file.substr(file.size() > kEndRecordReach ? file.size() - kEndRecordReach : 0);
    const bool begins = file.substr(0, kLocalHeader.size()) == kLocalHeader;
    const bool ends = tail.find(kEndRecord) != std::string_view::npos;
    if (begins && !ends)
        return damaged("its end, which lists its contents, is missing: the file was cut short or overwritten");
    if (ends) return damaged(kContentsDisagree);
    std::string_view text = file;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);   // a UTF-8 byte order mark
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' || text.front() == '\n'))
        text.remove_prefix(1);
    if (!text.empty() && text.front() == '<')
        return "it is a plain XML document, not " + ArchiveKindName(kind) +
               ", which holds its document packed in a zip archive";
    return notOfKind(kind, "its content is not that of a zip archive");
}

}  // namespace

PathCheck CheckPath(const fs::path& path) {
    PathCheck check;
    std::error_code linkError, targetError;
    check.link = fs::is_symlink(fs::symlink_status(path, linkError));
    const fs::file_status target = fs::status(path, targetError);
    const std::string prefix = check.link ? "it is a link to " : "it is ";
    auto noFile = [&](PathKind kind, const std::string& what) {
        check.kind = kind;
        check.words = prefix + what + ", not a file";
    };
    switch (target.type()) {
    case fs::file_type::regular: check.kind = PathKind::File; break;
    case fs::file_type::not_found:
        check.kind = PathKind::Missing;
        check.words = check.link ? "it is a link to a file that does not exist" : "it does not exist";
        break;
    case fs::file_type::directory: noFile(PathKind::Folder, "a folder"); break;
    case fs::file_type::fifo: noFile(PathKind::Pipe, "a named pipe (FIFO)"); break;
    case fs::file_type::character:
    case fs::file_type::block: noFile(PathKind::Device, "a device"); break;
    case fs::file_type::socket: noFile(PathKind::Socket, "a socket"); break;
    case fs::file_type::none:
        // The system did not say: a folder on the way that DREV may not search, a loop of
        // links, a name too long.
        check.kind = PathKind::Unreachable;
        check.words = SystemFaultWords(targetError.value());
        break;
    default:
        check.kind = PathKind::Other;
        check.words = check.link ? "it is a link to something that is not a file" : "it is not a file";
        break;
    }
    return check;
}

std::string SystemFaultWords(int systemError) {
    switch (systemError) {
    case EACCES:
    case EPERM: return "the system does not allow DREV to read it";
    case ENOENT:
    case ENOTDIR: return "it does not exist";
    case EISDIR: return "it is a folder, not a file";
    case EIO: return "the disk could not give its contents";
    case ENOMEM: return "there was not enough memory to read it";
    case ELOOP: return "its name leads through links in a circle";
    case ENAMETOOLONG: return "its name is longer than the system allows";
    case EMFILE:
    case ENFILE: return "the system has too many files open";
    case ENXIO:
    case ENODEV: return "the device it stands for is not there";
    case EBUSY:
    case ETXTBSY: return "another program holds it";
    case EFBIG:
    case EOVERFLOW: return "it is too large for the system to read";
    default: break;
    }
    return "the system could not read it";
}

std::string ArchiveKindName(ArchiveKind kind) {
    switch (kind) {
    case ArchiveKind::Project: return "a DREV project file";
    case ArchiveKind::Configuration: return "a DREV configuration archive";
    case ArchiveKind::Workbook: return "an Excel workbook (.xlsx)";
    }
    return "a DREV project file";
}

std::string ZipFaultWords(int zipError, int systemError, ArchiveKind kind, std::string_view file) {
    switch (zipError) {
    // Not an archive at all, or one whose end or first header is gone.
    case ZIP_ER_NOZIP: return notAnArchive(kind, file);
    // An archive whose parts do not fit together: a table of contents that points past the
    // file or elsewhere than its entries, an entry claiming a size it cannot have.
    case ZIP_ER_INCONS:
    case ZIP_ER_NOENT: return damaged(kContentsDisagree);
    case ZIP_ER_EOF: return damaged("it ends before its contents do: the file was cut short");
    case ZIP_ER_CRC: return damaged("its contents do not match the checksum stored with them");
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA: return damaged("its contents cannot be unpacked");
    // Archives that DREV does not write.
    case ZIP_ER_MULTIDISK: return notOfKind(kind, "it is one part of an archive split over several files");
    case ZIP_ER_COMPNOTSUPP: return notOfKind(kind, "its contents are packed by a method DREV does not read");
    case ZIP_ER_ENCRNOTSUPP: return notOfKind(kind, "its contents are encrypted by a method DREV does not read");
    case ZIP_ER_WRONGPASSWD:
        // The configuration's key is DREV's own: an archive it does not open is not DREV's.
        if (kind == ArchiveKind::Configuration)
            return notOfKind(kind, "the key that DREV reads it with does not open its entry");
        return notOfKind(kind, "its contents are protected by a password");
    case ZIP_ER_NOPASSWD: return notOfKind(kind, "its contents are protected by a password");
    case ZIP_ER_EXISTS:
        return notOfKind(kind, "it holds two entries of the same name, and DREV cannot tell which one to read");
    case ZIP_ER_MEMORY: return "there was not enough memory to read it";
    // The system's faults while the file is reached.
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL:
    case ZIP_ER_CLOSE:
    case ZIP_ER_RENAME:
    case ZIP_ER_WRITE:
    case ZIP_ER_TMPOPEN:
    case ZIP_ER_REMOVE: return SystemFaultWords(systemError);
    default: break;
    }
    // What cannot come of reading a file (a closed or changed archive, a refused argument,
    // the library's own faults) or a code newer than DREV: the archive's contents could not
    // be read, which is what the user can act on.
    return damaged("its contents cannot be read");
}

std::string ArchiveDefectWords(ArchiveDefect defect, ArchiveKind kind) {
    switch (defect) {
    case ArchiveDefect::Empty: return notAnArchive(kind, {});
    case ArchiveDefect::NoEntry: return notOfKind(kind, "it is a zip archive that holds no document");
    case ArchiveDefect::NoSize: return damaged("its table of contents gives no size for its document");
    case ArchiveDefect::ImpossibleSize:
        return damaged("its table of contents gives its document a size that its packed bytes cannot hold");
    case ArchiveDefect::EntryShorter: return damaged("its document is shorter than its table of contents says");
    case ArchiveDefect::EntryLonger: return damaged("its document is longer than its table of contents says");
    case ArchiveDefect::Unreadable: return damaged("its document cannot be read to its end");
    }
    return damaged("its contents cannot be read");
}

std::string SeveralEntriesWords(const std::vector<std::string>& entries, std::string_view entryName, ArchiveKind kind) {
    // Names beyond these few are counted: an archive may hold thousands.
    constexpr std::size_t kNamedEntries = 5;
    const std::size_t named = std::min(entries.size(), kNamedEntries);
    std::string list;
    for (std::size_t k = 0; k < named; ++k) {
        if (k > 0) list += k + 1 == named && entries.size() == named ? " and " : ", ";
        list += QuotedValue(entries[k]);
    }
    if (entries.size() > named) list += " and " + std::to_string(entries.size() - named) + " more";
    return notOfKind(kind, "it holds " + std::to_string(entries.size()) + " entries, " + list + ", and none is named " +
                               QuotedValue(entryName) + ", the name of DREV's document");
}

std::string ProtectedEntryWords(std::string_view entry) {
    return "it holds beside the project the entry " + QuotedValue(entry) +
           ", protected by a password, which DREV could not save again with the project";
}

std::string ZipPackFaultWords(int zipError) {
    switch (zipError) {
    case ZIP_ER_MEMORY: return "there was not enough memory to pack it";
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP: return "this build of DREV cannot pack it as DREV's files are packed";
    default: break;
    }
    return "its contents could not be packed";
}

}  // namespace drev::storage
