#pragma once
// Words of the XML library that a message to the user must not hold: the names of its
// routines ("xmlParseCharRef"), of its options ("XML_PARSE_HUGE"), of its parser's
// productions ("StartTag:", "AttValue:") and the schema validator's own terms ("union type
// 'int16'", "identity-constraint"). Without test framework, so that the fuzz targets use it
// too.
#include <array>
#include <regex>
#include <string>

namespace drev::test {

// The forms in which a message may quote a file's text: as the file holds it, with its
// control characters shown as spaces (as a quoted value shows them), and with them left out
// (as a quoted line of text leaves them).
inline std::array<std::string, 3> QuotedForms(const std::string& bytes) {
    std::string spaced, kept;
    spaced.reserve(bytes.size());
    kept.reserve(bytes.size());
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        const auto byte = static_cast<unsigned char>(bytes[k]);
        const bool control = byte < 0x20 || byte == 0x7F;
        spaced += control ? ' ' : bytes[k];
        // A C1 control character: U+0080 to U+009F in UTF-8.
        const bool c1 = byte == 0xC2 && k + 1 < bytes.size() && static_cast<unsigned char>(bytes[k + 1]) >= 0x80 &&
                        static_cast<unsigned char>(bytes[k + 1]) <= 0x9F;
        if (c1) {
            ++k;
            spaced += bytes[k];
        } else if (!control) {
            kept += bytes[k];
        }
    }
    return {bytes, std::move(spaced), std::move(kept)};
}

// Whether `word` is the file's own: one of the forms in which a message quotes it holds it.
inline bool QuotedFormsHold(const std::array<std::string, 3>& forms, const std::string& word) {
    for (const std::string& form : forms)
        if (form.find(word) != std::string::npos) return true;
    return false;
}

// The first such word in the text; empty when it holds none. A message may quote the
// text of a file, which may hold any word: `quoted` (the file's bytes) gives the words
// that are the file's own, in any form in which a message quotes them.
inline std::string LibraryWordIn(const std::string& text, const std::string& quoted = {}) {
    static const std::regex words(
        R"(\b(xml|html|xslt|xsl|xmlSAX2|xmlSchema)[A-Z][A-Za-z0-9]*\b|\bX(ML|SLT)_[A-Z0-9_]+\b|\bxs[d]?:[a-zA-Z]+)"
        R"(|\b(union|atomic|list|simple|complex) type\b|identity-constraint|node-set|\bXPath ')"
        R"(|\b(StartTag|EndTag|AttValue|EntityRef|CharRef|PEReference|PCDATA|CData section|xmlChar)\b)");
    std::array<std::string, 3> forms;
    bool formed = false;
    for (auto at = std::sregex_iterator(text.begin(), text.end(), words); at != std::sregex_iterator(); ++at) {
        if (!formed) {
            forms = QuotedForms(quoted);
            formed = true;
        }
        if (!QuotedFormsHold(forms, at->str())) return at->str();
    }
    return {};
}

}  // namespace drev::test
