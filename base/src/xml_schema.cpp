#include "drev/base/xml_schema.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

#include <cstring>
#include <functional>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string_view>

#include "drev/base/text.h"

namespace drev::xml {
namespace {

constexpr const char* kSchemaNamespace = "http://www.w3.org/2001/XMLSchema";

struct Collected {
    std::vector<Violation> found;
    bool firstOnly = false;   // keep the first violation alone
};

// The text between the first pair of single quotes of a message part: the name of an
// identity constraint ("key identity-constraint 'table.Field'").
std::string quotedName(const char* text) {
    if (!text) return {};
    const char* open = std::strchr(text, '\'');
    const char* close = open ? std::strchr(open + 1, '\'') : nullptr;
    return close ? std::string(open + 1, close) : std::string();
}

// The names a content model message lists after "Expected is ( " up to " )".
std::string expectedNames(const char* message) {
    const char* start = message ? std::strstr(message, "Expected is ( ") : nullptr;
    if (!start) return {};
    start += std::strlen("Expected is ( ");
    const char* end = std::strstr(start, " )");
    return end ? std::string(start, end) : std::string();
}

// A libxml2 validation error as a violation: the kind from its code (and, for the codes
// that stand for several faults, from the start of its message), its element, value and
// limit from its parameters. The validator's message itself is never kept.
Violation violationOf(const xmlError& error) {
    Violation v;
    v.line = error.line;
    v.element = Node(static_cast<xmlNodePtr>(error.node));
    const char* message = error.message ? error.message : "";
    auto str = [](const char* text) { return text ? std::string(text) : std::string(); };
    switch (error.code) {
    case XML_SCHEMAV_CVC_DATATYPE_VALID_1_2_1:
    case XML_SCHEMAV_CVC_DATATYPE_VALID_1_2_2:
    case XML_SCHEMAV_CVC_DATATYPE_VALID_1_2_3:
        v.kind = Violation::Kind::NotAValue;
        v.value = str(error.str1);
        break;
    case XML_SCHEMAV_CVC_MININCLUSIVE_VALID:
    case XML_SCHEMAV_CVC_MINEXCLUSIVE_VALID:
        v.kind = Violation::Kind::BelowLeast;
        v.value = str(error.str1);
        v.limit = str(error.str2);
        break;
    case XML_SCHEMAV_CVC_MAXINCLUSIVE_VALID:
    case XML_SCHEMAV_CVC_MAXEXCLUSIVE_VALID:
        v.kind = Violation::Kind::AboveMost;
        v.value = str(error.str1);
        v.limit = str(error.str2);
        break;
    case XML_SCHEMAV_CVC_LENGTH_VALID:
    case XML_SCHEMAV_CVC_MINLENGTH_VALID:
    case XML_SCHEMAV_CVC_MAXLENGTH_VALID:
    case XML_SCHEMAV_CVC_PATTERN_VALID:
    case XML_SCHEMAV_CVC_ENUMERATION_VALID:
        v.kind = Violation::Kind::ValueNotTaken;
        v.value = str(error.str1);
        break;
    case XML_SCHEMAV_ELEMENT_CONTENT:
        v.kind = std::strstr(message, "Missing child") ? Violation::Kind::ChildMissing : Violation::Kind::NotExpected;
        v.name = expectedNames(message);
        break;
    case XML_SCHEMAV_CVC_ELT_1: v.kind = Violation::Kind::NotThisDocument; break;
    case XML_SCHEMAV_CVC_COMPLEX_TYPE_2_1:
    case XML_SCHEMAV_CVC_COMPLEX_TYPE_2_3: v.kind = Violation::Kind::TextNotAllowed; break;
    case XML_SCHEMAV_CVC_TYPE_3_1_2:
    case XML_SCHEMAV_CVC_COMPLEX_TYPE_2_2: v.kind = Violation::Kind::ElementsNotAllowed; break;
    case XML_SCHEMAV_CVC_TYPE_3_1_1:
    case XML_SCHEMAV_CVC_COMPLEX_TYPE_3_2_1:
    case XML_SCHEMAV_CVC_COMPLEX_TYPE_3_2_2:
        v.kind = Violation::Kind::AttributeNotAllowed;
        v.name = str(error.str1);
        break;
    default:
        // The identity constraints share one code with other faults.
        if (std::strstr(message, "Not all fields of key identity-constraint")) {
            v.kind = Violation::Kind::FieldMissing;
            v.name = quotedName(error.str1);
        } else if (std::strstr(message, "evaluates to a node-set with more than one member")) {
            v.kind = Violation::Kind::FieldTwice;
            v.name = quotedName(error.str2);
        }
        break;
    }
    return v;
}

// A violation quotes the offending value; a value of a megabyte would make a message
// nobody can read: the first line, at most 80 characters of it.
constexpr std::size_t kMaxViolationText = 1000;

void collect(void* context, xmlErrorPtr error) {
    auto* c = static_cast<Collected*>(context);
    if (!error || error->level == XML_ERR_WARNING) return;
    // The validator's note that a value it refused has no value to compare: it follows
    // the refusal, which says all.
    if (error->message && std::strstr(error->message, "No precomputed value")) return;
    if (c->firstOnly && !c->found.empty()) return;
    Violation v = violationOf(*error);
    if (v.value.size() > kMaxViolationText) v.value.resize(kMaxViolationText);
    c->found.push_back(std::move(v));
}

void silentGeneric(void*, const char*, ...) {}

// ---- identity constraints on child fields ----------------------------------------------
//
// A key or unique constraint whose selector is the element itself (".") and whose fields
// are plain child element names says: each of those children at most once (a unique), or
// exactly once (a key). The schema validator keeps a matcher per field alive over the
// whole subtree of every such element, which costs more than all the rest of a validation;
// such constraints are taken out of the compiled schema and checked by counting children,
// with the validator's own messages, in the order the validator gives them.

struct ChildFieldConstraint {
    std::string name;                  // the constraint's name
    bool key = false;                  // key: every field present; unique: each at most once
    std::vector<std::string> fields;   // child element names
};

// The counted constraints of one element name, with each field name's counter and the
// constraints (and their fields) that name it, in declaration order.
struct GovernedElement {
    struct Use {
        std::size_t rule = 0;    // position in `rules`
        std::size_t field = 0;   // position in the rule's fields
    };
    struct FieldName {
        std::size_t counter = 0;   // position of the name's counter
        std::vector<Use> uses;
    };
    std::vector<ChildFieldConstraint> rules;
    std::map<std::string, FieldName, std::less<>> fieldNames;

    void add(ChildFieldConstraint rule) {
        for (std::size_t f = 0; f < rule.fields.size(); ++f) {
            auto [entry, added] = fieldNames.try_emplace(rule.fields[f]);
            if (added) entry->second.counter = fieldNames.size() - 1;
            entry->second.uses.push_back({rules.size(), f});
        }
        rules.push_back(std::move(rule));
    }
    std::size_t counterOf(std::string_view field) const { return fieldNames.find(field)->second.counter; }
};

using ChildFieldConstraints = std::map<std::string, GovernedElement, std::less<>>;

bool inSchemaNamespace(xmlNodePtr node, const char* localName) {
    return node && node->type == XML_ELEMENT_NODE && node->ns && node->ns->href &&
           std::strcmp(reinterpret_cast<const char*>(node->ns->href), kSchemaNamespace) == 0 &&
           std::strcmp(reinterpret_cast<const char*>(node->name), localName) == 0;
}

std::string attributeOf(xmlNodePtr node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string text = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A name of a child element without prefix: letters, digits, '_', '-', '.'.
bool isPlainName(std::string_view text) {
    if (text.empty() || (text[0] >= '0' && text[0] <= '9') || text[0] == '-' || text[0] == '.') return false;
    for (char c : text) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && !(c >= '0' && c <= '9') && c != '_' && c != '-' && c != '.') return false;
    }
    return true;
}

// The constraint, when it is of the kind counted here.
std::optional<ChildFieldConstraint> childFieldConstraint(xmlNodePtr constraint) {
    ChildFieldConstraint found;
    found.key = inSchemaNamespace(constraint, "key");
    found.name = attributeOf(constraint, "name");
    bool selectorIsSelf = false;
    for (xmlNodePtr part = constraint->children; part; part = part->next) {
        if (part->type != XML_ELEMENT_NODE) continue;
        if (inSchemaNamespace(part, "selector") && !selectorIsSelf) {
            selectorIsSelf = attributeOf(part, "xpath") == ".";
            if (!selectorIsSelf) return std::nullopt;
        } else if (inSchemaNamespace(part, "field")) {
            std::string field = attributeOf(part, "xpath");
            if (!isPlainName(field)) return std::nullopt;
            found.fields.push_back(std::move(field));
        } else if (!inSchemaNamespace(part, "annotation")) {
            return std::nullopt;
        }
    }
    if (!selectorIsSelf || found.fields.empty() || found.name.empty()) return std::nullopt;
    return found;
}

// Takes the counted constraints out of the schema document. Only in a schema without a
// target namespace, wildcards and key references, and only on global element declarations
// whose name no local declaration shares: then every element of that name in a valid
// document is one the constraint governs.
ChildFieldConstraints takeChildFieldConstraints(xmlDocPtr schemaDocument) {
    ChildFieldConstraints taken;
    xmlNodePtr schema = xmlDocGetRootElement(schemaDocument);
    if (!inSchemaNamespace(schema, "schema") || xmlHasProp(schema, reinterpret_cast<const xmlChar*>("targetNamespace")))
        return taken;
    std::map<std::string, int, std::less<>> declarations;   // element declarations per name
    bool unsure = false;
    const auto visit = [&](auto& self, xmlNodePtr node) -> void {
        for (xmlNodePtr child = node->children; child; child = child->next) {
            if (child->type != XML_ELEMENT_NODE) continue;
            if (inSchemaNamespace(child, "any") || inSchemaNamespace(child, "keyref") ||
                inSchemaNamespace(child, "include") || inSchemaNamespace(child, "import") ||
                inSchemaNamespace(child, "redefine"))
                unsure = true;
            if (inSchemaNamespace(child, "element") && xmlHasProp(child, reinterpret_cast<const xmlChar*>("name")))
                ++declarations[attributeOf(child, "name")];
            self(self, child);
        }
    };
    visit(visit, schema);
    if (unsure) return taken;

    for (xmlNodePtr element = schema->children; element; element = element->next) {
        if (!inSchemaNamespace(element, "element")) continue;
        const std::string name = attributeOf(element, "name");
        if (name.empty() || declarations[name] != 1) continue;
        std::vector<xmlNodePtr> counted;
        for (xmlNodePtr part = element->children; part; part = part->next) {
            if (!inSchemaNamespace(part, "key") && !inSchemaNamespace(part, "unique")) continue;
            if (auto constraint = childFieldConstraint(part)) {
                taken[name].add(std::move(*constraint));
                counted.push_back(part);
            }
        }
        for (xmlNodePtr part : counted) {
            xmlUnlinkNode(part);
            xmlFreeNode(part);
        }
    }
    return taken;
}

void reportAt(Collected& found, xmlNodePtr element, Violation::Kind kind, const std::string& constraint) {
    if (found.firstOnly && !found.found.empty()) return;
    Violation v;
    v.kind = kind;
    v.element = Node(element);
    v.name = constraint;
    v.line = static_cast<int>(xmlGetLineNo(element));
    found.found.push_back(std::move(v));
}

// Counts the fields of every governed element, in document order: each further field where it
// ends, a missing key field where its element ends. An element that no constraint governs
// costs one look-up.
void checkChildFields(const ChildFieldConstraints& constraints, xmlNodePtr element, Collected& found) {
    if (found.firstOnly && !found.found.empty()) return;
    const bool governed = element->ns == nullptr;
    const auto rules =
        governed ? constraints.find(std::string_view(reinterpret_cast<const char*>(element->name))) : constraints.end();
    if (rules == constraints.end()) {
        for (xmlNodePtr child = element->children; child; child = child->next)
            if (child->type == XML_ELEMENT_NODE) checkChildFields(constraints, child, found);
        return;
    }
    const GovernedElement& governing = rules->second;
    std::vector<int> seen(governing.fieldNames.size(), 0);   // children per field name
    for (xmlNodePtr child = element->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        checkChildFields(constraints, child, found);
        if (child->ns != nullptr) continue;
        const auto named = governing.fieldNames.find(std::string_view(reinterpret_cast<const char*>(child->name)));
        if (named == governing.fieldNames.end()) continue;
        const int count = ++seen[named->second.counter];
        if (count < 2) continue;
        for (const GovernedElement::Use& use : named->second.uses)
            reportAt(found, child, Violation::Kind::FieldTwice, governing.rules[use.rule].name);
    }
    // The validator names the missing keys of an element from its last declared one back.
    for (auto rule = governing.rules.rbegin(); rule != governing.rules.rend(); ++rule) {
        if (!rule->key) continue;
        for (const std::string& field : rule->fields) {
            if (seen[governing.counterOf(field)] > 0) continue;
            reportAt(found, element, Violation::Kind::FieldMissing, rule->name);
            break;
        }
    }
}

}  // namespace

struct Schema::Impl {
    xmlSchemaPtr schema = nullptr;
    ChildFieldConstraints childFields;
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
    ChildFieldConstraints childFields = takeChildFieldConstraints(doc.raw());
    Collected errors;
    xmlSetGenericErrorFunc(nullptr, silentGeneric);
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewDocParserCtxt(doc.raw());
    xmlSchemaSetParserStructuredErrors(parser, collect, &errors);
    xmlSchemaPtr compiled = xmlSchemaParse(parser);
    xmlSchemaFreeParserCtxt(parser);
    xmlSetGenericErrorFunc(nullptr, nullptr);
    if (!compiled) {
        const int line = errors.found.empty() ? 0 : errors.found.front().line;
        throw ParseError(1, "The schema cannot be compiled (line " + std::to_string(line) + ").", line);
    }
    auto impl = std::make_unique<Impl>();
    impl->schema = compiled;
    impl->childFields = std::move(childFields);
    return std::shared_ptr<Schema>(new Schema(std::move(impl)));
}

std::shared_ptr<Schema> Schema::fromFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) raise(err::FileNotFound, "Schema file not found: " + path.string());
    std::ostringstream read;
    read << in.rdbuf();
    std::string text = std::move(read).str();
    // A schema file is compiled once while its text stays the same: start-up and the first
    // project's reading compile the same two schemas several times otherwise (some
    // milliseconds each). The compiled schema follows the file's text, never its name alone.
    struct Compiled {
        std::string text;
        std::shared_ptr<Schema> schema;
    };
    static std::mutex mutex;
    static std::map<std::filesystem::path, Compiled> compiled;
    {
        const std::lock_guard lock(mutex);
        const auto found = compiled.find(path);
        if (found != compiled.end() && found->second.text == text) return found->second.schema;
    }
    std::shared_ptr<Schema> schema;
    try {
        schema = fromText(text);
    } catch (const ParseError& e) {
        throw ParseError(e.Code, path.filename().string() + ": " + e.Reason, e.Line);
    }
    const std::lock_guard lock(mutex);
    compiled[path] = {std::move(text), schema};
    return schema;
}

// The violations in document order; empty when the document is valid.
static Collected validateCollecting(const xmlSchemaPtr schema, const ChildFieldConstraints& childFields,
                                    const Document& document, bool firstOnly) {
    Collected errors;
    errors.firstOnly = firstOnly;
    xmlSchemaValidCtxtPtr ctx = xmlSchemaNewValidCtxt(schema);
    if (!ctx) raise(err::OutOfMemory);
    xmlSchemaSetValidStructuredErrors(ctx, collect, &errors);
    int result = document.raw() ? xmlSchemaValidateDoc(ctx, document.raw()) : -1;
    xmlSchemaFreeValidCtxt(ctx);
    if (result != 0 && errors.found.empty()) errors.found.push_back(Violation{});
    if (!childFields.empty() && document.raw()) {
        if (xmlNodePtr root = xmlDocGetRootElement(document.raw())) checkChildFields(childFields, root, errors);
    }
    return errors;
}

std::vector<Violation> Schema::check(const Document& document) const {
    return validateCollecting(impl_->schema, impl_->childFields, document, false).found;
}

std::vector<std::string> Schema::violations(const Document& document) const {
    std::vector<std::string> texts;
    for (const Violation& v : check(document)) texts.push_back(PlainText(v));
    return texts;
}

void Schema::validate(const Document& document) const { validate(document, PlainText); }

void Schema::validate(const Document& document, const std::function<std::string(const Violation&)>& describe,
                      std::string_view parsedFrom) const {
    Collected found = validateCollecting(impl_->schema, impl_->childFields, document, true);
    if (found.found.empty()) return;
    const Violation& first = found.found.front();
    ParseError error(1871, describe(first), first.line);
    if (!parsedFrom.empty()) PlaceFault(error, parsedFrom, first.element);
    throw error;
}

std::string PlainText(const Violation& v) {
    // A name of a parsed document is a name of XML, but may be long: its start.
    std::string name = v.element ? v.element.name() : std::string();
    if (name.size() > 80) name = name.substr(0, 80) + "\u2026";
    const std::string element = v.element ? "the element <" + name + ">" : "an element";
    const std::string value = QuotedValue(v.value);
    std::string text;
    switch (v.kind) {
    case Violation::Kind::NotAValue: text = element + " holds " + value + ", which is no value it takes."; break;
    case Violation::Kind::BelowLeast:
        text = element + " holds " + value + ", less than " + v.limit + ", the least it takes.";
        break;
    case Violation::Kind::AboveMost:
        text = element + " holds " + value + ", more than " + v.limit + ", the most it takes.";
        break;
    case Violation::Kind::ValueNotTaken: text = element + " holds " + value + ", which it does not take."; break;
    case Violation::Kind::NotExpected: text = element + " may not stand where it stands."; break;
    case Violation::Kind::ChildMissing:
        text = element + " lacks an element it must hold" + (v.name.empty() ? "" : " (" + v.name + ")") + ".";
        break;
    case Violation::Kind::FieldMissing: text = element + " lacks an element it must hold (" + v.name + ")."; break;
    case Violation::Kind::FieldTwice:
        text = element + " stands twice where it may stand once (" + v.name + ").";
        break;
    case Violation::Kind::NotThisDocument: text = element + " begins a document of another kind."; break;
    case Violation::Kind::TextNotAllowed: text = element + " holds text where only elements may stand."; break;
    case Violation::Kind::ElementsNotAllowed: text = element + " holds elements where a value must stand."; break;
    case Violation::Kind::AttributeNotAllowed:
        text = element + " carries an attribute " + QuotedValue(v.name) + " that it may not carry.";
        break;
    case Violation::Kind::Other: text = "the document does not follow the rules of its kind."; break;
    }
    return "Line " + std::to_string(v.line) + ": " + text;
}

}  // namespace drev::xml
