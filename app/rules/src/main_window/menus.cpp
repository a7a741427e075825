// The main window's menu bar, image toolbar and status fields: which entries exist, which
// show, and the commands of the Options, Window and Help menus.
#include <cmath>
#include <filesystem>

#include "drev/rules/settings/program_state.h"
#include "drev/rules/main_window/main_window_rules.h"
#include "drev/rules/main_window/program_windows.h"

namespace drev::rules::main_window {

// Built on the first call and handed out by reference to the same list from then on. An entry
// hangs under the one its parent field names, and parents stand before their children; an empty
// parent marks a top-level menu, the caption "-" a separator. mnuKUDANewOne, for example, sits
// under mnuKUDANew, that under mnuOptionsEconomicEval, and that under mnuOptions. MDIDrev::onClick
// compares these same names, so an entry renamed here alone no longer runs its command.
const std::vector<MenuEntry>& MainMenu() {
    // name, caption, parent, hidden, disabled, submenu, checkable, shortcut
    static const std::vector<MenuEntry> menu = {
        {"mnuFile", "&File", "", false, false, true},
        {"mnuFileNew", "&New", "mnuFile", false, false, false, false, "Ctrl+N"},
        {"mnuFileOpen", "&Open...", "mnuFile", false, false, false, false, "Ctrl+O"},
        {"mnuFileSeparator", "-", "mnuFile"},
        {"mnuFileSave", "&Save", "mnuFile", false, false, false, false, "Ctrl+S"},
        {"mnuFileSaveAs", "Save &As...", "mnuFile"},
        {"mnuFileDelete", "&Delete", "mnuFile", true},
        {"mnuFileUnderline0", "-", "mnuFile"},
        {"mnuFilePrintSetup", "Printer Setup...", "mnuFile", true},
        {"mnuFilePrintOptions", "Print Options...", "mnuFile"},
        {"mnuFilePrint", "&Print Results", "mnuFile"},
        {"mnuFilePrintFlow", "Print &Flow Diagram", "mnuFile", true},
        {"mnuFilePrintToFile", "Print &to File", "mnuFile", true},
        {"mnuFileSelectDB", "Select &Database", "mnuFile", true, true},
        {"mnuFileImport", "&Import KVX file", "mnuFile", true, true},
        {"mnuFileUnderline2", "-", "mnuFile"},
        {"mnuFileExit", "E&xit", "mnuFile"},
        {"mnuFileLast", "-", "mnuFile"},

        {"mnuEdit", "&Edit", "", true, false, true},
        {"mnuEditCut", "Cu&t", "mnuEdit"},
        {"mnuEditCopy", "&Copy", "mnuEdit"},
        {"mnuEditPaste", "&Paste", "mnuEdit"},
        {"mnuEditDelete", "&Delete", "mnuEdit"},

        {"mnuOptions", "&Options", "", false, false, true},
        {"mnuOptionsEntry", "&Project Data Entry...", "mnuOptions"},
        {"mnuOptionResults", "&Results", "mnuOptions"},
        {"mnuOptionsUnderline4", "-", "mnuOptions"},
        {"mnuOptionsCreateGraph", "Create &Graph...", "mnuOptions", true},
        {"mnuOptionsNormalization", "&Normalization Spreadsheet", "mnuOptions", true, false, true},
        {"mnuOptionsNormStage1", "One Stage", "mnuOptionsNormalization"},
        {"mnuOptionsNormStage2", "Two Stage", "mnuOptionsNormalization"},
        {"mnuOptionsRORetrofit", "RO Retrofit Spreadsheet", "mnuOptions", true},
        {"mnuOptionsEconomicEval", "KUDA", "mnuOptions", false, false, true},
        {"mnuKUDANew", "New", "mnuOptionsEconomicEval", false, false, true},
        {"mnuKUDANewOne", "Use Column One", "mnuKUDANew"},
        {"mnuKUDANewTwo", "Use Column Two", "mnuKUDANew"},
        {"mnuKUDAOpen", "Open", "mnuOptionsEconomicEval", false, false, true},
        {"mnuKUDAOpenOne", "Use Column One", "mnuKUDAOpen"},
        {"mnuKUDAOpenTwo", "Use Column Two", "mnuKUDAOpen"},
        {"mnuOptionsUnderline1", "-", "mnuOptions"},
        {"mnuOptionsPreferences", "&User Data...", "mnuOptions"},
        {"mnuOptionsUnderline2", "-", "mnuOptions", true},
        {"mnuOptionsEditBVal", "Edit B Values", "mnuOptions", true},

        {"mnuWindow", "&Window", "", false, false, true},
        {"mnuWindowCascade", "&Cascade", "mnuWindow"},
        {"mnuWindowTile", "&Tile", "mnuWindow"},
        {"mnuAutoTileonResize", "Auto Tile on Resize", "mnuWindow", false, false, false, true},
        {"mnuWindowArrange", "&Arrange Icons", "mnuWindow", true},

        {"mnuHelp", "&Help", "", false, false, true},
        {"mnuHelpContents", "&Contents", "mnuHelp", false, false, false, false, "F1"},
        {"mnuHelpSearch", "&Search for help on...", "mnuHelp"},
        {"mnuHelpTechnical", "Technical &Reference", "mnuHelp", true, false, true},
        {"mnuHelpTechAcrobat", "Install Adobe &Acrobat", "mnuHelpTechnical"},
        {"mnuHelpTechView", "&View Technical Reference", "mnuHelpTechnical"},
        {"mnuHelpTechGuidelines", "System Design &Guidelines", "mnuHelpTechnical"},
        {"mnuHelpTutorial", "&Tutorial", "mnuHelp", true},
        {"mnuHelpWebsite", "&Link to the Halvorn website", "mnuHelp"},
        {"mnuUtilityReadMe", "Read Me", "mnuHelp", true},
        {"mnuHelpAbout", "&About", "mnuHelp"},
    };
    return menu;
}

// The first text of a button is the name MDIDrev::onClick looks up, where it runs the same method
// as a menu entry: imgSysButton does what mnuOptionsEntry does. A button added here needs a row in
// that table too, or a click on it does nothing.
const std::vector<ToolbarButton>& ToolbarButtons() {
    static const std::vector<ToolbarButton> buttons = {
        {"imgFileNewButton", "New", 60},
        {"imgFileOpenButton", "Open", 405},
        {"imgFileSaveButton", "Save", 750},
        {"imgFilePrintButton", "Print", 1080},
        {"imgSysButton", "Project data entry", 1620},
        {"imgShwResults", "Results", 2265},
        {"imgHelpButton", "Help", 2640},
    };
    return buttons;
}

// Divides the width between two fields, with 40 before the first and 40 between them. For an
// innerWidth of 10000 the first is 6700 wide at 40 and the second 3320 wide at 6780.
StatusLayout LayoutStatusFields(double innerWidth) {
    StatusLayout layout{};
    layout.statusWidth = innerWidth * 0.67;
    layout.statusLeft = 40;
    layout.status2Width = innerWidth * 0.34 - 80;
    // Built from the width and left edge assigned above, so those two must be set first.
    layout.status2Left = layout.statusWidth + layout.statusLeft + 40;
    return layout;
}

// Cuts the fractions off toward zero instead of rounding: 12.9 and -3.7 give "(12, -3)".
std::string CursorPositionText(double x, double y) {
    // The detour through an integer is needed because std::to_string of a double writes six
    // decimals, "12.000000" for 12.
    auto whole = [](double v) { return std::to_string(static_cast<long long>(std::trunc(v))); };
    return "(" + whole(x) + ", " + whole(y) + ")";
}

// ---------------------------------------------------------------- commands

void MDIDrev::mnuOptionResults_Click() { windows_.showResults(*this); }

void MDIDrev::mnuOptionsFeed_Click() { windows_.showInputData(*this); }

// Serves both the Print Results entry and the toolbar's Print button; windows_ decides what
// printing does and gets this main window to work on.
void MDIDrev::mnuFilePrint_Click() { windows_.printResults(*this); }

// Gate for the help commands that need the help file: when HelpFile is empty or names no regular
// file, the user is told and windows_ is not asked. Contents and Search pass an empty keyword, the
// tutorial passes its own.
void MDIDrev::showHelpFile(HelpCommand command, const std::string& keyword) {
    std::error_code error;
    // The overload with an error code returns false instead of throwing when the path cannot be
    // looked up, so that case ends in the message as well.
    if (rules::state().HelpFile.empty() || !std::filesystem::is_regular_file(rules::state().HelpFile, error)) {
        prompts().message(rules::state().HelpFile + " HELP file not found.");
        return;
    }
    windows_.showHelp(command, keyword);
}

void MDIDrev::mnuHelpContents_Click() { showHelpFile(HelpCommand::Contents, {}); }

void MDIDrev::mnuHelpSearch_Click() { showHelpFile(HelpCommand::Search, {}); }

// Goes to windows_ directly, without the file test of showHelpFile, so the request is passed on
// even when HelpFile is empty.
void MDIDrev::mnuHelpWebsite_Click() { windows_.showHelp(HelpCommand::Keyword, "World Wide Web"); }

void MDIDrev::mnuHelpAbout_Click() { view_.showAbout(); }

// The unit sets are compared after the call to the window, since OK there may have changed
// UnitIndex. With no project open there is nothing to bring in line; a project opened later takes
// UnitIndex in OpenProject.
void MDIDrev::mnuOptionsPreferences_Click() {
    windows_.showPreferences();
    // The project takes the preferred unit set's identifier only; its values stay as they are.
    if (CurrentProject && CurrentProject->Unit()->ID() != rules::state().UnitIndex) CurrentProject->Unit()->ID(rules::state().UnitIndex);
}

void MDIDrev::mnuAutoTileonResize_Click() {
    // Flips the mark: a value of 0 becomes checked, any other value unchecked.
    setCheckMark({"mnuAutoTileonResize", -1}, state.at("mnuAutoTileonResize").value == 0);
}

void MDIDrev::mnuWindowTile_Click() { view_.tileChildWindows(); }

// Entry point for clicks on the menu and the toolbar, chosen by id.name: two names are tested
// first, then the table of plain commands, then the commands that take arguments or go straight to
// windows_ or view_. Each command runs inside guarded, and a name that matches nothing falls out
// at the end without effect.
void MDIDrev::onClick(const form::ControlId& id) {
    // Without this return, the mark that mnuAutoTileonResize_Click sets could come back as a click
    // and be flipped again.
    if (settingQuietly_) return;   // a check mark or picture set by a rule, not a click
    const std::string& n = id.name;
    // The one command that needs id.index; the others are told apart by name alone.
    if (n == "mnuPCase") return guarded([&] { mnuPCase_Click(id.index); });
    if (n == "mnuAutoTileonResize") return guarded([this] { mnuAutoTileonResize_Click(); });
    // Only methods without parameters fit this type. The list is static, so it is built once and
    // not again for each click.
    static const std::vector<std::pair<const char*, void (MDIDrev::*)()>> commands = {
        {"mnuFileNew", &MDIDrev::mnuFileNew_Click},
        {"mnuFileOpen", &MDIDrev::mnuFileOpen_Click},
        {"mnuFileSave", &MDIDrev::mnuFileSave_Click},
        {"mnuFileSaveAs", &MDIDrev::mnuFileSaveAs_Click},
        {"mnuFilePrint", &MDIDrev::mnuFilePrint_Click},
        {"mnuFileExit", &MDIDrev::mnuFileExit_Click},
        {"mnuOptionsEntry", &MDIDrev::mnuOptionsEntry_Click},
        {"mnuOptionResults", &MDIDrev::mnuOptionResults_Click},
        {"mnuOptionsPreferences", &MDIDrev::mnuOptionsPreferences_Click},
        {"mnuWindowTile", &MDIDrev::mnuWindowTile_Click},
        {"mnuHelpContents", &MDIDrev::mnuHelpContents_Click},
        {"mnuHelpSearch", &MDIDrev::mnuHelpSearch_Click},
        {"mnuHelpWebsite", &MDIDrev::mnuHelpWebsite_Click},
        {"mnuHelpAbout", &MDIDrev::mnuHelpAbout_Click},
        // The toolbar's buttons run menu commands.
        {"imgFileNewButton", &MDIDrev::mnuFileNew_Click},
        {"imgFileOpenButton", &MDIDrev::mnuFileOpen_Click},
        {"imgFileSaveButton", &MDIDrev::mnuFileSave_Click},
        {"imgFilePrintButton", &MDIDrev::mnuFilePrint_Click},
        {"imgSysButton", &MDIDrev::mnuOptionsEntry_Click},
        {"imgShwResults", &MDIDrev::mnuOptionResults_Click},
        {"imgHelpButton", &MDIDrev::mnuHelpContents_Click},
    };
    // The names are compared by their characters, and the first match ends the handler. The member
    // pointer is copied into the lambda and called on this object.
    for (const auto& entry : commands)
        if (n == entry.first) return guarded([this, command = entry.second] { (this->*command)(); });

    if (n == "mnuFilePrintOptions") return guarded([this] { windows_.printOptions(*this); });
    if (n == "mnuWindowCascade") return guarded([this] { view_.cascadeChildWindows(); });
    // Hidden in MainMenu, as are mnuOptionsEditBVal and mnuHelpTutorial below, yet connected to a
    // command, so showing the entry is enough to put it to use.
    if (n == "mnuWindowArrange") return guarded([this] { view_.arrangeIcons(); });
    if (n == "mnuOptionsEditBVal") return guarded([this] { windows_.editBValues(); });
    // The bool tells New (true) from Open (false) and the number is the column in the caption:
    // Open, Use Column Two calls exportKuda with false and 2.
    if (n == "mnuKUDANewOne") return guarded([this] { windows_.exportKuda(*this, true, 1); });
    if (n == "mnuKUDANewTwo") return guarded([this] { windows_.exportKuda(*this, true, 2); });
    if (n == "mnuKUDAOpenOne") return guarded([this] { windows_.exportKuda(*this, false, 1); });
    if (n == "mnuKUDAOpenTwo") return guarded([this] { windows_.exportKuda(*this, false, 2); });
    // Runs through showHelpFile, so a help file that is not there is reported before the keyword
    // is looked up.
    if (n == "mnuHelpTutorial") return guarded([this] { showHelpFile(HelpCommand::Keyword, "Tutorial"); });
    // Printer Setup, Create Graph and the entries nothing shows do nothing.
}

}  // namespace drev::rules::main_window
