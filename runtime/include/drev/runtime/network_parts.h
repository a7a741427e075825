#pragma once
// Which recycles and which permeate blending a case's settings make: the rules by which
// the flow network builds its nodes, read as well by everything that must agree with the
// network (the entry form's boxes and fields, the system's raw feed, the flow diagram, the
// scaling calculation's concentration factor, the result document's stream codes and
// recycle flags, the calculate command's checks).
//
// A setting makes its part only with a flow above 0: a box ticked whose flow is 0 (or
// less) makes nothing, and the reports then show nothing of it either.
#include <cstdint>

#include "drev/model/model.h"

namespace drev::runtime {

// ---------------------------------------------------------------- pass recycle

// The option that the entry form's pass recycle box sets on pass 1 ("Pass 2 Conc. to Pass 1
// Feed"): the last pass's concentrate into the first pass's feed. Every other option (the
// box cleared writes 3, a new pass takes the default data's) is no pass recycle, whatever
// flow the pass holds: the form shows none and the network makes none.
inline constexpr std::int16_t PassRecycleSwitchedOn = 2;

// The pass recycle box is ticked: the system has a later pass whose concentrate the first
// pass can take, and pass 1's option is PassRecycleSwitchedOn.
bool PassRecycleSwitchedOnIn(model::cDREVSys& system);

// The most the pass recycle can take [the case's flow unit]: the concentrate of the later
// passes as the flow network gives it (PassConcentrateFlow), a negative one counting 0; 0
// with one pass.
double MostPassRecycle(model::cDREVSys& system);

// The pass recycle's flow [the case's flow unit]: pass 1's recycle flow (SideStream) while
// its box is ticked, held to MostPassRecycle (a file may hold more than the form takes);
// 0 while the box is cleared. Negative as the file gives it, which makes no recycle.
double PassRecycleFlow(model::cDREVSys& system);

// The pass recycle is made: its box is ticked and its flow (PassRecycleFlow) is above 0.
bool PassRecycleOn(model::cDREVSys& system);

// The passes that the recycle setting of one pass joins: the pass whose feed receives the
// recycle and the pass whose concentrate gives it (positions in the system's passes); 0
// and 0 where it makes none.
struct PassRecycleRoute {
    std::int32_t receiving = 0;
    std::int32_t source = 0;
};

// The recycle that the setting of pass `passIndex` makes: pass 1's, while PassRecycleOn,
// takes the last pass's concentrate into its own feed; the setting of every other pass
// makes none.
PassRecycleRoute PassRecycleMadeBy(model::cDREVSys& system, std::int32_t passIndex);

// Some pass's recycle enters the feed of pass `passIndex`.
bool ReceivesPassRecycle(model::cDREVSys& system, std::int32_t passIndex);
// Some pass's recycle takes part of the concentrate of pass `passIndex`.
bool GivesPassRecycle(model::cDREVSys& system, std::int32_t passIndex);

// The system's raw feed [the case's flow unit]: pass 1's feed, with the blend flow of a
// single pass while blending is switched on, less the pass recycle (PassRecycleFlow while
// it is made). With pass flows that the form takes (pass 2 fed by pass 1's permeate) it
// is never negative: the recycle is held to pass 2's concentrate.
double RawFeedFlow(model::cDREVSys& system);

// ---------------------------------------------------------------- pass flows

// The feed flow of pass `passIndex` (a position in the system's passes) as the flow network
// feeds it [the case's flow unit]: pass 1's own feed flow (the raw feed with the pass
// recycle it receives); a later pass's, the permeate of the pass before it, less the
// permeate blended past the last pass (PermeateBlendFlow), which the blending split takes
// from that permeate. A pass's stored feed flow that is not this is none the network
// takes: the "Configuration" tab shows and keeps a later pass fed so.
double PassFeedFlow(model::cDREVSys& system, std::int32_t passIndex);

// The concentrate of pass `passIndex` as the flow network leaves it [the case's flow
// unit]: its feed as the network feeds it (PassFeedFlow) less its permeate.
double PassConcentrateFlow(model::cDREVSys& system, std::int32_t passIndex);

// ---------------------------------------------------------------- stage recycle

// The stage takes a recycle: its recycle flow is above 0. Its source (RecircleFrom) does
// not decide: none given (0 or less), or one beyond the pass's stages, is the last stage
// (StageRecycleSource), as the entry of a recycle flow fills it in.
bool TakesStageRecycle(model::cStage& stage);
// The stage whose concentrate the recycle of `stage` takes, of a pass of `stageCount`
// stages: its RecircleFrom from 1 to the stage count, the last stage otherwise.
std::int32_t StageRecycleSource(model::cStage& stage, std::int32_t stageCount);
// Some stage of the pass takes a recycle.
bool HasStageRecycle(model::cSystemPass& pass);
// The recycle flow of the pass's stages that take one, together [the case's flow unit].
double StageRecycleFlow(model::cSystemPass& pass);

// ---------------------------------------------------------------- permeate blending

// Permeate blending is made: it is switched on (BlendPermeate) and its flow is above 0.
bool BlendsPermeate(model::cDREVSys& system);
// The flow that permeate blending leads past the last pass [the case's flow unit]: the
// blend flow while blending is made (BlendsPermeate), else 0.
double PermeateBlendFlow(model::cDREVSys& system);

}  // namespace drev::runtime
