// A report of this program known by its content: every page that a report stylesheet of
// the data folder writes is one, with the project and the case its header shows, also once
// a run has put its identity into its head, and so are the pages that the first version of
// the stylesheets wrote; the user's notes and pages under a report's name, also with a
// report's title, and a report cut short or added to are none.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "drev/report/report.h"
#include "drev/report/report_page.h"
#include "drev/test/report_pages.h"
#include "drev/test/temp_folder.h"

namespace drev::report::testing {
namespace {

namespace fs = std::filesystem;

std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The report stylesheets of the data folder, of every language there.
std::vector<std::string> reportStylesheets() {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(DREV_DATA_DIR)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".xslt" && (name.rfind("DREVDetailed", 0) == 0 || name.rfind("DREVOverview", 0) == 0))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The page with an identity in its head, where a run puts it (just after "<head>").
std::string withIdentity(std::string page) {
    const std::size_t head = page.find("<head>");
    EXPECT_NE(head, std::string::npos);
    if (head != std::string::npos)
        page.insert(head + 6, "<meta name=\"drev-report\" content=\"case=1; calculation=20260105T101500Z-0a1b2c3d; project=P.drev\"/>");
    return page;
}

TEST(ReportPages, EveryStylesheetsPageIsKnownWithTheProjectAndTheCaseItShows) {
    const std::vector<std::string> styleSheets = reportStylesheets();
    ASSERT_GE(styleSheets.size(), 2U);
    const drev::test::TempFolder folder("drev-report-page", "pages");
    const std::vector<std::string> projects = {"Brackish well water",
                                               "A&B <C> \"quoted\" 'apostrophes' % ; =",
                                               "Kläranlage Ü – 水処理",
                                               "  Blanks around  ",
                                               "",
                                               std::string(60, 'x')};
    for (const std::string& styleSheet : styleSheets) {
        for (const std::string& project : projects) {
            for (const char* caseShown : {"1", "12"}) {
                const std::string what = styleSheet + ", \"" + project + "\", case " + caseShown;
                // A case header alone, and a case with a pass.
                const std::string alone =
                    drev::test::writeStylesheetPage(folder.path() / "alone.html", project, caseShown, styleSheet);
                xml::Document withPass = drev::test::caseHeaderResult(project, caseShown);
                xml::Node pass = withPass.root().appendElement("Pass");
                pass.setAttribute("Name", "1");
                pass.appendElement("PassSummary");
                pass.appendElement("StageSummary");
                Report(DREV_DATA_DIR).CreateReport(withPass, folder.path() / "pass.html", "DREV ConfigDB 1", styleSheet);
                for (const std::string& page : {alone, contentOf(folder.path() / "pass.html")}) {
                    for (const std::string& written : {page, withIdentity(page)}) {
                        const std::optional<ReportPage> known = ReportPageOf(written);
                        ASSERT_TRUE(known) << what << "\n" << written.substr(0, 600);
                        EXPECT_EQ(known->projectName, project) << what;
                        EXPECT_EQ(known->caseShown, caseShown) << what;
                    }
                }
                EXPECT_TRUE(ReadReportPage(folder.path() / "pass.html")) << what;
            }
        }
    }
}

// Pages that the first version of the report stylesheets wrote (testing/data/reports): the
// program still knows them as its reports.
TEST(ReportPages, PagesOfTheFirstVersionOfTheStylesheetsAreKnown) {
    const fs::path earlier = fs::path(DREV_SOURCE_DIR) / "testing" / "data" / "reports" / "first-version";
    for (const char* name : {"Plant A01.html", "Plant A01Overview.html"}) {
        const std::optional<ReportPage> known = ReadReportPage(earlier / name);
        ASSERT_TRUE(known) << name;
        EXPECT_EQ(known->projectName, "Plant A") << name;
        EXPECT_EQ(known->caseShown, "1") << name;
    }
}

// Under a report's name the user may keep anything: none of it is a report, also where it
// copies a report's title, its look or most of its page.
TEST(ReportPages, TheUsersFilesUnderAReportsNameAreNone) {
    const drev::test::TempFolder folder("drev-report-page", "users");
    const std::string report = drev::test::writeStylesheetPage(folder.path() / "report.html", "Plant A");
    // The report without the text from `from` to the end of the first `to` after it.
    const auto cut = [&](const std::string& from, const std::string& to) {
        const std::size_t a = report.find(from), b = report.find(to, a);
        EXPECT_TRUE(a != std::string::npos && b != std::string::npos) << from << " … " << to;
        return report.substr(0, a) + report.substr(b + to.size());
    };
    const auto without = [&](const std::string& text) {
        std::string page = report;
        const std::size_t at = page.find(text);
        EXPECT_NE(at, std::string::npos) << text;
        return at == std::string::npos ? page : page.erase(at, text.size());
    };
    struct Case {
        const char* what;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"a plain note", "Brackish well water: pretreatment with 3 mg/l antiscalant.\n"},
        {"an empty file", ""},
        {"the user's page with a report's title",
         "<!DOCTYPE html><html><head><title>Detailed design report – Plant A, case 1</title></head>"
         "<body><h1>Detailed design report</h1><p>My plant page</p></body></html>"},
        {"the user's page in XHTML with a report's title",
         "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Design overview – Plant A, case 1</title></head>"
         "<body><div class=\"report\"><p>My notes on the overview</p></div></body></html>"},
        {"a report's page saved as HTML that is no XML",
         "<html><head><meta charset=utf-8><title>Design overview – Plant A, case 1</title></head><body>"
         "<div class=report><table class=masthead><tr><td class=title>x<td class=version>DREV</table>"
         "<table class=header><tr><th>Project<td>Plant A<th>Case<td>1</table></div></body></html>"},
        {"a report cut short", report.substr(0, report.size() / 2)},
        {"a report with the user's text after it", report + "My notes after the report.\n"},
        {"a report without its header", cut("<table class=\"header\"", "</table>")},
        {"a report without its masthead", cut("<table class=\"masthead\"", "</table>")},
        {"a report outside the XHTML namespace", without(" xmlns=\"http://www.w3.org/1999/xhtml\"")},
        {"the result document of a case", "<?xml version=\"1.0\"?><DREVresult><CaseHeader><ProjectName>Plant A"
                                          "</ProjectName><Case>1</Case></CaseHeader></DREVresult>"},
        {"binary bytes", std::string("\x00\x01<html\xFF\xFE", 9)},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ReportPageOf(c.text)) << c.what;
        std::ofstream(folder.path() / "user.html", std::ios::binary | std::ios::trunc) << c.text;
        EXPECT_FALSE(ReadReportPage(folder.path() / "user.html")) << c.what;
    }
    EXPECT_TRUE(ReportPageOf(report)) << "the report the cases were cut from";
}

// What stands under a report's name and is no file, or cannot be read whole, is none; a link
// to a report leads to it.
TEST(ReportPages, OnlyAFileThatCanBeReadWholeIsRead) {
    const drev::test::TempFolder folder("drev-report-page", "files");
    const std::string report = drev::test::writeStylesheetPage(folder.path() / "report.html", "Plant A");
    fs::create_directories(folder.path() / "folder.html");
    fs::create_symlink("report.html", folder.path() / "link.html");
    fs::create_symlink("gone.html", folder.path() / "dangling.html");
    EXPECT_FALSE(ReadReportPage(folder.path() / "folder.html"));
    EXPECT_FALSE(ReadReportPage(folder.path() / "missing.html"));
    EXPECT_FALSE(ReadReportPage(folder.path() / "dangling.html"));
    EXPECT_TRUE(ReadReportPage(folder.path() / "link.html"));
    // Blanks after the page keep it well-formed: beyond the limit it is not read.
    std::ofstream(folder.path() / "large.html", std::ios::binary) << report << std::string(MaxReportPageBytes, ' ');
    EXPECT_FALSE(ReadReportPage(folder.path() / "large.html"));
    std::ofstream(folder.path() / "blanks.html", std::ios::binary) << report << std::string(1000, ' ');
    EXPECT_TRUE(ReadReportPage(folder.path() / "blanks.html"));
}

}  // namespace
}  // namespace drev::report::testing
