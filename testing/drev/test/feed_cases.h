#pragma once
// Cases for the feed scaling chemistry on the shipped reference data (the configuration
// loaded as start-up loads it: drev/test/shipped_configuration.h): a case of one feed water
// (every component of the configuration, the given analysis charge-balanced with NaCl)
// blended into its feed, with a one-pass system at the scaling recovery. No test
// framework here: benchmarks use it too.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "drev/base/error.h"
#include "drev/model/model.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/storage_state.h"
#include "drev/storage/units.h"
#include "drev/test/shipped_configuration.h"

namespace drev::test {

struct FeedIon {
    const char* name;   // component Short_Name
    double mgL;
};

struct FeedDesign {
    std::vector<FeedIon> analysis;      // mg/L, before the charge balance
    double pH = 7.5;
    double temperature = 25;            // °C
    double recovery = 0.75;             // scaling recovery, a fraction
    std::string dosingChemical = "H2SO4";
};

// A water holding every component of the configuration, with the given concentrations.
inline std::shared_ptr<model::cWater> configuredWater(const std::vector<FeedIon>& analysis) {
    auto water = std::make_shared<model::cWater>();
    storage::cDREVMain().GetWaterImpurityDataXML(water, *storage::state().CfgDoc);
    for (const FeedIon& ion : analysis) {
        const std::int16_t position = water->fdSoluteIndex(ion.name);
        if (position < 1) raise(err::InvalidArgument, std::string("no component ") + ion.name, "feed cases");
        water->Impurities()->Item(position)->Concentration()->Value(ion.mgL);
    }
    return water;
}

// The concentration of a component of the water, mg/l, by its short name.
inline double mgL(model::cWater& water, const std::string& name) {
    return water.Impurities()->Item(water.fdSoluteIndex(name))->Concentration()->Value();
}

inline void setCelsius(model::cWater& water, double celsius) {
    water.Temperature()->Unit_Index(storage::tuCelsius);
    water.Temperature()->Unit("C");
    water.Temperature()->Value(celsius);
}

// The case as the feed tab leaves it: one feed, balanced with NaCl, carbonate and
// bicarbonate of 0 raised to their trace floors, blended into WaterFed; a one-pass system
// of 100 gpm at the scaling recovery; NaCl as balance and the design's dosing chemical.
inline std::shared_ptr<model::cDREVProjItem> buildFeedCase(const FeedDesign& design) {
    auto item = std::make_shared<model::cDREVProjItem>();
    item->ItemNum(1);
    item->EnterIons(true);
    item->Balance_Chem()->RName("NaCl");
    item->Dosing_Chem()->RName(design.dosingChemical);
    item->SpareSalts(storage::state().SpareSalts);
    item->ScalingRecovery(design.recovery);

    auto feed = configuredWater(design.analysis);
    feed->FeedNum(1);
    feed->Feeding_Fraction(1.0F);
    feed->pH(design.pH);
    setCelsius(*feed, design.temperature);
    for (const char* trace : {"CO3", "HCO3"}) {
        auto concentration = feed->Impurities()->Item(feed->fdSoluteIndex(trace))->Concentration();
        if (concentration->Value() == 0.0) concentration->Value(1e-6);
    }
    feed->CalBalancedConc(model::CalBase::IonicConc, "Na", "Cl");
    item->WaterFeeds()->Add(feed);

    auto fed = configuredWater({});
    setCelsius(*fed, design.temperature);
    item->WaterFed(fed);
    item->CalWaterMixture();

    auto system = item->System();
    system->feed_stream()->Flow()->Value(100);
    system->permeate_stream()->Flow()->Value(100 * design.recovery);
    auto passes = system->Passes();
    passes->SysPass(nullptr);
    auto pass = passes->SysPass();
    pass->ID(1);
    pass->Recovery(design.recovery);
    passes->Add(pass);
    return item;
}

// A hard brackish well water of about 2000 mg/L.
inline FeedDesign brackishFeed() {
    return {.analysis = {{"Ca", 140}, {"Mg", 45}, {"Na", 490}, {"HCO3", 280}, {"SO4", 340}, {"Cl", 700}},
            .pH = 7.6,
            .temperature = 25,
            .recovery = 0.75};
}

// Standard seawater (35 g/kg, major ions; boron 4.5 mg/L as boric acid).
inline FeedDesign seawaterFeed() {
    return {.analysis = {{"Na", 10781}, {"Mg", 1284}, {"Ca", 412}, {"K", 399}, {"Sr", 7.9}, {"Cl", 19353},
                         {"SO4", 2712}, {"HCO3", 105}, {"Br", 67}, {"CO3", 14}, {"F", 1.3}, {"H3BO3", 25.7}},
            .pH = 8.1,
            .temperature = 25,
            .recovery = 0.45};
}

}  // namespace drev::test
