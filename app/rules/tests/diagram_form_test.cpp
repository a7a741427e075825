// The flow diagram on the entry form: its data from the current case, tool tips, refresh,
// and the clicks that select a pass and stage and move the cursor.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/diagram/diagram_controls.h"
#include "drev/rules/diagram/flow_diagram.h"
#include "flow_diagram_designs.h"
#include "drev/test/feed_cases.h"
#include "drev/test/recording_host.h"

namespace drev::rules::form {
namespace {

using test::DiagramCase;
using test::DiagramForm;
using test::DiagramPass;
using test::DiagramStage;

// Pass 1: two stages (2 × 6 elements, feed pump 0; 1 × 1 element, booster 20, valve 10);
// pass 2: one stage of 1 × 6 elements with a feed pump of 150, dosed to pH 0.5 with NaOH,
// fed with pass 1's permeate less the blend of 12.5 gpm.
DiagramCase twoPassCase() {
    // Pass 2's feed follows from pass 1: 75 of permeate less the blend of 12.5 leaves 62.5. The
    // concentrates follow the same way, 100 − 75 = 25 for pass 1 and 62.5 − 47.5 = 15 for pass 2.
    // The tool tip tests expect these figures as text, so a flow changed here must be changed
    // there too.
    DiagramCase c;
    c.passes = {DiagramPass{.stages = {{.vessels = 2, .elements = 6}, {.vessels = 1, .elements = 1, .pumpPressure = 20, .backPressure = 10}},
                            .feedFlow = 100, .permeateFlow = 75, .sideStream = 5},
                DiagramPass{.stages = {{.vessels = 1, .elements = 6, .pumpPressure = 150}},
                            .feedFlow = 62.5, .permeateFlow = 47.5, .sideFeedPH = 0.5, .sideFeedChemical = "NaOH", .degas = 1}};
    // Pass 1's dosing is set on the case as a whole, while pass 2's comes from the side feed
    // fields of its own pass. The two dosing labels therefore have separate sources.
    c.acidDosing = true;
    c.dosingChemical = "H2SO4";
    c.adjustedPH = 7.5;
    c.blend = true;
    c.blendFlow = 12.5;
    return c;
}

// Builds one pass with the given number of default stages. Its flows stay at the defaults of
// DiagramPass, and PermeateToolTipFollowsTheFeedPump relies on the default permeate flow being 75.
// The count must not be negative, because the cast to size_t would turn it into a huge one.
DiagramCase onePassCase(int stages) {
    DiagramCase c;
    c.passes = {DiagramPass{.stages = std::vector<DiagramStage>(static_cast<std::size_t>(stages))}};
    return c;
}

// An index of −1 stands for a control that is not a member of a control array, such as LabelBlend.
std::string tip(DiagramForm& f, const std::string& name, int index = -1) { return f.form.state.at(name, index).toolTip; }
std::string tip(DiagramForm& f, const ControlId& id) { return f.form.state.at(id).toolTip; }

// The diagram on the entry form of the shipped configuration: the "Configuration" tab
// shows the pass and stage chosen. Nothing the form does here asks or tells the user.
class DiagramTest : public ::testing::Test {
protected:
    // GoogleTest runs this once for each suite name, so the aliases below and the derived click
    // fixture each load the configuration again. The static host is constructed on the first call
    // and lives until the program ends, so it outlasts the tests that run on the configuration.
    static void SetUpTestSuite() {
        static test::RecordingHost host;
        test::loadShippedConfiguration(host);
    }
};
using FlowDiagramData = DiagramTest;
using FlowDiagramRefresh = DiagramTest;

// ------------------------------------------------------------------ data and tool tips

TEST_F(FlowDiagramData, ToolTipsOfATwoPassSystem) {
    // The pass and stage must be chosen before the data are loaded, since a load with no stage
    // selected leaves the stored flows and tips as they were (see NothingSelectedKeepsTheRest).
    DiagramForm f(test::diagramProject(twoPassCase()));
    f.select(1, 1);
    f.diagram().LoadDiagramData();

    struct Expected {
        ControlId id;
        const char* text;
    };
    // The texts are compared character by character, so the number formats count as well. Element
    // and vessel counts and pH values are padded on the left, a pH of 0.5 loses its leading zero,
    // and a zero pressure reads 0.0 where other pressures have two decimals. In the range for pass
    // 1's concentrate, 25 is 100 − 75 and the upper end equals the feed of 100.
    const Expected table[] = {
        {{"LabelBlend", -1}, "Flow is 12.50 gpm"},
        {{"LabelFeed", -1}, "Flow is 100.00 gpm"},
        {flow_diagram::Pass1PermeateLabel, "Flow is 75.00 gpm"},
        {flow_diagram::Pass2PermeateLabel, "Flow determined by feed pump"},
        // Pass 1 without a feed pump, pass 2 with one, and a side stream: a range.
        {flow_diagram::Pass1ConcentrateLabel, "Flow between 25.00 and 100.00 gpm"},
        {flow_diagram::Pass2ConcentrateLabel, "Flow determined by feed pump"},
        {flow_diagram::Pass1DosingLabel, "Adjusts to pH  7.5"},
        {flow_diagram::Pass2DosingLabel, "Adjusts to pH  .5"},
        {flow_diagram::Pass1Stage1Module, "Contains  12 elements total, distributed between  2 parellel vessels."},
        {flow_diagram::Pass1Stage2Module, "Contains a single element"},
        {flow_diagram::Pass2Stage1Module, "Contains  6 elements in a single vessel"},
        {flow_diagram::Pass1Stage1Valve, "Permeate pressure of 0.0 psig"},
        {flow_diagram::Pass1Stage2Valve, "Permeate pressure of 10.00 psig"},
        {flow_diagram::Pass1Stage1Pump, "Raises pressure to 0.0 psig"},
        {flow_diagram::Pass1Stage2Pump, "Boosts pressure by 20.00 psig"},
        {flow_diagram::Pass2Stage1Pump, "Boosts pressure by 150.00 psig"},
        {flow_diagram::Pass1Degasifier, "Degasifier reduces CO2 levels in water"},
        {flow_diagram::Pass2Degasifier, "Degasifier reduces CO2 levels in water"},
    };
    for (const Expected& e : table) EXPECT_EQ(tip(f, e.id), e.text) << e.id.text();
    // Stage positions the system does not have keep their empty tips.
    EXPECT_EQ(tip(f, flow_diagram::Pass1Stage3Module), "");
    EXPECT_EQ(tip(f, flow_diagram::Pass2Stage2Module), "");

    // The arrays in the diagram's data are indexed by pass number starting from 1.
    const auto& d = f.diagram().data();
    EXPECT_EQ(d.DiagPassCount, 2);
    EXPECT_EQ(d.DiagStageCount[1], 2);
    EXPECT_EQ(d.DiagStageCount[2], 1);
    EXPECT_EQ(d.DiagDoseName[1], "H2SO4");
    EXPECT_EQ(d.DiagDoseName[2], "NaOH");
    EXPECT_EQ(d.DiagDegas[1], 0);   // pass 1 never shows a degasifier
    EXPECT_EQ(d.DiagDegas[2], 1);
    EXPECT_EQ(d.DiagSideStream, 5);
    EXPECT_TRUE(d.DiagPartialSideStream);   // 5 < 62.5 − 47.5
    // Feed less permeate, 100 − 75.
    EXPECT_EQ(d.DiagConcFlow[1], 25);
    EXPECT_TRUE(d.DiagBlendOn);

    // A blend flow of thousands, of a single pass's feed.
    DiagramCase one = onePassCase(1);
    // The flows are raised so that a blend of 1234 still fits within the feed. From the thousands
    // on, the expected text has a separator and no decimals, unlike the 12.50 above.
    one.passes[0].feedFlow = 2000;
    one.passes[0].permeateFlow = 1500;
    one.blend = true;
    one.blendFlow = 1234;
    DiagramForm g(test::diagramProject(one));
    g.select(1, 1);
    g.diagram().LoadDiagramData();
    EXPECT_EQ(tip(g, ControlId{"LabelBlend", -1}), "Flow is 1,234 gpm");
}

// The concentrate tool tips: stated flows only where no feed pump decides them.
TEST_F(FlowDiagramData, ConcentrateToolTips) {
    // pump1 and pump2 are the pressures of the first stage in pass 1 and pass 2, which is where a
    // pass has its feed pump.
    struct Case {
        double pump1, pump2, sideStream;
        const char* conc1;
        const char* conc2;
    };
    // A feed pump in pass 1 decides both concentrates, even when pass 2 has none, while a pump in
    // pass 2 leaves pass 1's flow stated. The side stream matters just in the fourth row: with a
    // pump in pass 2 alone it turns the 25 into a range, but without pumps (first row) the 25
    // stands. The tiny values mark the limits: 1e-8 in pass 2 still counts as no pump, whereas
    // 1e-9 in pass 1 already counts as one.
    const Case cases[] = {
        {0, 0, 5, "Flow is 25.00 gpm", "Flow is 15.00 gpm"},
        {0, 1e-8, 0, "Flow is 25.00 gpm", "Flow is 15.00 gpm"},
        {0, 150, 0, "Flow is 25.00 gpm", "Flow determined by feed pump"},
        {0, 150, 5, "Flow between 25.00 and 100.00 gpm", "Flow determined by feed pump"},
        {1e-9, 0, 0, "Flow determined by feed pump", "Flow determined by feed pump"},
        {200, 150, 0, "Flow determined by feed pump", "Flow determined by feed pump"},
    };
    for (const Case& c : cases) {
        // Each row gets its own design and form, so that no tip is left over from the row before.
        DiagramCase design = twoPassCase();
        design.passes[0].stages[0].pumpPressure = c.pump1;
        design.passes[1].stages[0].pumpPressure = c.pump2;
        design.passes[0].sideStream = c.sideStream;
        DiagramForm f(test::diagramProject(design));
        f.select(1, 1);
        f.diagram().LoadDiagramData();
        EXPECT_EQ(tip(f, flow_diagram::Pass1ConcentrateLabel), c.conc1) << c.pump1 << " " << c.pump2 << " " << c.sideStream;
        EXPECT_EQ(tip(f, flow_diagram::Pass2ConcentrateLabel), c.conc2) << c.pump1 << " " << c.pump2 << " " << c.sideStream;
    }
}

TEST_F(FlowDiagramData, PermeateToolTipFollowsTheFeedPump) {
    // Pins the limit from which a pressure counts as a feed pump for the permeate tip: 1e-8 still
    // gives the stated flow and 2e-8 does not. The 75.00 is the default permeate flow of the pass.
    for (auto [pressure, expected] : {std::pair{0.0, "Flow is 75.00 gpm"}, std::pair{1e-8, "Flow is 75.00 gpm"},
                                      std::pair{2e-8, "Flow determined by feed pump"}}) {
        DiagramCase design = onePassCase(1);
        design.passes[0].stages[0].pumpPressure = pressure;
        DiagramForm f(test::diagramProject(design));
        f.select(1, 1);
        f.diagram().LoadDiagramData();
        EXPECT_EQ(tip(f, flow_diagram::Pass1PermeateLabel), expected) << pressure;
    }
}

TEST_F(FlowDiagramData, NothingSelectedKeepsTheRest) {
    DiagramForm f(test::diagramProject(twoPassCase()));
    // A complete load comes first, so that there are stored values and tips for the second load to
    // keep.
    f.select(1, 2);
    f.diagram().LoadDiagramData();
    const std::string before = tip(f, "LabelFeed");
    // This changes the model behind the form. A load that ran to its end would store 500 and
    // change the feed tip, so the old 100 below shows that it stopped before reading the flows.
    f.form.CurrentProject->Proj_Cases()->Item(1)->System()->Passes()->Item(1)->feed_stream()->Flow()->Value(500);
    f.form.state.setItems(configuration_tab::StageList, {"Stage 9"});   // no stage named
    f.diagram().LoadDiagramData();
    // The selection itself is still updated: the pass is found, and the stage becomes 0 for none.
    EXPECT_EQ(f.diagram().data().DiagPass, 1);
    EXPECT_EQ(f.diagram().data().DiagStage, 0);
    EXPECT_EQ(f.diagram().data().DiagPassFeedFlow[1], 100);
    EXPECT_EQ(tip(f, "LabelFeed"), before);
}

TEST_F(FlowDiagramData, AnEmptyDosingNameIsNone) {
    DiagramCase design = twoPassCase();
    design.dosingChemical = "";
    DiagramForm f(test::diagramProject(design));
    f.select(1, 1);
    // RefreshDiagram loads the data and also draws. The drawing is needed here because the test
    // looks at the visibility of the labels as well as at the data.
    f.diagram().RefreshDiagram();
    EXPECT_EQ(f.diagram().data().DiagDoseName[1], "None");
    EXPECT_FALSE(f.form.state.at(flow_diagram::Pass1DosingLabel).visible);
    // Pass 2 has a chemical of its own, NaOH, so its label does not depend on pass 1's.
    EXPECT_TRUE(f.form.state.at(flow_diagram::Pass2DosingLabel).visible);
}

TEST_F(FlowDiagramData, OnePassAfterTwoClearsTheSideStream) {
    // The project is kept in a local because the test removes a pass after the form has been built
    // on it. The form works on the same project, so the next load sees the change.
    auto project = test::diagramProject(twoPassCase());
    DiagramForm f(project);
    f.select(1, 1);
    f.diagram().LoadDiagramData();
    // The flag has to be set first, or the check that it is cleared would prove nothing.
    ASSERT_TRUE(f.diagram().data().DiagPartialSideStream);
    project->Proj_Cases()->Item(1)->System()->Passes()->Remove(2);
    f.diagram().LoadDiagramData();
    EXPECT_EQ(f.diagram().data().DiagPassCount, 1);
    // Pass 1 of the design still has its side stream of 5, but with no second pass to feed the
    // loaded value is 0.
    EXPECT_EQ(f.diagram().data().DiagSideStream, 0);
    EXPECT_FALSE(f.diagram().data().DiagPartialSideStream);
}

// ------------------------------------------------------------------ refresh

// Appends bare stages numbered `from` … `to` to a pass's stage list.
void appendStages(auto& stages, int from, int to) {
    // The numbering must continue that of the stages already there: pass 2 has one stage and is
    // extended from 2, pass 1 has two and is extended from 3. If `from` is greater than `to`,
    // nothing is added.
    for (int k = from; k <= to; ++k) {
        // Setting the pending stage to null makes the next Stage() supply one to fill in, rather
        // than the stage added in the previous round.
        stages.Stage(nullptr);
        auto stage = stages.Stage();
        stage->ID(static_cast<std::int16_t>(k));
        stage->Stage_Name("Stage " + std::to_string(k));
        stages.Add(std::shared_ptr<model::cStage>(stage));
    }
}

TEST_F(FlowDiagramRefresh, SixStagesClearTheSchematic) {
    DiagramCase design = twoPassCase();
    DiagramForm f(test::diagramProject(design));
    f.select(1, 1);
    f.diagram().RefreshDiagram();
    // Something must be drawn beforehand, so that the empty line list further down is the result
    // of clearing.
    ASSERT_FALSE(f.diagram().lines().empty());
    ASSERT_TRUE(f.form.state.at("LabelBlend").visible);

    // Pass 2 grows to six stages: its stage count is stored, its other values stay.
    appendStages(*f.form.CurrentProject->Proj_Cases()->Item(1)->System()->Passes()->Item(2)->Stages(), 2, 6);
    // A probe for how far the refresh reads: the new count of 6 is stored, but the 999 is not, so
    // the stored feed flow stays at 62.5.
    f.form.CurrentProject->Proj_Cases()->Item(1)->System()->Passes()->Item(2)->feed_stream()->Flow()->Value(999);
    f.diagram().RefreshDiagram();
    EXPECT_EQ(f.diagram().data().DiagStageCount[2], 6);
    EXPECT_EQ(f.diagram().data().DiagPassFeedFlow[2], 62.5);
    EXPECT_TRUE(f.diagram().lines().empty());
    // Goes through the controls the form really has instead of a fixed list. rfind with position 0
    // matches at the start of the name alone, so it works as a prefix test.
    for (const ControlId& id : f.form.state.controls()) {
        if (id.name.rfind("Image", 0) == 0 || id.name.rfind("Shape", 0) == 0 || id.name == "LabelFeed" ||
            id.name == "LabelPerm" || id.name == "LabelConc" || id.name == "LabelDose") {
            EXPECT_FALSE(f.form.state.at(id).visible) << id.text();
        }
    }
    EXPECT_TRUE(f.form.state.at("LabelBlend").visible);   // only drawing shows or hides it

    // A one-pass system of five stages afterwards is drawn again.
    f.form.CurrentProject->Proj_Cases()->Item(1)->System()->Passes()->Remove(2);
    // With stages 3 to 5 added to its own two, pass 1 has five, the most positions the diagram has
    // for a pass.
    appendStages(*f.form.CurrentProject->Proj_Cases()->Item(1)->System()->Passes()->Item(1)->Stages(), 3, 5);
    f.diagram().RefreshDiagram();
    EXPECT_FALSE(f.diagram().lines().empty());
    // Members 1 to 5 of the array are the places of pass 1. Pass 2's places follow from 6.
    for (int i = 1; i <= 5; ++i) EXPECT_TRUE(f.form.state.at("ImageModule", i).visible) << i;
    EXPECT_FALSE(f.form.state.at(flow_diagram::Pass2Stage1Module).visible);
}

TEST_F(FlowDiagramRefresh, ThreePassesAreNotDrawn) {
    DiagramCase design = twoPassCase();
    // The third pass consists of a single default stage, so it is the number of passes and not of
    // stages that keeps the system from being drawn.
    design.passes.push_back(DiagramPass{.stages = {{}}});
    DiagramForm f(test::diagramProject(design));
    f.select(1, 1);
    f.diagram().RefreshDiagram();
    // The count is stored even though nothing is drawn.
    EXPECT_EQ(f.diagram().data().DiagPassCount, 3);
    EXPECT_TRUE(f.diagram().lines().empty());
    EXPECT_FALSE(f.form.state.at(flow_diagram::Pass1Stage1Module).visible);
    EXPECT_FALSE(f.form.state.at("LabelFeed").visible);
}

TEST_F(FlowDiagramRefresh, DrawsTheLaidOutSystemAndTellsTheView) {
    DiagramForm f(test::diagramProject(onePassCase(2)));
    f.select(1, 2);
    int changes = 0;
    // The callback is set before the size and the refresh, as either of them may draw. The test
    // asks for more than zero calls and so does not fix how many one refresh makes.
    f.diagram().setPictureChanged([&] { ++changes; });
    f.diagram().setPictureSize(2300, 1200);   // grid units of 100
    f.diagram().RefreshDiagram();
    EXPECT_GT(changes, 0);
    EXPECT_EQ(f.diagram().layout().BandEnd[1], 10);
    // 2300 over a column width of 100 makes 23 columns. Twice the picture width therefore gives
    // 200 below.
    EXPECT_EQ(f.diagram().colWidth(), 100);
    EXPECT_EQ(f.form.state.text(flow_diagram::Pass1PermeateLabel), "Permeate");
    EXPECT_EQ(f.form.state.text(flow_diagram::Pass1ConcentrateLabel), "Conc.");
    EXPECT_FALSE(f.form.state.at("LabelBlend").visible);
    EXPECT_FALSE(f.form.state.at(flow_diagram::Pass1Stage1PumpCircle).visible);
    // Red marks the selected stage, here stage 2, and yellow a stage that is not selected.
    EXPECT_EQ(f.diagram().placement(flow_diagram::Pass1Stage2Module)->picture, diagram::ModulePicture::Red);
    EXPECT_EQ(f.diagram().placement(flow_diagram::Pass1Stage1Module)->picture, diagram::ModulePicture::Yellow);

    // A new picture size draws the same schematic again at the new scale.
    f.diagram().setPictureSize(4600, 2400);
    // No refresh is called here: setting the size is enough to lay out and draw again. The left
    // edge of 1400 is seven columns of 200.
    EXPECT_EQ(f.diagram().colWidth(), 200);
    EXPECT_EQ(f.diagram().placement(flow_diagram::Pass1Stage1Module)->Left, 1400);
}

// ------------------------------------------------------------------ hot spots

class FlowDiagramClicks : public DiagramTest {
protected:
    // Every click test starts with pass 1, stage 1 selected and the schematic drawn at a known
    // size. Stage and pass changes in the tests are relative to this start. The form is a member
    // of the fixture, so each test gets a fresh one.
    void SetUp() override {
        f.select(1, 1);
        f.diagram().setPictureSize(2500, 2200);
        f.diagram().RefreshDiagram();
    }
    // Adds a check to each test of this fixture: none of its clicks may have led to a message to
    // the user. Tests that build a form `g` of their own must check its prompts themselves.
    void TearDown() override { EXPECT_TRUE(f.prompts.messages.empty()) << ::testing::PrintToString(f.prompts.messages); }
    void click(const std::string& name, int index = -1) { f.form.state.userClicked({name, index}); }
    void click(const ControlId& id) { f.form.state.userClicked(id); }
    DiagramForm f{test::diagramProject(twoPassCase())};
};

TEST_F(FlowDiagramClicks, ModuleSelectsItsStageWithoutMovingTheFocus) {
    click(flow_diagram::Pass1Stage2Module);
    // pickClicks records the list entries chosen, in order. Pass 1 is already shown, so the stage
    // is the one entry expected.
    EXPECT_EQ(f.pickClicks, (std::vector<std::string>{"Stage 2"}));
    EXPECT_EQ(f.form.state.text(configuration_tab::StageList), "Stage 2");
    EXPECT_EQ(f.form.state.focus(), ControlId{});
    EXPECT_EQ(f.diagram().data().DiagStage, 2);
    EXPECT_EQ(f.diagram().placement(flow_diagram::Pass1Stage2Module)->picture, diagram::ModulePicture::Red);
    EXPECT_EQ(f.diagram().placement(flow_diagram::Pass1Stage1Module)->picture, diagram::ModulePicture::Yellow);
}

TEST_F(FlowDiagramClicks, TheSelectedModuleChangesNothing) {
    int changes = 0;
    // Set after SetUp has drawn, so the count starts at zero and covers the click alone.
    f.diagram().setPictureChanged([&] { ++changes; });
    click(flow_diagram::Pass1Stage1Module);
    EXPECT_TRUE(f.pickClicks.empty());
    EXPECT_EQ(changes, 0);   // no redraw
    // Its pump and valve still move the cursor.
    click(flow_diagram::Pass1Stage1Pump);
    EXPECT_EQ(f.form.state.focus(), (configuration_tab::FeedPressure));
    click(flow_diagram::Pass1Stage1Valve);
    EXPECT_EQ(f.form.state.focus(), (configuration_tab::BackPressure));
    EXPECT_TRUE(f.pickClicks.empty());
}

TEST_F(FlowDiagramClicks, PositionSevenIsPassTwoStageTwo) {
    DiagramCase design = twoPassCase();
    // The form of the fixture has a single stage in pass 2, so this test needs its own design with
    // a second one.
    design.passes[1].stages.push_back({});
    DiagramForm g(test::diagramProject(design));
    g.select(1, 1);
    g.diagram().RefreshDiagram();
    // Each pass has five places in the control arrays, so pass 2's second stage is at 5 + 2 = 7.
    g.form.state.userClicked(flow_diagram::Pass2Stage2Module);
    // Choosing pass 2 shows its first stage; then the diagram chooses stage 2.
    EXPECT_EQ(g.pickClicks, (std::vector<std::string>{"Pass 2", "Stage 1", "Stage 2"}));
    EXPECT_EQ(g.form.state.text(configuration_tab::StageList), "Stage 2");
    EXPECT_EQ(g.diagram().data().DiagPass, 2);
    EXPECT_EQ(g.diagram().data().DiagStage, 2);
    EXPECT_EQ(g.diagram().placement(flow_diagram::Pass2Stage2Module)->picture, diagram::ModulePicture::Red);
    EXPECT_TRUE(g.prompts.messages.empty()) << ::testing::PrintToString(g.prompts.messages);
}

// A click chooses the stage at its place, whatever the stages are named: names of their
// own, or the default names of other places.
TEST_F(FlowDiagramClicks, AModuleChoosesTheStageAtItsPlaceWhateverItsName) {
    // The second pair swaps the default names. A click that looked for the text "Stage 2" would
    // then land on the first stage, and with "Lead" and "Lag" it would find nothing.
    for (const auto& names : {std::vector<std::string>{"Lead", "Lag"}, std::vector<std::string>{"Stage 2", "Stage 1"}}) {
        SCOPED_TRACE(names.front() + ", " + names.back());
        auto project = test::diagramProject(twoPassCase());
        auto stages = project->Proj_Cases()->Item(1)->System()->Passes()->Item(1)->Stages();
        // The stage collection counts from 1 and the vector of names from 0.
        for (std::int32_t s = 1; s <= 2; ++s) stages->Item(s)->Stage_Name(names[static_cast<std::size_t>(s - 1)]);
        DiagramForm g(project);
        // Only the pass is chosen by its text, which leaves its first stage shown. No stage is
        // picked by name, since the names differ from round to round.
        g.form.state.selectText(configuration_tab::PassList, "Pass 1");
        g.diagram().setPictureSize(2500, 2200);
        g.diagram().RefreshDiagram();
        // Stage 2 comes first because stage 1 is already shown. In this order both clicks have to
        // change the selection, one through a module and one through a valve.
        for (int stage : {2, 1}) {
            g.pickClicks.clear();
            g.form.state.userClicked(stage == 2 ? flow_diagram::Pass1Stage2Module : flow_diagram::Pass1Stage1Valve);
            EXPECT_EQ(g.form.state.text(configuration_tab::StageList), names[static_cast<std::size_t>(stage - 1)]);
            // The index is compared as well as the text, because the name alone does not tell the
            // position when the names are swapped.
            EXPECT_EQ(g.form.system().GetCurrentStageIndex(), stage);
            EXPECT_EQ(g.diagram().data().DiagStage, stage);
        }
        EXPECT_TRUE(g.prompts.messages.empty()) << ::testing::PrintToString(g.prompts.messages);
    }
}

TEST_F(FlowDiagramClicks, PumpAndValveSelectTheirStageAndMoveTheCursor) {
    click(flow_diagram::Pass2Stage1Pump);
    EXPECT_EQ(f.pickClicks, (std::vector<std::string>{"Pass 2", "Stage 1"}));
    EXPECT_EQ(f.form.state.text(configuration_tab::BoosterPumpOption), "Spec");   // pass 2's feed pump has its pressure
    EXPECT_EQ(f.form.state.focus(), (configuration_tab::FeedPressure));
    // The record grows with each choice, so it is emptied to see the entries of the second click
    // alone.
    f.pickClicks.clear();
    click(flow_diagram::Pass1Stage2Valve);
    // Pass 1 is shown with its first stage, then the diagram chooses stage 2.
    EXPECT_EQ(f.pickClicks, (std::vector<std::string>{"Pass 1", "Stage 1", "Stage 2"}));
    EXPECT_EQ(f.form.state.focus(), (configuration_tab::BackPressure));
}

TEST_F(FlowDiagramClicks, LabelsSelectTheirPass) {
    struct Case {
        ControlId label;
        int pass;
        // The index in the txtSysCfg array of the box that should receive the cursor.
        int box;
    };
    for (Case c : {Case{flow_diagram::Pass1ConcentrateLabel, 1, 3}, Case{flow_diagram::Pass2ConcentrateLabel, 2, 3},
                   Case{flow_diagram::Pass1PermeateLabel, 1, 1}, Case{{"LabelFeed", -1}, 1, 2},
                   Case{flow_diagram::Pass2Degasifier, 2, 27}}) {
        // Starts from the other pass, so that the click has to change it. The loop does not empty
        // pickClicks itself, so it relies on select leaving no entries behind: the check below
        // expects exactly two.
        f.select(c.pass == 1 ? 2 : 1, 1);
        click(c.label);
        // The pass is shown with its first stage.
        const std::string pass = "Pass " + std::to_string(c.pass);
        EXPECT_EQ(f.pickClicks, (std::vector<std::string>{pass, "Stage 1"})) << c.label.text();
        // The caption of the frame shows that the form itself has switched to the pass, beyond the
        // entry in the list.
        EXPECT_EQ(f.form.state.text("fraSysCfgPas"), "Configuration for " + pass) << c.label.text();
        EXPECT_EQ(f.form.state.focus(), (ControlId{"txtSysCfg", c.box})) << c.label.text();
    }
}

TEST_F(FlowDiagramClicks, ALabelOfThePassShownChoosesNothingAgain) {
    // Stage 2 is chosen on purpose: showing the pass again would go back to its first stage, which
    // would be visible below.
    f.select(1, 2);
    click(flow_diagram::Pass1ConcentrateLabel);
    EXPECT_TRUE(f.pickClicks.empty());
    EXPECT_EQ(f.form.state.text(configuration_tab::StageList), "Stage 2");   // the stage shown stays
    EXPECT_EQ(f.form.state.focus(), (configuration_tab::Recovery));
}

TEST_F(FlowDiagramClicks, APermeateThatTheFeedPumpDecidesTakesNoCursor) {
    // Pass 2 has a feed pump pressure: its permeate flow is calculated, its field hidden.
    click(flow_diagram::Pass2PermeateLabel);
    EXPECT_EQ(f.pickClicks, (std::vector<std::string>{"Pass 2", "Stage 1"}));
    EXPECT_FALSE(f.form.state.at(configuration_tab::PermeateFlow).visible);
    EXPECT_EQ(f.form.state.focus(), ControlId{});
}

TEST_F(FlowDiagramClicks, NoFocusIntoABoxThatCannotTakeIt) {
    // The two boxes refuse the cursor for different reasons, one because it is disabled and the
    // other because it is hidden.
    f.form.state.setEnabled(configuration_tab::FeedPressure, false);
    f.form.state.setVisible(configuration_tab::BackPressure, false);
    // This click selects stage 2, so the valve click after it meets a stage that is already shown.
    click(flow_diagram::Pass1Stage2Pump);
    click(flow_diagram::Pass1Stage2Valve);
    EXPECT_EQ(f.form.state.focus(), ControlId{});
    EXPECT_EQ(f.diagram().data().DiagStage, 2);   // the selection still happens
}

TEST_F(FlowDiagramClicks, NoCursorIntoALockedFrame) {
    f.form.system().LockSysCfgFrames(false);   // "Change configuration:" cleared
    click(flow_diagram::Pass1Stage2Valve);
    // The feed label belongs to pass 1, which is already shown, so the stage chosen by the valve
    // click remains.
    click("LabelFeed");
    EXPECT_EQ(f.form.state.focus(), ControlId{});
    EXPECT_EQ(f.diagram().data().DiagStage, 2);   // the selection still happens
}

TEST_F(FlowDiagramClicks, PointsOfThePictureFindTheirControls) {
    // Takes the middle of a control from its place in the last drawing. The pointer is used
    // without a check, so the control must be one the schematic has placed.
    const auto centre = [&](const ControlId& id) {
        const diagram::Placement* p = f.diagram().placement(id);
        return std::pair{p->Left + p->Width / 2.0, p->Top + p->Height / 2.0};
    };
    // The named controls are turned into ids so that the list has one element type and can also
    // hold LabelFeed, which is given by name.
    for (const ControlId& id : {flow_diagram::Pass1Stage2Module.id(), flow_diagram::Pass2Stage1Module.id(), flow_diagram::Pass1Stage2Pump.id(),
                                flow_diagram::Pass2Stage1Pump.id(), flow_diagram::Pass1Stage2Valve.id(), ControlId{"LabelFeed", -1},
                                flow_diagram::Pass2Degasifier.id()}) {
        auto [x, y] = centre(id);
        EXPECT_EQ(f.diagram().controlAt(x, y), id) << id.text();
    }
    // A point near the corner of the picture lies on no control, which gives an empty result.
    EXPECT_EQ(f.diagram().controlAt(1, 1), std::nullopt);
    // A hidden control is not found where it stood.
    auto [x, y] = centre(flow_diagram::Pass2Stage1Module);
    // Hidden through the form's state with no new drawing in between, and its centre was taken
    // beforehand. The lookup must therefore check the current visibility and not rely on the
    // placement alone.
    f.form.state.setVisible(flow_diagram::Pass2Stage1Module, false);
    EXPECT_EQ(f.diagram().controlAt(x, y), std::nullopt);
}

// ------------------------------------------------------------------ the table of its controls

// Every control of the diagram's table is one the form declares when it is created, and the
// table names every member of the arrays it covers, so that no member is left to an index.
TEST_F(DiagramTest, EveryNamedControlIsDeclaredAndEveryMemberOfItsArraysNamed) {
    using namespace flow_diagram;
    // Two passes of five stages for modules, pumps, pump circles and valves make 40 entries, and
    // the labels and degasifiers add 8. The list is written out by hand, so a control added to the
    // table must be added here too.
    const NamedControl named[] = {
        Pass1Stage1Module, Pass1Stage2Module, Pass1Stage3Module, Pass1Stage4Module, Pass1Stage5Module,
        Pass2Stage1Module, Pass2Stage2Module, Pass2Stage3Module, Pass2Stage4Module, Pass2Stage5Module,
        Pass1Stage1Pump, Pass1Stage2Pump, Pass1Stage3Pump, Pass1Stage4Pump, Pass1Stage5Pump,
        Pass2Stage1Pump, Pass2Stage2Pump, Pass2Stage3Pump, Pass2Stage4Pump, Pass2Stage5Pump,
        Pass1Stage1PumpCircle, Pass1Stage2PumpCircle, Pass1Stage3PumpCircle, Pass1Stage4PumpCircle, Pass1Stage5PumpCircle,
        Pass2Stage1PumpCircle, Pass2Stage2PumpCircle, Pass2Stage3PumpCircle, Pass2Stage4PumpCircle, Pass2Stage5PumpCircle,
        Pass1Stage1Valve, Pass1Stage2Valve, Pass1Stage3Valve, Pass1Stage4Valve, Pass1Stage5Valve,
        Pass2Stage1Valve, Pass2Stage2Valve, Pass2Stage3Valve, Pass2Stage4Valve, Pass2Stage5Valve,
        Pass1PermeateLabel, Pass2PermeateLabel, Pass1ConcentrateLabel, Pass2ConcentrateLabel,
        Pass1DosingLabel, Pass2DosingLabel, Pass1Degasifier, Pass2Degasifier,
    };
    // A single stage is enough, because the form declares its controls whatever the size of the
    // system. Pass 2's controls exist here as well, though there is no second pass.
    DiagramForm f(test::diagramProject(onePassCase(1)));
    std::set<ControlId> inTable;
    for (const NamedControl& control : named) {
        // The first direction: a name in the table must belong to a control the form has. The loop
        // below goes the other way, from the form's controls back to the table.
        EXPECT_TRUE(f.form.state.has(control)) << control.objectName;
        inTable.insert(control.id());
    }
    for (const ControlId& id : f.form.state.controls()) {
        // Controls whose name is not that of a tabled array are passed over. For the others, the
        // name and index together must be in the set, so a member with an index the table lacks
        // fails the test.
        const bool ofATabledArray = std::ranges::any_of(named, [&](const NamedControl& c) { return c.array == id.name; });
        if (ofATabledArray) {
            EXPECT_TRUE(inTable.contains(id)) << id.text() << " has no name in the table";
        }
    }
}

}  // namespace
}  // namespace drev::rules::form
