// Permeate blending: part of the water that feeds the last pass bypasses it and joins its
// permeate. A split point on that water, whose second outflow is the bypass (held fixed by
// the engine), and a blend point that joins the bypass with the last pass's permeate into
// the system permeate.
#include <string>

#include "drev/runtime/flow_network.h"
#include "drev/runtime/network_parts.h"
#include "network_nodes.h"

namespace drev::runtime {

using namespace network;

namespace {
constexpr const char* BlendSource = "priAssignSysBlendObjects";
}  // namespace

void priAssignSysBlendObjects(const std::shared_ptr<model::cDREVProjItem>& item) {
    if (!item) return;
    auto system = item->System();
    if (!system->BlendPermeate()) return;

    const double bypass = system->BlendPermeateFlow()->Value();
    auto passes = system->Passes();
    const std::int32_t passCount = passes->Count();

    // The water that feeds the last pass: the system feed, or the first pass's permeate.
    std::int16_t sourceType = 0, sourceIndex = 0;
    double sourceFlow = 0;
    if (passCount == 1) {
        sourceType = epSysFeed;
        sourceIndex = 1;
        sourceFlow = system->feed_stream()->Flow()->Value();
    } else if (passCount == 2) {
        auto first = passes->Item(passCount - 1);
        sourceType = epPassPermeate;
        sourceIndex = first->ID();
        sourceFlow = first->permeate_stream()->Flow()->Value();
    } else {
        raise(BlendNotDefinedError, "Blend not defined for " + std::to_string(passCount) + " passes.",
              sourceOf(BlendSource));
    }
    if (!BlendsPermeate(*system)) return;
    if (!(bypass < sourceFlow))
        fail("The permeate blending flow (" + flowText(bypass) +
                 ") must be smaller than the flow that feeds the last pass (" + flowText(sourceFlow) + ").",
             BlendSource);

    auto last = passes->Item(passCount);
    auto splits = system->Divergences();
    auto blends = system->Convergences();

    auto split = newDivergence(*splits);
    split->ID(nextId(*splits));
    splits->Add(split);
    split->Feed_source_type(sourceType);
    split->Feed_source_Idx(sourceIndex);
    split->feed_stream()->Flow()->Value(sourceFlow);
    split->Out2_Destination_type(epConvFeed1);
    split->Out2_Destination_Idx(0);
    split->Out2_Stream()->Flow()->Value(bypass);
    split->Out1_Destination_type(epPassFeed);
    split->Out1_Destination_Idx(last->ID());

    // The split goes in front of whatever fed the last pass.
    switch (last->Feed_source_type()) {
    case epPassPermeate: {
        auto sender = passes->Item(last->Feed_source_Idx());
        sender->Permeate_Target_Type(epDivFeed);
        sender->Permeate_Target_Idx(split->ID());
        last->Feed_source_type(epDivOut1);
        last->Feed_source_Idx(split->ID());
        break;
    }
    case epSysFeed:
        last->Feed_source_type(epDivOut1);
        last->Feed_source_Idx(split->ID());
        break;
    case epConvOut: {
        // The pass recycle's blend point stands in front of the last pass: the split goes
        // in front of that blend point's first inflow, and what fed that inflow (the first
        // pass's permeate of two) now feeds the split.
        auto recycleBlend = system->Convergences()->Item(last->Feed_source_Idx());
        recycleBlend->Feed1_source_type(epDivOut1);
        recycleBlend->Feed1_source_Idx(split->ID());
        split->Out1_Destination_type(epConvFeed1);
        split->Out1_Destination_Idx(recycleBlend->ID());
        if (sourceType == epPassPermeate) {
            auto sender = passes->Item(sourceIndex);
            sender->Permeate_Target_Type(epDivFeed);
            sender->Permeate_Target_Idx(split->ID());
        }
        break;
    }
    default:
        raise(InvalidPassFeedSourceError, "Invalid pass " + std::to_string(passCount) + " feed source type",
              sourceOf(BlendSource));
    }

    auto blend = newConvergence(*blends);
    blend->ID(nextId(*blends));
    blends->Add(blend);
    blend->Feed1_source_type(epDivOut2);
    blend->Feed1_source_Idx(split->ID());
    split->Out2_Destination_Idx(blend->ID());
    blend->Feed2_source_type(epPassPermeate);
    blend->Feed2_source_Idx(last->ID());
    blend->Feed2_Stream()->Flow()->Value(last->permeate_stream()->Flow()->Value());
    blend->Out_Destination_type(epSysPermeate);
    blend->Out_Destination_Idx(1);
    last->Permeate_Target_Type(epConvFeed2);
    last->Permeate_Target_Idx(blend->ID());
}

}  // namespace drev::runtime
