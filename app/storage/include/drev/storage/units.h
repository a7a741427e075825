#pragma once
// Unit categories, the unit indexes the program wires in, and the small unit helpers of
// the main program's shared module.
#include <cstdint>
#include <memory>
#include <string>

#include "drev/base/constants.h"
#include "drev/model/types.h"

namespace drev::storage {

// Each category has a unit table in the configuration document.
enum UnitCategory : std::int32_t {
    ucConcentration = 1,       // XREF_CONCENTRATION_UNIT
    ucTemperature = 2,         // XREF_TEMP_UNIT (converted by formula)
    ucMass = 3,                // XREF_MASS_UNIT
    ucFlowRate = 4,            // XREF_FLOWRATE_UNIT (factors built in)
    ucVolume = 5,              // XREF_VOLUME_UNIT
    ucTime = 6,                // XREF_TIME_UNIT
    ucLength = 7,              // XREF_LEN_UNIT
    ucPressure = 8,            // XREF_PRESSURE_UNIT
    ucArea = 9,                // XREF_AREA_UNIT
    ucAValue = 10,             // XREF_AV_UNIT (membrane water permeability)
    ucBValue = 11,             // XREF_BV_UNIT (membrane salt permeability)
    ucGuidelinePressure = 20,  // qry_GuideLine_Pressure
    ucPower = 21,              // XREF_POWER_UNIT
    ucSpecificEnergy = 22,     // XREF_SPECIFICENERGY_UNIT
};

// Flow units; index 1 is the engine's unit. Factors: gpm per gpm.
enum FlowUnitCode : std::int16_t { fuGpm = 1, fuGpd = 2, fuM3h = 3, fuM3d = 4 };
// Pressure units; index 1 is the engine's unit.
enum PressureUnitCode : std::int16_t { puPsig = 1, puBar = 2 };
// Temperature units; index 1 is the engine's unit.
enum TemperatureUnitCode : std::int16_t { tuCelsius = 1, tuFahrenheit = 2 };
// Unit sets: "Flow: gpm, Pressure: psig" … "Flow: m3/d, Pressure: bar".
enum UnitSetCode : std::int16_t { usGpmPsig = 1, usGpdPsig = 2, usM3hBar = 3, usM3dBar = 4 };

// Built-in flow factors, gpm = 1 (1 gpm = 1440 gpd = 0.2271247 m3/h = 5.450993 m3/d).
inline constexpr double kFlowFactors[] = {1.0, unit_factor::MinutesPerDay, 0.2271247, 5.450993};
// Factors used when the cached list of the category is not loaded: index 2 per index 1
// (bar per psig; A value per gpm/ft²/psi; gfd per gpm/ft²).
inline constexpr double kBarPerPsig = unit_factor::BarPerPsi;
inline constexpr double kAValueFallbackFactor = 0.0006944444444;
inline constexpr double kBValueFallbackFactor = unit_factor::MinutesPerDay;

// The flow unit of a unit set: the set's own number.
std::int16_t FlowUnitOfUnitSet(std::int16_t UnitSet);
// The pressure unit of a unit set: 1 (psig) for sets 1 and 2, 2 (bar) for 3 and 4, else 0.
std::int16_t PressureUnitOfUnitSet(std::int32_t UnitSet);
// The Unit_Index of the first entry whose unit text contains Name (any letter case);
// 1 when none does or there is no list.
std::int16_t FindUnitIndexByName(const std::string& Name, const std::shared_ptr<model::colQty>& UnitList);
// The unit text of the first entry with that Unit_Index; empty when none or no list.
std::string GetUnitNameByIndex(std::int16_t Index, const std::shared_ptr<model::colQty>& UnitList);

// Re-expresses one case in the engine's units (°C, gpm, psig), each quantity from the
// unit it is stored in. Nothing happens for an empty case.
void ConvertProjectToCalcUnits(const std::shared_ptr<model::cDREVProjItem>& Case);
// Re-expresses case number CaseNum (its position in Proj_Cases) from the engine's units
// in the project's units, and labels every pump power "kw" (index 1). A missing project
// or a case number outside 1..Count leaves everything untouched.
void ConvertProjectToUserUnits(const std::shared_ptr<model::cDREVProject>& Project, std::int16_t CaseNum,
                               bool SkipFeeds);

}  // namespace drev::storage
