#include "drev/storage/zip_file.h"

#include <zip.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <system_error>
#include <vector>

#include "drev/base/error.h"
#include "drev/base/file_replacement.h"
#include "drev/base/number_text.h"
#include "drev/base/ole_date.h"
#include "drev/storage/file_faults.h"
#include "zip_memory.h"

namespace drev::storage {
namespace {

// The configuration archive's key: XORed cyclically with the entry name it gives a
// password of 84 printable characters.
constexpr KeyTable kDefaultKey = {
    105, 27, 8,  125, 64, 41, 91, 31,  2,  48,  4,  69, 50, 59, 96, 103, 86, 24, 29, 9,  8,
    29,  59, 85, 110, 101, 106, 111, 67, 16, 9,  22, 7,  69, 26, 87, 47, 38, 117, 28, 61, 18,
    29,  88, 23, 13,  42, 68, 12, 0,   121, 47, 29, 24, 33, 23, 22, 64, 86, 16, 32, 7,  59,
    103, 14, 42, 88, 53, 96, 9,  30,  69, 48, 110, 62, 49, 43, 81, 60, 19, 3,  65, 76, 8};

ArchiveKind kindOf(bool configuration) { return configuration ? ArchiveKind::Configuration : ArchiveKind::Project; }

// A fault of the zip library in DREV's words, never the library's own text.
std::string zipFault(const zip_error_t* error, bool configuration, std::string_view file = {}) {
    return detail::ZipErrorWords(error, kindOf(configuration), file);
}

// Deflate packs at most 1032 bytes into one (a repeated byte, every 258 of them in two bits);
// the slack covers the stream's own headers.
constexpr std::uint64_t kMostDeflateRatio = 1032;
constexpr std::uint64_t kDeflateSlackBytes = 1024;

// A size that the entry's packed bytes cannot hold: more than deflate unpacks from them, or,
// for an entry stored as it is, more than the bytes themselves.
bool impossibleSize(const zip_stat_t& stat) {
    if (!(stat.valid & ZIP_STAT_COMP_SIZE) || !(stat.valid & ZIP_STAT_COMP_METHOD)) return false;
    if (stat.comp_method == ZIP_CM_STORE) return stat.size > stat.comp_size;
    if (stat.comp_method == ZIP_CM_DEFLATE)
        return stat.comp_size < (std::numeric_limits<std::uint64_t>::max() - kDeflateSlackBytes) / kMostDeflateRatio &&
               stat.size > stat.comp_size * kMostDeflateRatio + kDeflateSlackBytes;
    return false;
}

// Faults of a configuration archive that is not the one DREV ships, or was changed.
constexpr const char* kNotEncrypted = "its entry is not encrypted";
constexpr const char* kOtherEncryption = "its entry is not encrypted with AES-256";
constexpr const char* kNotAuthentic = "the authentication code of its entry does not match: the entry was changed";

[[noreturn]] void archiveFault(const std::filesystem::path& path, const std::string& reason) {
    raise(err::BadFileFormat, "The file " + path.string() + " is not a readable DREV archive: " + reason, "ZipFile");
}

[[noreturn]] void foreignConfiguration(const std::filesystem::path& path, const std::string& reason) {
    raise(err::BadFileFormat,
          "The configuration archive " + path.string() + " is not the one shipped with DREV: " + reason + ".", "ZipFile");
}

// A size in mebibytes with one decimal, rounded up, so that a size beyond a limit of whole
// mebibytes never reads as the limit itself.
std::string mebibytes(std::uint64_t bytes) {
    constexpr std::uint64_t kMebibyte = 1024u * 1024u;
    const std::uint64_t tenths = (bytes * 10u + kMebibyte - 1u) / kMebibyte;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MiB";
}

// A file beyond what DREV reads: a size limit, named with the size, not a damaged archive.
// `what` is the file's part that is too large ("it", "its document").
[[noreturn]] void beyondSizeLimit(const std::filesystem::path& path, bool configuration, const std::string& what,
                                  std::uint64_t bytes, std::size_t limit) {
    raise(err::BadFileFormat,
          "The file " + path.string() + " is too large to open: " + what + " takes " + mebibytes(bytes) + " (" +
              std::to_string(bytes) + " bytes), more than the " + std::to_string(limit / (1024u * 1024u)) +
              " MiB " + (configuration ? "a configuration archive" : "a project file") + " may hold.",
          "ZipFile");
}

std::string readWholeFile(const std::filesystem::path& path, bool configuration, std::size_t maxEntryBytes) {
    // A name that is no file is not opened: a named pipe would wait for a writer, a device
    // give bytes without end.
    const PathCheck check = CheckPath(path);
    if (check.kind == PathKind::Missing && !check.link) raise(err::FileNotFound, "File not found: " + path.string(), "ZipFile");
    if (check.kind != PathKind::File)
        raise(err::FileAccess, "The file " + path.string() + " is not a readable DREV archive: " + check.words, "ZipFile");
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec)
        raise(err::FileAccess, "The file " + path.string() + " is not a readable DREV archive: " + SystemFaultWords(ec.value()),
              "ZipFile");
    // The container can hardly be larger than its entry; refuse absurd files early.
    if (size > 2 * maxEntryBytes) beyondSizeLimit(path, configuration, "it", size, 2 * maxEntryBytes);
    std::ifstream in(path, std::ios::binary);
    if (!in) raise(err::FileAccess, "Cannot read the file " + path.string(), "ZipFile");
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!in) raise(err::FileAccess, "Cannot read the file " + path.string(), "ZipFile");
    return bytes;
}

// A project document never carries a document type declaration.
xml::ParseLimits projectLimits() {
    xml::ParseLimits limits;
    limits.AllowDocumentType = false;
    // The reader reads fields by their elements; the indentation between them would only
    // take memory.
    limits.KeepBlankTexts = false;
    return limits;
}

// The configuration entry is encrypted with AES-256, whose authentication code shows any
// change of the encrypted bytes; the older zip encryption has none and is not used.
constexpr zip_uint16_t kConfigEncryption = ZIP_EM_AES_256;

zip_uint16_t configEncryption() {
    if (zip_encryption_method_supported(kConfigEncryption, 1)) return kConfigEncryption;
    raise(err::InvalidArgument, "This build of the zip library cannot encrypt an archive entry with AES-256", "ZipFile");
}

// Reads an encrypted entry's bytes as they are stored, decrypted but still compressed, to
// their end: only there does the zip library compare the entry's authentication code (a
// read of the uncompressed content stops where the compressed stream ends, before it).
// An entry that cannot be opened (a wrong password) gives the reason in `fault`; false then
// too.
bool readAuthenticated(zip_t* archive, zip_uint64_t index, const std::string& password, std::string& stored,
                       std::string& fault) {
    zip_file_t* entry = zip_fopen_index_encrypted(archive, index, ZIP_FL_COMPRESSED, password.c_str());
    if (!entry) {
        fault = zipFault(zip_get_error(archive), true);
        return false;
    }
    char buffer[16384];
    zip_int64_t got = 0;
    while ((got = zip_fread(entry, buffer, sizeof buffer)) > 0) stored.append(buffer, static_cast<std::size_t>(got));
    const bool closed = zip_fclose(entry) == 0;
    return got == 0 && closed;
}

// The content of an authenticated entry from its stored bytes, as the zip library would
// give it: stored as it is or deflated, its size and checksum those of the archive's
// directory. False for anything else (another compression method, a damaged stream, a
// size or checksum that does not match): the zip library then reads the entry itself and
// names the fault. The entry's key is derived once this way, where a second opening of
// the entry would derive it again (a thousand rounds of a hash).
bool unpackStored(const zip_stat_t& stat, const std::string& stored, std::string& content) {
    if (stat.comp_method == ZIP_CM_STORE) {
        content = stored;
    } else if (stat.comp_method == ZIP_CM_DEFLATE) {
        if (stored.size() > std::numeric_limits<uInt>::max() || stat.size > std::numeric_limits<uInt>::max()) return false;
        content.assign(static_cast<std::size_t>(stat.size), '\0');
        z_stream stream{};
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;   // a raw deflate stream, as zip stores it
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stored.data()));
        stream.avail_in = static_cast<uInt>(stored.size());
        stream.next_out = reinterpret_cast<Bytef*>(content.data());
        stream.avail_out = static_cast<uInt>(content.size());
        const int result = inflate(&stream, Z_FINISH);
        const bool whole = result == Z_STREAM_END && stream.avail_in == 0 && stream.avail_out == 0;
        inflateEnd(&stream);
        if (!whole) return false;
    } else {
        return false;
    }
    if (content.size() != stat.size) return false;
    if ((stat.valid & ZIP_STAT_CRC) &&
        crc32(0L, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())) != stat.crc)
        return false;
    return true;
}

// The entry that holds the document: the one named as DREV names it, or the only one. An
// archive of several entries without that name (DREV never writes one) holds no entry
// that DREV can tell is the document; its entries' names are given in `names`.
std::optional<zip_uint64_t> documentEntry(zip_t* archive, std::vector<std::string>& names) {
    const zip_int64_t named = zip_name_locate(archive, ZipFile::EntryName, 0);
    if (named >= 0) return static_cast<zip_uint64_t>(named);
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count == 1) return 0;
    for (zip_int64_t k = 0; k < count; ++k) {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(k), ZIP_FL_ENC_GUESS);
        names.emplace_back(name ? name : "");
    }
    return std::nullopt;
}

// The name of an entry of the archive other than the document (`document`) that is
// protected by a password; empty when there is none.
std::string protectedOtherEntry(zip_t* archive, zip_uint64_t document) {
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t k = 0; k < count; ++k) {
        const auto index = static_cast<zip_uint64_t>(k);
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (index == document || zip_stat_index(archive, index, 0, &stat) != 0) continue;
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            return (stat.valid & ZIP_STAT_NAME) && stat.name ? stat.name : "";
    }
    return {};
}

// The project file that a save keeps the other entries of, open for reading until the new
// archive is closed (the new archive reads the kept entries' bytes only then).
class KeptArchive {
public:
    explicit KeptArchive(const std::string* bytes) {
        if (!bytes || bytes->empty()) return;
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(bytes->data(), bytes->size(), 0, &error);
        archive_ = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
        if (!archive_ && source) zip_source_free(source);
        zip_error_fini(&error);
    }
    ~KeptArchive() {
        if (archive_) zip_discard(archive_);
    }
    KeptArchive(const KeptArchive&) = delete;
    KeptArchive& operator=(const KeptArchive&) = delete;

    // Adds the kept file's entries other than its document to `target`, after what it
    // holds, in their order and as they are stored (packed, and encrypted where they are):
    // nothing of them is unpacked. False, with the zip library's fault in `fault`, when one
    // cannot be added. A kept file that is no readable archive adds nothing.
    bool addOtherEntries(zip_t* target, std::string& fault) const {
        if (!archive_) return true;
        std::vector<std::string> names;
        const std::optional<zip_uint64_t> document = documentEntry(archive_, names);
        const zip_int64_t count = zip_get_num_entries(archive_, 0);
        for (zip_int64_t k = 0; k < count; ++k) {
            const auto index = static_cast<zip_uint64_t>(k);
            if (document && index == *document) continue;
            const char* name = zip_get_name(archive_, index, ZIP_FL_ENC_RAW);
            zip_source_t* entry = name ? zip_source_zip(target, archive_, index, ZIP_FL_COMPRESSED, 0, -1) : nullptr;
            if (!entry || zip_file_add(target, name, entry, ZIP_FL_ENC_GUESS) < 0) {
                if (entry) zip_source_free(entry);
                fault = detail::ZipPackErrorWords(zip_get_error(target));
                return false;
            }
        }
        return true;
    }

private:
    zip_t* archive_ = nullptr;
};

}  // namespace

std::string detail::TakeSourceBytes(zip_source_t* source) {
    std::string bytes;
    if (zip_source_open(source) == 0) {
        zip_source_seek(source, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(source);
        zip_source_seek(source, 0, SEEK_SET);
        if (size > 0) {
            bytes.resize(static_cast<std::size_t>(size));
            if (zip_source_read(source, bytes.data(), bytes.size()) != size) bytes.clear();
        }
        zip_source_close(source);
    }
    zip_source_free(source);
    return bytes;
}

const KeyTable& DefaultConfigKey() { return kDefaultKey; }

KeyTable KeyTableFromText(std::string_view text) {
    KeyTable key{};
    std::size_t count = 0, pos = 0;
    while (pos <= text.size()) {
        std::size_t comma = text.find(',', pos);
        std::string_view item = text.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos);
        if (count >= key.size()) raise(err::InvalidArgument, "The configuration key has more than 84 values");
        int value = ParseInteger16Strict(item);
        if (value < 0 || value > 255) raise(err::InvalidArgument, "A configuration key value lies outside 0 to 255");
        key[count++] = value;
        if (comma == std::string_view::npos) break;
        pos = comma + 1;
    }
    if (count != key.size()) raise(err::InvalidArgument, "The configuration key needs 84 values");
    return key;
}

std::string KeyTableToText(const KeyTable& key) {
    std::string text;
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (i) text += ',';
        text += std::to_string(key[i]);
    }
    return text;
}

ZipFile::ZipFile(std::filesystem::path dataFolder, KeyTable key)
    : dataFolder_(std::move(dataFolder)), key_(key) {
    projectSchema_ = xml::Schema::fromFile(dataFolder_ / ProjectSchemaFile);
    configSchema_ = xml::Schema::fromFile(dataFolder_ / ConfigSchemaFile);
}

std::string ZipFile::MakeEntryPassword(const KeyTable& key, std::string_view entryName) const {
    // Each key value XORed with the entry name's characters, the name used cyclically.
    std::string password;
    password.reserve(key.size());
    std::size_t p = 0;
    for (int k : key) {
        auto code = static_cast<unsigned char>(entryName[p]);
        password.push_back(static_cast<char>(code ^ static_cast<unsigned>(k)));
        p = (p + 1) % entryName.size();
    }
    if (password.find('\0') != std::string::npos)
        raise(err::InvalidArgument, "The configuration key gives a password with a NUL character", "ZipFile");
    return password;
}

std::string ZipFile::readEntry(const std::filesystem::path& path, const std::string* password,
                               std::size_t maxEntryBytes, std::string* fileBytes) {
    const bool configuration = password != nullptr;
    const ArchiveKind kind = kindOf(configuration);
    std::string bytes = readWholeFile(path, configuration, maxEntryBytes);
    // The zip library takes an empty file for an archive without entries.
    if (bytes.empty()) archiveFault(path, ArchiveDefectWords(ArchiveDefect::Empty, kind));
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    if (!archive) {
        if (source) zip_source_free(source);
        std::string reason = zipFault(&error, configuration, bytes);
        zip_error_fini(&error);
        archiveFault(path, reason);
    }
    zip_error_fini(&error);
    // The archive's own fault, and the entry's.
    auto archiveError = [&] { return zipFault(zip_get_error(archive), configuration); };
    auto entryError = [&](zip_file_t* entry) { return zipFault(zip_file_get_error(entry), configuration); };
    std::string content;
    std::string stored;   // an encrypted entry's bytes, decrypted, as they are stored
    std::string fault;
    bool foreign = false;   // a configuration archive that DREV did not write, or one changed since
    std::vector<std::string> entryNames;
    std::optional<zip_uint64_t> index;
    if (zip_get_num_entries(archive, 0) < 1) {
        fault = ArchiveDefectWords(ArchiveDefect::NoEntry, kind);
    } else if (!(index = documentEntry(archive, entryNames))) {
        fault = SeveralEntriesWords(entryNames, EntryName, kind);
    } else {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, *index, 0, &stat) != 0) {
            fault = archiveError();
        } else if (!(stat.valid & ZIP_STAT_SIZE)) {
            fault = ArchiveDefectWords(ArchiveDefect::NoSize, kind);
        } else if (impossibleSize(stat)) {
            fault = ArchiveDefectWords(ArchiveDefect::ImpossibleSize, kind);
        } else if (stat.size > maxEntryBytes) {
            zip_discard(archive);
            beyondSizeLimit(path, configuration, "its document", stat.size, maxEntryBytes);
        } else if (!password && (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
            fault = ZipFaultWords(ZIP_ER_NOPASSWD, 0, kind);
        } else if (const std::string protectedEntry = password ? std::string() : protectedOtherEntry(archive, *index);
                   !protectedEntry.empty()) {
            // A save keeps the other entries of a project file as they are stored; the zip
            // library cannot store a protected one again.
            fault = ProtectedEntryWords(protectedEntry);
        } else if (password && (!(stat.valid & ZIP_STAT_ENCRYPTION_METHOD) || stat.encryption_method != kConfigEncryption)) {
            fault = stat.encryption_method == ZIP_EM_NONE ? kNotEncrypted : kOtherEncryption;
            foreign = true;
        } else if (password && !readAuthenticated(archive, *index, *password, stored, fault)) {
            foreign = fault.empty();
            if (foreign) fault = kNotAuthentic;
        } else if (password && unpackStored(stat, stored, content)) {
            // Read once, authenticated and whole.
        } else {
            content.clear();
            zip_file_t* entry = password ? zip_fopen_index_encrypted(archive, *index, 0, password->c_str())
                                         : zip_fopen_index(archive, *index, 0);
            if (!entry) {
                fault = archiveError();
            } else {
                content.resize(static_cast<std::size_t>(stat.size));
                zip_int64_t got = content.empty() ? 0 : zip_fread(entry, content.data(), content.size());
                if (got < 0) {
                    fault = entryError(entry);
                } else if (static_cast<zip_uint64_t>(got) != stat.size) {
                    fault = ArchiveDefectWords(ArchiveDefect::EntryShorter, kind);
                } else {
                    // Only a read that reaches the end of the entry makes the zip library
                    // check its checksum.
                    char beyond = 0;
                    zip_int64_t more = zip_fread(entry, &beyond, 1);
                    if (more < 0) fault = entryError(entry);
                    else if (more > 0) fault = ArchiveDefectWords(ArchiveDefect::EntryLonger, kind);
                }
                if (zip_fclose(entry) != 0 && fault.empty()) fault = ArchiveDefectWords(ArchiveDefect::Unreadable, kind);
            }
        }
    }
    zip_discard(archive);
    if (!fault.empty() && foreign) foreignConfiguration(path, fault);
    if (!fault.empty()) archiveFault(path, fault);
    if (fileBytes) *fileBytes = std::move(bytes);
    return content;
}

std::string ZipFile::writeArchive(const std::string& content, const std::filesystem::path& path,
                                  const std::string* password) const {
    std::string bytes = packArchive(content, path.string(), password);
    ReplaceFileContent(path, bytes, "ZipFile");
    return bytes;
}

std::string ZipFile::packArchive(const std::string& content, const std::string& name, const std::string* password,
                                 const std::string* keptFrom) const {
    const std::filesystem::path path(name);   // named in the messages
    // Opened before the new archive, so that it outlives it.
    const KeptArchive kept(keptFrom);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!target) {
        std::string reason = detail::ZipPackErrorWords(&error);
        zip_error_fini(&error);
        raise(err::OutOfMemory, "Cannot build the archive for " + path.string() + ": " + reason, "ZipFile");
    }
    zip_source_keep(target);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_source_free(target);
        std::string reason = detail::ZipPackErrorWords(&error);
        zip_error_fini(&error);
        raise(err::OutOfMemory, "Cannot build the archive for " + path.string() + ": " + reason, "ZipFile");
    }
    zip_error_fini(&error);
    auto packFault = [&] { return detail::ZipPackErrorWords(zip_get_error(archive)); };
    std::string fault;
    zip_source_t* entry = zip_source_buffer(archive, content.data(), content.size(), 0);
    zip_int64_t index = entry ? zip_file_add(archive, EntryName, entry, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
        if (entry) zip_source_free(entry);
        fault = packFault();
    } else if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9) != 0) {
        fault = packFault();
    } else if (password &&
               zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), configEncryption(), password->c_str()) != 0) {
        fault = packFault();
    } else {
        kept.addOtherEntries(archive, fault);
    }
    if (!fault.empty()) {
        zip_discard(archive);
        zip_source_free(target);
        raise(err::FileAccess, "Cannot build the archive for " + path.string() + ": " + fault, "ZipFile");
    }
    if (zip_close(archive) != 0) {
        fault = packFault();
        zip_discard(archive);
        zip_source_free(target);
        raise(err::FileAccess, "Cannot build the archive for " + path.string() + ": " + fault, "ZipFile");
    }
    std::string bytes = detail::TakeSourceBytes(target);
    if (bytes.empty()) raise(err::FileAccess, "Cannot build the archive for " + path.string(), "ZipFile");
    return bytes;
}

void ZipFile::SaveCFG(const xml::Document& document, const std::filesystem::path& path) const {
    std::string password = MakeEntryPassword(key_, EntryName);
    writeArchive(document.toString(false), path, &password);
}

void ZipFile::SaveProject(const xml::Document& document, const std::filesystem::path& path) const {
    if (!document.root()) raise(err::InvalidArgument, "An empty document cannot be saved", "ZipFile");
    writeArchive(document.toString(false), path, nullptr);
}

std::string ZipFile::ProjectArchiveBytes(const xml::Document& document, const std::string& name) const {
    if (!document.root()) raise(err::InvalidArgument, "An empty document cannot be saved", "ZipFile");
    return packArchive(document.toString(false), name, nullptr);
}

std::string ZipFile::DocumentBeyondLimit(std::size_t bytes) {
    if (bytes <= MaxEntryBytes) return {};
    return mebibytes(bytes) + " (" + std::to_string(bytes) + " bytes), more than the " +
           std::to_string(MaxEntryBytes / (1024u * 1024u)) + " MiB a project file may hold";
}

void ZipFile::SaveProjectChecked(const xml::Document& document, const std::filesystem::path& path,
                                 std::string* fileBytes, const std::string* keptFrom) const {
    if (!document.root()) raise(err::InvalidArgument, "An empty document cannot be saved", "ZipFile");
    const std::string text = document.toString(false);
    if (const std::string beyond = DocumentBeyondLimit(text.size()); !beyond.empty())
        throw xml::ParseError(0, "the document takes " + beyond, 0);
    projectSchema_->validate(xml::Document::parse(text, projectLimits()));
    std::string bytes = packArchive(text, path.string(), nullptr, keptFrom);
    // The open reads a file of at most twice the document's limit.
    if (bytes.size() > 2 * MaxEntryBytes)
        throw xml::ParseError(0,
                              "the file takes " + mebibytes(bytes.size()) + " (" + std::to_string(bytes.size()) +
                                  " bytes), more than the " + std::to_string(2 * MaxEntryBytes / (1024u * 1024u)) +
                                  " MiB a project file may hold",
                              0);
    ReplaceFileContent(path, bytes, "ZipFile");
    if (fileBytes) *fileBytes = std::move(bytes);
}

void ZipFile::LoadCFG(xml::Document& document, const std::filesystem::path& path) const {
    std::string password = MakeEntryPassword(key_, EntryName);
    xml::Document loaded = xml::Document::parse(readEntry(path, &password, MaxConfigEntryBytes));
    configSchema_->validate(loaded);
    document = std::move(loaded);
}

void ZipFile::LoadProject(xml::Document& document, const std::filesystem::path& path, std::string* fileBytes,
                          const std::function<std::string(const xml::Violation&)>& describe) const {
    std::string bytes;
    const std::string text = readEntry(path, nullptr, MaxEntryBytes, &bytes);
    xml::Document loaded = xml::Document::parse(text, projectLimits());
    // A violation is placed in the document's text, as a fault of the parser is.
    projectSchema_->validate(loaded, describe, text);
    document = std::move(loaded);
    if (fileBytes) *fileBytes = std::move(bytes);
}

void ZipFile::CheckProjectArchive(const std::filesystem::path& path) { readEntry(path, nullptr, MaxEntryBytes); }

std::optional<xml::Document> ZipFile::CreateProject(UserHost* host) const {
    xml::Document document;
    try {
        LoadProject(document, dataFolder_ / TemplateFile);
    } catch (const xml::ParseError& e) {
        if (host) host->notifyError("Unable to create a new project.  The reason was: \r\n" + e.Reason);
        return std::nullopt;
    }
    return document;
}

xml::Document ZipFile::CreateCFG() const {
    std::filesystem::path file = dataFolder_ / ConfigVersionFile;
    xml::Document document = xml::Document::parseFile(file);
    configSchema_->validate(document);
    xml::Node date = document.selectSingleNode("/dataroot/CFGID/CFGID_Date");
    xml::Node version = document.selectSingleNode("/dataroot/CFGID/CFGID_Version");
    if (!date || !version) raise(err::InvalidArgument, file.string() + " lacks CFGID_Date or CFGID_Version", "ZipFile");
    date.setText(oleDateToIso(oleDateNow()));
    version.setText(WriteNumberBare(ReadLeadingNumber(version.text()) + 1));
    ReplaceFileContent(file, document.toString(true), "ZipFile");
    return document;
}

}  // namespace drev::storage
