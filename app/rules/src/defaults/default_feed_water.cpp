// The waters of a case built from defaults: the case feed (its frame and analysis), the
// feed waters, the entry mode, and the adjusted feed and concentrate of the scaling tab.
#include "drev/rules/defaults/default_feed_water.h"

#include <cstdint>
#include <string>

#include "default_case_build.h"
#include "drev/base/error.h"
#include "drev/base/text.h"
#include "drev/rules/defaults/case_defaults.h"
#include "drev/rules/water_chemistry/feed_chemistry.h"
#include "drev/rules/settings/program_state.h"
#include "drev/model/model.h"
#include "drev/storage/deep_copy.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/globals.h"
#include "drev/storage/units.h"
#include "drev/storage/water_lists.h"

namespace drev::rules {
namespace detail {
namespace {

// RequiredSolute raises with this source whichever routine calls it, so a species missing while
// InitCaseFeedWater clears the scaling waters is reported under this name too.
constexpr const char* kFeedDefaultsSource = "InitProjectFromDefaults";
// The neutral pH that stands in for a default pH that is missing or not above 0.
constexpr double kNeutralDefaultPH = 7.6;

// A whole-case raise of the carbonate equilibrium's own failure.
void balanceCarbonates(model::cWater& water) {
    std::int32_t number = 0;
    std::string text;
    // The call reports failure through number and text instead of raising. Both start out cleared,
    // so a number still at 0 afterwards counts as success.
    water.CalcGasEquilibrium(model::CalEquilibrium::calCO3, number, text, g_MinCO3Conc, g_MinHCO3Conc);
    if (number != 0) raise(number, text, "Calculating CO3 Equilibrium");
}

// Concentration of a species (which must be present) set to a value.
void setConcentration(model::cWater& water, const char* shortName, double value) {
    RequiredSolute(water, shortName)->Concentration()->Value(value);
}

// Calls visit(position of the species, ion index) for every default ion whose trimmed
// name is not empty and whose species the water holds; missing species are skipped.
template <class Visit>
void forEachDefaultIon(model::cWater& water, Visit visit) {
    // The index passed to visit is the position in this name list, and callers use it to read the
    // parallel concentration and equivalent tables. Skipped names still use up their index, so
    // later ions stay aligned with their values.
    const auto& names = rules::state().Defaults.DefIonNames;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string name = trim(names[i]);
        if (name.empty()) continue;
        const std::int16_t k = water.fdSoluteIndex(name);
        // Solute positions count from 1, so a result below 1 or above the count means the water
        // lacks the species. Here that is tolerated, whereas RequiredSolute raises for the same
        // result.
        if (k >= 1 && k <= water.Impurities()->Count()) visit(water.Impurities()->Item(k), i);
    }
}

}  // namespace

// ConvertUnit takes the target unit first and the source unit last, so the gpm figure comes back
// in the unit of flowIndex.
double DefaultCaseUnits::flow(double gpm) const {
    return storage::cDREVMain().ConvertUnit(flowIndex, storage::ucFlowRate, gpm, storage::fuGpm);
}

double DefaultCaseUnits::temperature(double celsius) const {
    return storage::cDREVMain().ConvertUnit(temperatureIndex, storage::ucTemperature, celsius, storage::tuCelsius);
}

std::shared_ptr<model::cSolute> RequiredSolute(model::cWater& water, const std::string& shortName) {
    const std::int16_t k = water.fdSoluteIndex(shortName);
    if (k < 1 || k > water.Impurities()->Count())
        raise(err::SubscriptOutOfRange,
              "The component table of the configuration has no component \"" + shortName + "\".", kFeedDefaultsSource);
    return water.Impurities()->Item(k);
}

void BuildCaseFeedFrame(model::cDREVProjItem& item, const DefaultCaseUnits& units) {
    const storage::cDREVMain main;
    auto fed = item.WaterFed();
    auto temperature = fed->Temperature();
    temperature->Value(units.temperature(rules::state().Defaults.DefTemperature));
    temperature->Unit_Index(units.temperatureIndex);
    temperature->Unit(units.temperatureText);
    fed->TDS()->Unit(units.concentrationText);
    fed->TDS()->Unit_Index(units.concentrationIndex);
    fed->Pressure()->Unit_Index(units.pressureIndex);
    fed->Pressure()->Unit(units.pressureText);
    // Default flows are indexed by feed number from 1. BuildFeedWaters reads the same entry, so
    // the case feed and feed water 1 start with equal flows.
    fed->Flow()->Value(units.flow(rules::state().Defaults.DefFeedFlow[1]));
    fed->Flow()->Unit(units.flowText);
    fed->Flow()->Unit_Index(units.flowIndex);
    // The ID has to be set before the type name is looked up from it. Type 1 is provisional:
    // BuildFeedWaters later replaces it with the type of feed water 1.
    fed->ID(1);
    fed->Water_Type(main.GetDescName(storage::state().WaterTypeList, fed->ID()));
    auto systemFeed = item.System()->feed_stream();
    systemFeed->ID(fed->ID());
    systemFeed->Water_Type(fed->Water_Type());
}

void BuildCaseFeedAnalysis(model::cDREVProjItem& item, const DefaultCaseUnits& units, DefaultFeedSums& sums) {
    auto fed = item.WaterFed();
    // The component list must be loaded first, because the ion loop and the setConcentration calls
    // below look species up in it.
    storage::LoadWaterComponents(fed);
    forEachDefaultIon(*fed, [&](const std::shared_ptr<model::cSolute>& solute, std::size_t i) {
        auto equivalent = solute->Equiv_Conc();
        equivalent->Unit(units.concentrationText);
        equivalent->Unit_Index(units.concentrationIndex);
        // The equivalents come from the column of feed 1, while the concentration below comes from
        // the case's own ion table.
        equivalent->Value(rules::state().Defaults.DefFeedIonEquiv[i][1]);
        solute->Concentration()->Value(rules::state().Defaults.DefIonConc[i]);
        // This sum covers the default ion table alone. The concentrations set after the loop are
        // not added, so a case whose table is all zero still counts as having no ions in
        // SetEntryModeAndBlend, even with a positive DefHCO3.
        sums.caseIons += rules::state().Defaults.DefIonConc[i];
    });

    // The negated test also catches NaN. The replacement is written back to the shared defaults,
    // and BuildFeedWaters depends on it to recognise that no specific case pH was given.
    if (!(rules::state().Defaults.DefPH > 0)) rules::state().Defaults.DefPH = kNeutralDefaultPH;
    fed->pH(rules::state().Defaults.DefPH);
    fed->Lsi(rules::state().Defaults.DefLSI);
    fed->IonStrength(0);

    // From here to SO4, fixed assignments overwrite what the ion loop stored for the same species,
    // so they must stay after it.
    setConcentration(*fed, "HCO3", rules::state().Defaults.DefHCO3);
    fed->Equi_CO2(0);
    setConcentration(*fed, "CO3", 0);
    setConcentration(*fed, "Ba", 0);
    setConcentration(*fed, "Ca", rules::state().Defaults.DefCa);
    setConcentration(*fed, "Sr", 0);
    setConcentration(*fed, "F", 0);
    setConcentration(*fed, "SiO2", 0);
    setConcentration(*fed, "SO4", 0);

    // Balancing follows the last concentration change, and the carbonate equilibrium comes at the
    // end so that it works on the balanced ions and the pH set above.
    fed->CalBalancedConc(model::CalBase::IonicConc, "Na", "Cl");
    item.SpareSalts(storage::state().SpareSalts);
    storage::InitSaturatedChems(fed);
    balanceCarbonates(*fed);
}

void BuildFeedWaters(model::cDREVProjItem& item, const DefaultCaseUnits& units, DefaultFeedSums& sums) {
    const storage::cDREVMain main;
    auto fed = item.WaterFed();
    auto feeds = item.WaterFeeds();
    for (int i = 1; i <= storage::LegacyDefaults::kPasses; ++i) {
        // The second turn builds nothing: it shows the message if more than one feed is
        // configured, then leaves the loop.
        if (i >= 2) {
            if (rules::state().Defaults.DefNumFeeds > 1)
                prompts().message(kMultipleFeedsText, MsgButtons::OK, MsgIcon::None, kMultipleFeedsTitle);
            break;
        }
        feeds->Stream(nullptr);
        auto water = feeds->Stream();
        water->FeedNum(static_cast<std::int16_t>(i));
        // A mapped type of 0 falls back to type 1, so the name lookup below does not receive 0.
        const std::int32_t waterType = MapDefaultUnitCode(static_cast<std::int16_t>(rules::state().Defaults.DefWaterType[i]));
        water->ID(static_cast<std::int16_t>(waterType == 0 ? 1 : waterType));
        water->Water_Type(main.GetDescName(storage::state().WaterTypeList, water->ID()));
        fed->ID(water->ID());
        fed->Water_Type(water->Water_Type());
        auto systemFeed = item.System()->feed_stream();
        systemFeed->ID(water->ID());
        systemFeed->Water_Type(water->Water_Type());

        // The case's default pH wins unless it is the neutral default; then the feed's own.
        const double casePH = rules::state().Defaults.DefPH;
        const double feedPH = rules::state().Defaults.DefFeedPH[i];
        // The exact comparison works because the fallback assigns this same constant. With a case
        // pH of 0, stored as 7.6, and a feed pH of 8.1, the water gets 8.1; with a case pH of 7.0
        // it gets 7.0.
        if (casePH > 0 && casePH != kNeutralDefaultPH)
            water->pH(casePH);
        else if (feedPH > 0)
            water->pH(feedPH);
        else
            water->pH(kNeutralDefaultPH);

        // The case feed's temperature is already in the project's unit, so it is copied without
        // conversion. BuildCaseFeedFrame must therefore have run before.
        water->Temperature()->Value(fed->Temperature()->Value());
        // The fraction is read back by the TDS sum and the flow below, so it must be set before
        // them. At 1.0 the feed carries the full flow.
        water->Feeding_Fraction(1.0F);
        water->TDS()->Value(rules::state().Defaults.DefFeedTDS[i]);
        sums.feedTds += rules::state().Defaults.DefFeedTDS[i] * water->Feeding_Fraction();
        water->Flow()->Value(units.flow(rules::state().Defaults.DefFeedFlow[1]) * water->Feeding_Fraction());

        storage::LoadWaterComponents(water);
        forEachDefaultIon(*water, [&](const std::shared_ptr<model::cSolute>& solute, std::size_t j) {
            auto equivalent = solute->Equiv_Conc();
            equivalent->Unit(units.concentrationText);
            equivalent->Unit_Index(units.concentrationIndex);
            // These tables are indexed by ion first and feed number second.
            equivalent->Value(rules::state().Defaults.DefFeedIonEquiv[j][i]);
            solute->Concentration()->Value(rules::state().Defaults.DefFeedIonConc[j][i]);
            sums.feedIons += static_cast<float>(rules::state().Defaults.DefFeedIonConc[j][i]);
        });
        water->CalBalancedConc(model::CalBase::IonicConc, "", "");
        // With no default ions the equilibrium is skipped, and the case is later put in TDS entry
        // by SetEntryModeAndBlend.
        if (sums.feedIons > 0) balanceCarbonates(*water);
        feeds->Add(water);
    }
}

void SetEntryModeAndBlend(model::cDREVProjItem& item, const DefaultFeedSums& sums) {
    // Any positive feed ion sum selects entry by ions; otherwise the case is entered by TDS, taken
    // from the feed sum or, when that is not positive, from DefTDS. A feed sum of 0 with DefTDS
    // 2000 gives 2000.
    item.EnterIons(sums.feedIons > 0);
    auto fed = item.WaterFed();
    if (!item.EnterIons()) {
        if (fed->pH() == 0) fed->pH(item.WaterFeeds()->Item(1)->pH());
        fed->TDS()->Value(sums.feedTds <= 0 ? rules::state().Defaults.DefTDS : sums.feedTds);
    }
    // The side that has ions supplies the one that has none. With case ions 0 and feed ions 350
    // the mixture is calculated; with 350 and 0 the case feed is copied to feed water 1. If both
    // or neither have ions, the waters stay as built.
    if (sums.caseIons == 0 && sums.feedIons > 0)
        item.CalWaterMixture();
    else if (sums.feedIons == 0 && sums.caseIons > 0)
        storage::CopyWater(fed, item.WaterFeeds()->Item(1));
}

}  // namespace detail

namespace {

// A water of the scaling tab with the values its calculation writes cleared: ionic
// strength, bicarbonate, carbon dioxide, carbonate, TDS and the saturations.
void clearScalingValues(const std::shared_ptr<model::cWater>& water) {
    water->IonStrength(0);
    // The water must already hold HCO3 and CO3, otherwise RequiredSolute raises. InitCaseFeedWater
    // therefore fills an empty water before calling this.
    detail::RequiredSolute(*water, "HCO3")->Concentration()->Value(0);
    water->Equi_CO2(0);
    detail::RequiredSolute(*water, "CO3")->Concentration()->Value(0);
    water->TDS()->Value(0);
    storage::InitSaturatedChems(water);
}

}  // namespace

void InitCaseFeedWater(const std::shared_ptr<model::cDREVProjItem>& Case) {
    if (!Case) return;
    auto fed = Case->WaterFed();
    // An empty component list marks a water not yet filled. The same test guards the two copies
    // below, so waters that already have components keep their other ions when this runs again.
    if (fed->Impurities()->Count() == 0) Case->CalWaterMixture();

    auto adjusted = Case->Fed_Adjusted();
    if (adjusted->Impurities()->Count() == 0) Case->CpWaterData(fed, adjusted, false);

    const bool softening = rules::state().Defaults.DefScalingType != 0;
    // Any nonzero default type becomes 2 and forces the acid flag on. With type 0 the flag follows
    // its own default, so type 0 with acid 1 gives type 0 and acid true.
    Case->ScalingType(static_cast<std::int16_t>(softening ? 2 : 0));
    Case->ScalingAcidWater(softening || rules::state().Defaults.DefScalingAcidWater != 0);

    adjusted->pH(fed->pH());
    adjusted->Lsi(rules::state().Defaults.DefAdjLSI);
    clearScalingValues(adjusted);

    auto concentrate = Case->Fed_Rejected();
    // The copy is taken from the adjusted feed after its clearing, so that water must be prepared
    // first. The pH and index it brings along are then reset to 0.
    if (concentrate->Impurities()->Count() == 0) Case->CpWaterData(adjusted, concentrate, false);
    concentrate->pH(0);
    concentrate->Lsi(0);
    clearScalingValues(concentrate);
}

}  // namespace drev::rules
