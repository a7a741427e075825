// Pass flows: two of feed flow, permeate flow and recovery entered, the third derived;
// the other pass, the system totals and the permeate blend following; which flows the tab
// offers for entry.
#include <cmath>

#include "drev/base/checked.h"
#include "drev/base/error.h"
#include "drev/rules/settings/program_state.h"
#include "drev/rules/configuration/configuration_rules.h"
#include "drev/storage/formatting.h"
#include "drev/runtime/network_parts.h"

namespace drev::rules {
namespace {

using storage::FormatByMagnitude;

// The recovery derived from a feed flow that does not exceed the permeate flow.
constexpr double kFallbackRecovery = 0.5;
// A later pass whose feed flow differs from the one the flow network gives it by no more
// than this share is fed so already: the rounding of a flow re-expressed in another unit
// and back, or of one the calculation wrote.
constexpr double kSameFeedFlow = 1e-9;

// Takes a copy of the three values. DerivePassFlows can then try out an entry on it while the pass
// itself stays unchanged.
PassFlows flowsOf(model::cSystemPass& pass) {
    return {pass.feed_stream()->Flow()->Value(), pass.permeate_stream()->Flow()->Value(), pass.Recovery()};
}

// The blend flow that the system's permeate counts while blending is switched on.
double blendFlowOf(model::cDREVSys& system) {
    // The stored blend flow may still hold a value after blending is switched off, so the switch
    // decides whether it counts.
    return system.BlendPermeate() ? system.BlendPermeateFlow()->Value() : 0.0;
}

// The feed pressure of a pass: the booster pump of its first stage (0 without a stage).
double feedPressure(model::cSystemPass& pass) {
    auto stages = pass.Stages();
    return stages->Count() >= 1 ? stages->Item(1)->BoosterPump()->Pressure()->Value() : 0.0;
}

}  // namespace

// A pass cannot give more permeate than it is fed, nor a negative flow.
bool PassFlowsInRange(const PassFlows& flows) {
    // NaN and infinity fail the finite tests. The limits themselves are allowed: a permeate flow
    // equal to the feed flow passes, and so do three zeros.
    return std::isfinite(flows.feed) && std::isfinite(flows.permeate) && std::isfinite(flows.recovery) &&
           flows.feed >= 0 && flows.permeate >= 0 && flows.permeate <= flows.feed && flows.recovery >= 0 &&
           flows.recovery <= 1;
}

// Works out the flows that follow from one entered value and returns them without writing to the
// pass. The orders rank how recently each quantity was entered, 1 being the latest. Of the two
// quantities not entered now, the more recent is kept and the other derived. The result may be out
// of range, so callers that must refuse it test it with PassFlowsInRange.
PassFlows SystemTabRules::DerivePassFlows(std::int16_t passNumber, const PassFlows& flows, PassFlowQuantity quantity,
                                     double value) const {
    const Orders orders = ordersOf(passNumber);
    PassFlows f = flows;
    switch (quantity) {
    case pfFeedFlow:
        f.feed = value;
        // The permeate flow is the more recent entry, or equally recent, so it is kept: feed 100
        // with permeate 75 gives recovery 0.75.
        if (orders.permeate <= orders.recovery) {
            if (f.permeate > 0 && f.permeate < f.feed) {
                // A permeate flow of 0, or one not below the new feed, cannot be kept. With
                // permeate 75 and a new feed of 60, the recovery becomes 0.5 and the permeate flow
                // 30.
                f.recovery = chk::div(f.permeate, f.feed, "the pass recovery");
            } else {
                f.recovery = kFallbackRecovery;
                f.permeate = chk::finite(kFallbackRecovery * f.feed, "the permeate flow of the pass");
            }
        } else {
            // The recovery is the more recent entry and stays: recovery 0.8 and a new feed of 100
            // give permeate 80.
            f.permeate = chk::finite(f.recovery * f.feed, "the permeate flow of the pass");
        }
        break;
    case pfRecovery:
        f.recovery = value;
        // With the feed as the older entry, the permeate flow is kept: permeate 75 at recovery
        // 0.75 gives feed 100. A recovery of 0 leaves the feed as it was, since it cannot be
        // divided by.
        if (orders.feed > orders.permeate) {
            if (f.recovery > 0) f.feed = chk::div(f.permeate, f.recovery, "the feed flow of the pass");
        } else {
            f.permeate = chk::finite(f.recovery * f.feed, "the permeate flow of the pass");
        }
        break;
    case pfPermeateFlow:
        f.permeate = value;
        // With the feed as the older entry, it follows at the kept recovery. Otherwise the
        // recovery follows, and may exceed 1 here: permeate 120 from feed 100 gives 1.2, which
        // PassFlowsInRange rejects.
        if (orders.feed > orders.recovery) {
            if (f.recovery > 0) f.feed = chk::div(f.permeate, f.recovery, "the feed flow of the pass");
        } else if (f.feed > 0) {
            f.recovery = chk::div(f.permeate, f.feed, "the pass recovery");
        }
        break;
    }
    return f;
}

// Writes the derived flows into the pass without checking their range; SetPassFlowSpec and
// FeedLaterPasses do that beforehand. For any other quantity only the concentrate flow is renewed.
void SystemTabRules::BalancePassFlows(PassFlowQuantity quantity, const std::shared_ptr<model::cSystemPass>& pass,
                                 double value, bool updateFlux) {
    if (quantity == pfFeedFlow || quantity == pfRecovery || quantity == pfPermeateFlow) {
        const PassFlows f = DerivePassFlows(pass->PassNum(), flowsOf(*pass), quantity, value);
        pass->feed_stream()->Flow()->Value(f.feed);
        pass->permeate_stream()->Flow()->Value(f.permeate);
        pass->Recovery(f.recovery);
    }
    // Read back from the streams after they are written, so the concentrate is the difference of
    // the flows the pass now holds: feed 100 less permeate 75 leaves 25.
    pass->Concentrate_Stream()->Flow()->Value(pass->feed_stream()->Flow()->Value() -
                                              pass->permeate_stream()->Flow()->Value());
    if (updateFlux) UpdatePassFlux(pass, false);
}

// Tries an entry out and returns the text to show, or an empty string if it is accepted. Nothing
// in the model changes. The blend flow is a parameter because SetBlendFlow asks about one that is
// not yet stored.
std::string SystemTabRules::flowSpecRefusal(std::int32_t passNumber, double value, PassFlowQuantity quantity,
                                       double blend) const {
    switch (quantity) {
    case pfRecovery:
        // The condition is negated as a whole so that NaN, for which every comparison is false, is
        // refused too. A recovery of exactly 1 is accepted.
        if (!(value > 0 && value <= 1)) return kRecoveryRangeText;
        break;
    case pfFeedFlow:
        if (!(value > 0 && std::isfinite(value))) return kFeedFlowPositiveText;
        break;
    case pfPermeateFlow:
        if (!(value > 0 && std::isfinite(value))) return kPermeateFlowPositiveText;
        break;
    }
    auto passes = CurrentSystem()->Passes();
    auto pass = passes->Item(passNumber);
    const PassFlows entered = DerivePassFlows(pass->PassNum(), flowsOf(*pass), quantity, value);
    if (!PassFlowsInRange(entered)) return kRecoveryRangeText;
    // With two passes an entry in one also moves the other, so the linked pass is tried out as
    // well.
    if (passes->Count() == 2) {
        PassFlows linked;
        if (passNumber == 1) {
            auto second = passes->Item(2);
            // Pass 2 is fed with what pass 1 gives less the blend: permeate 100 and blend 20 leave
            // a feed of 80. A blend above the permeate flow gives a negative feed, which the range
            // test below refuses.
            linked = DerivePassFlows(second->PassNum(), flowsOf(*second), pfFeedFlow, entered.permeate - blend);
        } else {
            auto first = passes->Item(1);
            // The same link in reverse: a feed of 80 for pass 2 and a blend of 20 need a permeate
            // flow of 100 from pass 1.
            linked = DerivePassFlows(first->PassNum(), flowsOf(*first), pfPermeateFlow, entered.feed + blend);
        }
        if (!PassFlowsInRange(linked)) return kRecoveryRangeText;
    }
    return {};
}

// Applies one entered flow or recovery to a pass, then brings the linked pass, recycles, system
// totals and pump set points into line, in that order, as the later steps read what the earlier
// ones wrote. Returns false, with a message shown and nothing changed, if the entry is refused.
bool SystemTabRules::SetPassFlowSpec(std::int32_t passNumber, double value, PassFlowQuantity quantity) {
    auto caseItem = CurrentCase();
    auto system = caseItem->System();
    auto passes = system->Passes();
    const auto n = passes->Count();
    const double blend = blendFlowOf(*system);

    const std::string refusal = flowSpecRefusal(passNumber, value, quantity, runtime::PermeateBlendFlow(*system));
    if (!refusal.empty()) {
        prompts().message(refusal);
        return false;
    }

    auto pass = passes->Item(passNumber);
    // The entered pass comes first: the linked pass below is balanced from the flows written here.
    BalancePassFlows(quantity, pass, value, true);
    // The linked pass: pass 2 fed as the flow network feeds it, or pass 1 giving that feed.
    if (n == 2) {
        if (passNumber == 1) {
            BalancePassFlows(pfFeedFlow, passes->Item(2), runtime::PassFeedFlow(*system, 2), false);
        } else {
            BalancePassFlows(pfPermeateFlow, passes->Item(1),
                             pass->feed_stream()->Flow()->Value() + runtime::PermeateBlendFlow(*system), false);
        }
    }

    // The pass fields show the selected pass only, so an entry for another pass changes the model
    // without touching them.
    const bool shown = passNumber == view_.GetCurrentPassIndex();
    if (shown) {
        view_.ShowField(fldPermeateFlow, FormatByMagnitude(pass->permeate_stream()->Flow()->Value()));
        view_.ShowField(fldFeedFlow, FormatByMagnitude(pass->feed_stream()->Flow()->Value()));
        view_.ShowField(fldRecovery, FormatByMagnitude(pass->Recovery() * 100));
    }

    // Stage recycle ratios follow the pass recovery.
    const std::int16_t currentStage = shown ? view_.GetCurrentStageIndex() : std::int16_t{0};
    auto stages = pass->Stages();
    for (std::int32_t s = 1, count = stages->Count(); s <= count; ++s) {
        auto stage = stages->Item(s);
        // Only stages that recycle are updated. A pass recovery of 1 is left out because the
        // divisor below would be 0.
        if (stage->RecircleStream()->Flow()->Value() > 0 && pass->Recovery() < 1) {
            // A pass recovery of 0.75 gives 1 / (1 - 0.75) = 4.
            stage->RecircleRatio(chk::div(1.0, 1.0 - pass->Recovery(), "the recycle ratio of the stage"));
            if (s == currentStage) view_.ShowField(fldRecycleRatio, FormatByMagnitude(stage->RecircleRatio()));
        }
    }

    // The recycle from the later passes' concentrate to pass 1 cannot exceed that concentrate.
    auto first = passes->Item(1);
    if (first->RecircOption() == runtime::PassRecycleSwitchedOn) {
        // Calculated after both passes are balanced, so the limit belongs to the new flows.
        const double most = CalcMaxPassRecycle();
        if (first->SideStream() > most) {
            first->SideStream(most);
            view_.ShowField(fldPassRecycle, FormatByMagnitude(most));
            view_.EnableMaxPassRecycle(false);
        } else {
            view_.EnableMaxPassRecycle(true);
        }
        UpdatePassRecycleRatio();   // the ratio follows the pass's feed
    }

    // SetSystemFeedFlow also renews the system recovery, at this point from the new feed and the
    // old permeate flow. The permeate setter that follows corrects it, so the two calls belong
    // together.
    SetSystemFeedFlow(runtime::RawFeedFlow(*system));
    SetSystemPermeateFlow(passes->Item(n)->permeate_stream()->Flow()->Value() + blend);
    showSystemRecovery();

    // The recovery used for scaling is that of pass 1, so entries for other passes leave it alone.
    if (passNumber == 1) {
        caseItem->ScalingRecovery(first->Recovery());
        view_.ShowScalingRecovery(first->Recovery());
    }
    // Done last and for every pass, as the linked pass may have new flows too.
    for (const auto& each : *passes) each->CalcPumpSetPoint();
    view_.RefreshDiagram();
    return true;
}

// Brings each pass after the first to the feed the flow network gives it. The passes are taken in
// ascending order, so that a pass is judged after the one before it has been balanced.
void SystemTabRules::FeedLaterPasses(model::cDREVSys& system) {
    auto passes = system.Passes();
    const auto count = passes->Count();
    bool fed = false;
    for (std::int32_t p = 2; p <= count; ++p) {
        auto pass = passes->Item(p);
        const double feed = runtime::PassFeedFlow(system, p);
        const PassFlows flows = flowsOf(*pass);
        // The tolerance scales with the feed: at a flow of 100, differences up to 0.0000001 are
        // left alone. Two zero flows count as equal.
        if (std::fabs(feed - flows.feed) <= kSameFeedFlow * std::fabs(feed)) continue;
        // Flows the pass cannot run with stay as the file gives them: the calculate
        // command's check names what takes them there (a blend flow not below pass 1's
        // permeate, a recovery beyond 100 %).
        if (!(feed > 0) || !PassFlowsInRange(DerivePassFlows(pass->PassNum(), flows, pfFeedFlow, feed))) continue;
        BalancePassFlows(pfFeedFlow, pass, feed, false);
        pass->CalcPumpSetPoint();
        fed = true;
    }
    // The system's permeate flow is rewritten only if some pass was balanced; otherwise the stored
    // total stays untouched.
    if (fed)
        system.permeate_stream()->Flow()->Value(passes->Item(count)->permeate_stream()->Flow()->Value() +
                                                blendFlowOf(system));
}

void SystemTabRules::showSystemRecovery() {
    auto system = CurrentSystem();
    const double feed = system->feed_stream()->Flow()->Value();
    // Without a feed flow there is no recovery to speak of.
    const double recovery =
        feed > 0 ? chk::div(system->permeate_stream()->Flow()->Value(), feed, "the system recovery") : 0.0;
    // Stored as a fraction, shown in percent.
    system->Recovery(recovery);
    view_.ShowField(fldSystemRecovery, FormatByMagnitude(recovery * 100));
}

// The feed flow is held in three places: the system's feed stream, the case's water feed and its
// adjusted feed. Setting them together here keeps them equal, and the shown recovery follows.
void SystemTabRules::SetSystemFeedFlow(double flow) {
    auto caseItem = CurrentCase();
    caseItem->System()->feed_stream()->Flow()->Value(flow);
    caseItem->WaterFed()->Flow()->Value(flow);
    caseItem->Fed_Adjusted()->Flow()->Value(flow);
    const std::string text = FormatByMagnitude(flow);
    view_.ShowField(fldSystemFeedFlow, text);
    view_.ShowFeedWaterFlow(text);
    showSystemRecovery();
}

void SystemTabRules::SetSystemPermeateFlow(double flow) {
    CurrentSystem()->permeate_stream()->Flow()->Value(flow);
    view_.ShowField(fldSystemPermeateFlow, FormatByMagnitude(flow));
    showSystemRecovery();
}

// Applies a change of the permeate blend. With several passes it becomes a permeate entry for pass
// 1; with one pass the difference goes straight onto the system totals. Returns false if the entry
// is refused.
bool SystemTabRules::SetBlendFlow(std::int32_t change, double flow) {
    auto caseItem = CurrentCase();
    auto system = caseItem->System();
    auto blendFlow = system->BlendPermeateFlow();
    const double old = blendFlow->Value();
    double difference = 0;
    // Used for a system without a second pass. Switching off takes the old flow away, switching on
    // adds the new one, and a change from 20 to 25 adds 5.
    if (change == bcBlendOff) difference = -old;
    if (change == bcBlendOn) difference = flow;
    if (change == bcBlendFlowChanged) difference = flow - old;
    auto passes = system->Passes();
    const bool severalPasses = passes->Count() > 1;

    double pass1Permeate = 0;
    if (severalPasses) {
        // Pass 1 keeps its recovery and its feed follows the new permeate flow: it gives the
        // change of the flow led past pass 2 (runtime::PermeateBlendFlow, none for a blend
        // flow not above 0), so that pass 2's feed stays as it is.
        const Orders kept = ordersOf(1);
        // These orders make DerivePassFlows keep the recovery and derive the feed. They are set
        // before the trial, which reads them, and remain after a successful change.
        PermeateFlowOrder[1] = 1;
        RecoveryOrder[1] = 2;
        FeedFlowOrder[1] = 3;
        // When blending is being switched on, a value left in the blend flow was not yet part of
        // pass 1's permeate and must not be taken off.
        const double oldBlend = change != bcBlendOn && old > 0 ? old : 0.0;
        const double newBlend = system->BlendPermeate() && change != bcBlendOff && flow > 0 ? flow : 0.0;
        // With permeate 100 and the blend going from 20 to 25, pass 1 must give 105. Pass 2 then
        // still gets 105 - 25 = 80.
        pass1Permeate = passes->Item(1)->permeate_stream()->Flow()->Value() + newBlend - oldBlend;
        const std::string refusal = flowSpecRefusal(1, pass1Permeate, pfPermeateFlow, newBlend);
        if (!refusal.empty()) {
            // A refused change puts the former orders back, so the next entry derives the same
            // quantity as before.
            FeedFlowOrder[1] = kept.feed;
            PermeateFlowOrder[1] = kept.permeate;
            RecoveryOrder[1] = kept.recovery;
            prompts().message(refusal);
            return false;
        }
    }

    // Switching off blanks the field but leaves the stored flow, which blendFlowOf ignores while
    // blending is off.
    if (change != bcBlendOff) {
        blendFlow->Value(flow);
        view_.ShowField(fldBlendFlow, FormatByMagnitude(flow));
    } else {
        view_.ShowField(fldBlendFlow, " ");
    }
    view_.ShowBlendFlowUnit(blendFlow->Unit());

    // The blend flow has to be stored by now, as SetPassFlowSpec reads it from the system for its
    // own check and for the totals.
    if (severalPasses) return SetPassFlowSpec(1, pass1Permeate, pfPermeateFlow);

    auto waterFed = caseItem->WaterFed()->Flow();
    // Feed and permeate change by the same amount: 100 and 75 with a difference of 5 become 105
    // and 80, a recovery of about 0.762.
    SetSystemFeedFlow(waterFed->Value() + difference);
    SetSystemPermeateFlow(system->permeate_stream()->Flow()->Value() + difference);
    const double fed = waterFed->Value();
    const double recovery =
        fed > 0 ? chk::div(system->permeate_stream()->Flow()->Value(), fed, "the system recovery") : 0.0;
    system->Recovery(recovery);
    view_.ShowField(fldSystemRecovery, FormatByMagnitude(recovery * 100));
    return true;
}

// Chooses which flow fields the tab offers from the feed pressures of the passes, shows them so
// and returns the choice. A pass number outside the system counts as a pass without pressure.
FlowSpecFields SystemTabRules::UpdateFlowSpecFields(std::int16_t passNumber) {
    auto passes = CurrentSystem()->Passes();
    const auto count = passes->Count();
    double sum = 0;
    for (const auto& pass : *passes) sum += feedPressure(*pass);
    const double own = passNumber >= 1 && passNumber <= count ? feedPressure(*passes->Item(passNumber)) : 0.0;
    const bool first = passNumber == 1;

    FlowSpecFields fields;   // nothing specified: every flow entered, totals shown
    if (sum > 0) {
        if (count <= 1) {
            fields = {true, false, false, false};
        } else if (own <= 0) {
            // This pass has no pressure, but the sum shows that another has.
            fields = first ? FlowSpecFields{true, true, true, false} : FlowSpecFields{false, true, false, true};
        } else if (sum != own) {
            // The sum differs from this pass's own pressure, so another pass has one too: 10 and 5
            // give 15, not 10.
            fields = first ? FlowSpecFields{true, false, false, false} : FlowSpecFields{false, false, false, false};
        } else {
            // The sum equals the own pressure, so with 10 and 0 this case holds for the first
            // pass, while the second takes the case without pressure of its own.
            fields = first ? FlowSpecFields{true, false, false, true} : FlowSpecFields{true, false, false, false};
        }
    }
    ShowFeedFlowEntry(fields.feedEntered);
    ShowPermeateFlowEntry(fields.permeateEntered);
    ShowRecoveryEntry(fields.recoveryEntered);
    ShowProcessFrame(fields.processFrameVisible);
    return fields;
}

void SystemTabRules::ShowFeedFlowEntry(bool entered) { view_.ShowFlowEntry(pfFeedFlow, entered, kFeedFlowNote); }
void SystemTabRules::ShowPermeateFlowEntry(bool entered) {
    view_.ShowFlowEntry(pfPermeateFlow, entered, kPermeateFlowNote);
}
void SystemTabRules::ShowRecoveryEntry(bool entered) { view_.ShowFlowEntry(pfRecovery, entered, kRecoveryNote); }
void SystemTabRules::ShowProcessFrame(bool visible) { view_.ShowProcessFrame(visible); }

// An order other than 1, 2 or 3 leaves the colour as it is.
void SystemTabRules::SetFieldBackColor(int field, std::int16_t order) {
    if (order == 1 || order == 2) view_.SetFieldColour(field, FieldColour::Entered);
    if (order == 3) view_.SetFieldColour(field, FieldColour::Calculated);
}

// Makes the quantity of the focused field the latest entry of the selected pass and moves the
// others back. The average flux shares the order of the permeate flow. Other fields are ignored.
void SystemTabRules::PassFlowFieldFocused(int field) {
    std::array<std::int16_t, 3>* focused = nullptr;
    if (field == fldPermeateFlow || field == fldAverageFlux) focused = &PermeateFlowOrder;
    if (field == fldFeedFlow) focused = &FeedFlowOrder;
    if (field == fldRecovery) focused = &RecoveryOrder;
    if (focused == nullptr) return;

    const std::int16_t pass = view_.GetCurrentPassIndex();
    // Must come before the arrays are indexed with the pass number below, as that access does no
    // check of its own.
    ordersOf(pass);   // a pass number without orders raises here
    const auto at = static_cast<std::size_t>(pass);
    std::int16_t& own = (*focused)[at];
    for (auto* other : {&FeedFlowOrder, &PermeateFlowOrder, &RecoveryOrder}) {
        if (other == focused) continue;
        std::int16_t& order = (*other)[at];
        // The quantities ranked before the focused one move back by one. With feed 1, permeate 2
        // and recovery 3, focusing the recovery gives feed 2 and permeate 3; focusing the permeate
        // flow gives feed 2 and leaves the recovery at 3. The orders thus stay 1, 2 and 3, each
        // once.
        if (own == 2 && order == 1) {
            order = 2;
        } else if (own == 3) {
            if (order == 1) {
                order = 2;
            } else if (order == 2) {
                order = 3;
            }
        }
    }
    // Set after the loop, which still compares with the former order of the focused quantity.
    own = 1;
    ColourPassFlowFields();
}

// Gives the fields of the selected pass the colours of their orders, so the derived quantity
// stands out from the two entered. The average flux takes the colour of the permeate flow.
void SystemTabRules::ColourPassFlowFields() {
    const Orders orders = ordersOf(view_.GetCurrentPassIndex());
    SetFieldBackColor(fldPermeateFlow, orders.permeate);
    SetFieldBackColor(fldAverageFlux, orders.permeate);
    SetFieldBackColor(fldFeedFlow, orders.feed);
    SetFieldBackColor(fldRecovery, orders.recovery);
}

}  // namespace drev::rules
