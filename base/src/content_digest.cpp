/*
 * Computes a 64-bit digest of a text, written as 16 hexadecimal digits, and recognises texts of
 * that form. The names of save temporaries carry it, and a later run compares it with their
 * content. A change to a constant or step would therefore leave older temporaries unproven and in
 * place.
 */
#include "drev/base/content_digest.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace drev {
namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ULL;
constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63ULL;
constexpr std::uint64_t kPrime5 = 0x27D4EB2F165667C5ULL;

// Takes 1 to 63 bits: with 0 the right shift would be by 64, which is undefined.
constexpr std::uint64_t rotateLeft(std::uint64_t value, int bits) { return (value << bits) | (value >> (64 - bits)); }

// Eight bytes as a little-endian number, on every machine.
std::uint64_t wordAt(const unsigned char* bytes) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (std::endian::native == std::endian::big) {
        std::uint64_t swapped = 0;
        for (int k = 0; k < 8; ++k) swapped = (swapped << 8) | ((word >> (8 * k)) & 0xFF);
        word = swapped;
    }
    return word;
}

std::uint64_t mixed(std::uint64_t word) { return rotateLeft(word * kPrime2, 31) * kPrime1; }

}  // namespace

std::string ContentDigest(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    // The size is part of the starting value, so texts of different lengths start apart.
    std::uint64_t hash = kPrime5 + static_cast<std::uint64_t>(size);
    std::size_t at = 0;
    // Whole words first, then the remaining bytes singly: 20 bytes make two words and four single
    // bytes.
    for (; at + 8 <= size; at += 8) hash = rotateLeft(hash ^ mixed(wordAt(bytes + at)), 27) * kPrime1 + kPrime4;
    for (; at < size; ++at) hash = rotateLeft(hash ^ (bytes[at] * kPrime5), 11) * kPrime1;
    // Every bit of the input reaches every bit of the digest.
    hash ^= hash >> 33;
    hash *= kPrime2;
    hash ^= hash >> 29;
    hash *= kPrime3;
    hash ^= hash >> 32;
    char digits[17];
    // Leading zeros are kept, so the length is always the 16 that IsContentDigest requires.
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return digits;
}

bool IsContentDigest(std::string_view text) {
    return text.size() == 16 && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

}  // namespace drev
