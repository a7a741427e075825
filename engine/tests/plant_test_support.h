/*
 * Builds the same small brackish plant in two forms: as system document text for whole-engine
 * runs, and as live objects for tests of single units. Text helpers write the unit elements that
 * go into SmallPlant, whose text() yields a document to parse and run; declaredStream then reads a
 * stream of the result back into StreamValues. UnitKit holds the solutes, element type, membrane
 * and streams in memory, and valuesOf turns a live stream into the same StreamValues. The two
 * forms repeat the same numbers, so a change to one has to be made in the other.
 */
#pragma once
// Plants for the flowsheet and engine tests: the sample system documents, small
// documents written on the spot, a scripted host, and the stream values of a result
// document. The balances over their units: drev/test/conservation_engine.h.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "drev/base/error.h"
#include "drev/base/host.h"
#include "drev/base/number_text.h"
#include "drev/base/xml.h"
#include "drev/engine/element_type.h"
#include "drev/engine/keyed_lists.h"
#include "drev/engine/membrane.h"
#include "drev/engine/stream.h"

namespace drev::engine::plant_testing {

// ------------------------------------------------------------------ errors

// The drev::Error that `call` raises; a test failure (and an empty error) when none.
template <class Call>
Error raised(Call&& call) {
    // Only drev::Error is caught; an exception of another type passes through to the test
    // framework. The error is returned by value because the caught object ends with its handler.
    try {
        call();
    } catch (const Error& e) {
        return e;
    }
    ADD_FAILURE() << "no error was raised";
    // ADD_FAILURE does not stop the test, so the caller still needs an object to inspect; number 0
    // and an empty description stand for no error.
    return Error(0, {});
}

// ------------------------------------------------------------------ documents

inline xml::Document loadSample(std::string_view name) {
    // The path starts at the source directory set by the build, so loading does not depend on the
    // working directory of the test run.
    return xml::Document::parseFile(std::string(DREV_SOURCE_DIR) + "/data/samples/engine/" + std::string(name));
}

inline xml::Node single(const xml::Document& doc, std::string_view xpath) {
    // A missing node marks the test as failed but does not end it: the empty node is returned and
    // the caller goes on with it.
    xml::Node node = doc.selectSingleNode(xpath);
    if (!node) ADD_FAILURE() << "no node at " << xpath;
    return node;
}

inline void setText(xml::Document& doc, std::string_view xpath, double value) {
    single(doc, xpath).setText(WriteNumber(value));
}

inline void setAttribute(xml::Document& doc, std::string_view xpath, std::string_view name, std::string_view value) {
    single(doc, xpath).setAttribute(name, value);
}

inline double number(const xml::Node& node) { return ReadLeadingNumber(node.text()); }
inline double number(const xml::Document& doc, std::string_view xpath) { return number(single(doc, xpath)); }
inline double attributeNumber(const xml::Node& node, std::string_view name) {
    return ReadLeadingNumber(node.attribute(name));
}

// A small system document: the standard solutes, one brackish element construction and
// membrane, the streams 1..streams, the feed on stream 1, and the given unit elements.
struct SmallPlant {
    // Streams are declared with ids 1 to this number. A plant whose units use more streams must
    // raise it, and must point permeate and concentrate at the streams that leave the plant.
    int streams = 3;
    std::string permeate = "2";
    std::string concentrate = "3";
    double feedFlow = 100;
    double temperature = 25;
    // Raw XML of the unit elements, inserted unchanged at the end of the system element.
    std::string units;

    std::string text() const;
};

// Names, charges, molar masses and diffusion constants match the species table in UnitKit; keep
// both in step.
inline const char* standardSolutes() {
    return R"(<soluteVector>
 <solute name="NA" ionicCharge="1" molecularWeight="22.99" diffusionConstant="1.334"/>
 <solute name="CA" ionicCharge="2" molecularWeight="40.078" diffusionConstant="0.792"/>
 <solute name="MG" ionicCharge="2" molecularWeight="24.305" diffusionConstant="0.706"/>
 <solute name="CL" ionicCharge="-1" molecularWeight="35.453" diffusionConstant="2.032"/>
 <solute name="SO4" ionicCharge="-2" molecularWeight="96.06" diffusionConstant="1.065"/>
 <solute name="HCO3" ionicCharge="-1" molecularWeight="61.017" diffusionConstant="1.185"/>
 <solute name="CO3" ionicCharge="-2" molecularWeight="60.009" diffusionConstant="0.923"/>
 <solute name="H2CO3" ionicCharge="0" molecularWeight="62.03" diffusionConstant="1.91"/>
 <solute name="OH" ionicCharge="-1" molecularWeight="17.007" diffusionConstant="5.273"/>
 <solute name="H3BO3" ionicCharge="0" molecularWeight="61.83" diffusionConstant="1.07"/>
 <solute name="H2BO3" ionicCharge="-1" molecularWeight="60.82" diffusionConstant="0.9"/>
 <solute name="SIO2" ionicCharge="0" molecularWeight="60.08" diffusionConstant="1"/>
</soluteVector>)";
}

inline std::string bvalues() {
    const char* entries = R"(<Bvalue name="NA" value="3.3E-05"/><Bvalue name="CA" value="1.2E-05"/>
<Bvalue name="MG" value="1.1E-05"/><Bvalue name="CL" value="3.5E-05"/><Bvalue name="SO4" value="9E-06"/>
<Bvalue name="HCO3" value="4E-05"/><Bvalue name="CO3" value="1E-05"/><Bvalue name="H2CO3" value="0.01"/>
<Bvalue name="OH" value="3.5E-05"/><Bvalue name="H3BO3" value="0.0022"/><Bvalue name="H2BO3" value="0.0002"/>
<Bvalue name="SIO2" value="2.5E-05"/>)";
    // The same B values go into the sodium, magnesium and calcium tables, so for this membrane it
    // makes no difference which table a calculation reads.
    return std::string("<BforNa>") + entries + "</BforNa><BforMg>" + entries + "</BforMg><BforCa>" + entries +
           "</BforCa>";
}

inline std::string SmallPlant::text() const {
    std::string doc = "<system Name=\"small\">";
    doc += standardSolutes();
    doc += R"(<elementConstruction name="EC"><effectiveSurfaceArea>37.16</effectiveSurfaceArea>
<brineThickness>0.00071</brineThickness><leafLength>0.5</leafLength><pathLength>1</pathLength>
<pressureDropCoefficient>3</pressureDropCoefficient><pressureDropExponent>-0.3</pressureDropExponent>
<polarizationCoefficient>0.5</polarizationCoefficient><polarizationExponent>0.5</polarizationExponent>
<PWTID>1</PWTID><PWTLength>40</PWTLength><interConnID>0.8</interConnID><interConnLength>6</interConnLength>
<adapterID>0.8</adapterID><adapterLength>4</adapterLength><permOutletID>1</permOutletID>
<avgLengthFactor>0.5</avgLengthFactor></elementConstruction>)";
    doc += R"(<membrane name="BW"><Avalue>1.15E-04</Avalue><foulingFactor>0.85</foulingFactor>
<percentPolysulfoneSolids>12</percentPolysulfoneSolids><A_TCF_Factor_Lo>2640</A_TCF_Factor_Lo>
<A_TCF_Factor_Hi>2640</A_TCF_Factor_Hi><B_TCF_Factor_Lo>3000</B_TCF_Factor_Lo><B_TCF_Factor_Hi>3000</B_TCF_Factor_Hi>)";
    doc += bvalues() + "</membrane>";
    // The nanofiltration tests search for the first "<stream id=" to insert further membranes
    // ahead of it. With another spelling the search would find nothing and the insertion would
    // throw std::out_of_range.
    for (int i = 1; i <= streams; ++i) doc += "<stream id=\"" + std::to_string(i) + "\"/>";
    // The feed enters at pressure 0, so driving pressure has to come from a pump in the unit text.
    // H2BO3 is a declared solute but is not listed in this analysis; UnitKit states it as 0.
    doc += "<feed stream=\"1\"><flow>" + WriteNumber(feedFlow) + "</flow><temperature>" + WriteNumber(temperature) +
           "</temperature><pH>7.6</pH><pressure>0</pressure><solutes>"
           "<solute name=\"NA\" concentration=\"560\"/><solute name=\"CA\" concentration=\"80\"/>"
           "<solute name=\"MG\" concentration=\"30\"/><solute name=\"CL\" concentration=\"860\"/>"
           "<solute name=\"SO4\" concentration=\"210\"/><solute name=\"HCO3\" concentration=\"190\"/>"
           "<solute name=\"CO3\" concentration=\"0.4\"/><solute name=\"H2CO3\" concentration=\"14\"/>"
           "<solute name=\"OH\" concentration=\"0.004\"/><solute name=\"H3BO3\" concentration=\"1.2\"/>"
           "<solute name=\"SIO2\" concentration=\"22\"/></solutes></feed>";
    doc += "<permeate stream=\"" + permeate + "\"/><concentrate stream=\"" + concentrate + "\"/>";
    doc += units + "</system>";
    return doc;
}

// A stage element of the small plant: `elements` elements of "EC" with membrane "BW".
inline std::string stageText(std::string_view id, int feed, int permeate, int concentrate, int vessels,
                             int elements, std::string_view pump = {}) {
    // The pump argument is a complete XML element, such as a fixedPump with its boost and
    // efficiency, or empty for a stage without one. The vessel count is written as a number while
    // a single pressureVessel is described: 2 vessels and 3 elements give the count 2 and one
    // vessel listing three elements.
    std::string text = "<stage id=\"" + std::string(id) + "\"><feed stream=\"" + std::to_string(feed) +
                       "\"/><permeate stream=\"" + std::to_string(permeate) + "\"/><concentrate stream=\"" +
                       std::to_string(concentrate) + "\"/><pressureDropInPlumbing>5</pressureDropInPlumbing>" +
                       "<permeateBackPressure>0</permeateBackPressure>" + std::string(pump) +
                       "<numberOfPressureVessels>" + std::to_string(vessels) + "</numberOfPressureVessels><pressureVessel>";
    for (int i = 0; i < elements; ++i) text += "<element elementConstruction=\"EC\" membrane=\"BW\"/>";
    return text + "</pressureVessel></stage>";
}

inline std::string convergenceText(std::string_view id, int feed1, int feed2, int output) {
    return "<convergence id=\"" + std::string(id) + "\"><feed1 stream=\"" + std::to_string(feed1) +
           "\"/><feed2 stream=\"" + std::to_string(feed2) + "\"/><output stream=\"" + std::to_string(output) +
           "\"/></convergence>";
}

inline std::string divergenceText(std::string_view id, int feed, int output1, int output2, double flow) {
    // Only the second output carries a flow. With feed 4, outputs 5 and 6 and flow 20, stream 6
    // gets flow="20" and stream 5 is written without a figure.
    return "<divergence id=\"" + std::string(id) + "\"><feed stream=\"" + std::to_string(feed) +
           "\"/><output1 stream=\"" + std::to_string(output1) + "\"/><output2 stream=\"" + std::to_string(output2) +
           "\" flow=\"" + WriteNumber(flow) + "\"/></divergence>";
}

// The state of one stream value block of the result document.
struct StreamValues {
    // The osmotic pressure is filled from result documents only; valuesOf leaves it at 0, so it
    // must not be compared between a live stream and a document.
    double flow = 0, pH = 0, pressure = 0, temperature = 0, osmoticPressure = 0;
    std::map<std::string, double> concentration;  // mg/L by solute name
};

// ------------------------------------------------------------------ units in memory

// The objects a unit test builds units from: the small plant's solutes, its element
// construction "EC" (37.16 m², permeate-side losses on) and brackish membrane "BW", and
// streams that live as long as the kit.
struct UnitKit {
    // The solutes are added before the membrane because its B tables are then addressed by solute
    // id. The table below supplies the solute properties, the B values and the feed analysis
    // together, so a new species needs one row here and matching entries in the document text.
    UnitKit() : membranes(components) {
        struct Species {
            const char* id;
            std::int16_t charge;
            double molarMass;
            double diffusion;
            double feed;  // mg/L in the small plant's feed
            double b;     // B value, gpm/ft²
        };
        const Species species[] = {
            {"NA", 1, 22.99, 1.334, 560, 3.3e-5},   {"CA", 2, 40.078, 0.792, 80, 1.2e-5},
            {"MG", 2, 24.305, 0.706, 30, 1.1e-5},   {"CL", -1, 35.453, 2.032, 860, 3.5e-5},
            {"SO4", -2, 96.06, 1.065, 210, 9e-6},   {"HCO3", -1, 61.017, 1.185, 190, 4e-5},
            {"CO3", -2, 60.009, 0.923, 0.4, 1e-5},  {"H2CO3", 0, 62.03, 1.91, 14, 0.01},
            {"OH", -1, 17.007, 5.273, 0.004, 3.5e-5}, {"H3BO3", 0, 61.83, 1.07, 1.2, 0.0022},
            {"H2BO3", -1, 60.82, 0.9, 0, 0.0002},   {"SIO2", 0, 60.08, 1, 22, 2.5e-5}};
        for (const Species& s : species) components.Add(s.id, s.charge, s.molarMass, s.diffusion);
        ElementType& type = types.Add("EC");
        type.Effective_Surface_Area = 37.16;
        type.Brine_Thickness = 0.00071;
        type.Leaf_Length = 0.5;
        type.Path_Length = 1;
        type.Pressure_Drop_Coefficient = 3;
        type.Pressure_Drop_Exponent = -0.3;
        type.Polarization_Coefficient = 0.5;
        type.Polarization_Exponent = 0.5;
        type.PWTID = 1;
        type.PWTLength = 40;
        type.InterConnID = 0.8;
        type.InterConnLength = 6;
        type.AdapterID = 0.8;
        type.AdapterLength = 4;
        type.PermOutletID = 1;
        type.AvgLengthFactor = 0.5;
        Membrane& m = membranes.Add("BW");
        m.A_value = 1.15e-4;
        m.Fouling_Factor = 0.85;
        m.PercentPolysulfoneSolids = 12;
        m.A_TCF_Factor_Lo = m.A_TCF_Factor_Hi = 2640;
        m.B_TCF_Factor_Lo = m.B_TCF_Factor_Hi = 3000;
        for (const Species& s : species) {
            m.B_value_Na_stream.Item(s.id).Value = s.b;
            m.B_value_Mg_stream.Item(s.id).Value = s.b;
            m.B_value_Ca_stream.Item(s.id).Value = s.b;
            // Kept because the species table is local to the constructor, while brackish() needs
            // the concentrations later.
            feedAnalysis[s.id] = s.feed;
        }
    }

    ElementType& type() { return types.Item("EC"); }
    // Fills a vessel with `count` elements of "EC"/"BW" and links its feed and concentrate
    // as the document reader does.
    template <class Vessel>
    void fill(Vessel& vessel, int count) {
        // The elements receive addresses of objects the kit owns, so the kit should outlive the
        // vessel.
        for (int i = 0; i < count; ++i) vessel.Element().Add(&type(), &membrane());
        // Elements are numbered from 1, so the vessel takes the feed of element 1 and the
        // concentrate of the last one, element 3 of three. The count must be at least 1, or there
        // is no element to link to.
        vessel.Feed_Stream = vessel.Element().Item(1).Feed_Stream;
        vessel.Concentrate_Stream = vessel.Element().Item(vessel.Element().Count()).Concentrate_Stream;
    }
    Membrane& membrane() { return membranes.Item("BW"); }

    Stream& newStream() {
        // Each stream has its own heap allocation, so references handed out earlier stay valid
        // when the vector grows.
        streams.push_back(std::make_unique<Stream>(components));
        return *streams.back();
    }
    // The small plant's brackish feed at 25 °C and pH 7.6.
    Stream& brackish(double flow, double pressure = 0) {
        Stream& s = newStream();
        // Every species in the table is set, including H2BO3 at 0.
        for (const auto& [id, c] : feedAnalysis) s.Solute().Item(id).Concentration = c;
        s.flow = flow;
        s.Pressure = pressure;
        s.temperature = 25;
        s.pH = 7.6;
        return s;
    }

    // Declared first because the membranes and streams are constructed from it. Members are
    // destroyed in reverse order, so the streams go first and this list last.
    colComponents components;
    colElementTypes types;
    colMembranes membranes;
    std::map<std::string, double> feedAnalysis;
    std::vector<std::unique_ptr<Stream>> streams;
};

// The state of a live stream, as a result document would give it.
inline StreamValues valuesOf(const Stream& s) {
    StreamValues v;
    v.flow = s.flow;
    v.pH = s.pH;
    v.pressure = s.Pressure;
    v.temperature = s.temperature;
    for (const Solute& solute : s.Solute()) v.concentration[solute.ID] = solute.Concentration;
    return v;
}

// ------------------------------------------------------------------ host

// Answers the refinement question as told and records everything it is asked and told.
class ScriptedHost : public UserHost {
public:
    // The default answer is no, which keeps the rough result; the same answer is given to every
    // question.
    explicit ScriptedHost(bool answer = false) : answer_(answer) {}
    bool askYesNo(const std::string& text) override {
        // Recorded in the order asked, so a test can check both the wording and that the question
        // came up exactly once.
        questions.push_back(text);
        return answer_;
    }
    void notify(const std::string& text) override { notices.push_back(text); }

    std::vector<std::string> questions;
    std::vector<std::string> notices;

private:
    bool answer_;
};

// ------------------------------------------------------------------ result documents

inline StreamValues streamValues(const xml::Node& block) {
    StreamValues v;
    v.flow = number(block.firstChildElement("flow"));
    v.pH = number(block.firstChildElement("pH"));
    v.pressure = number(block.firstChildElement("pressure"));
    v.temperature = number(block.firstChildElement("temperature"));
    v.osmoticPressure = number(block.firstChildElement("osmoticPressure"));
    // Solutes are keyed by their name attribute, so their order in the document does not matter;
    // if a name occurred twice, the later value would remain.
    for (const xml::Node& solute : block.firstChildElement("solutes").childElements())
        v.concentration[solute.attribute("name")] = attributeNumber(solute, "concentration");
    return v;
}

// The values of the declared stream with the given id.
inline StreamValues declaredStream(const xml::Document& result, std::string_view id) {
    // The path matches only stream elements directly under the system element. The id goes through
    // xpathLiteral so that quotes in it cannot break the expression; an unknown id is reported as
    // a test failure by single().
    return streamValues(single(result, "/system/stream[@id=" + xml::xpathLiteral(id) + "]"));
}

}  // namespace drev::engine::plant_testing
