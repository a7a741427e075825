// The calculation feed of the calculate command: which water the engine is given as the
// system feed, and the chemistry it gets before.
#include <cstdint>
#include <memory>
#include <string>

#include "drev/rules/checks/design_checks_support.h"
#include "drev/rules/water_chemistry/feed_chemistry.h"
#include "drev/rules/water_chemistry/feed_scaling.h"
#include "drev/rules/run/boron_check.h"
#include "drev/rules/run/calculation_run.h"
#include "drev/model/model.h"
#include "drev/storage/units.h"

namespace drev::rules {
namespace {

// Hydroxide from the pH, charge balance on the run's ions, carbonate equilibrium. The
// equilibrium's error outputs are not read: a water without carbonate keeps its pH.
void equilibrate(model::cWater& water, const BalanceIons& ions) {
    water.CalOHonPH();
    water.CalBalancedConc(model::CalBase::IonicConc, ions.cation, ions.anion);
    std::int32_t errorNumber = 0;
    std::string errorText;
    water.CalcGasEquilibrium(model::CalEquilibrium::calCOO, errorNumber, errorText);
}

// The adjusted feed of the scaling tab as the calculation feed; its indices are the
// scaling tab's. boronRemoved is set once boron is taken out of the blend.
void prepareAdjustedFeed(model::cDREVProjItem& item, const BalanceIons& ions, bool& boronRemoved) {
    if (item.ScalingType() == 0) item.AcidAdded()->Value(0);
    if (HasMembraneWithoutBoronData(item.System())) {
        RemoveBoronFromWater(item.Fed_Adjusted(), false);
        boronRemoved = true;
        RemoveBoronFromWater(item.WaterFed(), true);
    }
    FreshRawFeedTds(item);
    auto adjusted = item.Fed_Adjusted();
    equilibrate(*adjusted, ions);
    auto systemFeed = item.System()->feed_stream();
    item.CpWaterData(adjusted, systemFeed, false);
}

// The feed waters entered ion by ion, blended, as the calculation feed with its LSI,
// S&DSI and saturations. boronRemoved is set once boron is taken out of the blend.
void prepareBlendedFeed(model::cDREVProjItem& item, std::int16_t temperatureUnit, const BalanceIons& ions,
                        bool& boronRemoved) {
    for (const auto& feed : *item.WaterFeeds())
        feed->CalBalancedConc(model::CalBase::IonicConc, ions.cation, ions.anion);
    item.CalWaterMixture();
    if (HasMembraneWithoutBoronData(item.System())) {
        boronRemoved = true;
        RemoveBoronFromWater(item.WaterFed(), true);
    }
    auto blend = item.WaterFed();
    equilibrate(*blend, ions);
    FreshRawFeedTds(item);   // before its ionic strength and indices read it
    CalculateWaterIndices(item, blend, temperatureUnit);

    // The system feed is the blend with the ions that balance its charge: its TDS, ionic
    // strength, indices and saturations are those of that water, as the reports and the
    // engine see it (the blend's own describe it without the balance's ions).
    auto systemFeed = item.System()->feed_stream();
    item.CpWaterData(blend, systemFeed, true);
    systemFeed->TDS()->Value(0.0);   // the sum of its solutes when next read
    CalculateWaterIndices(item, systemFeed, temperatureUnit);
}

// The feed given by its TDS alone: no boron check, no indices.
void prepareTdsFeed(model::cDREVProjItem& item, const BalanceIons& ions) {
    auto blend = item.WaterFed();
    equilibrate(*blend, ions);
    auto systemFeed = item.System()->feed_stream();
    item.CpWaterData(blend, systemFeed, true);
}

}  // namespace

void CalculateWaterIndices(model::cDREVProjItem& item, std::shared_ptr<model::cWater> water,
                           std::int16_t temperatureUnit) {
    item.CalcSaturation(water);
    const double celsius = detail::drevMain().ConvertUnit(storage::tuCelsius, storage::ucTemperature,
                                                          water->Temperature()->Value(), temperatureUnit);
    std::int32_t errorNumber = 0;
    std::string errorText;
    water->Lsi(cDREVFeed().CalcLSIonWaterConc(water, 1.0, static_cast<float>(celsius), errorNumber, errorText));
    water->StiffDavis(item.CalStiffDavis(static_cast<model::Wtyp>(-1), celsius, static_cast<float>(water->pH()), water));
}

void PrepareCalculationFeed(const std::shared_ptr<model::cDREVProject>& project, std::int16_t caseNumber,
                            int feedSource, const BalanceIons& ions, bool& boronRemoved) {
    boronRemoved = false;
    if (!project) raise(err::ObjectNotSet, "There is no project to calculate.", "PrepareCalculationFeed");
    auto item = project->Proj_Cases()->Item(caseNumber);

    if (feedSource == kAdjustedFeedSource) {
        prepareAdjustedFeed(*item, ions, boronRemoved);
    } else {
        // The raw feed carries no dosing chemical, whatever the scaling choice.
        item->AcidAdded()->Value(0);
        if (item->EnterIons()) prepareBlendedFeed(*item, project->Temperature_Unit(), ions, boronRemoved);
        else prepareTdsFeed(*item, ions);
    }

    auto system = item->System();
    // The water type is the blend's, as the engineer chose it on the "Feed" tab, whichever
    // water the run calculates: the adjusted feed keeps the type the blend had when the
    // scaling calculation made it. The design guidelines, the reports and the project file
    // take it from the first pass's feed.
    if (const std::string type = item->WaterFed()->Water_Type(); !type.empty()) system->feed_stream()->Water_Type(type);
    auto passes = system->Passes();
    if (passes->Count() >= 1) {
        auto systemFeed = system->feed_stream();
        auto passFeed = passes->Item(1)->feed_stream();
        item->CpWaterData(systemFeed, passFeed);
    }
}

void ReblendCalculationFeed(const std::shared_ptr<model::cDREVProjItem>& item, const BalanceIons& ions) {
    if (!item || !item->EnterIons()) return;
    item->CalWaterMixture();
    equilibrate(*item->WaterFed(), ions);
}

}  // namespace drev::rules
