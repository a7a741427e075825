#pragma once
// System: the membrane system of one case with its passes, its blend and split points
// outside the passes, the system streams and the diagram symbols.
#include <cstdint>
#include <memory>
#include <string>

#include "drev/model/collections.h"
#include "drev/model/types.h"

namespace drev::model {

class cDREVSys : public ModelObject {
public:
    // Makes Passes, Convergences, Divergences, SysRect, WaterTank, Softener and
    // BlendPermeateFlow. Passes, WaterTank, Softener and BlendPermeateFlow are never made
    // again: their gets return what is stored. The streams are created on first read.
    cDREVSys();

    void Description(std::string value);
    const std::string& Description() const;
    void SName(std::string value);
    const std::string& SName() const;
    void ID(std::int32_t value);
    std::int32_t ID() const;
    void Recovery(double value);
    // Permeate flow over feed flow, a fraction of 1. A stored value above 0 is returned
    // as it is; otherwise, when both feed and permeate waters are set (they are not
    // created here) and the feed flow is above 0, the quotient is stored and returned.
    double Recovery();
    void Softener(std::shared_ptr<cSoftener> value);
    std::shared_ptr<cSoftener> Softener();
    void WaterTank(std::shared_ptr<cTank> value);
    std::shared_ptr<cTank> WaterTank();
    void SysRect(std::shared_ptr<cRect> value);
    std::shared_ptr<cRect> SysRect();
    void Divergences(std::shared_ptr<colDivergences> value);
    std::shared_ptr<colDivergences> Divergences();
    void Convergences(std::shared_ptr<colConvergences> value);
    std::shared_ptr<colConvergences> Convergences();
    void Concentrate_Stream(std::shared_ptr<cWater> value);
    std::shared_ptr<cWater> Concentrate_Stream();
    void permeate_stream(std::shared_ptr<cWater> value);
    std::shared_ptr<cWater> permeate_stream();
    void feed_stream(std::shared_ptr<cWater> value);
    std::shared_ptr<cWater> feed_stream();
    void Passes(std::shared_ptr<colSysPasses> value);
    std::shared_ptr<colSysPasses> Passes();
    bool BlendPermeate() const;
    void BlendPermeate(bool value);
    std::shared_ptr<cQty> BlendPermeateFlow();
    void BlendPermeateFlow(std::shared_ptr<cQty> value);   // stores the reference
    bool EnablePWTdP() const;
    void EnablePWTdP(bool value);

private:
    std::string description_;
    std::string sName_;
    std::int32_t id_ = 0;
    double recovery_ = 0.0;
    std::shared_ptr<cSoftener> softener_;
    std::shared_ptr<cTank> waterTank_;
    std::shared_ptr<cRect> sysRect_;
    std::shared_ptr<colDivergences> divergences_;
    std::shared_ptr<colConvergences> convergences_;
    std::shared_ptr<cWater> concentrateStream_;
    std::shared_ptr<cWater> permeateStream_;
    std::shared_ptr<cWater> feedStream_;
    std::shared_ptr<colSysPasses> passes_;
    bool blendPermeate_ = false;
    std::shared_ptr<cQty> blendPermeateFlow_;
    bool enablePWTdP_ = false;
};

}  // namespace drev::model
