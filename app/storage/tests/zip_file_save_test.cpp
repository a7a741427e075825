// Saving an archive keeps what the user had: the file's permissions, a symbolic link, a
// read-only file. A save replaces the file as every file is replaced
// (drev/base/file_replacement.h, whose tests show the rest).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "drev/base/error.h"
#include "drev/storage/zip_file.h"
#include "drev/test/replaced_files.h"

using namespace drev;
using namespace drev::storage;
namespace fs = std::filesystem;

namespace {

const char* kSchema = R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="root" type="xs:string"/>
</xs:schema>)";

class ZipFileSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("drev_save_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const char* schema : {ZipFile::ProjectSchemaFile, ZipFile::ConfigSchemaFile})
            std::ofstream(folder / schema) << kSchema;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(folder, ignored);
    }

    static xml::Document document(const std::string& text) {
        xml::Document doc = xml::Document::withRoot("root");
        doc.root().setText(text);
        return doc;
    }
    // The text of the project file at p.
    std::string load(const fs::path& p) const {
        xml::Document doc;
        zip().LoadProject(doc, p);
        return doc.root().text();
    }
    static std::string bytes(const fs::path& p) { return test::fileBytes(p); }
    static fs::perms permissions(const fs::path& p) { return fs::status(p).permissions(); }
    static std::vector<std::string> temporaries(const fs::path& in) { return test::replacementTemporaries(in); }
    ZipFile zip() const { return ZipFile(folder); }

    fs::path folder;
};

// The reason of the error a save raises; fails the test when it saves.
std::string saveFailure(const ZipFile& zip, const xml::Document& doc, const fs::path& p) {
    try {
        zip.SaveProject(doc, p);
    } catch (const Error& e) {
        EXPECT_EQ(e.Number, err::FileAccess) << e.Description;
        return e.Description;
    }
    ADD_FAILURE() << p << " was written";
    return {};
}

}  // namespace

TEST_F(ZipFileSaveTest, TheFileKeepsItsPermissions) {
    const fs::path file = folder / "private.drev";
    zip().SaveProject(document("first"), file);
    for (fs::perms kept : {fs::perms::owner_read | fs::perms::owner_write,
                           fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read}) {
        fs::permissions(file, kept);
        zip().SaveProject(document("again"), file);
        EXPECT_EQ(permissions(file), kept);
        EXPECT_EQ(load(file), "again");
    }
}

// A link stays a link, whether it names its file directly, relatively or through another
// link; the file it names gets the content. A link to a file not yet there creates it.
TEST_F(ZipFileSaveTest, ASymbolicLinkIsWrittenThrough) {
    fs::create_directories(folder / "projects");
    const fs::path real = folder / "projects" / "real.drev";
    zip().SaveProject(document("old"), real);
    fs::create_symlink(real, folder / "absolute.drev");
    fs::create_symlink("projects/real.drev", folder / "relative.drev");
    fs::create_symlink("relative.drev", folder / "chained.drev");
    for (const char* link : {"absolute.drev", "relative.drev", "chained.drev"}) {
        zip().SaveProject(document(link), folder / link);
        EXPECT_TRUE(fs::is_symlink(folder / link)) << link;
        EXPECT_EQ(load(real), link);
        EXPECT_TRUE(temporaries(folder).empty()) << link;
        EXPECT_TRUE(temporaries(folder / "projects").empty()) << link;
    }
    fs::create_symlink("projects/new.drev", folder / "dangling.drev");
    zip().SaveProject(document("new"), folder / "dangling.drev");
    EXPECT_TRUE(fs::is_symlink(folder / "dangling.drev"));
    EXPECT_EQ(load(folder / "projects" / "new.drev"), "new");
}

TEST_F(ZipFileSaveTest, AReadOnlyFileIsRefused) {
    const fs::path file = folder / "locked.drev";
    zip().SaveProject(document("kept"), file);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
    const std::string before = bytes(file);
    const std::string reason = saveFailure(zip(), document("lost"), file);
    EXPECT_EQ(reason, "Cannot write the file " + file.string() + ": the file is read-only");
    EXPECT_EQ(bytes(file), before);
    EXPECT_TRUE(temporaries(folder).empty());
    // Through a link too.
    fs::create_symlink(file, folder / "link.drev");
    EXPECT_NE(saveFailure(zip(), document("lost"), folder / "link.drev").find("read-only"), std::string::npos);
    EXPECT_EQ(bytes(file), before);
}
