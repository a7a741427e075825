// Coordinates of the data model's diagram objects: relative rectangles, their defaults and
// the absolute rectangles of a system, its passes, stages, blend and split points.
#include <gtest/gtest.h>

#include <memory>

#include "drev/rules/diagram/coordinate_layout.h"
#include "drev/runtime/flow_network.h"
#include "drev/runtime/stream_map.h"
#include "integration/integration_support.h"

namespace drev::rules::diagram {
namespace {

using namespace drev::model;
using namespace drev::runtime;

// Single-precision results of values up to a few thousand drawing units.
constexpr float Tolerance = 1e-3F;

// Sides in the order left, top, width, height. LayoutFrame lists left, width, top, height instead,
// so the numbers of one cannot be pasted into the other.
struct Box {
    float left, top, width, height;
};

// Checks the four sides one by one and goes on after a miss, so one run reports each wrong side
// with its label. The tolerance of 0.001 is coarse for relative positions below 1; tests that need
// more compare those directly with 1e-6.
void expectRect(cRect& r, Box expected, const char* what) {
    EXPECT_NEAR(r.Left(), expected.left, Tolerance) << what << " Left";
    EXPECT_NEAR(r.top(), expected.top, Tolerance) << what << " top";
    EXPECT_NEAR(r.Width(), expected.width, Tolerance) << what << " Width";
    EXPECT_NEAR(r.Height(), expected.height, Tolerance) << what << " Height";
}

// Overwrites the four sides. Tests use it for relative positions as well as for marker values that
// show whether a call wrote to a rectangle.
void setRect(cRect& r, Box b) {
    r.Left(b.left);
    r.top(b.top);
    r.Width(b.width);
    r.Height(b.height);
}

// Appends a pass with stages numbered from 1 and without any links between them. The pass number
// is taken as the count plus 1 before the pass is added, so the first pass gets 1.
std::shared_ptr<cSystemPass> addPass(cDREVSys& system, int stageCount) {
    auto passes = system.Passes();
    // Emptying the slot makes the next read give a new pass; otherwise a second call would change
    // the pass added before. The stages below are made the same way.
    passes->SysPass(nullptr);
    auto pass = passes->SysPass();
    pass->ID(static_cast<std::int16_t>(passes->Count() + 1));
    for (int s = 1; s <= stageCount; ++s) {
        auto stages = pass->Stages();
        stages->Stage(nullptr);
        auto stage = stages->Stage();
        stage->ID(static_cast<std::int16_t>(s));
        stages->Add(std::shared_ptr<cStage>(stage));
    }
    passes->Add(pass);
    return pass;
}

// One number per pass: {2, 3} gives a pass of two stages and one of three, {0} a pass without
// stages, and {} a system without passes.
std::shared_ptr<cDREVSys> systemOfPasses(std::initializer_list<int> stageCounts) {
    auto system = std::make_shared<cDREVSys>();
    for (int n : stageCounts) addPass(*system, n);
    return system;
}

// ------------------------------------------------------------------ ScaleCoordinate

TEST(ScaleCoordinate, KeepsTheRelativeRectanglesShape) {
    cRect pos, coordinate;
    setRect(pos, {0.5F, 0.25F, 0.2F, 0.1F});
    // Width and height stand 2 to 1. The height follows this ratio and not the frame: 0.1 of the
    // frame height would be 100, but 40 is expected.
    ScaleCoordinate(&pos, &coordinate, LayoutFrame{100, 400, 50, 1000});
    // Left 100 + 0.5 × 400, top 50 + 0.25 × 1000, width 0.2 × 400 = 80, height 80 / (0.2 / 0.1).
    expectRect(coordinate, {300, 300, 80, 40}, "coordinate");
}

// The marker 7 must vanish from all four sides: Left and top become the frame's 100 and 50, and
// width and height become 0.
TEST(ScaleCoordinate, ZeroRectangleCollapsesToTheFramesCorner) {
    cRect pos, coordinate;
    setRect(coordinate, {7, 7, 7, 7});
    ScaleCoordinate(&pos, &coordinate, LayoutFrame{100, 400, 50, 1000});
    expectRect(coordinate, {100, 50, 0, 0}, "coordinate");
}

// With width 0 and height 0.5 the ratio is 0 and cannot serve as a divisor. The height 4 therefore
// stays, while Left, top and Width are written.
TEST(ScaleCoordinate, ZeroWidthKeepsTheOldHeight) {
    cRect pos, coordinate;
    setRect(pos, {0, 0, 0, 0.5F});
    setRect(coordinate, {1, 2, 3, 4});
    ScaleCoordinate(&pos, &coordinate, LayoutFrame{0, 400, 0, 1000});
    expectRect(coordinate, {0, 0, 0, 4}, "coordinate");
}

// A null relative rectangle is accepted and leaves the target as it was, without an error.
TEST(ScaleCoordinate, AMissingRectangleChangesNothing) {
    cRect coordinate;
    setRect(coordinate, {1, 2, 3, 4});
    ScaleCoordinate(nullptr, &coordinate, LayoutFrame{0, 400, 0, 1000});
    expectRect(coordinate, {1, 2, 3, 4}, "coordinate");
}

// ------------------------------------------------------------------ SetSystemCoordinates

// 1000 × 800, two passes of two stages: margin 150, columns of 350.
TEST(SetSystemCoordinates, WorkedExampleOfTwoPassesInDetail) {
    auto system = systemOfPasses({2, 2});
    // Values other than 0 show that a call with 0 for left and top keeps them. They do not move
    // the contents either: the tank stands at 15, not at 27.
    system->SysRect()->Left(12);
    system->SysRect()->top(34);
    SetSystemCoordinates(system, 1000, 800, false, 0, 0);

    expectRect(*system->SysRect(), {12, 34, 1000, 800}, "SysRect keeps Left and top");
    // Tank: pos (0.1, 0.3, 0.2, 0.3) in the margin frame (0, 150, 0, 800).
    expectRect(*system->WaterTank()->pos(), {0.1F, 0.3F, 0.2F, 0.3F}, "tank pos");
    // 0.1 × 150 = 15, 0.3 × 800 = 240 and 0.2 × 150 = 30; the height is 30 / (0.2 / 0.3) = 45.
    expectRect(*system->WaterTank()->Coordinate(), {15, 240, 30, 45}, "tank");
    // Softener: Left 0.1 + 2 × 0.2, width 0.2 × 2 / 3.
    expectRect(*system->Softener()->pos(), {0.5F, 0.3F, 0.13333F, 0.3F}, "softener pos");
    // 0.5 × 150 = 75 and 0.13333 × 150 = 20. The height is again 45, because width and height keep
    // their relative ratio.
    expectRect(*system->Softener()->Coordinate(), {75, 240, 20, 45}, "softener");

    auto pass1 = system->Passes()->Item(1);
    auto pass2 = system->Passes()->Item(2);
    expectRect(*pass1->pos(), {0, 0, 1, 1}, "pass pos");
    // The relative rectangle of a pass is 1 by 1, so its Coordinate is a square of the column
    // width. PassRect below spans the full height of 800 instead.
    expectRect(*pass1->Coordinate(), {150, 0, 350, 350}, "pass 1");
    expectRect(*pass2->Coordinate(), {500, 0, 350, 350}, "pass 2");
    expectRect(*pass1->PassRect(), {150, 0, 350, 800}, "pass 1 PassRect");
    expectRect(*pass2->PassRect(), {500, 0, 350, 800}, "pass 2 PassRect");

    // Frame (150, 350, 0, 800), StageTop 0.3, two stages: N 2, w 175, h 400, s 0.33, a 1.5.
    auto stage1 = pass1->Stages()->Item(1);
    auto stage2 = pass1->Stages()->Item(2);
    // Left is 0.125 × 175 / 350, width 0.33 × 175 / 350 and height 0.165 × 1.5. The absolute
    // values follow from the frame: 150 + 0.0625 × 350 = 171.875 and 0.165 × 350 = 57.75.
    expectRect(*stage1->pos(), {0.0625F, 0.3F, 0.165F, 0.2475F}, "stage 1 pos");
    expectRect(*stage1->Coordinate(), {171.875F, 240, 57.75F, 86.625F}, "stage 1");
    // One column further right, 0.0625 + 0.5, and one step lower, 0.3 + 0.33 × 400 / 800. Times
    // 800 this top gives the 372 below.
    EXPECT_NEAR(stage2->pos()->Left(), 0.5625F, 1e-6F);
    EXPECT_NEAR(stage2->pos()->top(), 0.465F, 1e-6F);
    expectRect(*stage2->Coordinate(), {346.875F, 372, 57.75F, 86.625F}, "stage 2");
    // The second pass's stages sit one column (350) further right.
    expectRect(*pass2->Stages()->Item(1)->Coordinate(), {521.875F, 240, 57.75F, 86.625F}, "pass 2 stage 1");
}

// Covers a zero width, a zero height and a negative width. The 5 and 5 passed for left and top
// must not reach SysRect either, so the check on the size comes before the first write.
TEST(SetSystemCoordinates, NothingChangesWithoutPositiveArea) {
    for (auto [width, height] : {std::pair{0.0F, 800.0F}, std::pair{1000.0F, 0.0F}, std::pair{-1000.0F, 800.0F}}) {
        auto system = systemOfPasses({2});
        SetSystemCoordinates(system, width, height, false, 5, 5);
        expectRect(*system->SysRect(), {0, 0, 0, 0}, "SysRect");
        expectRect(*system->WaterTank()->pos(), {0, 0, 0, 0}, "tank pos");
        expectRect(*system->Passes()->Item(1)->Coordinate(), {0, 0, 0, 0}, "pass");
    }
}

// A height of 800 on a width of 500 is cut to 500. Uncapped, the top of the tank would be 0.3 ×
// 800 = 240 instead of 150.
TEST(SetSystemCoordinates, HeightIsCappedAtTheWidth) {
    auto system = systemOfPasses({1});
    SetSystemCoordinates(system, 500, 800, false, 0, 0);
    EXPECT_EQ(system->SysRect()->Height(), 500.0F);
    // Margin 75, column (500 − 150) / 2; the tank's top 0.3 of the capped height.
    expectRect(*system->Passes()->Item(1)->PassRect(), {75, 0, 175, 500}, "PassRect");
    EXPECT_NEAR(system->WaterTank()->Coordinate()->top(), 150, Tolerance);
}

// The width left between the margins, 700, is divided by at least two columns, so a single pass
// gets 350 and not the whole 700.
TEST(SetSystemCoordinates, OnePassFillsTheLeftColumnOfTwo) {
    auto system = systemOfPasses({1});
    SetSystemCoordinates(system, 1000, 800, false, 0, 0);
    expectRect(*system->Passes()->Item(1)->Coordinate(), {150, 0, 350, 350}, "pass");
    // One stage: N is raised to 2, so the stage takes a half-width column.
    expectRect(*system->Passes()->Item(1)->Stages()->Item(1)->Coordinate(), {171.875F, 240, 57.75F, 86.625F}, "stage");
}

// The rounded sum of the four relative values decides whether a rectangle is unset.
TEST(SetSystemCoordinates, UnsetRectanglesGetTheirDefaults) {
    // The tank's four sides are set to tankValue, which makes their sum four times that value. The
    // boxes are the relative rectangles expected after the call.
    struct Case {
        float tankValue;
        Box tankPos;
        Box softenerPos;
    };
    const Case cases[] = {
        // Sum 0.4 rounds to 0: unset, so both take the defaults.
        {0.1F, {0.1F, 0.3F, 0.2F, 0.3F}, {0.5F, 0.3F, 0.13333F, 0.3F}},
        // Sum 0.8 rounds to 1: kept; the softener's test adds the tank's rounded sum, so
        // the unset softener keeps its zero rectangle.
        {0.2F, {0.2F, 0.2F, 0.2F, 0.2F}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // A new system per case is needed, since the call writes into the relative rectangles.
        // Tank and softener are placed without any pass.
        auto system = systemOfPasses({});
        setRect(*system->WaterTank()->pos(), {c.tankValue, c.tankValue, c.tankValue, c.tankValue});
        SetSystemCoordinates(system, 1000, 800, false, 0, 0);
        expectRect(*system->WaterTank()->pos(), c.tankPos, "tank pos");
        expectRect(*system->Softener()->pos(), c.softenerPos, "softener pos");
    }
}

TEST(SetSystemCoordinates, CompactModePlacesPumpsAndPassBoxes) {
    auto system = systemOfPasses({2, 2});
    auto pass1 = system->Passes()->Item(1);
    auto pass2 = system->Passes()->Item(2);
    // A pressure above 0 is what gets a pump placed in this mode. Pass 2 keeps 0 and serves as the
    // opposite case.
    pass1->Pump()->Pressure()->Value(150);
    SetSystemCoordinates(system, 1000, 800, true, 0, 0);

    // Pump of pass 1: pos (0.1, 0.35, 0.2, 0.3) in the frame (150, 350, 0, 800).
    expectRect(*pass1->Pump()->pos(), {0.1F, 0.35F, 0.2F, 0.3F}, "pump pos");
    // 150 + 0.1 × 350 = 185, 0.35 × 800 = 280 and 0.2 × 350 = 70; the height is 70 / (0.2 / 0.3) =
    // 105.
    expectRect(*pass1->Pump()->Coordinate(), {185, 280, 70, 105}, "pump");
    // The pass box right of its pump: Left 0.1 + 0.1 + 0.2.
    expectRect(*pass1->pos(), {0.4F, 0.1F, 0.3F, 0.5F}, "pass 1 pos");
    // 150 + 0.4 × 350 = 290, 0.1 × 800 = 80 and 0.3 × 350 = 105; the height is 105 / (0.3 / 0.5) =
    // 175.
    expectRect(*pass1->Coordinate(), {290, 80, 105, 175}, "pass 1");
    // Pass 2's pump pressure is 0: no pump placed, the box's Left is 0.1 plus the pump's zero pos.
    expectRect(*pass2->Pump()->Coordinate(), {0, 0, 0, 0}, "pass 2 pump");
    expectRect(*pass2->pos(), {0.1F, 0.1F, 0.3F, 0.5F}, "pass 2 pos");
    // Stages are not touched in compact mode.
    expectRect(*pass1->Stages()->Item(1)->Coordinate(), {0, 0, 0, 0}, "stage");
    expectRect(*pass1->Stages()->Item(1)->pos(), {0, 0, 0, 0}, "stage pos");
}

TEST(SetSystemCoordinates, CompactModeScalesSystemNodesIntoTheLastPassFrame) {
    auto system = systemOfPasses({1, 1});
    auto blends = system->Convergences();
    blends->Convergence(nullptr);
    auto blend = blends->Convergence();
    // Marker values: the blend has a zero relative rectangle, so these nines have to be replaced
    // by the frame's corner.
    setRect(*blend->Coordinate(), {9, 9, 9, 9});
    blends->Add(blend);
    auto splits = system->Divergences();
    splits->Divergence(nullptr);
    auto split = splits->Divergence();
    setRect(*split->pos(), {0.5F, 0.5F, 0.1F, 0.1F});
    splits->Add(split);
    SetSystemCoordinates(system, 1000, 800, true, 0, 0);
    // A zero pos collapses onto the left edge of pass 2's frame (500, 350, 0, 800).
    expectRect(*blend->Coordinate(), {500, 0, 0, 0}, "blend point");
    // 500 + 0.5 × 350 = 675 and 0.5 × 800 = 400. The width 0.1 × 350 = 35 is also the height,
    // because the relative sides are equal.
    expectRect(*split->Coordinate(), {675, 400, 35, 35}, "split point");
}

// A pass recycle: pass 2's concentrate split, its second outflow blended into pass 1's feed.
TEST(SetSystemCoordinates, PlacesThePassRecycleNodes) {
    // Different stage counts show that the split looks up the last stage of its own pass, number
    // 3, and not that of pass 1.
    auto system = systemOfPasses({2, 3});
    auto blends = system->Convergences();
    blends->Convergence(nullptr);
    auto blend = blends->Convergence();
    blend->ID(1);
    // The links decide the place: a blend fed by a split and leading into a pass feed is put ahead
    // of the first stage of that pass.
    blend->Feed1_source_type(epSysFeed);
    blend->Feed2_source_type(epDivOut2);
    blend->Feed2_source_Idx(1);
    blend->Out_Destination_type(epPassFeed);
    blend->Out_Destination_Idx(1);
    blends->Add(blend);
    auto splits = system->Divergences();
    splits->Divergence(nullptr);
    auto split = splits->Divergence();
    split->ID(1);
    split->Feed_source_type(epPassConcentrate);
    split->Feed_source_Idx(2);
    split->Out1_Destination_type(epSysConcentrate);
    split->Out2_Destination_type(epConvFeed2);
    split->Out2_Destination_Idx(1);
    splits->Add(split);

    SetSystemCoordinates(system, 1000, 800, false, 0, 0);

    // Blend point: 400 left of pass 1's first stage, centred on the softener (240 + 45 / 2).
    auto stage1 = system->Passes()->Item(1)->Stages()->Item(1);
    // The node has a fixed size of 200, so its top is 240 + 22.5 - 100 = 162.5. Its Left is
    // 171.875 - 400 = -228.125; a negative coordinate is a normal result here.
    expectRect(*blend->Coordinate(), {stage1->Coordinate()->Left() - 400, 162.5F, 200, 200}, "blend point");
    // Split point: centred under pass 2's last stage, 400 below it.
    auto last = system->Passes()->Item(2)->Stages()->Item(3);
    cRect& l = *last->Coordinate();
    // The expected place is worked out from the stage as it was placed, so the test fixes the
    // distance between the two and not the stage itself. A stage narrower than 200 gives a
    // negative offset, and the node sticks out equally on both sides.
    expectRect(*split->Coordinate(),
               {(l.Width() - 200) / 2 + l.Left(), l.top() + l.Height() + 400, 200, 200}, "split point");
}

// A pass without stages offers no first stage to place the blend beside. For this kind of link the
// blend is passed over without an error and its marker rectangle stays.
TEST(SetSystemCoordinates, SystemFeedBlendOfAPassWithoutStagesKeepsItsRectangle) {
    auto system = systemOfPasses({0});
    auto blends = system->Convergences();
    blends->Convergence(nullptr);
    auto blend = blends->Convergence();
    blend->Feed2_source_type(epDivOut1);
    blend->Out_Destination_type(epSysFeed);
    blend->Out_Destination_Idx(1);
    setRect(*blend->Coordinate(), {1, 2, 3, 4});
    blends->Add(blend);
    SetSystemCoordinates(system, 1000, 800, false, 0, 0);
    expectRect(*blend->Coordinate(), {1, 2, 3, 4}, "blend point");
}

TEST(SetSystemCoordinates, ABlendPointNamingAMissingPassReachesTheCaller) {
    auto system = systemOfPasses({2});
    auto blends = system->Convergences();
    blends->Convergence(nullptr);
    auto blend = blends->Convergence();
    blend->Feed2_source_type(epDivOut2);
    blend->Out_Destination_type(epPassFeed);
    // Names pass 3 in a system of one pass, so looking it up fails.
    blend->Out_Destination_Idx(3);
    blends->Add(blend);
    // A try block instead of EXPECT_THROW, because the error number is checked as well. FAIL
    // catches the case that nothing is thrown.
    try {
        SetSystemCoordinates(system, 1000, 800, false, 0, 0);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number, err::SubscriptOutOfRange);
    }
    // What was placed before stays.
    EXPECT_NEAR(system->Passes()->Item(1)->Coordinate()->Width(), 350, Tolerance);
}

// The first call fills the unset relative rectangles, and the second finds them set. The tank's
// default 0.1 + 0.3 + 0.2 + 0.3 = 0.9 rounds to 1, so it counts as set and is kept.
TEST(SetSystemCoordinates, ASecondCallGivesTheSameRectangles) {
    auto system = systemOfPasses({3});
    SetSystemCoordinates(system, 1000, 800, false, 0, 0);
    // The numbers are copied out before the second call, which writes into the same rectangle
    // objects. Equal input gives equal floats, so the comparison can be exact.
    const float left = system->Passes()->Item(1)->Stages()->Item(3)->Coordinate()->Left();
    const float softenerLeft = system->Softener()->Coordinate()->Left();
    SetSystemCoordinates(system, 1000, 800, false, 0, 0);
    EXPECT_EQ(system->Passes()->Item(1)->Stages()->Item(3)->Coordinate()->Left(), left);
    EXPECT_EQ(system->Softener()->Coordinate()->Left(), softenerLeft);
}

// ------------------------------------------------------------------ SetPassCoordinates

TEST(SetPassCoordinates, LeftAndTopOnlyWhenPositive) {
    auto system = systemOfPasses({2});
    auto pass = system->Passes()->Item(1);
    // The markers 11 and 22 have to survive a left of 0 and a top of -5, while the zero width and
    // height are replaced.
    setRect(*pass->PassRect(), {11, 22, 0, 0});
    SetPassCoordinates(pass, 0.3F, 350, 800, 0, -5);
    expectRect(*pass->PassRect(), {11, 22, 350, 800}, "PassRect");
    // The frame still starts at the given Left 0 and Top −5.
    EXPECT_NEAR(pass->Stages()->Item(1)->Coordinate()->Left(), 21.875F, Tolerance);
    // -5 + 0.3 × 800 = 235: the stage follows the top that was passed in and not the 22 kept in
    // PassRect.
    EXPECT_NEAR(pass->Stages()->Item(1)->Coordinate()->top(), 235, Tolerance);
}

TEST(SetPassCoordinates, FourStagesShrinkToAQuarterAndAFlatFrameFlattensThem) {
    auto system = systemOfPasses({4});
    auto pass = system->Passes()->Item(1);
    // Four stages lower the size factor from 0.33 to 1/4. A frame half as high as it is wide
    // halves the height ratio from 1.5 to 0.75.
    SetPassCoordinates(pass, 0.3F, 800, 400, 0, 0);
    // s = 1/4, w = 200: pos.Width 0.25 × 200 / 800; a = 1.5 × 400 / 800 = 0.75.
    auto stage = pass->Stages()->Item(4);
    // The relative values are below 1, so they are compared with 1e-6 instead of the drawing
    // tolerance.
    EXPECT_NEAR(stage->pos()->Width(), 0.0625F, 1e-6F);
    EXPECT_NEAR(stage->pos()->Height(), 0.046875F, 1e-6F);
    // Left 3 × 200 / 800 + 0.0625 / 2; top 3 × 0.25 × 100 / 400 + 0.3.
    EXPECT_NEAR(stage->pos()->Left(), 0.78125F, 1e-6F);
    EXPECT_NEAR(stage->pos()->top(), 0.4875F, 1e-6F);
}

TEST(SetPassCoordinates, BoosterPumpShiftsTheStage) {
    auto system = systemOfPasses({2});
    auto pass = system->Passes()->Item(1);
    // The booster's relative left and width add up to 0.2, the room the stage has to leave for it.
    // Without a booster the stage would stand at 0.5625.
    auto booster = pass->Stages()->Item(2)->BoosterPump()->pos();
    booster->Left(0.1F);
    booster->Width(0.1F);
    SetPassCoordinates(pass, 0.3F, 350, 800, 150, 0);
    // 0.5 + (0.2 + 0.125) / 2
    EXPECT_NEAR(pass->Stages()->Item(2)->pos()->Left(), 0.6625F, 1e-6F);
}

// The blend points that gather the permeates of three stages (the flow network's chain).
TEST(SetPassCoordinates, PlacesThePermeateBlendPoints) {
    auto item = std::make_shared<cDREVProjItem>();
    item->System()->ID(1);
    addPass(*item->System(), 3);
    // The blends come from the network builder, so this test also depends on its numbering: the
    // first joins stages 1 and 2, the second adds stage 3.
    BuildFlowNetwork(item);
    auto pass = item->System()->Passes()->Item(1);
    // The rectangles must be read after this call, since the expected values below are taken from
    // the placed stages.
    SetPassCoordinates(pass, 0.3F, 3500, 8000, 1500, 0);

    auto stages = pass->Stages();
    cRect& s1 = *stages->Item(1)->Coordinate();
    cRect& s2 = *stages->Item(2)->Coordinate();
    cRect& s3 = *stages->Item(3)->Coordinate();
    // Columns of 3500 / 3; stage 1 at 1500 + 3500 / 3 / 8.
    EXPECT_NEAR(s1.Left(), 1645.8333F, 0.01F);
    auto blend1 = pass->Convergences()->Item(1);   // permeates of stages 1 and 2
    auto blend2 = pass->Convergences()->Item(2);   // blend 1's outflow and stage 3's permeate
    // A permeate blend stands 400 to the right of the later of its two stages and 200 above stage
    // 1. Taking the top from stage 1 puts both blends in one row, although the stages step down.
    expectRect(*blend1->Coordinate(), {s2.Left() + s2.Width() + 400, s1.top() - 200, 200, 200}, "blend point 1");
    expectRect(*blend2->Coordinate(), {s3.Left() + s3.Width() + 400, s1.top() - 200, 200, 200}, "blend point 2");
}

// Stages 1 and 3 have stage 2 between them, so the pair does not match the chain pattern. The
// markers show that the blend is skipped rather than moved to a default place.
TEST(SetPassCoordinates, PermeateBlendOfNonNeighbouringStagesIsNotPlaced) {
    auto system = systemOfPasses({3});
    auto pass = system->Passes()->Item(1);
    auto blends = pass->Convergences();
    blends->Convergence(nullptr);
    auto blend = blends->Convergence();
    blend->Feed1_source_type(epStagePermeate);
    blend->Feed1_source_Idx(1);
    blend->Feed2_source_type(epStagePermeate);
    blend->Feed2_source_Idx(3);
    setRect(*blend->Coordinate(), {1, 2, 3, 4});
    blends->Add(blend);
    SetPassCoordinates(pass, 0.3F, 350, 800, 150, 0);
    expectRect(*blend->Coordinate(), {1, 2, 3, 4}, "blend point");
}

// A stage recycle from stage 2 into stage 1: a split on stage 2's concentrate and a blend
// ahead of stage 1's feed (the arrangement the flow network builds).
TEST(SetPassCoordinates, PlacesTheStageRecycleNodes) {
    auto system = systemOfPasses({2});
    auto pass = system->Passes()->Item(1);
    auto blends = pass->Convergences();
    blends->Convergence(nullptr);
    auto permeates = blends->Convergence();
    permeates->ID(1);
    permeates->Feed1_source_type(epStagePermeate);
    permeates->Feed1_source_Idx(1);
    permeates->Feed2_source_type(epStagePermeate);
    permeates->Feed2_source_Idx(2);
    blends->Add(permeates);
    blends->Convergence(nullptr);
    auto recycle = blends->Convergence();
    recycle->ID(2);
    // Pass feed on inflow 1 and a split outflow on inflow 2 mark this blend as a recycle. The
    // blend above takes two stage permeates and follows a different placing rule.
    recycle->Feed1_source_type(epPassFeed);
    recycle->Feed2_source_type(epDivOut2);
    recycle->Feed2_source_Idx(1);
    recycle->Out_Destination_type(epStageFeed);
    recycle->Out_Destination_Idx(1);
    blends->Add(recycle);
    auto splits = pass->Divergences();
    splits->Divergence(nullptr);
    auto split = splits->Divergence();
    split->ID(1);
    split->Feed_source_type(epStageConcentrate);
    split->Feed_source_Idx(2);
    split->Out1_Destination_type(epPassConcentrate);
    split->Out2_Destination_type(epConvFeed2);
    split->Out2_Destination_Idx(2);
    splits->Add(split);

    SetPassCoordinates(pass, 0.3F, 350, 800, 150, 0);

    // Stage 1 (171.875, 240, 57.75, 86.625), stage 2 (346.875, 372, 57.75, 86.625).
    expectRect(*recycle->Coordinate(), {171.875F - 400, (86.625F - 200) / 2 + 240, 200, 200}, "recycle blend point");
    // Centred under stage 2, with Left 346.875 - 71.125 = 275.75. The gap below the stage is 100
    // here, against 400 for a split of the system.
    expectRect(*split->Coordinate(), {(57.75F - 200) / 2 + 346.875F, 372 + 86.625F + 100, 200, 200}, "split point");
    expectRect(*permeates->Coordinate(), {346.875F + 57.75F + 400, 40, 200, 200}, "permeate blend point");
}

TEST(SetPassCoordinates, ChainedSplitPointsTakeTheirFeedersPlace) {
    auto system = systemOfPasses({2});
    auto pass = system->Passes()->Item(1);
    auto splits = pass->Divergences();
    for (std::int16_t k = 1; k <= 2; ++k) {
        splits->Divergence(nullptr);
        auto split = splits->Divergence();
        split->ID(k);
        split->Feed_source_type(k == 1 ? epStageConcentrate : epDivOut1);
        // The index is 1 both times but names different things: stage 1 for the first split, split
        // 1 for the second.
        split->Feed_source_Idx(k == 1 ? std::int16_t{1} : std::int16_t{1});
        splits->Add(split);
    }
    SetPassCoordinates(pass, 0.3F, 350, 800, 150, 0);
    cRect& first = *splits->Item(1)->Coordinate();
    expectRect(first, {(57.75F - 200) / 2 + 171.875F, 240 + 86.625F + 100, 200, 200}, "first split");
    // The chained split lands exactly on its feeder, so the feeder must be placed first. Were the
    // order reversed, the second split would take over the old rectangle of split 1.
    expectRect(*splits->Item(2)->Coordinate(), {first.Left(), first.top(), 200, 200}, "chained split");
}

TEST(SetPassCoordinates, OneStagePlacesOnlyTheFirstChainedPermeateBlend) {
    auto system = systemOfPasses({1});
    auto pass = system->Passes()->Item(1);
    auto blends = pass->Convergences();
    for (std::int16_t k = 1; k <= 3; ++k) {
        blends->Convergence(nullptr);
        auto blend = blends->Convergence();
        blend->ID(k);
        blend->Feed1_source_type(epConvOut);
        // Blend 1 takes its first inflow from blend 3, while blends 2 and 3 take theirs from blend
        // 1. The second inflow is the permeate of stage 1 for all three.
        blend->Feed1_source_Idx(k == 1 ? std::int16_t{3} : std::int16_t{1});
        blend->Feed2_source_type(epStagePermeate);
        blend->Feed2_source_Idx(1);
        blends->Add(blend);
    }
    // Gives blend 3 a top that no layout rule here would produce, so finding 777 at blend 1 proves
    // where its top came from.
    setRect(*blends->Item(3)->Coordinate(), {0, 777, 0, 0});
    SetPassCoordinates(pass, 0.3F, 350, 800, 150, 0);
    // Blend 1 beside the stage, level with blend 3 (its first inflow); blend 2 is left alone.
    expectRect(*blends->Item(1)->Coordinate(), {171.875F + 57.75F + 400, 777, 200, 200}, "first blend");
    // With a single stage the second chained blend stays unplaced, and its rectangle is still the
    // zero one it was created with.
    expectRect(*blends->Item(2)->Coordinate(), {0, 0, 0, 0}, "second blend");
}

// This recycle has to be placed beside the first stage, and looking that stage up in an empty pass
// raises the error. The system feed blend of a pass without stages is skipped instead.
TEST(SetPassCoordinates, RecycleIntoThePassFeedWithoutStagesReachesTheCaller) {
    auto system = systemOfPasses({0});
    auto pass = system->Passes()->Item(1);
    auto blends = pass->Convergences();
    blends->Convergence(nullptr);
    auto blend = blends->Convergence();
    blend->Feed1_source_type(epPassFeed);
    blend->Feed2_source_type(epDivOut2);
    blends->Add(blend);
    EXPECT_THROW(SetPassCoordinates(pass, 0.3F, 350, 800, 150, 0), Error);
    // PassRect was written before.
    EXPECT_EQ(pass->PassRect()->Width(), 350.0F);
}

}  // namespace
}  // namespace drev::rules::diagram
