// The calculated brackish project saved as a project file (from the shipped template),
// opened again and recalculated: the same results.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "integration_support.h"

namespace drev::integration {
namespace {

namespace fs = std::filesystem;

// Round trip of calculated projects through a folder named for the process. Each project is saved
// there, read back by way of the global state's ProjectFile, checked for its units and layout,
// then calculated again and compared with the readings kept from its first calculation. The folder
// has to exist before the first save, and is removed after the test body.
class ProjectFile : public IntegrationTest {
protected:
    void SetUp() override {
        IntegrationTest::SetUp();
        folder = fs::temp_directory_path() / ("drev_integration_" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override {
        // With an error code given, a removal that fails does not throw, so the base class's
        // TearDown still runs.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        IntegrationTest::TearDown();
    }

    fs::path folder;
};

TEST_F(ProjectFile, SavedAndOpenedProjectRecalculatesToTheSameResults) {
    // The brackish case held in gpm and psig, and held in m³/h and bar.
    for (const Calculated* calculated : {&brackishGpm(), &brackishCubicMetres()}) {
        const std::int16_t flowUnit = calculated->project->Flow_Unit_Idx();
        SCOPED_TRACE("flow unit " + std::to_string(flowUnit));
        // The unit index in the name keeps the two saves in separate files.
        const fs::path file = folder / ("brackish" + std::to_string(flowUnit) + ".drev");
        ASSERT_TRUE(cDREVMain().SaveProject(calculated->project, file.string()));
        ASSERT_TRUE(fs::exists(file));

        // GetProject takes no path, so the file must be set here first.
        storage::state().ProjectFile = file.string();
        auto opened = cDREVMain().GetProject();
        ASSERT_TRUE(opened) << (host.messages.empty() ? "" : host.messages.front());
        EXPECT_EQ(opened->Flow_Unit_Idx(), flowUnit);
        EXPECT_EQ(opened->Press_Unit_Idx(), calculated->project->Press_Unit_Idx());
        // Fatal, because Item(1) below needs the case to exist; items count from 1.
        ASSERT_EQ(opened->Proj_Cases()->Count(), 1);
        auto pass = opened->Proj_Cases()->Item(1)->System()->Passes()->Item(1);
        EXPECT_EQ(pass->feed_stream()->Flow()->Unit_Index(), flowUnit);
        ASSERT_EQ(pass->Stages()->Count(), 2);
        EXPECT_EQ(pass->Stages()->Item(2)->Num_PVs(), 2);
        auto elements = pass->Stages()->Item(1)->PressureVessels()->PV()->Elements();
        ASSERT_EQ(elements->Count(), 6);
        EXPECT_EQ(elements->Item(6)->ProdName(), "BW8-4000");

        calculate(opened, 1, host);
        // front() is evaluated only when the check fails, thus never on an empty list.
        EXPECT_TRUE(host.messages.empty()) << host.messages.front();
        // Relative 1e-9; zero readings within 1e-12.
        expectSameReadings(calculated->readings, readings(*systemOf(*opened)), 1e-9, 1e-12);
    }
}

}  // namespace
}  // namespace drev::integration
