// make_drev_config: builds the shipped configuration document.
//   make_drev_config <DREVCFG.xml> <catalogue.xml> <output.xml>
// The hand-written tables of DREVCFG.xml are copied unchanged; the element and membrane
// catalogue is expanded into the product, membrane, B-value and guideline tables:
//   qry_Product_Desc_Export   one row per product: its specification texts
//   XREF_PRODUCT_MEMBRANE     product -> membrane type code
//   XREF_ELEMENT_TYPE         product -> element construction
//   qry_Membrane_Data         one row per membrane: A value and the profile's coefficients
//   qry_BVAL                  per membrane, reference water (NA, MG, CA) and component:
//                             the B value, B of the reference ions times the profile factor
//   qry_GuideLine_Prod        per water type of the standard guideline set and product
//   qry_GuideLine_SCProd      the same for small commercial systems
//   qry_GuideLine_Pressure    per product: the highest feed pressure of its family
// A and B are written in unit 1 of their unit tables (the engine's units), converted with
// the factors of those tables; nothing is left for the program to normalise.
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "drev/base/number_text.h"
#include "drev/base/xml.h"
#include "tool_support.h"

namespace {

using drev::tools::fail;
using drev::tools::parseNumber;
using drev::xml::Document;
using drev::xml::Node;

// Tests presence, not content: an attribute that is there but empty passes. Optional flags such as
// obsolete are read directly from the node instead.
std::string required(const Node& node, const char* name) {
    if (!node.hasAttribute(name)) fail("<" + node.name() + "> lacks the attribute " + name + ".");
    return node.attribute(name);
}

double requiredNumber(const Node& node, const char* name) {
    return parseNumber(required(node, name), "<" + node.name() + " " + name + ">");
}

// The configuration keeps its values in child elements, the catalogue in attributes; this is the
// counterpart of required() for the former.
std::string field(const Node& row, const char* name) {
    const Node child = row.firstChildElement(name);
    if (!child) fail("A row <" + row.name() + "> lacks the field " + name + ".");
    return child.text();
}

// Rounds to the given decimals, so 39.747 with one decimal gives "39.7". snprintf cuts a longer
// text to the buffer instead of running past it.
std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// A whole number with a comma between thousands: 10500 -> "10,500".
std::string withThousands(double value) {
    std::string digits = fixed(value, 0);
    // Commas go in from the right, so an insertion does not shift the positions still to come:
    // "1234567" becomes "1234,567", then "1,234,567". The size is made signed first because a text
    // under three digits would wrap below zero, and i > 0 keeps "500" from getting a leading
    // comma.
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<std::size_t>(i), ",");
    return digits;
}

std::string number(double value) { return drev::WriteNumberBare(value); }

// The unit tables of the hand-written document.
struct UnitTable {
    std::string baseUnit;                    // text of unit index 1
    std::map<std::string, double> factors;   // unit text -> Convertion
    std::map<int, double> byIndex;           // unit index -> Convertion

    // Each row is indexed by its unit text and by its number, because the catalogue side asks for
    // units by name and the element data refers to them by index.
    static UnitTable read(const Document& doc, const std::string& table) {
        UnitTable t;
        for (const Node& row : doc.selectNodes("/dataroot/" + table)) {
            const int index = static_cast<int>(parseNumber(field(row, "UnitIndex"), table));
            const double factor = parseNumber(field(row, "Convertion"), table);
            t.factors[field(row, "Unit")] = factor;
            t.byIndex[index] = factor;
            if (index == 1) t.baseUnit = field(row, "Unit");
        }
        // The output rows are labelled with the text of unit 1, so a table without it cannot be
        // used.
        if (t.baseUnit.empty()) fail("The unit table " + table + " has no unit 1.");
        return t;
    }
    // The unit text must match exactly. A factor of 0 is refused along with an unknown unit
    // because callers divide by the result.
    double factor(const std::string& unit) const {
        auto it = factors.find(unit);
        if (it == factors.end() || it->second == 0) fail("No factor of the unit " + unit + ".");
        return it->second;
    }
    double factorOfIndex(int index) const {
        auto it = byIndex.find(index);
        if (it == byIndex.end() || it->second == 0) fail("No factor of unit index " + std::to_string(index) + ".");
        return it->second;
    }
};

// Figures go to the product table as given: pressures in unit 1 of the pressure table, recovery in
// percent, which nominalRating later divides by 100.
struct Family {
    std::string solute;
    double concentration, pressure, recovery, maxPressure;
};

// Multipliers on a membrane's B value, one for each reference water.
struct ProfileSolute {
    std::string solute;
    double na, mg, ca;
};

// The node is kept because writeMembranes reads the remaining coefficients from its attributes;
// main holds the catalogue until build has returned.
struct Profile {
    Node node;
    std::vector<ProfileSolute> solutes;
};

// A is in gfd/psig and B in gfd, the units writeMembranes converts from.
struct Membrane {
    std::string code, profile;
    double A, B;
};

// The rejection stays a text so that it reaches the product table exactly as the catalogue writes
// it, trailing zeros included. The permeate flow is in gpd.
struct Product {
    std::string name, family, elementType, membrane;
    double permeateFlow;
    std::string rejection;
    bool obsolete;
};

// The two flags choose the guideline table; writeGuideline picks one of them through a pointer to
// member.
struct SizeClass {
    bool standard, smallCommercial;
};

// The flux limit is in gfd: multiplied by an area in ft2 it gives gpd, which writeGuideline turns
// into gpm.
struct WaterTypeGuide {
    int id;
    std::set<std::string> families;
    double maxElementFlux;
    std::map<std::string, std::pair<double, double>> limits;   // size -> (max feed, min concentrate)
};

class Builder {
public:
    // The configuration is read first because the catalogue is checked against its constructions,
    // components and water types. The same document is then extended, which leaves the
    // hand-written tables in place.
    Builder(Document config, const Document& catalogue) : out_(std::move(config)) {
        readConfig();
        readCatalogue(catalogue);
    }

    Document build() {
        writeProducts();
        writeMembranes();
        writeGuidelines();
        // Moves the finished document out, so build() is meant to be called once per Builder.
        return std::move(out_);
    }

private:
    void readConfig() {
        flow_ = UnitTable::read(out_, "XREF_FLOWRATE_UNIT");
        pressure_ = UnitTable::read(out_, "XREF_PRESSURE_UNIT");
        area_ = UnitTable::read(out_, "XREF_AREA_UNIT");
        aValue_ = UnitTable::read(out_, "XREF_AV_UNIT");
        bValue_ = UnitTable::read(out_, "XREF_BV_UNIT");
        // This needs the area table read just above. Products are later checked against these
        // construction names, and the areas serve the product texts and the flux limits.
        for (const Node& row : out_.selectNodes("/dataroot/XREF_ELEMENT_DATA")) {
            const std::string type = field(row, "Ele_Type");
            const double value = parseNumber(field(row, "Effective_SArea"), type);
            const int unit = static_cast<int>(parseNumber(field(row, "SArea_Unit"), type));
            // Area in unit 1 of the area table (ft2).
            elementArea_[type] = value / area_.factorOfIndex(unit);
        }
        for (const Node& row : out_.selectNodes("/dataroot/qry_Component")) components_.insert(field(row, "Short_Name"));
        for (const Node& row : out_.selectNodes("/dataroot/XREF_WATER_TYPE"))
            waterTypeSet_[static_cast<int>(parseNumber(field(row, "Index"), "XREF_WATER_TYPE"))] =
                static_cast<int>(parseNumber(field(row, "sys_idx"), "XREF_WATER_TYPE"));
    }

    // The order of the sections matters, since each is checked against those before it: membranes
    // name profiles, products name families and membranes, and guidelines name families and sizes.
    // Reading products earlier would reject valid references.
    void readCatalogue(const Document& catalogue) {
        for (const Node& n : catalogue.selectNodes("/catalogue/family"))
            families_[required(n, "name")] = {required(n, "solute"), requiredNumber(n, "concentration"),
                                              requiredNumber(n, "pressure"), requiredNumber(n, "recovery"),
                                              requiredNumber(n, "maxPressure")};
        for (const Node& n : catalogue.selectNodes("/catalogue/profile")) {
            Profile profile{n, {}};
            std::set<std::string> seen;
            for (const Node& b : n.selectNodes("b")) {
                ProfileSolute s{required(b, "solute"), requiredNumber(b, "na"), requiredNumber(b, "mg"),
                                requiredNumber(b, "ca")};
                // This check and the next keep the set free of foreign and repeated names, so the
                // comparison after the loop can differ just when a component is missing. Each
                // membrane thus gets a B value for every component.
                if (!components_.count(s.solute)) fail("Profile solute " + s.solute + " is no component.");
                if (!seen.insert(s.solute).second) fail("Profile solute " + s.solute + " stands twice.");
                profile.solutes.push_back(s);
            }
            if (seen != components_) fail("Profile " + required(n, "name") + " does not cover every component.");
            profiles_[required(n, "name")] = profile;
        }
        for (const Node& n : catalogue.selectNodes("/catalogue/membrane")) {
            Membrane m{required(n, "code"), required(n, "profile"), requiredNumber(n, "A"), requiredNumber(n, "B")};
            if (!profiles_.count(m.profile)) fail("Membrane " + m.code + " names an unknown profile.");
            // A vector with a linear search is used instead of a map, so the output rows keep the
            // order of the catalogue.
            for (const Membrane& other : membranes_)
                if (other.code == m.code) fail("Membrane " + m.code + " stands twice.");
            membranes_.push_back(m);
        }
        for (const Node& n : catalogue.selectNodes("/catalogue/product")) {
            Product p{required(n, "name"), required(n, "family"), required(n, "elementType"), required(n, "membrane"),
                      requiredNumber(n, "permeateFlow"), required(n, "rejection"),
                      n.attribute("obsolete") == "1"};
            // The parsed number is discarded; the call makes a rejection that is not a number fail
            // here, while the text itself is stored.
            parseNumber(p.rejection, p.name);
            if (!families_.count(p.family)) fail("Product " + p.name + " names an unknown family.");
            if (!elementArea_.count(p.elementType)) fail("Product " + p.name + " names an unknown construction.");
            if (!findMembrane(p.membrane)) fail("Product " + p.name + " names an unknown membrane.");
            for (const Product& other : products_)
                if (other.name == p.name) fail("Product " + p.name + " stands twice.");
            products_.push_back(p);
        }
        // A flag that is absent or anything other than "1" counts as false, so a size can belong
        // to one set, both or neither.
        for (const Node& n : catalogue.selectNodes("/catalogue/guidelines/size"))
            sizes_[required(n, "name")] = {n.attribute("standard") == "1", n.attribute("smallCommercial") == "1"};
        for (const Node& n : catalogue.selectNodes("/catalogue/guidelines/waterType")) {
            WaterTypeGuide g;
            g.id = static_cast<int>(requiredNumber(n, "id"));
            if (!waterTypeSet_.count(g.id)) fail("Guideline of unknown water type " + std::to_string(g.id) + ".");
            // The attribute is a list separated by white space: "X Y" names two families, and
            // repeated blanks do no harm.
            std::istringstream families(required(n, "families"));
            for (std::string f; families >> f;) {
                if (!families_.count(f)) fail("Guideline names the unknown family " + f + ".");
                g.families.insert(f);
            }
            g.maxElementFlux = requiredNumber(n, "maxElementFlux");
            for (const Node& limit : n.selectNodes("limit")) {
                // Size names must equal the first four characters of a construction name, since
                // writeGuideline looks limits up by that prefix.
                const std::string size = required(limit, "size");
                if (!sizes_.count(size)) fail("Guideline names the unknown size " + size + ".");
                g.limits[size] = {requiredNumber(limit, "maxFeedFlow"), requiredNumber(limit, "minConcentrateFlow")};
            }
            guides_.push_back(g);
        }
    }

    // The pointer leads into the vector and would dangle after another membrane is added;
    // readCatalogue uses it just to test for existence.
    const Membrane* findMembrane(const std::string& code) const {
        for (const Membrane& m : membranes_)
            if (m.code == code) return &m;
        return nullptr;
    }

    Node row(const char* table, std::initializer_list<std::pair<const char*, std::string>> fields) {
        // Rows are appended at the end of the root, after the hand-written tables, with their
        // fields in the order listed.
        Node r = out_.root().appendElement(table);
        for (const auto& [name, value] : fields) r.appendTextElement(name, value);
        return r;
    }

    // "US figure (metric figure)", as the product list shows it.
    static std::string usAndMetric(const std::string& us, double metric) { return us + " (" + fixed(metric, 1) + ")"; }

    void writeProducts() {
        // Factors are units per base unit, so dividing by the gpd factor and multiplying by the
        // m3/d factor converts: 10500 gpd is written as "10,500 (39.7)". Pressure and area are
        // already in unit 1 and need just the multiplication, as in 225 psi to "225 (15.5)".
        const double gpdFactor = flow_.factor("gpd");
        const double m3dFactor = flow_.factor("m3/d");
        const double barFactor = pressure_.factor("bar");
        const double m2Factor = area_.factor("M2");
        for (std::size_t i = 0; i < products_.size(); ++i) {
            const Product& p = products_[i];
            const Family& f = families_.at(p.family);
            const double area = elementArea_.at(p.elementType);
            // Index counts from 1 in catalogue order. The guideline tables use the same count as
            // Prod_Idx, so all of them must walk products_ in the same order.
            row("qry_Product_Desc_Export",
                {{"Index", std::to_string(i + 1)},
                 {"Description", p.name},
                 {"Spec_PF", usAndMetric(withThousands(p.permeateFlow), p.permeateFlow / gpdFactor * m3dFactor)},
                 {"Spec_Salt", p.rejection},
                 {"Spec_FP", usAndMetric(number(f.pressure), f.pressure * barFactor)},
                 {"Spec_ActiveArea", usAndMetric(number(area), area * m2Factor)},
                 {"Feed_Pressure", number(f.maxPressure)},
                 {"Unit", pressure_.baseUnit},
                 {"Spec_Recovery", number(f.recovery)},
                 {"Spec_Solute", f.solute},
                 {"Spec_Conc", number(f.concentration)},
                 {"Obsolete", p.obsolete ? "1" : "0"}});
        }
        // Separate loops keep the rows of each table together in the output.
        for (const Product& p : products_) row("XREF_PRODUCT_MEMBRANE", {{"ProductName", p.name}, {"Membrane", p.membrane}});
        for (const Product& p : products_)
            row("XREF_ELEMENT_TYPE", {{"ProductName", p.name}, {"Element_Type", p.elementType}});
    }

    void writeMembranes() {
        // The values are divided by these factors to reach unit 1, which is what the Unit_Idx of 1
        // in the rows below declares. rateElement divides by the factor of that index again when
        // it reads them.
        const double aFactor = aValue_.factor("gfd/psig");
        const double bFactor = bValue_.factor("gfd");
        for (const Membrane& m : membranes_) {
            const Node& n = profiles_.at(m.profile).node;
            // Reads the attribute as a number and writes it back, so a missing or unreadable
            // coefficient stops the tool and spellings such as "1.50" come out in one uniform
            // form.
            auto attr = [&](const char* name) { return number(requiredNumber(n, name)); };
            row("qry_Membrane_Data",
                {{"Membrane", m.code},
                 {"A_Val", number(m.A / aFactor)},
                 {"Pct_Poly_Sulflon", attr("percentPolysulfoneSolids")},
                 {"Leakage_Factor", attr("leakageFactor")},
                 {"Unit", aValue_.baseUnit},
                 {"Unit_Idx", "1"},
                 {"A_TCF_Factor_Lo", attr("aTcfLo")},
                 {"A_TCF_Factor_Hi", attr("aTcfHi")},
                 {"B_TCF_Factor_Lo", attr("bTcfLo")},
                 {"B_TCF_Factor_Hi", attr("bTcfHi")},
                 {"PH_A", attr("pH_A")},
                 {"PH_B", attr("pH_B")},
                 {"PH_C", attr("pH_C")},
                 {"PH_D", attr("pH_D")},
                 {"PH_E", attr("pH_E")},
                 {"PH_F", attr("pH_F")},
                 {"PH_G", attr("pH_G")},
                 {"PH_CalcType", attr("pHCalcType")},
                 {"Boron_Avail", attr("boron")},
                 {"Phos_Avail", attr("phosphate")},
                 {"Misc_Avail", attr("misc")}});
        }
        for (const Membrane& m : membranes_) {
            // One row per membrane, reference and component: a profile of 20 solutes gives 60 rows
            // for each membrane that uses it.
            for (const char* reference : {"NA", "MG", "CA"}) {
                for (const ProfileSolute& s : profiles_.at(m.profile).solutes) {
                    // The first letters N, M and C differ, so one character selects the factor. A
                    // membrane with B = 0.05 and an na factor of 2 gets 0.1 in the NA row when the
                    // gfd factor is 1.
                    const double factor = reference[0] == 'N' ? s.na : reference[0] == 'M' ? s.mg : s.ca;
                    row("qry_BVAL", {{"Membrane", m.code},
                                     {"Ion_1", reference},
                                     {"Ion_2", s.solute},
                                     {"B_Val", number(m.B * factor / bFactor)},
                                     {"Unit", bValue_.baseUnit},
                                     {"Unit_Idx", "1"}});
                }
            }
        }
    }

    // One guideline table: the products of the offered families whose size belongs to the
    // set, for every water type of the set (sys_idx 0 or the set's own code).
    void writeGuideline(const char* table, int setCode, bool SizeClass::*inSet) {
        for (const WaterTypeGuide& g : guides_) {
            // at() finds the id because readCatalogue refused guidelines of unknown water types.
            const int code = waterTypeSet_.at(g.id);
            // A water type with code 0 goes into both tables, code 1 into the standard one alone
            // and code 2 into the small commercial one alone.
            if (code != 0 && code != setCode) continue;
            for (std::size_t i = 0; i < products_.size(); ++i) {
                const Product& p = products_[i];
                // The first four characters of the construction name are the size; a shorter name
                // is taken whole.
                const std::string size = p.elementType.substr(0, 4);
                auto limit = g.limits.find(size);
                // Products whose family is not offered for this water type, or whose size has no
                // limit, are left out without an error. A product may therefore have no row in
                // either guideline table.
                if (!g.families.count(p.family) || limit == g.limits.end()) continue;
                auto sizeClass = sizes_.find(size);
                if (sizeClass == sizes_.end() || !(sizeClass->second.*inSet)) continue;
                // Highest permeate flow of one element: the flux limit over its area, gpm.
                const double permeate = std::round(g.maxElementFlux * elementArea_.at(p.elementType) / 1440 * 100) / 100;
                // The permeate figure is rounded to two decimals: 20 gfd over 400 ft2 is 8000 gpd,
                // or 5.5556 gpm, written as 5.56. The feed and concentrate limits are copied as
                // given, so the catalogue must state them in flow unit 1.
                row(table, {{"Water_Type", std::to_string(g.id)},
                            {"Prod_Idx", std::to_string(i + 1)},
                            {"ProductName", p.name},
                            {"Unit", flow_.baseUnit},
                            {"Flow_Unit_Idx", "1"},
                            {"Feed_Flow", number(limit->second.first)},
                            {"Perm_Flow", number(permeate)},
                            {"Con_Flow", number(limit->second.second)}});
            }
        }
    }

    void writeGuidelines() {
        // The set code and the size flag must be passed as a matching pair: 1 with standard, 2
        // with smallCommercial.
        writeGuideline("qry_GuideLine_Prod", 1, &SizeClass::standard);
        writeGuideline("qry_GuideLine_SCProd", 2, &SizeClass::smallCommercial);
        // Each product gets a row here, whether or not a water type offers it. The value is the
        // same family maximum that writeProducts puts into Feed_Pressure.
        for (std::size_t i = 0; i < products_.size(); ++i)
            row("qry_GuideLine_Pressure", {{"Prod_Idx", std::to_string(i + 1)},
                                           {"Pressure_Unit_Idx", "1"},
                                           {"Unit", pressure_.baseUnit},
                                           {"Feed_Pressure", number(families_.at(products_[i].family).maxPressure)}});
    }

    // Both input and output: readConfig takes the unit tables from it, and the write steps append
    // to it until build() moves it out.
    Document out_;
    UnitTable flow_, pressure_, area_, aValue_, bValue_;
    std::map<std::string, double> elementArea_;   // construction -> area, ft2
    std::set<std::string> components_;
    std::map<int, int> waterTypeSet_;             // water type -> sys_idx
    std::map<std::string, Family> families_;
    std::map<std::string, Profile> profiles_;
    std::vector<Membrane> membranes_;
    // The position in this vector plus one is the product index in the output, so its order must
    // not change between the write steps.
    std::vector<Product> products_;
    std::map<std::string, SizeClass> sizes_;
    std::vector<WaterTypeGuide> guides_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_drev_config <DREVCFG.xml> <catalogue.xml> <output.xml>\n");
        return 2;
    }
    return drev::tools::runTool("make_drev_config", [&] {
        Document config = Document::parseFile(argv[1]);
        const Document catalogue = Document::parseFile(argv[2]);
        // The configuration is moved into the Builder and must not be used afterwards; the
        // catalogue is borrowed and stays whole.
        const Document merged = Builder(std::move(config), catalogue).build();
        // The file is replaced after the merged document is complete, so input that fails a check
        // leaves an existing output untouched.
        drev::tools::replaceFile(argv[3], merged.toString(false));
    });
}
