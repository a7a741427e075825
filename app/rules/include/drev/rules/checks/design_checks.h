#pragma once
// Design warnings of a calculated case. A warning is one text: its code alone, or the code
// followed by its parameters, all joined by "|" ("FeedFlowExceeded|BW8-4000|75.00|gpm").
// The report stylesheets turn the codes into words; only codes and parameters live here.
//
// Where the warnings go (the calculation run stores them):
//   DesignInfo of the pass checked: ZeroFlux, with the stage that gives no real permeate
//   DesignInfo of the first pass:   TempLow, TempHigh
//   DesignInfo of the pass checked: the element codes (recovery, flows, pressure, obsolete)
//   Warnings of the pass's concentrate: LangelierHigh, StiffDavisHigh, SaturatedChem,
//                                       AntiscalantsRequired
// TempBeyondLimit only goes back to the temperature fields of the entry form.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "drev/model/types.h"

namespace drev::rules {

namespace DesignWarningCode {
// Parameter: the stage (its ID). Without one, at least one element of the case gives no
// permeate.
inline constexpr std::string_view ZeroFlux = "ZeroFlux";
inline constexpr std::string_view TempLow = "TempLow";
inline constexpr std::string_view TempHigh = "TempHigh";
inline constexpr std::string_view TempBeyondLimit = "TempBeyondLimit";
// Parameters: product, recovery limit in percent, "%".
inline constexpr std::string_view ElementRecoveryExceeded = "ElementRecoveryExceeded";
// Parameters: product, limit in the unit of the element's stream, that unit's text.
inline constexpr std::string_view FeedFlowExceeded = "FeedFlowExceeded";
inline constexpr std::string_view PermeateFlowExceeded = "PermeateFlowExceeded";
inline constexpr std::string_view ConcentrateTooLow = "ConcentrateTooLow";
inline constexpr std::string_view FeedPressureExceeded = "FeedPressureExceeded";
// Parameter: product.
inline constexpr std::string_view ElementObsolete = "ElementObsolete";
inline constexpr std::string_view LangelierHigh = "LangelierHigh";
inline constexpr std::string_view StiffDavisHigh = "StiffDavisHigh";
// Parameter: the chemical ("CaSO4").
inline constexpr std::string_view SaturatedChem = "SaturatedChem";
inline constexpr std::string_view AntiscalantsRequired = "AntiscalantsRequired";
}  // namespace DesignWarningCode

// The warning text: code & "|" & each parameter in turn.
std::string DesignWarning(std::string_view code, std::initializer_list<std::string_view> parameters = {});

// Feed temperature against four limits, in °C, or in °F when unitCode is 2 (every other
// code means °C):
//   lower limit 0 °C (32 °F) = low warning; high warning 45 °C (113 °F); upper limit
//   65 °C (149 °F).
// The first rule that fits:
//   exactly at the low warning           "TempLow",  flag true
//   below the lower limit                "TempBeyondLimit", temperature := lower limit, flag false
//   high warning … upper limit (both in) "TempHigh", flag true
//   above the upper limit                "TempBeyondLimit", temperature := high warning, flag false
//   otherwise                            "", temperature and flag left alone
std::string CheckFeedTemperature(double& temperature, std::int16_t unitCode, bool& warningFlag);

// Checks every element of the pass against the design guidelines of its feed's water type
// (the small-commercial guidelines when smallCommercial is not 0) and rebuilds the
// solubility warnings of the pass's concentrate.
//   - The concentrate's Warnings are emptied first, so no warning of an earlier run stays.
//   - Element codes are added to DesignInfo once per pass (an identical text is not added
//     twice); "ElementObsolete" once per stage whose product is obsolete. Nothing is
//     removed from DesignInfo.
//   - Every comparison is strict: a value at its limit passes. A guideline flow without
//     its value or unit index, and a product without a guideline pressure, set no limit
//     for that quantity; a stage without elements is not checked.
//   - A water type missing from storage::state().WaterTypeList matches no guideline and is not added
//     to the list.
// Any other failure (a unit that does not convert, no configuration document) raises
// the error; codes added before it stay.
void CheckDesignGuidelines(const std::shared_ptr<model::cSystemPass>& pass, std::int16_t smallCommercial);

// "ZeroFlux|" & the stage's ID added to the pass's DesignInfo, once for each stage (in
// order) with an element that gives no real permeate:
//   - its permeate flow is 0 or less;
//   - its net driving pressure is 0 or less: the applied pressure, the mean of its feed
//     and concentrate pressures less its permeate pressure, does not exceed the mean
//     osmotic pressure of its feed and concentrate;
//   - or its permeate's TDS exceeds its feed's.
// Reads the element streams as the engine left them, in any one pressure unit; a stage
// without elements gives nothing.
void CheckZeroFlux(const std::shared_ptr<model::cSystemPass>& pass);

// "ElementObsolete|" & product when the product's catalogue record (nine fields, the
// ninth its obsolete flag) flags it obsolete: a numeric flag whose whole-number value is
// not 0. Otherwise "". The result is trimmed at both ends.
std::string CheckElementObsolete(const std::string& product);

// True when an item of the collection equals the value exactly (letter case counts).
bool CollectionContains(const model::TextCollection& collection, std::string_view value);

}  // namespace drev::rules
