#pragma once
// The system configuration tab of the entry form without its widgets: the flows of each
// pass (two of feed flow, permeate flow and recovery entered, the third derived) and how
// they reach the other pass and the system, the average flux of a pass and the recycle
// limits, the numbers of passes, stages, vessels and elements, and the element product of
// the stages.
//
// SystemTabRules keeps the rules and the few values the form holds for the tab outside the
// data model (the entry orders of the pass flows, the flag of one element product per
// pass, the default system). Everything it writes goes straight into the data model of
// the current case, CurrentProject->Proj_Cases()->Item(rules::state().CurCase). What it shows, and the
// pass and stage being edited, it reaches through a SystemTabView; the entry form's
// "Configuration" tab (form::SystemTab) implements the view over its form state and owns
// the rules. Messages go through prompts().
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "drev/model/model.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/storage/pick_list.h"

namespace drev::rules {

// The three linked flow quantities of a pass, by the codes every caller uses.
enum PassFlowQuantity : std::int16_t { pfFeedFlow = 1, pfRecovery = 2, pfPermeateFlow = 3 };

// What SetBlendFlow is told: blending switched off or on, or its flow changed.
enum BlendChange : std::int32_t { bcBlendOff = 0, bcBlendOn = 1, bcBlendFlowChanged = 2 };

// A pass flow field counts as entered (the default background of a text field) or as
// calculated (light grey, red, green and blue 192).
enum class FieldColour { Entered, Calculated };

// Texts the tab shows.
inline constexpr const char* kConfigurationTitle = "CONFIGURATION";
inline constexpr const char* kRecoveryRangeText = "Recovery percentage must be between 0 and 100";
inline constexpr const char* kPermeateFlowPositiveText = "Permeate flow must be a positive value.";
inline constexpr const char* kFeedFlowPositiveText = "Feed flow must be a positive value.";
inline constexpr const char* kFluxPositiveText = "Permeate flux must be a positive value.";
inline constexpr const char* kFluxWithoutAreaText =
    "The pass has no membrane area yet, so a permeate flux cannot be turned into a permeate flow. "
    "Enter the permeate flow instead.";
inline constexpr const char* kFeedFlowNote = "Feed flow to be calculated";
inline constexpr const char* kPermeateFlowNote = "Permeate flow to be calculated";
inline constexpr const char* kRecoveryNote = "Pass recovery to be calculated";

// What the tab shows and which pass and stage it edits. The tab's controller implements
// it over its form state; every display hook does nothing by default.
class SystemTabView {
public:
    virtual ~SystemTabView() = default;

    // The pass and the stage being edited: positions in the current case's passes and in
    // that pass's stages, 0 for none (found from the pass and stage pick lists).
    virtual std::int16_t GetCurrentPassIndex() = 0;
    virtual std::int16_t GetCurrentStageIndex() = 0;

    // The pick lists of the tab: passes (cboPick(6)), stages of the pass shown
    // (cboPick(12)) and element products (cboPick(14)). A list's text is its selected
    // entry; selecting an entry runs the pick-list handling as the user's choice does.
    virtual storage::PickList& PassList() = 0;
    virtual storage::PickList& StageList() = 0;
    virtual storage::PickList& ProductList() = 0;

    // txtSysCfg(field) shows text; the change handling of the field runs as on any write.
    virtual void ShowField(int /*field*/, const std::string& /*text*/) {}
    virtual void SetFieldColour(int /*field*/, FieldColour /*colour*/) {}
    // The feed flow field of the feed-water tab (txtFeed(3)).
    virtual void ShowFeedWaterFlow(const std::string& /*text*/) {}
    // The unit caption of the average flux (lblFlux) and of the blend flow (lblFlowUnit(7)).
    virtual void ShowFluxUnit(const std::string& /*unit*/) {}
    virtual void ShowBlendFlowUnit(const std::string& /*unit*/) {}
    // The button that sets the pass recycle to its largest value (CommandSetMaxPassRecycle).
    virtual void EnableMaxPassRecycle(bool /*enabled*/) {}
    // One pass flow field with its captions for entry, or in its place the note that the
    // calculation finds the value (lblWarning, text given).
    virtual void ShowFlowEntry(PassFlowQuantity /*quantity*/, bool /*entered*/, const std::string& /*note*/) {}
    // The frame of the system totals (fraProcess).
    virtual void ShowProcessFrame(bool /*visible*/) {}
    // Redraws the system flow diagram.
    virtual void RefreshDiagram() {}
    // Pass 1's recovery became the case's scaling recovery (a fraction): the "Scaling" tab,
    // when it holds the case, shows it.
    virtual void ShowScalingRecovery(double /*recovery*/) {}

    // Clears the permeate blending check box, which runs its click handling: blending off
    // (BlendPermeate false and SetBlendFlow(bcBlendOff, 0)).
    virtual void ClearBlendingPermeate() {}
    // Refills the pass or stage pick list from the data model.
    virtual void FillPassList(const std::shared_ptr<model::colSysPasses>& /*passes*/) {}
    virtual void FillStageList(const std::shared_ptr<model::colStages>& /*stages*/) {}
    // The check boxes "Use the Same Element in the pass:" and "Change configuration:".
    virtual bool UseSameElementChecked() { return false; }
    virtual bool ChangeConfigurationChecked() { return false; }
    // Writes the tab's pass fields, and those of the stage shown, into the pass.
    virtual void SavePassSettings(const std::shared_ptr<model::cSystemPass>& /*pass*/) {}
};

// Feed flow, permeate flow and recovery (a fraction) of one pass.
struct PassFlows {
    double feed = 0;
    double permeate = 0;
    double recovery = 0;
};

// True when a pass can run with these flows: none negative or not a number, the permeate
// not above the feed and the recovery at most 1. Whatever writes a pass's flows from the
// tab refuses others with kRecoveryRangeText and keeps the pass as it was.
bool PassFlowsInRange(const PassFlows& flows);

// Which pass flows the tab offers for entry for the pass shown, and whether it shows the
// system totals: the outcome of UpdateFlowSpecFields.
struct FlowSpecFields {
    bool feedEntered = true;
    bool permeateEntered = true;
    bool recoveryEntered = true;
    bool processFrameVisible = true;
};

class SystemTabRules {
public:
    // The entry orders at the form's start: recovery 1, feed flow 2, permeate flow 3 for
    // passes 1 and 2; slot 0 (no pass shown) all 0. DefaultSystem is a new system without
    // passes.
    SystemTabRules(std::shared_ptr<model::cDREVProject> project, SystemTabView& view);

    // The project lent to the entry form.
    std::shared_ptr<model::cDREVProject> CurrentProject;
    // The pattern of a pass added to a system without passes (its pass 1, when it has one).
    std::shared_ptr<model::cDREVSys> DefaultSystem;

    // Entry orders by pass number (0 when no pass is shown): order 1 is the quantity whose
    // field had the focus last, 2 the one before; the quantity with order 3 is derived.
    std::array<std::int16_t, 3> FeedFlowOrder{0, 2, 2};
    std::array<std::int16_t, 3> PermeateFlowOrder{0, 3, 3};
    std::array<std::int16_t, 3> RecoveryOrder{0, 1, 1};

    // Every stage of the pass shown uses one element product (mirrors chkUseSameEle).
    bool SameElementInPass = false;

    // The current case and its system.
    std::shared_ptr<model::cDREVProjItem> CurrentCase() const;
    std::shared_ptr<model::cDREVSys> CurrentSystem() const;

    // ======== Pass flows (flow_spec.cpp) ========

    // An entry of one pass flow: the value goes into pass passNumber, the pass derives its
    // third quantity, the other pass of a two-pass system follows (pass 2 is fed with
    // pass 1's permeate less the blend flow), then the stage recycle ratios, the pass
    // recycle, the system flows and recovery, the scaling recovery (pass 1) and the pump
    // set points; the diagram is redrawn. An entry that is not positive, a recovery above
    // 1 (100 %), or one that would leave a pass with more permeate than feed (a recovery
    // above 1 derived here or in the linked pass) is refused with its message and leaves
    // the data model as it was: false.
    bool SetPassFlowSpec(std::int32_t passNumber, double value, PassFlowQuantity quantity);
    // The passes after the first fed as the flow network feeds them (runtime::PassFeedFlow:
    // pass 1's permeate less the blend), as an entry of pass 1's flows feeds pass 2: each
    // derives its third quantity by its entry orders, its pump's set point follows, and so
    // does the system's permeate. Showing a case does this first, since a file may hold
    // another feed flow (written by hand or another program). A pass fed so already (to
    // the rounding of a re-expressed flow) is left as it is, and so is one that cannot run
    // with that feed (none above 0, or flows out of their range), which the calculate
    // command's check refuses for what takes it there.
    void FeedLaterPasses(model::cDREVSys& system);
    // Writes the value into the pass and derives its third quantity by the pass's entry
    // orders; then its concentrate flow is feed − permeate; with updateFlux its average
    // flux is refreshed. No range checks: SetPassFlowSpec checks.
    void BalancePassFlows(PassFlowQuantity quantity, const std::shared_ptr<model::cSystemPass>& pass, double value,
                          bool updateFlux);
    // The system feed flow (also the case's blended and adjusted feed waters) or permeate
    // flow, shown, and the system recovery recomputed (0 while the feed flow is not above 0).
    void SetSystemFeedFlow(double flow);
    void SetSystemPermeateFlow(double flow);
    // A change of the permeate blend flow, applied to the pass and system flows. The caller
    // has set BlendPermeate before (false before bcBlendOff, true before bcBlendOn). With
    // several passes pass 1 keeps its recovery and its feed follows; false (nothing
    // changed) when SetPassFlowSpec refuses that.
    bool SetBlendFlow(std::int32_t change, double flow);
    // Which of the pass's flows are inputs and which the calculation finds, by the feed
    // pressures of the passes; shown through the view and returned.
    FlowSpecFields UpdateFlowSpecFields(std::int16_t passNumber);
    void ShowFeedFlowEntry(bool entered);
    void ShowPermeateFlowEntry(bool entered);
    void ShowRecoveryEntry(bool entered);
    void ShowProcessFrame(bool visible);
    // Order 1 or 2: entered colour; 3: calculated colour; any other value: unchanged.
    void SetFieldBackColor(int field, std::int16_t order);
    // The focus rule: a pass flow field (1 or 26 permeate flow, 2 feed flow, 3 recovery)
    // received the focus; its quantity takes order 1 for the current pass and the four
    // flow fields are coloured. Other fields change nothing.
    void PassFlowFieldFocused(int field);
    // Colours the four pass flow fields from the orders of the current pass.
    void ColourPassFlowFields();
    // The pass's three flows after `value` is written as `quantity`, by the entry orders
    // of the pass number; nothing is written.
    PassFlows DerivePassFlows(std::int16_t passNumber, const PassFlows& flows, PassFlowQuantity quantity,
                              double value) const;

    // ======== Flux and recycle limits (flux_limits.cpp) ========

    // The pass's average flux (gfd for unit sets 1 and 2, lmh for 3 and 4) into Ave_Flux,
    // shown with two decimals when the pass is the one on display; with recalcArea its
    // membrane area is computed first.
    void UpdatePassFlux(const std::shared_ptr<model::cSystemPass>& pass, bool recalcArea);
    // The largest flow that the concentrate of the passes after the first can return to
    // the feed of pass 1: the sum of their concentrate flows, negative ones skipped.
    double CalcMaxPassRecycle();
    // Pass 1's concentration ratio: its recycle over its feed (kept while it has no feed),
    // shown while pass 1 is.
    void UpdatePassRecycleRatio();
    // 1 / (1 − R) for the recovery R of the current pass while R < 0.99; 0 otherwise.
    double CalcRecycleFactor();
    // An average flux entered for pass passNumber: the permeate flow it stands for over the
    // pass's membrane area (computed first) goes to SetPassFlowSpec. A flux not above 0,
    // or any flux while the pass has no membrane area, is refused with a message: false.
    bool ApplyPassFlux(std::int32_t passNumber, double flux);

    // ======== Counts (counts.cpp) ========

    // Adds or removes passes until the system has n (n < 1 or the present count: redraw
    // only). Permeate blending is switched off first; a failure text is shown in a box
    // titled "CONFIGURATION". Marks the project changed when the count changed.
    void SetPassCount(std::int16_t n);
    // n above the stage count of the current pass adds stages up to n; otherwise stage n,
    // which must be the last, is removed. A failure text is shown as above.
    void SetStageCount(std::int16_t n);
    // Vessels of the stage, and elements in each of its vessels (elements removed from the
    // end, or added as copies of element 1 with the next identifiers; a vessel without
    // elements first gets one of the product the pick list shows); the stage's element
    // total is shown. A count below 1 raises error 5, one above 32767 error 6.
    void SetVesselCount(std::int32_t passNumber, std::int32_t stageNumber, std::int32_t vessels);
    void SetElementsPerVessel(std::int32_t passNumber, std::int32_t stageNumber, std::int32_t elements);
    // Brings the system's number of passes to maxPasses (at least 1): passes beyond it are
    // removed, missing ones are added, each a copy of pass 1 (of the default system's pass
    // 1 when the system has none) numbered and named for its position; with "Change
    // configuration:" ticked the pass shown then receives the tab's pass fields.
    void ApplyNumberOfPasses(const std::shared_ptr<model::cDREVSys>& system, std::int32_t maxPasses);

    // ======== Element product (product_choice.cpp) ========

    // Puts the product on every element of the stage: element 1 filled from the
    // configuration, the others copies of it (their streams kept); a fouling factor in
    // 0 < f ≤ 2 then goes into every membrane.
    void SetStageElementProduct(const std::shared_ptr<model::cStage>& stage, const std::string& product,
                                double foulingFactor);
    // True when every element of every stage has the product of element 1 of stage 1
    // (exact comparison); a pass without stages counts as one product.
    static bool AllStagesSameElement(const std::shared_ptr<model::cSystemPass>& pass);
    // After a new feed water type: the product pick list names the product of stage s, or,
    // when it no longer offers that product, its first product goes onto stage s (every
    // stage with "Use the Same Element in the pass:" ticked).
    void CheckElementProductForWaterType(const std::shared_ptr<model::cSystemPass>& pass, std::int16_t s);
    // The pass's fouling factor and that of every membrane of the pass.
    static void SetPassFoulingFactor(const std::shared_ptr<model::cSystemPass>& pass, double foulingFactor);
    // Fills the product pick list: the design guideline's products for the water type
    // (kept in rules::state().ProdGuideList; a water type without guideline rows leaves the list), or
    // every product for a water type of 0 or less.
    void LookupElementGuideline(std::int16_t waterType);
    // The check box "Use the Same Element in the pass:" changed: ticked, the product the
    // pick list shows goes onto every stage of the pass shown.
    void UseSameElementClicked(bool ticked);

private:
    struct Orders {
        std::int16_t feed, permeate, recovery;
    };
    Orders ordersOf(std::int32_t passNumber) const;
    // The message that refuses an entry of pass passNumber with blend flow `blend`
    // linking the passes; empty when the entry is acceptable.
    std::string flowSpecRefusal(std::int32_t passNumber, double value, PassFlowQuantity quantity, double blend) const;
    void showSystemRecovery();
    // The pass is the one the tab shows.
    bool isPassShown(const std::shared_ptr<model::cSystemPass>& pass);

    SystemTabView& view_;
};

// The selected entry's text of a pick list; empty when none is selected.
std::string PickListText(const storage::PickList& list);
// Selects the first entry equal to text (exact comparison); nothing when none is.
void SetPickListText(storage::PickList& list, const std::string& text);

}  // namespace drev::rules
