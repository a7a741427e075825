#pragma once
// The rows of the configuration document's tables, found without searching the document.
//
// A table is every element of its name directly under the root "dataroot"
// ("/dataroot/TABLE"); a keyed look-up gives the rows of a table that have a key field
// whose text equals the value exactly, in document order, as the predicate
// "/dataroot/TABLE[KEY = 'value']" selects them (a row with two key fields matches
// through either; the text of a field is the text of all its descendants).
//
// The program's configuration document is read once at start-up and never changed, so its
// rows are grouped by table once, and each keyed table is put in a map by its key texts at
// its first look-up; a look-up then costs a hash of the value, whatever the table's size.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "drev/base/xml.h"

namespace drev::storage::config {

class TableIndex {
public:
    // Groups the rows of the document's tables. The index keeps the document alive.
    explicit TableIndex(std::shared_ptr<const xml::Document> document);

    const xml::Document& document() const { return *document_; }

    // The rows of a table, in document order; none for a table the document lacks.
    const std::vector<xml::Node>& rows(std::string_view table) const;
    // The rows of a table whose key field holds exactly the value, in document order.
    const std::vector<xml::Node>& rowsWhere(std::string_view table, std::string_view keyField,
                                            std::string_view value) const;

private:
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    using RowsByText = std::unordered_map<std::string, std::vector<xml::Node>, TextHash, std::equal_to<>>;

    const RowsByText& keyed(std::string_view table, std::string_view keyField) const;

    std::shared_ptr<const xml::Document> document_;
    RowsByText tables_;
    // Per table and key field ("TABLE/KEY"), the rows by key text; made at the first
    // look-up.
    mutable std::mutex keyedMutex_;
    mutable std::map<std::string, RowsByText, std::less<>> keyed_;
};

// The first row of a selection; a null node when there is none.
inline xml::Node firstRow(const std::vector<xml::Node>& rows) { return rows.empty() ? xml::Node() : rows.front(); }
// The text of the first field element of that name below the rows, in document order (the
// field of the first row that has one); nothing when no row has it.
std::optional<std::string> firstFieldText(const std::vector<xml::Node>& rows, std::string_view field);

// The index of the program's configuration document (storage::state().CfgDoc): built at its first use
// and again once another document has taken its place. Error 91 when none is loaded.
std::shared_ptr<const TableIndex> programTables();

// The rows of a table of a configuration document: through the program's index when the
// document is the program's, otherwise by searching it.
std::vector<xml::Node> tableRows(const xml::Document& document, std::string_view table);

}  // namespace drev::storage::config
