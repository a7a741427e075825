// The conversion form's rules.
#include "drev/converter/conversion_form.h"

#include <sstream>

#include "drev/base/error.h"
#include "drev/base/text.h"
#include "drev/converter/legacy_conversion.h"
#include "drev/converter/proj_convert.h"

namespace drev::converter {

using rules::form::ControlId;
using rules::form::ControlKind;

namespace {

// Separates the lines of the status text and of the error reports. Convert puts it in front of
// each line, so a status that is not empty starts with a line break.
constexpr const char* kLineBreak = "\r\n";
// These ids must be spelled exactly as the names the constructor declares, since the handlers look
// the controls up by them.
const ControlId kInFile{"txtInFile"};
const ControlId kList{"lstProjectList"};
const ControlId kLabel2{"Label2"};
const ControlId kOutFolder{"txtOutFolder"};
const ControlId kStatus{"txtConvertStatus"};

}  // namespace

DREVProjConvert::DREVProjConvert(rules::form::FormState& form, rules::Prompts& prompts, const ProjectFileWriter& writer)
    : form_(form), prompts_(prompts), writer_(writer) {
    form_.declare("Label1", ControlKind::Label, "Select DREV 5.* project database to convert:");
    form_.declare("txtInFile", ControlKind::TextBox);
    form_.declare("btnBrowse", ControlKind::Button, "Browse");
    form_.declare("Label2", ControlKind::Label, "Projects:");
    form_.declare("lstProjectList", ControlKind::PickList);
    form_.declare("Label3", ControlKind::Label, "Select Folder to write DREV 6 files into:");
    form_.declare("txtOutFolder", ControlKind::TextBox);
    form_.declare("btnBrowseFolder", ControlKind::Button, "Browse");
    form_.declare("btnConvert", ControlKind::Button, "Convert");
    form_.declare("txtConvertStatus", ControlKind::TextBox).locked = true;
    // Connected last, when the controls that the handlers look up are all declared.
    form_.setEvents(this);
}

// Detaches the handler, so that the form raises no event on a destroyed object.
DREVProjConvert::~DREVProjConvert() { form_.setEvents(nullptr); }

void DREVProjConvert::Form_Load() { form_.setText(kOutFolder, ProjectFolderSetting()); }

// The flags run parallel to the list's entries. An index outside them counts as not selected: with
// three entries, -1 and 3 both give false, where SetSelected raises an error.
bool DREVProjConvert::Selected(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < selected_.size() && selected_[static_cast<std::size_t>(index)];
}

void DREVProjConvert::SetSelected(int index, bool selected) {
    if (index < 0 || static_cast<std::size_t>(index) >= selected_.size())
        raise(380, "Invalid property value: entry " + std::to_string(index) + " of lstProjectList.", "DREVProjConvert");
    selected_[static_cast<std::size_t>(index)] = selected;
}

// Sizes the flags to the list as it is now, so it must run after the items are set or cleared.
// Listeners are told here, but not by SetSelected.
void DREVProjConvert::selectAll(bool selected) {
    selected_.assign(form_.at(kList).items.size(), selected);
    if (selectionChanged_) selectionChanged_();
}

void DREVProjConvert::closeDatabase() {
    database_.reset();
    // Cleared before selectAll, which then leaves no flags at all.
    form_.clearItems(kList);
    selectAll(false);
}

// Opens the database named in the text box and lists its projects, all selected. On an error the
// user gets a message, and the form ends with no database and an empty list.
void DREVProjConvert::LoadProjectList() {
    const std::string path = form_.at(kInFile).text;
    fileName_ = FileNameOfPath(path);
    if (database_) closeDatabase();
    try {
        database_ = storage::OpenLegacyDatabase(path, LegacyDatabasePassword());
        std::vector<std::string> names;
        // Filled in step with the names, so one index finds a project's name, key and selection
        // flag.
        std::vector<long> keys;
        for (const LegacyProject& project : ListProjects(*database_)) {
            names.push_back(project.Name);
            keys.push_back(project.DREV_ID);
        }
        form_.setItems(kList, std::move(names), std::move(keys));
        selectAll(true);
        form_.setCaption(kLabel2, "Projects found in " + fileName_);
        form_.setText(kStatus, "");
    } catch (const Error& e) {
        std::string reason = e.Description;
        if (e.Number == err::LegacyTableMissing) reason = "'" + fileName_ + "' is not a DREV v5 Project database.";
        prompts_.message(ErrorReport(e.Number, reason, kLineBreak), rules::MsgButtons::OK, rules::MsgIcon::Critical,
                         Caption);
        // The open may have succeeded and only the listing failed, so the database is dropped here
        // too.
        closeDatabase();
        form_.setCaption(kLabel2, "");
        form_.setText(kStatus, "");
    }
}

// Converts the projects in list order, one file each. An error ends the run at once, and the
// closing report of losses is then not made.
void DREVProjConvert::Convert() {
    form_.setText(kStatus, "");
    const auto& control = form_.at(kList);
    // The list is empty whenever no database is open, so this return also protects the uses of
    // database_ below from a null pointer.
    if (control.items.empty()) return;
    const std::string folder = form_.at(kOutFolder).text;
    if (trim(folder).empty()) {
        // An empty folder would put the files into the root of the file system.
        prompts_.message("Select the folder to write the DREV 6 files into.", rules::MsgButtons::OK,
                         rules::MsgIcon::Exclamation, Caption);
        form_.setFocus(kOutFolder);
        return;
    }
    bool anySelected = false;
    // With nothing selected the whole list is converted: of three projects, no flag set converts
    // all three, while a flag on the second alone skips the first and third.
    for (std::size_t k = 0; k < control.items.size(); ++k) anySelected = anySelected || Selected(static_cast<int>(k));
    const std::vector<std::string> names = control.items;
    const std::vector<long> keys = control.itemData;
    ProjectFileNames files(folder);
    std::string status;
    bool anyConverted = false;
    DatabaseDamage damage;
    try {
        // Read before the first conversion, so a failure here ends the run with no project
        // converted.
        damage = DamageOf(*database_);
    } catch (const Error& e) {
        prompts_.message(ErrorReport(e.Number, e.Description, kLineBreak), rules::MsgButtons::OK,
                         rules::MsgIcon::Critical, Caption);
        return;
    }
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (anySelected && !Selected(static_cast<int>(k))) continue;
        try {
            const std::filesystem::path file = files.Next(SafeFileName(names[k]) + ".DREV");
            // With New, a file that has meanwhile appeared under this name is kept. That comes
            // back as a project not written, not as an error, so the loop goes on.
            const ProjectConversion converted = ConvertProject(*database_, static_cast<std::int32_t>(keys[k]), file, writer_,
                                                               OutputFile::New);
            anyConverted = anyConverted || converted.Written();
            for (const std::string& line :
                 ProjectConversionLines(file.filename().string(), converted, damage.Of(static_cast<std::int32_t>(keys[k]))))
                status += kLineBreak + line;
            // Updated after each project, so the lines of the finished ones stay on show if a
            // later one fails.
            form_.setText(kStatus, status);
        } catch (const Error& e) {
            // The conversion stops at the failing project; those before it stay written.
            prompts_.message(ErrorReport(e.Number, e.Description, kLineBreak), rules::MsgButtons::OK,
                             rules::MsgIcon::Critical, Caption);
            return;
        }
    }
    // What no converted project carries: missing columns, rows of no project, and the rows
    // the database holds but that cannot be read (a project that was not converted has no
    // entry in the list, so only these lines name it).
    std::ostringstream unreadable;
    try {
        ReportLosses(*database_, damage, anyConverted, unreadable);
    } catch (const Error& e) {
        prompts_.message(ErrorReport(e.Number, e.Description, kLineBreak), rules::MsgButtons::OK,
                         rules::MsgIcon::Critical, Caption);
        return;
    }
    // Split and joined again to change the line ends: "a\nb\n" is added as "\r\na\r\nb", with no
    // empty line at the end.
    std::istringstream lines(unreadable.str());
    for (std::string line; std::getline(lines, line);) status += kLineBreak + line;
    form_.setText(kStatus, status);
}

void DREVProjConvert::onClick(const ControlId& id) {
    if (id.name == "btnBrowse") {
        rules::FileDialogRequest request;
        request.folder = ProjectFolderSetting();
        request.filter = "DREV 5 Projects (*.mdb)|*.mdb";
        const auto chosen = prompts_.openFile(request);
        if (!chosen) return;   // cancelled: nothing changes
        // Set first, because LoadProjectList takes the path from this box.
        form_.setText(kInFile, *chosen);
        LoadProjectList();
    } else if (id.name == "btnBrowseFolder") {
        const auto chosen = prompts_.chooseFolder("Select folder to write DREV 6 files into", form_.at(kOutFolder).text);
        if (chosen) form_.setText(kOutFolder, *chosen);
    } else if (id.name == "btnConvert") {
        Convert();
    }
}

// Loads a typed path as Browse does. It accepts the entry even when the load fails, as
// LoadProjectList has already told the user; an empty box leaves the current list alone.
bool DREVProjConvert::onValidate(const ControlId& id) {
    if (id == kInFile && !form_.at(kInFile).text.empty()) LoadProjectList();
    return true;
}

}  // namespace drev::converter
