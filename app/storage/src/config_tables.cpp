#include "config_tables.h"

#include "config_fields.h"
#include "drev/base/error.h"
#include "drev/storage/globals.h"

namespace drev::storage::config {
namespace {

const std::vector<xml::Node>& noRows() {
    static const std::vector<xml::Node> none;
    return none;
}

}  // namespace

TableIndex::TableIndex(std::shared_ptr<const xml::Document> document) : document_(std::move(document)) {
    if (!document_) raise(err::ObjectNotSet, "The configuration document is not loaded.", "cDREVMain");
    const xml::Node root = document_->root();
    if (!root || root.name() != "dataroot") return;
    for (xml::Node row = root.firstChild(); row; row = row.nextSibling())
        if (row.isElement()) tables_[row.name()].push_back(row);
}

const std::vector<xml::Node>& TableIndex::rows(std::string_view table) const {
    const auto found = tables_.find(table);
    return found == tables_.end() ? noRows() : found->second;
}

const TableIndex::RowsByText& TableIndex::keyed(std::string_view table, std::string_view keyField) const {
    std::string name(table);
    name += '/';
    name += keyField;
    const std::lock_guard<std::mutex> lock(keyedMutex_);
    if (const auto found = keyed_.find(name); found != keyed_.end()) return found->second;
    RowsByText byText;
    for (const xml::Node& row : rows(table)) {
        // Each key field of the row counts once, so that a row holding one text twice is
        // still listed once.
        std::vector<std::string> texts;
        for (xml::Node field = row.firstChild(); field; field = field.nextSibling()) {
            if (!field.isElement() || field.name() != keyField) continue;
            std::string text = field.text();
            bool seen = false;
            for (const std::string& earlier : texts) seen = seen || earlier == text;
            if (!seen) texts.push_back(std::move(text));
        }
        for (std::string& text : texts) byText[std::move(text)].push_back(row);
    }
    return keyed_.emplace(std::move(name), std::move(byText)).first->second;
}

const std::vector<xml::Node>& TableIndex::rowsWhere(std::string_view table, std::string_view keyField,
                                                    std::string_view value) const {
    const RowsByText& byText = keyed(table, keyField);
    const auto found = byText.find(value);
    return found == byText.end() ? noRows() : found->second;
}

std::optional<std::string> firstFieldText(const std::vector<xml::Node>& rows, std::string_view field) {
    for (const xml::Node& row : rows)
        if (const xml::Node found = row.firstChildElement(field)) return found.text();
    return std::nullopt;
}

// A cache that cannot change a result: the index of the configuration document that is
// current, keyed by that document's address. The index holds the document, so no other
// document can take the address while it is kept; a document made current in its place
// (start-up, a test) is indexed anew at the next look-up. The document is never changed
// in place (start-up reads it whole; a new configuration is a new document), so the rows
// an index gives are the document's rows.
std::shared_ptr<const TableIndex> programTables() {
    static std::mutex mutex;
    static std::shared_ptr<const TableIndex> index;
    const std::lock_guard<std::mutex> lock(mutex);
    programDocument();   // error 91 when there is none
    if (!index || &index->document() != storage::state().CfgDoc.get()) index = std::make_shared<const TableIndex>(storage::state().CfgDoc);
    return index;
}

std::vector<xml::Node> tableRows(const xml::Document& document, std::string_view table) {
    if (storage::state().CfgDoc && &document == storage::state().CfgDoc.get()) return programTables()->rows(table);
    return document.selectNodes(tablePath(table));
}

}  // namespace drev::storage::config
