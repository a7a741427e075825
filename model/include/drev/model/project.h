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
    void Press_Unit_Idx(std::int16_t value);       // 1 psig, 2 bar
    std::int16_t Press_Unit_Idx() const;
    void Flow_Unit_Idx(std::int16_t value);        // 1 gpm, 2 gpd, 3 m3/h, 4 m3/d
    std::int16_t Flow_Unit_Idx() const;
    void Temperature_Unit(std::int16_t value);     // 1 degC, 2 degF
    std::int16_t Temperature_Unit() const;
    void Unit(std::shared_ptr<cDesc> value);
    std::shared_ptr<cDesc> Unit();                 // unit set; its ID is the unit-set code
    void Analyzer(std::shared_ptr<cPerson> value);
    std::shared_ptr<cPerson> Analyzer();
    void Display_hint(std::int16_t value);
    std::int16_t Display_hint() const;
    void Language(std::shared_ptr<cDesc> value);
    std::shared_ptr<cDesc> Language();
    void Num_Cases(std::int16_t value);            // as recorded for the file; not counted
    std::int16_t Num_Cases() const;
    void Description(std::string value);
    const std::string& Description() const;
    void Proj_Info(std::string value);
    const std::string& Proj_Info() const;
    void Proj_Name(std::string value);
    const std::string& Proj_Name() const;
    void Proj_Cases(std::shared_ptr<CaseCollection> value);
    std::shared_ptr<CaseCollection> Proj_Cases();  // created empty on first read
    void ID(std::int32_t value);
    std::int32_t ID() const;

private:
    std::int16_t pressUnitIdx_ = 0;
    std::int16_t flowUnitIdx_ = 0;
    std::int16_t temperatureUnit_ = 0;
    std::shared_ptr<cDesc> unit_;
    std::shared_ptr<cPerson> analyzer_;
    std::int16_t displayHint_ = 0;
    std::shared_ptr<cDesc> language_;
    std::int16_t numCases_ = 0;
    std::string description_;
    std::string projInfo_;
    std::string projName_;
    std::shared_ptr<CaseCollection> projCases_;
    std::int32_t id_ = 1;
};

}  // namespace drev::model
