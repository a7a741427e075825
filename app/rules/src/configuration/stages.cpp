// Stages of a pass: one appended at the end, or the last one removed with the links that
// referred to it repaired.
#include "drev/rules/configuration/stages.h"

#include <exception>

#include "drev/base/error.h"
#include "drev/runtime/network_parts.h"
#include "drev/runtime/stream_map.h"
#include "drev/storage/element_assignment.h"
#include "drev/storage/deep_copy.h"
#include "configuration_rules_support.h"

namespace drev::rules {
namespace {

using model::cQty;
using model::cStage;
using namespace drev::runtime;   // the endpoint codes

using syscfg_support::copyUnit;
using syscfg_support::copyUnitAndFactor;
using syscfg_support::failureText;

// Stage 1 of a pass: one vessel holding one element of the product.
void buildFirstStage(cStage& stage, const std::string& productName) {
    stage.ID(1);
    // The name comes from NewStageName, which AddStage uses too, so a first stage and an appended
    // one are named alike: "Stage 1", "Stage 2".
    stage.Stage_Name(NewStageName(1));
    auto vessel = stage.PressureVessels()->PV();
    auto elements = vessel->Elements();
    // The slot is cleared before it is read, and the element read back is used without a null
    // check, so the code relies on getting an object here. Clearing the slot again leaves Add
    // below as the step that puts the element into the vessel.
    elements->Element(nullptr);
    auto element = elements->Element();
    elements->Element(nullptr);
    element->ID(1);
    element->ProdName(productName);
    storage::AssignElementData(element);
    elements->Add(element);
    vessel->ID(1);
    vessel->PV_Name("PV " + std::to_string(vessel->ID()));
    // Counted after the Add, so the vessel's own figure agrees with its collection.
    vessel->Num_Elements(static_cast<std::int16_t>(elements->Count()));
    stage.Num_PVs(1);
}

}  // namespace

std::string NewStageName(std::int32_t number) { return "Stage " + std::to_string(number); }

// Returns an empty text on success and the failure text when a step throws. The stage joins the
// collection as the last step, so a failure on the way leaves no half-built stage in the pass.
std::string AddStage(const std::shared_ptr<model::cSystemPass>& pass, const std::string& productName) {
    try {
        auto stages = pass->Stages();
        const auto n = static_cast<std::int16_t>(stages->Count());
        stages->Stage(nullptr);
        auto stage = stages->Stage();
        stages->Stage(nullptr);   // the new stage is held here only until it is complete

        if (n >= 1) {
            auto last = stages->Item(n);
            // The copy comes first, and the ID, name and feed source are written over it
            // afterwards; the other way round, the copy could put the old stage's values back.
            storage::CopyStage(last, stage);
            stage->ID(static_cast<std::int16_t>(n + 1));
            // A recycle taken from the old last stage now comes from the new last stage.
            for (std::int16_t i = 1; i <= n; ++i) {
                auto existing = stages->Item(i);
                // With n = 2, a stage that recycles from 2 now recycles from 3, while one that
                // recycles from 1 stays as it is. The new stage is not in the collection yet, so
                // the loop does not reach it.
                if (existing->RecircleFrom() == n) existing->RecircleFrom(static_cast<std::int16_t>(n + 1));
            }
            stage->Stage_Name(NewStageName(n + 1));
            stage->Feed_source_type(epStageConcentrate);
            stage->Feed_source_Idx(last->ID());
        } else {
            buildFirstStage(*stage, productName);
        }

        auto pump = pass->Pump();
        // Done after both branches, so a copied stage and a first stage alike take these from the
        // pass they join.
        copyUnitAndFactor(pump->Pressure(), stage->BackPressure());
        copyUnitAndFactor(pump->Pressure(), stage->BoosterPump()->Pressure());
        copyUnitAndFactor(pump->Set_Point(), stage->RecircleStream()->Flow());
        copyUnit(pass->Concentrate_Stream()->Flow(), stage->Concentrate_Stream()->Flow());
        copyUnit(pass->feed_stream()->Flow(), stage->feed_stream()->Flow());
        copyUnit(pass->permeate_stream()->Flow(), stage->permeate_stream()->Flow());

        stages->Add(stage);
        return {};
    } catch (const std::exception& error) {
        return failureText(error);
    }
}

// Returns an empty text on success, kOnlyLastStageText when the number is not that of the last
// stage, and the failure text when a step throws. A link is a type together with an index, so both
// are moved whenever one is redirected to another kind of target.
std::string RemoveLastStage(const std::shared_ptr<model::cSystemPass>& pass, std::int16_t stageNumber) {
    try {
        auto stages = pass->Stages();
        if (stageNumber != stages->Count()) return kOnlyLastStageText;

        // Held here because everything below still reads the stage's ID and destinations after it
        // has left the collection.
        auto removed = stages->Item(stageNumber);
        stages->Remove(stageNumber);
        // Counted after the removal: taking stage 3 out of three gives n = 2.
        const auto n = static_cast<std::int16_t>(stages->Count());
        const std::int16_t removedId = removed->ID();

        // Recycle sources beyond the new last stage now name it.
        for (std::int16_t i = 1; i <= n; ++i) {
            auto stage = stages->Item(i);
            // With n = 2, a source of 3 becomes 2. A source of 0 means no recycle and is not
            // touched.
            if (stage->RecircleFrom() > n) stage->RecircleFrom(n);
        }
        const std::int16_t newLast = stageNumber > n ? n : stageNumber;

        // The stage that fed the removed one sends its concentrate where the removed
        // stage's went, unless that went into a split point (handled below).
        if (removed->Concentrate_destination_type() != epDivFeed) {
            for (std::int16_t i = 1; i <= n; ++i) {
                auto stage = stages->Item(i);
                if (stage->Concentrate_destination_type() == epStageFeed &&
                    stage->Concentrate_Destination_Idx() == removedId) {
                    stage->Concentrate_destination_type(removed->Concentrate_destination_type());
                    stage->Concentrate_Destination_Idx(removed->Concentrate_Destination_Idx());
                }
            }
        }

        // The blend point that joined the removed stage's permeate to the pass permeate.
        auto blends = pass->Convergences();
        std::shared_ptr<model::cConvergence> permeateBlend;
        for (std::int32_t j = 1, count = blends->Count(); j <= count; ++j) {
            auto blend = blends->Item(j);
            const auto firstType = blend->Feed1_source_type();
            // The removed stage's permeate must be the second feed; the first comes from an
            // earlier blend or directly from a stage.
            if ((firstType == epConvOut || firstType == epStagePermeate) &&
                blend->Feed2_source_type() == epStagePermeate && blend->Feed2_source_Idx() == removedId) {
                permeateBlend = blend;
                // Removing shifts the later items and makes count stale, so the loop has to end
                // here.
                blends->Remove(j);
                break;
            }
        }
        // Whatever flowed into the first feed of the dropped blend is joined to the blend's own
        // destination. Say blend A joins stages 1 and 2, and blend B joins A and stage 3: removing
        // stage 3 drops B, and A takes over B's destination.
        if (permeateBlend) {
            bool redirected = false;
            for (std::int32_t j = 1, count = blends->Count(); j <= count; ++j) {
                auto blend = blends->Item(j);
                if (blend->Out_Destination_type() == epConvFeed1 &&
                    blend->Out_Destination_Idx() == permeateBlend->ID()) {
                    blend->Out_Destination_Idx(permeateBlend->Out_Destination_Idx());
                    blend->Out_Destination_type(permeateBlend->Out_Destination_type());
                    redirected = true;
                    break;
                }
            }
            // Reached with work to do only when no blend fed the dropped one, as with two stages,
            // where stage 1's permeate was its first feed. The condition also ends the loop after
            // the first match.
            for (std::int16_t i = 1; !redirected && i <= n; ++i) {
                auto stage = stages->Item(i);
                if (stage->permeate_destination_type() == epConvFeed1 &&
                    stage->Permeate_Destination_Idx() == permeateBlend->ID()) {
                    stage->Permeate_Destination_Idx(permeateBlend->Out_Destination_Idx());
                    stage->permeate_destination_type(permeateBlend->Out_Destination_type());
                    redirected = true;
                }
            }
        }

        // The split point on the removed stage's concentrate: its first outflow carried the
        // rest of that concentrate on, which the new last stage's concentrate now takes;
        // its second outflow (the recycle) fed a blend point ahead of the receiving stage.
        auto splits = pass->Divergences();
        std::shared_ptr<model::cDivergence> split;
        for (std::int32_t j = 1, count = splits->Count(); j <= count; ++j) {
            auto candidate = splits->Item(j);
            if (candidate->Feed_source_type() == epStageConcentrate && candidate->Feed_source_Idx() == removedId) {
                split = candidate;
                splits->Remove(j);
                break;
            }
        }
        if (split) {
            // newLast is 0 when the only stage was removed; then no stage is left to take the
            // outflow.
            if (newLast >= 1) {
                auto last = stages->Item(newLast);
                last->Concentrate_destination_type(split->Out1_Destination_type());
                last->Concentrate_Destination_Idx(split->Out1_Destination_Idx());
            }
            std::shared_ptr<model::cConvergence> recycleBlend;
            for (std::int32_t j = 1, count = blends->Count(); j <= count; ++j) {
                auto blend = blends->Item(j);
                if (blend->Feed2_source_type() == epDivOut2 && blend->Feed2_source_Idx() == split->ID()) {
                    recycleBlend = blend;
                    blends->Remove(j);
                    break;
                }
            }
            if (recycleBlend) {
                for (std::int16_t i = 1; i <= n; ++i) {
                    auto stage = stages->Item(i);
                    // Closes the gap on both sides of the dropped blend. If it stood between
                    // stages 1 and 2, stage 2 is now fed by the blend's first feed, and stage 1's
                    // concentrate goes where the blend's outflow went.
                    if (stage->Feed_source_type() == epConvOut && stage->Feed_source_Idx() == recycleBlend->ID()) {
                        stage->Feed_source_Idx(recycleBlend->Feed1_source_Idx());
                        stage->Feed_source_type(recycleBlend->Feed1_source_type());
                    } else if (stage->Concentrate_destination_type() == epConvFeed1 &&
                               stage->Concentrate_Destination_Idx() == recycleBlend->ID()) {
                        stage->Concentrate_Destination_Idx(recycleBlend->Out_Destination_Idx());
                        stage->Concentrate_destination_type(recycleBlend->Out_Destination_type());
                    }
                }
            }
        }
        return {};
    } catch (const std::exception& error) {
        return failureText(error);
    }
}

// One nonzero value among flow, ratio and source is enough.
bool HasRecycleSetting(model::cStage& stage) {
    return stage.RecircleStream()->Flow()->Value() != 0 || stage.RecircleRatio() != 0 || stage.RecircleFrom() != 0;
}

// The first stage is offered the recycle whatever it holds; a later one only while it already has
// a setting, so that the setting stays reachable.
bool StageRecycleOffered(model::cStage& stage) { return stage.ID() <= 1 || HasRecycleSetting(stage); }

bool StageRecycleOn(model::cSystemPass& pass) {
    // A recycle the calculation takes switches it on, whatever its source.
    if (runtime::HasStageRecycle(pass)) return true;
    bool setting = false;
    for (const auto& stage : *pass.Stages()) setting = setting || HasRecycleSetting(*stage);
    // Settings alone do not switch the recycle on: the pass's own flag must be set as well.
    return setting && pass.StageRecirc();
}

}  // namespace drev::rules
