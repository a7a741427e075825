// Adding, removing and renumbering cases on the entry form.
#include <gmock/gmock.h>

#include <algorithm>
#include <exception>
#include <random>
#include <string>
#include <vector>

#include "drev/base/xml.h"
#include "drev/rules/form/case_controls.h"
#include "drev/storage/case_numbers.h"
#include "drev/storage/drev_main.h"
#include "drev/test/errors.h"
#include "drev/test/temp_folder.h"
#include "case_tab_test_support.h"

namespace drev::rules::testing {
namespace {

using ::testing::ElementsAre;
using form::ControlId;

constexpr const char* kLimitText =
    "The maximum number of cases for each project allowed is 10.\r\n\r\nYou may need to create another project for "
    "calculation.";

class FormCaseCommandsTest : public EntryFormTest {
protected:
    std::vector<int> numbers() {
        std::vector<int> out;
        for (const auto& item : *form->CurrentProject->Proj_Cases()) out.push_back(item->ItemNum());
        return out;
    }
    void add(MsgResult carryOver) {
        prompts.answer(carryOver);
        state().userClicked(ControlId{"mnuOptCaseAdd", -1});
    }
};

// A case fed `flow` through its system and its one pass, which recovers `recovery` of it:
// showing a case recomputes the system's feed from pass 1's, and a copied pass derives its
// feed from its permeate and recovery, so the three agree.
void feedThroughPassOne(model::cDREVProjItem& item, double flow, double recovery) {
    auto system = item.System();
    auto pass = system->Passes()->Item(1);
    pass->Recovery(recovery);
    pass->feed_stream()->Flow()->Value(flow);
    pass->permeate_stream()->Flow()->Value(flow * recovery);
    pass->Concentrate_Stream()->Flow()->Value(flow - flow * recovery);
    system->Recovery(recovery);
    system->feed_stream()->Flow()->Value(flow);
    system->permeate_stream()->Flow()->Value(flow * recovery);
    item.WaterFed()->Flow()->Value(flow);
}

TEST_F(FormCaseCommandsTest, TenCasesAreTheLimitByDefault) {
    load(defaultProject(9));
    add(MsgResult::Yes);
    EXPECT_EQ(form->CurrentProject->Proj_Cases()->Count(), 10);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "Carry over all water data?");
    EXPECT_EQ(prompts.messages[0].title, "Use Same Water Feeding Data");
    EXPECT_EQ(prompts.messages[0].buttons, MsgButtons::YesNo);

    prompts.messages.clear();
    rules::state().ProjChanged = false;
    state().userClicked(ControlId{"mnuOptCaseAdd", -1});
    EXPECT_EQ(form->CurrentProject->Proj_Cases()->Count(), 10);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, kLimitText);
    EXPECT_EQ(prompts.messages[0].title, storage::state().AppTitle);
    EXPECT_FALSE(rules::state().ProjChanged);
}

TEST_F(FormCaseCommandsTest, CaseLimitComesFromTheSettings) {
    struct Case {
        const char* stored;
        int cases;
        bool accepted;
    };
    for (const Case& c : {Case{"0", 1, false}, Case{"2", 1, true}, Case{"2", 2, false}, Case{"3.5", 3, true},
                          Case{"many", 9, true},
                          // A value that is no finite number reads as absent: the default 10.
                          Case{"inf", 9, true}, Case{"nan", 9, true}, Case{"-inf", 9, true}, Case{"1E999", 9, true}}) {
        form = std::make_unique<frmEntry>();
        SetRegistryValue(kMainSection, "MaxNumCase", c.stored);
        load(defaultProject(c.cases));
        prompts.messages.clear();
        if (c.accepted) prompts.answer(MsgResult::Yes);
        state().userClicked(ControlId{"mnuOptCaseAdd", -1});
        EXPECT_EQ(form->CurrentProject->Proj_Cases()->Count(), c.cases + (c.accepted ? 1 : 0)) << c.stored;
        ASSERT_EQ(prompts.messages.size(), 1u) << c.stored;
        if (!c.accepted) {
            EXPECT_EQ(prompts.messages[0].text.rfind("The maximum number of cases for each project allowed is " +
                                                         std::string(c.stored) + ".",
                                                     0),
                      0u)
                << prompts.messages[0].text;
        }
    }
}

TEST_F(FormCaseCommandsTest, CarryingOverCopiesTheCurrentCaseAsTheNextNumber) {
    auto project = defaultProject(3);
    auto source = project->Proj_Cases()->Item(2);
    feedThroughPassOne(*source, 321, 0.75);
    project->ID(12);
    load(project);
    state().userSelected(rules::form::entry_window::CaseList, 1);   // case 2
    rules::state().ProjChanged = false;
    add(MsgResult::Yes);

    ASSERT_EQ(project->Proj_Cases()->Count(), 4);
    auto copy = project->Proj_Cases()->Item(4);
    EXPECT_EQ(copy->ItemNum(), 4);
    EXPECT_EQ(copy->Parent_ID(), 12);
    EXPECT_NE(copy->WaterFed(), source->WaterFed());
    EXPECT_EQ(copy->WaterFed()->Flow()->Value(), 321);
    EXPECT_EQ(copy->System()->Passes()->Count(), source->System()->Passes()->Count());
    EXPECT_EQ(rules::state().CurCase, 4);
    EXPECT_THAT(items(rules::form::entry_window::CaseList), ElementsAre("1", "2", "3", "4"));
    EXPECT_EQ(text(rules::form::entry_window::CaseList), "4");
    EXPECT_TRUE(rules::state().ProjChanged);
}

TEST_F(FormCaseCommandsTest, DefaultCaseKeepsThePreviousSystemAndFeedFlow) {
    auto project = defaultProject(1);
    auto first = project->Proj_Cases()->Item(1);
    feedThroughPassOne(*first, 123.5, 0.42);
    first->System()->feed_stream()->Flow()->Unit("gpm!");
    first->WaterFeeds()->Item(1)->Temperature()->Unit_Index(2);
    first->WaterFeeds()->Item(1)->Impurities()->Item(1)->Concentration()->Value(999);
    load(project);
    add(MsgResult::No);

    ASSERT_EQ(project->Proj_Cases()->Count(), 2);
    auto added = project->Proj_Cases()->Item(2);
    EXPECT_EQ(added->ItemNum(), 2);
    EXPECT_EQ(rules::state().CurCase, 2);
    EXPECT_NE(added->System(), first->System());
    EXPECT_NE(added->System()->Passes()->Item(1), first->System()->Passes()->Item(1));
    EXPECT_DOUBLE_EQ(added->System()->Passes()->Item(1)->Recovery(), 0.42) << "the previous case's system";
    EXPECT_EQ(added->WaterFed()->Flow()->Value(), 123.5);
    EXPECT_EQ(added->WaterFed()->Flow()->Unit(), "gpm!");
    EXPECT_EQ(added->WaterFeeds()->Item(1)->Flow()->Value(), added->System()->feed_stream()->Flow()->Value());
    EXPECT_EQ(added->WaterFeeds()->Item(1)->Temperature()->Unit_Index(), 2);
    EXPECT_NE(added->WaterFeeds()->Item(1)->Impurities()->Item(1)->Concentration()->Value(), 999)
        << "the default water analysis";
    EXPECT_THAT(items(rules::form::entry_window::CaseList), ElementsAre("1", "2"));
    EXPECT_EQ(text(rules::form::entry_window::CaseList), "2");
    EXPECT_TRUE(rules::state().ProjChanged);
}

TEST_F(FormCaseCommandsTest, FailedDefaultCaseLeavesProjectListAndFlagAsTheyWere) {
    auto project = defaultProject(2);
    load(project);
    auto last = project->Proj_Cases()->Item(2);
    const std::string lastNote = "untouched";
    last->Note(lastNote);
    const auto passesBefore = last->System()->Passes();
    // A configuration without sulfate cannot build a default case.
    auto without = std::make_shared<xml::Document>(storage::state().CfgDoc->clone());
    without->selectSingleNode("/dataroot/qry_Component[Short_Name='SO4']").remove();
    storage::state().CfgDoc = without;

    rules::state().ProjChanged = false;
    add(MsgResult::No);
    EXPECT_EQ(project->Proj_Cases()->Count(), 2);
    EXPECT_EQ(project->Proj_Cases()->Item(2), last);
    EXPECT_EQ(last->System()->Passes(), passesBefore) << "nothing is copied onto the last case";
    EXPECT_EQ(last->Note(), lastNote);
    EXPECT_THAT(items(rules::form::entry_window::CaseList), ElementsAre("1", "2"));
    EXPECT_EQ(text(rules::form::entry_window::CaseList), "1");
    EXPECT_EQ(rules::state().CurCase, 1);
    EXPECT_FALSE(rules::state().ProjChanged);
    ASSERT_EQ(prompts.messages.size(), 2u) << "the question, then why the case could not be built";
    EXPECT_NE(prompts.messages[1].text.find("SO4"), std::string::npos) << prompts.messages[1].text;
}

// The new case is a copy of the current case ("Yes"), or a default case that takes the
// previous case's system ("No"). A pass whose diagram rectangle was taken away cannot be
// copied: the add fails with that error and leaves the project, its header, the case pick
// list, the current case and the changed flag as they were.
TEST_F(FormCaseCommandsTest, FailedSystemCopyLeavesTheProjectAsItWas) {
    struct Case {
        MsgResult carryOver;
        int broken;   // the case whose pass cannot be copied
    };
    for (const Case& c : {Case{MsgResult::Yes, 1}, Case{MsgResult::No, 2}}) {
        form = std::make_unique<frmEntry>();
        prompts.messages.clear();
        auto project = defaultProject(2);
        load(project);
        auto last = project->Proj_Cases()->Item(2);
        const auto lastPasses = last->System()->Passes();
        project->Proj_Cases()->Item(c.broken)->System()->Passes()->Item(1)->PassRect(nullptr);
        // A header unlike the one a default case writes (it keeps the temperature unit).
        project->Unit()->RName("Plant units");
        project->Flow_Unit_Idx(7);
        project->Press_Unit_Idx(8);
        project->Temperature_Unit(2);
        project->Analyzer()->PersonName("Bo Lind");
        project->Analyzer()->Company("Lind Water");
        rules::state().ProjChanged = false;

        prompts.answer(c.carryOver);
        EXPECT_EQ(drev::test::errorNumberOf([&] { state().userClicked(ControlId{"mnuOptCaseAdd", -1}); }),
                  err::ObjectNotSet);

        const int answer = c.carryOver == MsgResult::Yes;
        EXPECT_EQ(project->Proj_Cases()->Count(), 2) << answer;
        EXPECT_EQ(project->Proj_Cases()->Item(2), last) << answer;
        EXPECT_EQ(last->System()->Passes(), lastPasses) << answer;
        EXPECT_EQ(project->GetMaxCaseNum(), 2) << answer;
        EXPECT_EQ(project->Unit()->RName(), "Plant units") << answer;
        EXPECT_EQ(project->Flow_Unit_Idx(), 7) << answer;
        EXPECT_EQ(project->Press_Unit_Idx(), 8) << answer;
        EXPECT_EQ(project->Temperature_Unit(), 2) << answer;
        EXPECT_EQ(project->Analyzer()->PersonName(), "Bo Lind") << answer;
        EXPECT_EQ(project->Analyzer()->Company(), "Lind Water") << answer;
        EXPECT_THAT(items(rules::form::entry_window::CaseList), ElementsAre("1", "2")) << answer;
        EXPECT_EQ(text(rules::form::entry_window::CaseList), "1") << answer;
        EXPECT_EQ(rules::state().CurCase, 1) << answer;
        EXPECT_FALSE(rules::state().ProjChanged) << answer;
        EXPECT_EQ(prompts.messages.size(), 1u) << answer << ": only the question";
    }
}

TEST_F(FormCaseCommandsTest, AddingOrRemovingOnTheScalingTabEndsOnTheFeedTab) {
    load(defaultProject(2));
    showTabQuietly(form::TabScaling);
    add(MsgResult::Yes);
    EXPECT_EQ(tab(), form::TabFeed);
    showTabQuietly(form::TabScaling);
    prompts.answer(MsgResult::Yes);
    state().userClicked(ControlId{"mnuOptCaseDelete", -1});
    EXPECT_EQ(tab(), form::TabFeed);
}

TEST_F(FormCaseCommandsTest, TheOnlyCaseCannotBeRemoved) {
    auto project = defaultProject(1);
    load(project);
    state().userClicked(ControlId{"mnuOptCaseDelete", -1});
    EXPECT_EQ(project->Proj_Cases()->Count(), 1);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "You need at least one case in the project.");
    EXPECT_EQ(prompts.messages[0].title, "This Case Can Not Be Deleted");
    EXPECT_FALSE(rules::state().ProjChanged);
}

TEST_F(FormCaseCommandsTest, RemovingAskAndRenumbers) {
    struct Case {
        int removed;           // case number chosen
        int formerShown;       // which former case is shown afterwards (1-based)
        std::vector<int> formerLeft;
    };
    for (const Case& c : {Case{1, 2, {2, 3}}, Case{3, 2, {1, 2}}, Case{2, 3, {1, 3}}}) {
        form = std::make_unique<frmEntry>();
        prompts.messages.clear();
        auto project = defaultProject(3);
        std::vector<std::shared_ptr<model::cDREVProjItem>> former;
        for (const auto& item : *project->Proj_Cases()) former.push_back(item);
        load(project);
        state().userSelected(rules::form::entry_window::CaseList, c.removed - 1);
        rules::state().ProjChanged = false;
        prompts.answer(MsgResult::Yes);
        state().userClicked(ControlId{"mnuOptCaseDelete", -1});

        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text, "Are you sure you want to delete case #" + std::to_string(c.removed) + "?");
        EXPECT_EQ(prompts.messages[0].title, "Delete a Case");
        EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Question);
        ASSERT_EQ(project->Proj_Cases()->Count(), 2) << c.removed;
        EXPECT_THAT(numbers(), ElementsAre(1, 2)) << c.removed;
        for (int k = 0; k < 2; ++k)
            EXPECT_EQ(project->Proj_Cases()->Item(k + 1), former[static_cast<std::size_t>(c.formerLeft[k] - 1)]);
        EXPECT_THAT(items(rules::form::entry_window::CaseList), ElementsAre("1", "2"));
        EXPECT_EQ(form->currentCase(), former[static_cast<std::size_t>(c.formerShown - 1)]) << c.removed;
        EXPECT_TRUE(rules::state().ProjChanged);
    }
}

// Cases listed in any order, numbered 1 to n or with gaps (as a received file may hold
// them): removing any one leaves the others in their order, each with a number of its own
// (a save writes no file that the open refuses for two cases of one number). Before, removing
// case 1 lowered only the cases standing after it: of the cases 2, 1, 3 it left 2 and 2.
TEST_F(FormCaseCommandsTest, RemovingACaseOfCasesInAnyOrderLeavesEachANumberOfItsOwn) {
    for (std::vector<int> order : {std::vector<int>{1, 2, 3}, std::vector<int>{1, 4, 7}}) {
        std::sort(order.begin(), order.end());
        do {
            for (const int removed : order) {
                if (order.back() == 7 && removed != 1) continue;   // by place: unique whatever the order
                form = std::make_unique<frmEntry>();
                auto project = defaultProject(3);
                std::vector<std::shared_ptr<model::cDREVProjItem>> kept;
                for (long k = 1; k <= 3; ++k) {
                    project->Proj_Cases()->Item(k)->ItemNum(order[static_cast<std::size_t>(k - 1)]);
                    if (order[static_cast<std::size_t>(k - 1)] != removed) kept.push_back(project->Proj_Cases()->Item(k));
                }
                load(project);
                const std::string numbered = ::testing::PrintToString(order) + " without " + std::to_string(removed);
                const auto entry = std::find(order.begin(), order.end(), removed) - order.begin();
                state().userSelected(rules::form::entry_window::CaseList, static_cast<int>(entry));
                prompts.answer(MsgResult::Yes);
                state().userClicked(ControlId{"mnuOptCaseDelete", -1});

                ASSERT_EQ(project->Proj_Cases()->Count(), 2) << numbered;
                EXPECT_EQ(project->Proj_Cases()->Item(1), kept[0]) << numbered;
                EXPECT_EQ(project->Proj_Cases()->Item(2), kept[1]) << numbered;
                const std::vector<int> left = numbers();
                EXPECT_NE(left[0], left[1]) << numbered;
                EXPECT_GE(*std::min_element(left.begin(), left.end()), 1) << numbered;
                // The list names each case by its number, and shows a case it lists.
                EXPECT_THAT(items(rules::form::entry_window::CaseList),
                            ElementsAre(std::to_string(left[0]), std::to_string(left[1])))
                    << numbered;
                EXPECT_EQ(text("cboPick", 0), std::to_string(form->currentCase()->ItemNum())) << numbered;
            }
        } while (std::next_permutation(order.begin(), order.end()));
    }
}

// Case numbers as a received file may hold them: 1 … n in any order, with gaps (small ones,
// or anywhere in the 1 … 32767 the open keeps), the top among them, all at the top, or the
// top and the bottom taken.
std::vector<int> generatedNumbering(std::mt19937& random) {
    constexpr int kTop = 32767;
    const int count = 1 + static_cast<int>(random() % 4);
    std::vector<int> numbers;
    const auto unique = [&](int number) {
        if (std::find(numbers.begin(), numbers.end(), number) == numbers.end()) numbers.push_back(number);
    };
    switch (random() % 6) {
        case 0: for (int k = 1; k <= count; ++k) unique(k); break;
        case 1: while (static_cast<int>(numbers.size()) < count) unique(1 + static_cast<int>(random() % (2 * count))); break;
        case 2: while (static_cast<int>(numbers.size()) < count) unique(1 + static_cast<int>(random() % kTop)); break;
        case 3:
            unique(kTop);
            while (static_cast<int>(numbers.size()) < count) unique(1 + static_cast<int>(random() % kTop)); break;
        case 4: for (int k = 0; k < count; ++k) unique(kTop - k); break;
        default:
            unique(kTop);
            for (int k = 1; static_cast<int>(numbers.size()) < count; ++k) unique(k);
            break;
    }
    std::shuffle(numbers.begin(), numbers.end(), random);
    return numbers;
}

// Whichever case numbers the open kept, adding a case (with or without the water data) gives
// it a number of its own within 1 … 32767: one above the largest, or past 32767 the lowest
// free one. It becomes the current case, the list names it, and the project saves to a file
// that opens again with every case's number. Before, a case added after case 32767 took
// 32768, which the save cannot write and the open refuses, and one added from the defaults
// took the number of cases plus one, which a case numbered with a gap may already hold.
TEST_F(FormCaseCommandsTest, AnAddedCaseTakesANumberOfItsOwnThatTheOpenKeeps) {
    drev::test::TempFolder folder("drev-case", "saved");
    std::mt19937 random(93);
    for (int trial = 0; trial < 24; ++trial) {
        const std::vector<int> numbering = generatedNumbering(random);
        const MsgResult carryOver = trial % 2 == 0 ? MsgResult::Yes : MsgResult::No;
        const int count = static_cast<int>(numbering.size());
        const std::string named = ::testing::PrintToString(numbering) +
                                  (carryOver == MsgResult::Yes ? " carrying over" : " from the defaults");
        form = std::make_unique<frmEntry>();
        auto project = defaultProject(count);
        for (int k = 1; k <= count; ++k) project->Proj_Cases()->Item(k)->ItemNum(numbering[static_cast<std::size_t>(k - 1)]);
        load(project);
        state().userSelected(rules::form::entry_window::CaseList, static_cast<int>(random() % count));
        prompts.messages.clear();
        try {
            add(carryOver);
        } catch (const std::exception& error) {
            ADD_FAILURE() << named << ": the add failed: " << error.what();
            continue;
        }

        if (project->Proj_Cases()->Count() != count + 1) {
            ADD_FAILURE() << named << ": " << project->Proj_Cases()->Count() << " cases after the add";
            continue;
        }
        const std::vector<int> after = numbers();
        const int added = after.back();
        const int largest = *std::max_element(numbering.begin(), numbering.end());
        int expected = largest + 1;
        if (largest == 32767)
            for (expected = 1; std::find(numbering.begin(), numbering.end(), expected) != numbering.end(); ++expected) {}
        EXPECT_EQ(added, expected) << named;
        EXPECT_GE(added, 1) << named;
        EXPECT_LE(added, 32767) << named;
        EXPECT_EQ(std::count(after.begin(), after.end(), added), 1) << named;
        EXPECT_EQ(rules::state().CurCase, count + 1) << named;
        EXPECT_EQ(text(rules::form::entry_window::CaseList), std::to_string(added)) << named;
        EXPECT_EQ(prompts.messages.size(), 1u) << named;   // the carry-over question alone

        const std::string path = folder.file("plant" + std::to_string(trial) + ".drev");
        try {
            if (!storage::cDREVMain().SaveProject(project, path)) {
                ADD_FAILURE() << named << ": not saved";
                continue;
            }
        } catch (const std::exception& error) {
            ADD_FAILURE() << named << ": the save failed: " << error.what();
            continue;
        }
        storage::state().ProjectFile = path;
        prompts.messages.clear();
        const auto reopened = storage::cDREVMain().GetProject();
        if (!reopened) {
            ADD_FAILURE() << named << ": the saved file does not open"
                          << (prompts.messages.empty() ? "" : ": " + prompts.messages[0].text);
            continue;
        }
        std::vector<int> kept;
        for (const auto& item : *reopened->Proj_Cases()) kept.push_back(item->ItemNum());
        EXPECT_EQ(kept, after) << named;
    }
}

// A project holding a case of every number from 1 to 32767 takes no further case: the add
// says why in the user's words and changes nothing, and so does a case from the defaults.
TEST_F(FormCaseCommandsTest, AProjectWithEveryCaseNumberTakenTakesNoFurtherCase) {
    SetRegistryValue(kMainSection, "MaxNumCase", "40000");
    auto project = defaultProject(1);
    for (int number = 2; number <= 32767; ++number) {
        auto item = std::make_shared<model::cDREVProjItem>();
        item->ItemNum(number);
        project->Proj_Cases()->Add(item);
    }
    EXPECT_EQ(storage::NewCaseNumber(*project), std::nullopt);
    load(project);
    rules::state().ProjChanged = false;
    prompts.messages.clear();
    state().userClicked(ControlId{"mnuOptCaseAdd", -1});
    EXPECT_EQ(project->Proj_Cases()->Count(), 32767);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, storage::NoCaseNumberLeftText);
    EXPECT_EQ(prompts.messages[0].title, storage::state().AppTitle);
    EXPECT_FALSE(rules::state().ProjChanged);

    prompts.messages.clear();
    EXPECT_FALSE(InitProjectFromDefaults(project, true, false));
    EXPECT_EQ(project->Proj_Cases()->Count(), 32767);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, storage::NoCaseNumberLeftText);

    // One number freed (case 40 gone): that is the next case's.
    project->Proj_Cases()->Remove(40);
    EXPECT_EQ(storage::NewCaseNumber(*project), 40);
}

TEST_F(FormCaseCommandsTest, NoToTheQuestionOrNoChosenCaseRemovesNothing) {
    auto project = defaultProject(2);
    load(project);
    prompts.answer(MsgResult::No);
    state().userSelected(rules::form::entry_window::CaseList, 1);
    rules::state().ProjChanged = false;
    state().userClicked(ControlId{"mnuOptCaseDelete", -1});
    EXPECT_EQ(project->Proj_Cases()->Count(), 2);
    EXPECT_FALSE(rules::state().ProjChanged);

    prompts.messages.clear();
    state().setListIndex(rules::form::entry_window::CaseList, -1);
    state().userClicked(ControlId{"mnuOptCaseDelete", -1});
    EXPECT_EQ(project->Proj_Cases()->Count(), 2);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "Select a case to delete.");
    EXPECT_EQ(prompts.messages[0].title, "Case number not selected");
}

TEST_F(FormCaseCommandsTest, ResetNumbersTheCasesByPositionAndLeavesTheRestAlone) {
    auto project = defaultProject(3);
    load(project);
    state().userSelected(rules::form::entry_window::CaseList, 1);
    project->Proj_Cases()->Item(3)->ItemNum(5);
    rules::state().ProjChanged = false;
    editing().mnuOptCaseReset_Click();
    EXPECT_THAT(numbers(), ElementsAre(1, 2, 3));
    EXPECT_THAT(items(rules::form::entry_window::CaseList), ElementsAre("1", "2", "3"));
    EXPECT_EQ(rules::state().CurCase, 2);
    EXPECT_FALSE(rules::state().ProjChanged);
    editing().mnuOptImport_Click();   // does nothing
    EXPECT_THAT(numbers(), ElementsAre(1, 2, 3));
}

}  // namespace
}  // namespace drev::rules::testing
