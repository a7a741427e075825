#pragma once
// The steps of building a case from defaults that the new-case routine and the default
// feed water share: the units the case is built in and the four blocks of the case's
// waters, run by InitProjectFromDefaults at fixed points of its order.
#include <cstdint>
#include <memory>
#include <string>

#include "drev/model/types.h"

namespace drev::rules::detail {

// The project's units as the new case is built in them, with their texts and the
// indexes of the fixed units (concentration "mg/l", area "ft2", A value "gfd/psig").
struct DefaultCaseUnits {
    std::int16_t flowIndex = 1;          // FlowUnitCode of the project
    std::int16_t pressureIndex = 1;      // PressureUnitCode of the project
    std::int16_t temperatureIndex = 1;   // TemperatureUnitCode of the project
    std::int16_t concentrationIndex = 1;
    std::int16_t areaIndex = 1;
    std::int16_t aValueIndex = 1;
    std::string flowText;
    std::string pressureText;
    std::string temperatureText;
    std::string concentrationText = "mg/l";
    std::string areaText = "ft2";
    std::string aValueText = "gfd/psig";

    // A default flow, given in gpm, in the project's flow unit.
    double flow(double gpm) const;
    // A default temperature, given in °C, in the project's temperature unit.
    double temperature(double celsius) const;
};

// The running sums of one build: the ions of the case feed, the ions of the feed waters
// (single precision, as the feed figures are summed) and the feed waters' TDS.
struct DefaultFeedSums {
    double caseIons = 0;
    float feedIons = 0;
    double feedTds = 0;
};

// The solute of a species (by short name); error 9 naming the species when the water's
// solute list lacks it.
std::shared_ptr<model::cSolute> RequiredSolute(model::cWater& water, const std::string& shortName);

// Block 1: temperature, TDS, pressure and flow marks of the case feed, its water type 1,
// and the system feed's water type.
void BuildCaseFeedFrame(model::cDREVProjItem& item, const DefaultCaseUnits& units);
// Block 2: the case feed's solutes, default ions, pH, index, bicarbonate and calcium, the
// charge balance with Na and Cl, the shared spare salts, the saturation entries and the
// carbonate equilibrium (its failure raised with the source "Calculating CO3 Equilibrium").
void BuildCaseFeedAnalysis(model::cDREVProjItem& item, const DefaultCaseUnits& units, DefaultFeedSums& sums);
// Block 3: the feed waters of the default data (the first one only).
void BuildFeedWaters(model::cDREVProjItem& item, const DefaultCaseUnits& units, DefaultFeedSums& sums);
// Block 4: entry mode, TDS of the case feed, and the blend or copy between the case feed
// and feed water 1.
void SetEntryModeAndBlend(model::cDREVProjItem& item, const DefaultFeedSums& sums);

}  // namespace drev::rules::detail
