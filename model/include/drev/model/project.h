#pragma once
// Project: the root of the project tree.
#include <cstdint>
#include <memory>
#include <string>

#include "drev/model/types.h"

namespace drev::model {

class cDREVProject : public ModelObject {
public:
    // ID 1; Unit a new cDesc with ID 1 (created again on a read after an empty set, then
    // with the cDesc defaults).
    cDREVProject();

    // The highest ItemNum among the cases, 0 when there are none (Proj_Cases is not
    // created); cases numbered 0 or below never win. An empty member raises error 91.
    std::int32_t GetMaxCaseNum() const;
    Property<std::int16_t> Press_Unit_Idx;        // 1 psig, 2 bar
    Property<std::int16_t> Flow_Unit_Idx;         // 1 gpm, 2 gpd, 3 m3/h, 4 m3/d
    Property<std::int16_t> Temperature_Unit;      // 1 degC, 2 degF
    FirstRead<cDesc> Unit;                        // unit set; its ID is the unit-set code
    FirstRead<cPerson> Analyzer;
    Property<std::int16_t> Display_hint;
    FirstRead<cDesc> Language;
    Property<std::int16_t> Num_Cases;             // as recorded for the file; not counted
    Property<std::string> Description;
    Property<std::string> Proj_Info;
    Property<std::string> Proj_Name;
    FirstRead<CaseCollection> Proj_Cases;         // created empty on first read
    Property<std::int32_t> ID{1};
};

}  // namespace drev::model
