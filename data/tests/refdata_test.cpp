// The shipped reference data: the configuration document against its schema, every
// look-up that the program makes into it, the components the calculation engine finds by
// identifier, the catalogue's own rules, and the shipped default-data file.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "drev/base/text.h"
#include "drev/base/xml.h"
#include "drev/base/xml_schema.h"
#include "drev/storage/default_data.h"

namespace drev {
namespace {

using xml::Document;
using xml::Node;
using xml::xpathLiteral;

const std::string kDataDir = DREV_DATA_DIR;
// The four-character beginning of the membrane type codes that the engine refines with its
// charge-coupled ion model (its RoughCalculationPrefix).
const std::string kRoughCalculationPrefix = "NFX-";

const Document& config() {
    static const Document doc = Document::parseFile(kDataDir + "/DREVCFG.xml");
    return doc;
}

std::vector<Node> rows(const std::string& table) { return config().selectNodes("/dataroot/" + table); }

// The text of a field of a row; a missing field element fails the test.
std::string field(const Node& row, const char* name) {
    const Node child = row.firstChildElement(name);
    EXPECT_TRUE(child) << row.name() << " lacks the field " << name;
    return child ? child.text() : std::string();
}

// A field that must hold a plain number (stricter than the program's leading-number rule,
// so that no shipped value depends on text after its number).
double number(const Node& row, const char* name) {
    const std::string text = field(row, name);
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(!text.empty() && ec == std::errc() && end == text.data() + text.size())
        << row.name() << "/" << name << " holds \"" << text << "\", not a number";
    return value;
}

// The first node of a look-up path, failing the test when there is none.
Node single(const std::string& path) {
    const Node node = config().selectSingleNode(path);
    EXPECT_TRUE(node) << "nothing found at " << path;
    return node;
}

std::vector<std::string> productNames() {
    std::vector<std::string> names;
    for (const Node& row : rows("qry_Product_Desc_Export")) names.push_back(field(row, "Description"));
    return names;
}

// ---- schema ------------------------------------------------------------------------

TEST(ConfigurationDocument, ValidatesAgainstItsSchema) {
    auto schema = xml::Schema::fromFile(kDataDir + "/DREVCFGv2.xsd");
    const auto violations = schema->violations(config());
    EXPECT_TRUE(violations.empty()) << violations.front();
}

TEST(ConfigurationDocument, SchemaRefusesARowWithoutAFieldOrWithTextInANumber) {
    auto schema = xml::Schema::fromFile(kDataDir + "/DREVCFGv2.xsd");
    const char* broken[] = {
        // Convertion missing
        "<dataroot><XREF_LEN_UNIT><UnitIndex>1</UnitIndex><Unit>ft</Unit></XREF_LEN_UNIT></dataroot>",
        // a word where a number belongs
        ("<dataroot><XREF_SPARE_SALTS><SaltName>CaSO4</SaltName><A_KSP>x</A_KSP><B_KSP>0</B_KSP>"
         "<C_KSP>0</C_KSP><SafetyFactor>1</SafetyFactor></XREF_SPARE_SALTS></dataroot>"),
        // a table the document does not know
        "<dataroot><XREF_UNKNOWN/></dataroot>",
    };
    for (const char* text : broken) EXPECT_FALSE(schema->violations(Document::parse(text)).empty()) << text;
    // An empty field is a null value, which the schema accepts.
    EXPECT_TRUE(schema
                    ->violations(Document::parse("<dataroot><XREF_LEN_UNIT><UnitIndex>1</UnitIndex><Unit>ft</Unit>"
                                                 "<Convertion/></XREF_LEN_UNIT></dataroot>"))
                    .empty());
}

TEST(ConfigurationDocument, CarriesItsVersion) {
    // The calculation run writes "ConfigDB " and this version into every report.
    const Node id = single("/dataroot/CFGID");
    ASSERT_TRUE(id);
    EXPECT_GE(number(id, "CFGID_Version"), 1);
    EXPECT_FALSE(field(id, "CFGID_Date").empty());
}

// ---- unit tables (the start-up lists and the unit conversion) ------------------------

TEST(UnitTables, RowKHoldsUnitIndexKAndRowOneIsTheBaseUnit) {
    const char* tables[] = {"XREF_CONCENTRATION_UNIT", "XREF_TEMP_UNIT", "XREF_MASS_UNIT", "XREF_FLOWRATE_UNIT",
                            "XREF_VOLUME_UNIT", "XREF_TIME_UNIT", "XREF_LEN_UNIT", "XREF_PRESSURE_UNIT",
                            "XREF_AREA_UNIT", "XREF_AV_UNIT", "XREF_BV_UNIT", "XREF_POWER_UNIT",
                            "XREF_SPECIFICENERGY_UNIT"};
    for (const char* table : tables) {
        const auto list = rows(table);
        ASSERT_FALSE(list.empty()) << table;
        for (std::size_t k = 0; k < list.size(); ++k) {
            EXPECT_EQ(number(list[k], "UnitIndex"), static_cast<double>(k + 1)) << table;
            EXPECT_FALSE(field(list[k], "Unit").empty()) << table;
            EXPECT_GT(number(list[k], "Convertion"), 0) << table;
        }
        EXPECT_EQ(number(list[0], "Convertion"), 1.0) << table;
    }
}

struct UnitCase {
    const char* table;
    int index;
    const char* unit;
    double factor;   // units per base unit
    double tolerance;
};

TEST(UnitTables, FactorsAreThoseOfThePhysicalUnits) {
    constexpr double gallon = 3.785411784;   // litres per US gallon
    const UnitCase cases[] = {
        {"XREF_FLOWRATE_UNIT", 1, "gpm", 1, 0},
        {"XREF_FLOWRATE_UNIT", 2, "gpd", 1440, 0},                        // minutes per day
        {"XREF_FLOWRATE_UNIT", 3, "m3/h", gallon * 60 / 1000, 5e-8},     // 0.2271247, 7 digits
        {"XREF_FLOWRATE_UNIT", 4, "m3/d", gallon * 1440 / 1000, 5e-7},   // 5.450993, 7 digits
        {"XREF_PRESSURE_UNIT", 1, "psig", 1, 0},
        {"XREF_PRESSURE_UNIT", 2, "bar", 0.0689475729, 5e-9},            // 0.06894757
        {"XREF_AREA_UNIT", 1, "ft2", 1, 0},
        {"XREF_AREA_UNIT", 2, "M2", 0.3048 * 0.3048, 1e-12},
        {"XREF_LEN_UNIT", 1, "ft", 1, 0},
        {"XREF_LEN_UNIT", 2, "m", 0.3048, 0},
        {"XREF_LEN_UNIT", 3, "cm", 30.48, 0},
        {"XREF_LEN_UNIT", 4, "mm", 304.8, 0},
        {"XREF_TEMP_UNIT", 1, "C", 1, 0},
        {"XREF_TEMP_UNIT", 2, "F", 1.8, 0},
        {"XREF_CONCENTRATION_UNIT", 1, "mg/l", 1, 0},
        // gpm/ft2 to gfd: minutes per day; to l/m2/h: gallon x 60 / (ft2 in m2)
        {"XREF_AV_UNIT", 2, "gfd/psig", 1440, 0},
        {"XREF_AV_UNIT", 3, "l/m2/h/bar", gallon * 60 / (0.3048 * 0.3048) / 0.0689475729, 1e-6},
        {"XREF_BV_UNIT", 2, "gfd", 1440, 0},
        {"XREF_BV_UNIT", 3, "l/m2/h", gallon * 60 / (0.3048 * 0.3048), 1e-6},
        {"XREF_POWER_UNIT", 1, "kw", 1, 0},
    };
    for (const UnitCase& c : cases) {
        const Node row = single("/dataroot/" + std::string(c.table) + "[UnitIndex=" + std::to_string(c.index) + "]");
        if (!row) continue;
        EXPECT_EQ(field(row, "Unit"), c.unit) << c.table;
        // Tolerance: the table's stated digits (7 significant for the flow and pressure factors).
        EXPECT_NEAR(number(row, "Convertion"), c.factor, c.tolerance) << c.table << " " << c.unit;
    }
}

TEST(UnitTables, GuidelinePressureRowsAreComplete) {
    const auto list = rows("qry_GuideLine_Pressure");
    ASSERT_FALSE(list.empty());
    for (const Node& row : list) {
        EXPECT_GE(number(row, "Prod_Idx"), 1);
        const double unit = number(row, "Pressure_Unit_Idx");
        EXPECT_TRUE(unit == 1 || unit == 2);
        EXPECT_FALSE(field(row, "Unit").empty());
        EXPECT_GT(number(row, "Feed_Pressure"), 0);
    }
}

// ---- description lists ------------------------------------------------------------------

// Every row of a description list: a whole-number Index, unique, and a name.
std::map<int, std::string> descriptionList(const char* table) {
    std::map<int, std::string> list;
    for (const Node& row : rows(table)) {
        const double index = number(row, "Index");
        EXPECT_EQ(index, std::floor(index)) << table;
        EXPECT_GE(index, 1) << table;
        const std::string name = field(row, "Description");
        EXPECT_FALSE(name.empty()) << table;
        EXPECT_TRUE(list.emplace(static_cast<int>(index), name).second) << table << " repeats index " << index;
    }
    EXPECT_FALSE(list.empty()) << table;
    return list;
}

TEST(DescriptionLists, ChemicalsLanguagesAndUnitSetsAreThoseTheProgramNames) {
    EXPECT_EQ(descriptionList("XREF_BALANCE_CHEM"), (std::map<int, std::string>{{1, "NaCl"}, {2, "CaCl2"}, {3, "CaSO4"}}));
    EXPECT_EQ(descriptionList("XREF_DOSING_CHEM"), (std::map<int, std::string>{{1, "H2SO4"}, {2, "HCl"}, {3, "NaOH"}}));
    const std::map<std::string, std::string> acid{{"H2SO4", "1"}, {"HCl", "1"}, {"NaOH", "0"}};
    for (const Node& row : rows("XREF_DOSING_CHEM")) EXPECT_EQ(field(row, "Acid"), acid.at(field(row, "Description")));

    const auto languages = descriptionList("XREF_LANGUAGE");
    EXPECT_EQ(languages.at(1), "English");   // the stored language settings 1 and 2
    EXPECT_EQ(languages.at(2), "Chinese");

    // Unit set k: flow unit k; pressure psig for sets 1 and 2, bar for 3 and 4.
    const auto sets = descriptionList("qry_Unit_Set");
    ASSERT_EQ(sets.size(), 4u);
    const char* flows[] = {"gpm", "gpd", "m3/h", "m3/d"};
    const char* pressures[] = {"psig", "psig", "bar", "bar"};
    for (int k = 1; k <= 4; ++k) {
        const Node row = single("/dataroot/qry_Unit_Set[Index=" + std::to_string(k) + "]");
        if (!row) continue;
        EXPECT_EQ(field(row, "Flow_Unit"), flows[k - 1]);
        EXPECT_EQ(field(row, "Pressure_Unit"), pressures[k - 1]);
        EXPECT_EQ(field(row, "Description"),
                  std::string("Flow: ") + flows[k - 1] + ", Pressure: " + pressures[k - 1]);
    }
}

TEST(DescriptionLists, WaterTypesBelongToAGuidelineSet) {
    const auto types = descriptionList("XREF_WATER_TYPE");
    EXPECT_GE(types.size(), 8u);   // the legacy water-type codes map onto identifiers up to 8
    int standard = 0, smallCommercial = 0;
    for (const Node& row : rows("XREF_WATER_TYPE")) {
        const double set = number(row, "sys_idx");
        EXPECT_TRUE(set == 0 || set == 1 || set == 2);
        standard += set != 2;
        smallCommercial += set != 1;
    }
    EXPECT_GT(standard, 0);
    EXPECT_GT(smallCommercial, 0);
    // Water type 1 is the default of every new feed and of every later pass.
    EXPECT_EQ(number(single("/dataroot/XREF_WATER_TYPE[Index=1]"), "sys_idx"), 0);
}

TEST(DescriptionLists, EveryProductHasItsNineSpecificationFields) {
    const auto products = descriptionList("qry_Product_Desc_Export");
    EXPECT_GE(products.size(), 35u);
    std::set<std::string> names;
    for (const Node& row : rows("qry_Product_Desc_Export")) {
        const std::string name = field(row, "Description");
        EXPECT_TRUE(names.insert(foldCase(name)).second) << name << " stands twice";
        // Flow, pressure and area: "US figure (metric figure)", as the product list splits it.
        for (const char* spec : {"Spec_PF", "Spec_FP", "Spec_ActiveArea"}) {
            const std::string text = field(row, spec);
            const auto open = text.find(" (");
            EXPECT_TRUE(open != std::string::npos && text.back() == ')') << name << " " << spec << ": " << text;
        }
        const double rejection = number(row, "Spec_Salt");
        EXPECT_GT(rejection, 90);
        EXPECT_LT(rejection, 100);
        EXPECT_GT(number(row, "Feed_Pressure"), 0);
        EXPECT_FALSE(field(row, "Unit").empty());
        EXPECT_GT(number(row, "Spec_Recovery"), 0);
        EXPECT_FALSE(field(row, "Spec_Solute").empty());
        EXPECT_GT(number(row, "Spec_Conc"), 0);
        const std::string obsolete = field(row, "Obsolete");
        EXPECT_TRUE(obsolete == "0" || obsolete == "1") << name;
        // No text may hold the field separator of the specification line.
        for (const Node& child : row.childElements())
            EXPECT_EQ(child.text().find(';'), std::string::npos) << name << " " << child.name();
    }
}

// ---- spare salts -----------------------------------------------------------------------

TEST(SpareSalts, EverySaltTheSaturationNeedsHasARecord) {
    std::set<std::string> names;
    for (const Node& row : rows("XREF_SPARE_SALTS")) {
        EXPECT_TRUE(names.insert(foldCase(field(row, "SaltName"))).second) << "repeated salt";
        for (const char* f : {"A_KSP", "B_KSP", "C_KSP"}) number(row, f);
        EXPECT_GT(number(row, "SafetyFactor"), 0);
    }
    for (const char* salt : {"default", "CaSO4", "BaSO4", "SrSO4", "Mg(OH)2"})
        EXPECT_TRUE(names.count(foldCase(salt))) << salt;
}

TEST(SpareSalts, MagnesiumHydroxideProductStaysPositiveAcrossNaturalWaters) {
    const Node row = single("/dataroot/XREF_SPARE_SALTS[SaltName='Mg(OH)2']");
    ASSERT_TRUE(row);
    const double a = number(row, "A_KSP"), b = number(row, "B_KSP"), c = number(row, "C_KSP");
    // Ionic strength from fresh water to the concentrate of a seawater plant, mol/kg.
    for (double i = 0; i <= 2.5; i += 0.05) EXPECT_GT(a * i * i + b * i + c, 0) << "I = " << i;
    EXPECT_NEAR(c, 1.2e-11, 1e-13);   // the solubility product at zero ionic strength
}

// ---- design guidelines --------------------------------------------------------------------

std::string guidelinePath(const std::string& table, int waterType) {
    return "/dataroot/" + table + "[" + "Water_Type = '" + std::to_string(waterType) + "']";
}

TEST(Guidelines, EveryWaterTypeOfASetHasItsRecoveryLimitAndItsProducts) {
    std::map<std::string, int> productIndex;
    for (const Node& row : rows("qry_Product_Desc_Export"))
        productIndex[field(row, "Description")] = static_cast<int>(number(row, "Index"));
    for (const Node& type : rows("XREF_WATER_TYPE")) {
        const int id = static_cast<int>(number(type, "Index"));
        const int set = static_cast<int>(number(type, "sys_idx"));
        struct Tables {
            int set;
            const char* recovery;
            const char* products;
        };
        for (const Tables& t : {Tables{1, "qry_GuideLine_Recovery", "qry_GuideLine_Prod"},
                                Tables{2, "qry_GuideLine_SCRecovery", "qry_GuideLine_SCProd"}}) {
            if (set != 0 && set != t.set) continue;
            const auto recovery = config().selectNodes(guidelinePath(t.recovery, id));
            ASSERT_FALSE(recovery.empty()) << t.recovery << " of water type " << id;
            const double limit = number(recovery.front(), "Recovery");
            EXPECT_GT(limit, 0.05);
            EXPECT_LT(limit, 0.5);
            const auto products = config().selectNodes(guidelinePath(t.products, id));
            EXPECT_FALSE(products.empty()) << t.products << " of water type " << id;
            for (const Node& row : products) {
                const std::string name = field(row, "ProductName");
                ASSERT_TRUE(productIndex.count(name)) << name << " is no product";
                EXPECT_EQ(number(row, "Prod_Idx"), productIndex[name]);
                EXPECT_EQ(number(row, "Flow_Unit_Idx"), 1);
                EXPECT_EQ(field(row, "Unit"), "gpm");
                const double feed = number(row, "Feed_Flow"), permeate = number(row, "Perm_Flow"),
                             concentrate = number(row, "Con_Flow");
                EXPECT_GT(concentrate, 0) << name;
                EXPECT_GT(feed, concentrate) << name;
                EXPECT_GT(permeate, 0) << name;
                EXPECT_LT(permeate, feed) << name;
                EXPECT_TRUE(single("/dataroot/qry_GuideLine_Pressure[Prod_Idx=" +
                                   std::to_string(productIndex[name]) + "]"));
            }
        }
    }
}

// ---- element and membrane assignment ------------------------------------------------------

const char* const kElementFields[] = {
    "brineThickness", "PressDropCo", "PressDropExponent", "PolarizationCo", "PolarizationExpo",
    "ByPassFlowFactor", "Effective_SArea", "Leaf_Len", "PathLen", "SArea_Unit", "Fouling_Factor", "PWTID",
    "PWTLength", "InterConnID", "InterConnLength", "AdapterID", "AdapterLength", "PermOutletID",
    "AvgLengthFactor", "Len_Unit", "Thickness_Unit"};
const char* const kMembraneFields[] = {
    "A_Val", "Pct_Poly_Sulflon", "Leakage_Factor", "Unit_Idx", "A_TCF_Factor_Lo", "A_TCF_Factor_Hi",
    "B_TCF_Factor_Lo", "B_TCF_Factor_Hi", "PH_A", "PH_B", "PH_C", "PH_D", "PH_E", "PH_F", "PH_G",
    "PH_CalcType", "Boron_Avail", "Phos_Avail", "Misc_Avail"};

double unitFactor(const char* table, double index) {
    const Node row = single("/dataroot/" + std::string(table) + "[UnitIndex=" + std::to_string(int(index)) + "]");
    return row ? number(row, "Convertion") : 0;
}

std::set<std::string> componentNames() {
    std::set<std::string> names;
    for (const Node& row : rows("qry_Component")) names.insert(field(row, "Short_Name"));
    return names;
}

// The look-ups of the element assignment for every product, in their order: translation,
// membrane code, element type, construction row, membrane row, B-value rows.
TEST(ElementAssignment, EveryProductFindsItsConstructionMembraneAndBValues) {
    const auto components = componentNames();
    for (const std::string& product : productNames()) {
        SCOPED_TRACE(product);
        const std::string literal = xpathLiteral(product);
        EXPECT_TRUE(config()
                        .selectNodes("/dataroot/XREF_PRODUCT_TRANSLATION[PROD_NAME_IN=" + literal + "]/PROD_NAME_OUT")
                        .empty())
            << "a current product must not be renamed";
        const Node membrane = single("/dataroot/XREF_PRODUCT_MEMBRANE[ProductName=" + literal + "]/Membrane");
        const Node type = single("/dataroot/XREF_ELEMENT_TYPE[ProductName=" + xpathLiteral(trim(product)) +
                                 "]/Element_Type");
        if (!membrane || !type) continue;
        const std::string code = membrane.text();

        const Node element = single("/dataroot/XREF_ELEMENT_DATA[Ele_Type=" + xpathLiteral(trim(type.text())) + "]");
        if (element) {
            for (const char* f : kElementFields) number(element, f);
            // After assignment: area in m2, lengths and thickness in metres.
            const double area = number(element, "Effective_SArea") *
                                unitFactor("XREF_AREA_UNIT", 2) / unitFactor("XREF_AREA_UNIT", number(element, "SArea_Unit"));
            const double lengthToMetre = unitFactor("XREF_LEN_UNIT", 2);
            const double thickness = number(element, "brineThickness") * lengthToMetre /
                                     unitFactor("XREF_LEN_UNIT", number(element, "Thickness_Unit"));
            const double path = number(element, "PathLen") * lengthToMetre /
                                unitFactor("XREF_LEN_UNIT", number(element, "Len_Unit"));
            EXPECT_GT(area, 2.0);   // 2.5-inch elements: 2.4-2.6 m2; 8-inch: 34-41 m2
            EXPECT_LT(area, 45.0);
            EXPECT_GT(thickness, 0.5e-3);   // feed spacers of 20 to 45 mil
            EXPECT_LT(thickness, 1.2e-3);
            EXPECT_GT(path, 0.8);           // 40-inch elements
            EXPECT_LT(path, 1.1);
            EXPECT_GT(number(element, "PWTID"), 0);
            EXPECT_GT(number(element, "PermOutletID"), 0);
        }

        const Node data = single("/dataroot/qry_Membrane_Data[Membrane=" + xpathLiteral(code) + "]");
        if (data) {
            for (const char* f : kMembraneFields) number(data, f);
            EXPECT_FALSE(field(data, "Unit").empty());
            // Water permeability in l/(m2 h bar): 1 for seawater to 20 for loose nanofiltration.
            const double a = number(data, "A_Val") * unitFactor("XREF_AV_UNIT", 3) /
                             unitFactor("XREF_AV_UNIT", number(data, "Unit_Idx"));
            EXPECT_GT(a, 0.5);
            EXPECT_LT(a, 25);
        }

        // Every component has exactly one B value in each reference water.
        std::map<std::string, std::map<std::string, int>> seen;
        for (const Node& row : config().selectNodes("/dataroot/qry_BVAL[Membrane=" + xpathLiteral(trim(code)) + "]")) {
            const std::string reference = field(row, "Ion_1");
            const std::string component = field(row, "Ion_2");
            EXPECT_TRUE(reference == "NA" || reference == "MG" || reference == "CA") << reference;
            EXPECT_TRUE(components.count(component)) << component << " is no component";
            EXPECT_GE(number(row, "B_Val"), 0);
            EXPECT_GE(unitFactor("XREF_BV_UNIT", number(row, "Unit_Idx")), 1);
            ++seen[reference][component];
        }
        for (const char* reference : {"NA", "MG", "CA"}) {
            EXPECT_EQ(seen[reference].size(), components.size()) << reference;
            for (const auto& [component, count] : seen[reference]) EXPECT_EQ(count, 1) << component;
        }
    }
}

TEST(ElementAssignment, FormerNamesLeadToCurrentProducts) {
    const auto names = productNames();
    const std::set<std::string> products(names.begin(), names.end());
    const auto translations = rows("XREF_PRODUCT_TRANSLATION");
    EXPECT_FALSE(translations.empty());
    for (const Node& row : translations) {
        EXPECT_FALSE(products.count(field(row, "PROD_NAME_IN"))) << field(row, "PROD_NAME_IN");
        EXPECT_TRUE(products.count(field(row, "PROD_NAME_OUT"))) << field(row, "PROD_NAME_OUT");
    }
}

TEST(ElementAssignment, OnlyTheRefinedNanofiltrationFamilyCarriesTheEnginePrefix) {
    int refined = 0;
    for (const Node& row : rows("qry_Product_Desc_Export")) {
        const std::string product = field(row, "Description");
        const Node membrane = single("/dataroot/XREF_PRODUCT_MEMBRANE[ProductName=" + xpathLiteral(product) + "]/Membrane");
        if (!membrane) continue;
        const bool prefixed = membrane.text().compare(0, 4, kRoughCalculationPrefix) == 0;
        // The NFX products and no others; both nanofiltration families test on MgSO4.
        EXPECT_EQ(prefixed, product.rfind("NFX", 0) == 0) << product << " " << membrane.text();
        refined += prefixed;
    }
    EXPECT_GE(refined, 3);
}

// ---- components ----------------------------------------------------------------------------

struct EngineSpecies {
    const char* shortName;
    int charge;
};

// The species the engine and the water chemistry find by exact identifier.
TEST(Components, EverySpeciesFoundByIdentifierExistsWithItsCharge) {
    const EngineSpecies species[] = {
        {"H3BO3", 0}, {"H2BO3", -1}, {"H2CO3", 0}, {"HCO3", -1}, {"CO3", -2}, {"OH", -1},   // equilibria
        {"Na", 1},    {"Cl", -1},    {"SO4", -2},                                          // dosing ions
        {"Ca", 2},    {"Mg", 2},     {"Ba", 2},    {"Sr", 2},    {"F", -1},   {"SiO2", 0}, // saturation
        {"K", 1},     {"NH4", 1},    {"Fe", 2},    {"Mn", 2},    {"NO3", -1}, {"Br", -1},  {"PO4", -3}};
    for (const EngineSpecies& s : species) {
        const Node row = single("/dataroot/qry_Component[Short_Name=" + xpathLiteral(s.shortName) + "]");
        if (row) {
            EXPECT_EQ(number(row, "Charge_Num"), s.charge) << s.shortName;
        }
    }
}

TEST(Components, RowsAreCompleteUniqueAndChemicallyConsistent) {
    const auto list = rows("qry_Component");
    // The engine's nanofiltration branch takes at most 30 solutes.
    EXPECT_LE(list.size(), 30u);
    std::set<double> ids;
    std::set<std::string> names;
    bool calculatedSeen = false;
    for (const Node& row : list) {
        const std::string name = field(row, "Short_Name");
        SCOPED_TRACE(name);
        EXPECT_TRUE(ids.insert(number(row, "C_ID")).second) << "repeated C_ID";
        // Solute keys of the engine ignore letter case.
        EXPECT_TRUE(names.insert(foldCase(name)).second) << "repeated short name";
        EXPECT_EQ(name, trim(name));
        EXPECT_FALSE(field(row, "Long_Name").empty());
        EXPECT_FALSE(field(row, "Unit").empty());
        EXPECT_EQ(number(row, "Mass_UNIT_Idx"), 1);
        const double charge = number(row, "Charge_Num");
        const double mass = number(row, "Mass_WT");
        EXPECT_GT(mass, 1);
        // Polarization divides by the diffusion constant (1E-9 m2/s): textbook values 0.5 to 10.
        const double diffusion = number(row, "Diffusion_Const");
        EXPECT_GT(diffusion, 0.5);
        EXPECT_LT(diffusion, 10);
        // mg/l as CaCO3 per mg/l: 50.04 x |z| / M (meq/l = mg/l x |z| / M; 50.04 mg CaCO3 per meq).
        EXPECT_NEAR(number(row, "CaCO3_Eq_Factor"), 50.04 * std::abs(charge) / mass, 1e-4) << "CaCO3 factor";
        // Entered components come first, so that the ion grid's rows hold them in order.
        const double entered = number(row, "Entered");
        EXPECT_TRUE(entered == 0 || entered == 1);
        if (entered == 0) {
            calculatedSeen = true;
        } else {
            EXPECT_FALSE(calculatedSeen) << "an entered component after a calculated one";
        }
    }
}

// ---- the shipped default-data file ------------------------------------------------------------

TEST(DefaultDataFile, ShippedFileNamesACatalogueProductFirst) {
    const auto data = storage::ReadDefaultDataFile(kDataDir + "/Drev.bin");
    ASSERT_FALSE(data.Elements.empty());
    const auto names = productNames();
    const std::set<std::string> products(names.begin(), names.end());
    // Every record, the first above all, names a product: family code and the rest.
    for (const auto& record : data.Elements) {
        const std::string product = trim(record.ProductName) + trim(record.ProductNameAlt);
        EXPECT_TRUE(products.count(product)) << product;
        const Node code = single("/dataroot/XREF_PRODUCT_MEMBRANE[ProductName=" + xpathLiteral(product) + "]/Membrane");
        if (code) {
            EXPECT_EQ(record.MembraneType, code.text()) << product;
        }
    }
    const auto& first = data.Elements.front();
    const Node type = single("/dataroot/XREF_ELEMENT_TYPE[ProductName=" +
                             xpathLiteral(trim(first.ProductName) + trim(first.ProductNameAlt)) + "]/Element_Type");
    ASSERT_TRUE(type);
    const Node element = single("/dataroot/XREF_ELEMENT_DATA[Ele_Type=" + xpathLiteral(type.text()) + "]");
    ASSERT_TRUE(element);
    // The element area of record 1 is the product's area in ft2 (the pass area is summed in ft2).
    EXPECT_EQ(number(element, "SArea_Unit"), 1);
    EXPECT_EQ(storage::numberOf(first.ElementArea), number(element, "Effective_SArea"));
}

TEST(DefaultDataFile, ShippedIonNamesAreEnteredComponents) {
    const auto data = storage::ReadDefaultDataFile(kDataDir + "/Drev.bin");
    for (const auto& ion : data.Ions) {
        const Node row = single("/dataroot/qry_Component[Short_Name=" + xpathLiteral(ion.Name) + "]");
        if (row) {
            EXPECT_EQ(number(row, "Entered"), 1) << ion.Name;
        }
    }
}

}  // namespace
}  // namespace drev
