// Opening a KUDA workbook made of arbitrary bytes. Input that begins like a zip archive
// ("PK") is opened as the workbook file itself; any other input becomes the worksheet
// part of an otherwise sound workbook, so that the sheet's cells are reached as well as
// the archive reader. Every name is then followed to its cell, read, written and the
// workbook saved and read again, as the KUDA export does. A workbook that cannot be used
// must end in a DREV error, never in a crash, a hang or a sanitizer report.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "drev/base/error.h"
#include "drev/storage/workbook.h"

namespace {

using namespace drev;
using namespace drev::storage;

std::filesystem::path workbookFile;

constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// A workbook with one worksheet "KUDA" (the given bytes) and names on it.
std::vector<std::pair<std::string, std::string>> workbookAround(const std::string& sheet) {
    const std::string rels = "http://schemas.openxmlformats.org/package/2006/relationships";
    return {{"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
            {"_rels/.rels", "<Relationships xmlns=\"" + rels + "\"><Relationship Id=\"rId1\" Type=\"" + kRel +
                                "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
            {"xl/workbook.xml", std::string("<workbook xmlns=\"") + kMain + "\" xmlns:r=\"" + kRel +
                                    "\"><sheets><sheet name=\"KUDA\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
                                    "<definedNames><definedName name=\"Project1\">KUDA!$B$5</definedName>"
                                    "<definedName name=\"_PV1\">KUDA!$B$15:$C$16</definedName></definedNames>"
                                    "</workbook>"},
            {"xl/_rels/workbook.xml.rels", "<Relationships xmlns=\"" + rels + "\"><Relationship Id=\"rId1\" Type=\"" +
                                               kRel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
            {"xl/worksheets/sheet1.xml", sheet}};
}

void exercise(Workbook& book) {
    for (const std::string& sheet : book.WorksheetNames()) {
        for (const char* cell : {"A1", "B5", "C16", "XFD1048576"}) {
            try {
                book.Value({sheet, cell});
            } catch (const Error&) {
            }
        }
    }
    for (const std::string& name : book.Names()) {
        try {
            const CellAddress cell = book.NameTarget(name);
            book.Value(cell);
            book.SetValue(cell, std::string("Brackish Case 1 "));
            book.SetValue({cell.sheet, "B7"}, 42.5);
        } catch (const Error&) {
        }
    }
    // The archive as a save writes it (without the save's flush to the disk).
    const std::string saved = book.Bytes();
    {
        std::ofstream out(workbookFile, std::ios::binary | std::ios::trunc);
        out.write(saved.data(), static_cast<std::streamsize>(saved.size()));
    }
    Workbook again = Workbook::Open(workbookFile);
    for (const std::string& name : again.Names()) {
        try {
            again.Value(again.NameTarget(name));
        } catch (const Error&) {
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    workbookFile = std::filesystem::temp_directory_path() / ("drev_workbook_fuzz_" + std::to_string(::getpid()) + ".xlsx");
    // The file goes with the process, whichever way libFuzzer ends it normally.
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove(workbookFile, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        if (size >= 2 && data[0] == 'P' && data[1] == 'K') {
            {
                std::ofstream out(workbookFile, std::ios::binary | std::ios::trunc);
                out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            }
            Workbook book = Workbook::Open(workbookFile);
            exercise(book);
        } else {
            Workbook book = Workbook::FromParts(workbookAround(bytes));
            exercise(book);
        }
    } catch (const Error&) {
        // The workbook's own failure: a DREV error reaches the export.
    }
    return 0;
}
