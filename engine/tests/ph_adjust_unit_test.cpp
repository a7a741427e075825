// The pH adjustment point: copy, dosing, degasification, in that order.
#include <gtest/gtest.h>

#include <string>

#include "drev/engine/ph_adjust_unit.h"
#include "drev/engine/stream.h"
#include "plant_test_support.h"

namespace drev::engine {
namespace {

using namespace plant_testing;

// Runs a pH adjustment unit on a brackish feed and compares its outflow, field by field, with the
// same stream operations applied by hand to a copy of that feed. The expected values thus come
// from the stream code itself, and the tests pin down which operations run, in what order and with
// which arguments. GoogleTest builds a new fixture for each test, so unit settings do not carry
// over between tests.
class PHAdjustPoint : public ::testing::Test {
protected:
    PHAdjustPoint() {
        unit.ID = "P1 pH";
        unit.Feed = &kit.brackish(80, 30);
        unit.OutFlow = &kit.newStream();
    }

    // What the stream operations give when applied by hand to a copy of the inflow.
    Stream& byHand(double targetpH, const char* chemical, int degasType, double amount, double* dose = nullptr) {
        Stream& s = kit.newStream();
        s.copy_from(*unit.Feed);
        double d = 0;
        if (targetpH > 0) s.AdjustpH(targetpH, chemical, d);
        // Only type 2 passes true; types 1 and 3 both pass false. Type 3 with amount 0.5 therefore
        // becomes Degasify(false, 0.5), the same call as type 1.
        if (degasType > 0) s.Degasify(degasType == 2, amount);
        if (dose) *dose = d;
        return s;
    }

    // Exact equality is intended: both streams should have gone through identical operations, so
    // even rounding must agree. Solutes are numbered from 1 to Count().
    static void expectSameState(const Stream& a, const Stream& b) {
        EXPECT_EQ(a.flow, b.flow);
        EXPECT_EQ(a.pH, b.pH);
        EXPECT_EQ(a.Pressure, b.Pressure);
        EXPECT_EQ(a.temperature, b.temperature);
        for (long i = 1; i <= a.Solute().Count(); ++i)
            EXPECT_EQ(a.Solute().Item(i).Concentration, b.Solute().Item(i).Concentration) << a.Solute().Item(i).ID;
    }

    // Declared before the unit, so it is destroyed after it and the streams the unit points to
    // outlive it.
    UnitKit kit;
    pHadjust unit;
};

TEST_F(PHAdjustPoint, WithoutTreatmentTheOutflowIsACopyAndTheDoseStays) {
    // Zero and a negative target both mean no dosing; the 7.7 would reveal a dose that was reset.
    for (double target : {0.0, -3.0}) {
        unit.pH = target;
        unit.DosingAmount = 7.7;
        unit.DosingChem = "HCl";
        EXPECT_EQ(unit.perform_calculations(), 0);
        expectSameState(*unit.OutFlow, *unit.Feed);
        EXPECT_EQ(unit.DosingAmount, 7.7);
    }
}

TEST_F(PHAdjustPoint, DegasifierTypesSelectFractionOrEquilibrium) {
    struct Case {
        std::int16_t type;
        double amount;
    };
    for (const Case c : {Case{1, 0.5}, Case{3, 0.5}, Case{2, 0.0004}}) {
        unit.DegasType = c.type;
        unit.DegasAmount = c.amount;
        unit.perform_calculations();
        expectSameState(*unit.OutFlow, byHand(0, "", c.type, c.amount));
    }
}

TEST_F(PHAdjustPoint, AcidDosingComesBeforeDegasification) {
    unit.pH = 6.0;
    unit.DosingChem = "H2SO4";
    unit.DegasType = 1;
    unit.DegasAmount = 0.8;
    unit.perform_calculations();
    double dose = 0;
    expectSameState(*unit.OutFlow, byHand(6.0, "H2SO4", 1, 0.8, &dose));
    EXPECT_GT(dose, 0);
    EXPECT_EQ(unit.DosingAmount, dose);
    // The flow passes unchanged; sulfate is added, carbon dioxide removed.
    EXPECT_EQ(unit.OutFlow->flow, unit.Feed->flow);
    EXPECT_GT(unit.OutFlow->Solute().Item("SO4").Concentration, unit.Feed->Solute().Item("SO4").Concentration);
}

TEST_F(PHAdjustPoint, TheInflowIsNeverChanged) {
    // The copy must be taken before the calculation, or a changed inflow would be compared with
    // itself.
    Stream& before = kit.newStream();
    before.copy_from(*unit.Feed);
    unit.pH = 8.5;
    unit.DosingChem = "NaOH";
    unit.DegasType = 2;
    unit.DegasAmount = 0.0004;
    unit.perform_calculations();
    expectSameState(*unit.Feed, before);
    EXPECT_GT(unit.DosingAmount, 0);
}

}  // namespace
}  // namespace drev::engine
