#pragma once
// A membrane given B values of its own against the sodium reference water, one species'
// value changed: the configured lists are the configuration's, shared by every membrane
// of the product, and never changed in place.
#include <memory>
#include <string>

#include "drev/model/model.h"
#include "drev/storage/deep_copy.h"

namespace drev::rules::testing {

// True when the sodium list names the species (by its component's name).
inline bool setOwnSodiumBValue(model::cMembrane& membrane, const std::string& species, double value) {
    auto own = std::make_shared<model::colBValues>();
    storage::CopyBValues(membrane.B_value_Na_stream(), own);
    bool found = false;
    for (const auto& entry : *own)
        if (entry->Component()->C_Name() == species) {
            entry->Qty()->Value(value);
            found = true;
        }
    membrane.B_value_Na_stream(own);
    return found;
}

}  // namespace drev::rules::testing
