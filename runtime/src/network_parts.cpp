/*
 * Works out, from the flows held in the system model and without writing to it, which recycles and
 * blends exist and how much water each one moves. The pass recycle rests on a chain of calls:
 * PassRecycleFlow limits the entered flow by MostPassRecycle, which sums PassConcentrateFlow,
 * which sets PassFeedFlow against the pass's permeate. The split and blend builders ask these
 * functions what to place, so a changed condition here changes the network they build.
 */
#include "drev/runtime/network_parts.h"

#include <algorithm>
#include <cmath>

namespace drev::runtime {

bool PassRecycleSwitchedOnIn(model::cDREVSys& system) {
    auto passes = system.Passes();
    // The count is tested first, so a system without passes is not asked for its first one.
    return passes->Count() > 1 && passes->Item(1)->RecircOption() == PassRecycleSwitchedOn;
}

double MostPassRecycle(model::cDREVSys& system) {
    double most = 0;
    for (std::int32_t p = 2, count = system.Passes()->Count(); p <= count; ++p) {
        const double concentrate = PassConcentrateFlow(system, p);
        // A negative balance or a NaN fails this test and adds nothing, so it cannot lower the
        // limit.
        if (concentrate >= 0) most += concentrate;
    }
    return most;
}

double PassRecycleFlow(model::cDREVSys& system) {
    if (!PassRecycleSwitchedOnIn(system)) return 0;
    const double flow = system.Passes()->Item(1)->SideStream();
    // A flow that is no number makes no recycle (and the check names it).
    if (std::isnan(flow)) return 0;
    // In a two-pass system with 50 entering pass 2, 42 leaving as its permeate and 12 asked for,
    // the limit is 8 and 8 is returned.
    return std::min(flow, MostPassRecycle(system));
}

bool PassRecycleOn(model::cDREVSys& system) { return PassRecycleFlow(system) > 0; }

PassRecycleRoute PassRecycleMadeBy(model::cDREVSys& system, std::int32_t passIndex) {
    if (passIndex != 1 || !PassRecycleOn(system)) return {};
    return {1, system.Passes()->Count()};
}

bool ReceivesPassRecycle(model::cDREVSys& system, std::int32_t passIndex) {
    // An empty route has 0 as its receiving pass, so index 0 would match it without the second
    // test.
    return PassRecycleMadeBy(system, 1).receiving == passIndex && passIndex != 0;
}

bool GivesPassRecycle(model::cDREVSys& system, std::int32_t passIndex) {
    return PassRecycleMadeBy(system, 1).source == passIndex && passIndex != 0;
}

double RawFeedFlow(model::cDREVSys& system) {
    auto passes = system.Passes();
    if (passes->Count() == 0) return 0;
    // The blend flow as the form's blend change adds it (the check refuses one not above 0).
    const double blend = passes->Count() == 1 && system.BlendPermeate() ? system.BlendPermeateFlow()->Value() : 0.0;
    // Recycle needs two passes and the blend above needs exactly one, so at most one of the two
    // terms is non-zero.
    const double recycle = PassRecycleOn(system) ? PassRecycleFlow(system) : 0.0;
    return passes->Item(1)->feed_stream()->Flow()->Value() + blend - recycle;
}

double PassFeedFlow(model::cDREVSys& system, std::int32_t passIndex) {
    auto passes = system.Passes();
    if (passIndex == 1) return passes->Item(1)->feed_stream()->Flow()->Value();
    const double permeate = passes->Item(passIndex - 1)->permeate_stream()->Flow()->Value();
    return passIndex == passes->Count() ? permeate - PermeateBlendFlow(system) : permeate;
}

double PassConcentrateFlow(model::cDREVSys& system, std::int32_t passIndex) {
    return PassFeedFlow(system, passIndex) - system.Passes()->Item(passIndex)->permeate_stream()->Flow()->Value();
}

bool TakesStageRecycle(model::cStage& stage) { return stage.RecircleStream()->Flow()->Value() > 0; }

std::int32_t StageRecycleSource(model::cStage& stage, std::int32_t stageCount) {
    const std::int32_t from = stage.RecircleFrom();
    // With three stages, 2 stays 2, while 0 and 5 both give 3.
    return from >= 1 && from <= stageCount ? from : stageCount;
}

bool HasStageRecycle(model::cSystemPass& pass) {
    for (const auto& stage : *pass.Stages())
        if (TakesStageRecycle(*stage)) return true;
    return false;
}

double StageRecycleFlow(model::cSystemPass& pass) {
    double flow = 0;
    for (const auto& stage : *pass.Stages())
        if (TakesStageRecycle(*stage)) flow += stage->RecircleStream()->Flow()->Value();
    return flow;
}

bool BlendsPermeate(model::cDREVSys& system) {
    return system.BlendPermeate() && system.BlendPermeateFlow()->Value() > 0;
}

double PermeateBlendFlow(model::cDREVSys& system) {
    return BlendsPermeate(system) ? system.BlendPermeateFlow()->Value() : 0.0;
}

}  // namespace drev::runtime
