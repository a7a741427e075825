#pragma once
// Shared pieces of the design-check tests: a clean set of program globals per test and
// small builders of passes, stages and elements with given flows.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "drev/rules/settings/program_state.h"
#include "drev/model/model.h"
#include "drev/storage/formatting.h"
#include "drev/storage/globals.h"
#include "drev/storage/units.h"

namespace drev::rules::testing {

using namespace drev::model;

// Every test starts from a fresh program state and leaves none behind; numbers are shown
// as in a point-decimal, comma-grouped region.
class ProgramGlobalsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        storage::state().NumberLocale = storage::pointLocale();
    }
    void TearDown() override { ResetProgramState(); }
};

inline std::shared_ptr<cQty> quantity(double value, std::int16_t unitIndex, const std::string& unit) {
    auto q = std::make_shared<cQty>();
    q->Value(value);
    q->Unit_Index(unitIndex);
    q->Unit(unit);
    return q;
}

inline std::shared_ptr<cDesc> desc(std::int32_t id, const std::string& name, const std::vector<std::string>& texts = {}) {
    auto entry = std::make_shared<cDesc>();
    entry->ID(id);
    entry->RName(name);
    for (const auto& text : texts) entry->Descs()->Add(text);
    return entry;
}

inline std::shared_ptr<colDesc> descList(const std::vector<std::shared_ptr<cDesc>>& entries) {
    auto list = std::make_shared<colDesc>();
    for (auto entry : entries) list->Add(entry);
    return list;
}

// The area units of start-up: 1 ft2 (factor 1), 2 M2 (0.09290304 m2 per ft2).
inline std::shared_ptr<colQty> areaUnits() {
    auto list = std::make_shared<colQty>();
    auto ft2 = quantity(0, 1, "ft2");
    ft2->CV(1.0);
    auto m2 = quantity(0, 2, "M2");
    m2->CV(0.09290304);
    list->Add(ft2);
    list->Add(m2);
    return list;
}

// Flows and feed pressure of one element, in the units of the stage they are added to.
struct ElementFlows {
    double feed = 0, permeate = 0, concentrate = 0, pressure = 0;
};

// The stream units of the elements of a stage.
struct StreamUnits {
    std::int16_t flow = storage::fuGpm;
    std::string flowText = "gpm";
    std::int16_t pressure = storage::puPsig;
    std::string pressureText = "psig";
};

inline std::shared_ptr<cElement> element(const std::string& product, const ElementFlows& flows,
                                         const StreamUnits& units = {}) {
    auto e = std::make_shared<cElement>();
    e->ProdName(product);
    e->feed_stream()->Flow(quantity(flows.feed, units.flow, units.flowText));
    e->feed_stream()->Pressure(quantity(flows.pressure, units.pressure, units.pressureText));
    e->permeate_stream()->Flow(quantity(flows.permeate, units.flow, units.flowText));
    e->Concentrate_Stream()->Flow(quantity(flows.concentrate, units.flow, units.flowText));
    return e;
}

// A stage of `vessels` vessels appended to the pass; its one vessel holds the elements.
inline std::shared_ptr<cStage> addStage(cSystemPass& pass, std::int16_t vessels,
                                        const std::vector<std::shared_ptr<cElement>>& elements) {
    auto stages = pass.Stages();
    stages->Stage(nullptr);
    auto stage = stages->Stage();
    stage->ID(static_cast<std::int16_t>(stages->Count() + 1));
    stage->Num_PVs(vessels);
    auto vessel = stage->PressureVessels()->PV();
    vessel->Num_Elements(static_cast<std::int16_t>(elements.size()));
    for (auto e : elements) vessel->Elements()->Add(e);
    stages->Add(std::shared_ptr<cStage>(stage));
    return stage;
}

// The stage with `count` alike elements of one product.
inline std::shared_ptr<cStage> addStage(cSystemPass& pass, const std::string& product, int count,
                                        const ElementFlows& flows, const StreamUnits& units = {}) {
    std::vector<std::shared_ptr<cElement>> elements;
    for (int k = 0; k < count; ++k) elements.push_back(element(product, flows, units));
    return addStage(pass, 1, elements);
}

inline std::vector<std::string> texts(const TextCollection& collection) {
    return {collection.begin(), collection.end()};
}

}  // namespace drev::rules::testing
