// Writing a new file that never replaces anything: its whole content under its name, with
// the permissions the file-creation mask leaves; whatever stands under the name (a file, a
// folder, a link, also one to nothing) stays as it is; nothing else of the folder is touched
// or left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "drev/base/error.h"
#include "drev/base/file_replacement.h"
#include "drev/test/replaced_files.h"
#include "drev/test/temp_folder.h"

namespace drev {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCreationSource = "FileCreationTest";

class FileCreation : public ::testing::Test {
protected:
    std::set<std::string> names() const {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder)) found.insert(entry.path().filename().string());
        return found;
    }

    test::TempFolder made{"drev-create", "files"};
    const fs::path& folder = made.path();
};

TEST_F(FileCreation, ANewFileGetsItsWholeContentAndTheMasksPermissions) {
    const mode_t previous = ::umask(027);
    const std::string content(100000, 'x');
    const bool created = CreateFileContent(folder / "P.DREV", content, kCreationSource);
    ::umask(previous);
    ASSERT_TRUE(created);
    EXPECT_EQ(test::fileBytes(folder / "P.DREV"), content);
    EXPECT_EQ(fs::status(folder / "P.DREV").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(names(), std::set<std::string>{"P.DREV"});
    // An empty content is a file too.
    EXPECT_TRUE(CreateFileContent(folder / "empty.DREV", "", kCreationSource));
    EXPECT_EQ(fs::file_size(folder / "empty.DREV"), 0u);
}

// Whatever stands under the name is left as it is, and nothing is written: the user's file,
// a folder, a link to a file, a link to nothing. Files named like the temporaries of a save
// beside it are not the creation's business and stay too.
TEST_F(FileCreation, WhateverStandsUnderTheNameStays) {
    std::ofstream(folder / "note.txt") << "the user's";
    std::ofstream(folder / ".P.DREV.saving-7.tmp") << "the user's too";
    fs::create_directories(folder / "folder.DREV");
    fs::create_symlink("note.txt", folder / "link.DREV");
    fs::create_symlink("nowhere", folder / "dangling.DREV");
    std::ofstream(folder / "file.DREV") << "kept";
    const std::set<std::string> before = names();
    for (const char* name : {"file.DREV", "folder.DREV", "link.DREV", "dangling.DREV"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(CreateFileContent(folder / name, "new", kCreationSource));
    }
    EXPECT_EQ(names(), before);
    EXPECT_EQ(test::fileBytes(folder / "file.DREV"), "kept");
    EXPECT_EQ(test::fileBytes(folder / "note.txt"), "the user's");
    EXPECT_EQ(test::fileBytes(folder / ".P.DREV.saving-7.tmp"), "the user's too");
    EXPECT_FALSE(fs::exists(folder / "nowhere"));
    EXPECT_TRUE(CreateFileContent(folder / "P.DREV", "new", kCreationSource));
    EXPECT_EQ(test::fileBytes(folder / ".P.DREV.saving-7.tmp"), "the user's too");
}

// A folder that is gone is told as a replacement tells it, and is not made.
TEST_F(FileCreation, AFolderThatIsGoneIsToldAndNotMade) {
    try {
        CreateFileContent(folder / "gone" / "P.DREV", "new", kCreationSource);
        ADD_FAILURE() << "written";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number, err::FileAccess);
        EXPECT_EQ(e.Description, "Cannot write the file " + (folder / "gone" / "P.DREV").string() + ": its folder " +
                                     (folder / "gone").string() + " is missing (moved, renamed or removed)");
        EXPECT_EQ(e.Source, kCreationSource);
    }
    EXPECT_FALSE(fs::exists(folder / "gone"));
}

}  // namespace
}  // namespace drev
