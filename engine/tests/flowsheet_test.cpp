// Calculation order and sequential solution of the flowsheet, driven with scripted units
// whose loop answers and statuses the tests choose.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "drev/base/error.h"
#include "drev/engine/blend_split.h"
#include "drev/engine/flowsheet.h"
#include "drev/engine/spiral_wound_element.h"
#include "drev/engine/stage_unit.h"
#include "drev/engine/stream.h"
#include "plant_test_support.h"

namespace drev::engine {
namespace {

using plant_testing::raised;

using plant_testing::ScriptedHost;

// Answers the loop test from a script (the last answer repeats) and records each call.
struct LoopScript {
    // Set this before DoCalc runs; left empty, it makes every loop close at the first question.
    std::vector<bool> answers;
    std::size_t asked = 0;
    // The empty case is handled first because size() - 1 would wrap around to a huge index. Calls
    // past the end keep returning the last answer and still raise asked: {false, true} gives
    // false, true, true and so on, with asked at 3 after three calls.
    bool next() {
        const bool answer = answers.empty() ? true : answers[std::min(asked, answers.size() - 1)];
        ++asked;
        return answer;
    }
};

// Replaces both the mixing and the loop test, so no stream values are computed and the number of
// jumps depends on the script alone. What remains of Convergence, such as its stream links and
// loop flag, is what the calculation order works with.
class ScriptedBlend : public Convergence {
public:
    using Convergence::Convergence;
    std::int16_t Calculate(bool& /*Refine*/) override {
        ++calculations;
        return 0;
    }
    bool LoopClosed() override {
        // Several units can share one log, which then shows the order of the questions across
        // units and not just their number.
        if (log) log->push_back(ID);
        return script.next();
    }
    LoopScript script;
    int calculations = 0;
    std::vector<std::string>* log = nullptr;
};

// Stands in for a membrane stage without solving it: it returns a chosen status or throws a chosen
// error, and answers the loop test of its pump from a script.
class ScriptedStage : public Stage {
public:
    using Stage::Stage;
    std::int16_t Calculate(bool& Refine) override {
        // Recorded before the possible throw, so a failing calculation is counted too. The size of
        // this list is the number of times the stage was calculated.
        refines.push_back(Refine);
        if (failure) throw *failure;
        return status;
    }
    bool LoopClosed() override {
        if (log) log->push_back(ID);
        return script.next();
    }
    std::vector<bool> refines;
    std::int16_t status = 0;
    // Not owned: the Error must outlive the DoCalc call. Throwing *failure throws a copy, and null
    // means that Calculate returns normally.
    const Error* failure = nullptr;
    LoopScript script;
    std::vector<std::string>* log = nullptr;
};

class FlowsheetTest : public ::testing::Test {
protected:
    FlowsheetTest() {
        components.Add("NA", 1, 22.99, 1.334);
        system = std::make_unique<ROSystem>(components);
    }

    // Finds or creates, so using the same ID twice is what connects two units: "C1" as the
    // concentrate of one stage and the feed of the next is one Stream object.
    Stream& stream(const std::string& id) {
        return system->StreamList().ContainsKey(id) ? system->StreamList().Item(id) : system->StreamList().Add(id);
    }

    ScriptedBlend& blend(const std::string& id, const std::string& feed1, const std::string& feed2,
                         const std::string& out) {
        ScriptedBlend& b = system->AddUnit<ScriptedBlend>(&components);
        b.ID = id;
        b.Feed1 = &stream(feed1);
        b.Feed2 = &stream(feed2);
        // FlowsTo is the link from a stream to the unit it enters, and the order is built by
        // following it from the plant feed. Without it a stream would be an end point, as in the
        // test where the feed flows nowhere.
        b.Feed1->FlowsTo = &b;
        b.Feed2->FlowsTo = &b;
        b.OutFlow = &stream(out);
        return b;
    }

    Divergence& split(const std::string& id, const std::string& feed, const std::string& out1, const std::string& out2) {
        Divergence& d = system->AddUnit<Divergence>();
        d.ID = id;
        d.Feed = &stream(feed);
        d.Feed->FlowsTo = &d;
        d.OutFlow1 = &stream(out1);
        d.OutFlow2 = &stream(out2);
        return d;
    }

    // A stage whose vessel holds elements of the given membranes (area 37.16 m², A 1e-4).
    ScriptedStage& stage(const std::string& id, const std::string& feed, const std::string& permeate,
                         const std::string& concentrate, std::vector<std::string> membranes = {"BW"}) {
        ScriptedStage& s = system->AddUnit<ScriptedStage>(components);
        // The ID is given through SetID here, while the blend and split helpers assign the ID
        // field directly.
        s.SetID(id);
        s.Number_of_Pressure_Vessels = 2;
        s.Feed_Stream = &stream(feed);
        s.Feed_Stream->FlowsTo = &s;
        s.Permeate_Stream = &stream(permeate);
        s.Concentrate_Stream = &stream(concentrate);
        // The element type is shared by all stages of a system and added only once; the same check
        // below keeps a membrane name used twice from being added again.
        if (!system->ElementTypeList().ContainsKey("EC"))
            system->ElementTypeList().Add("EC").Effective_Surface_Area = 37.16;
        // The elements go in the order given, which matters because the first one decides whether
        // the plant needs a rough pass.
        for (const std::string& name : membranes) {
            if (!system->MembraneList().ContainsKey(name)) system->MembraneList().Add(name).A_value = 1e-4;
            s.Pressure_Vessel().Element().Add(&system->ElementTypeList().Item("EC"), &system->MembraneList().Item(name));
        }
        return s;
    }

    // LoopsTo makes the controlled stream the end of a loop that starts at this stage. This is
    // separate from FlowsTo, so one stream can both feed a blend point and close a pump loop.
    void pump(Stage& s, const std::string& controlled) {
        s.Pump = std::make_unique<Pump>();
        s.Pump->ControlStream = &stream(controlled);
        s.Pump->ControlStream->LoopsTo = &s;
    }

    // Call after SetCalcOrder. Streams and units both appear in the order as entries of their own,
    // so the result mixes the IDs of both.
    std::vector<std::string> order() const {
        std::vector<std::string> ids;
        for (const CalcUnit& entry : *system->CalcOrder()) ids.push_back(entry.Cobject->ID);
        return ids;
    }

    // Declared before system so that it is constructed first and destroyed last, since the system
    // is built from it.
    colComponents components;
    std::unique_ptr<ROSystem> system;
};

// ------------------------------------------------------------------ loop-start lists

TEST(CalcUnitBeginLoop, HoldsUpToTenPositionsLargestFirst) {
    struct Case {
        std::vector<std::int16_t> inserted;
        std::vector<std::int16_t> held;
    };
    const std::vector<Case> cases = {
        {{}, {}},
        {{5}, {5}},
        {{3, 9, 5}, {9, 5, 3}},
        {{2, 2}, {2, 2}},
        // Eleven values: the nine largest stay, the smallest takes position 10.
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {11, 10, 9, 8, 7, 6, 5, 4, 3, 1}},
        {{11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, {11, 10, 9, 8, 7, 6, 5, 4, 3, 1}},
    };
    // Both eleven-value rows lose the 2 and keep the 1, whichever way they are inserted: once ten
    // are held, a further value costs the entry its second smallest.
    for (const Case& c : cases) {
        CalcUnit entry;
        for (std::int16_t v : c.inserted) entry.AddBeginLoop(v);
        ASSERT_EQ(entry.BeginCount(), static_cast<std::int16_t>(c.held.size()));
        // Positions count from 1, hence k + 1 against the zero-based vector; 0 and 11 lie outside
        // the ten positions and read as 0.
        for (std::size_t k = 0; k < c.held.size(); ++k) EXPECT_EQ(entry.BeginLoop(static_cast<int>(k + 1)), c.held[k]);
        EXPECT_EQ(entry.BeginLoop(0), 0);
        EXPECT_EQ(entry.BeginLoop(11), 0);
    }
}

// ------------------------------------------------------------------ calculation order

TEST_F(FlowsheetTest, WithoutAFeedTheOrderIsEmptyAndTheSolutionEndsAtOnce) {
    system->SystemName = "plant";
    system->SetCalcOrder();
    EXPECT_EQ(system->CalcOrder()->Count(), 0);
    system->DoCalc();
    EXPECT_EQ(system->SystemName, "plant  iter: 0  err: 0");
}

// The order holds streams as well as units, so a lone feed still gives one entry.
TEST_F(FlowsheetTest, AFeedThatFlowsNowhereIsTheWholeOrder) {
    system->Feed = &stream("1");
    system->SetCalcOrder();
    EXPECT_EQ(order(), (std::vector<std::string>{"1"}));
}

// The split puts its second, fixed-flow outlet B ahead of A, and that precedence carries on down
// the walk: SB comes before SA, and the products of SB before those of SA. Each stage lists its
// permeate before its concentrate.
TEST_F(FlowsheetTest, SplitOutletsAreWalkedBreadthFirstFixedFlowFirst) {
    system->Feed = &stream("F");
    split("D", "F", "A", "B");
    stage("SA", "A", "PA", "CA").status = 0;
    stage("SB", "B", "PB", "CB");
    system->SetCalcOrder();
    EXPECT_EQ(order(), (std::vector<std::string>{"F", "D", "B", "A", "SB", "SA", "PB", "CB", "PA", "CA"}));
}

TEST_F(FlowsheetTest, AnUnreachedUnitStaysOutOfTheOrder) {
    system->Feed = &stream("F");
    split("D", "F", "A", "B");
    ScriptedStage& lost = stage("lost", "elsewhere", "P", "C");
    system->SetCalcOrder();
    // CalcFlag stays at 0 for a unit that no path from the feed reaches, and DoCalc then never
    // calculates it.
    EXPECT_EQ(lost.CalcFlag, 0);
    system->DoCalc();
    EXPECT_TRUE(lost.refines.empty());
}

TEST_F(FlowsheetTest, TheFirstElementOfAStageDecidesTheRoughPass) {
    struct Case {
        std::vector<std::string> membranes;
        bool rough;
    };
    // The prefix set below is "NFX-", so "NF-" is too short to match and "nf-x1" differs in case
    // as well as in spelling. The first row has two matching elements, but behind a "BW" that does
    // not match.
    const std::vector<Case> cases = {
        {{"BW", "NFX-1", "NFX-1"}, false},  // later elements of the family do not count
        {{"NFX-1", "BW"}, true},
        {{"nf-x1"}, false},                 // compared with regard to letter case
        {{"NF-"}, false},
    };
    for (const Case& c : cases) {
        // Each case gets a new system, since the stage, its elements and the streams of the
        // previous case would otherwise still be there under the same IDs.
        system = std::make_unique<ROSystem>(components);
        system->RoughCalculationPrefix = "NFX-";
        system->Feed = &stream("F");
        stage("S1", "F", "P", "C", c.membranes);
        system->SetCalcOrder();
        EXPECT_EQ(system->RoughCalculation(), c.rough) << c.membranes.front();
    }
}

TEST_F(FlowsheetTest, PumpTuningWithoutMembraneAreaDividesByZero) {
    system->Feed = &stream("F");
    ScriptedStage& s = stage("S1", "F", "P", "C");
    pump(s, "P");
    // Zeroing the A value is enough to cause the error even though the element keeps its area of
    // 37.16. It is raised while the order is being set, before any unit is calculated.
    system->MembraneList().Item("BW").A_value = 0;
    const Error e = raised([&] { system->SetCalcOrder(); });
    EXPECT_EQ(e.Number, err::DivisionByZero);
}

// ------------------------------------------------------------------ sequential solution

TEST_F(FlowsheetTest, OrderWithoutLoopsIsCalculatedOnce) {
    system->Feed = &stream("F");
    // C1 leaves this stage and feeds the next, so the two run in series with no stream leading
    // back.
    ScriptedStage& s1 = stage("S1", "F", "P1", "C1");
    ScriptedStage& s2 = stage("S2", "C1", "P2", "C2");
    s2.status = 3;
    system->SystemName = "x";
    system->SetCalcOrder();
    system->DoCalc();
    EXPECT_EQ(s1.refines, (std::vector<bool>{false}));
    EXPECT_EQ(s2.refines, (std::vector<bool>{false}));
    // The last unit's status ends the name.
    EXPECT_EQ(system->SystemName, "x  iter: 0  err: 3");
}

// R leaves the split and flows into C, which is already in the order, and that makes R a loop end.
// Its entry at position 5 stores the start position 2, and C is marked as in a loop.
TEST_F(FlowsheetTest, ARecycleLoopJumpsBackUntilItCloses) {
    system->Feed = &stream("F");
    ScriptedBlend& c = blend("C", "F", "R", "O");
    split("D", "O", "X", "R");
    // Two refusals mean two jumps back: C is calculated once in the first pass and once after each
    // jump, three times in all, and the iteration count in the name is 2.
    c.script.answers = {false, false, true};
    system->SetCalcOrder();
    EXPECT_EQ(order(), (std::vector<std::string>{"F", "C", "O", "D", "R", "X"}));
    EXPECT_TRUE(c.InLoop());
    EXPECT_EQ(system->CalcOrder()->Item(2).EndStream, &stream("R"));
    EXPECT_EQ(system->CalcOrder()->Item(5).BeginLoop(1), 2);
    system->DoCalc();
    EXPECT_EQ(c.calculations, 3);
    EXPECT_EQ(c.script.asked, 3u);
    EXPECT_EQ(system->SystemName, "  iter: 2  err: 0");
}

TEST_F(FlowsheetTest, ALoopThatNeverClosesFailsAfterExactly2000Jumps) {
    system->Feed = &stream("F");
    ScriptedBlend& c = blend("C", "F", "R", "O");
    split("D", "O", "X", "R");
    // A single false repeats for as long as it is asked, so only the iteration limit can end the
    // calculation.
    c.script.answers = {false};
    system->SystemName = "plant";
    system->SetCalcOrder();
    const Error e = raised([&] { system->DoCalc(); });
    EXPECT_EQ(e.Number, err::EngineNotConverged);
    EXPECT_EQ(e.Source, "DoCalc");
    EXPECT_NE(e.Description.find("failed to converge in 2000 iterations."), std::string::npos);
    EXPECT_EQ(c.script.asked, 2000u);   // every answer was a jump back
    // The first pass and one after each jump but the last: the limit is met before the
    // loop start is calculated again.
    EXPECT_EQ(c.calculations, 2000);
    // The suffix with iterations and status is added only on success, so the name is unchanged
    // after a failure.
    EXPECT_EQ(system->SystemName, "plant");
}

TEST_F(FlowsheetTest, TheInnerOfTwoLoopsEndingAtOneStreamIsAskedFirst) {
    std::vector<std::string> log;
    system->Feed = &stream("F");
    ScriptedBlend& c = blend("C", "F", "R", "O");
    ScriptedStage& s = stage("S", "O", "R", "X");
    // R now ends two loops: it flows into C as the recycle and also steers the pump of S.
    pump(s, "R");
    c.log = &log;
    s.log = &log;
    c.script.answers = {false, true};
    s.script.answers = {false, false, true};
    system->SetCalcOrder();
    EXPECT_EQ(order(), (std::vector<std::string>{"F", "C", "O", "S", "R", "X"}));
    const CalcUnit& end = system->CalcOrder()->Item(5);
    ASSERT_EQ(end.BeginCount(), 2);
    EXPECT_EQ(end.BeginLoop(1), 4);  // the stage's pump loop, the later start
    EXPECT_EQ(end.BeginLoop(2), 2);
    system->DoCalc();
    // S refuses twice and then closes, so C is asked and refuses, which jumps back to C. On the
    // way S is asked again and its repeated true lets C be asked a second time, now closing. Two
    // jumps to S and one to C make the 3 iterations.
    EXPECT_EQ(log, (std::vector<std::string>{"S", "S", "S", "C", "S", "C"}));
    EXPECT_EQ(system->SystemName, "  iter: 3  err: 0");
}

struct RoughCase {
    const char* name;
    bool withHost;
    // The host's reply to the refinement question; without a host it plays no part.
    bool answer;
    std::vector<bool> refines;  // the refine flag of each calculation of the stage
    int questions;
    // The whole expected SystemName, because the system's own name is left empty in this test.
    const char* suffix;
};

class RoughPass : public FlowsheetTest, public ::testing::WithParamInterface<RoughCase> {};

TEST_P(RoughPass, TheRefinementQuestionIsAskedOnceAfterTheRoughPass) {
    const RoughCase& rc = GetParam();
    system->RoughCalculationPrefix = "NFX-";
    system->Feed = &stream("F");
    // The stage lies upstream of the recycle loop, so the jumps back to C do not calculate it
    // again and refines gets one entry per pass.
    ScriptedStage& s = stage("S1", "F", "P", "K", {"NFX- 9"});
    ScriptedBlend& c = blend("C", "P", "R", "O");
    split("D", "O", "X", "R");
    // "yes" runs two passes and uses all four answers, which gives 2 iterations, as the count runs
    // on over both passes. "no" and "no host" stop after the first pass with 1.
    c.script.answers = {false, true, false, true};  // one jump in every pass
    ScriptedHost host(rc.answer);
    if (rc.withHost) system->Host = &host;
    system->SetCalcOrder();
    ASSERT_TRUE(system->RoughCalculation());
    system->DoCalc();
    EXPECT_EQ(s.refines, rc.refines);
    EXPECT_EQ(static_cast<int>(host.questions.size()), rc.questions);
    // Reading questions[0] is valid only when a question was asked, which the case without a host
    // never does.
    if (rc.questions > 0) {
        EXPECT_EQ(host.questions[0], ROSystem::RefineQuestion);
    }
    EXPECT_EQ(system->SystemName, rc.suffix);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RoughPass,
    ::testing::Values(RoughCase{"yes", true, true, {false, true}, 1, "  iter: 2  err: 0"},
                      RoughCase{"no", true, false, {false}, 1, "  iter: 1  err: 0"},
                      RoughCase{"no host", false, true, {false}, 0, "  iter: 1  err: 0"}),
    [](const ::testing::TestParamInfo<RoughCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so "no
        // host" becomes "no_host".
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

// The host would answer yes, so the single unrefined calculation shows that the membrane name, not
// the presence of a host, brings up the question.
TEST_F(FlowsheetTest, WithoutTheFamilyNoQuestionIsAsked) {
    system->RoughCalculationPrefix = "NFX-";
    system->Feed = &stream("F");
    ScriptedStage& s = stage("S1", "F", "P", "K", {"BW"});
    ScriptedHost host(true);
    system->Host = &host;
    system->SetCalcOrder();
    system->DoCalc();
    EXPECT_EQ(s.refines, (std::vector<bool>{false}));
    EXPECT_TRUE(host.questions.empty());
}

TEST_F(FlowsheetTest, AUnitErrorLeavesWithItsNumberAndTextAndSourceDoCalc) {
    system->Feed = &stream("F");
    ScriptedStage& s = stage("S1", "F", "P", "K");
    // The error starts with the source "Element"; DoCalc replaces only that with its own name and
    // leaves number and description as thrown. The object is local to the test and outlives the
    // call, as the stage keeps just a pointer to it.
    const Error failure(err::Overflow, "the element overflowed", "Element");
    s.failure = &failure;
    system->SetCalcOrder();
    const Error e = raised([&] { system->DoCalc(); });
    EXPECT_EQ(e.Number, err::Overflow);
    EXPECT_EQ(e.Description, "the element overflowed");
    EXPECT_EQ(e.Source, "DoCalc");
}

}  // namespace
}  // namespace drev::engine
