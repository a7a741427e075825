#pragma once
// Archives built in memory with the zip library, and its faults in DREV's words.
#include <zip.h>

#include <string>
#include <string_view>

#include "drev/storage/file_faults.h"

namespace drev::storage::detail {

// A fault of the zip library while an archive of `kind` is read (ZipFaultWords).
inline std::string ZipErrorWords(const zip_error_t* error, ArchiveKind kind, std::string_view file = {}) {
    return ZipFaultWords(zip_error_code_zip(error), zip_error_code_system(error), kind, file);
}

// A fault of the zip library while an archive is packed (ZipPackFaultWords).
inline std::string ZipPackErrorWords(const zip_error_t* error) { return ZipPackFaultWords(zip_error_code_zip(error)); }

// The bytes of an archive built in a memory source, read back once the archive is closed;
// the source is freed. Empty when they cannot be read.
std::string TakeSourceBytes(zip_source_t* source);

}  // namespace drev::storage::detail
