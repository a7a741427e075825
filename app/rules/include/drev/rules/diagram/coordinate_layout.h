#pragma once
// Coordinates of the diagram objects of the data model. Every object that can appear on a
// drawing of the system (water tank, softener, pass, stage, pump, blend point, split point)
// carries two rectangles: `pos`, relative, in fractions of a frame, and `Coordinate`,
// absolute, in the drawing units of the caller. These routines give unset relative
// rectangles their defaults, map them into their frames, and place the blend and split
// points of the flow network (permeate gathering, stage recycle, pass recycle) beside the
// stages they join. The entry form's schematic draws from its own data and reads none of
// these rectangles.
//
// All arithmetic is in single precision, every stored value a float; a value that is not
// finite raises error 6 before it is stored. Errors of the data model (a position outside a
// collection) reach the caller; what was written before stays.
#include <memory>

#include "drev/model/model.h"

namespace drev::rules::diagram {

// The absolute rectangle into which a relative one is mapped: relative 0 is the frame's
// left or top edge, relative 1 its width or height further on.
struct LayoutFrame {
    float Left = 0.0F;
    float Width = 0.0F;
    float Top = 0.0F;
    float Height = 0.0F;
};

// Maps a relative rectangle into the frame and writes the absolute one: Left and top from
// the frame's edges, Width scaled with the frame's width, and Height = Width over the
// relative rectangle's aspect ratio (the frame's when the relative height is not positive,
// 1 when neither is), so that the absolute rectangle keeps the relative one's shape. With
// no positive ratio the height keeps its value. A missing rectangle leaves everything as it
// was.
void ScaleCoordinate(model::cRect* pos, model::cRect* coordinate, const LayoutFrame& frame);

template <class Item>
void ScaleCoordinate(Item& item, const LayoutFrame& frame) {
    auto pos = item.pos();
    auto coordinate = item.Coordinate();
    ScaleCoordinate(pos.get(), coordinate.get(), frame);
}

// Lays one pass out in the frame (Left, Width, Top, Height): the pass's PassRect; each
// stage's relative rectangle (a staircase: stage j one column further right and lower,
// its first at the relative top StageTop) and its Coordinate; the pass's blend points that
// gather the stage permeates or feed a stage (200 × 200, beside the stages they join) and
// its split points on a stage concentrate (centred under the stage). Booster pumps are read
// (their pos) but not placed. Nothing changes when Width × Height is not positive.
void SetPassCoordinates(const std::shared_ptr<model::cSystemPass>& Pass, float StageTop, float Width, float Height,
                        float Left, float Top);

// Lays a system out in a drawing of Width × Height (the height capped at the width): a left
// margin of 15 % holding the water tank and the softener, then one column per pass (at
// least two columns). Unset relative rectangles (their four values summing to 0 when
// rounded) get their defaults. Detailed mode lays every pass out through
// SetPassCoordinates and places the pass-recycle blend and split points; compact mode
// draws each pass as a box beside its pump and scales the system's blend and split points
// into the last pass's frame. Left and Top (when positive) go into SysRect only.
void SetSystemCoordinates(const std::shared_ptr<model::cDREVSys>& System, float Width, float Height, bool Compact,
                          float Left, float Top);

}  // namespace drev::rules::diagram
