#include "drev/base/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <system_error>

#include "drev/base/error.h"

namespace drev {
namespace {

namespace fs = std::filesystem;

std::string systemReason(int number) { return SystemWriteFaultWords(number); }

constexpr std::string_view kSavingMark = ".saving-";
constexpr std::string_view kTemporarySuffix = ".tmp";
// The digits of the random number that tells the temporaries of one file apart (32 bits).
constexpr std::size_t kMostNumberDigits = 10;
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
    const std::size_t added = 1 + kSavingMark.size() + kMostNumberDigits + kTemporarySuffix.size();
    const std::size_t longest = longestNameIn(folder);
    if (name.size() + added <= longest) return fullTemporaryPrefix(file);
    const std::string checksum = nameChecksum(name);
    const std::size_t room = longest > added + 1 + checksum.size() ? longest - added - 1 - checksum.size() : 0;
    std::size_t cut = std::min(room, name.size());
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return "." + name.substr(0, cut) + "~" + checksum + std::string(kSavingMark);
}

bool isTemporaryOf(const std::string& name, const std::string& prefix) {
    constexpr std::string_view suffix = kTemporarySuffix;
    if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    for (std::size_t k = prefix.size(); k < name.size() - suffix.size(); ++k)
        if (name[k] < '0' || name[k] > '9') return false;
    return true;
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

// Temporaries that earlier saves of the file left when they were killed, of either
// naming: a name too long for a whole-name temporary of every number still takes one of
// a short number.
void removeStaleTemporaries(const fs::path& folder, const fs::path& target) {
    const std::string prefix = temporaryPrefix(folder, target);
    const std::string fullPrefix = fullTemporaryPrefix(target);
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!isTemporaryOf(name, prefix) && !isTemporaryOf(name, fullPrefix)) continue;
        std::error_code ignored;
        if (it->is_regular_file(ignored) && !it->is_symlink(ignored)) fs::remove(it->path(), ignored);
    }
}

class Writer {
public:
    Writer(const fs::path& requested, const char* source, ReplacementFailureText failureText)
        : requested_(requested), source_(source), failureText_(failureText) {}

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

    void replace(const fs::path& target, std::string_view content) {
        const fs::path folder = folderOf(target);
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
        if (::rename(named_.c_str(), target.c_str()) != 0) failWithSystemReason();
        named_.clear();
        ::close(fd_);
        fd_ = -1;
        syncFolder(folder);
    }

private:
    std::string temporaryName(const fs::path& folder, const fs::path& target) const {
        std::random_device random;
        return (folder / (temporaryPrefix(folder, target) + std::to_string(random()) + std::string(kTemporarySuffix)))
            .string();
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
        for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
            std::string name = temporaryName(folder, target);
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
        std::string name = temporaryName(folder, target);
#ifdef AT_EMPTY_PATH
        if (::linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) {
            named_ = std::move(name);
            return true;
        }
#endif
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            named_ = std::move(name);
            return true;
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
    if (standing()) return false;
    ReplaceFileContent(path, content, source);
    return true;
}

void RemoveSaveTemporaries(const std::filesystem::path& path) {
    std::string reason;
    if (auto target = resolveLinks(path, reason)) removeStaleTemporaries(folderOf(*target), *target);
}

}  // namespace drev
