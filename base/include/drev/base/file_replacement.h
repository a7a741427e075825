#pragma once
// Writing a whole file so that it holds either its old or its new content, never a part
// of either, and keeps what the user gave it.
#include <filesystem>
#include <string>
#include <string_view>

namespace drev {

// Replaces the content of the file at path (or creates it):
// - the new content goes to a temporary file in the same folder, is flushed to the disk
//   and then renamed over the file, and the folder is flushed too, so that a crash or a
//   power cut leaves the old file or the new one;
// - the temporary has no name while it is written, where the file system allows it, so
//   that a program killed midway leaves nothing behind; a named one (".NAME.saving-N.tmp",
//   or, for a name too long to take that much more, ".BEGINNING~CHECKSUM.saving-N.tmp"
//   with the name's first bytes and a checksum of it) left by an earlier save of the same
//   file is removed;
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

// Removes the named temporaries (".NAME.saving-N.tmp" and the shortened form above) that
// saves of the file at path left when they were killed, where the file system gives no unnamed temporary: the files of
// exactly that naming beside the file (beside the file a symbolic link names), plain files
// only. Nothing else is touched, and a temporary that cannot be removed is left.
void RemoveSaveTemporaries(const std::filesystem::path& path);

}  // namespace drev
