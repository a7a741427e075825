#include "drev/base/xml.h"

#include "drev/base/text.h"

#include <libxml/parser.h>
#include <libxml/dict.h>
#include <libxml/encoding.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>
#include <libxml/xpath.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <vector>

namespace drev::xml {
namespace {

const xmlChar* X(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }
std::string S(const xmlChar* s) { return s ? std::string(reinterpret_cast<const char*>(s)) : std::string(); }

// libxml2 reports problems through a global handler; DREV reads them from the parser
// context instead, so the handler stays silent.
void silentStructured(void*, xmlErrorPtr) {}
void silentGeneric(void*, const char*, ...) {}

struct QuietErrors {
    QuietErrors() {
        xmlSetStructuredErrorFunc(nullptr, silentStructured);
        xmlSetGenericErrorFunc(nullptr, silentGeneric);
    }
    ~QuietErrors() {
        xmlSetStructuredErrorFunc(nullptr, nullptr);
        xmlSetGenericErrorFunc(nullptr, nullptr);
    }
};

// Nodes a document created that may still be unlinked: libxml2 frees only what hangs
// from the document, so the wrapper frees the orphans when the document goes.
using Orphans = std::vector<xmlNodePtr>;

// Names of elements and attributes already kept in the document's dictionary, found again
// without hashing them: a writer that builds thousands of nodes uses a few dozen names.
class NameCache {
public:
    // The dictionary's copy of `name`; null when the dictionary cannot take it.
    const xmlChar* intern(xmlDictPtr dict, std::string_view name) {
        Slot& slot = slots_[slotOf(name)];
        if (slot.name && slot.size == name.size() && sameBytes(slot.name, name.data(), name.size())) return slot.name;
        return lookUp(dict, name, slot);
    }

private:
    // memcmp(a, b, n) == 0 for the short names of elements and attributes, compared in
    // place: 8 bytes at the front and 8 at the back (overlapping) from 8 bytes on.
    static bool sameBytes(const xmlChar* a, const char* b, std::size_t n) {
        if (n >= 8 && n <= 16) {
            std::uint64_t a0, b0, a1, b1;
            std::memcpy(&a0, a, 8);
            std::memcpy(&b0, b, 8);
            std::memcpy(&a1, a + n - 8, 8);
            std::memcpy(&b1, b + n - 8, 8);
            return a0 == b0 && a1 == b1;
        }
        if (n < 8) {
            for (std::size_t i = 0; i < n; ++i)
                if (a[i] != static_cast<unsigned char>(b[i])) return false;
            return true;
        }
        return std::memcmp(a, b, n) == 0;
    }

    struct Slot {
        const xmlChar* name = nullptr;
        std::size_t size = 0;
    };
    static constexpr std::size_t kSlots = 64;
    static std::size_t slotOf(std::string_view name) {
        if (name.empty()) return 0;
        const auto first = static_cast<unsigned char>(name.front());
        const auto last = static_cast<unsigned char>(name.back());
        return (name.size() * 7 + first * 3 + last) % kSlots;
    }
    static const xmlChar* lookUp(xmlDictPtr dict, std::string_view name, Slot& slot) {
        if (name.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return nullptr;
        const xmlChar* kept =
            xmlDictLookup(dict, reinterpret_cast<const xmlChar*>(name.data()), static_cast<int>(name.size()));
        if (kept) slot = {kept, name.size()};
        return kept;
    }
    std::array<Slot, kSlots> slots_{};
};

// What the wrapper keeps beside every document it made or read.
struct DocumentState {
    Orphans orphans;
    NameCache names;
    // libxml2 tells a node registration callback (xmlRegisterNodeDefault, a hook for
    // language bindings; DREV installs none) of every node it makes. A document made while
    // one is installed has its nodes made by libxml2 alone.
    bool buildsInPlace = xmlRegisterNodeDefaultValue == nullptr;
};

DocumentState* stateOf(xmlDocPtr doc) { return doc ? static_cast<DocumentState*>(doc->_private) : nullptr; }

Orphans* orphansOf(xmlDocPtr doc) {
    DocumentState* state = stateOf(doc);
    return state ? &state->orphans : nullptr;
}

// ---- Nodes built in place -----------------------------------------------------------
// A writer of many nodes builds the same structures libxml2's constructors build, without
// their look-ups and copies: the name is the document dictionary's copy (found through the
// name cache), a short text is kept inside its node, the node is linked after the known
// last child. Only where nothing else would see the difference: the document has a
// dictionary and the wrapper's state, and no node registration callback was installed
// when it was made.

bool buildsInPlace(xmlDocPtr doc) {
    if (!doc || !doc->dict) return false;
    const DocumentState* state = stateOf(doc);
    return state && state->buildsInPlace;
}

// The dictionary's copy of an element or attribute name; null when the node must be made
// by libxml2's own constructors.
inline const xmlChar* nameInPlace(xmlDocPtr doc, std::string_view name) {
    return buildsInPlace(doc) ? stateOf(doc)->names.intern(doc->dict, name) : nullptr;
}

template <class Struct>
Struct* newZeroed() {
    auto* node = static_cast<Struct*>(xmlMalloc(sizeof(Struct)));
    if (!node) raise(err::OutOfMemory);
    std::memset(node, 0, sizeof(Struct));
    return node;
}

// A text shorter than two pointers is kept in the text node's fields for attributes and
// namespaces, which a text node does not use: the parser's compact form, which libxml2
// recognises wherever it frees or changes a text.
static_assert(offsetof(xmlNode, nsDef) == offsetof(xmlNode, properties) + sizeof(void*),
              "a text node keeps a short text in its attribute and namespace fields");
constexpr std::size_t kTextInsideNode = 2 * sizeof(void*);

xmlNodePtr newTextInPlace(xmlDocPtr doc, std::string_view text) {
    auto* node = newZeroed<xmlNode>();
    node->type = XML_TEXT_NODE;
    node->name = xmlStringText;
    node->doc = doc;
    xmlChar* content;
    if (text.size() < kTextInsideNode) {
        content = reinterpret_cast<xmlChar*>(&node->properties);
    } else {
        content = static_cast<xmlChar*>(xmlMallocAtomic(text.size() + 1));
        if (!content) {
            xmlFree(node);
            raise(err::OutOfMemory);
        }
    }
    if (!text.empty()) std::memcpy(content, text.data(), text.size());
    content[text.size()] = '\0';
    node->content = content;
    return node;
}

xmlNodePtr newElementInPlace(xmlDocPtr doc, const xmlChar* name) {
    auto* node = newZeroed<xmlNode>();
    node->type = XML_ELEMENT_NODE;
    node->name = name;
    node->doc = doc;
    return node;
}

void linkAsLastChild(xmlNodePtr parent, xmlNodePtr child) {
    child->parent = parent;
    if (parent->last) {
        child->prev = parent->last;
        parent->last->next = child;
    } else {
        parent->children = child;
    }
    parent->last = child;
}

void track(xmlNodePtr node) {
    if (node && node->type == XML_ELEMENT_NODE)
        if (Orphans* list = orphansOf(node->doc)) list->push_back(node);
}

// A tracked node that has been linked into the document is no orphan any more. Keeping
// the list to the nodes still unlinked keeps its searches short: a document that is
// built by copying one element many times would otherwise search a list as long as the
// document for every text it sets.
void untrack(xmlNodePtr node) {
    Orphans* list = orphansOf(node->doc);
    if (!list) return;
    // The node was most likely made last.
    const auto found = std::find(list->rbegin(), list->rend(), node);
    if (found != list->rend()) list->erase(std::next(found).base());
}

bool isWithin(xmlNodePtr node, xmlNodePtr ancestor) {
    for (xmlNodePtr n = node; n; n = n->parent)
        if (n == ancestor) return true;
    return false;
}

// Forgets every tracked node inside a subtree that is about to be freed. Only elements are
// tracked, and only an element holds elements.
void untrackSubtree(xmlNodePtr subtree) {
    if (subtree->type != XML_ELEMENT_NODE) return;
    Orphans* list = orphansOf(subtree->doc);
    if (!list || list->empty()) return;
    list->erase(std::remove_if(list->begin(), list->end(), [&](xmlNodePtr n) { return isWithin(n, subtree); }),
                list->end());
}

void freeDocument(xmlDocPtr doc) {
    if (!doc) return;
    if (Orphans* list = orphansOf(doc)) {
        // Free the top-most orphans only: a node inside a freed orphan goes with it.
        std::vector<xmlNodePtr> tops;
        for (xmlNodePtr n : *list) {
            if (n->parent != nullptr) continue;
            if (n == xmlDocGetRootElement(doc)) continue;
            tops.push_back(n);
        }
        delete stateOf(doc);
        doc->_private = nullptr;
        for (xmlNodePtr n : tops) xmlFreeNode(n);
    }
    xmlFreeDoc(doc);
}

xmlDocPtr newDocument() {
    xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
    if (!doc) raise(err::OutOfMemory);
    doc->_private = new DocumentState();
    // The names of elements and attributes are kept once, as a parsed document keeps them.
    doc->dict = xmlDictCreate();
    if (!doc->dict) {
        freeDocument(doc);
        raise(err::OutOfMemory);
    }
    return doc;
}

// Parse options: no network, no DTD loading, no entity substitution.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR;

// The error code of a document that DREV's own limits refuse (libxml2's "stopped by its
// user").
constexpr int kRefusedCode = XML_ERR_USER_STOP;

// Name characters as the tag counter sees them: ASCII letters, digits and marks, and every
// byte of a multi-byte character (whatever the locale).
bool isNameStart(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
}
bool isNameChar(unsigned char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
bool isBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The line of the first start tag with more than `limit` attributes, or 0 when there is
// none. It reads the bytes before the parser does, because the parser's own work on a
// start tag grows with the square of its attributes. Every '<' that opens a name is taken
// as a start tag, inside comments and sections too: counting too many there can only
// refuse a document that no real file resembles, while skipping could hide a tag.
int lineOfCrowdedTag(std::string_view text, std::size_t limit) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    int line = 1;
    auto skipBlanks = [&] {
        for (; i < n && isBlank(static_cast<unsigned char>(text[i])); ++i)
            if (text[i] == '\n') ++line;
    };
    auto skipName = [&] {
        while (i < n && isNameChar(static_cast<unsigned char>(text[i]))) ++i;
    };
    while (i < n) {
        const char c = text[i];
        if (c == '\n') ++line;
        if (c != '<' || i + 1 >= n || !isNameStart(static_cast<unsigned char>(text[i + 1]))) {
            ++i;
            continue;
        }
        const int tagLine = line;
        ++i;
        skipName();
        // name = "value" pairs until anything else: the end of the tag, or a fault that
        // the parser will report.
        for (std::size_t count = 1;; ++count) {
            skipBlanks();
            if (i >= n || !isNameStart(static_cast<unsigned char>(text[i]))) break;
            skipName();
            skipBlanks();
            if (i >= n || text[i] != '=') break;
            ++i;
            skipBlanks();
            if (i >= n || (text[i] != '"' && text[i] != '\'')) break;
            const char quote = text[i++];
            for (; i < n && text[i] != quote && text[i] != '<'; ++i)
                if (text[i] == '\n') ++line;
            if (i >= n || text[i] == '<') break;   // '<' is not allowed in a value
            ++i;
            if (count > limit) return tagLine;
        }
    }
    return 0;
}

// An encoding's name in capitals, '_' read as '-'.
std::string encodingKey(std::string name) {
    for (char& c : name) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c == '_') c = '-';
    }
    return name;
}

// The character encodings whose text shows its markup as ASCII bytes, so that the
// attribute count above sees what the parser will see: UTF-8, ASCII and the ISO-8859 and
// Windows code pages. Others (UTF-7, EBCDIC, a 32-bit Unicode form) could hide markup.
bool isReadableEncoding(std::string name) {
    name = encodingKey(std::move(name));
    // 8-bit text labelled "UTF-16" is refused by the parser itself, which then reads no
    // further: it never switches such text to 16 bits.
    for (const char* exact : {"UTF-8", "UTF8", "US-ASCII", "ASCII", "LATIN1", "ISO-LATIN-1", "UTF-16", "UTF16"})
        if (name == exact) return true;
    for (const char* family : {"ISO-8859-", "ISO8859-", "WINDOWS-125", "CP125"})
        if (name.rfind(family, 0) == 0) return true;
    return false;
}

// The encoding that the XML declaration at the start of 8-bit text names; empty when
// it names none.
std::string declaredEncoding(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    if (text.substr(0, 5) != "<?xml" || text.size() < 6 || !isBlank(static_cast<unsigned char>(text[5]))) return {};
    const std::string_view declaration = text.substr(0, text.find("?>"));
    std::size_t at = declaration.find("encoding");
    if (at == std::string_view::npos) return {};
    at += 8;
    while (at < declaration.size() && isBlank(static_cast<unsigned char>(declaration[at]))) ++at;
    if (at >= declaration.size() || declaration[at] != '=') return {};
    ++at;
    while (at < declaration.size() && isBlank(static_cast<unsigned char>(declaration[at]))) ++at;
    if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\'')) return {};
    const std::size_t end = declaration.find(declaration[at], at + 1);
    if (end == std::string_view::npos) return {};
    return std::string(declaration.substr(at + 1, end - at - 1));
}

// UTF-16 text (after its byte order mark, if any) as UTF-8; false for bytes that are not
// UTF-16.
bool utf16ToUtf8(std::string_view bytes, bool bigEndian, std::string& out) {
    if (bytes.size() % 2 != 0) return false;
    out.reserve(bytes.size() * 3 / 2);
    auto unit = [&](std::size_t at) {
        const auto high = static_cast<unsigned char>(bytes[bigEndian ? at : at + 1]);
        const auto low = static_cast<unsigned char>(bytes[bigEndian ? at + 1 : at]);
        return static_cast<std::uint32_t>(high << 8 | low);
    };
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        std::uint32_t code = unit(i);
        if (code >= 0xDC00 && code <= 0xDFFF) return false;
        if (code >= 0xD800 && code <= 0xDBFF) {
            if (i + 2 >= bytes.size()) return false;
            const std::uint32_t second = unit(i + 2);
            if (second < 0xDC00 || second > 0xDFFF) return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (second - 0xDC00);
            i += 2;
        }
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | code >> 6);
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | code >> 12);
            out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | code >> 18);
            out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return true;
}

[[noreturn]] void unreadableEncoding(const std::string& name) {
    // The name as the declaration gives it: its first line, at most 80 characters of it.
    throw ParseError(XML_ERR_UNSUPPORTED_ENCODING,
                     "The document is written in the character encoding " + QuotedValue(name) +
                         ", which DREV does not read (it reads UTF-8, UTF-16, ASCII, ISO-8859 and Windows code pages).",
                     1);
}

// The text whose markup the parser will read, as 8-bit text: UTF-16 is turned into UTF-8
// here (and its declared encoding is then to be ignored); 8-bit text stays as it is when
// its declared encoding shows markup as ASCII bytes. Anything else is refused.
std::string_view readableText(std::string_view bytes, std::string& converted, bool& ignoreDeclaredEncoding) {
    ignoreDeclaredEncoding = false;
    if (bytes.size() < 4) return bytes;
    const xmlCharEncoding found = xmlDetectCharEncoding(reinterpret_cast<const unsigned char*>(bytes.data()), 4);
    switch (found) {
    case XML_CHAR_ENCODING_NONE:
    case XML_CHAR_ENCODING_UTF8: {
        const std::string declared = declaredEncoding(bytes);
        if (!declared.empty() && !isReadableEncoding(declared)) unreadableEncoding(declared);
        return bytes;
    }
    case XML_CHAR_ENCODING_UTF16LE:
    case XML_CHAR_ENCODING_UTF16BE: {
        const bool bigEndian = found == XML_CHAR_ENCODING_UTF16BE;
        const bool mark = static_cast<unsigned char>(bytes[0]) == (bigEndian ? 0xFE : 0xFF) &&
                          static_cast<unsigned char>(bytes[1]) == (bigEndian ? 0xFF : 0xFE);
        if (!utf16ToUtf8(bytes.substr(mark ? 2 : 0), bigEndian, converted))
            throw ParseError(XML_ERR_INVALID_CHAR, "The document is not valid UTF-16 text.", 1);
        ignoreDeclaredEncoding = true;
        return converted;
    }
    default:
        unreadableEncoding(found == XML_CHAR_ENCODING_EBCDIC ? "EBCDIC" : "UCS-4");
    }
}

// ---- where a fault stands ------------------------------------------------------------

// 8-bit text as UTF-8, through the converter of the code page `encoding`; the text as it
// is when that code page is unknown or the text is not of it.
std::string fromCodePage(std::string_view text, const std::string& encoding) {
    xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(encoding.c_str());
    if (!handler) return std::string(text);
    xmlBufferPtr in = xmlBufferCreateSize(text.size() + 1);
    xmlBufferPtr out = xmlBufferCreateSize(2 * text.size() + 16);
    bool whole = false;
    if (in && out && xmlBufferAdd(in, reinterpret_cast<const xmlChar*>(text.data()), static_cast<int>(text.size())) == 0) {
        // The converter takes what fits in its output and leaves the rest in its input.
        for (int left = xmlBufferLength(in); left > 0;) {
            if (xmlCharEncInFunc(handler, out, in) < 0 && xmlBufferLength(in) == left) break;
            const int now = xmlBufferLength(in);
            if (now == left) break;
            left = now;
        }
        whole = xmlBufferLength(in) == 0;
    }
    std::string converted = whole ? std::string(reinterpret_cast<const char*>(xmlBufferContent(out)),
                                                static_cast<std::size_t>(xmlBufferLength(out)))
                                  : std::string(text);
    if (in) xmlBufferFree(in);
    if (out) xmlBufferFree(out);
    xmlCharEncCloseFunc(handler);
    return converted;
}

// The document's characters as the parser counts them, as UTF-8: without a byte order mark,
// and 8-bit text in the code page its declaration names (one character a byte) converted.
// `text` is what readableText gave; `declarationIgnored` when that is UTF-16 made UTF-8.
std::string charactersOfDocument(std::string_view text, bool declarationIgnored) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    const std::string declared = declarationIgnored ? std::string() : encodingKey(declaredEncoding(text));
    for (const char* utf8 : {"", "UTF-8", "UTF8", "US-ASCII", "ASCII", "UTF-16", "UTF16"})
        if (declared == utf8) return std::string(text);
    return fromCodePage(text, declared);
}

// Characters of UTF-8 text: the bytes that do not continue a character.
int charactersIn(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return static_cast<int>(std::min<std::size_t>(count, std::numeric_limits<int>::max()));
}

// The byte where line `line` (from 1) begins, npos when the text has fewer lines. A line
// ends at a line feed, as the parser counts lines.
std::size_t startOfLine(std::string_view text, int line) {
    if (line < 1) return std::string_view::npos;
    std::size_t at = 0;
    for (int k = 1; k < line; ++k) {
        at = text.find('\n', at);
        if (at == std::string_view::npos) return at;
        ++at;
    }
    return at;
}

// The element's start tag: the byte of its '<' in the text the element's document was
// parsed from, npos when it is not there. Start tags come in the order of the elements; a
// '<' that opens a name outside comments, text sections and instructions opens one, since
// no text or attribute value of a document that parsed holds a '<'. The name found there
// must be the element's, so a document changed after its parse is never misplaced.
std::size_t startTagOf(std::string_view text, xmlNodePtr element) {
    xmlNodePtr root = element && element->doc ? xmlDocGetRootElement(element->doc) : nullptr;
    std::size_t ordinal = 0;   // the elements before it, in document order
    bool found = false;
    for (xmlNodePtr n = root; n;) {
        if (n == element) {
            found = true;
            break;
        }
        ++ordinal;
        if (xmlNodePtr child = xmlFirstElementChild(n)) {
            n = child;
            continue;
        }
        while (n && n != root && !xmlNextElementSibling(n)) n = n->parent;
        n = n && n != root ? xmlNextElementSibling(n) : nullptr;
    }
    if (!found) return std::string_view::npos;
    std::size_t seen = 0;
    for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
        const std::string_view rest = text.substr(at);
        const char* close = rest.starts_with("<!--") ? "-->" : rest.starts_with("<![CDATA[") ? "]]>"
                          : rest.starts_with("<?")   ? "?>"
                                                     : nullptr;
        if (close) {
            at = text.find(close, at + 2);
            if (at == std::string_view::npos) break;
            continue;
        }
        if (rest.size() < 2 || !isNameStart(static_cast<unsigned char>(rest[1])) || seen++ != ordinal) continue;
        const std::string name = Node(element).name();
        const std::string_view after = rest.substr(1);
        const bool named = after.starts_with(name) &&
                           (after.size() == name.size() || !isNameChar(static_cast<unsigned char>(after[name.size()])));
        return named ? at : std::string_view::npos;
    }
    return std::string_view::npos;
}

// Places the error on its line of `text` (characters as charactersOfDocument gives them):
// at character `linePos` of the line, or at the byte `at` when it lies on the line, or
// else at the line's first character that is not blank.
void place(ParseError& error, std::string_view text, int linePos, std::size_t at = std::string_view::npos) {
    const std::size_t start = startOfLine(text, error.Line);
    if (start == std::string_view::npos) return;
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (linePos < 1 && at >= start && at < end) linePos = 1 + charactersIn(text.substr(start, at - start));
    if (linePos < 1) {
        const std::size_t first = line.find_first_not_of(" \t\r");
        linePos = 1 + charactersIn(line.substr(0, first == std::string_view::npos ? 0 : first));
    }
    error.LinePos = linePos;
    error.FilePos = charactersIn(text.substr(0, start)) + linePos;
    error.SourceText = std::string(line);
}

// The state of one parse, reached from libxml2's callbacks through the parser context.
struct ParseGuard {
    ParseLimits limits;
    std::size_t nodes = 0;
    bool stopped = false;   // the parse was ended early: the document is refused
    bool haveError = false;
    int code = 0;
    int line = 0;
    int column = 0;   // the parser's character on that line, from 1 (0: not known)
    std::string reason;
    // The handlers that build the document, called after the count.
    startElementNsSAX2Func startElement = nullptr;
    charactersSAXFunc characters = nullptr;
    charactersSAXFunc ignorableWhitespace = nullptr;
    cdataBlockSAXFunc cdataBlock = nullptr;
    commentSAXFunc comment = nullptr;
    processingInstructionSAXFunc processingInstruction = nullptr;
    referenceSAXFunc reference = nullptr;
    internalSubsetSAXFunc internalSubset = nullptr;
};

xmlParserCtxtPtr contextOf(void* ctx) { return static_cast<xmlParserCtxtPtr>(ctx); }
ParseGuard& guardOf(xmlParserCtxtPtr ctxt) { return *static_cast<ParseGuard*>(ctxt->_private); }

// Ends the parse where it stands: every input is moved to its end and no handler is
// called again. Nothing is freed, so the parser's own pointers into the text stay valid
// while it winds up.
void halt(xmlParserCtxtPtr ctxt) {
    ParseGuard& guard = guardOf(ctxt);
    guard.stopped = true;
    ctxt->instate = XML_PARSER_EOF;
    ctxt->disableSAX = 1;
    for (int k = 0; k < ctxt->inputNr; ++k) {
        xmlParserInputPtr input = ctxt->inputTab[k];
        if (input && input->end) input->cur = input->end;
    }
}

void refuse(xmlParserCtxtPtr ctxt, std::string reason) {
    ParseGuard& guard = guardOf(ctxt);
    if (!guard.haveError) {
        guard.haveError = true;
        guard.code = kRefusedCode;
        guard.line = ctxt->input ? ctxt->input->line : 0;
        guard.column = ctxt->input ? ctxt->input->col : 0;
        guard.reason = std::move(reason);
    }
    ctxt->wellFormed = 0;
    halt(ctxt);
}

// ---- the parser's faults in the reader's words ---------------------------------------

// A name of the document's markup as a message quotes it: printable characters only, at
// most 80 of them.
std::string markupName(const char* name) {
    constexpr std::size_t kShown = 80;
    std::string shown;
    std::size_t characters = 0;
    for (const char* c = name ? name : ""; *c; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        if (byte < 0x20 || byte == 0x7F) continue;
        if ((byte & 0xC0) != 0x80 && characters++ == kShown) return shown + "…";
        shown += *c;
    }
    return shown;
}

// What a fault of the parser means, in the words of someone who reads the file: never the
// parser's own message, which names its routines and options. `line` is where it stands.
std::string plainParseReason(const xmlError& error) {
    const std::string at = "Line " + std::to_string(error.line) + ": ";
    switch (error.code) {
    case XML_ERR_NO_MEMORY: return "There was not enough memory to read the document.";
    case XML_ERR_DOCUMENT_EMPTY:
    case XML_ERR_DOCUMENT_START: return "The document does not begin with an element: it is empty or holds no XML.";
    case XML_ERR_DOCUMENT_END:
    case XML_ERR_EXTRA_CONTENT:
    case XML_ERR_NOT_WELL_BALANCED: return at + "something follows the end of the document's last element.";
    case XML_ERR_TAG_NAME_MISMATCH:
        return at + "the element <" + markupName(error.str1) + ">, opened on line " + std::to_string(error.int1) +
               ", is closed by </" + markupName(error.str2) + ">.";
    case XML_ERR_TAG_NOT_FINISHED:
        return at + "the document ends before the element <" + markupName(error.str1) + ">, opened on line " +
               std::to_string(error.int1) + ", is closed: the file was cut short.";
    case XML_ERR_INVALID_CHAR:
    case XML_ERR_INVALID_CHARREF:
    case XML_ERR_INVALID_DEC_CHARREF:
    case XML_ERR_INVALID_HEX_CHARREF:
        // Bytes that are no character of the encoding come with them (in str1).
        if (error.str1 && std::strncmp(error.str1, "Bytes:", 6) == 0)
            return at + "the text holds bytes that are no characters of its character encoding.";
        return at + "the text holds a character that an XML document cannot carry (a control character, or a "
                    "reference to one).";
    case XML_ERR_INVALID_ENCODING:
    case XML_ERR_UNKNOWN_ENCODING:
    case XML_ERR_UNSUPPORTED_ENCODING:
    case XML_ERR_ENCODING_NAME:
    case XML_ERR_MISSING_ENCODING:
        return at + "the document's character encoding is not one it can be read in.";
    case XML_ERR_HYPHEN_IN_COMMENT: return at + "a comment holds a double hyphen, which no comment may hold.";
    case XML_ERR_COMMENT_NOT_FINISHED: return at + "a comment is never closed.";
    case XML_ERR_CDATA_NOT_FINISHED:
    case XML_ERR_MISPLACED_CDATA_END: return at + "a text section (<![CDATA[ ... ]]>) is broken.";
    case XML_ERR_UNDECLARED_ENTITY:
    case XML_WAR_UNDECLARED_ENTITY:
    case XML_ERR_ENTITYREF_NO_NAME:
    case XML_ERR_ENTITYREF_SEMICOL_MISSING:
    case XML_ERR_ENTITY_LOOP:
    case XML_ERR_UNPARSED_ENTITY:
    case XML_ERR_ENTITY_IS_EXTERNAL:
        return at + "the text holds a reference (a word after an & sign) that XML does not know.";
    case XML_ERR_LT_IN_ATTRIBUTE:
    case XML_ERR_ATTRIBUTE_NOT_STARTED:
    case XML_ERR_ATTRIBUTE_NOT_FINISHED:
    case XML_ERR_ATTRIBUTE_WITHOUT_VALUE:
    case XML_ERR_ATTRIBUTE_REDEFINED:
        return at + "an attribute of an element is not written as XML writes one.";
    case XML_ERR_INTERNAL_ERROR:
    case XML_ERR_NAME_TOO_LONG:
        return at + "the document holds a part too large or too deep to be read.";
    default: break;
    }
    return at + "the document's markup is broken (a tag, a name or a declaration is not written as XML writes it).";
}

// The first error ends the parse. libxml2 would otherwise go on, report every later fault
// and copy its context each time: one comment full of double hyphens took a time that
// grows with the square of its length. Warnings and namespace errors let it go on.
void stopAtError(void* ctx, xmlErrorPtr error) {
    if (!ctx || !error) return;
    const bool fatal = error->level == XML_ERR_FATAL ||
                       (error->level == XML_ERR_ERROR && error->domain == XML_FROM_PARSER);
    if (!fatal) return;
    xmlParserCtxtPtr ctxt = contextOf(ctx);
    ParseGuard& guard = guardOf(ctxt);
    if (!guard.haveError) {
        guard.haveError = true;
        guard.code = error->code;
        guard.line = error->line;
        guard.column = error->int2;   // a parser's error carries its column there
        guard.reason = plainParseReason(*error);
    }
    halt(ctxt);
}

// Counts nodes as the document is built, and the names that the parser has kept in its
// dictionary; the first beyond a limit ends the parse.
bool admit(xmlParserCtxtPtr ctxt, std::size_t added) {
    ParseGuard& guard = guardOf(ctxt);
    guard.nodes += added;
    if (guard.nodes > guard.limits.MaxNodes) {
        refuse(ctxt, "The document holds more than " + std::to_string(guard.limits.MaxNodes) +
                         " nodes (elements, attributes, texts and comments); no document of DREV is that large.");
        return false;
    }
    if (ctxt->dict && static_cast<std::size_t>(xmlDictSize(ctxt->dict)) > guard.limits.MaxNames) {
        refuse(ctxt, "The document uses more than " + std::to_string(guard.limits.MaxNames) +
                         " different names; no document of DREV uses that many.");
        return false;
    }
    return true;
}

void countedStartElement(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri,
                         int namespaceCount, const xmlChar** namespaces, int attributeCount, int defaultedCount,
                         const xmlChar** attributes) {
    xmlParserCtxtPtr ctxt = contextOf(ctx);
    // The open elements, this one's parent the last: refused below the parser's own limit,
    // whose message names the parser's options.
    if (static_cast<std::size_t>(std::max(ctxt->nameNr, 0)) >= guardOf(ctxt).limits.MaxDepth) {
        refuse(ctxt, "The document nests its elements more than " + std::to_string(guardOf(ctxt).limits.MaxDepth) +
                         " deep; no document of DREV nests that deep.");
        return;
    }
    if (!admit(ctxt, 1 + static_cast<std::size_t>(attributeCount) + static_cast<std::size_t>(namespaceCount))) return;
    guardOf(ctxt).startElement(ctx, localname, prefix, uri, namespaceCount, namespaces, attributeCount, defaultedCount,
                               attributes);
}

// A text may arrive in pieces that extend one node: only a new node counts.
template <charactersSAXFunc ParseGuard::*handler>
void countedText(void* ctx, const xmlChar* text, int length) {
    xmlParserCtxtPtr ctxt = contextOf(ctx);
    const xmlNodePtr before = ctxt->node ? ctxt->node->last : nullptr;
    (guardOf(ctxt).*handler)(ctx, text, length);
    const xmlNodePtr after = ctxt->node ? ctxt->node->last : nullptr;
    if (after != before) admit(ctxt, 1);
}

void countedCData(void* ctx, const xmlChar* text, int length) {
    xmlParserCtxtPtr ctxt = contextOf(ctx);
    const xmlNodePtr before = ctxt->node ? ctxt->node->last : nullptr;
    guardOf(ctxt).cdataBlock(ctx, text, length);
    const xmlNodePtr after = ctxt->node ? ctxt->node->last : nullptr;
    if (after != before) admit(ctxt, 1);
}

void countedComment(void* ctx, const xmlChar* text) {
    xmlParserCtxtPtr ctxt = contextOf(ctx);
    if (admit(ctxt, 1)) guardOf(ctxt).comment(ctx, text);
}

void countedInstruction(void* ctx, const xmlChar* target, const xmlChar* data) {
    xmlParserCtxtPtr ctxt = contextOf(ctx);
    if (admit(ctxt, 1)) guardOf(ctxt).processingInstruction(ctx, target, data);
}

void countedReference(void* ctx, const xmlChar* name) {
    xmlParserCtxtPtr ctxt = contextOf(ctx);
    if (admit(ctxt, 1)) guardOf(ctxt).reference(ctx, name);
}

// Called at <!DOCTYPE name ...> before any declaration of an internal subset is read;
// the input then stands at the subset's '['.
void checkedInternalSubset(void* ctx, const xmlChar* name, const xmlChar* externalId, const xmlChar* systemId) {
    xmlParserCtxtPtr ctxt = contextOf(ctx);
    ParseGuard& guard = guardOf(ctxt);
    if (!guard.limits.AllowDocumentType) {
        refuse(ctxt, "The document holds a document type declaration (<!DOCTYPE ...>), which this kind of "
                     "document never carries.");
        return;
    }
    if (ctxt->input && ctxt->input->cur && *ctxt->input->cur == '[') {
        refuse(ctxt, "The document declares entities or elements of its own (<!DOCTYPE ... [ ... ]>), which "
                     "DREV does not read.");
        return;
    }
    guard.internalSubset(ctx, name, externalId, systemId);
}

// Puts the counting and checking handlers in front of the ones that build the document.
void guardHandlers(xmlSAXHandlerPtr sax, ParseGuard& guard) {
    guard.startElement = sax->startElementNs;
    guard.characters = sax->characters;
    guard.ignorableWhitespace = sax->ignorableWhitespace;
    guard.cdataBlock = sax->cdataBlock;
    guard.comment = sax->comment;
    guard.processingInstruction = sax->processingInstruction;
    guard.reference = sax->reference;
    guard.internalSubset = sax->internalSubset;
    if (guard.startElement) sax->startElementNs = countedStartElement;
    if (guard.characters) sax->characters = countedText<&ParseGuard::characters>;
    if (guard.ignorableWhitespace) sax->ignorableWhitespace = countedText<&ParseGuard::ignorableWhitespace>;
    if (guard.cdataBlock) sax->cdataBlock = countedCData;
    if (guard.comment) sax->comment = countedComment;
    if (guard.processingInstruction) sax->processingInstruction = countedInstruction;
    if (guard.reference) sax->reference = countedReference;
    if (guard.internalSubset) sax->internalSubset = checkedInternalSubset;
    sax->serror = stopAtError;
}

// True when the element's name as written (with its prefix, as Node::name gives it) is
// `name`; compared in place, since a field is looked up by name for every value read.
bool elementNamed(xmlNodePtr element, std::string_view name) {
    const std::string_view local(reinterpret_cast<const char*>(element->name));
    if (!element->ns || !element->ns->prefix) return local == name;
    const std::string_view prefix(reinterpret_cast<const char*>(element->ns->prefix));
    return name.size() == prefix.size() + 1 + local.size() && name.substr(0, prefix.size()) == prefix &&
           name[prefix.size()] == ':' && name.substr(prefix.size() + 1) == local;
}

std::vector<Node> evaluate(xmlDocPtr doc, xmlNodePtr context, std::string_view xpath, bool firstOnly) {
    std::vector<Node> found;
    if (!doc) return found;
    QuietErrors quiet;
    xmlXPathContextPtr ctx = xmlXPathNewContext(doc);
    if (!ctx) raise(err::OutOfMemory);
    ctx->node = context ? context : reinterpret_cast<xmlNodePtr>(doc);
    std::string expression(xpath);
    xmlXPathObjectPtr result = xmlXPathEvalExpression(X(expression), ctx);
    if (!result) {
        xmlXPathFreeContext(ctx);
        raise(err::XPathSyntax, "Invalid XPath expression: " + expression);
    }
    if (result->type == XPATH_NODESET && result->nodesetval) {
        xmlNodeSetPtr set = result->nodesetval;
        for (int i = 0; i < set->nodeNr; ++i) {
            found.emplace_back(set->nodeTab[i]);
            if (firstOnly) break;
        }
    }
    xmlXPathFreeObject(result);
    xmlXPathFreeContext(ctx);
    return found;
}

}  // namespace

ParseError::ParseError(int code, std::string reason, int line)
    : Error(err::XmlParse, reason), Code(code), Reason(std::move(reason)), Line(line) {}

void PlaceFault(ParseError& error, std::string_view bytes, Node element) {
    std::string converted;
    bool declarationIgnored = false;
    std::string_view text;
    try {
        text = readableText(bytes, converted, declarationIgnored);
    } catch (const ParseError&) {
        return;   // no document was parsed from these bytes
    }
    // A fault of an attribute or a text stands at its element.
    xmlNodePtr node = element.raw();
    while (node && node->type != XML_ELEMENT_NODE) node = node->parent;
    const std::string characters = charactersOfDocument(text, declarationIgnored);
    place(error, characters, 0, node ? startTagOf(characters, node) : std::string_view::npos);
}

// ---- Node -------------------------------------------------------------------------

NodeKind Node::kind() const {
    if (!node_) return NodeKind::Other;
    switch (node_->type) {
    case XML_ELEMENT_NODE: return NodeKind::Element;
    case XML_TEXT_NODE: return NodeKind::Text;
    case XML_CDATA_SECTION_NODE: return NodeKind::CData;
    case XML_COMMENT_NODE: return NodeKind::Comment;
    case XML_PI_NODE: return NodeKind::ProcessingInstruction;
    case XML_ATTRIBUTE_NODE: return NodeKind::Attribute;
    case XML_DOCUMENT_NODE: return NodeKind::Document;
    default: return NodeKind::Other;
    }
}

std::string Node::name() const {
    if (!node_) return {};
    switch (node_->type) {
    case XML_TEXT_NODE: return "#text";
    case XML_CDATA_SECTION_NODE: return "#cdata-section";
    case XML_COMMENT_NODE: return "#comment";
    case XML_DOCUMENT_NODE: return "#document";
    default: break;
    }
    if (node_->ns && node_->ns->prefix) return S(node_->ns->prefix) + ":" + S(node_->name);
    return S(node_->name);
}

bool Node::isElementNamed(std::string_view name) const {
    return node_ && node_->type == XML_ELEMENT_NODE && elementNamed(node_, name);
}

Node Node::firstChild() const { return Node(node_ ? node_->children : nullptr); }
Node Node::nextSibling() const { return Node(node_ ? node_->next : nullptr); }
Node Node::parent() const { return Node(node_ ? node_->parent : nullptr); }

std::vector<Node> Node::children() const {
    std::vector<Node> list;
    for (xmlNodePtr c = node_ ? node_->children : nullptr; c; c = c->next) list.emplace_back(c);
    return list;
}

std::vector<Node> Node::childElements() const {
    std::vector<Node> list;
    for (xmlNodePtr c = node_ ? node_->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE) list.emplace_back(c);
    return list;
}

Node Node::firstChildElement(std::string_view name) const {
    for (xmlNodePtr c = node_ ? node_->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && elementNamed(c, name)) return Node(c);
    return Node();
}

std::string Node::attribute(std::string_view name) const {
    if (!node_ || node_->type != XML_ELEMENT_NODE) return {};
    // The first attribute of that name, whatever its namespace (as xmlGetProp finds it),
    // holding one text: that text, without the copy xmlGetProp makes. Anything else (no such
    // attribute, which a document type may default, or entity references) goes to libxml2.
    for (xmlAttrPtr a = node_->properties; a; a = a->next) {
        const auto* attributeName = reinterpret_cast<const char*>(a->name);
        if (std::strlen(attributeName) != name.size() || std::memcmp(attributeName, name.data(), name.size()) != 0)
            continue;
        const xmlNodePtr only = a->children;
        if (only && !only->next && only->type == XML_TEXT_NODE) return S(only->content);
        break;
    }
    std::string key(name);
    xmlChar* value = xmlGetProp(node_, X(key));
    std::string text = S(value);
    xmlFree(value);
    return text;
}

bool Node::hasAttribute(std::string_view name) const {
    if (!node_ || node_->type != XML_ELEMENT_NODE) return false;
    std::string key(name);
    return xmlHasProp(node_, X(key)) != nullptr;
}

void Node::setAttribute(std::string_view name, std::string_view value) {
    if (!node_) raise(err::ObjectNotSet);
    std::string key(name), text(value);
    // xmlSetProp stores the value as plain text; the serialiser escapes it.
    if (!xmlSetProp(node_, X(key), X(text))) raise(err::InvalidArgument, "Cannot set attribute " + key);
}

void Node::appendAttribute(std::string_view name, std::string_view value) {
    if (!node_) raise(err::ObjectNotSet);
    xmlDocPtr doc = node_->doc;
    // An attribute of an HTML document or of one with a document type, which could make it
    // an identifier, is left to libxml2, which records identifiers.
    const bool plainDocument =
        doc && doc->type == XML_DOCUMENT_NODE && !doc->intSubset && !doc->extSubset;
    const xmlChar* kept = node_->type == XML_ELEMENT_NODE && plainDocument ? nameInPlace(doc, name) : nullptr;
    if (kept) {
        auto* attribute = newZeroed<xmlAttr>();
        attribute->type = XML_ATTRIBUTE_NODE;
        attribute->name = kept;
        attribute->parent = node_;
        attribute->doc = doc;
        xmlNodePtr text;
        try {
            text = newTextInPlace(doc, value);
        } catch (...) {
            xmlFree(attribute);
            throw;
        }
        text->parent = reinterpret_cast<xmlNodePtr>(attribute);
        attribute->children = attribute->last = text;
        if (xmlAttrPtr last = node_->properties) {
            while (last->next) last = last->next;
            last->next = attribute;
            attribute->prev = last;
        } else {
            node_->properties = attribute;
        }
        return;
    }
    // Short names and values (the numbers of a result) are terminated in place.
    char nameBuffer[64], valueBuffer[64];
    std::string nameText, valueText;
    auto terminated = [](std::string_view text, char* buffer, std::string& fallback) -> const xmlChar* {
        if (text.size() < 64) {
            std::memcpy(buffer, text.data(), text.size());
            buffer[text.size()] = '\0';
            return reinterpret_cast<const xmlChar*>(buffer);
        }
        fallback.assign(text);
        return reinterpret_cast<const xmlChar*>(fallback.c_str());
    };
    if (!xmlNewProp(node_, terminated(name, nameBuffer, nameText), terminated(value, valueBuffer, valueText)))
        raise(err::InvalidArgument, "Cannot set attribute " + std::string(name));
}

void Node::removeAttribute(std::string_view name) {
    if (!node_) return;
    std::string key(name);
    xmlUnsetProp(node_, X(key));
}

std::string Node::text() const {
    if (!node_) return {};
    // An element holding one text, as every field does: that text, without the copy
    // that gathering the texts of a subtree makes.
    if (node_->type == XML_ELEMENT_NODE) {
        const xmlNodePtr only = node_->children;
        if (!only) return {};
        if (!only->next && (only->type == XML_TEXT_NODE || only->type == XML_CDATA_SECTION_NODE)) return S(only->content);
    }
    xmlChar* content = xmlNodeGetContent(node_);
    std::string text = S(content);
    xmlFree(content);
    return text;
}

void Node::setText(std::string_view text) {
    if (!node_) raise(err::ObjectNotSet);
    // Remove the children, then add one raw text node (escaped when serialised).
    while (node_->children) {
        xmlNodePtr child = node_->children;
        untrackSubtree(child);
        xmlUnlinkNode(child);
        xmlFreeNode(child);
    }
    if (text.empty()) return;
    std::string value(text);
    xmlNodePtr t = xmlNewDocTextLen(node_->doc, X(value), static_cast<int>(value.size()));
    if (!t) raise(err::OutOfMemory);
    xmlAddChild(node_, t);
}

Node Node::appendElement(std::string_view name) {
    if (!node_) raise(err::ObjectNotSet);
    const xmlChar* kept = node_->type == XML_ELEMENT_NODE ? nameInPlace(node_->doc, name) : nullptr;
    if (kept) {
        xmlNodePtr child = newElementInPlace(node_->doc, kept);
        linkAsLastChild(node_, child);
        return Node(child);
    }
    std::string n(name);
    xmlNodePtr child = xmlNewDocNode(node_->doc, nullptr, X(n), nullptr);
    if (!child) raise(err::InvalidArgument, "Cannot create element " + n);
    xmlAddChild(node_, child);
    return Node(child);
}

Node Node::appendTextElement(std::string_view name, std::string_view text) {
    Node child = appendElement(name);
    if (text.empty()) return child;
    if (buildsInPlace(child.node_->doc)) linkAsLastChild(child.node_, newTextInPlace(child.node_->doc, text));
    else child.setText(text);
    return child;
}

Node Node::appendChild(Node child) {
    if (!node_ || !child.node_) raise(err::ObjectNotSet);
    if (child.node_->doc != node_->doc) raise(err::InvalidArgument, "The node belongs to another document");
    if (isWithin(node_, child.node_)) raise(err::InvalidArgument, "A node cannot be appended inside itself");
    if (child.node_->parent == reinterpret_cast<xmlNodePtr>(node_->doc)) {
        raise(err::InvalidArgument, "The document element cannot be moved");
    }
    xmlUnlinkNode(child.node_);
    xmlNodePtr added = xmlAddChild(node_, child.node_);
    if (added == child.node_) untrack(added);
    return Node(added);
}

void Node::remove() {
    if (!node_) return;
    if (node_->type == XML_DOCUMENT_NODE) raise(err::InvalidArgument, "A document cannot be removed");
    untrackSubtree(node_);
    xmlUnlinkNode(node_);
    xmlFreeNode(node_);
    node_ = nullptr;
}

std::vector<Node> Node::selectNodes(std::string_view xpath) const {
    if (!node_) raise(err::ObjectNotSet);
    return evaluate(node_->doc, node_, xpath, false);
}

Node Node::selectSingleNode(std::string_view xpath) const {
    if (!node_) raise(err::ObjectNotSet);
    auto found = evaluate(node_->doc, node_, xpath, true);
    return found.empty() ? Node() : found.front();
}

Node Node::cloneDeep() const {
    if (!node_) raise(err::ObjectNotSet);
    xmlNodePtr copy = xmlDocCopyNode(node_, node_->doc, 1);
    if (!copy) raise(err::OutOfMemory);
    track(copy);
    return Node(copy);
}

// ---- Document ---------------------------------------------------------------------

Document::Document() : doc_(newDocument()) {}
Document::~Document() { freeDocument(doc_); }
Document::Document(Document&& other) noexcept : doc_(other.doc_) { other.doc_ = nullptr; }
Document& Document::operator=(Document&& other) noexcept {
    if (this != &other) {
        freeDocument(doc_);
        doc_ = other.doc_;
        other.doc_ = nullptr;
    }
    return *this;
}

Document Document::parse(std::string_view bytes, const ParseLimits& limits) {
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw ParseError(kRefusedCode, "The document is too large to be read.", 0);
    std::string converted;
    bool ignoreDeclaredEncoding = false;
    const std::string_view text = readableText(bytes, converted, ignoreDeclaredEncoding);
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw ParseError(kRefusedCode, "The document is too large to be read.", 0);
    if (int line = lineOfCrowdedTag(text, limits.MaxAttributes)) {
        ParseError crowded(kRefusedCode,
                           "An element holds more than " + std::to_string(limits.MaxAttributes) +
                               " attributes; no document of DREV has such an element.",
                           line);
        place(crowded, charactersOfDocument(text, ignoreDeclaredEncoding), 0);
        throw crowded;
    }
    QuietErrors quiet;
    xmlParserCtxtPtr ctxt = xmlCreateMemoryParserCtxt(text.data(), static_cast<int>(text.size()));
    if (!ctxt) {
        if (text.empty()) throw ParseError(XML_ERR_DOCUMENT_EMPTY, "The document is empty.", 0);
        raise(err::OutOfMemory);
    }
    xmlCtxtUseOptions(ctxt, kParseOptions | (ignoreDeclaredEncoding ? XML_PARSE_IGNORE_ENC : 0) |
                                (limits.KeepBlankTexts ? 0 : XML_PARSE_NOBLANKS));
    ParseGuard guard;
    guard.limits = limits;
    ctxt->_private = &guard;
    guardHandlers(ctxt->sax, guard);
    xmlParseDocument(ctxt);
    xmlDocPtr doc = ctxt->myDoc;
    ctxt->myDoc = nullptr;
    if (!doc || !ctxt->wellFormed || guard.stopped) {
        int code = guard.code;
        int line = guard.line;
        int column = guard.column;
        std::string reason = guard.reason;
        if (!guard.haveError) {
            // No error came through the handler: the parser's last one, if any.
            xmlErrorPtr e = xmlCtxtGetLastError(ctxt);
            code = e ? e->code : -1;
            line = e ? e->line : 0;
            column = e ? e->int2 : 0;
            reason = e ? plainParseReason(*e) : "The document is empty.";
        }
        if (doc) xmlFreeDoc(doc);
        xmlFreeParserCtxt(ctxt);
        ParseError error(code, trimReason(reason.c_str()), line);
        place(error, charactersOfDocument(text, ignoreDeclaredEncoding), column);
        throw error;
    }
    xmlFreeParserCtxt(ctxt);
    doc->_private = new DocumentState();
    return Document(doc);
}

std::string Document::trimReason(const char* message) {
    std::string reason(message);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
    return reason;
}

Document Document::parseFile(const std::filesystem::path& path, const ParseLimits& limits) {
    std::ifstream in(path, std::ios::binary);
    if (!in) raise(err::FileNotFound, "File not found: " + path.string());
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return parse(bytes.str(), limits);
}

Document Document::withRoot(std::string_view rootName) {
    Document d;
    d.setRoot(rootName);
    return d;
}

Node Document::root() const { return Node(doc_ ? xmlDocGetRootElement(doc_) : nullptr); }

Node Document::setRoot(std::string_view name) {
    if (!doc_) doc_ = newDocument();
    std::string n(name);
    xmlNodePtr element = xmlNewDocNode(doc_, nullptr, X(n), nullptr);
    if (!element) raise(err::InvalidArgument, "Cannot create element " + n);
    xmlNodePtr old = xmlDocSetRootElement(doc_, element);
    if (old) {
        untrackSubtree(old);
        xmlFreeNode(old);
    }
    return Node(element);
}

Node Document::createElement(std::string_view name) {
    if (!doc_) doc_ = newDocument();
    std::string n(name);
    xmlNodePtr element = xmlNewDocNode(doc_, nullptr, X(n), nullptr);
    if (!element) raise(err::InvalidArgument, "Cannot create element " + n);
    track(element);
    return Node(element);
}

Node Document::importNode(Node node) {
    if (!node) raise(err::ObjectNotSet);
    if (!doc_) doc_ = newDocument();
    xmlNodePtr copy = xmlDocCopyNode(node.raw(), doc_, 1);
    if (!copy) raise(err::OutOfMemory);
    track(copy);
    return Node(copy);
}

Document Document::clone() const {
    if (!doc_) return Document();
    xmlDocPtr copy = xmlCopyDoc(doc_, 1);
    if (!copy) raise(err::OutOfMemory);
    copy->_private = new DocumentState();
    return Document(copy);
}

std::string Document::toString(bool indent) const {
    if (!doc_) return {};
    xmlChar* buffer = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(doc_, &buffer, &size, "UTF-8", indent ? 1 : 0);
    std::string text(reinterpret_cast<const char*>(buffer), buffer ? static_cast<std::size_t>(size) : 0);
    xmlFree(buffer);
    return text;
}

void Document::save(const std::filesystem::path& path, bool indent) const {
    std::string text = toString(indent);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) raise(err::FileNotFound, "Cannot write file: " + path.string());
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) raise(err::FileNotFound, "Cannot write file: " + path.string());
}

std::vector<Node> Document::selectNodes(std::string_view xpath) const {
    return evaluate(doc_, nullptr, xpath, false);
}

Node Document::selectSingleNode(std::string_view xpath) const {
    auto found = evaluate(doc_, nullptr, xpath, true);
    return found.empty() ? Node() : found.front();
}

// ---- XPath literals ----------------------------------------------------------------

namespace {

// The text between two quote characters (built by appending: the optimiser's overlap
// warning on "'" + text is a false alarm).
std::string quoted(std::string_view text, char quote) {
    std::string literal(1, quote);
    literal += text;
    literal += quote;
    return literal;
}

}  // namespace

std::string xpathLiteral(std::string_view text) {
    if (text.find('\'') == std::string_view::npos) return quoted(text, '\'');
    if (text.find('"') == std::string_view::npos) return quoted(text, '"');
    // Both quote kinds: concatenate pieces split at each apostrophe.
    std::string expr = "concat(";
    std::size_t start = 0;
    bool first = true;
    while (true) {
        std::size_t quote = text.find('\'', start);
        std::string_view piece = text.substr(start, quote == std::string_view::npos ? std::string_view::npos : quote - start);
        if (!piece.empty()) {
            if (!first) expr += ", ";
            expr += quoted(piece, '\'');
            first = false;
        }
        if (quote == std::string_view::npos) break;
        if (!first) expr += ", ";
        expr += "\"'\"";
        first = false;
        start = quote + 1;
    }
    // concat() needs two arguments at least.
    if (expr.find(", ") == std::string::npos) expr += ", ''";
    return expr + ")";
}

}  // namespace drev::xml
