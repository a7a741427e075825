// Flooring of a case's feed waters and the ions of the balance and dosing chemicals.
#include "drev/entry/feed/feed_chemistry.h"

#include <array>
#include <string_view>

#include "drev/base/error.h"
#include "drev/base/text.h"
#include "drev/model/model.h"

namespace drev::entry {

namespace {

struct Floor {
    std::string_view shortName;
    double minimum;   // mg/L
};
constexpr std::array<Floor, 3> kFloors{{{"CA", g_MinCaConc}, {"CO3", g_MinCO3Conc}, {"HCO3", g_MinHCO3Conc}}};

// Only a concentration of exactly 0 is replaced; a small positive one below the minimum stays. A
// missing solute raises an error, and solutes earlier in the table may have been changed by then.
void floorWater(model::cWater& water) {
    for (const Floor& floor : kFloors) {
        const std::int16_t position = water.fdSoluteIndex(std::string(floor.shortName));
        if (position < 1)
            raise(err::SubscriptOutOfRange,
                  "The water has no \"" + std::string(floor.shortName) + "\" solute to give its minimum.",
                  "SetMinimumIonConcentrations");
        auto concentration = water.Impurities()->Item(position)->Concentration();
        if (concentration->Value() == 0.0) concentration->Value(floor.minimum);
    }
}

struct ChemicalIons {
    std::string_view name;   // upper case
    const char* cation;
    const char* anion;
};
// The whole trimmed name must match an entry, in any letter case, unlike a search for a formula
// inside a longer name.
constexpr std::array<ChemicalIons, 6> kChemicals{{{"NACL", "Na", "Cl"},
                                                  {"CACL2", "Ca", "Cl"},
                                                  {"CASO4", "Ca", "SO4"},
                                                  {"H2SO4", "H", "SO4"},
                                                  {"HCL", "H", "Cl"},
                                                  {"NAOH", "Na", "OH"}}};

}  // namespace

// Empty entries in the feed list are skipped, but a missing case raises an error before any water
// is touched.
void SetMinimumIonConcentrations(const std::shared_ptr<model::cDREVProjItem>& item) {
    if (!item) raise(err::ObjectNotSet, "No case to give its minimum concentrations.", "SetMinimumIonConcentrations");
    for (const auto& feed : *item->WaterFeeds()) {
        if (feed) floorWater(*feed);
    }
    floorWater(*item->WaterFed());
}

// An unknown name keeps the ions the caller passed in, and these are still written to the
// descriptions. A blank name returns early and leaves both the ions and the descriptions alone.
void GetChemicalIons(const std::shared_ptr<model::cDesc>& chemical, std::string& cation, std::string& anion) {
    if (!chemical) raise(err::ObjectNotSet, "No chemical to split into its ions.", "GetChemicalIons");
    const std::string name = trim(chemical->RName());
    if (name.empty()) return;
    for (const ChemicalIons& known : kChemicals) {
        if (equalsIgnoreCase(name, known.name)) {
            cation = known.cation;
            anion = known.anion;
            break;
        }
    }
    auto descs = chemical->Descs();
    if (!descs) {
        descs = std::make_shared<model::TextCollection>();
        chemical->Descs(descs);
    }
    // Removes from the end, so the positions still to be visited do not shift.
    for (long k = descs->Count(); k >= 1; --k) descs->Remove(k);
    // The order matters to readers of the list: cation at position 1, anion at position 2.
    descs->Add(cation);
    descs->Add(anion);
}

}  // namespace drev::entry
