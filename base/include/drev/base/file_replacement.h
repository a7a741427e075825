#pragma once
// Writing a whole file so that it holds either its old or its new content, never a part
// of either, and keeps what the user gave it.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace drev {

// Replaces the content of the file at path (or creates it):
// - the new content goes to a temporary file in the same folder, is flushed to the disk
//   and then renamed over the file, and the folder is flushed too, so that a crash or a
//   power cut leaves the old file or the new one;
// - the temporary has no name while it is written, where the file system allows it, so
//   that a program killed midway leaves nothing behind; it is named just before it takes
//   the file's place, ".NAME.saving-P-K-DIGEST.tmp" (or, for a name too long to take that
//   much more, ".BEGINNING~CHECKSUM.saving-P-K-DIGEST.tmp" with the name's first bytes and
//   a checksum of it): P the writing process, K the attempt that found the name free and
//   DIGEST the ContentDigest of the content (drev/base/content_digest.h), a token no file
//   of the user's carries by chance. One that an earlier replacement of the same file
//   left is removed when it is proven the program's (see RemoveSaveTemporaries);
// - a symbolic link stays a link and the file it names gets the content;
// - the file keeps its permissions (and its owner and group where the system allows);
// - a read-only file is refused, and nothing is written.
// Any failure raises err::FileAccess "Cannot write the file PATH: REASON" with the reason
// in DREV's words (or the text that failureText makes of the path and the reason): a
// folder that is gone as "its folder FOLDER is missing (moved, renamed or removed)", a
// fault of the system as SystemWriteFaultWords says it; and leaves the file and the folder
// as they were.
using ReplacementFailureText = std::string (*)(const std::filesystem::path& path, const std::string& reason);
void ReplaceFileContent(const std::filesystem::path& path, std::string_view content, const char* source,
                        ReplacementFailureText failureText = nullptr);

// Whether the file at the name may still be replaced: asked right before the new content
// takes its place, so that a file put there meanwhile (by the user, another program or
// another instance) is never lost.
using ReplacementCheck = std::function<bool()>;

// ReplaceFileContent, the file replaced only while `mayReplace` holds when it is asked,
// right before the new content takes the name; where no file stands at the name then, the
// content takes it only while none does (a file that takes the name in between stays).
// False, with nothing written and no temporary left, when either refuses; failures raise
// as ReplaceFileContent's do.
bool ReplaceFileContentIf(const std::filesystem::path& path, std::string_view content, const char* source,
                          const ReplacementCheck& mayReplace, ReplacementFailureText failureText = nullptr);

// A system error (an errno value) met while writing a file, as a clause: "the disk is
// full", "the system does not allow DREV to write it"; never the C library's own text.
std::string SystemWriteFaultWords(int systemError);

// Writes a new file at path, never replacing anything: the content goes to a file without
// a name in path's folder, is flushed to the disk and then given the name, which fails
// when anything stands under it by then (a file, a folder, a link, also one to nothing);
// the folder is flushed too. A program killed midway leaves nothing behind, so no
// temporary of an earlier save is looked for, and writing many new files into one folder
// costs no more than the files. False when something stands under the name; a failure to
// write raises err::FileAccess as ReplaceFileContent does. Where the file system gives no
// file without a name, the content is written as ReplaceFileContent writes it, when
// nothing stands under the name.
bool CreateFileContent(const std::filesystem::path& path, std::string_view content, const char* source);

// The name that a replacement of `file` by the process `writer`, at its attempt `attempt`
// (from 1), gives its temporary of `content` beside the file (the form above): what a
// killed replacement leaves.
std::string ReplacementTemporaryName(const std::filesystem::path& file, long writer, int attempt, std::string_view content);

// Removes the file at `file` only when it is, at that moment, a plain file (no link) of at
// most `mostBytes` whose content `proven` accepts: the content is read from the open file,
// and right before the removal the name is checked to hold that same file, unchanged
// (device, number, size and time of change), so that a file put there meanwhile stays.
// False when the file stays (not proven, changed, or it cannot be removed).
bool RemoveFileIf(const std::filesystem::path& file, const std::function<bool(std::string_view content)>& proven,
                  std::uintmax_t mostBytes);

// Removes the named temporaries (".NAME.saving-P-K-DIGEST.tmp" and the shortened form
// above) that replacements of the file at path left when they were killed: the files of
// exactly that naming beside the file (beside the file a symbolic link names) that are
// proven the program's at the moment they are removed: a plain file (no link), its content
// of the digest its name carries, its writer P this process or one that has ended (a
// temporary of another instance still running stays). The proof is made on the open file,
// and the name is checked to hold that same file, unchanged, right before the removal.
// A file that only looks alike (the user's, whatever its name), a temporary cut short by a
// file system without unnamed temporaries, and one that cannot be removed stay.
void RemoveSaveTemporaries(const std::filesystem::path& path);

}  // namespace drev
