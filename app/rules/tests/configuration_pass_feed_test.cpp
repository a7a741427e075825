// The feed of pass 2 is what the flow network feeds it, wherever it is read: pass 1's
// permeate less the flow that permeate blending leads past pass 2. The "Configuration"
// tab shows it, the pass's permeate and its pump's set point follow at its recovery, the
// pass recycle is held to the concentrate pass 2 then gives, the raw feed, the scaling
// calculation's concentration factor, the check and the network take the same flows, and
// the flow diagram shows them. A file of two passes whose pass 2 holds another feed flow
// (blending switched on by hand or another program, pass 2 written apart from pass 1) was
// shown with its stored flows while the run fed pass 2 otherwise: 29.57 gpm on the tab
// against 8.94 in the report, and a pass recycle held to a concentrate the network did
// not give ("Error on scaling calculation (Error #:103) Recovery value beyond 100%." at a
// look).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "drev/rules/checks/input_checks.h"
#include "drev/rules/configuration/configuration_fields.h"
#include "drev/rules/diagram/flow_diagram.h"
#include "drev/rules/water_chemistry/scaling_steps.h"
#include "drev/runtime/flow_network.h"
#include "drev/runtime/network_parts.h"
#include "drev/runtime/stream_map.h"
#include "drev/test/project_generator.h"
#include "configuration_tab_test_support.h"

namespace drev::rules::form::testing {
namespace {

// The flows of pass 2 as the data model holds them.
struct SecondPass {
    double feed = 0, permeate = 0, recovery = 0, setPoint = 0;
    bool operator==(const SecondPass&) const = default;
};

class PassFeedTest : public SystemFormTest {
protected:
    SecondPass secondPass() {
        auto second = pass(2);
        return {second->feed_stream()->Flow()->Value(), second->permeate_stream()->Flow()->Value(), second->Recovery(),
                second->Pump()->Set_Point()->Value()};
    }
};

bool near(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b)); }

// Two passes of the brackish design (pass 1: 200 gpm at 75 %, 150 gpm of permeate), drawn
// from a seed: blending off or on with a flow around 0, inside pass 1's permeate and at or
// beyond it; pass 2 holding the feed the network gives it, pass 1's whole permeate, a flow
// of its own or one a rounding apart, at a recovery inside its range, at 100 % or beyond,
// with a permeate flow and a set point of their own; pass 1's recycle option 0, 2 or 3
// with a flow around 0, its most and beyond.
TEST_F(PassFeedTest, PassTwoIsShownFedAsTheFlowNetworkFeedsIt) {
    drev::test::Choices choices(930093);
    for (int draw = 0; draw < 60; ++draw) {
        auto project = brackish(2);
        auto system = project->Proj_Cases()->Item(1)->System();
        auto first = system->Passes()->Item(1), second = system->Passes()->Item(2);
        const double firstPermeate = first->permeate_stream()->Flow()->Value();
        ASSERT_DOUBLE_EQ(firstPermeate, 150);

        const bool blending = choices.percent(60);
        const double blend =
            choices.of(std::vector<double>{0, -5, firstPermeate, 1.2 * firstPermeate,
                                           firstPermeate * (0.01 + 0.98 * static_cast<double>(choices.below(1000)) / 1000)});
        const double fed = firstPermeate - (blending && blend > 0 ? blend : 0.0);   // what the network feeds pass 2
        const double ownFlow = 2 * firstPermeate * static_cast<double>(1 + choices.below(1000)) / 1000;
        const double storedFeed = choices.of(std::vector<double>{fed, firstPermeate, ownFlow, 1e6, fed * (1 + 1e-12)});
        const double storedRecovery =
            choices.of(std::vector<double>{0.75, 1.0, 1.5, 0.05 + 0.9 * static_cast<double>(choices.below(1000)) / 1000});
        const double storedPermeate = choices.percent(50) ? storedRecovery * storedFeed : ownFlow / 2;
        const SecondPass stored{storedFeed, storedPermeate, storedRecovery, ownFlow / 3};
        const int option = choices.of(std::vector<int>{0, 2, 3});
        const double recycleFlow = choices.of(std::vector<double>{0, 5, 1e6, 1e-3});

        system->BlendPermeate(blending);
        system->BlendPermeateFlow()->Value(blend);
        second->feed_stream()->Flow()->Value(stored.feed);
        second->permeate_stream()->Flow()->Value(stored.permeate);
        second->Concentrate_Stream()->Flow()->Value(stored.feed - stored.permeate);
        second->Recovery(stored.recovery);
        second->Pump()->Set_Point()->Value(stored.setPoint);
        first->RecircOption(static_cast<std::int16_t>(option));
        first->SideStream(recycleFlow);
        // The system's permeate as the open reads it: the last pass's and the blend.
        system->permeate_stream()->Flow()->Value(stored.permeate + (blending ? blend : 0.0));
        SCOPED_TRACE(::testing::Message() << "draw " << draw << ": blending " << blending << " " << blend
                                          << ", pass 2 feed " << stored.feed << " permeate " << stored.permeate
                                          << " recovery " << stored.recovery << ", recycle option " << option
                                          << " flow " << recycleFlow);
        open(project);

        // Fed as the network feeds it where the pass can run with that feed; otherwise as
        // stored, and the check names what keeps it from running.
        const bool runs = fed > 0 && stored.recovery >= 0 && stored.recovery <= 1;
        const bool fedSo = near(stored.feed, fed);
        const SecondPass shown = secondPass();
        if (runs && !fedSo) {
            EXPECT_EQ(shown.feed, fed);
            EXPECT_EQ(shown.recovery, stored.recovery) << "the recovery is entered";
            EXPECT_TRUE(near(shown.permeate, stored.recovery * fed));
            EXPECT_EQ(shown.setPoint, shown.permeate) << "the pump's set point follows";
            EXPECT_TRUE(near(system->permeate_stream()->Flow()->Value(),
                             shown.permeate + (blending ? blend : 0.0)));
        } else {
            EXPECT_EQ(shown, stored);
        }
        if (!runs) EXPECT_FALSE(FindImpossibleInput(project_, 1).empty()) << "the check refuses it";
        EXPECT_EQ(runtime::PassFeedFlow(*system, 2), fed);

        // The tab and the diagram show pass 2's flows.
        choosePass(2);
        EXPECT_EQ(text(fldFeedFlow), syscfg_fields::shownIn(fldFeedFlow, shown.feed));
        EXPECT_EQ(text(fldPermeateFlow), syscfg_fields::shownIn(fldPermeateFlow, shown.permeate));
        EXPECT_EQ(form.diagram().data().DiagPassFeedFlow[2], shown.feed);
        choosePass(1);

        // The pass recycle held to the concentrate pass 2 gives fed so; the raw feed never
        // negative, the concentration factor a number, the network's split the same.
        const double concentrate = std::max(0.0, fed - shown.permeate);
        const double held = option == 2 ? std::min(recycleFlow, concentrate) : 0.0;
        EXPECT_EQ(runtime::PassRecycleFlow(*system), held);
        if (option == 2) EXPECT_EQ(text(fldPassRecycle), syscfg_fields::shownIn(fldPassRecycle, held));
        EXPECT_DOUBLE_EQ(system->feed_stream()->Flow()->Value(), 200 - (held > 0 ? held : 0.0));
        const auto factor = scaling_steps::ConcentrationFactor(*currentCase());
        EXPECT_TRUE(factor && *factor > 0) << "the scaling calculation's concentration factor";
        if (runs && held > 0 && blend < firstPermeate) {
            runtime::BuildFlowNetwork(currentCase());
            double recycled = 0, bypassed = 0, bypassSource = 0;
            for (const auto& split : *system->Divergences()) {
                if (split->Feed_source_type() == runtime::epPassConcentrate) recycled = split->Out2_Stream()->Flow()->Value();
                if (split->Feed_source_type() == runtime::epPassPermeate) {
                    bypassed = split->Out2_Stream()->Flow()->Value();
                    bypassSource = split->feed_stream()->Flow()->Value();
                }
            }
            EXPECT_EQ(recycled, held);
            if (blending && blend > 0) EXPECT_TRUE(near(bypassSource - bypassed, pass(2)->feed_stream()->Flow()->Value()));
        }

        // Shown again, nothing more changes.
        open(project);
        EXPECT_EQ(secondPass(), shown);
    }
}

// An entry of pass 1's flows feeds pass 2 by the same rule, and a change of the blend
// flow leaves pass 2's feed as it is, also from a blend flow that blends nothing (a
// negative one a file holds, which the network leads past no pass).
TEST_F(PassFeedTest, EntriesFeedPassTwoAsTheNetworkDoes) {
    auto project = brackish(2);
    auto system = project->Proj_Cases()->Item(1)->System();
    system->BlendPermeate(true);
    system->BlendPermeateFlow()->Value(-5);
    open(project);
    EXPECT_EQ(pass(2)->feed_stream()->Flow()->Value(), 150) << "a negative blend flow blends nothing";

    choosePass(2);   // the blend is the last pass's
    ASSERT_TRUE(typeAndLeave(fldBlendFlow, "10"));
    EXPECT_EQ(system->BlendPermeateFlow()->Value(), 10);
    EXPECT_EQ(pass(2)->feed_stream()->Flow()->Value(), 150) << "pass 1 gives the blend";
    EXPECT_EQ(pass(1)->permeate_stream()->Flow()->Value(), 160);

    choosePass(1);
    ASSERT_TRUE(typeAndLeave(fldRecovery, "80"));
    EXPECT_DOUBLE_EQ(pass(2)->feed_stream()->Flow()->Value(), runtime::PassFeedFlow(*system, 2));
    EXPECT_DOUBLE_EQ(pass(2)->feed_stream()->Flow()->Value(), pass(1)->permeate_stream()->Flow()->Value() - 10);
}

}  // namespace
}  // namespace drev::rules::form::testing
