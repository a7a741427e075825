#pragma once
// The entry form's "Configuration" tab: the passes of the current case's system, the
// stage and vessel shown, their fields (flows, fouling factor, pumps and pressures,
// vessels and elements, stage and pass recycle, side-feed dosing and degasification,
// operating temperature, permeate blending), the tab's pick lists, the system options and
// reset, and the element product list.
//
// The tab's controls live in the form state (txtSysCfg(0…29), cboPick(…), the check
// boxes, options and frames; configuration_controls.h names them); this part answers their events and is the view that the
// tab's rules (SystemTabRules: pass flows, flux and recycle limits, counts, element
// products) write through. Every edit goes straight into the data model of the current
// case. The project is marked changed by real edits only: typing a number into a field,
// and every command of the tab that changes the case; choosing a pass, stage or vessel,
// and the display that follows, never marks it.
//
// Subjects of the tab stand in panels that the tab composes, each registering the handlers
// of its own controls: the passes (PassesPanel), recycle and permeate blending
// (RecyclePanel), the side feed of a
// later pass (SideFeedPanel), the pumps and the tab's options (PumpAndOptionsPanel), the
// stages and their vessels (StagesAndVesselsPanel).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "configuration_rules.h"
#include "drev/rules/configuration/configuration_rules.h"
#include "drev/rules/configuration/passes_panel.h"
#include "drev/rules/configuration/pump_and_options_panel.h"
#include "drev/rules/configuration/recycle_panel.h"
#include "drev/rules/configuration/side_feed_panel.h"
#include "drev/rules/configuration/stages_and_vessels_panel.h"
#include "drev/rules/form/entry_form.h"
#include "drev/rules/form/form_pick_list.h"
#include "drev/rules/form/pick_list_choice.h"
#include "drev/model/model.h"

namespace drev::rules::form {

class ProductListWindow;

// Texts of the tab.
inline constexpr const char* kPassNotFoundText = "Pass objects can not be found. system entry not allowed.";
inline constexpr const char* kHighPressureText =
    "The requested applied pressure was substantially higher than maximum recommended operating pressure.";
inline constexpr const char* kVesselCountText = "You must have at least one pressure vessel in the stage.";
inline constexpr const char* kElementCountText = "You must have at least one element in the vessel.";
inline constexpr const char* kTooManyVesselsText = "Too many pressure vessels for one stage.";
inline constexpr const char* kTooManyElementsText = "Too many elements for one pressure vessel.";
inline constexpr const char* kNegativeStageRecycleText = "Stage recycle flow cannot be negative.";
inline constexpr const char* kEfficiencyRangeText = "Value must be greater then 0 and less than 100";
inline constexpr const char* kDosingChemicalFirstText = "The dosing chemical must be chosen first.";
inline constexpr const char* kTemperatureWarningTitle = "Temperature Warning";
inline constexpr const char* kWrongTemperatureTitle = "Wrong Temperature";
inline constexpr const char* kEnterScalingRecoveryText = "Enter scaling recovery.";
inline constexpr const char* kEnterScalingRecoveryTitle = "Enter scaling recovery";
inline constexpr const char* kOverBlendingTitle = "Over Blending";
inline constexpr const char* kBlendAbovePermeateText =
    "Sorry, you can't blend more then the permeate flow from the previous pass.";
inline constexpr const char* kBlendAboveFeedText = "Sorry, you can't blend more than the Feed";
inline constexpr const char* kPWTdPOffText =
    "Disabling the PWT pressure drop calculation could result in misleadingly low feed pressures.";
inline constexpr const char* kPWTdPOffTitle = "Disabling PWT pressure drop calculation";
inline constexpr const char* kNoElementSelectedText = "No element has been selected to show";
inline constexpr const char* kDegasPercentTip =
    "Based on percent removal of total molar carbonate content (CO2 + HCO3 + CO3)";
inline constexpr const char* kDegasPressureTip = "The partial pressure of CO2 in air is about 0.00037 atm.";
inline constexpr const char* kMaxPassRecycleTip = "Set Pass 2 Conc to Pass 1 Feed to Maximum Possible.";

// The booster-pump pressure "None" stands for: above 0, so the pressure is not
// calculated, yet too small to matter.
inline constexpr double kNoBoosterPressure = 0.00000001;
// A pass feed pump whose pressure the calculation finds.
inline constexpr double kControlledPumpPressure = 0.000001;
// The recommended largest applied pressure, psi.
inline constexpr double kMaxRecommendedPressurePsi = 2000;

class SystemTab : public SystemTabView {
public:
    explicit SystemTab(frmEntry& form);
    ~SystemTab() override;
    SystemTab(const SystemTab&) = delete;
    SystemTab& operator=(const SystemTab&) = delete;

    // Declares the part's controls and grids and routes their events (at form creation).
    void declare();

    // The tab's rules over the form's project: pass flows, flux and recycle limits, counts,
    // element products, the entry orders and the one-product flag.
    SystemTabRules& rules();

    // What the tab needs of the windows: the element product list, shown modally (the
    // window's Form_Load has run; the window hands a product back through cmdExit_Click).
    struct Links {
        std::function<void(ProductListWindow&)> showProductList;
    };
    Links links;

    // ======== current pass and stage: named by the pass and stage pick lists

    std::int16_t GetCurrentPassIndex() override;
    std::shared_ptr<model::cSystemPass> GetCurrentPass();
    std::int16_t GetCurrentStageIndex() override;
    std::shared_ptr<model::cStage> GetCurrentStage();

    // ======== the fields txtSysCfg (configuration_fields.cpp, configuration_entry.cpp)

    // Puts the cursor into txtSysCfg(Index) when the field can take it: shown and enabled,
    // in a frame (and the frames around it) shown and enabled. Nothing otherwise.
    void FocusField(int Index);
    bool CanTakeFocus(int Index) const;

    void txtSysCfg_Change(int Index);
    void txtSysCfg_GotFocus(int Index);
    // Enter checks the field and moves on; a refused entry sets KeyAscii to 0 (the focus stays).
    void txtSysCfg_KeyPress(int Index, int& KeyAscii);
    // Leaving a field applies its rule; false keeps the focus in it.
    bool txtSysCfg_LostFocus(int Index);
    // The pass-count arrows (configuration_tab::PassCountArrows) and the recovery's range:
    // the passes panel's, which the page and the tests reach through the tab.
    bool IsPassEntryOutOfRange(std::int32_t passNumber) { return passes_.IsPassEntryOutOfRange(passNumber); }
    void PassCountStep(int delta) { passes_.PassCountStep(delta); }
    // The stage-count arrows (configuration_tab::StageCountArrows): the stages and vessels
    // panel's, which the page binds through the tab.
    void StageCountStep(int delta) { stagesAndVessels_.StageCountStep(delta); }

    // ======== the tab's pick lists (configuration_pick_lists.cpp), each with its own handler

    // Choosing a pass, a stage or a vessel shows it and what it holds, in cascade.
    void PassChosen(const PickedEntry& entry);
    void StageChosen(const PickedEntry& entry);
    void VesselChosen(const PickedEntry& entry);

    // ======== display (configuration_display.cpp)

    // The pass (level 6), the stage (12) or the vessel (7) of the pass shown.
    void ShowSysCfg(const std::shared_ptr<model::cSystemPass>& pass, int level, std::int32_t stageNumber,
                    std::int32_t vesselNumber);
    void ShowPass(const std::shared_ptr<model::cSystemPass>& pass);
    void ShowStage(const std::shared_ptr<model::cSystemPass>& pass, const std::shared_ptr<model::cStage>& stage);
    void ShowVessel(const std::shared_ptr<model::cPV>& vessel);
    // The back-pressure field's text for a stage's back pressure, as the stage is shown.
    std::string BackPressureShown(double back) const;
    void FillPassList(const std::shared_ptr<model::colSysPasses>& Passes) override;
    void FillPassListFromSystem(const std::shared_ptr<model::cDREVSys>& system);
    void FillStageList(const std::shared_ptr<model::colStages>& stages) override;
    void FillVesselList(const std::shared_ptr<model::colPVs>& vessels);
    void ClearSysCfgStage();
    void ClearSysCfgVessel();
    // The system of the case shown, as it was when the case was shown (the saved system is
    // taken when the pass list is first filled for a case).
    void SaveShownSystem();

    // The tab's pass fields into a pass (then the stage shown), and the stage fields into a
    // stage; a field that holds no number leaves its member as it is.
    void SavePassSettings(const std::shared_ptr<model::cSystemPass>& pass) override;
    void SaveStageSettings(const std::shared_ptr<model::cStage>& stage);

    // ======== operations the other parts of the form call (configuration_operations.cpp)

    // An entered pass flow (the recovery as a fraction); false when refused.
    bool SetPassFlowSpec(std::int32_t passNumber, double value, PassFlowQuantity quantity);
    // n stages in the current pass (more: added; otherwise stage n, the last, removed).
    void SetStageCount(int n);
    void SetPassCount(std::int16_t n);
    // Recomputes (when RecalcArea) the pass area, then shows the pass's average flux.
    void UpdatePassFlux(const std::shared_ptr<model::cSystemPass>& Pass, bool RecalcArea);
    // Makes the system's pass count that of txtSysCfg(0) and stores the current pass's fields.
    void ApplyNumberOfPasses(const std::shared_ptr<model::cDREVSys>& System);
    // ApplyNumberOfPasses on the current case's system while "Change configuration:" is ticked.
    void ApplyPassesIfSystemPass();

    // ======== the tab's panels, each registering the handlers of its own controls

    // Recycle and permeate blending (recycle_panel.h).
    RecyclePanel& recycle() { return recycle_; }
    void ShowBlendControls(bool show) { recycle_.ShowBlendControls(show); }
    // The side feed of a later pass: dosing and degasification (side_feed_panel.h).
    SideFeedPanel& sideFeed() { return sideFeed_; }
    void ShowDegasControls(bool show) { sideFeed_.ShowDegasControls(show); }
    // The pumps, the tab's options, the reset and the element's specifications
    // (pump_and_options_panel.h).
    PumpAndOptionsPanel& pumpAndOptions() { return pumpAndOptions_; }
    void LockSysCfgFrames(bool enable) { pumpAndOptions_.LockSysCfgFrames(enable); }
    void mnuOptSysReset_Click(int Index) { pumpAndOptions_.mnuOptSysReset_Click(Index); }
    const PumpRowLayout& pumpRow() const { return pumpAndOptions_.pumpRow(); }

    // The passes (passes_panel.h).
    PassesPanel& passes() { return passes_; }
    static bool AllStagesSameBackPressure(const std::shared_ptr<model::cSystemPass>& pass) {
        return StagesAndVesselsPanel::AllStagesSameBackPressure(pass);
    }
    // Every stage of the pass shown has one back pressure (mirrors chkUseSameBP).
    bool SameBackPressure = false;
    // While showing a stage ticks "Use the Same Element in the pass:" to mirror the pass:
    // the tick then applies no product.
    bool MirroringSameElement = false;

    // ======== SystemTabView: what the rules show

    storage::PickList& PassList() override { return passList_; }
    storage::PickList& StageList() override { return stageList_; }
    storage::PickList& ProductList() override { return productList_; }
    void ShowField(int field, const std::string& text) override;
    void SetFieldColour(int field, FieldColour colour) override;
    void ShowFeedWaterFlow(const std::string& text) override;
    void ShowFluxUnit(const std::string& unit) override;
    void ShowBlendFlowUnit(const std::string& unit) override;
    void EnableMaxPassRecycle(bool enabled) override;
    void ShowFlowEntry(PassFlowQuantity quantity, bool entered, const std::string& note) override;
    void ShowProcessFrame(bool visible) override;
    void RefreshDiagram() override;
    void ShowScalingRecovery(double recovery) override;
    void ClearBlendingPermeate() override;
    bool UseSameElementChecked() override;
    bool ChangeConfigurationChecked() override;

    // ---- used by the part's own files
    FormState& state() { return form_.state; }
    // A text of the tab written by a rule (its change event runs; it marks nothing changed).
    void writeField(int field, const std::string& text);
    const std::string& fieldText(int field) const;
    // The text a pick list shows (its selected entry; the typed text of the booster option).
    const std::string& listText(const NamedControl& list) const;
    // Selects the entry of a pick list equal to text; nothing when it is chosen already
    // (no change, no click) or when no entry is equal.
    void chooseEntry(const NamedControl& list, const std::string& text);
    // The booster option list shows a text, as its own typing would: no choice is handled.
    void showBoosterOption(const std::string& text);
    // Selects the first entry of a pick list when it has entries (its click runs).
    void chooseFirstEntry(const NamedControl& list);
    // The list shows no entry chosen (a stage without an element product), and nothing is
    // chosen for what it shows.
    void showNoEntry(const NamedControl& list);
    void show(const std::string& name, int index, bool visible);
    void show(const ControlId& id, bool visible);
    std::shared_ptr<model::cDREVProjItem> currentCase() { return form_.currentCase(); }
    // Leaving the operating temperature: checked, then the scaling calculated again.
    void temperatureLeft();

    // A command of the tab: the project is marked changed when the case is different after
    // it (a command inside another only adds to that one's changes). A choice of a pass,
    // stage or vessel, with the display that follows, is navigation: what it writes into
    // the case does not count.
    void asEdit(const std::function<void()>& command);
    void asNavigation(const std::function<void()>& command);

private:
    void declareControls();
    void routeEvents();
    void routePickLists();
    // The pass shown, with the frames' captions naming it; none (and the user told) when the
    // pass list names no pass of the case.
    std::shared_ptr<model::cSystemPass> captionPassShown(bool stageList);
    void captionStageShown(std::int16_t p);
    void showChosenPass(const std::shared_ptr<model::cSystemPass>& pass, std::int16_t p, std::int32_t number);
    void showChosenStage(const std::shared_ptr<model::cSystemPass>& pass, std::int16_t p, std::int16_t s,
                         std::int32_t number);
    void showChosenVessel(const std::shared_ptr<model::cSystemPass>& pass, std::int16_t s, std::int32_t number,
                          const std::string& name, const std::string& text);
    void highlightStage(std::int16_t p, std::int16_t s);
    // The lost-focus rules by field group.
    bool enterPressed(int index);
    // The case's system as text, to tell whether a command changed it.
    std::string caseFingerprint();

    frmEntry& form_;
    SystemTabRules rules_;
    FormPickList passList_, stageList_, productList_;
    RecyclePanel recycle_;
    SideFeedPanel sideFeed_;
    PumpAndOptionsPanel pumpAndOptions_;
    StagesAndVesselsPanel stagesAndVessels_;
    PassesPanel passes_;
    // Texts written by the tab's rules are not the user's.
    int ruleWrites_ = 0;
    // The case whose system SavedSystem holds.
    std::weak_ptr<model::cDREVProjItem> savedCase_;
    // Commands in progress: the outermost command's case before it, and whether it
    // changed the case before a navigation inside it.
    enum class Frame { Edit, Navigation };
    std::vector<Frame> frames_;
    std::string fingerprintBefore_;
    bool changedBeforeNavigation_ = false;
};

}  // namespace drev::rules::form
