// Typed collections: positions and keys, their errors, removal, the scratch slot and
// the stage list's emptying of the caller's variable.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drev/model/model.h"
#include "model_test_support.h"

namespace drev::model {
namespace {

using test_support::errorNumberOf;

// Three solutes added without keys.
class ThreeSolutes : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"Ca", "Mg", "Na"}) {
            std::shared_ptr<cSolute> solute;
            // The variable is empty, so Add makes the solute and puts it there; otherwise the next
            // line would dereference a null pointer. Keeping the same pointers in added lets the
            // tests compare members by identity: added[0] is position 1.
            list.Add(solute);
            solute->Component()->Short_Name(name);
            added.push_back(solute);
        }
    }
    colSolutes list;
    std::vector<std::shared_ptr<cSolute>> added;
};

TEST_F(ThreeSolutes, AddWithAnEmptyVariableGivesTheCallerTheNewMember) {
    std::shared_ptr<cSolute> fresh;
    // The new member comes back through the argument, while the returned Variant stays empty.
    const Variant result = list.Add(fresh);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(result.isEmpty());
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Item(4), fresh);
}

TEST_F(ThreeSolutes, ANumberIsAPositionAndATextIsAKey) {
    EXPECT_EQ(list.Item(1), added[0]);
    EXPECT_EQ(list.Item(3), added[2]);
    // "1" is a key, and no member was added under it.
    EXPECT_EQ(errorNumberOf([&] { list.Item("1"); }), err::InvalidArgument);

    std::shared_ptr<cSolute> keyed;
    // The keyed member lands at position 4, so Item("1") finds it by key while Item(1) still gives
    // Ca.
    list.Add(keyed, "1");
    EXPECT_EQ(list.Item("1"), keyed);
    EXPECT_EQ(list.Item(1), added[0]);
}

TEST_F(ThreeSolutes, PositionsOutsideOneToCountFailWithError9) {
    // With three members the valid positions are 1 to 3: 0 and -1 lie below the range, 4 just
    // above it.
    for (int position : {0, -1, 4})
        EXPECT_EQ(errorNumberOf([&] { list.Item(position); }), err::SubscriptOutOfRange) << position;
    EXPECT_EQ(errorNumberOf([&] { list.Remove(4); }), err::SubscriptOutOfRange);
    EXPECT_EQ(list.Count(), 3);
}

TEST_F(ThreeSolutes, RemovingTheFirstMovesTheOthersUp) {
    // Positions shift on removal: Mg moves from 2 to 1 and Na from 3 to 2, so a position saved
    // earlier may now mean another member.
    list.Remove(1);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Item(1), added[1]);
    EXPECT_EQ(list.Item(2), added[2]);
}

TEST_F(ThreeSolutes, EnumerationVisitsThePositionsInOrder) {
    std::vector<std::shared_ptr<cSolute>> seen(list.begin(), list.end());
    EXPECT_EQ(seen, added);
}

TEST(KeyedAdd, AKeyTwiceFailsWith457AndLeavesTheListButFillsTheVariable) {
    colStream feeds;
    feeds.Add(std::make_shared<cWater>(), "Feed A");
    std::shared_ptr<cWater> second;
    // Add makes the object for the empty variable before it finds that "FEED a" equals "Feed A",
    // so after the error the caller holds a water that is not in the list.
    EXPECT_EQ(errorNumberOf([&] { feeds.Add(second, "FEED a"); }), err::DuplicateKey);
    EXPECT_EQ(feeds.Count(), 1);
    EXPECT_NE(second, nullptr);
}

TEST(KeyedAdd, AnEmptyKeyAddsWithoutKeyAsOftenAsAsked) {
    colBValues values;
    // Empty text is not registered as a key, so the second Add cannot collide with the first.
    values.Add(std::make_shared<cBValue>(), "");
    values.Add(std::make_shared<cBValue>(), "");
    EXPECT_EQ(values.Count(), 2);
    EXPECT_EQ(errorNumberOf([&] { values.Item(""); }), err::InvalidArgument);
}

TEST(KeyedAdd, TheSameObjectAddedTwiceIsListedTwice) {
    colElements elements;
    auto element = std::make_shared<cElement>();
    elements.Add(element);
    elements.Add(element);
    ASSERT_EQ(elements.Count(), 2);
    EXPECT_EQ(elements.Item(1), elements.Item(2));
}

TEST(KeyedAdd, KeysMatchWithoutRegardToCaseAndRemoveByKey) {
    colSpareSalts salts;
    for (const char* name : {"CaSO4", "BaSO4", "SrSO4"}) {
        auto salt = std::make_shared<cSpareSalt>();
        salt->SaltName(name);
        salts.Add(salt, salt->SaltName());
    }
    EXPECT_EQ(salts.Item("baso4")->SaltName(), "BaSO4");
    // The key goes together with its member: BaSO4 takes position 1, and the old key no longer
    // finds anything.
    salts.Remove("CASO4");
    EXPECT_EQ(salts.Count(), 2);
    EXPECT_EQ(salts.Item(1)->SaltName(), "BaSO4");
    EXPECT_EQ(errorNumberOf([&] { salts.Item("CaSO4"); }), err::InvalidArgument);
}

TEST(ScratchSlot, IsOneObjectUntilEmptiedAndNeverCountsByItself) {
    colDesc descriptions;
    auto first = descriptions.Desc();
    EXPECT_EQ(descriptions.Desc(), first);
    EXPECT_EQ(descriptions.Count(), 0);

    // The usual way of making members: read the slot, fill it, add it, empty the slot.
    first->RName("Acid");
    descriptions.Add(first);
    EXPECT_EQ(descriptions.Desc(), first);   // adding does not empty the slot
    // The slot and the list share one object until this call. Filling the slot again without
    // emptying it would rename the member already added.
    descriptions.Desc(nullptr);
    auto second = descriptions.Desc();
    EXPECT_NE(second, first);
    EXPECT_EQ(descriptions.Count(), 1);
    EXPECT_EQ(descriptions.Item(1)->RName(), "Acid");
}

TEST(ScratchSlot, OfAStagesVesselListHoldsTheOneVessel) {
    auto stage = std::make_shared<cStage>();
    // The vessel lives in the slot alone, so a walk over the list would not meet it.
    auto vessel = stage->PressureVessels()->PV();
    EXPECT_EQ(stage->PressureVessels()->PV(), vessel);
    EXPECT_EQ(stage->PressureVessels()->Count(), 0);
}

TEST(ColStages, AddEmptiesTheCallersVariableWhateverItHeld) {
    colStages stages;
    auto stage = stages.Stage();
    // A copy goes into Add, so that stage still names the object after Add has emptied the
    // variable.
    std::shared_ptr<cStage> variable = stage;
    stages.Add(variable);
    EXPECT_EQ(variable, nullptr);
    ASSERT_EQ(stages.Count(), 1);
    EXPECT_EQ(stages.Item(1), stage);
    EXPECT_EQ(stages.Stage(), stage);   // still reachable through the scratch slot

    std::shared_ptr<cStage> empty;
    // Here Add makes a stage, lists it and still empties the variable, so the caller has to fetch
    // it with Item(2).
    stages.Add(empty);
    EXPECT_EQ(empty, nullptr);
    ASSERT_EQ(stages.Count(), 2);
    EXPECT_NE(stages.Item(2), nullptr);
    EXPECT_NE(stages.Item(2), stage);
}

TEST(ColStages, AFailedKeyedAddLeavesTheNewStageInTheVariable) {
    colStages stages;
    stages.Add(std::make_shared<cStage>(), "S1");
    std::shared_ptr<cStage> variable;
    // Emptying comes last: the duplicate key stops Add after the stage is made but before the
    // variable is cleared.
    EXPECT_EQ(errorNumberOf([&] { stages.Add(variable, "s1"); }), err::DuplicateKey);
    EXPECT_NE(variable, nullptr);
    EXPECT_EQ(stages.Count(), 1);
}

TEST(ColPasses, AddKeepsTheCallersVariable) {
    colSysPasses passes;
    std::shared_ptr<cSystemPass> pass;
    // Unlike colStages, this list leaves the new member in the variable.
    passes.Add(pass);
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(passes.Item(1), pass);
}

}  // namespace
}  // namespace drev::model
