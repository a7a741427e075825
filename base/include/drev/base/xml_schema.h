#pragma once
// XML Schema (XSD) validation through libxml2. A schema is compiled once and then
// validates any number of documents. Schema loading never touches the network.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "drev/base/xml.h"

namespace drev::xml {

class Schema {
public:
    // Compiles the schema; a missing or invalid schema file raises an Error
    // (err::FileNotFound or err::XmlParse) naming the file. A file read again with the text
    // it had when it was compiled gives that compiled schema (once per program run).
    static std::shared_ptr<Schema> fromFile(const std::filesystem::path& path);
    static std::shared_ptr<Schema> fromText(std::string_view xsd);
    ~Schema();

    // The violations of the document, each "line N: reason"; empty when valid.
    std::vector<std::string> violations(const Document& document) const;
    // Raises ParseError (code 1871, the first violation as reason) when not valid.
    void validate(const Document& document) const;

    Schema(const Schema&) = delete;
    Schema& operator=(const Schema&) = delete;

private:
    struct Impl;
    explicit Schema(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace drev::xml
