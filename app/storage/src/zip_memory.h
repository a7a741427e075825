#pragma once
// Archives built in memory with the zip library.
#include <zip.h>

#include <string>

namespace drev::storage::detail {

// The bytes of an archive built in a memory source, read back once the archive is closed;
// the source is freed. Empty when they cannot be read.
std::string TakeSourceBytes(zip_source_t* source);

}  // namespace drev::storage::detail
