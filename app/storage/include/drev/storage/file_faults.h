#pragma once
// Why a file cannot be read, in the words of the engineer who chose it: what the name
// stands for when it is no file (a folder, a named pipe, a device), what the system said
// when reading failed, and what an archive is when the zip library refuses it (damaged, or
// not the kind of file DREV reads). Every fault of the zip library and of the system has
// its description here, and only here; no message carries the libraries' own texts.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace drev::storage {

// What a path stands for, as far as reading a file from it goes.
enum class PathKind {
    File,          // a regular file, or a link to one
    Missing,       // nothing of that name (also a link to nothing)
    Folder,
    Pipe,          // a named pipe (FIFO)
    Device,        // a character or block device
    Socket,
    Other,         // anything else that is no file
    Unreachable,   // the system does not say what it is (a folder on the way cannot be searched)
};

struct PathCheck {
    PathKind kind = PathKind::File;
    bool link = false;   // the name is a symbolic link; `kind` is what it leads to
    // Empty for a file; else what the name is, as a clause: "it is a folder, not a file",
    // "it is a link to a device, not a file", "it does not exist".
    std::string words;
};

// Looks at the path without opening it (a named pipe would wait for a writer); never throws.
PathCheck CheckPath(const std::filesystem::path& path);

// A system error (an errno value) met while reading a file, as a clause: "the system does
// not allow DREV to read it", "the disk could not give its contents"; never the C
// library's own text.
std::string SystemFaultWords(int systemError);

// The kinds of zip archive that DREV reads; each is named in its faults.
enum class ArchiveKind { Project, Configuration, Workbook };

// The kind's name with its article: "a DREV project file".
std::string ArchiveKindName(ArchiveKind kind);

// What the file is, when the zip library refuses it as an archive of `kind` with its fault
// code (ZIP_ER_…) and the system's or the unpacker's code that comes with it, as a clause
// after "…: ": "it is damaged (…)", "it is not a DREV project file (…)", or the system's
// fault. `file`, the file's bytes, tells apart what is no archive at all (an empty file, a
// plain XML document) from an archive with a part broken or cut off. Any code, also one
// this build of the library does not know, has its words.
std::string ZipFaultWords(int zipError, int systemError, ArchiveKind kind, std::string_view file = {});

// Faults that DREV itself finds in an archive the zip library opened.
enum class ArchiveDefect {
    Empty,          // the file holds no byte
    NoEntry,        // an archive without a document
    NoSize,         // the table of contents gives no size for the document
    ImpossibleSize, // it gives a size that the packed bytes cannot unpack to
    EntryShorter,   // the document ends before the size the table of contents gives
    EntryLonger,    // the document goes on beyond it
    Unreadable,     // the document cannot be read to its end
};
std::string ArchiveDefectWords(ArchiveDefect defect, ArchiveKind kind);

// An archive of several entries none of which has the name DREV gives its document
// (`entryName`), so that no entry can be told to be the document, as a clause naming the
// entries (the first few, the others counted): "it is not a DREV project file (it holds 2
// entries, "a.xml" and "b.xml", and none is named "DREVfile.xml", the name of DREV's
// document)".
std::string SeveralEntriesWords(const std::vector<std::string>& entries, std::string_view entryName, ArchiveKind kind);

// A project archive whose entry beside the document (`entry`, named as the archive names
// it) is protected by a password: a save keeps the other entries as they are stored, which
// the zip library cannot do for a protected one, so the project is not opened. As a
// clause: "it holds beside the project the entry "notes.txt", protected by a password,
// which DREV could not save again with the project".
std::string ProtectedEntryWords(std::string_view entry);

// A fault of the zip library while an archive is built in memory to be written, as a
// clause: "there was not enough memory to pack it".
std::string ZipPackFaultWords(int zipError);

}  // namespace drev::storage
