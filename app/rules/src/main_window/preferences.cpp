/*
 * Runs the window that edits the user's name, company and project folder and, when EditSettings is
 * set, also the unit set, balancing chemical, report language, printer and welcome screen. The
 * constructor declares the controls, Form_Load fills them from rules::state(), and cmdOK_Click
 * checks them and writes them back to that state and the registry settings. EditSettings must be
 * set before Form_Load, because both of these read it. Leaving the folder field checks the folder
 * early and switches the OK button, while OK checks it again for itself. OK and Cancel both end in
 * hide, which tells the owner through onHide.
 */
#include "drev/rules/main_window/preferences.h"

#include <filesystem>
#include <span>
#include <string>

#include "drev/base/error.h"
#include "drev/base/factory.h"
#include "drev/base/text.h"
#include "drev/rules/form/form_pick_list.h"
#include "drev/rules/settings/printer.h"
#include "drev/rules/settings/program_state.h"
#include "drev/rules/settings/settings.h"
#include "drev/report/report.h"
#include "drev/storage/globals.h"
#include "drev/storage/pick_list.h"

namespace drev::rules::main_window {
namespace {

namespace fs = std::filesystem;
using form::ControlId;
using form::ControlKind;

constexpr auto kName = preferences_window::UserName, kCompany = preferences_window::CompanyName,
               kFolder = preferences_window::ProjectFolder;
constexpr auto kUnitSet = preferences_window::UnitSet, kBalanceChem = preferences_window::BalanceChemical,
               kLanguage = preferences_window::ReportLanguage, kPrinter = preferences_window::Printer;
// The index -1 marks a control that stands alone and is not a member of a control array.
const ControlId kHideWelcome{"chkHideStartWelcom", -1};

constexpr const char* kInvalidFolder = "Directory specified is not a valid directory";

// Missing also stands for a path whose state could not be read.
enum class PathKind { Missing, Folder, NotAFolder };

// A folder longer than a setting may hold would be dropped at the next start (and the
// converter could not read it either): it is refused with the reason. Empty when it fits.
std::string tooLongFolder(const std::string& folder) {
    // The limit itself still fits. size() counts bytes, not letters, so an accented letter in
    // UTF-8 counts as two.
    if (folder.size() <= kMaxSettingLength) return {};
    return "The path of the project folder has " + std::to_string(folder.size()) + " bytes, more than the " +
           std::to_string(kMaxSettingLength) + " that DREV can keep. Choose a folder with a shorter path.";
}

PathKind kindOf(const std::string& path) {
    std::error_code error;
    // Follows links, so a link to a folder counts as a Folder. Errors are returned in the code,
    // not thrown, and end as Missing.
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::exists(status)) return PathKind::Missing;
    return fs::is_directory(status) ? PathKind::Folder : PathKind::NotAFolder;
}

// The identifier of the entry a pick list shows, by its name in the description list;
// 0 for an empty text.
std::int32_t PickedListID(const std::shared_ptr<model::colDesc>& list, const std::string& text) {
    // Blanks around the text are dropped before the lookup. Callers accept only an identifier
    // above 0, so an empty pick leaves their setting as it was.
    const std::string name = trim(text);
    if (name.empty()) return 0;
    // The program's shared DrevMain answers when there is one; otherwise a temporary object does
    // the lookup. descName chooses the same way.
    if (rules::state().DrevMain) return rules::state().DrevMain->GetDescID(list, name);
    return storage::cDREVMain().GetDescID(list, name);
}

std::string descName(const std::shared_ptr<model::colDesc>& list, std::int16_t id) {
    if (rules::state().DrevMain) return rules::state().DrevMain->GetDescName(list, id);
    return storage::cDREVMain().GetDescName(list, id);
}

}  // namespace

frmLocalData::frmLocalData() {
    state.declare("frmLocalData", ControlKind::Frame, "DREV");
    state.declare("fraTop", ControlKind::Frame);
    state.declare("fraBottom", ControlKind::Frame);
    using namespace preferences_window;
    // Each control array from its first member to its last (the table checks that they
    // follow one another).
    auto declareArrayOf = [this](std::span<const NamedControl> members, ControlKind kind) {
        state.declareArray(std::string(members.front().array), kind, members.front().index, members.back().index);
    };
    // An array is declared before its texts are set, since state.at looks up a control that must
    // already exist.
    declareArrayOf(Labels, ControlKind::Label);
    state.at(Hint).text = "Please enter your name and  company's name, then click enter.";
    state.at(UserNameLabel).text = "Your Name:";
    state.at(CompanyNameLabel).text = "Company  Name:";
    state.at(ProjectFolderLabel).text = "Default Project Directory:";
    state.at(UnitSetLabel).text = "Set Default Unit Set:";
    state.at(BalanceChemicalLabel).text = "Set Default Balancing Chemical:";
    state.at(ReportLanguageLabel).text = "Set Default Report Language:";
    state.at(PrinterLabel).text = "Set Default Printer:";
    declareArrayOf(TextFields, ControlKind::TextBox);
    declareArrayOf(Picks, ControlKind::PickList);
    state.declare("chkHideStartWelcom", ControlKind::CheckBox, "Hide Welcome Screen");
    state.declare("cmdChangeProjectDirectory", ControlKind::Button, "Change");
    state.declare("cmdOK", ControlKind::Button, "OK");
    state.declare("cmdCancel", ControlKind::Button, "Cancel");
    // Connected last, so no event reaches the handlers while controls are still being declared.
    // The destructor disconnects again, or the state could call an object that is gone.
    state.setEvents(this);
}

frmLocalData::~frmLocalData() { state.setEvents(nullptr); }

void frmLocalData::Form_Load() {
    state.setText(kName, rules::state().UserName);
    state.setText(kCompany, rules::state().CompanyName);
    state.setText(kFolder, rules::state().ProjectDir);
    // In this short form only the three text fields are filled. The pick lists stay unfilled, and
    // cmdOK_Click skips them by the same flag.
    if (!EditSettings) {
        state.setVisible({"cmdCancel", -1}, false);
        state.setVisible({"fraBottom", -1}, false);
        return;
    }
    // The box says "Hide" while the setting says "Show", so the value is turned round here and
    // back in cmdOK_Click: ShowWelcome true gives an unchecked box.
    state.setValue(kHideWelcome, rules::state().ShowWelcome ? 0 : 1);
    state.setVisible({"cmdCancel", -1}, true);
    state.setVisible({"fraBottom", -1}, true);

    // These wrap the two controls so that the storage code can fill them. Filling comes before the
    // showInList calls below, which search the entries.
    form::FormPickList unitSets(state, kUnitSet), balanceChems(state, kBalanceChem);
    storage::FillComboFromDescs(unitSets, storage::state().UnitSetList, nullptr);
    storage::FillComboFromDescs(balanceChems, storage::state().BalanceChemList, nullptr);
    LoadReportLanguages(kLanguage);

    // Comes before the printer names are read and PrinterName is compared with them.
    EnsureProgramPrinter();
    if (rules::state().Printers && !rules::state().Printers->printerNames().empty()) {
        std::vector<std::string> names = rules::state().Printers->printerNames();
        state.setItems(kPrinter, names);
        for (std::size_t k = 0; k < names.size(); ++k)
            if (names[k] == rules::state().PrinterName) state.setListIndex(kPrinter, static_cast<int>(k));
    } else {
        prompts().message("There are no printers defined on this computer.", MsgButtons::OK, MsgIcon::Critical,
                          "No Printers Available");
    }

    // A 0 means no choice yet and becomes 1 in the program state itself, so it stays for the
    // session even after Cancel; the registry gets it only through OK. BalanceChem is treated
    // alike, and an empty language becomes "EN".
    if (rules::state().UnitIndex == 0) rules::state().UnitIndex = 1;
    showInList(kUnitSet, descName(storage::state().UnitSetList, rules::state().UnitIndex));
    if (rules::state().BalanceChem == 0) rules::state().BalanceChem = 1;
    showInList(kBalanceChem, descName(storage::state().BalanceChemList, rules::state().BalanceChem));
    if (rules::state().ReportLanguage.empty()) rules::state().ReportLanguage = "EN";
    SelectReportLanguage(kLanguage, rules::state().ReportLanguage);
}

void frmLocalData::LoadReportLanguages(const ControlId& list) {
    std::vector<std::string> languages;
    {
        // The report object lives only inside this block: it is released once its languages are
        // copied, before the list is filled.
        const auto report = ClassFactory::Create<report::Report>(report::ReportProgId);
        languages = report->SupportedLanguages();
    }
    for (const std::string& language : languages) state.addItem(list, language);
}

void frmLocalData::SelectReportLanguage(const ControlId& list, const std::string& code) {
    const auto& items = state.at(list).items;
    for (std::size_t k = 0; k < items.size(); ++k) {
        // The code need only begin the entry: "EN" finds "EN - English". Case counts and the first
        // match wins. An empty code is ruled out because it would match the first entry of any
        // list.
        if (!code.empty() && items[k].compare(0, code.size(), code) == 0) {
            state.setListIndex(list, static_cast<int>(k));
            return;
        }
    }
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (items[k] == "EN - English") {
            state.setListIndex(list, static_cast<int>(k));
            return;
        }
    }
    // No entry of English either: the list shows the text without an entry.
    state.setListIndex(list, -1);
    // cmdOK_Click reads the text and not the index, so it still gets "EN" from this.
    state.setText(list, "EN - English");
}

// Selects the first entry equal to the text, ignoring case. With an empty or unknown text the list
// is left as it stands.
void frmLocalData::showInList(const ControlId& list, const std::string& text) {
    const auto& items = state.at(list).items;
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (!text.empty() && equalsIgnoreCase(items[k], text)) {
            state.setListIndex(list, static_cast<int>(k));
            return;
        }
    }
}

void frmLocalData::folderMessage(const std::string& text) {
    prompts().message(text);
    state.setFocus(kFolder);
}

// Each field is stored as soon as it passes, before the next is checked. With a company but no
// user name, the company is already saved when the window stays open with the message. hide is
// reached only after the last check.
void frmLocalData::cmdOK_Click() {
    const std::string company = trim(state.text(kCompany));
    if (company.empty()) {
        prompts().message("Enter a company name.");
        return;
    }
    rules::state().CompanyName = company;
    SetRegistryValue(kMainSection, "Company Name", rules::state().CompanyName);

    const std::string user = trim(state.text(kName));
    if (user.empty()) {
        prompts().message("Enter your name.");
        return;
    }
    rules::state().UserName = user;
    SetRegistryValue(kMainSection, "User Name", rules::state().UserName);

    const std::string folder = trim(state.text(kFolder));
    if (folder.empty()) {
        folderMessage("Default Project Folder must be set to an existing folder.");
        return;
    }
    if (const std::string tooLong = tooLongFolder(folder); !tooLong.empty()) {
        folderMessage(tooLong);
        return;
    }
    // A missing folder is refused here too; the offer to create one is made only by
    // txtUData_LostFocus.
    if (kindOf(folder) != PathKind::Folder) {
        folderMessage(kInvalidFolder);
        return;
    }
    rules::state().ProjectDir = folder;
    SetRegistryValue(kMainSection, "ProjectFileDirectory", rules::state().ProjectDir);

    if (EditSettings) {
        // An identifier of 0 or below changes neither the state nor the registry.
        if (const std::int32_t id = PickedListID(storage::state().UnitSetList, state.text(kUnitSet)); id > 0) {
            rules::state().UnitIndex = static_cast<std::int16_t>(id);
            SetRegistryValue(kMainSection, "UnitIndex", std::to_string(id));
        }
        if (const std::int32_t id = PickedListID(storage::state().BalanceChemList, state.text(kBalanceChem));
            id > 0) {
            rules::state().BalanceChem = static_cast<std::int16_t>(id);
            SetRegistryValue(kMainSection, "BalanceChem", std::to_string(id));
        }
        const std::string language = state.text(kLanguage);
        if (!language.empty()) {
            // Takes the two or three letters before the blank: "EN - English" has a blank at
            // position 2 and gives "EN", while "ENG - x" gives "ENG". A text shorter than three
            // letters is taken whole.
            rules::state().ReportLanguage = language.size() > 2 && language[2] == ' ' ? language.substr(0, 2) : language.substr(0, 3);
            SetRegistryValue(kMainSection, "Language", rules::state().ReportLanguage);
        }
        const std::string printer = state.text(kPrinter);
        if (printer != rules::state().PrinterName) {
            // Set before SetupPrinter, which is not handed the new name.
            rules::state().PrinterName = printer;
            if (rules::state().Printers) SetupPrinter("Change", *rules::state().Printers);
        }
        rules::state().ShowWelcome = state.at(kHideWelcome).value == 0;
        SetRegistryValue(kMainSection, "Show Welcome", BoolToSetting(rules::state().ShowWelcome));
    }
    hide();
}

// Nothing typed has to be undone, since only cmdOK_Click carries the fields into the settings.
void frmLocalData::cmdCancel_Click() { hide(); }

void frmLocalData::hide() {
    // Set before the callback, so the owner finds the window already marked as hidden.
    Hidden = true;
    if (onHide) onHide();
}

void frmLocalData::cmdChangeProjectDirectory_Click() {
    const std::optional<std::string> chosen = prompts().chooseFolder("This is the title", rules::state().ProjectDir);
    // When the chooser is cancelled, the field returns to the stored folder, replacing whatever
    // was typed. OK is enabled either way, as it checks the folder itself.
    state.setText(kFolder, chosen ? *chosen : rules::state().ProjectDir);
    state.setEnabled({"cmdOK", -1}, true);
}

void frmLocalData::txtUData_LostFocus(int index) {
    // The text fields share one control array, and only the folder is checked on leaving.
    if (index != kFolder.index) return;
    const std::string folder = trim(state.text(kFolder));
    const ControlId ok{"cmdOK", -1};
    if (folder.empty()) {
        // OK then says that the folder must be set.
        state.setEnabled(ok, true);
        return;
    }
    // Checked before existence, so the user is not offered to create a folder whose path could not
    // be kept.
    if (const std::string tooLong = tooLongFolder(folder); !tooLong.empty()) {
        prompts().message(tooLong, MsgButtons::OK, MsgIcon::Exclamation);
        state.setEnabled(ok, false);
        return;
    }
    switch (kindOf(folder)) {
    case PathKind::Folder: state.setEnabled(ok, true); return;
    case PathKind::NotAFolder:
        // A file of that name: no folder can be made there.
        prompts().message(kInvalidFolder);
        state.setEnabled(ok, false);
        return;
    case PathKind::Missing: break;
    }
    // Only a missing path gets this far. Any answer but Yes leaves OK disabled until the folder is
    // changed.
    if (prompts().message(folder + " is not a valid Directory. Would you like to create it?", MsgButtons::YesNo,
                          MsgIcon::None, "Create Directory") != MsgResult::Yes) {
        state.setEnabled(ok, false);
        return;
    }
    std::error_code error;
    fs::create_directories(folder, error);
    // create_directories also makes missing parents, and its return value is false for a folder
    // that already exists, so the result is judged by looking at the path again.
    if (error || kindOf(folder) != PathKind::Folder) {
        prompts().message("The folder " + folder + " could not be created" + (error ? ": " + error.message() : "") + ".",
                          MsgButtons::OK, MsgIcon::Exclamation);
        state.setEnabled(ok, false);
        return;
    }
    state.setEnabled(ok, true);
}

// 13 is the Enter key; setting it to 0 uses it up. It calls cmdOK_Click directly, even while the
// button is disabled, which is why that method repeats the folder checks.
void frmLocalData::Form_KeyPress(int& keyAscii) {
    if (keyAscii != 13) return;
    keyAscii = 0;
    cmdOK_Click();
}

void frmLocalData::onClick(const ControlId& id) {
    if (id.name == "cmdOK") cmdOK_Click();
    else if (id.name == "cmdCancel") cmdCancel_Click();
    else if (id.name == "cmdChangeProjectDirectory") cmdChangeProjectDirectory_Click();
}

// Always lets the focus go: a bad folder disables OK instead of holding the user in the field.
bool frmLocalData::onValidate(const ControlId& id) {
    if (id.name == kFolder.array) txtUData_LostFocus(id.index);
    return true;
}

void frmLocalData::onKeyPress(const ControlId&, int& keyAscii) { Form_KeyPress(keyAscii); }

}  // namespace drev::rules::main_window
