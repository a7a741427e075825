// A report that a run writes is sealed: the identity in its head carries the digest of the
// page around it, which proves the page one of the report stylesheets without a parse while
// it is as written. Any change of the page undoes the seal (the page is then parsed whole),
// a claim of the report by a save keeps it, and no other way of writing an identity makes one.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <regex>
#include <string>

#include "drev/rules/settings/report_identity.h"
#include "drev/test/report_pages.h"
#include "drev/test/temp_folder.h"

namespace drev::rules {
namespace {

const ReportIdentity kRun{"P.drev", 3, "20260105T101500Z-0a1b2c3d"};

std::string stylesheetPage(const drev::test::TempFolder& folder) {
    return drev::test::writeStylesheetPage(folder.path() / "page.html", "Plant", "3");
}

TEST(ReportSeal, ARunsReportIsProvenByItsSealAndCarriesItsIdentity) {
    const drev::test::TempFolder folder("drev-report-seal", "pages");
    const std::string sealed = SealedReportText(stylesheetPage(folder), kRun);
    const std::optional<ProgramReport> report = ProgramReportOf(sealed);
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->sealed);
    EXPECT_EQ(report->identity, kRun);
    // Read from the file the same, and its identity alone from the head.
    const std::string file = folder.file("Plant03.html");
    std::ofstream(file, std::ios::binary) << sealed;
    EXPECT_TRUE(ReadProgramReport(file)->sealed);
    EXPECT_EQ(ReadReportIdentity(file), kRun);
    // A save that claims it names the project file anew; the page around is the same, and
    // so is the seal.
    const ReportIdentity claimed{"A/P.drev", 3, kRun.calculation};
    const std::optional<ProgramReport> reclaimed = ProgramReportOf(WithReportIdentity(sealed, claimed));
    ASSERT_TRUE(reclaimed);
    EXPECT_TRUE(reclaimed->sealed);
    EXPECT_EQ(reclaimed->identity, claimed);
}

// Every byte of the page changed, one at a time at places across the whole page and the
// identity element's neighbours, and the page cut short at such places: the seal no longer
// holds. A page still of the stylesheets' frame is then known by its parse (a text changed
// inside a cell), anything else is no report.
TEST(ReportSeal, EveryChangeOfThePageUndoesItsSeal) {
    const drev::test::TempFolder folder("drev-report-seal", "changes");
    const std::string page = stylesheetPage(folder);
    const std::string sealed = SealedReportText(page, kRun);
    const std::size_t metaStart = sealed.find("<meta name=\"drev-report\"");
    const std::size_t metaEnd = sealed.find("/>", metaStart) + 2;
    ASSERT_NE(metaStart, std::string::npos);
    int changes = 0;
    for (std::size_t at = 0; at < sealed.size(); at += at + 1 < metaStart || at > metaEnd + 64 ? 37 : 1) {
        if (at >= metaStart && at < metaEnd) continue;
        std::string changed = sealed;
        changed[at] = changed[at] == 'x' ? 'y' : 'x';
        const std::optional<ProgramReport> report = ProgramReportOf(changed);
        EXPECT_TRUE(!report || !report->sealed) << "byte " << at;
        const std::optional<ProgramReport> cut = ProgramReportOf(sealed.substr(0, at));
        EXPECT_TRUE(!cut || !cut->sealed) << "cut at " << at;
        ++changes;
    }
    EXPECT_GT(changes, 200);
    // A text inside the header changed: no seal, but still a page of the stylesheets.
    std::string renamed = sealed;
    renamed.replace(renamed.find(">Plant<"), 7, ">Plank<");
    const std::optional<ProgramReport> parsed = ProgramReportOf(renamed);
    ASSERT_TRUE(parsed);
    EXPECT_FALSE(parsed->sealed);
    EXPECT_EQ(parsed->projectName, "Plank");
    EXPECT_EQ(parsed->identity, kRun);
    // Text after the page: none.
    EXPECT_FALSE(ProgramReportOf(sealed + "<p>more</p>"));
}

// An identity written onto a page otherwise (a test's, a hand's, the identity of a report
// put on another text) seals nothing: a page that is no report of the stylesheets stays
// none, whatever identity it carries; one without its identity is known by its parse.
TEST(ReportSeal, NoIdentityWrittenOtherwiseSealsAPage) {
    const drev::test::TempFolder folder("drev-report-seal", "others");
    for (const std::string& text : {std::string("<html><head/></html>"), std::string("My notes on the plant."),
                                   std::string("<html><head><title>Plant, case 3</title></head><body/></html>")})
        EXPECT_FALSE(ProgramReportOf(WithReportIdentity(text, kRun))) << text;
    const std::string page = stylesheetPage(folder);
    const std::optional<ProgramReport> marked = ProgramReportOf(WithReportIdentity(page, kRun));
    ASSERT_TRUE(marked);
    EXPECT_FALSE(marked->sealed);
    EXPECT_EQ(marked->identity, kRun);
    // A seal moved onto another text holds for none.
    const std::string sealed = SealedReportText(page, kRun);
    static const std::regex meta(R"re(<meta name="drev-report" content="[^"]*"/>)re");
    std::smatch element;
    ASSERT_TRUE(std::regex_search(sealed, element, meta));
    const std::string other = "<html><head>" + element.str() + "</head></html>";
    EXPECT_FALSE(ProgramReportOf(other));
    const std::optional<ProgramReport> earlier = ProgramReportOf(std::regex_replace(sealed, meta, ""));
    ASSERT_TRUE(earlier);
    EXPECT_FALSE(earlier->identity);
    EXPECT_EQ(earlier->projectName, "Plant");
}

}  // namespace
}  // namespace drev::rules
