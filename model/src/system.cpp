// System.
#include <memory>
#include <string>
#include <utility>

#include "drev/base/checked.h"
#include "drev/model/blend.h"
#include "drev/model/collections.h"
#include "drev/model/pass.h"
#include "drev/model/qty.h"
#include "drev/model/system.h"
#include "drev/model/water.h"
#include "first_read.h"

namespace drev::model {

// ---- cDREVSys ----

void cDREVSys::Description(std::string value) { description_ = std::move(value); }
const std::string& cDREVSys::Description() const { return description_; }
void cDREVSys::SName(std::string value) { sName_ = std::move(value); }
const std::string& cDREVSys::SName() const { return sName_; }
void cDREVSys::ID(std::int32_t value) { id_ = value; }
std::int32_t cDREVSys::ID() const { return id_; }
void cDREVSys::Recovery(double value) { recovery_ = value; }
void cDREVSys::Softener(std::shared_ptr<cSoftener> value) { softener_ = std::move(value); }
std::shared_ptr<cSoftener> cDREVSys::Softener() { return softener_; }
void cDREVSys::WaterTank(std::shared_ptr<cTank> value) { waterTank_ = std::move(value); }
std::shared_ptr<cTank> cDREVSys::WaterTank() { return waterTank_; }
void cDREVSys::SysRect(std::shared_ptr<cRect> value) { sysRect_ = std::move(value); }
std::shared_ptr<cRect> cDREVSys::SysRect() { return firstRead(sysRect_); }
void cDREVSys::Divergences(std::shared_ptr<colDivergences> value) { divergences_ = std::move(value); }
std::shared_ptr<colDivergences> cDREVSys::Divergences() { return firstRead(divergences_); }
void cDREVSys::Convergences(std::shared_ptr<colConvergences> value) { convergences_ = std::move(value); }
std::shared_ptr<colConvergences> cDREVSys::Convergences() { return firstRead(convergences_); }
void cDREVSys::Concentrate_Stream(std::shared_ptr<cWater> value) { concentrateStream_ = std::move(value); }
std::shared_ptr<cWater> cDREVSys::Concentrate_Stream() { return firstRead(concentrateStream_); }
void cDREVSys::permeate_stream(std::shared_ptr<cWater> value) { permeateStream_ = std::move(value); }
std::shared_ptr<cWater> cDREVSys::permeate_stream() { return firstRead(permeateStream_); }
void cDREVSys::feed_stream(std::shared_ptr<cWater> value) { feedStream_ = std::move(value); }
std::shared_ptr<cWater> cDREVSys::feed_stream() { return firstRead(feedStream_); }
void cDREVSys::Passes(std::shared_ptr<colSysPasses> value) { passes_ = std::move(value); }
std::shared_ptr<colSysPasses> cDREVSys::Passes() { return passes_; }
bool cDREVSys::BlendPermeate() const { return blendPermeate_; }
void cDREVSys::BlendPermeate(bool value) { blendPermeate_ = value; }
std::shared_ptr<cQty> cDREVSys::BlendPermeateFlow() { return blendPermeateFlow_; }
void cDREVSys::BlendPermeateFlow(std::shared_ptr<cQty> value) { blendPermeateFlow_ = std::move(value); }
bool cDREVSys::EnablePWTdP() const { return enablePWTdP_; }
void cDREVSys::EnablePWTdP(bool value) { enablePWTdP_ = value; }

// ---- cDREVSys: constructor and recovery ----

cDREVSys::cDREVSys()
    : softener_(std::make_shared<cSoftener>()),
      waterTank_(std::make_shared<cTank>()),
      sysRect_(std::make_shared<cRect>()),
      divergences_(std::make_shared<colDivergences>()),
      convergences_(std::make_shared<colConvergences>()),
      passes_(std::make_shared<colSysPasses>()),
      blendPermeateFlow_(std::make_shared<cQty>()) {}

// Recovery = permeate flow / feed flow, filled in only while no positive recovery is
// stored; once computed it stays until a let stores 0 or less again. The streams are
// looked at as stored and never created here.
double cDREVSys::Recovery() {
    if (recovery_ > 0.0) return recovery_;
    if (feedStream_ && permeateStream_) {
        const double feedFlow = feedStream_->Flow()->Value();
        if (feedFlow > 0.0) {
            recovery_ = chk::div(permeateStream_->Flow()->Value(), feedFlow, "system recovery");
            return recovery_;
        }
    }
    return recovery_;
}

}  // namespace drev::model
