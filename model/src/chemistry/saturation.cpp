// Saturation of the sparingly soluble salts of a water: calcium, barium and strontium
// sulfate, calcium fluoride, silica and magnesium hydroxide. Each salt's percent
// saturation is 100 × ion product ÷ (Ksp × SF), with Ksp from fits in the ionic
// strength (silica: a solubility in mg/L from temperature and pH) and the safety factor
// SF from the case's table of salt records.
// Source: every Ksp fit and the silica solubility here is an empirical fit, source unknown
// (units and ranges in chemistry.h); the ion products use molar concentrations (mol/L).
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "chemistry/chemistry.h"
#include "chemistry/water_chemistry.h"
#include "drev/base/checked.h"
#include "drev/base/error.h"
#include "drev/model/collections.h"
#include "drev/model/projitem.h"
#include "drev/model/qty.h"
#include "drev/model/water.h"

namespace drev::model {

// ------------------------------------------------------------------- the fits

namespace chemistry {

namespace {

constexpr double kFitLowest = 0.01;     // I below which the sulfate fits are read at 0.01
constexpr double kFitHighest = 1.8;     // I above which they are read at 1.8
constexpr double kCalciumSulfateFloor = 0.012;

double clampedStrength(double ionicStrength, double floorBelow) {
    if (ionicStrength < floorBelow) return kFitLowest;
    if (ionicStrength > kFitHighest) return kFitHighest;
    return ionicStrength;
}

}  // namespace

double calciumSulfateFitStrength(double ionicStrength) {
    return clampedStrength(ionicStrength, kCalciumSulfateFloor);
}

double sulfateFitStrength(double ionicStrength) { return clampedStrength(ionicStrength, kFitLowest); }

double calciumSulfateKsp(double ionicStrength) {
    const double x = calciumSulfateFitStrength(ionicStrength);
    return 8e-05 + 0.0022 * x - 0.0004 * x * x;
}

double bariumSulfateKsp(double ionicStrength) {
    if (ionicStrength < kBariumSulfateFitFrom) return kBariumSulfateLowKsp;
    const double x = sulfateFitStrength(ionicStrength);
    return -3e-11 + 1e-08 * x - 2e-09 * x * x;
}

double strontiumSulfateKsp(double ionicStrength) {
    const double x = sulfateFitStrength(ionicStrength);
    return 1e-07 + 3e-05 * x - 9e-06 * x * x;
}

double magnesiumHydroxideKsp(double a, double b, double c, double ionicStrength) {
    return chk::finite(a * ionicStrength * ionicStrength + b * ionicStrength + c, "magnesium hydroxide Ksp");
}

double silicaSolubility(double celsius, double pH) {
    const double atNeutral = 2.0 * celsius + 75.0;   // mg/L between pH 7.0 and 7.8
    if (pH < 7.0) return atNeutral * (1.8634 - 0.1232 * pH);
    if (pH <= 7.8) return atNeutral;
    return atNeutral * 0.0087 * chk::exp(0.6042 * pH, "silica solubility above pH 7.8");
}

double percentSaturation(double ionProduct, double solubility, double safetyFactor, const std::string& salt) {
    if (safetyFactor == 0.0)
        raise(err::DivisionByZero,
              "The safety factor for " + salt + " is 0: no percent saturation can be computed.", "CalcSaturation");
    return chk::div(100.0 * ionProduct, solubility * safetyFactor, "percent saturation of " + salt);
}

}  // namespace chemistry

// ------------------------------------------------------------ on the case's water

namespace chem = chemistry;

namespace {

const char* const kSource = "CalcSaturation";
const char* const kDefaultRecord = "default";

enum class Salt { CalciumSulfate, BariumSulfate, StrontiumSulfate, CalciumFluoride, Silica, MagnesiumHydroxide };

struct SaltEntry {
    Salt salt;
    const char* shortName;
    const char* name;     // C_Name of the entry; the design checks cut it at its first blank
    const char* record;   // the salt record that gives the safety factor
};

// The six entries in the order that the scaling tab, the design checks and the report
// read them. Calcium fluoride and silica take the calcium sulfate record; the last name
// is written with the digit zero, as readers of the entries expect it.
constexpr SaltEntry kSalts[] = {
    {Salt::CalciumSulfate, "CaSO4", "CaSO4 (% Saturation)", "CaSO4"},
    {Salt::BariumSulfate, "BaSO4", "BaSO4 (% Saturation)", "BaSO4"},
    {Salt::StrontiumSulfate, "SrSO4", "SrSO4 (% Saturation)", "SrSO4"},
    {Salt::CalciumFluoride, "CaF2", "CaF2 (% Saturation)", "CaSO4"},
    {Salt::Silica, "SiO2", "SiO2 (% Saturation)", "CaSO4"},
    {Salt::MagnesiumHydroxide, "Mg(OH)2", "Mg(0H)2 (% Saturation)", "Mg(OH)2"},
};

// The record of the name in the case's table, or nothing when the table lacks it.
std::shared_ptr<cSpareSalt> findRecord(colSpareSalts& table, const std::string& name) {
    try {
        return table.Item(name);
    } catch (const Error& e) {
        if (e.Number != err::InvalidArgument) throw;
        return nullptr;
    }
}

struct Record {
    std::shared_ptr<cSpareSalt> salt;
    bool own = false;   // the salt's own record, not "default"
};

// The salt's record, else the record "default"; error 5 when the table holds neither
// (or the case has no table at all).
Record recordFor(const std::shared_ptr<colSpareSalts>& table, const std::string& name) {
    if (!table)
        raise(err::InvalidArgument,
              "The case holds no table of sparingly soluble salts: no record \"" + name + "\" or \"default\".",
              kSource);
    if (auto own = findRecord(*table, name)) return {own, true};
    if (auto fallback = findRecord(*table, kDefaultRecord)) return {fallback, false};
    raise(err::InvalidArgument,
          "The table of sparingly soluble salts holds neither a record \"" + name + "\" nor \"default\".", kSource);
}

// [X] in mol/L from the equivalents of the solute X [meq/L] over its charge; the
// anions are taken with the absolute value of their charge.
double molarFromEquivalents(cWater& water, std::string_view name, bool anion) {
    auto ion = WaterChemistry::foundSpecies(water, name);
    int z = WaterChemistry::nonZeroCharge(*ion, "its molar concentration cannot follow from its equivalents");
    if (anion) z = std::abs(z);
    return ion->Equiv_Conc()->Value() / z / 1000.0;
}

// Silica solubility [mg/L] at the water's temperature and pH; a temperature unit index
// above 2 is no temperature unit and gives 0.
double silicaSolubilityOf(cWater& water) {
    auto t = water.Temperature();
    if (t->Unit_Index() > chem::kFahrenheitUnitIndex) return 0.0;
    return chem::silicaSolubility(chem::celsiusOf(t->Value(), t->Unit_Index()), water.pH());
}

}  // namespace

void WaterChemistry::saturation(cDREVProjItem& item, cWater& water) {
    water.SaturatedChems(nullptr);   // old entries dropped; the first addition starts a new list
    const double I = water.IonStrength();
    const auto& table = item.SpareSalts.stored();   // read as held: an absent table is not created

    for (const SaltEntry& salt : kSalts) {
        auto entry = std::make_shared<cSolute>();
        auto component = entry->Component();
        component->C_Name(salt.name);
        component->Short_Name(salt.shortName);
        component->Charge(0);

        const Record record = recordFor(table, salt.record);
        const double safetyFactor = record.salt->SafetyFactor();

        double solubility = 0.0;   // Ksp [(mol/L)² or (mol/L)³]; silica S [mg/L]
        switch (salt.salt) {
            case Salt::CalciumSulfate: solubility = chem::calciumSulfateKsp(I); break;
            case Salt::BariumSulfate: solubility = chem::bariumSulfateKsp(I); break;
            case Salt::StrontiumSulfate: solubility = chem::strontiumSulfateKsp(I); break;
            case Salt::CalciumFluoride: solubility = chem::kCalciumFluorideKsp; break;
            case Salt::Silica: solubility = silicaSolubilityOf(water); break;
            case Salt::MagnesiumHydroxide:
                solubility = record.own ? chem::magnesiumHydroxideKsp(record.salt->A_KSP(), record.salt->B_KSP(),
                                                                      record.salt->C_KSP(), I)
                                        : chem::kMagnesiumHydroxideKsp;
                break;
        }

        if (solubility <= 0.0) {
            // No saturation without a solubility; silica keeps its computed value.
            entry->Concentration()->Value(salt.salt == Salt::Silica ? solubility : 0.0);
        } else {
            entry->Concentration()->Value(solubility);
            double ionProduct = 0.0;
            switch (salt.salt) {
                case Salt::CalciumSulfate:
                    ionProduct = molarFromEquivalents(water, "Ca", false) * molarFromEquivalents(water, "SO4", true);
                    break;
                case Salt::BariumSulfate:
                    ionProduct = molarFromEquivalents(water, "Ba", false) * molarFromEquivalents(water, "SO4", true);
                    break;
                case Salt::StrontiumSulfate:
                    ionProduct = molarFromEquivalents(water, "Sr", false) * molarFromEquivalents(water, "SO4", true);
                    break;
                case Salt::CalciumFluoride: {
                    const double calcium = molarFromEquivalents(water, "Ca", false);
                    const double fluoride = molarFromEquivalents(water, "F", true);
                    ionProduct = calcium * fluoride * fluoride;
                    break;
                }
                case Salt::Silica: ionProduct = foundSpecies(water, "SiO2")->Concentration()->Value(); break;
                case Salt::MagnesiumHydroxide: {
                    // [OH⁻] from the pH alone (Kw = 1e-14); the water's "OH" solute is not read.
                    const double hydroxide = chk::pow(10.0, water.pH() - 14.0, "hydroxide of the pH");
                    ionProduct = molarFromEquivalents(water, "Mg", false) * hydroxide * hydroxide;
                    break;
                }
            }
            entry->Equiv_Conc()->Value(chem::percentSaturation(ionProduct, solubility, safetyFactor, salt.shortName));
        }
        water.SaturatedChems()->Add(entry);
    }
}

}  // namespace drev::model
