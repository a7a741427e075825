#include "drev/base/xml_schema.h"

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <fstream>
#include <sstream>

namespace drev::xml {
namespace {

struct Collected {
    std::vector<std::string> messages;
    std::vector<int> lines;
    bool firstOnly = false;   // keep the first violation alone
};

// A violation quotes the offending value whole; a value of a megabyte would make a
// message nobody can read. Longer texts are cut (at a character boundary).
constexpr std::size_t kMaxViolationText = 1000;

void collect(void* context, xmlErrorPtr error) {
    auto* c = static_cast<Collected*>(context);
    if (!error || !error->message) return;
    if (c->firstOnly && !c->messages.empty()) return;
    std::string text(error->message);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    if (text.size() > kMaxViolationText) {
        std::size_t cut = kMaxViolationText;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        text.resize(cut);
        text += "...";
    }
    c->messages.push_back("line " + std::to_string(error->line) + ": " + text);
    c->lines.push_back(error->line);
}

void silentGeneric(void*, const char*, ...) {}

}  // namespace

struct Schema::Impl {
    xmlSchemaPtr schema = nullptr;
    ~Impl() {
        if (schema) xmlSchemaFree(schema);
    }
};

Schema::Schema(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Schema::~Schema() = default;

std::shared_ptr<Schema> Schema::fromText(std::string_view xsd) {
    // Parse the schema document ourselves so that no include or import is fetched
    // from the network.
    Document doc = Document::parse(xsd);
    Collected errors;
    xmlSetGenericErrorFunc(nullptr, silentGeneric);
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewDocParserCtxt(doc.raw());
    xmlSchemaSetParserStructuredErrors(parser, collect, &errors);
    xmlSchemaPtr compiled = xmlSchemaParse(parser);
    xmlSchemaFreeParserCtxt(parser);
    xmlSetGenericErrorFunc(nullptr, nullptr);
    if (!compiled) {
        throw ParseError(1, errors.messages.empty() ? "The schema cannot be compiled." : errors.messages.front(),
                         errors.lines.empty() ? 0 : errors.lines.front());
    }
    auto impl = std::make_unique<Impl>();
    impl->schema = compiled;
    return std::shared_ptr<Schema>(new Schema(std::move(impl)));
}

std::shared_ptr<Schema> Schema::fromFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) raise(err::FileNotFound, "Schema file not found: " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    try {
        return fromText(text.str());
    } catch (const ParseError& e) {
        throw ParseError(e.Code, path.filename().string() + ": " + e.Reason, e.Line);
    }
}

// The violations with their lines; empty when the document is valid.
static Collected validateCollecting(xmlSchemaPtr schema, const Document& document, bool firstOnly) {
    Collected errors;
    errors.firstOnly = firstOnly;
    xmlSchemaValidCtxtPtr ctx = xmlSchemaNewValidCtxt(schema);
    if (!ctx) raise(err::OutOfMemory);
    xmlSchemaSetValidStructuredErrors(ctx, collect, &errors);
    int result = document.raw() ? xmlSchemaValidateDoc(ctx, document.raw()) : -1;
    xmlSchemaFreeValidCtxt(ctx);
    if (result != 0 && errors.messages.empty()) {
        errors.messages.push_back("line 0: The document is not valid.");
        errors.lines.push_back(0);
    }
    return errors;
}

std::vector<std::string> Schema::violations(const Document& document) const {
    return validateCollecting(impl_->schema, document, false).messages;
}

void Schema::validate(const Document& document) const {
    Collected found = validateCollecting(impl_->schema, document, true);
    if (found.messages.empty()) return;
    throw ParseError(1871, found.messages.front(), found.lines.front());
}

}  // namespace drev::xml
