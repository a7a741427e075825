// The main window's life cycle, the hand-over of the project to the entry form, the case
// list of the File menu and the save question.
#include "drev/rules/main_window/main_window_rules.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "drev/base/error.h"
#include "drev/base/number_text.h"
#include "drev/base/text.h"
#include "drev/rules/case/case_numbers.h"
#include "drev/rules/defaults/case_defaults.h"
#include "drev/rules/settings/program_state.h"
#include "drev/rules/settings/settings.h"
#include "drev/rules/main_window/program_windows.h"
#include "drev/rules/main_window/report_windows.h"
#include "drev/rules/main_window/startup.h"
#include "drev/storage/default_data.h"
#include "drev/storage/storage_state.h"
#include "shell_files.h"

namespace drev::rules::main_window {
namespace {


// The main window's rules while they exist (set by their constructor, cleared by their
// destructor): not a cache and not program state, a way to reach the one window, which
// lives as long as the program's start-up keeps it.
MDIDrev*& mainWindowInstance() {
    static MDIDrev* instance = nullptr;
    return instance;
}

}  // namespace

MDIDrev* CurrentMDIDrev() { return mainWindowInstance(); }

MDIDrev::MDIDrev(MainWindowView& view, EntryFormHost& entryForm, ProgramWindows& windows)
    : view_(view), entryForm_(entryForm), windows_(windows) {
    declareControls();
    state.setEvents(this);
    mainWindowInstance() = this;
}

MDIDrev::~MDIDrev() {
    state.setEvents(nullptr);
    if (mainWindowInstance() == this) mainWindowInstance() = nullptr;
}

void MDIDrev::declareControls() {
    for (const MenuEntry& entry : MainMenu()) {
        // A separator ("-" in the table) carries no caption.
        const bool separator = std::string(entry.caption) == "-";
        form::Control& c = state.declare(entry.name, form::ControlKind::Menu, separator ? "" : entry.caption);
        c.visible = !entry.hidden;
        c.enabled = !entry.disabled;
        c.shortcut = entry.shortcut;
    }
    // "Auto Tile on Resize" carries its check mark until the settings say otherwise.
    state.at("mnuAutoTileonResize").value = 1;
    // The case list: entry 0 "Case 1" with its check mark; the others appear with cases.
    state.declareArray("mnuPCase", form::ControlKind::Menu, 0, kCaseMenuEntries - 1);
    for (int k = 0; k < kCaseMenuEntries; ++k) {
        form::Control& c = state.at("mnuPCase", k);
        c.text = "Case " + std::to_string(k + 1);
        c.visible = k == 0;
    }
    state.at("mnuPCase", 0).value = 1;

    for (const ToolbarButton& button : ToolbarButtons()) {
        form::Control& c = state.declare(button.name, form::ControlKind::Image);
        c.toolTip = button.toolTip;
    }
    state.declare("Status", form::ControlKind::Label);
    state.declare("Status2", form::ControlKind::Label);
}

// ---------------------------------------------------------------- window events

bool MDIDrev::Form_Load() {
    const std::vector<std::function<void()>> steps = {
        [this] { CurrentProject = std::make_shared<model::cDREVProject>(); },
        [this] { view_.showIntro(); },
        [] {
            storage::state().ProjectTitle = "Project Name Not Entered";
            rules::state().ProjChanged = false;
        },
        [this] { setCheckMark({"mnuAutoTileonResize", -1}, GetRegistryValue(kWindowSection, "AutoTile", "0") == "1"); },
        [this] {
            // The stored size and place are read and checked but not applied: the window
            // keeps its design size, centred on the screen.
            // A stored number beyond any screen (a hand-edited settings file) is held to
            // what a float holds; the coordinate check puts the window back on the screen.
            // A text that is no finite number reads as the default.
            auto number = [](const char* name, double fallback) {
                const auto value = SettingToNumber(GetRegistryValue(kWindowSection, name, WriteNumberBare(fallback)));
                constexpr double kLargest = 1e9;
                return value ? std::clamp(*value, -kLargest, kLargest) : fallback;
            };
            number("WindowState", 0);
            float top = static_cast<float>(number("Top", 0));
            float left = static_cast<float>(number("Left", 0));
            number("Height", view_.screenHeight());
            number("Width", view_.screenWidth());
            ValidCordinates(left, top);
            view_.centre();
        },
        [this] { setStatus(CurrentProject->Proj_Name()); },
        [this] { showCommandStates(); },
    };
    for (const auto& step : steps) {
        for (;;) {
            try {
                step();
                break;
            } catch (const Error& e) {
                const MsgResult answer = prompts().message(
                    std::string("Please tell your Halvorn Representative that a") + kCrLf + standardDescription(e.Number) +
                        " error has occured" + kCrLf + kCrLf + "How would you like to proceed?" + kCrLf,
                    MsgButtons::AbortRetryIgnore, MsgIcon::Critical);
                if (answer == MsgResult::Abort) return false;
                if (answer == MsgResult::Ignore) break;
            }
        }
    }
    return true;
}

void MDIDrev::Form_Activate() { showCommandStates(); }

void MDIDrev::showCommandStates() {
    state.setEnabled({"mnuFileSave", -1}, CurrentProject && !CurrentProject->Proj_Name().empty());
    bool hasResults = false;
    try {
        if (CurrentProject) hasResults = !trim(CurrentProject->Proj_Cases()->Item(rules::state().CurCase)->ResultFileName()).empty();
    } catch (const std::exception&) {
        hasResults = false;   // no such case: the result commands stay off
    }
    for (const char* name : {"mnuFilePrint", "mnuOptionResults", "mnuOptionsEconomicEval"})
        state.setEnabled({name, -1}, hasResults);
}

void MDIDrev::Form_Resize() {
    if (state.at("mnuAutoTileonResize").value != 0) mnuWindowTile_Click();
}

bool MDIDrev::Form_QueryUnload() {
    if (ExitCheck() == MsgResult::Cancel) return false;
    storeWindowValues(true);
    return true;
}

void MDIDrev::Form_Terminate() {
    CurrentProject.reset();
    ReleaseGlobalObjects();
}

void MDIDrev::MouseMove(double x, double y) { setStatus2(CursorPositionText(x, y)); }

void MDIDrev::picToolbar_MouseMove(double x, double y) { setStatus2(CursorPositionText(x, y)); }

// The pressed picture while the mouse button is down, the normal one when it is released.
void MDIDrev::ToolbarMouseDown(const std::string& button) { setQuietly({button, -1}, 1); }

void MDIDrev::ToolbarMouseUp(const std::string& button) { setQuietly({button, -1}, 0); }

bool MDIDrev::ValidCordinates(float& left, float& top) {
    const double perPixel = view_.twipsPerPixel();
    const bool onMonitor = perPixel > 0 && view_.pointOnMonitor(static_cast<int>(std::lround(left / perPixel)),
                                                                static_cast<int>(std::lround(top / perPixel)));
    if (!onMonitor) left = top = 0;
    return onMonitor;
}

void MDIDrev::storeWindowValues(bool withAutoTile) {
    const WindowPlacement p = view_.placement();
    SetRegistryValue(kWindowSection, "WindowState", std::to_string(p.state));
    SetRegistryValue(kWindowSection, "Top", WriteNumberBare(p.top));
    SetRegistryValue(kWindowSection, "Left", WriteNumberBare(p.left));
    SetRegistryValue(kWindowSection, "Height", WriteNumberBare(p.height));
    SetRegistryValue(kWindowSection, "Width", WriteNumberBare(p.width));
    if (withAutoTile) SetRegistryValue(kWindowSection, "AutoTile", state.at("mnuAutoTileonResize").value ? "1" : "0");
}

// ---------------------------------------------------------------- the open project

std::optional<MsgResult> MDIDrev::ExitCheck() {
    if (!CurrentProject || !rules::state().ProjChanged) return std::nullopt;
    const MsgResult answer = prompts().message("The project has been changed. Do you want to save your project?",
                                               MsgButtons::YesNoCancel, MsgIcon::Question);
    // A save that did not happen (cancelled or failed) must not let the caller drop the project.
    if (answer == MsgResult::Yes && !SaveCurrentProject(CurrentProject)) return MsgResult::Cancel;
    return answer;
}

void MDIDrev::Startup() {
    rules::state().Defaults = storage::InitProgramData(storage::state().DataFolder / "Drev.bin", Today());
    auto project = std::make_shared<model::cDREVProject>();
    InitProjectFromDefaults(project, true, true);
    CurrentProject = project;
    shownWhole_ = false;
    storage::state().ProjectFile.clear();
    storage::state().ProjectFileLastSeen.reset();
    rules::state().UnsavedReports.clear();
    storage::state().ProjectTitle.clear();
    rules::state().CurCase = 1;
    rules::state().ProjChanged = false;
    rules::state().Defaults.DefScalingAcidWater = 0;
    setStatus(CurrentProject->Proj_Name());
    showCommandStates();
}

void MDIDrev::mnuOptionsEntry_Click() {
    if (!CurrentProject) return;
    closeChildWindows();
    const int showing = ++entryShowings_;
    const EntryFormOutcome outcome = entryForm_.showEntryForm(CurrentProject);
    // The entry form's own New or Open showed the form again on another project: that
    // showing has taken its project back already.
    if (showing != entryShowings_) return;
    if (outcome.CurrentProject) CurrentProject = outcome.CurrentProject;
    if (!outcome.Shown && !shownWhole_) return dropUnshownProject();
    if (outcome.Shown) shownWhole_ = true;
    BuildCaseMenu();
    showCommandStates();
    if (outcome.CalcDone) mnuOptionResults_Click();
}

void MDIDrev::dropUnshownProject() {
    const bool fromFile = !storage::state().ProjectFile.empty();
    CurrentProject.reset();
    storage::state().ProjectFile.clear();
    storage::state().ProjectFileLastSeen.reset();
    storage::state().ProjectTitle.clear();
    rules::state().UnsavedReports.clear();
    rules::state().ProjChanged = false;
    BuildCaseMenu();
    showCommandStates();
    // A new project from the defaults that cannot be shown would fail again.
    if (fromFile) mnuFileNew_Click();
}

void MDIDrev::closeChildWindows() {
    view_.closeChildWindows();
    entryForm_.closeEntryForm();
}

// ---------------------------------------------------------------- case list

void MDIDrev::BuildCaseMenu() {
    for (int k = 1; k < kCaseMenuEntries; ++k) state.setVisible({"mnuPCase", k}, false);
    if (!CurrentProject) return;
    const std::int32_t count = CurrentProject->Proj_Cases()->Count();
    // Entry i − 1 is the case at place i (mnuPCase_Click), named by its number.
    for (std::int32_t i = 1; i <= count && i <= kCaseMenuEntries; ++i) {
        const form::ControlId entry{"mnuPCase", static_cast<int>(i - 1)};
        if (i > 1) state.setVisible(entry, true);
        state.setCaption(entry, "Case " + std::to_string(CaseNumberAt(CurrentProject, i).value_or(i)));
        setCheckMark(entry, i == rules::state().CurCase);
    }
}

void MDIDrev::mnuPCase_Click(int index) {
    for (int k = 0; k < kCaseMenuEntries; ++k) setCheckMark({"mnuPCase", k}, k == index);
    rules::state().CurCase = static_cast<std::int16_t>(index + 1);
    closeChildWindows();
    showCommandStates();
    if (!CurrentProject) return;
    auto cases = CurrentProject->Proj_Cases();
    // Its reports are shown when it has them; a case whose reports are no longer on disk is
    // just the current case now (Results says that they are not available).
    if (rules::state().CurCase <= cases->Count() && isFile(CurrentReportFile(*this, ReportKind::Detailed)))
        mnuOptionResults_Click();
}

// ---------------------------------------------------------------- helpers

bool MDIDrev::completes(const std::function<void()>& command) {
    try {
        command();
        return true;
    } catch (const Error& e) {
        view_.setBusy(false);
        prompts().message(e.Description, MsgButtons::OK, MsgIcon::Critical);
    } catch (const std::exception& e) {
        view_.setBusy(false);
        prompts().message(e.what(), MsgButtons::OK, MsgIcon::Critical);
    }
    return false;
}

void MDIDrev::setStatus(const std::string& text) { state.setCaption({"Status", -1}, text); }

void MDIDrev::setStatus2(const std::string& text) { state.setCaption({"Status2", -1}, text); }

void MDIDrev::setCheckMark(const form::ControlId& id, bool on) { setQuietly(id, on ? 1 : 0); }

void MDIDrev::setQuietly(const form::ControlId& id, int value) {
    settingQuietly_ = true;
    try {
        state.setValue(id, value);
    } catch (...) {
        settingQuietly_ = false;
        throw;
    }
    settingQuietly_ = false;
}

}  // namespace drev::rules::main_window
