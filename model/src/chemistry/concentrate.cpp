// The concentrate of a case's scaling check at a concentration factor Mf = 1 / (1 − r):
// concentrations multiplied by Mf and the pH raised by log10(Mf), either for the
// sulfate and the ions of sparingly soluble salts only, or for every solute of the
// adjusted feed.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "chemistry/water_chemistry.h"
#include "drev/base/checked.h"
#include "drev/base/text.h"
#include "drev/model/collections.h"
#include "drev/model/projitem.h"
#include "drev/model/qty.h"
#include "drev/model/water.h"

namespace drev::model {

namespace {

// The ions of the sparingly soluble salts, besides sulfate, that concentrate with the
// reject: barium, calcium, strontium, fluoride and silica.
constexpr std::array<std::string_view, 5> kScalingIons = {"Ba", "Ca", "Sr", "F", "SiO2"};

// A solute is a scaling ion when its whole short name, trimmed, is one of the list
// without regard to case ("ca" is calcium; "Fe" is iron, not fluoride).
bool isScalingIon(const std::string& shortName) {
    const std::string name = trim(shortName);
    for (std::string_view ion : kScalingIons)
        if (equalsIgnoreCase(name, ion)) return true;
    return false;
}

double concentrated(double value, double factor) {
    return chk::finite(value * factor, "concentration in the concentrate");
}

// pH of the concentrate: the adjusted feed's raised by log10(Mf).
double concentratePH(double feedPH, double factor) {
    return feedPH + chk::log10(factor, "concentration factor of the concentrate");
}

}  // namespace

void WaterChemistry::concentrateScalingIons(cDREVProjItem& item, double factor, double langelierIndex) {
    chk::finite(factor, "concentration factor of the concentrate");
    const auto& blend = item.WaterFed.stored();   // read as held: an absent blend is not created
    if (!blend || !hasSoluteList(*blend) || blend->Impurities()->Count() == 0) return;

    item.Fed_Rejected(std::make_shared<cWater>());
    cWater& concentrate = *item.Fed_Rejected.stored();
    copyWater(*blend, concentrate, false);
    cWater& adjusted = *item.Fed_Adjusted();

    // Sulfate follows the adjusted feed (after any acid dosing), matched by position.
    const std::int16_t sulfate = adjusted.fdSoluteIndex("SO4");
    if (sulfate >= 1) {
        auto from = adjusted.Impurities()->Item(sulfate);
        auto to = concentrate.Impurities()->Item(sulfate);
        to->Balance_Conc()->Value(concentrated(from->Balance_Conc()->Value(), factor));
        to->Concentration()->Value(concentrated(from->Concentration()->Value(), factor));
    }

    // The scaling ions follow the adjusted feed too (after any softening): its balanced
    // concentration times Mf, its concentration as it stands; an ion that the adjusted
    // feed lacks keeps the blended feed's, its balanced concentration times Mf.
    for (const auto& solute : *concentrate.Impurities()) {
        const std::string& name = solute->Component()->Short_Name();
        if (!isScalingIon(name)) continue;
        const std::int16_t position = adjusted.fdSoluteIndex(name);
        if (position >= 1) {
            auto from = adjusted.Impurities()->Item(position);
            solute->Balance_Conc()->Value(concentrated(from->Balance_Conc()->Value(), factor));
            solute->Concentration()->Value(from->Concentration()->Value());
        } else {
            solute->Balance_Conc()->Value(concentrated(solute->Balance_Conc()->Value(), factor));
        }
    }

    concentrate.CalEquivConc();
    concentrate.pH(concentratePH(adjusted.pH(), factor));
    concentrate.Lsi(langelierIndex);
}

void WaterChemistry::concentrateAdjustedFeed(cDREVProjItem& item, double factor) {
    chk::finite(factor, "concentration factor of the concentrate");
    if (factor <= 0.0 || !item.Fed_Adjusted.stored()) return;
    cWater& adjusted = *item.Fed_Adjusted.stored();
    if (!item.Fed_Rejected.stored()) {
        item.Fed_Rejected(std::make_shared<cWater>());
        copyWater(adjusted, *item.Fed_Rejected.stored(), false);
    }
    cWater& concentrate = *item.Fed_Rejected.stored();

    // Solutes are matched by position: the concentrate holds the adjusted feed's solutes
    // in the same order.
    const auto from = adjusted.Impurities();
    const auto to = concentrate.Impurities();
    for (std::int32_t i = 1; i <= to->Count(); ++i) {
        auto source = from->Item(i);
        auto target = to->Item(i);
        target->Balance_Conc()->Value(concentrated(source->Balance_Conc()->Value(), factor));
        target->Concentration()->Value(concentrated(source->Concentration()->Value(), factor));
    }
    concentrate.pH(concentratePH(adjusted.pH(), factor));
    concentrate.TDS()->Value(concentrated(adjusted.TDS()->Value(), factor));
    concentrate.Equi_CO2(adjusted.Equi_CO2());
    concentrate.CalEquivConc();
}

}  // namespace drev::model
