// The .xlsx workbook layer: worksheets and workbook-level names, the cell a name leads to,
// reading and writing cell values in the worksheet's XML, and the archive written anew.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "drev/base/error.h"
#include "drev/base/xml.h"
#include "drev/storage/workbook.h"

namespace drev::storage::testing {
namespace {

namespace fs = std::filesystem;

// Namespace of the worksheet, workbook and shared string elements; the test of the prefixed sheet
// also selects cells by it.
constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Used twice: bound to the prefix r in the workbook part, and as the stem of the relationship
// types.
constexpr const char* kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

std::string relationships(const std::string& body) {
    return "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + body +
           "</Relationships>";
}
// The type is given by its last segment: "worksheet" becomes kRel followed by "/worksheet".
std::string relationship(const std::string& id, const std::string& type, const std::string& target) {
    return "<Relationship Id=\"" + id + "\" Type=\"" + kRel + "/" + type + "\" Target=\"" + target + "\"/>";
}

// A workbook of two worksheets ("KUDA" with a few cells, "Other"), a chart sheet, its
// names, shared strings, a formula and a calculation chain.
struct Parts {
    // The Override entry for the calculation chain has to disappear together with that part when a
    // formula is overwritten.
    std::string types =
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/calcChain.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml\"/></Types>";
    // The defined names each stand for a case of NameTarget: a cell, a block, two areas, a quoted
    // sheet name, a whole column, and several that lead to no cell. In a quoted sheet name a
    // doubled apostrophe means one. localSheetId ties Local to a single sheet. extLst is present
    // so that a test can see calcPr inserted before it.
    std::string workbook = std::string("<workbook xmlns=\"") + kMain + "\" xmlns:r=\"" + kRel +
                           "\"><sheets><sheet name=\"KUDA\" sheetId=\"1\" r:id=\"rId1\"/>"
                           "<sheet name=\"Chart1\" sheetId=\"2\" r:id=\"rId2\"/>"
                           "<sheet name=\"It's other\" sheetId=\"3\" r:id=\"rId3\"/></sheets>"
                           "<definedNames>"
                           "<definedName name=\"Project1\">KUDA!$B$5</definedName>"
                           "<definedName name=\"Area\">KUDA!$C$7:$D$9</definedName>"
                           "<definedName name=\"Union\">KUDA!$D$2,KUDA!$A$1</definedName>"
                           "<definedName name=\"Quoted\">'It''s other'!$A$3</definedName>"
                           "<definedName name=\"Column\">KUDA!$E:$E</definedName>"
                           "<definedName name=\"Broken\">#REF!</definedName>"
                           "<definedName name=\"Constant\">0.25</definedName>"
                           "<definedName name=\"Elsewhere\">Missing!$A$1</definedName>"
                           "<definedName name=\"Local\" localSheetId=\"0\">KUDA!$A$1</definedName>"
                           "</definedNames><extLst/></workbook>";
    // Targets are relative to the folder xl, except rId3, which is absolute and contains "..": it
    // must still resolve to xl/worksheets/sheet2.xml. The chart sheet's file is also called
    // sheet1.xml, so only the full path tells the two apart.
    std::string rels = relationships(relationship("rId1", "worksheet", "worksheets/sheet1.xml") +
                                     relationship("rId2", "chartsheet", "chartsheets/sheet1.xml") +
                                     relationship("rId3", "worksheet", "/xl/worksheets/../worksheets/sheet2.xml") +
                                     relationship("rId4", "sharedStrings", "sharedStrings.xml") +
                                     relationship("rId5", "calcChain", "calcChain.xml"));
    // Cells with t="s" hold a position in the shared strings, counted from 0: A2 leads to "Label",
    // B5 to "Old name". C5 carries a formula and its cached result, 12.5 × 2 = 25. The gaps
    // between A2 and D2 and between rows 2 and 5 give the insertion test its places, and the
    // styles 3 and 4 must survive a write.
    std::string sheet1 = std::string("<worksheet xmlns=\"") + kMain +
                         "\"><sheetData>"
                         "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c><c r=\"D2\" s=\"3\"><v>12.5</v></c></row>"
                         "<row r=\"5\"><c r=\"B5\" s=\"4\" t=\"s\"><v>1</v></c>"
                         "<c r=\"C5\"><f>D2*2</f><v>25</v></c></row>"
                         "<row r=\"9\"><c r=\"A9\" t=\"inlineStr\"><is><r><t>rich </t></r><r><t>text</t></r></is></c></row>"
                         "</sheetData></worksheet>";
    std::string sheet2 = std::string("<worksheet xmlns=\"") + kMain + "\"><sheetData/></worksheet>";
    // The second string is split into runs that must be joined, and its phonetic text "x" must
    // stay out of the value.
    std::string strings = std::string("<sst xmlns=\"") + kMain +
                          "\"><si><t>Label</t></si><si><r><t>Old </t></r><r><t>name</t></r><rPh><t>x</t></rPh></si></sst>";
    std::string chain = std::string("<calcChain xmlns=\"") + kMain + "\"><c r=\"C5\" i=\"1\"/></calcChain>";

    // Built from the fields at the moment of the call, so a test can replace a part first and then
    // build its workbook. The order matters too: one test drops the package relationships by their
    // position, the second entry.
    std::vector<std::pair<std::string, std::string>> list() const {
        return {{"[Content_Types].xml", types},
                {"_rels/.rels", relationships(relationship("rId1", "officeDocument", "xl/workbook.xml"))},
                {"xl/workbook.xml", workbook},
                {"xl/_rels/workbook.xml.rels", rels},
                {"xl/worksheets/sheet1.xml", sheet1},
                {"xl/worksheets/sheet2.xml", sheet2},
                {"xl/chartsheets/sheet1.xml", "<chartsheet/>"},
                {"xl/sharedStrings.xml", strings},
                {"xl/calcChain.xml", chain}};
    }
};

class WorkbookTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep tests running at the same time out of each
        // other's folder.
        folder = fs::temp_directory_path() /
                 ("drev-workbook-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process id may have left.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Saved and read again.
    Workbook roundTrip(Workbook& book) {
        // The result is read from the saved file, so the checks that follow see what was really
        // written and not what the first workbook holds in memory.
        const fs::path file = folder / "book.xlsx";
        book.Save(file);
        return Workbook::Open(file);
    }

    fs::path folder;
    Parts parts;
};

TEST_F(WorkbookTest, ListsWorksheetsAndWorkbookLevelNamesInOrder) {
    const Workbook book = Workbook::FromParts(parts.list());
    // The chart sheet stands between the two worksheets in the document and is skipped without
    // disturbing their order.
    EXPECT_EQ(book.WorksheetNames(), (std::vector<std::string>{"KUDA", "It's other"}));
    EXPECT_TRUE(book.WorksheetExists("KUDA"));
    EXPECT_FALSE(book.WorksheetExists("kuda"));     // exact comparison
    EXPECT_FALSE(book.WorksheetExists("Chart1"));   // a chart sheet is no worksheet
    EXPECT_EQ(book.Names(), (std::vector<std::string>{"Project1", "Area", "Union", "Quoted", "Column", "Broken",
                                                      "Constant", "Elsewhere"}));
    EXPECT_FALSE(book.NameExists("Local"));   // a name of one sheet
    EXPECT_FALSE(book.NameExists("project1"));
}

TEST_F(WorkbookTest, NameLeadsToTheFirstCellOfItsRange) {
    const Workbook book = Workbook::FromParts(parts.list());
    EXPECT_EQ(book.NameTarget("Project1"), (CellAddress{"KUDA", "B5"}));
    EXPECT_EQ(book.NameTarget("Area"), (CellAddress{"KUDA", "C7"}));
    // The first area as written counts, not the upper left cell: the union lists D2 before A1.
    EXPECT_EQ(book.NameTarget("Union"), (CellAddress{"KUDA", "D2"}));
    EXPECT_EQ(book.NameTarget("Quoted"), (CellAddress{"It's other", "A3"}));
    // A whole column has no row number, so its first cell is taken in row 1.
    EXPECT_EQ(book.NameTarget("Column"), (CellAddress{"KUDA", "E1"}));
    // An error reference, a constant, a sheet that is not in the workbook, a name of one sheet
    // only and an unknown name all raise the same error number, so a caller needs to handle just
    // one.
    for (const char* name : {"Broken", "Constant", "Elsewhere", "Local", "Nothing"}) {
        try {
            book.NameTarget(name);
            ADD_FAILURE() << name;
        } catch (const Error& e) {
            EXPECT_EQ(e.Number, Workbook::NotACellRange) << name;
        }
    }
}

TEST_F(WorkbookTest, ReadsSharedInlineNumberAndFormulaValues) {
    const Workbook book = Workbook::FromParts(parts.list());
    EXPECT_EQ(book.Value({"KUDA", "A2"}), CellValue(std::string("Label")));
    EXPECT_EQ(book.Value({"KUDA", "B5"}), CellValue(std::string("Old name")));   // runs joined, phonetics left out
    EXPECT_EQ(book.Value({"KUDA", "D2"}), CellValue(12.5));
    EXPECT_EQ(book.Value({"KUDA", "C5"}), CellValue(25.0));   // a formula's cached result
    EXPECT_EQ(book.Value({"KUDA", "A9"}), CellValue(std::string("rich text")));
    // A cell that is not stored reads as an empty value, while a sheet that is no worksheet or an
    // impossible reference such as A0 throws.
    EXPECT_EQ(book.Value({"KUDA", "Z99"}), CellValue());
    EXPECT_THROW(book.Value({"Chart1", "A1"}), Error);
    EXPECT_THROW(book.Value({"KUDA", "A0"}), Error);
}

TEST_F(WorkbookTest, WrittenValuesReadBackAfterSavingAndKeepTheCellsFormat) {
    Workbook book = Workbook::FromParts(parts.list());
    // B5 held a shared string. The shared string part must come back unchanged at the end of this
    // test, so the new text has to be stored without touching that table.
    book.SetValue({"KUDA", "B5"}, std::string("Brackish Case 2 "));   // trailing blank kept
    book.SetValue({"KUDA", "D2"}, 1.0 / 3.0);
    // The literal is split because a hex escape takes in every hex digit that follows: without the
    // break, the b and e of "bell" would belong to it. The tab is allowed in XML and stays; the
    // character 1 is not.
    book.SetValue({"KUDA", "C7"}, std::string("tab\tand\x01" "bell"));  // a control character left out
    // This sheet has an empty sheetData, so both the row and the cell must be created.
    book.SetValue({"It's other", "A3"}, -4.25e-7);
    const Workbook back = roundTrip(book);
    EXPECT_EQ(back.Value({"KUDA", "B5"}), CellValue(std::string("Brackish Case 2 ")));
    // Written with 15 digits, a third is 0.333333333333333, about 3.3e-16 below the value given
    // and so within the tolerance.
    EXPECT_NEAR(std::get<double>(back.Value({"KUDA", "D2"})), 1.0 / 3.0, 1e-15);   // 15 significant digits
    EXPECT_EQ(back.Value({"KUDA", "C7"}), CellValue(std::string("tab\tandbell")));
    EXPECT_NEAR(std::get<double>(back.Value({"It's other", "A3"})), -4.25e-7, 1e-20);
    // The cells keep their style; the others are as they were.
    const xml::Document sheet = xml::Document::parse(back.Part("xl/worksheets/sheet1.xml"));
    // An unprefixed name in XPath does not match elements of a default namespace, hence the
    // comparison by local-name.
    EXPECT_EQ(sheet.selectSingleNode("//*[local-name()='c'][@r='B5']").attribute("s"), "4");
    EXPECT_EQ(sheet.selectSingleNode("//*[local-name()='c'][@r='D2']").attribute("s"), "3");
    EXPECT_EQ(back.Value({"KUDA", "A2"}), CellValue(std::string("Label")));
    EXPECT_EQ(back.Part("xl/sharedStrings.xml"), parts.strings);   // untouched parts copied byte for byte
}

TEST_F(WorkbookTest, NewRowsAndCellsGoInOrder) {
    Workbook book = Workbook::FromParts(parts.list());
    // The writes come out of order on purpose, row 3 before row 2, so the sorted result cannot
    // simply follow the order of the calls.
    book.SetValue({"KUDA", "B3"}, 3.0);    // a row between rows 2 and 5
    book.SetValue({"KUDA", "B2"}, 2.0);    // a cell between A2 and D2
    book.SetValue({"KUDA", "A12"}, 12.0);  // a row at the end
    const Workbook back = roundTrip(book);
    const xml::Document sheet = xml::Document::parse(back.Part("xl/worksheets/sheet1.xml"));
    std::vector<std::string> rows, cellsOf2;
    for (const auto& row : sheet.selectNodes("//*[local-name()='row']")) rows.push_back(row.attribute("r"));
    for (const auto& c : sheet.selectNodes("//*[local-name()='row'][@r='2']/*[local-name()='c']"))
        cellsOf2.push_back(c.attribute("r"));
    // Rows are ordered as numbers: sorted as text, 12 would come before 2.
    EXPECT_EQ(rows, (std::vector<std::string>{"2", "3", "5", "9", "12"}));
    EXPECT_EQ(cellsOf2, (std::vector<std::string>{"A2", "B2", "D2"}));
    // New cells are in the sheet's namespace once read again.
    EXPECT_EQ(back.Value({"KUDA", "B3"}), CellValue(3.0));
    EXPECT_EQ(back.Value({"KUDA", "A12"}), CellValue(12.0));
}

TEST_F(WorkbookTest, OverwrittenFormulaDropsTheCalculationChainAndTheWorkbookIsCalculatedOnOpening) {
    Workbook book = Workbook::FromParts(parts.list());
    // C5 is the only cell in the calculation chain, so writing a plain number here leaves the
    // chain with no formula to list.
    book.SetValue({"KUDA", "C5"}, 7.0);
    const Workbook back = roundTrip(book);
    EXPECT_EQ(back.Value({"KUDA", "C5"}), CellValue(7.0));
    // If the formula stayed beside the new value, a recalculation would replace the 7 with twice
    // D2.
    EXPECT_EQ(back.Part("xl/worksheets/sheet1.xml").find("<f>"), std::string::npos);
    // Part gives an empty text for a part that is gone, rather than an error.
    EXPECT_TRUE(back.Part("xl/calcChain.xml").empty());
    // The relationship and the content type have to go along with the part, or the package would
    // still refer to something it no longer contains.
    EXPECT_EQ(back.Part("xl/_rels/workbook.xml.rels").find("calcChain"), std::string::npos);
    EXPECT_EQ(back.Part("[Content_Types].xml").find("calcChain"), std::string::npos);
    // calcPr stands before extLst, as a workbook orders its elements.
    const xml::Document workbook = xml::Document::parse(back.Part("xl/workbook.xml"));
    std::vector<std::string> order;
    for (const auto& child : workbook.root().childElements()) order.push_back(child.name());
    EXPECT_EQ(order, (std::vector<std::string>{"sheets", "definedNames", "calcPr", "extLst"}));
    // Asks the spreadsheet program to recalculate everything when it opens the file, since other
    // cached results may depend on the overwritten cell.
    EXPECT_EQ(workbook.root().firstChildElement("calcPr").attribute("fullCalcOnLoad"), "1");
}

TEST_F(WorkbookTest, WorkbookOnlyReadIsWrittenUnchanged) {
    Workbook book = Workbook::FromParts(parts.list());
    const Workbook back = roundTrip(book);
    // Each part is compared as text, so saving must not reformat the XML of an unchanged part or
    // add calcPr to a workbook that was only read.
    for (const auto& [name, content] : parts.list()) EXPECT_EQ(back.Part(name), content) << name;
}

TEST_F(WorkbookTest, SharedFormulaMasterIsNotOverwritten) {
    // A1 holds the formula that the range A1:A3 shares under si="0". Replacing it with a value
    // would take the formula away from the other cells of the range, so the write is refused.
    parts.sheet1 = std::string("<worksheet xmlns=\"") + kMain +
                   "\"><sheetData><row r=\"1\"><c r=\"A1\"><f t=\"shared\" ref=\"A1:A3\" si=\"0\">B1</f><v>1</v></c>"
                   "</row></sheetData></worksheet>";
    Workbook book = Workbook::FromParts(parts.list());
    try {
        book.SetValue({"KUDA", "A1"}, 2.0);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.Number, Workbook::NotACellRange);
    }
}

// A row number that no worksheet can hold is a damaged file, refused before anything is
// written; it was cast to an int and written back into every row.
TEST_F(WorkbookTest, RowNumbersBeyondTheSheetAreRefused) {
    // The values are too large for an int, below the first row, negative, fractional, and one
    // above the last row, 1048576.
    for (const char* number : {"1e10", "0", "-3", "2.5", "1048577"}) {
        parts.sheet1 = std::string("<worksheet xmlns=\"") + kMain + "\"><sheetData><row r=\"" + number +
                       "\"><c r=\"A1\"><v>1</v></c></row></sheetData></worksheet>";
        Workbook book = Workbook::FromParts(parts.list());
        try {
            // The write aims at row 2, not at the damaged row, and must be refused nevertheless,
            // because finding the place for a new row depends on the existing row numbers.
            book.SetValue({"KUDA", "B2"}, 2.0);
            ADD_FAILURE() << number;
        } catch (const Error& e) {
            EXPECT_EQ(e.Number, err::BadFileFormat) << number;
            // The message must quote the number as it stands in the file, so that the damaged row
            // can be found.
            EXPECT_NE(e.Description.find(number), std::string::npos) << e.Description;
        }
    }
}

TEST_F(WorkbookTest, PrefixedSheetGetsPrefixedCells) {
    // This sheet binds the main namespace to the prefix x and has no default namespace, so an
    // element created without the prefix would belong to no namespace at all.
    parts.sheet1 = std::string("<x:worksheet xmlns:x=\"") + kMain +
                   "\"><x:sheetData><x:row r=\"1\"><x:c r=\"A1\"><x:v>1</x:v></x:c></x:row></x:sheetData></x:worksheet>";
    Workbook book = Workbook::FromParts(parts.list());
    book.SetValue({"KUDA", "B2"}, std::string("new"));
    const Workbook back = roundTrip(book);
    EXPECT_EQ(back.Value({"KUDA", "A1"}), CellValue(1.0));
    EXPECT_EQ(back.Value({"KUDA", "B2"}), CellValue(std::string("new")));
    const xml::Document sheet = xml::Document::parse(back.Part("xl/worksheets/sheet1.xml"));
    // Selecting by namespace counts A1 and the new B2; a cell written without the prefix would
    // leave only one.
    EXPECT_EQ(sheet.selectNodes(std::string("//*[namespace-uri()='") + kMain + "'][local-name()='c']").size(), 2u);
}

TEST_F(WorkbookTest, FilesThatAreNoWorkbookAreRefusedNamingThem) {
    const fs::path text = folder / "notes.xlsx";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before Open reads it.
    std::ofstream(text) << "just text";
    try {
        Workbook::Open(text);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.Number, err::BadFileFormat);
        EXPECT_NE(e.Description.find(text.string()), std::string::npos) << e.Description;
    }
    // The inner handler checks the error number and throws again, so that EXPECT_THROW still
    // notices when Open raises no error at all.
    EXPECT_THROW(
        {
            try {
                Workbook::Open(folder / "missing.xlsx");
            } catch (const Error& e) {
                EXPECT_EQ(e.Number, err::FileNotFound);
                throw;
            }
        },
        Error);
    // A zip archive without a workbook part, and one whose workbook is not XML.
    auto withoutWorkbook = parts.list();
    // The workbook part itself is still in the list, but without the package relationships nothing
    // leads to it.
    withoutWorkbook.erase(withoutWorkbook.begin() + 1);   // _rels/.rels
    EXPECT_THROW(Workbook::FromParts(withoutWorkbook), Error);
    // Cut off inside the opening tag, so parsing the part must fail; the relationships are intact
    // this time.
    parts.workbook = "<workbook";
    EXPECT_THROW(Workbook::FromParts(parts.list()), Error);
}

TEST(CellReferenceTest, ColumnsAndRowsWithinTheSheetsLimits) {
    struct Case {
        const char* text;
        bool ok;
        int column, row;
    };
    // Letters count in base 26 from A = 1 to Z = 26: PV is 16 × 26 + 22 = 438 and XFD is 24 × 676
    // + 6 × 26 + 4 = 16384, the last column. XFE1 and A1048577 each go one beyond a limit. Power1
    // has the form of a reference, but its letters lie far past XFD. Dollar signs and small
    // letters are accepted, a range is not.
    const Case cases[] = {{"A1", true, 1, 1},       {"$B$4", true, 2, 4},      {"z26", true, 26, 26},
                          {"AA1", true, 27, 1},     {"PV1", true, 438, 1},     {"XFD1048576", true, 16384, 1048576},
                          {"XFE1", false, 0, 0},    {"A1048577", false, 0, 0}, {"A0", false, 0, 0},
                          {"Power1", false, 0, 0},  {"1A", false, 0, 0},       {"B", false, 0, 0},
                          {"", false, 0, 0},        {"B4:C5", false, 0, 0}};
    for (const Case& c : cases) {
        int column = 0, row = 0;
        EXPECT_EQ(ParseCellReference(c.text, column, row), c.ok) << c.text;
        // Column and row are compared only after a success; for a refused text the test makes no
        // claim about what they hold.
        if (c.ok) {
            EXPECT_EQ(column, c.column) << c.text;
            EXPECT_EQ(row, c.row) << c.text;
        }
    }
    // The way back writes capital letters without dollar signs. 27 is the first column with two
    // letters, where an error in the carry from Z to AA would show.
    EXPECT_EQ(CellReference(1, 1), "A1");
    EXPECT_EQ(CellReference(27, 3), "AA3");
    EXPECT_EQ(CellReference(438, 2), "PV2");
    EXPECT_EQ(CellReference(16384, 9), "XFD9");
}

}  // namespace
}  // namespace drev::storage::testing
