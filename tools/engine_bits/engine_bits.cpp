// Every number an engine calculates for a set of system documents, to the last bit: for each
// document and each variant of it (the feed at other temperatures, pH values, flows and
// salinities, the pumps at other set points), at the tolerance factor of the program and at
// 0.01, the result document of two runs of one engine, then every value of every stream,
// stage, vessel and element of a solved flowsheet in hexadecimal, or the error. Compiled by
// scripts/engine-bits-compare against each engine it compares; it uses only the engine's
// document interface and the flowsheet's public members, which every engine since the speed
// work has.
//   engine_bits DOCUMENT...   (standard output)
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "drev/base/error.h"
#include "drev/base/host.h"
#include "drev/base/xml.h"
// Engines before their headers were named by what they hold call this one collections.h.
#if __has_include("drev/engine/keyed_lists.h")
#include "drev/engine/keyed_lists.h"
#else
#include "drev/engine/collections.h"
#endif
#include "drev/engine/flowsheet.h"
#include "drev/engine/ion_handoff.h"
// Earlier engines: element.h.
#if __has_include("drev/engine/spiral_wound_element.h")
#include "drev/engine/spiral_wound_element.h"
#else
#include "drev/engine/element.h"
#endif
// Earlier engines: stage.h.
#if __has_include("drev/engine/stage_unit.h")
#include "drev/engine/stage_unit.h"
#else
#include "drev/engine/stage.h"
#endif
#include "drev/engine/stream.h"
#include "drev/engine/xml_engine.h"

namespace {

using namespace drev;
using namespace drev::engine;

// Answers the refinement question of a nanofiltration plant with Yes and prints notices.
struct RefiningHost final : UserHost {
    bool askYesNo(const std::string&) override { return true; }
    void notify(const std::string& text) override { std::printf("NOTICE %s\n", text.c_str()); }
};

void hex(const char* what, double value) { std::printf(" %s=%a", what, value); }

void printStream(const char* tag, const Stream& s) {
    std::printf("%s %s", tag, s.ID.c_str());
    hex("flow", s.flow);
    hex("pH", s.pH);
    hex("T", s.temperature);
    hex("P", s.Pressure);
    for (const Solute& solute : s.Solute()) hex(solute.ID.c_str(), solute.Concentration);
    std::printf("\n");
}

std::string number(double value) {
    char text[40];
    std::snprintf(text, sizeof text, " %.17g", value);
    return text;
}

// Multiplies the leading number of a text by `factor`.
std::string scaled(const std::string& text, double factor) {
    return number(std::strtod(text.c_str(), nullptr) * factor);
}

using Change = std::function<void(xml::Node root)>;

void forFeed(xml::Node root, const std::function<void(xml::Node feed)>& change) {
    if (xml::Node feed = root.firstChildElement("feed")) change(feed);
}

void setFeedValue(xml::Node root, const char* name, double value) {
    forFeed(root, [&](xml::Node feed) {
        if (xml::Node field = feed.firstChildElement(name)) field.setText(number(value));
    });
}

const std::vector<std::pair<const char*, Change>>& variants() {
    static const std::vector<std::pair<const char*, Change>> list = {
        {"as written", [](xml::Node) {}},
        {"at 3 C", [](xml::Node root) { setFeedValue(root, "temperature", 3); }},
        {"at 12.5 C", [](xml::Node root) { setFeedValue(root, "temperature", 12.5); }},
        {"at 28 C", [](xml::Node root) { setFeedValue(root, "temperature", 28); }},
        {"at 41.3 C", [](xml::Node root) { setFeedValue(root, "temperature", 41.3); }},
        {"at pH 5.5", [](xml::Node root) { setFeedValue(root, "pH", 5.5); }},
        {"at pH 8.6", [](xml::Node root) { setFeedValue(root, "pH", 8.6); }},
        {"flow x 0.6",
         [](xml::Node root) {
             forFeed(root, [](xml::Node feed) {
                 if (xml::Node flow = feed.firstChildElement("flow")) flow.setText(scaled(flow.text(), 0.6));
             });
         }},
        {"flow x 1.4",
         [](xml::Node root) {
             forFeed(root, [](xml::Node feed) {
                 if (xml::Node flow = feed.firstChildElement("flow")) flow.setText(scaled(flow.text(), 1.4));
             });
         }},
        {"salts x 0.3",
         [](xml::Node root) {
             forFeed(root, [](xml::Node feed) {
                 if (xml::Node solutes = feed.firstChildElement("solutes"))
                     for (xml::Node solute : solutes.childElements())
                         solute.setAttribute("concentration", scaled(solute.attribute("concentration"), 0.3));
             });
         }},
        {"salts x 2.5",
         [](xml::Node root) {
             forFeed(root, [](xml::Node feed) {
                 if (xml::Node solutes = feed.firstChildElement("solutes"))
                     for (xml::Node solute : solutes.childElements())
                         solute.setAttribute("concentration", scaled(solute.attribute("concentration"), 2.5));
             });
         }},
        {"set points x 0.8",
         [](xml::Node root) {
             for (xml::Node stage : root.childElements())
                 if (xml::Node pump = stage.firstChildElement("variablePump"))
                     pump.setAttribute("setpoint", scaled(pump.attribute("setpoint"), 0.8));
         }},
        {"set points x 1.05",
         [](xml::Node root) {
             for (xml::Node stage : root.childElements())
                 if (xml::Node pump = stage.firstChildElement("variablePump"))
                     pump.setAttribute("setpoint", scaled(pump.attribute("setpoint"), 1.05));
         }},
    };
    return list;
}

// The document's result text of two runs of one engine, then every number of a flowsheet
// solved by the same steps as RunSystem.
void printRuns(const xml::Document& doc, double toleranceFactor) {
    RefiningHost host;
    XMLEngine engine(&host);
    engine.ToleranceFactor = toleranceFactor;
    for (int run = 1; run <= 2; ++run) {
        try {
            std::printf("RUN %d\n%s\n", run, engine.RunSystem(doc).toString().c_str());
        } catch (const Error& e) {
            std::printf("RUN %d ERROR %ld %s\n", run, static_cast<long>(e.Number), e.what());
        }
    }
    try {
        RefiningHost ownHost;
        colComponents components;
        ChargedIonHandoff ions;
        ions.StartRun(&ownHost);
        ROSystem system(components);
        system.RoughCalculationPrefix = std::string(DefaultRoughCalculationPrefix);
        system.Host = &ownHost;
        system.ToleranceFactor = toleranceFactor;
        ions.Solver().ToleranceFactor = toleranceFactor;
        XMLEngine::ReadDocument(doc.root(), system, &ions);
        system.SetCalcOrder();
        system.DoCalc();
        for (const Stream& s : system.StreamList()) printStream("STREAM", s);
        for (const auto& unit : system.Units()) {
            if (unit->ClassName() != "Stage") continue;
            Stage& stage = static_cast<Stage&>(*unit);
            std::printf("STAGE %s", stage.ID.c_str());
            hex("power", stage.PumpPower());
            hex("boost", stage.Booster_Pump_Pressure);
            if (stage.Pump) {
                hex("P", stage.Pump->P);
                hex("i", stage.Pump->i);
            }
            Pressure_Vessel& vessel = stage.Pressure_Vessel();
            std::printf(" rounds=%d", vessel.PermeatePressureRounds());
            hex("change", vessel.PermeatePressureChange());
            std::printf("\n");
            printStream("VESSEL PERMEATE", vessel.Permeate_Stream());
            for (Element& element : vessel.Element()) {
                std::printf("ELEMENT");
                hex("DPFlow", element.DPFlow);
                hex("DPconnector", element.DPconnector);
                std::printf("\n");
                printStream("PERMEATE", *element.Permeate_Stream);
                printStream("CONCENTRATE", *element.Concentrate_Stream);
                if (element.WorkingFeed()) printStream("WORKING FEED", *element.WorkingFeed());
            }
        }
    } catch (const Error& e) {
        std::printf("ERROR %ld %s\n", static_cast<long>(e.Number), e.what());
    }
}

}  // namespace

int main(int argc, char** argv) {
    for (int a = 1; a < argc; ++a) {
        std::string text;
        try {
            text = xml::Document::parseFile(argv[a]).toString();
        } catch (const std::exception& e) {
            std::printf("=== %s\nNOT READ %s\n", argv[a], e.what());
            continue;
        }
        for (const auto& [name, change] : variants()) {
            xml::Document doc = xml::Document::parse(text);
            if (doc.root()) change(doc.root());
            for (const double toleranceFactor : {1.0, 0.01}) {
                std::printf("=== %s, %s, tolerance factor %g\n", argv[a], name, toleranceFactor);
                printRuns(doc, toleranceFactor);
            }
        }
    }
}
