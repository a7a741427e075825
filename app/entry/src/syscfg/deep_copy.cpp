/*
 * Copies a pass, a stage or an element into objects the target already owns. CopyPass works
 * downwards: it rebuilds the target's stage list through CopyStage, which copies its vessel and,
 * through copyVessel, rebuilds the element list. Water streams and elements go to the storage
 * layer's routines. Once everything is copied, CopyPass recalculates the flows of the pass, so its
 * feed and concentrate flows can differ from the source's. The targets must come with their pumps,
 * quantities and streams in place, because these are filled and not created here.
 */
#include "syscfg/deep_copy.h"

#include "drev/base/checked.h"

// The storage layer's deep copies of a water and of an element (its project reader uses
// them for the further elements of a vessel).
namespace drev::storage::detail {
// These two are declared here and defined in the storage layer, so a change to their parameters
// there must be repeated here or the program no longer links.
void CopyWater(const std::shared_ptr<model::cWater>& Source, const std::shared_ptr<model::cWater>& Target);
void CopyElement(const std::shared_ptr<model::cElement>& Source, const std::shared_ptr<model::cElement>& Target,
                 bool CopyStreams);
}  // namespace drev::storage::detail

namespace drev::entry::detail {
namespace {

using model::cQty;
using model::cRect;

// Both quantities must exist; unlike copyRectangle, this does not test for null.
void copyQuantity(const std::shared_ptr<cQty>& source, const std::shared_ptr<cQty>& target) {
    target->Value(source->Value());
    target->Unit_Index(source->Unit_Index());
    target->Unit(source->Unit());
    target->CV(source->CV());
}

void copyRectangle(const std::shared_ptr<cRect>& source, const std::shared_ptr<cRect>& target) {
    // With no rectangle on one side nothing is copied, and a target rectangle without a source
    // keeps its values.
    if (!source || !target) return;
    target->Left(source->Left());
    target->Height(source->Height());
    target->top(source->top());
    target->Width(source->Width());
}

void copyWater(const std::shared_ptr<model::cWater>& source, const std::shared_ptr<model::cWater>& target) {
    storage::detail::CopyWater(source, target);
}

// The vessel with its elements (each with its streams) and its own streams; its diagram
// rectangles are shared with the source.
void copyVessel(const std::shared_ptr<model::cPV>& source, const std::shared_ptr<model::cPV>& target) {
    target->Control_ID(source->Control_ID());
    target->Coordinate(source->Coordinate());
    target->ID(source->ID());
    target->pos(source->pos());
    target->PV_Name(source->PV_Name());
    auto elements = target->Elements();
    // The list counts from 1 and is emptied from the end, so that no removal shifts an index still
    // to be visited.
    for (std::int32_t i = elements->Count(); i >= 1; --i) elements->Remove(i);
    for (const auto& element : *source->Elements()) {
        // Clearing the collection's current element before reading it keeps the one just added
        // from being handed out again. Without this, successive copies could be written over the
        // same object.
        elements->Element(nullptr);
        auto copy = elements->Element();
        CopyElement(element, copy, true);
        elements->Add(copy);
    }
    // Leaves no current element behind, so a later user of the collection does not pick up the
    // last copy and change it by mistake.
    elements->Element(nullptr);
    target->Num_Elements(source->Num_Elements());
    copyWater(source->Concentrate_Stream(), target->Concentrate_Stream());
    copyWater(source->feed_stream(), target->feed_stream());
    copyWater(source->permeate_stream(), target->permeate_stream());
}

}  // namespace

void CopyElement(const std::shared_ptr<model::cElement>& source, const std::shared_ptr<model::cElement>& target,
                 bool withStreams) {
    storage::detail::CopyElement(source, target, withStreams);
}

// The target needs its booster pump, back pressure, vessel and streams before the call. The
// elements the target's vessel held are discarded and replaced by copies.
void CopyStage(const std::shared_ptr<model::cStage>& source, const std::shared_ptr<model::cStage>& target) {
    target->BoosterPump()->ID(source->BoosterPump()->ID());
    // Set separately because copyQuantity, which handles the back pressure further down, leaves
    // the identifier out.
    target->BackPressure()->ID(source->BackPressure()->ID());
    target->RecircleFrom(source->RecircleFrom());
    target->RecircleRatio(source->RecircleRatio());
    target->ID(source->ID());
    target->Stage_Name(source->Stage_Name());
    copyQuantity(source->BoosterPump()->Pressure(), target->BoosterPump()->Pressure());
    target->BoosterPump()->Efficiency(source->BoosterPump()->Efficiency());
    copyQuantity(source->BackPressure(), target->BackPressure());
    copyQuantity(source->PressDropInPlumbing(), target->PressDropInPlumbing());
    // One vessel is copied for the whole stage; the number of vessels follows as a plain value.
    copyVessel(source->PressureVessels()->PV(), target->PressureVessels()->PV());
    target->Num_PVs(source->Num_PVs());
    copyWater(source->RecircleStream(), target->RecircleStream());
    copyWater(source->Concentrate_Stream(), target->Concentrate_Stream());
    copyWater(source->feed_stream(), target->feed_stream());
    copyWater(source->permeate_stream(), target->permeate_stream());
}

// The source is only read. The target's former stages are dropped, so references to them held
// elsewhere no longer belong to this pass.
void CopyPass(const std::shared_ptr<model::cSystemPass>& source, const std::shared_ptr<model::cSystemPass>& target) {
    target->Conc_Ratio(source->Conc_Ratio());
    target->Control_ID(source->Control_ID());
    // The pass's rectangles are copied value by value into the target's own, unlike those of a
    // vessel, so moving one pass in the diagram leaves the other in place.
    copyRectangle(source->PassRect(), target->PassRect());
    copyRectangle(source->pos(), target->pos());
    copyRectangle(source->Coordinate(), target->Coordinate());
    copyQuantity(source->ExitPressure(), target->ExitPressure());
    target->fouling_factor(source->fouling_factor());
    copyQuantity(source->Pump()->Pressure(), target->Pump()->Pressure());
    copyQuantity(source->Pump()->Set_Point(), target->Pump()->Set_Point());
    target->Pump()->Efficiency(source->Pump()->Efficiency());
    target->ID(source->ID());
    target->Pass_Name(source->Pass_Name());
    target->PassNum(source->PassNum());
    target->SideStream(source->SideStream());

    auto sideFeed = source->SideFeed();
    auto targetSideFeed = target->SideFeed();
    targetSideFeed->pH(sideFeed->pH());
    copyQuantity(sideFeed->Dosing_Amt(), targetSideFeed->Dosing_Amt());
    // The chemical is carried over by its identifier and name into the target's own object, so the
    // two side feeds do not share one.
    targetSideFeed->Dosing_Chem()->ID(sideFeed->Dosing_Chem()->ID());
    targetSideFeed->Dosing_Chem()->RName(sideFeed->Dosing_Chem()->RName());
    targetSideFeed->DegasData(sideFeed->DegasData());
    targetSideFeed->DegasOption(sideFeed->DegasOption());

    target->RecircFrom(source->RecircFrom());
    target->RecircOption(source->RecircOption());
    target->StageRecirc(source->StageRecirc());
    copyQuantity(source->TotalArea(), target->TotalArea());

    auto stages = target->Stages();
    // Emptied from the end for the same reason as a vessel's elements: the remaining indices stay
    // valid.
    for (std::int32_t i = stages->Count(); i >= 1; --i) stages->Remove(i);
    for (const auto& stage : *source->Stages()) {
        // As with the elements, the current stage is cleared so that every source stage gets a
        // copy of its own.
        stages->Stage(nullptr);
        auto copy = stages->Stage();
        CopyStage(stage, copy);
        stages->Add(copy);
    }
    stages->Stage(nullptr);

    // This must come before the balance below, which starts from the copied flows and would
    // otherwise be overwritten by them.
    copyWater(source->Concentrate_Stream(), target->Concentrate_Stream());
    copyWater(source->feed_stream(), target->feed_stream());
    copyWater(source->permeate_stream(), target->permeate_stream());

    // The feed follows permeate and recovery; the concentrate closes the balance.
    const double recovery = source->Recovery();
    target->Recovery(recovery);
    auto feed = target->feed_stream()->Flow();
    const double permeate = target->permeate_stream()->Flow()->Value();
    // Recovery is a fraction: a permeate flow of 75 at 0.75 gives a feed of 100. With a recovery
    // of 0 and a feed of 100, the same permeate gives a recovery of 0.75. When neither is above
    // zero, both stay as copied and nothing is divided by zero.
    if (recovery > 0) {
        feed->Value(chk::div(permeate, recovery, "the feed flow of the copied pass"));
    } else if (feed->Value() > 0) {
        target->Recovery(chk::div(permeate, feed->Value(), "the recovery of the copied pass"));
    }
    // Uses the feed flow as it stands after the step above: 100 less 75 leaves 25, whatever
    // concentrate flow was copied.
    target->Concentrate_Stream()->Flow()->Value(feed->Value() - permeate);
}

}  // namespace drev::entry::detail
