#pragma once
// A case's flow network as text, one line per object that carries endpoint pairs, for
// the tests that compare built networks with worked tables or show them beside a failure.
#include <cstdint>
#include <sstream>
#include <string>

#include "drev/model/model.h"

namespace drev::test {

inline std::string pairText(std::int16_t type, std::int16_t index) {
    return "(" + std::to_string(type) + "," + std::to_string(index) + ")";
}

// One line per object that carries pairs, in the order passes, their stages, blend and
// split points, then the system's blend and split points:
//   P1: feed(212,1) permeate(101,1) concentrate(102,1)
//   P1 S2: feed(202,1) permeate(301,1) concentrate(121,0)
//   P1 C1: feed1(201,1) feed2(201,2) out(111,1)
//   S D1: feed(212,1) out1(211,1) out2(300,1)
inline std::string networkText(model::cDREVSys& system) {
    std::ostringstream text;
    auto nodes = [&text](const std::string& level, model::colConvergences& blends, model::colDivergences& splits) {
        for (const auto& node : blends)
            text << level << "C" << node->ID() << ": feed1" << pairText(node->Feed1_source_type(), node->Feed1_source_Idx())
                 << " feed2" << pairText(node->Feed2_source_type(), node->Feed2_source_Idx()) << " out"
                 << pairText(node->Out_Destination_type(), node->Out_Destination_Idx()) << "\n";
        for (const auto& node : splits)
            text << level << "D" << node->ID() << ": feed" << pairText(node->Feed_source_type(), node->Feed_source_Idx())
                 << " out1" << pairText(node->Out1_Destination_type(), node->Out1_Destination_Idx()) << " out2"
                 << pairText(node->Out2_Destination_type(), node->Out2_Destination_Idx()) << "\n";
    };
    for (const auto& pass : *system.Passes()) {
        const std::string p = "P" + std::to_string(pass->ID());
        text << p << ": feed" << pairText(pass->Feed_source_type(), pass->Feed_source_Idx()) << " permeate"
             << pairText(pass->Permeate_Target_Type(), pass->Permeate_Target_Idx()) << " concentrate"
             << pairText(pass->Concentrate_Target_type(), pass->Concentrate_Target_Idx()) << "\n";
        for (const auto& stage : *pass->Stages())
            text << p << " S" << stage->ID() << ": feed" << pairText(stage->Feed_source_type(), stage->Feed_source_Idx())
                 << " permeate" << pairText(stage->permeate_destination_type(), stage->Permeate_Destination_Idx())
                 << " concentrate"
                 << pairText(stage->Concentrate_destination_type(), stage->Concentrate_Destination_Idx()) << "\n";
        nodes(p + " ", *pass->Convergences(), *pass->Divergences());
    }
    nodes("S ", *system.Convergences(), *system.Divergences());
    return text.str();
}

// The lines of `networkText` that begin with `prefix` ("P1 C", "S D" …).
inline std::string linesOf(const std::string& text, const std::string& prefix) {
    std::istringstream in(text);
    std::string line, out;
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) out += line + "\n";
    return out;
}

}  // namespace drev::test
