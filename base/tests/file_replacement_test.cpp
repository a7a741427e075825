// Replacing a whole file: the old content or the new, never a part of either; the file
// keeps its permissions, a link stays a link, a read-only file is refused, and what a
// killed replacement left beside the file goes with the next one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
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

#include "drev/base/content_digest.h"
#include "drev/base/error.h"
#include "drev/base/file_replacement.h"
#include "drev/test/left_temporaries.h"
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

// The name of a temporary as a replacement names it: the prefix of its file, the writing
// process, the attempt and the digest of `content` (which the file may or may not hold).
std::string temporaryName(const std::string& prefix, long writer, int attempt, const std::string& content) {
    return prefix + std::to_string(writer) + "-" + std::to_string(attempt) + "-" + ContentDigest(content) + ".tmp";
}

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// What stands beside a file: a temporary left by a replacement of it, or a file of the
// user's whose name looks alike.
struct Beside {
    std::string name;
    std::string content;
    enum class Kind { Plain, Link, Folder } kind = Kind::Plain;
    bool proven = false;   // the program's own: removed
};

// Every way a file beside p.drev may differ from a temporary the program left, one at a
// time and together: the naming (the user's ".p.drev.saving-7.tmp" of an earlier naming,
// a token cut short or of other characters, another file's prefix), the content (not of
// the digest the name carries: edited, cut short, empty), the writer (this process, one
// that has ended, one still running: another instance's save in progress) and the kind of
// file (a link, a folder). Only a plain file of the right naming and content whose writer
// is this process or has ended is the program's.
std::vector<Beside> filesBesideP(long running, long ended) {
    const std::string prefix = ".p.drev.saving-";
    std::vector<Beside> files;
    int serial = 0;
    const auto content = [&] { return "half a project " + std::to_string(++serial); };
    for (const long writer : {static_cast<long>(::getpid()), ended, running}) {
        const bool gone = writer != running;
        for (const Beside::Kind kind : {Beside::Kind::Plain, Beside::Kind::Link, Beside::Kind::Folder}) {
            const bool plain = kind == Beside::Kind::Plain;
            std::string text = content();
            files.push_back({temporaryName(prefix, writer, 1, text), text, kind, plain && gone});
            text = content();
            files.push_back({temporaryName(prefix, writer, 999, text), text, kind, plain && gone});
            // The content not that of the name's digest.
            text = content();
            files.push_back({temporaryName(prefix, writer, 2, text), text + " edited", kind, false});
            text = content();
            files.push_back({temporaryName(prefix, writer, 3, text), text.substr(0, 5), kind, false});
            text = content();
            files.push_back({temporaryName(prefix, writer, 4, text), "", kind, false});
            files.push_back({temporaryName(prefix, writer, 5 + static_cast<int>(kind), ""), "", kind, plain && gone});
            // Names that only look alike.
            text = content();
            const std::string digest = ContentDigest(text);
            const std::string w = std::to_string(writer);
            for (const std::string& name :
                 {".p.drev.saving-" + w + std::to_string(static_cast<int>(kind)) + ".tmp", ".p.drev.saving-" + w + "-" + digest + ".tmp",
                  ".p.drev.saving-" + w + "-1-" + digest.substr(1) + ".tmp", ".p.drev.saving-" + w + "-1-" + digest + "0.tmp",
                  ".p.drev.saving-" + w + "-1000-" + digest + ".tmp", ".p.drev.saving-" + w + "-1-" + upper(digest) + ".tmp",
                  ".p.drev.saving-x" + w + "-1-" + digest + ".tmp", ".p.drev.saving-" + w + "-1-" + digest + ".tmp.bak",
                  "p.drev.saving-" + w + "-1-" + digest + ".tmp", ".q.drev.saving-" + w + "-1-" + digest + ".tmp",
                  ".p.drev.saving--1-" + digest + ".tmp"})
                files.push_back({name, text, kind, false});
        }
    }
    // The user's files of the naming the issue met.
    for (const char* name : {".p.drev.saving-7.tmp", ".p.drev.saving-123.tmp", ".p.drev.saving-4294967295.tmp"})
        files.push_back({name, "my own notes", Beside::Kind::Plain, false});
    return files;
}

// Lays the files out beside the project; a link leads to a file of the same content in a
// folder of its own, a folder holds a file of that content.
void layOut(const fs::path& folder, const std::vector<Beside>& files) {
    const fs::path elsewhere = folder / "elsewhere";
    fs::create_directories(elsewhere);
    int serial = 0;
    for (const Beside& file : files) {
        const fs::path at = folder / file.name;
        switch (file.kind) {
        case Beside::Kind::Plain: std::ofstream(at, std::ios::binary) << file.content; break;
        case Beside::Kind::Link: {
            const fs::path target = elsewhere / std::to_string(++serial);
            std::ofstream(target, std::ios::binary) << file.content;
            fs::create_symlink(target, at);
            break;
        }
        case Beside::Kind::Folder:
            fs::create_directories(at);
            std::ofstream(at / "inside", std::ios::binary) << file.content;
            break;
        }
    }
}

// What remains beside the project of the files laid out: their names, and whether each
// kept its content.
std::vector<std::string> remaining(const fs::path& folder, const std::vector<Beside>& files) {
    std::vector<std::string> left;
    for (const Beside& file : files) {
        std::error_code error;
        const fs::path at = folder / file.name;
        if (!fs::exists(fs::symlink_status(at, error))) continue;
        const fs::path content = file.kind == Beside::Kind::Folder ? at / "inside" : at;
        left.push_back(file.name + (test::fileBytes(content) == file.content ? "" : " (changed)"));
    }
    std::sort(left.begin(), left.end());
    return left;
}

std::vector<std::string> namesNotProven(const std::vector<Beside>& files) {
    std::vector<std::string> names;
    for (const Beside& file : files)
        if (!file.proven) names.push_back(file.name);
    std::sort(names.begin(), names.end());
    return names;
}

// A replacement of p.drev removes the temporaries that earlier replacements of it left
// (killed, or unable to remove them), and only those it proves its own; RemoveSaveTemporaries
// (an open of the project) removes the same and writes nothing. Everything else beside the
// file stays as it was, the user's files whatever their names.
TEST_F(FileReplacement, OnlyTemporariesProvenTheProgramsAreRemoved) {
    const fs::path file = folder / "p.drev";
    replace(file, "one");
    const std::vector<Beside> files = filesBesideP(static_cast<long>(::getppid()), test::endedProcess());
    ASSERT_GT(namesNotProven(files).size(), 100u);
    ASSERT_LT(namesNotProven(files).size(), files.size());

    layOut(folder, files);
    replace(file, "two");
    EXPECT_EQ(remaining(folder, files), namesNotProven(files));
    EXPECT_EQ(bytes(file), "two");

    for (const Beside& each : files) fs::remove_all(folder / each.name);
    layOut(folder, files);
    RemoveSaveTemporaries(file);
    EXPECT_EQ(remaining(folder, files), namesNotProven(files));
    EXPECT_EQ(bytes(file), "two");
}

// A temporary whose name a replacement proves only after the name's check: a file put
// under its name meanwhile, or its content changed, stays (RemoveFileIf checks the name
// holds the same file, unchanged, right before the removal).
TEST_F(FileReplacement, AFileRemovedIfProvenIsCheckedAgainRightBeforeTheRemoval) {
    const fs::path file = folder / "t.tmp";
    const auto put = [&](const std::string& text) { std::ofstream(file, std::ios::binary) << text; };
    put("ours");
    EXPECT_FALSE(RemoveFileIf(file, [](std::string_view text) { return text == "theirs"; }, 100));
    EXPECT_TRUE(fs::exists(file));
    // Replaced by another file while the first was being proven.
    EXPECT_FALSE(RemoveFileIf(file, [&](std::string_view text) {
        fs::remove(file);
        put("the user's");
        return text == "ours";
    }, 100));
    EXPECT_EQ(bytes(file), "the user's");
    // Larger than allowed: not read, not removed.
    EXPECT_FALSE(RemoveFileIf(file, [](std::string_view) { return true; }, 3));
    EXPECT_TRUE(fs::exists(file));
    // A link is not removed, nor the file it leads to.
    fs::create_symlink(file, folder / "link.tmp");
    EXPECT_FALSE(RemoveFileIf(folder / "link.tmp", [](std::string_view) { return true; }, 100));
    EXPECT_TRUE(fs::is_symlink(folder / "link.tmp"));
    EXPECT_TRUE(RemoveFileIf(file, [](std::string_view text) { return text == "the user's"; }, 100));
    EXPECT_FALSE(fs::exists(file));
}

// A replacement under a check replaces the file only while the check holds when the new
// content would take its place; where no file stood, the content takes the name only while
// none does. Nothing is written, and no temporary is left, when either refuses.
TEST_F(FileReplacement, AReplacementUnderACheckAsksRightBeforeItReplaces) {
    const fs::path file = folder / "r.html";
    replace(file, "old");
    EXPECT_FALSE(ReplaceFileContentIf(file, "new", kSource, [] { return false; }));
    EXPECT_EQ(bytes(file), "old");
    EXPECT_TRUE(ReplaceFileContentIf(file, "new", kSource, [] { return true; }));
    EXPECT_EQ(bytes(file), "new");
    // A file that takes the name of one that was not there, right before the rename.
    const fs::path fresh = folder / "fresh.html";
    EXPECT_FALSE(ReplaceFileContentIf(fresh, "report", kSource, [&] {
        std::ofstream(fresh, std::ios::binary) << "the user's";
        return true;
    }));
    EXPECT_EQ(bytes(fresh), "the user's");
    fs::remove(fresh);
    EXPECT_TRUE(ReplaceFileContentIf(fresh, "report", kSource, [] { return true; }));
    EXPECT_EQ(bytes(fresh), "report");
    EXPECT_EQ(temporaries(folder), std::vector<std::string>{});
}

// The file system takes names of 255 bytes, and a replacement's temporary adds up to 44 to
// the name: every length is replaced, and nothing is left beside the file.
TEST_F(FileReplacement, NamesOfEveryLengthAreReplaced) {
    std::vector<std::string> names;
    for (const std::size_t length : {std::size_t{210}, std::size_t{211}, std::size_t{212}, std::size_t{215}, std::size_t{255}})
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

// The temporaries of a name too long for ".NAME.saving-P-K-DIGEST.tmp" are named by the
// name's first bytes (never a letter cut in two), "~" and a checksum of the whole name;
// those that killed replacements left go with the next one, and so do those of the whole
// name that a short token let fit. The prefixes here are what the program gives them on
// every machine.
TEST_F(FileReplacement, TemporariesOfLongNamesThatKilledReplacementsLeftAreRemoved) {
    struct Case {
        std::string file;
        std::vector<std::string> prefixes;
    };
    std::string twoByteLetters;
    for (int k = 0; k < 125; ++k) twoByteLetters += "\xc3\xb6";
    std::string cutBeforeALetter;
    for (int k = 0; k < 97; ++k) cutBeforeALetter += "\xc3\xb6";   // 194 of the 194 bytes free
    std::string oddCut = "p";
    for (int k = 0; k < 124; ++k) oddCut += "\xc3\xb6";
    std::string oddCutBeforeALetter = "p";
    for (int k = 0; k < 96; ++k) oddCutBeforeALetter += "\xc3\xb6";   // 193 bytes: the next letter would end at 195
    const std::vector<Case> cases = {
        {std::string(250, 'p') + ".drev", {"." + std::string(194, 'p') + "~739e474965958538.saving-"}},
        {std::string(210, 'q') + ".drev",
         {"." + std::string(194, 'q') + "~77895962ca02ad5a.saving-", "." + std::string(210, 'q') + ".drev.saving-"}},
        {twoByteLetters + ".drev", {"." + cutBeforeALetter + "~b1faae286d304f7f.saving-"}},
        {oddCut + ".drev", {"." + oddCutBeforeALetter + "~44d26a3a2d2cae7a.saving-"}},
    };
    const long ended = test::endedProcess();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.size());
        replace(folder / c.file, "one");
        std::vector<std::string> left;
        for (const std::string& prefix : c.prefixes)
            for (const long writer : {static_cast<long>(::getpid()), ended}) {
                const std::string text = "half a file of " + std::to_string(writer);
                const std::string name = temporaryName(prefix, writer, 1, text);
                ASSERT_LE(name.size(), 255u);
                std::ofstream(folder / name) << text;
            }
        // Alike, but of another file or of another content: stays.
        const std::string text = "half of another file";
        const std::string other = temporaryName("." + std::string(194, 'p') + "~0000000000000000.saving-", ended, 1, text);
        std::ofstream(folder / other) << text;
        replace(folder / c.file, "two");
        EXPECT_EQ(temporaries(folder), std::vector<std::string>{other});
        EXPECT_EQ(bytes(folder / c.file), "two");
        fs::remove(folder / other);
        fs::remove(folder / c.file);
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
