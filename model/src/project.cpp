// Project.
#include <memory>
#include <string>
#include <utility>

#include "drev/base/error.h"
#include "drev/model/project.h"
#include "drev/model/projitem.h"
#include "drev/model/qty.h"
#include "first_read.h"

namespace drev::model {

// ---- cDREVProject ----

void cDREVProject::Press_Unit_Idx(std::int16_t value) { pressUnitIdx_ = value; }
std::int16_t cDREVProject::Press_Unit_Idx() const { return pressUnitIdx_; }
void cDREVProject::Flow_Unit_Idx(std::int16_t value) { flowUnitIdx_ = value; }
std::int16_t cDREVProject::Flow_Unit_Idx() const { return flowUnitIdx_; }
void cDREVProject::Temperature_Unit(std::int16_t value) { temperatureUnit_ = value; }
std::int16_t cDREVProject::Temperature_Unit() const { return temperatureUnit_; }
void cDREVProject::Unit(std::shared_ptr<cDesc> value) { unit_ = std::move(value); }
std::shared_ptr<cDesc> cDREVProject::Unit() { return firstRead(unit_); }
void cDREVProject::Analyzer(std::shared_ptr<cPerson> value) { analyzer_ = std::move(value); }
std::shared_ptr<cPerson> cDREVProject::Analyzer() { return firstRead(analyzer_); }
void cDREVProject::Display_hint(std::int16_t value) { displayHint_ = value; }
std::int16_t cDREVProject::Display_hint() const { return displayHint_; }
void cDREVProject::Language(std::shared_ptr<cDesc> value) { language_ = std::move(value); }
std::shared_ptr<cDesc> cDREVProject::Language() { return firstRead(language_); }
void cDREVProject::Num_Cases(std::int16_t value) { numCases_ = value; }
std::int16_t cDREVProject::Num_Cases() const { return numCases_; }
void cDREVProject::Description(std::string value) { description_ = std::move(value); }
const std::string& cDREVProject::Description() const { return description_; }
void cDREVProject::Proj_Info(std::string value) { projInfo_ = std::move(value); }
const std::string& cDREVProject::Proj_Info() const { return projInfo_; }
void cDREVProject::Proj_Name(std::string value) { projName_ = std::move(value); }
const std::string& cDREVProject::Proj_Name() const { return projName_; }
void cDREVProject::Proj_Cases(std::shared_ptr<CaseCollection> value) { projCases_ = std::move(value); }
std::shared_ptr<CaseCollection> cDREVProject::Proj_Cases() { return firstRead(projCases_); }
void cDREVProject::ID(std::int32_t value) { id_ = value; }
std::int32_t cDREVProject::ID() const { return id_; }

// ---- cDREVProject: constructor and highest case number ----

cDREVProject::cDREVProject() : unit_(std::make_shared<cDesc>()) { unit_->ID(1); }

std::int32_t cDREVProject::GetMaxCaseNum() const {
    std::int32_t highest = 0;
    if (!projCases_) return highest;
    for (std::int32_t k = 1; k <= projCases_->Count(); ++k) {
        const auto& item = projCases_->Item(k);
        if (!item) raise(err::ObjectNotSet, "Case " + std::to_string(k) + " of the project is not set", "GetMaxCaseNum");
        if (item->ItemNum() > highest) highest = item->ItemNum();
    }
    return highest;
}

}  // namespace drev::model
