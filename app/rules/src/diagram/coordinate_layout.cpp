#include "drev/rules/diagram/coordinate_layout.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "drev/base/error.h"
#include "drev/runtime/stream_map.h"

namespace drev::rules::diagram {

using namespace drev::model;
using runtime::StreamEndpointType;

namespace {

constexpr float NodeSize = 200.0F;   // side of a blend or split point, drawing units

// A value about to be stored: finite, or error 6 naming it.
float finite(float value, const char* what) {
    if (!std::isfinite(value)) raise(err::Overflow, std::string("The diagram coordinate ") + what + " is not a finite number.", "SetSystemCoordinates");
    return value;
}

void setLeft(cRect& r, float v) { r.Left(finite(v, "Left")); }
void setTop(cRect& r, float v) { r.top(finite(v, "top")); }
void setWidth(cRect& r, float v) { r.Width(finite(v, "Width")); }
void setHeight(cRect& r, float v) { r.Height(finite(v, "Height")); }

// The object behind a reference that the layout needs (error 91 when it is not set).
template <class T>
T& need(const std::shared_ptr<T>& object, const char* what) {
    if (!object) raise(err::ObjectNotSet, std::string("The diagram object ") + what + " is not set.", "SetSystemCoordinates");
    return *object;
}

bool isCode(std::int16_t value, StreamEndpointType code) { return value == code; }

// A relative rectangle counts as unset when its four values add up to 0 once rounded to a
// whole number (halves to even), that is when the sum lies within ±0.5.
float rectSum(cRect& r) { return r.Left() + r.top() + r.Width() + r.Height(); }
bool roundsToZero(float sum) { return std::nearbyint(sum) == 0.0F; }

// A blend or split point of 200 × 200 at (left, top).
void placeNode(cRect& coordinate, float left, float top) {
    setWidth(coordinate, NodeSize);
    setHeight(coordinate, NodeSize);
    setLeft(coordinate, left);
    setTop(coordinate, top);
}

// Vertical centre of a node of 200 beside a box whose top and height are given.
float centredTop(float boxHeight, float boxTop) { return (boxHeight - NodeSize) / 2.0F + boxTop; }

// A blend point chained to an earlier one (its feed 1): beside the stage whose permeate it
// takes, level with the earlier one; its top stays when there is no earlier one.
void placeChainedBlend(cRect& at, cStage& stage, colConvergences& blends, const cConvergence& blend) {
    cRect& s = need(stage.Coordinate(), "stage Coordinate");
    setWidth(at, NodeSize);
    setHeight(at, NodeSize);
    setLeft(at, s.Left() + s.Width() + 400.0F);
    for (const auto& earlier : blends) {
        if (earlier->ID() == blend.Feed1_source_Idx()) {
            setTop(at, need(earlier->Coordinate(), "blend point Coordinate").top());
            break;
        }
    }
}

// ---- the blend points of a pass, for stage j (j >= 2)
void placeBlendPointsForStage(cSystemPass& pass, colStages& stages, std::int16_t j) {
    auto stage = stages.Item(j);
    auto previous = stages.Item(static_cast<std::int32_t>(j - 1));
    auto blends = pass.Convergences();
    for (const auto& blend : *blends) {
        cRect& at = need(blend->Coordinate(), "blend point Coordinate");
        if (isCode(blend->Feed1_source_type(), runtime::epStagePermeate) &&
            isCode(blend->Feed2_source_type(), runtime::epStagePermeate)) {
            // The permeates of two neighbouring stages.
            if (blend->Feed1_source_Idx() == previous->ID() && blend->Feed2_source_Idx() == stage->ID()) {
                cRect& s = need(stage->Coordinate(), "stage Coordinate");
                cRect& p = need(previous->Coordinate(), "stage Coordinate");
                placeNode(at, s.Left() + s.Width() + 400.0F, p.top() - NodeSize);
            }
        } else if (isCode(blend->Feed1_source_type(), runtime::epConvOut) &&
                   isCode(blend->Feed2_source_type(), runtime::epStagePermeate)) {
            // A blend point chained to an earlier one: beside stage j, level with the earlier one.
            if (blend->Feed2_source_Idx() == stage->ID()) {
                placeChainedBlend(at, *stage, *blends, *blend);
            }
        } else if (isCode(blend->Out_Destination_type(), runtime::epStageFeed)) {
            // A blend point ahead of a stage's feed (a stage recycle).
            cRect& target = need(stages.Item(blend->Out_Destination_Idx())->Coordinate(), "stage Coordinate");
            cRect& first = need(stages.Item(1)->Coordinate(), "stage Coordinate");
            setWidth(at, NodeSize);
            setHeight(at, NodeSize);
            if (blend->Out_Destination_Idx() == 1) {
                setLeft(at, target.Left() - 400.0F);
                setTop(at, centredTop(first.Height(), target.top()));
            } else {
                setLeft(at, target.Left() - 600.0F);
                if (isCode(blend->Feed1_source_type(), runtime::epDivOut1))
                    setTop(at, need(pass.Divergences()->Item(blend->Feed1_source_Idx())->Coordinate(), "split point Coordinate").top());
                else
                    setTop(at, centredTop(first.Height(), target.top()));
            }
        }
    }
}

// ---- the blend points of a pass of one stage: only a chained permeate blend is placed
void placeBlendPointsOfSingleStage(cSystemPass& pass, cStage& stage) {
    auto blends = pass.Convergences();
    for (const auto& blend : *blends) {
        if (isCode(blend->Feed1_source_type(), runtime::epStagePermeate) &&
            isCode(blend->Feed2_source_type(), runtime::epStagePermeate))
            continue;
        if (isCode(blend->Feed1_source_type(), runtime::epConvOut) &&
            isCode(blend->Feed2_source_type(), runtime::epStagePermeate) && blend->Feed2_source_Idx() == stage.ID()) {
            placeChainedBlend(need(blend->Coordinate(), "blend point Coordinate"), stage, *blends, *blend);
            return;
        }
    }
}

// ---- the split points of a pass, for stage j
void placeSplitPointsForStage(cSystemPass& pass, cStage& stage) {
    auto splits = pass.Divergences();
    for (const auto& split : *splits) {
        cRect& at = need(split->Coordinate(), "split point Coordinate");
        if (isCode(split->Feed_source_type(), runtime::epStageConcentrate) && split->Feed_source_Idx() == stage.ID()) {
            // On the stage's concentrate: centred under the stage.
            cRect& s = need(stage.Coordinate(), "stage Coordinate");
            placeNode(at, (s.Width() - NodeSize) / 2.0F + s.Left(), s.top() + s.Height() + NodeSize / 2.0F);
        } else if (isCode(split->Feed_source_type(), runtime::epDivOut1) ||
                   isCode(split->Feed_source_type(), runtime::epDivOut2)) {
            // Fed by another split point: on top of it.
            cRect& from = need(splits->Item(split->Feed_source_Idx())->Coordinate(), "split point Coordinate");
            placeNode(at, from.Left(), from.top());
        }
    }
}

}  // namespace

void ScaleCoordinate(cRect* pos, cRect* coordinate, const LayoutFrame& frame) {
    if (!pos || !coordinate) return;
    setLeft(*coordinate, frame.Left + pos->Left() * frame.Width);
    setTop(*coordinate, frame.Top + pos->top() * frame.Height);
    setWidth(*coordinate, pos->Width() * frame.Width);
    float ratio = 1.0F;
    if (pos->Height() > 0.0F) ratio = pos->Width() / pos->Height();
    else if (frame.Height > 0.0F) ratio = frame.Width / frame.Height;
    if (ratio > 0.0F) setHeight(*coordinate, coordinate->Width() / ratio);
}

void SetPassCoordinates(const std::shared_ptr<cSystemPass>& Pass, float StageTop, float Width, float Height, float Left,
                        float Top) {
    cSystemPass& pass = need(Pass, "pass");
    if (!(Width * Height > 0.0F)) return;
    const float aspect = Height > Width ? 1.5F : 1.5F * Height / Width;

    cRect& passRect = need(pass.PassRect(), "PassRect");
    setWidth(passRect, Width);
    setHeight(passRect, Height);
    if (Left > 0.0F) setLeft(passRect, Left);
    if (Top > 0.0F) setTop(passRect, Top);

    const LayoutFrame frame{Left, Width, Top, Height};
    auto stages = pass.Stages();
    const auto count = static_cast<std::int16_t>(stages->Count());
    const std::int16_t columns = count <= 1 ? std::int16_t{2} : count;
    const float rowHeight = Height / static_cast<float>(columns);
    const float columnWidth = Width / static_cast<float>(columns);

    for (std::int16_t j = 1; j <= count; ++j) {
        auto stage = stages->Item(j);
        // Stages shrink when there are more than three; each sits an eighth of a column
        // right of its column's edge (plus half its booster pump's extent) and one step lower.
        const float size = count > 3 ? 1.0F / static_cast<float>(count) : 0.33F;
        cRect& pos = need(stage->pos(), "stage pos");
        setWidth(pos, size * columnWidth / Width);
        setHeight(pos, pos.Width() * aspect);
        const float quarter = 0.25F * columnWidth / Width;
        cRect& boosterPos = need(stage->BoosterPump()->pos(), "booster pump pos");
        const float booster = boosterPos.Left() + boosterPos.Width();
        setLeft(pos, static_cast<float>(j - 1) * columnWidth / Width + (booster + quarter) / 2.0F);
        setTop(pos, static_cast<float>(j - 1) * size * rowHeight / Height + StageTop);
        ScaleCoordinate(*stage, frame);

        if (j >= 2) placeBlendPointsForStage(pass, *stages, j);
        else if (count == 1) placeBlendPointsOfSingleStage(pass, *stage);
        placeSplitPointsForStage(pass, *stage);
    }

    // A recycle blended into the pass feed, ahead of stage 1.
    for (const auto& blend : *pass.Convergences()) {
        if (isCode(blend->Feed1_source_type(), runtime::epPassFeed) &&
            isCode(blend->Feed2_source_type(), runtime::epDivOut2)) {
            cRect& first = need(stages->Item(1)->Coordinate(), "stage Coordinate");
            placeNode(need(blend->Coordinate(), "blend point Coordinate"), first.Left() - 400.0F,
                      centredTop(first.Height(), first.top()));
        }
    }
}

void SetSystemCoordinates(const std::shared_ptr<cDREVSys>& System, float Width, float Height, bool Compact, float Left,
                          float Top) {
    cDREVSys& system = need(System, "system");
    if (!(Width * Height > 0.0F)) return;

    cRect& sysRect = need(system.SysRect(), "SysRect");
    setWidth(sysRect, Width);
    if (Height > Width) Height = Width;
    setHeight(sysRect, Height);
    if (Left > 0.0F) setLeft(sysRect, Left);
    if (Top > 0.0F) setTop(sysRect, Top);

    auto passes = system.Passes();
    const auto passCount = static_cast<std::int16_t>(passes->Count());
    const float columns = static_cast<float>(passCount < 2 ? 2 : passCount);
    const float margin = 0.15F * Width;
    const float columnWidth = (Width - 2.0F * margin) / columns;
    LayoutFrame frame{0.0F, margin, 0.0F, Height};

    // Water tank and softener in the left margin; the softener follows the tank's defaults.
    cTank& tank = need(system.WaterTank(), "WaterTank");
    cRect& tankPos = need(tank.pos(), "tank pos");
    const float tankSum = std::nearbyint(rectSum(tankPos));
    if (roundsToZero(rectSum(tankPos))) {
        tankPos.Width(0.2F);
        tankPos.Height(0.3F);
        tankPos.Left(0.1F);
        tankPos.top(0.3F);
    }
    ScaleCoordinate(tank, frame);

    cSoftener& softener = need(system.Softener(), "Softener");
    cRect& softenerPos = need(softener.pos(), "softener pos");
    if (roundsToZero(rectSum(softenerPos) + tankSum)) {
        setLeft(softenerPos, tankPos.Left() + 2.0F * tankPos.Width());
        setTop(softenerPos, tankPos.top());
        setWidth(softenerPos, tankPos.Width() * 2.0F / 3.0F);
        setHeight(softenerPos, tankPos.Height());
    }
    ScaleCoordinate(softener, frame);

    for (std::int16_t i = 1; i <= passCount; ++i) {
        auto pass = passes->Item(i);
        const float columnLeft = margin + static_cast<float>(i - 1) * columnWidth;
        frame = LayoutFrame{columnLeft, columnWidth, 0.0F, Height};
        cRect& passPos = need(pass->pos(), "pass pos");
        const bool passUnset = roundsToZero(rectSum(passPos));
        if (!Compact) {
            if (passUnset) {
                passPos.Width(1.0F);
                passPos.Height(1.0F);
                passPos.Left(0.0F);
                passPos.top(0.0F);
            }
            ScaleCoordinate(*pass, frame);
            SetPassCoordinates(pass, 0.3F, columnWidth, Height, columnLeft, 0.0F);
        } else {
            auto pump = pass->Pump();
            cRect& pumpPos = need(pump->pos(), "pump pos");
            if (pump->Pressure()->Value() != 0.0) {
                if (roundsToZero(rectSum(pumpPos))) {
                    pumpPos.Height(0.3F);
                    pumpPos.Left(0.1F);
                    pumpPos.top(0.35F);
                    pumpPos.Width(0.2F);
                }
                ScaleCoordinate(*pump, frame);
            }
            if (passUnset) {
                passPos.Width(0.3F);
                passPos.Height(0.5F);
                setLeft(passPos, pumpPos.Left() + 0.1F + pumpPos.Width());
                passPos.top(0.1F);
            }
            ScaleCoordinate(*pass, frame);
        }
    }

    // The system's blend points: a pass recycle returned to a pass feed or the system feed.
    cRect& softenerAt = need(softener.Coordinate(), "softener Coordinate");
    for (const auto& blend : *system.Convergences()) {
        if (Compact) {
            ScaleCoordinate(*blend, frame);
            continue;
        }
        const bool fromSplit = isCode(blend->Feed2_source_type(), runtime::epDivOut1) ||
                               isCode(blend->Feed2_source_type(), runtime::epDivOut2);
        if (!fromSplit) continue;
        cRect& at = need(blend->Coordinate(), "blend point Coordinate");
        if (isCode(blend->Out_Destination_type(), runtime::epPassFeed)) {
            auto pass = passes->Item(blend->Out_Destination_Idx());
            placeNode(at, need(pass->Coordinate(), "pass Coordinate").Left() - 400.0F,
                      centredTop(softenerAt.Height(), softenerAt.top()));
            if (pass->Stages()->Count() > 0)
                setLeft(at, need(pass->Stages()->Item(1)->Coordinate(), "stage Coordinate").Left() - 400.0F);
        } else if (isCode(blend->Out_Destination_type(), runtime::epSysFeed)) {
            auto pass = passes->Item(blend->Out_Destination_Idx());
            if (pass->Stages()->Count() > 0)
                placeNode(at, need(pass->Coordinate(), "pass Coordinate").Left() - 400.0F,
                          centredTop(softenerAt.Height(), softenerAt.top()));
        }
    }

    // The system's split points: a pass concentrate split towards a blend point's second inflow.
    for (const auto& split : *system.Divergences()) {
        if (Compact) {
            ScaleCoordinate(*split, frame);
            continue;
        }
        if (!isCode(split->Feed_source_type(), runtime::epPassConcentrate)) continue;
        if (!isCode(split->Out1_Destination_type(), runtime::epConvFeed2) &&
            !isCode(split->Out2_Destination_type(), runtime::epConvFeed2))
            continue;
        auto stages = passes->Item(split->Feed_source_Idx())->Stages();
        if (stages->Count() == 0) continue;
        cRect& last = need(stages->Item(stages->Count())->Coordinate(), "stage Coordinate");
        placeNode(need(split->Coordinate(), "split point Coordinate"), (last.Width() - NodeSize) / 2.0F + last.Left(),
                  last.top() + last.Height() + 400.0F);
    }
}

}  // namespace drev::rules::diagram
