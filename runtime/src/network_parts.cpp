#include "drev/runtime/network_parts.h"

namespace drev::runtime {

PassRecycleRoute PassRecycleRouteOf(std::int16_t recircOption, std::int32_t passIndex, std::int32_t passCount) {
    switch (recircOption) {
    case 0:
    case 3: return {passIndex, passIndex < passCount ? passIndex + 1 : passIndex};
    case 1: return {passIndex, passIndex};
    case 2: return {1, passCount};
    default: return {};
    }
}

PassRecycleRoute PassRecycleMadeBy(model::cDREVSys& system, std::int32_t passIndex) {
    auto passes = system.Passes();
    auto setting = passes->Item(passIndex);
    if (!(setting->SideStream() > 0)) return {};
    return PassRecycleRouteOf(setting->RecircOption(), passIndex, passes->Count());
}

bool ReceivesPassRecycle(model::cDREVSys& system, std::int32_t passIndex) {
    for (std::int32_t i = 1; i <= system.Passes()->Count(); ++i)
        if (PassRecycleMadeBy(system, i).receiving == passIndex) return true;
    return false;
}

bool GivesPassRecycle(model::cDREVSys& system, std::int32_t passIndex) {
    for (std::int32_t i = 1; i <= system.Passes()->Count(); ++i)
        if (PassRecycleMadeBy(system, i).source == passIndex) return true;
    return false;
}

bool TakesStageRecycle(model::cStage& stage) {
    return stage.RecircleFrom() > 0 && stage.RecircleStream()->Flow()->Value() > 0;
}

bool HasStageRecycle(model::cSystemPass& pass) {
    for (const auto& stage : *pass.Stages())
        if (TakesStageRecycle(*stage)) return true;
    return false;
}

bool BlendsPermeate(model::cDREVSys& system) {
    return system.BlendPermeate() && system.BlendPermeateFlow()->Value() > 0;
}

}  // namespace drev::runtime
