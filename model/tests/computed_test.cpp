// The computed members of the data model: system recovery, pass pump set point,
// highest case number, and the solute look-ups of a water.
#include <limits>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "drev/model/model.h"
#include "model_test_support.h"

namespace drev::model {
namespace {

using test_support::errorNumberOf;

// ---- cDREVSys.Recovery: permeate flow / feed flow, filled only while unset ----

class SystemRecovery : public ::testing::Test {
protected:
    // Reading a stream creates it, so after this call both streams count as set. A test that needs
    // one missing must not use this helper.
    void flows(double feed, double permeate) {
        system->feed_stream()->Flow()->Value(feed);
        system->permeate_stream()->Flow()->Value(permeate);
    }
    std::shared_ptr<cDREVSys> system = std::make_shared<cDREVSys>();
};

TEST_F(SystemRecovery, IsComputedOnceAndThenKeptUntilResetToZero) {
    flows(200.0, 150.0);
    EXPECT_DOUBLE_EQ(system->Recovery(), 0.75);   // 150 / 200; binary-exact quotient
    // Recomputing would give 100 / 200 = 0.5; the stored 0.75 is positive and therefore wins.
    system->permeate_stream()->Flow()->Value(100.0);
    EXPECT_DOUBLE_EQ(system->Recovery(), 0.75);   // stored, not recomputed
    // Zero counts as unset, which makes the next read divide the current flows again.
    system->Recovery(0.0);
    EXPECT_DOUBLE_EQ(system->Recovery(), 0.5);    // 100 / 200
}

TEST_F(SystemRecovery, AStoredPositiveValueWinsOverTheFlows) {
    flows(200.0, 150.0);
    // The flows alone would give 0.75, so 0.4 can come only from the stored value.
    system->Recovery(0.4);
    EXPECT_EQ(system->Recovery(), 0.4);
}

TEST_F(SystemRecovery, ANegativeValueStaysWhenTheFeedFlowIsZero) {
    flows(0.0, 150.0);
    // A negative value also counts as unset, but a zero feed flow rules out the division, so the
    // read falls back to what is stored.
    system->Recovery(-1.0);
    EXPECT_EQ(system->Recovery(), -1.0);
    // Nothing was stored: once the feed flows, the quotient is computed.
    system->feed_stream()->Flow()->Value(300.0);
    EXPECT_DOUBLE_EQ(system->Recovery(), 0.5);   // 150 / 300
}

TEST_F(SystemRecovery, NeedsBothStreamsToBeSet) {
    // The permeate stream is left unread on purpose, since a read here would create it. Recovery
    // must notice that it is missing without creating it.
    system->feed_stream()->Flow()->Value(200.0);
    EXPECT_EQ(system->Recovery(), 0.0);   // permeate not set: nothing computed
    EXPECT_EQ(std::make_shared<cDREVSys>()->Recovery(), 0.0);
}

// ---- cSystemPass.CalcPumpSetPoint: set point = feed flow x recovery ----

TEST(PumpSetPoint, OfANewPassIsZeroWithTheFeedFlowsEmptyUnit) {
    auto pass = std::make_shared<cSystemPass>();
    // A feed flow of 0.0 makes the product 0.0, and the unit fields are copied even when they are
    // empty.
    pass->CalcPumpSetPoint();
    auto setPoint = pass->Pump()->Set_Point();
    EXPECT_EQ(setPoint->Value(), 0.0);
    EXPECT_EQ(setPoint->Unit(), "");
    EXPECT_EQ(setPoint->Unit_Index(), 0);
    EXPECT_EQ(setPoint->CV(), 0.0);
}

TEST(PumpSetPoint, CarriesThePermeateFlowInTheFeedFlowsUnit) {
    auto pass = std::make_shared<cSystemPass>();
    auto flow = pass->feed_stream()->Flow();
    flow->Value(100.0);
    flow->Unit_Index(1);
    flow->Unit("gpm");
    flow->CV(1.0);
    pass->Recovery(0.75);
    pass->CalcPumpSetPoint();
    auto setPoint = pass->Pump()->Set_Point();
    EXPECT_DOUBLE_EQ(setPoint->Value(), 75.0);   // 100 gpm x 0.75
    EXPECT_EQ(setPoint->Unit_Index(), 1);
    EXPECT_EQ(setPoint->Unit(), "gpm");
    EXPECT_EQ(setPoint->CV(), 1.0);
    // The fields are copied into a separate quantity. If both properties shared one object,
    // writing 75.0 would overwrite the feed flow of 100.0.
    EXPECT_NE(setPoint, flow);
}

TEST(PumpSetPoint, AnOverflowingProductFailsBeforeAnythingIsWritten) {
    auto pass = std::make_shared<cSystemPass>();
    auto flow = pass->feed_stream()->Flow();
    flow->Value(std::numeric_limits<double>::max());
    flow->Unit("gpm");
    // Four times the largest double is beyond the range. The product is checked before the unit is
    // copied, so a failed call cannot leave "gpm" beside an old value.
    pass->Recovery(4.0);
    EXPECT_EQ(errorNumberOf([&] { pass->CalcPumpSetPoint(); }), err::Overflow);
    EXPECT_EQ(pass->Pump()->Set_Point()->Value(), 0.0);
    EXPECT_EQ(pass->Pump()->Set_Point()->Unit(), "");
}

// ---- cDREVProject.GetMaxCaseNum ----

std::shared_ptr<cDREVProject> projectWithCases(std::initializer_list<std::int32_t> numbers) {
    auto project = std::make_shared<cDREVProject>();
    // With no numbers the loop never reads Proj_Cases, so the project keeps a case list that has
    // not been created.
    for (std::int32_t number : numbers) {
        auto item = std::make_shared<cDREVProjItem>();
        item->ItemNum(number);
        project->Proj_Cases()->Add(item);
    }
    return project;
}

TEST(MaxCaseNumber, IsTheHighestItemNumInAnyOrder) {
    EXPECT_EQ(projectWithCases({3, 7, 5})->GetMaxCaseNum(), 7);
}

TEST(MaxCaseNumber, NeverFallsBelowZero) {
    // Of -2 and 0 the higher is 0, and a project without cases gives 0 as well.
    EXPECT_EQ(projectWithCases({-2, 0})->GetMaxCaseNum(), 0);
    EXPECT_EQ(projectWithCases({})->GetMaxCaseNum(), 0);
}

TEST(MaxCaseNumber, OfANewProjectIsZeroAndTheCaseListStillComesOnRead) {
    auto project = std::make_shared<cDREVProject>();
    // The call comes before the first read of the case list, so it has to cope with a list that
    // does not exist yet.
    EXPECT_EQ(project->GetMaxCaseNum(), 0);
    ASSERT_NE(project->Proj_Cases(), nullptr);
    EXPECT_EQ(project->Proj_Cases()->Count(), 0);
}

TEST(MaxCaseNumber, AnEmptyMemberFailsWithObjectNotSet) {
    auto project = projectWithCases({4});
    // The literal nullptr goes in as an empty member. The valid case 4 before it does not help:
    // the whole call fails instead of skipping the gap.
    project->Proj_Cases()->Add(nullptr);
    EXPECT_EQ(errorNumberOf([&] { (void)project->GetMaxCaseNum(); }), err::ObjectNotSet);
}

// ---- cWater.fdSoluteIndex, Solute_Count, Solute ----

class WaterWithSolutes : public ::testing::Test {
protected:
    void add(const std::string& shortName) {
        std::shared_ptr<cSolute> solute;
        // Add fills the variable with a new solute, and reading its Component creates the object
        // that takes the name.
        water->Impurities()->Add(solute);
        solute->Component()->Short_Name(shortName);
    }
    std::shared_ptr<cWater> water = std::make_shared<cWater>();
};

TEST_F(WaterWithSolutes, FindsAShortNameTrimmedInAnyCase) {
    add("Na");
    add("Ca");
    add("HCO3");
    // Positions count from 1 in the order of adding: Na 1, Ca 2, HCO3 3. That leaves -1 free to
    // mean not found.
    EXPECT_EQ(water->fdSoluteIndex(" ca "), 2);
    EXPECT_EQ(water->fdSoluteIndex("hco3"), 3);
    EXPECT_EQ(water->fdSoluteIndex("SO4"), -1);
}

TEST_F(WaterWithSolutes, ReturnsTheFirstOfTwoEqualNames) {
    add("Mg");
    add("Ca");
    // The stored name is trimmed too, so " CA" at position 3 also matches, but the search stops at
    // position 2.
    add(" CA");
    EXPECT_EQ(water->fdSoluteIndex("Ca"), 2);
}

TEST_F(WaterWithSolutes, WithoutSolutesFindsNothing) {
    EXPECT_EQ(water->fdSoluteIndex("Ca"), -1);
    EXPECT_EQ(water->Impurities()->Count(), 0);
}

TEST_F(WaterWithSolutes, TheEmptyTextMatchesABlankOrNewComponent) {
    add("Ca");
    std::shared_ptr<cSolute> bare;   // its component is made by the look-up itself
    water->Impurities()->Add(bare);
    // Ca at position 1 does not match, and the new component's empty name at position 2 does. The
    // blank name added next trims to the same empty text but comes later.
    EXPECT_EQ(water->fdSoluteIndex(""), 2);
    add("  ");
    EXPECT_EQ(water->fdSoluteIndex("   "), 2);
}

TEST_F(WaterWithSolutes, SoluteCountRemembersTheFirstCountItSees) {
    // A count of 0 is not remembered, otherwise the read after the three adds would still give 0
    // instead of 3.
    EXPECT_EQ(water->Solute_Count(), 0);   // list never read: stays uncreated
    add("Ca");
    add("Mg");
    add("Na");
    EXPECT_EQ(water->Solute_Count(), 3);
    add("Cl");
    EXPECT_EQ(water->Solute_Count(), 3);   // not kept up to date
    // An explicit set replaces the remembered count; it does not make the property follow the
    // list.
    water->Solute_Count(4);
    EXPECT_EQ(water->Solute_Count(), 4);
}

TEST_F(WaterWithSolutes, SoluteByNumberAlwaysFailsWithError9) {
    add("Ca");
    // The list does hold a solute at position 1, so the error does not mean that the number is too
    // high. The solute can be reached through Impurities.
    EXPECT_EQ(errorNumberOf([&] { water->Solute(1); }), err::SubscriptOutOfRange);
}

}  // namespace
}  // namespace drev::model
