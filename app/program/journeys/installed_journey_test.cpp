// The program as `cmake --install` lays it out (bin, lib, share/drev/data): the journey
// executable installed beside it (the test installed_program installs both into a
// folder of its own and runs this journey there). The welcome window starts the converter
// installed beside the program, and the program calculates a sample and writes both
// reports, its stylesheets found where the report library looks for them.
#include "journey_steps.h"

namespace drev::program::journeys {
namespace {

bool runsInstalled() {
    std::error_code error;
    return !fs::exists(programFolder() / "data", error) &&
           fs::is_regular_file(programFolder() / ".." / "share" / "drev" / "data" / "DREVCFG.DREVDB", error);
}

}  // namespace

// Disabled in the build tree: the test installed_program runs it in the tree it installs.
TEST(Journey, DISABLED_InstalledProgram) {
    ASSERT_TRUE(runsInstalled()) << programFolder() << " is no installed program's folder";
    Home home;
    earlierStart(home);
    home.writeSetting("Main", "Show Welcome", "True");
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());

    home.start({}, [&](Driver& drev) {
        Widget welcome = drev.modal(kWelcome);
        startConverterFromWelcome(drev, welcome, home);   // the installed LegacyImport

        drev.click(drev.button(welcome, "Open a Project"));
        drev.fileDialog(sample);
        Widget form = entryForm(drev);
        const auto [detailed, overview] = runFromConfiguration(drev, form);
        EXPECT_EQ(detailed, detailedReport(home.projects(), "Brackish well water", 1));
        EXPECT_EQ(overview, overviewReport(home.projects(), "Brackish well water", 1));
        exitProgram(drev, "No");
    });
    EXPECT_NEAR(readReport(detailedReport(home.projects(), "Brackish well water", 1)).numberAfter("Raw feed flow"), 200.0,
                0.006);
}

}  // namespace drev::program::journeys
