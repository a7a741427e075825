#pragma once
// The XML layer every document of DREV goes through (libxml2 underneath).
// Parsing never touches the network, never loads a DTD and never expands external
// entities. It stops at the first error, and every parse is bounded (ParseLimits), so that
// no input costs more than a fixed amount of time and memory. A node is a light handle
// into its document: the document must outlive it.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "drev/base/error.h"

struct _xmlDoc;
struct _xmlNode;

namespace drev::xml {

enum class NodeKind { Element, Text, CData, Comment, ProcessingInstruction, Attribute, Document, Other };

// A parse error: number err::XmlParse, its reason in the words of someone who reads the
// file (what is wrong, on which line; never a routine or option of the parser) as Reason
// and Description, and the parser's code and the line.
//
// Where the fault stands in the document's text, when it has a place there: FilePos and
// LinePos count characters from 1 (a line break is one character or, as carriage return
// and line feed, two; a byte order mark is none), from the start of the text and from the
// start of line `Line`; SourceText is that line, without its line break, as UTF-8. A fault
// the parser finds stands where the parser stood when it found it (on or just after what it
// could not read); a violation of a schema, at its element's start tag; a fault known only
// by its line, at the line's first character that is not blank. 0 and empty where the
// fault has no place (an empty document, one too large or in an encoding DREV does not
// read).
class ParseError : public Error {
public:
    ParseError(int code, std::string reason, int line);
    int Code;
    std::string Reason;
    int Line;
    int FilePos = 0;
    int LinePos = 0;
    std::string SourceText;
};

// What a parse accepts beyond well-formed XML. A document type declaration that carries
// declarations of its own (<!DOCTYPE r [ ... ]>) is always refused: its entities could
// hide markup and multiply the work.
struct ParseLimits {
    // Nodes of the whole document: elements, attributes, texts, comments, processing
    // instructions. The shipped configuration has about 45,000.
    std::size_t MaxNodes = 500000;
    // Attributes of one element, namespace declarations included: the parser's work on
    // one start tag grows with the square of their number.
    std::size_t MaxAttributes = 256;
    // Different names of elements and attributes (and short texts, which the parser keeps
    // with them): beyond some thousands the parser's look-up of a name slows down in
    // proportion to their number. The shipped configuration uses about 250.
    std::size_t MaxNames = 10000;
    // Elements open at once, one within the other: a project nests seven deep, a workbook's
    // part some twenty. Below the parser's own limit of 256.
    std::size_t MaxDepth = 200;
    // A document type declaration that only names a type (<!DOCTYPE r SYSTEM "...">) is
    // read and ignored; false refuses it.
    bool AllowDocumentType = true;
    // Texts of blanks alone between elements (the indentation of a written document) are
    // kept; false leaves them out of the tree, for a document that is only read by its
    // elements. A field that holds only blanks keeps them either way.
    bool KeepBlankTexts = true;
};

class Node {
public:
    Node() = default;
    explicit Node(_xmlNode* node) : node_(node) {}

    bool isNull() const { return node_ == nullptr; }
    explicit operator bool() const { return node_ != nullptr; }
    bool operator==(const Node& other) const { return node_ == other.node_; }

    NodeKind kind() const;
    bool isElement() const { return kind() == NodeKind::Element; }
    // The node name as written (element name; "#text", "#comment" for the others).
    std::string name() const;
    // True when the node is an element whose name (as name() gives it) is `name`; compared
    // in place, without making the name's text.
    bool isElementNamed(std::string_view name) const;

    Node firstChild() const;      // any kind
    Node nextSibling() const;     // any kind
    Node parent() const;
    std::vector<Node> children() const;            // all kinds, in order
    std::vector<Node> childElements() const;       // elements only, in order
    Node firstChildElement(std::string_view name) const;  // null when none

    // Attribute text; empty when absent.
    std::string attribute(std::string_view name) const;
    bool hasAttribute(std::string_view name) const;
    void setAttribute(std::string_view name, std::string_view value);
    // Adds an attribute that the element does not hold yet: what setAttribute does,
    // without looking for an attribute of that name first (a writer that builds an
    // element's attributes once).
    void appendAttribute(std::string_view name, std::string_view value);
    void removeAttribute(std::string_view name);

    // The concatenated text of the node and its descendants.
    std::string text() const;
    // Replaces the children with one text node.
    void setText(std::string_view text);

    // Creates an element of that name, appends it as the last child and returns it.
    Node appendElement(std::string_view name);
    // Appends an element with text content and returns it.
    Node appendTextElement(std::string_view name, std::string_view text);
    // Moves a node (of the same document, or created by it) to be the last child.
    Node appendChild(Node child);
    // Unlinks and frees this node and its subtree; the handle becomes invalid.
    void remove();

    // XPath relative to this node. A malformed expression raises err::XPathSyntax.
    std::vector<Node> selectNodes(std::string_view xpath) const;
    Node selectSingleNode(std::string_view xpath) const;  // null when none

    // A deep copy of this node belonging to the same document, not yet linked.
    Node cloneDeep() const;

    _xmlNode* raw() const { return node_; }

private:
    _xmlNode* node_ = nullptr;
};

class Document {
public:
    Document();  // an empty document without a root
    ~Document();
    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Raise ParseError: the parser's first error, or the limit the document breaks.
    static Document parse(std::string_view bytes, const ParseLimits& limits = {});
    // ParseError or err::FileNotFound.
    static Document parseFile(const std::filesystem::path& path, const ParseLimits& limits = {});
    static Document withRoot(std::string_view rootName);

    Node root() const;
    Node setRoot(std::string_view name);   // replaces any root
    Node createElement(std::string_view name);  // unlinked
    // Copies a node (of any document) into this one, unlinked.
    Node importNode(Node node);
    Document clone() const;

    // Serialised as UTF-8 with an XML declaration; indent for readable files.
    std::string toString(bool indent = false) const;
    void save(const std::filesystem::path& path, bool indent = true) const;

    std::vector<Node> selectNodes(std::string_view xpath) const;
    Node selectSingleNode(std::string_view xpath) const;

    _xmlDoc* raw() const { return doc_; }

private:
    explicit Document(_xmlDoc* doc) : doc_(doc) {}
    static std::string trimReason(const char* message);
    _xmlDoc* doc_ = nullptr;
};

// Places `error`, a fault on its line of the document parsed from `bytes` (the bytes
// given to Document::parse): at the start tag of `element` when that tag begins on the
// error's line, else at the line's first character that is not blank. Nothing is placed
// when the text has no such line.
void PlaceFault(ParseError& error, std::string_view bytes, Node element);

// Any text as an XPath string literal: 'abc', "it's", or concat('a', "'", 'b"c').
std::string xpathLiteral(std::string_view text);

}  // namespace drev::xml
