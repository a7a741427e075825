#pragma once
#include "drev/test/recording_host.h"
// Shared helpers of the storage tests: the configuration fixtures, a clean set of program
// globals per test, and a notifier that records the messages a routine shows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "drev/base/error.h"
#include "drev/base/xml.h"
#include "drev/model/model.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/globals.h"

namespace drev::storage::testing {

inline std::string fixturePath(std::string_view name) {
    return std::string(DREV_SOURCE_DIR) + "/app/storage/tests/fixtures/" + std::string(name);
}

inline std::shared_ptr<xml::Document> loadFixture(std::string_view name) {
    return std::make_shared<xml::Document>(xml::Document::parseFile(fixturePath(name)));
}

// Records what a storage routine shows; answers No to questions.
using drev::test::RecordingHost;

// Every test starts without globals and leaves none behind; it records messages.
class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        storage::ResetStorageState();
        storage::state().AppTitle = "DREV v2.0";
        storage::state().Host = &host;
    }
    void TearDown() override { storage::ResetStorageState(); }

    // The unit lists of start-up, from the unit fixture.
    void loadUnitLists() {
        auto units = loadFixture("units.xml");
        const cDREVMain main{};
        storage::state().TempUnits = main.GetQtyDataXML(ucTemperature, *units);
        storage::state().FlowUnits = main.GetQtyDataXML(ucFlowRate, *units);
        storage::state().PressUnits = main.GetQtyDataXML(ucPressure, *units);
        storage::state().LengthUnits = main.GetQtyDataXML(ucLength, *units);
        storage::state().AreaUnits = main.GetQtyDataXML(ucArea, *units);
        storage::state().AValueUnits = main.GetQtyDataXML(ucAValue, *units);
        storage::state().BValueUnits = main.GetQtyDataXML(ucBValue, *units);
    }

    RecordingHost host;
    const cDREVMain main{};
};

// Expects the call to raise error `number`; `what` names the case in a failure.
template <class Call>
void expectError(Call&& call, long number, const std::string& what) {
    try {
        call();
        ADD_FAILURE() << what << ": no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.Number, number) << what << ": " << error.Description;
    }
}

// The text with each placeholder replaced (its first occurrence).
inline std::string fill(std::string text, std::initializer_list<std::pair<std::string_view, std::string>> values) {
    for (const auto& [placeholder, value] : values) text.replace(text.find(placeholder), placeholder.size(), value);
    return text;
}

// A description entry with its texts.
inline std::shared_ptr<model::cDesc> makeDesc(std::int32_t id, const std::string& name,
                                              const std::vector<std::string>& texts = {}) {
    auto entry = std::make_shared<model::cDesc>();
    entry->ID(id);
    entry->RName(name);
    for (const auto& text : texts) entry->Descs()->Add(text);
    return entry;
}

inline std::shared_ptr<model::colDesc> makeDescList(const std::vector<std::shared_ptr<model::cDesc>>& entries) {
    auto list = std::make_shared<model::colDesc>();
    for (auto entry : entries) list->Add(entry);
    return list;
}

}  // namespace drev::storage::testing
