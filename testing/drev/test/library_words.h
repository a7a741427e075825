#pragma once
// Words of the XML library that a message to the user must not hold: the names of its
// routines ("xmlParseCharRef"), of its options ("XML_PARSE_HUGE"), of its parser's
// productions ("StartTag:", "AttValue:") and the schema validator's own terms ("union type
// 'int16'", "identity-constraint"). Without test framework, so that the fuzz targets use it
// too.
#include <regex>
#include <string>

namespace drev::test {

// The first such word in the text; empty when it holds none. A message may quote the
// text of a file, which may hold any word: `quoted` (the file's bytes) gives the words
// that are the file's own.
inline std::string LibraryWordIn(const std::string& text, const std::string& quoted = {}) {
    static const std::regex words(
        R"(\b(xml|html|xslt|xsl|xmlSAX2|xmlSchema)[A-Z][A-Za-z0-9]*\b|\bX(ML|SLT)_[A-Z0-9_]+\b|\bxs[d]?:[a-zA-Z]+)"
        R"(|\b(union|atomic|list|simple|complex) type\b|identity-constraint|node-set|\bXPath ')"
        R"(|\b(StartTag|EndTag|AttValue|EntityRef|CharRef|PEReference|PCDATA|CData section|xmlChar)\b)");
    for (auto at = std::sregex_iterator(text.begin(), text.end(), words); at != std::sregex_iterator(); ++at)
        if (quoted.find(at->str()) == std::string::npos) return at->str();
    return {};
}

}  // namespace drev::test
