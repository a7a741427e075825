/*
 * Works out which waters of the system are one and the same flow and gives each such group a
 * single engine stream number. LinkSystem walks the blend points, split points, passes and stages,
 * turns each stored index and code into a stream id, and records the pair as a row in the
 * StreamMap. AddFlow groups the rows and SplitFlow separates a group again where the water
 * changes. The ids must be assigned before linking, since the rows hold ids and not pointers.
 * SystemStreams separately finds a water by its id.
 */
#include "drev/runtime/stream_map.h"

#include <algorithm>
#include <string>

#include "drev/base/error.h"

namespace drev::runtime {

using model::cConvergence;
using model::cDivergence;
using model::cDREVSys;
using model::cStage;
using model::cSystemPass;

// ------------------------------------------------------------------ StreamMap

std::vector<std::int16_t> StreamMap::StreamList(std::int16_t mapId) const {
    // The ids come out in row order, from before to, each one once. Rows 1 to 4 and 4 to 7 under
    // one number give 1, 4, 7.
    std::vector<std::int16_t> ids;
    bool found = false;
    auto add = [&](std::int16_t id) {
        // A repeat is dropped before the limit is tested, so a full list still accepts an id it
        // already holds; only a further distinct id is refused.
        if (std::find(ids.begin(), ids.end(), id) != ids.end()) return;
        if (static_cast<int>(ids.size()) == MaxStreamsPerEngineStream)
            raise(err::SubscriptOutOfRange,
                  "Engine stream " + std::to_string(mapId) + " joins more than " +
                      std::to_string(MaxStreamsPerEngineStream) + " streams of the system.",
                  "StreamList");
        ids.push_back(id);
    };
    for (int row = 0; row <= lastRow_; ++row) {
        const Link& link = links_[static_cast<std::size_t>(row)];
        if (link.engineStream != mapId) continue;
        found = true;
        add(link.from);
        add(link.to);
    }
    if (!found)
        raise(err::SubscriptOutOfRange, "Engine stream " + std::to_string(mapId) + " is not in the stream map.",
              "StreamList");
    return ids;
}

// The first row that mentions the id at either end decides. Engine streams count from 1, so 0
// tells the caller that the id was never linked.
std::int16_t StreamMap::MapID(std::int16_t streamId) const {
    for (int row = 0; row <= lastRow_; ++row) {
        const Link& link = links_[static_cast<std::size_t>(row)];
        if (link.to == streamId || link.from == streamId) return link.engineStream;
    }
    return 0;
}

// Flows join head to tail only: the new row takes the number of the first row that ends where it
// starts or starts where it ends. With 1 to 4 stored as engine stream 1, adding 4 to 7 also gives
// 1, while 2 to 9 opens number 2. Two flows that merely share a source or a target are not joined.
// Rows already stored keep their numbers, so the order of calls matters.
std::int16_t StreamMap::AddFlow(std::int16_t fromId, std::int16_t toId) {
    std::int16_t taken = 0;
    for (int row = 0; row <= lastRow_ && taken == 0; ++row) {
        const Link& link = links_[static_cast<std::size_t>(row)];
        if (link.from == fromId && link.to == toId) return link.engineStream;  // linked already
        if (link.from == toId || link.to == fromId) taken = link.engineStream;
    }
    // Room is checked before a new number is drawn, so a refused link leaves both the table and
    // the highest number as they were.
    ensureRoom();
    if (taken == 0) taken = ++maxId_;
    append(taken, fromId, toId);
    return taken;
}

// Call this after AddFlow for the same pair. With 1 to 4 stored as engine stream 1, that row
// becomes 1 to 1, and a new row 4 to 4 gets the next number, say 2. Each side still has a row to
// be found by, and flows later linked from 4 join stream 2.
std::int16_t StreamMap::SplitFlow(std::int16_t fromId, std::int16_t toId) {
    ensureRoom();
    for (int row = 0; row <= lastRow_; ++row) {
        Link& link = links_[static_cast<std::size_t>(row)];
        if (link.from == fromId && link.to == toId) link.to = fromId;
    }
    append(++maxId_, toId, toId);
    return 0;
}

// The last row index plus one is the number of rows in use, so the table is full when that reaches
// the limit.
void StreamMap::ensureRoom() const {
    if (lastRow_ + 1 >= MaxLinks)
        raise(err::SubscriptOutOfRange,
              "The system has more stream connections than the " + std::to_string(MaxLinks) +
                  " that one calculation can link.",
              "AddFlow");
}

// Does no range check of its own; callers run ensureRoom first.
void StreamMap::append(std::int16_t engineStream, std::int16_t fromId, std::int16_t toId) {
    links_[static_cast<std::size_t>(++lastRow_)] = Link{engineStream, fromId, toId};
}

// ------------------------------------------------------------------ SystemStreams

namespace {
std::string streamKey(std::int16_t streamId) {
    std::string key = "S";  // appended: GCC 12 misreads a literal + temporary as an overlap
    key += std::to_string(streamId);
    return key;
}
}  // namespace

void SystemStreams::AddStream(std::shared_ptr<model::cWater> stream, std::int16_t streamId) {
    const std::string key = streamKey(streamId);
    // The key is tested first so that the error can name the stream id shared by two waters.
    if (streams_.ContainsKey(key))
        raise(err::DuplicateKey,
              "Two streams of the system carry the identifier " + std::to_string(streamId) + ".", "AddStream");
    streams_.Add(std::move(stream), key);
}

std::shared_ptr<model::cWater> SystemStreams::Stream(std::int16_t streamId) const {
    const std::string key = streamKey(streamId);
    if (!streams_.ContainsKey(key))
        raise(err::InvalidArgument,
              "No stream of the system carries the identifier " + std::to_string(streamId) +
                  " that the stream map names.",
              "Stream");
    return streams_.Item(key);
}

// ------------------------------------------------------------------ endpoint codes

namespace {

// The inflows and outflow of a blend point, or the inflow and outflows of a split point,
// for the codes 300 to 302 and 400 to 402; 0 for any other code.
template <class Convergences, class Divergences>
std::int16_t nodeStreamId(Convergences& convergences, Divergences& divergences, std::int16_t index,
                          std::int16_t code) {
    switch (code) {
    case epConvFeed1: return convergences.Item(index)->Feed1_Stream()->ID();
    case epConvFeed2: return convergences.Item(index)->Feed2_Stream()->ID();
    case epConvOut: return convergences.Item(index)->Out_Stream()->ID();
    case epDivFeed: return divergences.Item(index)->feed_stream()->ID();
    case epDivOut1: return divergences.Item(index)->Out1_Stream()->ID();
    case epDivOut2: return divergences.Item(index)->Out2_Stream()->ID();
    default: return 0;
    }
}

}  // namespace

// The index picks a pass or node and is ignored for the system's own ends. An unknown code falls
// through to nodeStreamId and yields 0.
std::int16_t SystemStreamId(cDREVSys& system, std::int16_t index, std::int16_t code) {
    switch (code) {
    case epSysFeed: return SystemFeedId;
    case epSysPermeate: return SystemPermeateId;
    case epSysConcentrate: return SystemConcentrateId;
    case epPassFeed: return system.Passes()->Item(index)->feed_stream()->ID();
    case epPassPermeate: return system.Passes()->Item(index)->permeate_stream()->ID();
    case epPassConcentrate: return system.Passes()->Item(index)->Concentrate_Stream()->ID();
    default: return nodeStreamId(*system.Convergences(), *system.Divergences(), index, code);
    }
}

// Inside a pass the same pass codes mean this pass itself, so the index is ignored for them and
// counts only for stages and nodes.
std::int16_t PassStreamId(cSystemPass& pass, std::int16_t index, std::int16_t code) {
    switch (code) {
    case epPassFeed: return pass.feed_stream()->ID();
    case epPassPermeate: return pass.permeate_stream()->ID();
    case epPassConcentrate: return pass.Concentrate_Stream()->ID();
    case epStageFeed: return pass.Stages()->Item(index)->feed_stream()->ID();
    case epStagePermeate: return pass.Stages()->Item(index)->permeate_stream()->ID();
    case epStageConcentrate: return pass.Stages()->Item(index)->Concentrate_Stream()->ID();
    default: return nodeStreamId(*pass.Convergences(), *pass.Divergences(), index, code);
    }
}

// ------------------------------------------------------------------ linking one system

bool HasFeedAdjustment(cSystemPass& pass) {
    // LinkSystem and BuildSystemXml both ask this question and must get the same answer: the split
    // in the map and the pH adjustment unit in the document belong together.
    return pass.SideFeed()->pH() > 0 || pass.SideFeed()->DegasOption() > 0;
}

namespace {

// Inflows are linked from the other end to the unit's own stream, outflows from the
// unit's own stream to the other end; `resolve(index, code)` names the other end.
template <class Resolve>
void linkConvergence(cConvergence& node, StreamMap& map, Resolve resolve) {
    map.AddFlow(resolve(node.Feed1_source_Idx(), node.Feed1_source_type()), node.Feed1_Stream()->ID());
    map.AddFlow(resolve(node.Feed2_source_Idx(), node.Feed2_source_type()), node.Feed2_Stream()->ID());
    map.AddFlow(node.Out_Stream()->ID(), resolve(node.Out_Destination_Idx(), node.Out_Destination_type()));
}

// The node's own three streams are not linked to one another, which keeps the inflow and both
// outflows apart as engine streams.
template <class Resolve>
void linkDivergence(cDivergence& node, StreamMap& map, Resolve resolve) {
    map.AddFlow(resolve(node.Feed_source_Idx(), node.Feed_source_type()), node.feed_stream()->ID());
    map.AddFlow(node.Out1_Stream()->ID(), resolve(node.Out1_Destination_Idx(), node.Out1_Destination_type()));
    map.AddFlow(node.Out2_Stream()->ID(), resolve(node.Out2_Destination_Idx(), node.Out2_Destination_type()));
}

}  // namespace

void LinkSystem(cDREVSys& system, StreamMap& map) {
    auto atSystem = [&system](std::int16_t index, std::int16_t code) { return SystemStreamId(system, index, code); };

    for (const auto& node : *system.Convergences()) linkConvergence(*node, map, atSystem);
    for (const auto& node : *system.Divergences()) linkDivergence(*node, map, atSystem);

    for (const auto& pass : *system.Passes()) {
        const std::int16_t upstream = atSystem(pass->Feed_source_Idx(), pass->Feed_source_type());
        const std::int16_t feed = pass->feed_stream()->ID();
        map.AddFlow(upstream, feed);
        // The pass's feed leaves its pH adjustment and degasifier: a water of its own.
        if (HasFeedAdjustment(*pass)) map.SplitFlow(upstream, feed);
        map.AddFlow(pass->permeate_stream()->ID(),
                    atSystem(pass->Permeate_Target_Idx(), pass->Permeate_Target_Type()));
        map.AddFlow(pass->Concentrate_Stream()->ID(),
                    atSystem(pass->Concentrate_Target_Idx(), pass->Concentrate_Target_type()));
    }

    // A second loop, because every pass feed must already be split from its upstream water before
    // the stages link to it; otherwise a stage feed would join the unadjusted water. A connection
    // may be described by both of its ends, and AddFlow returns early when it meets the identical
    // row.
    for (const auto& pass : *system.Passes()) {
        auto inPass = [&pass](std::int16_t index, std::int16_t code) { return PassStreamId(*pass, index, code); };
        for (const auto& node : *pass->Convergences()) linkConvergence(*node, map, inPass);
        for (const auto& node : *pass->Divergences()) linkDivergence(*node, map, inPass);
        for (const auto& stage : *pass->Stages()) {
            map.AddFlow(inPass(stage->Feed_source_Idx(), stage->Feed_source_type()), stage->feed_stream()->ID());
            map.AddFlow(stage->permeate_stream()->ID(),
                        inPass(stage->Permeate_Destination_Idx(), stage->permeate_destination_type()));
            map.AddFlow(stage->Concentrate_Stream()->ID(),
                        inPass(stage->Concentrate_Destination_Idx(), stage->Concentrate_destination_type()));
        }
    }
}

}  // namespace drev::runtime
