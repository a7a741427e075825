// How close the engine's results lie to a tight reference: the same engine with every
// convergence tolerance 100 times tighter (XMLEngine::ToleranceFactor 0.01). For each
// sample and test plant the counters give, over every stream of the result document (the
// declared streams and every vessel's and element's streams), the largest distance of
// its flow, pressure, TDS and pH from the reference's:
//     |x − x_ref| / max(|x_ref|, floor)   floors: 0.01 gpm, 1 psi, 0.01 mg/L, 1 pH unit
// TDS is the sum of the solutes without carbon dioxide (H2CO3), as the program counts it.
// Where the iteration stops inside its tolerances varies from one design to the next, so
// each plant is calculated at five feed flows around its own (98 % to 102 %, the pumps'
// set points and the split points' fixed flows scaled alike) and the largest distance of
// the five is reported. The time is that of the five runs at the program's tolerances.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "bench_plants.h"
#include "drev/base/number_text.h"
#include "drev/engine/xml_engine.h"

namespace {

using namespace drev;

constexpr double kReferenceFactor = 0.01;
constexpr std::array<double, 5> kFeedFactors = {0.98, 0.99, 1.0, 1.01, 1.02};

struct Distance {
    double flow = 0, pressure = 0, tds = 0, pH = 0;
    void widen(const Distance& d) {
        flow = std::max(flow, d.flow);
        pressure = std::max(pressure, d.pressure);
        tds = std::max(tds, d.tds);
        pH = std::max(pH, d.pH);
    }
};

struct StreamValues {
    double flow, pressure, tds, pH;
};

double number(const xml::Node& parent, std::string_view name) {
    return ReadLeadingNumber(parent.firstChildElement(name).text());
}

// Every element that carries stream values, in document order.
void collect(const xml::Node& node, std::vector<StreamValues>& out) {
    if (node.firstChildElement("flow") && node.firstChildElement("solutes")) {
        double tds = 0;
        for (const xml::Node& solute : node.firstChildElement("solutes").childElements())
            if (solute.attribute("name") != "H2CO3") tds += ReadLeadingNumber(solute.attribute("concentration"));
        out.push_back({number(node, "flow"), number(node, "pressure"), tds, number(node, "pH")});
    }
    for (const xml::Node& child : node.childElements()) collect(child, out);
}

double relative(double value, double reference, double floor) {
    return std::fabs(value - reference) / std::max(std::fabs(reference), floor);
}

Distance distance(const xml::Document& result, const xml::Document& reference) {
    std::vector<StreamValues> a, r;
    collect(result.root(), a);
    collect(reference.root(), r);
    if (a.size() != r.size()) raise(err::InvalidArgument, "The result and its reference differ in their streams.");
    Distance d;
    for (std::size_t k = 0; k < a.size(); ++k)
        d.widen({relative(a[k].flow, r[k].flow, 0.01), relative(a[k].pressure, r[k].pressure, 1.0),
                 relative(a[k].tds, r[k].tds, 0.01), relative(a[k].pH, r[k].pH, 1.0)});
    return d;
}

// The plant at a feed flow `factor` times its own, every flow target scaled alike.
xml::Document atFeedFactor(const xml::Document& plant, double factor) {
    xml::Document doc = plant.clone();
    for (xml::Node flow : doc.selectNodes("/system/feed/flow"))
        flow.setText(WriteNumber(ReadLeadingNumber(flow.text()) * factor));
    for (xml::Node pump : doc.selectNodes("/system/stage/variablePump"))
        pump.setAttribute("setpoint", WriteNumber(ReadLeadingNumber(pump.attribute("setpoint")) * factor));
    for (xml::Node split : doc.selectNodes("/system/divergence/output2"))
        split.setAttribute("flow", WriteNumber(ReadLeadingNumber(split.attribute("flow")) * factor));
    return doc;
}

xml::Document run(const xml::Document& doc, double toleranceFactor) {
    bench::RefiningHost host;
    engine::XMLEngine engine(&host);
    engine.ToleranceFactor = toleranceFactor;
    return engine.RunSystem(doc);
}

void measure(benchmark::State& state, const std::function<xml::Document()>& plant) {
    const xml::Document doc = plant();
    std::vector<xml::Document> variants, references;
    for (double factor : kFeedFactors) {
        variants.push_back(atFeedFactor(doc, factor));
        references.push_back(run(variants.back(), kReferenceFactor));
    }
    Distance worst;
    for (auto _ : state) {
        for (std::size_t k = 0; k < variants.size(); ++k) {
            const xml::Document result = run(variants[k], 1.0);
            state.PauseTiming();
            worst.widen(distance(result, references[k]));
            state.ResumeTiming();
        }
    }
    state.counters["flow"] = worst.flow;
    state.counters["pressure"] = worst.pressure;
    state.counters["TDS"] = worst.tds;
    state.counters["pH"] = worst.pH;
}

void engineSample(benchmark::State& state, const char* file) {
    measure(state, [file] { return bench::engineSample(file); });
}
void sampleProject(benchmark::State& state, const char* file) {
    measure(state, [file] { return bench::sampleProjectDocument(file); });
}
void runtimePlant(benchmark::State& state, runtime::testing::PlantDesign (*plant)()) {
    measure(state, [plant] { return bench::runtimePlantDocument(plant); });
}
void fuzzSeed(benchmark::State& state, const char* file) {
    measure(state, [file] {
        return xml::Document::parseFile(std::string(DREV_SOURCE_DIR) + "/fuzz/corpus/system_document_fuzz/" + file);
    });
}

}  // namespace

#define DREV_ACCURACY(kind, name, ...) \
    BENCHMARK_CAPTURE(kind, name, __VA_ARGS__)->Unit(benchmark::kMillisecond)->Iterations(1)

DREV_ACCURACY(engineSample, one_stage_brackish, "one_stage_brackish.xml");
DREV_ACCURACY(engineSample, two_stage_brackish, "two_stage_brackish.xml");
DREV_ACCURACY(engineSample, seawater, "seawater.xml");
DREV_ACCURACY(engineSample, two_pass_recycle_blend, "two_pass_recycle_blend.xml");
DREV_ACCURACY(sampleProject, brackish_one_pass, "brackish_one_pass.drev");
DREV_ACCURACY(sampleProject, two_pass_blending, "two_pass_blending.drev");
DREV_ACCURACY(sampleProject, seawater_project, "seawater.drev");
DREV_ACCURACY(sampleProject, nanofiltration_refined, "nanofiltration.drev");
DREV_ACCURACY(runtimePlant, runtime_brackish_two_stages, runtime::testing::brackishOnePassTwoStages);
DREV_ACCURACY(runtimePlant, runtime_brackish_two_passes, runtime::testing::brackishTwoPasses);
DREV_ACCURACY(fuzzSeed, small_one_stage_pump, "small_one_stage_pump.xml");
DREV_ACCURACY(fuzzSeed, small_two_stage_recycle_blend, "small_two_stage_recycle_blend.xml");
DREV_ACCURACY(fuzzSeed, small_recycle_ph, "small_recycle_ph.xml");

BENCHMARK_MAIN();
