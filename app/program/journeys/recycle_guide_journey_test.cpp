// The pass recycle of the user's guide ("Recycle and blending"), step by step as the guide
// tells it, and the guide held to what the program shows.
//
// The brackish sample given a second pass with the pass count's up arrow (3 vessels of 6
// elements); the box "Pass 2 Conc. to Pass 1 Feed" shown only with pass 1; ticked, the
// calculation refused until its "Recycle Flow" is given; a flow typed, "Conc. TDS Ratio"
// and the system feed flow read; Max read; the flow typed again and the case calculated;
// the recycle read in the overview report. Every figure the guide quotes of it is marked
// there ("recycle." marks), and must be the program's value rounded to the guide's places;
// every value met must be quoted.
#include <map>
#include <string>
#include <vector>

#include "drev/rules/form/configuration_controls.h"
#include "guide_figures.h"
#include "journey_steps.h"

namespace drev::program::journeys {
// A namespace of its own: the journeys are compiled in batches, whose files share their
// anonymous namespace.
namespace recycle_guide {

namespace configuration_tab = rules::form::configuration_tab;

constexpr const char* kFigurePrefix = "recycle.";
constexpr const char* kRecycleFlow = "10";

// The numbers of a report after a label, in order.
std::vector<double> numbersAfter(const ReportText& report, const std::string& label) {
    const std::size_t at = report.text.find(label);
    if (at == std::string::npos) throw JourneyFailure("the report has no \"" + label + "\"");
    return ReportText{report.text.substr(at + label.size())}.numbers();
}

// A field typed and left, its value noted as the guide's figure `key`.
void enterFigure(Driver& drev, GuideFigures& figures, const Widget& field, const std::string& key,
                 const std::string& text) {
    drev.enter(field, text);
    figures.note(key, text);
}

void recycleAsTheGuideTellsIt(Driver& drev, GuideFigures& figures) {
    Widget form = entryForm(drev);
    drev.showTab(form, "Configuration");

    // A second pass: the up arrow of "# of Pass(es)", then pass 2's vessels and elements.
    figures.note("pass1.feed-flow", drev.text(drev.child(form, configuration_tab::FeedFlow)));
    drev.click(upArrow(drev, drev.child(form, configuration_tab::PassCountArrows)));
    drev.settle();
    drev.choose(drev.child(form, configuration_tab::PassList), "Pass 2");
    figures.note("pass2.feed-flow", drev.text(drev.child(form, configuration_tab::FeedFlow)));
    enterFigure(drev, figures, drev.child(form, configuration_tab::Vessels), "pass2.vessels", "3");
    enterFigure(drev, figures, drev.child(form, configuration_tab::ElementsPerVessel), "pass2.elements-per-vessel", "6");
    const Widget box = drev.child(form, configuration_tab::PassRecycleBox);
    EXPECT_FALSE(drev.isShown(box)) << "the pass recycle box is not pass 2's";

    // Pass 1 shows the box; ticked, its flow is 0 and the calculation is refused.
    drev.choose(drev.child(form, configuration_tab::PassList), "Pass 1");
    ASSERT_TRUE(drev.isShown(box));
    drev.setChecked(box, true);
    drev.settle();
    const Widget flow = drev.child(form, configuration_tab::PassRecycle);
    EXPECT_EQ(drev.text(flow), "0.0");
    const std::string refused = failingRun(drev, form);
    EXPECT_NE(refused.find("\"Recycle Flow\" is 0"), std::string::npos) << refused;

    // A flow: the ratio to the pass's feed, and the raw feed the recycle replaces.
    enterFigure(drev, figures, flow, "flow", kRecycleFlow);
    figures.note("conc-tds-ratio", drev.text(drev.child(form, configuration_tab::ConcRatio)));
    figures.note("system.feed-flow", drev.text(drev.child(form, configuration_tab::SystemFeedFlow)));
    EXPECT_EQ(drev.text(drev.child(form, configuration_tab::FeedFlow)), "200.00") << "pass 1 keeps its feed";

    // Max: the largest recycle; then the flow of the example again.
    const Widget max = drev.child(form, "CommandSetMaxPassRecycle");
    ASSERT_TRUE(drev.isEnabled(max));
    drev.click(max);
    drev.settle();
    figures.note("max-flow", drev.text(flow));
    drev.enter(flow, kRecycleFlow);

    // Calculated: the recycle in the overview's streams.
    const Widget adjusted = drev.child(form, configuration_tab::CalculateWithAdjustedFeed);
    drev.click(drev.isShown(adjusted) ? adjusted : drev.child(form, configuration_tab::CalculateWithRawFeed));
    const auto [detailed, overview] = drev.waitForReports();
    const ReportText shown = readReport(overview);
    const ReportText streams{shown.text.substr(shown.text.find("No. Stream"))};
    figures.note("report.fresh-feed-flow", numbersAfter(streams, "Fresh feed, before the recycle joins").at(0));
    figures.note("report.pass-feed-flow", numbersAfter(streams, "Pass feed").at(0));
    figures.note("report.recycle-flow", numbersAfter(streams, "Concentrate recycle").at(0));
    figures.note("report.disposal-flow", numbersAfter(streams, "Concentrate to disposal").at(0));
    figures.note("report.system-recovery", shown.numberAfter("System recovery"));
    exitProgram(drev, "No");
}

}  // namespace recycle_guide

TEST(Journey, PassRecycleOfTheUsersGuide) {
    using namespace recycle_guide;
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());
    GuideFigures figures(home.root() / "figures.txt", kFigurePrefix);
    home.start({sample.string()}, [&](Driver& drev) { recycleAsTheGuideTellsIt(drev, figures); });
    if (::testing::Test::HasFailure()) return;
    // The balance of the recycle: the raw feed and the recycle make the pass's feed; the
    // ratio is the recycle over that feed (the label says TDS, the field shows flows).
    const std::map<std::string, double> met = figures.all();
    EXPECT_NEAR(met.at("recycle.system.feed-flow") + met.at("recycle.flow"), met.at("recycle.pass1.feed-flow"), 0.006);
    EXPECT_NEAR(met.at("recycle.conc-tds-ratio"), met.at("recycle.flow") / met.at("recycle.pass1.feed-flow"), 0.0006);
    EXPECT_NEAR(met.at("recycle.report.fresh-feed-flow") + met.at("recycle.report.recycle-flow"),
                met.at("recycle.report.pass-feed-flow"), 0.011);
    figures.expectTheGuideQuotesThem();
}

}  // namespace drev::program::journeys
