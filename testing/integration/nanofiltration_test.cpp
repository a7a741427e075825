// A nanofiltration case on the shipped "NFX8-4000": its membrane code must be recognised
// by the engine as the family that gets a rough pass and the question whether to refine,
// which reaches the caller's host through the bridge.
#include "integration_support.h"

namespace drev::integration {
namespace {

// The brackish water on one stage of two vessels of six "NFX8-4000": 36 gpm of permeate
// at 60 % recovery is 10.8 gfd.
CaseDesign nanofiltrationDesign() {
    CaseDesign design = brackishDesign();
    design.name = "Nanofiltration";
    design.feedFlow = 60;
    design.recovery = 0.6;
    design.pumpPressure = 80;
    design.product = "NFX8-4000";
    design.stages = {{2, 6}};
    return design;
}

double rejectionOf(cDREVSys& system, const char* ion) {
    auto concentration = [ion](cWater& water) {
        return water.Impurities()->Item(water.fdSoluteIndex(ion))->Concentration()->Value();
    };
    return 1 - concentration(*system.permeate_stream()) / concentration(*system.feed_stream());
}

TEST_F(IntegrationTest, NanofiltrationAsksOnceAndKeepsTheRoughResultOnNo) {
    auto project = buildProject(nanofiltrationDesign());
    calculate(project, 1, host);   // the host answers No
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].find("rough calculation"), std::string::npos) << host.messages[0];

    cDREVSys& system = *systemOf(*project);
    expectSoundCalculation(system);
    expectPermeateAtSetPoint(*system.Passes()->Item(1));
    // A nanofiltration membrane keeps the divalent ions back better than the monovalent.
    EXPECT_GT(rejectionOf(system, "SO4"), rejectionOf(system, "Cl"));
    EXPECT_GT(rejectionOf(system, "Ca"), rejectionOf(system, "Na"));
    // Lower pressure than reverse osmosis at this flux: rated at 70 psi for 2000 mg/L
    // MgSO4 at 15 % element recovery; here 10.8 gfd at 60 % recovery, 25 °C.
    const double pressure = feedPressurePsig(system);
    EXPECT_GT(pressure, 30);
    EXPECT_LT(pressure, 150);
}

}  // namespace
}  // namespace drev::integration
