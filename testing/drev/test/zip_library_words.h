#pragma once
// The zip library's own error texts, taken from the library itself (zip_error_strerror of
// every code it knows, without what it appends of the system's error): a message to the
// user holds none of them, nor the library's name or its option names. Without test
// framework, so that the fuzz targets use it too.
#include <zip.h>

#include "drev/test/library_words.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace drev::test {

inline std::string zipWordsFolded(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Each error code's text, from ZIP_ER_OK up to the first code the library calls unknown:
// the entry of code k is the text of k.
inline const std::vector<std::string>& ZipLibraryErrorTexts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> found;
        for (int code = 0;; ++code) {
            zip_error_t error;
            zip_error_init_with_code(&error, code);
            std::string text = zip_error_strerror(&error);
            zip_error_fini(&error);
            if (text.rfind("Unknown error", 0) == 0) break;
            // "Read error: Success": the library's words end where the system's begin.
            if (const std::size_t colon = text.find(':'); colon != std::string::npos) text.erase(colon);
            found.push_back(text);
        }
        return found;
    }();
    return texts;
}

// The library's name, that of the unpacker it uses, and the beginnings of its option names.
inline const std::vector<std::string>& ZipLibraryNames() {
    static const std::vector<std::string> names = {"libzip", "zlib", "ZIP_ER_", "ZIP_EM_", "ZIP_CM_", "ZIP_FL_",
                                                   "ZIP_CHECKCONS", "ZIP_RDONLY"};
    return names;
}

// The first of the library's texts in `text`, whatever its letter case; empty when it holds
// none. A message may quote a file, which may hold any word: `quoted` (the file's bytes)
// gives the words that are the file's own, in any form in which a message quotes them.
// The file's bytes are folded only when the message holds one of the texts: a fuzz run
// asks this of every refusal, and most hold none.
inline std::string ZipLibraryWordIn(const std::string& text, const std::string& quoted = {}) {
    const std::string lowered = zipWordsFolded(text);
    std::array<std::string, 3> quotedForms;
    bool quotedFolded = false;
    for (const auto* words : {&ZipLibraryErrorTexts(), &ZipLibraryNames()})
        for (const std::string& word : *words) {
            const std::string w = zipWordsFolded(word);
            if (lowered.find(w) == std::string::npos) continue;
            if (!quotedFolded) {
                quotedForms = QuotedForms(zipWordsFolded(quoted));
                quotedFolded = true;
            }
            if (!QuotedFormsHold(quotedForms, w)) return word;
        }
    return {};
}

}  // namespace drev::test
