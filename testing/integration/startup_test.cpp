// Start-up on the shipped data: the configuration archive opens with the shipped key and
// validates, and the lookup lists that start-up caches hold the reference data of the
// catalogue source.
#include <set>
#include <string>

#include "drev/base/text.h"
#include "drev/test/errors.h"
#include "integration_support.h"

namespace drev::integration {
namespace {

TEST(StartUp, ConfigurationArchiveOpensWithTheShippedKeyOnly) {
    const ZipFile zip(dataFolder());
    xml::Document config;
    zip.LoadCFG(config, configurationArchive());   // decrypted and validated against DREVCFGv2.xsd
    ASSERT_TRUE(config.root());
    EXPECT_EQ(config.root().name(), "dataroot");
    EXPECT_FALSE(config.selectNodes("/dataroot/qry_Component").empty());

    // Another key cannot open the entry; the document given keeps what it held.
    KeyTable otherKey = DefaultConfigKey();
    otherKey[0] = (otherKey[0] + 1) % 256;
    xml::Document untouched = xml::Document::withRoot("before");
    EXPECT_EQ(drev::test::errorNumberOf([&] { ZipFile(dataFolder(), otherKey).LoadCFG(untouched, configurationArchive()); }),
              err::BadFileFormat);
    EXPECT_EQ(untouched.root().name(), "before");
}

TEST_F(IntegrationTest, StartUpCachesEveryLookupList) {
    // Description lists: kind 3 unit sets, 1 balance and 6 dosing chemicals, 2 water
    // types, 4 report languages, in the configuration's order.
    struct ListCase {
        const char* what;
        std::shared_ptr<colDesc> list;
        int count;
        const char* first;
    };
    const ListCase lists[] = {{"unit sets", storage::state().UnitSetList, 4, "Flow: gpm, Pressure: psig"},
                              {"balance chemicals", storage::state().BalanceChemList, 3, "NaCl"},
                              {"dosing chemicals", storage::state().DosingChemList, 3, "H2SO4"},
                              {"water types", storage::state().WaterTypeList, 10, "Well Water, SDI < 3"},
                              {"languages", storage::state().LanguageList, 10, "English"}};
    for (const ListCase& c : lists) {
        ASSERT_TRUE(c.list) << c.what;
        EXPECT_EQ(c.list->Count(), c.count) << c.what;
        EXPECT_EQ(c.list->Item(1)->RName(), c.first) << c.what;
    }
    EXPECT_EQ(storage::state().UnitSetList->Item(3)->RName(), "Flow: m3/h, Pressure: bar");

    // Unit lists: entry k has unit index k and as CV the number of that unit per base unit.
    struct UnitCase {
        const char* what;
        std::shared_ptr<colQty> list;
        int count;
        int index;
        const char* unit;
        double factor;
    };
    const UnitCase units[] = {{"flow", storage::state().FlowUnits, 4, fuM3h, "m3/h", 0.2271247},
                              {"pressure", storage::state().PressUnits, 2, puBar, "bar", 0.06894757},
                              {"temperature", storage::state().TempUnits, 2, tuCelsius, "C", 1},
                              {"concentration", storage::state().ConcUnits, 1, 1, "mg/l", 1},
                              {"area", storage::state().AreaUnits, 2, 2, "M2", 0.09290304},
                              {"A value", storage::state().AValueUnits, 3, 2, "gfd/psig", 1440},
                              {"B value", storage::state().BValueUnits, 3, 1, "gpm/ft2", 1},
                              {"length", storage::state().LengthUnits, 4, 2, "m", 0.3048},
                              {"power", storage::state().PowerUnits, 2, 1, "kw", 1},
                              {"specific energy", storage::state().SpecEnergyUnits, 2, 1, "kwh/m3", 1}};
    for (const UnitCase& c : units) {
        ASSERT_TRUE(c.list) << c.what;
        EXPECT_EQ(c.list->Count(), c.count) << c.what;
        auto entry = c.list->Item(c.index);
        EXPECT_EQ(entry->Unit_Index(), c.index) << c.what;
        EXPECT_EQ(entry->Unit(), c.unit) << c.what;
        EXPECT_DOUBLE_EQ(entry->CV(), c.factor) << c.what;
    }
    ASSERT_TRUE(storage::state().GuidelinePressList);
    EXPECT_GT(storage::state().GuidelinePressList->Count(), 0);

    // The salt table, shared by every case.
    ASSERT_TRUE(storage::state().SpareSalts);
    for (const char* salt : {"CaSO4", "BaSO4", "SrSO4", "CaF2", "SiO2"})
        EXPECT_EQ(storage::state().SpareSalts->Item(salt)->SaltName(), salt);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(IntegrationTest, EveryProductOfTheCatalogueSourceIsOffered) {
    std::set<std::string> offered;
    for (const auto& product : *storage::state().ProductList) offered.insert(foldCase(product->RName()));
    const auto catalogue = xml::Document::parseFile(std::string(DREV_SOURCE_DIR) + "/data/config/catalogue.xml");
    const auto products = catalogue.selectNodes("/catalogue/product");
    ASSERT_FALSE(products.empty());
    for (const xml::Node& product : products)
        EXPECT_TRUE(offered.count(foldCase(product.attribute("name")))) << product.attribute("name");
    EXPECT_EQ(static_cast<std::size_t>(storage::state().ProductList->Count()), products.size());
}

TEST_F(IntegrationTest, ProductsOfTheCasesAreAssignedFromTheArchive) {
    // Area 400 ft² (37.16 m²) for each 8-inch element; every component has a B value.
    const int components = static_cast<int>(storage::state().CfgDoc->selectNodes("/dataroot/qry_Component").size());
    for (const char* product : {"BW8-4000", "SW8-4000HR", "NFX8-4000"}) {
        auto element = std::make_shared<cElement>();
        element->ProdName(product);
        AssignElementData(element);
        EXPECT_EQ(element->ProdName(), product);
        EXPECT_EQ(element->Effective_Surface_Area()->Unit_Index(), 2) << product;   // m²
        EXPECT_NEAR(element->Effective_Surface_Area()->Value(), 400 * 0.09290304, 0.5) << product;
        auto membrane = element->Membrane();
        EXPECT_GT(membrane->A_value()->Value(), 0) << product;
        EXPECT_EQ(membrane->B_value_Na_stream()->Count(), components) << product;
    }
    EXPECT_TRUE(host.messages.empty()) << host.messages.front();

    // A new water holds every configured component, in the configuration's order.
    auto water = configuredWater({});
    ASSERT_EQ(water->Impurities()->Count(), components);
    EXPECT_EQ(water->Impurities()->Item(1)->Component()->Short_Name(), "Ca");
    for (const char* ion : {"Mg", "Na", "HCO3", "SO4", "Cl", "H2CO3", "OH"}) EXPECT_GE(water->fdSoluteIndex(ion), 1) << ion;
}

}  // namespace
}  // namespace drev::integration
