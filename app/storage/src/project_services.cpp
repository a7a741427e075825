// Shared pieces of the project reader and writer, and the small services of case editing
// and feed-water entry that reading a project needs.
#include <array>
#include <filesystem>
#include <system_error>

#include "drev/base/error.h"
#include "drev/base/text.h"
#include "drev/model/model.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/globals.h"
#include "drev/storage/project_files.h"
#include "project_io.h"

namespace drev::storage::detail {
namespace {

std::filesystem::file_time_type modificationTime(const std::filesystem::path& file) {
    std::error_code ec;
    auto time = std::filesystem::last_write_time(file, ec);
    return ec ? std::filesystem::file_time_type{} : time;
}

// Value and unit index of a quantity into the target's own quantity.
void copyValueAndIndex(const std::shared_ptr<model::cQty>& source, const std::shared_ptr<model::cQty>& target) {
    target->Value(source->Value());
    target->Unit_Index(source->Unit_Index());
}

void copyRectangle(const std::shared_ptr<model::cRect>& source, const std::shared_ptr<model::cRect>& target) {
    target->Height(source->Height());
    target->Left(source->Left());
    target->top(source->top());
    target->Width(source->Width());
}

}  // namespace

std::shared_ptr<const ProjectArchive> CurrentProjectArchive() {
    // The schemas are compiled once per data folder; a changed project schema file is
    // compiled again, so that the field kinds always follow the schema that validates.
    static std::shared_ptr<const ProjectArchive> cached;
    static std::filesystem::path cachedFolder;
    static std::filesystem::file_time_type cachedTime;
    const std::filesystem::path schemaFile = g_DataFolder / ZipFile::ProjectSchemaFile;
    const auto time = modificationTime(schemaFile);
    if (!cached || cachedFolder != g_DataFolder || cachedTime != time) {
        ZipFile zip(g_DataFolder);
        ProjectFieldTypes types = ProjectFieldTypes::FromFile(schemaFile);
        cached = std::make_shared<const ProjectArchive>(ProjectArchive{std::move(zip), std::move(types)});
        cachedFolder = g_DataFolder;
        cachedTime = time;
    }
    return cached;
}

xml::Node RequiredField(const xml::Node& parent, std::string_view name) {
    xml::Node field = parent.firstChildElement(name);
    if (!field)
        raise(err::BadFileFormat,
              "The project document lacks the element " + std::string(name) + " in " + parent.name(), "cDREVMain");
    return field;
}

TypedValue ReadField(const ProjectFieldTypes& types, const xml::Node& parent, std::string_view name) {
    return types.Read(RequiredField(parent, name));
}

void LoadWaterComponents(const std::shared_ptr<model::cWater>& Water) {
    if (!Water) return;
    if (!g_CfgDoc) raise(err::ObjectNotSet, "The configuration document is not loaded", "LoadWaterComponents");
    cDREVMain().GetWaterImpurityDataXML(Water, *g_CfgDoc);
}

void InitSaturatedChems(const std::shared_ptr<model::cWater>& Water) {
    if (!Water) return;
    static constexpr std::array<const char*, 6> kSalts = {"CaSO4", "BaSO4", "SrSO4", "CaF2", "SiO2", "Mg(OH)2"};
    auto entries = Water->SaturatedChems();
    for (const char* salt : kSalts) {
        auto entry = std::make_shared<model::cSolute>();
        entry->Component()->C_Name(std::string(salt) + " (% Saturation)");
        entry->Component()->Short_Name(salt);
        entry->Concentration()->Value(0.0);
        entries->Add(entry);
    }
}

void GetChemicalIons(const std::shared_ptr<model::cDesc>& Chemical, std::string& Cation, std::string& Anion) {
    if (!Chemical) return;
    const std::string name = foldCase(trim(Chemical->RName()));
    if (name.empty()) return;
    struct Ions {
        const char* chemical;
        const char* cation;
        const char* anion;
    };
    // foldCase gives lower case; the names compare without regard to case.
    static constexpr Ions kIons[] = {{"nacl", "Na", "Cl"},   {"cacl2", "Ca", "Cl"}, {"caso4", "Ca", "SO4"},
                                     {"h2so4", "H", "SO4"},  {"hcl", "H", "Cl"},    {"naoh", "Na", "OH"}};
    for (const Ions& ions : kIons) {
        if (name == ions.chemical) {
            Cation = ions.cation;
            Anion = ions.anion;
            break;
        }
    }
    auto descs = std::make_shared<model::TextCollection>();
    descs->Add(Cation);
    descs->Add(Anion);
    Chemical->Descs(descs);
}

void CopyWater(const std::shared_ptr<model::cWater>& Source, const std::shared_ptr<model::cWater>& Target) {
    if (!Target) return;
    std::shared_ptr<model::cWater> source = Source;
    std::shared_ptr<model::cWater> target = Target;
    model::cDREVProjItem holder;
    holder.CpWaterData(source, target, false);
}

void CopyBValues(const std::shared_ptr<model::colBValues>& Source, const std::shared_ptr<model::colBValues>& Target) {
    for (std::int32_t i = Target->Count(); i >= 1; --i) Target->Remove(i);
    const std::int32_t count = Source->Count();
    for (std::int32_t i = 1; i <= count; ++i) {
        auto from = Source->Item(i);
        // A fresh member from the target's own list: copying leaves the source untouched.
        Target->Bvalue(nullptr);
        auto copy = Target->Bvalue();
        copy->ID(from->ID());
        copyValueAndIndex(from->Qty(), copy->Qty());
        auto component = copy->Component();
        auto original = from->Component();
        component->C_Name(original->C_Name());
        component->Charge(original->Charge());
        component->DiffusionCnst(original->DiffusionCnst());
        component->ID(original->ID());
        component->Short_Name(original->Short_Name());
        component->WM()->Value(original->WM()->Value());
        component->WM()->Unit_Index(original->WM()->Unit_Index());
        component->WM()->CV(original->WM()->CV());
        Target->Add(copy);
    }
}

void CopyMembrane(const std::shared_ptr<model::cMembrane>& Source, const std::shared_ptr<model::cMembrane>& Target) {
    copyValueAndIndex(Source->A_value(), Target->A_value());
    Target->CaIndex(Source->CaIndex());
    Target->fouling_factor(Source->fouling_factor());
    Target->ID(Source->ID());
    Target->initial_performance_factor(Source->initial_performance_factor());
    Target->leakage_factor(Source->leakage_factor());
    Target->MgIndex(Source->MgIndex());
    Target->MType(Source->MType());
    Target->MTypeCode(Source->MTypeCode());
    Target->NaIndex(Source->NaIndex());
    Target->PercentPolySulfoneSolids(Source->PercentPolySulfoneSolids());
    Target->pressure_limit(Source->pressure_limit());
    Target->A_TCF_Factor_Lo(Source->A_TCF_Factor_Lo());
    Target->A_TCF_Factor_Hi(Source->A_TCF_Factor_Hi());
    Target->B_TCF_Factor_Lo(Source->B_TCF_Factor_Lo());
    Target->B_TCF_Factor_Hi(Source->B_TCF_Factor_Hi());
    Target->BVal_pH_CO_A(Source->BVal_pH_CO_A());
    Target->BVal_pH_CO_B(Source->BVal_pH_CO_B());
    Target->BVal_pH_CO_C(Source->BVal_pH_CO_C());
    Target->BVal_pH_CO_D(Source->BVal_pH_CO_D());
    Target->BVal_pH_CO_E(Source->BVal_pH_CO_E());
    Target->BVal_pH_CO_F(Source->BVal_pH_CO_F());
    Target->BVal_pH_CO_G(Source->BVal_pH_CO_G());
    Target->BVal_pH_CO_CalcType(Source->BVal_pH_CO_CalcType());
    CopyBValues(Source->B_value_Ca_stream(), Target->B_value_Ca_stream());
    CopyBValues(Source->B_value_Mg_stream(), Target->B_value_Mg_stream());
    CopyBValues(Source->B_value_Na_stream(), Target->B_value_Na_stream());
}

void CopyElement(const std::shared_ptr<model::cElement>& Source, const std::shared_ptr<model::cElement>& Target,
                 bool CopyStreams) {
    copyValueAndIndex(Source->brineThickness(), Target->brineThickness());
    Target->ByPassFlowFactor(Source->ByPassFlowFactor());
    Target->Control_ID(Source->Control_ID());
    copyRectangle(Source->Coordinate(), Target->Coordinate());
    copyRectangle(Source->pos(), Target->pos());
    Target->Diff_Pressure_Coefficient(Source->Diff_Pressure_Coefficient());
    Target->Diff_Pressure_Exponent(Source->Diff_Pressure_Exponent());
    copyValueAndIndex(Source->Effective_Surface_Area(), Target->Effective_Surface_Area());
    Target->Ele_Type(Source->Ele_Type());
    copyValueAndIndex(Source->Hydraulic_Diameter(), Target->Hydraulic_Diameter());
    Target->ID(Source->ID());
    copyValueAndIndex(Source->Leaf_Length(), Target->Leaf_Length());
    copyValueAndIndex(Source->pathLength(), Target->pathLength());
    Target->PolarizationCoefficient(Source->PolarizationCoefficient());
    Target->PolarizationExponent(Source->PolarizationExponent());
    CopyMembrane(Source->Membrane(), Target->Membrane());
    Target->PressDropCoefficient(Source->PressDropCoefficient());
    Target->PressDropExponent(Source->PressDropExponent());
    copyValueAndIndex(Source->pressure_limit(), Target->pressure_limit());
    Target->ProdName(Source->ProdName());
    if (CopyStreams) {
        CopyWater(Source->Concentrate_Stream(), Target->Concentrate_Stream());
        CopyWater(Source->feed_stream(), Target->feed_stream());
        CopyWater(Source->permeate_stream(), Target->permeate_stream());
    }
}

}  // namespace drev::storage::detail
