/*
 * Answers requests for the program's other windows with a message that they are not available,
 * except the welcome window, in whose place a new project is started.
 */
#include "drev/rules/main_window/program_windows.h"

#include "drev/rules/settings/program_state.h"
#include "drev/rules/main_window/main_window_rules.h"

namespace drev::rules::main_window {

void UnavailableWindows::notAvailable(const std::string& what) {
    // The argument begins the sentence, so callers pass a capitalised singular phrase such as "The
    // help viewer".
    prompts().message(what + " is not available in this version of DREV.", MsgButtons::OK, MsgIcon::Information);
}

void UnavailableWindows::showResults(MDIDrev&) { notAvailable("Showing the reports of a case"); }
void UnavailableWindows::showInputData(MDIDrev&) { notAvailable("The input data report"); }
void UnavailableWindows::printResults(MDIDrev&) { notAvailable("Printing the reports"); }
void UnavailableWindows::printOptions(MDIDrev&) { notAvailable("Choosing the print options"); }
void UnavailableWindows::showHelp(HelpCommand, const std::string&) { notAvailable("The help viewer"); }
void UnavailableWindows::exportKuda(MDIDrev&, bool, int) { notAvailable("The KUDA workbook export"); }
void UnavailableWindows::showPreferences() { notAvailable("The user data window"); }
// Runs the File menu's New, including its ExitCheck, so a Cancel there leaves the open project in
// place.
void UnavailableWindows::showWelcome(MDIDrev& mainWindow) { mainWindow.mnuFileNew_Click(); }
void UnavailableWindows::editBValues() { notAvailable("The B-value editor"); }

}  // namespace drev::rules::main_window
