#pragma once
// The flow network of a case's system, built anew before every calculation.
//
// The data model keeps each pass, stage, blend point (cConvergence) and split point
// (cDivergence) with streams of its own; the runtime bridge joins them into the engine's
// streams by the endpoint pairs (a drev::runtime::StreamEndpointType code and an index)
// that every inflow and outflow carries. BuildFlowNetwork removes every blend and split
// point of the system, links the stages of each pass and the passes of the system, makes
// the blend points that gather the stage permeates of each pass and the pass concentrates
// of a two-pass system, then adds the nodes of stage recycle, pass recycle and permeate
// blending and re-points the pairs they cut into.
// Which settings make such a node (a flow above 0) is drev/runtime/network_parts.h, which
// the result document and the calculate command's checks read as well.
//
// After a successful build every node's ID is its position in its collection, and every
// connection between two objects that both carry a pair for it is named from both ends;
// the connections with the system's own feed, permeate and concentrate (212, 101, 102)
// and, inside a pass, with the pass's own feed, permeate and concentrate (211, 111, 121)
// are named from the unit's side only. A configuration the network cannot represent
// raises an error with a text that says why: too many passes or stages are refused before
// anything changes; a recycle or bypass that cannot be placed is refused where it is met,
// and the pairs and nodes written so far stay (the next build removes them).
//
// The builder converts no unit: the calculation run has put the case into the engine's
// units (gpm, psig, °C) before. Flows that it copies into node streams are starting
// values; of them only the second outflow of each split point reaches the engine, as the
// fixed flow of that branch.
#include <cstdint>
#include <memory>

#include "drev/model/model.h"

namespace drev::runtime {

// Permeate blending with neither one nor two passes ("Blend not defined for 3 passes.").
inline constexpr long BlendNotDefinedError = 1010;
// The last pass is fed from something permeate blending cannot split.
inline constexpr long InvalidPassFeedSourceError = 1011;
// A configuration the flow network cannot represent (too many passes or stages, a
// recycle or bypass that cannot be placed, a network whose pairs do not match).
inline constexpr long FlowNetworkError = 1012;

// The whole network of the case's system, with recycle and blending nodes. Error 91
// for an empty case.
void BuildFlowNetwork(const std::shared_ptr<model::cDREVProjItem>& item);

// Removes every blend and split point of the system and of each of its passes.
void ClearBlendSplitNodes(const std::shared_ptr<model::cDREVProjItem>& item);

// Links stage `stageIndex` of the pass's `stageCount` stages and makes or completes the
// blend points that gather their permeates; called for 1 … stageCount in order.
void LinkStages(const std::shared_ptr<model::cSystemPass>& pass, std::int16_t stageIndex,
                std::int16_t stageCount);

// Links pass `passIndex` of `passCount` at system level and makes or completes the blend
// point that joins the pass concentrates; called for 1 … passCount in order. A pass that
// is neither the first nor the last is refused (error 1012).
void LinkPasses(const std::shared_ptr<model::cDREVProjItem>& item, std::int16_t passIndex, std::int16_t passCount);

// Stage concentrate recycle of one pass: for every stage r that takes a recycle (its
// RecircleStream flow q above 0, TakesStageRecycle), a split point on the concentrate of
// the source stage (second outflow: the recycle, fixed at q) and a blend point in front
// of stage r's feed. RecircleFrom of 0 or less, or above the stage count, means the last
// stage (StageRecycleSource). Nothing happens for an empty pass.
void BuildStageRecycle(const std::shared_ptr<model::cSystemPass>& pass);

// The position in the pass's split points of the split that ends a chain of splits on
// the concentrate of stage `stageNumber` (its first outflow goes on to a stage
// concentrate, 202, or the pass concentrate, 121); 0 when there is none.
std::int16_t FindPassSplit(const std::shared_ptr<model::cSystemPass>& pass, std::int16_t stageNumber);

// Pass concentrate recycle: while the pass recycle is made (PassRecycleOn: pass 1's box
// ticked, its flow held to pass 2's concentrate above 0), a split point on the concentrate
// of the last pass (second outflow: the recycle, fixed at PassRecycleFlow; first outflow:
// the rest of the concentrate) and a blend point in front of the feed of pass 1. No other
// option or pass makes one, whatever flow it holds. Nothing happens for an empty case.
void BuildPassRecycle(const std::shared_ptr<model::cDREVProjItem>& item);

// Permeate blending: when the system's BlendPermeate is on and its BlendPermeateFlow is
// above 0, a split point on the water that feeds the last pass (the system feed with one
// pass, the first pass's permeate with two; second outflow: the bypass, fixed at the
// blend flow) and a blend point that joins the bypass with the last pass's permeate into
// the system permeate. Error 1010 when blending is on and the system has neither one nor
// two passes, error 1011 when the last pass's feed comes from neither the system feed
// (212), a pass permeate (111) nor a pass recycle blend point (302). Nothing happens for
// an empty case.
void priAssignSysBlendObjects(const std::shared_ptr<model::cDREVProjItem>& item);

// Checks what the runtime bridge relies on: every pair holds a code valid at its level
// and an index inside its collection, names a stream that flows the right way and is
// named back by that stream's own pair; the system's and each pass's own feed, permeate
// and concentrate are named exactly once; every node's ID is its position. Error 1012
// with the first fault found.
void CheckFlowNetwork(model::cDREVSys& system);

}  // namespace drev::runtime
