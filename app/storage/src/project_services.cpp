// Shared pieces of the project reader and writer, and the solute list and saturation
// entries of a new water.
#include <array>
#include <filesystem>
#include <system_error>

#include "drev/base/dosing_chemicals.h"
#include "drev/base/error.h"
#include "drev/base/text.h"
#include "drev/model/model.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/globals.h"
#include "drev/storage/storage_state.h"
#include "drev/storage/water_lists.h"
#include "project_io.h"

namespace drev::storage::detail {
namespace {

std::filesystem::file_time_type modificationTime(const std::filesystem::path& file) {
    std::error_code ec;
    auto time = std::filesystem::last_write_time(file, ec);
    return ec ? std::filesystem::file_time_type{} : time;
}

// The archive of the read or save under way: the outermost ProjectArchiveInUse sets it for
// its lifetime, a nested one finds it set, and each puts back what it found, so that it
// is empty between operations (an exception leaving the operation included). It is the
// state of one operation, not of the program: the program state outlives operations, and
// its reset (a new program state) would drop the archive from under a read or save. It
// cannot change a result: it is the archive that CurrentProjectArchive gave when the
// operation began, and it only keeps every part of one read or save on that archive
// should the schema file change meanwhile. Reads and saves run on the program's thread.
std::shared_ptr<const ProjectArchive> g_archiveInUse;

}  // namespace

ProjectArchiveInUse::ProjectArchiveInUse() : archive_(CurrentProjectArchive()), previous_(g_archiveInUse) {
    if (!g_archiveInUse) g_archiveInUse = archive_;
}

ProjectArchiveInUse::~ProjectArchiveInUse() { g_archiveInUse = previous_; }

std::shared_ptr<const ProjectArchive> CurrentProjectArchive() {
    if (g_archiveInUse) return g_archiveInUse;
    // The schemas are compiled once per data folder; a changed project schema file is
    // compiled again, so that the field kinds always follow the schema that validates.
    // A cache that cannot change a result: it is keyed by the data folder and the
    // modification time of its project schema, the one file of the folder that the
    // archive's project reading and writing and its field types take from it (the base
    // document is read at each new project, and the configuration schema it compiles too
    // is not used through it: start-up opens the configuration with an archive of its own).
    // Another data folder or a schema file written since builds it again. (A schema file
    // replaced by one bearing the same modification time to the clock's resolution would
    // not be noticed.)
    static std::shared_ptr<const ProjectArchive> cached;
    static std::filesystem::path cachedFolder;
    static std::filesystem::file_time_type cachedTime;
    const std::filesystem::path schemaFile = storage::state().DataFolder / ZipFile::ProjectSchemaFile;
    const auto time = modificationTime(schemaFile);
    if (!cached || cachedFolder != storage::state().DataFolder || cachedTime != time) {
        ZipFile zip(storage::state().DataFolder);
        ProjectFieldTypes types = ProjectFieldTypes::FromFile(schemaFile);
        cached = std::make_shared<const ProjectArchive>(ProjectArchive{std::move(zip), std::move(types)});
        cachedFolder = storage::state().DataFolder;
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

namespace {
thread_local xml::Node lastFieldRead;
}  // namespace

TypedValue ReadField(const ProjectFieldTypes& types, const xml::Node& parent, std::string_view name) {
    lastFieldRead = RequiredField(parent, name);
    return types.Read(lastFieldRead);
}

xml::Node LastFieldRead() { return lastFieldRead; }

void ForgetFieldRead() { lastFieldRead = xml::Node(); }

}  // namespace drev::storage::detail

namespace drev::storage {

void GetChemicalIons(const std::shared_ptr<model::cDesc>& Chemical, std::string& Cation, std::string& Anion) {
    if (!Chemical) return;
    const std::string name = trim(Chemical->RName());
    if (name.empty()) return;
    struct Ions {
        const char* chemical;
        const char* cation;
        const char* anion;
    };
    // The balancing chemicals here; the dosing chemicals split as their own table gives.
    static constexpr Ions kBalancingIons[] = {{"NaCl", "Na", "Cl"}, {"CaCl2", "Ca", "Cl"}, {"CaSO4", "Ca", "SO4"}};
    for (const Ions& ions : kBalancingIons) {
        if (equalsIgnoreCase(name, ions.chemical)) {
            Cation = ions.cation;
            Anion = ions.anion;
        }
    }
    if (const DosingChemical* dosing = dosingChemicalNamed(name)) {
        Cation = dosing->cation;
        Anion = dosing->anion;
    }
    auto descs = Chemical->Descs();
    if (!descs) {
        descs = std::make_shared<model::TextCollection>();
        Chemical->Descs(descs);
    }
    for (long k = descs->Count(); k >= 1; --k) descs->Remove(k);
    descs->Add(Cation);
    descs->Add(Anion);
}

void LoadWaterComponents(const std::shared_ptr<model::cWater>& Water) {
    if (!Water) return;
    if (!storage::state().CfgDoc) raise(err::ObjectNotSet, "The configuration document is not loaded", "LoadWaterComponents");
    cDREVMain().GetWaterImpurityDataXML(Water, *storage::state().CfgDoc);
}

void BlendCaseFeeds(const std::shared_ptr<model::cDREVProjItem>& Case) {
    if (!Case || Case->WaterFeeds()->Count() == 0) return;
    const double enteredTds = Case->WaterFed()->TDS()->Value();
    Case->CalWaterMixture();
    if (!Case->EnterIons()) Case->WaterFed()->TDS()->Value(enteredTds);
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

}  // namespace drev::storage
