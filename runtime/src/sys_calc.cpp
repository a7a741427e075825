#include "drev/runtime/sys_calc.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "document_text.h"
#include "drev/base/error.h"
#include "drev/base/factory.h"
#include "drev/base/number_text.h"
#include "drev/engine/xml_engine.h"
#include "drev/runtime/result_loading.h"
#include "drev/runtime/stream_map.h"
#include "drev/runtime/system_document.h"
#include "drev/runtime/user_words.h"

namespace drev::runtime {

namespace {

// The engine library's XMLEngine seen through the bridge's engine interface.
class XMLEngineAdapter : public CalculationEngine {
public:
    explicit XMLEngineAdapter(std::shared_ptr<engine::XMLEngine> engine) : engine_(std::move(engine)) {}
    xml::Document RunSystem(const xml::Document& sysDoc, UserHost* host) override {
        engine_->Host = host;
        // The engine's notice names the pump by the document's identifiers; the caller tells
        // the user from the result document's marks (MissedSetpoints).
        engine_->NotifyMissedSetpoints = false;
        return engine_->RunSystem(sysDoc);
    }

private:
    std::shared_ptr<engine::XMLEngine> engine_;
};

// A new engine for one run: the class registered under EngineProgId, the engine
// library's XMLEngine or else a CalculationEngine. The factory checks the class before it
// creates anything, so the first attempt has no side effect when the class differs.
std::shared_ptr<CalculationEngine> createEngine() {
    try {
        return std::make_shared<XMLEngineAdapter>(ClassFactory::Create<engine::XMLEngine>(EngineProgId));
    } catch (const Error& error) {
        if (error.Number != err::TypeMismatch) throw;
    }
    return ClassFactory::Create<CalculationEngine>(EngineProgId);
}

model::cDREVSys& systemOf(const std::shared_ptr<model::cDREVSys>& oDREVSys, const char* source) {
    if (!oDREVSys) raise(err::ObjectNotSet, "No system was given to calculate.", source);
    return *oDREVSys;
}

}  // namespace

void DREVSysCalc::LoadXML2DREVSys(std::shared_ptr<model::cDREVSys>& oDREVSys, xml::Document& oResults) {
    model::cDREVSys& system = systemOf(oDREVSys, "LoadXML2DREVSys");
    // Only the stream map of the system document is needed, not the document itself.
    detail::CheckPassAndStageNumbers(system);
    StreamMap map;
    LinkSystem(system, map);
    LoadResults(oResults, system, map);
}

void DREVSysCalc::RunSysCalc(std::shared_ptr<model::cDREVSys>& oDREVSys, xml::Document& oResults, UserHost* host) {
    model::cDREVSys& system = systemOf(oDREVSys, "RunSysCalc");
    // Without a pass the document would name a system feed that no stream carries.
    if (system.Passes()->Count() == 0) {
        std::string text = NoPassText;   // the sentence on its own
        text[0] = 'T';
        raise(err::InvalidArgument, text, "RunSysCalc");
    }
    xml::Document sysDoc;
    StreamMap map;
    BuildSystemXml(system, sysDoc, map);
    try {
        std::shared_ptr<CalculationEngine> engine = createEngine();
        oResults = engine->RunSystem(sysDoc, host);
    } catch (const Error& error) {
        // The engine names what it refuses by the document's identifiers: the user reads
        // the places of the case instead.
        throw Error(error.Number, InUserWords(error.Description), error.Source);
    }  // the engine is released before the results are loaded
    LoadResults(oResults, system, map);
}

void registerClasses() {
    ClassFactory::Register<DREVSysCalc>(SysCalcProgId, std::function<std::shared_ptr<DREVSysCalc>()>(
                                                           [] { return std::make_shared<DREVSysCalc>(); }));
    if (!ClassFactory::IsRegistered(EngineProgId)) engine::registerClasses();
}

std::vector<MissedSetpoint> MissedSetpoints(const xml::Document& oResults) {
    std::vector<MissedSetpoint> missed;
    if (!oResults.root()) return missed;
    for (const xml::Node& stage : oResults.selectNodes("/*/stage[variablePump[@setpointMissed]]")) {
        const xml::Node pump = stage.firstChildElement("variablePump");
        if (ReadLeadingNumber(pump.attribute("setpointMissed")) == 0) continue;
        const std::int16_t pass = detail::ReadStageUnitId(stage.attribute("id")).pass;
        if (std::any_of(missed.begin(), missed.end(), [pass](const MissedSetpoint& m) { return m.pass == pass; }))
            continue;
        auto side = [&pump](const char* pressure, const char* flow) {
            MissedSetpoint::Side end;
            end.measured = pump.hasAttribute(pressure) && pump.hasAttribute(flow);
            if (end.measured) {
                end.pressure = ReadLeadingNumber(pump.attribute(pressure));
                end.flow = ReadLeadingNumber(pump.attribute(flow));
            }
            return end;
        };
        missed.push_back({pass, side("pressureBelow", "flowBelow"), side("pressureAbove", "flowAbove")});
    }
    return missed;
}

std::vector<std::int16_t> PassesMissingSetpoint(const xml::Document& oResults) {
    std::vector<std::int16_t> passes;
    for (const MissedSetpoint& missed : MissedSetpoints(oResults)) passes.push_back(missed.pass);
    return passes;
}

std::vector<std::string> StagesMissingSetpoint(const xml::Document& oResults) {
    std::vector<std::string> stages;
    if (!oResults.root()) return stages;
    for (const xml::Node& stage : oResults.selectNodes("/*/stage[variablePump[@setpointMissed]]"))
        if (ReadLeadingNumber(stage.firstChildElement("variablePump").attribute("setpointMissed")) != 0)
            stages.push_back(stage.attribute("id"));
    return stages;
}

}  // namespace drev::runtime
