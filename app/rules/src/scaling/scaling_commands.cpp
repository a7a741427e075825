// The scaling calculation with its temperatures in °C, and the index rule of a case.
#include "drev/rules/scaling/scaling_commands.h"

#include <array>
#include <vector>

#include "drev/rules/water_chemistry/feed_scaling.h"
#include "drev/model/model.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/units.h"

namespace drev::rules {

namespace {

// Below this TDS [mg/L] of both the blended feed and the concentrate the scaling index is
// the Langelier index; from it on the Stiff & Davis index.
constexpr double kLangelierBelowTDS = 10000.0;

// One water's temperature during the calculation: the quantity it held before, its value
// in the caller's unit and the value written in °C. After the calculation, a water that
// still holds that quantity with that °C value was not rebuilt.
struct HeldTemperature {
    std::shared_ptr<model::cWater> water;
    std::shared_ptr<model::cQty> quantity;
    double before = 0.0;    // in the caller's unit
    double celsius = 0.0;   // written for the calculation
};

}  // namespace

void CalcScalingFor(const std::shared_ptr<model::cDREVProjItem>& item, std::int32_t mode, float temperature,
                    double pH, double target, double rmCa, double rmMg, std::int16_t temperatureUnit,
                    std::int32_t& ErrNum, std::string& ErrText, std::int16_t maxRounds, double& tol,
                    const std::string& balanceCation, const std::string& balanceAnion) {
    if (!item) raise(err::ObjectNotSet, "No case to calculate its scaling.", "CalcScalingFor");
    // The unit conversion holds no state: any instance converts as the program's does.
    const storage::cDREVMain units;
    auto toCelsius = [&](double value) {
        return units.ConvertUnit(storage::tuCelsius, storage::ucTemperature, value, temperatureUnit);
    };
    auto fromCelsius = [&](double value) {
        return units.ConvertUnit(temperatureUnit, storage::ucTemperature, value, storage::tuCelsius);
    };

    const auto celsius = static_cast<float>(toCelsius(static_cast<double>(temperature)));

    // Blended feed, adjusted feed, concentrate; a quantity shared by two of them is
    // converted once.
    const std::array<std::shared_ptr<model::cWater>, 3> waters{item->WaterFed(), item->Fed_Adjusted(),
                                                               item->Fed_Rejected()};
    std::vector<HeldTemperature> held;
    for (const auto& water : waters) {
        auto quantity = water->Temperature();
        bool seen = false;
        for (const HeldTemperature& h : held) seen = seen || h.quantity == quantity;
        if (seen) continue;
        held.push_back({water, quantity, quantity->Value(), toCelsius(quantity->Value())});
    }
    for (const HeldTemperature& h : held) h.quantity->Value(h.celsius);
    for (const auto& water : waters) water->Temperature()->Unit_Index(storage::tuCelsius);

    auto restore = [&] {
        // The waters as the case holds them now: the calculation may have replaced one.
        const std::array<std::shared_ptr<model::cWater>, 3> now{item->WaterFed(), item->Fed_Adjusted(),
                                                                item->Fed_Rejected()};
        std::vector<std::shared_ptr<model::cQty>> done;
        for (std::size_t k = 0; k < now.size(); ++k) {
            auto quantity = now[k]->Temperature();
            bool seen = false;
            for (const auto& q : done) seen = seen || q == quantity;
            if (seen) continue;
            done.push_back(quantity);
            const HeldTemperature* untouched = nullptr;
            for (const HeldTemperature& h : held)
                if (h.quantity == quantity && quantity->Value() == h.celsius) untouched = &h;
            // The blended feed always comes back through the conversion.
            if (untouched && k > 0)
                quantity->Value(untouched->before);
            else
                quantity->Value(fromCelsius(quantity->Value()));
        }
        for (const auto& water : now) water->Temperature()->Unit_Index(temperatureUnit);
    };

    try {
        cDREVFeed feed;
        feed.CalcScaling(item, mode, celsius, pH, target, rmCa, rmMg, balanceCation, balanceAnion, ErrNum, ErrText,
                         maxRounds, tol);
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

bool UsesLangelierIndex(model::cDREVProjItem& item) {
    return item.WaterFed()->TDS()->Value() < kLangelierBelowTDS &&
           item.Fed_Rejected()->TDS()->Value() < kLangelierBelowTDS;
}

std::int32_t TargetIndexMode(model::cDREVProjItem& item) {
    return UsesLangelierIndex(item) ? smDoseToLSI : smDoseToSDSI;
}

double ConcentrateIndex(model::cDREVProjItem& item) {
    auto concentrate = item.Fed_Rejected();
    return UsesLangelierIndex(item) ? concentrate->Lsi() : concentrate->StiffDavis();
}

}  // namespace drev::rules
