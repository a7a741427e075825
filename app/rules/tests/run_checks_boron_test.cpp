// Boron data of the system's membranes and the removal of boron from a feed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "design_checks_fixture.h"
#include "drev/base/error.h"
#include "drev/rules/run/boron_check.h"
#include "drev/test/scripted_prompts.h"

namespace drev::rules {
namespace {

using namespace drev::rules::testing;

// B values of one reference list: species and value, in order.
using BValues = std::vector<std::pair<std::string, double>>;

// Names go in verbatim and in the given order, so a test can pass misspelt or missing species.
std::shared_ptr<colBValues> bValueList(const BValues& values) {
    auto list = std::make_shared<colBValues>();
    for (const auto& [species, value] : values) {
        auto entry = std::make_shared<cBValue>();
        entry->Component()->C_Name(species);
        entry->Qty()->Value(value);
        list->Add(entry);
    }
    return list;
}

// Both boron species are above zero. The tests make a lacking list by setting one of them to 0.0.
const BValues kWithBoron{{"Na", 0.1}, {"H3BO3", 9.0}, {"H2BO3", 0.05}};

// The three lists are built anew for this element, so a test can spoil one and leave the others
// complete.
std::shared_ptr<cElement> elementWith(const BValues& calcium, const BValues& magnesium, const BValues& sodium) {
    auto e = std::make_shared<cElement>();
    e->Membrane()->B_value_Ca_stream(bValueList(calcium));
    e->Membrane()->B_value_Mg_stream(bValueList(magnesium));
    e->Membrane()->B_value_Na_stream(bValueList(sodium));
    return e;
}

std::shared_ptr<cElement> elementWithBoron() { return elementWith(kWithBoron, kWithBoron, kWithBoron); }

std::shared_ptr<cSystemPass> addPass(cDREVSys& system) {
    auto passes = system.Passes();
    // Clearing the current pass first keeps the getter from handing back the pass of the preceding
    // call; SetUp needs two distinct passes.
    passes->SysPass(nullptr);
    auto pass = passes->SysPass();
    passes->Add(pass);
    return pass;
}

class BoronData : public ProgramGlobalsTest {
protected:
    // Two passes of two stages, every membrane with boron data.
    void SetUp() override {
        ProgramGlobalsTest::SetUp();
        for (int p = 0; p < 2; ++p) {
            auto pass = addPass(*system);
            addStage(*pass, 4, {elementWithBoron(), elementWithBoron()});
            addStage(*pass, 2, {elementWithBoron(), elementWithBoron()});
        }
    }
    // Both indices count from 1, so stage(2, 2) is the last of the four stages built in SetUp.
    std::shared_ptr<cStage> stage(int pass, int stage) {
        return system->Passes()->Item(pass)->Stages()->Item(stage);
    }

    std::shared_ptr<cDREVSys> system = std::make_shared<cDREVSys>();
};

TEST_F(BoronData, MembranesWithBoronValuesNeedNothing) { EXPECT_FALSE(HasMembraneWithoutBoronData(system)); }

TEST_F(BoronData, ZeroInTheSodiumListAloneOfALaterStage) {
    const BValues lacking{{"Na", 0.1}, {"H3BO3", 0.0}, {"H2BO3", 0.05}};
    auto vessel = stage(2, 1)->PressureVessels()->PV();
    // Removing the first of two elements and appending the new one leaves the complete element in
    // front and the lacking one second.
    vessel->Elements()->Remove(1);
    vessel->Elements()->Add(elementWith(kWithBoron, kWithBoron, lacking));
    // Behind the first element it does not count: the first one stands for the stage.
    EXPECT_FALSE(HasMembraneWithoutBoronData(system));

    // The lacking element is now in front. One zero for H3BO3 in one of its three lists is enough.
    vessel->Elements()->Remove(1);
    EXPECT_TRUE(HasMembraneWithoutBoronData(system));
}

TEST_F(BoronData, ZeroBorateInTheCalciumList) {
    const BValues lacking{{"Na", 0.1}, {"H3BO3", 9.0}, {"H2BO3", 0.0}};
    auto elements = stage(1, 2)->PressureVessels()->PV()->Elements();
    // The second element moves up to index 1 after the first removal, so the same call twice
    // empties the vessel and the new element becomes the first.
    elements->Remove(1);
    elements->Remove(1);
    elements->Add(elementWith(lacking, kWithBoron, kWithBoron));
    EXPECT_TRUE(HasMembraneWithoutBoronData(system));
}

TEST_F(BoronData, OnlyTheExactSpeciesNamesCount) {
    // These zeros stand under names that differ by letter case, by a trailing blank or altogether.
    // A list with neither exact name does not count as lacking.
    const BValues lowerCase{{"Na", 0.0}, {"h3bo3", 0.0}, {"H2BO3 ", 0.0}, {"B", 0.0}};
    auto elements = stage(1, 1)->PressureVessels()->PV()->Elements();
    elements->Remove(1);
    elements->Remove(1);
    elements->Add(elementWith(lowerCase, lowerCase, lowerCase));
    EXPECT_FALSE(HasMembraneWithoutBoronData(system));
}

TEST_F(BoronData, StageWithoutElementsIsSkipped) {
    // An empty stage has no first element to stand for it, so the check has to pass over it.
    addStage(*system->Passes()->Item(1), 3, {});
    EXPECT_FALSE(HasMembraneWithoutBoronData(system));
}

TEST_F(BoronData, ShortMagnesiumListFailsEvenAfterAMembraneWithoutBoron) {
    const BValues lacking{{"Na", 0.1}, {"H3BO3", 0.0}, {"H2BO3", 0.05}};
    auto first = stage(1, 1)->PressureVessels()->PV()->Elements();
    first->Remove(1);
    first->Remove(1);
    first->Add(elementWith(lacking, lacking, lacking));
    auto later = stage(2, 2)->PressureVessels()->PV()->Elements();
    later->Remove(1);
    later->Remove(1);
    // The calcium list has three entries, the magnesium list one. The error shows that the scan
    // goes on after the lacking membrane in pass 1, although the answer is settled by then.
    later->Add(elementWith(kWithBoron, {{"Na", 0.1}}, kWithBoron));
    try {
        HasMembraneWithoutBoronData(system);
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.Number, err::SubscriptOutOfRange);
    }
}

// ------------------------------------------------------------------ removing boron

std::shared_ptr<cWater> waterWith(const std::vector<std::pair<std::string, double>>& solutes) {
    auto water = std::make_shared<cWater>();
    for (const auto& [name, mgL] : solutes) {
        auto solute = std::make_shared<cSolute>();
        solute->Component()->Short_Name(name);
        solute->Concentration()->Value(mgL);
        // Half the mg/L value is still above zero whenever the other two are (4.5 gives 2.25), so
        // a removal that forgets one of the three figures is noticed.
        solute->Equiv_Conc()->Value(mgL / 2);
        solute->Balance_Conc()->Value(mgL);
        water->Impurities()->Add(solute);
    }
    return water;
}

class RemoveBoron : public ProgramGlobalsTest {
protected:
    void SetUp() override {
        ProgramGlobalsTest::SetUp();
        // The global state gets the address of this fixture's own member, so messages land where
        // the test can read them, and the pointer is valid only while the fixture lives.
        rules::state().Prompts = &prompts;
    }
    void expectNoBoron(cWater& water) {
        for (const char* species : {"H3BO3", "H2BO3"}) {
            // The lookup by name makes the order of the solutes irrelevant, but both species must
            // be in the water.
            auto solute = water.Impurities()->Item(water.fdSoluteIndex(species));
            EXPECT_EQ(solute->Concentration()->Value(), 0.0) << species;
            EXPECT_EQ(solute->Equiv_Conc()->Value(), 0.0) << species;
            EXPECT_EQ(solute->Balance_Conc()->Value(), 0.0) << species;
        }
    }
    test::ScriptedPrompts prompts;
};

TEST_F(RemoveBoron, FeedWithBoronLosesItAndTheUserIsToldOnce) {
    auto adjusted = waterWith({{"Na", 100}, {"H3BO3", 4.5}, {"H2BO3", 0.5}});
    // H3BO3 is already 0 here, so 0.2 of H2BO3 alone is enough to bring up the message. The call
    // for the other water passes false and stays silent despite its boron.
    auto fed = waterWith({{"Na", 100}, {"H2BO3", 0.2}, {"H3BO3", 0}});
    RemoveBoronFromWater(adjusted, false);
    RemoveBoronFromWater(fed, true);
    expectNoBoron(*adjusted);
    expectNoBoron(*fed);
    EXPECT_EQ(fed->Impurities()->Item(1)->Concentration()->Value(), 100.0);   // the rest stays

    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].title, "Boron");
    EXPECT_EQ(prompts.messages[0].buttons, MsgButtons::OK);
    EXPECT_EQ(prompts.messages[0].text,
              "Relevant technical data is not yet available for removal of boron with one of the membranes "
              "specified in your design.  \r\n\r\nBoron is thus ignored in the calculation that follows. ");
}

TEST_F(RemoveBoron, FeedWithoutBoronIsNotMentioned) {
    // The lookup in expectNoBoron finds "h3bo3" under "H3BO3", so letter case does not matter
    // here, unlike in the B value lists. Zero concentrations raise no message even with the flag
    // set.
    auto fed = waterWith({{"h3bo3", 0}, {"H2BO3", 0}});
    RemoveBoronFromWater(fed, true);
    expectNoBoron(*fed);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(RemoveBoron, EmptyWaterIsLeftAloneAndAWaterWithoutBoronSolutesFails) {
    RemoveBoronFromWater(nullptr, true);
    EXPECT_TRUE(prompts.messages.empty());
    try {
        // H2BO3 is missing. One boron species is not enough: the removal fails unless it finds
        // both.
        RemoveBoronFromWater(waterWith({{"Na", 10}, {"H3BO3", 1}}), true);
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.Number, err::SubscriptOutOfRange);
    }
}

}  // namespace
}  // namespace drev::rules
