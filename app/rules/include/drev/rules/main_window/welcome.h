#pragma once
// frmWelcome, the welcome window that start-up shows while "Show Welcome" is on: a read-me
// text and three ways to begin: a new project, a project file, or the converter of
// projects of the previous major version (LegacyImport, a separate program beside DREV).
// A check box turns the window off for later starts.
//
// Controls: Text1 (the read-me text), btnCreateNew, btnOpenExisting, btnImportExisting,
// cmdOK, chkStartWelcom.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "drev/rules/form/form_state.h"

namespace drev::rules::main_window {

class MDIDrev;

// Starts a separate program, without a shell and without waiting for it; false when it
// could not be started.
class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;
    virtual bool StartDetached(const std::filesystem::path& program, const std::vector<std::string>& arguments) = 0;
};

// Starts programs with QProcess (no shell; the arguments go to the program as they are).
class ProcessLauncher : public ProgramLauncher {
public:
    bool StartDetached(const std::filesystem::path& program, const std::vector<std::string>& arguments) override;
};

// The converter's file name beside the program.
std::filesystem::path ConverterProgram(const std::filesystem::path& programFolder);
// The maker's web page of the read-me text: the setting "WebAddress" (section "Main"),
// the program's address when it is not set.
std::string MakerWebAddress();
// The read-me text of a version.
std::string WelcomeText(int major, int minor, const std::string& webAddress);

// How the window is closed (Form_QueryUnload's unload mode).
inline constexpr int kWelcomeClosedByUser = 0;

class frmWelcome : public form::FormEvents {
public:
    frmWelcome(MDIDrev& mainWindow, ProgramLauncher& launcher);
    ~frmWelcome() override;
    frmWelcome(const frmWelcome&) = delete;
    frmWelcome& operator=(const frmWelcome&) = delete;

    form::FormState state;
    // The window hides (a button hands over to the main window); its modal showing ends.
    std::function<void()> onHide;
    bool Hidden = false;

    // Load: the import button enabled exactly when the converter is there, the read-me
    // text, the check box from "Show Welcome".
    void Form_Load();
    // New project: the window hides, then the main window's File > New.
    void btnCreateNew_Click();
    void cmdOK_Click() { btnCreateNew_Click(); }
    // Opening a project: the window hides, then the main window's File > Open.
    void btnOpenExisting_Click();
    // Starts the converter; the window stays open.
    void btnImportExisting_Click();
    // The box set: "Show Welcome" becomes False, stored at once. Clearing it stores nothing.
    void chkStartWelcom_Click();
    // Closing through the close control (mode 0) starts a new project as OK does.
    void Form_QueryUnload(int& cancel, int unloadMode);

    // Where Form_Resize puts the controls, twips.
    struct Layout {
        int textWidth, textHeight, checkTop, okTop;
    };
    // The layout of a window size, or nothing for a window at most 300 twips wide or at
    // most 1760 twips high (the controls then stay where they are).
    static std::optional<Layout> Form_Resize(int width, int height, int checkHeight, int okHeight);

    // FormEvents
    void onClick(const form::ControlId& id) override;

private:
    void hide();
    MDIDrev& mainWindow_;
    ProgramLauncher& launcher_;
};

}  // namespace drev::rules::main_window
