// Stage concentrate recycle: a split point on the concentrate of the source stage and a
// blend point in front of the feed of the receiving stage, for every stage with a
// recycle. A split's first outflow carries the rest of the concentrate onward, its second
// outflow the recycle, whose flow the engine holds fixed.
#include <string>
#include <vector>

#include "drev/runtime/flow_network.h"
#include "drev/runtime/network_parts.h"
#include "network_nodes.h"

namespace drev::runtime {

using namespace network;
using model::cDivergence;
using model::cSystemPass;

namespace {

constexpr const char* StageRecycleRoutine = "BuildStageRecycle";

// True while the split's rest leaves the chain as a stage's or pass's concentrate. Once the rest
// is pointed at another split or at a blend point, the split no longer counts as an end.
bool endsChain(const cDivergence& split) {
    const std::int16_t type = split.Out1_Destination_type();
    return type == epStageConcentrate || type == epPassConcentrate;
}

// D goes on where split X went: X's rest becomes D's inflow.
void attachBehind(cDivergence& split, cDivergence& behind) {
    split.Feed_source_type(epDivOut1);
    split.Feed_source_Idx(behind.ID());
    split.feed_stream()->Flow()->Value(behind.Out1_Stream()->Flow()->Value());
    // The old destination must be copied before the lines below overwrite it, or the new split
    // would point at itself. If X took in 40 and recycles 10, its rest of 30 becomes the new
    // inflow, and the new split goes on to where X used to send it.
    split.Out1_Destination_type(behind.Out1_Destination_type());
    split.Out1_Destination_Idx(behind.Out1_Destination_Idx());
    behind.Out1_Destination_type(epDivFeed);
    behind.Out1_Destination_Idx(split.ID());
}

std::string stageText(std::int32_t s) { return "stage " + std::to_string(s); }

}  // namespace

// Returns the position of the split that ends the chain fed by the given stage, or 0 if there is
// none. It tries each chain end in turn and follows the feed sources back to the stage.
std::int16_t FindPassSplit(const std::shared_ptr<cSystemPass>& pass, std::int16_t stageNumber) {
    // The walk back along a chain gives up after this many splits.
    constexpr int MaxWalk = 51;
    auto splits = pass->Divergences();
    const std::int32_t count = splits->Count();
    for (std::int32_t i = 1; i <= count; ++i) {
        if (!endsChain(*splits->Item(i))) continue;
        std::int16_t type = 0;
        std::int32_t at = i;
        std::int32_t index = 0;
        // For stage 3 feeding split 1 and split 1 feeding split 2, the walk starts at 2, steps to
        // 1, then meets stage 3 and stops, so 2 is returned. A split's source index serves
        // directly as a position in the collection, so split IDs and positions must agree.
        for (int steps = 0; type != epStageConcentrate && steps < MaxWalk; ++steps) {
            auto current = splits->Item(at);
            type = current->Feed_source_type();
            index = current->Feed_source_Idx();
            at = index;
        }
        if (index == stageNumber) return static_cast<std::int16_t>(i);
    }
    return 0;
}

void BuildStageRecycle(const std::shared_ptr<cSystemPass>& pass) {
    if (!pass) return;
    auto stages = pass->Stages();
    const std::int32_t n = stages->Count();
    if (n == 0) fail("Pass " + std::to_string(pass->ID()) + " has no stages.", StageRecycleRoutine);

    // Where each stage's recycle comes from; none given or above the stage count: the last stage.
    std::vector<std::int32_t> source(static_cast<std::size_t>(n) + 1, 0);
    // Slot 0 stays unused so that the vector can be indexed by stage number, counted from 1.
    for (std::int32_t s = 1; s <= n; ++s) source[static_cast<std::size_t>(s)] = StageRecycleSource(*stages->Item(s), n);

    auto splits = pass->Divergences();
    auto blends = pass->Convergences();
    const std::string inPass = " of pass " + std::to_string(pass->ID());
    for (std::int32_t r = 1; r <= n; ++r) {
        auto receiving = stages->Item(r);
        if (!TakesStageRecycle(*receiving)) continue;
        const double q = receiving->RecircleStream()->Flow()->Value();
        // The source may be the receiving stage itself or a later one. The stage directly before
        // is refused below.
        const std::int32_t from = source[static_cast<std::size_t>(r)];

        // The stage before takes all of its concentrate on into this one already.
        if (r > 1 && from == r - 1)
            fail("Stage " + std::to_string(r) + inPass + " cannot take a recycle from the concentrate of " +
                     stageText(from) + ", which feeds it whole already.",
                 StageRecycleRoutine);

        auto sourceStage = stages->Item(from);
        auto split = newDivergence(*splits);
        // The split gets its ID now but joins the collection only at the end of this turn, so the
        // searches below see just the splits that were there before.
        split->ID(nextId(*splits));
        if (sourceStage->Concentrate_destination_type() != epDivFeed) {
            split->Feed_source_type(epStageConcentrate);
            split->Feed_source_Idx(sourceStage->ID());
            split->feed_stream()->Flow()->Value(sourceStage->Concentrate_Stream()->Flow()->Value());
            // The split takes over the stage's old destination before the stage is pointed at the
            // split; in the reverse order that destination would be lost.
            split->Out1_Destination_type(sourceStage->Concentrate_destination_type());
            split->Out1_Destination_Idx(sourceStage->Concentrate_Destination_Idx());
            sourceStage->Concentrate_destination_type(epDivFeed);
            sourceStage->Concentrate_Destination_Idx(split->ID());
        } else {
            // The concentrate feeds a chain of splits already: the new one goes behind its end.
            bool attached = false;
            for (std::int32_t j = 1; j <= splits->Count(); ++j) {
                auto candidate = splits->Item(j);
                if (endsChain(*candidate) && candidate->Feed_source_Idx() == sourceStage->ID() &&
                    candidate->Feed_source_type() == epStageConcentrate) {
                    attachBehind(*split, *candidate);
                    attached = true;
                    break;
                }
                // Covers chains of more than one split, where the end is not fed by the stage
                // directly. After attaching, the old end points at a split and fails endsChain, so
                // later turns of this loop do not attach to it again.
                const std::int16_t k = FindPassSplit(pass, static_cast<std::int16_t>(from));
                if (k >= 1 && k <= splits->Count()) {
                    attachBehind(*split, *splits->Item(k));
                    attached = true;
                }
            }
            if (!attached)
                fail("Stage " + std::to_string(r) + inPass + " cannot take a recycle from the concentrate of " +
                         stageText(from) +
                         ": that concentrate feeds another recycle already, and only the last stage's "
                         "concentrate can feed two.",
                     StageRecycleRoutine);
        }
        // Needs the inflow that either branch above has set. With an inflow of 40 and a recycle of
        // 10, 30 goes on by the first outflow.
        split->Out1_Stream()->Flow()->Value(split->feed_stream()->Flow()->Value() - q);
        split->Out2_Destination_type(epConvFeed2);
        // The blend point does not exist yet, so 0 holds the place until its ID is filled in
        // below.
        split->Out2_Destination_Idx(0);
        split->Out2_Stream()->Flow()->Value(q);

        // The stage after the source now takes the rest of the concentrate from the split.
        if (from < n) {
            auto next = stages->Item(from + 1);
            // A next stage that already sits behind a blend point has another feed type and is
            // left alone; its blend point is what takes the concentrate.
            if (next->Feed_source_type() == epStageConcentrate) {
                next->Feed_source_type(epDivOut1);
                next->Feed_source_Idx(split->ID());
            }
        }

        auto blend = newConvergence(*blends);
        blend->ID(nextId(*blends));
        blend->Feed2_source_type(epDivOut2);
        blend->Feed2_source_Idx(split->ID());
        blend->Feed2_Stream()->Flow()->Value(split->Out2_Stream()->Flow()->Value());
        // No stage comes before the first one, so the blend point takes over the source and flow
        // that stage 1 had. They must be copied before the stage is pointed at the blend point
        // further down.
        if (r == 1) {
            blend->Feed1_source_type(receiving->Feed_source_type());
            blend->Feed1_source_Idx(receiving->Feed_source_Idx());
            blend->Feed1_Stream()->Flow()->Value(receiving->feed_stream()->Flow()->Value());
        } else {
            auto before = stages->Item(r - 1);
            if (before->Concentrate_destination_type() == epDivFeed) {
                // The stage before sends its concentrate through a split: the blend takes its rest.
                bool found = false;
                // The split sought was added in an earlier turn. It cannot be the one made in this
                // turn, because a recycle from the stage directly before was refused above.
                for (const auto& candidate : *splits) {
                    if (candidate->Feed_source_Idx() != before->ID() ||
                        candidate->Feed_source_type() != epStageConcentrate)
                        continue;
                    blend->Feed1_source_type(epDivOut1);
                    blend->Feed1_source_Idx(candidate->ID());
                    // The flow is the split's rest, not the stage's full concentrate: if stage 1
                    // gives 60 and 10 of it is recycled, 50 enters here.
                    blend->Feed1_Stream()->Flow()->Value(candidate->Out1_Stream()->Flow()->Value());
                    candidate->Out1_Destination_type(epConvFeed1);
                    candidate->Out1_Destination_Idx(blend->ID());
                    found = true;
                    break;
                }
                if (!found)
                    fail("Stage " + std::to_string(r) + inPass + " cannot take a recycle: the concentrate of " +
                             stageText(r - 1) + " that feeds it cannot be found.",
                         StageRecycleRoutine);
            } else {
                blend->Feed1_source_type(receiving->Feed_source_type());
                blend->Feed1_source_Idx(receiving->Feed_source_Idx());
                blend->Feed1_Stream()->Flow()->Value(receiving->feed_stream()->Flow()->Value());
                // The sender has to be redirected as well as the blend point's source, so that
                // both ends of the connection name each other.
                if (receiving->Feed_source_type() == epStageConcentrate) {
                    before->Concentrate_destination_type(epConvFeed1);
                    before->Concentrate_Destination_Idx(blend->ID());
                } else if (receiving->Feed_source_type() == epDivOut1) {
                    const std::int16_t k = FindPassSplit(pass, static_cast<std::int16_t>(r - 1));
                    if (k >= 1 && k <= splits->Count()) {
                        auto sender = splits->Item(k);
                        sender->Out1_Destination_type(epConvFeed1);
                        sender->Out1_Destination_Idx(blend->ID());
                    }
                }
            }
        }

        // Both inflows must be set by now, because the stage's new feed flow is read from the
        // calculated outflow a few lines below.
        blend->CalOutput();
        blend->Out_Destination_type(epStageFeed);
        blend->Out_Destination_Idx(receiving->ID());
        receiving->Feed_source_type(epConvOut);
        receiving->Feed_source_Idx(blend->ID());
        receiving->feed_stream()->Flow()->Value(blend->Out_Stream()->Flow()->Value());
        split->Out2_Destination_Idx(blend->ID());

        // Added only once both are fully connected. The next turn's searches and nextId calls then
        // take them into account.
        blends->Add(blend);
        splits->Add(split);
    }
}

}  // namespace drev::runtime
