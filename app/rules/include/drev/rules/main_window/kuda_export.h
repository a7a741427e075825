#pragma once
// The KUDA workbook export (Options > KUDA): the key results of the current, calculated
// case written into a KUDA workbook, an Excel workbook (.xlsx) with a worksheet "KUDA"
// whose workbook-level names receive the values. A KUDA workbook has two result columns;
// the names of column One end in "1", those of column Two in "2".
//
// "New" copies the template "KUDATemplate.xlsx" of the data folder under a name the user
// chooses (asking before an existing file is replaced), "Open" takes an existing
// workbook. The workbook must have the sheet and all 30 names, whichever column is
// written; the values go into the first cell of each name's range, and the saved
// workbook is read back to check that it holds them.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drev/model/model.h"

namespace drev::storage {
class Workbook;
}

namespace drev::rules::main_window {

class MDIDrev;

// The workbook's sheet, the template's file name, the name offered for a new workbook.
inline constexpr const char* kKudaSheet = "KUDA";
inline constexpr const char* kKudaTemplate = "KUDATemplate.xlsx";
inline constexpr const char* kKudaDefaultName = "MyKUDADocument.xlsx";

// The 15 base names in the order their values are written.
const std::vector<std::string>& KudaBaseNames();
// The 30 names in the order a workbook is checked for them ("Project1", "Project2", …).
const std::vector<std::string>& KudaRangeNames();

// The values of one case, in the units of the workbook.
struct KudaValues {
    std::string Project;            // the project name, " Case " and the case number
    std::string Element;            // per stage: product of element 1, " (", elements per vessel, ") "
    double ProductionMetric = 0;    // system permeate flow, m3/h
    double ProductionEnglish = 0;   // system permeate flow, gpm
    double SysRecovery = 0;         // %
    double FeedPressBar = 0;        // pass 1 feed pressure (stage 1 vessel feed + plumbing loss), bar
    double FeedPressPSI = 0;        // the same, psig
    double ConPressBar = 0;         // pass 1 concentrate pressure, bar
    double ConPressPSI = 0;         // the same, psig
    double PassRecovery = 0;        // pass 1 recovery, %
    double PV = 0;                  // pressure vessels of all stages of all passes
    double PVElements = 0;          // elements of all stages of all passes
    double Power = 0;               // pass pumps and stage boosters, kW
    double EnergyEnglish = 0;       // kWh/kgal: Power / ProductionEnglish / 0.06
    double EnergyMetric = 0;        // kWh/m3: Power / ProductionMetric
};

// Reads the values of case `caseNumber` (a position in Proj_Cases). A system without
// stages, a stage without elements or a permeate flow of 0 raises the error that stops
// the export.
KudaValues ReadKudaValues(const std::shared_ptr<model::cDREVProject>& project, std::int16_t caseNumber);

// A name as an .xlsx workbook stores it: a name that reads as a cell reference ("PV1" is
// column PV, row 1 since workbooks have 16384 columns) with a leading underscore
// ("_PV1"), as spreadsheet programs rename such names; any other name as it is.
std::string StoredWorkbookName(const std::string& name);

// True when the workbook has a worksheet of exactly this name.
bool WorksheetExists(const storage::Workbook& workbook, const std::string& sheet);
// When the workbook has no name exactly `name` (nor its stored form), extends the message: an empty one becomes
// "Name " & name & " does not exist.", otherwise CR LF, "Range ", name, " does not exist."
// are appended.
void NameExists(const storage::Workbook& workbook, const std::string& name, std::string& message);
// True for a workbook with the sheet and every name; false (after its message) when names
// are missing; nothing (after its message) when the sheet is missing.
std::optional<bool> ValidateWorkbook(const storage::Workbook& workbook);

// The export: a new workbook (true) or an existing one, written in column One (true) or
// Two. Reports through the main window's status field and message boxes.
void RunKUDA(MDIDrev& mainWindow, bool bNew, bool bFirstColumn);

}  // namespace drev::rules::main_window
