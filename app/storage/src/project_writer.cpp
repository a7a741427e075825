// Saving a project: the base document "template.drev" is filled from the project tree and
// written as the project file. Nothing touches the file until the complete document has
// been checked to open again; the archive then replaces the file in one step.
#include <optional>
#include <string>
#include <vector>

#include "drev/base/error.h"
#include "drev/base/host.h"
#include "drev/base/number_text.h"
#include "drev/base/ole_date.h"
#include "drev/model/model.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/globals.h"
#include "drev/storage/storage_state.h"
#include "project_io.h"

namespace drev::storage {
namespace {

// Sets the fields of one table element by name; the base document must hold every field.
class FieldSetter {
public:
    FieldSetter(const ProjectFieldTypes& types, xml::Node element) : types_(types), element_(element) {}

    void operator()(std::string_view name, const FieldValue& value) const {
        xml::Node field = element_.firstChildElement(name);
        if (!field)
            raise(err::InvalidArgument,
                  "The base document of projects lacks the field " + std::string(name) + " in " + element_.name(),
                  "cDREVMain");
        types_.Write(field, value);
    }
    void whole(std::string_view name, std::int64_t value) const { (*this)(name, FieldValue(value)); }
    void real(std::string_view name, double value) const { (*this)(name, FieldValue(value)); }
    void text(std::string_view name, std::string value) const { (*this)(name, FieldValue(std::move(value))); }
    void truth(std::string_view name, bool value) const { (*this)(name, FieldValue(value)); }

private:
    const ProjectFieldTypes& types_;
    xml::Node element_;
};

// Passes the archive's messages on to the user as every storage message goes.
class StorageMessages : public UserHost {
public:
    bool askYesNo(const std::string& text) override {
        ShowStorageMessage(text);
        return false;
    }
    void notify(const std::string& text) override { ShowStorageMessage(text); }
};

// Removes the child elements of that name and returns an unlinked copy of the first of
// them, the template of every element written at that level (a null node when there was
// none).
xml::Node takeTemplate(const xml::Node& parent, std::string_view name) {
    xml::Node pattern;
    std::vector<xml::Node> existing;
    for (const xml::Node& child : parent.childElements())
        if (child.isElementNamed(name)) existing.push_back(child);
    if (!existing.empty()) pattern = existing.front().cloneDeep();
    for (xml::Node& child : existing) child.remove();
    return pattern;
}

// Writes one element per member, in the collection's order, after the parent's fields:
// each a fresh copy of the first element of that level in the base document, filled by
// fill(member, element). A level the base document does not hold cannot be written.
template <class Members, class Fill>
void writeLevel(xml::Node parent, std::string_view name, const Members& members, Fill fill) {
    const xml::Node pattern = takeTemplate(parent, name);
    for (const auto& member : members) {
        if (!pattern)
            raise(err::InvalidArgument, "The base document of projects holds no " + std::string(name) + " element to copy",
                  "cDREVMain");
        xml::Node element = pattern.cloneDeep();
        fill(member, element);
        parent.appendChild(element);
    }
}

// The pass name as text: a name held as a number is written as its number text.
std::string passNameText(const model::Variant& name) {
    if (name.isNumber()) return WriteNumberBare(name.number());
    return name.text();
}

}  // namespace

std::shared_ptr<xml::Document> detail::ProjectDocument(const cDREVMain& main,
                                                      const std::shared_ptr<model::cDREVProject>& Project,
                                                      double SavedAt) {
    const detail::ProjectArchiveInUse archive;
    std::optional<xml::Document> base;
    StorageMessages messages;
    try {
        base = archive->Zip.CreateProject(&messages);
    } catch (const Error& e) {
        // The base document is missing or not an archive: the same message as one that
        // does not parse.
        ShowStorageMessage("Unable to create a new project.  The reason was: \r\n" + e.Description);
        return nullptr;
    }
    if (!base) return nullptr;   // the message has been shown
    auto document = std::make_shared<xml::Document>(std::move(*base));
    const ProjectFieldTypes& types = archive->Types;

    xml::Node projectElement = detail::RequiredField(document->root(), "tblDREVProject");
    const FieldSetter set(types, projectElement);
    set.text("Project_Name", Project->Proj_Name());
    set.text("Project_Info", Project->Proj_Info());
    set.text("Analyzer", Project->Analyzer()->PersonName());
    set.text("CompanyInfo", Project->Analyzer()->Company());
    set.whole("Display_hint", Project->Display_hint());
    set.whole("Flow_Unit_Idx", Project->Flow_Unit_Idx());
    set.whole("Press_Unit_Idx", Project->Press_Unit_Idx());
    set.whole("Temp_Unit_Idx", Project->Temperature_Unit());
    set.whole("Num_Cases", Project->Num_Cases());

    // Every case is a copy of the base document's case element, written after the
    // project fields in the order of the collection.
    writeLevel(projectElement, "tblDREVCases", *Project->Proj_Cases(),
               [&](const auto& item, xml::Node element) { main.SaveProjectCase(item, element, SavedAt); });
    return document;
}

bool cDREVMain::SaveProject(const std::shared_ptr<model::cDREVProject>& Project, const std::string& FileName) const {
    if (!Project) raise(err::ObjectNotSet, "There is no project to save", "cDREVMain");
    const detail::ProjectArchiveInUse archive;
    const OleDate savedAt = oleDateNow();
    const std::shared_ptr<xml::Document> document = detail::ProjectDocument(*this, Project, savedAt);
    if (!document) return false;   // the message has been shown
    auto cases = Project->Proj_Cases();

    // A document that would not open again is not written: the file keeps what it held.
    // The other entries of the project's file (a note, a drawing beside the document) are
    // written after the document, as they were.
    const auto& seen = storage::state().ProjectFileLastSeen;
    const std::string* keptFrom = seen ? &seen->Bytes : nullptr;
    std::string fileBytes;
    try {
        archive->Zip.SaveProjectChecked(*document, FileName, &fileBytes, keptFrom);
    } catch (const xml::ParseError& e) {
        raise(err::InvalidArgument, "The project cannot be saved: its document would not open again (" + e.Reason + ")",
              "cDREVMain");
    }

    // The file is written: only now do the document and the cases' dates change.
    storage::state().ProjDoc = document;
    storage::state().ProjectFileLastSeen = StorageState::ProjectFileContent{detail::RememberedProjectPath(FileName), std::move(fileBytes)};
    for (const auto& item : *cases) item->DateLastUpdated(savedAt);
    return true;
}

void cDREVMain::SaveProjectCase(const std::shared_ptr<model::cDREVProjItem>& Case, xml::Node CaseElement,
                                double SavedAt) const {
    auto archive = detail::CurrentProjectArchive();
    const FieldSetter set(archive->Types, CaseElement);
    auto system = Case->System();
    auto waterFed = Case->WaterFed();
    set.whole("Case_Num", Case->ItemNum());
    set.text("Case_Notes", Case->Note());
    set.text("Sys_Name", system->SName());
    set.real("Recovery", system->Recovery());
    set.real("Feed_Flow", waterFed->Flow()->Value());
    set.real("Temperature", waterFed->Temperature()->Value());
    // The pH stored with the case is that of the adjusted feed.
    set.real("pH", Case->Fed_Adjusted()->pH());
    set.whole("Dosing_Chem_Idx", Case->Dosing_Chem()->ID());
    set.real("Dosing_Chem_Added", Case->AcidAdded()->Value());
    set.whole("Balance_Chem_Idx", Case->Balance_Chem()->ID());
    set.whole("EnterIons", Case->EnterIons() ? -1 : 0);
    set.text("Rsults_File", Case->ResultFileName());
    // The mark of the calculation whose reports show the case; a case without one is
    // written as files of earlier versions hold it, without the field.
    if (Case->ResultCalculation().empty()) {
        if (xml::Node mark = CaseElement.firstChildElement("Rsults_Calc")) mark.remove();
    } else {
        set.text("Rsults_Calc", Case->ResultCalculation());
    }
    set.real("Scaling_Recovry", Case->ScalingRecovery());
    set.whole("Scaling_Type", Case->ScalingType());
    set.truth("Scaling_Feed_Acid", Case->ScalingAcidWater());
    set.whole("Scaling_Membrane", Case->ScalingMembrane());
    set.real("TDS", waterFed->TDS()->Value());
    set.whole("Conc_Unit_Index", waterFed->TDS()->Unit_Index());
    set.whole("SmallCommercial", Case->SmallCommercial());
    set.truth("EnablePWTdP", system->EnablePWTdP());
    set("Design_Date", DateValue{SavedAt});
    set.truth("BlendPermeate", system->BlendPermeate());
    set.real("BlendPermeateFlow", system->BlendPermeateFlow()->Value());

    // The feeds, then the passes: each level is taken out and written anew at the end.
    writeLevel(CaseElement, "tblDREVCaseFeed", *Case->WaterFeeds(),
               [&](const auto& feed, xml::Node element) { SaveProjectCaseFeeds(feed, element); });
    writeLevel(CaseElement, "tblDREVSysPasses", *system->Passes(),
               [&](const auto& pass, xml::Node element) { SaveProjectCasePass(pass, element); });
}

void cDREVMain::SaveProjectCaseFeeds(const std::shared_ptr<model::cWater>& Water, xml::Node FeedElement) const {
    auto archive = detail::CurrentProjectArchive();
    const FieldSetter set(archive->Types, FeedElement);
    set.whole("Water_ID", Water->FeedNum());
    set.real("Fraction", static_cast<double>(Water->Feeding_Fraction()));
    set.real("PH", Water->pH());
    set.whole("Water_Type_ID", Water->ID());
    takeTemplate(FeedElement, "tblDREVCaseFeedConc");   // the base document's concentrations go
    SaveProjectCaseFeedConc(Water, FeedElement);
}

void cDREVMain::SaveProjectCaseFeedConc(const std::shared_ptr<model::cWater>& Water, xml::Node FeedElement) const {
    auto archive = detail::CurrentProjectArchive();
    const ProjectFieldTypes& types = archive->Types;
    for (const auto& solute : *Water->Impurities()) {
        xml::Node conc = FeedElement.appendElement("tblDREVCaseFeedConc");
        types.Write(conc.appendElement("Solute_ID"), FieldValue(std::int64_t{solute->Component()->ID()}));
        types.Write(conc.appendElement("Concentration"), FieldValue(solute->Concentration()->Value()));
    }
}

void cDREVMain::SaveProjectCasePass(const std::shared_ptr<model::cSystemPass>& Pass, xml::Node PassElement) const {
    auto archive = detail::CurrentProjectArchive();
    const FieldSetter set(archive->Types, PassElement);
    auto sideFeed = Pass->SideFeed();
    set.whole("Pass_Num", Pass->PassNum());
    set.whole("Pass_ID", Pass->ID());
    set.text("Pass_Name", passNameText(Pass->Pass_Name()));
    set.real("Feed_Pressure", Pass->Pump()->Pressure()->Value());
    set.real("Exit_Pressure", Pass->ExitPressure()->Value());
    set.real("Set_Value", Pass->Pump()->Set_Point()->Value());
    set.real("Conc_Ratio", Pass->Conc_Ratio());
    set.real("Perm_Flow", Pass->permeate_stream()->Flow()->Value());
    set.real("Feed_Flow", Pass->feed_stream()->Flow()->Value());
    set.text("Water_Type", Pass->feed_stream()->Water_Type());
    set.real("fouling_factor", Pass->fouling_factor());
    set.whole("RecircOption", Pass->RecircOption());
    set.real("Recovery", Pass->Recovery());
    set.real("SideStream", Pass->SideStream());
    set.truth("StageRecirc", Pass->StageRecirc());
    set.real("TotalArea", Pass->TotalArea()->Value());
    set.real("SideFeedpH", sideFeed->pH());
    set.text("SideFeedChem", sideFeed->Dosing_Chem()->RName());
    set.real("SideFeedAmt", sideFeed->Dosing_Amt()->Value());
    set.real("DegasificationAmt", sideFeed->DegasData());
    set.whole("DegasificationType", sideFeed->DegasOption());

    writeLevel(PassElement, "tblDREVSysStages", *Pass->Stages(),
               [&](const auto& stage, xml::Node element) { SaveProjectCasePassStage(stage, element); });
}

void cDREVMain::SaveProjectCasePassStage(const std::shared_ptr<model::cStage>& Stage, xml::Node StageElement) const {
    auto archive = detail::CurrentProjectArchive();
    const FieldSetter set(archive->Types, StageElement);

    // A stage is stored as one vessel description: the stage's vessel and that vessel's
    // element stand for all vessels and elements of the stage.
    std::string vesselName;
    std::string product;
    std::string membraneType;
    std::int64_t elementCount = 0;
    double foulingFactor = 0.0;
    if (Stage->Num_PVs() > 0) {
        auto vessel = Stage->PressureVessels()->PV();
        vesselName = vessel->PV_Name();
        elementCount = vessel->Elements()->Count();
        if (elementCount > 0) {
            // Element 1: every element of a vessel carries its product, and the list's own
            // scratch element may be one the vessel no longer holds.
            auto element = vessel->Elements()->Item(1);
            product = element->ProdName();
            membraneType = element->Membrane()->MType();
            foulingFactor = element->Membrane()->fouling_factor();
        }
    }

    set.whole("Stage_Num", Stage->ID());
    set.text("SName", Stage->Stage_Name());
    set.real("Back_Pressure", Stage->BackPressure()->Value());
    set.real("PumpPressure", Stage->BoosterPump()->Pressure()->Value());
    set.real("PDropPlumbing", Stage->PressDropInPlumbing()->Value());
    set.whole("RecFrom", Stage->RecircleFrom());
    set.real("RecRatio", Stage->RecircleRatio());
    set.real("RecStream", Stage->RecircleStream()->Flow()->Value());
    set.whole("Num_PV", Stage->Num_PVs());
    set.whole("Num_Ele_In_PV", elementCount);
    set.text("Ele_ProdName", product);
    set.text("PV_Name", vesselName);
    set.real("Fouling_Factor", foulingFactor);
    set.text("M_Type", membraneType);
    set.real("PumpEfficiency", Stage->BoosterPump()->Efficiency());
    const std::string& option = Stage->BoosterPumpOption();
    set.text("BoosterPumpOption", option.empty() ? std::string("Calc") : option);
}

}  // namespace drev::storage
