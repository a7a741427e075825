// The flow network: removing the old nodes, linking the stages of each pass with the
// blend points that gather their permeates, and linking the passes of the system with the
// blend point that joins their concentrates.
#include "drev/runtime/flow_network.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <string>

#include "network_nodes.h"

namespace drev::runtime {

using namespace network;
using model::cDREVSys;
using model::cSystemPass;

namespace network {

std::string flowText(double gpm) {
    if (!std::isfinite(gpm)) return "an invalid number of gpm";
    // Six significant digits, a point as decimal separator whatever the locale.
    char text[32];
    const auto written = std::to_chars(std::begin(text), std::end(text), gpm, std::chars_format::general, 6);
    return std::string(text, written.ptr) + " gpm";
}

}  // namespace network

namespace {

constexpr const char* BuildSource = "BuildFlowNetwork";

// The stage and the pass identifiers that the runtime bridge reads back from the engine's
// unit names hold one digit each.
constexpr int MaxPasses = 2;
constexpr int MaxStagesPerPass = 9;

// What the network cannot be built for, checked before anything changes: more than two
// passes, a pass without stages or with more than nine, a pass or stage whose ID is not
// its position.
void checkConfiguration(cDREVSys& system) {
    auto passes = system.Passes();
    const std::int32_t passCount = passes->Count();
    if (passCount > MaxPasses)
        fail("The system has " + std::to_string(passCount) + " passes; a system of at most " +
                 std::to_string(MaxPasses) + " passes can be calculated.",
             BuildSource);
    for (std::int32_t p = 1; p <= passCount; ++p) {
        auto pass = passes->Item(p);
        const std::string passName = "Pass " + std::to_string(p);
        if (pass->ID() != p)
            fail(passName + " carries the number " + std::to_string(pass->ID()) +
                     "; passes must be numbered by their position.",
                 BuildSource);
        auto stages = pass->Stages();
        const std::int32_t stageCount = stages->Count();
        if (stageCount == 0) fail(passName + " has no stages.", BuildSource);
        if (stageCount > MaxStagesPerPass)
            fail(passName + " has " + std::to_string(stageCount) + " stages; a pass of at most " +
                     std::to_string(MaxStagesPerPass) + " stages can be calculated.",
                 BuildSource);
        for (std::int32_t s = 1; s <= stageCount; ++s) {
            const std::int16_t id = stages->Item(s)->ID();
            if (id != s)
                fail("Stage " + std::to_string(s) + " of pass " + std::to_string(p) + " carries the number " +
                         std::to_string(id) + "; stages must be numbered by their position.",
                     BuildSource);
        }
    }
}

template <class Collection>
void removeAll(Collection& nodes) {
    for (std::int32_t k = nodes.Count(); k >= 1; --k) nodes.Remove(k);
}

}  // namespace

void ClearBlendSplitNodes(const std::shared_ptr<model::cDREVProjItem>& item) {
    if (!item) raise(err::ObjectNotSet, "No case to clear the flow network of.", sourceOf("ClearBlendSplitNodes"));
    auto system = item->System();
    removeAll(*system->Convergences());
    removeAll(*system->Divergences());
    for (const auto& pass : *system->Passes()) {
        removeAll(*pass->Convergences());
        removeAll(*pass->Divergences());
    }
}

void LinkStages(const std::shared_ptr<cSystemPass>& pass, std::int16_t s, std::int16_t n) {
    auto stages = pass->Stages();
    auto stage = stages->Item(s);
    const std::int16_t id = stage->ID();

    // The stage's own pairs; (201, 0), (202, 0) and (200, 0) are completed below or by the
    // call for the next stage.
    if (s == 1) {
        stage->Feed_source_type(epPassFeed);
        stage->Feed_source_Idx(pass->Feed_source_Idx());
        stage->permeate_destination_type(epStagePermeate);
        stage->Permeate_Destination_Idx(0);
        stage->Concentrate_destination_type(epStageConcentrate);
        stage->Concentrate_Destination_Idx(0);
    } else {
        auto before = stages->Item(s - 1);
        stage->Feed_source_type(epStageConcentrate);
        stage->Feed_source_Idx(before->ID());
        stage->permeate_destination_type(epStagePermeate);
        stage->Permeate_Destination_Idx(0);
        stage->Concentrate_destination_type(s < n ? epStageFeed : epPassConcentrate);
        stage->Concentrate_Destination_Idx(0);
        before->Concentrate_destination_type(epStageFeed);
        before->Concentrate_Destination_Idx(id);
    }
    if (n == 1) {
        // A single stage sends its permeate and concentrate to the pass's own: no blend point.
        stage->permeate_destination_type(epPassPermeate);
        stage->Concentrate_destination_type(epPassConcentrate);
        return;
    }

    // Blend point s gathers the permeate of stage s (or, from the second on, the outflow
    // of blend point s − 1) with the permeate of stage s + 1; the last one sends the
    // whole permeate to the pass's own.
    auto nodes = pass->Convergences();
    const double permeateFlow = stage->permeate_stream()->Flow()->Value();
    // The permeate of stage s becomes feed 2 of the blend point before it.
    auto joinPrevious = [&](model::cConvergence& previous) {
        previous.Feed2_source_type(epStagePermeate);
        previous.Feed2_source_Idx(id);
        previous.Feed2_Stream()->Flow()->Value(permeateFlow);
        previous.CalOutput();
        stage->permeate_destination_type(epConvFeed2);
        stage->Permeate_Destination_Idx(previous.ID());
    };
    if (s < n) {
        auto node = newConvergence(*nodes);
        node->ID(s);
        node->Feed1_source_type(epStagePermeate);
        node->Feed1_source_Idx(id);
        node->Feed1_Stream()->Flow()->Value(permeateFlow);
        node->Feed2_source_type(epStagePermeate);
        node->Feed2_source_Idx(0);
        node->Out_Destination_type(epPassPermeate);
        node->Out_Destination_Idx(0);
        stage->permeate_destination_type(epConvFeed1);
        stage->Permeate_Destination_Idx(s);
        if (s > 1) {
            auto previous = nodes->Item(s - 1);
            node->Feed1_source_type(epConvOut);
            node->Feed1_source_Idx(previous->ID());
            node->Feed1_Stream()->Flow()->Value(previous->Out_Stream()->Flow()->Value());
            previous->Out_Destination_type(epConvFeed1);
            previous->Out_Destination_Idx(node->ID());
            joinPrevious(*previous);
        }
        nodes->Add(node);
    } else {
        auto previous = nodes->Item(n - 1);
        previous->Out_Destination_type(epPassPermeate);
        previous->Out_Destination_Idx(0);
        joinPrevious(*previous);
    }
}

void LinkPasses(const std::shared_ptr<model::cDREVProjItem>& item, std::int16_t p, std::int16_t passCount) {
    auto system = item->System();
    const std::int16_t systemId = systemIndex(*system);
    auto passes = system->Passes();
    auto pass = passes->Item(p);

    if (p != 1 && p != passCount)
        fail("Pass " + std::to_string(p) + " of " + std::to_string(passCount) +
                 " lies between two passes; a system of at most 2 passes can be calculated.",
             "LinkPasses");

    if (p == 1) {
        pass->Feed_source_type(epSysFeed);
        pass->Feed_source_Idx(systemId);
        pass->Permeate_Target_Type(epPassFeed);
        pass->Permeate_Target_Idx(systemId);
        pass->Concentrate_Target_type(epPassConcentrate);
    }
    if (p == passCount && passCount > 1) {
        auto before = passes->Item(p - 1);
        pass->Feed_source_type(epPassPermeate);
        pass->Feed_source_Idx(before->ID());
        pass->Permeate_Target_Type(epSysPermeate);
        pass->Permeate_Target_Idx(systemId);
        pass->Concentrate_Target_type(epPassConcentrate);
        pass->Concentrate_Target_Idx(systemId);
        before->Permeate_Target_Idx(pass->ID());
    } else if (p == passCount) {
        pass->Permeate_Target_Type(epSysPermeate);
        pass->Concentrate_Target_type(epSysConcentrate);
    }

    auto nodes = system->Convergences();
    if (p < passCount) {
        // The blend point that joins this pass's concentrate with the next one's into the
        // system concentrate.
        auto node = newConvergence(*nodes);
        node->ID(p);
        node->Feed1_source_type(epPassConcentrate);
        node->Feed1_source_Idx(pass->ID());
        node->Feed1_Stream()->Flow()->Value(system->Concentrate_Stream()->Flow()->Value());
        node->Feed2_source_type(epPassConcentrate);
        node->Feed2_source_Idx(static_cast<std::int16_t>(pass->ID() + 1));
        node->Out_Destination_type(epSysConcentrate);
        node->Out_Destination_Idx(systemId);
        pass->Concentrate_Target_Idx(node->ID());
        node->CalOutput();
        nodes->Add(node);
    } else if (passCount > 1) {
        auto before = passes->Item(p - 1);
        auto node = nodes->Item(passCount - 1);
        node->Feed2_source_type(epPassConcentrate);
        node->Feed2_source_Idx(pass->ID());
        node->Feed2_Stream()->Flow()->Value(pass->Concentrate_Stream()->Flow()->Value());
        node->CalOutput();
        node->Out_Destination_type(epSysConcentrate);
        node->Out_Destination_Idx(systemId);
        before->Concentrate_Target_type(epConvFeed1);
        before->Concentrate_Target_Idx(node->ID());
        pass->Concentrate_Target_type(epConvFeed2);
        pass->Concentrate_Target_Idx(node->ID());
    }
}

void BuildFlowNetwork(const std::shared_ptr<model::cDREVProjItem>& item) {
    if (!item) raise(err::ObjectNotSet, "No case to build the flow network of.", sourceOf(BuildSource));
    auto system = item->System();
    checkConfiguration(*system);
    const std::int16_t systemId = systemIndex(*system);

    ClearBlendSplitNodes(item);

    auto passes = system->Passes();
    const auto passCount = static_cast<std::int16_t>(passes->Count());
    // Provisional feeds: LinkPasses replaces them; stage 1 copies the index before that.
    for (std::int16_t p = 1; p <= passCount; ++p) {
        auto pass = passes->Item(p);
        pass->Feed_source_type(p == 1 ? epSysFeed : epPassFeed);
        pass->Feed_source_Idx(static_cast<std::int16_t>(p - 1));
    }
    for (std::int16_t p = 1; p <= passCount; ++p) {
        auto pass = passes->Item(p);
        const auto stageCount = static_cast<std::int16_t>(pass->Stages()->Count());
        for (std::int16_t s = 1; s <= stageCount; ++s) LinkStages(pass, s, stageCount);
        if (p == passCount) {
            pass->Permeate_Target_Idx(systemId);
            pass->Concentrate_Target_Idx(systemId);
            auto nodes = pass->Convergences();
            if (nodes->Count() > 0) nodes->Item(nodes->Count())->Out_Destination_Idx(systemId);
        }
        BuildStageRecycle(pass);
        LinkPasses(item, p, passCount);
    }
    BuildPassRecycle(item);
    priAssignSysBlendObjects(item);
    CheckFlowNetwork(*system);
}

}  // namespace drev::runtime
