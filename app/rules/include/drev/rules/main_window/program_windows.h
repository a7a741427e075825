#pragma once
// The windows and commands that the main window opens but that are built apart from it:
// the report windows, printing, the help viewer, the preferences and welcome windows, the
// workbook export and the B-value editor. The main window's rules reach them only through
// this interface; UnavailableWindows stands in for those that a build does not have.
#include <string>

namespace drev::rules::main_window {

class MDIDrev;

// What the help viewer is asked to show.
enum class HelpCommand { Contents, Search, Keyword };

class ProgramWindows {
public:
    virtual ~ProgramWindows() = default;
    // The detailed and overview reports of the current case (Options > Results).
    virtual void showResults(MDIDrev& mainWindow) = 0;
    // The input-data report window at the left edge of the main window.
    virtual void showInputData(MDIDrev& mainWindow) = 0;
    // Prints the page of the active report window (File > Print Results).
    virtual void printResults(MDIDrev& mainWindow) = 0;
    // File > Print Options...
    virtual void printOptions(MDIDrev& mainWindow) = 0;
    // Opens the help file (rules::state().HelpFile, which exists) on its contents, its search or a keyword.
    virtual void showHelp(HelpCommand command, const std::string& keyword) = 0;
    // The KUDA workbook export of the current case: a new workbook or an open one, its
    // first or second column.
    virtual void exportKuda(MDIDrev& mainWindow, bool newWorkbook, int column) = 0;
    // The user-information window with its settings editable, modal.
    virtual void showPreferences() = 0;
    // The welcome window, modal; it starts a new project or opens one.
    virtual void showWelcome(MDIDrev& mainWindow) = 0;
    // The B-value editor, modal.
    virtual void editBValues() = 0;
};

// Stands in for the windows a build does not have: each command says so in a message box
// and changes nothing. The welcome window's place is taken by a new project, as when the
// welcome window is switched off; the preferences' by a message.
class UnavailableWindows : public ProgramWindows {
public:
    void showResults(MDIDrev& mainWindow) override;
    void showInputData(MDIDrev& mainWindow) override;
    void printResults(MDIDrev& mainWindow) override;
    void printOptions(MDIDrev& mainWindow) override;
    void showHelp(HelpCommand command, const std::string& keyword) override;
    void exportKuda(MDIDrev& mainWindow, bool newWorkbook, int column) override;
    void showPreferences() override;
    void showWelcome(MDIDrev& mainWindow) override;
    void editBValues() override;

    // "<what> is not available in this version of DREV."
    static void notAvailable(const std::string& what);
};

}  // namespace drev::rules::main_window
