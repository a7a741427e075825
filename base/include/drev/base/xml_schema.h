#pragma once
// XML Schema (XSD) validation through libxml2. A schema is compiled once and then
// validates any number of documents. Schema loading never touches the network.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "drev/base/xml.h"

namespace drev::xml {

// One way in which a document breaks its schema, as the validator found it. The element is
// a handle into the validated document, valid while that document lives.
struct Violation {
    enum class Kind {
        NotAValue,             // the element's text (`value`) is no value of its type
        BelowLeast,            // `value` lies below `limit`, the least the element takes
        AboveMost,             // `value` lies above `limit`, the most the element takes
        ValueNotTaken,         // `value` breaks another rule of the element's type
        NotExpected,           // the element may not stand where it stands
        ChildMissing,          // the element lacks an element it must hold (`name`: the ones expected)
        FieldMissing,          // the element lacks the child its key `name` requires
        FieldTwice,            // the element is a second child that the key or unique `name` allows once
        NotThisDocument,       // the document's first element is none the schema describes
        TextNotAllowed,        // the element holds text where only elements may stand
        ElementsNotAllowed,    // the element holds elements where a value must stand
        AttributeNotAllowed,   // the element carries the attribute `name`
        Other,
    };
    Kind kind = Kind::Other;
    Node element;
    std::string name;
    std::string value;
    std::string limit;
    int line = 0;
};

// The violation in plain words, elements named by their names, with its line: "Line 8: the
// element <Recovery> holds "abc", which is no value it takes." No word of the validator's
// own (its types, its constraints' kinds).
std::string PlainText(const Violation& violation);

class Schema {
public:
    // Compiles the schema; a missing or invalid schema file raises an Error
    // (err::FileNotFound or err::XmlParse) naming the file. A file read again with the text
    // it had when it was compiled gives that compiled schema (once per program run).
    static std::shared_ptr<Schema> fromFile(const std::filesystem::path& path);
    static std::shared_ptr<Schema> fromText(std::string_view xsd);
    ~Schema();

    // The violations of the document, in document order; empty when valid.
    std::vector<Violation> check(const Document& document) const;
    // The violations of the document in plain words (PlainText); empty when valid.
    std::vector<std::string> violations(const Document& document) const;
    // Raises ParseError (code 1871, the first violation's line, its text as `describe`
    // gives it, PlainText unless given) when not valid. Given `parsedFrom`, the bytes the
    // document was parsed from, the error is placed in them (PlaceFault, at the violation's
    // element).
    void validate(const Document& document) const;
    void validate(const Document& document, const std::function<std::string(const Violation&)>& describe,
                  std::string_view parsedFrom = {}) const;

    Schema(const Schema&) = delete;
    Schema& operator=(const Schema&) = delete;

private:
    struct Impl;
    explicit Schema(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace drev::xml
