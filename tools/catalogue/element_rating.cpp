/*
 * Predicts how one membrane element performs at its standard test, and reads the nominal figures
 * to hold against that prediction. Configuration rows supply the test conditions and the element
 * and membrane data; from them an engine input document is built in memory, run, and read back as
 * flows and ion concentrations. The runs differ in nothing but the feed flow, so the document is
 * built once and edited in place. A caller first obtains the rating of a product, then passes it
 * on with an optional membrane adjustment. The lookups raise InvalidArgument when a row or field
 * is absent.
 */
#include "element_rating.h"

#include <cmath>
#include <map>
#include <vector>

#include "drev/base/checked.h"
#include "drev/base/error.h"
#include "drev/base/number_text.h"
#include "drev/base/text.h"
#include "drev/engine/xml_engine.h"

namespace drev::refdata {
namespace {

using xml::Document;
using xml::Node;
using xml::xpathLiteral;

constexpr double kTestTemperature = 25;   // C
constexpr double kTestPH = 7.5;
// In (mol/l)2. Divided by the hydrogen ion concentration it gives hydroxide in mol/l: at pH 7.5,
// 1e-14 / 10^-7.5 = 3.16e-7.
constexpr double kWaterIonProduct = 1e-14;
// Feed-flow iteration for the test recovery: relative change that ends it, most runs.
constexpr double kRecoveryTolerance = 1e-6;
constexpr int kRecoveryRuns = 30;

// The noreturn mark lets a caller end in fail without a return statement, as the component lookup
// in testFeed does.
[[noreturn]] void fail(const std::string& text) { raise(err::InvalidArgument, text, "element rating"); }

// The node returned has been tested, so callers read fields from it without a check of their own.
Node row(const Document& config, const std::string& path) {
    const Node node = config.selectSingleNode(path);
    if (!node) fail("The configuration has no row at " + path);
    return node;
}

// A missing field fails, but one that is present and empty passes as an empty text. Blanks are
// kept, so callers trim where the text is compared or used as a key.
std::string text(const Node& row, const char* field) {
    const Node child = row.firstChildElement(field);
    if (!child) fail("A row " + row.name() + " lacks " + field);
    return child.text();
}

double number(const Node& row, const char* field) { return ReadLeadingNumber(text(row, field)); }

// The factor of a unit of a unit table (its number per base unit). Values are divided by
// it, so a factor that is not positive fails here, naming the unit.
double unitFactor(const Document& config, const char* table, double index) {
    // The index is written into the path as a bare number, so XPath compares UnitIndex by value
    // and not as text.
    const std::string path = "/dataroot/" + std::string(table) + "[UnitIndex=" + WriteNumberBare(index) + "]";
    const double factor = number(row(config, path), "Convertion");
    // Written as !(factor > 0) so that NaN is refused too. An infinite factor would otherwise turn
    // each divided value into 0 without notice.
    if (!(factor > 0) || !std::isfinite(factor)) fail("The unit at " + path + " has no positive conversion factor");
    return factor;
}

// A figure of a specification text: the US figure before " (", thousands commas dropped.
double usFigure(const std::string& spec) {
    std::string digits;
    // "10,500 (39.7)" becomes "10500" and then 10500. Without a " (" the find gives npos and
    // substr keeps the whole text, so a plain figure works as well. Commas go first so that the
    // digits reach the number reader as one run.
    for (char c : spec.substr(0, spec.find(" ("))) {
        if (c != ',') digits += c;
    }
    return ReadLeadingNumber(digits);
}

// One row of qry_Component. The molar mass counts as g/mol: testFeed multiplies it by mol/l and
// 1000 to get mg/l.
struct Component {
    std::string name;
    int charge;
    double molarMass;
    double diffusion;
};

std::vector<Component> components(const Document& config) {
    std::vector<Component> list;
    // Document order is kept and becomes the order of the soluteVector. The charge is read as a
    // floating number and cut to an integer, sign included.
    for (const Node& r : config.selectNodes("/dataroot/qry_Component"))
        list.push_back({text(r, "Short_Name"), static_cast<int>(number(r, "Charge_Num")), number(r, "Mass_WT"),
                        number(r, "Diffusion_Const")});
    return list;
}

// The test solution: the salt's two ions by their share of its formula mass, hydroxide
// from the pH (Kw = 1E-14, as the engine takes it), every other species absent.
std::map<std::string, double> testFeed(const NominalRating& rating, const std::vector<Component>& list) {
    auto mass = [&](const std::string& name) {
        for (const Component& c : list)
            if (c.name == name) return c.molarMass;
        fail("The configuration has no component " + name);
    };
    std::string cation, anion;
    // The comma operator makes both assignments one statement, so the else chain holds without
    // braces. The comparison is exact, which is why nominalRating trims the solute.
    if (rating.solute == "NaCl") cation = "Na", anion = "Cl";
    else if (rating.solute == "MgSO4") cation = "Mg", anion = "SO4";
    else fail("Unknown test solute " + rating.solute);
    // Both salts hold one cation per anion, so the formula mass is a plain sum. With masses 22.99
    // and 35.45, 2000 mg/l of NaCl splits into 2000 x 22.99 / 58.44 = 786.8 mg/l Na and 1213.2
    // mg/l Cl, together 2000 again.
    const double salt = mass(cation) + mass(anion);
    return {{cation, rating.concentration * mass(cation) / salt},
            {anion, rating.concentration * mass(anion) / salt},
            {"OH", kWaterIonProduct / std::pow(10.0, -kTestPH) * mass("OH") * 1000}};
}

void appendNumber(Node parent, const char* name, double value) { parent.appendTextElement(name, WriteNumber(value)); }

// The engine's system document of the test: streams 1 feed, 2 permeate, 3 concentrate.
Document testSystem(const Document& config, const NominalRating& rating, const MembraneAdjustment& adjustment,
                    double feedFlow) {
    const auto list = components(config);
    Document doc = Document::withRoot("system");
    Node root = doc.root();
    root.setAttribute("Name", "Rating " + rating.product);

    Node solutes = root.appendElement("soluteVector");
    // All components are declared here, although the feed below gives a concentration for just the
    // two salt ions and hydroxide.
    for (const Component& c : list) {
        Node s = solutes.appendElement("solute");
        s.setAttribute("name", c.name);
        s.setAttribute("ionicCharge", std::to_string(c.charge));
        s.setAttribute("molecularWeight", WriteNumber(c.molarMass));
        s.setAttribute("diffusionConstant", WriteNumber(c.diffusion));
    }

    // Element construction, normalised as the element assignment leaves it.
    const std::string product = xpathLiteral(rating.product);
    // Two steps lead to the data: product to construction type, then type to its row. The type is
    // trimmed for the second lookup, while the text as read serves below as both the
    // construction's name and the element's reference to it, so the two agree.
    const std::string type = text(row(config, "/dataroot/XREF_ELEMENT_TYPE[ProductName=" + product + "]"), "Element_Type");
    const Node data = row(config, "/dataroot/XREF_ELEMENT_DATA[Ele_Type=" + xpathLiteral(trim(type)) + "]");
    const double toSquareMetre = unitFactor(config, "XREF_AREA_UNIT", 2);
    const double toMetre = unitFactor(config, "XREF_LEN_UNIT", 2);
    // Dividing by the factor of the stored unit gives the base unit, and multiplying by that of
    // unit 2 gives m2. With a base factor of 1 and an m2 factor of 0.0929, 400 ft2 becomes 37.16
    // m2.
    const double area = number(data, "Effective_SArea") * toSquareMetre /
                        unitFactor(config, "XREF_AREA_UNIT", number(data, "SArea_Unit"));
    // Leaf and path length share Len_Unit and so one combined factor; the brine thickness names
    // its own unit and is converted apart.
    const double lengthFactor = toMetre / unitFactor(config, "XREF_LEN_UNIT", number(data, "Len_Unit"));
    const double thickness = number(data, "brineThickness") * toMetre /
                             unitFactor(config, "XREF_LEN_UNIT", number(data, "Thickness_Unit"));
    Node construction = root.appendElement("elementConstruction");
    construction.setAttribute("name", type);
    appendNumber(construction, "effectiveSurfaceArea", area);
    appendNumber(construction, "hydraulicDiameter", thickness / 2);
    appendNumber(construction, "brineThickness", thickness);
    appendNumber(construction, "leafLength", number(data, "Leaf_Len") * lengthFactor);
    appendNumber(construction, "pathLength", number(data, "PathLen") * lengthFactor);
    // Engine element name on the left, table field on the right. These values are copied without
    // unit conversion, and number() fails on an absent field, so each one is required in the row.
    const std::pair<const char*, const char*> stored[] = {
        {"pressureDropCoefficient", "PressDropCo"}, {"pressureDropExponent", "PressDropExponent"},
        {"polarizationCoefficient", "PolarizationCo"}, {"polarizationExponent", "PolarizationExpo"},
        {"bypassFlowFactor", "ByPassFlowFactor"}, {"PWTID", "PWTID"}, {"PWTLength", "PWTLength"},
        {"interConnID", "InterConnID"}, {"interConnLength", "InterConnLength"}, {"adapterID", "AdapterID"},
        {"adapterLength", "AdapterLength"}, {"permOutletID", "PermOutletID"}, {"avgLengthFactor", "AvgLengthFactor"}};
    for (const auto& [child, field] : stored) appendNumber(construction, child, number(data, field));

    // Membrane: the coefficients of its type at fouling factor 1, named as the bridge names it.
    const double foulingFactor = number(data, "Fouling_Factor");
    const std::string code = xpathLiteral(rating.membrane);
    const Node coefficients = row(config, "/dataroot/qry_Membrane_Data[Membrane=" + code + "]");
    const std::string membraneName = rating.membrane + " -ff:" + WriteNumber(foulingFactor);
    Node membrane = root.appendElement("membrane");
    membrane.setAttribute("name", membraneName);
    // A positive adjustment replaces the configured A outright, already in the engine's unit. Zero
    // or a negative value falls back to the configuration.
    const double aValue = adjustment.aValue > 0 ? adjustment.aValue : configuredAValue(config, rating.membrane);
    appendNumber(membrane, "initialPerformanceFactor", 1);
    appendNumber(membrane, "Avalue", aValue);
    appendNumber(membrane, "foulingFactor", foulingFactor);
    appendNumber(membrane, "leakageFactor", number(coefficients, "Leakage_Factor"));
    appendNumber(membrane, "percentPolysulfoneSolids", number(coefficients, "Pct_Poly_Sulflon"));
    for (const char* f : {"A_TCF_Factor_Lo", "A_TCF_Factor_Hi", "B_TCF_Factor_Lo", "B_TCF_Factor_Hi"})
        appendNumber(membrane, f, number(coefficients, f));
    const auto bRows = config.selectNodes("/dataroot/qry_BVAL[Membrane=" + code + "]");
    // Caches the factors so that the unit table is searched once per distinct index rather than
    // once per row.
    std::map<double, double> bUnitFactors;   // unit index -> factor
    // The first entry spells out std::pair because the list's type is deduced from it; the bare
    // braces after it convert to that type.
    for (const auto& [list, reference] : {std::pair{"BforNa", "NA"}, {"BforMg", "MG"}, {"BforCa", "CA"}}) {
        Node values = membrane.appendElement(list);
        for (const Node& b : bRows) {
            // Blanks and case are ignored, so " Na" matches "NA". The rows were fetched once and
            // are filtered again for each of the three reference ions.
            if (foldCase(trim(text(b, "Ion_1"))) != foldCase(reference)) continue;
            const double unit = number(b, "Unit_Idx");
            if (!bUnitFactors.count(unit)) bUnitFactors[unit] = unitFactor(config, "XREF_BV_UNIT", unit);
            Node v = values.appendElement("Bvalue");
            v.setAttribute("name", trim(text(b, "Ion_2")));
            // B is scaled where A is replaced: one bFactor applies to all three lists, so the
            // ratios between ions stay as configured. A stored 0.2 with unit factor 1 and bFactor
            // 1.05 is written as 0.21.
            v.setAttribute("value", WriteNumber(number(b, "B_Val") / bUnitFactors[unit] * adjustment.bFactor));
        }
    }
    const char letters[] = "ABCDEFG";
    for (int i = 0; i < 7; ++i) {
        // Step 0 copies PH_A to Bval_pH_CO_A and step 6 copies PH_G to Bval_pH_CO_G. The temporary
        // strings behind c_str() live until the whole statement ends, so the pointers hold during
        // the call.
        appendNumber(membrane, ("Bval_pH_CO_" + std::string(1, letters[i])).c_str(),
                     number(coefficients, ("PH_" + std::string(1, letters[i])).c_str()));
    }
    appendNumber(membrane, "Bval_pH_CO_CalcType", number(coefficients, "PH_CalcType"));

    // The feed, permeate, concentrate and stage nodes refer to these ids, and streamState finds
    // its results by them.
    for (const char* id : {"1", "2", "3"}) root.appendElement("stream").setAttribute("id", id);
    Node feed = root.appendElement("feed");
    feed.setAttribute("stream", "1");
    // rateElement finds this node again as /system/feed/flow and overwrites its text before each
    // run.
    appendNumber(feed, "flow", feedFlow);
    appendNumber(feed, "temperature", kTestTemperature);
    appendNumber(feed, "pH", kTestPH);
    appendNumber(feed, "pressure", rating.pressure);
    Node feedSolutes = feed.appendElement("solutes");
    for (const auto& [name, concentration] : testFeed(rating, list)) {
        Node s = feedSolutes.appendElement("solute");
        s.setAttribute("name", name);
        s.setAttribute("concentration", WriteNumber(concentration));
    }
    root.appendElement("permeate").setAttribute("stream", "2");
    root.appendElement("concentrate").setAttribute("stream", "3");

    Node stage = root.appendElement("stage");
    stage.setAttribute("id", "P1 S1");
    stage.appendElement("feed").setAttribute("stream", "1");
    stage.appendElement("permeate").setAttribute("stream", "2");
    stage.appendElement("concentrate").setAttribute("stream", "3");
    // With no plumbing loss the feed pressure set above is the pressure at the vessel inlet, which
    // is where the rating defines it.
    appendNumber(stage, "pressureDropInPlumbing", 0);
    appendNumber(stage, "permeateBackPressure", 0);
    appendNumber(stage, "numberOfPressureVessels", 1);
    Node element = stage.appendElement("pressureVessel").appendElement("element");
    // Both references must equal the name attributes written above character for character, which
    // is why they reuse the same strings.
    element.setAttribute("elementConstruction", type);
    element.setAttribute("membrane", membraneName);
    element.setAttribute("elementProduct", rating.product);
    return doc;
}

// Flow (gpm) and the concentration of the test ions (mg/l) of a result stream.
std::pair<double, double> streamState(const Document& result, const char* id, const std::map<std::string, double>& ions) {
    const Node stream = result.selectSingleNode("/system/stream[@id='" + std::string(id) + "']");
    if (!stream) fail("The result document lacks stream " + std::string(id));
    double concentration = 0;
    for (const Node& s : stream.selectNodes("solutes/solute")) {
        const std::string name = s.attribute("name");
        // The map serves here as a set of names; its feed concentrations are not used. Hydroxide
        // is left out because it comes from the pH and is no part of the test salt, so for NaCl
        // the sum is Na plus Cl.
        if (name != "OH" && ions.count(name)) concentration += ReadLeadingNumber(s.attribute("concentration"));
    }
    return {number(stream, "flow"), concentration};
}

}  // namespace

NominalRating nominalRating(const Document& config, const std::string& product) {
    const std::string literal = xpathLiteral(product);
    const Node spec = row(config, "/dataroot/qry_Product_Desc_Export[Description=" + literal + "]");
    NominalRating rating;
    rating.product = product;
    rating.membrane = text(row(config, "/dataroot/XREF_PRODUCT_MEMBRANE[ProductName=" + literal + "]"), "Membrane");
    rating.solute = trim(text(spec, "Spec_Solute"));
    rating.concentration = number(spec, "Spec_Conc");
    rating.pressure = usFigure(text(spec, "Spec_FP"));
    // Percent to fraction, 15 to 0.15, since rateElement divides flows by it. The rejection stays
    // in percent, the scale on which ElementPerformance gives it.
    rating.recovery = number(spec, "Spec_Recovery") / 100;
    rating.permeateFlow = usFigure(text(spec, "Spec_PF"));
    rating.rejection = number(spec, "Spec_Salt");
    return rating;
}

double configuredAValue(const Document& config, const std::string& membrane) {
    const Node coefficients = row(config, "/dataroot/qry_Membrane_Data[Membrane=" + xpathLiteral(membrane) + "]");
    // The division brings the stored value to unit 1 of the A unit table.
    return number(coefficients, "A_Val") / unitFactor(config, "XREF_AV_UNIT", number(coefficients, "Unit_Idx"));
}

ElementPerformance rateElement(const Document& config, const NominalRating& rating, const MembraneAdjustment& adjustment) {
    const auto ions = testFeed(rating, components(config));
    engine::XMLEngine engine;
    ElementPerformance performance;
    // 1440 minutes a day turn gpd into gpm. A product of 10,500 gpd at recovery 0.15 starts at
    // 7.292 / 0.15 = 48.61 gpm.
    double feedFlow = chk::div(rating.permeateFlow / 1440, rating.recovery, "test feed flow");
    Document system = testSystem(config, rating, adjustment, feedFlow);
    // A handle into the system document: setting its text in the loop changes the input of the
    // next run without building the document again.
    Node feedFlowText = system.selectSingleNode("/system/feed/flow");
    for (int run = 0; run < kRecoveryRuns; ++run) {
        feedFlowText.setText(WriteNumber(feedFlow));
        const Document result = engine.RunSystem(system);
        const auto [feed, feedConcentration] = streamState(result, "1", ions);
        const auto [permeate, permeateConcentration] = streamState(result, "2", ions);
        // The figures are stored before the convergence test, so they belong to the latest run
        // whether the loop ends by tolerance or by the run limit.
        performance.feedFlow = feed;
        performance.permeateFlow = permeate * 1440;
        performance.recovery = chk::div(permeate, feed, "element recovery");
        // Salt ions at 10 mg/l in the permeate and 2000 mg/l in the feed give 100 x (1 - 0.005) =
        // 99.5.
        performance.rejection = 100 * (1 - chk::div(permeateConcentration, feedConcentration, "rejection"));
        const double next = chk::div(permeate, rating.recovery, "test feed flow");
        // The flow just used is compared with the one its permeate asks for. At 48.61 gpm the loop
        // ends within about 0.00005 gpm; a permeate of 7 gpm at recovery 0.15 asks for 46.67, so
        // another run follows.
        if (std::abs(next - feedFlow) <= kRecoveryTolerance * feedFlow) break;
        feedFlow = next;
    }
    return performance;
}

}  // namespace drev::refdata
