#pragma once
// A digest of a file's content that the program writes into a name or a report of its own,
// so that it can later prove by the content that a file is what it wrote: no file of
// another's takes the same digest by chance.
#include <string>
#include <string_view>

namespace drev {

// 64 bits of the bytes as 16 lower-case hexadecimal digits, the same on every machine and
// in every run (a 64-bit multiply-rotate hash over 8-byte words, with a final avalanche).
// Not a cryptographic digest: it tells a file the program wrote from any other, not from
// one made to look like it.
std::string ContentDigest(std::string_view bytes);

// Whether `text` has the form ContentDigest writes: 16 lower-case hexadecimal digits.
bool IsContentDigest(std::string_view text);

}  // namespace drev
