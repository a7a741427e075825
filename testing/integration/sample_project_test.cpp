// The sample project that scripts/run opens (data/samples/): it opens through the project
// reader and its case calculates soundly with the real engine. The entry library's sample
// test writes the samples again from their designs (DREV_WRITE_SAMPLES=1).
#include <filesystem>

#include "integration_support.h"

namespace drev::integration {
namespace {

std::filesystem::path samplePath() { return std::filesystem::path(DREV_SOURCE_DIR) / "data" / "samples" / "brackish_one_pass.drev"; }

TEST_F(IntegrationTest, SampleProjectOpensAndCalculates) {
    storage::state().ProjectFile = samplePath().string();
    auto project = cDREVMain().GetProject();
    ASSERT_TRUE(project) << (host.messages.empty() ? "" : host.messages.front());
    EXPECT_EQ(project->Proj_Name(), "Brackish well water");
    ASSERT_EQ(project->Proj_Cases()->Count(), 1);
    auto system = systemOf(*project);
    ASSERT_EQ(system->Passes()->Count(), 1);
    EXPECT_EQ(system->Passes()->Item(1)->Stages()->Count(), 2);

    calculate(project, 1, host);
    expectSoundCalculation(*system);
    expectPermeateAtSetPoint(*system->Passes()->Item(1));
    // 150 gpm of permeate from 200 gpm of feed (75 % recovery); the set point is the pass's
    // permeate as the file gives it back, within 0.1 % of the design's.
    EXPECT_NEAR(inEngineUnits(*system->Passes()->Item(1)->permeate_stream()->Flow(), ucFlowRate), 150, 150 * 1e-3);
    EXPECT_GT(rejection(*system), 0.9);   // brackish-water elements keep back over 90 % of the salts
}

}  // namespace
}  // namespace drev::integration
