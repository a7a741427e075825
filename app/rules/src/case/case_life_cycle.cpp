// The entry form's life: loading it on a project, activating, closing and releasing it,
// the version message, the two link labels and the commands of the File and Help menus.
#include <QDateTime>
#include <QFileInfo>
#include <QString>

#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "drev/rules/form/entry_form_support.h"
#include "drev/rules/settings/program_state.h"
#include "drev/rules/form/case_controls.h"
#include "drev/rules/case/case_editing.h"
#include "drev/rules/case/case_numbers.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/configuration/configuration_tab.h"
#include "drev/rules/water_chemistry/feed_chemistry.h"
#include "drev/rules/feed/feed_tab.h"
#include "drev/rules/form/form_pick_list.h"
#include "drev/rules/scaling/scaling_tab.h"
#include "drev/storage/deep_copy.h"
#include "drev/storage/pick_list.h"
#include "drev/storage/water_lists.h"

#ifndef DREV_VERSION_MAJOR
#define DREV_VERSION_MAJOR 0
#endif
#ifndef DREV_VERSION_MINOR
#define DREV_VERSION_MINOR 0
#endif
#ifndef DREV_VERSION_REVISION
#define DREV_VERSION_REVISION 0
#endif

namespace drev::rules::form {
namespace {

// The dated label shows its design caption only before this moment (1 November 2010).
constexpr std::chrono::sys_days kDatedMessageEnd = std::chrono::year{2010} / std::chrono::November / 1;

constexpr const char* kUpdateInvitation =
    "Click here to check for updates to improve the interface and/or refine the accuracy of calculations based "
    "on on-going studies.";

// "dddd, mmm d yyyy" in English, whatever the user's language.
std::string formatCreationDate(std::chrono::sys_days day) {
    static constexpr std::array<const char*, 7> weekdays{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                         "Thursday", "Friday", "Saturday"};
    static constexpr std::array<const char*, 12> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::chrono::year_month_day date{day};
    const std::chrono::weekday weekday{day};
    return std::string(weekdays[weekday.c_encoding()]) + ", " + months[unsigned(date.month()) - 1] + " " +
           std::to_string(unsigned(date.day())) + " " + std::to_string(int(date.year()));
}

}  // namespace

std::string CaseEditing::GetExeCreationDate() const {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    QFileInfo info(QString::fromStdString(program.string()));
    QDateTime created = info.birthTime();
    if (!created.isValid()) created = info.lastModified();
    if (!created.isValid()) created = QDateTime::currentDateTime();
    const QDate date = created.date();
    return formatCreationDate(std::chrono::sys_days{std::chrono::year{date.year()} /
                                                    std::chrono::month{static_cast<unsigned>(date.month())} /
                                                    std::chrono::day{static_cast<unsigned>(date.day())}});
}

std::string CaseEditing::BuildVersionMessage() const {
    return "DREV Version " + std::to_string(DREV_VERSION_MAJOR) + "." + std::to_string(DREV_VERSION_MINOR) +
           " Revision " + std::to_string(DREV_VERSION_REVISION) + " was created on " + GetExeCreationDate() + "\r\n" +
           kUpdateInvitation;
}

void CaseEditing::Form_Load() {
    FormState& state = form_.state;
    // Loading shows the project; what it writes on the way (the unit-set name, a first case
    // for a project without one) is no change of the engineer's. A change made before the
    // form opened (an edit, or a calculation that closed the form) still asks to be saved.
    std::optional<OnlyShowing> showing(std::in_place, form_.CurrentProject);

    VersionMessage = BuildVersionMessage();
    state.setVisible(ControlId{"chkPWTdP", -1}, rules::state().HasPWTdPComponent);
    // The pass flows' entry orders: recovery and feed flow entered, permeate flow derived.
    SystemTabRules& flowRules = form_.system().rules();
    for (int pass : {1, 2}) {
        flowRules.RecoveryOrder[pass] = 1;
        flowRules.FeedFlowOrder[pass] = 2;
        flowRules.PermeateFlowOrder[pass] = 3;
    }
    if (std::chrono::system_clock::now() > kDatedMessageEnd) {
        state.setCaption(ControlId{"LabelDatedMessage", -1}, VersionMessage);
        state.setVisible(ControlId{"LabelDatedMessage", -1}, false);
    }
    form_.NoneText = "None";

    if (!form_.FormLoaded) {
        // No predefined systems are shipped: the template is a new system.
        rules::state().SystemList = std::make_shared<model::colDesc>();
        form_.SystemTemplate = std::make_shared<model::cDREVSys>();
        if (rules::state().SystemList->Count() >= 1) form_.SystemTemplate->ID(rules::state().SystemList->Item(1)->ID());
    }

    if (!form_.CurrentProject) form_.CurrentProject = std::make_shared<model::cDREVProject>();
    auto project = form_.CurrentProject;
    auto cases = project->Proj_Cases();
    if (cases->Count() == 0) {
        auto first = std::make_shared<model::cDREVProjItem>();
        first->ItemNum(1);
        first->Parent_ID(project->ID());
        auto system = first->System();
        storage::CopySystem(form_.SystemTemplate, system, false);
        first->System(system);
        first->SpareSalts(storage::state().SpareSalts);
        cases->Add(first);
        form_.feed().ShowFeedWater(false);
    }

    if (rules::state().CurCase < 1 || rules::state().CurCase > cases->Count()) rules::state().CurCase = 1;
    if (form_.CurrentFeedNum == 0) form_.CurrentFeedNum = 1;
    state.setText(configuration_tab::MaxPasses, std::to_string(storage::state().MaxPasses));

    auto item = form_.currentCase();
    if (!trim(item->Balance_Chem()->RName()).empty())
        GetChemicalIons(item->Balance_Chem(), form_.BalanceCation, form_.BalanceAnion);
    if (!trim(item->Dosing_Chem()->RName()).empty())
        GetChemicalIons(item->Dosing_Chem(), form_.DosingCation, form_.DosingAnion);
    // A case made empty (the first case of a project that had none) has no solutes to floor.
    // Of several feed waters, the blend splits each feed's carbonate from its bicarbonate:
    // a feed whose bicarbonate was raised to its floor has its carbonate split from it, and
    // the blend is made of the feeds as floored, as the next open makes them, so that the
    // project a save writes opens to itself.
    if (CarriesSolutes(item) && SetMinimumIonConcentrations(item) && item->WaterFeeds()->Count() > 1) {
        storage::BlendCaseFeeds(item);
        SetMinimumIonConcentrations(item);
    }

    form_.scaling().InitScalingGrid();
    FillCombos();

    // The project's unit set: its name from the cached list, then the entry in the unit-set
    // pick list (whose click handling sets the unit captions).
    auto unitSet = project->Unit();
    unitSet->RName(storage::cDREVMain().GetDescName(storage::state().UnitSetList, static_cast<std::int16_t>(unitSet->ID())));
    FormPickList unitSets(state, project_info_tab::UnitSet);
    storage::SelectComboItemByIndex(unitSets, static_cast<std::int16_t>(unitSet->ID()), unitSet->RName());

    SetTemperatureUnit(project->Temperature_Unit() > 1 ? "F" : "C");
    ShowProjectInfo();

    // The current case chosen in the case pick list, which shows it: the entry at its place
    // (the list holds the cases in the project's order, case_numbers.h), whatever its number.
    const Control& caseList = state.at(entry_window::CaseList);
    if (!caseList.items.empty()) state.setListIndex(entry_window::CaseList, rules::state().CurCase - 1);

    form_.feed().LayoutFeedTab(form_.currentCase()->EnterIons());
    UpdateStatusBar();
    state.setValue(ControlId{"SSTab1", -1}, TabProjectInfo);

    form_.FormLoaded = true;
    showing.reset();
    form_.CalcDone = false;
    form_.ScalingShown = false;
}

void CaseEditing::Form_Activate() {
    if (!form_.FormLoaded) {
        Unload();
        return;
    }
    SetToolTips();
    form_.state.setCaption(entry_window::ProjectNameHint, "To run calculation, you must enter a project name in the box");
}

void CaseEditing::Form_QueryUnload(bool& Cancel, int UnloadMode) {
    if (UnloadMode != kUnloadByCloseControl) return;
    switch (ExitCheck()) {
        case MsgResult::No: rules::state().ProjChanged = false; break;
        case MsgResult::Cancel: Cancel = true; break;
        default: break;
    }
}

void CaseEditing::Form_Terminate() {
    form_.CurrentProject.reset();
    form_.SavedSystem.reset();
    form_.SystemTemplate.reset();
    // The configuration tab's rules hold the project too.
    form_.system().rules().CurrentProject.reset();
}

MsgResult CaseEditing::ExitCheck() {
    if (links.exitCheck) return links.exitCheck();
    if (!form_.CurrentProject || !rules::state().ProjChanged) return MsgResult::OK;
    const MsgResult answer = prompts().message("The project has been changed. Do you want to save your project?",
                                               MsgButtons::YesNoCancel, MsgIcon::Question, storage::state().AppTitle);
    if (answer == MsgResult::Yes && links.saveCurrentProject) links.saveCurrentProject(form_.CurrentProject);
    return answer;
}

void CaseEditing::Unload() {
    Unloaded = true;
    if (links.unload) links.unload();
}

void CaseEditing::LabelDatedMessage_Click() {
    prompts().message("Feature currently under development. Please check our web site for the latest updates.",
                      MsgButtons::OK, MsgIcon::None);
}

void CaseEditing::LabelHalvornURL_Click() {
    if (links.openAddress) links.openAddress(form_.state.text("LabelHalvornURL"));
}

void CaseEditing::mnuFileNew_Click() {
    if (links.fileNew) links.fileNew();
}

void CaseEditing::mnuFileOpen_Click() {
    if (links.fileOpen) links.fileOpen();
}

void CaseEditing::mnuFileClose_Click() {
    bool cancel = false;
    Form_QueryUnload(cancel, kUnloadByCloseControl);
    if (!cancel) Unload();
}

void CaseEditing::mnuFileSave_Click() {
    if (links.saveCurrentProject) links.saveCurrentProject(form_.CurrentProject);
}

void CaseEditing::mnuFileSaveAs_Click() {
    if (links.fileSaveAs) links.fileSaveAs();
}

void CaseEditing::mnuExit_Click() { Unload(); }

void CaseEditing::mnuHelpContent_Click() {
    std::error_code error;
    if (!rules::state().HelpFile.empty() && std::filesystem::is_regular_file(rules::state().HelpFile, error)) {
        if (links.showHelp) links.showHelp(rules::state().HelpFile);
        return;
    }
    prompts().message(rules::state().HelpFile + " HELP file not found.", MsgButtons::OK, MsgIcon::None);
}

}  // namespace drev::rules::form
