#pragma once
// A stand-in engine for the bridge's tests, a result document derived from a system
// document by fixed rules, and an element-by-element comparison of two documents.
#include <gtest/gtest.h>
#include <libxml/tree.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "drev/base/factory.h"
#include "drev/base/host.h"
#include "drev/base/number_text.h"
#include "drev/base/xml.h"
#include "drev/engine/xml_engine.h"
#include "drev/runtime/sys_calc.h"
#include "drev/test/runtime_test_systems.h"

namespace drev::runtime::testing {

// ------------------------------------------------------------------ stand-in engine

// What the stand-in was given, and how it answers.
struct FakeEngineState {
    std::function<xml::Document(const xml::Document&)> respond;
    std::vector<std::string> systemDocuments;   // every system document received, as text
    std::vector<UserHost*> hosts;               // the host of every run
    int created = 0;                            // engine objects made by the factory
};

class FakeEngine : public CalculationEngine {
public:
    explicit FakeEngine(std::shared_ptr<FakeEngineState> state) : state_(std::move(state)) { ++state_->created; }
    xml::Document RunSystem(const xml::Document& sysDoc, UserHost* host) override {
        state_->systemDocuments.push_back(sysDoc.toString());
        state_->hosts.push_back(host);
        return state_->respond(sysDoc);
    }

private:
    std::shared_ptr<FakeEngineState> state_;
};

// Puts a stand-in under the engine's name for the life of the object, then gives the
// name back to the engine library.
class ScopedFakeEngine {
public:
    explicit ScopedFakeEngine(std::function<xml::Document(const xml::Document&)> respond)
        : state(std::make_shared<FakeEngineState>()) {
        state->respond = std::move(respond);
        ClassFactory::Register<CalculationEngine>(
            EngineProgId, std::function<std::shared_ptr<CalculationEngine>()>(
                              [s = state] { return std::make_shared<FakeEngine>(s); }));
    }
    ~ScopedFakeEngine() { engine::registerClasses(); }
    ScopedFakeEngine(const ScopedFakeEngine&) = delete;
    ScopedFakeEngine& operator=(const ScopedFakeEngine&) = delete;

    std::shared_ptr<FakeEngineState> state;
};

// ------------------------------------------------------------------ derived results

// The values the derived result gives a stream block of seed q: flow q gpm, pH 6 + q/1000,
// pressure q + 0.25 psi, temperature 20 + q/100 °C, osmotic pressure q/8 psi, and the
// solute at position i (1-based) q + i/10 mg/L.
struct SeedValues {
    double flow, pH, pressure, temperature, osmoticPressure;
    double concentration(int position) const { return flow + position / 10.0; }
};
inline SeedValues seedValues(double q) { return {q, 6 + q / 1000, q + 0.25, 20 + q / 100, q / 8}; }

// Seeds: engine stream n has 10 n; in the j-th stage element of the document, the vessel
// feed 1000 j, element k's permeate 1000 j + 10 k + 1 and concentrate 1000 j + 10 k + 2,
// the vessel's permeate 1000 j + 501 and concentrate 1000 j + 502.
inline double streamSeed(int engineStream) { return 10.0 * engineStream; }
inline double vesselFeedSeed(int stage) { return 1000.0 * stage; }
inline double elementPermeateSeed(int stage, int k) { return 1000.0 * stage + 10 * k + 1; }
inline double elementConcentrateSeed(int stage, int k) { return 1000.0 * stage + 10 * k + 2; }
// Stage pumps: a controlled pump delivers 200 + j psi, a fixed booster its boost; the
// efficiency is the one given; the power 5 j kW. The dose of every pH adjustment 3.25 mg/L.
inline double variableBoost(int stage) { return 200.0 + stage; }
inline double pumpPower(int stage) { return 5.0 * stage; }
inline constexpr double DerivedDose = 3.25;

inline void appendStreamValues(xml::Node parent, double seed, const std::vector<std::string>& solutes) {
    const SeedValues v = seedValues(seed);
    parent.appendTextElement("flow", WriteNumber(v.flow));
    parent.appendTextElement("pH", WriteNumber(v.pH));
    parent.appendTextElement("pressure", WriteNumber(v.pressure));
    parent.appendTextElement("temperature", WriteNumber(v.temperature));
    parent.appendTextElement("osmoticPressure", WriteNumber(v.osmoticPressure));
    xml::Node list = parent.appendElement("solutes");
    int position = 0;
    for (const std::string& name : solutes) {
        xml::Node solute = list.appendElement("solute");
        solute.setAttribute("name", name);
        solute.setAttribute("concentration", WriteNumber(v.concentration(++position)));
    }
}

inline void copyStreamReferences(const xml::Node& from, xml::Node to, std::initializer_list<const char*> names) {
    for (const char* name : names)
        to.appendElement(name).setAttribute("stream", from.firstChildElement(name).attribute("stream"));
}

// A result document shaped as the engine writes it, with the values of the seeds above:
// the declared streams, the stages, blend and split points and pH adjustments in
// document order, and the three closing references.
inline xml::Document derivedResult(const xml::Document& sysDoc) {
    const xml::Node in = sysDoc.root();
    std::vector<std::string> solutes;
    for (const xml::Node& s : in.firstChildElement("soluteVector").childElements())
        solutes.push_back(s.attribute("name"));

    xml::Document result = xml::Document::withRoot("system");
    xml::Node root = result.root();
    root.setAttribute("Name", in.attribute("Name") + "  iter: 1  err: 0");
    for (const xml::Node& s : in.childElements()) {
        if (s.name() != "stream") continue;
        xml::Node stream = root.appendElement("stream");
        stream.setAttribute("id", s.attribute("id"));
        appendStreamValues(stream, streamSeed(std::stoi(s.attribute("id"))), solutes);
    }
    int j = 0;
    for (const xml::Node& unit : in.childElements()) {
        const std::string name = unit.name();
        if (name == "stage") {
            ++j;
            xml::Node stage = root.appendElement("stage");
            stage.setAttribute("id", unit.attribute("id"));
            copyStreamReferences(unit, stage, {"feed", "permeate", "concentrate"});
            for (const char* text : {"pressureDropInPlumbing", "permeateBackPressure", "numberOfPressureVessels"})
                stage.appendTextElement(text, unit.firstChildElement(text).text());
            const xml::Node variable = unit.firstChildElement("variablePump");
            const xml::Node fixed = unit.firstChildElement("fixedPump");
            const double boost = variable ? variableBoost(j) : fixed ? ReadLeadingNumber(fixed.attribute("boost")) : 0;
            const xml::Node pump = variable ? variable : fixed;
            stage.appendTextElement("boostPressure", WriteNumber(boost));
            stage.appendTextElement("pumpEfficiency", WriteNumber(pump ? ReadLeadingNumber(pump.attribute("efficiency")) : 0));
            stage.appendTextElement("pumpPower", WriteNumber(pumpPower(j)));
            if (variable) {
                xml::Node v = stage.appendElement("variablePump");
                for (const char* a : {"stream", "setpoint", "tolerance"}) v.setAttribute(a, variable.attribute(a));
                for (const char* a : {"p", "i", "d"}) v.setAttribute(a, " 0");
            }
            xml::Node vessel = stage.appendElement("pressureVessel");
            appendStreamValues(vessel.appendElement("feed"), vesselFeedSeed(j), solutes);
            int k = 0;
            for (const xml::Node& e : unit.firstChildElement("pressureVessel").childElements()) {
                ++k;
                xml::Node element = vessel.appendElement("element");
                element.setAttribute("elementConstruction", e.attribute("elementConstruction"));
                element.setAttribute("membrane", e.attribute("membrane"));
                appendStreamValues(element.appendElement("permeate"), elementPermeateSeed(j, k), solutes);
                appendStreamValues(element.appendElement("concentrate"), elementConcentrateSeed(j, k), solutes);
            }
            appendStreamValues(vessel.appendElement("permeate"), 1000.0 * j + 501, solutes);
            appendStreamValues(vessel.appendElement("concentrate"), 1000.0 * j + 502, solutes);
        } else if (name == "pHadjust") {
            xml::Node adjust = root.appendElement("pHadjust");
            adjust.setAttribute("id", unit.attribute("id"));
            copyStreamReferences(unit, adjust, {"feed", "output"});
            xml::Node adjustment = adjust.appendElement("adjustment");
            const xml::Node given = unit.firstChildElement("adjustment");
            adjustment.setAttribute("pH", given.attribute("pH"));
            adjustment.setAttribute("DosingChem", given.attribute("DosingChem"));
            adjustment.setAttribute("DosingAmount", WriteNumber(DerivedDose));
        } else if (name == "convergence" || name == "divergence") {
            root.appendChild(result.importNode(unit));
        }
    }
    for (const char* end : {"feed", "permeate", "concentrate"})
        root.appendElement(end).setAttribute("stream", in.firstChildElement(end).attribute("stream"));
    return result;
}

// ------------------------------------------------------------------ document comparison

// Differences between two documents, element by element: names, attributes (names and
// values, in order), the text of elements without child elements, and the child
// elements in order. Whitespace-only text between elements and comments do not count.
class DocumentComparison {
public:
    static std::vector<std::string> differences(const xml::Document& expected, const xml::Document& actual) {
        DocumentComparison c;
        c.compare(expected.root(), actual.root(), "/" + expected.root().name());
        return c.found_;
    }

private:
    static std::vector<std::pair<std::string, std::string>> attributes(const xml::Node& node) {
        std::vector<std::pair<std::string, std::string>> list;
        for (xmlAttr* a = node.raw()->properties; a; a = a->next) {
            const std::string name = reinterpret_cast<const char*>(a->name);
            list.emplace_back(name, node.attribute(name));
        }
        return list;
    }

    void compare(const xml::Node& e, const xml::Node& a, const std::string& path) {
        if (e.name() != a.name()) {
            found_.push_back(path + ": element " + a.name() + " where " + e.name() + " was expected");
            return;
        }
        const auto ea = attributes(e), aa = attributes(a);
        if (ea != aa) {
            std::string text = path + ": attributes";
            for (const auto& [n, v] : aa) text += " " + n + "=\"" + v + "\"";
            text += " where";
            for (const auto& [n, v] : ea) text += " " + n + "=\"" + v + "\"";
            found_.push_back(text + " was expected");
        }
        const auto ec = e.childElements(), ac = a.childElements();
        if (ec.empty() && ac.empty() && e.text() != a.text())
            found_.push_back(path + ": text \"" + a.text() + "\" where \"" + e.text() + "\" was expected");
        for (std::size_t i = 0; i < std::max(ec.size(), ac.size()); ++i) {
            const std::string child = path + "/" + (i < ec.size() ? ec[i].name() : ac[i].name()) + "[" +
                                      std::to_string(i + 1) + "]";
            if (i >= ec.size()) found_.push_back(child + ": not expected");
            else if (i >= ac.size()) found_.push_back(child + ": missing");
            else compare(ec[i], ac[i], child);
        }
    }

    std::vector<std::string> found_;
};

inline xml::Document loadFixture(const std::string& name) {
    return xml::Document::parseFile(std::string(DREV_SOURCE_DIR) + "/runtime/tests/fixtures/" + name);
}

// ------------------------------------------------------------------ model state

// Every value that a loading may write, as text: the mapped streams, the streams of each
// stage's vessel and elements, the pumps and the side feeds' doses. Two equal snapshots
// mean the loading left the system as it was.
inline std::string snapshot(model::cDREVSys& system) {
    std::string text;
    auto water = [&text](const std::string& label, model::cWater& w) {
        text += label + ": " + WriteNumber(w.Flow()->Value()) + WriteNumber(w.pH()) + WriteNumber(w.Pressure()->Value()) +
                WriteNumber(w.Temperature()->Value()) + WriteNumber(w.OsmoticPressure()->Value()) + " solutes";
        for (const auto& solute : *w.Impurities())
            text += " " + solute->Component()->Short_Name() + WriteNumber(solute->Concentration()->Value());
        text += "\n";
    };
    auto pump = [&text](const std::string& label, model::cPump& p) {
        text += label + ": " + WriteNumber(p.Pressure()->Value()) + WriteNumber(p.Efficiency()) +
                WriteNumber(p.PumpPower()->Value()) + "\n";
    };
    for (const auto& stream : mappedStreams(system)) water(stream.label, *stream.water);
    for (const auto& pass : *system.Passes()) {
        const std::string p = passLabel(*pass);
        pump(p + " pump", *pass->Pump());
        text += p + " dose:" + WriteNumber(pass->SideFeed()->Dosing_Amt()->Value()) + "\n";
        for (const auto& stage : *pass->Stages()) {
            const std::string s = stageLabel(*pass, *stage);
            pump(s + " booster", *stage->BoosterPump());
            auto vessel = stage->PressureVessels()->PV();
            water(s + " vessel feed", *vessel->feed_stream());
            water(s + " vessel permeate", *vessel->permeate_stream());
            water(s + " vessel concentrate", *vessel->Concentrate_Stream());
            int k = 0;
            for (const auto& element : *vessel->Elements()) {
                const std::string e = s + " element " + std::to_string(++k);
                water(e + " feed", *element->feed_stream());
                water(e + " permeate", *element->permeate_stream());
                water(e + " concentrate", *element->Concentrate_Stream());
            }
        }
    }
    return text;
}

// ------------------------------------------------------------------ hosts

class RecordingHost : public UserHost {
public:
    explicit RecordingHost(bool answer = false) : answer_(answer) {}
    bool askYesNo(const std::string& text) override {
        questions.push_back(text);
        return answer_;
    }
    void notify(const std::string& text) override { notices.push_back(text); }
    std::vector<std::string> questions, notices;

private:
    bool answer_;
};

inline std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

}  // namespace drev::runtime::testing
