// Saving an archive keeps what the user had: the file's permissions, a symbolic link, a
// read-only file, and the old content whenever a save does not complete.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "drev/base/error.h"
#include "drev/storage/zip_file.h"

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
    static std::string bytes(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static fs::perms permissions(const fs::path& p) { return fs::status(p).permissions(); }
    // The temporaries of saves left in a folder.
    static std::vector<std::string> temporaries(const fs::path& in) {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(in))
            if (entry.path().filename().string().find(".saving-") != std::string::npos)
                found.push_back(entry.path().filename().string());
        return found;
    }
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

// The system's reason is given, and nothing is left behind.
TEST_F(ZipFileSaveTest, AFailedWriteGivesTheSystemsReason) {
    const fs::path missing = folder / "no such folder" / "p.drev";
    EXPECT_EQ(saveFailure(zip(), document("x"), missing),
              "Cannot write the file " + missing.string() + ": No such file or directory");
    fs::create_directories(folder / "dir.drev");
    EXPECT_EQ(saveFailure(zip(), document("x"), folder / "dir.drev"),
              "Cannot write the file " + (folder / "dir.drev").string() + ": Is a directory");
    fs::create_symlink("loop.drev", folder / "loop.drev");
    EXPECT_NE(saveFailure(zip(), document("x"), folder / "loop.drev").find("symbolic links"), std::string::npos);
    EXPECT_TRUE(temporaries(folder).empty());
}

// Temporaries that a killed save of the same file left are removed by its next save;
// those of other files, and files that only look alike, stay.
TEST_F(ZipFileSaveTest, StaleTemporariesOfTheSameFileAreRemoved) {
    const fs::path file = folder / "p.drev";
    zip().SaveProject(document("one"), file);
    for (const char* name : {".p.drev.saving-123.tmp", ".p.drev.saving-4294967295.tmp", ".q.drev.saving-1.tmp",
                             ".p.drev.saving-x.tmp", "p.drev.saving-1.tmp"})
        std::ofstream(folder / name) << "half a project";
    zip().SaveProject(document("two"), file);
    std::vector<std::string> left = temporaries(folder);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".p.drev.saving-x.tmp", ".q.drev.saving-1.tmp", "p.drev.saving-1.tmp"}));
    EXPECT_EQ(load(file), "two");
}

// The file system takes names of 255 bytes, and a save's temporary adds up to 23 to the
// name: every length saves, and leaves nothing beside the file.
TEST_F(ZipFileSaveTest, NamesOfEveryLengthSave) {
    std::vector<std::string> names;
    for (const std::size_t bytes : {std::size_t{232}, std::size_t{233}, std::size_t{236}, std::size_t{255}})
        names.push_back(std::string(bytes - 5, 'p') + ".drev");
    std::string twoByteLetters;
    for (int k = 0; k < 125; ++k) twoByteLetters += "\xc3\xb6";   // o umlaut
    names.push_back(twoByteLetters + ".drev");
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        zip().SaveProject(document("one"), folder / name);
        zip().SaveProject(document("two"), folder / name);
        EXPECT_EQ(load(folder / name), "two");
        EXPECT_EQ(temporaries(folder), std::vector<std::string>{});
    }
}

// The temporaries of a name too long for ".NAME.saving-N.tmp" are named by the name's first
// bytes (never a letter cut in two), "~" and a checksum of the whole name; those that
// killed saves left go with the next save, and so do those of the whole name that a
// shorter number let fit. The names here are what the program gives them on every machine.
TEST_F(ZipFileSaveTest, TemporariesOfLongNamesThatKilledSavesLeftAreRemoved) {
    struct Case {
        std::string file;
        std::vector<std::string> left;
    };
    std::string twoByteLetters;
    for (int k = 0; k < 125; ++k) twoByteLetters += "\xc3\xb6";
    std::string cutBeforeALetter;
    for (int k = 0; k < 107; ++k) cutBeforeALetter += "\xc3\xb6";   // 214 of the 215 bytes free
    const std::vector<Case> cases = {
        {std::string(250, 'p') + ".drev",
         {"." + std::string(215, 'p') + "~739e474965958538.saving-4294967295.tmp",
          "." + std::string(215, 'p') + "~739e474965958538.saving-1.tmp"}},
        {std::string(235, 'q') + ".drev",
         {"." + std::string(215, 'q') + "~e1808aa3d85121b5.saving-123.tmp",
          "." + std::string(235, 'q') + ".drev.saving-7.tmp", "." + std::string(235, 'q') + ".drev.saving-42.tmp"}},
        {twoByteLetters + ".drev", {"." + cutBeforeALetter + "~b1faae286d304f7f.saving-99.tmp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.size());
        zip().SaveProject(document("one"), folder / c.file);
        for (const std::string& name : c.left) {
            ASSERT_LE(name.size(), 255u);
            std::ofstream(folder / name) << "half a project";
        }
        // Alike, but of another file: stays.
        const std::string other = "." + std::string(215, 'p') + "~0000000000000000.saving-1.tmp";
        std::ofstream(folder / other) << "half of another project";
        zip().SaveProject(document("two"), folder / c.file);
        EXPECT_EQ(temporaries(folder), std::vector<std::string>{other});
        EXPECT_EQ(load(folder / c.file), "two");
        fs::remove(folder / other);
    }
}

// A save killed at any moment leaves the old file or the new one, never a damaged file;
// a temporary it may leave is gone after the next save. The child saves a project of a
// megabyte over and over; it is killed after a different time each round.
TEST_F(ZipFileSaveTest, ASaveKilledMidwayLeavesTheOldOrTheNewFile) {
    const fs::path file = folder / "big.drev";
    // Text that does not compress, so that writing it takes a while.
    std::string text(1u << 20, ' ');
    std::uint32_t state = 12345;
    for (char& c : text) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>('a' + (state >> 24) % 26);
    }
    const std::string first = "first" + text;
    const std::string second = "second" + text;
    zip().SaveProject(document(first), file);

    int killedWithTemporary = 0;
    for (int round = 0; round < 8; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ZipFile saver(folder);
            for (int k = 0;; ++k) saver.SaveProject(document(k % 2 ? first : second), file);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(15 + 23 * round));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!temporaries(folder).empty()) ++killedWithTemporary;
        const std::string content = load(file);
        EXPECT_TRUE(content == first || content == second) << "round " << round;
    }
    zip().SaveProject(document("last"), file);
    EXPECT_TRUE(temporaries(folder).empty());
    EXPECT_EQ(load(file), "last");
    std::cout << "saves killed: 8, with a temporary left: " << killedWithTemporary << "\n";
}
