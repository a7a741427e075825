// Pass concentrate recycle: a split point on the concentrate of the source pass and a
// blend point in front of the feed of the receiving pass, at system level. As in a stage
// recycle, the split's second outflow is the recycle, the flow the engine holds fixed,
// and its first outflow carries the rest of the concentrate onward.
#include <string>

#include "drev/runtime/flow_network.h"
#include "drev/runtime/network_parts.h"
#include "network_nodes.h"

namespace drev::runtime {

using namespace network;
using model::cDREVSys;

namespace {

constexpr const char* PassRecycleSource = "BuildPassRecycle";

// The outflow at system level that the inflow pair (type, index) names is pointed at
// (newType, newIndex) instead: the water it sent to one inflow goes to another. The
// system feed (212) carries no pair of its own.
void pointSenderAt(cDREVSys& system, std::int16_t type, std::int16_t index, std::int16_t newType,
                   std::int16_t newIndex) {
    switch (type) {
    case epPassPermeate: {
        auto pass = system.Passes()->Item(index);
        pass->Permeate_Target_Type(newType);
        pass->Permeate_Target_Idx(newIndex);
        break;
    }
    case epPassConcentrate: {
        auto pass = system.Passes()->Item(index);
        pass->Concentrate_Target_type(newType);
        pass->Concentrate_Target_Idx(newIndex);
        break;
    }
    case epConvOut: {
        auto node = system.Convergences()->Item(index);
        node->Out_Destination_type(newType);
        node->Out_Destination_Idx(newIndex);
        break;
    }
    case epDivOut1: {
        auto node = system.Divergences()->Item(index);
        node->Out1_Destination_type(newType);
        node->Out1_Destination_Idx(newIndex);
        break;
    }
    case epDivOut2: {
        auto node = system.Divergences()->Item(index);
        node->Out2_Destination_type(newType);
        node->Out2_Destination_Idx(newIndex);
        break;
    }
    default: break;
    }
}

}  // namespace

void BuildPassRecycle(const std::shared_ptr<model::cDREVProjItem>& item) {
    if (!item) return;
    auto system = item->System();
    auto passes = system->Passes();
    auto splits = system->Divergences();
    auto blends = system->Convergences();
    const std::int32_t passCount = passes->Count();

    for (std::int32_t i = 1; i <= passCount; ++i) {
        const PassRecycleRoute route = PassRecycleMadeBy(*system, i);
        if (route.receiving == 0) continue;
        // The recycle as the form shows it: pass 1's flow held to what pass 2's concentrate gives.
        const double side = PassRecycleFlow(*system);
        const std::int32_t from = route.source;

        auto target = passes->Item(route.receiving);
        auto source = passes->Item(from);
        const std::string recycleText =
            "The recycle of pass " + std::to_string(i) + " cannot take the concentrate of pass " + std::to_string(from);
        if (source->Concentrate_Target_type() == epDivFeed)
            fail(recycleText + ": that concentrate feeds another pass recycle already.", PassRecycleSource);
        // Of two passes only the last one's concentrate enters the system's concentrate blend
        // point as its second inflow, where the rest of a recycle can go on.
        std::shared_ptr<model::cConvergence> concentrateBlend;
        if (passCount > 1) {
            for (const auto& node : *blends) {
                if (node->Feed2_source_Idx() == source->ID() && node->Feed2_source_type() == epPassConcentrate) {
                    concentrateBlend = node;
                    break;
                }
            }
            if (!concentrateBlend)
                fail(recycleText + ": in a system of " + std::to_string(passCount) +
                         " passes only the concentrate of the last pass can be recycled.",
                     PassRecycleSource);
        }
        auto split = newDivergence(*splits);
        split->ID(nextId(*splits));
        split->Feed_source_type(epPassConcentrate);
        split->Feed_source_Idx(source->ID());
        split->feed_stream()->Flow()->Value(source->Concentrate_Stream()->Flow()->Value());
        // The recycle leaves by the second outflow, whose flow the engine holds; the rest of
        // the concentrate goes on by the first.
        split->Out2_Destination_type(epConvFeed2);
        split->Out2_Destination_Idx(0);
        split->Out2_Stream()->Flow()->Value(side);
        split->Out1_Stream()->Flow()->Value(split->feed_stream()->Flow()->Value() - side);
        if (concentrateBlend) {
            split->Out1_Destination_type(epConvFeed2);
            concentrateBlend->Feed2_source_type(epDivOut1);
            concentrateBlend->Feed2_source_Idx(split->ID());
            concentrateBlend->Feed2_Stream()->Flow()->Value(split->Out1_Stream()->Flow()->Value());
            split->Out1_Destination_Idx(concentrateBlend->ID());
            concentrateBlend->CalOutput();
        } else {
            split->Out1_Destination_type(epSysConcentrate);
            split->Out1_Destination_Idx(0);
        }

        auto blend = newConvergence(*blends);
        blend->ID(nextId(*blends));
        blend->Feed2_source_type(epDivOut2);
        blend->Feed2_source_Idx(split->ID());
        blend->Feed2_Stream()->Flow()->Value(split->Out2_Stream()->Flow()->Value());
        blend->Feed1_source_type(target->Feed_source_type());
        blend->Feed1_source_Idx(target->Feed_source_Idx());
        blend->Feed1_Stream()->Flow()->Value(target->feed_stream()->Flow()->Value());
        // What fed the receiving pass now feeds the blend point.
        pointSenderAt(*system, target->Feed_source_type(), target->Feed_source_Idx(), epConvFeed1, blend->ID());

        blend->CalOutput();
        blend->Out_Destination_type(epPassFeed);
        blend->Out_Destination_Idx(target->ID());
        target->Feed_source_type(epConvOut);
        target->Feed_source_Idx(blend->ID());

        source->Concentrate_Target_type(epDivFeed);
        source->Concentrate_Target_Idx(split->ID());
        split->Out2_Destination_Idx(blend->ID());

        blends->Add(blend);
        splits->Add(split);
    }
}

}  // namespace drev::runtime
