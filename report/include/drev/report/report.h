#pragma once
/// The report generator (DREVReport2): the result document of one calculated case and
/// the HTML reports made from it through XSLT stylesheets.
///
/// A calculated case becomes its reports in two steps: GenResults fills a result
/// document (root "DREVresult") from the data model as the calculation left it, in the
/// user's units; CreateReport transforms that document with a stylesheet of the report
/// language ("DREVDetailed" + code + ".xslt", "DREVOverview" + code + ".xslt") and writes
/// the HTML file. The stylesheets are data files of the library's stylesheet folder.
///
/// Headless: nothing here shows a window or asks a question. Every error reaches the
/// caller as a drev::Error; what GenResults attached to the document before an error
/// stays there.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "drev/base/file_replacement.h"
#include "drev/base/xml.h"
#include "drev/model/model.h"

namespace drev::report {

/// The programmatic name under which the class is registered (looked up without regard
/// to case: the program asks for "DREVreport2.Report").
inline constexpr const char* ReportProgId = "DREVReport2.Report";

/// Defaults of CreateReport's optional arguments.
inline constexpr const char* DefaultVersionText = "DREV v6.0";
inline constexpr const char* DefaultStyleSheet = "DREVDetailedEN.xslt";

/// One report language: its code and the entry SupportedLanguages lists for it.
struct ReportLanguage {
    const char* code;    // "EN", "TLH"
    const char* entry;   // "EN - English"
};

/// The 23 report languages in their fixed order.
const std::array<ReportLanguage, 23>& ReportLanguages();

class Report {
public:
    /// Reads its stylesheets from LibraryFolder().
    Report();
    /// Reads its stylesheets from `styleSheetFolder` (tests, other installations).
    explicit Report(std::filesystem::path styleSheetFolder);

    /// The stylesheet folder of the library: the folder "data" beside the loaded report
    /// library (bin/data in the build tree, where the build puts the shipped data).
    static std::filesystem::path LibraryFolder();
    const std::filesystem::path& StyleSheetFolder() const { return styleSheetFolder_; }

    /// Transforms `Results` with the stylesheet `strStyleSheet` of the stylesheet folder
    /// and writes the result to `sReportFile`. The stylesheet is a file name without a
    /// folder, matched without regard to letter case. The transform may read files but
    /// never write one, create a folder or reach the network. The report replaces
    /// `sReportFile` as WriteReportFile does, so a failed run leaves an earlier report as
    /// it was. `sDREVversion` plays no part.
    /// Errors: 5 a stylesheet name with a folder part; 53 no such stylesheet; 1000 a
    /// stylesheet that is not well-formed; 321 not a usable stylesheet, a failed
    /// transform or an output that is not one well-formed document; 75 the stylesheet
    /// cannot be read or the report file cannot be written. Every text names the file.
    void CreateReport(const xml::Document& Results, const std::filesystem::path& sReportFile,
                      const std::string& sDREVversion = DefaultVersionText,
                      const std::string& strStyleSheet = DefaultStyleSheet) const;

    /// The report CreateReport writes, as text: `Results` transformed with the stylesheet
    /// `strStyleSheet` of the stylesheet folder, with CreateReport's errors but 75 for the
    /// report file. The calculation run writes it itself, with the identity of its run.
    std::string ReportText(const xml::Document& Results, const std::string& strStyleSheet = DefaultStyleSheet) const;

    /// Fills `Results` with the result document of case `iCase` (a one-based position in
    /// oProject's Proj_Cases); `DREVVer` becomes the version text. The new root replaces
    /// any root the document had.
    void GenResults(const std::shared_ptr<model::cDREVProject>& oProject, std::int16_t iCase,
                    const std::string& DREVVer, xml::Document& Results) const;

    /// Writes the water-analysis attributes of `objStream` onto `objElement`: TDS, pH
    /// and CO2 ("N/A" unless the case's feed was entered ion by ion), one attribute per
    /// solute named by its short name (mg/L), Boron (as B, mg/L).
    void AddImpurityToStage(model::cDREVProjItem& objCase, xml::Node objElement, model::cWater& objStream) const;

    /// Specific energy of `TotalPower` kW over the product flow `ProductFlow` by its flow
    /// unit (1 gpm, 2 gpd: kWh/kgal; 3 m3/h, 4 m3/d: kWh/m3). Any other unit leaves both
    /// outputs unchanged. A zero flow raises error 11 before anything is written.
    void CalcSpecificEnergy(double TotalPower, model::cQty& ProductFlow, double& SEvalue,
                            std::string& SEunits) const;

    /// The entries of the report languages whose overview stylesheet ("DREVoverview" +
    /// code + ".xslt", any letter case) lies in the stylesheet folder, in table order.
    /// A missing folder gives none; a folder that cannot be read raises error 75.
    std::vector<std::string> SupportedLanguages() const;

private:
    std::filesystem::path styleSheetFolder_;
};

/// Registers Report under ReportProgId.
void registerClasses();

/// Writes `html` as the report file `file`, replaced as the program replaces every file
/// (drev/base/file_replacement.h): the old report or the new one, never a part of
/// either; the report keeps its permissions, a symbolic link stays a link and the file it
/// names gets the report, a read-only report is refused. A failure raises error 75 "The
/// report FILE cannot be written: REASON" (from `source`) and leaves the old report.
void WriteReportFile(const std::filesystem::path& file, std::string_view html, const char* source);

/// WriteReportFile, the file replaced only while `mayReplace` holds right before the report
/// takes its place, and a name where nothing stood taken only while nothing stands there
/// (ReplaceFileContentIf): false, with nothing written, when either refuses.
bool WriteReportFileIf(const std::filesystem::path& file, std::string_view html, const char* source,
                       const ReplacementCheck& mayReplace);

}  // namespace drev::report
