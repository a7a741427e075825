#include "drev/base/xml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>
#include <libxml/xpath.h>

#include <algorithm>
#include <fstream>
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

Orphans* orphansOf(xmlDocPtr doc) { return doc ? static_cast<Orphans*>(doc->_private) : nullptr; }

void track(xmlNodePtr node) {
    if (node && node->type == XML_ELEMENT_NODE)
        if (Orphans* list = orphansOf(node->doc)) list->push_back(node);
}

bool isWithin(xmlNodePtr node, xmlNodePtr ancestor) {
    for (xmlNodePtr n = node; n; n = n->parent)
        if (n == ancestor) return true;
    return false;
}

// Forgets every tracked node inside a subtree that is about to be freed.
void untrackSubtree(xmlNodePtr subtree) {
    Orphans* list = orphansOf(subtree->doc);
    if (!list) return;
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
        delete list;
        doc->_private = nullptr;
        for (xmlNodePtr n : tops) xmlFreeNode(n);
    }
    xmlFreeDoc(doc);
}

xmlDocPtr newDocument() {
    xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
    if (!doc) raise(err::OutOfMemory);
    doc->_private = new Orphans();
    return doc;
}

// Parse options: no network, no DTD loading, no entity substitution.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR;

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
    : Error(err::XmlParse, "XML parse error " + std::to_string(code) + " at line " + std::to_string(line) + ": " + reason),
      Code(code), Reason(std::move(reason)), Line(line) {}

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
        if (c->type == XML_ELEMENT_NODE && Node(c).name() == name) return Node(c);
    return Node();
}

std::string Node::attribute(std::string_view name) const {
    if (!node_ || node_->type != XML_ELEMENT_NODE) return {};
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

void Node::removeAttribute(std::string_view name) {
    if (!node_) return;
    std::string key(name);
    xmlUnsetProp(node_, X(key));
}

std::string Node::text() const {
    if (!node_) return {};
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
    std::string n(name);
    xmlNodePtr child = xmlNewDocNode(node_->doc, nullptr, X(n), nullptr);
    if (!child) raise(err::InvalidArgument, "Cannot create element " + n);
    xmlAddChild(node_, child);
    return Node(child);
}

Node Node::appendTextElement(std::string_view name, std::string_view text) {
    Node child = appendElement(name);
    child.setText(text);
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

Document Document::parse(std::string_view bytes) {
    QuietErrors quiet;
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt) raise(err::OutOfMemory);
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt, bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                                      kParseOptions);
    if (!doc || !ctxt->wellFormed) {
        xmlErrorPtr e = xmlCtxtGetLastError(ctxt);
        int code = e ? e->code : -1;
        int line = e ? e->line : 0;
        std::string reason = e && e->message ? trimReason(e->message) : std::string("The document is empty.");
        if (doc) xmlFreeDoc(doc);
        xmlFreeParserCtxt(ctxt);
        throw ParseError(code, reason, line);
    }
    xmlFreeParserCtxt(ctxt);
    doc->_private = new Orphans();
    return Document(doc);
}

std::string Document::trimReason(const char* message) {
    std::string reason(message);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
    return reason;
}

Document Document::parseFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) raise(err::FileNotFound, "File not found: " + path.string());
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return parse(bytes.str());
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
    copy->_private = new Orphans();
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

std::string xpathLiteral(std::string_view text) {
    if (text.find('\'') == std::string_view::npos) return "'" + std::string(text) + "'";
    if (text.find('"') == std::string_view::npos) return "\"" + std::string(text) + "\"";
    // Both quote kinds: concatenate pieces split at each apostrophe.
    std::string expr = "concat(";
    std::size_t start = 0;
    bool first = true;
    while (true) {
        std::size_t quote = text.find('\'', start);
        std::string_view piece = text.substr(start, quote == std::string_view::npos ? std::string_view::npos : quote - start);
        if (!piece.empty()) {
            if (!first) expr += ", ";
            expr += "'" + std::string(piece) + "'";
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
