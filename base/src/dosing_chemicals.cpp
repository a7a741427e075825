/*
 * Finds a dosing chemical by its formula, without regard to case, as the whole name or as part of
 * a longer one.
 */
#include "drev/base/dosing_chemicals.h"

#include <string>

#include "drev/base/text.h"

namespace drev {

const DosingChemical* dosingChemicalNamed(std::string_view name) {
    for (const DosingChemical& chemical : kDosingChemicals)
        if (equalsIgnoreCase(chemical.formula, name)) return &chemical;
    return nullptr;
}

const DosingChemical* dosingChemicalIn(std::string_view name) {
    const std::string folded = foldCase(name);
    // The table's order decides when a name contains several formulas.
    for (const DosingChemical& chemical : kDosingChemicals)
        if (folded.find(foldCase(chemical.formula)) != std::string::npos) return &chemical;
    return nullptr;
}

}  // namespace drev
