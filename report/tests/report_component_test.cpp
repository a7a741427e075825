// The report component: the report languages installed, the transform of a result
// document into a report file (names, failures, what an earlier report keeps), the
// specific energy, and creation by programmatic name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "drev/base/error.h"
#include "drev/base/factory.h"
#include "drev/base/xml.h"
#include "drev/model/qty.h"
#include "drev/report/report.h"
#include "drev/test/errors.h"

namespace drev::report {
namespace {

namespace fs = std::filesystem;
using drev::test::errorNumberOf;

// A folder of its own for each test, removed afterwards.
class TemporaryFolder {
public:
    // The process id keeps test processes that run side by side apart, and the static counter
    // separates the folders of one process: the first two of process 4321 end in 4321_1 and
    // 4321_2.
    TemporaryFolder() {
        static int counter = 0;
        path_ = fs::temp_directory_path() /
                ("drev_report_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        // A folder left by an earlier process with the same id is cleared first, since its files
        // would upset the tests that compare the exact list of names.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    // The error_code overload reports a failure without throwing. A destructor is noexcept by
    // default, so an exception here would end the whole test program.
    ~TemporaryFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }
    // This only joins the path and creates nothing, so tests also use it to name files and folders
    // that must not exist.
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

// An existing file is emptied first, and the stream closes on return, so the new bytes are in the
// file before the next call reads them. The parent folder must already exist.
void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// The bytes are read without any conversion, so two reports can be compared exactly. A file that
// cannot be opened gives an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A stylesheet that writes the project name and its own label into a small page.
std::string pageStylesheet(const std::string& label) {
    // The label is pasted in as it stands, so it must hold no XML markup. Labels of equal length
    // give stylesheets of equal size, which the test of repeated runs relies on. With the label
    // "detailed" and the document below, the paragraph reads "detailed Plant A".
    return R"(<?xml version="1.0"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" encoding="UTF-8"/>
  <xsl:template match="/">
    <html><body><p>)" + label + R"( <xsl:value-of select="DREVresult/@Name"/></p></body></html>
  </xsl:template>
</xsl:stylesheet>
)";
}

// A root with its Name attribute is enough, because pageStylesheet selects nothing else.
xml::Document resultDocument() {
    xml::Document document;
    document.setRoot("DREVresult").setAttribute("Name", "Plant A");
    return document;
}

// The names in a folder, to see that a failed run leaves no file behind.
std::vector<std::string> namesIn(const fs::path& folder) {
    // A directory iterator gives its entries in no fixed order, so the names are sorted before
    // they are compared. Subfolders and links are listed by name too, but the content of a
    // subfolder is not.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// ------------------------------------------------------------------ SupportedLanguages

TEST(SupportedLanguages, ProbesOnlyOverviewStylesheetsWithoutRegardToCase) {
    // The letter case varies in the prefix, the language code and the extension. The files are
    // empty, as listing a language must not depend on what its stylesheet holds.
    TemporaryFolder folder;
    writeFile(folder / "drevOVERVIEWen.XSLT", "");
    writeFile(folder / "DREVOverviewDE.xslt", "");
    writeFile(folder / "DREVoverviewtlh.xslt", "");
    writeFile(folder / "DREVDetailedFR.xslt", "");   // a detailed stylesheet alone: not a language
    fs::create_directory(folder / "DREVOverviewES.xslt");   // a folder, not a stylesheet
    EXPECT_EQ(Report(folder.path()).SupportedLanguages(),
              (std::vector<std::string>{"EN - English", "DE - German", "TLH - Klingon"}));
}

// Klingon is written first, so the order of creation differs from the expected order.
TEST(SupportedLanguages, EnglishAndKlingonComeInTableOrder) {
    TemporaryFolder folder;
    writeFile(folder / "DREVOverviewTLH.xslt", "");
    writeFile(folder / "DREVOverviewEN.xslt", "");
    const std::vector<std::string> languages = Report(folder.path()).SupportedLanguages();
    // An assertion that stops the test is needed here, as the lines below index the list.
    ASSERT_EQ(languages.size(), 2U);
    EXPECT_EQ(languages[0], "EN - English");
    EXPECT_EQ(languages[1], "TLH - Klingon");
}

// The expected list is taken from ReportLanguages() itself, so a language added to the table is
// covered without a change here. In the prefix check, rfind with position 0 can match at the start
// only: for "EN - English" and "EN - " it returns 0, otherwise npos.
TEST(SupportedLanguages, AllTwentyThreeInTableOrder) {
    TemporaryFolder folder;
    std::vector<std::string> expected;
    for (const ReportLanguage& language : ReportLanguages()) {
        writeFile(folder / (std::string("DREVOverview") + language.code + ".xslt"), "");
        expected.emplace_back(language.entry);
    }
    EXPECT_EQ(Report(folder.path()).SupportedLanguages(), expected);
    // Every entry begins with its code, as the preferences window selects by it.
    for (const ReportLanguage& language : ReportLanguages())
        EXPECT_EQ(std::string(language.entry).rfind(std::string(language.code) + " - ", 0), 0U) << language.entry;
}

// A folder that does not exist must give an empty list just as an empty one does, and not an
// exception.
TEST(SupportedLanguages, NoneInAnEmptyOrMissingFolder) {
    TemporaryFolder folder;
    EXPECT_TRUE(Report(folder.path()).SupportedLanguages().empty());
    EXPECT_TRUE(Report(folder / "missing").SupportedLanguages().empty());
}

// ------------------------------------------------------------------ CreateReport

TEST(CreateReport, TwoArgumentsUseTheEnglishDetailedStylesheet) {
    // Both English stylesheets are present with different labels, so the text of the page tells
    // which one ran.
    TemporaryFolder folder;
    writeFile(folder / "DREVDetailedEN.xslt", pageStylesheet("detailed"));
    writeFile(folder / "DREVOverviewEN.xslt", pageStylesheet("overview"));
    Report(folder.path()).CreateReport(resultDocument(), folder / "report.html");
    const xml::Document page = xml::Document::parseFile(folder / "report.html");
    EXPECT_EQ(page.selectSingleNode("/html/body/p").text(), "detailed Plant A");
}

TEST(CreateReport, FindsTheStylesheetWhateverTheLetterCase) {
    TemporaryFolder folder;
    writeFile(folder / "DREVOverviewEN.xslt", pageStylesheet("overview"));
    // The name asked for differs from the file's in letter case. On a file system that tells case
    // apart, opening the name directly would find nothing, so the folder's entries have to be
    // matched.
    Report(folder.path()).CreateReport(resultDocument(), folder / "a.html", "", "drevoverviewen.XSLT");
    EXPECT_EQ(xml::Document::parseFile(folder / "a.html").selectSingleNode("/html/body/p").text(), "overview Plant A");
}

TEST(CreateReport, TheVersionTextPlaysNoPart) {
    TemporaryFolder folder;
    writeFile(folder / "DREVDetailedEN.xslt", pageStylesheet("detailed"));
    const Report report(folder.path());
    // The two runs differ in the third argument alone, so equal bytes show that the version text
    // does not reach the page.
    report.CreateReport(resultDocument(), folder / "a.html", "", "DREVDetailedEN.xslt");
    report.CreateReport(resultDocument(), folder / "b.html", "DREV v2.0 ConfigDB 7", "DREVDetailedEN.xslt");
    EXPECT_EQ(readFile(folder / "a.html"), readFile(folder / "b.html"));
}

TEST(CreateReport, WritesOverAnEarlierReportAndLeavesNoTemporaryFile) {
    TemporaryFolder folder;
    writeFile(folder / "DREVDetailedEN.xslt", pageStylesheet("new"));
    writeFile(folder / "report.html", "old report");
    Report(folder.path()).CreateReport(resultDocument(), folder / "report.html");
    EXPECT_NE(readFile(folder / "report.html").find("new Plant A"), std::string::npos);
    // The complete list is compared, so a temporary file under whatever name would fail the test.
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"DREVDetailedEN.xslt", "report.html"}));
}

// A report is replaced as the program replaces every file: it keeps the permissions the
// user gave it, a link to it stays a link and the file it names gets the new report, and a
// read-only report is refused and kept.
TEST(CreateReport, AnEarlierReportKeepsItsPermissions) {
    TemporaryFolder folder;
    writeFile(folder / "DREVDetailedEN.xslt", pageStylesheet("new"));
    const fs::path report = folder / "report.html";
    // With the usual umask of 022 a newly created file gets mode 0644. Neither 0600 nor 0640
    // equals that, so the check fails if the new report merely takes the default mode. Both sets
    // keep the owner's write bit, as a report without it is refused.
    for (const fs::perms kept : {fs::perms::owner_read | fs::perms::owner_write,
                                 fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read}) {
        writeFile(report, "old report");
        fs::permissions(report, kept);
        Report(folder.path()).CreateReport(resultDocument(), report);
        EXPECT_NE(readFile(report).find("new Plant A"), std::string::npos);
        EXPECT_EQ(fs::status(report).permissions(), kept);
    }
}

TEST(CreateReport, AReportThatIsALinkStaysALink) {
    TemporaryFolder folder;
    writeFile(folder / "DREVDetailedEN.xslt", pageStylesheet("new"));
    fs::create_directories(folder / "kept");
    writeFile(folder / "kept" / "real.html", "old report");
    // The target is relative and is resolved from the link's own folder, so it leads to
    // kept/real.html beside the link.
    fs::create_symlink("kept/real.html", folder / "report.html");
    Report(folder.path()).CreateReport(resultDocument(), folder / "report.html");
    EXPECT_TRUE(fs::is_symlink(folder / "report.html"));
    EXPECT_NE(readFile(folder / "kept" / "real.html").find("new Plant A"), std::string::npos);
    // Both folders are listed, because a temporary file could be left beside the link or beside
    // the file it names.
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"DREVDetailedEN.xslt", "kept", "report.html"}));
    EXPECT_EQ(namesIn(folder / "kept"), std::vector<std::string>{"real.html"});
}

TEST(CreateReport, AReadOnlyReportIsRefusedAndKept) {
    TemporaryFolder folder;
    writeFile(folder / "DREVDetailedEN.xslt", pageStylesheet("new"));
    const fs::path report = folder / "report.html";
    writeFile(report, "old report");
    // Mode 0440 has no write bit. On POSIX systems a rename over a file depends on the permissions
    // of its folder, not on those of the file, so a replacement by rename would get past this mode
    // unless it is checked. The folder stays writable, so the cleanup still works.
    fs::permissions(report, fs::perms::owner_read | fs::perms::group_read);
    try {
        Report(folder.path()).CreateReport(resultDocument(), report);
        ADD_FAILURE() << "a read-only report was replaced";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number, err::FileAccess);
        // The whole message is compared, including the full path, so a change of its wording has
        // to be made here too.
        EXPECT_EQ(e.Description, "The report " + report.string() + " cannot be written: the file is read-only");
    }
    EXPECT_EQ(readFile(report), "old report");
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"DREVDetailedEN.xslt", "report.html"}));
}

TEST(CreateReport, ReadsTheStylesheetAgainAtEveryRun) {
    TemporaryFolder folder;
    // One Report object serves all the runs below, so anything it kept from an earlier run would
    // show in a later page.
    const Report report(folder.path());
    writeFile(folder / "DREVDetailedEN.xslt", pageStylesheet("alpha"));
    report.CreateReport(resultDocument(), folder / "r.html");
    EXPECT_NE(readFile(folder / "r.html").find("alpha Plant A"), std::string::npos);
    writeFile(folder / "DREVDetailedEN.xslt", pageStylesheet("bravo"));   // same size, new text
    report.CreateReport(resultDocument(), folder / "r.html");
    EXPECT_NE(readFile(folder / "r.html").find("bravo Plant A"), std::string::npos);
    // The compiled stylesheet is kept by its bytes, not by the file's time and size: a
    // stylesheet copied in with the time of the one it replaces is still seen.
    const fs::file_time_type compiledAt = fs::last_write_time(folder / "DREVDetailedEN.xslt");
    // Writing sets a new modification time, so the old time has to be put back after the write and
    // not before. The file then matches the "bravo" one in size and time, and only its bytes
    // differ.
    writeFile(folder / "DREVDetailedEN.xslt", pageStylesheet("delta"));   // same size again
    fs::last_write_time(folder / "DREVDetailedEN.xslt", compiledAt);
    report.CreateReport(resultDocument(), folder / "r.html");
    EXPECT_NE(readFile(folder / "r.html").find("delta Plant A"), std::string::npos);
    // A stylesheet compiled in an earlier run must not stand in for one that can no longer be
    // parsed.
    writeFile(folder / "DREVDetailedEN.xslt", "<broken");
    EXPECT_EQ(errorNumberOf([&] { report.CreateReport(resultDocument(), folder / "r.html"); }), err::XmlParse);
}

TEST(CreateReport, RefusesStylesheetNamesWithAFolderPart) {
    TemporaryFolder folder;
    fs::create_directory(folder / "sub");
    writeFile(folder / "sub" / "DREVDetailedEN.xslt", pageStylesheet("sub"));
    writeFile(folder / "DREVDetailedEN.xslt", pageStylesheet("detailed"));
    // The report's folder is the subfolder, and a valid stylesheet lies in its parent. The name
    // "../DREVDetailedEN.xslt" would therefore lead to a real file, so the error must come from
    // the form of the name and not from a missing file.
    const Report report(folder / "sub");
    // Backslashes are ordinary characters in a Linux file name, yet names that use them as
    // separators are refused as well. An empty name given explicitly is also an error and does not
    // select the default stylesheet.
    for (const std::string name : {"../DREVDetailedEN.xslt", "sub/DREVDetailedEN.xslt", "..\\DREVDetailedEN.xslt",
                                   "C:\\Program Files\\DREVDetailedEN.xslt", "..", "", "/etc/passwd"}) {
        EXPECT_EQ(errorNumberOf([&] { report.CreateReport(resultDocument(), folder / "r.html", "", name); }),
                  err::InvalidArgument)
            << name;
    }
    EXPECT_FALSE(fs::exists(folder / "r.html"));
}

// What a failed run must do: raise the error with the stylesheet's name in its text and
// leave the earlier report exactly as it was, with nothing new in the folder.
void expectFailedRunKeepsOldReport(const fs::path& folder, const std::string& styleSheet, long number) {
    writeFile(folder / "case01.html", "the report of the last run");
    // The list is taken after the old report is written, and it includes the stylesheet when there
    // is one. The caller must therefore write its stylesheet before calling.
    const std::vector<std::string> before = namesIn(folder);
    try {
        Report(folder).CreateReport(resultDocument(), folder / "case01.html", "", styleSheet);
        ADD_FAILURE() << styleSheet << ": no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.Number, number) << error.Description;
        // The stylesheet's name must appear in the message with the same spelling as the caller
        // gave it.
        EXPECT_NE(error.Description.find(styleSheet), std::string::npos) << error.Description;
    }
    EXPECT_EQ(readFile(folder / "case01.html"), "the report of the last run");
    EXPECT_EQ(namesIn(folder), before);
}

TEST(CreateReport, AMissingDetailedStylesheetNamesTheFile) {
    TemporaryFolder folder;
    writeFile(folder / "DREVOverviewDE.xslt", pageStylesheet("overview"));   // the language is listed …
    EXPECT_EQ(Report(folder.path()).SupportedLanguages(), std::vector<std::string>{"DE - German"});
    expectFailedRunKeepsOldReport(folder.path(), "DREVDetailedDE.xslt", err::FileNotFound);   // … but cannot run
}

TEST(CreateReport, AStylesheetThatIsNotWellFormedFails) {
    TemporaryFolder folder;
    // The start tag is never closed, so the failure comes from the XML parser, before the content
    // is judged as a stylesheet.
    writeFile(folder / "Broken.xslt", "<xsl:stylesheet version=\"1.0\"");
    expectFailedRunKeepsOldReport(folder.path(), "Broken.xslt", err::XmlParse);
}

TEST(CreateReport, ADocumentThatIsNoStylesheetFails) {
    TemporaryFolder folder;
    // This is well-formed XML, so it passes the parser. A plain html root counts as a stylesheet
    // in XSLT only with an xsl:version attribute, hence the format error instead of the parse
    // error.
    writeFile(folder / "Plain.xslt", "<html><body/></html>");
    expectFailedRunKeepsOldReport(folder.path(), "Plain.xslt", err::BadFileFormat);
}

TEST(CreateReport, ATransformThatStopsFails) {
    TemporaryFolder folder;
    writeFile(folder / "Stops.xslt", R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:template match="/"><xsl:message terminate="yes">no passes</xsl:message></xsl:template>
</xsl:stylesheet>)");
    expectFailedRunKeepsOldReport(folder.path(), "Stops.xslt", err::BadFileFormat);
}

TEST(CreateReport, AnOutputThatIsNotOneDocumentFails) {
    TemporaryFolder folder;
    writeFile(folder / "Text.xslt", R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="text"/>
  <xsl:template match="/">plain text</xsl:template>
</xsl:stylesheet>)");
    // Text output has no root element, and the second stylesheet below writes two. A report must
    // be a document with exactly one root, so both are refused.
    expectFailedRunKeepsOldReport(folder.path(), "Text.xslt", err::BadFileFormat);
    writeFile(folder / "Two.xslt", R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:template match="/"><a/><b/></xsl:template>
</xsl:stylesheet>)");
    expectFailedRunKeepsOldReport(folder.path(), "Two.xslt", err::BadFileFormat);
}

TEST(CreateReport, AStylesheetMayNotWriteFilesOrMakeFolders) {
    TemporaryFolder folder;
    const fs::path written = folder / "written.txt";
    const fs::path made = folder / "made" / "deep.txt";
    // The first target lies directly in the folder; the second needs a folder that does not exist
    // yet. The second round thus also shows that no folder is made on the way to a refused file.
    for (const fs::path& target : {written, made}) {
        // The instruction xsl:document sends its content to the file named in href, beside the
        // main result. The html element gives a valid main result, so the extra output is the only
        // reason left for the error.
        writeFile(folder / "Writes.xslt", R"(<xsl:stylesheet version="1.1" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:template match="/">
    <xsl:document href=")" + target.string() + R"(" method="text">secret</xsl:document>
    <html/>
  </xsl:template>
</xsl:stylesheet>)");
        expectFailedRunKeepsOldReport(folder.path(), "Writes.xslt", err::BadFileFormat);
        EXPECT_FALSE(fs::exists(target)) << target;
    }
    EXPECT_FALSE(fs::exists(folder / "made"));
}

TEST(CreateReport, AReportFolderThatDoesNotExistFails) {
    TemporaryFolder folder;
    writeFile(folder / "DREVDetailedEN.xslt", pageStylesheet("detailed"));
    // The folder "no" is never created, and the run must report this and not create it.
    EXPECT_EQ(errorNumberOf([&] { Report(folder.path()).CreateReport(resultDocument(), folder / "no" / "r.html"); }),
              err::FileAccess);
}

// ------------------------------------------------------------------ CalcSpecificEnergy

struct EnergyCase {
    // The unit index of the product flow: 1 is gpm, 2 gpd, 3 m3/h and 4 m3/d.
    std::int16_t flowUnit;
    double flow;
    double expected;           // by hand from the unit's formula
    const char* units;
};

TEST(CalcSpecificEnergy, TenKilowattsInEachFlowUnit) {
    const EnergyCase cases[] = {
        {1, 100, 10.0 / 100 / 0.06, "kWh/kgal"},        // gpm: 1.6667
        {2, 144000, 10.0 / 144000 * 24000, "kWh/kgal"}, // gpd: 1.6667
        {3, 25, 0.4, "kWh/m3"},                         // m3/h
        {4, 600, 10.0 / 600 * 24, "kWh/m3"},            // m3/d: 0.4
    };
    for (const EnergyCase& c : cases) {
        model::cQty flow;
        flow.Unit_Index(c.flowUnit);
        flow.Value(c.flow);
        // Neither starting value can be a result, so the checks show that both outputs were
        // written.
        double value = -1;
        std::string units = "unset";
        // The calculation uses no stylesheet, so the folder given here does not matter.
        Report(fs::path(".")).CalcSpecificEnergy(10, flow, value, units);
        EXPECT_NEAR(value, c.expected, 1e-12) << c.flowUnit;
        EXPECT_EQ(units, c.units) << c.flowUnit;
    }
    // This ties the formula used in the table to the rounded figure in its comments, within half a
    // unit of the fourth decimal.
    EXPECT_NEAR(10.0 / 100 / 0.06, 1.6667, 5e-5);   // the worked value
}

TEST(CalcSpecificEnergy, AnotherFlowUnitLeavesBothOutputs) {
    // These are the values just outside the known range of 1 to 4, and a negative one. They raise
    // no error, so a caller must set both outputs beforehand.
    for (std::int16_t unit : {0, 5, -1}) {
        model::cQty flow;
        flow.Unit_Index(unit);
        flow.Value(100);
        double value = 7.5;
        std::string units = "as set";
        Report(fs::path(".")).CalcSpecificEnergy(10, flow, value, units);
        EXPECT_EQ(value, 7.5);
        EXPECT_EQ(units, "as set");
    }
}

// Dividing a double by zero gives infinity without an error, so the zero flow has to be detected
// in each of the four units. The check must come before either output is written, which the
// unchanged starting values show.
TEST(CalcSpecificEnergy, ZeroProductFlowIsAnErrorAndWritesNothing) {
    for (std::int16_t unit : {1, 2, 3, 4}) {
        model::cQty flow;
        flow.Unit_Index(unit);
        flow.Value(0);
        double value = 7.5;
        std::string units = "as set";
        try {
            Report(fs::path(".")).CalcSpecificEnergy(10, flow, value, units);
            ADD_FAILURE() << "no error for unit " << unit;
        } catch (const Error& error) {
            EXPECT_EQ(error.Number, err::DivisionByZero);
            EXPECT_NE(error.Description.find("specific energy"), std::string::npos) << error.Description;
        }
        EXPECT_EQ(value, 7.5);
        EXPECT_EQ(units, "as set");
    }
}

// ------------------------------------------------------------------ the component

TEST(ReportComponent, IsCreatedByItsNameInAnyLetterCase) {
    // The factory can create only classes that are registered, so this call must come before
    // Create. A report made this way is given no folder and takes the library's own.
    registerClasses();
    auto report = ClassFactory::Create<Report>("DREVreport2.Report");
    ASSERT_TRUE(report);
    EXPECT_EQ(report->StyleSheetFolder(), Report::LibraryFolder());
}

// The data folder is found from the place of the library, so the two have to be installed side by
// side. The paths are compared in canonical form, as the same folder may be reached through links
// or relative parts; canonical also throws when a path does not exist.
TEST(ReportComponent, ItsStylesheetsLieInTheDataFolderBesideTheLibrary) {
    const fs::path folder = Report::LibraryFolder();
    EXPECT_EQ(folder.filename(), "data");
    EXPECT_TRUE(fs::exists(folder.parent_path() / "libdrev_report.so")) << folder;
    // The build installs the English stylesheets there.
    EXPECT_EQ(fs::canonical(folder), fs::canonical(DREV_DATA_DIR));
    const std::vector<std::string> languages = Report().SupportedLanguages();
    // English is searched for instead of comparing the whole list, so stylesheets of further
    // languages in the folder do not break the test.
    EXPECT_NE(std::find(languages.begin(), languages.end(), "EN - English"), languages.end());
}

}  // namespace
}  // namespace drev::report
