#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "drev/base/error.h"
#include "drev/storage/zip_file.h"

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

TEST_F(ZipFileTest, FirstEntryIsReadWhateverItsName) {
    ZipFile zip(folder);
    makeZip(folder / "a.drev", {{"other.xml", "<root><name>first</name></root>"}, {"DREVfile.xml", "<root/>"}});
    xml::Document doc;
    zip.LoadProject(doc, folder / "a.drev");
    EXPECT_EQ(doc.root().firstChildElement("name").text(), "first");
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
