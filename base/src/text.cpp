/*
 * Small helpers for comparing, trimming, slicing and displaying text held as bytes. Case folding
 * changes ASCII letters only, whatever the locale, so multi-byte UTF-8 characters pass through
 * intact. Where characters are counted, bytes of the form 10xxxxxx are taken as continuing the
 * previous one.
 */
#include "drev/base/text.h"

namespace drev {

std::string foldCase(std::string_view text) {
    std::string folded(text);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string trim(std::string_view text) {
    const char* blanks = " \t\r\n";
    std::size_t first = text.find_first_not_of(blanks);
    // Without this return, blank text would make substr throw, as first would lie past the end.
    if (first == std::string_view::npos) return {};
    std::size_t last = text.find_last_not_of(blanks);
    return std::string(text.substr(first, last - first + 1));
}

// The result points into the caller's text and must not outlive it. For "aéb" with first 1 and
// count 1, begin is byte 1 and end is byte 3, giving "é".
std::string_view utf8Characters(std::string_view text, std::size_t first, std::size_t count) {
    // The byte where character `n` begins, the text's end when it has fewer.
    const auto startOf = [&](std::size_t n, std::size_t from) {
        std::size_t at = from;
        for (std::size_t seen = 0; at < text.size(); ++at) {
            if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;
            if (seen++ == n) return at;
        }
        return text.size();
    };
    const std::size_t begin = startOf(first, 0);
    const std::size_t end = begin < text.size() ? startOf(count, begin) : begin;
    return text.substr(begin, end - begin);
}

std::string QuotedValue(std::string_view value) {
    const std::size_t lineEnd = value.find_first_of("\r\n");
    // Blank lines after the first cut nothing off.
    bool cut = lineEnd != std::string_view::npos && value.find_first_not_of(" \t\r\n", lineEnd) != std::string_view::npos;
    const std::string_view line = value.substr(0, lineEnd);
    std::string quoted = "\"";
    std::size_t characters = 0;
    for (std::size_t k = 0; k < line.size(); ++k) {
        const auto byte = static_cast<unsigned char>(line[k]);
        const bool continuation = (byte & 0xC0) == 0x80;
        // Tested only where a character starts, so a cut never splits one; a line of exactly
        // QuotedCharacters characters stays whole.
        if (!continuation && characters++ == QuotedCharacters) {
            cut = true;
            break;
        }
        quoted += byte < 0x20 || byte == 0x7F ? ' ' : line[k];
    }
    quoted += cut ? "\u2026\"" : "\"";
    return quoted;
}

std::string withoutControlCharacters(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (std::size_t k = 0; k < text.size(); ++k) {
        const auto byte = static_cast<unsigned char>(text[k]);
        if (byte < 0x20 || byte == 0x7F) continue;
        // In UTF-8, C2 followed by 80 to 9F encodes the control characters U+0080 to U+009F; both
        // bytes must go, or a stray half would remain.
        if (byte == 0xC2 && k + 1 < text.size() && static_cast<unsigned char>(text[k + 1]) >= 0x80 &&
            static_cast<unsigned char>(text[k + 1]) <= 0x9F) {
            ++k;
            continue;
        }
        kept += text[k];
    }
    return kept;
}

std::string visibleFileName(std::string_view name) {
    std::string visible = withoutControlCharacters(name);
    // Dots are stripped after the controls, which could otherwise shield a leading dot. A name of
    // dots alone becomes empty, because erase then receives npos.
    visible.erase(0, visible.find_first_not_of('.'));
    return visible;
}

}  // namespace drev
