#pragma once
// Cases for the flow-network tests: bare systems in the data model (passes and stages
// numbered by position, seed flows on their streams) whose endpoint pairs are compared
// with the worked tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "drev/model/model.h"
#include "drev/runtime/flow_network.h"
#include "drev/runtime/stream_ids.h"
#include "drev/runtime/stream_map.h"
#include "drev/test/network_text.h"

namespace drev::runtime::nettest {

using namespace drev::model;
using drev::test::linesOf;
using drev::test::networkText;
using drev::test::pairText;

// ------------------------------------------------------------------ bare systems

// A case whose system holds passes of the given stage counts, each stage's vessel with
// `elements` elements. Seed flows: stage s of pass p has a permeate of 10·s + p, a
// concentrate of 100·s + p and a feed of 1000·s + p gpm; pass p has a feed of 1000·p,
// a permeate of 100·p (of a pass followed by another, that pass's feed, 1000·(p + 1), as
// the flow network feeds it) and a concentrate of 10·p gpm; the system feed is 5000 gpm.
inline std::shared_ptr<cDREVProjItem> bareCase(const std::vector<int>& stagesPerPass, std::int32_t systemId = 1,
                                               int elements = 1) {
    auto item = std::make_shared<cDREVProjItem>();
    auto system = item->System();
    system->ID(systemId);
    system->feed_stream()->Flow()->Value(5000);
    auto passes = system->Passes();
    for (std::size_t p = 0; p < stagesPerPass.size(); ++p) {
        const auto passId = static_cast<std::int16_t>(p + 1);
        auto pass = std::make_shared<cSystemPass>();
        pass->ID(passId);
        pass->PassNum(passId);
        pass->feed_stream()->Flow()->Value(1000.0 * passId);
        const bool followed = p + 1 < stagesPerPass.size();
        pass->permeate_stream()->Flow()->Value(followed ? 1000.0 * (passId + 1) : 100.0 * passId);
        pass->Concentrate_Stream()->Flow()->Value(10.0 * passId);
        for (int s = 1; s <= stagesPerPass[p]; ++s) {
            auto stage = std::make_shared<cStage>();
            stage->ID(static_cast<std::int16_t>(s));
            stage->permeate_stream()->Flow()->Value(10.0 * s + passId);
            stage->Concentrate_Stream()->Flow()->Value(100.0 * s + passId);
            stage->feed_stream()->Flow()->Value(1000.0 * s + passId);
            auto vessel = stage->PressureVessels()->PV();
            for (int e = 0; e < elements; ++e) vessel->Elements()->Add(std::make_shared<cElement>());
            pass->Stages()->Add(std::shared_ptr<cStage>(stage));
        }
        passes->Add(pass);
    }
    return item;
}

inline std::shared_ptr<cSystemPass> passOf(cDREVProjItem& item, int p) { return item.System()->Passes()->Item(p); }
inline std::shared_ptr<cStage> stageOf(cDREVProjItem& item, int p, int s) { return passOf(item, p)->Stages()->Item(s); }

// Stage `s` of pass `p` takes `flow` gpm of the concentrate of stage `from`.
inline void stageRecycle(cDREVProjItem& item, int p, int s, int from, double flow) {
    auto stage = stageOf(item, p, s);
    stage->RecircleFrom(static_cast<std::int16_t>(from));
    stage->RecircleStream()->Flow()->Value(flow);
}

inline void passRecycle(cDREVProjItem& item, int p, int option, double flow) {
    auto pass = passOf(item, p);
    pass->RecircOption(static_cast<std::int16_t>(option));
    pass->SideStream(flow);
}

inline void permeateBlending(cDREVProjItem& item, double flow) {
    item.System()->BlendPermeate(true);
    item.System()->BlendPermeateFlow()->Value(flow);
}

inline std::string built(const std::shared_ptr<cDREVProjItem>& item) {
    BuildFlowNetwork(item);
    return networkText(*item->System());
}

}  // namespace drev::runtime::nettest
