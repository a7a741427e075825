/*
 * Hands out stream ids 1, 2, 3 and on to the waters of one case in a fixed walk: the system's
 * three ends, then each pass with its stages, vessels, elements and own nodes, and last the
 * system's nodes. The counter starts afresh on every call, so numbering an unchanged case again
 * gives the same ids.
 */
#include "drev/runtime/stream_ids.h"

#include <cstdint>
#include <limits>

#include "drev/base/error.h"

namespace drev::runtime {

using model::cWater;

namespace {

constexpr const char* IdSource = "DREVMain:AssignStreamIds";

class Numbering {
public:
    void number(const std::shared_ptr<cWater>& water) {
        // The counter is wider than the id it hands out, so it can reach 32768 and be refused
        // here; 32767 is the last id given.
        if (next_ > std::numeric_limits<std::int16_t>::max())
            raise(err::Overflow, "The system has more streams than can be numbered.", IdSource);
        water->ID(static_cast<std::int16_t>(next_++));
    }
    // A pass, stage, vessel or element: concentrate, feed, permeate.
    template <class Unit>
    void unit(Unit& holder) {
        number(holder.Concentrate_Stream());
        number(holder.feed_stream());
        number(holder.permeate_stream());
    }
    template <class Blends, class Splits>
    void nodes(Blends& blends, Splits& splits) {
        for (const auto& node : blends) {
            number(node->Feed1_Stream());
            number(node->Feed2_Stream());
            number(node->Out_Stream());
        }
        for (const auto& node : splits) {
            number(node->feed_stream());
            number(node->Out1_Stream());
            number(node->Out2_Stream());
        }
    }

private:
    std::int32_t next_ = 1;
};

}  // namespace

void AssignStreamIds(const std::shared_ptr<model::cDREVProjItem>& item) {
    if (!item) raise(err::ObjectNotSet, "No case to number the streams of.", IdSource);
    auto system = item->System();
    Numbering ids;
    // SystemStreamId answers fixed constants for these three ends instead of reading their ids, so
    // this order must stay in step with those constants.
    ids.number(system->feed_stream());
    ids.number(system->permeate_stream());
    ids.number(system->Concentrate_Stream());
    for (const auto& pass : *system->Passes()) {
        ids.unit(*pass);
        for (const auto& stage : *pass->Stages()) {
            ids.unit(*stage);
            auto vessel = stage->PressureVessels()->PV();
            ids.unit(*vessel);
            for (const auto& element : *vessel->Elements()) ids.unit(*element);
        }
        ids.nodes(*pass->Convergences(), *pass->Divergences());
    }
    ids.nodes(*system->Convergences(), *system->Divergences());
}

}  // namespace drev::runtime
