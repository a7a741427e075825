#pragma once
/// Stream map: the data model keeps one water object on each side of every connection
/// (a stage's concentrate and the next stage's feed are two objects with two
/// identifiers); the engine needs one stream per physical water. The map joins the
/// data-model streams that are the same water into one engine stream and numbers the
/// engine streams 1, 2, 3 ….
///
/// Data-model streams are named by their `cWater::ID`; the system's feed, permeate and
/// concentrate by the fixed identifiers -1, -2 and -3. Engine stream 0 stands for "no
/// engine stream".
///
/// Limits: 100 links per map and 11 data-model streams per engine stream; beyond
/// either the run stops with error 9 and a text that names the limit.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "drev/base/collection.h"
#include "drev/model/model.h"

namespace drev::runtime {

/// The codes of an endpoint pair (code, index) that name the stream at the other end of
/// a connection. At system level the index is the position of a pass, blend point or
/// split point; at pass level of a stage, blend point or split point of that pass.
enum StreamEndpointType : std::int16_t {
    epSysPermeate = 101,
    epSysConcentrate = 102,
    epPassPermeate = 111,
    epPassConcentrate = 121,
    epStageFeed = 200,
    epStagePermeate = 201,
    epStageConcentrate = 202,
    epPassFeed = 211,
    epSysFeed = 212,
    epConvFeed1 = 300,
    epConvFeed2 = 301,
    epConvOut = 302,
    epDivFeed = 400,
    epDivOut1 = 401,
    epDivOut2 = 402,
};

/// The fixed identifiers by which the bridge addresses the system's own streams.
inline constexpr std::int16_t SystemFeedId = -1;
inline constexpr std::int16_t SystemPermeateId = -2;
inline constexpr std::int16_t SystemConcentrateId = -3;

/// The links of one run: rows (engine stream, from identifier, to identifier), filled
/// in order and never removed.
class StreamMap {
public:
    static constexpr int MaxLinks = 100;
    static constexpr int MaxStreamsPerEngineStream = 11;

    /// The distinct data-model identifiers joined into engine stream `mapId`, in the
    /// order the links added them. Error 9 when no link carries that number, or when it
    /// joins more than 11 identifiers.
    std::vector<std::int16_t> StreamList(std::int16_t mapId) const;
    /// The engine stream of data-model stream `streamId`: the first link that names it at
    /// either end; 0 when no link names it.
    std::int16_t MapID(std::int16_t streamId) const;
    /// Links two data-model streams and returns the engine stream they share. A link that
    /// starts where an earlier one ends, or ends where an earlier one starts, joins that
    /// engine stream; otherwise a new engine stream is numbered. Error 9 when a 101st
    /// link is needed.
    std::int16_t AddFlow(std::int16_t fromId, std::int16_t toId);
    /// Cuts the link from → to and gives `toId` an engine stream of its own (the water
    /// leaving a pass's pH adjustment). Always returns 0.
    std::int16_t SplitFlow(std::int16_t fromId, std::int16_t toId);
    /// The highest engine stream number given so far; 0 for a new map.
    std::int16_t MaxID() const { return maxId_; }

private:
    struct Link {
        std::int16_t engineStream = 0;
        std::int16_t from = 0;
        std::int16_t to = 0;
    };
    void ensureRoom() const;   // error 9 when every row is in use
    void append(std::int16_t engineStream, std::int16_t fromId, std::int16_t toId);

    std::int16_t maxId_ = 0;
    int lastRow_ = -1;
    std::array<Link, MaxLinks> links_{};
};

/// The data-model streams of one loading, found by identifier (key "S" and the
/// identifier, e.g. "S7", "S-1").
class SystemStreams {
public:
    /// Registers `stream` under `streamId`; error 457 when that identifier is taken.
    void AddStream(std::shared_ptr<model::cWater> stream, std::int16_t streamId);
    /// The stream registered under `streamId`; error 5 when none is.
    std::shared_ptr<model::cWater> Stream(std::int16_t streamId) const;

private:
    KeyedCollection<std::shared_ptr<model::cWater>> streams_;
};

/// The data-model identifier of the stream that an endpoint pair names at system level
/// (passes, blend and split points of the system by position `index`); 0 for a code
/// that names no stream there. A position outside its collection raises error 9.
std::int16_t SystemStreamId(model::cDREVSys& system, std::int16_t index, std::int16_t code);
/// The same inside one pass (its stages, blend and split points by position `index`).
std::int16_t PassStreamId(model::cSystemPass& pass, std::int16_t index, std::int16_t code);

/// Links every connection of the system into `map`, in the order the system document
/// relies on: the system's blend points, its split points, the passes' own streams
/// (splitting off a pass feed that leaves a pH adjustment or degasifier), then, pass by
/// pass, the pass's blend points, split points and stages.
void LinkSystem(model::cDREVSys& system, StreamMap& map);

/// True when the pass's feed passes a pH adjustment or a degasifier first.
bool HasFeedAdjustment(model::cSystemPass& pass);

}  // namespace drev::runtime
