// The design checks, area and flux and the boron check on the shipped reference data:
// the configuration archive's water types, guideline tables, products and membranes, and
// a brackish case calculated by the real engine.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "design_checks_fixture.h"
#include "drev/rules/run/boron_check.h"
#include "drev/rules/checks/design_checks.h"
#include "drev/rules/checks/pass_flux.h"
#include "own_b_values.h"
#include "drev/test/scripted_prompts.h"
#include "integration/integration_support.h"

namespace drev::rules {
namespace {

using namespace drev::integration;
using testing::addStage;
using testing::ElementFlows;
using Strings = std::vector<std::string>;

// The program's state after start-up on the shipped data, numbers shown with a decimal
// point.
class ShippedData : public IntegrationTest {
protected:
    void SetUp() override {
        IntegrationTest::SetUp();
        storage::state().NumberLocale = pointLocale();
    }
};

std::string field(const xml::Node& row, const char* name) { return trim(row.firstChildElement(name).text()); }

// The rows of a guideline table for a water type, read straight from the document.
std::vector<xml::Node> rowsOf(const std::string& table, std::int32_t waterType) {
    return storage::state().CfgDoc->selectNodes("/dataroot/" + table + "[Water_Type='" + std::to_string(waterType) + "']");
}

// The highest feed pressure per product guideline index, psig, from the document.
std::map<std::string, double> pressureLimits() {
    std::map<std::string, double> limits;
    for (const auto& row : storage::state().CfgDoc->selectNodes("/dataroot/qry_GuideLine_Pressure")) {
        EXPECT_EQ(field(row, "Pressure_Unit_Idx"), "1") << "the shipped pressure limits are in psig";
        limits.emplace(field(row, "Prod_Idx"), std::stod(field(row, "Feed_Pressure")));
    }
    return limits;
}

std::set<std::string> obsoleteProducts() {
    std::set<std::string> products;
    for (const auto& row : storage::state().CfgDoc->selectNodes("/dataroot/qry_Product_Desc_Export"))
        if (field(row, "Obsolete") == "1") products.insert(field(row, "Description"));
    return products;
}

TEST_F(ShippedData, EveryWaterTypeAndGuidelineTableYieldsItsLimits) {
    const auto pressures = pressureLimits();
    const auto obsolete = obsoleteProducts();
    ASSERT_FALSE(obsolete.empty());
    const long waterTypes = storage::state().WaterTypeList->Count();
    ASSERT_EQ(waterTypes, 10);

    int productsChecked = 0;
    int recoveryWarnings = 0;
    for (const auto& waterType : *storage::state().WaterTypeList) {
        for (std::int16_t smallCommercial : {0, 1}) {
            const char* productTable = smallCommercial ? "qry_GuideLine_SCProd" : "qry_GuideLine_Prod";
            const char* recoveryTable = smallCommercial ? "qry_GuideLine_SCRecovery" : "qry_GuideLine_Recovery";
            const auto recoveryRows = rowsOf(recoveryTable, waterType->ID());
            const double recoveryLimit = recoveryRows.empty() ? 0.0 : std::stod(field(recoveryRows[0], "Recovery"));

            std::set<std::string> seen;
            for (const auto& row : rowsOf(productTable, waterType->ID())) {
                const std::string product = field(row, "ProductName");
                if (!seen.insert(product).second) continue;   // the first row of a product holds
                SCOPED_TRACE(waterType->RName() + (smallCommercial ? " (small commercial) " : " ") + product);
                ASSERT_EQ(field(row, "Flow_Unit_Idx"), "1") << "the shipped flow limits are in gpm";
                const double feedMax = std::stod(field(row, "Feed_Flow"));
                const double permeateMax = std::stod(field(row, "Perm_Flow"));
                const double concentrateMin = std::stod(field(row, "Con_Flow"));

                // The first element just beyond every limit, in gpm and psig: 1 % over the
                // maxima, 1 % under the concentrate minimum. The second at every flow and
                // pressure limit, its recovery 1 % over the element recovery limit.
                auto pass = std::make_shared<cSystemPass>();
                pass->feed_stream()->Water_Type(waterType->RName());
                const auto pressure = pressures.find(field(row, "Prod_Idx"));
                const double pressureMax = pressure == pressures.end() ? 5000 : pressure->second;
                const ElementFlows beyond{.feed = feedMax * 1.01,
                                          .permeate = permeateMax * 1.01,
                                          .concentrate = concentrateMin * 0.99,
                                          .pressure = pressureMax * 1.01};
                const ElementFlows atLimits{.feed = feedMax,
                                            .permeate = feedMax * recoveryLimit * 1.01,
                                            .concentrate = concentrateMin,
                                            .pressure = pressureMax};
                addStage(*pass, 1, {testing::element(product, beyond), testing::element(product, atLimits)});
                CheckDesignGuidelines(pass, smallCommercial);

                // The second element's permeate may pass the permeate maximum too: that
                // entry is already there and is not repeated.
                Strings expected;
                const std::string recoveryWarning =
                    "ElementRecoveryExceeded|" + product + "|" + FormatByMagnitude(recoveryLimit * 100) + "|%";
                if (recoveryLimit > 0 && beyond.permeate / beyond.feed > recoveryLimit)
                    expected.push_back(recoveryWarning);
                expected.push_back("FeedFlowExceeded|" + product + "|" + FormatByMagnitude(feedMax) + "|gpm");
                expected.push_back("PermeateFlowExceeded|" + product + "|" + FormatByMagnitude(permeateMax) + "|gpm");
                expected.push_back("ConcentrateTooLow|" + product + "|" + FormatByMagnitude(concentrateMin) + "|gpm");
                if (pressure != pressures.end())
                    expected.push_back("FeedPressureExceeded|" + product + "|" + FormatByMagnitude(pressureMax) +
                                       "|psig");
                if (obsolete.count(product)) expected.push_back("ElementObsolete|" + product);
                if (recoveryLimit > 0 && expected.front() != recoveryWarning) {
                    expected.push_back(recoveryWarning);
                    ++recoveryWarnings;
                }
                EXPECT_EQ(testing::texts(*pass->DesignInfo()), expected);
                ++productsChecked;
            }
        }
    }
    // Every product row of both tables, each water type's products once.
    EXPECT_EQ(productsChecked, 209);
    EXPECT_GT(recoveryWarnings, 0);
    EXPECT_EQ(storage::state().WaterTypeList->Count(), waterTypes);
}

TEST_F(ShippedData, WaterTypeMissingFromTheConfigurationIsNotAddedToIt) {
    auto pass = std::make_shared<cSystemPass>();
    pass->feed_stream()->Water_Type("Glacier Melt");
    addStage(*pass, "BW8-3650", 1, {.feed = 500, .permeate = 400, .concentrate = 0.1, .pressure = 5000});
    CheckDesignGuidelines(pass, 0);
    EXPECT_EQ(testing::texts(*pass->DesignInfo()), (Strings{"ElementObsolete|BW8-3650"}));
    EXPECT_EQ(storage::state().WaterTypeList->Count(), 10);
}

// A calculated brackish case: 4:2 vessels of six BW8-4000 (400 ft2), 150 gpm permeate.
class CalculatedBrackish : public ShippedData {
protected:
    // Calculated once, by the first test that asks, after the fixture's start-up.
    static const Calculated& calculated() {
        static const Calculated result = calculateDesign(brackishDesign());
        return result;
    }
};

TEST_F(CalculatedBrackish, AreaAndFluxOfThePassAndItsStages) {
    const auto& project = calculated().project;
    auto system = systemOf(*project);
    auto pass = system->Passes()->Item(1);
    CalcCaseAreaAndFlux(project, 1);

    // 36 elements of 400 ft2 (stored as 37.16 m2): 14,400 ft2.
    EXPECT_NEAR(pass->TotalArea()->Value(), 14400, 1e-6);
    EXPECT_EQ(pass->TotalArea()->Unit(), "ft2");
    EXPECT_EQ(pass->Ave_Flux()->Unit(), "gfd");
    // 150 gpm × 1440 / 14,400 ft2 = 15 gfd, within the pump controller's 0.01 %.
    EXPECT_NEAR(pass->Ave_Flux()->Value(), 15.0, 15.0 * 2e-4);
    EXPECT_NEAR(pass->Ave_Flux()->Value(), averageFluxGfd(*system), 1e-9);

    // The stage permeates add up to the pass permeate: the area-weighted stage fluxes give
    // the pass flux (balance closed by the engine to 1e-6).
    double weighted = 0;
    for (std::int16_t s = 1; s <= 2; ++s) {
        auto stage = pass->Stages()->Item(s);
        EXPECT_EQ(stage->Ave_Flux()->Unit(), "gfd");
        weighted += stage->Ave_Flux()->Value() * stage->Num_PVs() * 6 * 400;
    }
    EXPECT_NEAR(weighted / 14400, pass->Ave_Flux()->Value(), 1e-5);
    EXPECT_GT(pass->Stages()->Item(1)->Ave_Flux()->Value(), pass->Stages()->Item(2)->Ave_Flux()->Value())
        << "the first stage sees the higher net driving pressure";
}

TEST_F(CalculatedBrackish, DesignWithinTheGuidelinesAndItsConcentrateSaturations) {
    const auto& project = calculated().project;
    auto item = project->Proj_Cases()->Item(1);
    auto pass = systemOf(*project)->Passes()->Item(1);
    ASSERT_EQ(pass->feed_stream()->Water_Type(), "Well Water, SDI < 3");

    // Well water guidelines of BW8-4000: element recovery 0.19, feed at most 75 gpm,
    // permeate at most 8.33 gpm, concentrate at least 12 gpm, feed at most 600 psig.
    double highestRecovery = 0, highestFeed = 0, highestPermeate = 0, lowestConcentrate = 1e9, highestPressure = 0;
    for (const auto& stage : *pass->Stages())
        for (const auto& element : *stage->PressureVessels()->PV()->Elements()) {
            const double feed = element->feed_stream()->Flow()->Value();
            highestRecovery = std::max(highestRecovery, element->permeate_stream()->Flow()->Value() / feed);
            highestFeed = std::max(highestFeed, feed);
            highestPermeate = std::max(highestPermeate, element->permeate_stream()->Flow()->Value());
            lowestConcentrate = std::min(lowestConcentrate, element->Concentrate_Stream()->Flow()->Value());
            highestPressure = std::max(highestPressure, element->feed_stream()->Pressure()->Value());
        }
    ASSERT_LT(highestRecovery, 0.19);
    ASSERT_LT(highestFeed, 75);
    ASSERT_LT(highestPermeate, 8.33);
    ASSERT_GT(lowestConcentrate, 12);
    ASSERT_LT(highestPressure, 600);

    // The concentrate's saturations, as the run computes them before the check.
    auto concentrate = pass->Concentrate_Stream();
    item->CalcSaturation(concentrate);
    concentrate->Warnings()->Add("LangelierHigh");   // a stale warning
    concentrate->Lsi(0);
    concentrate->StiffDavis(0);
    CheckDesignGuidelines(pass, item->SmallCommercial());

    EXPECT_EQ(testing::texts(*pass->DesignInfo()), Strings{});
    Strings expected;
    for (const auto& salt : *concentrate->SaturatedChems())
        if (salt->Equiv_Conc()->Value() > 100) {
            const std::string& name = salt->Component()->C_Name();
            expected.push_back("SaturatedChem|" + name.substr(0, name.find(' ')));
        }
    if (!expected.empty()) expected.push_back("AntiscalantsRequired");
    EXPECT_EQ(testing::texts(*concentrate->Warnings()), expected);
    EXPECT_GT(concentrate->SaturatedChems()->Count(), 0);
}

TEST_F(ShippedData, EveryProductsMembraneHasBoronData) {
    // One stage per product of the configuration, each element filled from it.
    auto system = std::make_shared<cDREVSys>();
    system->Passes()->SysPass(nullptr);
    auto pass = system->Passes()->SysPass();
    system->Passes()->Add(pass);
    for (const auto& product : *storage::state().ProductList) {
        auto element = std::make_shared<cElement>();
        element->ProdName(product->RName());
        AssignElementData(element);
        addStage(*pass, 1, {element});
    }
    ASSERT_EQ(pass->Stages()->Count(), 42);
    EXPECT_FALSE(HasMembraneWithoutBoronData(system));

    // The species carry the exact names the check looks for: a zero borate value in one
    // membrane's sodium list is found.
    auto membrane = pass->Stages()->Item(17)->PressureVessels()->PV()->Elements()->Item(1)->Membrane();
    ASSERT_TRUE(testing::setOwnSodiumBValue(*membrane, "H2BO3", 0));
    EXPECT_TRUE(HasMembraneWithoutBoronData(system));
}

TEST_F(ShippedData, ConfiguredWaterLosesItsBoron) {
    test::ScriptedPrompts prompts;
    rules::state().Prompts = &prompts;
    auto water = configuredWater({{"Na", 10781}, {"Cl", 19353}, {"H3BO3", 25.7}});
    RemoveBoronFromWater(water, true);
    for (const char* species : {"H3BO3", "H2BO3"})
        EXPECT_EQ(water->Impurities()->Item(water->fdSoluteIndex(species))->Concentration()->Value(), 0.0);
    EXPECT_EQ(water->Impurities()->Item(water->fdSoluteIndex("Na"))->Concentration()->Value(), 10781.0);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].title, "Boron");
}

}  // namespace
}  // namespace drev::rules
