#pragma once
// MDIDrev: the program's main window without its widgets. It owns the open project
// (CurrentProject), lends it to the entry form and takes it back, carries the menu bar,
// the image toolbar and the two status fields, and runs the project file commands (New,
// Open, Save, Save As, Exit) with their save questions.
//
// Its controls live in `state` under the names the widgets carry: menu entries
// ("mnuFileNew", the case list "mnuPCase(0)" …), toolbar buttons ("imgFileNewButton" …),
// the status fields "Status" and "Status2". A click on a menu entry or a toolbar button
// runs its command; an error of a command is shown in a message box and never ends the
// program or loses the open project.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drev/rules/form/form_state.h"
#include "drev/rules/settings/prompts.h"
#include "drev/model/model.h"

namespace drev::rules::main_window {

class ProgramWindows;
enum class HelpCommand;

// ---------------------------------------------------------------- what the window needs

// The size and place of the main window, in twips (1440 per inch).
struct WindowPlacement {
    int state = 0;   // 0 normal, 1 minimized, 2 maximized
    double top = 0, left = 0, height = 0, width = 0;
};

// The widgets' side of the main window.
class MainWindowView {
public:
    virtual ~MainWindowView() = default;
    // Loads the intro child window (it shows inside the main window and takes the focus).
    virtual void showIntro() = 0;
    // Closes the report windows and the intro window; other child windows stay.
    virtual void closeChildWindows() = 0;
    // Arranges the child windows: tiled horizontally, cascaded, or the icons of minimized ones.
    virtual void tileChildWindows() = 0;
    virtual void cascadeChildWindows() = 0;
    virtual void arrangeIcons() = 0;
    // Centres the window on the screen at its design size.
    virtual void centre() = 0;
    virtual WindowPlacement placement() const = 0;
    // The screen's size in twips, and twips per pixel.
    virtual double screenWidth() const = 0;
    virtual double screenHeight() const = 0;
    virtual double twipsPerPixel() const = 0;
    // True when the point (pixels) lies on a monitor attached to the desktop.
    virtual bool pointOnMonitor(int x, int y) const = 0;
    // The busy (hourglass) pointer on or off.
    virtual void setBusy(bool busy) = 0;
    // Repaints the status fields at once (a long command follows).
    virtual void repaintStatus() = 0;
    // The about box, modal.
    virtual void showAbout() = 0;
    // Closes the main window; its query-unload (MDIDrev::Form_QueryUnload) decides.
    virtual void unload() = 0;
};

// What the entry form gives back when it closes.
struct EntryFormOutcome {
    std::shared_ptr<model::cDREVProject> CurrentProject;   // nothing: the form kept none
    bool CalcDone = false;                                 // a calculation finished
    bool Shown = true;                                     // false: the form's load failed
};

// Shows the entry form modally on a project and gives back what it holds when it closes.
class EntryFormHost {
public:
    virtual ~EntryFormHost() = default;
    virtual EntryFormOutcome showEntryForm(const std::shared_ptr<model::cDREVProject>& project) = 0;
    // Closes an entry form that is shown (the entry form's own New and Open replace it).
    virtual void closeEntryForm() = 0;
};

// ---------------------------------------------------------------- menus and toolbar

// One entry of the menu bar, in the order shown. A separator has the caption "-".
struct MenuEntry {
    const char* name;
    const char* caption;
    const char* parent;        // "" for a menu of the menu bar
    bool hidden = false;
    bool disabled = false;
    bool submenu = false;      // opens further entries
    bool checkable = false;
    const char* shortcut = "";
};
// The main window's menu bar; the case list (mnuPCase) follows the File menu's last entry.
const std::vector<MenuEntry>& MainMenu();
// The case list of the File menu: entries mnuPCase(0) … mnuPCase(kCaseMenuEntries − 1).
inline constexpr int kCaseMenuEntries = 100;

// One button of the image toolbar, left to right.
struct ToolbarButton {
    const char* name;
    const char* toolTip;
    int left;   // twips inside the toolbar
};
const std::vector<ToolbarButton>& ToolbarButtons();

// Where the two status fields stand, in twips, for an inner window width.
struct StatusLayout {
    double statusLeft, statusWidth, status2Left, status2Width;
};
StatusLayout LayoutStatusFields(double innerWidth);

// "(x, y)": a cursor position in twips, each truncated toward zero.
std::string CursorPositionText(double x, double y);

// ---------------------------------------------------------------- the main window

class MDIDrev : public form::FormEvents {
public:
    MDIDrev(MainWindowView& view, EntryFormHost& entryForm, ProgramWindows& windows);
    ~MDIDrev() override;
    MDIDrev(const MDIDrev&) = delete;
    MDIDrev& operator=(const MDIDrev&) = delete;

    // The open project.
    std::shared_ptr<model::cDREVProject> CurrentProject;
    // Menus, toolbar buttons and status fields.
    form::FormState state;
    // The window's widgets (the windows built apart from it arrange, tile and show the
    // busy pointer through them).
    MainWindowView& View() { return view_; }

    // ---- window events
    // Load: a new empty project, the intro window, the auto-tile check mark from the
    // settings, the window centred. An error asks Abort, Retry or Ignore; false: Abort
    // (the program ends).
    bool Form_Load();
    // Activation: the commands' states (showCommandStates).
    void Form_Activate();
    // Resizing tiles the child windows while "Auto Tile on Resize" has its check mark.
    void Form_Resize();
    // Closing: the save question (false: Cancel, the window stays), then the window's
    // size, place and auto-tile mark are stored.
    bool Form_QueryUnload();
    // The window is gone: the project and the program's shared objects are released.
    void Form_Terminate();
    // The mouse over the empty client area or the toolbar: its position in Status2.
    void MouseMove(double x, double y);
    void picToolbar_MouseMove(double x, double y);
    // A toolbar button pressed and released: its pressed and normal pictures (value 1, 0).
    void ToolbarMouseDown(const std::string& button);
    void ToolbarMouseUp(const std::string& button);
    // The status bar resized to the window's inner width (twips).
    StatusLayout Pic3_Resize(double innerWidth) const { return LayoutStatusFields(innerWidth); }

    // ---- public operations
    // True when the point (twips) lies on a monitor; otherwise both become 0.
    bool ValidCordinates(float& left, float& top);
    // Reads storage::state().ProjectFile into CurrentProject and converts its cases to the
    // preferred units; a project without a case gets the case of a new project, and the
    // user is told so. A file that the reader refuses (it has said why) leaves the open
    // project as it was, and the result is false.
    bool OpenProject();
    void mnuFileExit_Click();
    // The save question for a changed project: its answer, or nothing when nothing was
    // asked. Yes saves; when that save does not happen (cancelled or failed) the answer
    // is Cancel.
    std::optional<MsgResult> ExitCheck();
    // A new project from the defaults.
    void Startup();
    void mnuFileNew_Click();
    void mnuFileOpen_Click();
    // Start-up's open of the project its command line names: File > Open without the
    // dialog. A project that cannot be opened is told as File > Open tells it, whatever
    // failed, and the program goes on with a new project.
    void OpenFromCommandLine(const std::string& file);
    void mnuFileSave_Click();
    void mnuFileSaveAs_Click();
    void mnuOptionsFeed_Click();
    void mnuOptionsEntry_Click();
    void mnuWindowTile_Click();

    // ---- project file commands
    // The project file dialog: mode 1 open, 2 save. Returns the accepted path (empty:
    // cancelled); folder receives the chosen file's folder with a trailing "/".
    std::string ShowProjectFileDialog(int mode, std::string& folder, bool noOverwriteQuestion);
    // Saves the project to storage::state().ProjectFile, or asks for a name first. True when it was saved.
    // When another program saved that file since this one opened or last saved it, asks
    // first whether to replace it ("The project file … was changed by another program since
    // you opened it. Replace it with your version?"); No writes nothing and gives false.
    bool SaveCurrentProject(const std::shared_ptr<model::cDREVProject>& project);
    // The folder of an existing file with a trailing "/"; empty when the file does not exist.
    static std::string GetFolderOfPath(const std::string& path);

    // ---- case list and other commands
    void BuildCaseMenu();
    void mnuPCase_Click(int index);
    void mnuOptionResults_Click();
    void mnuFilePrint_Click();
    void mnuHelpContents_Click();
    void mnuHelpSearch_Click();
    void mnuHelpWebsite_Click();
    void mnuHelpAbout_Click();
    void mnuOptionsPreferences_Click();
    void mnuAutoTileonResize_Click();

    // FormEvents: clicks on menu entries and toolbar buttons.
    void onClick(const form::ControlId& id) override;

private:
    void declareControls();
    // Save enabled for a named project; Print Results, Results and KUDA for a current case
    // with results. Set on every activation of the window, and whenever the open project or
    // its current case changes (a window system need not activate the main window when a
    // window over it closes, and choosing a case activates nothing).
    void showCommandStates();
    void storeWindowValues(bool withAutoTile);
    bool saveAs();
    // Reads the chosen file; false (the open project kept) when it is missing or no
    // readable project archive.
    bool projectFileReadable(const std::string& path);
    void showHelpFile(HelpCommand command, const std::string& keyword);
    void closeChildWindows();
    // Runs a command; an error is shown and the program goes on.
    void guarded(const std::function<void()>& command) { completes(command); }
    // The same; false when the command ended with an error.
    bool completes(const std::function<void()>& command);
    void setStatus(const std::string& text);
    void setStatus2(const std::string& text);
    // Puts or removes a menu entry's check mark (no click event).
    void setCheckMark(const form::ControlId& id, bool on);
    // A control's value written without its click event.
    void setQuietly(const form::ControlId& id, int value);

    MainWindowView& view_;
    EntryFormHost& entryForm_;
    ProgramWindows& windows_;
    // A project that the entry form could not show whole when it first showed it: it is
    // not kept, so that no save writes it half shown. A project read from a file is then
    // refused as File > Open refuses one (a new project takes its place).
    void dropUnshownProject();

    bool settingQuietly_ = false;
    int entryShowings_ = 0;   // counts the entry form's showings (New or Open from the form nests one)
    bool shownWhole_ = false;  // the open project has been shown whole in the entry form
};

// The main window that the entry form's commands reach (New, Open, Save As, the save
// question); set while an MDIDrev exists.
MDIDrev* CurrentMDIDrev();

}  // namespace drev::rules::main_window
