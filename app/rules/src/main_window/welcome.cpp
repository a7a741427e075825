/*
 * Runs the welcome window: its text, its buttons and the check box that turns it off at startup.
 * The constructor declares the controls and hooks up their events, loading fills them from the
 * program state, and clicks then arrive by control name and are passed to the matching handler.
 * Creating or opening a project hides this window first and hands over to the main window's own
 * menu commands. The converter is instead started as a separate program through a launcher
 * interface, and the welcome window stays open.
 */
#include "drev/rules/main_window/welcome.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include "drev/rules/case/case_editing.h"
#include "drev/rules/settings/program_state.h"
#include "drev/rules/settings/settings.h"
#include "drev/rules/main_window/main_window_rules.h"
#include "drev/rules/main_window/startup.h"
#include "drev/storage/globals.h"
#include "drev/rules/form/skip_on_error.h"
#include "shell_files.h"

namespace drev::rules::main_window {
namespace {

namespace fs = std::filesystem;
using form::ControlId;
using form::ControlKind;

const ControlId kCheck{"chkStartWelcom", -1};

}  // namespace

// The arguments are passed as a list, so one containing spaces stays a single argument. The
// started program outlives the local QProcess, and true means only that it was started, not that
// it finished its work.
bool ProcessLauncher::StartDetached(const fs::path& program, const std::vector<std::string>& arguments) {
    QStringList list;
    for (const std::string& argument : arguments) list << QString::fromStdString(argument);
    QProcess process;
    process.setProgram(QString::fromStdString(program.string()));
    process.setArguments(list);
    return process.startDetached();
}

// Form_Load and the import button both take the path from here, so the file they test is the file
// that is launched.
fs::path ConverterProgram(const fs::path& programFolder) {
#ifdef _WIN32
    return programFolder / "LegacyImport.exe";
#else
    return programFolder / "LegacyImport";
#endif
}

// The built-in address is handed over as the default for the stored setting.
std::string MakerWebAddress() { return GetRegistryValue(kMainSection, "WebAddress", form::kMakerWebAddress); }

// Builds the text from its arguments alone. With major 2 and minor 0 the version is "2.0", giving
// "DREV 2.0" in the greeting and "DREV2.0" without a space further down.
std::string WelcomeText(int major, int minor, const std::string& webAddress) {
    const std::string version = std::to_string(major) + "." + std::to_string(minor);
    std::string text;
    text += "Welcome to DREV " + version + kCrLf + kCrLf;
    text += std::string("Read me Information") + kCrLf + kCrLf;
    text += "DREV" + version +
            " is a sophisticated design program that predicts the performance of HALVORN reverse osmosis (RO) and "
            "nanofiltration (NF) elements in user specified systems." +
            kCrLf;
    text += std::string("It no longer requires that you have MDAC (Microsoft Database Access Component) installed in "
                        "your computer.* (*MDAC is required if you wish to use the Convert Utility to migrate any "
                        "existing DREV 5.x data.)") +
            kCrLf;
    text += "Previous DREV 5.x versions must be uninstalled prior to installation of DREV" + version + "." + kCrLf;
    text += std::string("DREV Project Converter can be used to transfer/convert existing DREV5.x projections.") + kCrLf;
    text += "DREV" + version +
            " projections can be saved anywhere on your computer.  In addition, opening the xxx.drev project files "
            "also opens the DREV program." +
            kCrLf;
    text += "For more information, please see DREV HELP section or visit our website at " + webAddress +
            " and click on DREV FAQs." + kCrLf;
    text += std::string(kCrLf) + kCrLf;
    return text;
}

frmWelcome::frmWelcome(MDIDrev& mainWindow, ProgramLauncher& launcher) : mainWindow_(mainWindow), launcher_(launcher) {
    state.declare("frmWelcome", ControlKind::Frame, "Welcome!");
    state.declare("Text1", ControlKind::TextBox).locked = true;
    state.declare("btnCreateNew", ControlKind::Button, "&Create a New Project");
    state.declare("btnOpenExisting", ControlKind::Button, "&Open a Project");
    state.declare("btnImportExisting", ControlKind::Button, "Convert DREV 5x Database to DREV 6");
    state.declare("cmdOK", ControlKind::Button, "OK");
    state.declare("chkStartWelcom", ControlKind::CheckBox, "Check here if you don't want to see this screen on startup");
    // Events are hooked up last, once all controls are declared.
    state.setEvents(this);
}

// Takes back the pointer given in the constructor, so that state holds no handler that is being
// destroyed.
frmWelcome::~frmWelcome() { state.setEvents(nullptr); }

// Each step is guarded separately, so a failure in one still lets the others fill their control.
// The check box is the reverse of the setting: ShowWelcome true gives 0, false gives 1.
void frmWelcome::Form_Load() {
    SkipOnError([&] { state.setEnabled({"btnImportExisting", -1}, isFile(ConverterProgram(rules::state().ProgramFolder))); });
    SkipOnError([&] { state.setText({"Text1", -1}, WelcomeText(MajorVersion(), MinorVersion(), MakerWebAddress())); });
    SkipOnError([&] { state.setValue(kCheck, rules::state().ShowWelcome ? 0 : 1); });
}

void frmWelcome::hide() {
    Hidden = true;
    // The callback is optional; without one only the flag changes.
    if (onHide) onHide();
}

void frmWelcome::btnCreateNew_Click() {
    hide();
    mainWindow_.mnuFileNew_Click();
}

void frmWelcome::btnOpenExisting_Click() {
    hide();
    mainWindow_.mnuFileOpen_Click();
}

void frmWelcome::btnImportExisting_Click() {
    const fs::path converter = ConverterProgram(rules::state().ProgramFolder);
    // Tested again although Form_Load disables the button for a missing file, since the file can
    // disappear while the window is open.
    if (!isFile(converter)) {
        prompts().message(std::string("Conversion is now done using Conversion Utility.") + kCrLf +
                              "You should find it on the StartMenu unders DREV",
                          MsgButtons::OK, MsgIcon::None, storage::state().AppTitle);
        return;
    }
    prompts().message("Launching Convert Utility");
    if (!launcher_.StartDetached(converter, {}))
        prompts().message(std::string("The Convert Utility program was not found.") + kCrLf +
                          "You can rerun the setup and install it. " + kCrLf);
}

void frmWelcome::chkStartWelcom_Click() {
    if (state.at(kCheck).value == 0) return;
    // A set check means no welcome window, hence false. The running state and the stored setting
    // are changed together, so the choice also holds at the next start.
    rules::state().ShowWelcome = false;
    SetRegistryValue(kMainSection, "Show Welcome", BoolToSetting(rules::state().ShowWelcome));
}

// Closing the window by hand counts as choosing a new project. Without the test, unloading it for
// another reason would start a new project too. The cancel argument is left alone, so the unload
// is never stopped here.
void frmWelcome::Form_QueryUnload(int& /*cancel*/, int unloadMode) {
    if (unloadMode != kWelcomeClosedByUser) return;
    btnCreateNew_Click();
}

// Computes positions without moving anything; nullopt means the window is too small to lay out,
// and past that test the text box is at least 1 by 1. For width 5000, height 6000, checkHeight 300
// and okHeight 400, the text box is 4700 by 4240, checkTop is 6000 - 1030 = 4970 and okTop is 4240
// + 200 = 4440.
std::optional<frmWelcome::Layout> frmWelcome::Form_Resize(int width, int height, int checkHeight, int okHeight) {
    if (width <= 300 || height <= 1760) return std::nullopt;
    Layout layout{};
    layout.textWidth = width - 300;
    layout.textHeight = height - 1760;
    layout.checkTop = height - (checkHeight + 730);
    layout.okTop = layout.textHeight + okHeight / 2;
    return layout;
}

// Matches on the name only and ignores the index; a click on another control, such as Text1, does
// nothing.
void frmWelcome::onClick(const ControlId& id) {
    if (id.name == "btnCreateNew") btnCreateNew_Click();
    else if (id.name == "cmdOK") cmdOK_Click();
    else if (id.name == "btnOpenExisting") btnOpenExisting_Click();
    else if (id.name == "btnImportExisting") btnImportExisting_Click();
    else if (id.name == "chkStartWelcom") chkStartWelcom_Click();
}

}  // namespace drev::rules::main_window
