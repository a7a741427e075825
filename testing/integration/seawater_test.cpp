// A seawater case of 35,000 mg/L on "SW8-4000HR" at 45 % recovery, built and calculated as
// the program does: the physics of the result and its plausibility.
#include "integration_support.h"

namespace drev::integration {
namespace {

class SeawaterCase : public IntegrationTest {
protected:
    cDREVSys& system() { return *systemOf(*seawater().project); }
};

TEST_F(SeawaterCase, CalculatesSoundlyAtTheSetPoint) {
    const auto& messages = seawater().messages;
    EXPECT_TRUE(messages.empty()) << messages.front();
    expectSoundCalculation(system());
    auto pass = system().Passes()->Item(1);
    EXPECT_NEAR(inEngineUnits(*pass->Pump()->Set_Point(), ucFlowRate), 112.5, 1e-12);   // 250 gpm × 0.45
    expectPermeateAtSetPoint(*pass);
    // 112.5 gpm over 48 elements of 400 ft²: 8.44 gfd (within 0.5 %).
    EXPECT_NEAR(averageFluxGfd(system()), 8.4375, 8.4375 * 0.005);
}

TEST_F(SeawaterCase, FeedPressureAndRejectionArePlausible) {
    // Seawater at 8.4 gfd and 45 % recovery, 25 °C: roughly 700 to 1100 psi.
    const double pressure = feedPressurePsig(system());
    EXPECT_GT(pressure, 700);
    EXPECT_LT(pressure, 1100);
    // Rejection of the dissolved solids above 99 %.
    EXPECT_GT(rejection(system()), 0.99);
    // Osmotic pressure of 35 g/L seawater: about 0.74 bar per g/kg, 25.9 bar for standard
    // seawater; allowed 22 to 30 bar (319 to 435 psi).
    const double feedOsmotic = inEngineUnits(*system().feed_stream()->OsmoticPressure(), ucPressure);
    EXPECT_GT(feedOsmotic, 319);
    EXPECT_LT(feedOsmotic, 435);
    // The feed pressure must exceed the concentrate's osmotic pressure to make permeate
    // at the tail of the vessel.
    EXPECT_GT(pressure, inEngineUnits(*system().Concentrate_Stream()->OsmoticPressure(), ucPressure));
}

TEST_F(SeawaterCase, ElementPressureDropsArePlausible) {
    // An 8-inch element loses about 15 psi at its largest feed of 75 gpm, rising with about
    // the 1.7th power of the flow: the lead element at about 31 gpm loses roughly 3 psi;
    // allowed 1.5 to 6 psi. Every element stays below 15 psi.
    auto vessel = system().Passes()->Item(1)->Stages()->Item(1)->PressureVessels()->PV();
    int k = 0;
    for (const auto& element : *vessel->Elements()) {
        const double drop = inEngineUnits(*element->feed_stream()->Pressure(), ucPressure) -
                            inEngineUnits(*element->Concentrate_Stream()->Pressure(), ucPressure);
        ++k;
        if (k == 1) {
            EXPECT_GT(drop, 1.5) << "lead element";
            EXPECT_LT(drop, 6.0) << "lead element";
        }
        EXPECT_GT(drop, 0) << "element " << k;
        EXPECT_LT(drop, 15) << "element " << k;
    }
}

}  // namespace
}  // namespace drev::integration
