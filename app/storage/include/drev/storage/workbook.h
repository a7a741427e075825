#pragma once
// A spreadsheet workbook in the Office Open XML format (.xlsx): a zip archive of XML
// parts. The workbook is read whole into memory, its worksheets and workbook-level names
// are listed from "xl/workbook.xml", cell values are read and written in the worksheets'
// XML, and a save writes the complete archive anew. Parts that are not edited are copied
// byte for byte, so formulas, formats and drawings of the workbook stay as they were.
//
// Written values are plain cell values: a number, or a text stored in the cell itself
// (an inline string). A workbook whose values were written is marked to be calculated
// again when a spreadsheet program opens it, so formulas over those cells show new results.
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace drev::xml {
class Document;
}

namespace drev::storage {

// A cell's value: empty, a number or a text.
using CellValue = std::variant<std::monostate, double, std::string>;

// A cell of a worksheet: the worksheet's name and the cell's reference ("B4").
struct CellAddress {
    std::string sheet;
    std::string cell;
    bool operator==(const CellAddress&) const = default;
};

class Workbook {
public:
    // Limits on what is read: a workbook file, each part unpacked, the number of parts.
    static constexpr std::size_t MaxFileBytes = 32u * 1024u * 1024u;
    static constexpr std::size_t MaxPartBytes = 32u * 1024u * 1024u;
    static constexpr std::size_t MaxParts = 2000;
    // The error of a name or cell that cannot be reached (a name that refers to no cell
    // of a worksheet, a worksheet that does not exist, a cell reference out of range).
    static constexpr long NotACellRange = 1004;

    Workbook(Workbook&&) noexcept;
    Workbook& operator=(Workbook&&) noexcept;
    ~Workbook();

    // Reads a workbook file. A missing file raises err::FileNotFound; a file that is no
    // workbook of this format (not a zip archive, no workbook part, a part that is not
    // well-formed XML, beyond the limits) raises err::BadFileFormat naming the file.
    static Workbook Open(const std::filesystem::path& path);
    // The same for a workbook's bytes (a file's content, or what Bytes gives before it is
    // saved); `name` stands for the file in the messages. A part beyond the limit is named.
    static Workbook FromBytes(const std::string& file, const std::string& name);
    // A workbook made of the given parts (part name, such as "xl/workbook.xml", and its
    // bytes); the parts are checked as Open checks them.
    static Workbook FromParts(const std::vector<std::pair<std::string, std::string>>& parts);

    // The worksheets, in the workbook's order (chart sheets are not worksheets).
    std::vector<std::string> WorksheetNames() const;
    // True when a worksheet has exactly this name.
    bool WorksheetExists(const std::string& sheet) const;
    // The workbook-level names, in the workbook's order (names that belong to one sheet
    // are not among them).
    std::vector<std::string> Names() const;
    // True when a workbook-level name is exactly this one.
    bool NameExists(const std::string& name) const;
    // The first cell of the range a workbook-level name refers to. A name that does not
    // exist, or refers to anything but a cell or range of one worksheet of this workbook,
    // raises NotACellRange.
    CellAddress NameTarget(const std::string& name) const;

    // The value of a cell (numbers, shared and inline texts, the cached result of a
    // formula); empty for an empty or missing cell. An unknown worksheet or a malformed
    // reference raises NotACellRange.
    CellValue Value(const CellAddress& address) const;
    // Writes a value into a cell, replacing its value or formula and keeping its format.
    // An empty value clears the cell's value. A text must be XML-representable; other
    // control characters are left out. Errors as Value.
    void SetValue(const CellAddress& address, const CellValue& value);

    // Writes the workbook to a file: the file is replaced only once the new archive is
    // complete (err::FileAccess when it cannot be written).
    void Save(const std::filesystem::path& path);
    // Writes bytes that Bytes gave to a file, as Save does.
    static void Save(const std::filesystem::path& path, const std::string& bytes);
    // The archive's bytes as Save writes them.
    std::string Bytes();

    // The bytes of a part (empty when the workbook has no such part).
    std::string Part(const std::string& name) const;

private:
    struct Impl;
    explicit Workbook(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// The column number of a cell reference's letters (A 1 … XFD 16384) and its row (1 …
// 1048576); false for anything else. Dollar signs are ignored ("$B$4").
bool ParseCellReference(const std::string& reference, int& column, int& row);
// "B4" from column 2, row 4.
std::string CellReference(int column, int row);

}  // namespace drev::storage
