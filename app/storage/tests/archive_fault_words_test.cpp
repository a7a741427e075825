// What the user reads about a project file or configuration archive that cannot be read:
// what the file is (damaged, not a file of the kind DREV reads, not a file at all) in
// DREV's own words, never the zip library's ("Zip archive inconsistent", "Not a zip
// archive", "No such file" for a file that is there) nor the C library's. The words of
// every fault code, and a table of archives broken byte by byte from real ones.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "drev/base/error.h"
#include "drev/base/xml.h"
#include "drev/storage/file_faults.h"
#include "drev/storage/legacy_database.h"
#include "drev/storage/zip_file.h"
#include "drev/test/temp_folder.h"
#include "project_file_support.h"
#include "drev/test/zip_library_words.h"

// The helpers have names of their own: other test files of the batch have theirs.
namespace drev::storage::fault_words_test {
namespace fs = std::filesystem;
using drev::storage::testing::readBytes;
using drev::storage::testing::writeBytes;

// What a clause says the file is.
enum class Said { Damaged, NotOfKind, NotAFile, System, Memory };

const char* saidName(Said said) {
    switch (said) {
    case Said::Damaged: return "damaged";
    case Said::NotOfKind: return "not of its kind";
    case Said::NotAFile: return "not a file";
    case Said::System: return "the system's fault";
    case Said::Memory: return "memory";
    }
    return "?";
}

bool startsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }
bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The system's faults as DREV tells them, over every errno value.
std::vector<std::string> systemClauses() {
    std::vector<std::string> clauses;
    for (int e = 0; e < 134; ++e) clauses.push_back(SystemFaultWords(e));
    return clauses;
}

// What `clause` says the file is; fails the test when it says none of them.
Said said(const std::string& clause, ArchiveKind kind) {
    const std::string name = ArchiveKindName(kind);
    if (startsWith(clause, "it is damaged (") && endsWith(clause, ")")) return Said::Damaged;
    if ((startsWith(clause, "it is not " + name + " (") && endsWith(clause, ")")) ||
        clause == "it is an empty file, not " + name ||
        startsWith(clause, "it is a plain XML document, not " + name + ", "))
        return Said::NotOfKind;
    if (endsWith(clause, ", not a file")) return Said::NotAFile;
    if (startsWith(clause, "there was not enough memory")) return Said::Memory;
    for (const std::string& system : systemClauses())
        if (clause == system) return Said::System;
    ADD_FAILURE() << "says nothing of what the file is: " << clause;
    return Said::System;
}

// The C library's text of each errno value that reading a file can meet.
void expectNoSystemText(const std::string& text) {
    for (int e : {EACCES, EPERM, ENOENT, ENOTDIR, EISDIR, EIO, ENOMEM, ELOOP, ENAMETOOLONG, EMFILE, ENXIO, EINVAL, EBUSY})
        EXPECT_EQ(text.find(std::strerror(e)), std::string::npos) << std::strerror(e) << " in: " << text;
}

constexpr ArchiveKind kKinds[] = {ArchiveKind::Project, ArchiveKind::Configuration, ArchiveKind::Workbook};

// Every code the zip library knows, and codes beyond them, with the system's faults that
// come with some: each has words of DREV's that say what the file is, and none holds a text
// of the library. The faults a file can cause are told as what they are.
TEST(ArchiveFaultWords, EveryCodeOfTheZipLibraryIsToldInDrevsWords) {
    const int codes = static_cast<int>(test::ZipLibraryErrorTexts().size());
    ASSERT_GT(codes, ZIP_ER_COMPRESSED_DATA);   // the library's texts were found
    const std::string starts[] = {"", std::string("PK\x03\x04\x14\x00", 6), "<?xml version=\"1.0\"?><dataroot/>",
                                  "\xEF\xBB\xBF  <dataroot/>", "Nothing of a project"};
    for (ArchiveKind kind : kKinds)
        for (int code = -1; code < codes + 3; ++code)
            for (int system : {0, EACCES, EIO, ENOENT, -3})
                for (const std::string& start : starts) {
                    const std::string words = ZipFaultWords(code, system, kind, start);
                    SCOPED_TRACE("code " + std::to_string(code) + ", system " + std::to_string(system) + ": " + words);
                    EXPECT_FALSE(words.empty());
                    EXPECT_EQ(test::ZipLibraryWordIn(words), "");
                    expectNoSystemText(words);
                    said(words, kind);
                }

    // What a file can make the library say, told as what the file is.
    const struct {
        int code;
        int system;
        const char* start;
        Said expected;
        const char* words;   // for a project file; empty: not compared
    } faults[] = {
        {ZIP_ER_INCONS, 0, "PK", Said::Damaged, "it is damaged (its table of contents does not match the entries it holds)"},
        {ZIP_ER_NOENT, 0, "PK", Said::Damaged, "it is damaged (its table of contents does not match the entries it holds)"},
        {ZIP_ER_EOF, 0, "PK", Said::Damaged, ""},
        {ZIP_ER_CRC, 0, "PK", Said::Damaged, "it is damaged (its contents do not match the checksum stored with them)"},
        {ZIP_ER_ZLIB, -3, "PK", Said::Damaged, "it is damaged (its contents cannot be unpacked)"},
        {ZIP_ER_COMPRESSED_DATA, 0, "PK", Said::Damaged, ""},
        {ZIP_ER_NOZIP, 0, "PK\x03\x04", Said::Damaged,
         "it is damaged (its end, which lists its contents, is missing: the file was cut short or overwritten)"},
        {ZIP_ER_NOZIP, 0, "<?xml version=\"1.0\"?>", Said::NotOfKind,
         "it is a plain XML document, not a DREV project file, which holds its document packed in a zip archive"},
        {ZIP_ER_NOZIP, 0, "", Said::NotOfKind, "it is an empty file, not a DREV project file"},
        {ZIP_ER_NOZIP, 0, "MZ\x90", Said::NotOfKind,
         "it is not a DREV project file (its content is not that of a zip archive)"},
        {ZIP_ER_MULTIDISK, 0, "PK", Said::NotOfKind, ""},
        {ZIP_ER_COMPNOTSUPP, 0, "PK", Said::NotOfKind, ""},
        {ZIP_ER_ENCRNOTSUPP, 0, "PK", Said::NotOfKind, ""},
        {ZIP_ER_NOPASSWD, 0, "PK", Said::NotOfKind,
         "it is not a DREV project file (its contents are protected by a password)"},
        {ZIP_ER_WRONGPASSWD, 0, "PK", Said::NotOfKind, ""},
        {ZIP_ER_EXISTS, 0, "PK", Said::NotOfKind,
         "it is not a DREV project file (it holds two entries of the same name, and DREV cannot tell which one to "
         "read)"},
        {ZIP_ER_READ, EACCES, "PK", Said::System, "the system does not allow DREV to read it"},
        {ZIP_ER_READ, EIO, "PK", Said::System, "the disk could not give its contents"},
        {ZIP_ER_OPEN, ENOENT, "PK", Said::System, "it does not exist"},
        {ZIP_ER_MEMORY, 0, "PK", Said::Memory, "there was not enough memory to read it"},
    };
    for (const auto& f : faults) {
        const std::string words = ZipFaultWords(f.code, f.system, ArchiveKind::Project, f.start);
        SCOPED_TRACE("code " + std::to_string(f.code) + ": " + words);
        EXPECT_EQ(saidName(said(words, ArchiveKind::Project)), std::string(saidName(f.expected)));
        if (*f.words) EXPECT_EQ(words, f.words);
    }
    // Each kind of archive is named as itself.
    EXPECT_EQ(ZipFaultWords(ZIP_ER_COMPNOTSUPP, 0, ArchiveKind::Configuration),
              "it is not a DREV configuration archive (its contents are packed by a method DREV does not read)");
    EXPECT_EQ(ZipFaultWords(ZIP_ER_NOZIP, 0, ArchiveKind::Workbook, "text"),
              "it is not an Excel workbook (.xlsx) (its content is not that of a zip archive)");
}

// The system's faults: every errno value has words of DREV's, never the C library's text.
TEST(ArchiveFaultWords, EverySystemFaultIsToldInDrevsWords) {
    for (int e = 0; e < 134; ++e) {
        const std::string words = SystemFaultWords(e);
        SCOPED_TRACE(std::to_string(e) + ": " + words);
        EXPECT_FALSE(words.empty());
        if (e != 0) EXPECT_EQ(words.find(std::strerror(e)), std::string::npos);
        EXPECT_EQ(test::ZipLibraryWordIn(words), "");
    }
    EXPECT_EQ(SystemFaultWords(EACCES), "the system does not allow DREV to read it");
    EXPECT_EQ(SystemFaultWords(EIO), "the disk could not give its contents");
}

std::uint32_t little(const std::string& b, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int k = size - 1; k >= 0; --k) value = value << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(k)]);
    return value;
}

void setLittle(std::string& b, std::size_t at, int size, std::uint32_t value) {
    for (int k = 0; k < size; ++k) b[at + static_cast<std::size_t>(k)] = static_cast<char>(value >> (8 * k) & 0xFF);
}

// The places of a one-entry archive's parts: its end record, its table of contents and the
// entry's local header and packed bytes.
struct Layout {
    std::size_t end = 0;       // the end record ("PK\5\6")
    std::size_t central = 0;   // the entry's record in the table of contents ("PK\1\2")
    std::size_t local = 0;     // the entry's local header ("PK\3\4")
    std::size_t data = 0;      // its packed bytes
};

Layout layoutOf(const std::string& b) {
    Layout l;
    l.end = b.rfind(std::string("PK\x05\x06", 4));
    l.central = little(b, l.end + 16, 4);
    l.local = little(b, l.central + 42, 4);
    l.data = l.local + 30 + little(b, l.local + 26, 2) + little(b, l.local + 28, 2);
    return l;
}

using Edit = std::function<void(std::string&, const Layout&)>;

struct Broken {
    const char* name;
    Edit edit;
    Said project;   // what a project file broken so is told to be
};

// A real archive broken in each of the ways its parts can be: the end record, the table of
// contents, the local header, the packed bytes, cut short, and files that are no archive.
const std::vector<Broken>& brokenArchives() {
    static const std::vector<Broken> table = {
        {"table of contents placed one byte on", [](std::string& b, const Layout& l) { setLittle(b, l.end + 16, 4, little(b, l.end + 16, 4) + 1); }, Said::Damaged},
        {"table of contents placed beyond the file", [](std::string& b, const Layout& l) { setLittle(b, l.end + 16, 4, static_cast<std::uint32_t>(b.size()) + 100); }, Said::Damaged},
        {"table of contents one byte shorter", [](std::string& b, const Layout& l) { setLittle(b, l.end + 12, 4, little(b, l.end + 12, 4) - 1); }, Said::Damaged},
        {"table of contents one byte longer", [](std::string& b, const Layout& l) { setLittle(b, l.end + 12, 4, little(b, l.end + 12, 4) + 1); }, Said::Damaged},
        {"two entries counted", [](std::string& b, const Layout& l) { setLittle(b, l.end + 8, 2, 2); setLittle(b, l.end + 10, 2, 2); }, Said::Damaged},
        {"no entry counted", [](std::string& b, const Layout& l) { setLittle(b, l.end + 8, 2, 0); setLittle(b, l.end + 10, 2, 0); }, Said::Damaged},
        {"a second disk", [](std::string& b, const Layout& l) { setLittle(b, l.end + 4, 2, 1); setLittle(b, l.end + 6, 2, 1); }, Said::NotOfKind},
        {"a comment longer than the file", [](std::string& b, const Layout& l) { setLittle(b, l.end + 20, 2, 500); }, Said::Damaged},
        {"an entry claiming 4 GB", [](std::string& b, const Layout& l) { setLittle(b, l.central + 24, 4, 0xFFFFFFFFu); }, Said::Damaged},
        {"an entry claiming 4 GB in both headers", [](std::string& b, const Layout& l) { setLittle(b, l.central + 24, 4, 0xFFFFFFFEu); setLittle(b, l.local + 22, 4, 0xFFFFFFFEu); }, Said::Damaged},
        {"packed size one byte more", [](std::string& b, const Layout& l) { setLittle(b, l.central + 20, 4, little(b, l.central + 20, 4) + 1); }, Said::Damaged},
        {"entry size one byte less in both headers", [](std::string& b, const Layout& l) { setLittle(b, l.central + 24, 4, little(b, l.central + 24, 4) - 1); setLittle(b, l.local + 22, 4, little(b, l.local + 22, 4) - 1); }, Said::Damaged},
        {"local header placed one byte on", [](std::string& b, const Layout& l) { setLittle(b, l.central + 42, 4, little(b, l.central + 42, 4) + 1); }, Said::Damaged},
        {"local header placed beyond the file", [](std::string& b, const Layout& l) { setLittle(b, l.central + 42, 4, static_cast<std::uint32_t>(b.size())); }, Said::Damaged},
        {"local header without its signature", [](std::string& b, const Layout& l) { b[l.local + 2] = 'X'; }, Said::Damaged},
        {"local name one byte longer", [](std::string& b, const Layout& l) { setLittle(b, l.local + 26, 2, little(b, l.local + 26, 2) + 1); }, Said::Damaged},
        {"an unknown packing method", [](std::string& b, const Layout& l) { setLittle(b, l.central + 10, 2, 77); setLittle(b, l.local + 8, 2, 77); }, Said::NotOfKind},
        {"the checksum changed", [](std::string& b, const Layout& l) { b[l.central + 16] ^= 0x5A; b[l.local + 14] ^= 0x5A; }, Said::Damaged},
        {"a packed byte changed", [](std::string& b, const Layout& l) { b[l.data + 40] ^= 0x24; }, Said::Damaged},
        {"the packed bytes overwritten", [](std::string& b, const Layout& l) { for (std::size_t k = l.data; k < l.data + 64; ++k) b[k] = '\xFF'; }, Said::Damaged},
        {"cut in half", [](std::string& b, const Layout&) { b.resize(b.size() / 2); }, Said::Damaged},
        {"cut before its last byte", [](std::string& b, const Layout&) { b.pop_back(); }, Said::Damaged},
        {"cut before its end record", [](std::string& b, const Layout& l) { b.resize(l.end); }, Said::Damaged},
        {"its first bytes only", [](std::string& b, const Layout&) { b.resize(4); }, Said::Damaged},
        {"empty", [](std::string& b, const Layout&) { b.clear(); }, Said::NotOfKind},
        {"a plain text", [](std::string& b, const Layout&) { b = "Plant A, two passes, 80 % recovery\n"; }, Said::NotOfKind},
        {"an end record alone", [](std::string& b, const Layout&) { b = std::string("PK\x05\x06", 4) + std::string(18, '\0'); }, Said::NotOfKind},
    };
    return table;
}

// The error a read raises; fails the test when it reads.
Error refusalOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const Error& e) {
        return e;
    }
    ADD_FAILURE() << "read";
    return Error(0, "");
}

const std::string kNotReadable = " is not a readable DREV archive: ";

// The clause after "… is not a readable DREV archive: ".
std::string clauseOf(const Error& e, const fs::path& file) {
    const std::string opening = "The file " + file.string() + kNotReadable;
    EXPECT_TRUE(startsWith(e.Description, opening)) << e.Description;
    return startsWith(e.Description, opening) ? e.Description.substr(opening.size()) : e.Description;
}

fs::path source(const char* path) { return fs::path(DREV_SOURCE_DIR) / path; }

// Each way of breaking the archive `original`, written to `file` and read by `read`: the
// refusal, never in the zip library's or the system's words, is handed to `check`.
void forEachBroken(const std::string& original, const fs::path& file, const std::function<void()>& read,
                   const std::function<void(const Broken&, const Error&)>& check) {
    const Layout layout = layoutOf(original);
    for (const Broken& broken : brokenArchives()) {
        SCOPED_TRACE(broken.name);
        std::string bytes = original;
        broken.edit(bytes, layout);
        writeBytes(file, bytes);
        const Error e = refusalOf(read);
        EXPECT_EQ(e.Number, err::BadFileFormat) << e.Description;
        EXPECT_EQ(test::ZipLibraryWordIn(e.Description, bytes), "") << e.Description;
        expectNoSystemText(e.Description);
        check(broken, e);
    }
}

// A sample project file broken in each way: refused with what the file is, in DREV's
// words; the document given to the read is left as it was.
TEST(ArchiveFaultWords, ABrokenProjectFileIsToldWhatItIs) {
    const test::TempFolder folder("drev", "broken");
    const ZipFile zip(source("data/schemas"));
    const std::string sample = readBytes(source("data/samples/brackish_one_pass.drev"));
    const fs::path file = folder.path() / "plant.drev";
    xml::Document document = xml::Document::parse("<kept/>");
    forEachBroken(sample, file, [&] { zip.LoadProject(document, file); }, [&](const Broken& broken, const Error& e) {
        EXPECT_EQ(document.root().name(), "kept");
        EXPECT_EQ(saidName(said(clauseOf(e, file), ArchiveKind::Project)), std::string(saidName(broken.project)))
            << e.Description;
        // Asked whether it is a project archive before it is opened, the same answer.
        EXPECT_EQ(refusalOf([&] { ZipFile::CheckProjectArchive(file); }).Description, e.Description);
    });

    // Three damaged files met in use, each told in its own words.
    const Layout layout = layoutOf(sample);
    std::string bytes = sample;
    setLittle(bytes, layout.end + 16, 4, little(bytes, layout.end + 16, 4) + 7);
    writeBytes(folder.path() / "offset.drev", bytes);
    bytes = sample;
    setLittle(bytes, layout.central + 24, 4, 0xFFFFFFFFu);
    writeBytes(folder.path() / "4g.drev", bytes);
    zip.LoadProject(document, source("data/samples/brackish_one_pass.drev"));
    writeBytes(folder.path() / "plain.drev", document.toString(true));
    const struct {
        const char* file;
        const char* clause;
    } told[] = {
        {"offset.drev", "it is damaged (its table of contents does not match the entries it holds)"},
        {"4g.drev", "it is damaged (its table of contents does not match the entries it holds)"},
        {"plain.drev", "it is a plain XML document, not a DREV project file, which holds its document packed in a zip "
                       "archive"},
    };
    for (const auto& t : told) {
        const fs::path reproducer = folder.path() / t.file;
        EXPECT_EQ(clauseOf(refusalOf([&] { ZipFile::CheckProjectArchive(reproducer); }), reproducer), t.clause) << t.file;
    }
}

// The shipped configuration archive broken in the same ways: refused with what it is, or as
// not the one shipped with DREV; never in the library's words.
TEST(ArchiveFaultWords, ABrokenConfigurationArchiveIsToldWhatItIs) {
    const test::TempFolder folder("drev", "broken");
    const ZipFile zip(source("data/schemas"));
    const std::string shipped = readBytes(source("app/storage/tests/fixtures/config_archive.DREVDB"));
    const fs::path file = folder.path() / "DREVCFG.DREVDB";
    xml::Document document;
    forEachBroken(shipped, file, [&] { zip.LoadCFG(document, file); }, [&](const Broken&, const Error& e) {
        EXPECT_FALSE(document.root());
        if (!startsWith(e.Description, "The configuration archive " + file.string() + " is not the one shipped with DREV: "))
            said(clauseOf(e, file), ArchiveKind::Configuration);
    });
}

// Names that are no file, given as the project, the configuration archive or the legacy
// database: each is told what it is, none is opened (a named pipe would wait for a writer)
// and none is told that it does not exist.
TEST(ArchiveFaultWords, ANameThatIsNoFileIsToldWhatItIs) {
    const test::TempFolder folder("drev", "names");
    const fs::path plantFolder = folder.path() / "Plant A";
    fs::create_directories(plantFolder);
    const fs::path pipe = folder.path() / "pipe.drev";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path device = folder.path() / "device.drev";
    fs::create_symlink("/dev/null", device);
    const fs::path folderLink = folder.path() / "folder link.drev";
    fs::create_directory_symlink(plantFolder, folderLink);
    const fs::path dangling = folder.path() / "dangling.drev";
    fs::create_symlink(folder.path() / "gone.drev", dangling);
    const fs::path socketName = folder.path() / "socket.drev";
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listening, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketName.string().size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketName.c_str());
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

    const struct {
        fs::path path;
        const char* clause;
    } names[] = {
        {plantFolder, "it is a folder, not a file"},
        {pipe, "it is a named pipe (FIFO), not a file"},
        {device, "it is a link to a device, not a file"},
        {folderLink, "it is a link to a folder, not a file"},
        {dangling, "it is a link to a file that does not exist"},
        {socketName, "it is a socket, not a file"},
    };
    const ZipFile zip(source("data/schemas"));
    for (const auto& n : names) {
        SCOPED_TRACE(n.path.string());
        EXPECT_EQ(CheckPath(n.path).words, n.clause);
        xml::Document document;
        for (const Error& e : {refusalOf([&] { zip.LoadProject(document, n.path); }),
                               refusalOf([&] { zip.LoadCFG(document, n.path); }),
                               refusalOf([&] { ZipFile::CheckProjectArchive(n.path); })}) {
            EXPECT_EQ(e.Number, err::FileAccess);
            EXPECT_EQ(e.Description, "The file " + n.path.string() + kNotReadable + n.clause);
        }
        const Error database = refusalOf([&] { OpenLegacyDatabase(n.path, ""); });
        EXPECT_EQ(database.Description, "'" + n.path.string() + "' is not a database file: " + n.clause + ".");
    }
    ::close(listening);
    // A name of nothing: not found, as before.
    const fs::path missing = folder.path() / "missing.drev";
    EXPECT_EQ(CheckPath(missing).kind, PathKind::Missing);
    EXPECT_EQ(refusalOf([&] { ZipFile::CheckProjectArchive(missing); }).Number, err::FileNotFound);
    EXPECT_EQ(refusalOf([&] { OpenLegacyDatabase(missing, ""); }).Description,
              "Could not find the database file '" + missing.string() + "'.");
    EXPECT_EQ(CheckPath(source("data/samples/brackish_one_pass.drev")).kind, PathKind::File);
    EXPECT_EQ(CheckPath(source("data/samples/brackish_one_pass.drev")).words, "");
}

}  // namespace drev::storage::fault_words_test
