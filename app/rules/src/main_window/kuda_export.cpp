/*
 * Fills one of the two value columns of a KUDA workbook with the figures of the current project
 * case. RunKUDA leads through it: it gets a file name, a new workbook being saved from the
 * template first, checks the sheet and the range names, gathers the figures with ReadKudaValues
 * and sets each in its named cell. The changed workbook is then read back from memory and
 * compared, and only after that does it replace the file. Figures and names are two lists in the
 * same order, paired by position.
 */
#include "drev/rules/main_window/kuda_export.h"

#include <cmath>
#include <filesystem>
#include <utility>

#include "drev/base/checked.h"
#include "drev/base/error.h"
#include "drev/rules/settings/program_state.h"
#include "drev/rules/settings/settings.h"
#include "drev/rules/main_window/main_window_rules.h"
#include "drev/storage/globals.h"
#include "drev/storage/storage_state.h"
#include "drev/storage/units.h"
#include "drev/storage/workbook.h"
#include "shell_files.h"

namespace drev::rules::main_window {
namespace {

namespace fs = std::filesystem;
using storage::CellValue;
using storage::Workbook;

constexpr const char* kWorkbookFilter = "Excel Files (*.xlsx)|*.xlsx";
// Kilo-gallons in one hour of one gpm.
constexpr double kKgalPerGpmHour = 0.06;

// The target unit comes first and the source unit last. The DrevMain of the rules' state does the
// work when it is set, otherwise the one of the storage layer.
double convert(std::int16_t toIndex, storage::UnitCategory category, double value, std::int16_t fromIndex) {
    if (rules::state().DrevMain) return rules::state().DrevMain->ConvertUnit(toIndex, category, value, fromIndex);
    return storage::cDREVMain().ConvertUnit(toIndex, category, value, fromIndex);
}

// The values in the order of KudaBaseNames().
std::vector<CellValue> inOrder(const KudaValues& v) {
    // RunKUDA pairs this list with KudaBaseNames() by index, so a figure moved in just one of the
    // two lands in the wrong cell without an error.
    return {v.Project,      v.Element,      v.ProductionMetric, v.ProductionEnglish, v.SysRecovery,
            v.FeedPressBar, v.FeedPressPSI, v.ConPressBar,      v.ConPressPSI,       v.PassRecovery,
            v.PV,           v.PVElements,   v.Power,            v.EnergyEnglish,     v.EnergyMetric};
}

// The first cell of a name's range on the sheet "KUDA"; a name that refers elsewhere
// cannot be selected there.
storage::CellAddress kudaCell(const Workbook& workbook, const std::string& name) {
    // The name is tried as it stands first, then in its stored form: "PV1" also reads as a cell
    // address, which Excel does not accept as a defined name, so it is looked up as "_PV1".
    const std::string stored = workbook.NameExists(name) ? name : StoredWorkbookName(name);
    const storage::CellAddress cell = workbook.NameTarget(stored);
    if (cell.sheet != kKudaSheet)
        raise(Workbook::NotACellRange, "The range " + name + " does not lie on the worksheet " + kKudaSheet + ".");
    return cell;
}

bool sameValue(const CellValue& written, const CellValue& read) {
    if (const auto* number = std::get_if<double>(&written)) {
        // The bound grows with the number above 1 and is fixed below: 2000 may differ by 2e-10,
        // 0.5 by 1e-13. Rounding to 15 digits stays well under that. A cell that does not read
        // back as a number fails.
        const auto* back = std::get_if<double>(&read);
        // Numbers are written with 15 significant digits.
        return back && std::fabs(*back - *number) <= 1e-13 * std::max(1.0, std::fabs(*number));
    }
    return written == read;
}

// The state of an export that ends: the busy pointer off (the workbook is closed with it).
class Export {
public:
    explicit Export(MDIDrev& mainWindow) : mainWindow_(mainWindow) {}
    // RunKUDA creates its Export ahead of the try block, so the pointer is put back after early
    // returns and errors alike.
    ~Export() { CloseExcel(); }
    void status(const std::string& text) {
        mainWindow_.state.setCaption({"Status", -1}, text);
        mainWindow_.View().repaintStatus();
    }
    void busy() {
        if (!busy_) mainWindow_.View().setBusy(true);
        busy_ = true;
    }
    void CloseExcel() {
        if (busy_) mainWindow_.View().setBusy(false);
        busy_ = false;
    }

private:
    MDIDrev& mainWindow_;
    bool busy_ = false;
};

// The name for a new workbook: the save dialog again after No to the question whether an
// existing file is to be replaced, and when the template itself was chosen (the template
// stays as it is); empty when the user cancels.
std::string newWorkbookName(const std::string& folder, const fs::path& templateFile) {
    FileDialogRequest request;
    request.title = "Enter a file name for your new KUDA document";
    request.folder = folder;
    request.fileName = kKudaDefaultName;
    request.defaultExtension = "xlsx";
    for (;;) {
        const std::optional<std::string> chosen = prompts().saveFile(request);
        if (!chosen || chosen->empty()) return {};
        if (!isFile(*chosen)) return *chosen;
        std::error_code error;
        // Files are compared, not spellings, so another path to the template is caught as well.
        // The error argument keeps a failed comparison from throwing; it then counts as a
        // different file and the overwrite question follows.
        if (fs::equivalent(*chosen, templateFile, error)) {
            prompts().message("The KUDA template cannot be replaced. Enter another name for the new workbook.",
                              MsgButtons::OK, MsgIcon::Exclamation);
            continue;
        }
        if (prompts().message(*chosen + " exists. Are you sure you want to overwrite the file?", MsgButtons::YesNo,
                              MsgIcon::Exclamation) == MsgResult::Yes)
            return *chosen;
    }
}

}  // namespace

const std::vector<std::string>& KudaBaseNames() {
    // The column digit is still missing here; RunKUDA adds it, so "Power" becomes "Power2" for the
    // second column.
    static const std::vector<std::string> names = {
        "Project",     "Element",      "ProductionMetric", "ProductionEnglish", "SysRecovery",
        "FeedPressBar", "FeedPressPSI", "ConPressBar",      "ConPressPSI",       "PassRecovery",
        "PV",          "PVElements",   "Power",            "EnergyEnglish",     "EnergyMetric"};
    return names;
}

const std::vector<std::string>& KudaRangeNames() {
    // Built once, at the first call. Both columns are listed, "Project1", "Project2", "Element1"
    // and so on, so validation asks for both even though a run fills only one.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const std::string& base : KudaBaseNames()) {
            all.push_back(base + "1");
            all.push_back(base + "2");
        }
        return all;
    }();
    return names;
}

KudaValues ReadKudaValues(const std::shared_ptr<model::cDREVProject>& project, std::int16_t caseNumber) {
    if (!project) raise(err::ObjectNotSet, "There is no open project.");
    KudaValues v;
    const auto item = project->Proj_Cases()->Item(caseNumber);
    // The case by its number, which need not be its place.
    v.Project = project->Proj_Name() + " Case " + std::to_string(item->ItemNum());
    const auto system = item->System();
    for (const auto& pass : *system->Passes()) {
        for (const auto& stage : *pass->Stages()) {
            // One vessel object stands for all Num_PVs vessels of the stage: 6 elements in each of
            // 10 vessels add 10 to PV and 60 to PVElements.
            const auto vessel = stage->PressureVessels()->PV();
            v.Element += vessel->Elements()->Item(1)->ProdName() + " (" + std::to_string(vessel->Num_Elements()) + ") ";
            v.PV += stage->Num_PVs();
            v.PVElements += static_cast<double>(vessel->Num_Elements()) * stage->Num_PVs();
            v.Power += stage->BoosterPump()->PumpPower()->Value();
        }
        // Pressures and pass recovery are taken from pass 1 only, whereas the element texts, the
        // counts and the power add up over all passes.
        if (pass->PassNum() == 1) {
            const auto first = pass->Stages()->Item(1);
            const auto feedPressure = first->PressureVessels()->PV()->feed_stream()->Pressure();
            // The first stage's plumbing loss is added back to the pressure at its vessels, which
            // gives the pressure ahead of the plumbing.
            const double feed = feedPressure->Value() + first->PressDropInPlumbing()->Value();
            v.FeedPressBar = convert(storage::puBar, storage::ucPressure, feed, feedPressure->Unit_Index());
            v.FeedPressPSI = convert(storage::puPsig, storage::ucPressure, feed, feedPressure->Unit_Index());
            const auto concentrate = pass->Concentrate_Stream()->Pressure();
            v.ConPressBar = convert(storage::puBar, storage::ucPressure, concentrate->Value(), concentrate->Unit_Index());
            v.ConPressPSI = convert(storage::puPsig, storage::ucPressure, concentrate->Value(), concentrate->Unit_Index());
            v.PassRecovery = pass->Recovery() * 100;
        }
        v.Power += pass->Pump()->PumpPower()->Value();
    }
    const auto permeate = system->permeate_stream()->Flow();
    v.ProductionMetric = convert(storage::fuM3h, storage::ucFlowRate, permeate->Value(), permeate->Unit_Index());
    v.ProductionEnglish = convert(storage::fuGpm, storage::ucFlowRate, permeate->Value(), permeate->Unit_Index());
    v.SysRecovery = system->Recovery() * 100;
    // Both energy figures need the finished power sum and the converted production. Power 12 at
    // 100 gpm gives 12 / 100 = 0.12, then 0.12 / 0.06 = 2 per thousand gallons. The metric figure
    // needs no factor, as its flow is already per hour.
    v.EnergyEnglish = chk::div(chk::div(v.Power, v.ProductionEnglish, "the production"), kKgalPerGpmHour);
    v.EnergyMetric = chk::div(v.Power, v.ProductionMetric, "the production");
    return v;
}

bool WorksheetExists(const Workbook& workbook, const std::string& sheet) { return workbook.WorksheetExists(sheet); }

std::string StoredWorkbookName(const std::string& name) {
    int column = 0, row = 0;
    return storage::ParseCellReference(name, column, row) ? "_" + name : name;
}

void NameExists(const Workbook& workbook, const std::string& name, std::string& message) {
    // A name that is found adds nothing, so a message that was empty before the first call and
    // still is after the last means that no name is missing.
    if (workbook.NameExists(name) || workbook.NameExists(StoredWorkbookName(name))) return;
    if (message.empty()) message = "Name " + name + " does not exist.";
    else message += std::string(kCrLf) + "Range " + name + " does not exist.";
}

// There are three outcomes: no value without the sheet, false when the sheet is there but names
// are missing, and true otherwise. Where the names point is tested later, in kudaCell.
std::optional<bool> ValidateWorkbook(const Workbook& workbook) {
    std::string message;
    const std::string sheet = kKudaSheet;
    if (!WorksheetExists(workbook, sheet)) {
        prompts().message("This workbook does not have a worksheet named '" + sheet +
                              "'.  It may not be used in KUDA calculations.",
                          MsgButtons::OK, MsgIcon::Critical, storage::state().AppTitle);
        return std::nullopt;
    }
    for (const std::string& name : KudaRangeNames()) NameExists(workbook, name, message);
    if (!message.empty()) {
        prompts().message(std::string("This workbook is not formatted to work with KUDA.") + kCrLf + kCrLf +
                              "It has the following errors:" + kCrLf + message,
                          MsgButtons::OK, MsgIcon::Critical, storage::state().AppTitle);
        return false;
    }
    return true;
}

void RunKUDA(MDIDrev& mainWindow, bool bNew, bool bFirstColumn) {
    Export run(mainWindow);
    const std::string suffix = bFirstColumn ? "1" : "2";
    try {
        run.status("Getting the Filename to open");
        const std::string folder = FindProjectFileDirectory();

        std::string file;
        if (bNew) {
            const fs::path templateFile = storage::state().DataFolder / kKudaTemplate;
            // The template is opened before the dialog, so a failure to open it comes before the
            // user has chosen a name. It is saved under the new name, and the steps below treat
            // that copy like an existing workbook.
            Workbook workbook = Workbook::Open(templateFile);
            file = newWorkbookName(folder, templateFile);
            if (!file.empty()) workbook.Save(file);
        } else {
            FileDialogRequest request;
            request.title = "Locate the DREV KUDA Spreadsheet";
            request.filter = kWorkbookFilter;
            request.folder = folder;
            file = prompts().openFile(request).value_or(std::string());
        }
        if (file.empty()) {
            run.status("A spreadsheet was not selected.");
            return;
        }

        run.busy();
        run.status("Opening the workbook");
        Workbook workbook = Workbook::Open(file);
        run.status("Validating the workbook");
        // An optional that holds false still counts as true in a plain if, so the comparison with
        // true is needed to stop when names are missing.
        if (ValidateWorkbook(workbook) != std::optional<bool>(true)) return;

        run.status("Reading the data from the current project case");
        // The figures are gathered before the first cell is set, so a case that cannot be read
        // ends the run with the workbook unchanged.
        const std::vector<CellValue> values = inOrder(ReadKudaValues(mainWindow.CurrentProject, rules::state().CurCase));

        run.status("Inserting the data");
        std::vector<std::pair<storage::CellAddress, CellValue>> written;
        for (std::size_t k = 0; k < values.size(); ++k) {
            const storage::CellAddress cell = kudaCell(workbook, KudaBaseNames()[k] + suffix);
            workbook.SetValue(cell, values[k]);
            written.emplace_back(cell, values[k]);
        }

        run.status("Saving the workbook");
        // The workbook as it will be saved is read back first, as the export reads a file;
        // only a workbook that reads back with what was written replaces the user's file.
        const std::string bytes = workbook.Bytes();
        try {
            const Workbook saved = Workbook::FromBytes(bytes, "The workbook with the case's values");
            for (const auto& [cell, value] : written)
                if (!sameValue(value, saved.Value(cell)))
                    raise(err::FileAccess, "The workbook with the case's values does not read back the value of " +
                                               cell.sheet + "!" + cell.cell);
        } catch (const Error& e) {
            // The failure keeps its number and source, gains the remark that the file was left
            // alone, and goes on to the handler below.
            raise(e.Number, e.Description + ". " + file + " was left as it was.", e.Source);
        }
        // These are the very bytes that were compared; serializing the workbook again here would
        // save content that was not checked.
        Workbook::Save(file, bytes);
        run.status(file + " was updated.");
    } catch (const Error& e) {
        run.status("Error in KUDA routine!");
        prompts().message(std::string("Error in Energy Spreadsheet Subroutine:") + kCrLf + "Error in KUDA routine!" +
                              kCrLf + std::to_string(e.Number) + " - " + e.Description + kCrLf +
                              "The KUDA export needs a calculated case and an Excel workbook (.xlsx) "
                              "with the worksheet KUDA.",
                          MsgButtons::OK, MsgIcon::Critical, storage::state().AppTitle);
    }
}

}  // namespace drev::rules::main_window
