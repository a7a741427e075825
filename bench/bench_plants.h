#pragma once
// The plants the engine benchmarks calculate, as system documents: the engine's sample
// documents (data/samples/engine/), the shipped sample projects (data/samples/*.drev) as
// the calculate command hands them to the engine, and the runtime's test plants.
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "drev/base/host.h"
#include "drev/base/xml.h"
#include "drev/rules/run/calculation_run.h"
#include "drev/runtime/flow_network.h"
#include "drev/runtime/stream_ids.h"
#include "drev/runtime/stream_map.h"
#include "drev/runtime/system_document.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/units.h"
#include "drev/test/runtime_test_systems.h"
#include "integration/integration_support.h"

namespace drev::bench {

// Answers the refinement question of a nanofiltration plant with Yes, as a user who
// wants the refined result does; notices are only counted.
class RefiningHost final : public UserHost {
public:
    bool askYesNo(const std::string&) override { return true; }
    void notify(const std::string&) override { ++notices; }
    int notices = 0;
};

inline xml::Document engineSample(std::string_view file) {
    return xml::Document::parseFile(std::string(DREV_SOURCE_DIR) + "/data/samples/engine/" + std::string(file));
}

// The system document of case 1 of a shipped sample project: the program's start-up,
// the project opened as the program opens it, the feed prepared with Na and Cl as the
// balance ions, then what the calculate command's engine phase does before the runtime
// bridge writes the document (rules::CalculateSystem): the case in the engine's units, no
// pass pump pressure where the first stage has a booster of its own, the flow network
// and the stream identifiers.
inline xml::Document sampleProjectDocument(std::string_view file) {
    static integration::RecordingHost host;
    static const bool started = [] {
        integration::startUp(host);
        return true;
    }();
    (void)started;
    storage::state().ProjectFile = std::string(DREV_SOURCE_DIR) + "/data/samples/" + std::string(file);
    auto project = storage::cDREVMain().GetProject();
    if (!project) raise(err::FileNotFound, "The sample project " + std::string(file) + " does not open.");
    auto item = project->Proj_Cases()->Item(1);
    bool boronRemoved = false;
    rules::PrepareCalculationFeed(project, 1, 0, rules::BalanceIons{"Na", "Cl"}, boronRemoved);
    storage::ConvertProjectToCalcUnits(item);
    auto system = item->System();
    for (const auto& pass : *system->Passes())
        if (pass->Stages()->Item(1)->BoosterPump()->Pressure()->Value() > 0) pass->Pump()->Pressure()->Value(0);
    runtime::BuildFlowNetwork(item);
    runtime::AssignStreamIds(item);
    xml::Document document;
    runtime::StreamMap map;
    runtime::BuildSystemXml(*system, document, map);
    return document;
}

// The system document that the runtime bridge writes for one of its test plants.
inline xml::Document runtimePlantDocument(runtime::testing::PlantDesign (*plant)()) {
    auto system = runtime::testing::buildSystem(plant());
    xml::Document document;
    runtime::StreamMap map;
    runtime::BuildSystemXml(*system, document, map);
    return document;
}

}  // namespace drev::bench
