// The two English reports of the two-pass sample case, written where
// DREV_REPORT_SAMPLE_DIR points (docs/developer-guide.md, "Pictures of this documentation"),
// or into a temporary folder; both must be well-formed XHTML.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "drev/base/xml.h"
#include "drev/report/report.h"
#include "drev/test/temp_folder.h"
#include "report_cases.h"

namespace drev::report::testing {
namespace {

class SampleReports : public IntegrationTest {};

TEST_F(SampleReports, TwoPassSampleGivesBothEnglishReports) {
    auto project = calculatedSample(host);
    const char* target = std::getenv("DREV_REPORT_SAMPLE_DIR");
    // Without a folder named, one of the test's own: another test run writes its reports too.
    const drev::test::TempFolder scratch("drev-report-sample", "reports");
    const std::filesystem::path folder = target ? std::filesystem::path(target) : scratch.path();
    std::filesystem::create_directories(folder);

    Report report(shippedStyleSheets());
    xml::Document results;
    report.GenResults(project, 1, "DREV v2.0 ConfigDB 2.0.0", results);
    results.save(folder / "sample_result.xml");
    // The design's 200 gpm of raw feed, reported in the project's m³/h once (× 0.2271247).
    EXPECT_EQ(results.selectNodes("/DREVresult/Pass[1]/PassSummary/FeedFlow").at(0).attribute("Value"), "45.42");
    report.CreateReport(results, folder / "sample.html", "DREV v2.0", "DREVDetailedEN.xslt");
    report.CreateReport(results, folder / "sampleOverview.html", "DREV v2.0", "DREVOverviewEN.xslt");
    for (const char* name : {"sample.html", "sampleOverview.html"}) {
        const xml::Document html = xml::Document::parseFile(folder / name);
        EXPECT_EQ(html.root().name(), "html") << name;
    }
}

}  // namespace
}  // namespace drev::report::testing
