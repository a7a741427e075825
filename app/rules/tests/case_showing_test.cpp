// Showing a case and the project information on the entry form: the totals of the top
// area, the project fields and their writes, the unit captions, the case pick list.
#include <gmock/gmock.h>

#include <functional>

#include "drev/rules/configuration/stages.h"
#include "drev/rules/form/case_controls.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/form/feed_controls.h"
#include "drev/storage/deep_copy.h"
#include "drev/storage/formatting.h"
#include "case_tab_test_support.h"

namespace drev::rules::testing {
namespace {

using ::testing::ElementsAre;
using form::ControlId;

// Groups the tests that put a project on the form and then compare controls and model in both
// directions: what showing writes to the controls, and what typing, selecting and clicking write
// to the project. Many of them also watch rules::state().ProjChanged, because showing must leave
// it alone while an edit must set it.
class FormShowingTest : public EntryFormTest {};

// Sets each displayed quantity in the model before load(), then reads the controls. The figures
// agree with one another, as a real result would.
TEST_F(FormShowingTest, CaseShowsItsTotalsUnitsAndCounts) {
    auto project = defaultProject(1);
    auto item = project->Proj_Cases()->Item(1);
    auto system = item->System();
    // 1234.5 fed: 3 blended into the permeate, the rest through pass 1; 75 % recovered.
    item->WaterFed()->Flow()->Value(1234.5);
    item->WaterFed()->Flow()->Unit("gpm");
    system->feed_stream()->Flow()->Value(1234.5);
    // 1234.5 fed less the 3 blended leaves 1231.5 for the pass.
    system->Passes()->Item(1)->feed_stream()->Flow()->Value(1231.5);
    system->permeate_stream()->Flow()->Value(925.875);
    // Worded differently from the feed's "gpm", so a permeate caption taken from the feed flow
    // would be noticed.
    system->permeate_stream()->Flow()->Unit("gpm (permeate)");
    // Stored as a fraction and equal to 925.875 / 1234.5; the form shows it as 75.
    system->Recovery(0.75);
    system->BlendPermeate(true);
    system->BlendPermeateFlow()->Value(3);
    system->BlendPermeateFlow()->Unit("gpm");
    item->Fed_Adjusted()->Temperature()->Value(24.96);
    item->Note("first design");
    load(project);

    EXPECT_EQ(text(rules::form::configuration_tab::SystemFeedFlow), storage::FormatByMagnitude(1234.5));
    EXPECT_EQ(text(rules::form::configuration_tab::SystemPermeateFlow), storage::FormatByMagnitude(925.875));
    EXPECT_EQ(text(rules::form::configuration_tab::SystemRecovery), storage::FormatByMagnitude(75)) << "the system recovery in percent";
    EXPECT_EQ(text(rules::form::configuration_tab::SystemFeedFlowUnit), "gpm");
    EXPECT_EQ(text(rules::form::configuration_tab::PassRecycleFlowUnit), "gpm");
    EXPECT_EQ(text(rules::form::configuration_tab::SystemPermeateFlowUnit), "gpm (permeate)");
    EXPECT_EQ(text(rules::form::configuration_tab::PassCount), "1");
    // 24.96 is rounded to one decimal; cutting it off would give 24.9.
    EXPECT_EQ(text(rules::form::configuration_tab::OperatingTemperature), "25.0");
    EXPECT_EQ(text(rules::form::configuration_tab::BlendFlow), storage::FormatByMagnitude(3));
    EXPECT_TRUE(state().at(rules::form::configuration_tab::BlendFlow).visible);
    EXPECT_EQ(state().at("chkBlendingPermeate").value, 1);
    EXPECT_EQ(text(rules::form::project_info_tab::CaseNote), "first design");
    EXPECT_EQ(text(rules::form::feed_tab::FeedCount), "1");
    EXPECT_FALSE(state().at(rules::form::configuration_tab::PassRecycleBox).visible) << "one pass: no pass-2 recycle";
    EXPECT_EQ(text(rules::form::project_info_tab::BalanceChemical), item->Balance_Chem()->RName()) << "the case's balance chemical is chosen";
    // Filling the controls during load() must not count as an edit by the user.
    EXPECT_FALSE(rules::state().ProjChanged);

    // Without a pass to show, the system recovery stays as the case display wrote it.
    while (system->Passes()->Count() > 0) system->Passes()->Remove(1);
    // Differs from the 0.75 shown before, so a display that was not refreshed would still read 75
    // instead of 50.
    system->Recovery(0.5);
    editing().ShowCase(item);
    EXPECT_EQ(text(rules::form::configuration_tab::SystemRecovery), storage::FormatByMagnitude(50)) << "a fraction shown in percent";
}

TEST_F(FormShowingTest, TwoPassesShowTheRecycleBoxAndNoFeedsShowOneFeedStream) {
    auto project = defaultProject(1);
    auto item = project->Proj_Cases()->Item(1);
    auto passes = item->System()->Passes();
    // CopyPass fills a new object. Adding the first pass's pointer again would put one object into
    // the collection twice.
    auto second = std::make_shared<model::cSystemPass>();
    storage::CopyPass(passes->Item(1), second);
    passes->Add(second);
    load(project);
    EXPECT_TRUE(state().at(rules::form::configuration_tab::PassRecycleBox).visible);
    EXPECT_EQ(text(rules::form::configuration_tab::PassCount), "2");

    // With its feed removed the case has no stream left, yet the form still counts one, so the
    // number shown does not fall to 0.
    item->WaterFeeds()->Remove(1);
    editing().ShowCase(item);
    EXPECT_EQ(text(rules::form::feed_tab::FeedCount), "1");
    editing().ShowCase(nullptr);   // nothing to show: nothing happens
}

// A stage whose file names no element product shows none in "Product Name:", whichever
// stage was shown before it, and showing it chooses none: the project stays unchanged and
// the stage without a product (a converted project's took the list's first product
// unseen, and was calculated and saved with it). The engineer's choice gives it one.
TEST_F(FormShowingTest, AStageWithoutAProductShowsNoneAndShowingChoosesNone) {
    using rules::form::configuration_tab::ElementProduct;
    using rules::form::configuration_tab::StageList;
    // The project gets a second stage whose elements have no product name. The stages are then
    // shown in turn, and only an explicit selection may write a name.
    auto project = defaultProject(1);
    auto pass = project->Proj_Cases()->Item(1)->System()->Passes()->Item(1);
    // AddStage returns a text, and an empty one is taken as success.
    ASSERT_EQ(AddStage(pass, ""), "");
    ASSERT_EQ(pass->Stages()->Count(), 2);
    // Reads the first element's product from the model at each call, so later checks see whatever
    // the form has written since.
    auto product = [&](std::int32_t s) { return pass->Stages()->Item(s)->PressureVessels()->PV()->Elements()->Item(1)->ProdName(); };
    const std::string chosen = product(1);
    // Were this name empty, the stage with a product could not be told from the one without.
    ASSERT_FALSE(chosen.empty());
    const std::int32_t last = pass->Stages()->Count();
    // All elements of the stage are cleared, not just the first one that the helper reads.
    for (const auto& element : *pass->Stages()->Item(last)->PressureVessels()->PV()->Elements()) element->ProdName("");
    load(project);
    state().userSetValue(ControlId{"SSTab1", -1}, rules::form::TabConfiguration);
    // Two rounds visit the stages as 1, 2, 1, 2, so the stage without a product is shown after the
    // other one and the other one after it.
    for (int round = 0; round < 2; ++round)
        for (std::int32_t s = 1; s <= last; ++s) {
            SCOPED_TRACE(s);
            // List positions count from 0 and stages from 1.
            state().userSelected(StageList, s - 1);
            EXPECT_EQ(text(ElementProduct), s == last ? "" : chosen);
            EXPECT_EQ(product(last), "");
            EXPECT_FALSE(rules::state().ProjChanged);
        }
    // Chosen by the engineer: the stage takes it.
    const auto offered = items(ElementProduct);
    // The offset of the match in the offered items is the zero-based list position that the
    // selection needs.
    const auto at = std::find(offered.begin(), offered.end(), chosen);
    ASSERT_NE(at, offered.end());
    // The rounds ended on the last stage, so it is the one shown and the one that receives the
    // product.
    state().userSelected(ElementProduct, static_cast<int>(at - offered.begin()));
    EXPECT_EQ(product(last), chosen);
    EXPECT_TRUE(rules::state().ProjChanged);
}

// The hint appears when the name, without surrounding blanks and regardless of letter case, is
// empty or "untitled". The whole name has to match: "untitled project" counts as a real name.
TEST_F(FormShowingTest, ProjectNameHintFollowsTheName) {
    struct Case {
        const char* typed;
        bool hint;
    };
    load(defaultProject(1, "Plant A"));
    EXPECT_FALSE(state().at(rules::form::entry_window::ProjectNameHint).visible);
    for (const Case& c : {Case{"untitled", true}, Case{"  UnTitled  ", true}, Case{"", true}, Case{"   ", true},
                          Case{"untitled project", false}, Case{"Plant B", false}}) {
        state().userTyped(rules::form::entry_window::ProjectName, c.typed);
        EXPECT_EQ(state().at(rules::form::entry_window::ProjectNameHint).visible, c.hint) << '"' << c.typed << '"';
    }
}

// Types into each field as a user would and reads the value back from the model. The second case
// is shown, so a note written to the wrong case is noticed.
TEST_F(FormShowingTest, ProjectFieldsWriteTrimmedTextAndMarkTheProjectChanged) {
    auto project = defaultProject(2);
    load(project);
    auto second = project->Proj_Cases()->Item(2);
    state().userSelected(rules::form::entry_window::CaseList, 1);   // case 2
    // The stored value is read through a function, because it must be fetched after the typing and
    // not when the table is built.
    struct Case {
        form::NamedControl field;
        std::function<std::string()> stored;
    };
    const Case cases[] = {
        {rules::form::entry_window::ProjectName, [&] { return project->Proj_Name(); }},
        {rules::form::project_info_tab::ProjectInformation, [&] { return project->Proj_Info(); }},
        {rules::form::project_info_tab::CaseNote, [&] { return second->Note(); }},
        {rules::form::project_info_tab::AnalystName, [&] { return project->Analyzer()->PersonName(); }},
        {rules::form::project_info_tab::CompanyName, [&] { return project->Analyzer()->Company(); }},
    };
    for (const Case& c : cases) {
        // Cleared for each field; otherwise the first edit would leave it set and the remaining
        // fields would pass without marking anything.
        rules::state().ProjChanged = false;
        // The control's name makes each text unique, so a value that lands in another field does
        // not match. The blanks added while typing have to be gone from the stored text.
        const std::string typed = "new text " + std::string(c.field.objectName);
        state().userTyped(c.field, "  " + typed + "  ");
        EXPECT_EQ(c.stored(), typed) << c.field.objectName;
        EXPECT_TRUE(rules::state().ProjChanged) << c.field.objectName;
    }
    EXPECT_EQ(project->Proj_Cases()->Item(1)->Note(), "") << "the note belongs to the case shown";
}

TEST_F(FormShowingTest, TypingIntoTheNameOffersTheRunOnceTheSystemIsComplete) {
    load(defaultProject(1));
    // The run has to start disabled, or the later checks would not show which key enabled it.
    ASSERT_FALSE(state().at("mnuCalRun").enabled);
    const ControlId name = rules::form::entry_window::ProjectName;
    // Blank (32) and backspace (8) are passed on but do not offer the run; the letter typed next
    // does.
    for (int key : {32, 8}) {
        EXPECT_EQ(state().userKey(name, key), key) << "the key itself is taken";
        EXPECT_FALSE(state().at("mnuCalRun").enabled) << key;
    }
    EXPECT_EQ(state().userKey(name, 'a'), 'a');
    EXPECT_TRUE(state().at("mnuCalRun").enabled);
    EXPECT_EQ(state().userKey(name, 13), 13) << "Enter moves on; the window sends it on";
}

TEST_F(FormShowingTest, TypingIntoTheNameOnTheConfigurationTabOffersTheButtonOfTheMode) {
    load(defaultProject(1));
    // Mode 1 offers the calculation with the adjusted feed, mode 2 the one with the raw feed. Both
    // run on the same form, so the second round also shows that the choice follows the current
    // mode.
    for (int mode : {2, 1}) {
        showTabQuietly(form::TabConfiguration);
        form->CalcButtonIndex = mode;
        // Both buttons are hidden first, so the visible one must have been shown by the key press.
        for (const form::NamedControl& button : rules::form::configuration_tab::CalculateButtons)
            state().setVisible(button, false);
        state().userKey(rules::form::entry_window::ProjectName, 'P');
        using rules::form::configuration_tab::CalculateWithAdjustedFeed, rules::form::configuration_tab::CalculateWithRawFeed;
        const form::NamedControl shown = mode == 1 ? CalculateWithAdjustedFeed : CalculateWithRawFeed;
        const form::NamedControl hidden = mode == 1 ? CalculateWithRawFeed : CalculateWithAdjustedFeed;
        EXPECT_TRUE(state().at(shown).visible) << mode;
        EXPECT_TRUE(state().at(shown).enabled) << mode;
        EXPECT_FALSE(state().at(hidden).visible) << mode;
    }
}

TEST_F(FormShowingTest, IncompleteSystemDoesNotOfferTheRun) {
    auto project = defaultProject(1);
    // No elements in the vessel makes the system incomplete. The key typed below is the same
    // letter that enables the run for the unedited default project, so the difference comes from
    // the system.
    project->Proj_Cases()->Item(1)->System()->Passes()->Item(1)->Stages()->Item(1)->PressureVessels()->PV()->Num_Elements(0);
    load(project);
    state().userKey(rules::form::entry_window::ProjectName, 'a');
    EXPECT_FALSE(state().at("mnuCalRun").enabled);
}

// A description reads "unit (kind)": the text before the parenthesis becomes the caption, and the
// kind, in either letter case, selects the labels. "kPa (pressure flow)" names two kinds and
// counts as pressure, so the flow captions keep "m3/h".
TEST_F(FormShowingTest, UnitSetDescriptionsSetTheCaptionsByTheirKind) {
    load(defaultProject(1));
    // The upper bounds are inclusive, giving three pressure and four temperature labels, as the
    // loops below expect.
    state().declareArray("lblPressureUnit", form::ControlKind::Label, 0, 2);
    state().declareArray("lblTempUnit", form::ControlKind::Label, 0, 3);
    auto unitSet = std::make_shared<model::cDesc>();
    for (const char* description : {"m3/h (Flow)", "bar (Pressure)", "mg/l (Concentration)",
                                    "F (Temperature)", "kPa (pressure flow)", "plain words"})
        unitSet->Descs()->Add(description);
    editing().SetUnitLabels(unitSet);
    for (int k = 0; k <= 2; ++k) EXPECT_EQ(text("lblPressureUnit", k), "kPa") << "the later pressure description wins";
    namespace configuration_tab = rules::form::configuration_tab;
    for (const form::NamedControl& unit : {configuration_tab::SystemPermeateFlowUnit, configuration_tab::SystemFeedFlowUnit,
                                           configuration_tab::PassRecycleFlowUnit, configuration_tab::BlendFlowUnit})
        EXPECT_EQ(text(unit), "m3/h") << unit.objectName;
    EXPECT_EQ(text("lblTDSUnit"), "mg/l");
    for (int k = 0; k <= 3; ++k) EXPECT_EQ(text("lblTempUnit", k), "F");
    // A temperature unit of "F" also selects the matching option button, besides setting the
    // captions.
    EXPECT_EQ(state().at(rules::form::project_info_tab::FahrenheitOption).value, 1);

    auto bare = std::make_shared<model::cDesc>();
    bare->Descs()->Add("  psig pressure  ");
    editing().SetUnitLabels(bare);
    EXPECT_EQ(text(rules::form::configuration_tab::BackPressureUnit), "psig pressure") << "without \"(\" the whole text, trimmed";
    // Nothing is compared afterwards; the call only has to return without failing when there is no
    // unit set.
    editing().SetUnitLabels(nullptr);
}

// Numbers become the positions in the collection, counted from 1: {1, 2, 5} turns into {1, 2, 3}
// and {2, 3} into {1, 2}. The order of the cases stays, and renumbering does not mark the project
// as changed.
TEST_F(FormShowingTest, RenumberingClosesGapsOnly) {
    struct Case {
        std::vector<int> before, after;
    };
    for (const Case& c : {Case{{1, 2, 5}, {1, 2, 3}}, Case{{1, 2, 3}, {1, 2, 3}}, Case{{2, 3}, {1, 2}}}) {
        // Each row starts with a new form, so no state of the previous project carries over.
        form = std::make_unique<frmEntry>();
        auto project = defaultProject(static_cast<int>(c.before.size()));
        for (std::size_t k = 0; k < c.before.size(); ++k)
            project->Proj_Cases()->Item(static_cast<long>(k + 1))->ItemNum(c.before[k]);
        form->CurrentProject = project;
        rules::state().ProjChanged = false;
        editing().RenumberCases();
        std::vector<int> after;
        for (const auto& item : *project->Proj_Cases()) after.push_back(item->ItemNum());
        EXPECT_EQ(after, c.after);
        EXPECT_FALSE(rules::state().ProjChanged);
    }
}

// The cases are numbered 1, 2, 2. Number 2 gives the earlier of the two, and 3 gives null although
// a third case exists, so the lookup goes by number and not by position.
TEST_F(FormShowingTest, CaseByNumberFindsTheFirstWithIt) {
    auto project = defaultProject(3);
    project->Proj_Cases()->Item(3)->ItemNum(2);
    form->CurrentProject = project;
    EXPECT_EQ(editing().GetCaseByNum(2), project->Proj_Cases()->Item(2));
    EXPECT_EQ(editing().GetCaseByNum(1), project->Proj_Cases()->Item(1));
    EXPECT_EQ(editing().GetCaseByNum(3), nullptr);
}

TEST_F(FormShowingTest, ChoosingACaseShowsItAndKeepsTheChangedFlag) {
    auto project = defaultProject(2);
    project->Proj_Cases()->Item(2)->Note("second");
    project->Proj_Cases()->Item(2)->System()->Passes()->Item(1)->Recovery(0.6);
    load(project);
    // Both starting values are needed: choosing a case must neither set the flag nor clear it.
    for (bool changed : {false, true}) {
        // Goes back to the first case, so that choosing the second is a real change in each round.
        // The flag is set only after this preparation, which could otherwise affect it.
        state().userSelected(rules::form::entry_window::CaseList, 0);
        showTabQuietly(form::TabScaling);
        rules::state().ProjChanged = changed;
        state().userSelected(rules::form::entry_window::CaseList, 1);
        EXPECT_EQ(rules::state().CurCase, 2);
        EXPECT_EQ(text(rules::form::project_info_tab::CaseNote), "second");
        EXPECT_EQ(tab(), form::TabFeed) << "the scaling tab hands over to the feed tab";
        EXPECT_EQ(rules::state().ProjChanged, changed);
        // The case's scaling recovery is taken over from the recovery of its first pass, set to
        // 0.6 above.
        EXPECT_DOUBLE_EQ(project->Proj_Cases()->Item(2)->ScalingRecovery(), 0.6);
    }
}

TEST_F(FormShowingTest, ChoosingANumberNoCaseHasChangesNothing) {
    auto project = defaultProject(2);
    load(project);
    // Adds an entry that no case carries; its zero-based position 2 is the one selected below.
    state().setItems(rules::form::entry_window::CaseList, {"1", "2", "9"});
    // Starts above the two existing cases, so the limit of 2 becomes visible.
    rules::state().CurCase = 5;
    state().userSelected(rules::form::entry_window::CaseList, 2);
    EXPECT_EQ(rules::state().CurCase, 2) << "only brought down to the number of cases";
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(FormShowingTest, CaseButtonsRunTheCaseCommands) {
    load(defaultProject(1));
    // The answer has to be queued before the click, because the command asks for it while the
    // click is being handled.
    prompts.answer(MsgResult::Yes);
    state().userClicked(rules::form::entry_window::AddCaseButton);
    EXPECT_EQ(form->CurrentProject->Proj_Cases()->Count(), 2);
    prompts.answer(MsgResult::Yes);
    state().userClicked(rules::form::entry_window::RemoveCaseButton);
    EXPECT_EQ(form->CurrentProject->Proj_Cases()->Count(), 1);
    state().userClicked(rules::form::entry_window::UpdateCaseButton);   // no pass count to apply
    EXPECT_EQ(form->CurrentProject->Proj_Cases()->Count(), 1);
    // Confirms that both queued answers were used, so adding and removing each asked their
    // question.
    EXPECT_TRUE(prompts.scriptUsed());
}

}  // namespace
}  // namespace drev::rules::testing
