// Starting values of every class: what a freshly made object reads before anyone sets it.
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "drev/model/model.h"

namespace drev::model {
namespace {

// Two tables drive these tests: a row pairs a label with a small function that builds a new object
// and reads one value from it, and a parameterised test body runs once per row. The number table
// carries an expected value in its rows, while the text table needs none because its rows must all
// read as the empty string. Rows share no object, so they pass or fail independently and in any
// order. Variant members stand apart in a plain test, since they are asked whether they are empty
// instead of being compared with a number or a text.
struct NumberDefault {
    // The row keeps just the pointer, so the label has to outlive the whole test run; the string
    // literals in the table do.
    const char* what;
    // The call is deferred: the object is made when the test body runs, not when the table is
    // built, so a constructor that throws fails its own row and not the registration. Integer
    // getters convert to double on return, which lets one row type serve counts, indexes and
    // measured values alike.
    std::function<double()> read;
    // Compared with ==, which works because the values used here (-1, 0, 1, 5 and 7) are exact in
    // a double. A member that starts as NaN would fail its row, since NaN equals nothing.
    double expected;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the same
// namespace as the row type. Without it a failing case would show the raw bytes of the row instead
// of its label.
void PrintTo(const NumberDefault& row, std::ostream* os) { *os << row.what; }

// Needs no set-up of its own, because the rows build what they read. The class name is what ties
// the test body to the table further down.
class NumberDefaults : public ::testing::TestWithParam<NumberDefault> {};

// The label is added to the failure message because the generated case name holds just the row's
// position. GetParam returns the same row on each call, so value and label belong together.
TEST_P(NumberDefaults, ReadsItsStartingValue) {
    // Starting values are exact: nothing is computed, so no tolerance.
    EXPECT_EQ(GetParam().read(), GetParam().expected) << GetParam().what;
}

// The returned pointer is the sole owner the caller gets, and as a temporary it lives until the
// end of the full expression. A chain such as fresh<cStage>()->PressDropInPlumbing()->Value()
// therefore still has its stage while the inner value is read.
template <class T>
std::shared_ptr<T> fresh() {
    // No arguments are passed, so T must be default-constructible. make_shared value-initialises
    // the object: a class without a constructor of its own gets its plain number members zeroed
    // before they are read.
    return std::make_shared<T>();
}

// Equal member names do not imply equal defaults: pH starts at 7.0 on cWater but at 0.0 on
// cSideFeed, and ID at 0, 1 or -1 depending on the class. Rows that go through an inner object
// also require it to exist right after construction; the plumbing pressure drop of a stage, for
// example, must already hold 5.0 where a plain cQty holds 0.0. Flags are mapped to 1.0 or 0.0 to
// fit the table. Cases are numbered by position, so a row inserted in the middle renumbers those
// after it.
INSTANTIATE_TEST_SUITE_P(
    EveryClass, NumberDefaults,
    ::testing::Values(
        NumberDefault{"cWater.pH", [] { return fresh<cWater>()->pH(); }, 7.0},
        NumberDefault{"cWater.Equi_CO2", [] { return fresh<cWater>()->Equi_CO2(); }, 0.0},
        NumberDefault{"cWater.Lsi", [] { return fresh<cWater>()->Lsi(); }, 0.0},
        NumberDefault{"cWater.StiffDavis", [] { return fresh<cWater>()->StiffDavis(); }, 0.0},
        NumberDefault{"cWater.ID", [] { return fresh<cWater>()->ID(); }, 0.0},
        NumberDefault{"cWater.FeedNum", [] { return fresh<cWater>()->FeedNum(); }, 0.0},
        NumberDefault{"cWater.Feeding_Fraction", [] { return fresh<cWater>()->Feeding_Fraction(); }, 0.0},
        NumberDefault{"cWater.AddBalanceIon", [] { return fresh<cWater>()->AddBalanceIon(); }, 0.0},
        NumberDefault{"cWater.Flow.Value", [] { return fresh<cWater>()->Flow()->Value(); }, 0.0},
        NumberDefault{"cSolute.CACO3_Factor", [] { return fresh<cSolute>()->CACO3_Factor(); }, 0.0},
        NumberDefault{"cSolute.Concentration.Value", [] { return fresh<cSolute>()->Concentration()->Value(); }, 0.0},
        NumberDefault{"cComponent.DataEntry", [] { return fresh<cComponent>()->DataEntry(); }, 1.0},
        NumberDefault{"cComponent.Charge", [] { return fresh<cComponent>()->Charge(); }, 0.0},
        NumberDefault{"cStage.PressDropInPlumbing.Value",
                      [] { return fresh<cStage>()->PressDropInPlumbing()->Value(); }, 5.0},
        NumberDefault{"cStage.PressDropInPlumbing.Unit_Index",
                      [] { return fresh<cStage>()->PressDropInPlumbing()->Unit_Index(); }, 1.0},
        NumberDefault{"cStage.PressDropInPlumbing.CV", [] { return fresh<cStage>()->PressDropInPlumbing()->CV(); }, 0.0},
        NumberDefault{"cStage.Num_PVs", [] { return fresh<cStage>()->Num_PVs(); }, 0.0},
        NumberDefault{"cStage.ID", [] { return fresh<cStage>()->ID(); }, 0.0},
        NumberDefault{"cStage.RecircleRatio", [] { return fresh<cStage>()->RecircleRatio(); }, 0.0},
        NumberDefault{"cStage.Feed_source_type", [] { return fresh<cStage>()->Feed_source_type(); }, 0.0},
        NumberDefault{"cStage.PressureVessels.Count", [] { return fresh<cStage>()->PressureVessels()->Count(); }, 0.0},
        NumberDefault{"cPump.ID", [] { return fresh<cPump>()->ID(); }, -1.0},
        NumberDefault{"cPump.Control_ID", [] { return fresh<cPump>()->Control_ID(); }, -1.0},
        NumberDefault{"cPump.Efficiency", [] { return fresh<cPump>()->Efficiency(); }, 0.0},
        NumberDefault{"cPump.Setpoint_Tolerance.Value", [] { return fresh<cPump>()->Setpoint_Tolerance()->Value(); }, 0.0},
        NumberDefault{"cDREVProject.ID", [] { return fresh<cDREVProject>()->ID(); }, 1.0},
        NumberDefault{"cDREVProject.Unit.ID", [] { return fresh<cDREVProject>()->Unit()->ID(); }, 1.0},
        NumberDefault{"cDREVProject.Flow_Unit_Idx", [] { return fresh<cDREVProject>()->Flow_Unit_Idx(); }, 0.0},
        NumberDefault{"cDREVProject.Press_Unit_Idx", [] { return fresh<cDREVProject>()->Press_Unit_Idx(); }, 0.0},
        NumberDefault{"cDREVProject.Temperature_Unit", [] { return fresh<cDREVProject>()->Temperature_Unit(); }, 0.0},
        NumberDefault{"cDREVProject.Num_Cases", [] { return fresh<cDREVProject>()->Num_Cases(); }, 0.0},
        NumberDefault{"cDREVProject.Language.ID", [] { return fresh<cDREVProject>()->Language()->ID(); }, 0.0},
        NumberDefault{"cQty.Value", [] { return fresh<cQty>()->Value(); }, 0.0},
        NumberDefault{"cQty.Unit_Index", [] { return fresh<cQty>()->Unit_Index(); }, 0.0},
        NumberDefault{"cQty.ID", [] { return fresh<cQty>()->ID(); }, 0.0},
        NumberDefault{"cQty.CV", [] { return fresh<cQty>()->CV(); }, 0.0},
        NumberDefault{"cRect.top", [] { return fresh<cRect>()->top(); }, 0.0},
        NumberDefault{"cDesc.Descs.Count", [] { return fresh<cDesc>()->Descs()->Count(); }, 0.0},
        NumberDefault{"cSpareSalt.A_KSP", [] { return fresh<cSpareSalt>()->A_KSP(); }, 0.0},
        NumberDefault{"cSpareSalt.SafetyFactor", [] { return fresh<cSpareSalt>()->SafetyFactor(); }, 0.0},
        NumberDefault{"cTank.Waters.Count", [] { return fresh<cTank>()->Waters()->Count(); }, 0.0},
        NumberDefault{"cMembrane.fouling_factor", [] { return fresh<cMembrane>()->fouling_factor(); }, 0.0},
        NumberDefault{"cMembrane.BVal_pH_CO_CalcType", [] { return fresh<cMembrane>()->BVal_pH_CO_CalcType(); }, 0.0},
        NumberDefault{"cMembrane.B_value_Na_stream.Count",
                      [] { return fresh<cMembrane>()->B_value_Na_stream()->Count(); }, 0.0},
        NumberDefault{"cElement.PWTID", [] { return fresh<cElement>()->PWTID(); }, 0.0},
        NumberDefault{"cElement.PressDropCoefficient", [] { return fresh<cElement>()->PressDropCoefficient(); }, 0.0},
        NumberDefault{"cBValue.Qty.Value", [] { return fresh<cBValue>()->Qty()->Value(); }, 0.0},
        NumberDefault{"cPV.Num_Elements", [] { return fresh<cPV>()->Num_Elements(); }, 0.0},
        NumberDefault{"cPV.Elements.Count", [] { return fresh<cPV>()->Elements()->Count(); }, 0.0},
        NumberDefault{"cConvergence.Feed1_source_type", [] { return fresh<cConvergence>()->Feed1_source_type(); }, 0.0},
        NumberDefault{"cConvergence.Out_Destination_Idx", [] { return fresh<cConvergence>()->Out_Destination_Idx(); }, 0.0},
        NumberDefault{"cDivergence.Out2_Destination_type", [] { return fresh<cDivergence>()->Out2_Destination_type(); }, 0.0},
        NumberDefault{"cSystemPass.Recovery", [] { return fresh<cSystemPass>()->Recovery(); }, 0.0},
        NumberDefault{"cSystemPass.Stages.Count", [] { return fresh<cSystemPass>()->Stages()->Count(); }, 0.0},
        NumberDefault{"cSystemPass.DesignInfo.Count", [] { return fresh<cSystemPass>()->DesignInfo()->Count(); }, 0.0},
        NumberDefault{"cSideFeed.pH", [] { return fresh<cSideFeed>()->pH(); }, 0.0},
        NumberDefault{"cSideFeed.DegasOption", [] { return fresh<cSideFeed>()->DegasOption(); }, 0.0},
        NumberDefault{"cSideFeed.Dosing_Amt.Value", [] { return fresh<cSideFeed>()->Dosing_Amt()->Value(); }, 0.0},
        NumberDefault{"cDREVSys.Recovery", [] { return fresh<cDREVSys>()->Recovery(); }, 0.0},
        NumberDefault{"cDREVSys.Passes.Count", [] { return fresh<cDREVSys>()->Passes()->Count(); }, 0.0},
        NumberDefault{"cDREVSys.Convergences.Count", [] { return fresh<cDREVSys>()->Convergences()->Count(); }, 0.0},
        NumberDefault{"cDREVSys.BlendPermeateFlow.Value", [] { return fresh<cDREVSys>()->BlendPermeateFlow()->Value(); }, 0.0},
        NumberDefault{"cDREVSys.BlendPermeate", [] { return fresh<cDREVSys>()->BlendPermeate() ? 1.0 : 0.0; }, 0.0},
        NumberDefault{"cDREVSys.EnablePWTdP", [] { return fresh<cDREVSys>()->EnablePWTdP() ? 1.0 : 0.0; }, 0.0},
        NumberDefault{"cDREVProjItem.ItemNum", [] { return fresh<cDREVProjItem>()->ItemNum(); }, 0.0},
        NumberDefault{"cDREVProjItem.ScalingRecovery", [] { return fresh<cDREVProjItem>()->ScalingRecovery(); }, 0.0},
        NumberDefault{"cDREVProjItem.EnterIons", [] { return fresh<cDREVProjItem>()->EnterIons() ? 1.0 : 0.0; }, 0.0},
        NumberDefault{"cDREVProjItem.DateLastUpdated", [] { return fresh<cDREVProjItem>()->DateLastUpdated(); }, 0.0},
        NumberDefault{"cDREVProjItem.System.Passes.Count",
                      [] { return fresh<cDREVProjItem>()->System()->Passes()->Count(); }, 0.0}));

// Has no expected value: a text member that starts with anything but the empty string does not
// belong in this table and needs a check of its own.
struct TextDefault {
    const char* what;
    // Returns the text by value, so the string is copied out before the temporary object that held
    // it is destroyed.
    std::function<std::string()> read;
};

// The two row types are unrelated structs, so the printer for numbers does not apply here and this
// overload is needed.
void PrintTo(const TextDefault& row, std::ostream* os) { *os << row.what; }

// A second fixture is required because TestWithParam is bound to one parameter type.
class TextDefaults : public ::testing::TestWithParam<TextDefault> {};

// The left side is a std::string, so the comparison with the literal is by content and not by
// pointer.
TEST_P(TextDefaults, ReadsTheEmptyText) { EXPECT_EQ(GetParam().read(), "") << GetParam().what; }

// The prefix EveryClass may be used again because it has to be unique just within one fixture. The
// row for cBValue.Component.Short_Name also requires a new cBValue to hold a component already.
INSTANTIATE_TEST_SUITE_P(
    EveryClass, TextDefaults,
    ::testing::Values(
        TextDefault{"cQty.Unit", [] { return fresh<cQty>()->Unit(); }},
        TextDefault{"cSpareSalt.SaltName", [] { return fresh<cSpareSalt>()->SaltName(); }},
        // 5.0 psig is told by the unit index alone: the unit text keeps a new quantity's.
        TextDefault{"cStage.PressDropInPlumbing.Unit", [] { return fresh<cStage>()->PressDropInPlumbing()->Unit(); }},
        TextDefault{"cWater.Water_Type", [] { return fresh<cWater>()->Water_Type(); }},
        TextDefault{"cComponent.Short_Name", [] { return fresh<cComponent>()->Short_Name(); }},
        TextDefault{"cElement.ProdName", [] { return fresh<cElement>()->ProdName(); }},
        TextDefault{"cElement.Ele_Type", [] { return fresh<cElement>()->Ele_Type(); }},
        TextDefault{"cBValue.Component.Short_Name", [] { return fresh<cBValue>()->Component()->Short_Name(); }},
        TextDefault{"cStage.Stage_Name", [] { return fresh<cStage>()->Stage_Name(); }},
        TextDefault{"cStage.BoosterPumpOption", [] { return fresh<cStage>()->BoosterPumpOption(); }},
        TextDefault{"cDREVProjItem.Note", [] { return fresh<cDREVProjItem>()->Note(); }},
        TextDefault{"cDREVProjItem.ResultFileName", [] { return fresh<cDREVProjItem>()->ResultFileName(); }},
        TextDefault{"cDREVProjItem.ResultOverviewFileName",
                    [] { return fresh<cDREVProjItem>()->ResultOverviewFileName(); }},
        TextDefault{"cDREVProject.Proj_Name", [] { return fresh<cDREVProject>()->Proj_Name(); }},
        TextDefault{"cDREVProject.Description", [] { return fresh<cDREVProject>()->Description(); }},
        TextDefault{"cPerson.PersonName", [] { return fresh<cPerson>()->PersonName(); }}));

// Empty is a state of its own, different from the number 0 and from an empty text. The difference
// reaches the reports: FormatValue writes an empty variant as "NaN" but a variant holding 0 as
// "0.00", so a numeric default here would change what is shown.
TEST(VariantDefaults, ControllerTermsAndPassNameStartEmpty) {
    // One pump serves the three term checks. EXPECT_TRUE does not stop the test, so a term that is
    // not empty still lets the remaining ones be reported.
    auto pump = std::make_shared<cPump>();
    EXPECT_TRUE(pump->P_Term().isEmpty());
    EXPECT_TRUE(pump->I_Term().isEmpty());
    EXPECT_TRUE(pump->D_Term().isEmpty());
    EXPECT_TRUE(std::make_shared<cSystemPass>()->Pass_Name().isEmpty());
}

}  // namespace
}  // namespace drev::model
