// One run of the bridge with a stand-in engine: the system document it receives, the
// host it is given, the results written back, and errors that pass through untouched.
#include <gtest/gtest.h>

#include <string>

#include "drev/base/error.h"
#include "drev/base/factory.h"
#include "drev/runtime/sys_calc.h"
#include "drev/test/runtime_test_systems.h"
#include "runtime_test_support.h"

namespace drev::runtime {
namespace {

using namespace testing;

TEST(RunSysCalc, SendsTheSystemDocumentAndLoadsTheResult) {
    ScopedFakeEngine engine(derivedResult);
    auto system = buildSystem(smallOnePass());
    RecordingHost host;
    xml::Document results = xml::Document::withRoot("older");
    DREVSysCalc().RunSysCalc(system, results, &host);

    ASSERT_EQ(engine.state->systemDocuments.size(), 1u);
    EXPECT_EQ(engine.state->created, 1);
    EXPECT_EQ(engine.state->hosts[0], &host);  // the caller's host reaches the engine
    const auto differences = DocumentComparison::differences(
        loadFixture("one_pass_system.xml"), xml::Document::parse(engine.state->systemDocuments[0]));
    EXPECT_TRUE(differences.empty()) << joined(differences);

    // The variable holds the engine's result document now.
    ASSERT_TRUE(results.root());
    EXPECT_EQ(results.root().name(), "system");
    EXPECT_EQ(results.root().attribute("Name"), "Small one-pass  iter: 1  err: 0");
    // And the results are in the system: its permeate is engine stream 2 of the document.
    EXPECT_EQ(system->permeate_stream()->Flow()->Value(), streamSeed(2));
    EXPECT_EQ(system->Passes()->Item(1)->Pump()->Pressure()->Value(), variableBoost(1));
}

TEST(RunSysCalc, WithoutAHostTheEngineGetsNone) {
    ScopedFakeEngine engine(derivedResult);
    auto system = buildSystem(smallTwoPass());
    xml::Document results;
    DREVSysCalc().RunSysCalc(system, results);
    ASSERT_EQ(engine.state->hosts.size(), 1u);
    EXPECT_EQ(engine.state->hosts[0], nullptr);
}

// The engine's errors reach the caller with their number and source, their texts in the
// user's words (InUserWords); the system is left as it was.
TEST(RunSysCalc, EngineErrorsPassInTheUsersWordsAndTheSystemIsUntouched) {
    struct Case {
        long number;
        const char* engineText;
        const char* description;
        const char* source;
    };
    const Case cases[] = {
        {err::EngineNotConverged,
         "The DREV calculation engine failed to converge in 2000 iterations.  Please review your design and make "
         "changes to allow DREV to complete the calculation.",
         "The DREV calculation engine failed to converge in 2000 iterations.  Please review your design and make "
         "changes to allow DREV to complete the calculation.",
         "DoCalc"},
        {err::EngineLoopsNotClosed, "Failed to close loops with items:  Stage(P1 S1) Convergence(P1 C1)",
         "The recycles of the design cannot be put into an order of calculation.  Please review your design.",
         "SetCalcOrder"},
        {err::DivisionByZero, "Division by zero", "Division by zero", "DoCalc"},
    };
    for (const Case& c : cases) {
        ScopedFakeEngine engine([&c](const xml::Document&) -> xml::Document { raise(c.number, c.engineText, c.source); });
        auto system = buildSystem(smallTwoPass());
        const std::string before = snapshot(*system);
        xml::Document results = xml::Document::withRoot("older");
        try {
            DREVSysCalc().RunSysCalc(system, results);
            ADD_FAILURE() << "the engine's error was lost";
        } catch (const Error& error) {
            EXPECT_EQ(error.Number, c.number);
            EXPECT_EQ(error.Description, c.description);
            EXPECT_EQ(error.Source, c.source);
        }
        EXPECT_EQ(snapshot(*system), before);
        EXPECT_EQ(results.root().name(), "older");  // nothing was handed back
    }
}

TEST(RunSysCalc, ResultThatDoesNotFitLeavesTheSystemUntouched) {
    ScopedFakeEngine engine([](const xml::Document& sysDoc) {
        xml::Document result = derivedResult(sysDoc);
        result.selectSingleNode("/system/stage[last()]").setAttribute("id", "P1 S10");
        return result;
    });
    auto system = buildSystem(smallOnePass());
    const std::string before = snapshot(*system);
    xml::Document results;
    EXPECT_THROW(DREVSysCalc().RunSysCalc(system, results), Error);
    EXPECT_EQ(snapshot(*system), before);
    EXPECT_TRUE(results.root());  // the engine's document, as it returned it
}

TEST(RunSysCalc, SystemThatCannotBeNumberedNeverReachesTheEngine) {
    ScopedFakeEngine engine(derivedResult);
    auto design = smallOnePass();
    design.passes[0].stages.assign(10, StageDesign{});
    // The flow-network builder refuses a tenth stage itself; the bridge must refuse it too.
    auto system = buildUnlinkedSystem(design);
    xml::Document results;
    EXPECT_THROW(DREVSysCalc().RunSysCalc(system, results), Error);
    EXPECT_EQ(engine.state->created, 0);
}

// A system without a pass: its document named a system feed that no stream carries, and the
// engine's refusal read "A stream of the design of the system feed is not declared before
// its use.". The bridge says what the system lacks and how the user gives it one.
TEST(RunSysCalc, ASystemWithoutAPassIsRefusedNamingWhatItLacks) {
    ScopedFakeEngine engine(derivedResult);
    auto system = buildSystem(smallOnePass());
    system->Passes()->Remove(1);
    xml::Document results;
    try {
        DREVSysCalc().RunSysCalc(system, results);
        ADD_FAILURE() << "a system without a pass was calculated";
    } catch (const Error& error) {
        EXPECT_EQ(error.Number, err::InvalidArgument);
        EXPECT_EQ(error.Description, "The system has no pass to calculate: Options > Reset System Data > To Default "
                                     "System gives it the pass of a new case.");
        EXPECT_EQ(error.Source, "RunSysCalc");
    }
    EXPECT_EQ(engine.state->created, 0);
}

TEST(RunSysCalc, NoSystemIsRefused) {
    std::shared_ptr<model::cDREVSys> none;
    xml::Document results;
    for (auto call : {+[](std::shared_ptr<model::cDREVSys>& s, xml::Document& r) { DREVSysCalc().RunSysCalc(s, r); },
                      +[](std::shared_ptr<model::cDREVSys>& s, xml::Document& r) {
                          DREVSysCalc().LoadXML2DREVSys(s, r);
                      }}) {
        try {
            call(none, results);
            ADD_FAILURE() << "an empty system was accepted";
        } catch (const Error& error) {
            EXPECT_EQ(error.Number, err::ObjectNotSet);
        }
    }
}

TEST(LoadXML2DREVSys, WritesTheSameValuesAsTheRun) {
    ScopedFakeEngine engine(derivedResult);
    auto calculated = buildSystem(smallTwoPass());
    xml::Document results;
    DREVSysCalc().RunSysCalc(calculated, results);

    auto fresh = buildSystem(smallTwoPass());
    ASSERT_NE(snapshot(*fresh), snapshot(*calculated));
    DREVSysCalc().LoadXML2DREVSys(fresh, results);
    EXPECT_EQ(snapshot(*fresh), snapshot(*calculated));
    EXPECT_EQ(engine.state->created, 1);  // loading runs no engine
}

TEST(Registration, BridgeIsCreatedByItsNameAndLeavesARegisteredEngineInPlace) {
    ScopedFakeEngine engine(derivedResult);
    registerClasses();
    auto bridge = ClassFactory::Create<DREVSysCalc>("drevrt2.DREVSYSCALC");  // names ignore case
    ASSERT_TRUE(bridge);
    auto system = buildSystem(smallOnePass());
    xml::Document results;
    bridge->RunSysCalc(system, results);
    EXPECT_EQ(engine.state->created, 1);  // the stand-in, not the engine library's class
}

}  // namespace
}  // namespace drev::runtime
