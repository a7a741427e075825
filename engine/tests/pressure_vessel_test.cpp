// The pressure vessel: elements in series and the losses of the permeate side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "drev/base/error.h"
#include "drev/engine/pressure_vessel.h"
#include "drev/engine/spiral_wound_element.h"
#include "drev/engine/stream.h"
#include "drev/test/conservation_engine.h"
#include "plant_test_support.h"

namespace drev::engine {
namespace {

using namespace plant_testing;

struct VesselRig {
    VesselRig() : vessel(kit.components) {}

    // Fills the vessel with `count` elements and feeds it 40 gpm of brackish water at
    // 200 psi against a permeate pressure of 10 psi.
    void build(int count, std::int32_t stageNumber) {
        kit.fill(vessel, count);
        vessel.StageNumber = stageNumber;
        feed(40, 200);
    }
    void feed(double flow, double pressure) {
        vessel.Feed_Stream->copy_from(kit.brackish(flow, pressure));
        vessel.Permeate_Stream().Pressure = 10;
    }
    std::int16_t calculate() {
        bool refine = false;
        return vessel.perform_calculations(refine);
    }
    std::vector<double> permeatePressures() {
        std::vector<double> p;
        for (const Element& e : vessel.Element()) p.push_back(e.Permeate_Stream->Pressure);
        return p;
    }
    void expectVesselBalances() {
        using test::conservation::expectBalance;
        using test::conservation::InMemory;
        int k = 0;
        for (const Element& e : vessel.Element())
            expectBalance(*e.Feed_Stream, *e.Permeate_Stream, *e.Concentrate_Stream, "element " + std::to_string(++k),
                          InMemory);
        expectBalance(*vessel.Feed_Stream, vessel.Permeate_Stream(), *vessel.Concentrate_Stream, "vessel", InMemory);
    }

    UnitKit kit;
    Pressure_Vessel vessel;
};

class VesselTest : public ::testing::Test, public VesselRig {};

TEST_F(VesselTest, ASolvedVesselBalancesAndLeavesItsOutletPressure) {
    build(6, 1);
    EXPECT_EQ(calculate(), 0);
    expectVesselBalances();
    EXPECT_EQ(vessel.Permeate_Stream().Pressure, 10);
    EXPECT_EQ(vessel.Concentrate_Stream, vessel.Element().Item(6).Concentrate_Stream);
    EXPECT_GT(vessel.Permeate_Stream().flow, 0);
    // Concentrate pressure falls from element to element.
    double previous = vessel.Feed_Stream->Pressure;
    for (const Element& e : vessel.Element()) {
        EXPECT_LT(e.Concentrate_Stream->Pressure, previous);
        previous = e.Concentrate_Stream->Pressure;
    }
}

TEST_F(VesselTest, WithoutPermeateSideLossesEveryElementSeesTheOutletPressure) {
    kit.type().AvgLengthFactor = 0;
    build(4, 1);
    for (int pass = 0; pass < 2; ++pass) {
        calculate();
        // No loss moves a pressure: the elements are solved once.
        EXPECT_EQ(vessel.PermeatePressureRounds(), 1);
        EXPECT_EQ(permeatePressures(), std::vector<double>(4, 10.0));
        for (const Element& e : vessel.Element()) {
            EXPECT_EQ(e.DPFlow, 0);
            EXPECT_EQ(e.DPconnector, 0);
        }
    }
}

// Even stages take their permeate out at element 1, odd stages at element n.
struct OutletCase {
    std::int32_t stage;
    bool outletAtFirst;
};
constexpr OutletCase OutletCases[] = {{1, false}, {2, true}};

// Already in the first calculation the elements work against the losses of their own
// solution: walked from the outlet end, P = P0 + DPconnector + DPFlow/2 at the outlet
// element, and each next element adds its neighbour's DPFlow/2 and its own
// DPconnector + DPFlow/2, with the losses the vessel stored.
TEST_F(VesselTest, PermeatePressuresRiseAwayFromTheOutletWithTheLossesOfTheFirstCalculation) {
    for (const OutletCase c : OutletCases) {
        VesselRig t;
        t.build(5, c.stage);
        EXPECT_EQ(t.calculate(), 0);
        EXPECT_GT(t.vessel.PermeatePressureRounds(), 1) << "stage " << c.stage;
        EXPECT_EQ(t.vessel.Permeate_Stream().Pressure, 10) << "stage " << c.stage;
        t.expectVesselBalances();

        std::vector<const Element*> walk;
        for (const Element& e : t.vessel.Element()) walk.push_back(&e);
        if (!c.outletAtFirst) std::reverse(walk.begin(), walk.end());
        double running = 10, previousTube = 0;
        for (std::size_t k = 0; k < walk.size(); ++k) {
            const Element& e = *walk[k];
            EXPECT_GT(e.DPFlow, 0) << "stage " << c.stage << " step " << k;
            EXPECT_GT(e.DPconnector, 0) << "stage " << c.stage << " step " << k;
            const double walked = running + previousTube / 2 + e.DPconnector + e.DPFlow / 2;
            // The rounds end when no walked pressure moves by more than the tolerance.
            EXPECT_NEAR(e.Permeate_Stream->Pressure, walked, Pressure_Vessel::PermeatePressureTolerance)
                << "stage " << c.stage << " step " << k;
            EXPECT_GT(e.Permeate_Stream->Pressure, running) << "stage " << c.stage << " step " << k;
            running = e.Permeate_Stream->Pressure;
            previousTube = e.DPFlow;
        }
    }
}

// A vessel solved once (a fixed pump outside any loop) gives what the same vessel gives
// when it is solved again and again until its losses no longer change (the passes of a
// loop). Without the rounds the single solution worked against the bare outlet pressure,
// 1 to 6 psi below the settled pressures here.
TEST_F(VesselTest, OneCalculationEqualsRepeatedCalculationsWithSettledLosses) {
    for (const OutletCase c : OutletCases) {
        VesselRig once, repeated;
        once.build(6, c.stage);
        repeated.build(6, c.stage);
        EXPECT_EQ(once.calculate(), 0);
        for (int pass = 0; pass < 5; ++pass) EXPECT_EQ(repeated.calculate(), 0);
        // Settled: a further visit holds the pressures it starts from.
        EXPECT_EQ(repeated.vessel.PermeatePressureRounds(), 1) << "stage " << c.stage;

        // Flows within 1e-5 relative: the pressures settle to 0.001 psi of about 190 psi of
        // driving pressure, and each element solves its flux to its own tolerance from the
        // composition of its last call.
        const auto near = [](double actual, double expected) { return std::fabs(actual - expected) <= 1e-5 * expected; };
        EXPECT_PRED2(near, once.vessel.Permeate_Stream().flow, repeated.vessel.Permeate_Stream().flow);
        EXPECT_PRED2(near, once.vessel.Permeate_Stream().Solute().Item("NA").Concentration,
                     repeated.vessel.Permeate_Stream().Solute().Item("NA").Concentration);
        for (long i = 1; i <= 6; ++i) {
            const Element& a = once.vessel.Element().Item(i);
            const Element& b = repeated.vessel.Element().Item(i);
            EXPECT_PRED2(near, a.Permeate_Stream->flow, b.Permeate_Stream->flow) << "element " << i;
            // Twice the settling tolerance: each side may lie that far from its own walk.
            EXPECT_NEAR(a.Permeate_Stream->Pressure, b.Permeate_Stream->Pressure,
                        2 * Pressure_Vessel::PermeatePressureTolerance)
                << "stage " << c.stage << " element " << i;
        }
    }
}

// A permeate tube far too narrow for the element's flow (the tube of a 2.5-inch element
// in an 8-inch one): the losses are a large share of the driving pressure, and the plain
// step to the walked pressures swings from round to round (more permeate, more loss, less
// permeate). The relaxed steps settle them: every element works against the pressure the
// losses of its solution walk to, within the tolerance.
TEST_F(VesselTest, LossesThatSwingAreSettledByRelaxedSteps) {
    kit.type().PWTID = 0.5;
    kit.type().InterConnID = 0.4;
    kit.type().AdapterID = 0.4;
    kit.type().PermOutletID = 0.5;
    build(6, 1);
    EXPECT_EQ(calculate(), 0);
    EXPECT_LT(vessel.PermeatePressureRounds(), Pressure_Vessel::MaxPermeatePressureRounds);
    EXPECT_LE(vessel.PermeatePressureChange(), Pressure_Vessel::PermeatePressureTolerance);
    expectVesselBalances();
    EXPECT_GT(vessel.Permeate_Stream().flow, 0);
    EXPECT_EQ(vessel.Permeate_Stream().Pressure, 10);
    // The losses are real: the far end works against far more than the outlet's 10 psi.
    EXPECT_GT(permeatePressures().front(), 15);

    // Settled: a further visit starts from pressures that hold.
    EXPECT_EQ(calculate(), 0);
    EXPECT_EQ(vessel.PermeatePressureRounds(), 1);
}

// Between two visits at other feed pressures the walked pressures move with the feed
// pressure; a third visit starts from them moved along the same line and needs fewer
// rounds than one that starts from its last losses, for the same solution.
TEST_F(VesselTest, AVisitAtANewFeedPressureStartsFromThePredictedPressures) {
    VesselRig predicted, plain;
    predicted.build(6, 1);
    for (double pressure : {200.0, 210.0, 220.0}) {
        predicted.feed(40, pressure);
        ASSERT_EQ(predicted.calculate(), 0);
    }
    plain.build(6, 1);
    for (double pressure : {200.0, 220.0}) {   // one earlier visit: nothing to predict from
        plain.feed(40, pressure);
        ASSERT_EQ(plain.calculate(), 0);
    }
    EXPECT_LT(predicted.vessel.PermeatePressureRounds(), plain.vessel.PermeatePressureRounds());
    // Both within the tolerance of the same walked pressures (twice: each side may lie
    // that far from its own walk), and the same permeate within the elements' tolerance.
    const std::vector<double> a = predicted.permeatePressures(), b = plain.permeatePressures();
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR(a[i], b[i], 2 * Pressure_Vessel::PermeatePressureTolerance) << "element " << i + 1;
    EXPECT_NEAR(predicted.vessel.Permeate_Stream().flow, plain.vessel.Permeate_Stream().flow,
                1e-4 * plain.vessel.Permeate_Stream().flow);
}

// Asked to settle (a pump holding its pressure for the losses of its loop), a vessel
// solves its elements until the walked pressures lie within the settled tolerance, for
// that calculation only.
TEST_F(VesselTest, ASettlingCalculationGoesToTheSettledTolerance) {
    build(6, 1);
    ASSERT_EQ(calculate(), 0);
    feed(40, 230);
    vessel.Settling = true;
    ASSERT_EQ(calculate(), 0);
    EXPECT_LE(vessel.PermeatePressureChange(), Pressure_Vessel::SettledPressureTolerance);
    EXPECT_TRUE(vessel.PermeatePressuresSettled());
    EXPECT_FALSE(vessel.Settling);
    // The next calculation at another pressure goes to the ordinary tolerance again.
    feed(40, 260);
    ASSERT_EQ(calculate(), 0);
    EXPECT_LE(vessel.PermeatePressureChange(), Pressure_Vessel::PermeatePressureTolerance);
}

// The losses of one element alone, by hand from the tube and connector formulas.
struct HandLosses {
    double tube, connector;
};
HandLosses handLosses(const ElementType& t, double permeateGpm, bool adapter) {
    const double pi = 3.14159265358979;
    const double q = permeateGpm / 448.83114;  // ft³/s, collected = own
    const double D = t.PWTID / 12, A = D * D * pi / 4;
    const auto f = [](double re) { return 1 / std::pow(1.82 * std::log10(re) - 1.64, 2); };
    const auto re = [](double v, double d) { return d * v * 62.4 / 0.00067197; };
    const double vt = q * t.AvgLengthFactor / A;  // (2 Qv − Qe) = Qe
    const double ve = q / A;
    const double tube = vt * vt * 31.2 * f(re(vt, D)) * (t.PWTLength / 12) / D / 4651.2 + ve * ve / 2 * 124.8 / 4651.2;
    const double d = adapter ? t.AdapterID : t.InterConnID;
    const double L = adapter ? t.AdapterLength : t.InterConnLength;
    const double X = std::pow(1 - std::pow(d / (adapter ? t.PermOutletID : t.PWTID), 2), 2);
    const double vc = q / (std::pow(d / 12, 2) * pi / 4);
    const double K = vc * vc * 31.2 / 4651.2;
    const double connector = (0.5 * (1 - std::pow(d / t.PWTID, 2)) + L * f(re(vc, d / 12)) / d + X) * K;
    return {tube, connector};
}

TEST_F(VesselTest, OneElementTakesTheAdapterOnlyInAnEvenStage) {
    kit.type().AdapterID = 0.6;
    kit.type().AdapterLength = 4;
    kit.type().PermOutletID = 1.2;
    for (std::int32_t stage : {1, 2}) {
        VesselRig t;
        t.kit.type() = kit.type();
        t.build(1, stage);
        t.calculate();
        const Element& e = t.vessel.Element().Item(1);
        const HandLosses hand = handLosses(t.kit.type(), e.Permeate_Stream->flow, stage == 2);
        // Relative 1e-12: the same formulas evaluated in another order.
        EXPECT_NEAR(e.DPFlow, hand.tube, 1e-12 * hand.tube) << "stage " << stage;
        EXPECT_NEAR(e.DPconnector, hand.connector, 1e-12 * hand.connector) << "stage " << stage;
        EXPECT_GT(hand.connector, 0);
    }
}

TEST_F(VesselTest, AFirstElementWithoutPermeatePassesTheFeedOnWithoutStaleValues) {
    build(3, 1);
    calculate();  // a normal pass leaves permeate in every element
    feed(40, 5);  // now below the permeate pressure of 10 psi
    EXPECT_EQ(calculate(), 3);
    EXPECT_EQ(vessel.Permeate_Stream().flow, 0);
    EXPECT_EQ(vessel.Concentrate_Stream->flow, 40);
    for (const Element& e : vessel.Element()) {
        EXPECT_EQ(e.Permeate_Stream->flow, 0);
        EXPECT_EQ(e.Concentrate_Stream->flow, 40);
        EXPECT_EQ(e.Concentrate_Stream->Solute().Item("CL").Concentration, 860);
    }
    EXPECT_EQ(vessel.Concentrate_Stream->Solute().Item("NA").Concentration, 560);
}

TEST_F(VesselTest, AFirstElementWithNothingToTreatPassesTheFeedToThePermeate) {
    build(3, 1);
    calculate();
    feed(0, 200);
    EXPECT_EQ(calculate(), 4);
    EXPECT_EQ(vessel.Permeate_Stream().flow, 0);
    EXPECT_EQ(vessel.Permeate_Stream().Pressure, 10);
    EXPECT_EQ(vessel.Permeate_Stream().Solute().Item("CL").Concentration, 860);
    EXPECT_EQ(vessel.Concentrate_Stream->flow, 0);
    EXPECT_EQ(vessel.Concentrate_Stream->Solute().Item("CL").Concentration, 860);
    for (const Element& e : vessel.Element()) EXPECT_EQ(e.Permeate_Stream->flow, 0);
}

TEST_F(VesselTest, AnElementWithoutPermeateFlowHasNoPermeateSideLoss) {
    // A fouling factor of 0 leaves no water permeability: the elements solve with no
    // permeate, and the tube and connector carry no flow and lose no pressure.
    kit.membrane().Fouling_Factor = 0;
    build(2, 1);
    EXPECT_EQ(calculate(), 0);
    EXPECT_EQ(vessel.Permeate_Stream().flow, 0);
    for (const Element& e : vessel.Element()) {
        EXPECT_EQ(e.DPFlow, 0);
        EXPECT_EQ(e.DPconnector, 0);
    }
}

TEST_F(VesselTest, AVesselWithoutElementsCannotBeSolved) {
    vessel.Feed_Stream = &kit.brackish(40, 200);
    const Error e = raised([&] { calculate(); });
    EXPECT_EQ(e.Number, err::SubscriptOutOfRange);
}

}  // namespace
}  // namespace drev::engine
