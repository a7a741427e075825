#include "drev/base/file_replacement.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <charconv>
#include <string>
#include <system_error>

#include "drev/base/content_digest.h"
#include "drev/base/error.h"

namespace drev {
namespace {

namespace fs = std::filesystem;

std::string systemReason(int number) { return SystemWriteFaultWords(number); }

constexpr std::string_view kSavingMark = ".saving-";
constexpr std::string_view kTemporarySuffix = ".tmp";
// What a temporary's name carries after its prefix: the writing process, a number that
// tells its temporaries of one content apart and the digest of its content,
// "P-K-DIGEST" (at most 10 + 1 + 3 + 1 + 16 characters).
constexpr std::size_t kMostTokenCharacters = 31;
constexpr int kMostAttempts = 999;
// A temporary larger than this is not read to prove it the program's (no file the program
// replaces comes near it).
constexpr std::uintmax_t kMostProvenBytes = std::uintmax_t{1} << 30;
// The longest file name, in bytes, where the file system does not say.
constexpr std::size_t kUsualLongestName = 255;

// The longest file name the folder's file system takes, in bytes.
std::size_t longestNameIn(const fs::path& folder) {
    const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return longest > 0 ? static_cast<std::size_t>(longest) : kUsualLongestName;
}

// A checksum of a name (64-bit FNV-1a) as 16 hexadecimal digits: the same on every
// machine and in every run, so that the next open finds what a killed save left.
std::string nameChecksum(const std::string& name) {
    std::uint64_t sum = 0xcbf29ce484222325ULL;
    for (const char c : name) {
        sum ^= static_cast<unsigned char>(c);
        sum *= 0x100000001b3ULL;
    }
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(sum));
    return digits;
}

// The beginning of the names of the temporaries of a save of the file with its whole
// name, before their number: ".NAME.saving-".
std::string fullTemporaryPrefix(const fs::path& file) { return "." + file.filename().string() + std::string(kSavingMark); }

// The beginning of the names of the temporaries of a save of the file, before their
// number: ".NAME.saving-", or, where a name of that beginning could be longer than the
// folder's file system takes, the file's name shortened to its first bytes (never a
// character cut in two), "~" and a checksum of the whole name:
// ".NAME-BEGINNING~CHECKSUM.saving-".
std::string temporaryPrefix(const fs::path& folder, const fs::path& file) {
    const std::string name = file.filename().string();
    const std::size_t added = 1 + kSavingMark.size() + kMostTokenCharacters + kTemporarySuffix.size();
    const std::size_t longest = longestNameIn(folder);
    if (name.size() + added <= longest) return fullTemporaryPrefix(file);
    const std::string checksum = nameChecksum(name);
    const std::size_t room = longest > added + 1 + checksum.size() ? longest - added - 1 - checksum.size() : 0;
    std::size_t cut = std::min(room, name.size());
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return "." + name.substr(0, cut) + "~" + checksum + std::string(kSavingMark);
}

bool allDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// What the name of a temporary carries, when `name` is one of those of `prefix`:
// prefix & "P-K-DIGEST.tmp".
struct TemporaryToken {
    long writer = 0;        // the process that wrote it
    std::string digest;     // ContentDigest of its content
};
std::optional<TemporaryToken> temporaryTokenOf(const std::string& name, const std::string& prefix) {
    if (name.size() <= prefix.size() + kTemporarySuffix.size() || !name.starts_with(prefix) ||
        !name.ends_with(kTemporarySuffix))
        return std::nullopt;
    const std::string_view token =
        std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - kTemporarySuffix.size());
    const std::size_t first = token.find('-');
    const std::size_t second = first == std::string_view::npos ? first : token.find('-', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    const std::string_view writer = token.substr(0, first), attempt = token.substr(first + 1, second - first - 1),
                           digest = token.substr(second + 1);
    if (!allDigits(writer) || writer.size() > 10 || !allDigits(attempt) || attempt.size() > 3 || !IsContentDigest(digest))
        return std::nullopt;
    TemporaryToken found;
    std::from_chars(writer.data(), writer.data() + writer.size(), found.writer);
    found.digest = std::string(digest);
    return found;
}

// The temporary's name: the prefix, the writing process, the attempt and the digest of the
// content, so that a later replacement proves a left one the program's.
std::string temporaryNameOf(const fs::path& folder, const fs::path& target, long writer, int attempt,
                            const std::string& digest) {
    return temporaryPrefix(folder, target) + std::to_string(writer) + "-" + std::to_string(attempt) + "-" + digest +
           std::string(kTemporarySuffix);
}

// Whether the process runs (or another that took its number since: either way its files
// are left alone).
bool processRuns(long process) {
    return process > 0 && (::kill(static_cast<pid_t>(process), 0) == 0 || errno != ESRCH);
}

// The file the content of path goes to: path, or the file that its symbolic link (or
// chain of links) names; nothing, with the system's reason, when a link cannot be read.
std::optional<fs::path> resolveLinks(const fs::path& requested, std::string& reason) {
    fs::path path = requested;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat link {};
        if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
        std::error_code ec;
        const fs::path next = fs::read_symlink(path, ec);
        if (ec) {
            reason = systemReason(ec.value());
            return std::nullopt;
        }
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    reason = systemReason(ELOOP);
    return std::nullopt;
}

fs::path folderOf(const fs::path& target) { return target.has_parent_path() ? target.parent_path() : fs::path("."); }

// The content of the open file `fd` whose status is `opened`, when it is a plain file of
// at most `mostBytes` and reads whole.
std::optional<std::string> wholeContent(int fd, const struct stat& opened, std::uintmax_t mostBytes) {
    if (!S_ISREG(opened.st_mode) || static_cast<std::uintmax_t>(opened.st_size) > mostBytes) return std::nullopt;
    std::string content(static_cast<std::size_t>(opened.st_size) + 1, '\0');
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t got = ::read(fd, content.data() + done, content.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    if (done != static_cast<std::size_t>(opened.st_size)) return std::nullopt;
    content.resize(done);
    return content;
}

// A temporary the program left: written by this process or by one that has ended, its
// content of the digest its name carries.
void removeWhenLeftTemporary(const fs::path& file, const TemporaryToken& token) {
    if (token.writer != static_cast<long>(::getpid()) && processRuns(token.writer)) return;
    RemoveFileIf(file, [&](std::string_view content) { return ContentDigest(content) == token.digest; }, kMostProvenBytes);
}

// Temporaries that earlier replacements of the file left (killed, or unable to remove
// them), of either naming: a name too long for a whole-name temporary of every token still
// takes one of a short token. Only those proven the program's (removeWhenLeftTemporary).
void removeStaleTemporaries(const fs::path& folder, const fs::path& target) {
    const std::string prefix = temporaryPrefix(folder, target);
    const std::string fullPrefix = fullTemporaryPrefix(target);
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::optional<TemporaryToken> token = temporaryTokenOf(name, prefix);
        if (!token) token = temporaryTokenOf(name, fullPrefix);
        if (token) removeWhenLeftTemporary(it->path(), *token);
    }
}

class Writer {
public:
    Writer(const fs::path& requested, const char* source, ReplacementFailureText failureText,
           const ReplacementCheck* check = nullptr)
        : requested_(requested), source_(source), failureText_(failureText), check_(check) {}

    ~Writer() {
        if (fd_ >= 0) ::close(fd_);
        if (!named_.empty()) ::unlink(named_.c_str());
    }

    [[noreturn]] void fail(const std::string& reason) const {
        raise(err::FileAccess,
              failureText_ ? failureText_(requested_, reason) : "Cannot write the file " + requested_.string() + ": " + reason,
              source_);
    }
    [[noreturn]] void failWithSystemReason() const { fail(systemReason(errno)); }

    // The file the content goes to: the requested path, or the file that its symbolic
    // link (or chain of links) names.
    fs::path resolve() const {
        std::string reason;
        if (auto target = resolveLinks(requested_, reason)) return *target;
        fail(reason);
    }

    // False when the check refused the replacement, or a file took the name of one that
    // was not there, at the last moment: nothing is written then.
    bool replace(const fs::path& target, std::string_view content) {
        const fs::path folder = folderOf(target);
        digest_ = ContentDigest(content);
        struct stat existing {};
        const bool exists = ::stat(target.c_str(), &existing) == 0;
        if (!exists && errno != ENOENT) failWithSystemReason();
        if (exists) {
            if (S_ISDIR(existing.st_mode)) fail(systemReason(EISDIR));
            if (!S_ISREG(existing.st_mode)) fail("it is not a plain file");
            // A file without any write permission is refused even where the system would
            // let this user write it (the administrator, for one).
            if ((existing.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)
                fail("the file is read-only");
        }
        // A folder that is gone is told as such (the system only says that no such file is
        // there), and is not made again.
        struct stat folderStatus {};
        if (::stat(folder.c_str(), &folderStatus) != 0) {
            if (errno == ENOENT || errno == ENOTDIR)
                fail("its folder " + folder.string() + " is missing (moved, renamed or removed)");
            failWithSystemReason();
        }
        if (!S_ISDIR(folderStatus.st_mode)) fail("its folder " + folder.string() + " is not a folder");
        removeStaleTemporaries(folder, target);

        // The content goes to a file without a name where the folder's file system allows
        // it, so that a program killed midway leaves nothing behind; it is named just
        // before the rename.
        if (openUnnamed(folder, exists ? existing.st_mode & 0777 : 0666)) {
            fill(content, exists ? &existing : nullptr);
            if (!giveName(folder, target)) {
                ::close(fd_);
                fd_ = -1;
            }
        }
        if (named_.empty()) {
            openNamed(folder, target, exists ? existing.st_mode & 0777 : 0666);
            fill(content, exists ? &existing : nullptr);
        }
        if (!takeName(target)) return false;
        named_.clear();
        ::close(fd_);
        fd_ = -1;
        syncFolder(folder);
        return true;
    }

private:
    std::string temporaryName(const fs::path& folder, const fs::path& target, int attempt) const {
        return (folder / temporaryNameOf(folder, target, static_cast<long>(::getpid()), attempt, digest_)).string();
    }

    // The temporary takes the file's name. Under a check, the check is asked right before,
    // and where no file stands at the name the temporary takes it only while none does.
    bool takeName(const fs::path& target) {
        if (!check_) {
            if (::rename(named_.c_str(), target.c_str()) != 0) failWithSystemReason();
            return true;
        }
        // Whether a file stands at the name is seen before the check: where none stood, one
        // that takes the name after this moment is never replaced.
        struct stat there {};
        const bool present = ::lstat(target.c_str(), &there) == 0;
        if (!present && errno != ENOENT) failWithSystemReason();
        if (!(*check_)()) return false;
        if (present) {
            if (::rename(named_.c_str(), target.c_str()) != 0) failWithSystemReason();
            return true;
        }
        if (::renameat2(AT_FDCWD, named_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
        if (errno == EEXIST) return false;
        if (errno != EINVAL && errno != ENOSYS) failWithSystemReason();
        // A file system without that rename: a second name, which no file may hold yet.
        if (::link(named_.c_str(), target.c_str()) != 0) {
            if (errno == EEXIST) return false;
            failWithSystemReason();
        }
        (void)::unlink(named_.c_str());
        return true;
    }

    bool openUnnamed(const fs::path& folder, mode_t mode) {
#ifdef O_TMPFILE
        fd_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
#else
        (void)folder;
        (void)mode;
#endif
        return fd_ >= 0;
    }

    void openNamed(const fs::path& folder, const fs::path& target, mode_t mode) {
        for (int attempt = 1; attempt <= kMostAttempts && fd_ < 0; ++attempt) {
            std::string name = temporaryName(folder, target, attempt);
            fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd_ >= 0) named_ = std::move(name);
            else if (errno != EEXIST) failWithSystemReason();
        }
        if (fd_ < 0) failWithSystemReason();
    }

    // Writes the content to the temporary, gives it the permissions (and, where the
    // system allows, the owner and group) of the file it replaces, and flushes it to the
    // disk.
    void fill(std::string_view content, const struct stat* existing) const {
        std::size_t done = 0;
        while (done < content.size()) {
            const ssize_t written = ::write(fd_, content.data() + done, content.size() - done);
            if (written < 0) {
                if (errno == EINTR) continue;
                failWithSystemReason();
            }
            done += static_cast<std::size_t>(written);
        }
        if (existing) {
            if ((existing->st_uid != ::geteuid() || existing->st_gid != ::getegid()) &&
                ::fchown(fd_, existing->st_uid, existing->st_gid) != 0)
                (void)!::fchown(fd_, static_cast<uid_t>(-1), existing->st_gid);
            if (::fchmod(fd_, existing->st_mode & 07777) != 0) failWithSystemReason();
        }
        if (::fsync(fd_) != 0) failWithSystemReason();
    }

    // Links the unnamed temporary into the folder under a temporary name. False when
    // neither way of linking it is open to this process.
    bool giveName(const fs::path& folder, const fs::path& target) {
        for (int attempt = 1; attempt <= kMostAttempts; ++attempt) {
            std::string name = temporaryName(folder, target, attempt);
#ifdef AT_EMPTY_PATH
            if (::linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) {
                named_ = std::move(name);
                return true;
            }
            if (errno == EEXIST) continue;
#endif
            const std::string self = "/proc/self/fd/" + std::to_string(fd_);
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                named_ = std::move(name);
                return true;
            }
            if (errno != EEXIST) return false;
        }
        return false;
    }

    static void syncFolder(const fs::path& folder) {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return;
        (void)::fsync(fd);
        ::close(fd);
    }

    fs::path requested_;
    const char* source_;
    ReplacementFailureText failureText_;
    const ReplacementCheck* check_;
    std::string digest_;   // of the content being written
    int fd_ = -1;
    std::string named_;   // the temporary's name while it has one
};

}  // namespace

std::string SystemWriteFaultWords(int systemError) {
    switch (systemError) {
    case EACCES:
    case EPERM: return "the system does not allow DREV to write it";
    case ENOENT: return "a folder on its way is missing (moved, renamed or removed)";
    case ENOTDIR: return "a part of its way is a file, not a folder";
    case EISDIR: return "it is a folder, not a file";
    case EROFS: return "the disk it is on can only be read";
    case ENOSPC: return "the disk is full";
    case EDQUOT: return "the user's share of the disk is used up";
    case EFBIG: return "it is too large for the disk";
    case EIO: return "the disk could not take its contents";
    case ENOMEM: return "there was not enough memory to write it";
    case ELOOP: return "its name leads through links in a circle";
    case ENAMETOOLONG: return "its name is longer than the system allows";
    case EMFILE:
    case ENFILE: return "the system has too many files open";
    case EBUSY:
    case ETXTBSY: return "another program holds it";
    default: break;
    }
    return "the system could not write it";
}

void ReplaceFileContent(const std::filesystem::path& path, std::string_view content, const char* source,
                        ReplacementFailureText failureText) {
    Writer writer(path, source, failureText);
    writer.replace(writer.resolve(), content);
}

bool ReplaceFileContentIf(const std::filesystem::path& path, std::string_view content, const char* source,
                          const ReplacementCheck& mayReplace, ReplacementFailureText failureText) {
    Writer writer(path, source, failureText, &mayReplace);
    return writer.replace(writer.resolve(), content);
}

std::string ReplacementTemporaryName(const std::filesystem::path& file, long writer, int attempt, std::string_view content) {
    return temporaryNameOf(folderOf(file), file, writer, attempt, ContentDigest(content));
}

bool RemoveFileIf(const std::filesystem::path& file, const std::function<bool(std::string_view content)>& proven,
                  std::uintmax_t mostBytes) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat opened {};
    std::optional<std::string> content;
    if (::fstat(fd, &opened) == 0) content = wholeContent(fd, opened, mostBytes);
    ::close(fd);
    if (!content || !proven(*content)) return false;
    // The name still holds the file proven, as it was proven.
    struct stat now {};
    if (::lstat(file.c_str(), &now) != 0 || now.st_dev != opened.st_dev || now.st_ino != opened.st_ino ||
        now.st_size != opened.st_size || now.st_mtim.tv_sec != opened.st_mtim.tv_sec ||
        now.st_mtim.tv_nsec != opened.st_mtim.tv_nsec)
        return false;
    return ::unlink(file.c_str()) == 0;
}

bool CreateFileContent(const std::filesystem::path& path, std::string_view content, const char* source) {
    auto fail = [&](int systemError) {
        raise(err::FileAccess, "Cannot write the file " + path.string() + ": " + systemReason(systemError), source);
    };
    auto standing = [&] {
        struct stat existing {};
        return ::lstat(path.c_str(), &existing) == 0;
    };
    if (standing()) return false;
    const fs::path folder = folderOf(path);
#if defined(O_TMPFILE) && defined(AT_EMPTY_PATH)
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) {
        struct Closer {
            int fd;
            ~Closer() { ::close(fd); }
        } closer{fd};
        for (std::size_t done = 0; done < content.size();) {
            const ssize_t written = ::write(fd, content.data() + done, content.size() - done);
            if (written < 0 && errno == EINTR) continue;
            if (written < 0) fail(errno);
            done += static_cast<std::size_t>(written);
        }
        if (::fsync(fd) != 0) fail(errno);
        if (::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) != 0) {
            if (errno == EEXIST) return false;
            fail(errno);
        }
        const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folderFd >= 0) {
            (void)::fsync(folderFd);
            ::close(folderFd);
        }
        return true;
    }
    // A folder that is gone is told as a replacement tells it.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        struct stat folderStatus {};
        if (::stat(folder.c_str(), &folderStatus) != 0 && (errno == ENOENT || errno == ENOTDIR))
            raise(err::FileAccess,
                  "Cannot write the file " + path.string() + ": its folder " + folder.string() +
                      " is missing (moved, renamed or removed)",
                  source);
        fail(errno);
    }
#endif
    // A name where nothing stands is taken only while nothing does.
    return ReplaceFileContentIf(path, content, source, [&] { return !standing(); });
}

void RemoveSaveTemporaries(const std::filesystem::path& path) {
    std::string reason;
    if (auto target = resolveLinks(path, reason)) removeStaleTemporaries(folderOf(*target), *target);
}

}  // namespace drev
