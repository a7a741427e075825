#pragma once
// The parts of the report result document and what they share: quantity elements,
// water-analysis attributes and the state of one pass while its elements are written.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "drev/base/xml.h"
#include "drev/model/model.h"
#include "drev/report/result_values.h"

namespace drev::report::detail {

// One pass of the case while GenResults writes it.
struct PassContext {
    xml::Document& document;
    model::cDREVProjItem& item;
    model::cDREVSys& system;
    model::cSystemPass& pass;
    model::cSystemPass* previous;   // the pass written before; nullptr for the first
    std::int32_t passCount;
    std::int32_t position;          // of the pass in the system's passes, from 1
    bool haveRecycle;               // the pass carries HaveRecycle
};

// The previous pass, which the second pass's streams and numbering read; error 91 when
// the pass was written first.
model::cSystemPass& previousPass(const PassContext& context);

// An element with Value and Units attributes, appended to `parent`.
xml::Node appendQuantity(xml::Node parent, std::string_view name, const std::string& value, const std::string& units);
// The same for a quantity of the model with the pattern and its own unit.
xml::Node appendQuantity(xml::Node parent, std::string_view name, model::cQty& quantity,
                         Pattern pattern = Pattern::TwoDecimals);

// An attribute whose name comes from the data (a solute's or salt's short name): error
// 1000 when the name is not a valid XML name.
void setNamedAttribute(xml::Node element, const std::string& name, const std::string& value);

// The water-analysis attributes after TDS: pH, CO2, one per solute, Boron.
void writeAnalysisAfterTDS(model::cDREVProjItem& item, xml::Node element, model::cWater& water);
// The whole block: TDS, then the rest.
void writeAnalysis(model::cDREVProjItem& item, xml::Node element, model::cWater& water);

// Vessels times elements per vessel of a stage: a 16-bit count; error 6 above 32767.
std::int16_t stageElementCount(model::cStage& stage);

// Specific energy of `power` kW over the product flow by its flow unit; see
// Report::CalcSpecificEnergy.
void calcSpecificEnergy(double power, model::cQty& productFlow, double& value, std::string& units);

// The parts of each Pass, in document order.
void writePassSummary(const PassContext& context, xml::Node passElement, std::int32_t elementTotal);
void writeStageSummaryAndEnergy(const PassContext& context, xml::Node passElement, std::int32_t elementTotal);
void writePassStreams(const PassContext& context, xml::Node passElement);
void writeWarnings(model::cSystemPass& pass, xml::Node passElement);
// After the passes.
void writeScalingCalculations(xml::Document& document, model::cDREVProjItem& item, xml::Node root);
void writePassElements(xml::Document& document, model::cDREVSys& system, model::cSystemPass& pass, xml::Node root);

}  // namespace drev::report::detail
