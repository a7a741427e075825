// The pass and stage recycle read alike by every part that reads them: what the
// "Configuration" tab shows of a case is what the calculate command's check judges, the
// flow network builds, the flow diagram draws, the scaling calculation's concentration
// factor takes and the system's raw feed leaves, for every setting a file can hold; and
// showing the case writes none of the settings. A pass recycle of an option other than
// its box's was calculated unseen (or refused as a recycle the tab never showed), a flow
// beyond pass 2's concentrate made a negative raw feed, and a stage recycle flow without
// its source was shown ticked and refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "drev/rules/checks/input_checks.h"
#include "drev/rules/configuration/configuration_fields.h"
#include "drev/rules/diagram/diagram_controls.h"
#include "drev/rules/diagram/flow_diagram.h"
#include "drev/rules/form/case_controls.h"
#include "drev/rules/water_chemistry/scaling_steps.h"
#include "drev/runtime/flow_network.h"
#include "drev/runtime/network_parts.h"
#include "drev/storage/deep_copy.h"
#include "drev/storage/numbers.h"
#include "configuration_tab_test_support.h"

namespace drev::rules::form::testing {
namespace {

// The lines of the check that name a recycle.
std::vector<std::string> recycleLines(const std::vector<std::string>& lines) {
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.find("recycle") != std::string::npos) found.push_back(line);
    return found;
}

class RecycleReadingTest : public SystemFormTest {
protected:
    // Two cases of two passes of the brackish design: case 1's pass 1 with the pass recycle
    // setting given, case 2 a copy of it without pass recycle.
    static std::shared_ptr<cDREVProject> twoCasesWithPassRecycle(int option, double flow, double ratio) {
        auto project = brackish(2);
        auto first = project->Proj_Cases()->Item(1)->System()->Passes()->Item(1);
        first->RecircOption(static_cast<std::int16_t>(option));
        first->SideStream(flow);
        first->Conc_Ratio(ratio);
        auto second = std::make_shared<cDREVProjItem>();
        storage::CopyCase(project->Proj_Cases()->Item(1), second);
        second->ItemNum(2);
        second->System()->Passes()->Item(1)->RecircOption(0);
        project->Proj_Cases()->Add(second);
        return project;
    }
};

// Two passes of the brackish design: pass 2 fed by pass 1's permeate (150 gpm) at 75 %,
// its concentrate 37.5 gpm the most a pass recycle takes. Every option of pass 1 from -1
// to 4 with flows around 0 and that most, and a recycle setting of pass 2 besides.
TEST_F(RecycleReadingTest, APassRecycleIsWhatTheConfigurationTabShows) {
    const double most = 37.5;
    struct Second {
        int option;
        double flow;
    };
    for (const Second second : {Second{0, 0}, Second{1, 5}, Second{2, 5}})
        for (int option = -1; option <= 4; ++option)
            for (const double flow : {-5.0, 0.0, 5.0, most, most + 1, 1e6}) {
                SCOPED_TRACE(::testing::Message() << "pass 1 option " << option << " flow " << flow << ", pass 2 option "
                                                  << second.option << " flow " << second.flow);
                auto project = brackish(2);
                auto passes = project->Proj_Cases()->Item(1)->System()->Passes();
                ASSERT_DOUBLE_EQ(passes->Item(2)->feed_stream()->Flow()->Value() -
                                     passes->Item(2)->permeate_stream()->Flow()->Value(),
                                 most);
                passes->Item(1)->RecircOption(static_cast<std::int16_t>(option));
                passes->Item(1)->SideStream(flow);
                passes->Item(2)->RecircOption(static_cast<std::int16_t>(second.option));
                passes->Item(2)->SideStream(second.flow);
                open(project);
                auto& system = *this->system();

                // Shown: the box of pass 1 ticked for its option 2 alone, the flow held.
                const bool switchedOn = option == 2;
                const double held = std::min(flow, most);
                const bool made = switchedOn && held > 0;
                EXPECT_EQ(control(configuration_tab::PassRecycleBox).value != 0, switchedOn);
                EXPECT_EQ(control(configuration_tab::PassRecycle).visible, switchedOn);
                if (switchedOn) EXPECT_EQ(text(fldPassRecycle), syscfg_fields::shownIn(fldPassRecycle, held));
                // The raw feed: pass 1's feed (200 gpm) less the recycle made, never negative.
                const double raw = 200 - (made ? held : 0.0);
                EXPECT_DOUBLE_EQ(system.feed_stream()->Flow()->Value(), raw);
                EXPECT_GE(system.feed_stream()->Flow()->Value(), 0);
                // Showing wrote no setting.
                EXPECT_EQ(passes->Item(1)->RecircOption(), option);
                EXPECT_EQ(passes->Item(1)->SideStream(), flow);
                EXPECT_EQ(passes->Item(2)->RecircOption(), second.option);
                EXPECT_EQ(passes->Item(2)->SideStream(), second.flow);

                // Every part reads the same.
                EXPECT_EQ(form.diagram().data().DiagSideStream, made ? held : 0.0);
                const auto factor = scaling_steps::ConcentrationFactor(*currentCase());
                ASSERT_TRUE(factor);
                const double feed = system.feed_stream()->Flow()->Value();
                const double permeate = system.permeate_stream()->Flow()->Value();
                const double concentrate = pass(2)->Concentrate_Stream()->Flow()->Value();
                EXPECT_DOUBLE_EQ(*factor, made ? feed / ((feed - permeate) - (concentrate - held))
                                              : 1 / (1 - currentCase()->ScalingRecovery()));
                // The check refuses the box ticked without a flow above 0 (a negative one by
                // its range), and nothing else of a recycle; the network makes the recycle
                // the tab shows.
                const std::vector<std::string> lines = recycleLines(FindImpossibleInput(project_, 1));
                EXPECT_EQ(lines.size(), switchedOn && !made ? 1U : 0U);
                for (const std::string& line : lines) EXPECT_NE(line.find("Case 1, pass 1:"), std::string::npos) << line;
                runtime::BuildFlowNetwork(currentCase());
                ASSERT_EQ(system.Divergences()->Count(), made ? 1 : 0);
                if (made) EXPECT_EQ(system.Divergences()->Item(1)->Out2_Stream()->Flow()->Value(), held);
            }
}

// A stage recycle flow is the recycle, whatever its source says: none given (0 or less)
// or one beyond the stages is the last stage. The tab shows it ticked with its flow, the
// check takes it (or refuses a source before the last stage, naming it), the network
// builds it and the diagram draws it; showing writes nothing of it. Over the stages of
// passes of two and three stages, sources around the stages and flows around 0.
TEST_F(RecycleReadingTest, AStageRecycleIsWhatTheConfigurationTabShows) {
    for (int stages : {2, 3})
        for (int s = 1; s <= stages; ++s)
            for (int from : {-1, 0, 1, stages, stages + 1})
                for (double flow : {-2.0, 0.0, 5.0}) {
                    SCOPED_TRACE(::testing::Message() << stages << " stages, stage " << s << " from " << from
                                                      << ", flow " << flow);
                    auto design = integration::brackishDesign();
                    design.stages = stages == 2 ? std::vector<integration::StageLayout>{{4, 6}, {2, 6}}
                                                : std::vector<integration::StageLayout>{{4, 6}, {2, 6}, {1, 6}};
                    auto project = integration::buildProject(design);
                    auto stage = project->Proj_Cases()->Item(1)->System()->Passes()->Item(1)->Stages()->Item(s);
                    stage->RecircleFrom(static_cast<std::int16_t>(from));
                    stage->RecircleStream()->Flow()->Value(flow);
                    open(project);

                    const bool takes = flow > 0;
                    const int source = from >= 1 && from <= stages ? from : stages;
                    EXPECT_EQ(runtime::TakesStageRecycle(*stage), takes);
                    EXPECT_EQ(control(configuration_tab::StageRecycleBox).value != 0, takes);
                    EXPECT_EQ(form.diagram().data().DiagRecycleFlow[1], takes ? flow : 0.0);
                    EXPECT_EQ(stage->RecircleFrom(), from);
                    EXPECT_EQ(stage->RecircleStream()->Flow()->Value(), flow);

                    const std::vector<std::string> lines = recycleLines(FindImpossibleInput(project_, 1));
                    if (flow < 0) {
                        EXPECT_EQ(lines.size(), 1U);   // the negative flow's range
                        continue;
                    }
                    if (takes && source < stages) {
                        ASSERT_EQ(lines.size(), 1U);
                        EXPECT_NE(lines[0].find("the recycle comes from the concentrate of stage " +
                                                std::to_string(source)),
                                  std::string::npos)
                            << lines[0];
                        continue;
                    }
                    EXPECT_EQ(lines, std::vector<std::string>{});
                    // A recycle from the stage just before the receiving one is the
                    // network's to refuse (its concentrate feeds that stage whole).
                    if (takes && s > 1 && source == s - 1) continue;
                    runtime::BuildFlowNetwork(currentCase());
                    EXPECT_EQ(pass(1)->Divergences()->Count(), takes ? 1 : 0);
                }
}

// The pass recycle's flow and ratio fields show what the case holds, the same whether the
// box was just switched on (a click, or a flow typed) or the case is shown again (another
// pass and back, another case and back): a ratio of 0 showed "0.0" as the box was ticked
// and "None" once the case was shown again. Over the options a file gives pass 1, stored
// flows around 0 and pass 2's concentrate (37.5 gpm) and ratios that are and are not the
// recycle over the feed.
TEST_F(RecycleReadingTest, ThePassRecycleFieldsShowTheSameWhenTheCaseIsShownAgain) {
    enum class SwitchOn { Click, TypeFlow };
    for (const int option : {0, 2})
        for (const double flow : {-5.0, 0.0, 5.0, 37.5, 40.0})
            for (const double ratio : {0.0, 0.025, 0.4})
                for (const SwitchOn route : {SwitchOn::Click, SwitchOn::TypeFlow}) {
                    SCOPED_TRACE(::testing::Message() << "option " << option << " flow " << flow << " ratio " << ratio
                                                      << (route == SwitchOn::Click ? ", clicked" : ", typed"));
                    open(twoCasesWithPassRecycle(option, flow, ratio));

                    if (route == SwitchOn::Click) {
                        if (control(configuration_tab::PassRecycleBox).value == 0) tick(configuration_tab::PassRecycleBox, 1);
                    } else {
                        ASSERT_TRUE(typeAndLeave(fldPassRecycle, "12"));
                    }
                    ASSERT_NE(control(configuration_tab::PassRecycleBox).value, 0);
                    ASSERT_TRUE(control(configuration_tab::PassRecycle).visible);
                    const std::string shownFlow = text(fldPassRecycle), shownRatio = text(fldConcRatio);

                    // The texts are the case's numbers, and the same figures shown again: equal
                    // within half a unit of the last digit the shorter text shows ("0.06" and
                    // "0.060" alike; "None" is no figure).
                    const auto sameFigure = [](const std::string& shown, const std::string& other) {
                        const auto a = storage::ReadNumber(shown), b = storage::ReadNumber(other);
                        if (!a || !b) return ::testing::AssertionFailure() << "\"" << shown << "\" beside \"" << other << "\"";
                        const auto decimalsOf = [](const std::string& t) {
                            const std::size_t point = t.find('.');
                            return point == std::string::npos ? 0 : static_cast<int>(t.size() - point - 1);
                        };
                        const int decimals = std::min(decimalsOf(shown), decimalsOf(other));
                        if (std::fabs(*a - *b) <= 0.5 * std::pow(10.0, -decimals) + 1e-12) return ::testing::AssertionSuccess();
                        return ::testing::AssertionFailure() << "\"" << shown << "\" beside \"" << other << "\"";
                    };
                    const auto held = [](double value) { return storage::ShowPlainNumber(value); };
                    EXPECT_TRUE(sameFigure(shownFlow, held(ShownPassRecycle(*system(), pass(1)))));
                    EXPECT_TRUE(sameFigure(shownRatio, held(pass(1)->Conc_Ratio())));

                    choosePass(2);
                    choosePass(1);
                    EXPECT_TRUE(sameFigure(text(fldPassRecycle), shownFlow)) << "pass 2 and back";
                    EXPECT_TRUE(sameFigure(text(fldConcRatio), shownRatio)) << "pass 2 and back";

                    choose(entry_window::CaseList, "2");
                    ASSERT_EQ(rules::state().CurCase, 2);
                    choose(entry_window::CaseList, "1");
                    form.state.userSetValue(ControlId{"SSTab1", -1}, TabConfiguration);
                    EXPECT_TRUE(sameFigure(text(fldPassRecycle), shownFlow)) << "case 2 and back";
                    EXPECT_TRUE(sameFigure(text(fldConcRatio), shownRatio)) << "case 2 and back";
                }
}

// The user empties the pass recycle flow while its box is ticked: the field keeps the empty
// entry (the user's text) and the case its recycle, also while another stage of pass 1 is
// shown; pass 1 shown again, by the pass list, the flow diagram or another case and back,
// shows the flow the case holds, and showing writes nothing. Over the box ticked by a click
// or on as the file gives it, stored flows around 0 and pass 2's concentrate (37.5 gpm).
TEST_F(RecycleReadingTest, AnEmptiedPassRecycleFlowGivesWayToTheCasesOnceThePassIsShownAgain) {
    enum class ShowAgain { PassList, Diagram, CaseList };
    struct Held {
        std::int16_t option;
        double flow, ratio;
        bool operator==(const Held&) const = default;
    };
    const auto held = [&] {
        auto first = pass(1);
        return Held{first->RecircOption(), first->SideStream(), first->Conc_Ratio()};
    };
    for (const int option : {0, 2})
        for (const double flow : {-5.0, 0.0, 5.0, 37.5})
            for (const ShowAgain way : {ShowAgain::PassList, ShowAgain::Diagram, ShowAgain::CaseList}) {
                SCOPED_TRACE(::testing::Message() << "option " << option << " flow " << flow << " shown again by the "
                                                  << (way == ShowAgain::PassList  ? "pass list"
                                                      : way == ShowAgain::Diagram ? "flow diagram"
                                                                                  : "case list"));
                open(twoCasesWithPassRecycle(option, flow, 0));
                if (control(configuration_tab::PassRecycleBox).value == 0) tick(configuration_tab::PassRecycleBox, 1);
                ASSERT_NE(control(configuration_tab::PassRecycleBox).value, 0);

                const Held before = held();
                ASSERT_TRUE(typeAndLeave(fldPassRecycle, ""));
                EXPECT_EQ(text(fldPassRecycle), "") << "the user's entry is kept";
                EXPECT_EQ(held(), before) << "an emptied flow changes no recycle";
                chooseStage(2);
                EXPECT_EQ(text(fldPassRecycle), "") << "another stage of the pass";

                switch (way) {
                case ShowAgain::PassList:
                    choosePass(2);
                    choosePass(1);
                    break;
                case ShowAgain::Diagram:
                    form.state.userClicked(flow_diagram::Pass2Stage1Module);
                    ASSERT_EQ(listText(configuration_tab::PassList), "Pass 2");
                    form.state.userClicked(flow_diagram::Pass1Stage2Module);
                    break;
                case ShowAgain::CaseList:
                    choose(entry_window::CaseList, "2");
                    ASSERT_EQ(rules::state().CurCase, 2);
                    choose(entry_window::CaseList, "1");
                    form.state.userSetValue(ControlId{"SSTab1", -1}, TabConfiguration);
                    break;
                }
                ASSERT_EQ(listText(configuration_tab::PassList), "Pass 1");
                EXPECT_EQ(held(), before) << "showing writes nothing";
                ASSERT_TRUE(control(configuration_tab::PassRecycle).visible);
                EXPECT_EQ(text(fldPassRecycle), syscfg_fields::shownIn(fldPassRecycle, ShownPassRecycle(*system(), pass(1))));
            }
}

}  // namespace
}  // namespace drev::rules::form::testing
