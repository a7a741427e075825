// Replacing a whole file: the old content or the new, never a part of either; the file
// keeps its permissions, a link stays a link, a read-only file is refused, and what a
// killed replacement left beside the file goes with the next one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "drev/base/error.h"
#include "drev/base/file_replacement.h"
#include "drev/test/replaced_files.h"

namespace drev {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSource = "FileReplacementTest";

class FileReplacement : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("drev_replace_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(folder, ignored);
    }

    static void replace(const fs::path& p, const std::string& content) { ReplaceFileContent(p, content, kSource); }
    static std::string bytes(const fs::path& p) { return test::fileBytes(p); }
    static fs::perms permissions(const fs::path& p) { return fs::status(p).permissions(); }
    static std::vector<std::string> temporaries(const fs::path& in) { return test::replacementTemporaries(in); }

    fs::path folder;
};

// The description of the error a replacement raises; fails the test when it writes.
std::string replaceFailure(const fs::path& p, const std::string& content) {
    try {
        ReplaceFileContent(p, content, kSource);
    } catch (const Error& e) {
        EXPECT_EQ(e.Number, err::FileAccess) << e.Description;
        EXPECT_EQ(e.Source, kSource);
        return e.Description;
    }
    ADD_FAILURE() << p << " was written";
    return {};
}

TEST_F(FileReplacement, TheFileKeepsItsPermissions) {
    const fs::path file = folder / "private.txt";
    replace(file, "first");
    for (fs::perms kept : {fs::perms::owner_read | fs::perms::owner_write,
                           fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read}) {
        fs::permissions(file, kept);
        replace(file, "again");
        EXPECT_EQ(permissions(file), kept);
        EXPECT_EQ(bytes(file), "again");
    }
}

// A link stays a link, whether it names its file directly, relatively or through another
// link; the file it names gets the content. A link to a file not yet there creates it.
TEST_F(FileReplacement, ASymbolicLinkIsWrittenThrough) {
    fs::create_directories(folder / "files");
    const fs::path real = folder / "files" / "real.txt";
    replace(real, "old");
    fs::create_symlink(real, folder / "absolute.txt");
    fs::create_symlink("files/real.txt", folder / "relative.txt");
    fs::create_symlink("relative.txt", folder / "chained.txt");
    for (const char* link : {"absolute.txt", "relative.txt", "chained.txt"}) {
        replace(folder / link, link);
        EXPECT_TRUE(fs::is_symlink(folder / link)) << link;
        EXPECT_EQ(bytes(real), link);
        EXPECT_TRUE(temporaries(folder).empty()) << link;
        EXPECT_TRUE(temporaries(folder / "files").empty()) << link;
    }
    fs::create_symlink("files/new.txt", folder / "dangling.txt");
    replace(folder / "dangling.txt", "new");
    EXPECT_TRUE(fs::is_symlink(folder / "dangling.txt"));
    EXPECT_EQ(bytes(folder / "files" / "new.txt"), "new");
}

TEST_F(FileReplacement, AReadOnlyFileIsRefused) {
    const fs::path file = folder / "locked.txt";
    replace(file, "kept");
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
    EXPECT_EQ(replaceFailure(file, "lost"), "Cannot write the file " + file.string() + ": the file is read-only");
    EXPECT_EQ(bytes(file), "kept");
    EXPECT_TRUE(temporaries(folder).empty());
    // Through a link too.
    fs::create_symlink(file, folder / "link.txt");
    EXPECT_NE(replaceFailure(folder / "link.txt", "lost").find("read-only"), std::string::npos);
    EXPECT_EQ(bytes(file), "kept");
}

// A failure is told in DREV's words, never the system's ("No such file or directory"): a
// folder that is gone by its name, a folder or a file in the way, a circle of links; and
// nothing is left behind.
TEST_F(FileReplacement, AFailedWriteIsToldInDrevsWords) {
    const fs::path gone = folder / "Plant";
    const fs::path missing = gone / "P.drev";
    EXPECT_EQ(replaceFailure(missing, "x"), "Cannot write the file " + missing.string() + ": its folder " + gone.string() +
                                                " is missing (moved, renamed or removed)");
    EXPECT_FALSE(fs::exists(gone)) << "no folder made";
    fs::create_directories(folder / "dir.txt");
    EXPECT_EQ(replaceFailure(folder / "dir.txt", "x"),
              "Cannot write the file " + (folder / "dir.txt").string() + ": it is a folder, not a file");
    replace(folder / "notes.txt", "notes");
    EXPECT_EQ(replaceFailure(folder / "notes.txt" / "p.txt", "x"),
              "Cannot write the file " + (folder / "notes.txt" / "p.txt").string() + ": a part of its way is a file, not a folder");
    fs::create_symlink("loop.txt", folder / "loop.txt");
    EXPECT_EQ(replaceFailure(folder / "loop.txt", "x"),
              "Cannot write the file " + (folder / "loop.txt").string() + ": its name leads through links in a circle");
    // Through a link into a folder that is gone.
    fs::create_symlink(gone / "P.drev", folder / "link.drev");
    EXPECT_EQ(replaceFailure(folder / "link.drev", "x"), "Cannot write the file " + (folder / "link.drev").string() +
                                                              ": its folder " + gone.string() +
                                                              " is missing (moved, renamed or removed)");
    EXPECT_TRUE(temporaries(folder).empty());
    EXPECT_EQ(bytes(folder / "notes.txt"), "notes");
}

// Every system error has DREV's words, none the C library's text.
TEST(FileReplacementWords, EverySystemErrorHasDrevsWords) {
    for (int error = 1; error < 140; ++error) {
        const std::string words = SystemWriteFaultWords(error);
        const std::string library = std::system_category().message(error);
        EXPECT_FALSE(words.empty()) << error;
        EXPECT_EQ(words.find(library), std::string::npos) << error << ": " << words;
    }
    EXPECT_EQ(SystemWriteFaultWords(ENOSPC), "the disk is full");
    EXPECT_EQ(SystemWriteFaultWords(EROFS), "the disk it is on can only be read");
    EXPECT_EQ(SystemWriteFaultWords(EACCES), "the system does not allow DREV to write it");
}

// A caller may tell a failure in its own words: the file as it was asked for, and the
// reason.
TEST_F(FileReplacement, AFailureIsToldInTheCallersWords) {
    const fs::path missing = folder / "no such folder" / "r.html";
    try {
        ReplaceFileContent(missing, "x", kSource, [](const fs::path& file, const std::string& reason) {
            return "The report " + file.string() + " cannot be written: " + reason;
        });
        ADD_FAILURE() << "written";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number, err::FileAccess);
        EXPECT_EQ(e.Description, "The report " + missing.string() + " cannot be written: its folder " +
                                     (folder / "no such folder").string() + " is missing (moved, renamed or removed)");
    }
}

// Temporaries that a killed replacement of the same file left are removed by its next one;
// those of other files, and files that only look alike, stay. RemoveSaveTemporaries
// removes them as well, and writes nothing.
TEST_F(FileReplacement, StaleTemporariesOfTheSameFileAreRemoved) {
    const fs::path file = folder / "p.drev";
    replace(file, "one");
    const auto leaveTemporaries = [&] {
        for (const char* name : {".p.drev.saving-123.tmp", ".p.drev.saving-4294967295.tmp", ".q.drev.saving-1.tmp",
                                 ".p.drev.saving-x.tmp", "p.drev.saving-1.tmp"})
            std::ofstream(folder / name) << "half a file";
    };
    const std::vector<std::string> others{".p.drev.saving-x.tmp", ".q.drev.saving-1.tmp", "p.drev.saving-1.tmp"};
    leaveTemporaries();
    replace(file, "two");
    std::vector<std::string> left = temporaries(folder);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, others);
    EXPECT_EQ(bytes(file), "two");

    leaveTemporaries();
    RemoveSaveTemporaries(file);
    left = temporaries(folder);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, others);
    EXPECT_EQ(bytes(file), "two");
}

// The file system takes names of 255 bytes, and a replacement's temporary adds up to 23 to
// the name: every length is replaced, and nothing is left beside the file.
TEST_F(FileReplacement, NamesOfEveryLengthAreReplaced) {
    std::vector<std::string> names;
    for (const std::size_t length : {std::size_t{232}, std::size_t{233}, std::size_t{236}, std::size_t{255}})
        names.push_back(std::string(length - 5, 'p') + ".drev");
    std::string twoByteLetters;
    for (int k = 0; k < 125; ++k) twoByteLetters += "\xc3\xb6";   // o umlaut
    names.push_back(twoByteLetters + ".drev");
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        replace(folder / name, "one");
        replace(folder / name, "two");
        EXPECT_EQ(bytes(folder / name), "two");
        EXPECT_EQ(temporaries(folder), std::vector<std::string>{});
    }
}

// The temporaries of a name too long for ".NAME.saving-N.tmp" are named by the name's first
// bytes (never a letter cut in two), "~" and a checksum of the whole name; those that
// killed replacements left go with the next one, and so do those of the whole name that a
// shorter number let fit. The names here are what the program gives them on every machine.
TEST_F(FileReplacement, TemporariesOfLongNamesThatKilledReplacementsLeftAreRemoved) {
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
        replace(folder / c.file, "one");
        for (const std::string& name : c.left) {
            ASSERT_LE(name.size(), 255u);
            std::ofstream(folder / name) << "half a file";
        }
        // Alike, but of another file: stays.
        const std::string other = "." + std::string(215, 'p') + "~0000000000000000.saving-1.tmp";
        std::ofstream(folder / other) << "half of another file";
        replace(folder / c.file, "two");
        EXPECT_EQ(temporaries(folder), std::vector<std::string>{other});
        EXPECT_EQ(bytes(folder / c.file), "two");
        fs::remove(folder / other);
    }
}

// A replacement killed at any moment leaves the old file or the new one, never a damaged
// file; a temporary it may leave is gone after the next replacement. The child replaces a
// file of four megabytes over and over; it is killed after a different time each round.
TEST_F(FileReplacement, AReplacementKilledMidwayLeavesTheOldOrTheNewFile) {
    const fs::path file = folder / "big.txt";
    std::string text(4u << 20, ' ');
    std::uint32_t state = 12345;
    for (char& c : text) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>('a' + (state >> 24) % 26);
    }
    const std::string first = "first" + text;
    const std::string second = "second" + text;
    replace(file, first);

    int killedWithTemporary = 0;
    for (int round = 0; round < 8; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int k = 0;; ++k) ReplaceFileContent(file, k % 2 ? first : second, kSource);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(15 + 23 * round));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!temporaries(folder).empty()) ++killedWithTemporary;
        const std::string content = bytes(file);
        EXPECT_TRUE(content == first || content == second) << "round " << round;
    }
    replace(file, "last");
    EXPECT_TRUE(temporaries(folder).empty());
    EXPECT_EQ(bytes(file), "last");
    std::cout << "replacements killed: 8, with a temporary left: " << killedWithTemporary << "\n";
}

}  // namespace
}  // namespace drev
