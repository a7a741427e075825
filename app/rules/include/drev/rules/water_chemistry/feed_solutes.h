#pragma once
// Reading and writing a solute of a water by its short name, for the feed chemistry.
#include <memory>
#include <string>

#include "drev/base/error.h"
#include "drev/base/text.h"
#include "drev/model/model.h"

namespace drev::rules::feed_detail {

// The solute that fdSoluteIndex finds for the short name; error 9 naming the solute and
// the routine when the water has none.
inline std::shared_ptr<model::cSolute> soluteOf(model::cWater& water, const std::string& shortName,
                                                const char* source) {
    const std::int16_t position = water.fdSoluteIndex(shortName);
    if (position < 1)
        raise(err::SubscriptOutOfRange, "The water has no \"" + shortName + "\" solute.", source);
    return water.Impurities()->Item(position);
}

// Concentration [mg/L] of the named solute.
inline double concentrationOf(model::cWater& water, const std::string& shortName, const char* source) {
    return soluteOf(water, shortName, source)->Concentration()->Value();
}

inline void setConcentration(model::cWater& water, const std::string& shortName, double value, const char* source) {
    soluteOf(water, shortName, source)->Concentration()->Value(value);
}

// Molar mass [g/mol] of the named solute's component.
inline double molarMassOf(model::cWater& water, const std::string& shortName, const char* source) {
    return soluteOf(water, shortName, source)->Component()->WM()->Value();
}

// A solute's short name, trimmed, in capitals ("CO3", "HCO3", "CA").
inline std::string upperName(model::cSolute& solute) {
    std::string name = trim(solute.Component()->Short_Name());
    for (char& ch : name)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return name;
}

}  // namespace drev::rules::feed_detail
