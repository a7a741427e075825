#pragma once
// frmEntry: the one window in which a project is edited, without its widgets. The main
// window lends it the open project, shows it, and takes the project back when it closes.
//
// Its rules are divided by feature into parts that share this object's state and call
// each other through it:
//   caseEditing()  life cycle, menus, showing a case, project information, case commands,
//                  display units, tab switching
//   feed()         the "Feed" tab: ion grid, charge balance, several feeds
//   scaling()      the "Scaling" tab: options, dosing, leakages, results grid
//   system()       the "Configuration" tab: passes, stages, vessels, pumps, recycle
//   diagram()      the system flow diagram on the "Configuration" tab
//   calculation()  the calculate command and its checks
// Each part declares its own controls and answers their events through on…() below. The
// parts stand in the rules' order of subjects (feed < scaling < configuration < case <
// run, the flow diagram below them all): a part calls the parts below it directly and
// what it asks of a part above it through links(), which the form's composition
// (src/entry_form/) points at that part.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "form_state.h"
#include "drev/model/model.h"

namespace drev::rules::form {

class CaseEditing;
class FeedTab;
class ScalingTab;
class SystemTab;
class FlowDiagram;
class CalculationCommands;

// The tabs of SSTab1, by index.
enum EntryTab : int { TabConfiguration = 0, TabScaling = 1, TabFeed = 2, TabProjectInfo = 3 };

class frmEntry : public FormEvents {
public:
    frmEntry();   // the form object is created: balance ions "Na"/"Cl", not loaded
    ~frmEntry() override;
    frmEntry(const frmEntry&) = delete;
    frmEntry& operator=(const frmEntry&) = delete;

    // ---- the contract with the main window
    bool CalcDone = false;                              // a calculation finished during this showing
    std::shared_ptr<model::cElement> CurrentElement;    // copied into the selected vessel position when set
    std::shared_ptr<model::cDREVProject> CurrentProject;

    // ---- the window's controls and grids
    FormState state;

    // ---- private state that the parts share
    std::string NoneText = "None";     // shown in fields whose value is zero
    bool FormLoaded = false;
    bool ScalingFeedOK = false;        // the feed analysis allows a scaling calculation
    int CurrentFeedNum = 0;            // the feed water shown on the "Feed" tab
    int CalcButtonIndex = 0;           // 1: the next calculation uses the adjusted feed
    bool ScalingShown = false;
    std::shared_ptr<model::cDREVSys> SavedSystem;      // restored by "To Current System"
    std::shared_ptr<model::cDREVSys> SystemTemplate;   // the first case of an empty project
    std::string BalanceCation = "Na", BalanceAnion = "Cl";
    std::string DosingCation, DosingAnion;
    // The entry orders of the pass flows are the configuration tab's (system().rules()).

    // ---- the parts
    CaseEditing& caseEditing() { return *caseEditing_; }
    FeedTab& feed() { return *feed_; }
    ScalingTab& scaling() { return *scaling_; }
    SystemTab& system() { return *system_; }
    FlowDiagram& diagram() { return *diagram_; }
    CalculationCommands& calculation() { return *calculation_; }

    // What a part asks of a part above it; the form's composition sets each link.
    struct Links {
        // ---- of the "Configuration" tab (SystemTab)
        // GetCurrentPassIndex, GetCurrentStageIndex: the pass and stage its lists name.
        std::function<std::int16_t()> currentPassIndex, currentStageIndex;
        // FocusField: the cursor into one of its number fields.
        std::function<void(int)> focusConfigurationField;
        // SetPassFlowSpec(pass, value, recovery): a pass's recovery as entered there;
        // false when the pass refuses it.
        std::function<bool(std::int32_t, double)> setPassRecovery;
        // A water type chosen on the "Feed" tab (its identifier), a pass shown or not, new to
        // the feed or the one it holds: the tab looks up the element guideline of the water
        // type (a new type replaces a product of pass 1 it does not offer), or shows the
        // first pass.
        std::function<void(std::int32_t, bool, bool)> waterTypeChosen;
        // ---- of the "Scaling" tab (ScalingTab)
        // fields().ShowCaseValue: the adjusted feed's temperature of the case, when the
        // tab holds that case.
        std::function<void(const std::shared_ptr<model::cDREVProjItem>&, double)> showScalingTemperature;
        // ---- of the case's editing (CaseEditing)
        // OfferRunAfterDesignChange: the "Configuration" tab offers the run again.
        std::function<void()> offerRunAgain;
        // ---- of the calculate command (CalculationCommands)
        // IsReadyToRun(CheckName, Ready).
        std::function<void(bool, bool&)> isReadyToRun;
    };
    const Links& links() const { return links_; }

    // The current case: item rules::state().CurCase of the project's cases (error 91 without a project).
    std::shared_ptr<model::cDREVProjItem> currentCase() const;

    // ---- event routing: a part answers the events of the controls it declared. A handler
    // gets the control's index (-1 for a single control).
    void onChange(const std::string& control, std::function<void(int)> handler);
    void onClick(const std::string& control, std::function<void(int)> handler);
    // One member of a control array with a handler of its own (a pick list of cboPick):
    // it answers that member's clicks in place of the array's handler.
    void onClick(const ControlId& control, std::function<void()> handler);
    void onValidate(const std::string& control, std::function<bool(int)> handler);
    void onKeyPress(const std::string& control, std::function<void(int, int&)> handler);
    void onGotFocus(const std::string& control, std::function<void(int)> handler);

    // ---- fields left untouched
    // The text box holds the text it showed when it got the focus (nothing was typed over
    // it, or what was typed has been applied already): leaving it writes nothing.
    bool LeftAsShown(const ControlId& id) const;
    // The text box's text has just been applied to the case (Enter): leaving it with that
    // text writes nothing more.
    void ShownAsApplied(const ControlId& id);

    // FormEvents
    void onChange(const ControlId& id) override;
    void onClick(const ControlId& id) override;
    bool onValidate(const ControlId& id) override;
    void onKeyPress(const ControlId& id, int& keyAscii) override;
    void onGotFocus(const ControlId& id) override;

private:
    struct Shown {
        ControlId id;
        std::string text;
    };
    std::optional<Shown> shown_;        // the focused text box and the text it showed
    std::optional<ControlId> refused_;  // a field whose check kept the focus
    std::map<std::string, std::function<void(int)>> change_, click_, gotFocus_;
    std::map<ControlId, std::function<void()>> memberClick_;
    std::map<std::string, std::function<bool(int)>> validate_;
    std::map<std::string, std::function<void(int, int&)>> keyPress_;

    Links links_;
    std::unique_ptr<CaseEditing> caseEditing_;
    std::unique_ptr<FeedTab> feed_;
    std::unique_ptr<ScalingTab> scaling_;
    std::unique_ptr<SystemTab> system_;
    std::unique_ptr<FlowDiagram> diagram_;
    std::unique_ptr<CalculationCommands> calculation_;
};

}  // namespace drev::rules::form
