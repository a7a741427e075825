// The program without its report viewer (the module with the web browser engine, loaded
// with the first report window): the test report_viewer_missing links the journey
// executable into a folder of its own with the data beside it but no viewer, and runs this
// journey there. The calculation still writes its reports; their windows say why they stay
// empty, the user is told once in a message box, and again when printing.
#include <QApplication>

#include "journey_steps.h"

namespace drev::program::journeys {

// Disabled in the build tree: the test report_viewer_missing runs it in the folder it lays out.
TEST(Journey, DISABLED_ReportsWithoutTheReportViewer) {
    ASSERT_FALSE(fs::exists(programFolder() / DREV_REPORT_VIEW_FILE))
        << programFolder() << " holds the report viewer " << DREV_REPORT_VIEW_FILE;
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());

    home.start({sample.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        drev.showTab(form, "Configuration");
        drev.menu(form, {"mnuCal", "mnuCalRun"});

        const Message missing = drev.message();
        EXPECT_NE(missing.text.find("The report viewer " DREV_REPORT_VIEW_FILE " is missing"), std::string::npos)
            << missing.text;
        EXPECT_NE(missing.text.find(programFolder().string()), std::string::npos) << missing.text;
        drev.answer(missing, "OK");
        drev.settle();
        EXPECT_FALSE(drev.gui([] { return QApplication::activeModalWidget() != nullptr; }));

        // Both report windows opened without a second message, each saying why it is empty.
        for (const char* window : {"frmResults", "frmOverview"}) {
            const Widget reason = drev.child(drev.child(drev.mainWindow(), window), "lblNoReportViewer");
            EXPECT_TRUE(drev.isShown(reason)) << window;
            EXPECT_EQ(drev.text(reason), missing.text) << window;
        }
        EXPECT_TRUE(drev.reportWindowFiles().empty());

        // Print Results says the same at once, without the print dialog, and nothing else.
        drev.menu(drev.mainWindow(), {"mnuFile", "mnuFilePrint"});
        EXPECT_EQ(answerMessage(drev, "OK"), missing.text);
        drev.settle();
        EXPECT_FALSE(drev.gui([] { return QApplication::activeModalWidget() != nullptr; }));
        exitProgram(drev, "No");
    });
    EXPECT_NEAR(readReport(detailedReport(home.projects(), "Brackish well water", 1)).numberAfter("Raw feed flow"), 200.0,
                0.006);
    EXPECT_TRUE(fs::is_regular_file(overviewReport(home.projects(), "Brackish well water", 1)));
}

}  // namespace drev::program::journeys
