#pragma once
// Which recycles and which permeate blending a case's settings make: the rules by which
// the flow network builds its nodes, read as well by everything that must agree with the
// network (the result document's stream codes and recycle flags, the calculate command's
// checks).
//
// A setting makes its part only with a flow above 0: a box ticked whose flow is 0 (or
// less) makes nothing, and the reports then show nothing of it either.
#include <cstdint>

#include "drev/model/model.h"

namespace drev::runtime {

// The option that the entry form's pass recycle box sets on pass 1 ("Pass 2 Conc. to Pass 1
// Feed"): the last pass's concentrate into the first pass's feed.
inline constexpr std::int16_t PassRecycleSwitchedOn = 2;

// The passes that the recycle setting of one pass joins: the pass whose feed receives the
// recycle and the pass whose concentrate gives it (positions in the system's passes); 0
// and 0 where its option names none. RecircOption of pass i out of P passes: 0 or 3
// receiving i, source i + 1 (i itself when i is the last); 1 receiving and source i; 2
// receiving 1, source P; any other value none.
struct PassRecycleRoute {
    std::int32_t receiving = 0;
    std::int32_t source = 0;
};
PassRecycleRoute PassRecycleRouteOf(std::int16_t recircOption, std::int32_t passIndex, std::int32_t passCount);

// The recycle that the setting of pass `passIndex` makes: its route when the option names
// one and its recycle flow (SideStream) is above 0; 0 and 0 otherwise.
PassRecycleRoute PassRecycleMadeBy(model::cDREVSys& system, std::int32_t passIndex);

// Some pass's recycle enters the feed of pass `passIndex`.
bool ReceivesPassRecycle(model::cDREVSys& system, std::int32_t passIndex);
// Some pass's recycle takes part of the concentrate of pass `passIndex`.
bool GivesPassRecycle(model::cDREVSys& system, std::int32_t passIndex);

// The stage takes a recycle: its source (RecircleFrom) is above 0 and its recycle flow
// above 0.
bool TakesStageRecycle(model::cStage& stage);
// Some stage of the pass takes a recycle.
bool HasStageRecycle(model::cSystemPass& pass);

// Permeate blending is made: it is switched on (BlendPermeate) and its flow is above 0.
bool BlendsPermeate(model::cDREVSys& system);

}  // namespace drev::runtime
