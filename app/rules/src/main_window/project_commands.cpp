// The File menu's project commands: New, Open, Save, Save As and Exit, the project file
// dialog they share, and the save that reports itself on the status line.
//
// A command never loses the open project: a file that cannot be read leaves it open (and
// the project file it came from), a save that fails leaves it marked changed. Nor does a
// save silently undo another's: a file that another program (a second instance of this
// one) saved since it was opened or saved here is replaced only when the user says so.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <string>

#include "drev/base/error.h"
#include "drev/base/text.h"
#include "drev/rules/settings/printer.h"
#include "drev/rules/settings/program_state.h"
#include "drev/rules/settings/settings.h"
#include "drev/rules/settings/log_writer.h"
#include "drev/rules/defaults/case_defaults.h"
#include "drev/rules/main_window/main_window_rules.h"
#include "drev/rules/main_window/startup.h"
#include "drev/rules/run/calculation_run.h"
#include "drev/rules/settings/report_identity.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/file_faults.h"
#include "drev/storage/globals.h"
#include "drev/storage/storage_state.h"
#include "drev/storage/units.h"
#include "drev/storage/zip_file.h"
#include "shell_files.h"

namespace drev::rules::main_window {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProjectFilter = "DREV Project File (*.drev)|*.drev";

// Told when a project file without a case is opened.
constexpr const char* kNoCaseOpenedText = "The project holds no case: it opens with the case of a new project.";

// A project file named on the command line as the file dialog names one: by its absolute
// path, seen from the folder the program was started in, without "." and "..".
std::string absoluteFileName(const std::string& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(fs::path(path), error);
    return (error ? fs::path(path) : absolute).lexically_normal().string();
}

// The folder of a path with a trailing "/".
std::string folderWithSeparator(const std::string& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(fs::path(path), error);
    if (error) absolute = fs::path(path);
    std::string folder = absolute.parent_path().string();
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// The longest file name, in bytes, that the file system of `folder` takes (255 where it
// does not say).
std::size_t longestFileName(const std::string& folder) {
    const long longest = folder.empty() ? -1 : ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return longest > 0 ? static_cast<std::size_t>(longest) : std::size_t{255};
}

// The busy pointer for as long as a command works.
class BusyPointer {
public:
    explicit BusyPointer(MainWindowView& view) : view_(view) { view_.setBusy(true); }
    ~BusyPointer() { view_.setBusy(false); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    MainWindowView& view_;
};

}  // namespace

// ---------------------------------------------------------------- New and Open

void MDIDrev::mnuFileNew_Click() {
    if (ExitCheck() == MsgResult::Cancel) return;
    setStatus("Creating new project...");
    {
        BusyPointer busy(view_);
        Startup();
    }
    const auto made = CurrentProject;
    mnuOptionsEntry_Click();
    // An open from the entry form's File menu replaced the new project meanwhile: the status
    // line tells of that one.
    if (CurrentProject == made) setStatus("New Project Created");
}

void MDIDrev::mnuFileOpen_Click() {
    if (ExitCheck() == MsgResult::Cancel) return;
    const bool fromCommandLine = rules::state().OpenFromCmdLine;
    // The file of the open project (none before the first project of start-up), and the
    // folder its runs write their reports into: an open that ends without a project of the
    // file chosen (cancelled, refused, failed) leaves both as they were.
    const std::string previousFile = fromCommandLine ? std::string() : storage::state().ProjectFile;
    const std::string previousDir = rules::state().ProjectDir;
    const auto keepOpenProject = [&] {
        storage::state().ProjectFile = previousFile;
        rules::state().ProjectDir = previousDir;
    };
    if (fromCommandLine) {
        rules::state().OpenFromCmdLine = false;
        // A project named on the command line (by a relative or absolute name, or through a
        // link) is at home as one chosen in the dialog: named by its absolute path, its folder
        // the folder of its runs' reports.
        storage::state().ProjectFile = absoluteFileName(storage::state().ProjectFile);
        rules::state().ProjectDir = folderWithSeparator(storage::state().ProjectFile);
    } else {
        rules::state().ProjectDir = FindProjectFileDirectory();
        storage::state().ProjectFile = ShowProjectFileDialog(1, rules::state().ProjectDir, false);
    }
    if (storage::state().ProjectFile.empty()) {
        // Cancelled: the open project keeps its file and its folder.
        keepOpenProject();
        return;
    }
    bool opened = false;
    try {
        opened = projectFileReadable(storage::state().ProjectFile) && OpenProject();
    } catch (...) {
        // Whatever failed, the open project stays with its own file and folder.
        keepOpenProject();
        throw;
    }
    if (!opened) {
        // Told why; the open project stays as it was, with its own file, its folder and its
        // changes. A project named on the command line that cannot be read: a new project
        // instead.
        keepOpenProject();
        if (fromCommandLine || !CurrentProject) mnuFileNew_Click();
        return;
    }
    closeChildWindows();
    // The status line names the project opened, as at start-up.
    setStatus(CurrentProject->Proj_Name());
    mnuOptionsEntry_Click();
}

void MDIDrev::OpenFromCommandLine(const std::string& file) {
    storage::state().ProjectFile = file;
    rules::state().OpenFromCmdLine = true;
    // An open that fails with an error leaves no project of the file: the error is told as
    // File > Open tells it, and a new project starts, as for a file that cannot be read.
    if (!completes([this] { mnuFileOpen_Click(); })) {
        rules::state().OpenFromCmdLine = false;
        mnuFileNew_Click();
    }
}

bool MDIDrev::projectFileReadable(const std::string& path) {
    std::string reason;
    // A name of nothing is told so; a folder, a named pipe or a device is told what it is
    // by the archive's reader, which opens none of them.
    const storage::PathCheck check = storage::CheckPath(path);
    if (check.kind == storage::PathKind::Missing && !check.link) {
        reason = "The file does not exist.";
    } else {
        try {
            // The archive alone: its document is read once, by the reader, which says why
            // it refuses one.
            storage::ZipFile::CheckProjectArchive(path);
            return true;
        } catch (const Error& e) {
            if (e.Number != err::FileNotFound && e.Number != err::BadFileFormat && e.Number != err::FileAccess) throw;
            reason = e.Description;
        }
    }
    prompts().message("The project file " + path + " could not be opened." + kCrLf + kCrLf + reason,
                      MsgButtons::OK, MsgIcon::Critical);
    return false;
}

bool MDIDrev::OpenProject() {
    BusyPointer busy(view_);
    // The new project is read and converted completely before it replaces the open one.
    auto project = storage::cDREVMain().GetProject();
    if (!project) return false;
    const storage::cDREVMain lookups;
    auto unitSet = project->Unit();
    if (unitSet->ID() != rules::state().UnitIndex) unitSet->ID(rules::state().UnitIndex);
    unitSet->RName(lookups.GetDescName(storage::state().UnitSetList, static_cast<std::int16_t>(unitSet->ID())));
    const auto unitSetCode = static_cast<std::int16_t>(unitSet->ID());
    const std::int16_t flowUnit = storage::FlowUnitOfUnitSet(unitSetCode);
    const std::int16_t pressureUnit = storage::PressureUnitOfUnitSet(unitSetCode);
    const std::string flowText = storage::GetUnitNameByIndex(flowUnit, storage::state().FlowUnits);
    const std::string pressureText = storage::GetUnitNameByIndex(pressureUnit, storage::state().PressUnits);
    auto cases = project->Proj_Cases();
    const std::int32_t count = cases->Count();
    for (std::int32_t k = 1; k <= count; ++k) {
        auto item = cases->Item(k);
        lookups.ReCalcProjOnConvUnit(item, -1, flowUnit, flowText, storage::ucFlowRate, false);
        lookups.ReCalcProjOnConvUnit(item, -1, pressureUnit, pressureText, storage::ucPressure, false);
    }
    project->Flow_Unit_Idx(flowUnit);
    project->Press_Unit_Idx(pressureUnit);
    // A project without a case (the converter writes one when none of a project's cases
    // could be converted) opens with the case of a new project, in its units; the project's
    // own texts stay.
    if (cases->Count() == 0) {
        const std::string analyst = project->Analyzer()->PersonName();
        const std::string company = project->Analyzer()->Company();
        if (InitProjectFromDefaults(project, true, false))
            prompts().message(kNoCaseOpenedText, MsgButtons::OK, MsgIcon::Information);
        project->Analyzer()->PersonName(analyst);
        project->Analyzer()->Company(company);
    }
    CurrentProject = project;
    shownWhole_ = false;
    rules::state().UnsavedReports.clear();
    // A project as it was read: re-expressing it in the preferred units, or giving it the
    // case it lacks, is no change of the engineer's.
    rules::state().ProjChanged = false;
    showCommandStates();
    return true;
}

// ---------------------------------------------------------------- Save and Save As

void MDIDrev::mnuFileSave_Click() { SaveCurrentProject(CurrentProject); }

void MDIDrev::mnuFileSaveAs_Click() { saveAs(); }

bool MDIDrev::saveAs() {
    const std::string path = ShowProjectFileDialog(2, rules::state().ProjectDir, false);
    if (path.empty()) return false;
    const std::string previousFile = storage::state().ProjectFile;
    storage::state().ProjectFile = path;
    if (SaveCurrentProject(CurrentProject)) {
        // Saved from another file, the reports on show are that file's unless this save
        // made them this one's (the runs since the project was last saved or opened): that
        // file's are not this file's results, and Print Results would print them as its.
        if (!previousFile.empty() && ProjectFileIdentity(previousFile) != ProjectFileIdentity(path) &&
            OwnReportFile(CurrentProject, rules::state().CurCase, false).empty())
            view_.closeChildWindows();
        return true;
    }
    // Not saved: the project stays with the file it last came from.
    storage::state().ProjectFile = previousFile;
    return false;
}

bool MDIDrev::SaveCurrentProject(const std::shared_ptr<model::cDREVProject>& project) {
    if (!project) return false;
    if (storage::state().ProjectFile.empty()) return saveAs();
    const std::string file = storage::state().ProjectFile;
    // Another program (a second instance of this one) saved the file since it was opened
    // or last saved here: replacing it would undo that save without a word. No, which
    // keeps the other's work, is what Enter answers.
    if (storage::cDREVMain().ProjectFileChangedOnDisk(file) &&
        prompts().message("The project file " + file +
                              " was changed by another program since you opened it. Replace it with your version?",
                          MsgButtons::YesNo, MsgIcon::Exclamation, {}, 2) != MsgResult::Yes)
        return false;
    bool saved = false;
    try {
        BusyPointer busy(view_);
        // False: the base document could not be loaded, and the writer has said so.
        saved = storage::cDREVMain().SaveProject(project, file);
    } catch (const Error& e) {
        // A folder that is gone (renamed or moved while the project was open) takes the
        // project nowhere, nor does a file or folder the user may not write: Save As is the
        // way on.
        std::error_code error;
        const fs::path folder = fs::path(file).parent_path();
        const bool folderGone = !fs::is_directory(folder, error);
        struct stat existing {};
        const bool fileReadOnly = ::stat(file.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
                                  ((existing.st_mode & 0222) == 0 || ::access(file.c_str(), W_OK) != 0);
        const bool folderReadOnly = !folderGone && ::access(folder.c_str(), W_OK | X_OK) != 0;
        std::string advice;
        if (folderGone) advice = "Save the project into an existing folder with File > Save As...";
        else if (fileReadOnly || folderReadOnly) advice = "Save the project with File > Save As... into a folder you may write.";
        prompts().message("The project could not be saved to " + file + "." + kCrLf + kCrLf + e.Description +
                              (advice.empty() ? std::string() : "." + std::string(kCrLf) + kCrLf + advice),
                          MsgButtons::OK, MsgIcon::Critical);
        return false;
    }
    if (!saved) return false;
    ClaimUnsavedReports(file);
    rules::state().ProjChanged = false;
    setStatus(CurrentDateTimeText() + " - The file was saved to " + file);
    view_.repaintStatus();
    if (isFile(file)) rules::state().ProjectDir = GetFolderOfPath(file);
    return true;
}

// ---------------------------------------------------------------- Exit

void MDIDrev::mnuFileExit_Click() {
    storeWindowValues(false);
    if (rules::state().Printers) SetupPrinter("Exit", *rules::state().Printers);
    view_.unload();
}

// ---------------------------------------------------------------- the file dialog

std::string MDIDrev::ShowProjectFileDialog(int mode, std::string& folder, bool noOverwriteQuestion) {
    FileDialogRequest request;
    request.title = mode == 1 ? "Select a DREV File" : "Create a DREV project file:";
    request.filter = kProjectFilter;
    request.defaultExtension = "drev";
    request.folder = folder.empty() ? rules::state().ProgramFolder.string() : folder;
    if (mode == 2) {
        // The project's name proposed as the file's, cleaned as the reports' names are: a
        // name such as "../x" or one with a line break must not propose another folder or
        // a name no one typed.
        const std::string name = CurrentProject ? CleanResultFileName(trim(CurrentProject->Proj_Name())) : std::string();
        request.fileName = name.empty() ? "MyDREVProject.drev" : name + ".drev";
        // A name longer than the folder's file system takes cannot be saved, and the dialog
        // would keep its Save button disabled without a word: the user is told why first.
        const std::size_t longest = longestFileName(request.folder);
        if (request.fileName.size() > longest)
            prompts().message("The file name " + QuotedValue(request.fileName) + " proposed from the project name has " +
                                  std::to_string(request.fileName.size()) + " bytes, more than the " +
                                  std::to_string(longest) +
                                  " a file name may have in this folder. Type a shorter name to save the project.",
                              MsgButtons::OK, MsgIcon::Exclamation);
    }
    for (;;) {
        const std::optional<std::string> chosen = mode == 1 ? prompts().openFile(request) : prompts().saveFile(request);
        if (!chosen || chosen->empty()) return {};
        const bool exists = isFile(*chosen);
        if (mode == 1) {
            if (!exists) {
                prompts().message(*chosen + " is an invalid file name", MsgButtons::OK, MsgIcon::Exclamation);
                continue;
            }
        } else if (exists && !noOverwriteQuestion) {
            if (prompts().message(*chosen + " exists. Are you sure you want to overwrite the file?", MsgButtons::YesNo,
                                  MsgIcon::Exclamation) != MsgResult::Yes)
                continue;
        }
        folder = folderWithSeparator(*chosen);
        return *chosen;
    }
}

std::string MDIDrev::GetFolderOfPath(const std::string& path) {
    if (!isFile(path)) return {};
    return folderWithSeparator(path);
}

}  // namespace drev::rules::main_window
