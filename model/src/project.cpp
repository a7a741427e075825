// Project.
#include <memory>
#include <string>
#include <utility>

#include "drev/base/error.h"
#include "drev/model/project.h"
#include "drev/model/projitem.h"
#include "drev/model/qty.h"

namespace drev::model {

// ---- cDREVProject: constructor and highest case number ----

cDREVProject::cDREVProject() : Unit(std::make_shared<cDesc>()) { Unit.stored()->ID(1); }

// Cases numbered 3, 7 and 5 give 7; a project without cases gives 0.
std::int32_t cDREVProject::GetMaxCaseNum() const {
    std::int32_t highest = 0;
    // Looks at the list as stored, so asking for the number does not create one.
    if (!Proj_Cases.stored()) return highest;
    // Positions count from 1, so the last one equals Count().
    for (std::int32_t k = 1; k <= Proj_Cases.stored()->Count(); ++k) {
        const auto& item = Proj_Cases.stored()->Item(k);
        if (!item) raise(err::ObjectNotSet, "Case " + std::to_string(k) + " of the project is not set", "GetMaxCaseNum");
        if (item->ItemNum() > highest) highest = item->ItemNum();
    }
    return highest;
}

}  // namespace drev::model
