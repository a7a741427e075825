// The element product of the stages, the guideline's product list and the fouling factor.
#include <gtest/gtest.h>

#include "drev/storage/drev_main.h"
#include "drev/storage/element_assignment.h"
#include "drev/storage/globals.h"
#include "configuration_rules_test_support.h"

namespace drev::rules::testing {
namespace {

// Works on a two-stage pass held in memory: each test changes it through the tab's rules or the
// static SystemTabRules functions, then reads the outcome back from the project's elements, the
// view's product list or the recorded prompts. The product list in view_ and the global rules and
// storage states are shared with the rules, so a test fills the list or sets the current case
// before the call it checks. openPass() has to come first, since pass() and elementsOf() look
// everything up in the opened project. Expected membrane values are mostly read from the product
// configuration instead of being written out here.
class ProductsTest : public ConfiguredSysCfgTest {
protected:
    // One pass of two stages: stage 1 of four "BW8-4000", stage 2 of two "BW8-4000";
    // each element's feed carries its own flow (its position), so that a copy that takes
    // streams along shows.
    void openPass() {
        auto design = integration::brackishDesign();
        // The second number of each pair is the element count: 4 in stage 1, 2 in stage 2.
        design.stages = {{2, 4}, {1, 2}};
        open(integration::buildProject(design));
        for (const auto& stage : *pass()->Stages()) {
            // Restarts for each stage, so stage 1 carries flows 1 to 4 and stage 2 flows 1 and 2.
            int position = 0;
            for (const auto& element : *stage->PressureVessels()->PV()->Elements())
                element->feed_stream()->Flow()->Value(++position);
        }
    }
    std::shared_ptr<cSystemPass> pass() { return passOf(*project_, 1); }
    // Stages count from 1. The collection returned is the project's own, so removing or renaming
    // its elements changes the pass under test.
    std::shared_ptr<colElements> elementsOf(std::int32_t stage) {
        return pass()->Stages()->Item(stage)->PressureVessels()->PV()->Elements();
    }
    // A reference element built from the product name alone, outside the project, to compare with
    // what the rules put on a stage.
    static std::shared_ptr<cElement> fromConfiguration(const std::string& product) {
        auto element = std::make_shared<cElement>();
        element->ProdName(product);
        storage::AssignElementData(element);
        return element;
    }
};

TEST_F(ProductsTest, ANewProductFillsTheFirstElementAndCopiesIt) {
    openPass();
    auto elements = elementsOf(1);
    // The stream objects are kept from before the change, because the check below compares
    // identity and not only the flow values.
    std::vector<std::shared_ptr<cWater>> feeds;
    for (const auto& element : *elements) feeds.push_back(element->feed_stream());

    // A factor of 0 is not applied, so the membranes keep the configuration's own factor, which
    // the comparison with the reference relies on.
    tab_->SetStageElementProduct(pass()->Stages()->Item(1), "SW8-4000HR", 0);

    auto reference = fromConfiguration("SW8-4000HR");
    auto first = elements->Item(1);
    EXPECT_EQ(first->ProdName(), "SW8-4000HR");
    EXPECT_EQ(first->Membrane()->MTypeCode(), reference->Membrane()->MTypeCode());
    EXPECT_EQ(first->Membrane()->A_value()->Value(), reference->Membrane()->A_value()->Value());
    for (std::int32_t i = 1; i <= 4; ++i) {
        auto element = elements->Item(i);
        EXPECT_EQ(element->ProdName(), "SW8-4000HR");
        EXPECT_EQ(element->ID(), first->ID());   // a copy of element 1, its identifier too
        EXPECT_EQ(element->Membrane()->A_value()->Value(), reference->Membrane()->A_value()->Value());
        EXPECT_EQ(element->Membrane()->fouling_factor(), reference->Membrane()->fouling_factor());
        // Element 1 is the source of the copy. The others need membranes of their own, or a later
        // change to one would show in all of them.
        if (i > 1) {
            EXPECT_NE(element->Membrane(), first->Membrane());
        }
        // Each keeps its own streams.
        EXPECT_EQ(element->feed_stream(), feeds[static_cast<std::size_t>(i - 1)]);
        EXPECT_EQ(element->feed_stream()->Flow()->Value(), i);
    }
    EXPECT_EQ(elementsOf(2)->Item(1)->ProdName(), "BW8-4000");   // the other stage untouched
    EXPECT_TRUE(storageMessages().empty());
}

// One factor handed to SetStageElementProduct; applied tells whether the membranes take it or stay
// with the product's configured factor.
struct FoulingCase {
    const char* name;
    double given;
    bool applied;
};

class FoulingTest : public ProductsTest, public ::testing::WithParamInterface<FoulingCase> {};

TEST_P(FoulingTest, OnlyAFactorAboveZeroUpToTwoReachesTheMembranes) {
    openPass();
    const FoulingCase& c = GetParam();
    tab_->SetStageElementProduct(pass()->Stages()->Item(2), "BW8-4000LE", c.given);
    // For 2.0001, for example, the expected value is the factor configured for BW8-4000LE, not
    // 2.0001 and not a value cut down to 2.
    const double expected = c.applied ? c.given : fromConfiguration("BW8-4000LE")->Membrane()->fouling_factor();
    for (const auto& element : *elementsOf(2)) EXPECT_EQ(element->Membrane()->fouling_factor(), expected);
}

// The values sit on both ends of the range: 0 is outside, 2 is still inside, and 2.0001 is just
// beyond.
INSTANTIATE_TEST_SUITE_P(Table, FoulingTest,
                         ::testing::Values(FoulingCase{"Two", 2, true}, FoulingCase{"Usual", 0.85, true},
                                           FoulingCase{"Zero", 0, false}, FoulingCase{"Negative", -1, false},
                                           FoulingCase{"AboveTwo", 2.0001, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProductsTest, OneProductThroughoutThePass) {
    openPass();
    EXPECT_TRUE(SystemTabRules::AllStagesSameElement(pass()));

    // Only the last element of stage 2 differs, so comparing the first element of each stage would
    // not be enough.
    elementsOf(2)->Item(2)->ProdName("bw8-4000");   // letter case counts
    EXPECT_FALSE(SystemTabRules::AllStagesSameElement(pass()));

    // Removal runs from the last element down, so the positions still to be removed do not shift.
    for (std::int32_t e = elementsOf(1)->Count(); e >= 1; --e) elementsOf(1)->Remove(e);
    // The name is restored first, leaving the empty stage 1 as the only possible reason for the
    // false result.
    elementsOf(2)->Item(2)->ProdName("BW8-4000");
    EXPECT_FALSE(SystemTabRules::AllStagesSameElement(pass()));   // stage 1 empty, stage 2 not

    // A newly made pass, with nothing set on it, counts as uniform.
    EXPECT_TRUE(SystemTabRules::AllStagesSameElement(std::make_shared<cSystemPass>()));
}

TEST_F(ProductsTest, TheFoulingFactorOfAPassReachesEveryMembrane) {
    openPass();
    // The factor is stored on the pass and also written to each membrane, so the two places have
    // to agree afterwards.
    SystemTabRules::SetPassFoulingFactor(pass(), 0.7);
    EXPECT_EQ(pass()->fouling_factor(), 0.7);
    for (const auto& stage : *pass()->Stages())
        for (const auto& element : *stage->PressureVessels()->PV()->Elements())
            EXPECT_EQ(element->Membrane()->fouling_factor(), 0.7);
}

// ------------------------------------------------------------------ the guideline's list

std::vector<std::string> entries(const storage::VectorPickList& list) {
    // Texts in list order, so comparing two results checks the order as well as the content.
    std::vector<std::string> out;
    for (const auto& entry : list.entries()) out.push_back(entry.text);
    return out;
}

TEST_F(ProductsTest, TheListFollowsTheGuidelineOfTheWaterType) {
    openPass();
    tab_->LookupElementGuideline(7);   // seawater, open intake

    // The same guideline read directly from the configuration; the 0 stands for a case that is not
    // small commercial. Names are trimmed because the pick list holds them trimmed.
    auto guideline = storage::cDREVMain().GetProdGuideXML(7, 0, *storage::state().CfgDoc);
    ASSERT_TRUE(guideline);
    std::vector<std::string> expected;
    for (const auto& product : *guideline) expected.push_back(trim(product->RName()));
    EXPECT_EQ(entries(view_->products), expected);
    EXPECT_EQ(rules::state().ProdGuideList->Count(), guideline->Count());
    for (const auto& name : expected) EXPECT_EQ(name.substr(0, 2), "SW") << name;

    // A water type without guideline rows leaves the list as it was.
    tab_->LookupElementGuideline(999);
    EXPECT_EQ(entries(view_->products), expected);
    // The visible list and ProdGuideList part ways here: the list keeps its seawater products
    // while the stored guideline becomes null, so code that reads it must allow for that.
    EXPECT_FALSE(rules::state().ProdGuideList);

    // Water type 0: every product.
    tab_->LookupElementGuideline(0);
    EXPECT_EQ(view_->products.count(), storage::state().ProductList->Count());
}

TEST_F(ProductsTest, SmallCommercialCasesUseTheirOwnGuideline) {
    openPass();
    // The lookup takes this flag from the case, not from an argument; the direct read below passes
    // 1 to get the matching guideline.
    project_->Proj_Cases()->Item(1)->SmallCommercial(1);
    tab_->LookupElementGuideline(1);
    auto guideline = storage::cDREVMain().GetProdGuideXML(1, 1, *storage::state().CfgDoc);
    ASSERT_TRUE(guideline);
    ASSERT_EQ(view_->products.count(), guideline->Count());
    // Small systems: 4- and 2.5-inch elements only.
    for (const auto& name : entries(view_->products)) EXPECT_EQ(name.find("8-"), std::string::npos) << name;
}

TEST_F(ProductsTest, AProductOfferedInOtherLetterCaseOnlyIsReplaced) {
    openPass();
    // The stage holds "BW8-4000", which the list offers only in lower case. That is no match, so
    // the first entry, "BW8-4000LE", takes its place.
    for (const char* entry : {"BW8-4000LE", "BW8-4000XLE", "bw8-4000"}) view_->products.addItem(entry);

    tab_->CheckElementProductForWaterType(pass(), 1);

    EXPECT_EQ(PickListText(view_->products), "BW8-4000LE");
    for (const auto& element : *elementsOf(1)) EXPECT_EQ(element->ProdName(), "BW8-4000LE");
    EXPECT_EQ(elementsOf(2)->Item(1)->ProdName(), "BW8-4000");   // "Use the Same Element" not ticked
    EXPECT_TRUE(prompts_.messages.empty());
}

TEST_F(ProductsTest, WithTheSameElementTickedEveryStageIsReplaced) {
    openPass();
    // Only the view's box is set and UseSameElementClicked does not run, so the check itself has
    // to carry the replacement to stage 2.
    view_->useSameElement = true;
    view_->products.addItem("BW8-4000LE");

    tab_->CheckElementProductForWaterType(pass(), 1);

    for (std::int32_t s = 1; s <= 2; ++s)
        for (const auto& element : *elementsOf(s)) EXPECT_EQ(element->ProdName(), "BW8-4000LE");
    EXPECT_EQ(pass()->fouling_factor(), 0.85);
    EXPECT_EQ(elementsOf(2)->Item(2)->Membrane()->fouling_factor(), 0.85);   // the pass's factor
}

TEST_F(ProductsTest, AProductStillOfferedBecomesTheListsText) {
    openPass();
    for (const char* entry : {"BW8-4000LE", "BW8-4000", "bw8-4000"}) view_->products.addItem(entry);
    // Starts on a different product, so the check has to move the selection to the exact match at
    // index 1; the stage's product leads, not the list's.
    view_->products.setListIndex(0);

    tab_->CheckElementProductForWaterType(pass(), 1);
    EXPECT_EQ(PickListText(view_->products), "BW8-4000");

    // The same product in other letter case: nothing changes.
    view_->products.setListIndex(2);
    // The exact name is still offered at index 1, but the selected text differs from it only in
    // letter case, so the selection stays at index 2.
    tab_->CheckElementProductForWaterType(pass(), 1);
    EXPECT_EQ(PickListText(view_->products), "bw8-4000");
    for (const auto& element : *elementsOf(1)) EXPECT_EQ(element->ProdName(), "BW8-4000");
}

TEST_F(ProductsTest, AStageWithoutElementsNamesTheProductOfItsList) {
    openPass();
    for (const char* entry : {"BW8-4000LE", "BW8-4000"}) view_->products.addItem(entry);
    auto elements = elementsOf(2);
    for (std::int32_t e = elements->Count(); e >= 1; --e) elements->Remove(e);
    // The collection's own Element() is not one of its items: naming it leaves Count() at 0, and
    // the check takes the product from it when the stage is empty.
    elements->Element()->ProdName("BW8-4000");

    tab_->CheckElementProductForWaterType(pass(), 2);

    EXPECT_EQ(PickListText(view_->products), "BW8-4000");
    EXPECT_EQ(elements->Count(), 0);
}

// ------------------------------------------------------------------ "Use the Same Element"

TEST_F(ProductsTest, TickingPutsTheListsProductOnEveryStage) {
    openPass();
    view_->products.addItem("BW8-4400");
    view_->products.setListIndex(0);

    // The product comes from the list's current text, so an entry has to be selected before the
    // click.
    tab_->UseSameElementClicked(true);

    EXPECT_TRUE(tab_->SameElementInPass);
    for (std::int32_t s = 1; s <= 2; ++s)
        for (const auto& element : *elementsOf(s)) EXPECT_EQ(element->ProdName(), "BW8-4400");

    // Unticking clears the flag only; the stages keep the product they were given.
    tab_->UseSameElementClicked(false);
    EXPECT_FALSE(tab_->SameElementInPass);
    EXPECT_EQ(elementsOf(1)->Item(1)->ProdName(), "BW8-4400");
}

TEST_F(ProductsTest, TickingWithoutAProductOnlySetsTheFlag) {
    openPass();
    // The product list is empty here, so there is nothing to put on the stages.
    tab_->UseSameElementClicked(true);
    EXPECT_TRUE(tab_->SameElementInPass);
    EXPECT_EQ(elementsOf(1)->Item(1)->ProdName(), "BW8-4000");
}

TEST_F(ProductsTest, TickingWithoutACaseAppliesNothing) {
    openPass();
    view_->products.addItem("BW8-4400");
    view_->products.setListIndex(0);
    // Set to true beforehand, so that finding it false afterwards shows the call cleared it
    // despite being passed true.
    tab_->SameElementInPass = true;
    rules::state().CurCase = 0;

    tab_->UseSameElementClicked(true);

    // CurCase is global, so it is put back before anything else runs with case 0.
    rules::state().CurCase = 1;
    EXPECT_FALSE(tab_->SameElementInPass);
    EXPECT_EQ(elementsOf(1)->Item(1)->ProdName(), "BW8-4000");
}

}  // namespace
}  // namespace drev::rules::testing
