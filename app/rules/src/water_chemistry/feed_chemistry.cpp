// Flooring of a case's feed waters and the ions of the balance and dosing chemicals.
#include "drev/rules/water_chemistry/feed_chemistry.h"

#include <array>
#include <string_view>

#include "drev/base/error.h"
#include "drev/base/text.h"
#include "drev/model/model.h"
#include "drev/storage/water_lists.h"

namespace drev::rules {

namespace {

struct Floor {
    std::string_view shortName;
    double minimum;   // mg/L
};
// The names are the solutes' short names that floorWater looks up, and a water lacking one of the
// three is an error there.
constexpr std::array<Floor, 3> kFloors{{{"CA", g_MinCaConc}, {"CO3", g_MinCO3Conc}, {"HCO3", g_MinHCO3Conc}}};

// True when a value was raised.
bool floorWater(model::cWater& water) {
    bool raised = false;
    for (const Floor& floor : kFloors) {
        const std::int16_t position = water.fdSoluteIndex(std::string(floor.shortName));
        // Positions count from 1, so anything lower means the solute was not found.
        if (position < 1)
            raise(err::SubscriptOutOfRange,
                  "The water has no \"" + std::string(floor.shortName) + "\" solute to give its minimum.",
                  "SetMinimumIonConcentrations");
        auto concentration = water.Impurities()->Item(position)->Concentration();
        // Only an exact zero is replaced: a positive value below the minimum stays as it is.
        if (concentration->Value() == 0.0) {
            concentration->Value(floor.minimum);
            raised = true;
        }
    }
    return raised;
}

}  // namespace

bool SetMinimumIonConcentrations(const std::shared_ptr<model::cDREVProjItem>& item) {
    if (!item) raise(err::ObjectNotSet, "No case to give its minimum concentrations.", "SetMinimumIonConcentrations");
    bool raised = false;
    for (const auto& feed : *item->WaterFeeds()) {
        // floorWater stands left of the || so that it runs for each feed; the other way round, the
        // first raise would leave later feeds unfloored.
        if (feed) raised = floorWater(*feed) || raised;
    }
    // The mixed water is floored too, but the result reports raises in the feeds alone.
    floorWater(*item->WaterFed());
    return raised;
}

// Counts solute entries, not concentrations, so solutes all at 0 still pass. A null feed gives
// false here, whereas SetMinimumIonConcentrations skips it.
bool CarriesSolutes(const std::shared_ptr<model::cDREVProjItem>& item) {
    if (!item || item->WaterFed()->Impurities()->Count() == 0) return false;
    for (const auto& feed : *item->WaterFeeds())
        if (!feed || feed->Impurities()->Count() == 0) return false;
    return true;
}

void FreshRawFeedTds(model::cDREVProjItem& item) {
    if (item.EnterIons()) item.WaterFed()->TDS()->Value(0.0);
}

void GetChemicalIons(const std::shared_ptr<model::cDesc>& chemical, std::string& cation, std::string& anion) {
    if (!chemical) raise(err::ObjectNotSet, "No chemical to split into its ions.", "GetChemicalIons");
    // Without the storage qualifier this call would find the function itself and recurse.
    storage::GetChemicalIons(chemical, cation, anion);
}

// A negative unitIndex changes the value alone. Otherwise 0 and 1 give "C", 2 gives "F", and 3 is
// stored with an empty unit text.
void SetWaterTemperature(const std::shared_ptr<model::cWater>& water, double value, std::int16_t unitIndex) {
    auto temperature = water->Temperature();
    temperature->Value(value);
    if (unitIndex < 0) return;
    temperature->Unit_Index(unitIndex);
    temperature->Unit(unitIndex <= 1 ? "C" : unitIndex == 2 ? "F" : "");
}

}  // namespace drev::rules
