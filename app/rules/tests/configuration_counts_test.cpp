// Numbers of passes, stages, vessels and elements per vessel as the tab sets them.
#include <gtest/gtest.h>

#include "drev/base/text.h"
#include "drev/rules/configuration/stages.h"
#include "drev/rules/form/entry_form_support.h"
#include "drev/test/errors.h"
#include "configuration_rules_test_support.h"

namespace drev::rules::testing {
namespace {

using integration::brackishDesign;
using integration::buildProject;

// Checks how the configuration tab turns a requested number of passes, stages, vessels or elements
// into changes of the model, and what it then tells the view. A test opens the brackish design,
// picks the current pass or stage through view_, calls one method of tab_, and compares the model
// with the lists, the fields and the prompts. A key missing from view_->fields means that the tab
// did not write that field. The pass setter works on the open project and updates flows and view,
// while ApplyNumberOfPasses takes a system directly and leaves its flows alone.
class CountsTest : public ConfiguredSysCfgTest {
protected:
    // The brackish design with two stages of 4 vessels of six and 2 vessels of two
    // elements, the product list offering "BW8-4000" and showing it.
    void openBrackish() {
        auto design = brackishDesign();
        design.stages = {{4, 6}, {2, 2}};
        open(buildProject(design));
        view_->products.addItem("BW8-4000");
        // Puts the product on offer; a vessel that has lost all its elements is expected to be
        // filled with this one.
        view_->products.setListIndex(0);
    }
    std::shared_ptr<cDREVSys> system() { return systemOf(*project_); }
};

// ------------------------------------------------------------------ passes

TEST_F(CountsTest, FewerPassesMakeTheLastOneLeftCurrent) {
    openBrackish();
    tab_->SetPassCount(2);
    ASSERT_EQ(system()->Passes()->Count(), 2);
    // Makes the pass about to be removed the current one, so that the tab has to choose another.
    view_->show(2);
    // Adding the pass has already marked the project as changed; clearing the mark lets the check
    // below speak for the removal alone.
    rules::state().ProjChanged = false;

    tab_->SetPassCount(1);

    EXPECT_EQ(system()->Passes()->Count(), 1);
    EXPECT_EQ(PickListText(view_->passes), "Pass 1");
    EXPECT_EQ(view_->passes.count(), 1);
    EXPECT_EQ(view_->fields.at(fldPassCount), "1");
    EXPECT_EQ(view_->fields.at(fldSystemPermeateFlow), "150.00");   // pass 1's permeate again
    EXPECT_EQ(view_->fields.at(fldSystemRecovery), "75.00");
    EXPECT_TRUE(rules::state().ProjChanged);
    EXPECT_TRUE(messages().empty());
}

// A pass added never takes a name a pass of the system has: "Pass n" (n its number) while
// that is free, else a name none has; the list shows it, chooses it and finds it. Over
// names of pass 1 that are the list's own, the new pass's in other letter case or blanks,
// and the name the new pass would take next.
TEST_F(CountsTest, APassAddedTakesANameNoPassHas) {
    // Each pair gives the name of pass 1 and the name expected for the new pass. With " pass 2 ",
    // trimming and folding the case make it equal to "Pass 2", so the new pass becomes "Pass 2
    // (2)"; with "Pass 2 (2)" the plain "Pass 2" is still free and is taken.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Pass 1", "Pass 2"},       {"Pass 2", "Pass 2 (2)"},   {" pass 2 ", "Pass 2 (2)"},
        {"PASS 2", "Pass 2 (2)"},   {"Pass 2 (2)", "Pass 2"},   {"Feed pass", "Pass 2"},
    };
    for (const auto& [first, added] : cases) {
        SCOPED_TRACE(first);
        // Opens a project with one pass again for each name; on the two passes left by the round
        // before, asking for two would add nothing.
        openBrackish();
        system()->Passes()->Item(1)->Pass_Name(model::Variant(first));
        // The list still shows the old name after the model is renamed, so it is filled again
        // before its first entry is chosen.
        view_->FillPassList(system()->Passes());
        view_->passes.setListIndex(0);
        tab_->SetPassCount(2);
        ASSERT_EQ(system()->Passes()->Count(), 2);
        EXPECT_EQ(form::detail::variantText(system()->Passes()->Item(2)->Pass_Name()), added);
        EXPECT_EQ(PickListText(view_->passes), added);
        EXPECT_EQ(view_->GetCurrentPassIndex(), 2);
        // The open takes the names as the list shows them.
        EXPECT_NE(foldCase(trim(form::detail::variantText(system()->Passes()->Item(1)->Pass_Name()))),
                  foldCase(trim(added)));
    }
}

TEST_F(CountsTest, MorePassesSwitchBlendingOffFirstAndShowTheNewPass) {
    openBrackish();
    // The local variable hides the method of the same name even in its own initializer, so the
    // call needs this->.
    auto system = this->system();
    system->BlendPermeate(true);
    system->BlendPermeateFlow()->Value(10);
    // The flows are raised by the blended 10 as blending would leave them: feed 200 to 210, held
    // both in the system and in the case's water, and permeate 150 to 160.
    system->feed_stream()->Flow()->Value(210);
    project_->Proj_Cases()->Item(1)->WaterFed()->Flow()->Value(210);
    system->permeate_stream()->Flow()->Value(160);
    // The check box's click: blending off, its flow taken back out of the system flows.
    double systemPermeateWhenCleared = -1;
    view_->onClearBlending = [&] {
        system->BlendPermeate(false);
        ASSERT_TRUE(tab_->SetBlendFlow(bcBlendOff, 0));
        systemPermeateWhenCleared = system->permeate_stream()->Flow()->Value();
    };

    tab_->SetPassCount(2);

    EXPECT_EQ(view_->blendingCleared, 1);
    // Taken at the moment blending is cleared, this shows that the 10 had left the permeate before
    // the new pass was worked out.
    EXPECT_EQ(systemPermeateWhenCleared, 150);
    EXPECT_FALSE(system->BlendPermeate());
    EXPECT_EQ(system->BlendPermeateFlow()->Value(), 0);
    ASSERT_EQ(system->Passes()->Count(), 2);
    EXPECT_EQ(system->Passes()->Item(2)->Stages()->Item(1)->PressureVessels()->PV()->Elements()->Item(1)->ProdName(),
              "BW8-4000");
    EXPECT_EQ(PickListText(view_->passes), "Pass 2");
    EXPECT_EQ(view_->GetCurrentPassIndex(), 2);
    EXPECT_EQ(view_->fields.at(fldPassCount), "2");
    // The second pass receives the first one's permeate and recovers 75 % of it. Had the blended
    // 160 still been in place, the result would be 120.00.
    EXPECT_EQ(view_->fields.at(fldSystemPermeateFlow), "112.50");   // 0.75 × 150
    EXPECT_TRUE(rules::state().ProjChanged);
}

TEST_F(CountsTest, TheSameCountOrNoneOnlyRedraws) {
    openBrackish();
    // 1 is the count the system already has; 0 and -1 ask for no pass at all and must not empty
    // the system.
    for (std::int16_t n : {1, 0, -1}) {
        tab_->SetPassCount(n);
        EXPECT_EQ(system()->Passes()->Count(), 1) << n;
    }
    EXPECT_EQ(view_->diagramRefreshes, 3);
    EXPECT_TRUE(view_->fields.empty());
    EXPECT_FALSE(rules::state().ProjChanged);
}

TEST_F(CountsTest, AFailureIsShownAndLeavesTheList) {
    openBrackish();
    system()->Passes()->Item(1)->ExitPressure()->Unit_Index(0);   // no unit for the plumbing drop

    // The failure must not leave the method as an error: it ends in a single prompt, with the
    // system, the pass list and the change mark as they were before the call.
    tab_->SetPassCount(2);

    ASSERT_EQ(prompts_.messages.size(), 1u);
    EXPECT_EQ(prompts_.messages[0].title, kConfigurationTitle);
    EXPECT_EQ(system()->Passes()->Count(), 1);
    EXPECT_EQ(view_->passes.count(), 1);
    EXPECT_FALSE(view_->fields.count(fldPassCount));
    EXPECT_FALSE(rules::state().ProjChanged);
    // The diagram is redrawn on the failing path too.
    EXPECT_EQ(view_->diagramRefreshes, 1);
}

// ------------------------------------------------------------------ stages

TEST_F(CountsTest, AStageAddedBecomesCurrent) {
    openBrackish();

    // The argument is the number of a stage, not a wanted total. One above the present count adds
    // a stage, the number of the last stage removes it, and a lower number is refused, as the
    // tests below show with 3 on two stages, 2 on two stages and 2 on three.
    tab_->SetStageCount(3);

    auto stages = system()->Passes()->Item(1)->Stages();
    ASSERT_EQ(stages->Count(), 3);
    // Stage 1 has four vessels, so the 2 tells which stage served as the pattern.
    EXPECT_EQ(stages->Item(3)->Num_PVs(), 2);   // a copy of stage 2
    EXPECT_EQ(view_->stages.count(), 3);
    EXPECT_EQ(PickListText(view_->stages), "Stage 3");
    EXPECT_EQ(view_->fields.at(fldStageCount), "3");
    EXPECT_TRUE(view_->fields.count(fldAverageFlux));
    // Unlike a change in the number of passes, a change in the number of stages leaves the
    // project's change mark alone.
    EXPECT_FALSE(rules::state().ProjChanged);
}

TEST_F(CountsTest, RemovingTheCurrentLastStageMakesTheNewLastCurrent) {
    openBrackish();
    view_->show(1, 2);

    tab_->SetStageCount(2);

    EXPECT_EQ(system()->Passes()->Item(1)->Stages()->Count(), 1);
    EXPECT_EQ(PickListText(view_->stages), "Stage 1");
    EXPECT_EQ(view_->stages.count(), 1);
    EXPECT_EQ(view_->fields.at(fldStageCount), "1");
    EXPECT_FALSE(rules::state().ProjChanged);
}

TEST_F(CountsTest, RemovingTheLastStageKeepsAnEarlierOneCurrent) {
    openBrackish();
    tab_->SetStageCount(3);
    // Adding stage 3 made it current, so an earlier stage has to be chosen before the last one
    // goes.
    view_->show(1, 1);

    // With three stages present, 3 names the last one and so removes it, although the same call
    // added it above.
    tab_->SetStageCount(3);

    EXPECT_EQ(system()->Passes()->Item(1)->Stages()->Count(), 2);
    EXPECT_EQ(PickListText(view_->stages), "Stage 1");
}

TEST_F(CountsTest, OnlyTheLastStageCanBeRemovedFromTheTab) {
    openBrackish();
    tab_->SetStageCount(3);
    prompts_.messages.clear();

    tab_->SetStageCount(2);

    EXPECT_EQ(system()->Passes()->Item(1)->Stages()->Count(), 3);
    ASSERT_EQ(prompts_.messages.size(), 1u);
    EXPECT_EQ(prompts_.messages[0].text, kOnlyLastStageText);
    EXPECT_EQ(prompts_.messages[0].title, kConfigurationTitle);
}

TEST_F(CountsTest, NoStageChangeWithoutAPassShown) {
    openBrackish();
    view_->passes.setListIndex(-1);
    tab_->SetStageCount(3);
    EXPECT_EQ(system()->Passes()->Item(1)->Stages()->Count(), 2);
    // Without a current pass the method returns before the redraw, whereas an unchanged pass count
    // still redraws.
    EXPECT_EQ(view_->diagramRefreshes, 0);
}

// ------------------------------------------------------------------ vessels and elements

TEST_F(CountsTest, FewerElementsAreTakenFromTheEnd) {
    openBrackish();
    auto vessel = system()->Passes()->Item(1)->Stages()->Item(1)->PressureVessels()->PV();
    auto elements = vessel->Elements();
    elements->Remove(6);   // five elements, IDs 1 to 5
    // Holds the objects themselves, so that the comparison below proves the first three elements
    // were left in place and not replaced by equal copies.
    std::vector<std::shared_ptr<cElement>> kept = {elements->Item(1), elements->Item(2), elements->Item(3)};

    tab_->SetElementsPerVessel(1, 1, 3);

    ASSERT_EQ(elements->Count(), 3);
    for (std::int32_t e = 1; e <= 3; ++e) EXPECT_EQ(elements->Item(e), kept[static_cast<std::size_t>(e - 1)]);
    EXPECT_EQ(vessel->Num_Elements(), 3);
    EXPECT_EQ(view_->fields.at(fldStageElements), "12");   // 4 vessels × 3
}

TEST_F(CountsTest, MoreElementsAreCopiesOfTheFirst) {
    openBrackish();
    auto vessel = system()->Passes()->Item(1)->Stages()->Item(1)->PressureVessels()->PV();
    auto elements = vessel->Elements();
    elements->Remove(6);
    auto first = elements->Item(1);
    // A flow set on the first element alone, so that finding it on the new ones shows the stream's
    // values were copied too.
    first->feed_stream()->Flow()->Value(12.5);

    tab_->SetElementsPerVessel(1, 1, 7);

    ASSERT_EQ(elements->Count(), 7);
    for (std::int32_t e = 6; e <= 7; ++e) {
        auto added = elements->Item(e);
        EXPECT_NE(added, first);
        EXPECT_EQ(added->ID(), e);
        EXPECT_EQ(added->ProdName(), first->ProdName());
        // The copy must be deep: membrane and streams are separate objects with equal values, so a
        // later change to one element does not reach the others.
        EXPECT_NE(added->Membrane(), first->Membrane());
        EXPECT_EQ(added->Membrane()->A_value()->Value(), first->Membrane()->A_value()->Value());
        EXPECT_EQ(added->Effective_Surface_Area()->Value(), first->Effective_Surface_Area()->Value());
        EXPECT_NE(added->feed_stream(), first->feed_stream());
        EXPECT_EQ(added->feed_stream()->Flow()->Value(), 12.5);   // copied with its streams
    }
    EXPECT_EQ(vessel->Num_Elements(), 7);
    EXPECT_EQ(view_->fields.at(fldStageElements), "28");   // 4 vessels × 7
}

TEST_F(CountsTest, AVesselWithoutElementsGetsTheProductOnOffer) {
    openBrackish();
    auto vessel = system()->Passes()->Item(1)->Stages()->Item(2)->PressureVessels()->PV();
    auto elements = vessel->Elements();
    // Removes from the end, because taking out an earlier element first would shift the positions
    // of the rest.
    for (std::int32_t e = elements->Count(); e >= 1; --e) elements->Remove(e);

    tab_->SetElementsPerVessel(1, 2, 2);

    ASSERT_EQ(elements->Count(), 2);
    EXPECT_EQ(elements->Item(1)->ProdName(), "BW8-4000");
    // An area above zero shows that the product's data was filled in and not just its name.
    EXPECT_GT(elements->Item(1)->Effective_Surface_Area()->Value(), 0);
    EXPECT_EQ(elements->Item(2)->ID(), 2);
    EXPECT_EQ(elements->Item(2)->ProdName(), "BW8-4000");
    EXPECT_TRUE(storageMessages().empty());
}

TEST_F(CountsTest, VesselCountAndItsLimits) {
    openBrackish();
    auto stage = system()->Passes()->Item(1)->Stages()->Item(2);

    tab_->SetVesselCount(1, 2, 5);
    EXPECT_EQ(stage->Num_PVs(), 5);
    EXPECT_EQ(view_->fields.at(fldStageElements), "10");   // 5 × 2

    EXPECT_EQ(test::errorNumberOf([&] { tab_->SetVesselCount(1, 2, 0); }), err::InvalidArgument);
    // The count is kept in 16 bits, at most 32767, so 40000 must raise an overflow instead of
    // wrapping round to a negative number.
    EXPECT_EQ(test::errorNumberOf([&] { tab_->SetVesselCount(1, 2, 40000); }), err::Overflow);
    EXPECT_EQ(test::errorNumberOf([&] { tab_->SetElementsPerVessel(1, 2, 0); }), err::InvalidArgument);
    // The limits are checked before anything is stored: after the three refused calls the stage
    // still has its 5 vessels of 2 elements.
    EXPECT_EQ(stage->Num_PVs(), 5);
    EXPECT_EQ(stage->PressureVessels()->PV()->Elements()->Count(), 2);
}

// ------------------------------------------------------------------ passes from the maximum

TEST_F(CountsTest, MissingPassesAreCopiesOfPassOneNumberedForTheirPosition) {
    openBrackish();
    auto system = this->system();
    auto first = system->Passes()->Item(1);

    tab_->ApplyNumberOfPasses(system, 3);

    ASSERT_EQ(system->Passes()->Count(), 3);
    auto second = system->Passes()->Item(2);
    auto third = system->Passes()->Item(3);
    EXPECT_NE(second, first);
    EXPECT_NE(third, second);
    for (std::int16_t position : {2, 3}) {
        auto pass = system->Passes()->Item(position);
        EXPECT_EQ(pass->ID(), position);
        EXPECT_EQ(pass->PassNum(), position);
        EXPECT_EQ(pass->Pass_Name().text(), "Pass " + std::to_string(position));
        EXPECT_EQ(pass->Recovery(), first->Recovery());
        // The copies keep the feed flow of pass 1; it is not replaced here by the permeate of the
        // pass before.
        EXPECT_EQ(pass->feed_stream()->Flow()->Value(), first->feed_stream()->Flow()->Value());
        ASSERT_EQ(pass->Stages()->Count(), 2);
        auto stage = pass->Stages()->Item(1);
        // Stages and elements are new objects as well, so editing an added pass leaves pass 1 as
        // it is.
        EXPECT_NE(stage, first->Stages()->Item(1));
        EXPECT_EQ(stage->Num_PVs(), 4);
        EXPECT_NE(stage->PressureVessels()->PV()->Elements()->Item(1),
                  first->Stages()->Item(1)->PressureVessels()->PV()->Elements()->Item(1));
    }
    EXPECT_EQ(first->Pass_Name().text(), "Pass 1");
    EXPECT_EQ(first->ID(), 1);
    EXPECT_TRUE(view_->savedPasses.empty());   // "Change configuration:" not ticked
}

TEST_F(CountsTest, PassesBeyondTheMaximumAreRemovedWithoutAdjustingTheFlows) {
    openBrackish();
    auto system = this->system();
    tab_->ApplyNumberOfPasses(system, 2);
    // Read after the second pass was added, so that the comparison covers the removal only.
    const double permeate = system->permeate_stream()->Flow()->Value();

    tab_->ApplyNumberOfPasses(system, 1);

    EXPECT_EQ(system->Passes()->Count(), 1);
    EXPECT_EQ(system->permeate_stream()->Flow()->Value(), permeate);
}

TEST_F(CountsTest, ASystemWithoutPassesCopiesTheDefaultSystem) {
    openBrackish();
    auto empty = std::make_shared<cDREVSys>();
    tab_->ApplyNumberOfPasses(empty, 1);
    ASSERT_EQ(empty->Passes()->Count(), 1);
    EXPECT_EQ(empty->Passes()->Item(1)->Stages()->Count(), 0);   // the default system has no pass
    EXPECT_EQ(empty->Passes()->Item(1)->Pass_Name().text(), "Pass 1");

    // Now the default system has a pass with two stages, and the pass copied from it must bring
    // both along.
    tab_->DefaultSystem = system();
    auto other = std::make_shared<cDREVSys>();
    tab_->ApplyNumberOfPasses(other, 0);   // below 1 counts as 1
    ASSERT_EQ(other->Passes()->Count(), 1);
    EXPECT_EQ(other->Passes()->Item(1)->Stages()->Count(), 2);
    // The new system gets a pass of its own and does not share the default system's.
    EXPECT_NE(other->Passes()->Item(1), system()->Passes()->Item(1));
}

TEST_F(CountsTest, WithChangeConfigurationTheShownPassReceivesTheTabFields) {
    openBrackish();
    // The box is not yet ticked here, so adding the second pass saves nothing and the single save
    // expected below belongs to the next call.
    tab_->ApplyNumberOfPasses(system(), 2);
    view_->show(2);
    view_->changeConfiguration = true;

    // The count is already 2, so no pass is added or removed: the tab's fields are saved because
    // of the ticked box, and only into the pass shown.
    tab_->ApplyNumberOfPasses(system(), 2);

    ASSERT_EQ(view_->savedPasses.size(), 1u);
    EXPECT_EQ(view_->savedPasses[0], system()->Passes()->Item(2));
}

}  // namespace
}  // namespace drev::rules::testing
