// The blended feed of a case: its feed waters mixed by their shares into WaterFed.
// Concentrations, temperature and the hydrogen and hydroxide ions mix by weight; the
// borate and carbonate equilibria and the pH of the blend are then re-established by
// the rebalance solver.
#include <cstdint>
#include <memory>
#include <vector>

#include "chemistry/chemistry.h"
#include "chemistry/water_chemistry.h"
#include "drev/base/checked.h"
#include "drev/base/error.h"
#include "drev/model/collections.h"
#include "drev/model/projitem.h"
#include "drev/model/qty.h"
#include "drev/model/water.h"

namespace drev::model {

namespace chem = chemistry;

namespace {

constexpr std::int32_t kLargestCount = 32767;   // feed and solute counts are 16-bit

std::int32_t countOf(std::int32_t count) {
    if (count > kLargestCount) raise(err::Overflow, "Too many feed waters or solutes to blend.");
    return count;
}

// One feed copied solute by solute: new solutes sharing the feed's components.
void copySingleFeed(cWater& feed, cWater& blend) {
    for (const auto& solute : *feed.Impurities()) {
        auto copy = WaterChemistry::newSolute(solute->Component(), solute->Concentration()->Value(),
                                              solute->Balance_Conc()->Value());
        copy->CACO3_Factor(solute->CACO3_Factor());
        copy->Equiv_Conc()->Value(solute->Equiv_Conc()->Value());
        copy->Ion_Strength_Factor(solute->Ion_Strength_Factor());
        blend.Impurities()->Add(copy);
    }
    blend.pH(feed.pH());
}

// Adds a feed solute, weighted, into the first slot of its component, or into the
// first free slot (component ID 0 or less) met before one; otherwise it is left out.
void addToSlots(std::vector<std::shared_ptr<cSolute>>& slots, cSolute& solute, double weight) {
    const std::int16_t id = solute.Component()->ID();
    for (auto& slot : slots) {
        const std::int16_t slotId = slot->Component()->ID();
        if (slotId > 0 && slotId == id) {
            slot->Concentration()->Value(slot->Concentration()->Value() + weight * solute.Concentration()->Value());
            slot->Balance_Conc()->Value(slot->Balance_Conc()->Value() + weight * solute.Balance_Conc()->Value());
            return;
        }
        if (slotId <= 0) {
            slot = WaterChemistry::newSolute(solute.Component(), weight * solute.Concentration()->Value(),
                                             weight * solute.Balance_Conc()->Value());
            return;
        }
    }
}

}  // namespace

double cDREVProjItem::BlendedFeedTemperature() {
    auto feeds = WaterFeeds();
    if (feeds->Count() == 0) return 0.0;
    std::int16_t unit = WaterFed()->Temperature()->Unit_Index();
    if (unit == 0) unit = feeds->Item(1)->Temperature()->Unit_Index();
    // Each feed's temperature in the blend's unit: as stored where its unit is the blend's.
    std::vector<double> temperatures;
    std::vector<double> fractions;
    for (const auto& feed : *feeds) {
        auto t = feed->Temperature();
        temperatures.push_back(t->Unit_Index() == unit ? t->Value()
                                                       : chem::celsiusInUnit(chem::celsiusOf(t->Value(), t->Unit_Index()), unit));
        fractions.push_back(feed->Feeding_Fraction());
    }
    const std::vector<double> weights = chem::blendWeights(fractions);
    // The mean as the first feed's temperature and the weighed differences from it: equal
    // temperatures add nothing to it, whatever the weights add up to in doubles.
    const double first = temperatures.front();
    double difference = 0.0;
    for (std::size_t k = 0; k < temperatures.size(); ++k)
        difference += weights[k] * (temperatures[k] - first);
    return chk::finite(first + difference, "temperature of the blend");
}

double cDREVProjItem::BlendedFeedTDS() {
    auto feeds = WaterFeeds();
    std::vector<double> fractions;
    for (const auto& feed : *feeds) fractions.push_back(feed->Feeding_Fraction());
    const std::vector<double> weights = chem::blendWeights(fractions);
    double tds = 0.0;
    std::size_t k = 0;
    for (const auto& feed : *feeds) tds += weights[k++] * feed->TDS()->Value();
    return chk::finite(tds, "TDS of the blend");
}

void WaterChemistry::blendFeeds(cDREVProjItem& item) {
    if (!item.WaterFeeds.stored()) return;
    if (!item.WaterFed.stored()) {
        item.WaterFed(std::make_shared<cWater>());
    } else {
        auto solutes = item.WaterFed.stored()->Impurities();
        for (std::int32_t k = solutes->Count(); k >= 1; --k) solutes->Remove(k);
    }
    cWater& blend = *item.WaterFed.stored();
    const colStream& feeds = *item.WaterFeeds.stored();
    const std::int32_t feedCount = countOf(feeds.Count());

    if (feedCount == 1) {
        copySingleFeed(*feeds.Item(1), blend);
        return;
    }

    // The template: the first feed with the most solutes. Each feed with solutes first
    // has its carbonate re-split at its own pH.
    std::shared_ptr<cWater> templateFeed;
    std::int32_t templateCount = 0;
    std::vector<double> fractions;
    for (const auto& feed : feeds) {
        const std::int32_t count = countOf(feed->Impurities()->Count());
        if (count > templateCount) {
            templateFeed = feed;
            templateCount = count;
        }
        if (count >= 1) feed->BalanceCarbonates();
        fractions.push_back(feed->Feeding_Fraction());
    }

    std::vector<std::shared_ptr<cSolute>> slots;
    if (templateFeed)
        for (const auto& solute : *templateFeed->Impurities()) slots.push_back(newSolute(solute->Component(), 0.0, 0.0));

    // Shares that add up to 1, so that a blend never holds more than its feeds.
    const std::vector<double> weights = chem::blendWeights(fractions);
    double hydrogen = 0.0;   // Σ w 10^(−pH)      [mol/L]
    double hydroxide = 0.0;  // Σ w 10^(pH − 14)  [mol/L]
    std::size_t k = 0;
    for (const auto& feed : feeds) {
        const double weight = weights[k++];
        hydrogen += weight * chk::pow(10.0, -feed->pH(), "hydrogen ion of a feed");
        hydroxide += weight * chk::pow(10.0, feed->pH() - 14.0, "hydroxide of a feed");
        for (const auto& solute : *feed->Impurities()) addToSlots(slots, *solute, weight);
    }

    const double hydrogenIon = chem::blendHydrogenIon(hydrogen, hydroxide);
    blend.pH(-chk::log10(hydrogenIon, "hydrogen ion of the blend"));
    const double hydroxideIon = chk::div(chem::kWaterIonProduct, hydrogenIon);

    // The blend's temperature in its own unit; a blend whose temperature has no unit yet
    // takes the unit of the first feed.
    auto temperature = blend.Temperature();
    if (feedCount > 0 && temperature->Unit_Index() == 0) {
        auto first = feeds.Item(1)->Temperature();
        temperature->Unit_Index(first->Unit_Index());
        temperature->Unit(first->Unit());
    }
    temperature->Value(item.BlendedFeedTemperature());

    for (auto& slot : slots)
        if (slot->Component()->ID() > 0) blend.Impurities()->Add(slot);

    const std::int16_t hydroxidePosition = blend.fdSoluteIndex("OH");
    if (hydroxidePosition > 0) {
        auto solute = blend.Impurities()->Item(hydroxidePosition);
        if (solute->Concentration()->Value() == 0.0)
            solute->Concentration()->Value(1000.0 * molarMass(*solute) * hydroxideIon);
    }

    blend.TDS()->Value(0.0);   // recomputed from the solutes at the next read
    if (blend.Impurities()->Count() >= 1) blend.Rebalance();
}

}  // namespace drev::model
