// The schematic's grid layout and drawing, from plain diagram data.
#include <gtest/gtest.h>

#include <algorithm>

#include "drev/rules/diagram/diagram_controls.h"
#include "drev/rules/diagram/schematic.h"

namespace drev::rules::diagram {
namespace {

using form::ControlId;

DiagramData onePass(int stages) {
    DiagramData d;
    d.DiagPassCount = 1;
    d.DiagStageCount[1] = static_cast<std::int16_t>(stages);
    d.DiagDoseName = {"", "None", "None"};
    d.DiagPass = 1;
    d.DiagStage = 1;
    return d;
}

DiagramData twoPasses(int stages1, int stages2) {
    DiagramData d = onePass(stages1);
    d.DiagPassCount = 2;
    d.DiagStageCount[2] = static_cast<std::int16_t>(stages2);
    return d;
}

GridLayout laidOut(const DiagramData& d) {
    GridLayout g;
    LayoutDiagram(d, g);
    return g;
}

bool hasLine(const Drawing& drawing, Line line) {
    return std::find(drawing.lines.begin(), drawing.lines.end(), line) != drawing.lines.end();
}

const PlacedControl* placed(const Drawing& drawing, const ControlId& id) {
    const PlacedControl* found = nullptr;
    for (const PlacedControl& c : drawing.controls)
        if (c.id == id) found = &c;
    return found;
}

// A picture of (MaxCol + 1) × 100 by (MaxRow + 2) × 100 twips: grid units of 100.
Drawing drawnAt100(const DiagramData& d, const GridLayout& g) {
    return DrawFlowDiagram(d, g, 100L * (g.MaxCol + 1), 100L * (g.MaxRow + 2));
}

// ------------------------------------------------------------------ layout

TEST(DiagramLayout, WorkedExampleOfOnePassOfTwoStages) {
    GridLayout g = laidOut(onePass(2));
    EXPECT_EQ(g.BandStart[1], 1);
    EXPECT_EQ(g.BandEnd[1], 10);   // feed line on row 7, concentrate line on row 2
    EXPECT_EQ(g.StageCol[1], 7);
    EXPECT_EQ(g.PassEndCol[1], 22);
    EXPECT_EQ(g.MaxCol, 22);
    EXPECT_EQ(g.MaxPassEnd, 22);
    EXPECT_EQ(g.MaxRow, 10);
}

// Rows of a band: 2 steps of 3, 3 with recirculation, or one step per stage beyond 2.
TEST(DiagramLayout, BandHeightFollowsStagesAndRecirculation) {
    struct Case {
        int stages;
        double recycle;
        int bandEnd;
    };
    for (Case c : {Case{1, 0, 10}, Case{2, 0, 10}, Case{1, 5, 13}, Case{2, 5, 13}, Case{3, 0, 13}, Case{3, 5, 13},
                   Case{5, 0, 19}}) {
        DiagramData d = onePass(c.stages);
        d.DiagRecycleFlow[1] = c.recycle;
        GridLayout g = laidOut(d);
        EXPECT_EQ(g.BandEnd[1], c.bandEnd) << c.stages << " stages, recycle " << c.recycle;
        EXPECT_EQ(g.MaxRow, c.bandEnd);
    }
}

TEST(DiagramLayout, DosingAndDegasifierShareFourColumns) {
    DiagramData d = twoPasses(1, 1);
    d.DiagDoseName[2] = "HCl";
    d.DiagDegas[2] = 1;
    GridLayout g = laidOut(d);
    EXPECT_EQ(g.Pass2FeedCol, 2);
    EXPECT_EQ(g.DoseCol[2], 3);
    EXPECT_EQ(g.DegasCol[2], 4);
    EXPECT_EQ(g.StageCol[2], 7);   // 3 + 4

    d.DiagDoseName[2] = "None";   // degasifier alone: three columns
    g = laidOut(d);
    EXPECT_EQ(g.DegasCol[2], 3);
    EXPECT_EQ(g.StageCol[2], 6);
}

TEST(DiagramLayout, TwoPassesWithSideStreamAndRecirculation) {
    DiagramData d = twoPasses(2, 3);
    d.DiagSideStream = 5;
    d.DiagRecycleFlow[1] = 2;
    GridLayout g = laidOut(d);
    // Pass 1: side stream column 5, recycle 6, then 2 free columns: stages from 9.
    EXPECT_EQ(g.SideStreamCol, 5);
    EXPECT_EQ(g.RecycleCol[1], 6);
    EXPECT_EQ(g.StageCol[1], 9);
    EXPECT_EQ(g.PassEndCol[1], 9 + 7 + 8);
    EXPECT_EQ(g.SideEndCol[1], 9 + 7 + 9);
    EXPECT_EQ(g.BandEnd[1], 13);
    // Pass 2 below: feed column 2, stages from 5.
    EXPECT_EQ(g.BandStart[2], 14);
    EXPECT_EQ(g.BandEnd[2], 26);
    EXPECT_EQ(g.StageCol[2], 5);
    EXPECT_EQ(g.PassEndCol[2], 5 + 10 + 8);
    EXPECT_EQ(g.MaxRow, 26);
    EXPECT_EQ(g.MaxPassEnd, 24);
    EXPECT_EQ(g.MaxCol, 25);   // the larger side-stream end
}

TEST(DiagramLayout, DrawableAtMostTwoPassesOfFiveStages) {
    EXPECT_TRUE(IsDrawable(twoPasses(5, 5)));
    EXPECT_FALSE(IsDrawable(twoPasses(2, 6)));
    EXPECT_FALSE(IsDrawable(onePass(6)));
    DiagramData three = twoPasses(1, 1);
    three.DiagPassCount = 3;
    EXPECT_FALSE(IsDrawable(three));
}

// ------------------------------------------------------------------ drawing

TEST(DiagramDrawing, OnePassOfTwoStagesWithNothingOptional) {
    const DiagramData d = onePass(2);
    const GridLayout g = laidOut(d);
    const Drawing drawing = drawnAt100(d, g);
    ASSERT_EQ(drawing.ColWidth, 100);
    ASSERT_EQ(drawing.RowHeight, 100);
    EXPECT_EQ(drawing.DiagFontSize, 9);

    // Feed from the left edge to the first module, on row 7.
    EXPECT_TRUE(hasLine(drawing, {0, 700, 700, 700, FeedColour}));
    // Permeate of stage 2 (centre column 12) down to row 10, out to column 22 with an arrow.
    EXPECT_TRUE(hasLine(drawing, {1200, 500, 1200, 1000, PermeateColour}));
    EXPECT_TRUE(hasLine(drawing, {1200, 1000, 2200, 1000, PermeateColour}));
    EXPECT_TRUE(hasLine(drawing, {2150, 980, 2200, 1000, PermeateColour}));
    EXPECT_TRUE(hasLine(drawing, {2150, 1020, 2200, 1000, PermeateColour}));
    // Concentrate of the last stage up to row 2 and right with an arrow.
    EXPECT_TRUE(hasLine(drawing, {1200, 300, 1200, 200, ConcentrateColourPass1}));
    EXPECT_TRUE(hasLine(drawing, {1200, 200, 2200, 200, ConcentrateColourPass1}));
    EXPECT_TRUE(hasLine(drawing, {2150, 180, 2200, 200, ConcentrateColourPass1}));
    // Stage 1's concentrate rises into stage 2 (column 9, rows 6 to 4, then right).
    EXPECT_TRUE(hasLine(drawing, {900, 600, 900, 400, ConcentrateColourPass1}));
    EXPECT_TRUE(hasLine(drawing, {900, 400, 1000, 400, ConcentrateColourPass1}));

    // Modules: stage 1 centred on the feed line, stage 2 three rows up; the selected one red.
    const PlacedControl* m1 = placed(drawing, form::flow_diagram::Pass1Stage1Module);
    const PlacedControl* m2 = placed(drawing, form::flow_diagram::Pass1Stage2Module);
    ASSERT_TRUE(m1 && m2);
    EXPECT_EQ(m1->place.Left, 700);
    EXPECT_EQ(m1->place.Top, 600);
    EXPECT_EQ(m1->place.Width, 400);
    EXPECT_EQ(m1->place.Height, 200);
    EXPECT_EQ(m1->place.picture, ModulePicture::Red);
    EXPECT_EQ(m2->place.Left, 1000);
    EXPECT_EQ(m2->place.Top, 300);
    EXPECT_EQ(m2->place.picture, ModulePicture::Yellow);

    const PlacedControl* perm = placed(drawing, form::flow_diagram::Pass1PermeateLabel);
    ASSERT_TRUE(perm);
    EXPECT_EQ(perm->place.caption, "Permeate");
    EXPECT_EQ(perm->place.Left, 1400);
    EXPECT_EQ(perm->place.Top, 750);   // (10 − 0.5) × 100 − 200
    EXPECT_EQ(perm->place.foreColour, PermeateColour);
    const PlacedControl* conc = placed(drawing, form::flow_diagram::Pass1ConcentrateLabel);
    ASSERT_TRUE(conc);
    EXPECT_EQ(conc->place.caption, "Conc.");
    EXPECT_EQ(conc->place.Top, 225);
    EXPECT_EQ(conc->place.Width, 650);
    EXPECT_EQ(conc->place.fontName, "Times New Roman");
    const PlacedControl* feed = placed(drawing, {"LabelFeed", -1});
    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->place.Top, 700 - 200 - 25);
    EXPECT_EQ(feed->place.Width, 450);

    // No pump, valve, dosing or degasifier; the blend label placed but hidden.
    for (const char* name : {"ShapePump", "ImagePump", "ImageBackPres", "LabelDose", "ImageDegas"})
        for (int i = 1; i <= 10; ++i) EXPECT_EQ(placed(drawing, {name, i}), nullptr) << name << i;
    const PlacedControl* blend = placed(drawing, {"LabelBlend", -1});
    ASSERT_TRUE(blend);
    EXPECT_FALSE(blend->visible);
    EXPECT_EQ(blend->place.Left, 100);
}

TEST(DiagramDrawing, PumpsAboveTheFloorAndValvesAboveZero) {
    DiagramData d = onePass(2);
    d.DiagPumpPressure[1][1] = 1e-8;   // exactly the floor: no pump
    d.DiagPumpPressure[1][2] = 20;
    d.DiagBackPressure[1][1] = 0;
    d.DiagBackPressure[1][2] = 10;
    const GridLayout g = laidOut(d);
    const Drawing drawing = drawnAt100(d, g);
    EXPECT_EQ(placed(drawing, form::flow_diagram::Pass1Stage1PumpCircle), nullptr);
    EXPECT_EQ(placed(drawing, form::flow_diagram::Pass1Stage1Valve), nullptr);
    // Booster of stage 2 on the rising concentrate: columns 8.5 … 9.5, rows 4.5 … 5.5.
    for (const char* name : {"ShapePump", "ImagePump"}) {
        const PlacedControl* pump = placed(drawing, {name, 2});
        ASSERT_TRUE(pump) << name;
        EXPECT_EQ(pump->place.Left, 850);
        EXPECT_EQ(pump->place.Top, 450);
        EXPECT_EQ(pump->place.Width, 100);
    }
    const PlacedControl* valve = placed(drawing, form::flow_diagram::Pass1Stage2Valve);
    ASSERT_TRUE(valve);
    EXPECT_EQ(valve->place.Left, 1150);
    EXPECT_EQ(valve->place.Top, 850);

    d.DiagPumpPressure[1][1] = 2e-8;   // the feed pump on the feed line ahead of stage 1
    const Drawing withFeedPump = drawnAt100(d, g);
    const PlacedControl* feedPump = placed(withFeedPump, form::flow_diagram::Pass1Stage1Pump);
    ASSERT_TRUE(feedPump);
    EXPECT_EQ(feedPump->place.Left, 550);
    EXPECT_EQ(feedPump->place.Top, 350 + 300);   // (10 − 3.5) × 100
}

// The font follows the smaller grid unit: 9 × 83 / 100 rounds to 7, below 8.
TEST(DiagramDrawing, SmallFontAtSmallGridUnits) {
    const DiagramData d = onePass(2);
    const GridLayout g = laidOut(d);
    struct Case {
        long unit;
        int size;
        const char* font;
    };
    for (Case c : {Case{83, 7, "Small fonts"}, Case{84, 8, "Times New Roman"}, Case{200, 18, "Times New Roman"}}) {
        const Drawing drawing = DrawFlowDiagram(d, g, 23 * 300, 12 * c.unit);
        EXPECT_EQ(drawing.DiagFontSize, c.size);
        const PlacedControl* label = placed(drawing, {"LabelFeed", -1});
        ASSERT_TRUE(label);
        EXPECT_EQ(label->place.fontName, c.font);
        EXPECT_EQ(label->place.fontSize, c.size);
    }
}

TEST(DiagramDrawing, GridUnitsAreRoundedHalvesToEven) {
    const DiagramData d = onePass(2);
    const GridLayout g = laidOut(d);
    // 23 columns: 2415 / 23 = 105; 12 rows: 1506 / 12 = 125.5 → 126, 1494 / 12 = 124.5 → 124.
    EXPECT_EQ(DrawFlowDiagram(d, g, 2415, 1506).RowHeight, 126);
    EXPECT_EQ(DrawFlowDiagram(d, g, 2415, 1494).RowHeight, 124);
    EXPECT_EQ(DrawFlowDiagram(d, g, 2415, 1494).ColWidth, 105);
}

// Two passes of two stages each with a side stream: the return line up the right edge, along
// the top and down into pass 1's feed.
TEST(DiagramDrawing, SideStreamReturnAndItsPartialBranch) {
    DiagramData d = twoPasses(2, 2);
    d.DiagSideStream = 5;
    const GridLayout g = laidOut(d);
    ASSERT_EQ(g.SideStreamCol, 5);
    ASSERT_EQ(g.MaxCol, 24);
    ASSERT_EQ(g.BandStart[2], 11);
    const Rgb green = ConcentrateColourPass2;

    Drawing drawing = drawnAt100(d, g);
    EXPECT_TRUE(hasLine(drawing, {500, 700, 500, 100, green}));
    EXPECT_TRUE(hasLine(drawing, {480, 650, 500, 700, green}));   // arrow into pass 1's feed
    EXPECT_TRUE(hasLine(drawing, {500, 100, 2400, 100, green}));
    EXPECT_TRUE(hasLine(drawing, {2400, 100, 2400, 1200, green}));
    EXPECT_TRUE(hasLine(drawing, {1000, 1200, 2400, 1200, green}));   // from pass 2's last stage
    // The whole concentrate returns: no branch to the right, and pass 2's concentrate has
    // no arrow of its own.
    EXPECT_FALSE(hasLine(drawing, {2100, 1200, 2100, 1400, green}));
    EXPECT_TRUE(hasLine(drawing, {1000, 1200, 2300, 1200, green}));
    EXPECT_FALSE(hasLine(drawing, {2250, 1180, 2300, 1200, green}));

    d.DiagPartialSideStream = true;
    drawing = drawnAt100(d, g);
    EXPECT_TRUE(hasLine(drawing, {2100, 1200, 2100, 1400, green}));
    EXPECT_TRUE(hasLine(drawing, {2100, 1400, 2400, 1400, green}));
    EXPECT_TRUE(hasLine(drawing, {2350, 1380, 2400, 1400, green}));

    // Pass 1's permeate (purple) becomes pass 2's feed: along row 10 to column 2 and down.
    EXPECT_TRUE(hasLine(drawing, {200, 1000, 200, 1700, PermeateToPass2Colour}));
    EXPECT_TRUE(hasLine(drawing, {180, 1650, 200, 1700, PermeateToPass2Colour}));
    EXPECT_TRUE(hasLine(drawing, {200, 1700, 500, 1700, PermeateToPass2Colour}));   // pass 2's feed line
}

TEST(DiagramDrawing, TwoPassLabels) {
    const DiagramData d = twoPasses(2, 2);
    const GridLayout g = laidOut(d);
    ASSERT_EQ(g.StageCol[1], 7);
    ASSERT_EQ(g.StageCol[2], 5);
    const Drawing drawing = DrawFlowDiagram(d, g, 23L * 100, 22L * 90);   // columns 100, rows 90
    const PlacedControl* perm1 = placed(drawing, form::flow_diagram::Pass1PermeateLabel);
    ASSERT_TRUE(perm1);
    EXPECT_EQ(perm1->place.caption, "Perm #1 becomes Feed #2");
    EXPECT_EQ(perm1->place.Height, 585);   // 6.5 × 90
    EXPECT_EQ(perm1->place.Left, 1500);    // (7 + 6 + 2) × 100
    // (10 − 0.5) × 90 − 585 = 270, then half a column lower after each of the two passes.
    EXPECT_EQ(perm1->place.Top, 270 + 50 + 50);
    EXPECT_EQ(perm1->place.foreColour, PermeateToPass2Colour);
    const PlacedControl* perm2 = placed(drawing, form::flow_diagram::Pass2PermeateLabel);
    ASSERT_TRUE(perm2);
    EXPECT_EQ(perm2->place.caption, "Permeate");
    EXPECT_EQ(perm2->place.Left, 1250);    // (5 + 6 + 1.5) × 100
    EXPECT_EQ(perm2->place.foreColour, PermeateColour);

    const PlacedControl* conc1 = placed(drawing, form::flow_diagram::Pass1ConcentrateLabel);
    const PlacedControl* conc2 = placed(drawing, form::flow_diagram::Pass2ConcentrateLabel);
    ASSERT_TRUE(conc1 && conc2);
    EXPECT_EQ(conc1->place.caption, "Conc.#1");
    EXPECT_FALSE(conc2->place.caption.has_value());   // keeps "Conc.#2"
    // Pass 2: one column clear of its last module, (5 + 6 + 2) × 100, as pass 1's.
    EXPECT_EQ(conc2->place.Left, 1300);
    EXPECT_EQ(conc2->place.Top, 12 * 90 + 25);
    EXPECT_EQ(conc2->place.foreColour, ConcentrateColourPass2);
    // Modules of pass 2 at positions 6 and 7.
    const PlacedControl* m7 = placed(drawing, form::flow_diagram::Pass2Stage2Module);
    ASSERT_TRUE(m7);
    EXPECT_EQ(m7->place.Left, 800);
    EXPECT_EQ(m7->place.Top, (20 - 7) * 90);
}

// No concentrate label stands on its pass's last module, whatever the stages of the passes.
TEST(DiagramDrawing, ConcentrateLabelsStandClearOfTheLastModule) {
    for (int stages1 = 1; stages1 <= 5; ++stages1)
        for (int stages2 = 1; stages2 <= 5; ++stages2) {
            const DiagramData d = twoPasses(stages1, stages2);
            const GridLayout g = laidOut(d);
            const Drawing drawing = drawnAt100(d, g);
            for (int p : {1, 2}) {
                const int last = (p - 1) * 5 + (p == 1 ? stages1 : stages2);
                const PlacedControl* module = placed(drawing, {"ImageModule", last});
                const PlacedControl* label = placed(drawing, {"LabelConc", p});
                ASSERT_TRUE(module && label);
                EXPECT_GE(label->place.Left, module->place.Left + module->place.Width + 100)
                    << stages1 << " and " << stages2 << " stages, pass " << p;
            }
        }
}

TEST(DiagramDrawing, DosingDegasifierRecirculationAndBlending) {
    DiagramData d = twoPasses(1, 2);
    d.DiagDoseName[1] = "H2SO4";
    d.DiagDoseName[2] = "NaOH";
    d.DiagDegas[2] = 1;
    d.DiagRecycleFlow[2] = 3;
    d.DiagBlendOn = true;
    const GridLayout g = laidOut(d);
    const Drawing drawing = drawnAt100(d, g);

    const PlacedControl* dose1 = placed(drawing, form::flow_diagram::Pass1DosingLabel);
    ASSERT_TRUE(dose1);
    EXPECT_EQ(dose1->place.caption, "H2SO4");
    EXPECT_EQ(dose1->place.Left, 500);
    EXPECT_EQ(dose1->place.Top, 200);   // (10 − 8) × 100
    EXPECT_EQ(dose1->place.foreColour, DosingColour);
    EXPECT_TRUE(hasLine(drawing, {500, 700, 500, 400, DosingColour}));

    // Pass 2: feed column 2, recycle 3, dosing 4, degasifier 5, stages from 8.
    ASSERT_EQ(g.RecycleCol[2], 3);
    ASSERT_EQ(g.DegasCol[2], 5);
    ASSERT_EQ(g.StageCol[2], 8);
    const int E = g.BandEnd[2];
    const PlacedControl* degas = placed(drawing, form::flow_diagram::Pass2Degasifier);
    ASSERT_TRUE(degas);
    EXPECT_EQ(degas->place.Left, 500);
    EXPECT_EQ(degas->place.Top, (E - 4) * 100);
    // Recirculation of pass 2 from its last stage's centre (8 + 6 − 1) back to column 3.
    const double concRow = (g.BandStart[2] + 1) * 100.0;
    EXPECT_TRUE(hasLine(drawing, {300, (E - 3) * 100.0, 300, concRow, ConcentrateColourPass2}));
    EXPECT_TRUE(hasLine(drawing, {300, concRow, 1300, concRow, ConcentrateColourPass2}));

    // Blending from pass 2's feed column down to the bottom row and into its permeate line.
    EXPECT_TRUE(hasLine(drawing, {200, (E - 3) * 100.0, 200, g.MaxRow * 100.0, BlendColour}));
    EXPECT_TRUE(hasLine(drawing, {200, g.MaxRow * 100.0, 1000, g.MaxRow * 100.0, BlendColour}));
    const PlacedControl* blend = placed(drawing, {"LabelBlend", -1});
    ASSERT_TRUE(blend);
    EXPECT_TRUE(blend->visible);
    EXPECT_EQ(blend->place.Left, 200);
}

// The blend arrow keeps its start points unrounded; the others are rounded to whole twips.
TEST(DiagramDrawing, BlendArrowStartsAreNotRounded) {
    DiagramData d = onePass(1);
    d.DiagBlendOn = true;
    const GridLayout g = laidOut(d);   // MaxCol 19, MaxRow 10
    const Drawing drawing = DrawFlowDiagram(d, g, 20 * 101, 12 * 101);
    ASSERT_EQ(drawing.ColWidth, 101);
    // Arrow at (StageCol + 2, MaxRow) = (9, 10): from (8.5 × 101, 9.8 × 101).
    const double x = static_cast<float>(8.5 * 101);
    const double y = static_cast<float>(9.8 * 101);
    EXPECT_TRUE(hasLine(drawing, {x, y, 909, 1010, BlendColour}));
    // The permeate arrow at (19, 10) starts at (18.5 × 101, 9.8 × 101) rounded: (1868, 990).
    EXPECT_TRUE(hasLine(drawing, {1868, 990, 1919, 1010, PermeateColour}));
}

}  // namespace
}  // namespace drev::rules::diagram
