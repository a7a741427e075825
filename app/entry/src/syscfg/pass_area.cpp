/*
 * Totals the membrane area of a pass and turns a flow over an area into an average flux. Both
 * functions choose units from the unit set alone. The flux converts only volume and time, so its
 * area must already be in the unit that UpdatePassTotalArea picks for the same set.
 */
#include "syscfg/pass_area.h"

#include "drev/base/checked.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/globals.h"
#include "drev/storage/units.h"

namespace drev::entry::detail {
namespace {

// Area units of the configuration's area table.
constexpr std::int16_t kSquareFeet = 1;
constexpr std::int16_t kSquareMetres = 2;
// Minutes per day and litres per cubic metre, for the flux units.
constexpr double kMinutesPerDay = 1440.0;
constexpr double kLitresPerCubicMetre = 1000.0;
constexpr double kHoursPerDay = 24.0;

// A set outside the four known ones counts as not metric, so its area comes out in square feet.
bool metric(std::int16_t unitSet) { return unitSet == storage::usM3hBar || unitSet == storage::usM3dBar; }

}  // namespace

void UpdatePassTotalArea(const std::shared_ptr<model::cSystemPass>& pass, std::int16_t unitSet) {
    const std::int16_t areaUnit = metric(unitSet) ? kSquareMetres : kSquareFeet;
    const storage::cDREVMain main;
    double area = 0;
    for (const auto& stage : *pass->Stages()) {
        double vesselArea = 0;
        for (const auto& element : *stage->PressureVessels()->PV()->Elements()) {
            // Each element carries its own unit index, so areas are converted before they are
            // added.
            auto elementArea = element->Effective_Surface_Area();
            vesselArea += main.ConvertUnit(areaUnit, storage::ucArea, elementArea->Value(), elementArea->Unit_Index());
        }
        // Six elements of 400 ft2 in each of 10 vessels add 24000 ft2.
        area += stage->Num_PVs() * vesselArea;
    }
    auto total = pass->TotalArea();
    total->Value(chk::finite(area, "the membrane area of the pass"));
    total->Unit_Index(areaUnit);
    total->Unit(storage::GetUnitNameByIndex(areaUnit, storage::g_AreaUnits));
}

double CalcAverageFlux(std::int16_t unitSet, double flow, double area, std::string& unitText) {
    if (unitSet == storage::usGpmPsig || unitSet == storage::usGpdPsig) unitText = "gfd";
    if (metric(unitSet)) unitText = "lmh";
    // The unit text is already set here, so a zero area still shows its unit.
    if (area <= 0) return 0;
    const char* what = "the average flux of the pass";
    switch (unitSet) {
    case storage::usGpmPsig: return chk::div(flow, area, what) * kMinutesPerDay;
    case storage::usGpdPsig: return chk::div(flow, area, what);
    case storage::usM3hBar: return chk::div(flow, area, what) * kLitresPerCubicMetre;
    // 240 m3/d over 500 m2 is 0.48, then 0.02 per hour, giving 20 lmh.
    case storage::usM3dBar: return chk::div(flow, area, what) / kHoursPerDay * kLitresPerCubicMetre;
    default: return 0;
    }
}

}  // namespace drev::entry::detail
