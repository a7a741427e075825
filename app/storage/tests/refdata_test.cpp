// The shipped configuration document read by the storage routines themselves: the lists of
// start-up, the element assignment of every product, the built-in catalogue against the
// product list, the guidelines of every water type, the solutes of a new water.
#include <set>
#include <string>
#include <vector>

#include "drev/base/number_text.h"
#include "drev/base/text.h"
#include "drev/storage/element_assignment.h"
#include "drev/storage/product_catalogue.h"
#include "drev/storage/project_schema_types.h"
#include "drev/storage/zip_file.h"
#include "storage_test_support.h"

namespace drev::storage {
namespace {

using testing::StorageTest;

// The document is parsed on the first call and kept in a function static, so later callers share
// one instance. A change made through the returned pointer is therefore seen by every later test
// in the process. If parsing throws, the static stays uninitialised and the next call tries again.
std::shared_ptr<xml::Document> shippedConfiguration() {
    static const auto doc =
        std::make_shared<xml::Document>(xml::Document::parseFile(std::string(DREV_DATA_DIR) + "/DREVCFG.xml"));
    return doc;
}

// Empty fields are kept: "a;;b" gives "a", "" and "b", and a trailing separator adds a last empty
// field. The field counts checked below depend on this.
std::vector<std::string> split(const std::string& text, char separator) {
    // Starting with one empty field makes back() valid for the first character, and makes an empty
    // text come out as one empty field rather than none.
    std::vector<std::string> fields(1);
    for (char c : text) {
        if (c == separator) fields.emplace_back();
        else fields.back() += c;
    }
    return fields;
}

// Start-up's lists, built in start-up's order from the shipped document.
class ShippedConfigurationTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        // The document has to be in the shared state before the lists are loaded, because the next
        // line dereferences it. Setting it after the base SetUp keeps it from being replaced by
        // anything done there.
        storage::state().CfgDoc = shippedConfiguration();
        LoadLookupLists(*storage::state().CfgDoc);
    }

    // The lists count from 1, so the loop runs up to and including Count(). Names keep the order
    // and the spelling of the product list.
    std::vector<std::string> products() const {
        std::vector<std::string> names;
        for (int i = 1; i <= storage::state().ProductList->Count(); ++i) names.push_back(storage::state().ProductList->Item(i)->RName());
        return names;
    }

    // One row of qry_Component stands for one component. The tests compare this count with the
    // B-value streams of a membrane and the impurities of a new water.
    int componentCount() const { return static_cast<int>(storage::state().CfgDoc->selectNodes("/dataroot/qry_Component").size()); }
};

TEST_F(ShippedConfigurationTest, FixedUnitTextsOfNewProjectsAreFound) {
    // A new project looks these texts up by name; each must be a unit of its list.
    struct Case {
        const char* text;
        std::shared_ptr<model::colQty> list;
        int index;
    };
    // The expected indexes count from 1 and pin the order of each list: moving "gpd" ahead of
    // "gpm" in the document would fail both rows.
    const Case cases[] = {{"mg/l", storage::state().ConcUnits, 1},   {"gfd/psig", storage::state().AValueUnits, 2}, {"ft2", storage::state().AreaUnits, 1},
                          {"gpm", storage::state().FlowUnits, 1},    {"gpd", storage::state().FlowUnits, 2},        {"m3/h", storage::state().FlowUnits, 3},
                          {"m3/d", storage::state().FlowUnits, 4},   {"psig", storage::state().PressUnits, 1},      {"bar", storage::state().PressUnits, 2},
                          {"C", storage::state().TempUnits, 1},      {"kw", storage::state().PowerUnits, 1}};
    for (const Case& c : cases) {
        // The lookup is checked in both directions, from text to index and from index back to the
        // same text.
        EXPECT_EQ(FindUnitIndexByName(c.text, c.list), c.index) << c.text;
        EXPECT_EQ(GetUnitNameByIndex(static_cast<std::int16_t>(c.index), c.list), c.text);
    }
    // The document's factors give the conversions the program wires in.
    EXPECT_NEAR(main.ConvertUnit(puBar, ucPressure, 100, puPsig), 6.894757, 1e-12);
    // The arguments are target unit, kind of quantity, value, source unit. Going from gfd/psig (2)
    // to gpm/ft2/psig (1) divides by the 1440 minutes of a day, so 0.168 becomes about 0.000117.
    EXPECT_NEAR(main.ConvertUnit(1, ucAValue, 0.168, 2), 0.168 / 1440, 1e-18);
    // Unit 2 is the metre and the factor from unit 4 is 1/1000, so 0.71 becomes 0.00071.
    EXPECT_NEAR(main.ConvertUnit(2, ucLength, 0.71, 4), 0.00071, 1e-15);
}

TEST_F(ShippedConfigurationTest, EveryProductIsAssignedWithoutAMessage) {
    const int components = componentCount();
    for (const std::string& product : products()) {
        SCOPED_TRACE(product);
        // A new element for each product keeps values assigned to the previous one from hiding a
        // gap in this one.
        auto element = std::make_shared<model::cElement>();
        element->ProdName(product);
        AssignElementData(element);
        // The test stops at the first message, so a message is reported under the product that
        // raised it. front() is evaluated only when the assertion fails, when the list has at
        // least one entry.
        ASSERT_TRUE(host.messages.empty()) << host.messages.front();
        EXPECT_EQ(element->ProdName(), product);
        EXPECT_FALSE(element->Ele_Type().empty());
        // Normalised: m2 and metres (unit index 2), A in gpm/ft2/psig (unit index 1).
        EXPECT_EQ(element->Effective_Surface_Area()->Unit_Index(), 2);
        EXPECT_GT(element->Effective_Surface_Area()->Value(), 2.0);
        // The hydraulic diameter must be half the brine thickness: 0.00071 m thick gives 0.000355
        // m.
        EXPECT_NEAR(element->Hydraulic_Diameter()->Value(), element->brineThickness()->Value() / 2, 1e-15);
        EXPECT_GT(element->pathLength()->Value(), 0.8);
        const auto membrane = element->Membrane();
        EXPECT_FALSE(membrane->MTypeCode().empty());
        EXPECT_EQ(membrane->A_value()->Unit_Index(), 1);
        EXPECT_GT(membrane->A_value()->Value(), 1e-5);   // 0.0144 gfd/psig: tighter than any membrane
        EXPECT_EQ(membrane->fouling_factor(), 1.0);
        // Each stream needs one B value per component of the configuration, so a component added
        // without its B values shows up here.
        EXPECT_EQ(membrane->B_value_Na_stream()->Count(), components);
        EXPECT_EQ(membrane->B_value_Mg_stream()->Count(), components);
        EXPECT_EQ(membrane->B_value_Ca_stream()->Count(), components);
    }
}

TEST_F(ShippedConfigurationTest, BuiltInCatalogueAgreesWithTheProductList) {
    // Names are folded on both sides of the comparison, so a difference in case alone does not
    // count as a missing product.
    std::set<std::string> configured;
    for (const std::string& product : products()) configured.insert(foldCase(product));
    for (const char* name : CatalogueProductNames()) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(configured.count(foldCase(name))) << "not a product of the configuration";
        const CatalogueSpec* builtIn = FindCatalogueSpec(name);
        ASSERT_NE(builtIn, nullptr);
        // The product list wins: its fields 1 to 4 must tell what the catalogue tells.
        // Ten fields: the list's fifth text is the feed pressure, ";" and its unit.
        const auto fields = split(main.getProdSpec(name), ';');
        // One text holds a separator of its own, so nine texts split into ten fields. The size is
        // asserted first because the lines below index into the vector.
        ASSERT_EQ(fields.size(), 10u) << main.getProdSpec(name);
        EXPECT_EQ(fields[0], builtIn->permeateFlow);
        EXPECT_EQ(fields[1], builtIn->saltRejection);
        EXPECT_EQ(fields[2], builtIn->feedPressure);
        EXPECT_EQ(fields[3], builtIn->activeArea);
        EXPECT_TRUE(fields.back() == "0" || fields.back() == "1") << "obsolete flag " << fields.back();
    }
}

TEST_F(ShippedConfigurationTest, EveryWaterTypeHasTheGuidelinesOfItsSets) {
    for (int i = 1; i <= storage::state().WaterTypeList->Count(); ++i) {
        const auto type = storage::state().WaterTypeList->Item(i);
        SCOPED_TRACE(type->RName());
        ASSERT_GE(type->Descs()->Count(), 1);
        // The first description starts with the number of the guideline set: 0 means both sets
        // apply, 1 only the first, 2 only the second.
        const int set = static_cast<int>(ReadLeadingNumber(type->Descs()->Item(1)));
        const auto id = static_cast<std::int16_t>(type->ID());
        for (std::int16_t smallCommercial : {std::int16_t{0}, std::int16_t{1}}) {
            // The flag is 0 or 1 while sets count from 1, hence the + 1. With set 2, flag 0 is
            // skipped (2 is not 1) and flag 1 is checked (2 equals 2).
            if (set != 0 && set != smallCommercial + 1) continue;
            EXPECT_GT(main.GetEleRecoveryLimitXML(smallCommercial, id, *storage::state().CfgDoc), 0);
            const auto guide = main.GetProdGuideXML(id, smallCommercial, *storage::state().CfgDoc);
            ASSERT_TRUE(guide);
            for (int k = 1; k <= guide->Count(); ++k) {
                const auto entry = guide->Item(k);
                ASSERT_EQ(entry->Descs()->Count(), 3);
                // "limit;unit index;unit text", as the design checks split it.
                EXPECT_EQ(split(entry->Descs()->Item(1), ';').size(), 3u);
                // A guideline and its pressure limit are joined by ID, not by position. The search
                // starts from false, so an entry with no matching ID fails.
                bool pressure = false;
                for (int p = 1; p <= storage::state().GuidelinePressList->Count(); ++p)
                    pressure |= storage::state().GuidelinePressList->Item(p)->ID() == entry->ID();
                EXPECT_TRUE(pressure) << entry->RName() << " has no pressure limit";
            }
        }
    }
}

TEST_F(ShippedConfigurationTest, NewWaterHoldsEveryComponentWithoutError) {
    auto water = std::make_shared<model::cWater>();
    main.GetWaterImpurityDataXML(water, *storage::state().CfgDoc);
    EXPECT_EQ(water->Impurities()->Count(), componentCount());
    // Solute indexes count from 1, so a result below 1 fails and the species is named in the
    // message.
    for (const char* species : {"H3BO3", "H2BO3", "H2CO3", "HCO3", "CO3", "OH", "Na", "Cl", "SO4"})
        EXPECT_GE(water->fdSoluteIndex(species), 1) << species;
}

// The shipped archive opens with the configured key, validates, and holds the document.
TEST(ShippedArchives, ConfigurationArchiveOpensWithTheConfiguredKey) {
    // The reader is constructed with the data directory, while LoadCFG is given the full path of
    // the archive.
    const ZipFile zip(DREV_DATA_DIR);
    xml::Document loaded;
    zip.LoadCFG(loaded, std::string(DREV_DATA_DIR) + "/DREVCFG.DREVDB");
    // Both documents are compared as serialised text, so the archive and the loose XML file must
    // be updated together.
    EXPECT_EQ(loaded.toString(), shippedConfiguration()->toString());
    EXPECT_TRUE(zip.CreateProject(nullptr).has_value()) << "template.drev does not give a base document";
}

// The configuration's typed values (salts, guideline recovery, version) come from the type
// table that the same reader derives from the configuration schema.
TEST(ConfigurationSchema, GivesTheTypedFieldsTheirKinds) {
    const auto types = ProjectFieldTypes::FromFile(std::string(DREV_DATA_DIR) + "/DREVCFGv2.xsd");
    struct Case {
        const char* table;
        const char* field;
        FieldKind kind;
    };
    // Table and field names are lookup keys and must match the schema letter for letter, including
    // the spelling "Convertion". "Recovery" occurs in two tables, so a field is identified only
    // together with its table.
    const Case cases[] = {{"XREF_SPARE_SALTS", "SaltName", FieldKind::Text},
                          {"XREF_SPARE_SALTS", "A_KSP", FieldKind::Double},
                          {"XREF_SPARE_SALTS", "SafetyFactor", FieldKind::Double},
                          {"qry_GuideLine_Recovery", "Recovery", FieldKind::Double},
                          {"qry_GuideLine_SCRecovery", "Recovery", FieldKind::Double},
                          {"CFGID", "CFGID_Version", FieldKind::Int32},
                          {"CFGID", "CFGID_Date", FieldKind::DateTime},
                          {"XREF_LEN_UNIT", "Convertion", FieldKind::Double}};
    for (const Case& c : cases) {
        // Presence is asserted before the kind is read, so an absent field is reported as absent
        // and not as a field of the wrong kind.
        ASSERT_TRUE(types.Has(c.table, c.field)) << c.table << "/" << c.field;
        EXPECT_EQ(types.KindOf(c.table, c.field), c.kind) << c.table << "/" << c.field;
    }
}

}  // namespace
}  // namespace drev::storage
