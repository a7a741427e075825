// Membrane area of a pass and average flux of every pass and stage of a case.
#include "drev/rules/checks/pass_flux.h"

#include "drev/rules/checks/design_checks_support.h"
#include "drev/base/checked.h"
#include "drev/base/constants.h"
#include "drev/model/model.h"
#include "drev/storage/globals.h"
#include "drev/storage/units.h"

namespace drev::rules {
namespace {

using detail::drevMain;

// Flux per (flow per area), by flow unit code:
//   gpm/ft2 × 1440 min/d = gfd;   gpd/ft2 = gfd;
//   m3/h/m2 × 1000 L/m3 = lmh;    m3/d/m2 × 1000 L/m3 / 24 h/d = lmh.
constexpr double kLitresPerCubicMetre = 1000.0;
constexpr double kHoursPerDay = 24.0;

// Num_PVs times the area of the elements of the stage's vessel, each element converted
// from its own area unit; 0 without an area unit.
double stageArea(model::cStage& stage, std::int16_t areaUnit) {
    if (areaUnit == 0) return 0.0;
    double vesselArea = 0.0;
    for (const auto& element : *stage.PressureVessels()->PV()->Elements()) {
        auto area = element->Effective_Surface_Area();
        vesselArea += drevMain().ConvertUnit(areaUnit, storage::ucArea, area->Value(), area->Unit_Index());
    }
    return chk::finite(stage.Num_PVs() * vesselArea, "stage membrane area");
}

}  // namespace

std::int16_t AreaUnitOfFlowUnit(std::int16_t flowUnitCode) {
    switch (flowUnitCode) {
        case storage::fuGpm:
        case storage::fuGpd: return 1;   // ft2
        case storage::fuM3h:
        case storage::fuM3d: return 2;   // M2
        default: return 0;
    }
}

void UpdatePassTotalArea(const std::shared_ptr<model::cSystemPass>& pass, std::int16_t flowUnitCode) {
    const std::int16_t areaUnit = AreaUnitOfFlowUnit(flowUnitCode);
    double area = 0.0;
    for (const auto& stage : *pass->Stages()) area += stageArea(*stage, areaUnit);
    auto total = pass->TotalArea();
    total->Value(chk::finite(area, "pass membrane area"));
    total->Unit_Index(areaUnit);
    total->Unit(storage::GetUnitNameByIndex(areaUnit, storage::state().AreaUnits));
}

double CalcAverageFlux(std::int16_t flowUnitCode, double permeateFlow, double area, std::string& unitText) {
    switch (flowUnitCode) {
        case storage::fuGpm:
        case storage::fuGpd: unitText = "gfd"; break;
        case storage::fuM3h:
        case storage::fuM3d: unitText = "lmh"; break;
        default: return 0.0;
    }
    if (!(area > 0)) return 0.0;
    const double perArea = chk::div(permeateFlow, area, "average flux");
    switch (flowUnitCode) {
        case storage::fuGpm: return chk::finite(perArea * unit_factor::MinutesPerDay, "average flux");
        case storage::fuGpd: return perArea;
        case storage::fuM3h: return chk::finite(perArea * kLitresPerCubicMetre, "average flux");
        default: return chk::finite(perArea / kHoursPerDay * kLitresPerCubicMetre, "average flux");
    }
}

void UpdatePassAverageFlux(const std::shared_ptr<model::cSystemPass>& pass, std::int16_t flowUnitCode,
                           bool recalcArea) {
    if (recalcArea) UpdatePassTotalArea(pass, flowUnitCode);
    std::string unitText;
    const double flux =
        CalcAverageFlux(flowUnitCode, pass->permeate_stream()->Flow()->Value(), pass->TotalArea()->Value(), unitText);
    auto averageFlux = pass->Ave_Flux();
    averageFlux->Value(flux);
    averageFlux->Unit(unitText);
}

void CalcCaseAreaAndFlux(const std::shared_ptr<model::cDREVProject>& project, std::int16_t caseNumber) {
    if (!project) return;
    auto cases = project->Proj_Cases();
    if (caseNumber < 1 || caseNumber > cases->Count()) return;
    auto item = cases->Item(caseNumber);

    // The unit set's number is the code of its flow unit; a number outside 1 … 4 has
    // neither an area unit nor a flux.
    const std::int32_t unitSet = project->Unit()->ID();
    const std::int16_t flowUnit =
        unitSet >= storage::usGpmPsig && unitSet <= storage::usM3dBar ? static_cast<std::int16_t>(unitSet) : 0;

    for (const auto& pass : *item->System()->Passes()) {
        UpdatePassAverageFlux(pass, flowUnit, true);
        const std::int16_t areaUnit = pass->TotalArea()->Unit_Index();
        std::string unitText;
        for (const auto& stage : *pass->Stages()) {
            auto stageFlux = stage->Ave_Flux();
            stageFlux->Value(CalcAverageFlux(flowUnit, stage->permeate_stream()->Flow()->Value(),
                                             stageArea(*stage, areaUnit), unitText));
            stageFlux->Unit(unitText);
        }
    }
}

}  // namespace drev::rules
