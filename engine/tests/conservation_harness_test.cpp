// The balances every unit and plant test relies on catch what they are there for — a
// balance that does not close, a water whose ions do not balance — and name the unit,
// the quantity and the tolerance.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "drev/engine/blend_split.h"
#include "drev/test/conservation_engine.h"
#include "plant_test_support.h"

namespace drev::engine {
namespace {

using namespace test::conservation;

// 100 gpm of the small plant's brackish water split 70:30 by the engine.
struct SplitRig {
    SplitRig() {
        split.Feed = &kit.brackish(100, 150);
        split.OutFlow1 = &kit.newStream();
        split.OutFlow2 = &kit.newStream();
        split.FixedFlow = 30;
        split.perform_calculations();
    }
    plant_testing::UnitKit kit;
    Divergence split;
};

TEST(ConservationHarness, ASplitBalancesAndAnyLostWaterOrSoluteIsNamed) {
    SplitRig rig;
    expectBalance(*rig.split.Feed, *rig.split.OutFlow1, *rig.split.OutFlow2, "split", InMemory);

    // 1e-6 gpm of water lost with its salts kept (the outlet a little saltier), 0.01 mg/L
    // of sulfate gained: far above 1e-9 of the flows.
    Water out1 = waterOf(*rig.split.OutFlow1);
    const double kept = out1.flow - 1e-6;
    for (Species& s : out1.species) s.concentration *= out1.flow / kept;
    out1.flow = kept;
    EXPECT_NONFATAL_FAILURE(expectBalance(waterOf(*rig.split.Feed), out1, waterOf(*rig.split.OutFlow2), "split", InMemory),
                            "split: water enters 100 and leaves");
    Water out2 = waterOf(*rig.split.OutFlow2);
    for (Species& s : out2.species)
        if (s.name == "SO4") s.concentration += 0.01;
    EXPECT_NONFATAL_FAILURE(expectBalance(waterOf(*rig.split.Feed), waterOf(*rig.split.OutFlow1), out2, "split", InMemory),
                            "split: SO4 enters");
}

// A recycle loop's blend point that stops with its outflow off a fresh mix of its inflows
// by up to 1 % in flow and in each concentration (the engine's loop test) passes on what
// its inflows bring within RecycleLoopShare of that; off by more, it is a breach. The
// split rig's two outflows stand for the two inflows.
TEST(ConservationHarness, ARecycleLoopClosesToWhatItsBlendPointMixes) {
    SplitRig rig;
    const std::vector<Water> inflows{waterOf(*rig.split.OutFlow1), waterOf(*rig.split.OutFlow2)};
    const Water mix = waterOf(*rig.split.Feed);   // 100 gpm, the sum of the two
    for (const double flowOff : {-0.01, 0.0, 0.0099}) {
        for (const double concentrationOff : {-0.0099, 0.0, 0.01}) {
            SCOPED_TRACE(std::to_string(flowOff) + " in flow, " + std::to_string(concentrationOff) + " in concentration");
            Water out = mix;
            out.flow *= 1 + flowOff;
            for (Species& s : out.species) s.concentration *= 1 + concentrationOff;
            const std::vector<std::string> found =
                balanceBreaches({mix}, {out}, "loop", ThroughDocument, Carbonate::Conserved, inflows);
            EXPECT_TRUE(found.empty()) << found.front();
        }
    }
    // Sulfate off by 2.5 %: more than a flow and a concentration each 1 % off carry.
    Water out = mix;
    for (Species& s : out.species)
        if (s.name == "SO4") s.concentration *= 1.025;
    const std::vector<std::string> found = balanceBreaches({mix}, {out}, "loop", ThroughDocument, Carbonate::Conserved, inflows);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].find("loop: SO4 enters"), std::string::npos) << found[0];
    // Without the loop named, 1e-6 of the sides holds, and the 1 % off is a breach of each quantity.
    Water offByAPercent = mix;
    offByAPercent.flow *= 1.01;
    EXPECT_FALSE(balanceBreaches({mix}, {offByAPercent}, "unit", ThroughDocument).empty());
}

TEST(ConservationHarness, CarbonateMayReSpeciateButNotVanish) {
    SplitRig rig;
    const Water feed = waterOf(*rig.split.Feed), out2 = waterOf(*rig.split.OutFlow2);
    Water out1 = waterOf(*rig.split.OutFlow1);
    auto species = [&out1](const char* name) -> Species& {
        for (Species& s : out1.species)
            if (s.name == name) return s;
        throw std::logic_error(name);
    };
    // A tenth of a millimole per litre of bicarbonate becomes carbonate: the total stays.
    species("HCO3").concentration -= 0.1 * species("HCO3").molarMass;
    species("CO3").concentration += 0.1 * species("CO3").molarMass;
    expectBalance(feed, out1, out2, "split", InMemory);
    // Carbon dioxide lost to the air: the total carbonate falls.
    species("H2CO3").concentration -= 1;
    EXPECT_NONFATAL_FAILURE(expectBalance(feed, out1, out2, "split", InMemory), "split: total carbonate enters");
    expectBalance(feed, out1, out2, "split", InMemory, Carbonate::ReEquilibrated);
}

TEST(ConservationHarness, ChargesBalanceOnlyInABalancedWater) {
    // 2000 mg/L sodium chloride: 34.80 meq/L of each ion.
    Water brine{1, {{"Na", 2000 * 22.99 / 58.443, 22.99, 1}, {"Cl", 2000 * 35.453 / 58.443, 35.453, -1}}};
    const Charges c = charges(brine);
    EXPECT_NEAR(c.cations, 2000 / 58.443, 1e-9);   // by hand: 34.2214 meq/L
    EXPECT_NEAR(c.anions, c.cations, 1e-12);
    expectElectroneutral(brine, "brine", 1e-9);
    brine.species[0].concentration *= 1.001;
    EXPECT_NONFATAL_FAILURE(expectElectroneutral(brine, "brine", 1e-9), "brine: cations");
}

}  // namespace
}  // namespace drev::engine
