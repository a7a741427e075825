#include "drev/base/xml_schema.h"

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string_view>

namespace drev::xml {
namespace {

constexpr const char* kSchemaNamespace = "http://www.w3.org/2001/XMLSchema";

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

std::string elementName(xmlNodePtr element) {
    return reinterpret_cast<const char*>(element->name);
}

void reportAt(Collected& found, xmlNodePtr element, const std::string& text) {
    if (found.firstOnly && !found.messages.empty()) return;
    const int line = static_cast<int>(xmlGetLineNo(element));
    found.messages.push_back("line " + std::to_string(line) + ": Element '" + elementName(element) + "': " + text);
    found.lines.push_back(line);
}

std::string kindOf(const ChildFieldConstraint& constraint) { return constraint.key ? "key" : "unique"; }

// Counts the fields of every governed element, in document order: each further field where it
// ends, a missing key field where its element ends. An element that no constraint governs
// costs one look-up.
void checkChildFields(const ChildFieldConstraints& constraints, xmlNodePtr element, Collected& found) {
    if (found.firstOnly && !found.messages.empty()) return;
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
        for (const GovernedElement::Use& use : named->second.uses) {
            const ChildFieldConstraint& rule = governing.rules[use.rule];
            reportAt(found, child,
                     "The XPath '" + rule.fields[use.field] + "' of a field of " + kindOf(rule) +
                         " identity-constraint '" + rule.name + "' evaluates to a node-set with more than one member.");
        }
    }
    // The validator names the missing keys of an element from its last declared one back.
    for (auto rule = governing.rules.rbegin(); rule != governing.rules.rend(); ++rule) {
        if (!rule->key) continue;
        for (const std::string& field : rule->fields) {
            if (seen[governing.counterOf(field)] > 0) continue;
            reportAt(found, element, "Not all fields of key identity-constraint '" + rule->name + "' evaluate to a node.");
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
        throw ParseError(1, errors.messages.empty() ? "The schema cannot be compiled." : errors.messages.front(),
                         errors.lines.empty() ? 0 : errors.lines.front());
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

// The violations with their lines; empty when the document is valid.
static Collected validateCollecting(const xmlSchemaPtr schema, const ChildFieldConstraints& childFields,
                                    const Document& document, bool firstOnly) {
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
    if (!childFields.empty() && document.raw()) {
        if (xmlNodePtr root = xmlDocGetRootElement(document.raw())) checkChildFields(childFields, root, errors);
    }
    return errors;
}

std::vector<std::string> Schema::violations(const Document& document) const {
    return validateCollecting(impl_->schema, impl_->childFields, document, false).messages;
}

void Schema::validate(const Document& document) const {
    Collected found = validateCollecting(impl_->schema, impl_->childFields, document, true);
    if (found.messages.empty()) return;
    throw ParseError(1871, found.messages.front(), found.lines.front());
}

}  // namespace drev::xml
