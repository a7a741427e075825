// Deep copies of a case, its system and the parts below it (see deep_copy.h for what is
// copied, what is shared and how a failing copy leaves its target).
#include "drev/storage/deep_copy.h"

#include <cmath>
#include <string>
#include <vector>

#include "drev/base/checked.h"
#include "drev/base/error.h"
#include "drev/base/ole_date.h"
#include "drev/model/model.h"
#include "drev/storage/case_numbers.h"

namespace drev::storage {
namespace {

// The object a copy cannot do without; error 91 naming it when it is missing.
template <class T>
const std::shared_ptr<T>& required(const std::shared_ptr<T>& object, const char* what, const char* routine) {
    // The message is put together from the caller's name and the missing part, so a null source
    // given to CopyCase reads "CopyCase: there is no source case to copy." The reference that
    // comes back is the caller's own pointer, which lets the check stand inside an expression.
    if (!object) raise(err::ObjectNotSet, std::string(routine) + ": there is no " + what + " to copy.", routine);
    return object;
}

// Value and unit index of a quantity into the target's own quantity.
void copyValueAndIndex(const std::shared_ptr<model::cQty>& source, const std::shared_ptr<model::cQty>& target) {
    // Only the number and the unit index are passed on; the unit text and the conversion number
    // are not written here. Use copyQuantity where those two have to travel as well.
    target->Value(source->Value());
    target->Unit_Index(source->Unit_Index());
}

// Unit index, unit text, conversion number and value.
void copyQuantity(const std::shared_ptr<model::cQty>& source, const std::shared_ptr<model::cQty>& target) {
    // All four fields go into the quantity the target already owns, so the two objects stay
    // separate and a later change to one does not show in the other. The ID of a quantity is not
    // among them, which is why CopyStage sets the back pressure's ID by itself.
    target->Unit_Index(source->Unit_Index());
    target->Unit(source->Unit());
    target->CV(source->CV());
    target->Value(source->Value());
}

// Both rectangles have to exist before the call. CopyPass sees to that for the pass rectangle and
// the coordinate: it makes missing ones on the target and raises error 91 for missing ones on the
// source.
void copyRectangle(const std::shared_ptr<model::cRect>& source, const std::shared_ptr<model::cRect>& target) {
    target->Left(source->Left());
    target->Height(source->Height());
    target->top(source->top());
    target->Width(source->Width());
}

// ID and RName into the target's own description, the source's texts appended to the
// target's (which are not emptied first).
void copyDescription(const std::shared_ptr<model::cDesc>& source, const std::shared_ptr<model::cDesc>& target) {
    target->ID(source->ID());
    target->RName(source->RName());
    auto texts = source->Descs();
    // A source without a text list leaves the target's texts as they are, while ID and RName have
    // already been taken over.
    if (!texts) return;
    auto targetTexts = target->Descs();
    // The list is made only once the source is known to have one, so a source without texts does
    // not give the target an empty list.
    if (!targetTexts) {
        targetTexts = std::make_shared<model::TextCollection>();
        target->Descs(targetTexts);
    }
    // The count is fixed before the loop because source and target could hold the same list. With
    // a count read afresh, each Add would move the end further away; taken once, a shared list of
    // 3 texts ends with 6. Positions start at 1.
    const long count = texts->Count();
    for (long i = 1; i <= count; ++i) targetTexts->Add(texts->Item(i));
}

// A new water holding a copy of the source water.
std::shared_ptr<model::cWater> copiedWater(const std::shared_ptr<model::cWater>& source, const char* what,
                                           const char* routine) {
    // The null check has to be made here, because CopyWater tests only its target. The result is a
    // new object that no case or system holds yet, so a caller can still change it, as CopySystem
    // does with the flows, or drop it when a later step raises.
    auto water = std::make_shared<model::cWater>();
    CopyWater(required(source, what, routine), water);
    return water;
}

// The member copy of each collection kind.
void copyMember(const std::shared_ptr<model::cSystemPass>& s, const std::shared_ptr<model::cSystemPass>& t) {
    // These overloads tell copiedMembers how to copy each kind of member, chosen by the pointer
    // type. They stand before that template on purpose: the model types live in another namespace,
    // so an overload declared after the template would not be found. A new kind of collection
    // needs its overload here.
    CopyPass(s, t);
}
void copyMember(const std::shared_ptr<model::cStage>& s, const std::shared_ptr<model::cStage>& t) { CopyStage(s, t); }
void copyMember(const std::shared_ptr<model::cConvergence>& s, const std::shared_ptr<model::cConvergence>& t) {
    CopyConvergence(s, t);
}
void copyMember(const std::shared_ptr<model::cDivergence>& s, const std::shared_ptr<model::cDivergence>& t) {
    CopyDivergence(s, t);
}
// Vessels and elements copied as members of a collection take their streams along; the flag is
// true for both.
void copyMember(const std::shared_ptr<model::cPV>& s, const std::shared_ptr<model::cPV>& t) { CopyPV(s, t, true); }
void copyMember(const std::shared_ptr<model::cElement>& s, const std::shared_ptr<model::cElement>& t) {
    CopyElement(s, t, true);
}

// New members holding copies of every member of the source, in order. The source is read
// by position, the count taken once.
template <class Collection>
auto copiedMembers(Collection& source) {
    using Member = typename Collection::Member;
    // The copies are gathered outside any target. If copying the third of five members raises, the
    // two finished ones are released with this vector and the target collection has not been
    // touched.
    std::vector<Member> copies;
    const std::int32_t count = source.Count();
    copies.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 1; i <= count; ++i) {
        Member copy = std::make_shared<typename Member::element_type>();
        // Copying a member copies what lies below it: a pass brings its stages, a stage its
        // vessel, a vessel its elements and an element its membrane. One call for the pass list
        // therefore walks the whole tree.
        copyMember(source.Item(i), copy);
        copies.push_back(std::move(copy));
    }
    return copies;
}

// Empties the target and appends the members without a key. Nothing here can fail.
template <class Collection, class Member>
void replaceMembers(Collection& target, std::vector<Member>& members) {
    // Removal runs from the last position to the first so that the positions still to be removed
    // stay valid. With 3 members it removes 3, 2, 1; going upwards, the former second member would
    // have moved to position 1 after the first removal and would be missed.
    for (std::int32_t i = target.Count(); i >= 1; --i) target.Remove(i);
    // Each Add receives its own copy of the pointer, so the vector stays filled and both own the
    // same objects until the vector goes.
    for (Member& member : members) target.Add(Member(member));
}

// Builds all copies before it empties the target. This order keeps the old members when a copy
// raises, and it also makes a collection copied onto itself come out with fresh members; emptied
// first, it would have nothing left to read.
template <class Collection>
void copyCollection(const std::shared_ptr<Collection>& Source, const std::shared_ptr<Collection>& Target) {
    required(Source, "source collection", "CopyCollection");
    required(Target, "target collection", "CopyCollection");
    auto copies = copiedMembers(*Source);
    replaceMembers(*Target, copies);
}

// R, F and P of a copied pass or system: the derived feed flow, recovery and concentrate
// flow. A quotient that is not finite raises error 6 or 11 before anything is written.
struct FlowSplit {
    // A fraction of the feed, not a percentage: 0.75 with a permeate flow of 75 belongs to a feed
    // flow of 100 and a concentrate flow of 25.
    double recovery;
    double feedFlow;
    double concentrateFlow;
};

// For a system the feed flow wins, and the recovery counts only when the feed flow is exactly 0.
// Recovery 0.75, feed 0 and permeate 75 give a feed of 100. Recovery 0.5, feed 100 and permeate 75
// keep the feed and turn the recovery into 0.75.
FlowSplit splitOfSystem(double recovery, double feedFlow, double permeateFlow) {
    if (recovery > 0 && feedFlow == 0)
        feedFlow = chk::div(permeateFlow, recovery, "feed flow of the copied system");
    else if (feedFlow > 0)
        recovery = chk::div(permeateFlow, feedFlow, "recovery of the copied system");
    // When neither branch applies, as with recovery and feed both 0, the two values pass through
    // unchanged and the concentrate is still the plain difference, so three zeros give a
    // concentrate flow of 0.
    return {recovery, feedFlow, chk::finite(feedFlow - permeateFlow, "concentrate flow of the copied system")};
}

// For a pass the precedence is the other way round: a positive recovery wins and replaces the feed
// flow. Recovery 0.5, feed 100 and permeate 75 give a feed of 150 and a concentrate of 75, where
// splitOfSystem would keep the 100. The two functions cannot be merged without changing results.
FlowSplit splitOfPass(double recovery, double feedFlow, double permeateFlow) {
    if (recovery > 0)
        feedFlow = chk::div(permeateFlow, recovery, "feed flow of the copied pass");
    else if (feedFlow > 0)
        recovery = chk::div(permeateFlow, feedFlow, "recovery of the copied pass");
    return {recovery, feedFlow, chk::finite(feedFlow - permeateFlow, "concentrate flow of the copied pass")};
}

// Today's date as an automation date without time of day.
OleDate today() { return std::floor(oleDateNow()); }

}  // namespace

// ------------------------------------------------------------------ case and system

void CopyCase(const std::shared_ptr<model::cDREVProjItem>& Source, const std::shared_ptr<model::cDREVProjItem>& Target) {
    // The waters are copied into local objects and the system through CopySystem before the case's
    // own values are written. A new step that can raise belongs in the first part, or a failure
    // would leave the target with a mixture of old and new values.
    constexpr const char* kRoutine = "CopyCase";
    required(Source, "source case", kRoutine);
    required(Target, "target case", kRoutine);

    // Everything that can fail first, into new objects: the waters, then the system
    // (which leaves the target's system as it was when it fails).
    std::vector<std::shared_ptr<model::cWater>> feeds;
    {
        // A missing list raises error 91, and so does an empty place in it, through copiedWater.
        // An existing list with no waters is accepted and adds none.
        auto sourceFeeds = required(Source->WaterFeeds(), "feed-water list", kRoutine);
        const std::int32_t count = sourceFeeds->Count();
        for (std::int32_t i = 1; i <= count; ++i) feeds.push_back(copiedWater(sourceFeeds->Item(i), "feed water", kRoutine));
    }
    auto waterFed = copiedWater(Source->WaterFed(), "blended feed", kRoutine);
    auto fedAdjusted = copiedWater(Source->Fed_Adjusted(), "adjusted feed", kRoutine);
    auto fedRejected = copiedWater(Source->Fed_Rejected(), "scaling concentrate", kRoutine);

    auto sourceSystem = Source->System();
    auto targetSystem = Target->System();
    CopySystem(sourceSystem, targetSystem, false);

    // Then the values; nothing below can fail.
    Target->ItemNum(Source->ItemNum());
    // The case number and the parent ID are those of the source at this point. AddCopyOfCase
    // replaces both afterwards; another caller that wants a case of its own has to do the same.
    Target->Parent_ID(Source->Parent_ID());
    copyDescription(Source->Balance_Chem(), Target->Balance_Chem());
    copyDescription(Source->Dosing_Chem(), Target->Dosing_Chem());
    Target->EnterIons(Source->EnterIons());
    Target->ScalingAcidWater(Source->ScalingAcidWater());
    Target->ScalingRecovery(Source->ScalingRecovery());
    Target->ScalingType(Source->ScalingType());
    Target->SmallCommercial(Source->SmallCommercial());
    // CopySystem does not carry these two settings or the blend flow below, so they are copied
    // here. A caller that uses CopySystem alone leaves the target's own values in place.
    targetSystem->EnablePWTdP(sourceSystem->EnablePWTdP());
    targetSystem->BlendPermeate(sourceSystem->BlendPermeate());
    {
        auto from = sourceSystem->BlendPermeateFlow();
        auto to = targetSystem->BlendPermeateFlow();
        // The target gets a quantity of its own instead of the source's pointer, because a shared
        // one would let an edit in one case change the other. If the source has none, the target's
        // quantity is left with the values it has.
        if (!to) {
            to = std::make_shared<model::cQty>();
            targetSystem->BlendPermeateFlow(to);
        }
        if (from) {
            to->Unit(from->Unit());
            to->Unit_Index(from->Unit_Index());
            to->Value(from->Value());
        }
    }
    Target->SpareSalts(Source->SpareSalts());
    // The copies are added behind whatever waters the target's list already holds; nothing is
    // removed from it here.
    auto targetFeeds = Target->WaterFeeds();
    for (auto& feed : feeds) targetFeeds->Add(feed);
    // These setters hand over the finished new waters, in contrast to the descriptions above,
    // which are filled in place.
    Target->WaterFed(waterFed);
    Target->Fed_Adjusted(fedAdjusted);
    Target->Fed_Rejected(fedRejected);
    // The date is that of the copying, not the source's, and it is a whole number of days because
    // today() cuts off the time.
    Target->DateLastUpdated(today());
}

// Adds a copy of the case to the project under a new number and returns it. The project is changed
// only by the last step, so when no number is left or the copying raises, its list of cases is as
// it was.
std::shared_ptr<model::cDREVProjItem> AddCopyOfCase(const std::shared_ptr<model::cDREVProject>& Project,
                                                    const std::shared_ptr<model::cDREVProjItem>& Source) {
    required(Project, "project", "AddCopyOfCase");
    // The number is looked for before the copying starts, so a project with no number left raises
    // the overflow error without any copying being done.
    const auto number = NewCaseNumber(*Project);
    if (!number) raise(err::Overflow, NoCaseNumberLeftText, "AddCopyOfCase");
    auto copy = std::make_shared<model::cDREVProjItem>();
    CopyCase(Source, copy);
    // These two lines must follow CopyCase, which writes the source's parent ID and number into
    // the copy. Placed before it, they would be overwritten and the copy would carry the number of
    // its source.
    copy->Parent_ID(Project->ID());
    copy->ItemNum(*number);
    Project->Proj_Cases()->Add(copy);
    return copy;
}

// Target is a reference to the caller's pointer: a null pointer is answered with a new system, an
// existing system is filled in place and keeps its identity. With noPasses the pass list of the
// target is neither read nor changed.
void CopySystem(const std::shared_ptr<model::cDREVSys>& Source, std::shared_ptr<model::cDREVSys>& Target,
                bool noPasses) {
    constexpr const char* kRoutine = "CopySystem";
    required(Source, "source system", kRoutine);

    // Everything that can fail first, into new objects.
    const double sourceRecovery = Source->Recovery();
    auto concentrate = copiedWater(Source->Concentrate_Stream(), "concentrate stream", kRoutine);
    auto feed = copiedWater(Source->feed_stream(), "feed stream", kRoutine);
    auto permeate = copiedWater(Source->permeate_stream(), "permeate stream", kRoutine);
    // The split is worked out from the source's recovery and the copied flows. The permeate flow
    // is the fixed quantity; it is read but never rewritten.
    const FlowSplit split = splitOfSystem(sourceRecovery, feed->Flow()->Value(), permeate->Flow()->Value());
    // The derived flows go into the new waters, not into the source's streams, so the source keeps
    // its own figures even where they differ from the split.
    feed->Flow()->Value(split.feedFlow);
    concentrate->Flow()->Value(split.concentrateFlow);
    // Stays empty with noPasses; the same flag is tested again below, because replacing the
    // members with this empty vector would delete the target's passes.
    std::vector<std::shared_ptr<model::cSystemPass>> passes;
    if (!noPasses) passes = copiedMembers(*required(Source->Passes(), "pass list", kRoutine));

    // Then into the target; nothing below can fail.
    std::shared_ptr<model::cDREVSys> target = Target ? Target : std::make_shared<model::cDREVSys>();
    target->ID(Source->ID());
    target->Description(Source->Description());
    target->SName(Source->SName());
    target->Softener(Source->Softener());
    target->SysRect(Source->SysRect());
    target->WaterTank(Source->WaterTank());
    target->Concentrate_Stream(concentrate);
    target->feed_stream(feed);
    target->permeate_stream(permeate);
    target->Recovery(split.recovery);
    if (!noPasses) {
        auto targetPasses = target->Passes();
        // A target without a pass list receives one before its members are replaced. An existing
        // list object is kept, so others that hold it see the new passes.
        if (!targetPasses) {
            targetPasses = std::make_shared<model::colSysPasses>();
            target->Passes(targetPasses);
        }
        replaceMembers(*targetPasses, passes);
    }
    // The caller's pointer is set last. If anything above raises, a null pointer stays null and
    // does not point to a half-filled system.
    Target = target;
}

// ------------------------------------------------------------------ collections

void CopyCollection(const std::shared_ptr<model::colSysPasses>& Source,
                    const std::shared_ptr<model::colSysPasses>& Target) {
    // The overloads give each collection type an entry with the same behaviour: error 91 for a
    // null source or target, then full replacement of the target's members. CopyPass uses the one
    // for stages and CopyPV the one for elements.
    copyCollection(Source, Target);
}
void CopyCollection(const std::shared_ptr<model::colStages>& Source, const std::shared_ptr<model::colStages>& Target) {
    copyCollection(Source, Target);
}
void CopyCollection(const std::shared_ptr<model::colConvergences>& Source,
                    const std::shared_ptr<model::colConvergences>& Target) {
    copyCollection(Source, Target);
}
void CopyCollection(const std::shared_ptr<model::colDivergences>& Source,
                    const std::shared_ptr<model::colDivergences>& Target) {
    copyCollection(Source, Target);
}
void CopyCollection(const std::shared_ptr<model::colPVs>& Source, const std::shared_ptr<model::colPVs>& Target) {
    copyCollection(Source, Target);
}
void CopyCollection(const std::shared_ptr<model::colElements>& Source,
                    const std::shared_ptr<model::colElements>& Target) {
    copyCollection(Source, Target);
}

// ------------------------------------------------------------------ members of a system

void CopyPass(const std::shared_ptr<model::cSystemPass>& Source, const std::shared_ptr<model::cSystemPass>& Target) {
    // Writes straight into the target as it goes, so a raise part of the way leaves the target
    // partly filled. Under CopySystem this does no harm, since copiedMembers hands in a new pass
    // that is dropped on failure.
    constexpr const char* kRoutine = "CopyPass";
    required(Source, "source pass", kRoutine);
    required(Target, "target pass", kRoutine);
    Target->Conc_Ratio(Source->Conc_Ratio());
    Target->Control_ID(Source->Control_ID());
    // The pass makes its rectangle and coordinate once; a target without them gets new ones.
    if (!Target->PassRect()) Target->PassRect(std::make_shared<model::cRect>());
    if (!Target->Coordinate()) Target->Coordinate(std::make_shared<model::cRect>());
    copyRectangle(required(Source->PassRect(), "pass rectangle", kRoutine), Target->PassRect());
    copyRectangle(Source->pos(), Target->pos());
    copyRectangle(required(Source->Coordinate(), "pass coordinate", kRoutine), Target->Coordinate());
    {
        auto from = Source->ExitPressure();
        auto to = Target->ExitPressure();
        to->Value(from->Value());
        to->Unit_Index(from->Unit_Index());
        to->Unit(from->Unit());
    }
    Target->fouling_factor(Source->fouling_factor());
    auto sourcePump = Source->Pump();
    auto targetPump = Target->Pump();
    // Pump pressure and set point are treated alike: value, unit index and conversion number,
    // without the unit text. The pairs hold shared pointers, so the writes reach the target pump's
    // own quantities although the pairs are temporary.
    for (auto [from, to] : {std::pair{sourcePump->Pressure(), targetPump->Pressure()},
                            std::pair{sourcePump->Set_Point(), targetPump->Set_Point()}}) {
        to->Value(from->Value());
        to->Unit_Index(from->Unit_Index());
        to->CV(from->CV());
    }
    targetPump->Efficiency(sourcePump->Efficiency());
    Target->ID(Source->ID());
    Target->Pass_Name(Source->Pass_Name());
    Target->PassNum(Source->PassNum());
    Target->SideStream(Source->SideStream());
    auto sourceSide = Source->SideFeed();
    auto targetSide = Target->SideFeed();
    targetSide->pH(sourceSide->pH());
    copyQuantity(sourceSide->Dosing_Amt(), targetSide->Dosing_Amt());
    // Only ID and RName of the dosing chemical are taken over. Its texts are not, unlike in
    // copyDescription, which CopyCase uses for the chemicals of the case.
    targetSide->Dosing_Chem()->ID(sourceSide->Dosing_Chem()->ID());
    targetSide->Dosing_Chem()->RName(sourceSide->Dosing_Chem()->RName());
    targetSide->DegasData(sourceSide->DegasData());
    targetSide->DegasOption(sourceSide->DegasOption());
    Target->RecircFrom(Source->RecircFrom());
    Target->RecircOption(Source->RecircOption());
    Target->StageRecirc(Source->StageRecirc());
    {
        auto from = Source->TotalArea();
        auto to = Target->TotalArea();
        to->Value(from->Value());
        to->CV(from->CV());
        to->Unit_Index(from->Unit_Index());
        to->Unit(from->Unit());
    }
    auto targetStages = Target->Stages();
    if (!targetStages) {
        targetStages = std::make_shared<model::colStages>();
        Target->Stages(targetStages);
    }
    // Replaces the target's stages completely; a source pass without a stage list raises error 91,
    // while one with an empty list empties the target's.
    CopyCollection(required(Source->Stages(), "stage list", kRoutine), targetStages);
    // The streams come before the flow split for two reasons: the split reads the feed and
    // permeate flows from the copied streams, and it then overwrites two of the flows. Copied
    // later, the streams would bring back the source's flows.
    CopyWater(Source->Concentrate_Stream(), Target->Concentrate_Stream());
    CopyWater(Source->feed_stream(), Target->feed_stream());
    CopyWater(Source->permeate_stream(), Target->permeate_stream());

    const FlowSplit split =
        splitOfPass(Source->Recovery(), Target->feed_stream()->Flow()->Value(), Target->permeate_stream()->Flow()->Value());
    // With a source recovery of 0.5 and a permeate flow of 10, the feed becomes 20 and the
    // concentrate 10, even if the copied feed stream said 25. This keeps recovery and flows of the
    // copied pass consistent with each other.
    Target->Recovery(split.recovery);
    Target->feed_stream()->Flow()->Value(split.feedFlow);
    Target->Concentrate_Stream()->Flow()->Value(split.concentrateFlow);
}

void CopyStage(const std::shared_ptr<model::cStage>& Source, const std::shared_ptr<model::cStage>& Target) {
    // Fills the target stage in place, including its pump, quantities and vessel, which must
    // already exist on the target. Only the stage objects themselves and the source's vessel list
    // are tested with required.
    constexpr const char* kRoutine = "CopyStage";
    required(Source, "source stage", kRoutine);
    required(Target, "target stage", kRoutine);
    auto sourceBooster = Source->BoosterPump();
    auto targetBooster = Target->BoosterPump();
    targetBooster->ID(sourceBooster->ID());
    Target->BackPressure()->ID(Source->BackPressure()->ID());
    Target->RecircleFrom(Source->RecircleFrom());
    Target->RecircleRatio(Source->RecircleRatio());
    Target->ID(Source->ID());
    Target->Stage_Name(Source->Stage_Name());
    copyQuantity(sourceBooster->Pressure(), targetBooster->Pressure());
    targetBooster->Efficiency(sourceBooster->Efficiency());
    copyQuantity(Source->BackPressure(), Target->BackPressure());
    copyQuantity(Source->PressDropInPlumbing(), Target->PressDropInPlumbing());
    // One vessel is copied, the one PV() gives. How many vessels the stage has is a separate
    // number, passed on by Num_PVs in the next line.
    CopyPV(required(Source->PressureVessels(), "vessel list", kRoutine)->PV(), Target->PressureVessels()->PV(), true);
    Target->Num_PVs(Source->Num_PVs());
    // CopyWater ignores a stream the target does not have, so none of these four calls makes a
    // missing target stream.
    CopyWater(Source->RecircleStream(), Target->RecircleStream());
    CopyWater(Source->Concentrate_Stream(), Target->Concentrate_Stream());
    CopyWater(Source->feed_stream(), Target->feed_stream());
    CopyWater(Source->permeate_stream(), Target->permeate_stream());
}

void CopyPV(const std::shared_ptr<model::cPV>& Source, const std::shared_ptr<model::cPV>& Target, bool CopyStreams) {
    // Without CopyStreams the vessel's three streams stay as the target had them, while the
    // elements are still copied together with theirs, because copyMember asks for that.
    constexpr const char* kRoutine = "CopyPV";
    required(Source, "source vessel", kRoutine);
    required(Target, "target vessel", kRoutine);
    Target->Control_ID(Source->Control_ID());
    // Coordinate and pos are passed on through the setters as they are, not field by field as
    // CopyPass does it with copyRectangle.
    Target->Coordinate(Source->Coordinate());
    Target->ID(Source->ID());
    Target->pos(Source->pos());
    Target->PV_Name(Source->PV_Name());
    CopyCollection(Source->Elements(), Target->Elements());
    // The number of elements is the source's stated figure; it is not counted from the list copied
    // above.
    Target->Num_Elements(Source->Num_Elements());
    if (CopyStreams) {
        CopyWater(Source->Concentrate_Stream(), Target->Concentrate_Stream());
        CopyWater(Source->feed_stream(), Target->feed_stream());
        CopyWater(Source->permeate_stream(), Target->permeate_stream());
    }
}

void CopyElement(const std::shared_ptr<model::cElement>& Source, const std::shared_ptr<model::cElement>& Target,
                 bool CopyStreams) {
    // Quantities of the element are copied by value and unit index into the target's own objects,
    // rectangles field by field, and the rest through plain setters. CopyStreams governs only the
    // three waters at the end.
    constexpr const char* kRoutine = "CopyElement";
    required(Source, "source element", kRoutine);
    required(Target, "target element", kRoutine);
    copyValueAndIndex(Source->brineThickness(), Target->brineThickness());
    Target->ByPassFlowFactor(Source->ByPassFlowFactor());
    Target->Control_ID(Source->Control_ID());
    copyRectangle(Source->Coordinate(), Target->Coordinate());
    copyRectangle(Source->pos(), Target->pos());
    Target->Diff_Pressure_Coefficient(Source->Diff_Pressure_Coefficient());
    Target->Diff_Pressure_Exponent(Source->Diff_Pressure_Exponent());
    copyValueAndIndex(Source->Effective_Surface_Area(), Target->Effective_Surface_Area());
    Target->Ele_Type(Source->Ele_Type());
    copyValueAndIndex(Source->Hydraulic_Diameter(), Target->Hydraulic_Diameter());
    Target->ID(Source->ID());
    copyValueAndIndex(Source->Leaf_Length(), Target->Leaf_Length());
    copyValueAndIndex(Source->pathLength(), Target->pathLength());
    Target->PolarizationCoefficient(Source->PolarizationCoefficient());
    Target->PolarizationExponent(Source->PolarizationExponent());
    // The membrane is copied into the target's own object, so both elements can be changed
    // separately. If either membrane is missing, CopyMembrane raises error 91 after the fields
    // above have been written.
    CopyMembrane(Source->Membrane(), Target->Membrane());
    Target->PressDropCoefficient(Source->PressDropCoefficient());
    Target->PressDropExponent(Source->PressDropExponent());
    copyValueAndIndex(Source->pressure_limit(), Target->pressure_limit());
    Target->ProdName(Source->ProdName());
    // The permeate-side construction of the product: the calculation takes it from the
    // first element of each element type, so a copied system without it would lose the
    // permeate-tube pressure drop.
    Target->PWTID(Source->PWTID());
    Target->PWTLength(Source->PWTLength());
    Target->InterConnID(Source->InterConnID());
    Target->InterConnLength(Source->InterConnLength());
    Target->AdapterID(Source->AdapterID());
    Target->AdapterLength(Source->AdapterLength());
    Target->PermOutletID(Source->PermOutletID());
    Target->AvgLengthFactor(Source->AvgLengthFactor());
    if (CopyStreams) {
        CopyWater(Source->Concentrate_Stream(), Target->Concentrate_Stream());
        CopyWater(Source->feed_stream(), Target->feed_stream());
        CopyWater(Source->permeate_stream(), Target->permeate_stream());
    }
}

void CopyMembrane(const std::shared_ptr<model::cMembrane>& Source, const std::shared_ptr<model::cMembrane>& Target) {
    // Everything but the three B-value lists becomes the target's own. The lists come last and are
    // passed on by pointer, so no B value is duplicated for each element of a system.
    constexpr const char* kRoutine = "CopyMembrane";
    required(Source, "source membrane", kRoutine);
    required(Target, "target membrane", kRoutine);
    copyValueAndIndex(Source->A_value(), Target->A_value());
    Target->CaIndex(Source->CaIndex());
    Target->fouling_factor(Source->fouling_factor());
    Target->ID(Source->ID());
    Target->initial_performance_factor(Source->initial_performance_factor());
    Target->leakage_factor(Source->leakage_factor());
    Target->MgIndex(Source->MgIndex());
    Target->MType(Source->MType());
    Target->MTypeCode(Source->MTypeCode());
    Target->NaIndex(Source->NaIndex());
    Target->PercentPolySulfoneSolids(Source->PercentPolySulfoneSolids());
    Target->pressure_limit(Source->pressure_limit());
    Target->A_TCF_Factor_Lo(Source->A_TCF_Factor_Lo());
    Target->A_TCF_Factor_Hi(Source->A_TCF_Factor_Hi());
    Target->B_TCF_Factor_Lo(Source->B_TCF_Factor_Lo());
    Target->B_TCF_Factor_Hi(Source->B_TCF_Factor_Hi());
    Target->BVal_pH_CO_A(Source->BVal_pH_CO_A());
    Target->BVal_pH_CO_B(Source->BVal_pH_CO_B());
    Target->BVal_pH_CO_C(Source->BVal_pH_CO_C());
    Target->BVal_pH_CO_D(Source->BVal_pH_CO_D());
    Target->BVal_pH_CO_E(Source->BVal_pH_CO_E());
    Target->BVal_pH_CO_F(Source->BVal_pH_CO_F());
    Target->BVal_pH_CO_G(Source->BVal_pH_CO_G());
    Target->BVal_pH_CO_CalcType(Source->BVal_pH_CO_CalcType());
    // The B values are the configuration's reference data, which nothing changes in place
    // (see LoadMembraneBValues): the copy shares the source's lists, as the solutes of a
    // copied water share their components.
    Target->B_value_Ca_stream(Source->B_value_Ca_stream());
    // CopyBValues is the way to lists that are independent of the source; anything that has to
    // alter B values in place needs such a copy first.
    Target->B_value_Mg_stream(Source->B_value_Mg_stream());
    Target->B_value_Na_stream(Source->B_value_Na_stream());
}

void CopyBValues(const std::shared_ptr<model::colBValues>& Source, const std::shared_ptr<model::colBValues>& Target) {
    // Makes new B values, components included, and puts them in the target only when all are
    // complete. A missing entry halfway therefore raises error 91 with the target's list still
    // whole.
    constexpr const char* kRoutine = "CopyBValues";
    required(Source, "source B-value list", kRoutine);
    required(Target, "target B-value list", kRoutine);
    std::vector<std::shared_ptr<model::cBValue>> copies;
    const std::int32_t count = Source->Count();
    for (std::int32_t i = 1; i <= count; ++i) {
        auto from = required(Source->Item(i), "B value", kRoutine);
        auto copy = std::make_shared<model::cBValue>();
        copy->ID(from->ID());
        copyValueAndIndex(from->Qty(), copy->Qty());
        auto component = copy->Component();
        auto original = from->Component();
        component->C_Name(original->C_Name());
        component->Charge(original->Charge());
        component->DiffusionCnst(original->DiffusionCnst());
        component->ID(original->ID());
        component->Short_Name(original->Short_Name());
        // A molar mass that holds nothing but a new quantity's zeros is not made for the
        // copy: its quantity, made when first read, holds the same. The configuration
        // gives B values none, and a project holds tens of thousands of them.
        const auto molarMass = original->WM();
        // One field that is not zero is enough to copy all three: a value of 0 with unit index 2
        // is still passed on, because the new quantity would otherwise report index 0.
        if (molarMass->Value() != 0.0 || molarMass->Unit_Index() != 0 || molarMass->CV() != 0.0) {
            component->WM()->Value(molarMass->Value());
            component->WM()->Unit_Index(molarMass->Unit_Index());
            component->WM()->CV(molarMass->CV());
        }
        copies.push_back(std::move(copy));
    }
    replaceMembers(*Target, copies);
}

void CopyConvergence(const std::shared_ptr<model::cConvergence>& Source,
                     const std::shared_ptr<model::cConvergence>& Target) {
    // Copies the three streams of the blend point and the links that say where they come from and
    // go to. Streams are filled in place in the target's own waters.
    constexpr const char* kRoutine = "CopyConvergence";
    required(Source, "source blend point", kRoutine);
    required(Target, "target blend point", kRoutine);
    Target->Control_ID(Source->Control_ID());
    copyRectangle(Source->Coordinate(), Target->Coordinate());
    // The links are passed on unchanged as index and type; nothing here looks up or redirects what
    // they refer to.
    Target->Feed1_source_Idx(Source->Feed1_source_Idx());
    Target->Feed1_source_type(Source->Feed1_source_type());
    Target->Feed2_source_Idx(Source->Feed2_source_Idx());
    Target->Feed2_source_type(Source->Feed2_source_type());
    Target->ID(Source->ID());
    Target->Out_Destination_Idx(Source->Out_Destination_Idx());
    Target->Out_Destination_type(Source->Out_Destination_type());
    copyRectangle(Source->pos(), Target->pos());
    CopyWater(Source->Feed1_Stream(), Target->Feed1_Stream());
    CopyWater(Source->Feed2_Stream(), Target->Feed2_Stream());
    CopyWater(Source->Out_Stream(), Target->Out_Stream());
}

void CopyDivergence(const std::shared_ptr<model::cDivergence>& Source,
                    const std::shared_ptr<model::cDivergence>& Target) {
    // The counterpart of CopyConvergence, with one incoming and two outgoing streams. Coordinate
    // and pos go through the setters here, whereas the blend point copies its rectangles field by
    // field.
    constexpr const char* kRoutine = "CopyDivergence";
    required(Source, "source split point", kRoutine);
    required(Target, "target split point", kRoutine);
    Target->Control_ID(Source->Control_ID());
    Target->Coordinate(Source->Coordinate());
    Target->Feed_source_Idx(Source->Feed_source_Idx());
    Target->Feed_source_type(Source->Feed_source_type());
    Target->ID(Source->ID());
    Target->Out1_Destination_Idx(Source->Out1_Destination_Idx());
    Target->Out1_Destination_type(Source->Out1_Destination_type());
    Target->Out2_Destination_Idx(Source->Out2_Destination_Idx());
    Target->Out2_Destination_type(Source->Out2_Destination_type());
    Target->pos(Source->pos());
    CopyWater(Source->feed_stream(), Target->feed_stream());
    CopyWater(Source->Out1_Stream(), Target->Out1_Stream());
    CopyWater(Source->Out2_Stream(), Target->Out2_Stream());
}

// ------------------------------------------------------------------ waters

void CopyWater(const std::shared_ptr<model::cWater>& Source, const std::shared_ptr<model::cWater>& Target) {
    // A missing target is accepted without an error and nothing happens. Callers that must end up
    // with a water give a new one, as copiedWater does.
    if (!Target) return;
    // The work is done on local pointers, so whatever happens to these variables in the call, the
    // caller's pointers keep referring to the same waters.
    std::shared_ptr<model::cWater> source = Source;
    std::shared_ptr<model::cWater> target = Target;
    // The copying routine is a member of the case class, so an otherwise unused case is made to
    // call it on and goes away on return.
    model::cDREVProjItem holder;
    holder.CpWaterData(source, target, false);
}

}  // namespace drev::storage
