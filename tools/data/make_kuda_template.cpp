// Writes the KUDA workbook template (an .xlsx workbook) from its layout, then reads it
// back and checks that every name of the layout refers to its cell of the sheet.
//
//   make_kuda_template LAYOUT.xml OUTPUT.xlsx
//
// The layout (data/kuda/KUDATemplate.xml) gives the sheet's name, a title and a note, the
// captions of the two result columns and one row per result: its label, its base name,
// the kind of value and its unit. Each named row gets the workbook-level names base & "1"
// (column B) and base & "2" (column C).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "drev/base/error.h"
#include "drev/base/xml.h"
#include "drev/storage/workbook.h"

namespace {

using drev::storage::CellAddress;
using drev::storage::CellReference;
using drev::storage::Workbook;

// Namespace identifiers, compared as plain strings and not fetched. The first is the default
// namespace of the workbook, worksheet and style parts, the second is bound there to the prefix r,
// and the third belongs to the two relationship parts.
constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kRelationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kPackageRelationships = "http://schemas.openxmlformats.org/package/2006/relationships";

// Cell styles of the template's style sheet.
enum Style { Plain = 0, Bold = 1, ResultNumber = 2, ResultCount = 3, ResultText = 4 };

// One result line of the sheet. An empty name leaves the label and the styled cells in place but
// gives the row no workbook names; kind only selects the cell style.
struct Row {
    std::string label, name, kind, unit;
};

// The first, second and unit members are the captions of B4, C4 and D4; the unit of a single
// result is in its Row. The position in rows fixes the sheet row, so inserting a row in the layout
// moves the cells and names of all later ones.
struct Layout {
    std::string sheet, title, note, first, second, unit;
    std::vector<Row> rows;
};

// Makes text fit for element content and for attributes in double quotes. Each input character is
// looked at once, so the ampersand of an inserted entity is not escaped again. An apostrophe
// passes unchanged, which is enough because no attribute here is written in single quotes.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out.push_back(c);
        }
    }
    return out;
}

// Child elements other than heading and row are skipped, and the rows keep the order of the
// document.
Layout readLayout(const char* path) {
    const drev::xml::Document document = drev::xml::Document::parseFile(path);
    const drev::xml::Node root = document.root();
    Layout layout;
    layout.sheet = root.attribute("sheet");
    layout.title = root.attribute("title");
    layout.note = root.attribute("note");
    const drev::xml::Node heading = root.firstChildElement("heading");
    layout.first = heading.attribute("first");
    layout.second = heading.attribute("second");
    layout.unit = heading.attribute("unit");
    for (const drev::xml::Node& row : root.childElements())
        if (row.name() == "row")
            layout.rows.push_back({row.attribute("label"), row.attribute("name"), row.attribute("kind"), row.attribute("unit")});
    // parts() relies on this check: it takes rows.size() - 1 for the last row, which would wrap
    // around on an empty list.
    if (layout.sheet.empty() || layout.rows.empty()) drev::raise(drev::err::BadFileFormat, "The layout names no sheet or no row");
    return layout;
}

// The text stands in the cell itself (inlineStr), so the package needs no shared string part. The
// preserve attribute keeps leading and trailing blanks, which verify() would otherwise miss when
// it compares labels. The style is an index into the cellXfs list of the style part.
std::string textCell(const std::string& reference, const std::string& text, int style) {
    return "<c r=\"" + reference + "\" s=\"" + std::to_string(style) + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" +
           escaped(text) + "</t></is></c>";
}

// A cell without a value still carries its style, so the result cells show their fill and number
// format before anything is entered.
std::string emptyCell(const std::string& reference, int style) {
    return "<c r=\"" + reference + "\" s=\"" + std::to_string(style) + "\"/>";
}

// The row of the sheet on which layout row k stands.
int sheetRow(std::size_t k) { return static_cast<int>(k) + 5; }

// A sheet name as a reference writes it: quoted (quotes doubled) unless it is one word of
// letters, digits and underscores that does not begin with a digit.
std::string sheetInReference(const std::string& sheet) {
    // The cast matters because std::isdigit and std::isalnum are undefined for negative char
    // values, which bytes of non-ASCII text can be.
    const bool plain = !sheet.empty() && !std::isdigit(static_cast<unsigned char>(sheet[0])) &&
                       std::all_of(sheet.begin(), sheet.end(),
                                   [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
    if (plain) return sheet;
    std::string quoted = "'";
    // A sheet named Bob's data becomes 'Bob''s data'.
    for (char c : sheet) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
}

// A workbook-level name as the workbook stores it: a name that reads as a cell reference
// ("PV1": column PV, row 1) gets a leading underscore, as spreadsheet programs store it.
std::string storedName(const std::string& name) {
    // Only the yes or no of the parse decides; the column and row it is given are not used
    // afterwards.
    int column = 0, row = 0;
    return drev::storage::ParseCellReference(name, column, row) ? "_" + name : name;
}

// Builds the package as pairs of part name and content. The parts refer to each other by name,
// relationship id and style index, so a change in one usually needs its counterpart changed too.
std::vector<std::pair<std::string, std::string>> parts(const Layout& layout) {
    const std::string types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
        "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
        "<Override PartName=\"/xl/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
        "</Types>";
    const std::string packageRelationships =
        std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships xmlns=\"") +
        kPackageRelationships + "\"><Relationship Id=\"rId1\" Type=\"" +
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"xl/workbook.xml\"/></Relationships>";
    // Targets are relative to the folder of the workbook part, so worksheets/sheet1.xml means
    // xl/worksheets/sheet1.xml. The sheet element of the workbook refers to rId1, so the two must
    // stay equal.
    const std::string workbookRelationships =
        std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships xmlns=\"") +
        kPackageRelationships + "\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
        "Target=\"styles.xml\"/></Relationships>";

    std::string names;
    for (std::size_t k = 0; k < layout.rows.size(); ++k) {
        const Row& row = layout.rows[k];
        // The skipped row still counts in k, so the names after it keep pointing at their own
        // rows.
        if (row.name.empty()) continue;
        const std::string r = std::to_string(sheetRow(k));
        // The digit is both the suffix of the name and the choice of column. For the first row
        // with the base name PV, sheetRow(0) is 5: PV1 is stored as _PV1 and refers to $B$5, and
        // PV2 as _PV2 to $C$5.
        for (const char* column : {"1", "2"})
            names += "<definedName name=\"" + escaped(storedName(row.name + column)) + "\">" +
                     escaped(sheetInReference(layout.sheet)) + (column[0] == '1' ? "!$B$" : "!$C$") + r + "</definedName>";
    }
    // The schema fixes the order sheets, definedNames, calcPr. fullCalcOnLoad asks the spreadsheet
    // program to recalculate all formulas when it opens the file.
    const std::string workbook = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<workbook xmlns=\"") +
                                 kMain + "\" xmlns:r=\"" + kRelationships + "\"><sheets><sheet name=\"" +
                                 escaped(layout.sheet) + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets><definedNames>" + names +
                                 "</definedNames><calcPr calcId=\"0\" fullCalcOnLoad=\"1\"/></workbook>";

    std::string rows;
    rows += "<row r=\"1\">" + textCell("A1", layout.title, Bold) + "</row>";
    rows += "<row r=\"2\">" + textCell("A2", layout.note, Plain) + "</row>";
    // Row 3 is left out and so appears blank; the captions in row 4 stand directly above the first
    // result in row 5.
    rows += "<row r=\"4\">" + textCell("B4", layout.first, Bold) + textCell("C4", layout.second, Bold) +
            textCell("D4", layout.unit, Bold) + "</row>";
    for (std::size_t k = 0; k < layout.rows.size(); ++k) {
        const Row& row = layout.rows[k];
        const int n = sheetRow(k);
        // Any kind other than text or count, an empty one included, is styled as a number.
        const int style = row.kind == "text" ? ResultText : row.kind == "count" ? ResultCount : ResultNumber;
        rows += "<row r=\"" + std::to_string(n) + "\">" + textCell(CellReference(1, n), row.label, Plain) +
                emptyCell(CellReference(2, n), style) + emptyCell(CellReference(3, n), style);
        // Unlike B and C, the unit cell has no fill to show, so it is written only when there is a
        // unit.
        if (!row.unit.empty()) rows += textCell(CellReference(4, n), row.unit, Plain);
        rows += "</row>";
    }
    // Three layout rows give sheetRow(2) = 7 and the dimension A1:D7.
    const std::string last = std::to_string(sheetRow(layout.rows.size() - 1));
    const std::string sheet = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"") +
                              kMain + "\" xmlns:r=\"" + kRelationships + "\"><dimension ref=\"A1:D" + last +
                              "\"/><cols><col min=\"1\" max=\"1\" width=\"44\" customWidth=\"1\"/>"
                              "<col min=\"2\" max=\"3\" width=\"30\" customWidth=\"1\"/>"
                              "<col min=\"4\" max=\"4\" width=\"12\" customWidth=\"1\"/></cols><sheetData>" +
                              rows + "</sheetData></worksheet>";

    // The position of an xf in cellXfs is its style number, so the five entries must keep the
    // order of the enum Style. Spreadsheet programs reserve the first two fills, which is why the
    // fill of the result cells is number 2.
    const std::string styles =
        std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<styleSheet xmlns=\"") + kMain +
        "\"><fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
        "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
        "<fills count=\"3\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill>"
        "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFE2EFDA\"/><bgColor indexed=\"64\"/></patternFill></fill></fills>"
        "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
        "<cellXfs count=\"5\">"
        "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
        "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>"
        "<xf numFmtId=\"2\" fontId=\"0\" fillId=\"2\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\" applyFill=\"1\"/>"
        "<xf numFmtId=\"1\" fontId=\"0\" fillId=\"2\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\" applyFill=\"1\"/>"
        "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"2\" borderId=\"0\" xfId=\"0\" applyFill=\"1\"/>"
        "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles></styleSheet>";

    // These names must agree with the overrides in the content types and with the relationship
    // targets.
    return {{"[Content_Types].xml", types},
            {"_rels/.rels", packageRelationships},
            {"xl/workbook.xml", workbook},
            {"xl/_rels/workbook.xml.rels", workbookRelationships},
            {"xl/worksheets/sheet1.xml", sheet},
            {"xl/styles.xml", styles}};
}

// The written workbook read back: the sheet, and every name at its cell.
void verify(const Layout& layout, const char* path) {
    // Opening the saved file, not the workbook in memory, makes the check cover the writing as
    // well.
    const Workbook book = Workbook::Open(path);
    if (!book.WorksheetExists(layout.sheet)) drev::raise(drev::err::BadFileFormat, "The template lacks its sheet");
    for (std::size_t k = 0; k < layout.rows.size(); ++k) {
        const Row& row = layout.rows[k];
        if (row.name.empty()) continue;
        const int n = sheetRow(k);
        for (int column : {1, 2}) {
            const std::string name = row.name + std::to_string(column);
            // Column 1 of the results is sheet column 2, hence the + 1. The sheet name is given
            // bare here although the stored reference may quote it, so the match also tests that
            // the quoting is undone.
            const CellAddress expected{layout.sheet, CellReference(column + 1, n)};
            if (!(book.NameTarget(storedName(name)) == expected))
                drev::raise(drev::err::BadFileFormat, "The name " + name + " of the template does not lead to its cell");
        }
        const auto label = book.Value({layout.sheet, CellReference(1, n)});
        // The type is tested first because std::get throws on a value of another type.
        if (!std::holds_alternative<std::string>(label) || std::get<std::string>(label) != row.label)
            drev::raise(drev::err::BadFileFormat, "The template's label of " + row.name + " reads back wrong");
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The count includes the program's own name. Wrong usage returns 2, a failed run 1.
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_kuda_template LAYOUT.xml OUTPUT.xlsx\n");
        return 2;
    }
    try {
        // The layout is read and checked before anything is written, so a faulty one leaves an
        // existing output untouched.
        const Layout layout = readLayout(argv[1]);
        Workbook book = Workbook::FromParts(parts(layout));
        book.Save(argv[2]);
        verify(layout, argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_kuda_template: %s\n", e.what());
        return 1;
    }
    return 0;
}
