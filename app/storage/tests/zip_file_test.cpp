#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "drev/base/error.h"
#include "drev/storage/zip_file.h"
#include "drev/test/zip_library_words.h"

using namespace drev;
using namespace drev::storage;
namespace fs = std::filesystem;

namespace {

const char* kProjectXsd = R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="root">
    <xs:complexType><xs:sequence>
      <xs:element name="name" type="xs:string" minOccurs="0" maxOccurs="unbounded"/>
      <xs:element name="num" type="xs:double" minOccurs="0" maxOccurs="unbounded"/>
    </xs:sequence></xs:complexType>
  </xs:element>
</xs:schema>)";

const char* kConfigXsd = R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="dataroot">
    <xs:complexType><xs:sequence>
      <xs:any processContents="skip" minOccurs="0" maxOccurs="unbounded"/>
    </xs:sequence></xs:complexType>
  </xs:element>
</xs:schema>)";


class ZipFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("drev_zip_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        write(folder / ZipFile::ProjectSchemaFile, kProjectXsd);
        write(folder / ZipFile::ConfigSchemaFile, kConfigXsd);
    }
    void TearDown() override { fs::remove_all(folder); }

    static void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // A zip written directly with the library, for archives DREV itself never writes.
    static void makeZip(const fs::path& p, const std::vector<std::pair<std::string, std::string>>& entries,
                        const char* password = nullptr) {
        int error = 0;
        zip_t* z = zip_open(p.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_TRUE(z);
        for (const auto& [name, text] : entries) {
            zip_source_t* s = zip_source_buffer(z, text.data(), text.size(), 0);
            zip_int64_t i = zip_file_add(z, name.c_str(), s, 0);
            ASSERT_GE(i, 0);
            if (password) {
                ASSERT_EQ(zip_file_set_encryption(z, i, ZIP_EM_AES_256, password), 0);
            }
        }
        if (entries.empty()) {
            // libzip writes no file for an empty archive: write the end record by hand.
            zip_discard(z);
            const unsigned char eocd[22] = {0x50, 0x4b, 0x05, 0x06};
            std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(eocd), 22);
            return;
        }
        ASSERT_EQ(zip_close(z), 0);
    }

    fs::path folder;
};

}  // namespace

TEST_F(ZipFileTest, ProjectRoundTripKeepsEveryCharacter) {
    ZipFile zip(folder);
    xml::Document doc = xml::Document::parse("<root><name>Kläranlage Ørsted – 淡水化</name><num>0.1</num></root>");
    fs::path file = folder / "p.drev";
    zip.SaveProject(doc, file);
    xml::Document back;
    zip.LoadProject(back, file);
    EXPECT_EQ(back.toString(), doc.toString());

    // Exactly one entry, named DREVfile.xml, deflated, without a password.
    int error = 0;
    zip_t* z = zip_open(file.c_str(), ZIP_RDONLY, &error);
    ASSERT_TRUE(z);
    EXPECT_EQ(zip_get_num_entries(z, 0), 1);
    zip_stat_t st;
    ASSERT_EQ(zip_stat_index(z, 0, 0, &st), 0);
    EXPECT_STREQ(st.name, "DREVfile.xml");
    EXPECT_EQ(st.encryption_method, ZIP_EM_NONE);
    EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
    zip_close(z);
}

// The document is the entry named DREVfile.xml wherever it stands, or the only entry
// whatever its name. Of several entries none of which has that name, none can be told to
// be the document: the file is refused naming them (the first of them was read, and a save
// then dropped the project of DREVfile.xml).
TEST_F(ZipFileTest, TheDocumentIsTheEntryOfItsNameOrTheOnlyOne) {
    ZipFile zip(folder);
    const std::string chosen = "<root><name>chosen</name></root>", other = "<root><name>other</name></root>";
    const std::vector<std::vector<std::pair<std::string, std::string>>> read = {
        {{"other.xml", other}, {"DREVfile.xml", chosen}},
        {{"DREVfile.xml", chosen}, {"other.xml", other}},
        {{"a.xml", other}, {"b.xml", other}, {"DREVfile.xml", chosen}},
        {{"other.xml", chosen}},
    };
    for (const auto& entries : read) {
        const fs::path file = folder / "read.drev";
        makeZip(file, entries);
        xml::Document doc;
        zip.LoadProject(doc, file);
        EXPECT_EQ(doc.root().firstChildElement("name").text(), "chosen") << entries.front().first;
    }

    // What the reader says of an archive it refuses; the document it was given stays.
    const fs::path file = folder / "none.drev";
    xml::Document doc = xml::Document::parse("<root><name>kept</name></root>");
    auto refusal = [&] {
        try {
            zip.LoadProject(doc, file);
        } catch (const Error& e) {
            EXPECT_EQ(e.Number, err::BadFileFormat);
            return e.Description;
        }
        ADD_FAILURE() << "an archive of entries without the document's name was read";
        return std::string();
    };
    makeZip(file, {{"aaa.xml", chosen}, {"project.xml", other}});
    EXPECT_EQ(refusal(), "The file " + file.string() +
                             " is not a readable DREV archive: it is not a DREV project file (it holds 2 entries, "
                             "\"aaa.xml\" and \"project.xml\", and none is named \"DREVfile.xml\", the name of "
                             "DREV's document)");
    EXPECT_EQ(doc.root().firstChildElement("name").text(), "kept");

    // Many entries: the first few named, the others counted.
    std::vector<std::pair<std::string, std::string>> many;
    for (int k = 1; k <= 8; ++k) many.push_back({"part" + std::to_string(k) + ".xml", other});
    makeZip(file, many);
    EXPECT_NE(refusal().find("it holds 8 entries, \"part1.xml\", \"part2.xml\", \"part3.xml\", \"part4.xml\", "
                             "\"part5.xml\" and 3 more, and none"),
              std::string::npos);
}

TEST_F(ZipFileTest, FaultyArchivesRaiseAndLeaveTheDocument) {
    ZipFile zip(folder);
    write(folder / "notzip.drev", "this is not a zip archive");
    makeZip(folder / "empty.drev", {});
    makeZip(folder / "locked.drev", {{"DREVfile.xml", "<root/>"}}, "secret");
    makeZip(folder / "broken.drev", {{"DREVfile.xml", "<root><name>"}});
    makeZip(folder / "invalid.drev", {{"DREVfile.xml", "<root><num>abc</num></root>"}});

    struct Case {
        const char* file;
        long number;
    } cases[] = {{"missing.drev", err::FileNotFound}, {"notzip.drev", err::BadFileFormat},
                 {"empty.drev", err::BadFileFormat},  {"locked.drev", err::BadFileFormat},
                 {"broken.drev", err::XmlParse},      {"invalid.drev", err::XmlParse}};
    for (const auto& c : cases) {
        xml::Document doc = xml::Document::parse("<root><name>kept</name></root>");
        try {
            zip.LoadProject(doc, folder / c.file);
            ADD_FAILURE() << c.file << " loaded";
        } catch (const Error& e) {
            EXPECT_EQ(e.Number, c.number) << c.file << ": " << e.Description;
            EXPECT_NE(e.Description.size(), 0u);
        }
        EXPECT_EQ(doc.root().firstChildElement("name").text(), "kept") << c.file;
    }
}

// An entry that would unpack to more than the limit is refused before it is inflated: a
// small archive of 64 MiB + 1 blanks (deflated to a few kilobytes) must not be read.
TEST_F(ZipFileTest, AnEntryBeyondTheSizeLimitIsRefused) {
    ZipFile zip(folder);
    makeZip(folder / "huge.drev", {{"DREVfile.xml", std::string(ZipFile::MaxEntryBytes + 1, ' ')}});
    ASSERT_LT(fs::file_size(folder / "huge.drev"), ZipFile::MaxEntryBytes / 64);
    xml::Document doc = xml::Document::parse("<root><name>kept</name></root>");
    try {
        zip.LoadProject(doc, folder / "huge.drev");
        ADD_FAILURE() << "an entry beyond the limit was read";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number, err::BadFileFormat) << e.Description;
        EXPECT_NE(e.Description.find("too large"), std::string::npos) << e.Description;
        EXPECT_NE(e.Description.find("huge.drev"), std::string::npos) << e.Description;
    }
    EXPECT_EQ(doc.root().firstChildElement("name").text(), "kept");
}

// A project bigger than a project file may hold is refused as too large, with its size and
// the limit: it read "not a readable DREV archive: the entry is too large", as if damaged.
TEST_F(ZipFileTest, AProjectBeyondTheSizeLimitIsToldWithItsSizeAndTheLimit) {
    ZipFile zip(folder);
    const fs::path file = folder / "2000 cases.drev";
    makeZip(file, {{"DREVfile.xml", std::string(ZipFile::MaxEntryBytes + 1, ' ')}});
    xml::Document doc;
    try {
        zip.LoadProject(doc, file);
        ADD_FAILURE() << "an entry beyond the limit was read";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number, err::BadFileFormat);
        EXPECT_EQ(e.Description, "The file " + file.string() +
                                     " is too large to open: its document takes 4.1 MiB (4194305 bytes), more than the "
                                     "4 MiB a project file may hold.");
    }
    // A file beyond twice the entry's limit is not read at all.
    const fs::path big = folder / "big.drev";
    write(big, "PK");
    fs::resize_file(big, 2 * ZipFile::MaxEntryBytes + 1);
    try {
        zip.LoadProject(doc, big);
        ADD_FAILURE() << "a file beyond the limit was read";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number, err::BadFileFormat);
        EXPECT_EQ(e.Description, "The file " + big.string() +
                                     " is too large to open: it takes 8.1 MiB (8388609 bytes), more than the 8 MiB a "
                                     "project file may hold.");
    }
}

// Two entries of one name: which is the document cannot be told, and the file is refused
// in words (the zip library's own were "File already exists").
TEST_F(ZipFileTest, TwoEntriesOfOneNameAreRefusedInWords) {
    ZipFile zip(folder);
    const fs::path file = folder / "twice.drev";
    makeZip(file, {{"DREVfile.xml", "<root><name>first</name></root>"}, {"DREVfile.xmX", "<root/>"}});
    // The second entry's name made the first's, in its local header and in the directory.
    std::string bytes = read(file);
    for (std::size_t at = bytes.find("DREVfile.xmX"); at != std::string::npos; at = bytes.find("DREVfile.xmX", at))
        bytes[at + 11] = 'l';
    write(file, bytes);
    xml::Document doc = xml::Document::parse("<root><name>kept</name></root>");
    try {
        zip.LoadProject(doc, file);
        ADD_FAILURE() << "an archive with two entries of one name was read";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number, err::BadFileFormat);
        EXPECT_EQ(e.Description, "The file " + file.string() +
                                     " is not a readable DREV archive: it is not a DREV project file (it holds two "
                                     "entries of the same name, and DREV cannot tell which one to read)");
    }
    EXPECT_EQ(doc.root().firstChildElement("name").text(), "kept");
}

TEST_F(ZipFileTest, SchemaViolationNamesTheElement) {
    ZipFile zip(folder);
    makeZip(folder / "invalid.drev", {{"DREVfile.xml", "<root><num>abc</num></root>"}});
    xml::Document doc;
    try {
        zip.LoadProject(doc, folder / "invalid.drev");
        FAIL();
    } catch (const xml::ParseError& e) {
        EXPECT_NE(e.Reason.find("num"), std::string::npos) << e.Reason;
    }
}

TEST_F(ZipFileTest, FailedSaveLeavesTheOldFileByteIdentical) {
    ZipFile zip(folder);
    fs::path file = folder / "keep.drev";
    zip.SaveProject(xml::Document::parse("<root><name>old</name></root>"), file);
    std::string before = read(file);
    EXPECT_THROW(zip.SaveProject(xml::Document(), file), Error);  // nothing to save
    EXPECT_EQ(read(file), before);
    // A target that cannot be replaced: a folder of that name.
    fs::create_directories(folder / "dir.drev" / "inside");
    EXPECT_THROW(zip.SaveProject(xml::Document::parse("<root/>"), folder / "dir.drev"), Error);
    EXPECT_TRUE(fs::is_directory(folder / "dir.drev" / "inside"));
    // No temporary file is left behind.
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().extension() == ".tmp", false) << entry.path();
}

// The entries of a project file beside its document (a note, a drawing) are kept by a
// save: written after "DREVfile.xml", which comes first for readers that take the first
// entry, in their order and as they were stored (packed or not). A save wrote
// "DREVfile.xml" alone and dropped the others without a word. An entry protected by a
// password, which the zip library cannot store again as it is, refuses the file at open.
TEST_F(ZipFileTest, ASaveKeepsTheOtherEntriesOfTheFileAfterTheDocument) {
    ZipFile zip(folder);
    const std::string document = "<root><name>kept</name></root>";
    std::string drawing;
    for (int k = 0; k < 5000; ++k) drawing += static_cast<char>((k * 7919) % 251);
    struct Entry {
        std::string name, content;
        zip_int32_t method;
        bool encrypted;
    };
    // Each list: the entries of the received file; the document is the entry named
    // "DREVfile.xml", or the only one.
    const std::vector<std::vector<Entry>> received = {
        {{"readme.txt", "read me", ZIP_CM_STORE, false}, {"DREVfile.xml", document, ZIP_CM_DEFLATE, false}},
        {{"DREVfile.xml", document, ZIP_CM_DEFLATE, false},
         {"drawing.dxf", drawing, ZIP_CM_DEFLATE, false},
         {"plans/", "", ZIP_CM_STORE, false},
         {"Kläranlage.txt", "Ü", ZIP_CM_STORE, false}},
        {{"project.xml", document, ZIP_CM_DEFLATE, false}},
        {{"DREVfile.xml", document, ZIP_CM_DEFLATE, false}, {"secret.txt", "password inside", ZIP_CM_DEFLATE, true}},
    };
    for (const auto& entries : received) {
        SCOPED_TRACE(entries.front().name);
        const fs::path file = folder / "received.drev";
        {
            int error = 0;
            zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
            ASSERT_TRUE(z);
            for (const Entry& entry : entries) {
                zip_int64_t index = -1;
                if (entry.name.back() == '/') {
                    index = zip_dir_add(z, entry.name.c_str(), ZIP_FL_ENC_UTF_8);
                } else {
                    zip_source_t* source = zip_source_buffer(z, entry.content.data(), entry.content.size(), 0);
                    index = zip_file_add(z, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
                    ASSERT_GE(index, 0);
                    zip_set_file_compression(z, static_cast<zip_uint64_t>(index), entry.method, 0);
                    if (entry.encrypted)
                        ASSERT_EQ(zip_file_set_encryption(z, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256, "pw"), 0);
                }
                ASSERT_GE(index, 0);
            }
            ASSERT_EQ(zip_close(z), 0);
        }
        xml::Document doc;
        std::string receivedBytes;
        if (entries.back().encrypted) {
            try {
                zip.LoadProject(doc, file, &receivedBytes);
                ADD_FAILURE() << "a file whose other entry a save cannot keep was read";
            } catch (const Error& e) {
                EXPECT_EQ(e.Number, err::BadFileFormat);
                EXPECT_EQ(e.Description, "The file " + file.string() +
                                             " is not a readable DREV archive: it holds beside the project the entry "
                                             "\"secret.txt\", protected by a password, which DREV could not save again "
                                             "with the project");
            }
            continue;
        }
        zip.LoadProject(doc, file, &receivedBytes);
        doc.root().firstChildElement("name").setText("saved");
        const fs::path saved = folder / "saved.drev";
        zip.SaveProjectChecked(doc, saved, nullptr, &receivedBytes);

        // Entry by entry: the document first, then every other entry as it was.
        int error = 0;
        zip_t* z = zip_open(saved.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
        ASSERT_TRUE(z);
        std::vector<std::string> expected = {"DREVfile.xml"};
        for (const Entry& entry : entries)
            if (entry.name != "DREVfile.xml" && entries.size() > 1) expected.push_back(entry.name);
        ASSERT_EQ(zip_get_num_entries(z, 0), static_cast<zip_int64_t>(expected.size()));
        for (std::size_t k = 0; k < expected.size(); ++k) {
            EXPECT_EQ(zip_get_name(z, k, 0), expected[k]);
            if (k == 0) continue;
            const Entry& entry =
                *std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.name == expected[k]; });
            zip_stat_t stat;
            ASSERT_EQ(zip_stat_index(z, k, 0, &stat), 0);
            EXPECT_EQ(stat.comp_method, entry.method) << entry.name;
            zip_file_t* in = zip_fopen_index(z, k, 0);
            ASSERT_TRUE(in) << entry.name;
            std::string content(entry.content.size() + 1, '\0');
            const zip_int64_t got = zip_fread(in, content.data(), content.size());
            zip_fclose(in);
            EXPECT_EQ(content.substr(0, static_cast<std::size_t>(std::max<zip_int64_t>(got, 0))), entry.content)
                << entry.name;
        }
        zip_discard(z);
        xml::Document back;
        zip.LoadProject(back, saved);
        EXPECT_EQ(back.root().firstChildElement("name").text(), "saved");
    }

    // Without a file to keep entries of (a new project), the document alone.
    const fs::path alone = folder / "alone.drev";
    zip.SaveProjectChecked(xml::Document::parse(document), alone);
    int error = 0;
    zip_t* z = zip_open(alone.c_str(), ZIP_RDONLY, &error);
    ASSERT_TRUE(z);
    EXPECT_EQ(zip_get_num_entries(z, 0), 1);
    zip_discard(z);
}

// Kept entries that would make the file larger than the open reads: the save is refused
// with the size and the limit, and the file stays as it was.
TEST_F(ZipFileTest, ASaveWhoseKeptEntriesWouldMakeTheFileTooLargeIsRefused) {
    ZipFile zip(folder);
    const fs::path file = folder / "received.drev";
    std::string noise(2 * ZipFile::MaxEntryBytes - 4096, '\0');
    std::uint32_t x = 2463534242u;
    for (char& c : noise) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x);
    }
    makeZip(file, {{"DREVfile.xml", "<root><name>kept</name></root>"}, {"photo.raw", noise}});
    xml::Document doc;
    std::string receivedBytes;
    zip.LoadProject(doc, file, &receivedBytes);
    for (int k = 0; k < 4000; ++k) doc.root().appendTextElement("name", "entry " + std::to_string(k * 7919));
    try {
        zip.SaveProjectChecked(doc, file, nullptr, &receivedBytes);
        ADD_FAILURE() << "a file beyond what the open reads was written";
    } catch (const xml::ParseError& e) {
        EXPECT_NE(e.Reason.find("more than the 8 MiB a project file may hold"), std::string::npos) << e.Reason;
        EXPECT_EQ(e.Reason.find("the file takes 8."), 0u) << e.Reason;
    }
    EXPECT_EQ(read(file).size(), receivedBytes.size());
    EXPECT_EQ(read(file), receivedBytes);
}

TEST_F(ZipFileTest, ConfigurationArchiveOpensOnlyWithItsKey) {
    ZipFile zip(folder);
    fs::path file = folder / "DREVCFG.DREVDB";
    zip.SaveCFG(xml::Document::parse("<dataroot><units/></dataroot>"), file);
    xml::Document doc;
    zip.LoadCFG(doc, file);
    EXPECT_TRUE(doc.selectSingleNode("/dataroot/units"));

    // The entry is encrypted: a project reader refuses it, another key cannot open it.
    xml::Document other;
    EXPECT_THROW(zip.LoadProject(other, file), Error);
    KeyTable wrong = DefaultConfigKey();
    wrong[0] ^= 1;
    ZipFile wrongKey(folder, wrong);
    EXPECT_THROW(wrongKey.LoadCFG(other, file), Error);
}

// The configuration entry is decrypted once and unpacked from its stored bytes: stored
// without compression or deflated, it reads the same; a checksum in the archive's
// directory that its content does not have is refused as the zip library refuses it.
TEST_F(ZipFileTest, AConfigurationEntryReadsStoredOrDeflatedAndByItsChecksum) {
    const ZipFile zip(folder);
    const std::string text = "<dataroot><units>" + std::string(4000, 'm') + "</units></dataroot>";
    std::string password;
    for (std::size_t i = 0; i < DefaultConfigKey().size(); ++i)
        password.push_back(static_cast<char>(ZipFile::EntryName[i % std::strlen(ZipFile::EntryName)] ^ DefaultConfigKey()[i]));
    const fs::path stored = folder / "stored.DREVDB";
    {
        int error = 0;
        zip_t* z = zip_open(stored.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_TRUE(z);
        const zip_int64_t i = zip_file_add(z, ZipFile::EntryName, zip_source_buffer(z, text.data(), text.size(), 0), 0);
        ASSERT_GE(i, 0);
        ASSERT_EQ(zip_set_file_compression(z, static_cast<zip_uint64_t>(i), ZIP_CM_STORE, 0), 0);
        ASSERT_EQ(zip_file_set_encryption(z, static_cast<zip_uint64_t>(i), ZIP_EM_AES_256, password.c_str()), 0);
        ASSERT_EQ(zip_close(z), 0);
    }
    const fs::path deflated = folder / "deflated.DREVDB";
    zip.SaveCFG(xml::Document::parse(text), deflated);
    for (const fs::path& file : {stored, deflated}) {
        xml::Document doc;
        zip.LoadCFG(doc, file);
        EXPECT_EQ(doc.selectSingleNode("/dataroot/units").text(), std::string(4000, 'm')) << file;
    }

    // The deflated archive with its checksum changed wherever the headers give it: the
    // entry still decrypts and authenticates, and is refused for its checksum.
    int error = 0;
    zip_t* z = zip_open(deflated.c_str(), ZIP_RDONLY, &error);
    ASSERT_TRUE(z);
    zip_stat_t stat;
    ASSERT_EQ(zip_stat_index(z, 0, 0, &stat), 0);
    zip_discard(z);
    ASSERT_TRUE(stat.valid & ZIP_STAT_CRC);
    std::string bytes = read(deflated);
    const std::string crc{static_cast<char>(stat.crc & 0xff), static_cast<char>((stat.crc >> 8) & 0xff),
                          static_cast<char>((stat.crc >> 16) & 0xff), static_cast<char>((stat.crc >> 24) & 0xff)};
    int changed = 0;
    for (std::size_t at = bytes.find(crc); at != std::string::npos; at = bytes.find(crc, at + 4), ++changed)
        bytes[at] = static_cast<char>(bytes[at] ^ 1);
    ASSERT_GE(changed, 2);   // the local header and the central directory
    write(deflated, bytes);
    xml::Document doc;
    try {
        zip.LoadCFG(doc, deflated);
        FAIL() << "a configuration entry with another checksum was read";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number, err::BadFileFormat);
        EXPECT_EQ(e.Description, "The file " + deflated.string() +
                                     " is not a readable DREV archive: it is damaged (its contents do not match the "
                                     "checksum stored with them)");
    }
    EXPECT_FALSE(doc.root());
}

TEST(ConfigKey, PasswordIsPrintableAndTheKeyReadsBackFromText) {
    const std::string name = ZipFile::EntryName;
    const KeyTable& key = DefaultConfigKey();
    for (std::size_t i = 0; i < key.size(); ++i) {
        int c = static_cast<unsigned char>(name[i % name.size()]) ^ key[i];
        EXPECT_GE(c, 0x21) << i;
        EXPECT_LE(c, 0x7e) << i;
    }
    EXPECT_EQ(KeyTableFromText(KeyTableToText(key)), key);
    EXPECT_THROW(KeyTableFromText("1,2,3"), Error);
    EXPECT_THROW(KeyTableFromText(KeyTableToText(key) + ",4"), Error);
    EXPECT_THROW(KeyTableFromText(std::string(KeyTableToText(key)).replace(0, 3, "300")), Error);
}

TEST_F(ZipFileTest, CreateProjectFromTheTemplate) {
    struct Host : UserHost {
        std::vector<std::string> notices;
        bool askYesNo(const std::string&) override { return false; }
        void notify(const std::string& t) override { notices.push_back(t); }
    } host;
    ZipFile zip(folder);
    EXPECT_THROW(zip.CreateProject(&host), Error);  // no template
    makeZip(folder / ZipFile::TemplateFile, {{"DREVfile.xml", "<root><name>"}});
    EXPECT_FALSE(zip.CreateProject(&host).has_value());
    ASSERT_EQ(host.notices.size(), 1u);
    EXPECT_EQ(host.notices[0].rfind("Unable to create a new project.  The reason was: \r\n", 0), 0u);
    makeZip(folder / ZipFile::TemplateFile, {{"DREVfile.xml", "<root><name>t</name></root>"}});
    auto doc = zip.CreateProject(&host);
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->root().firstChildElement("name").text(), "t");
}

TEST_F(ZipFileTest, MissingSchemaFailsAtOnce) {
    fs::remove(folder / ZipFile::ConfigSchemaFile);
    EXPECT_THROW(ZipFile zip(folder), Error);
}

namespace {

std::string fixture(const char* name) { return std::string(DREV_SOURCE_DIR) + "/app/storage/tests/fixtures/" + name; }

std::string fileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The error a load raises; fails the test when it loads.
template <class Load>
Error loadError(Load&& load, const std::string& what) {
    try {
        load();
    } catch (const Error& e) {
        return e;
    }
    ADD_FAILURE() << what << " loaded";
    return Error(0, "");
}

// The shipped schemas: the project and configuration documents of the fixtures follow them.
fs::path shippedSchemas() { return fs::path(DREV_SOURCE_DIR) / "data/schemas"; }

}  // namespace

// One flipped bit in the deflated entry of a project file turned a feed concentration of
// 80.5 into 8015 in four places; the entry's checksum no longer matches, and the file is
// refused with the reason. The file it came from opens.
TEST(ArchiveIntegrity, AProjectFileWithAFlippedBitIsRefused) {
    const ZipFile zip(shippedSchemas());
    xml::Document original;
    zip.LoadProject(original, fixture("three_cases.drev"));
    ASSERT_NE(original.toString().find(">80.5<"), std::string::npos);

    xml::Document doc = xml::Document::parse("<dataroot/>");
    const Error e = loadError([&] { zip.LoadProject(doc, fixture("bitflip_conc_8015.drev")); }, "the flipped project");
    EXPECT_EQ(e.Number, err::BadFileFormat) << e.Description;
    EXPECT_NE(e.Description.find("bitflip_conc_8015.drev"), std::string::npos) << e.Description;
    EXPECT_NE(e.Description.find("it is damaged (its contents do not match the checksum stored with them)"),
              std::string::npos)
        << e.Description;
    EXPECT_EQ(doc.toString(), xml::Document::parse("<dataroot/>").toString());
}

// One flipped bit in the encrypted entry of the configuration archive made an element area
// of 365 read as 765; the entry's authentication code no longer matches.
TEST(ArchiveIntegrity, AConfigurationArchiveWithAFlippedBitIsRefused) {
    const ZipFile zip(shippedSchemas());
    xml::Document original;
    zip.LoadCFG(original, fixture("config_archive.DREVDB"));
    EXPECT_TRUE(original.selectSingleNode("/dataroot"));

    xml::Document doc;
    const Error e = loadError([&] { zip.LoadCFG(doc, fixture("bitflip_cfg_area_765.DREVDB")); }, "the flipped archive");
    EXPECT_EQ(e.Number, err::BadFileFormat) << e.Description;
    EXPECT_NE(e.Description.find("the authentication code of its entry does not match"), std::string::npos)
        << e.Description;
    EXPECT_FALSE(doc.root());
}

// The configuration archive is accepted only as DREV writes it: its entry encrypted with
// AES-256 and its authentication code (the last 10 bytes of the stored entry) that of its
// bytes. Each of the 80 bits of the code flipped, an archive of the same document without
// encryption, and the reproducers of both are refused, with the message start-up shows.
TEST(ArchiveIntegrity, AConfigurationArchiveMustBeEncryptedAndAuthentic) {
    const ZipFile zip(shippedSchemas());
    const std::string bytes = fileBytes(fixture("config_archive.DREVDB"));
    xml::Document original;
    zip.LoadCFG(original, fixture("config_archive.DREVDB"));

    // The stored entry's place: from its local header, the compressed size and the end.
    int error = 0;
    zip_t* archive = zip_open(fixture("config_archive.DREVDB").c_str(), ZIP_RDONLY, &error);
    ASSERT_TRUE(archive);
    zip_stat_t stat;
    ASSERT_EQ(zip_stat_index(archive, 0, 0, &stat), 0);
    EXPECT_EQ(stat.encryption_method, ZIP_EM_AES_256);
    zip_discard(archive);
    const std::size_t header = bytes.find(std::string("PK\x03\x04", 4));
    ASSERT_NE(header, std::string::npos);
    auto little16 = [&](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(bytes[at])) |
               static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
    };
    const std::size_t data = header + 30 + little16(header + 26) + little16(header + 28);
    const std::size_t codeEnd = data + static_cast<std::size_t>(stat.comp_size);
    ASSERT_LE(codeEnd, bytes.size());

    const fs::path folder = fs::temp_directory_path() / ("drev_cfg_code_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path file = folder / "DREVCFG.DREVDB";
    int refused = 0;
    for (std::size_t at = codeEnd - 10; at < codeEnd; ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            std::string flipped = bytes;
            flipped[at] = static_cast<char>(flipped[at] ^ (1 << bit));
            std::ofstream(file, std::ios::binary | std::ios::trunc) << flipped;
            xml::Document doc;
            const Error e = loadError([&] { zip.LoadCFG(doc, file); }, "a flipped code");
            if (e.Description.find("the authentication code of its entry does not match") != std::string::npos) ++refused;
            else ADD_FAILURE() << "byte " << at << " bit " << bit << ": " << e.Description;
        }
    }
    EXPECT_EQ(refused, 80);

    // The same document in an archive without encryption, as a project file is written.
    zip.SaveProject(original, file);
    xml::Document doc;
    Error e = loadError([&] { zip.LoadCFG(doc, file); }, "the unencrypted archive");
    EXPECT_EQ(e.Number, err::BadFileFormat);
    EXPECT_EQ(e.Description, "The configuration archive " + file.string() +
                                 " is not the one shipped with DREV: its entry is not encrypted.");
    EXPECT_FALSE(doc.root());
    fs::remove_all(folder);

    // Found by hand: one bit of the code flipped, and a plain archive of a changed
    // configuration ("ConfigDB 999" in the reports when it was accepted).
    for (const char* reproducer : {"config_hmac_flipped.DREVDB", "config_unencrypted_accepted.DREVDB"}) {
        e = loadError([&] { zip.LoadCFG(doc, fixture(reproducer)); }, reproducer);
        EXPECT_EQ(e.Number, err::BadFileFormat) << reproducer;
        EXPECT_NE(e.Description.find("is not the one shipped with DREV"), std::string::npos) << e.Description;
        EXPECT_FALSE(doc.root()) << reproducer;
    }
}

// Every single-bit flip of a small project file is either refused or reads back the same
// document: a flip in a name or a date leaves the content alone, any other is caught by the
// archive's structure or the entry's checksum.
TEST(ArchiveIntegrity, EverySingleBitFlipIsRefusedOrHarmless) {
    const ZipFile zip(shippedSchemas());
    const std::string bytes = fileBytes(fixture("three_cases.drev"));
    xml::Document original;
    zip.LoadProject(original, fixture("three_cases.drev"));
    const std::string expected = original.toString();

    // Ten thousand files written and read: in memory where the system offers a folder there.
    std::error_code ec;
    const fs::path memory = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    const fs::path file = memory / ("drev_flips_" + std::to_string(::getpid()) + ".drev");
    std::size_t refused = 0, same = 0, changed = 0;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            std::string flipped = bytes;
            flipped[at] = static_cast<char>(flipped[at] ^ (1 << bit));
            std::ofstream(file, std::ios::binary | std::ios::trunc) << flipped;
            xml::Document doc;
            try {
                zip.LoadProject(doc, file);
            } catch (const Error& e) {
                ++refused;
                // Refused in DREV's words, never the zip library's.
                if (const std::string word = test::ZipLibraryWordIn(e.Description, flipped); !word.empty())
                    ADD_FAILURE() << "byte " << at << " bit " << bit << ": \"" << word << "\" in " << e.Description;
                continue;
            }
            if (doc.toString() == expected) {
                ++same;
            } else {
                ++changed;
                ADD_FAILURE() << "byte " << at << " bit " << bit << " opened with changed content";
            }
        }
    }
    fs::remove(file);
    EXPECT_EQ(changed, 0u);
    EXPECT_EQ(refused + same, bytes.size() * 8);
    std::cout << "flips of " << bytes.size() * 8 << " bits: " << refused << " refused, " << same
              << " read back the same, " << changed << " changed\n";
}

// A 687-byte project file whose entry unpacks to a comment of 512 KB full of double
// hyphens: the parser stops at the first one.
TEST(ArchiveIntegrity, AProjectFileFullOfDoubleHyphensIsRefusedAtTheFirst) {
    const ZipFile zip(shippedSchemas());
    xml::Document doc;
    try {
        zip.LoadProject(doc, fixture("comment_dashes_512k.drev"));
        FAIL();
    } catch (const xml::ParseError& e) {
        EXPECT_EQ(e.Code, 80) << e.Reason;
        EXPECT_EQ(e.Line, 2);
        EXPECT_EQ(e.Reason, "Line 2: a comment holds a double hyphen, which no comment may hold.");
    }
}

// A 24 KB configuration archive (found by fuzzing) whose encrypted entry unpacks to 520 KB
// of XML with a comment full of double hyphens: its encrypted bytes do not match their
// authentication code, and it is refused before its document is unpacked.
TEST(ArchiveIntegrity, AFuzzedConfigurationArchiveIsRefusedUnread) {
    const ZipFile zip(shippedSchemas());
    xml::Document doc;
    const Error e = loadError([&] { zip.LoadCFG(doc, fixture("config-archive-slow.DREVDB")); }, "the fuzzed archive");
    EXPECT_EQ(e.Number, err::BadFileFormat) << e.Description;
    EXPECT_NE(e.Description.find("the authentication code of its entry does not match"), std::string::npos)
        << e.Description;
    EXPECT_FALSE(doc.root());
}

// The document inside that archive, packed again as a sound archive, reaches the parser:
// it stops at the first of its faults, a comment full of double hyphens at line 169.
TEST(ArchiveIntegrity, TheFuzzedConfigurationDocumentIsRefusedAtItsFirstFault) {
    const std::string name = ZipFile::EntryName;
    std::string password;
    for (std::size_t i = 0; i < DefaultConfigKey().size(); ++i)
        password.push_back(static_cast<char>(name[i % name.size()] ^ DefaultConfigKey()[i]));

    // The entry read to its real end, past its declared size.
    int error = 0;
    zip_t* fuzzed = zip_open(fixture("config-archive-slow.DREVDB").c_str(), ZIP_RDONLY, &error);
    ASSERT_TRUE(fuzzed);
    zip_file_t* entry = zip_fopen_index_encrypted(fuzzed, 0, 0, password.c_str());
    ASSERT_TRUE(entry);
    std::string document;
    char buffer[65536];
    for (zip_int64_t got; (got = zip_fread(entry, buffer, sizeof buffer)) > 0;) document.append(buffer, got);
    zip_fclose(entry);
    zip_discard(fuzzed);
    ASSERT_GT(document.size(), 500000u);

    const fs::path folder = fs::temp_directory_path() / ("drev_fuzzed_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path repacked = folder / "DREVCFG.DREVDB";
    zip_t* archive = zip_open(repacked.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_TRUE(archive);
    const zip_int64_t index =
        zip_file_add(archive, ZipFile::EntryName, zip_source_buffer(archive, document.data(), document.size(), 0), 0);
    ASSERT_GE(index, 0);
    ASSERT_EQ(zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256, password.c_str()), 0);
    ASSERT_EQ(zip_close(archive), 0);

    xml::Document doc;
    try {
        ZipFile(shippedSchemas()).LoadCFG(doc, repacked);
        ADD_FAILURE() << "the fuzzed document loaded";
    } catch (const xml::ParseError& e) {
        EXPECT_EQ(e.Code, 80) << e.Reason;
        EXPECT_EQ(e.Line, 169);
        EXPECT_EQ(e.Reason, "Line 169: a comment holds a double hyphen, which no comment may hold.");
    }
    fs::remove_all(folder);
}

// A 64 KB project file whose entry unpacks to 63 MiB of empty elements: refused before it
// is unpacked. An entry within the limit is still bounded by the document's node limit.
TEST(ArchiveIntegrity, AnEntryBeyondTheProjectLimitIsNotUnpacked) {
    const ZipFile zip(shippedSchemas());
    xml::Document doc;
    const Error e = loadError([&] { zip.LoadProject(doc, fixture("bomb_63mib_elements.drev")); }, "the bomb");
    EXPECT_EQ(e.Number, err::BadFileFormat) << e.Description;
    EXPECT_NE(e.Description.find("too large"), std::string::npos) << e.Description;
    EXPECT_LT(ZipFile::MaxEntryBytes, std::size_t{63} << 20);
}

// A project document never carries a document type declaration; one with an internal
// entity used to reach the schema validator and fail with its internal error.
TEST_F(ZipFileTest, ADocumentTypeDeclarationInAProjectIsRefused) {
    ZipFile zip(folder);
    const std::pair<const char*, const char*> files[] = {
        {"entity.drev", "<!DOCTYPE root [<!ENTITY n 'x'>]><root><name>&n;</name></root>"},
        {"doctype.drev", "<!DOCTYPE root SYSTEM 'root.dtd'><root><name>x</name></root>"},
    };
    for (const auto& [name, text] : files) {
        makeZip(folder / name, {{"DREVfile.xml", text}});
        xml::Document doc;
        try {
            zip.LoadProject(doc, folder / name);
            ADD_FAILURE() << name << " loaded";
        } catch (const xml::ParseError& e) {
            EXPECT_NE(e.Reason.find("<!DOCTYPE"), std::string::npos) << name << ": " << e.Reason;
            EXPECT_EQ(e.Reason.find("Internal error"), std::string::npos) << name << ": " << e.Reason;
        }
    }
}
