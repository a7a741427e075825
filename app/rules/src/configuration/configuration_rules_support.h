#pragma once
// Helpers shared by the pass and stage operations of the system configuration.
#include <exception>
#include <memory>
#include <string>

#include "drev/base/error.h"
#include "drev/model/model.h"

namespace drev::rules::syscfg_support {

// The unit of a quantity taken over from another.
inline void copyUnit(const std::shared_ptr<model::cQty>& from, const std::shared_ptr<model::cQty>& to) {
    to->Unit_Index(from->Unit_Index());
    to->Unit(from->Unit());
}

// The unit and its conversion factor taken over from another quantity.
inline void copyUnitAndFactor(const std::shared_ptr<model::cQty>& from, const std::shared_ptr<model::cQty>& to) {
    copyUnit(from, to);
    to->CV(from->CV());
}

// Whatever stopped an operation, as the text its caller shows.
inline std::string failureText(const std::exception& error) {
    if (const auto* drevError = dynamic_cast<const Error*>(&error)) return drevError->Description;
    return error.what();
}

}  // namespace drev::rules::syscfg_support
