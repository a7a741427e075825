#pragma once
// Pieces shared by the builders of the flow network: new blend and split points, the
// network's error, and number texts for its messages.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "drev/base/error.h"
#include "drev/model/model.h"
#include "drev/runtime/flow_network.h"
#include "drev/runtime/stream_map.h"

namespace drev::runtime::network {

// The routines report under the name of the module that held them.
inline std::string sourceOf(std::string_view routine) { return "DREVMain:" + std::string(routine); }

[[noreturn]] inline void fail(const std::string& text, std::string_view routine) {
    raise(FlowNetworkError, text, sourceOf(routine));
}

// A fresh blend or split point from the collection's current-member holder: not yet a
// member, every pair 0, its streams created on first read. The holder is emptied again,
// so that it never keeps a member.
inline std::shared_ptr<model::cConvergence> newConvergence(model::colConvergences& nodes) {
    nodes.Convergence(nullptr);
    auto node = nodes.Convergence();
    nodes.Convergence(nullptr);
    return node;
}

inline std::shared_ptr<model::cDivergence> newDivergence(model::colDivergences& nodes) {
    nodes.Divergence(nullptr);
    auto node = nodes.Divergence();
    nodes.Divergence(nullptr);
    return node;
}

// The identifier a new member of a collection takes: its position once appended.
template <class Collection>
std::int16_t nextId(const Collection& nodes) {
    return static_cast<std::int16_t>(nodes.Count() + 1);
}

// The system's identifier as an endpoint index (an Integer); error 6 when it does not fit.
inline std::int16_t systemIndex(const model::cDREVSys& system) {
    const std::int32_t id = system.ID();
    if (id < INT16_MIN || id > INT16_MAX)
        raise(err::Overflow, "The system's identifier " + std::to_string(id) + " does not fit an endpoint index.",
              sourceOf("BuildFlowNetwork"));
    return static_cast<std::int16_t>(id);
}

// A flow for a message, in gpm (the builders run in the engine's units).
std::string flowText(double gpm);

}  // namespace drev::runtime::network
