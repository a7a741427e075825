#pragma once
// The project file and the configuration archive: zip containers holding one XML entry
// "DREVfile.xml" (a project file may hold entries beside it, which a save keeps). The
// project entry is stored deflated without a password; the configuration entry is
// encrypted with a password built from an 84-value key table.
// Archives are read in memory; nothing is extracted to disk. Every loaded document is
// validated against its schema ("DREVProjectv2.xsd", "DREVCFGv2.xsd" in the data folder).
#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "drev/base/host.h"
#include "drev/base/xml.h"
#include "drev/base/xml_schema.h"

namespace drev::storage {

using KeyTable = std::array<int, 84>;

// The key that opens the configuration archive shipped with DREV; the program's setting
// "CFGKey" may name another (see KeyTableFromText).
const KeyTable& DefaultConfigKey();
// The key as text: 84 whole numbers 0..255 separated by commas; anything else raises
// error 5.
KeyTable KeyTableFromText(std::string_view text);
std::string KeyTableToText(const KeyTable& key);

class ZipFile {
public:
    static constexpr const char* EntryName = "DREVfile.xml";
    static constexpr const char* ProjectSchemaFile = "DREVProjectv2.xsd";
    static constexpr const char* ConfigSchemaFile = "DREVCFGv2.xsd";
    static constexpr const char* TemplateFile = "template.drev";
    static constexpr const char* ConfigVersionFile = "CFGversion.xml";
    // Entries larger than these are refused before they are read into memory; a
    // document within them is further bounded by the XML layer's limits (500,000 nodes).
    // A project of ten cases is about 45 KB, the shipped configuration about 0.5 MB.
    static constexpr std::size_t MaxEntryBytes = 4u * 1024u * 1024u;         // project files, the template
    static constexpr std::size_t MaxConfigEntryBytes = 16u * 1024u * 1024u;  // the configuration archive

    // Compiles both schemas of the data folder; a missing or invalid schema fails at once.
    explicit ZipFile(std::filesystem::path dataFolder, KeyTable key = DefaultConfigKey());

    // Writes the configuration archive (its entry encrypted with AES-256; error 5 where
    // the zip library cannot). The file at path is replaced only once the new archive is
    // complete.
    void SaveCFG(const xml::Document& document, const std::filesystem::path& path) const;
    // Writes the project archive (one deflated entry, no password). The file at path is
    // replaced only once the new archive is complete and on the disk; on failure it is
    // left untouched. A symbolic link stays a link to the file that gets the content, the
    // file keeps its permissions, and a read-only file is refused (err::FileAccess,
    // "Cannot write the file PATH: REASON").
    void SaveProject(const xml::Document& document, const std::filesystem::path& path) const;
    // The bytes SaveProject gives the file of the document, written nowhere (`name` names
    // the archive in a failure's message).
    std::string ProjectArchiveBytes(const xml::Document& document, const std::string& name) const;
    // The same, once the document is known to open again: its text, the very bytes that
    // are stored, must fit MaxEntryBytes, parse under the limits LoadProject reads with and
    // be valid against the project schema, and the archive must fit the size of a file
    // LoadProject reads. Otherwise xml::ParseError with the reason, and the file is not
    // touched. With `fileBytes`, it receives the bytes the file was given. With
    // `keptFrom`, the bytes of a project file (the one the project was read from or last
    // written to), the entries of that file other than its document follow the document's
    // entry "DREVfile.xml", in their order and as they are stored: a file's other entries
    // (a note, a drawing) are kept, and the document comes first for readers that take the
    // first entry.
    void SaveProjectChecked(const xml::Document& document, const std::filesystem::path& path,
                            std::string* fileBytes = nullptr, const std::string* keptFrom = nullptr) const;
    // The size of a project document beyond what a project file may hold, in words: "11.3
    // MiB (11834276 bytes), more than the 4 MiB a project file may hold"; empty when
    // `bytes` fits MaxEntryBytes.
    static std::string DocumentBeyondLimit(std::size_t bytes);
    // Reads and validates the configuration document. Archive faults raise Error, told as
    // "The file PATH is not a readable DREV archive: " and what the file is, in DREV's words
    // (file_faults.h): FileNotFound for a missing file, FileAccess for a name that is no file
    // (a folder, a named pipe, a device; none is opened) or cannot be read, BadFileFormat for
    // a damaged archive (an entry whose checksum does not match among them) or one that is
    // not DREV's. An entry that is not encrypted with AES-256 as SaveCFG writes it, or whose
    // authentication code does not match (its bytes were changed), raises BadFileFormat
    // "The configuration archive PATH is not the one shipped with DREV: REASON." (what to do
    // about it is the caller's to say: start-up knows where the archive's name came from). A
    // malformed or invalid document raises xml::ParseError. The document is replaced
    // only on success.
    void LoadCFG(xml::Document& document, const std::filesystem::path& path) const;
    // The same for a project file: its document is the entry "DREVfile.xml", or the only
    // entry whatever its name; an encrypted document, an encrypted entry beside it (a save
    // could not keep it) or a document type declaration is refused. With `fileBytes`, it
    // receives the file's bytes as they were read, once the document is loaded. A
    // violation of the project schema is told as `describe` words it, and placed at its
    // element in the document's text (xml::ParseError's FilePos, LinePos, SourceText).
    void LoadProject(xml::Document& document, const std::filesystem::path& path, std::string* fileBytes = nullptr,
                     const std::function<std::string(const xml::Violation&)>& describe = xml::PlainText) const;
    // Reads the project file's entry as LoadProject does, without parsing it: a file that
    // is missing, no zip archive, or has no readable entry raises the same errors. For a
    // caller that asks whether a file is a project archive before it opens it.
    static void CheckProjectArchive(const std::filesystem::path& path);
    // The base document of a saved project, from the template in the data folder. A
    // template that does not parse or validate is reported through host, as an error,
    // with the message "Unable to create a new project.  The reason was: " and gives
    // nothing.
    std::optional<xml::Document> CreateProject(UserHost* host) const;
    // Increments the configuration version in CFGversion.xml and dates it now.
    xml::Document CreateCFG() const;

    const std::filesystem::path& dataFolder() const { return dataFolder_; }
    // The compiled schemas of the data folder, for callers that validate a document
    // before it is saved.
    const xml::Schema& projectSchema() const { return *projectSchema_; }
    const xml::Schema& configSchema() const { return *configSchema_; }

private:
    std::string MakeEntryPassword(const KeyTable& key, std::string_view entryName) const;
    // The entry's content; `fileBytes`, when given, receives the archive's bytes.
    static std::string readEntry(const std::filesystem::path& path, const std::string* password,
                                 std::size_t maxEntryBytes, std::string* fileBytes = nullptr);
    // Writes the archive; returns the bytes the file was given.
    std::string writeArchive(const std::string& content, const std::filesystem::path& path,
                             const std::string* password) const;
    // The archive's bytes (`name` names it in a failure's message); with `keptFrom`, the
    // other entries of that archive after the document's (SaveProjectChecked).
    std::string packArchive(const std::string& content, const std::string& name, const std::string* password,
                            const std::string* keptFrom = nullptr) const;

    std::filesystem::path dataFolder_;
    KeyTable key_;
    std::shared_ptr<xml::Schema> projectSchema_;
    std::shared_ptr<xml::Schema> configSchema_;
};

}  // namespace drev::storage
