#pragma once
// The entry form's frame: its life cycle and menus, the top area (project name, case
// pick list, case buttons, system totals), the "Project Info" tab, the pick lists, tool
// tips and status bar, adding, removing and renumbering cases, the display units and the
// switching of tabs.
//
// Every edit of the project information goes straight into the project lent to the form
// (frmEntry::CurrentProject) and marks it changed (rules::state().ProjChanged). A case is named by
// its number (case_numbers.h); rules::state().CurCase is the position of the case shown.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "drev/rules/form/entry_form.h"
#include "drev/rules/form/named_control.h"
#include "drev/rules/form/pick_list_choice.h"
#include "drev/rules/settings/prompts.h"
#include "drev/model/model.h"

namespace drev::rules::form {

// The web address of the program's maker, the caption of the "Project Info" tab's link.
inline constexpr const char* kMakerWebAddress = "https://drev.marsk.example/";
inline constexpr const char* kUnitSetUsedText = "Unit set used: ";

// How the form is closed (Form_QueryUnload's unload mode).
inline constexpr int kUnloadByCloseControl = 0;   // the window's close control (or Esc)
inline constexpr int kUnloadFromCode = 1;         // a command of the program

class CaseEditing {
public:
    explicit CaseEditing(frmEntry& form) : form_(form) {}
    // Declares the part's controls and grids and routes their events (at form creation).
    void declare();

    // What the form needs of the window that shows it and of the main window. Every link
    // is optional: without one the command does what it can alone (see each).
    struct Links {
        // The form unloads itself: the window closes and the modal showing ends.
        std::function<void()> unload;
        // The operating system opens a web address (the link label).
        std::function<void(const std::string&)> openAddress;
        // The help viewer opens the help file on its contents.
        std::function<void(const std::string&)> showHelp;
        // The main window's file commands: New, Open, Save As, and saving the project.
        std::function<void()> fileNew, fileOpen, fileSaveAs;
        std::function<void(const std::shared_ptr<model::cDREVProject>&)> saveCurrentProject;
        // The main window's save check; without it the form asks itself (ExitCheck).
        std::function<MsgResult()> exitCheck;
    };
    Links links;

    // ======== life cycle and menus (case_life_cycle.cpp)

    // Builds the form's state from the project and shows its current case; ends on the
    // "Project Info" tab with the project unchanged. A project without cases gets one.
    void Form_Load();
    // Tool tips and the project-name hint; a form whose load did not finish unloads itself.
    void Form_Activate();
    // The save check when the user closes the window; Cancel keeps it open.
    void Form_QueryUnload(bool& Cancel, int UnloadMode);
    // Releases the project, the saved system and the system template.
    void Form_Terminate();
    // The creation date of the program file, as "Monday, Mar 7 2025".
    std::string GetExeCreationDate() const;
    // The version message of the dated label.
    std::string BuildVersionMessage() const;
    void LabelDatedMessage_Click();
    void LabelHalvornURL_Click();

    void mnuFileNew_Click();
    void mnuFileOpen_Click();
    void mnuFileClose_Click();
    void mnuFileSave_Click();
    void mnuFileSaveAs_Click();
    void mnuExit_Click();
    void mnuHelpContent_Click();

    // The main window's save check: when a project is open and changed, asks whether to
    // save (Yes/No/Cancel) and saves on Yes; OK when nothing was asked.
    MsgResult ExitCheck();
    // The form closes itself.
    void Unload();
    bool Unloaded = false;
    std::string VersionMessage;

    // ======== showing a case and the project information (case_showing.cpp)

    // Puts the case on the form; writes nothing into the project. Nothing without a case.
    void ShowCase(const std::shared_ptr<model::cDREVProjItem>& Case);
    void ShowProjectInfo();
    void txtTitle_Change(int Index);
    void txtTitle_GotFocus(int Index);
    void txtTitle_KeyPress(int Index, int& KeyAscii);
    void SetPressureUnitCaption(const std::string& Text);
    void SetFlowUnitCaption(const std::string& Text);
    void SetTemperatureUnit(const std::string& Text);
    void SetTDSUnitCaption(const std::string& Text);
    void SetUnitLabels(const std::shared_ptr<model::cDesc>& UnitSet);
    void cmdCalCase_Click(int Index);
    // Numbers the cases by position when their numbers have gaps.
    void RenumberCases();
    std::shared_ptr<model::cDREVProjItem> GetCaseByNum(std::int32_t Num);

    // The case list (entry_window::CaseList) was chosen (its own handler calls it): makes
    // the chosen case current and shows it, turns the "Scaling" tab into the "Feed" tab,
    // gives the case its first pass's recovery as scaling recovery, leaves rules::state().ProjChanged
    // as it was and redraws the flow diagram.
    void CasePickListClick();

    // ======== pick lists, tool tips and status bar (case_pick_lists.cpp)

    void FillCombos();
    void FillCaseList();
    void FillUnitSetList(const std::shared_ptr<model::colQty>& List);
    void UpdateStatusBar();
    void SetToolTips();

    // ======== adding, removing and renumbering cases (case_commands.cpp)

    void mnuOptCaseAdd_Click();
    void mnuOptCaseDelete_Click();
    void mnuOptCaseReset_Click();
    void mnuOptImport_Click();
    void UpdateCaseSystem();
    void SaveProjectInfo();

    // ======== display units (case_display_units.cpp)

    void optTempUnit_Click(int Index);
    void ConvertAllTemperatures(std::int16_t NewUnit, std::int16_t OldUnit);
    void SetWaterTemperature(const std::shared_ptr<model::cWater>& Water, double Value, std::int16_t UnitIndex);
    void ConvertFlowUnit(std::int16_t OldFlowIndex, const std::string& NewFlowUnitText);
    void ConvertPressureUnit(std::int16_t OldPressureIndex, const std::string& NewPressureUnitText);
    // Choosing a unit set (project_info_tab::UnitSet): the project takes it with its flow
    // and pressure units, every stored flow and pressure is re-expressed in them, the status
    // bar names the set's units, the unit captions follow and the flow diagram is redrawn.
    void UnitSetChosen(const PickedEntry& entry);

    // ======== tab switching (case_tabs.cpp)

    void SSTab1_Click(int PreviousTab);
    // A change of the design on the "Configuration" tab that can make the case ready to run
    // or not (a pass added to a case without one): the tab's offer of the run is made again,
    // as showing the tab makes it. Nothing while another tab is shown.
    void OfferRunAfterDesignChange();

private:
    // The current pass (named in the pass list, configuration_tab::PassList) and its position; 0 when none.
    std::shared_ptr<model::cSystemPass> currentPass(const std::shared_ptr<model::cDREVSys>& system, int& position);
    // The current stage of a pass (named in the stage list, configuration_tab::StageList), taken at its ID; none when out of range.
    std::shared_ptr<model::cStage> currentStage(const std::shared_ptr<model::cSystemPass>& pass);
    void optTempUnitChosen(int index);
    // The "Configuration" tab's offer of the run: Calculation > Run and the calculate button
    // of the feed the next run uses while the case is ready to run, both withdrawn otherwise.
    void offerRunOnConfiguration(bool ready);
    // Offers one of the two calculate buttons (configuration_tab::CalculateButtons): the
    // other hidden, this one shown and enabled; the mode of the next run is the caller's.
    void offerCalculateButton(const NamedControl& button);

    frmEntry& form_;
    int shownTab_ = 0;   // the tab shown before the last change
};

}  // namespace drev::rules::form
