// Copying and blending streams.
#include <gtest/gtest.h>

#include "drev/base/error.h"
#include "drev/test/conservation_engine.h"
#include "stream_test_support.h"

// The tests stand in the namespace of their support header rather than naming it in a
// using-directive, which would reach the other files of their batch.
namespace drev::engine::stream_testing {
namespace {

// Stands in for a unit that a stream flows to.
struct SomeUnit final : CalcObject {
    std::string_view ClassName() const override { return "Stage"; }
};

class StreamMixingTest : public ::testing::Test {
protected:
    void SetUp() override {
        fill(first, waterTable()[1].mgPerL, 7.8, 25.0, 120.0, 200.0);
        fill(second, waterTable()[3].mgPerL, 8.1, 15.0, 40.0, 180.0);
        first.Rebalance();
        second.Rebalance();
    }
    colComponents components = makeComponents();
    Stream first{components}, second{components}, blend{components};
};

TEST_F(StreamMixingTest, BlendClosesFlowAndSpeciesBalances) {
    blend.merge_streams(first, second);
    EXPECT_DOUBLE_EQ(blend.flow, 160.0);
    EXPECT_DOUBLE_EQ(blend.temperature, (120.0 * 25 + 40.0 * 15) / 160);
    EXPECT_EQ(blend.Pressure, 180.0);   // the lower inflow pressure
    // Every species outside the carbonate/borate system: Q1 c1 + Q2 c2 = Q c; carbonate and
    // borate re-speciated with their totals conserved: relative 1e-9, no absolute floor.
    using namespace test::conservation;
    expectBalance({waterOf(first), waterOf(second)}, {waterOf(blend)}, "blend", {InMemory.relative, 0});
    EXPECT_GT(blend.pH, 7.5);
    EXPECT_LT(blend.pH, 8.4);
}

TEST_F(StreamMixingTest, ZeroFlowInflowsGivePlainMeans) {
    Stream a(components), b(components);
    fill(a, {{"NA", 100}, {"CL", 154}}, 7.0, 10.0, 0.0, 50.0);
    fill(b, {{"NA", 300}, {"CL", 462}}, 7.0, 30.0, 0.0, 20.0);
    blend.merge_streams(a, b);
    EXPECT_EQ(blend.flow, 0.0);
    EXPECT_DOUBLE_EQ(blend.temperature, 20.0);
    EXPECT_DOUBLE_EQ(blend.Solute().Item("NA").Concentration, 200.0);
    EXPECT_DOUBLE_EQ(blend.Solute().Item("CL").Concentration, 308.0);
    EXPECT_EQ(blend.Pressure, 20.0);
    EXPECT_NEAR(blend.pH, 7.0, 1e-9);   // mean of equal hydrogen ions, then Rebalance of neutral water
}

TEST_F(StreamMixingTest, ZeroFlowInflowStillSetsTheLowerPressure) {
    Stream idle(components);
    fill(idle, {}, 7.0, 25.0, 0.0, 5.0);
    blend.merge_streams(first, idle);
    EXPECT_EQ(blend.Pressure, 5.0);
    EXPECT_DOUBLE_EQ(blend.Solute().Item("NA").Concentration, first.Solute().Item("NA").Concentration);
}

TEST_F(StreamMixingTest, HydrogenIonsAreBlendedNotPHValues) {
    Stream acid(components), base(components);
    fill(acid, {}, 4.0, 25.0, 1.0, 0.0);
    fill(base, {}, 10.0, 25.0, 1.0, 0.0);
    acid.merge_streams(acid, base);
    // −log10((1E-4 + 1E-10) / 2) = 4.30, then Rebalance keeps the free acid.
    EXPECT_NEAR(acid.pH, 4.30103, 1e-3);
}

TEST_F(StreamMixingTest, AccumulatingIntoTheFirstInflowBlendsItsOldState) {
    Stream expected(components);
    expected.merge_streams(first, second);
    first.merge_streams(first, second);   // the vessel's way of collecting permeate
    EXPECT_EQ(stateOf(first), stateOf(expected));
}

TEST_F(StreamMixingTest, BlendIntoAStreamWithoutSolutesTakesTheFirstInflowsSolutes) {
    Stream bare;
    bare.merge_streams(first, second);
    ASSERT_EQ(bare.Solute().Count(), first.Solute().Count());
    EXPECT_EQ(bare.Solute().Item(1).Component, first.Solute().Item(1).Component);
    blend.merge_streams(first, second);
    EXPECT_EQ(stateOf(bare), stateOf(blend));
}

TEST_F(StreamMixingTest, BlendWithFewerSolutesFailsBeforeAnyChange) {
    Stream bare;
    bare.flow = 10;
    expectRefused(blend, err::SubscriptOutOfRange, [&] { blend.merge_streams(first, bare); });
}

TEST_F(StreamMixingTest, CopyTakesTheStateButNotTheIdentityOrLinks) {
    SomeUnit unit;
    blend.ID = "P1";
    blend.FlowsTo = &unit;
    blend.LoopsTo = &unit;
    blend.CalcFlag = 1;
    blend.EndLoop = true;
    blend.copy_from(second);
    EXPECT_EQ(stateOf(blend), stateOf(second));
    EXPECT_EQ(blend.ID, "P1");
    EXPECT_EQ(blend.FlowsTo, &unit);
    EXPECT_EQ(blend.LoopsTo, &unit);
    EXPECT_EQ(blend.CalcFlag, 1);
    EXPECT_TRUE(blend.EndLoop);
    blend.copy_from(blend);
    EXPECT_EQ(stateOf(blend), stateOf(second));
}

TEST_F(StreamMixingTest, CopyIntoAStreamWithoutSolutesSharesTheComponents) {
    Stream bare;
    bare.copy_from(first);
    EXPECT_EQ(stateOf(bare), stateOf(first));
    EXPECT_EQ(&bare.Solute().Item("hco3").Component->ID, &components.Item("HCO3").ID);
}

TEST_F(StreamMixingTest, CopyMatchesSolutesByKeyAndRefusesUnknownOnes) {
    // The same species in another order: matched by key.
    std::vector<SpeciesData> reversed(standardSpecies().rbegin(), standardSpecies().rend());
    colComponents other = makeComponents(reversed);
    Stream target(other);
    target.copy_from(first);
    for (const char* key : {"NA", "HCO3", "SIO2"})
        EXPECT_EQ(target.Solute().Item(key).Concentration, first.Solute().Item(key).Concentration) << key;

    colComponents fewer = makeComponents(speciesWith({{"SIO2", nullptr}}));
    Stream small(fewer);
    expectRefused(small, err::InvalidArgument, [&] { small.copy_from(first); });
}

TEST_F(StreamMixingTest, CopiesKeepMatchingByKeyAfterTheSourceReordersItsSolutes) {
    // The first copy finds the same keys in the same order, after which the two streams
    // copy without comparing them; a source that then moves "NA" to its end is matched by
    // key again, in both directions.
    Stream source(components), target(components);
    source.copy_from(first);
    target.copy_from(source);
    Component* sodium = source.Solute().Item("NA").Component;
    source.Solute().Remove("NA");
    source.Solute().Add("NA", sodium, 4321.0);
    target.copy_from(source);
    EXPECT_EQ(target.Solute().Item("NA").Concentration, 4321.0);
    EXPECT_EQ(target.Solute().Item(1).ID, "NA");   // the target keeps its own order
    for (const char* key : {"CA", "CL", "HCO3", "SIO2"})
        EXPECT_EQ(target.Solute().Item(key).Concentration, first.Solute().Item(key).Concentration) << key;
    target.Solute().Item("NA").Concentration = 17.0;
    source.copy_from(target);
    EXPECT_EQ(source.Solute().Item("NA").Concentration, 17.0);
    EXPECT_EQ(source.Solute().Item(source.Solute().Count()).ID, "NA");
}

}  // namespace
}  // namespace drev::engine::stream_testing
