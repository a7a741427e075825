#include "stylesheet_transform.h"

#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "drev/base/error.h"

namespace drev::report::detail {
namespace {

// What libxml2 and libxslt report while a stylesheet is compiled or applied.
struct Messages {
    std::string text;
};

void collect(void* context, const char* format, ...) {
    auto* messages = static_cast<Messages*>(context);
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (size > 0 && messages->text.size() < 4000) {
        std::string piece(static_cast<std::size_t>(size), '\0');
        std::vsnprintf(piece.data(), piece.size() + 1, format, args);
        messages->text += piece;
    }
    va_end(args);
}

// The collected messages as one line for an error text.
std::string reasonOf(const Messages& messages, const char* fallback) {
    std::string reason;
    bool blank = false;
    for (char c : messages.text) {
        if (c == '\n' || c == '\r' || c == '\t' || c == ' ') {
            blank = !reason.empty();
            continue;
        }
        if (blank) reason.push_back(' ');
        blank = false;
        reason.push_back(c);
    }
    return reason.empty() ? std::string(fallback) : reason;
}

// libxslt's and libxml2's messages go to `messages` while the object lives; the
// libraries' default handlers come back afterwards.
class CapturedMessages {
public:
    explicit CapturedMessages(Messages& messages) {
        xsltSetGenericErrorFunc(&messages, collect);
        xmlSetGenericErrorFunc(&messages, collect);
    }
    ~CapturedMessages() {
        xsltSetGenericErrorFunc(nullptr, nullptr);
        xmlSetGenericErrorFunc(nullptr, nullptr);
    }
    CapturedMessages(const CapturedMessages&) = delete;
    CapturedMessages& operator=(const CapturedMessages&) = delete;
};

// No file written, no folder created, no network read or written: by the transform
// (xsl:document, extension elements) and by the imports and includes of a stylesheet,
// which libxslt checks against the default preferences. Reading local files stays
// allowed. Made once for the process and kept.
xsltSecurityPrefsPtr reportSecurity() {
    static const xsltSecurityPrefsPtr prefs = [] {
        xsltSecurityPrefsPtr p = xsltNewSecurityPrefs();
        if (!p) raise(err::OutOfMemory, "No memory for the report's security settings");
        xsltSetSecurityPrefs(p, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
        xsltSetSecurityPrefs(p, XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
        xsltSetSecurityPrefs(p, XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
        xsltSetSecurityPrefs(p, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
        xsltSetDefaultSecurityPrefs(p);
        return p;
    }();
    return prefs;
}

struct StylesheetFree {
    void operator()(xsltStylesheetPtr style) const { xsltFreeStylesheet(style); }
};
struct DocFree {
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};
struct ContextFree {
    void operator()(xsltTransformContextPtr context) const { xsltFreeTransformContext(context); }
};
struct XmlCharFree {
    void operator()(xmlChar* text) const { xmlFree(text); }
};

[[noreturn]] void fail(long number, const std::filesystem::path& file, const std::string& what) {
    raise(number, "The report stylesheet " + file.filename().string() + " " + what, file.string());
}

// One element at the top of the output and no text beside it: a document tree.
bool isOneDocument(xmlDocPtr output) {
    int elements = 0;
    for (xmlNodePtr node = output->children; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE) {
            ++elements;
        } else if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            if (!xmlIsBlankNode(node)) return false;
        }
    }
    return elements == 1;
}

// The bytes of a stylesheet file, read in blocks (a report reads both stylesheets whole
// to check them against the compiled ones: about 20 µs for the shipped ones).
std::string readStyleSheet(const std::filesystem::path& styleSheet) {
    std::ifstream in(styleSheet, std::ios::binary);
    if (!in.is_open()) fail(err::FileAccess, styleSheet, "cannot be opened");
    std::string bytes;
    char block[16384];
    while (in.read(block, sizeof block) || in.gcount() > 0) bytes.append(block, static_cast<std::size_t>(in.gcount()));
    if (in.bad()) fail(err::FileAccess, styleSheet, "cannot be read");
    return bytes;
}

// A stylesheet compiled from its bytes. libxslt only reads a compiled stylesheet while
// it applies it, so one compiled stylesheet serves every transform.
std::shared_ptr<xsltStylesheet> compile(const std::filesystem::path& styleSheet, const std::string& bytes,
                                        Messages& messages) {
    // The stylesheet is parsed by the XML layer (no network, no DTD, no external entity),
    // then handed to libxslt as its own copy, which carries the file's address so that
    // relative imports resolve beside it.
    xml::Document source;
    try {
        source = xml::Document::parse(bytes);
    } catch (const xml::ParseError& error) {
        fail(err::XmlParse, styleSheet, "is not well-formed XML: " + error.Reason);
    }
    reportSecurity();   // imports and includes are read under the report's preferences

    xmlDocPtr copy = xmlCopyDoc(source.raw(), 1);
    if (!copy) raise(err::OutOfMemory, "No memory for the report stylesheet " + styleSheet.filename().string());
    if (copy->URL) xmlFree(const_cast<xmlChar*>(copy->URL));
    copy->URL = xmlStrdup(reinterpret_cast<const xmlChar*>(styleSheet.string().c_str()));
    // On success the stylesheet owns the copy and frees it with itself; on failure the
    // copy is still ours.
    std::shared_ptr<xsltStylesheet> style(xsltParseStylesheetDoc(copy), StylesheetFree());
    if (!style) {
        xmlFreeDoc(copy);
        fail(err::BadFileFormat, styleSheet, "is not a usable XSLT stylesheet: " + reasonOf(messages, "not an XSLT stylesheet"));
    }
    if (style->errors != 0)
        fail(err::BadFileFormat, styleSheet, "is not a usable XSLT stylesheet: " + reasonOf(messages, "compilation errors"));
    return style;
}

// The compiled stylesheets of this process by file, each with the bytes it was compiled
// from: each stylesheet is compiled once per program run, and again whenever its file's
// bytes differ from those. A cache that cannot change a result: the bytes are compared
// in full at every report (not the file's time and size, which a copy that keeps the
// time, or two writes within the clock's step, leave alike), and libxslt only reads a
// compiled stylesheet while it applies it. (A change only to a file that the stylesheet
// imports is not seen; the shipped stylesheets import none.)
class CompiledStyleSheets {
public:
    std::shared_ptr<xsltStylesheet> get(const std::filesystem::path& styleSheet, Messages& messages) {
        std::string bytes = readStyleSheet(styleSheet);
        const std::string key = styleSheet.string();
        {
            std::lock_guard<std::mutex> guard(lock_);
            auto found = entries_.find(key);
            if (found != entries_.end() && found->second.bytes == bytes) return found->second.style;
        }
        std::shared_ptr<xsltStylesheet> style = compile(styleSheet, bytes, messages);
        std::lock_guard<std::mutex> guard(lock_);
        entries_[key] = Entry{std::move(bytes), style};
        return style;
    }

private:
    struct Entry {
        std::string bytes;
        std::shared_ptr<xsltStylesheet> style;
    };
    std::mutex lock_;
    std::map<std::string, Entry> entries_;
};

CompiledStyleSheets& compiledStyleSheets() {
    static CompiledStyleSheets cache;
    return cache;
}

}  // namespace

std::string TransformWithStyleSheet(const xml::Document& results, const std::filesystem::path& styleSheet) {
    Messages messages;
    CapturedMessages captured(messages);
    const std::shared_ptr<xsltStylesheet> style = compiledStyleSheets().get(styleSheet, messages);
    xsltSecurityPrefsPtr security = reportSecurity();

    std::unique_ptr<xsltTransformContext, ContextFree> context(xsltNewTransformContext(style.get(), results.raw()));
    if (!context) raise(err::OutOfMemory, "No memory to apply the report stylesheet " + styleSheet.filename().string());
    if (xsltSetCtxtSecurityPrefs(security, context.get()) != 0)
        fail(err::BadFileFormat, styleSheet, "cannot be applied: the security settings were refused");
    xsltSetTransformErrorFunc(context.get(), &messages, collect);

    std::unique_ptr<xmlDoc, DocFree> output(
        xsltApplyStylesheetUser(style.get(), results.raw(), nullptr, nullptr, nullptr, context.get()));
    if (!output || context->state != XSLT_STATE_OK)
        fail(err::BadFileFormat, styleSheet, "failed on the result document: " + reasonOf(messages, "the transform stopped"));
    if (!isOneDocument(output.get()))
        fail(err::BadFileFormat, styleSheet, "did not produce one well-formed document");

    xmlChar* bytes = nullptr;
    int size = 0;
    if (xsltSaveResultToString(&bytes, &size, output.get(), style.get()) != 0 || !bytes)
        fail(err::BadFileFormat, styleSheet, "produced an output that cannot be written: " +
                                                 reasonOf(messages, "serialisation failed"));
    std::unique_ptr<xmlChar, XmlCharFree> owned(bytes);
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

}  // namespace drev::report::detail
