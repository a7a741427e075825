// A new project from the defaults goes through the calculation as it stands: the runtime
// bridge and the real engine on the shipped data, without any edit of the case.
#include <gtest/gtest.h>

#include <memory>

#include "drev/test/case_test_support.h"
#include "drev/rules/defaults/case_defaults.h"
#include "drev/model/model.h"
#include "drev/storage/deep_copy.h"
#include "drev/storage/units.h"

namespace drev::rules {
namespace {

using namespace drev::model;
using testing::CaseTest;

class NewProjectCalculationTest : public CaseTest {
protected:
    std::shared_ptr<cDREVProject> calculatedNewProject(std::int16_t unitSet) {
        rules::state().UnitIndex = unitSet;
        auto project = std::make_shared<cDREVProject>();
        EXPECT_TRUE(InitProjectFromDefaults(project, true, true));
        integration::calculate(project, 1, host);
        return project;
    }
};

TEST_F(NewProjectCalculationTest, NewProjectCalculatesEndToEndWithoutAnyEdit) {
    auto project = calculatedNewProject(storage::usGpmPsig);
    auto system = integration::systemOf(*project);
    integration::expectSoundCalculation(*system);
    auto pass = system->Passes()->Item(1);
    integration::expectPermeateAtSetPoint(*pass);
    // The pass pump is controlled to 15 % of the 1.3333 gpm feed.
    EXPECT_NEAR(pass->permeate_stream()->Flow()->Value(), 0.2, 0.2 * 1e-4);
    EXPECT_NEAR(pass->feed_stream()->Flow()->Value(), 0.2 * 100 / 15, 1e-9);
    EXPECT_GT(integration::feedPressurePsig(*system), 0);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(NewProjectCalculationTest, MetricNewProjectCalculatesTheSamePlant) {
    // The defaults are converted into the project's units, so the engine sees the same
    // plant in either unit set.
    const auto gpm = integration::readings(*integration::systemOf(*calculatedNewProject(storage::usGpmPsig)));
    const auto metric = integration::readings(*integration::systemOf(*calculatedNewProject(storage::usM3hBar)));
    integration::expectSameReadings(gpm, metric, 1e-6, 1e-9);
}

TEST_F(NewProjectCalculationTest, CopiedDefaultCaseCalculatesLikeItsSource) {
    auto project = std::make_shared<cDREVProject>();
    ASSERT_TRUE(InitProjectFromDefaults(project, true, true));
    auto copy = std::make_shared<cDREVProjItem>();
    storage::CopyCase(project->Proj_Cases()->Item(1), copy);
    copy->ItemNum(2);
    project->Proj_Cases()->Add(copy);

    integration::calculate(project, 1, host);
    integration::calculate(project, 2, host);
    const auto original = integration::readings(*project->Proj_Cases()->Item(1)->System());
    const auto copied = integration::readings(*copy->System());
    // The copied pass derives its feed as permeate / recovery (one unit in the last place
    // from the source's 100 × 0.2 / 15), and the pass pump closes on its set point within
    // 0.01 %: the two results agree within that tolerance.
    integration::expectSameReadings(original, copied, 2e-4, 1e-9);
    integration::expectSoundCalculation(*copy->System());
}

}  // namespace
}  // namespace drev::rules
