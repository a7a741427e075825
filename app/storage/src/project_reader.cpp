// Opening a project file: the archive's document is loaded and validated, then turned
// into a new project tree with its cases. Nothing of the program's state changes until the
// whole project has been built, so a file that fails leaves the open project and its
// document as they were.
#include <cstdint>
#include <string>
#include <vector>

#include "drev/base/error.h"
#include "drev/base/file_replacement.h"
#include "drev/base/text.h"
#include "drev/model/model.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/globals.h"
#include "drev/storage/project_field_words.h"
#include "drev/storage/storage_state.h"
#include "drev/storage/units.h"
#include "drev/storage/water_lists.h"
#include "project_fields.h"
#include "project_io.h"

namespace drev::storage {
namespace {

constexpr const char* kLineBreak = "\r\n";

// The opening lines of a refusal: a document that is not sound, and a sound project
// document holding values the program cannot hold (the lines below name them).
constexpr const char* kNotASoundProject = "The file is damaged, or it is not a DREV project file.";
constexpr const char* kValuesNotHeld = "The file is a DREV project file, but it holds values that DREV cannot hold.";

// Water types that a read adds to the cached list (a pass naming an unknown type) are
// taken out again when the read fails, so that a failed open changes nothing.
class WaterTypeListGuard {
public:
    WaterTypeListGuard() : count_(storage::state().WaterTypeList ? storage::state().WaterTypeList->Count() : 0) {}
    ~WaterTypeListGuard() {
        if (kept_ || !storage::state().WaterTypeList) return;
        for (std::int32_t k = storage::state().WaterTypeList->Count(); k > count_; --k) storage::state().WaterTypeList->Remove(k);
    }
    void keep() { kept_ = true; }

private:
    std::int32_t count_;
    bool kept_ = false;
};

// The overview report's name is not stored: it is the detailed report's name &
// "Overview", as the calculation names the two. A name that is not blank and has no
// ".htm" extension of its own (any letter case) has one; the others have none.
std::string overviewNameOf(const std::string& detailed) {
    if (trim(detailed).empty() || foldCase(detailed).find(".htm") != std::string::npos) return {};
    return detailed + "Overview";
}

// The unit text of an index in a cached unit list.
void setUnit(const std::shared_ptr<model::cQty>& quantity, std::int16_t index,
             const std::shared_ptr<model::colQty>& units) {
    quantity->Unit_Index(index);
    quantity->Unit(GetUnitNameByIndex(index, units));
}

// Why a valid document could not be made a project, in the engineer's words: a field whose
// value does not convert to what the reader needs, named with its place; any other
// failure (the water chemistry of a feed the values give) with the case it stands in.
std::string whyNotRead(const Error& error, const ProjectFieldTypes& types) {
    const xml::Node field = detail::LastFieldRead();
    if (field && error.Source == ProjectFieldTypesSource) return detail::ValueNotOfItsKind(field, types);
    xml::Node caseRow = field;
    while (caseRow && !caseRow.isElementNamed("tblDREVCases")) caseRow = caseRow.parent();
    const std::string place = caseRow ? detail::PlaceOf(caseRow) : field ? detail::PlaceOf(field) : std::string();
    return ValuesNotWorkedWith(place, error.Description);
}

// The name of a description list entry; an identifier beyond 16 bits names no entry.
std::string descriptionName(const cDREVMain& main, const std::shared_ptr<model::colDesc>& list, std::int32_t id) {
    if (id < INT16_MIN || id > INT16_MAX) return {};
    return main.GetDescName(list, static_cast<std::int16_t>(id));
}

}  // namespace

std::shared_ptr<model::cDREVProject> cDREVMain::GetProject() const {
    const std::string path = storage::state().ProjectFile;
    const detail::ProjectArchiveInUse archive;
    auto document = std::make_shared<xml::Document>();
    std::string fileBytes;
    auto cannotOpen = [&](const std::string& reason) {
        ShowStorageMessage("Error in GetProject() routine loading the project file: " + path + kLineBreak + kLineBreak +
                           reason + kLineBreak + kLineBreak);
        return nullptr;
    };
    // A refusal opens with what the file is, then says what is wrong in the engineer's
    // words: a document that is not sound (not well-formed, or against the project schema)
    // is damaged or no project of DREV's; a sound one holds values DREV cannot hold.
    auto refuse = [&](const std::string& reason) {
        return cannotOpen(std::string(kNotASoundProject) + kLineBreak + reason);
    };
    auto refuseValues = [&](const std::string& reason) {
        return cannotOpen(std::string(kValuesNotHeld) + kLineBreak + reason);
    };
    try {
        archive->Zip.LoadProject(*document, path, &fileBytes, [&](const xml::Violation& violation) {
            return detail::DescribeViolation(violation, archive->Types);
        });
    } catch (const xml::ParseError& e) {
        // Not well-formed, or against the schema.
        return refuse(e.Reason);
    } catch (const Error& e) {
        // Missing, unreadable, not a zip archive, no entry, a protected or damaged entry.
        if (e.Number != err::FileNotFound && e.Number != err::BadFileFormat && e.Number != err::FileAccess) throw;
        return cannotOpen(e.Description);
    }
    // Temporaries that saves of this file left when they were killed go now, not only at
    // the next save.
    RemoveSaveTemporaries(path);

    // A value that the program cannot hold or show as it is refuses the project whole: a
    // project opens as the file holds it, so that a save without an edit writes the same
    // design, or not at all.
    if (const std::string unshown = detail::UnshownValues(*document, archive->Types); !unshown.empty())
        return refuseValues(unshown);

    WaterTypeListGuard waterTypes;
    auto project = std::make_shared<model::cDREVProject>();
    detail::StageProblems stageProblems;
    detail::ForgetFieldRead();
    try {
        project->ID(0);
        const xml::Node projectElement = detail::RequiredField(document->root(), "tblDREVProject");
        const ProjectFieldTypes& types = archive->Types;
        auto field = [&](std::string_view name) { return detail::ReadField(types, projectElement, name); };
        project->Proj_Name(field("Project_Name").AsText());
        project->Proj_Info(field("Project_Info").AsText());
        project->Analyzer()->PersonName(field("Analyzer").AsText());
        project->Analyzer()->Company(field("CompanyInfo").AsText());
        project->Display_hint(field("Display_hint").AsInt16());
        project->Flow_Unit_Idx(field("Flow_Unit_Idx").AsInt16());
        project->Press_Unit_Idx(field("Press_Unit_Idx").AsInt16());
        project->Temperature_Unit(field("Temp_Unit_Idx").AsInt16());
        project->Num_Cases(field("Num_Cases").AsInt16());
        project->Unit()->ID(FlowUnitOfUnitSet(project->Flow_Unit_Idx()));

        LoadCases(project, projectElement);
        // A project that a save could not write back is not opened: what the open keeps,
        // the save writes and the open reads again.
        detail::ForgetFieldRead();
        if (const std::string unheld = detail::UnheldWaters(project); !unheld.empty()) return refuseValues(unheld);
        if (const std::string unsavable = detail::UnsavableSize(*this, project); !unsavable.empty())
            return refuseValues(unsavable);
    } catch (const Error& e) {
        // The document is valid but holds what the project cannot take: a field without
        // the value the reader needs, or values the water chemistry cannot work with. The
        // file is refused like one that does not parse, with the reason, which names the
        // field where one is to blame.
        const std::string reason = whyNotRead(e, archive->Types);
        detail::ForgetFieldRead();
        return refuseValues(reason);
    }
    detail::ForgetFieldRead();

    // Elements whose product the configuration does not describe: told once, with their
    // stages (the run refuses the case until a product of the list is chosen).
    if (const std::string problems = stageProblems.text(); !problems.empty()) ShowStorageMessage(problems);

    // The project is complete: only now does it replace the open document.
    storage::state().ProjDoc = std::move(document);
    storage::state().ProjectTitle = path;
    storage::state().ProjectFileLastSeen = StorageState::ProjectFileContent{detail::RememberedProjectPath(path), std::move(fileBytes)};
    waterTypes.keep();
    return project;
}

void cDREVMain::LoadCases(const std::shared_ptr<model::cDREVProject>& Project, const xml::Node& ProjectElement) const {
    auto archive = detail::CurrentProjectArchive();
    const ProjectFieldTypes& types = archive->Types;
    auto cases = Project->Proj_Cases();
    std::vector<xml::Node> caseElements;

    for (const xml::Node& caseElement : ProjectElement.childElements()) {
        if (!caseElement.isElementNamed("tblDREVCases")) continue;
        caseElements.push_back(caseElement);
        auto field = [&](std::string_view name) { return detail::ReadField(types, caseElement, name); };
        auto item = std::make_shared<model::cDREVProjItem>();
        item->Parent_ID(Project->ID());

        // The first case's feed starts from the configuration's components; every later
        // case's from a copy of the first case's feed.
        auto waterFed = item->WaterFed();
        if (cases->Count() == 0) {
            LoadWaterComponents(waterFed);
            InitSaturatedChems(waterFed);
        } else {
            auto firstFed = cases->Item(1)->WaterFed();
            item->CpWaterData(firstFed, waterFed, false);
        }
        auto system = item->System();
        LoadWaterComponents(system->feed_stream());

        item->ItemNum(field("Case_Num").AsInt32());
        item->Note(field("Case_Notes").AsText());
        system->SName(field("Sys_Name").AsText());
        item->ResultFileName(field("Rsults_File").AsText());
        item->ResultOverviewFileName(overviewNameOf(item->ResultFileName()));
        // Files of earlier versions record no calculation.
        item->ResultCalculation(GetNodeValue(types, caseElement, "Rsults_Calc", TypedValue::OfText("")).AsText());
        system->Recovery(field("Recovery").AsDouble());
        item->Dosing_Chem()->ID(field("Dosing_Chem_Idx").AsInt32());
        item->Dosing_Chem()->RName(descriptionName(*this, storage::state().DosingChemList, item->Dosing_Chem()->ID()));
        item->AcidAdded()->Value(field("Dosing_Chem_Added").AsDouble());
        item->Balance_Chem()->ID(field("Balance_Chem_Idx").AsInt32());
        item->Balance_Chem()->RName(descriptionName(*this, storage::state().BalanceChemList, item->Balance_Chem()->ID()));
        item->EnterIons(field("EnterIons").AsBoolean());
        item->ScalingRecovery(field("Scaling_Recovry").AsDouble());
        item->ScalingType(field("Scaling_Type").AsInt16());
        item->ScalingMembrane(field("Scaling_Membrane").AsInt16());
        item->ScalingAcidWater(field("Scaling_Feed_Acid").AsBoolean());
        waterFed->Flow()->Value(field("Feed_Flow").AsDouble());
        item->SmallCommercial(field("SmallCommercial").AsBoolean() ? 1 : 0);

        // Elements that files of earlier versions lack.
        system->EnablePWTdP(GetNodeValue(types, caseElement, "EnablePWTdP", TypedValue::OfBoolean(true)).AsBoolean());
        // A date the converter could not store is left empty: the case then has no date.
        item->DateLastUpdated(GetNodeValue(types, caseElement, "Design_Date", TypedValue::OfDate(0)).AsDate());
        system->BlendPermeate(GetNodeValue(types, caseElement, "BlendPermeate", TypedValue::OfBoolean(false)).AsBoolean());
        system->BlendPermeateFlow()->Value(
            GetNodeValue(types, caseElement, "BlendPermeateFlow", TypedValue::OfReal(FieldKind::Double, 0.0)).AsDouble());

        // The case's own quantities carry the project's units.
        setUnit(system->BlendPermeateFlow(), Project->Flow_Unit_Idx(), storage::state().FlowUnits);
        setUnit(waterFed->Flow(), Project->Flow_Unit_Idx(), storage::state().FlowUnits);
        setUnit(waterFed->Pressure(), Project->Press_Unit_Idx(), storage::state().PressUnits);
        setUnit(waterFed->Temperature(), Project->Temperature_Unit(), storage::state().TempUnits);

        const double temperature = field("Temperature").AsDouble();
        waterFed->Temperature()->Value(temperature);
        item->Fed_Adjusted()->Temperature()->Value(temperature);
        item->Fed_Rejected()->Temperature()->Value(temperature);
        // The stored pH is that of the adjusted feed.
        item->Fed_Adjusted()->pH(field("pH").AsDouble());

        waterFed->TDS()->Value(field("TDS").AsDouble());
        std::int16_t concentrationUnit = field("Conc_Unit_Index").AsInt16();
        if (concentrationUnit < 1) concentrationUnit = 1;
        setUnit(waterFed->TDS(), concentrationUnit, storage::state().ConcUnits);

        item->SpareSalts(storage::state().SpareSalts);
        cases->Add(item);
    }

    // Each case's feeds and passes come from the case's own element, so a document whose
    // Case_Num values are not 1, 2, 3 … in order still gives every case its own parts.
    for (std::int32_t k = 1; k <= cases->Count(); ++k) {
        auto item = cases->Item(k);
        const xml::Node& caseElement = caseElements[static_cast<std::size_t>(k - 1)];
        LoadFeeds(item, caseElement);
        if (auto* problems = detail::StageProblems::current()) problems->caseNumber = item->ItemNum();
        LoadPasses(item, caseElement);

        auto system = item->System();
        auto waterFed = item->WaterFed();
        auto passes = system->Passes();
        const std::int32_t passCount = passes->Count();
        if (passCount < 1) {
            waterFed->ID(1);
            waterFed->Water_Type(GetDescName(storage::state().WaterTypeList, 1));
        } else {
            auto firstFeed = passes->Item(1)->feed_stream();
            waterFed->Water_Type(firstFeed->Water_Type());
            waterFed->ID(firstFeed->ID());
            system->feed_stream()->Flow()->Value(firstFeed->Flow()->Value());
            // A blend flow counts only while blending is on: the flow stays stored when it
            // is turned off.
            const double blend = system->BlendPermeate() ? system->BlendPermeateFlow()->Value() : 0.0;
            system->permeate_stream()->Flow()->Value(blend + passes->Item(passCount)->permeate_stream()->Flow()->Value());
        }
        system->feed_stream()->ID(waterFed->ID());
        system->feed_stream()->Water_Type(waterFed->Water_Type());

        AssignStreamUnit2Proj(item, waterFed);
        // The feeds blended into the case's water; the TDS of a case entered as a total is
        // the one the file gives.
        BlendCaseFeeds(item);
        // The case's element has given all it holds, and nothing reads it again (a save
        // writes a new document from the base document): it is given back now, and the
        // next cases take its memory instead of new memory.
        xml::Node read = caseElement;
        detail::ForgetFieldRead();
        read.remove();
    }
}

}  // namespace drev::storage
